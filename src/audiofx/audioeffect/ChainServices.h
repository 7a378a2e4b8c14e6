// What the audio effect framework gives the rest of the program: the chains
// of movies and objects made, copied and freed with their records, the
// engine's hooks that run them around and inside playback and renders, the
// tempo door of objects and movies, and the offline process of the object
// effects.
#pragma once

struct AfxOwnerData;
struct PlayListEntry;

// Registers the record attachments and fills the members of AudioServices,
// ArrangementServices, MixerServices and OfflineProcessServices that belong
// to the effect chains. Call after every library entered its effect types.
void InstallAudioEffectChainServices();
// Takes the attachments out again and empties those members (tests).
void UninstallAudioEffectChainServices();

// The object whose first chain an owner record of kind 4 feeds (the record
// the engine hands an object's chain and its members), else null.
PlayListEntry* ObjectOfOwnerRecord(const AfxOwnerData* owner);
