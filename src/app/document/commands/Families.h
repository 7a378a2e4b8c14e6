// The command families of the document that this folder holds, one file each.
#pragma once

#include "app/document/DocCommandTable.h"

extern const DocCommandFamily kEditCommandFamily;      // EditCommands.cpp
extern const DocCommandFamily kViewCommandFamily;      // ViewCommands.cpp
extern const DocCommandFamily kPlaybackCommandFamily;  // PlaybackMarkerCommands.cpp
extern const DocCommandFamily kEffectCommandFamily;    // EffectCommands.cpp
extern const DocCommandFamily kTempoCommandFamily;     // TempoAudioCommands.cpp
extern const DocCommandFamily kToolCommandFamily;      // ToolCommands.cpp
