#include "model/records/VideoEngineServices.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

using FreeCall = void (*)(ProjektInfo*);

// Every chained hook and where it keeps its next call.
struct FreeChain {
  std::mutex lock;
  std::vector<std::pair<FreeCall, FreeCall*>> hooks;
};

FreeChain& Chain() {
  static FreeChain chain;
  return chain;
}

}  // namespace

ServiceSlot<VideoEngineServices>& VideoEngineServiceSlot() {
  static ServiceSlot<VideoEngineServices> slot;
  return slot;
}

void ChainFreeProjektVideo(VideoEngineServices& video, FreeCall hook, FreeCall* previous) {
  if (!hook || !previous) return;
  FreeChain& chain = Chain();
  std::lock_guard<std::mutex> hold(chain.lock);
  FreeCall at = video.freeProjektVideo;
  for (size_t steps = 0; at && steps <= chain.hooks.size(); ++steps) {
    if (at == hook) return;
    FreeCall next = nullptr;
    for (const auto& [known, after] : chain.hooks)
      if (known == at) next = *after;
    at = next;
  }
  *previous = video.freeProjektVideo;
  video.freeProjektVideo = hook;
  for (const auto& entry : chain.hooks)
    if (entry.first == hook) return;
  chain.hooks.emplace_back(hook, previous);
}
