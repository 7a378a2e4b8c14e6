// Styles built record by record for the sequencer and loop chooser tests:
// 125 BPM at 44.1 kHz (a beat is 21168 samples), patterns laid one after
// the other from an emotion's header marker.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "wizards/soundtrack/ECARecords.h"

namespace soundtracktest {

// Builds style records directly in memory, so tests need no arrangement or wave files. AddEmotion
// lays out patterns, AddTrack links tracks to shared instruments, and AddLoop places loops inside
// a pattern already made. SumBeats and Markers reduce a pattern sequence to a value that a test
// can compare.
constexpr int32_t kRate = 44100;
constexpr float kTempo = 125;
constexpr int32_t kBeat = 21168;

struct PatternEntry {
  const char* marker;  // name of the pattern's start marker
  float beats;
  int32_t group;
};

// Keep the object where it was built: its emotions and instruments store the address of `style`,
// which a copy would not update.
class RecordStyle {
 public:
  RecordStyle() {
    style.tempo = kTempo;
    style.sampleRate = kRate;
    std::strcpy(style.name, "Test");
  }
  ~RecordStyle() { ClearStyle(&style); }

  // An emotion whose patterns follow each other from `at` (beats).
  SECAEmotion* AddEmotion(const char* name, const std::vector<PatternEntry>& patterns, const char* sequence = "",
                          int32_t at = 0) {
    auto* e = new SECAEmotion();
    e->index = static_cast<int16_t>(style.emotions.size());
    ECACopyName(e->name, kECANameSize, name);
    ECACopyName(e->displayName, kECANameSize, name);
    ECACopyName(e->sequence, sizeof e->sequence, sequence);
    e->style = &style;
    // Positions are in samples, and each pattern ends where the next starts. With `at` 4 and
    // patterns of 8 and 4 beats, the boundaries are 84672, 254016 and 338688.
    int32_t position = at * kBeat;
    e->startMarker.position = position;
    for (const PatternEntry& entry : patterns) {
      auto* p = new SECAPattern();
      p->group = entry.group;
      p->emotion = e;
      ECACopyName(p->start.name, kECANameSize, entry.marker);
      p->start.position = position;
      position += static_cast<int32_t>(entry.beats * kBeat);
      p->end.position = position;
      p->lengthBeats = entry.beats;
      // Letters are set only for an emotion with a sequence; an empty suffix gives the null
      // character.
      if (sequence[0]) p->letter = MarkerSuffix(entry.marker).c_str()[0];
      e->patterns.push_back(p);
    }
    if (!patterns.empty()) ECACopyName(e->startMarker.name, kECANameSize, patterns[0].marker);
    e->endMarker.position = position;
    std::snprintf(e->endMarker.name, kECANameSize, "e{%s}", name);
    style.emotions.push_back(e);
    return e;
  }

  SECAInstrument* Instrument(const char* name) {
    // One record per name, so tracks naming the same instrument share it.
    auto found = style.instruments.find(name);
    if (found != style.instruments.end()) return found->second;
    auto* i = new SECAInstrument();
    ECACopyName(i->name, sizeof i->name, name);
    i->style = &style;
    style.instruments[name] = i;
    return i;
  }

  SECATrack* AddTrack(const char* name) {
    auto* t = new SECATrack();
    t->index = static_cast<int32_t>(style.tracks.size());
    ECACopyName(t->name, sizeof t->name, name);
    t->sampleRate = kRate;
    std::string instrument;
    t->kind = ParseStyleTrackName(name, &instrument);
    // The parse above fills `instrument`, so it has to come first; a D track gets none.
    if (t->kind != kECATrackD) t->instrument = Instrument(instrument.c_str());
    style.tracks.push_back(t);
    return t;
  }

  static SECALoop* AddLoop(SECAPattern* p, SECATrack* track, int32_t startBeat, int32_t beats) {
    auto* loop = new SECALoop();
    loop->track = track;
    // `startBeat` counts from the pattern's start and is not clipped to its end: in a pattern at
    // 84672, beat 2 for 4 beats spans 127008 to 211680.
    loop->start = p->start.position + startBeat * kBeat;
    loop->end = loop->start + beats * kBeat;
    loop->lengthBeats = beats;
    loop->group = p->group;
    p->loops.push_back(loop);
    return loop;
  }

  SECAStyle style;
};

inline float SumBeats(const std::vector<SECAPattern*>& sequence) {
  float sum = 0;
  for (const SECAPattern* p : sequence) sum += p->lengthBeats;
  return sum;
}

inline std::string Markers(const std::vector<SECAPattern*>& sequence) {
  std::string out;
  // The space goes in only once there is text, so an empty sequence yields an empty string.
  for (const SECAPattern* p : sequence) out += std::string(out.empty() ? "" : " ") + MarkerSuffix(p->start.name);
  return out;
}

}  // namespace soundtracktest
