/*
 * Implements what the soundtrack records share: comparing, copying and freeing them, reading track
 * and marker names, converting between beats and sample rates, and drawing random numbers.
 * ParseEmotionMarkerName splits a marker into its parts, and MarkerSuffix builds on it for callers
 * that want only the suffix. The random functions share one file-wide state, so a draw by one
 * caller moves the sequence for the next.
 */
#include "wizards/soundtrack/ECARecords.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

bool SameStyleName(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

bool SameInstrument(const SECAInstrument* a, const SECAInstrument* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (std::strcmp(a->name, b->name) != 0) return false;
  if (a->style == b->style) return true;
  if (!a->style || !b->style) return false;
  return a->style->tempo == b->style->tempo && a->style->sampleRate == b->style->sampleRate &&
         std::strcmp(a->style->name, b->style->name) == 0;
}

// The instrument is compared by address, unlike in SameInstrument: tracks of two separately built
// styles differ even when their names agree.
bool SameTrack(const SECATrack* a, const SECATrack* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return std::strcmp(a->name, b->name) == 0 && a->kind == b->kind && a->index == b->index &&
         a->sampleRate == b->sampleRate && a->instrument == b->instrument;
}

// The loops are new, but the track and emotion pointers still lead into the style, which must
// outlive the copy. The caller frees it with FreePattern.
SECAPattern* CopyPattern(const SECAPattern* p) {
  if (!p) return nullptr;
  auto* copy = new SECAPattern(*p);
  // The copy constructor duplicated only the pointers; without this step both patterns would
  // delete the same loops.
  for (SECALoop*& loop : copy->loops) loop = new SECALoop(*loop);
  return copy;
}

void FreePattern(SECAPattern* p) {
  if (!p) return;
  for (SECALoop* loop : p->loops) delete loop;
  delete p;
}

// Compares by value, so a copy from CopyPattern equals its source. The letter and the loops are
// not looked at.
bool SamePattern(const SECAPattern* a, const SECAPattern* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (a->group != b->group || a->lengthBeats != b->lengthBeats) return false;
  const char* an = a->emotion ? a->emotion->name : "";
  const char* bn = b->emotion ? b->emotion->name : "";
  return std::strcmp(an, bn) == 0;
}

// The style object itself stays, with its tempo, rate and name. Pointers into it, such as the
// tracks that copied loops refer to, are no longer valid afterwards.
void ClearStyle(SECAStyle* style) {
  if (!style) return;
  for (SECAEmotion* emotion : style->emotions) {
    for (SECAPattern* p : emotion->patterns) FreePattern(p);
    delete emotion;
  }
  style->emotions.clear();
  for (auto& [name, instrument] : style->instruments) delete instrument;
  style->instruments.clear();
  for (SECATrack* track : style->tracks) delete track;
  style->tracks.clear();
}

void ECACopyName(char* out, int size, const char* text) {
  if (size <= 0) return;
  std::strncpy(out, text ? text : "", static_cast<size_t>(size) - 1);
  // strncpy adds no terminator when the text fills the space; a size of 30 keeps 29 characters.
  out[size - 1] = 0;
}

int32_t ParseStyleTrackName(const char* name, std::string* instrument) {
  static const struct {
    const char* prefix;
    int32_t kind;
  } kKinds[] = {{"SO_", kECATrackSO}, {"SV_", kECATrackSV}, {"D_", kECATrackD}};
  if (!name) return 0;
  for (const auto& k : kKinds) {
    // The prefix may stand anywhere in the name, and table order decides, not position:
    // "D_SO_Bass" is an SO track with the instrument "Bass". Without a match the output string is
    // left alone.
    if (const char* at = std::strstr(name, k.prefix)) {
      if (instrument) *instrument = at + std::strlen(k.prefix);
      return k.kind;
    }
  }
  return 0;
}

namespace {

struct EmnToken {
  std::string text;
  bool inside;  // starts before the closing brace
  size_t at;    // offset in the whole name
};

bool EmnIsDelimiter(char c) { return std::strchr("{},; ", c) != nullptr; }

}  // namespace

// Example: "e{Joy,AB,8,32}intro" gives a header with name "Joy", sequence "AB", lengths 8 and 32
// and suffix "intro"; "e{Joy}outro" gives a closing marker. Text without "e{" becomes the suffix
// as a whole.
bool ParseEmotionMarkerName(const char* text, ECAMarkerName* out) {
  *out = ECAMarkerName{};
  if (!text) text = "";
  const char* open = std::strstr(text, "e{");
  if (!open) {
    out->kind = ECAMarkerKind::Plain;
    ECACopyName(out->suffix, kECANameSize, text);
    return true;
  }
  const size_t from = static_cast<size_t>(open - text) + 2;
  const char* closeAt = std::strchr(text + from, '}');
  // Without a closing brace the tokens up to the end of the text count as inside.
  const size_t close = closeAt ? static_cast<size_t>(closeAt - text) : std::strlen(text);
  std::vector<EmnToken> tokens;
  for (size_t i = from; text[i];) {
    if (EmnIsDelimiter(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (text[i] && !EmnIsDelimiter(text[i])) ++i;
    tokens.push_back({std::string(text + start, i - start), start < close, start});
  }
  if (tokens.empty()) return false;
  ECACopyName(out->name, kECANameSize, tokens[0].text.c_str());
  if (tokens.size() < 2) {
    out->kind = ECAMarkerKind::Closing;
    return true;
  }
  if (!tokens[1].inside) {
    ECACopyName(out->suffix, kECANameSize, tokens[1].text.c_str());
    // The name stands alone in the braces, so a comma before the suffix tells a header from a
    // closing marker.
    const bool comma = std::memchr(text, ',', tokens[1].at) != nullptr;
    out->kind = comma ? ECAMarkerKind::Header : ECAMarkerKind::Closing;
    return true;
  }
  out->kind = ECAMarkerKind::Header;
  size_t k = 1;
  const std::string& second = tokens[1].text;
  // The sequence may be left out: a second token made only of digits is read as the minimum length
  // instead.
  bool digits = true;
  for (char c : second) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (!digits) {
    ECACopyName(out->sequence, sizeof out->sequence, second.c_str());
    ++k;
  }
  int32_t* limits[2] = {&out->minLength, &out->maxLength};
  for (int32_t* limit : limits) {
    if (k >= tokens.size()) return true;
    // A token after the brace ends the lengths and becomes the suffix: "e{Joy,8}intro" has minimum
    // 8, maximum 0 and suffix "intro".
    if (!tokens[k].inside) break;
    *limit = std::atoi(tokens[k].text.c_str());
    ++k;
  }
  if (k < tokens.size()) ECACopyName(out->suffix, kECANameSize, tokens[k].text.c_str());
  return true;
}

std::string MarkerSuffix(const char* text) {
  ECAMarkerName parsed;
  if (!ParseEmotionMarkerName(text, &parsed)) return {};
  return parsed.suffix;
}

// Needs the whole suffix to match; "intro 2" does not count here.
bool IsIntroOrOutroSuffix(const std::string& suffix) {
  return strcasecmp(suffix.c_str(), "intro") == 0 || strcasecmp(suffix.c_str(), "outro") == 0;
}

// At tempo 120 and rate 44100, samples 0 to 88200 are 2 seconds and give 4 beats. An end before
// the start gives 0.
float BeatsBetween(float tempo, int32_t rate, int32_t a, int32_t b) {
  if (tempo == 0 || rate == 0) return 0;
  const float f = 1.0f / 60.0f;
  const int32_t hi = a > b ? a : b;
  return tempo * (static_cast<float>(hi - a) / static_cast<float>(rate)) * f;
}

// Halves round up: 3 movie samples at 44100 are 1.5 style samples at 22050 and give 2.
int32_t UserToStyleSamples(int32_t styleRate, int32_t movieRate, int32_t movie) {
  if (styleRate == 0 || movieRate == 0) return movie;
  return static_cast<int32_t>(std::floor(static_cast<double>(styleRate) / movieRate * movie + 0.5));
}

int32_t StyleToUserSamples(int32_t styleRate, int32_t movieRate, int32_t style) {
  if (styleRate == 0 || movieRate == 0 || style < 0) return style;
  return static_cast<int32_t>(std::floor(static_cast<double>(movieRate) / styleRate * style + 0.5));
}

namespace {

// The generator of the C library's own reference (values 0 to 32767), kept
// apart from rand() so that other users of rand() do not move its sequence.
uint32_t g_ecaRandomState = 1;
bool g_ecaRandomSeeded = false;

int32_t EcaNextRandom() {
  if (!g_ecaRandomSeeded) {
    g_ecaRandomState = static_cast<uint32_t>(std::time(nullptr));
    g_ecaRandomSeeded = true;
  }
  // Unsigned arithmetic wraps by definition, which the generator relies on. From seed 1 the first
  // value is 16838.
  g_ecaRandomState = g_ecaRandomState * 1103515245u + 12345u;
  return static_cast<int32_t>((g_ecaRandomState / 65536u) % 32768u);
}

}  // namespace

void SeedECARandom(uint32_t seed) {
  // Setting the flag as well keeps the first draw from replacing this seed with the time.
  g_ecaRandomState = seed;
  g_ecaRandomSeeded = true;
}

// The order of the bounds does not matter. Rounding to the nearest integer gives both ends half
// the weight of an inner value: from 0 to 2 the shares are 1/4, 1/2 and 1/4. Equal bounds still
// use up one draw.
int32_t RandomInRange(int32_t a, int32_t b) {
  const int32_t lo = a < b ? a : b, hi = a < b ? b : a;
  const double x = static_cast<double>(EcaNextRandom()) * (hi - lo) / 32767.0;
  const double whole = std::floor(x);
  return lo + static_cast<int32_t>(x - whole >= 0.5 ? std::ceil(x) : whole);
}
