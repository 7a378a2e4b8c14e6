/*
 * Checks that a video project's description survives in a side file next to its source media.
 * Stream settings, markers, frame analysis and programme info go out with SaveVideoDescriptionFile
 * and come back into a second project of the same source name, which therefore resolves to the
 * same ".AVD" path. The fixture keeps the projects it makes alive until TearDown, so a test can
 * compare the loaded project with the data it saved from.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "model/records/Markers.h"
#include "support/ModelServiceSets.h"
#include "model/records/ProjektFunctions.h"
#include "project/avd/ProjektDescription.h"
#include "support/TestSupport.h"

using namespace jxtest;

namespace {

class ProjektDescriptionTest : public testing::Test {
 protected:
  // The service sets are swapped for an empty one before the video description services go in, so
  // no service installed earlier takes part in a test. TearDown needs saved_ to put the old sets
  // back.
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    dir_ = ScratchDir();
    saved_ = ExchangeModelServiceSets(ModelServiceSets{});
    InstallVideoDescriptionServices();
  }
  void TearDown() override {
    for (ProjektInfo* p : projekts_) {
      for (MinNode* n = GetHead(&p->pi_CursorList); n; n = GetSucc(n)) {
        auto* marker = reinterpret_cast<MarkerListEntry*>(n);
        // The cut block goes back to the allocator it was taken from in the test; free does
        // nothing for markers without one. Clearing the field leaves no dangling pointer for
        // DeleteProjekt to meet.
        std::free(marker->mle_SceneCutInfo);
        marker->mle_SceneCutInfo = nullptr;
      }
      DeleteProjekt(p);  // the services free the description records
    }
    // Restoring the old sets has to wait until the projects are deleted, since the installed
    // services release their records.
    ExchangeModelServiceSets(saved_);
    FreeProgramBase();
  }

  // Calling this twice with one mediaName gives two separate projects that share a side file:
  // "clip.avi" leads to "clip_avi.AVD" for both. The source name is set after creation and decides
  // that path, not npp_FileName. A failed creation records a test failure and returns null.
  ProjektInfo* NewVideoMedia(const char* mediaName) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "clip.HDP";
    params.npp_DirName = "";
    params.npp_Sample.sp_Flags = SF_MEMORY;
    params.npp_Sample.sp_Length = 480000;
    ProjektInfo* p = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    projekts_.push_back(p);
    std::snprintf(p->pi_SourceFileName, sizeof(p->pi_SourceFileName), "%s/%s", dir_.c_str(), mediaName);
    return p;
  }

  // Filters by marker type and keeps the list order, so tests can address the results by index.
  static std::vector<MarkerListEntry*> KeptMarkers(ProjektInfo* p) {
    std::vector<MarkerListEntry*> out;
    for (MinNode* n = GetHead(&p->pi_CursorList); n; n = GetSucc(n)) {
      auto* m = reinterpret_cast<MarkerListEntry*>(n);
      if (IsVideoDescriptionMarkerType(m->mle_Type)) out.push_back(m);
    }
    return out;
  }

  static MarkerListEntry* AddMarker(ProjektInfo* p, int32_t type, int32_t position, const char* name) {
    CursorPosition at{position, name};
    MarkerListEntry* m = NewCursorEntry(p, type, &at, nullptr);
    if (m) std::strncpy(m->mle_Name, name, kMarkerNameSize - 1);
    return m;
  }

  // A stream settings record naming `fileName`, with a private block.
  static void GiveSettings(ProjektInfo* p, const char* fileName) {
    // Bytes 4 and 5 hold the record size, low byte first: 0x05C0 is 1472. The file name starts at
    // 848. calloc leaves the rest at zero, so the single byte written at the private size offset
    // reads as 3.
    auto* record = static_cast<uint8_t*>(std::calloc(1, kStreamSettingsRecordSize));
    record[4] = 0xC0;
    record[5] = 0x05;
    std::strcpy(reinterpret_cast<char*>(record) + 848, fileName);
    auto* block = static_cast<uint8_t*>(std::malloc(3));
    block[0] = 7;
    block[1] = 8;
    block[2] = 9;
    record[kStreamSettingsPrivateSizeOffset] = 3;
    // Copies the pointer itself into the record, not the three bytes it points to.
    std::memcpy(record + 1464, &block, sizeof(block));
    p->pi_ExifData = record;
  }

  std::filesystem::path dir_;
  std::vector<ProjektInfo*> projekts_;
  ModelServiceSets saved_;
};

TEST_F(ProjektDescriptionTest, SaveThenLoadRestoresTheDescription) {
  ProjektInfo* source = NewVideoMedia("clip.avi");
  ASSERT_NE(source, nullptr);
  GiveSettings(source, "clip.avi");
  MarkerListEntry* scene = AddMarker(source, MARKER_SCENE, 48000, "Scene 1");
  // Twelve 32-bit values, 48 bytes, owned by the marker from here on. The block stays valid for
  // the comparison after loading because the source project lives until TearDown.
  auto* cut = static_cast<uint32_t*>(std::malloc(kSceneCutInfoSize));
  for (uint32_t i = 0; i < 12; ++i) cut[i] = 0xA0 + i;
  scene->mle_SceneCutInfo = cut;
  MarkerListEntry* comm = AddMarker(source, MARKER_COMM_START, 96000, "Ad");
  comm->mle_Group = 4;
  comm->mle_Flags = 0x200;
  AddMarker(source, MARKER_COMM_END, 144000, "Ad end");
  // The fourth marker has a type the description does not keep, so three are expected back.
  AddMarker(source, MARKER_GENERAL, 1000, "not kept");
  auto* analysis = new FrameAnalysisInfo();
  analysis->Threshold = 0.5f;
  analysis->Mode = 2;
  analysis->Events = {{1, 10}, {2, 20}};
  analysis->BlackSegments = {{3, 9, 1}};
  source->pi_FrameAnalysisInfo = analysis;
  auto* epg = new EpgProgrammeInfo();
  epg->Texts[0] = "News";
  epg->Texts[10] = "Channel 1";
  epg->Time[0] = 42;
  source->pi_EPGInfo = epg;

  SaveVideoDescriptionFile(source, nullptr, nullptr);
  EXPECT_EQ(GetProjektDescriptionPath(source), (dir_ / "clip_avi.AVD").string());
  ASSERT_TRUE(std::filesystem::exists(dir_ / "clip_avi.AVD"));

  ProjektInfo* back = NewVideoMedia("clip.avi");
  // Goes through the service slot rather than calling the loader directly, which also proves that
  // SetUp put the loader there.
  ProjectStoreServiceSlot().Get().loadVideoDescriptionFile(back);

  ASSERT_NE(back->pi_ExifData, nullptr);
  auto* record = static_cast<const uint8_t*>(back->pi_ExifData);
  EXPECT_STREQ(reinterpret_cast<const char*>(record) + 848, "clip.avi");
  EXPECT_EQ(record[kStreamSettingsPrivateSizeOffset], 3);
  uint8_t* block = nullptr;
  // The pointer read here must lead to a block holding the saved bytes 7, 8, 9; index 2 checks the
  // last of them.
  std::memcpy(&block, record + 1464, sizeof(block));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[2], 9);

  std::vector<MarkerListEntry*> markers = KeptMarkers(back);
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_EQ(markers[0]->mle_StartSample, 48000);
  EXPECT_STREQ(markers[0]->mle_Name, "Scene 1");
  ASSERT_NE(markers[0]->mle_SceneCutInfo, nullptr);
  EXPECT_EQ(0, std::memcmp(markers[0]->mle_SceneCutInfo, cut, kSceneCutInfoSize));
  EXPECT_EQ(markers[1]->mle_Type, MARKER_COMM_START);
  EXPECT_EQ(markers[1]->mle_Group, 4);
  EXPECT_EQ(markers[1]->mle_Flags, 0x200u);
  // A marker saved without a scene cut comes back with a null pointer, not with a block of zeros.
  EXPECT_EQ(markers[1]->mle_SceneCutInfo, nullptr);
  EXPECT_EQ(markers[2]->mle_Type, MARKER_COMM_END);
  EXPECT_EQ(FindCursorEntryByName(back, "not kept"), nullptr);

  auto* fa = static_cast<FrameAnalysisInfo*>(back->pi_FrameAnalysisInfo);
  ASSERT_NE(fa, nullptr);
  EXPECT_FLOAT_EQ(fa->Threshold, 0.5f);
  EXPECT_EQ(fa->Events.size(), 2u);
  ASSERT_EQ(fa->BlackSegments.size(), 1u);
  EXPECT_EQ(fa->BlackSegments[0].End, 9);
  auto* e = static_cast<EpgProgrammeInfo*>(back->pi_EPGInfo);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Texts[0], "News");
  EXPECT_EQ(e->Texts[10], "Channel 1");
  EXPECT_EQ(e->Time[0], 42);

  // Loading again replaces the markers instead of adding them twice.
  LoadVideoDescriptionFile(back);
  EXPECT_EQ(KeptMarkers(back).size(), 3u);
}

TEST_F(ProjektDescriptionTest, MissingOrForeignFilesLeaveTheProjectAlone) {
  ProjektInfo* writer = NewVideoMedia("clip.avi");
  GiveSettings(writer, "other.avi");  // a description made for another file
  AddMarker(writer, MARKER_SCENE, 100, "Scene");
  SaveVideoDescriptionFile(writer);
  // Without this check the empty project below could simply mean that no file was written, instead
  // of that the name "other.avi" in the record did not match "clip.avi".
  ASSERT_TRUE(std::filesystem::exists(dir_ / "clip_avi.AVD"));

  ProjektInfo* p = NewVideoMedia("clip.avi");
  LoadVideoDescriptionFile(p);
  EXPECT_EQ(p->pi_ExifData, nullptr);
  // The mismatch rejects the whole description: the scene marker is dropped too, not just the
  // stream settings.
  EXPECT_TRUE(KeptMarkers(p).empty());

  ProjektInfo* missing = NewVideoMedia("none.avi");
  LoadVideoDescriptionFile(missing);
  EXPECT_EQ(missing->pi_ExifData, nullptr);
  EXPECT_EQ(missing->pi_FrameAnalysisInfo, nullptr);

  // A project with nothing to keep makes no side file.
  SaveVideoDescriptionFile(missing);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none_avi.AVD"));
  // Both calls must accept a null project and return.
  LoadVideoDescriptionFile(nullptr);
  SaveVideoDescriptionFile(nullptr);
}

TEST_F(ProjektDescriptionTest, DamagedFileIsReadOnlyAsFarAsItHolds) {
  // A form with a marker list whose one chunk is cut short: nothing read
  // outside it, no crash, the project gets no marker from it.
  std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 20, 0, 0, 0, 'Z', 'Y', 'L', 'O', 'L', 'I', 'S', 'T',
                                200, 0, 0, 0, 'c', 'r', 's', 's', 'c', 'r', 's', 'r'};
  // The form size 20 is right for these 28 bytes, but the list claims 200 when only 8 follow: its
  // type "crss" and a chunk id "crsr" with no size after it. The file name has to be the one
  // derived from "cut.avi", or the loader would not open it.
  WriteFileBytes(dir_ / "cut_avi.AVD", bytes);
  ProjektInfo* p = NewVideoMedia("cut.avi");
  LoadVideoDescriptionFile(p);
  EXPECT_TRUE(KeptMarkers(p).empty());
  EXPECT_EQ(p->pi_ExifData, nullptr);
}

}  // namespace
