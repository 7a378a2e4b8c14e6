// Freeing a project's video through the chain that the media frames and the
// picture projects join: installed again (as a test binary's fixtures do),
// the chain closes on itself, and freeing must still end.
#include <gtest/gtest.h>

#include "model/records/VideoEngineServices.h"
#include "records/Projekt.h"
#include "video/media/MediaFrameTable.h"
#include "video/pictures/PictureProjects.h"

namespace {

int g_firstCalls = 0;
void FirstInChain(ProjektInfo*) { ++g_firstCalls; }

TEST(FreeProjektVideoChain, InstallingTwiceKeepsTheChainWithoutACircle) {
  const VideoEngineServices saved = VideoEngineServiceSlot().Get();
  VideoEngineServiceSlot().Update([](VideoEngineServices& v) { v.freeProjektVideo = FirstInChain; });
  for (int round = 0; round < 2; ++round) {
    InstallPictureServices();
    InstallMediaFrameServices();
  }
  ProjektInfo project{};
  project.pi_Type = PROJEKT_MEDIA;
  g_firstCalls = 0;
  videoengine::FreeProjektVideo(&project);  // returns instead of going round
  EXPECT_EQ(1, g_firstCalls) << "the end of the chain is reached once";
  VideoEngineServiceSlot().Exchange(saved);
}

}  // namespace
