// An HDV tape's transport stream holding two recordings (5 s, then 3 s with
// its pictures' clock started afresh), recorded with the scene at their join,
// comes into the movie whole, as two objects split at the scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <string>
#include <tuple>

#include "audio/preview/PreviewFileFacts.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/dvrecord/RecordingImport.h"
#include "capture/dvrecord/SceneFinderProxy.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/ImportFixture.h"
#include "model/records/Lookups.h"
#include "project/avd/ProjektDescription.h"
#include "records/Ranges.h"
#include "platform/com/ComRuntime.h"

namespace {

// Builds a real MPEG transport stream with ffmpeg, hands it to the importer as a finished capture
// and checks the objects in the movie. The scene takes the same route as in a capture: the proxy
// is notified, the item gets its part, and the proxy then distributes its scenes to the parts. The
// fixture installs the media flags lookup for the test's duration and puts the former services
// back.
class HdvTapeIntoMovie : public importtest::ImportTest {
 protected:
  void SetUp() override {
    importtest::ImportTest::SetUp();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The setter returns the services it replaces, so installing an empty set is the way to read
    // the current ones. The copy then changes one entry and leaves the others as they were.
    savedLookups_ = SetLookupServices(LookupServices{});
    LookupServices lookups = savedLookups_;
    lookups.physicalMediaFlags = GetPhysicalProjectMediaFlags;
    SetLookupServices(lookups);
  }
  void TearDown() override {
    SetLookupServices(savedLookups_);
    CoUninitialize();
    importtest::ImportTest::TearDown();
  }
  LookupServices savedLookups_;
};

TEST_F(HdvTapeIntoMovie, TwoRecordingsWithTheirClocksStartedAfreshBecomeTwoObjectsOfEightSeconds) {
  const std::string first = Path("first.m2t"), second = Path("second.m2t"), tape = Path("Hdv.m2t");
  for (const auto& [file, source, seconds] :
       {std::tuple{first, "testsrc", "5"}, std::tuple{second, "testsrc2", "3"}})
    ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", std::string(source) + "=size=640x360:rate=25", "-f",
                                      "lavfi", "-i", "sine=r=48000", "-t", seconds, "-c:v", "mpeg2video", "-c:a", "mp2",
                                      "-f", "mpegts", file}));
  {
    std::ofstream out(tape, std::ios::binary);
    // The files are joined byte for byte without remuxing, so the timestamps of the second
    // recording start over in mid-file.
    for (const std::string& file : {first, second}) out << std::ifstream(file, std::ios::binary).rdbuf();
  }
  // What the capture engine tells of the tape: one scene where the second
  // recording begins.
  CSceneFinderProxy scenes;
  const SceneMarkerInfo join = RecordingDateScene(5000);
  ASSERT_EQ(scenes.Notify(&join), S_OK);
  auto* item = new RecordItem;
  item->AddRef();
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", tape.c_str());
  item->rib_CaptureFlags = kDVOptionScenesDetected | kDVOptionScenesAsObjects;
  ASSERT_EQ(item->AddPart(tape.c_str(), 0), S_OK);
  // This comes after AddPart because the scenes go to parts the item already has.
  scenes.DistributeToParts(item);

  ProjektInfo* movie = NewMovie(4);
  bool added = false;
  ASSERT_TRUE(ImportRecording(item, movie, &added, 0));
  EXPECT_TRUE(added);
  ASSERT_EQ(ObjectCount(movie, 0), 2);
  EXPECT_EQ(ObjectAt(movie, 0, 0)->ple_StartSample, 0);
  // Positions count samples at 48 kHz: the scene at 5000 ms gives 5 * 48000 = 240000, and the end
  // at 8 s gives 384000.
  EXPECT_EQ(ObjectAt(movie, 0, 0)->ple_EndSample, 240000);
  EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_StartSample, 240000);
  EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_EndSample, 384000);
  item->Release();
}

}  // namespace
