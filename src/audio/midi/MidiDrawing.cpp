/*
 * Paints the notes of a MIDI project as bars by walking its events once in time order and pairing
 * each note-off with the note-on held for its channel and pitch. DrawMidiObject takes the channel
 * mask from the object's channel map and hands over to DrawMidiObjectNotes, which turns event
 * times into samples and those into pixels of the area. The velocity table is shared state set
 * from outside; until it is set, a built-in ramp colours the notes.
 */
#include "audio/midi/MidiDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/midi/MidiPlayback.h"
#include "audio/midi/MidiProjects.h"
#include "gui/legacy/SkinTables.h"
#include "model/records/Objects.h"
#include "platform/gdi/Gdi.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// Borrowed, not owned: the table must stay alive while it is set and hold an entry for each
// velocity from 0 to 128.
const COLORREF* g_VelocityColours = nullptr;

void Bar(HDC dc, int32_t x0, int32_t x1, int32_t y, COLORREF colour) {
  const RECT rect = {x0, y, x1, y + 2};
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

}  // namespace

// Above 72 pixels each threshold equals the number of notes in its range, so a note has at least
// one pixel of height. A height of 100 passes 96 and shows notes 24 to 119, which are 96 notes; at
// 72 or less the range stays at 36 to 95.
void MidiNoteRangeForHeight(int32_t h, int32_t* lowest, int32_t* highest) {
  int32_t low = 36, high = 95;
  if (h > 120) low = 0, high = 119;
  else if (h > 108) low = 12, high = 119;
  else if (h > 96) low = 24, high = 119;
  else if (h > 84) low = 24, high = 107;
  else if (h > 72) low = 36, high = 107;
  *lowest = low;
  *highest = high;
}

void SetMidiVelocityColours(const COLORREF* table) { g_VelocityColours = table; }

COLORREF MidiMutedNoteColour() {
  const COLORREF skin = GetSkinColor(36);
  return skin == kSkinNoColor ? RGB(128, 128, 128) : skin;
}

COLORREF MidiVelocityColour(int32_t velocity) {
  velocity = std::clamp(velocity, 0, 128);
  if (g_VelocityColours) return g_VelocityColours[velocity];
  if (velocity == 0) return RGB(0, 0, 0);
  // Soft notes blue, loud ones red.
  const int r = velocity * 255 / 127, b = 255 - r;
  return RGB(r, 40, b);
}

void DrawMidiObjectNotes(ProjektInfo* midi, PlayListEntry* object, SampleInfoView* area, HDC dc, uint32_t channelMask) {
  const MidiEvent* events = MidiEventsOf(midi);
  const int32_t count = MidiEventCount(midi);
  if (!events || !area || !dc || area->siv_Width <= 0 || area->siv_Height <= 0) return;
  const int32_t left = area->siv_Left, top = area->siv_Top, w = area->siv_Width, h = area->siv_Height;
  const int32_t right = left + w, bottom = top + h;
  const double s0 = area->siv_StartSample, s1 = area->siv_EndSample;
  if (s1 <= s0) return;
  int32_t lowest, highest;
  MidiNoteRangeForHeight(h, &lowest, &highest);
  const int32_t range = highest - lowest;
  const double rate = midi->pi_Periods > 0 ? midi->pi_Periods : 44100;
  const ChannelMap* map = object ? object->ple_ChannelMap : nullptr;
  const bool all = !map || (map->cm_Setting & CMF_ALL_CHANNELS);
  // Quantised as playback quantises.
  double step = 0;
  // The grid has cm_Reserved steps per bar: 4 beats at 120 BPM with 16 steps give 240000 / 1920 =
  // 125 ms, so an event at 190 ms moves to 250 ms.
  if (map && map->cm_Reserved && !all && midi->pi_BPM > 0) {
    const int beats = midi->pi_BarMeasures[0] > 0 ? midi->pi_BarMeasures[0] : 4;
    step = beats * 60000.0 / (midi->pi_BPM * map->cm_Reserved);
  }
  const bool muted = object && IsObjectMuted(object);
  auto xOf = [&](double position) {
    if (position < s0) return left;
    if (position >= s1) return right - 1;
    return left + static_cast<int32_t>(std::lround((position - s0) * w / (s1 - s0)));
  };
  // The clamp keeps both pixel rows of a bar inside the box: the lowest note comes out at bottom
  // and is pulled up to bottom - 2.
  auto yOf = [&](int32_t note) {
    const int32_t y = bottom - (note - lowest) * h / std::max(range, 1);
    return std::clamp(y, top, bottom - 2);
  };
  struct Sounding {
    int16_t x = -1;
    uint8_t velocity = 0;
  };
  static Sounding first[16][128], second[16][128];
  // Bytes of 0xFF make every x -1, which marks that no note is held. The arrays are static, so
  // each call has to clear them.
  std::memset(first, 0xFF, sizeof first);
  std::memset(second, 0xFF, sizeof second);
  // A muted object's notes take the skin's colour for muted notes.
  const COLORREF mutedColour = muted ? MidiMutedNoteColour() : 0;
  auto colour = [&](uint8_t velocity) { return muted ? mutedColour : MidiVelocityColour(velocity); };
  for (int32_t i = 0; i < count; ++i) {
    const MidiEvent& e = events[i];
    const uint8_t status = e.me_Message[0];
    if (status == 0xFF || status >= 0xF0) continue;
    const int channel = status & 0x0F;
    if (!((channelMask >> channel) & 1)) continue;
    double ms = e.me_Seconds * 1000.0 + e.me_Milliseconds;
    if (step > 0) ms = std::trunc(std::trunc(ms / step + 0.5) * step);
    const double position = ms * rate / 1000.0;
    // Relies on events in time order: the first one at or past the visible end stops the walk.
    if (position >= s1) break;
    const uint8_t kind = status & 0xF0, note = e.me_Message[1] & 0x7F, velocity = e.me_Message[2];
    if (kind != 0x90 && kind != 0x80) continue;
    const int32_t x = xOf(position);
    const int32_t n = std::clamp<int32_t>(note, lowest, highest);
    Sounding& sounding = first[channel][note];
    if (kind == 0x90 && velocity > 0) {
      // A second note-on before the note-off moves the older note to second. The next note-off
      // then ends the newer note and the one after it the older.
      if (sounding.x >= 0) second[channel][note] = sounding;
      sounding = {static_cast<int16_t>(x), velocity};
      continue;
    }
    if (sounding.x < 0) continue;
    Sounding& waiting = second[channel][note];
    // A note that ended before the visible range leaves no bar, but its held entry is still
    // released below.
    if (position >= s0) {
      const int32_t from = std::max<int32_t>(sounding.x, left);
      if (waiting.x >= 0) Bar(dc, sounding.x, sounding.x + 1, yOf(n), RGB(0, 0, 0));
      Bar(dc, from, std::max(x, from + 2), yOf(n), colour(sounding.velocity));
    }
    if (waiting.x >= 0) {
      sounding = waiting;
      waiting = Sounding{};
      waiting.x = -1;
    } else {
      sounding.x = -1;
    }
  }
  // Notes still held at the visible end run to the right edge.
  for (int channel = 0; channel < 16; ++channel)
    for (int note = 0; note < 128; ++note)
      if (first[channel][note].x >= 0) {
        const int32_t n = std::clamp<int32_t>(note, lowest, highest);
        const int32_t from = std::max<int32_t>(first[channel][note].x, left);
        Bar(dc, from, std::max(right - 1, from + 2), yOf(n), colour(first[channel][note].velocity));
      }
  area->siv_DrawnStartSample = area->siv_StartSample;
  area->siv_DrawnEndSample = area->siv_EndSample;
}

void DrawMidiObject(HDC dc, PlayListEntry* object, SampleInfoView* area) {
  if (!object || !object->ple_SourceProjekt) return;
  const ChannelMap* map = object->ple_ChannelMap;
  const uint32_t mask = map && !(map->cm_Setting & CMF_ALL_CHANNELS) ? static_cast<uint16_t>(map->cm_Values[0]) : 0xFFFF;
  DrawMidiObjectNotes(object->ple_SourceProjekt, object, area, dc, mask);
}
