// The object an effect works on: the first object of a project one of whose
// chains holds the effect, inside a compound's members too.
#pragma once

class CAudioEffect;
struct PlayListEntry;
struct ProjektInfo;

// Null when no object's chain holds it (or without project or effect).
PlayListEntry* FindObjectWithEffect(ProjektInfo* projekt, CAudioEffect* effect);
