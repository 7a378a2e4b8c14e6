// The notice after a save command: the movie's save commands and the export
// commands report their result and command id here. Only the two commands
// that save a movie for another program (34852 and 34853) reach a listener;
// the others are told and nothing happens.
#pragma once

#include <cstdint>

using SaveCommandListener = void (*)(int32_t result, uint32_t commandId);

// Puts the listener (null: none); the one before.
SaveCommandListener SetSaveCommandListener(SaveCommandListener listener);
void NotifySaveCommand(int32_t result, uint32_t commandId);
