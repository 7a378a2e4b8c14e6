/*
 * Runs a project's samples through the offline plug-in chain block by block, to be heard or to be
 * written back. Both ways find the samples with TrackTransfer and process them with
 * ReadThroughChain. For a preview, StartOfflinePreviewPlayback sets the range and starts the
 * player; ProcessOfflinePreviewBlock then fills one device buffer per call, looping over the
 * range, with its position in a state shared under PreviewLock. ApplyOfflineEdit goes through its
 * range once and writes each block back where it was read.
 */
#include "audiofx/dxplugins/OfflinePlugIns.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/kernels/BlockTransfer.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/Progress.h"
#include "model/media/WaveformOverview.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace dxp {

// Always one more than the whole blocks: exactly two blocks of frames give 3. ApplyOfflineEdit
// also tests its position, so the spare block is not run.
int32_t OfflineBlockCount(int64_t frames) { return static_cast<int32_t>(frames / kOfflineBlockFrames + 1); }

namespace {

constexpr int32_t kTextCalculatePlugIn = 1630;  // "Calculate DirectX plug-in"

// The samples of a project's first track (a stereo track, the first two mono
// tracks as left and right, or one mono track) as the offline reader and
// writer take them.
bool TrackTransfer(ProjektInfo* projekt, SampleBlockTransfer* t) {
  std::vector<SampleInfo*> tracks;
  for (SampleInfo* track : TracksOf(projekt)) tracks.push_back(track);
  if (tracks.empty()) return false;
  t->left = tracks[0];
  const bool stereoTrack = tracks[0]->si_Channels == 2;
  const bool pair = !stereoTrack && tracks.size() >= 2;
  t->right = pair ? tracks[1] : nullptr;
  t->mono = !stereoTrack && !pair ? 1 : 0;
  // A stereo track's length counts the samples of both channels: 88200 samples are 44100 frames.
  // For a mono pair the left track's length holds.
  t->length = stereoTrack ? tracks[0]->si_Length / 2 : tracks[0]->si_Length;
  return true;
}

// `count` frames (at most one block) from `position` through the chain:
// `block` holds them as the reader gave them, `frames` as stereo frames of
// the plug-ins' full scale of 1, processed.
void ReadThroughChain(FilterGraph* chain, SampleBlockTransfer& t, int64_t position, int32_t count,
                      std::vector<float>& block, std::vector<float>& frames) {
  t.block = block.data();
  t.first = 0;
  t.end = count;
  t.position = position;
  // The transfer still describes this block after the call, and ApplyOfflineEdit writes back
  // through it without setting it up again.
  t.writeFrom = position;
  ReadSampleBlockAsFloat(t);
  // The samples' 16-bit scale to the plug-ins' full scale of 1.
  for (int32_t i = 0; i < count; ++i) {
    // A mono block has one value per frame, a stereo block left and right in turn. A mono value
    // goes to both sides: 16384 becomes 0.5 left and right.
    const float l = block[static_cast<size_t>(t.mono ? i : 2 * i)] * (1.0f / 32768.0f);
    const float r = t.mono ? l : block[2 * static_cast<size_t>(i) + 1] * (1.0f / 32768.0f);
    frames[2 * static_cast<size_t>(i)] = l;
    frames[2 * static_cast<size_t>(i) + 1] = r;
  }
  chain->ProcessFloatFrames(frames.data(), count);
}

// The user stops a render with Escape while its progress is shown, or a
// dialog clears the go-on flag; what was rendered so far stays written.
bool RenderStopped() {
  // The high bit means the key is down now. Clearing the flag keeps the stop in force after the
  // key is released.
  if (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) ProcessingEnabledFlag.store(0);
  return ProcessingEnabledFlag.load() == 0;
}

// Positions are in frames, with `end` just past the last one. A null project means that no preview
// is set up. The buffers stay here between fills, so they need not be allocated for each one.
struct OfflinePreview {
  ProjektInfo* projekt = nullptr;
  int64_t loopStart = 0, end = 0, position = 0;
  bool firstBlock = false;
  std::vector<float> block, frames;
};

// The preview is played on the engine's fill thread and set up and ended on
// the user interface's; the offline chain is closed only under this lock.
std::mutex& PreviewLock() {
  static std::mutex lock;
  return lock;
}
// To be used only with PreviewLock held, as both threads change it.
OfflinePreview& Preview() {
  static OfflinePreview preview;
  return preview;
}

}  // namespace

void CloseOfflineChain() {
  // A fill holds this lock until its buffer is done, so closing waits for it.
  std::lock_guard<std::mutex> lock(PreviewLock());
  CloseChain(&OfflineChain(), true);
}

void CreateOfflineChain(ProjektInfo* projekt) {
  std::lock_guard<std::mutex> lock(PreviewLock());
  // Closed directly and not through CloseOfflineChain, which would take the same non-recursive
  // lock again.
  CloseChain(&OfflineChain(), true);
  CreateChain(&OfflineChain(), projekt, kChainOffline, kSlotOffline, false);
}

void BeginOfflinePreview(ProjektInfo* projekt, int64_t start, int64_t end) {
  std::lock_guard<std::mutex> lock(PreviewLock());
  OfflinePreview& p = Preview();
  p.projekt = projekt;
  p.loopStart = std::max<int64_t>(0, start);
  // Kept as given; each fill cuts it to the track's length.
  p.end = end;
  p.position = p.loopStart;
  p.firstBlock = true;
}

void EndOfflinePreview() {
  std::lock_guard<std::mutex> lock(PreviewLock());
  // Dropping the project makes later fills return false, and the buffers are freed with the old
  // state.
  Preview() = OfflinePreview{};
  if (FilterGraph* chain = OfflineChain(); chain && chain->Kind() == kChainPreview) chain->SetKind(kChainOffline);
}

int32_t StartOfflinePreviewPlayback(ProjektInfo* projekt) {
  if (!projekt || !OfflineChain()) return 0;
  ProjektInfo* media = projekt;
  SampleBlockTransfer t;
  int64_t start = 0, end = 0;
  // A selected object with a source plays the part of that source between its offsets; otherwise
  // the project has to be media or a sub-project and plays whole.
  if (PlayListEntry* object = GetFirstSelectedObject(projekt, nullptr); object && object->ple_SourceProjekt) {
    media = object->ple_SourceProjekt;
    if (!TrackTransfer(media, &t)) return 0;
    start = std::max(0, object->ple_StartOffset);
    end = std::min<int64_t>(t.length, object->ple_EndOffset);
  } else {
    if (!IsMediaOrSubProjekt(projekt) || !TrackTransfer(media, &t)) return 0;
    end = t.length;
  }
  if (end <= start) return 0;
  // The track's own rate comes first, then the project's, and 44100 when neither is above zero.
  int32_t rate = t.left->si_SampleRate > 0 ? t.left->si_SampleRate : media->pi_Periods;
  if (rate <= 0) rate = 44100;
  StopPreviewPlayback();
  // Has to come before playback starts, as a fill without a project returns false.
  BeginOfflinePreview(media, start, end);
  // The main frame takes the device's returned buffers, as for every preview.
  if (!StartPreviewPlayback(media, PlaybackMainFrame(), PLAY_MODE_EFFECT_PREVIEW, 2, 16, nullptr, 0, rate, 0,
                            nullptr)) {
    EndOfflinePreview();
    return 0;
  }
  return 1;
}

void StopOfflinePreviewPlayback() {
  if (IsOfflinePreviewPlaying()) StopPreviewPlayback();
  // Comes last, since it clears the project by which IsOfflinePreviewPlaying knows the preview.
  EndOfflinePreview();
}

bool IsOfflinePreviewPlaying() {
  {
    std::lock_guard<std::mutex> lock(PreviewLock());
    if (!Preview().projekt) return false;
  }
  return PlaybackIsPlaying && PlayUnits[0].pu_PlayMode == PLAY_MODE_EFFECT_PREVIEW;
}

int64_t OfflinePreviewPosition() {
  std::lock_guard<std::mutex> lock(PreviewLock());
  return Preview().position;
}

// False means the buffer was left untouched; true means it was filled, if only with silence.
bool ProcessOfflinePreviewBlock(PlayUnit* unit) {
  if (!unit || unit->pu_BufferCount <= 0 || unit->pu_BufferLength <= 0) return false;
  std::lock_guard<std::mutex> lock(PreviewLock());
  OfflinePreview& p = Preview();
  FilterGraph* chain = OfflineChain();
  SampleBlockTransfer t;
  if (!chain || !p.projekt || !TrackTransfer(p.projekt, &t)) return false;
  int32_t index = unit->pu_NextBuffer;
  if (index < 0 || index >= unit->pu_BufferCount) index = 0;
  uint8_t* buffer = unit->pu_DeviceBuffer[index];
  if (!buffer) return false;
  unit->pu_NextBuffer = (index + 1) % unit->pu_BufferCount;
  // The first fill rewinds and switches the chain's kind; EndOfflinePreview switches it back.
  if (p.firstBlock) {
    p.firstBlock = false;
    p.position = p.loopStart;
    chain->SetKind(kChainPreview);
  }
  const int32_t channels = std::clamp(unit->pu_Channels, 1, 2);
  const bool floats = unit->pu_BitsPerSample == 32;
  const int32_t frameBytes = channels * (floats ? 4 : 2);
  // A 16-bit stereo frame takes 4 bytes and a float one 8, so 8192 bytes hold 2048 or 1024 frames.
  const int32_t frames = unit->pu_BufferLength / frameBytes;
  std::memset(buffer, 0, static_cast<size_t>(unit->pu_BufferLength));
  const int64_t end = std::min(p.end, t.length);
  if (end <= p.loopStart) return true;  // nothing to play: silence
  p.block.resize(2 * static_cast<size_t>(kOfflineBlockFrames));
  p.frames.resize(2 * static_cast<size_t>(kOfflineBlockFrames));
  for (int32_t done = 0; done < frames;) {
    // Back to the start at the end of the range: with 500 frames to loop and 800 to fill, 500 are
    // followed by the first 300 again.
    if (p.position >= end || p.position < p.loopStart) p.position = p.loopStart;
    // The least of a block, the rest of the range and the rest of the buffer. It is at least 1
    // here, so the loop moves on.
    const auto count = static_cast<int32_t>(std::min<int64_t>({kOfflineBlockFrames, end - p.position, frames - done}));
    ReadThroughChain(chain, t, p.position, count, p.block, p.frames);
    for (int32_t i = 0; i < count; ++i) {
      for (int32_t c = 0; c < channels; ++c) {
        const float v = p.frames[2 * static_cast<size_t>(i) + static_cast<size_t>(c)];
        const size_t at = static_cast<size_t>(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c);
        if (floats) {
          reinterpret_cast<float*>(buffer)[at] = v;
        } else {
          // Full scale of 1.0 gives 32768, one more than 16 bits hold, so it is cut to 32767
          // instead of wrapping to a negative value.
          const long sample = std::lrintf(v * 32768.0f);
          reinterpret_cast<int16_t*>(buffer)[at] = static_cast<int16_t>(std::clamp<long>(sample, -32768, 32767));
        }
      }
    }
    p.position += count;
    done += count;
  }
  return true;
}

int32_t ApplyOfflineEdit(ProjektInfo* projekt, int64_t start, int64_t length) {
  FilterGraph* chain = OfflineChain();
  if (!chain || !projekt || length <= 0) return 0;
  SampleBlockTransfer t;
  if (!TrackTransfer(projekt, &t)) return 0;
  chain->StopChain();
  chain->RunChain();
  const int32_t blocks = OfflineBlockCount(length);
  std::vector<float> block(2 * static_cast<size_t>(kOfflineBlockFrames));
  std::vector<float> frames(2 * static_cast<size_t>(kOfflineBlockFrames));
  int64_t position = start;
  const int64_t end = start + length;
  StartProgress(0, blocks - 1, kTextCalculatePlugIn, 0, 0, 0);
  // Set before the loop, as a flag left at 0 would end the render at its first block.
  ProcessingEnabledFlag.store(1);
  for (int32_t b = 0; b < blocks && position < end; ++b) {
    SetProgress(b, 1);
    if (RenderStopped()) break;
    const auto count = static_cast<int32_t>(std::min<int64_t>(kOfflineBlockFrames, end - position));
    ReadThroughChain(chain, t, position, count, block, frames);
    // Back to the samples' 16-bit scale.
    for (int32_t i = 0; i < count; ++i) {
      if (t.mono) {
        // A mono track takes the left output alone.
        block[static_cast<size_t>(i)] = frames[2 * static_cast<size_t>(i)] * 32768.0f;
      } else {
        block[2 * static_cast<size_t>(i)] = frames[2 * static_cast<size_t>(i)] * 32768.0f;
        block[2 * static_cast<size_t>(i) + 1] = frames[2 * static_cast<size_t>(i) + 1] * 32768.0f;
      }
    }
    WriteFloatBlockToSample(t);
    // Moved on only after the write, so after a stop it marks the end of what was rendered.
    position += count;
  }
  EndProgress();
  // Set again so that a stop here does not carry over to the next user of the flag.
  ProcessingEnabledFlag.store(1);
  chain->StopChain();
  // A render stopped before its first block changed nothing, so the project is not counted as
  // changed. Otherwise just the rendered part of the overview is redone.
  if (position > start) {
    IncProjektChangeCount(projekt);
    UpdateProjektOverviewRange(projekt, static_cast<int32_t>(start), static_cast<int32_t>(position - start));
  }
  // Also 1 after the user's stop; 0 means the render never began.
  return 1;
}

bool ApplyPlugInChainToMedia(ProjektInfo* media, AudioProcessParams*) {
  if (!media || !OfflineChain()) return false;
  SampleInfo* first = nullptr;
  for (SampleInfo* track : TracksOf(media)) {
    first = track;
    break;
  }
  if (!first) return false;
  // The length in frames, halved for a stereo track as in TrackTransfer, so that the whole medium
  // is rendered.
  const int64_t frames = first->si_Channels == 2 ? first->si_Length / 2 : first->si_Length;
  return ApplyOfflineEdit(media, 0, frames) == 1;
}

}  // namespace dxp
