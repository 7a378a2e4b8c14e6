// The notes of a MIDI object drawn into its box on the timeline: a bar two
// pixels high per note, from its note-on to its note-off, in the colour of
// its velocity, over a pitch range that follows the box's height.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfoView;

// The lowest and highest note a box of `height` pixels shows.
void MidiNoteRangeForHeight(int32_t height, int32_t* lowest, int32_t* highest);
// The colour of a note of `velocity` (0: black); the table of 129 colours
// the main window keeps, once it has one (null: the built-in ramp).
COLORREF MidiVelocityColour(int32_t velocity);
void SetMidiVelocityColours(const COLORREF* table);
// Skin colour 36 (grey without a skin colour): every note of a muted object.
COLORREF MidiMutedNoteColour();
// Draws the project's notes of the channels in `channelMask` into the box
// (the area's rectangle and visible source range [start, end) in samples);
// remembers the drawn range in the area.
void DrawMidiObjectNotes(ProjektInfo* midi, PlayListEntry* object, SampleInfoView* area, HDC dc, uint32_t channelMask);
// The object's notes with the channels its channel map enables (all without one).
void DrawMidiObject(HDC dc, PlayListEntry* object, SampleInfoView* area);
