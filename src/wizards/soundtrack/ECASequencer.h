// The pattern sequencer: for one marked range, a sequence of the emotion's
// patterns whose length in beats fills the range, repeated patterns varied
// through a history of recent use, with the intro where the soundtrack opens
// and the outro where it closes; then the sequence rendered pattern by
// pattern and laid into the movie as one wave.
#pragma once

#include <cstdint>
#include <vector>

#include "wizards/soundtrack/ECAHistory.h"
#include "wizards/soundtrack/ECARecords.h"

using ECAPatternHistory = ECAHistory<SECAPattern, SamePattern>;

class CECASequencer {
 public:
  static CECASequencer* GetInstance();
  static void DeleteInstance();

  void RequestHistoryResize() { resizePending_ = true; }
  bool BuildSequence(SECAMarkedEmotion* range, int32_t targetBeats);
  bool RenderSequence(SECARenderedEmotion* r);
  void ClearSequence();

  // The chosen patterns (copies), in playing order.
  const std::vector<SECAPattern*>& Sequence() const { return sequence_; }
  ECAPatternHistory& History() { return history_; }

 private:
  CECASequencer();
  ~CECASequencer();

  struct IntroOutro {
    SECAPattern* intro = nullptr;
    SECAPattern* outro = nullptr;
    float body = 0;
  };
  static IntroOutro FindIntroOutro(SECAEmotion* emotion);
  bool FillByLength(SECAMarkedEmotion* range, float target, const IntroOutro& io, float remaining);
  bool FillBySequence(SECAMarkedEmotion* range, const IntroOutro& io, float remaining);
  SECAPattern* ChoosePatternByLength(SECAEmotion* emotion, float length, char letter, int32_t nearGroup, float limit);
  SECAPattern* VaryPattern(SECAPattern* s);
  void Append(SECAPattern* p);

  ECAPatternHistory history_;
  std::vector<SECAPattern*> sequence_;
  bool resizePending_ = false;
};
