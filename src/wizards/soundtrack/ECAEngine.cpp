/*
 * Turns the emotion ranges marked in a movie into rendered, aligned music for the chosen style.
 * SelectStyle installs a style and flags its arrangement for loading. Generate then runs Prepare,
 * which collects the ranges, matches them to header markers in the arrangement and builds patterns
 * and loops. After that it has the sequencer build and render each range that is not kept, and
 * AlignEmotionObjects trims and places the results. SetInterfaces must come before any of this,
 * because the work goes through the two interfaces it stores. The marked ranges persist between
 * runs, so a kept range can hand its rendered music to the next run.
 */
#include "wizards/soundtrack/ECAEngine.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/system/Requesters.h"
#include "platform/win/StringTable.h"
#include "wizards/soundtrack/ECALoopChooser.h"
#include "wizards/soundtrack/ECASequencer.h"

namespace {

CECAEngine* g_engine = nullptr;
// Set by SetInterfaces and cleared in DeleteInstance. The calls that reach the interfaces from
// outside test it along with the pointers, since SetInterfaces sets it even for null arguments.
bool g_engineUsable = false;
ECAProgressObserver g_progressObserver = nullptr;

std::string EnText(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// A length in minutes as the length question shows it.
std::string EnMinutesText(double minutes) {
  char out[64];
  if (std::fabs(minutes - 1.0) < 1e-6)
    std::snprintf(out, sizeof out, "%.1f %s", minutes, EnText(6353).c_str());
  else if (minutes >= 1)
    std::snprintf(out, sizeof out, "%.1f %s", minutes, EnText(6354).c_str());
  else
    std::snprintf(out, sizeof out, "%.0f %s", minutes * 60, EnText(6352).c_str());
  return out;
}

}  // namespace

// Returns the observer that was set before, so a caller can put it back afterwards. Null switches
// observing off.
ECAProgressObserver SetECAProgressObserver(ECAProgressObserver observer) {
  ECAProgressObserver before = g_progressObserver;
  g_progressObserver = observer;
  return before;
}

// The observer is called first and its presence does not change the result, which is the dialog's
// own answer.
int ReportECAProgress(int a, int b, int c, int d) {
  if (g_progressObserver) g_progressObserver(a, b, c, d);
  return SetEmotionDialogProgress(a, b, c, d);
}

// Creates the engine on first use. The nothrow allocation means the result is null when memory
// runs out.
CECAEngine* CECAEngine::GetInstance() {
  if (!g_engine) g_engine = new (std::nothrow) CECAEngine();
  return g_engine;
}

// The flag is cleared only after the delete, because the destructor reads it to decide whether to
// close the arrangement.
void CECAEngine::DeleteInstance() {
  delete g_engine;
  g_engine = nullptr;
  g_engineUsable = false;
}

CECAEngine::CECAEngine() = default;

// The interfaces are not deleted here, but styleVIP_ is still called, so it must outlive the
// engine.
CECAEngine::~CECAEngine() {
  CECASequencer::DeleteInstance();
  if (g_engineUsable && styleVIP_) styleVIP_->CloseStyleVIP();
  FreeMarked();
  ClearStyle(&style_);
}

// Each range owns its rendered record. A record that is to survive must be detached first by
// setting rendered to null, as CollectMarkedEmotions does.
void CECAEngine::FreeMarked() {
  for (SECAMarkedEmotion* m : markedEmotions_) {
    delete m->rendered;
    delete m;
  }
  markedEmotions_.clear();
}

void CECAEngine::SetInterfaces(IUserProject* user, IStyleVIP* styleVIP) {
  user_ = user;
  styleVIP_ = styleVIP;
  g_engineUsable = true;
}

// Takes over the contents of the passed style: the emotion pointers move and the passed list is
// emptied, while the instruments are copied. Choosing the style already in use only clears the
// passed one, so the patterns built so far stay valid.
void CECAEngine::SelectStyle(SECAStyle* style, const char* vipFile) {
  if (!style) return;
  if (SameStyleName(style->name, style_.name)) {
    ClearStyle(style);
    return;
  }
  ClearStyle(&style_);
  style_.tempo = style->tempo;
  style_.emotions = style->emotions;
  style->emotions.clear();
  for (const auto& [name, instrument] : style->instruments) {
    auto* copy = new SECAInstrument(*instrument);
    // The copy must point at the engine's own style, since the passed one belongs to the caller.
    copy->style = &style_;
    style_.instruments[name] = copy;
  }
  ECACopyName(style_.name, kECANameSize, style->name);
  ECACopyName(vipFile_, sizeof vipFile_, vipFile);
  // The arrangement is not read here; the next Prepare loads it and reads its tracks.
  reload_ = true;
  CECASequencer::GetInstance()->RequestHistoryResize();
  CECALoopChooser::GetInstance(&style_)->RequestReset();
  if (g_engineUsable && styleVIP_) styleVIP_->CloseStyleVIP();
  if (g_engineUsable && user_) user_->SetStyle(&style_);
}

bool CECAEngine::RenderPattern(SECAPattern* pattern) {
  if (!g_engineUsable || !styleVIP_) return false;
  return styleVIP_->RenderPattern(pattern, 0, 0);
}

bool CECAEngine::RenderEmotion(int32_t position, SECARenderedEmotion* r) {
  if (!g_engineUsable || !styleVIP_) return false;
  return styleVIP_->RenderEmotion(0, 0, position, r);
}

// Reads the markers into a new list and merges it with the ranges of the previous run. Returns 0
// on success, kECANoStyle, or 2 when fewer than two markers leave no range; in both failures the
// previous list stays untouched.
int CECAEngine::CollectMarkedEmotions() {
  std::vector<SECAMarkedEmotion*> fresh;
  SECAMarkerTriple triple;
  int32_t cursor = -1;
  int code;
  while ((code = user_->GetNextMarkedEmotion(&triple, &cursor)) == kECAMarkerFound) {
    // A range ends where the next marker starts, so its end and next fields can be filled only
    // once that marker is read. Markers at 0, 1000 and 2500 give the ranges 0 to 1000 and 1000 to
    // 2500.
    if (!fresh.empty()) {
      SECAMarkedEmotion* previous = fresh.back();
      previous->end = triple.position;
      previous->nextIsFirst = triple.isFirst;
      previous->nextIsLast = triple.isLast;
      previous->nextKeep = triple.keep;
      previous->nextEmotion = triple.emotion;
    }
    auto* record = new SECAMarkedEmotion();
    record->start = triple.position;
    record->isFirst = triple.isFirst;
    record->isLast = triple.isLast;
    record->keep = triple.keep;
    record->emotion = triple.emotion;
    fresh.push_back(record);
  }
  auto freeFresh = [&] {
    for (SECAMarkedEmotion* m : fresh) delete m;
  };
  if (code == kECANoStyle) {
    freeFresh();
    return kECANoStyle;
  }
  // The last marker only closes the range before it.
  if (!fresh.empty()) {
    delete fresh.back();
    fresh.pop_back();
  }
  if (fresh.empty()) return 2;
  size_t from = 0;
  // Walks both lists in step by start position, which relies on both being in ascending order.
  for (SECAMarkedEmotion* old : markedEmotions_) {
    while (from < fresh.size() && fresh[from]->start < old->start) ++from;
    SECAMarkedEmotion* same = from < fresh.size() && fresh[from]->start == old->start ? fresh[from] : nullptr;
    // Rendered music is carried over only when the range is marked as kept and its start, end and
    // emotion are unchanged. Otherwise its objects are removed from the movie.
    if (same && old->rendered && same->emotion == old->emotion && same->end == old->end && same->keep) {
      same->rendered = old->rendered;
      // Detaches the record so that FreeMarked does not delete what the new range now owns.
      old->rendered = nullptr;
    } else if (old->rendered) {
      user_->RemoveEmotionObjects(old->rendered);
    }
  }
  FreeMarked();
  markedEmotions_ = std::move(fresh);
  return 0;
}

// Adds the tracks with a recognised name to the style and returns the sample rate of the last
// track read, recognised or not, or 0 without tracks.
int32_t CECAEngine::ReadTracks() {
  SECATrack track;
  track.index = -1;
  int32_t rate = 0;
  while (styleVIP_->GetNextTrack(&track)) {
    rate = track.sampleRate;
    std::string instrument;
    const int32_t kind = ParseStyleTrackName(track.name, &instrument);
    if (kind == 0) continue;
    auto* record = new SECATrack(track);
    record->kind = kind;
    record->instrument = nullptr;
    if (kind == kECATrackSO || kind == kECATrackSV) {
      // Tracks naming the same instrument share one record, which is created when the style does
      // not list it yet.
      auto found = style_.instruments.find(instrument);
      if (found == style_.instruments.end()) {
        auto* created = new SECAInstrument();
        ECACopyName(created->name, sizeof created->name, instrument.c_str());
        created->style = &style_;
        found = style_.instruments.emplace(instrument, created).first;
      }
      record->instrument = found->second;
    }
    style_.tracks.push_back(record);
  }
  return rate;
}

// Returns 0 to go on and 1 when the user declines the length. The user is asked only if the length
// is still out of range after rounding.
int CECAEngine::ConfirmEmotionLength(float beats, SECAEmotion* emotion) {
  // Without a recommended maximum there is no range to hold the length to.
  if (emotion->maxLength <= 0) return 0;
  if (beats >= static_cast<float>(emotion->minLength) && beats <= static_cast<float>(emotion->maxLength)) return 0;
  const double tempo = style_.tempo > 0 ? style_.tempo : 90;
  // Lengths above one minute round to whole minutes, which makes the check lenient. At tempo 120 a
  // maximum of 480 beats is 4 minutes; 500 beats is about 4.17, rounds to 4 and passes, while 600
  // beats gives 5 and asks.
  auto minutes = [&](double x) {
    const double m = x / tempo;
    return m > 1 ? std::floor(m + 0.5) : m;
  };
  const double lo = minutes(emotion->minLength), hi = minutes(emotion->maxLength), len = minutes(beats);
  if ((len < lo || len > hi) && !emotion->lengthAccepted) {
    const std::string format = EnText(6031);
    char text[1024];
    std::snprintf(text, sizeof text, format.c_str(), emotion->name, EnMinutesText(len).c_str(),
                  EnMinutesText(lo).c_str(), EnMinutesText(hi).c_str());
    return AskTwoChoices(text, 1638, 1940) == 1 ? 0 : 1;
  }
  return 0;
}

// Finds the header marker of each emotion that has no patterns yet and copies its name, length
// limits and sequence. SamplesToBeats needs the sample rate, so ReadTracks must have run for this
// style.
int CECAEngine::MatchMarkedEmotions() {
  int bits = 0;
  bool anyFound = false;
  for (SECAMarkedEmotion* range : markedEmotions_) {
    SECAEmotion* emotion = range->emotion;
    if (!emotion || !emotion->patterns.empty()) continue;
    const float beats = SamplesToBeats(range->start, range->end);
    int32_t position = -1;
    int32_t headers = 0;
    SECAVIPMarker marker;
    bool found = false;
    while (styleVIP_->GetNextVIPMarker(0, &position, &marker)) {
      ECAMarkerName parsed;
      if (!ParseEmotionMarkerName(marker.name, &parsed)) continue;
      if (parsed.kind != ECAMarkerKind::Header) continue;
      const bool byName = strcasecmp(parsed.name, emotion->name) == 0;
      // The first header that matches by name, ignoring case, or by its place among the headers
      // wins. On a match by place the emotion takes the marker's name.
      if (byName || headers == emotion->index) {
        if (!byName) ECACopyName(emotion->name, kECANameSize, parsed.name);
        emotion->minLength = parsed.minLength;
        emotion->maxLength = parsed.maxLength;
        ECACopyName(emotion->sequence, sizeof emotion->sequence, parsed.sequence);
        emotion->style = &style_;
        emotion->startMarker = marker;
        found = true;
        bits += ConfirmEmotionLength(beats, emotion);
        break;
      }
      ++headers;
    }
    if (found)
      anyFound = true;
    else if (!anyFound)
      bits |= 2;
  }
  return bits;
}

// Collects the boundaries of an emotion's patterns, from its header to the next marker that is not
// plain. The result holds at least two entries, and each neighbouring pair bounds one pattern.
std::vector<SECAVIPMarker> CECAEngine::CollectEmotionMarkers(SECAEmotion* emotion) {
  std::vector<SECAVIPMarker> bounds{emotion->startMarker};
  int32_t position = emotion->startMarker.position;
  SECAVIPMarker marker;
  bool closed = false;
  while (styleVIP_->GetNextVIPMarker(0, &position, &marker)) {
    ECAMarkerName parsed;
    // A marker whose name does not parse stops the search and is not taken as a boundary.
    if (!ParseEmotionMarkerName(marker.name, &parsed)) break;
    if (parsed.kind != ECAMarkerKind::Plain) {
      emotion->endMarker = marker;
      bounds.push_back(marker);
      closed = true;
      break;
    }
    bounds.push_back(marker);
  }
  // Without a closing marker the last marker read ends the emotion.
  if (!closed) emotion->endMarker = bounds.back();
  // Doubling a lone header gives a pair of zero length. No group position can lie inside it, so
  // BuildPatterns adds no pattern.
  if (!closed && bounds.size() == 1) bounds.push_back(bounds.back());
  return bounds;
}

// Pairs each two neighbouring boundaries with the next pattern group and keeps the pattern only if
// the group's position fits.
void CECAEngine::BuildPatterns(int32_t sampleRate, SECAEmotion* emotion, const std::vector<SECAVIPMarker>& bounds) {
  const size_t pairs = bounds.size() - 1;
  int32_t position = emotion->startMarker.position;
  int32_t group = -1;
  const float f = 1.0f / 60.0f;
  for (size_t i = 0; i < pairs; ++i) {
    const SECAVIPMarker& start = bounds[i];
    const SECAVIPMarker& end = bounds[i + 1];
    int32_t next = position;
    if (!styleVIP_->GetNextPatternGroup(&next, &group)) {
      if (next == 0) break;  // no marker left
      position = next;
      continue;
    }
    position = next;
    bool fits;
    // A group may lie up to one boundary outside its own pair, except beyond the emotion's first
    // and last marker. A lone pair has no neighbours and is checked against the emotion's markers.
    if (pairs == 1)
      fits = next > emotion->startMarker.position && next <= emotion->endMarker.position;
    else if (i == 0)
      fits = next >= start.position && next < bounds[i + 2].position;
    else if (i + 1 == pairs)
      fits = next > bounds[i - 1].position && next <= end.position;
    else
      fits = next > bounds[i - 1].position && next < bounds[i + 2].position;
    if (!fits) continue;
    auto* pattern = new SECAPattern();
    pattern->group = group;
    pattern->emotion = emotion;
    pattern->start = start;
    pattern->end = end;
    // Samples become seconds, then beats: 88200 samples at rate 44100 and tempo 120 are 2 seconds,
    // or 4 beats.
    pattern->lengthBeats = sampleRate > 0 ? static_cast<float>(end.position - start.position) /
                                                static_cast<float>(sampleRate) * style_.tempo * f
                                          : 0;
    if (emotion->sequence[0]) pattern->letter = MarkerSuffix(start.name).c_str()[0];
    emotion->patterns.push_back(pattern);
  }
}

void CECAEngine::CollectLoops(SECAEmotion* emotion) {
  for (SECAPattern* pattern : emotion->patterns) {
    int32_t count = 0;
    styleVIP_->CountGroupObjects(pattern->group, &count);
    for (int32_t n = 0; n < count;) {
      SECALoop loop;
      int32_t trackIndex = -1;
      const int32_t before = n;
      if (!styleVIP_->GetGroupObject(pattern->group, &loop, &n, &trackIndex)) break;
      // Steps on when the call left the index unchanged, otherwise the loop would never end.
      if (n == before) ++n;
      SECATrack* track = nullptr;
      for (SECATrack* t : style_.tracks)
        if (t->index == trackIndex) track = t;
      // Objects on tracks that ReadTracks passed over have no record here and are left out.
      if (!track) continue;
      // The cast drops the fraction, so 3.9 beats count as 3.
      loop.lengthBeats = static_cast<int32_t>(SamplesToBeats(loop.start, loop.end));
      loop.track = track;
      pattern->loops.push_back(new SECALoop(loop));
    }
  }
}

// The order matters: tracks are read before matching, which needs their sample rate, and matching
// sets the start markers that CollectEmotionMarkers begins from. False means nothing may be
// rendered.
bool CECAEngine::Prepare() {
  if (reload_ && !styleVIP_->LoadStyleVIP(vipFile_)) return false;
  const int code = CollectMarkedEmotions();
  if (code == kECANoStyle || code == 2) {
    AskTwoChoices(EnText(code == kECANoStyle ? 6029 : 6030).c_str(), 2719, 1583);
    return false;
  }
  if (reload_) {
    style_.sampleRate = ReadTracks();
    reload_ = false;
  }
  if (MatchMarkedEmotions() & 3) {
    styleVIP_->CloseStyleVIP();
    reload_ = true;
    return false;
  }
  std::vector<SECAEmotion*> seen;
  for (SECAMarkedEmotion* range : markedEmotions_) {
    SECAEmotion* emotion = range->emotion;
    if (!emotion) continue;
    bool known = false;
    for (SECAEmotion* e : seen) known = known || strcasecmp(e->name, emotion->name) == 0;
    if (known) continue;
    seen.push_back(emotion);
    // Patterns are built once per style; later runs reuse them.
    if (!emotion->patterns.empty()) continue;
    BuildPatterns(style_.sampleRate, emotion, CollectEmotionMarkers(emotion));
    CollectLoops(emotion);
  }
  return true;
}

int32_t ShortestFillPattern(const SECAEmotion* emotion) {
  int32_t shortest = INT32_MAX;
  for (const SECAPattern* p : emotion->patterns) {
    // Intros and outros are passed over, so they do not set the grid.
    if (IsIntroOrOutroSuffix(MarkerSuffix(p->start.name))) continue;
    const int32_t length = std::abs(p->end.position - p->start.position);
    // A pattern of no length gives no grid.
    if (length > 0 && length < shortest) shortest = length;
  }
  return shortest;
}

// Reduces the offset to its place within the shortest fill pattern, then pads to the quarter point
// or, from there on, to the pattern's end. With a pattern of 400 samples, an offset of 450 becomes
// 50 and gets 50; an offset of 150 gets 250.
int32_t CECAEngine::GetGridPadding(int32_t offset, const SECAEmotion* emotion) const {
  if (offset == 0 || !emotion) return 0;
  const int64_t p = ShortestFillPattern(emotion);
  int64_t o = offset;
  if (p < o) o %= p;
  const int64_t padding = o < p / 4 ? p / 4 - o : p - o;
  return static_cast<int32_t>(std::min<int64_t>(padding, INT32_MAX));
}

bool CECAEngine::Generate() {
  ReportECAProgress(-3, -3, -3, -3);
  if (!g_engineUsable || !user_ || !styleVIP_ || !Prepare()) {
    ReportECAProgress(-2, -2, -2, -2);
    return false;
  }
  const int32_t n = static_cast<int32_t>(markedEmotions_.size());
  ReportECAProgress(-1, n, -1, -1);
  for (SECAMarkedEmotion* range : markedEmotions_)
    if (range->emotion) user_->AddGeneratedEntry(style_.name, range->emotion->name, range->start, range->end);
  int32_t offset = 0;
  CECASequencer* sequencer = CECASequencer::GetInstance();
  for (int32_t i = 0; i < n; ++i) {
    SECAMarkedEmotion* range = markedEmotions_[static_cast<size_t>(i)];
    // Kept ranges are not rendered again, and the offset of the last rendered range carries on
    // past them.
    if (range->keep || !range->emotion) continue;
    const double beats =
        SamplesToBeats(range->start, range->end) + SamplesToBeats(0, GetGridPadding(offset, range->emotion));
    // Rounds up so that the music covers the whole range: 16.2 beats ask for 17.
    const int32_t target = static_cast<int32_t>(std::ceil(beats));
    if (!sequencer->BuildSequence(range, target)) continue;
    SECARenderedEmotion* r = range->rendered;
    const bool created = !r;
    if (created) {
      r = new SECARenderedEmotion();
      r->objectNumber = -1;
      r->tempo = static_cast<int32_t>(style_.tempo);
    }
    std::snprintf(r->waveName, sizeof r->waveName, "%s-%d", range->emotion->name, i);
    std::snprintf(r->objectName, sizeof r->objectName, "%s-%d", range->emotion->displayName, i);
    ReportECAProgress(i, n, -1, -1);
    if (!sequencer->RenderSequence(r)) {
      // The range has not taken the new record yet, so it is freed here. The range then has no
      // music and AlignEmotionObjects passes over it.
      if (created) delete r;
      continue;
    }
    range->rendered = r;
    // How far the music is longer than its range; the next range's padding starts from this.
    offset = (r->end - r->start) - (range->end - range->start);
  }
  AlignEmotionObjects();
  user_->FinishGeneration();
  ReportECAProgress(-2, -2, -2, -2);
  return true;
}

// Turns the rendered times, which are relative to their range, into movie positions. The shift
// carries how far the music so far runs past its range, so the next piece starts where the
// previous one stops.
void CECAEngine::AlignEmotionObjects() {
  const double tempo = style_.tempo > 0 ? style_.tempo : 1;
  // Eight beats in samples: at rate 44100 and tempo 120 this is 176400.
  const int64_t b8 = static_cast<int64_t>(style_.sampleRate * 8.0 / tempo * 60.0);
  int64_t shift = 0;
  const size_t count = markedEmotions_.size();
  for (size_t idx = 0; idx < count; ++idx) {
    SECAMarkedEmotion* range = markedEmotions_[idx];
    SECARenderedEmotion* r = range->rendered;
    if (!r) continue;
    const int64_t len = int64_t{range->end} - range->start;
    const int64_t rlen = int64_t{r->end} - r->start;
    if (range->keep) {
      // A kept record already holds movie positions from an earlier run, so it is not moved; it
      // only sets the shift for what follows.
      shift = int64_t{r->end} - range->end;
      user_->SetObjectTimes(*r, range->start);
      continue;
    }
    const int64_t p = range->emotion ? ShortestFillPattern(range->emotion) : INT32_MAX;
    const int64_t q = p / 4 > 0 ? p / 4 : p;
    int64_t lead = r->leadIn < 0 ? -int64_t{r->leadIn} : 0;
    int64_t cut = r->tail > 0 ? r->tail : 0;
    int64_t start = r->start + range->start + shift;
    int64_t end = r->end + range->start + shift;
    // Drops whole patterns from the front while the rest still exceeds the range by more than
    // eight beats less the shift. The first range keeps its opening.
    if (!range->isFirst)
      while (rlen - lead - p > b8 - shift + len) lead += p;
    SECAMarkedEmotion* next = idx + 1 < count ? markedEmotions_[idx + 1] : nullptr;
    if (next && next->keep && next->rendered) {
      // The next range's music stays in place, so the cut is measured against its start.
      cut = end - next->rendered->start + lead;
    } else if (range->nextIsLast) {
      // The final range is shortened from the front, in quarter patterns, so that its ending is
      // still heard.
      if (!range->isFirst) {
        while (rlen - lead - q > len - shift) lead += q;
      } else {
        shift += rlen - cut - lead - len;
      }
    } else {
      while (rlen - cut - lead > b8 - shift + len) cut += p;
      // With a range of 1000000 samples, music of 1300000, and lead and cut of 100000 each, the
      // shift grows by 100000 and the next piece starts that much later.
      shift += rlen - cut - lead - len;
    }
    end -= cut + lead;
    // Leaves up to 100 samples of the cut tail, so the piece slightly overlaps the next one.
    if (cut > 0 && !range->nextIsLast) end += std::min<int64_t>(cut, 100);
    r->sourceStart = static_cast<int32_t>(lead);
    r->start = static_cast<int32_t>(start);
    r->end = static_cast<int32_t>(end);
    user_->SetObjectTimes(*r, range->start);
  }
}
