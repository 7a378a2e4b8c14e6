// What becomes of a recording once it is made: when the window closes, the
// newest recording goes through the options the capture settings give
// (here its chapter markers); a recording made for the disc closes the
// window by itself, is saved and moves the main window on to burning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/dvrecord/DVRecordServices.h"
#include "capture/options/CaptureOptions.h"
#include "core/events/UiMailbox.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/edit/TempoVolume.h"
#include "model/insert/AddFile.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/NewMovies.h"
#include "model/records/RecordAttachments.h"
#include "model/records/VideoEngineServices.h"
#include "project/avd/ProjektDescription.h"
#include "project/avd/VideoDescription.h"
#include "records/Ranges.h"
#include "video/media/MediaFrameServices.h"
#include "videofx/cutcommercial/FrameAnalysis.h"
#include "tv/recorder/RecorderFixture.h"

namespace {

class RecorderAfterClose : public recordertest::RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    savedOptions_ = ProgramSettings.CaptureOptionFlags;
  }
  void TearDown() override {
    ProgramSettings.CaptureOptionFlags = savedOptions_;
    RecorderTest::TearDown();
    if (hearing_) {
      DVRecordServiceSlot().Exchange(before_);
      DestroyUiMailbox();
    }
  }
  // The main window's move on to burning is heard here instead; the posted
  // work runs in the message loop.
  void HearBurns() {
    ASSERT_TRUE(CreateUiMailbox());
    hearing_ = true;
    burns_.clear();
    DVRecordServices services = DVRecordServiceSlot().Get();
    services.beginBurnAfterRecording = [](int32_t flags) { burns_.push_back(flags); };
    before_ = DVRecordServiceSlot().Exchange(services);
  }
  // A recording of the shortest one-touch duration for the disc, to its end.
  CRecorder* RecordForTheDisc() {
    RecorderSetDirectToDisc(true);
    CRecorder* recorder = Open();
    if (!recorder) return nullptr;
    ::SendMessage(recorder->m_hWnd, WM_COMMAND, kFirstOneTouchCommand, 0);
    EXPECT_TRUE(recorder->IsRecording());
    Advance(30 * 60 + 1);
    return recorder;
  }
  static inline std::vector<int32_t> burns_;
  bool hearing_ = false;
  DVRecordServices before_;
  // The open movies that are recordings of the window.
  static std::vector<ProjektInfo*> RecordingMovies() {
    std::vector<ProjektInfo*> found;
    MinNode* node = GetHead(&SampleBase->sb_PLProjektList);
    for (int32_t i = 0; node && i < SampleBase->sb_PLProjektCount; ++i, node = GetSucc(node)) {
      auto* p = reinterpret_cast<ProjektInfo*>(node);
      if (std::string(p->pi_FileName).ends_with(".LRF")) found.push_back(p);
    }
    return found;
  }
  static int Chapters(ProjektInfo* movie) {
    int n = 0;
    for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie->pi_CursorList, &movie->pi_Cursors))
      n += m->mle_Type == MARKER_CHAPTER;
    return n;
  }
  int32_t savedOptions_ = 0;
};

TEST_F(RecorderAfterClose, TheNewestRecordingGetsTheChapterMarkersTheOptionsAsk) {
  // The automatic markers' preset: one every five seconds.
  const ChapterMarkerSettings preset = ProgramSettings.ChapterMarkers[1];
  ProgramSettings.ChapterMarkers[1] = ChapterMarkerSettings{};
  ProgramSettings.ChapterMarkers[1].option = 4;
  ProgramSettings.ChapterMarkers[1].interval = 5;
  for (int32_t options : {0, static_cast<int32_t>(kCaptureOptionChapters)}) {
    SCOPED_TRACE(options);
    ProgramSettings.CaptureOptionFlags = options;
    CRecorder* recorder = Open();
    ASSERT_NE(recorder, nullptr);
    Click(ID_RECORDER_RECORD);
    Advance(20);
    Click(ID_RECORDER_RECORD);
    ASSERT_EQ(recorder->FinishedRecordings().size(), 1u);
    CloseVideoRecorderWindow();
    const std::vector<ProjektInfo*> movies = RecordingMovies();
    ASSERT_EQ(movies.size(), 1u) << "the recording stays open in the main program";
    if (options)
      EXPECT_EQ(Chapters(movies[0]), 4) << "at 0, 5, 10 and 15 s of the 20 s recording";
    else
      EXPECT_EQ(Chapters(movies[0]), 0);
    DeleteProjekt(movies[0]);
  }
  ProgramSettings.ChapterMarkers[1] = preset;
}

TEST_F(RecorderAfterClose, ARecordingForTheDiscClosesTheWindowAndGoesToBurning) {
  HearBurns();
  CRecorder* recorder = RecordForTheDisc();
  ASSERT_NE(recorder, nullptr);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_FALSE(RecorderIsDirectToDisc()) << "switched off once used";
  JxPumpMessages();
  EXPECT_EQ(GetRecorderWindow(), nullptr) << "the window closed for the burning";
  EXPECT_EQ(burns_, std::vector<int32_t>{dvrecord::kBurnAfterRecordingOneMovie});
  const std::vector<ProjektInfo*> movies = RecordingMovies();
  ASSERT_EQ(movies.size(), 1u);
  EXPECT_EQ(movies[0]->pi_ChangeCount, 0) << "saved for the disc";
  EXPECT_TRUE(recordertest::fs::exists(std::string(movies[0]->pi_DirName) + movies[0]->pi_FileName));
  DeleteProjekt(movies[0]);
}

// A radio station is not burned: the window stays open with its recording
// (a hint names the channel).
TEST_F(RecorderAfterClose, ARadioRecordingIsNotBurned) {
  HearBurns();
  const std::string source = source_;
  SetRecorderCaptureFactory([source] {
    auto capture = std::make_unique<CSimulatedRecorderCapture>(source, 2);
    capture->SetChannels({"Radio One"});
    capture->SetRadioChannels({0});
    return capture;
  });
  CRecorder* recorder = RecordForTheDisc();
  ASSERT_NE(recorder, nullptr);
  Advance(10);  // a digital recording is finished ten seconds after its stop
  JxPumpMessages();
  EXPECT_FALSE(RecorderIsDirectToDisc());
  EXPECT_EQ(GetRecorderWindow(), recorder) << "the window stays open";
  EXPECT_TRUE(burns_.empty());
  EXPECT_EQ(recorder->FinishedRecordings().size(), 1u);
}

// A recording with sound: its sound object, linked below the picture,
// goes back to full volume when the movie is saved or closed.
TEST_F(RecorderAfterClose, TheLinkedSoundGoesBackToFullVolume) {
  const std::string video = readerfix::FfmpegFixture(
      "recorder-picture.mpg", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-c:v", "mpeg2video",
                               "-f", "vob"});
  const std::string wave = readerfix::FfmpegFixture("recorder-sound.wav",
                                                    {"-f", "lavfi", "-i", "sine=frequency=500:duration=2", "-f", "wav"});
  ASSERT_FALSE(video.empty());
  ASSERT_FALSE(wave.empty());
  ProjektInfo* movie = CreateNewProjekt(nullptr, 0);
  ASSERT_NE(movie, nullptr);
  PlayListEntry* picture = AddFileToArrangement(video.c_str(), video.c_str(), 0, 0, movie, 14, true, 0, ADD_QUIET, -1);
  PlayListEntry* sound = AddFileToArrangement(wave.c_str(), wave.c_str(), 1, 0, movie, 14, true, 0, ADD_QUIET, -1);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(sound, nullptr);
  // The recording's picture and its sound move as one.
  picture->ple_GroupId = sound->ple_GroupId = 7;
  sound->ple_StartZeit = picture->ple_StartZeit;
  ASSERT_EQ(GetLinkedObjectBelow(movie, picture), sound);
  SetObjectVolume(sound, 0, false, false, false);
  SetObjectVolume(picture, 100, false, false, false);
  CRecorder::ResetLinkedObjectVolumes(movie);
  EXPECT_EQ(sound->ple_Volume, 0xFFFF);
  EXPECT_EQ(picture->ple_Volume, 100) << "only the linked objects";
  CRecorder::ResetLinkedObjectVolumes(nullptr);
  DeleteProjekt(movie);
}

// A digital recording made with the ad search on: the pictures the video
// path hands over while it records are analysed, and when the recording is
// finished the result belongs to its recorded file.
TEST_F(RecorderAfterClose, TheAdSearchOfADigitalRecordingStaysWithItsFile) {
  if (FindAttachmentKind<ProjektInfo>(kFrameAnalysisAttachment) < 0)
    RegisterAttachmentKind(
        AttachmentKind<ProjektInfo>{kFrameAnalysisAttachment, nullptr, nullptr, FreeProjektFrameAnalysis});
  UseReceiver(3);
  ProgramSettings.VidRecFlags |= kVidRecAdAnalysis;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_RECORD);
  ASSERT_TRUE(recorder->IsRecording());
  ASSERT_TRUE(RecorderFrameAnalysis().active);
  // Two seconds of black, then the programme, as 24-bit pictures.
  constexpr int kW = 64, kH = 48;
  std::vector<uint8_t> frame(sizeof(BITMAPINFOHEADER) + 3 * kW * kH);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(frame.data());
  for (int n = 0; n < 100; ++n) {
    std::memset(header, 0, sizeof *header);
    header->biSize = sizeof *header;
    header->biWidth = kW;
    header->biHeight = kH;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    std::memset(frame.data() + sizeof *header, n < 50 ? 0 : 180, 3 * kW * kH);
    FeedRecorderFrameAnalysis(header, n);
  }
  Advance(10);
  Click(ID_RECORDER_RECORD);
  EXPECT_FALSE(RecorderFrameAnalysis().active) << "stopped with the recording";
  Advance(11);  // a digital recording is finished ten seconds after its stop
  ASSERT_EQ(recorder->FinishedRecordings().size(), 1u);
  PlayListEntry* object = FindFirstVideoObject(recorder->FinishedRecordings()[0]);
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->ple_SourceProjekt, nullptr);
  EXPECT_TRUE(HasStoredAnalysis(object->ple_SourceProjekt));
  const FrameAnalysisInfo* info = ProjektFrameAnalysis(object->ple_SourceProjekt);
  ASSERT_EQ(info->BlackSegments.size(), 1u);
  EXPECT_EQ(info->BlackSegments[0].Start, 0);
  EXPECT_EQ(info->BlackSegments[0].End, 49);
}

}  // namespace
