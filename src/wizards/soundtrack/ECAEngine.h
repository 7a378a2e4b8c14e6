// The soundtrack engine: one per process. For the chosen style it reads the
// emotion ranges marked in the movie, prepares the style's patterns and
// loops once per style, lets the sequencer build and render music for every
// range, and lines the rendered waves up in the movie so that consecutive
// ranges join on the music's grid. It reaches the program only through the
// two sides of the adapter.
#pragma once

#include <cstdint>
#include <vector>

#include "wizards/soundtrack/ECAInterfaces.h"
#include "wizards/soundtrack/ECARecords.h"

class CECAEngine {
 public:
  static CECAEngine* GetInstance();
  static void DeleteInstance();

  void SetInterfaces(IUserProject* user, IStyleVIP* styleVIP);
  SECAStyle* GetStyle() { return &style_; }
  void SelectStyle(SECAStyle* style, const char* vipFile);
  bool Generate();
  float SamplesToBeats(int32_t a, int32_t b) const { return BeatsBetween(style_.tempo, style_.sampleRate, a, b); }
  bool RenderPattern(SECAPattern* pattern);
  bool RenderEmotion(int32_t position, SECARenderedEmotion* r);

  const std::vector<SECAMarkedEmotion*>& MarkedEmotions() const { return markedEmotions_; }
  // Samples of padding that puts the next range on the emotion's grid.
  int32_t GetGridPadding(int32_t offset, const SECAEmotion* emotion) const;

 private:
  CECAEngine();
  ~CECAEngine();

  bool Prepare();
  int CollectMarkedEmotions();
  int32_t ReadTracks();
  int MatchMarkedEmotions();
  int ConfirmEmotionLength(float beats, SECAEmotion* emotion);
  std::vector<SECAVIPMarker> CollectEmotionMarkers(SECAEmotion* emotion);
  void BuildPatterns(int32_t sampleRate, SECAEmotion* emotion, const std::vector<SECAVIPMarker>& bounds);
  void CollectLoops(SECAEmotion* emotion);
  void AlignEmotionObjects();
  void FreeMarked();

  IUserProject* user_ = nullptr;
  IStyleVIP* styleVIP_ = nullptr;
  SECAStyle style_;
  char vipFile_[260] = {};
  bool reload_ = true;
  std::vector<SECAMarkedEmotion*> markedEmotions_;
};

// The shortest length (samples) of the emotion's patterns that are neither
// intro nor outro; the largest integer when there is none.
int32_t ShortestFillPattern(const SECAEmotion* emotion);

// Where the engine and the sequencer report their progress: the soundtrack
// dialog's progress (SetEmotionDialogProgress), and an observer when one is set.
using ECAProgressObserver = void (*)(int a, int b, int c, int d);
ECAProgressObserver SetECAProgressObserver(ECAProgressObserver observer);
int ReportECAProgress(int a, int b, int c, int d);
// The open soundtrack dialog's progress; 0 without a dialog.
int SetEmotionDialogProgress(int a, int b, int c, int d);
