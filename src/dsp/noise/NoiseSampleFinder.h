// The noise sample finder: searches the audio of one object for quiet
// passages of a fixed length, lowering the level threshold while many
// qualify and raising it while none do, until one is left (or the step runs
// out); the user steps through them, and the current one is copied into a
// work sample the denoiser can take its noise print from.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;

struct NoisePassage {
  int32_t start = 0;
  int32_t end = 0;  // inclusive
  int32_t level = 0;  // dB
};

// The 16-bit amplitude threshold of a level in dB.
int32_t NoiseFinderThreshold(int32_t levelDb);

class CNoiseSampleFinder {
 public:
  explicit CNoiseSampleFinder(int32_t startLevel = -50);
  ~CNoiseSampleFinder();
  CNoiseSampleFinder(const CNoiseSampleFinder&) = delete;
  CNoiseSampleFinder& operator=(const CNoiseSampleFinder&) = delete;

  // False without object or source media project, or when the work sample
  // cannot be made; with `now` the result of FindPassages.
  bool Search(PlayListEntry* object, int32_t passageMs, int32_t levelStep, bool now);
  bool FindPassages();
  int32_t ScanLevel(int32_t levelDb, std::vector<NoisePassage>* out);
  bool Next(bool play);
  bool Previous(bool play);
  bool First(bool play);
  bool Last(bool play);
  void PlayCurrent();
  bool PrepareCurrent();
  void Reset();

  int32_t PassageCount() const { return static_cast<int32_t>(m_passages.size()); }
  const std::vector<NoisePassage>& Passages() const { return m_passages; }
  int32_t CurrentPassage() const { return m_current; }
  int32_t Level() const { return m_level; }
  int32_t PassageLength() const { return m_passageLength; }
  ProjektInfo* WorkSample() const { return m_workSample; }
  // The levels the last FindPassages scanned, in order.
  const std::vector<int32_t>& LevelsTried() const { return m_levelsTried; }
  // Replaces the scan (a test's audio of known passages); null: the object's.
  std::function<int32_t(int32_t level, std::vector<NoisePassage>* out)> scanOverride;
  bool useStartMarker = true;
  bool useEndMarker = true;

 private:
  int32_t Scan(int32_t level, std::vector<NoisePassage>* out);
  bool MakeWorkSample();
  int32_t m_level;
  int32_t m_startLevel;
  int32_t m_passageMs = 0;
  int32_t m_passageLength = 0;
  int32_t m_levelStep = 5;
  int32_t m_scanLimit = 300;
  std::vector<NoisePassage> m_passages;
  int32_t m_current = -1;
  int32_t m_prepared = -1;
  PlayListEntry* m_object = nullptr;
  ProjektInfo* m_workSample = nullptr;
  std::vector<int32_t> m_levelsTried;
};
