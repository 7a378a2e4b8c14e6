// Texts of the string table by number.
#pragma once

#include <string>

// The text of the entry, or the empty text when the table lacks it; never
// null. The text stays valid until the next look-up on the same thread.
const char* GetResString(int id);
// The entry's text, or the default for a missing or empty entry (the empty
// text for a null default). Unlike GetResString the text stays valid for the
// whole run: callers keep it as a caption or a label while they look up
// more, so each distinct text is kept once, on any thread.
const char* GetResStringOrDefault(int id, const char* defaultText);
// Loads an entry into the caller's own text; false when the table lacks it
// or it is empty. For callers that need two texts at once.
bool LoadResString(int id, std::string& out);

// One-line messages of the edit commands (string 1499, 1521, 1522, 1629).
int ShowCannotOpenNewProjekt();
int ShowEmptyClipboard();
int ShowNothingToPaste();
int ShowTooManyTracks();
