// The real-time preview's side of the spectral filter: the dialog publishes
// its settings and curves under a lock after every change, and the filler,
// wherever the playback asks for its buffers, takes the newest publication
// under the same lock into a copy of its own and processes from that copy
// without a lock. A new FFT size therefore builds new arrays in a new
// publication; the old one is freed by whoever drops it last, and the
// filler never holds the dialog's arrays.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"

struct SampleInfo;

class SpectralPreviewFeed {
 public:
  // Copies the calling thread's settings, curves and run state (the
  // dialog's) as the newest publication.
  void Publish();
  // One block of `values` 16-bit values of the preview from `position` in
  // the range (wrapping at its end) into `out`: the filtered audio, values
  // truncated. False when nothing was published or the run failed (the block
  // is then silent).
  bool FillBlock(SampleInfo* sample, SampleInfo* second, int32_t rangeStart, int32_t rangeLength, int32_t stride,
                 int32_t position, int32_t values, int16_t* out);
  // The next block restarts the stream (a new run, or the preview stopped).
  void Restart();
  int64_t Generation() const;

 private:
  struct State {
    SpectralFilterSettings settings;
    FilterCurveStore curves;
    OfflineFilterRun run;
    int64_t generation = 0;
  };
  mutable std::mutex m_lock;
  std::shared_ptr<const State> m_front;
  int64_t m_generation = 0;
  bool m_restart = true;
  // The filler's own copy.
  State m_work;
  int64_t m_taken = -1;
};

// The one feed of the dialog's preview.
SpectralPreviewFeed& OfflinePreviewFeed();

// What the preview plays: the object's tracks and where it stands. Set by
// the dialog before it starts the preview playback, read by the feeder.
struct SpectralPreviewSource {
  SampleInfo* first = nullptr;
  SampleInfo* second = nullptr;
  int32_t stride = 1;
  int32_t start = 0;     // the first frame of the looped range
  int32_t frames = 0;    // its length
  int32_t position = 0;  // the next frame to play, from start on
  int32_t channels = 1;
};
void SetSpectralPreviewSource(const SpectralPreviewSource& source);
SpectralPreviewSource SpectralPreviewSourceNow();

// Fills PlaybackPeerServices.feedEffectPreview for play modes 15 and 16: the
// unit's next device buffer from the feed, the object looping at its end;
// other modes go on to the feeder before it.
void InstallSpectralPreviewFeeder();
