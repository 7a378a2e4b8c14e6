// DV recordings into a movie: the objects with their flags by the options,
// the separate sound linked with its video, the scenes as scene markers of
// the media project and, when asked, as takes and as objects of their own.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../dvcontroller/DvTapeFixture.h"
#include "capture/dvcontroller/DvAviWriter.h"
#include "capture/dvrecord/RecordingImport.h"
#include "audio/preview/PreviewFileFacts.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "formats/support/FfmpegTool.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGenerator.h"
#include "model/records/Lookups.h"
#include "project/avd/ProjektDescription.h"
#include "records/Ranges.h"
#include "model/records/Markers.h"
#include "model/records/RecordAttachments.h"
#include "model/insert/ImportFixture.h"
#include "records/Marker.h"
#include "records/Ranges.h"
#include "videofx/scenerecognition/SceneRecognition.h"

namespace {

struct AddCall {
  std::string path;
  int32_t track;
  int32_t position;
  uint32_t flags;
  PlayListEntry* object;
};
std::vector<AddCall> g_calls;

PlayListEntry* WatchedAdd(const char* path, const char* tempo, int32_t track, int32_t position, ProjektInfo* projekt,
                          int32_t insertOptions, bool insertable, uint32_t state, uint32_t flags, int32_t stream) {
  PlayListEntry* object =
      AddFileToArrangement(path, tempo, track, position, projekt, insertOptions, insertable, state, flags, stream);
  g_calls.push_back({path, track, position, flags, object});
  return object;
}

class RecordingImport : public importtest::ImportTest {
 protected:
  void SetUp() override {
    importtest::ImportTest::SetUp();
    before_ = SetRecordingAddFile(WatchedAdd);
    g_calls.clear();
    // Which media projects are videos, as the program tells the model.
    LookupServices lookups = SetLookupServices(LookupServices{});
    savedLookups_ = lookups;
    lookups.physicalMediaFlags = GetPhysicalProjectMediaFlags;
    SetLookupServices(lookups);
  }
  void TearDown() override {
    SetLookupServices(savedLookups_);
    SetRecordingAddFile(before_);
    for (RecordItem* item : items_) item->Release();
    importtest::ImportTest::TearDown();
  }
  // A recorded type-1 DV AVI of the two-second tape.
  std::string Recorded(const std::string& name) {
    const std::string tape = dvfix::DvTape(true);
    std::ifstream in(tape, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CDvAviWriter writer;
    EXPECT_TRUE(writer.Open(Path(name)));
    for (size_t at = 0; at + kDvPalFrameBytes <= bytes.size(); at += kDvPalFrameBytes)
      writer.WriteFrame(&bytes[at], kDvPalFrameBytes);
    EXPECT_TRUE(writer.Close());
    return Path(name);
  }
  RecordItem* Recording(const std::string& file, uint32_t options, const std::string& sound = "") {
    auto* item = new RecordItem;
    item->AddRef();
    items_.push_back(item);
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", file.c_str());
    std::snprintf(item->rib_SoundFileName, sizeof item->rib_SoundFileName, "%s", sound.c_str());
    item->rib_CaptureFlags = options;
    item->AddPart(file.c_str(), 0);
    item->MarkFinished();
    return item;
  }
  static void AddScene(RecordItem* item, int64_t ms) {
    auto marker = std::make_unique<SceneMarkerInfo>(RecordingDateScene(ms));
    item->Files().front()->Markers().push_back(std::move(marker));
  }
  RecordingAddFile before_ = nullptr;
  LookupServices savedLookups_;
  std::vector<RecordItem*> items_;
};

TEST_F(RecordingImport, TheObjectFlagsFollowTheOptions) {
  const std::string video = Recorded("holiday.avi");
  const std::string sound = WriteWave("holiday.wav", 2, 96000);
  struct Case {
    uint32_t options;
    uint32_t videoFlags;
    bool soundObject;
  };
  for (const Case& c : {Case{0, 0x402004, false}, Case{0x4 | 0x10000, 0x40A004, true}, Case{0x4, 0x402004, true},
                        Case{0x10000, 0x402004, false}}) {
    SCOPED_TRACE(c.options);
    g_calls.clear();
    ProjektInfo* movie = NewMovie(4);
    bool added = false;
    ASSERT_TRUE(ImportRecording(Recording(video, c.options, sound), movie, &added, 0));
    EXPECT_TRUE(added);
    ASSERT_EQ(g_calls.size(), c.soundObject ? 2u : 1u);
    EXPECT_EQ(g_calls[0].path, video);
    EXPECT_EQ(g_calls[0].track, 0);
    EXPECT_EQ(g_calls[0].flags, c.videoFlags);
    if (c.soundObject) {
      EXPECT_EQ(g_calls[1].path, sound);
      EXPECT_EQ(g_calls[1].track, 1);
      EXPECT_EQ(g_calls[1].flags, 0x2004u);
      EXPECT_EQ(g_calls[1].position, 0);
    }
  }
  // The extra flags of an import after Cancel join the video's.
  g_calls.clear();
  ASSERT_TRUE(ImportRecording(Recording(video, 0), NewMovie(4), nullptr, 1));
  EXPECT_EQ(g_calls.at(0).flags, 0x402005u);
  EXPECT_FALSE(ImportRecording(nullptr, NewMovie(4), nullptr, 0));
  EXPECT_FALSE(ImportRecording(Recording(video, 0), nullptr, nullptr, 0));
}

TEST_F(RecordingImport, AnAppendedRecordingsSoundStartsWithItsVideo) {
  const std::string first = Recorded("first.avi");
  const std::string second = Recorded("second.avi");
  ProjektInfo* movie = NewMovie(4);
  EXPECT_EQ(GetVideoEndPosition(movie), 0);
  ASSERT_TRUE(ImportRecording(Recording(first, 0), movie, nullptr, 0));
  EXPECT_EQ(GetVideoEndPosition(movie), 96000);  // two seconds at 48 kHz
  // The next recording is appended; its sound file starts where its video does.
  const std::string sound = WriteWave("second-sound.wav", 2, 96000);
  g_calls.clear();
  ASSERT_TRUE(ImportRecording(Recording(second, 0x4, sound), movie, nullptr, 0));
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].position, INT_MAX);
  ASSERT_EQ(ObjectCount(movie, 0), 2);
  PlayListEntry* secondVideo = nullptr;
  for (int32_t i = 0; i < 2; ++i)
    if (std::string(ObjectAt(movie, 0, i)->ple_SourceProjekt->pi_FileName).find("second") != std::string::npos)
      secondVideo = ObjectAt(movie, 0, i);
  ASSERT_NE(secondVideo, nullptr);
  EXPECT_EQ(g_calls[1].position, secondVideo->ple_StartSample);
  // The sound moves with its video and knows the file it belongs to.
  PlayListEntry* soundObject = g_calls[1].object;
  ASSERT_NE(soundObject, nullptr);
  EXPECT_NE(secondVideo->ple_GroupId, 0);
  EXPECT_EQ(soundObject->ple_GroupId, secondVideo->ple_GroupId);
  EXPECT_TRUE(soundObject->ple_Flags & PLE_LINKED);
  ASSERT_NE(soundObject->ple_SourceProjekt, nullptr);
  EXPECT_STREQ(soundObject->ple_SourceProjekt->pi_ParentVideoFilePath, second.c_str());
  EXPECT_TRUE(soundObject->ple_SourceProjekt->pi_Flags & PF_EXTRACTED_AUDIO);
  // The remembered link leaves the sound file a wave file of its length.
  EXPECT_EQ(readerfix::FfprobeStream(sound, "a:0", "stream=codec_name,sample_rate"),
            (std::vector<std::string>{"pcm_s16le", "48000"}));
}

// A recording's stream settings record, with its tape range, is freed with
// its media project, as every other record the project holds: the model's
// free of a project's attachments (the first step of DeleteProjekt) leaves
// no record behind. The fixture deletes the projects at the end, where the
// leak checker sees any record left.
TEST_F(RecordingImport, TheRecordingsStreamSettingsGoWithItsMediaProject) {
  const std::string video = Recorded("tape.avi");
  ProjektInfo* movie = NewMovie(4);
  RecordItem* item = Recording(video, 0x10000);
  item->rib_TapeStart = 1500;
  item->rib_TapeStop = 3500;
  ASSERT_TRUE(ImportRecording(item, movie, nullptr, 0));
  ASSERT_EQ(g_calls.size(), 1u);
  ProjektInfo* media = g_calls[0].object->ple_SourceProjekt;
  ASSERT_NE(media, nullptr);
  const auto* record = static_cast<const uint8_t*>(media->pi_ExifData);
  ASSERT_NE(record, nullptr);
  int32_t first = 0, last = 0;
  std::memcpy(&first, record + 1364, 4);
  std::memcpy(&last, record + 1368, 4);
  EXPECT_EQ(first, 1500);
  EXPECT_EQ(last, 3500);
  // The movie goes first, so that no object reads the media project.
  DeleteProjekt(movie);
  bool listed = false;
  for (MinNode* node = FirstNode(&SampleBase->sb_ProjektList); node; node = NextNode(node))
    listed = listed || reinterpret_cast<ProjektInfo*>(node) == media;
  ASSERT_TRUE(listed);
  FreeAttachments(media);
  EXPECT_EQ(media->pi_ExifData, nullptr) << "the record's owner freed it with the project";
}

// The take files below the movie's takes folder.
int32_t CountTakeFiles(ProjektInfo* movie) {
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderTakes, movie, folder, sizeof folder, 0);
  std::error_code error;
  int32_t count = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->path().extension() == ".tak") ++count;
  return count;
}

TEST_F(RecordingImport, ScenesBecomeMarkersTakesAndWhenAskedObjects) {
  struct Case {
    uint32_t options;
    int32_t objects;
    int32_t takes;
  };
  // Takes without the import take the recording off the movie; without
  // takes the objects always stay.
  for (const Case& c : {Case{0x8, 1, 0}, Case{0x8 | 0x400, 2, 0}, Case{0x8 | 0x200, 0, 2},
                        Case{0x8 | 0x200 | 0x400, 2, 2}}) {
    SCOPED_TRACE(c.options);
    SetProgramFolder(kFolderTakes, nullptr, (Path("takes" + std::to_string(c.options)) + "/").c_str());
    ProjektInfo* movie = NewMovie(4);
    const int32_t takesBefore = CountTakeFiles(movie);
    RecordItem* item = Recording(Recorded("scenes" + std::to_string(c.options) + ".avi"), c.options);
    AddScene(item, 1000);
    bool added = false;
    ASSERT_TRUE(ImportRecording(item, movie, &added, 0));
    EXPECT_TRUE(added);
    EXPECT_EQ(CountTakeFiles(movie) - takesBefore, c.takes);
    ASSERT_EQ(ObjectCount(movie, 0), c.objects);
    if (c.objects == 0) continue;
    PlayListEntry* object = ObjectAt(movie, 0, 0);
    ASSERT_NE(object->ple_SourceProjekt, nullptr);
    EXPECT_EQ(CountSceneMarkers(object->ple_SourceProjekt), 1);
    if (c.objects == 2) {
      // Split at the scene one second in.
      EXPECT_EQ(ObjectAt(movie, 0, 0)->ple_EndSample, 48000);
      EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_StartSample, 48000);
    }
  }
}

TEST_F(RecordingImport, ChapterMarkersCoverTheRecordingAndTheRangeMarkersStay) {
  // The stored preset of this mode: a chapter every second.
  const ChapterMarkerSettings saved = ProgramSettings.ChapterMarkers[1];
  ChapterMarkerSettings everySecond{};
  everySecond.option = 4;
  everySecond.interval = 1;
  jx::disc::SetChapterMarkerPreset(kChapterMarkerAutoBurn, everySecond);
  // The range markers where an import without chapters leaves them.
  auto withRange = [&](ProjektInfo* movie) {
    CursorPosition startAt{1000, nullptr}, endAt{2000, nullptr};
    NewCursorEntry(movie, MARKER_START, &startAt, nullptr);
    NewCursorEntry(movie, MARKER_END, &endAt, nullptr);
    return movie;
  };
  ProjektInfo* plain = withRange(NewMovie(4));
  ASSERT_TRUE(ImportRecording(Recording(Recorded("plain.avi"), 0), plain, nullptr, 0));
  ProjektInfo* movie = withRange(NewMovie(4));
  auto chapters = [&] {
    std::vector<int32_t> at;
    for (MinNode* node = FirstNode(&movie->pi_CursorList); node; node = NextNode(node))
      if (reinterpret_cast<MarkerListEntry*>(node)->mle_Type == MARKER_CHAPTER)
        at.push_back(reinterpret_cast<MarkerListEntry*>(node)->mle_StartSample);
    return at;
  };
  ASSERT_TRUE(ImportRecording(Recording(Recorded("chapters.avi"), kDVOptionChapterMarkers), movie, nullptr, 0));
  // Over the two seconds of the recording, not the range the user had.
  EXPECT_EQ(chapters(), (std::vector<int32_t>{0, 48000}));
  for (const int32_t type : {MARKER_START, MARKER_END})
    EXPECT_EQ(FindCursorEntry(movie, type, nullptr)->mle_StartSample,
              FindCursorEntry(plain, type, nullptr)->mle_StartSample);
  ProgramSettings.ChapterMarkers[1] = saved;
}

}  // namespace
