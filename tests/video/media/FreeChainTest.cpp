// Freeing a project's video through the attachment kinds that the media
// frames and the picture projects register: installed again (as a test
// binary's fixtures do), each frees once, and the kind registered before
// them is reached once.
#include <gtest/gtest.h>

#include "model/records/RecordAttachments.h"
#include "records/Projekt.h"
#include "video/media/MediaFrameTable.h"
#include "video/pictures/PictureProjects.h"

namespace {

int g_firstCalls = 0;
void FirstInChain(ProjektInfo*) { ++g_firstCalls; }

TEST(FreeProjektVideoChain, InstallingTwiceKeepsTheChainWithoutACircle) {
  const AttachmentKindTable<ProjektInfo> saved = ExchangeAttachmentKinds(AttachmentKindTable<ProjektInfo>{});
  RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"first", nullptr, nullptr, FirstInChain});
  for (int round = 0; round < 2; ++round) {
    InstallPictureServices();
    InstallMediaFrameServices();
  }
  EXPECT_EQ(3, CurrentAttachmentKinds<ProjektInfo>().count) << "each library's kind once";
  ProjektInfo project{};
  project.pi_Type = PROJEKT_MEDIA;
  g_firstCalls = 0;
  FreeAttachments(&project);
  EXPECT_EQ(1, g_firstCalls) << "the end of the chain is reached once";
  ExchangeAttachmentKinds(saved);
}

}  // namespace
