// The program-wide buffers that one rendered block passes through: the bus,
// the track mix, the object buffer and the two aux send buffers. They are
// sized for the longest block any unit has asked for and grow when a unit
// needs a longer one, so a later unit with a longer block never writes past
// them. Only the thread that renders uses them.
#pragma once

#include <cstdint>

// Stereo frames every buffer holds at least after a successful call; false
// when the memory is not there (the buffers stay as they were).
bool EnsureAudioBlockBuffers(int32_t frames);
int32_t AudioBlockBufferFrames();
// Each buffer holds frames x 8 bytes (a float stereo frame).
void* GetMixBusBuffer();
void* GetTrackMixBuffer();
void* GetObjectBuffer();
void* GetAuxSendBuffer(int32_t index);  // 0 or 1
// Frees them (program exit, tests).
void FreeAudioBlockBuffers();
