// The chain of video freeing hooks of several libraries: installing them
// again, in any order, keeps every hook once and the chain's end in place.
#include "model/records/VideoEngineServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_calls;
void (*g_afterA)(ProjektInfo*) = nullptr;
void (*g_afterB)(ProjektInfo*) = nullptr;

void Base(ProjektInfo*) { g_calls += "base "; }
void HookA(ProjektInfo* p) {
  g_calls += "a ";
  if (g_afterA) g_afterA(p);
}
void HookB(ProjektInfo* p) {
  g_calls += "b ";
  if (g_afterB) g_afterB(p);
}

TEST(FreeVideoChain, InstallingTwiceKeepsEveryHookOnceAndReachesTheEnd) {
  VideoEngineServices video;
  video.freeProjektVideo = Base;
  for (int round = 0; round < 3; ++round) {
    ChainFreeProjektVideo(video, HookA, &g_afterA);
    ChainFreeProjektVideo(video, HookB, &g_afterB);
    g_calls.clear();
    video.freeProjektVideo(nullptr);
    EXPECT_EQ("b a base ", g_calls) << "round " << round;
  }
  // A set put back to one without the hooks takes them again.
  video.freeProjektVideo = Base;
  ChainFreeProjektVideo(video, HookA, &g_afterA);
  g_calls.clear();
  video.freeProjektVideo(nullptr);
  EXPECT_EQ("a base ", g_calls);
}

}  // namespace
