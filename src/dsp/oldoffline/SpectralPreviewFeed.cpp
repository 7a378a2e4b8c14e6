/*
 * Feeds the spectral filter's preview to the playback. The installed feeder picks the unit's next
 * device buffer, has the feed filter one block into it and moves the play position on, looping
 * over the range. Two locks guard separate things, m_lock the publication and the restart flag,
 * SourceLock the tracks and position, and neither is held while the filter runs. Sound needs both
 * a publication and a source.
 */
#include "dsp/oldoffline/SpectralPreviewFeed.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackPeerServices.h"

void SpectralPreviewFeed::Publish() {
  auto next = std::make_shared<State>();
  next->settings = OfflineFilterSettings();
  const FilterCurveStore& c = OfflineFilterCurves();
  // The filler keeps its own rings: only the curves go across.
  next->curves.CurvePoints = c.CurvePoints;
  next->curves.PreviousResolution = c.PreviousResolution;
  next->curves.CurvesReady = c.CurvesReady;
  next->curves.FirstUse = 0;
  next->curves.AnalysisMin = c.AnalysisMin;
  next->curves.AnalysisMax = c.AnalysisMax;
  next->curves.VocoderTiltLaid = c.VocoderTiltLaid;
  for (int32_t s = 0; s < kFilterCurveSets; ++s) next->curves.sets[s] = c.sets[s];
  next->run = OfflineFilterRunState();
  std::shared_ptr<const State> old;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Numbered under the same lock as the swap, so a higher generation is also the later
    // publication.
    next->generation = ++m_generation;
    old = std::move(m_front);
    m_front = std::move(next);
  }
  // `old` goes here, outside the lock; the filler holds copies only.
}

void SpectralPreviewFeed::Restart() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_restart = true;
}

int64_t SpectralPreviewFeed::Generation() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_generation;
}

bool SpectralPreviewFeed::FillBlock(SampleInfo* sample, SampleInfo* second, int32_t rangeStart, int32_t rangeLength,
                                    int32_t stride, int32_t position, int32_t values, int16_t* out) {
  if (!out || values <= 0) return false;
  // Silence goes in first, so each failure below leaves a quiet block rather than old buffer
  // contents.
  std::fill(out, out + values, static_cast<int16_t>(0));
  bool restart = false;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Leaves before m_restart is cleared, so a restart asked for before the first publication is
    // still pending when one arrives.
    if (!m_front) return false;
    // Generations start at 1 and m_taken at -1, so the first publication is taken. Fields are
    // copied one by one because m_work also carries the stream's own buffers and run state, which
    // must last from block to block.
    if (m_front->generation != m_taken) {
      const State& f = *m_front;
      m_work.settings = f.settings;
      for (int32_t s = 0; s < kFilterCurveSets; ++s) m_work.curves.sets[s] = f.curves.sets[s];
      m_work.curves.CurvePoints = f.curves.CurvePoints;
      m_work.curves.PreviousResolution = f.curves.PreviousResolution;
      m_work.curves.CurvesReady = f.curves.CurvesReady;
      m_work.curves.AnalysisMin = f.curves.AnalysisMin;
      m_work.curves.AnalysisMax = f.curves.AnalysisMax;
      m_work.curves.VocoderTiltLaid = f.curves.VocoderTiltLaid;
      m_work.run.ProcessType = f.run.ProcessType;
      m_work.run.InputMode = f.run.InputMode;
      m_taken = f.generation;
    }
    restart = m_restart;
    m_restart = false;
  }
  if (m_work.curves.previewInput.size() != static_cast<size_t>(kFilterPreviewValues))
    m_work.curves.previewInput.assign(kFilterPreviewValues, 0.0f);
  if (m_work.curves.previewBlock.size() != static_cast<size_t>(kFilterPreviewValues))
    m_work.curves.previewBlock.assign(kFilterPreviewValues, 0.0f);
  // The filter code works on whatever state is bound. The binding is a local that points into
  // m_work, so it is undone before either return. m_work is used here without the lock, so only
  // one thread may fill at a time.
  const OfflineFilterBinding binding{&m_work.settings, &m_work.curves, &m_work.run};
  BindOfflineFilterState(&binding);
  OfflineFilterRun& run = m_work.run;
  run.Preview = 1;
  if (restart) run.RunState = 1;
  // Must come before PreviewStart is overwritten, or the previous position is lost.
  run.PreviousPreviewStart = run.PreviewStart;
  run.PreviewStart = position;
  // Values beyond the preview size keep the silence written above.
  run.PreviewLength = std::min(values, kFilterPreviewValues);
  const int32_t ok = RunOfflineWolaPreview(sample, second, run.ProcessType, rangeStart, rangeLength, stride, 0);
  BindOfflineFilterState(nullptr);
  if (!ok) return false;
  const std::vector<float>& block = m_work.curves.previewBlock;
  for (int32_t i = 0; i < run.PreviewLength; ++i) {
    // Clamped before the cast, since converting a float outside the int16_t range is undefined:
    // 40000.0 becomes 32767, and -1.7 truncates to -1.
    const float v = std::clamp(block[static_cast<size_t>(i)], -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(v);
  }
  return true;
}

SpectralPreviewFeed& OfflinePreviewFeed() {
  static SpectralPreviewFeed feed;
  return feed;
}

namespace {

std::mutex& SourceLock() {
  static std::mutex lock;
  return lock;
}
SpectralPreviewSource& Source() {
  static SpectralPreviewSource source;
  return source;
}

using FeedFn = decltype(PlaybackPeerServices::feedEffectPreview);
FeedFn& FeederBefore() {
  static FeedFn before = nullptr;
  return before;
}

bool FeedSpectralPreview(PlayUnit* unit, int32_t playMode) {
  if (playMode != PLAY_MODE_SPECTRAL_PREVIEW && playMode != PLAY_MODE_SPECTRAL_PREVIEW2) {
    FeedFn before = FeederBefore();
    return before ? before(unit, playMode) : false;
  }
  if (!unit || unit->pu_BufferCount <= 0 || unit->pu_BufferLength <= 0) return false;
  int32_t index = unit->pu_NextBuffer;
  if (index < 0 || index >= unit->pu_BufferCount) index = 0;
  uint8_t* buffer = unit->pu_DeviceBuffer[index];
  // The index moves on even when this buffer is null, so the next call tries the following one.
  unit->pu_NextBuffer = (index + 1) % unit->pu_BufferCount;
  if (!buffer) return false;
  SpectralPreviewSource source;
  {
    std::lock_guard<std::mutex> hold(SourceLock());
    source = Source();
  }
  if (!source.first || source.frames <= 0) return false;
  // pu_BufferLength counts bytes, and each value takes two.
  const int32_t values = unit->pu_BufferLength / 2;
  OfflinePreviewFeed().FillBlock(source.first, source.second, source.start, source.frames, source.stride, source.position,
                                 values, reinterpret_cast<int16_t*>(buffer));
  {
    std::lock_guard<std::mutex> hold(SourceLock());
    const int32_t frames = values / std::max(1, source.channels);
    // The source may have been replaced while the block was filled, so the current one is
    // advanced. With start 1000, frames 500, position 1400 and 200 frames played, 600 % 500 gives
    // position 1100.
    SpectralPreviewSource& now = Source();
    const int64_t played = static_cast<int64_t>(now.position) - now.start + frames;
    now.position = now.start + static_cast<int32_t>(std::max<int64_t>(played, 0) % std::max(1, now.frames));
  }
  return true;
}

}  // namespace

void SetSpectralPreviewSource(const SpectralPreviewSource& source) {
  std::lock_guard<std::mutex> hold(SourceLock());
  Source() = source;
}

SpectralPreviewSource SpectralPreviewSourceNow() {
  std::lock_guard<std::mutex> hold(SourceLock());
  return Source();
}

void InstallSpectralPreviewFeeder() {
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& peers) {
    // Installing twice must not record this feeder as its own predecessor, or other play modes
    // would recurse without end.
    if (peers.feedEffectPreview != &FeedSpectralPreview) FeederBefore() = peers.feedEffectPreview;
    peers.feedEffectPreview = &FeedSpectralPreview;
  });
}
