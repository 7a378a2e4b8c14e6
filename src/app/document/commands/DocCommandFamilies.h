// The families of the document's command table, one a file in this folder.
// A new family declares its table here and joins the list in
// DocCommandFamilies.cpp; an id belongs to one family only.
#pragma once

#include <span>

#include "app/document/DocCommandTable.h"

// Project life and file commands (FileCommands.cpp).
extern const DocCommandFamily kFileCommandFamily;
extern const DocCommandFamily kEditCommandFamily;      // EditCommands.cpp
extern const DocCommandFamily kViewCommandFamily;      // ViewCommands.cpp
extern const DocCommandFamily kPlaybackCommandFamily;  // PlaybackMarkerCommands.cpp
extern const DocCommandFamily kEffectCommandFamily;    // EffectCommands.cpp
extern const DocCommandFamily kTempoCommandFamily;     // TempoAudioCommands.cpp
extern const DocCommandFamily kToolCommandFamily;      // ToolCommands.cpp

std::span<const DocCommandFamily* const> GetDocCommandFamilies();
