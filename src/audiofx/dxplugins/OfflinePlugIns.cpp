#include "audiofx/dxplugins/OfflinePlugIns.h"

#include <algorithm>
#include <vector>

#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/kernels/BlockTransfer.h"
#include "model/media/WaveformOverview.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace dxp {

int32_t OfflineBlockCount(int64_t frames) { return static_cast<int32_t>(frames / kOfflineBlockFrames + 1); }

int32_t ApplyOfflineEdit(ProjektInfo* projekt, int64_t start, int64_t length) {
  FilterGraph* chain = OfflineChain();
  if (!chain || !projekt || length <= 0) return 0;
  std::vector<SampleInfo*> tracks;
  for (SampleInfo* track : TracksOf(projekt)) tracks.push_back(track);
  if (tracks.empty()) return 0;
  SampleBlockTransfer t;
  t.left = tracks[0];
  const bool stereoTrack = tracks[0]->si_Channels == 2;
  const bool pair = !stereoTrack && tracks.size() >= 2;
  t.right = pair ? tracks[1] : nullptr;
  t.mono = !stereoTrack && !pair ? 1 : 0;
  t.length = stereoTrack ? tracks[0]->si_Length / 2 : tracks[0]->si_Length;
  chain->StopChain();
  chain->RunChain();
  const int32_t blocks = OfflineBlockCount(length);
  std::vector<float> block(2 * static_cast<size_t>(kOfflineBlockFrames));
  std::vector<float> frames(2 * static_cast<size_t>(kOfflineBlockFrames));
  int64_t position = start;
  const int64_t end = start + length;
  for (int32_t b = 0; b < blocks && position < end; ++b) {
    const auto count = static_cast<int32_t>(std::min<int64_t>(kOfflineBlockFrames, end - position));
    t.block = block.data();
    t.first = 0;
    t.end = count;
    t.position = position;
    t.writeFrom = position;
    ReadSampleBlockAsFloat(t);
    // The samples' 16-bit scale to the plug-ins' full scale of 1 and back.
    for (int32_t i = 0; i < count; ++i) {
      const float l = block[static_cast<size_t>(t.mono ? i : 2 * i)] * (1.0f / 32768.0f);
      const float r = t.mono ? l : block[2 * static_cast<size_t>(i) + 1] * (1.0f / 32768.0f);
      frames[2 * static_cast<size_t>(i)] = l;
      frames[2 * static_cast<size_t>(i) + 1] = r;
    }
    chain->ProcessFloatFrames(frames.data(), count);
    for (int32_t i = 0; i < count; ++i) {
      if (t.mono) {
        block[static_cast<size_t>(i)] = frames[2 * static_cast<size_t>(i)] * 32768.0f;
      } else {
        block[2 * static_cast<size_t>(i)] = frames[2 * static_cast<size_t>(i)] * 32768.0f;
        block[2 * static_cast<size_t>(i) + 1] = frames[2 * static_cast<size_t>(i) + 1] * 32768.0f;
      }
    }
    WriteFloatBlockToSample(t);
    position += count;
  }
  chain->StopChain();
  IncProjektChangeCount(projekt);
  UpdateProjektOverviewRange(projekt, static_cast<int32_t>(start), static_cast<int32_t>(length));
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
  const int64_t frames = first->si_Channels == 2 ? first->si_Length / 2 : first->si_Length;
  return ApplyOfflineEdit(media, 0, frames) == 1;
}

}  // namespace dxp
