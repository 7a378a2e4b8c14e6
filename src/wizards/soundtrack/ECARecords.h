// The soundtrack generator's records: a style with its emotions, their
// patterns and loops, the style's instruments and tracks, and the ranges the
// user marked in a movie with what was rendered for them. Positions and
// lengths are in samples at the style arrangement's rate (style samples);
// pattern and loop lengths also in beats at the style tempo.
//
// Also the naming conventions a style arrangement follows (tracks "SO_",
// "SV_", "D_"; emotion markers "e{Name,SEQ,min,max}suffix"), the small
// conversions the engine's algorithms share and its random source.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SECAStyle;
struct SECAEmotion;
struct SECATrack;

constexpr int kECANameSize = 30;

struct SECAVIPMarker {
  char name[kECANameSize] = {};
  int32_t position = 0;
};

struct SECAInstrument {
  char name[32] = {};
  SECAStyle* style = nullptr;
};
// Same name and a style of the same tempo, sample rate and name.
bool SameInstrument(const SECAInstrument* a, const SECAInstrument* b);

// Track kinds of the naming convention.
constexpr int32_t kECATrackSO = 1;
constexpr int32_t kECATrackSV = 2;
constexpr int32_t kECATrackD = 3;

struct SECATrack {
  int32_t index = 0;
  char name[32] = {};
  int32_t sampleRate = 0;
  bool silenced = false;
  int32_t kind = 0;
  SECAInstrument* instrument = nullptr;  // null for a "D" track
};
bool SameTrack(const SECATrack* a, const SECATrack* b);

struct SECALoop {
  int32_t lengthBeats = 0;
  int32_t reserved1[2] = {};
  int32_t objectNumber = 0;  // over all tracks of the style arrangement, track by track
  char name[520] = {};
  int32_t start = 0, end = 0;
  int32_t reserved2 = 0;
  int32_t group = 0;
  int32_t tempo = 0;
  bool reserved3 = false;
  int32_t reserved4[2] = {};
  SECATrack* track = nullptr;
};

struct SECAPattern {
  int32_t group = 0;
  char letter = 0;
  float lengthBeats = 0;
  SECAEmotion* emotion = nullptr;
  SECAVIPMarker start, end;
  std::vector<SECALoop*> loops;  // owned
};
// A deep copy: every field, each loop copied whole.
SECAPattern* CopyPattern(const SECAPattern* p);
void FreePattern(SECAPattern* p);
// Same group, length in beats and emotion name.
bool SamePattern(const SECAPattern* a, const SECAPattern* b);

struct SECAEmotion {
  int16_t index = 0;
  char name[kECANameSize] = {};
  char displayName[kECANameSize] = {};
  char sequence[10] = {};
  int32_t minLength = 0, maxLength = 0;  // beats
  bool lengthAccepted = false;
  SECAStyle* style = nullptr;
  std::vector<SECAPattern*> patterns;
  SECAVIPMarker startMarker, endMarker;
};

struct SECAStyle {
  float tempo = 0;
  int32_t sampleRate = 0;
  char name[kECANameSize] = {};
  std::vector<SECAEmotion*> emotions;
  std::map<std::string, SECAInstrument*> instruments;
  std::vector<SECATrack*> tracks;
};
// Style names compare equal ignoring case.
bool SameStyleName(const char* a, const char* b);
// Frees every loop, pattern, emotion, instrument and track of the style and
// empties its containers.
void ClearStyle(SECAStyle* style);

struct SECARenderedEmotion {
  int32_t objectNumber = -1;
  char waveName[260] = {};
  char objectName[260] = {};
  int32_t start = 0, end = 0;
  int32_t sourceStart = 0;
  int32_t group = 0;
  int32_t tempo = 0;
  int32_t leadIn = 0;
  int32_t tail = 0;
};

// The first half of a marked range, which the movie side answers for each
// emotion marker.
struct SECAMarkerTriple {
  int32_t position = 0;
  bool isFirst = false;
  bool isLast = false;
  bool keep = false;
  SECAEmotion* emotion = nullptr;
};

struct SECAMarkedEmotion {
  int32_t start = 0;
  bool isFirst = false, isLast = false, keep = false;
  SECAEmotion* emotion = nullptr;
  int32_t end = 0;
  bool nextIsFirst = false, nextIsLast = false, nextKeep = false;
  SECAEmotion* nextEmotion = nullptr;
  SECARenderedEmotion* rendered = nullptr;  // owned
};

// Object count and summed overlap (samples) of one group.
struct TwoLongValues {
  int32_t count = 0;
  int32_t overlap = 0;
};

// Copies at most size - 1 characters and terminates.
void ECACopyName(char* out, int size, const char* text);

// The track naming convention: the kind of the first of "SO", "SV", "D"
// that the name holds followed by "_", the rest of the name after it as the
// instrument; 0 for a name that follows none.
int32_t ParseStyleTrackName(const char* name, std::string* instrument);

// An emotion marker name of a style arrangement.
enum class ECAMarkerKind { Plain, Header, Closing };
struct ECAMarkerName {
  ECAMarkerKind kind = ECAMarkerKind::Plain;
  char name[kECANameSize] = {};   // emotion name (header and closing markers)
  char sequence[10] = {};
  int32_t minLength = 0, maxLength = 0;
  char suffix[kECANameSize] = {};
};
// False for a name with "e{" and no emotion name after it.
bool ParseEmotionMarkerName(const char* text, ECAMarkerName* out);
// The suffix of a marker name ("" when it cannot be parsed).
std::string MarkerSuffix(const char* text);
// The suffix equals "intro" or "outro" ignoring case.
bool IsIntroOrOutroSuffix(const std::string& suffix);

// Beats from a to b at the tempo and rate: tempo x ((max(a, b) - a) / rate)
// x 1/60 in single precision; 0 without tempo or rate.
float BeatsBetween(float tempo, int32_t rate, int32_t a, int32_t b);
// Samples between the movie's and the style's rate, rounded; a rate of 0
// leaves the value; a negative value is not converted to movie samples.
int32_t UserToStyleSamples(int32_t styleRate, int32_t movieRate, int32_t movie);
int32_t StyleToUserSamples(int32_t styleRate, int32_t movieRate, int32_t style);

// The engine's random source: an integer between a and b, both included,
// from a generator of its own seeded once per process with the time.
int32_t RandomInRange(int32_t a, int32_t b);
// Seeds the generator (the tests repeat a choice with a fixed seed).
void SeedECARandom(uint32_t seed);
