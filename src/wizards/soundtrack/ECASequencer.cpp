/*
 * Turns a marked range into a list of patterns that fills a wanted number of beats, then renders
 * that list. BuildSequence sets the emotion's intro and outro aside, fills the rest through
 * FillBySequence if the emotion has a letter sequence or through FillByLength if not, and puts the
 * edges around the result. The list owns deep copies, while the history is given the emotion's own
 * patterns and carries over from one build to the next, which lets repeats be varied.
 * RenderSequence plays the list last built, so BuildSequence has to run first.
 */
#include "wizards/soundtrack/ECASequencer.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "core/log/Logger.h"
#include "wizards/soundtrack/ECAEngine.h"
#include "wizards/soundtrack/ECALoopChooser.h"

namespace {

CECASequencer* g_sequencer = nullptr;

// The history starts with room for 20 patterns.
constexpr int32_t kInitialHistory = 20;

std::string SqLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Looks for the word anywhere in the suffix, so "Intro 2" counts as an intro here, though
// IsIntroOrOutroSuffix would refuse it.
bool SqSuffixHolds(const SECAPattern* p, const char* word) {
  return SqLower(MarkerSuffix(p->start.name)).find(word) != std::string::npos;
}

}  // namespace

CECASequencer* CECASequencer::GetInstance() {
  if (!g_sequencer) g_sequencer = new CECASequencer();
  return g_sequencer;
}

void CECASequencer::DeleteInstance() {
  delete g_sequencer;
  g_sequencer = nullptr;
}

CECASequencer::CECASequencer() : history_(kInitialHistory) {}

// The loop chooser that RenderSequence brings into being ends together with the sequencer.
CECASequencer::~CECASequencer() {
  CECALoopChooser::DeleteInstance();
  ClearSequence();
}

void CECASequencer::ClearSequence() {
  for (SECAPattern* p : sequence_) FreePattern(p);
  sequence_.clear();
}

// The first pattern that fits each word wins. The body is the emotion's length in beats without
// these two; it can be zero or negative, so callers test it before dividing by it.
CECASequencer::IntroOutro CECASequencer::FindIntroOutro(SECAEmotion* emotion) {
  IntroOutro io;
  for (SECAPattern* p : emotion->patterns) {
    if (!io.intro && SqSuffixHolds(p, "intro")) io.intro = p;
    if (!io.outro && SqSuffixHolds(p, "outro")) io.outro = p;
  }
  const SECAStyle* style = emotion->style;
  io.body = style ? BeatsBetween(style->tempo, style->sampleRate, emotion->startMarker.position,
                                 emotion->endMarker.position)
                  : 0;
  if (io.intro) io.body -= io.intro->lengthBeats;
  if (io.outro) io.body -= io.outro->lengthBeats;
  return io;
}

// The list gets a copy it can free, and the history gets the original, because ClearSequence would
// otherwise delete a pattern just remembered.
void CECASequencer::Append(SECAPattern* p) {
  sequence_.push_back(CopyPattern(p));
  history_.Remember(p);
}

bool CECASequencer::BuildSequence(SECAMarkedEmotion* range, int32_t targetBeats) {
  if (!range || !range->emotion) return false;
  SECAEmotion* emotion = range->emotion;
  if (resizePending_) {
    history_.Empty();
    int32_t n = 0;
    // Room is made for the patterns of the whole style, since the history is kept across its
    // emotions.
    if (emotion->style)
      for (const SECAEmotion* e : emotion->style->emotions) n += static_cast<int32_t>(e->patterns.size());
    if (n == 0) n = static_cast<int32_t>(emotion->patterns.size());
    bool lost = false;
    history_.Resize(n, &lost);
    if (lost) TraceLog("\nHistory warning: new size is lower than the old --> loss of data\n");
    resizePending_ = false;
  }
  ClearSequence();
  const IntroOutro io = FindIntroOutro(emotion);
  // The edges are paid for first: 32 beats with an intro of 4 and an outro of 8 leave 20 to fill.
  float remaining = static_cast<float>(targetBeats);
  if (range->isFirst && io.intro) remaining -= io.intro->lengthBeats;
  if (range->nextIsLast && io.outro) remaining -= io.outro->lengthBeats;
  const bool built = emotion->sequence[0] ? FillBySequence(range, io, remaining)
                                          : FillByLength(range, static_cast<float>(targetBeats), io, remaining);
  if (!built) {
    ClearSequence();
    return false;
  }
  // The edges go in after the fill, so the fill methods work on a list without them, and they are
  // not entered in the history.
  if (range->isFirst && io.intro) sequence_.insert(sequence_.begin(), CopyPattern(io.intro));
  if (range->nextIsLast && io.outro) sequence_.push_back(CopyPattern(io.outro));
  return !sequence_.empty();
}

bool CECASequencer::FillByLength(SECAMarkedEmotion* range, float target, const IntroOutro& io, float remaining) {
  SECAEmotion* emotion = range->emotion;
  const auto& patterns = emotion->patterns;
  const int32_t n = static_cast<int32_t>(patterns.size());
  const float body = io.body;
  // The share of one pattern in the body. With two patterns or fewer (or a
  // body of no length) there is no mean to measure by: every repeat then
  // counts as one share.
  const bool shares = n > 2 && body > 0;
  // The count includes the intro and the outro, hence n - 2 patterns in the body.
  const float mean = shares ? body / static_cast<float>(n - 2) : 0;
  // List entries are copies, so edges among them have to be recognised by value; a missing intro
  // or outro matches nothing.
  auto isEdge = [&](const SECAPattern* p) { return SamePattern(p, io.intro) || SamePattern(p, io.outro); };
  float acc = 0, filled = 0;
  // The range is longer than the body, so patterns are repeated. Example: two patterns of 8 beats
  // between an intro and an outro, with 40 beats to fill, give a mean of 8 and a ratio of 2.5. The
  // first goes in three times and leaves 0.5 in acc; the second goes in twice and reaches 40.
  if (body < remaining) {
    float ratio = 1;
    const SECAStyle* style = emotion->style;
    const float full = style ? BeatsBetween(style->tempo, style->sampleRate, emotion->startMarker.position,
                                            emotion->endMarker.position)
                             : 0;
    if (body > 0)
      ratio = remaining / body;
    else if (target > 0 && full > 0)
      ratio = target / full;
    for (SECAPattern* s : patterns) {
      if ((io.intro && s == io.intro) || (io.outro && s == io.outro)) continue;
      // A pattern of no length would never fill anything.
      if (!(s->lengthBeats > 0)) continue;
      // Runs at least once, so a pattern that has a length appears even when the range is already
      // full.
      do {
        SECAPattern* v = VaryPattern(s);
        Append(v);
        filled += v->lengthBeats;
        acc += shares ? s->lengthBeats / mean : 1.0f;
      } while (acc <= ratio && filled < remaining);
      // The part beyond the ratio is carried over, so the next pattern is repeated less.
      acc -= ratio;
    }
    return true;
  }
  // The edges already cover the range. An empty list is no failure here; BuildSequence reports it.
  if (!(remaining > 0)) return true;
  // From here body is at least remaining and so above 0. Example: a body of four 8-beat patterns
  // and 24 beats to fill give a skip of 0.25; acc reaches 1 at the fourth pattern, which is
  // dropped.
  const float skip = 1 - remaining / body;
  for (SECAPattern* s : patterns) {
    if ((io.intro && s == io.intro) || (io.outro && s == io.outro)) continue;
    acc += skip;
    if (acc >= 1) {
      // Dropping a pattern longer than the mean takes off less than 1, so the next drop comes
      // sooner: 16 beats at a mean of 8 and n of 6 take off 8 / 10 = 0.8.
      acc -= shares ? mean / ((mean * static_cast<float>(n - 3) + s->lengthBeats) / static_cast<float>(n - 2)) : 1.0f;
      continue;
    }
    SECAPattern* v = VaryPattern(s);
    Append(v);
    filled += v->lengthBeats;
  }
  // Still short: patterns are put in again from the end, each in front of
  // the entry it precedes in the emotion.
  int32_t seq = static_cast<int32_t>(sequence_.size()) - 1;
  int32_t pat = n - 1;
  for (int32_t step = 0; step < n && filled < remaining && seq >= 0 && pat >= 0; ++step) {
    SECAPattern* e = sequence_[static_cast<size_t>(seq)];
    if (isEdge(e)) {
      --seq;
      continue;
    }
    SECAPattern* x = patterns[static_cast<size_t>(pat)];
    if (isEdge(x) || !SamePattern(x, e)) {
      --pat;
      continue;
    }
    if (pat == 0) break;
    // Example: with patterns P0 to P3 and the list P0 P1 P3, the walk matches P3, finds P1 rather
    // than P2 before it and puts P2 between them.
    SECAPattern* w = patterns[static_cast<size_t>(pat - 1)];
    pat -= 2;
    --seq;
    SECAPattern* before = seq >= 0 ? sequence_[static_cast<size_t>(seq)] : nullptr;
    if (isEdge(w) || (before && SamePattern(w, before))) continue;
    SECAPattern* v = VaryPattern(w);
    // The insertion lies behind the walk, so the entries still to be visited keep their indices.
    sequence_.insert(sequence_.begin() + (seq + 1), CopyPattern(v));
    history_.Remember(v);
    filled += v->lengthBeats;
  }
  return true;
}

bool CECASequencer::FillBySequence(SECAMarkedEmotion* range, const IntroOutro& io, float remaining) {
  SECAEmotion* emotion = range->emotion;
  const std::string letters = emotion->sequence;
  const size_t l = letters.size();
  // The lengths each letter position can take.
  std::vector<std::vector<float>> lengths(l);
  for (size_t k = 0; k < l; ++k) {
    for (const SECAPattern* p : emotion->patterns) {
      if (p->letter != letters[k]) continue;
      bool known = false;
      for (float x : lengths[k]) known = known || x == p->lengthBeats;
      if (!known) lengths[k].push_back(p->lengthBeats);
    }
    // A letter without a pattern makes the sequence impossible, and BuildSequence then gives up
    // the whole list.
    if (lengths[k].empty()) return false;
  }
  // Every combination of one length per position, the last varying fastest.
  std::vector<std::vector<float>> combos;
  std::vector<float> sums, distinct;
  std::vector<size_t> at(l, 0);
  for (;;) {
    std::vector<float> combo(l);
    float sum = 0;
    for (size_t k = 0; k < l; ++k) sum += (combo[k] = lengths[k][at[k]]);
    combos.push_back(combo);
    sums.push_back(sum);
    bool known = false;
    for (float x : distinct) known = known || x == sum;
    if (!known) distinct.push_back(sum);
    // Counts up like an odometer: a position that runs out returns to 0 and moves the one before
    // it. Lengths {4, 8} and {8} give the sums 12 and 16; k reaches 0 once the first position has
    // run out too.
    size_t k = l;
    while (k > 0 && ++at[k - 1] == lengths[k - 1].size()) at[--k] = 0;
    if (k == 0) break;
  }
  const int32_t h = static_cast<int32_t>(std::ceil(remaining));
  if (h <= 0) return true;
  std::vector<float> best(static_cast<size_t>(h), 0), pick(static_cast<size_t>(h), 0);
  // best[i] is the largest total found that ends at cell i, and pick[i] the sum placed last in it.
  // Going upwards lets a sum be used repeatedly, since best[j] may already contain it. With h = 10
  // and a single sum of 4, best is 4 from cell 3, 8 from cell 6 and 12 at cell 9. A sum of 4 with
  // h = 3 fits nowhere and leaves pick at 0.
  for (float s : distinct) {
    // A combination of no length fills nothing and is never chosen.
    if (!(s > 0)) continue;
    const int32_t width = static_cast<int32_t>(std::ceil(s));
    for (int32_t i = 0; i < h; ++i) {
      const int32_t j = i - width + 1;
      if (j >= 0 && best[static_cast<size_t>(j)] + s >= best[static_cast<size_t>(i)]) {
        best[static_cast<size_t>(i)] = best[static_cast<size_t>(j)] + s;
        pick[static_cast<size_t>(i)] = s;
      }
    }
  }
  // Starts at the last cell and steps down while the cell before it also exceeds h, which avoids
  // more overshoot than needed.
  int32_t i = h - 1;
  while (i > 1 && best[static_cast<size_t>(i - 1)] > static_cast<float>(h)) --i;
  // The number of times the body fits into the range, used below as the use count above which
  // another pattern is preferred.
  const float limit = io.body > 0 ? remaining / io.body : remaining;
  float placed = 0;
  while (placed < static_cast<float>(h)) {
    const float chosenSum = pick[static_cast<size_t>(i)];
    if (!(chosenSum > 0)) break;
    std::vector<size_t> candidates;
    for (size_t c = 0; c < combos.size(); ++c)
      if (sums[c] == chosenSum) candidates.push_back(c);
    if (candidates.empty()) break;
    const size_t c = candidates[static_cast<size_t>(RandomInRange(0, static_cast<int32_t>(candidates.size()) - 1))];
    placed += chosenSum;
    for (size_t k = 0; k < l; ++k)
      if (SECAPattern* p = ChoosePatternByLength(emotion, combos[c][k], letters[k], 0, limit)) Append(p);
    // Steps back to the total that remains without the chosen sum: in the example 12, then 8, then
    // 4, placing three combinations for 12 beats. As rest lies below best[i], i falls each time
    // and the loop ends.
    const int32_t rest = static_cast<int32_t>(best[static_cast<size_t>(i)] - chosenSum);
    int32_t next = -1;
    for (int32_t j = i; j >= 0; --j)
      if (best[static_cast<size_t>(j)] <= static_cast<float>(rest)) {
        next = j;
        break;
      }
    if (next < 0) break;
    i = next;
  }
  return true;
}

SECAPattern* CECASequencer::ChoosePatternByLength(SECAEmotion* emotion, float length, char letter, int32_t nearGroup,
                                                  float limit) {
  std::vector<SECAPattern*> candidates;
  for (SECAPattern* p : emotion->patterns)
    if (p->letter == letter && p->lengthBeats == length) candidates.push_back(p);
  if (candidates.empty()) return nullptr;
  // Picks the group closest to nearGroup; on a tie the earlier pattern in the emotion stays.
  auto nearest = [&](int32_t above, bool onlyAbove) {
    SECAPattern* best = nullptr;
    for (SECAPattern* p : candidates) {
      if (onlyAbove && p->group <= above) continue;
      if (!best || std::abs(p->group - nearGroup) < std::abs(best->group - nearGroup)) best = p;
    }
    return best;
  };
  SECAPattern* choice = nearest(0, false);
  const int32_t cursor = history_.Cursor();
  // A pattern used too often gives way to the nearest one of a higher group, if there is one. Uses
  // of 3 against a limit of 2.5 trigger this. The replacement's own uses are not checked.
  if (history_.Find(choice) && static_cast<float>(history_.AtCursor().uses) > limit)
    if (SECAPattern* other = nearest(choice->group, true)) choice = other;
  // The lookup above may have moved the history's cursor, so its old place is restored for other
  // users.
  history_.SetCursor(cursor);
  return choice;
}

SECAPattern* CECASequencer::VaryPattern(SECAPattern* s) {
  if (!history_.Find(s)) return s;
  SECAEmotion* emotion = s->emotion;
  if (!emotion) return s;
  const bool lettered = emotion->sequence[0] != 0;
  std::vector<SECAPattern*> alternatives;
  for (SECAPattern* p : emotion->patterns) {
    if (p->lengthBeats != s->lengthBeats || history_.Contains(p)) continue;
    if (lettered) {
      if (p->letter != s->letter) continue;
    } else if (std::abs(p->group - s->group) > 3 || IsIntroOrOutroSuffix(MarkerSuffix(p->start.name))) {
      continue;
    }
    alternatives.push_back(p);
  }
  if (alternatives.empty()) return s;
  const int32_t c = static_cast<int32_t>(alternatives.size());
  const int32_t b = RandomInRange(0, c);
  // Folding the top value onto 0 evens out the half-weighted ends: with two alternatives, 1/4 +
  // 1/4 against 1/2.
  return alternatives[static_cast<size_t>(b == c ? 0 : b)];
}

bool CECASequencer::RenderSequence(SECARenderedEmotion* r) {
  if (sequence_.empty()) return false;
  CECAEngine* engine = CECAEngine::GetInstance();
  const int32_t n = static_cast<int32_t>(sequence_.size());
  for (int32_t i = 0; i < n; ++i) {
    ReportECAProgress(-1, -1, i, n);
    // The silenced flags sit on the style's shared tracks and the next choice overwrites them, so
    // each pattern is rendered before the next is chosen. Swapped loops touch only the list's
    // copies.
    if (engine) CECALoopChooser::GetInstance(engine->GetStyle())->ChooseLoops(sequence_[static_cast<size_t>(i)]);
    if (engine) engine->RenderPattern(sequence_[static_cast<size_t>(i)]);
  }
  if (engine) engine->RenderEmotion(0, r);
  return true;
}
