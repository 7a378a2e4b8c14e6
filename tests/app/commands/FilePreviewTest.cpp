// The file preview of the media pool and the skinned buttons: wave files
// play through the preview playback, a second call for the playing file
// stops it, other media go to the feature that shows them.
#include "CommandShell.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/application/AppHooks.h"
#include "app/frame/commands/FilePreview.h"
#include "app/frame/commands/FrameMessages.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "platform/win/Time.h"
#include "model/media/ImportFileInfo.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"
#include "app/services/InstallServices.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/memory/MinList.h"
#include "platform/ui/UiTest.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "video/engine/EngineServices.h"

namespace cmdtest {
namespace {

// A PCM wave file of one second of silence, written byte by byte.
std::string WriteWave(const std::string& name, int channels, int bits, int rate) {
  const int block = channels * bits / 8;
  const uint32_t data = static_cast<uint32_t>(rate * block / 10);
  jxtest::ByteWriter w;
  w.Id("RIFF").U32(36 + data).Id("WAVE");
  w.Id("fmt ").U32(16).U16(1).U16(static_cast<uint16_t>(channels)).U32(static_cast<uint32_t>(rate));
  w.U32(static_cast<uint32_t>(rate * block)).U16(static_cast<uint16_t>(block)).U16(static_cast<uint16_t>(bits));
  w.Id("data").U32(data);
  for (uint32_t i = 0; i < data; ++i) w.U8(bits == 8 ? 0x80 : 0);
  std::filesystem::path path = jxtest::ScratchDir("waves") / name;
  jxtest::WriteFileBytes(path, w.bytes());
  return path.string();
}

class FilePreview : public CommandShell {
 protected:
  void SetUp() override {
    CommandShell::SetUp();
    ImportControllerServices types;
    // Wave files are code 40, ".pic" a picture (51), ".xyz" unknown, ".txt"
    // a type without preview.
    types.findModuleForFile = [](const char* path, uint8_t*, uint32_t) -> int32_t {
      std::string ext = std::filesystem::path(path).extension().string();
      if (ext == ".wav") return 40;
      if (ext == ".pic") return 51;
      if (ext == ".txt") return 7;
      if (ext == ".xml") return 105;  // a play list: video through the monitor
      return 0;
    };
    savedTypes = SetImportControllerServices(types);
    ForgetFileTypeCache();
  }
  void TearDown() override {
    StopPreviewPlayback();
    CloseAllPlayUnits();
    // Buffers still on the device come back as messages to the frame.
    for (int i = 0; i < 20; ++i) {
      app->Pump();
      Sleep(5);
    }
    SetImportControllerServices(savedTypes);
    ForgetFileTypeCache();
    CommandShell::TearDown();
  }
  ImportControllerServices savedTypes;
};

TEST_F(FilePreview, TheSameWaveFileTogglesItsPreview) {
  const std::string wave = WriteWave("mono16.wav", 1, 16, 44100);
  EXPECT_TRUE(mainframe::PlayFilePreview(wave.c_str()));
  ASSERT_TRUE(PlaybackIsPlaying.load());
  EXPECT_EQ(wave, mainframe::GetLastPreviewFileName());
  EXPECT_TRUE(mainframe::PlayFilePreview(wave.c_str()));  // stops it
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_STREQ("", mainframe::GetLastPreviewFileName());
  EXPECT_TRUE(mainframe::PlayFilePreview(wave.c_str()));  // starts again
  EXPECT_TRUE(PlaybackIsPlaying.load());
  EXPECT_EQ(0, mainframe::FilePreviewBusy);
}

TEST_F(FilePreview, TheIdleWorkClosesTheStoppedPreviewUnit) {
  InstallMainFrameCommandHooks();
  const std::string wave = WriteWave("idle.wav", 2, 16, 48000);
  ASSERT_TRUE(mainframe::PlayFilePreview(wave.c_str()));
  CallAppHook("MainFrameIdleUpdate");
  EXPECT_NE(PU_STATE_IDLE, PlayUnits[0].pu_State);  // still playing
  mainframe::PlayFilePreview(wave.c_str());  // stops it
  for (int i = 0; i < 20 && PlayUnits[0].pu_QueuedBuffers > 0; ++i) {
    app->Pump();
    Sleep(5);
  }
  CallAppHook("MainFrameIdleUpdate");
  EXPECT_EQ(PU_STATE_IDLE, PlayUnits[0].pu_State);
  ClearAppHooks();
}

TEST_F(FilePreview, WaveFormatsAndRates) {
  struct Case {
    int channels, bits, rate;
    bool result;
    int32_t kind;
    int32_t playedRate;
  };
  const Case cases[] = {
      {1, 16, 44098, true, 11, 44100}, {1, 16, 44111, true, 11, 44111}, {2, 8, 22050, true, 16, 22050},
      {2, 16, 48007, true, 10, 48000}, {1, 8, 23990, true, 17, 24000},  {1, 24, 44100, false, 40, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits * 100000 + c.rate);
    StopPreviewPlayback();
    const std::string wave = WriteWave("case" + std::to_string(n++) + ".wav", c.channels, c.bits, c.rate);
    EXPECT_EQ(c.result, mainframe::PlayFilePreview(wave.c_str()));
    EXPECT_EQ(c.kind, IFIRecord.ifi_Type);
    EXPECT_EQ(c.result, PlaybackIsPlaying.load());
    if (c.result) {
      EXPECT_EQ(c.playedRate, IFIRecord.ifi_SampleRate);
    }
  }
}

TEST_F(FilePreview, OtherTypesGoToTheirFeatureOrNowhere) {
  OfferAllFeatures(true);
  const std::filesystem::path folder = jxtest::ScratchDir("media");
  for (const char* name : {"a.pic", "b.xyz", "c.txt"}) jxtest::WriteFileBytes(folder / name, {1, 2, 3});
  const std::string picture = (folder / "a.pic").string();
  EXPECT_TRUE(mainframe::PlayFilePreview(picture.c_str()));
  ASSERT_EQ(1u, Recorded().calls.size());
  EXPECT_EQ(FeatureArea::Monitor, Recorded().calls[0].area);
  EXPECT_EQ(51u, Recorded().calls[0].id);
  // A picture that the monitor cannot show gives false.
  OfferAllFeatures(false);
  EXPECT_FALSE(mainframe::PlayFilePreview(picture.c_str()));
  EXPECT_FALSE(mainframe::PlayFilePreview((folder / "b.xyz").string().c_str()));
  EXPECT_TRUE(mainframe::PlayFilePreview((folder / "c.txt").string().c_str()));
  EXPECT_EQ(44100, GetIFILength());  // the engine's file facts were reset
}

// A streamed video whose preview was stopped through the preview commands previews
// again when asked for again, however soon: the stop is not taken as the
// first of two clicks on it.
TEST_F(FilePreview, AVideoStoppedThenAskedForAgainPreviewsAgain) {
  // The monitor as the preview sees it: it shows the clip until its preview ends.
  static int shown = 0;
  static bool showing = false;
  shown = 0;
  showing = false;
  FeatureCommandServices monitor = FeatureCommandServiceSlot().Get();
  monitor.run[static_cast<int32_t>(FeatureArea::Monitor)] = [](UINT, ProjektInfo*, intptr_t) {
    ++shown;
    showing = true;
    SetIFILength(44100LL * 600);  // the clip runs ten minutes
    return true;
  };
  FeatureCommandServiceSlot().Exchange(monitor);
  VideoOutputServices output = GetVideoOutputServices();
  output.isFilePreviewActive = [] { return showing; };
  const VideoOutputServices savedOutput = SetVideoOutputServices(output);
  PreviewServices previews = PreviewServiceSlot().Get();
  previews.endFilePreview = [] { showing = false; };
  const PreviewServices savedPreviews = PreviewServiceSlot().Exchange(previews);
  SetProgramFolder(kFolderTemp, nullptr, jxtest::ScratchDir("temp").string().c_str());
  ProgramSettings.PreviewParameter[0] &= ~0x2;  // previews play the file, not on the timeline
  const std::string path = "mms://media.example/clip.wmv";  // a streamed video

  ASSERT_TRUE(HandlePreviewRequest(PREVIEW_REQUEST_START, path.c_str()));
  ASSERT_EQ(1, shown);
  EXPECT_EQ(PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING, GetPreviewState());
  EXPECT_TRUE(HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr));
  EXPECT_EQ(PREVIEW_STATE_NONE, GetPreviewState());
  ASSERT_TRUE(HandlePreviewRequest(PREVIEW_REQUEST_START, path.c_str()));
  EXPECT_EQ(2, shown);
  EXPECT_EQ(PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING, GetPreviewState());
  HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  PreviewServiceSlot().Exchange(savedPreviews);
  SetVideoOutputServices(savedOutput);
}

// A video's preview in the monitor is timed from its start for the clip's
// length: the preview states read both clock times to place the monitor's
// picture and to end the preview; a second call ends it and leaves none.
TEST_F(FilePreview, AVideosPreviewIsTimedFromItsStartForTheClipsLength) {
  FeatureCommandServices monitor = FeatureCommandServiceSlot().Get();
  monitor.run[static_cast<int32_t>(FeatureArea::Monitor)] = [](UINT, ProjektInfo*, intptr_t) {
    SetIFILength(44100LL * 60);  // the clip runs a minute
    return true;
  };
  FeatureCommandServiceSlot().Exchange(monitor);
  SetProgramFolder(kFolderTemp, nullptr, jxtest::ScratchDir("temp").string().c_str());
  const char* address = "mms://media.example/clip.wmv";
  DWORD start = 1, end = 1;
  EXPECT_FALSE(preview::FilePreviewTimes(&start, &end));
  EXPECT_EQ(0u, start);
  const DWORD before = timeGetTime();
  ASSERT_TRUE(mainframe::PlayFilePreview(address));
  ASSERT_TRUE(preview::FilePreviewTimes(&start, &end));
  EXPECT_GE(start, before);
  EXPECT_LE(start, timeGetTime());
  EXPECT_EQ(60000u, end - start);
  EXPECT_TRUE(mainframe::PlayFilePreview(address));  // the second call ends it
  EXPECT_FALSE(preview::FilePreviewTimes(&start, &end));
  EXPECT_EQ(0u, end);
}

// A streamed Windows Media address plays from a play list written for it in
// the temporary folder, the address escaped in it; the next call for the
// address ends its preview.
TEST_F(FilePreview, AStreamedAddressPlaysFromItsPlayList) {
  // The monitor keeps the path it was asked to show (the caller's buffer is gone after the call).
  static std::string shown;
  static UINT shownCode = 0;
  shown.clear();
  FeatureCommandServices monitor = FeatureCommandServiceSlot().Get();
  monitor.run[static_cast<int32_t>(FeatureArea::Monitor)] = [](UINT id, ProjektInfo*, intptr_t argument) {
    shownCode = id;
    shown = reinterpret_cast<const char*>(argument);
    return true;
  };
  FeatureCommandServiceSlot().Exchange(monitor);
  const std::filesystem::path temp = jxtest::ScratchDir("temp");
  SetProgramFolder(kFolderTemp, nullptr, temp.string().c_str());
  const char* address = "MMS://media.example/live&\"news\"<1>.WMV";
  EXPECT_TRUE(mainframe::PlayFilePreview(address));
  const std::string list = (temp / "pirv.xml").string();
  EXPECT_EQ(jxtest::ReadFileText(list),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist>\n"
            "  <entry ref=\"MMS://media.example/live&amp;&quot;news&quot;&lt;1&gt;.WMV\"/>\n</playlist>\n");
  EXPECT_EQ(105u, shownCode);
  EXPECT_EQ(list, shown);
  EXPECT_STREQ(address, mainframe::GetLastPreviewFileName());
  EXPECT_TRUE(mainframe::IsFilePreviewRunning(address));
  EXPECT_TRUE(mainframe::PlayFilePreview(address));  // the second call ends it
  EXPECT_STREQ("", mainframe::GetLastPreviewFileName());

  // Other addresses and files keep their name.
  struct Case {
    const char* path;
    const char* resolved;
  };
  const Case cases[] = {{"http://media.example/a.wma", list.c_str()},
                        {"ftp://media.example/a.wmv", "ftp://media.example/a.wmv"},
                        {"http://media.example/a.mp3", "http://media.example/a.mp3"},
                        {"/home/user/mms:/a.wmv", "/home/user/mms:/a.wmv"}};
  for (const Case& c : cases) {
    char buffer[260];
    std::snprintf(buffer, sizeof buffer, "%s", c.path);
    mainframe::ResolveStreamedMediaPath(buffer, sizeof buffer);
    EXPECT_STREQ(c.resolved, buffer);
  }
}

}  // namespace
}  // namespace cmdtest

namespace cmdtest {
namespace {

// Insert audio files through the import road: the files go to the fifth
// track and the last one is fitted to the end of the first track.
class InsertAudioFiles : public CommandShell {
 protected:
  void SetUp() override {
    CommandShell::SetUp();
    InstallServices(kSampleEngineServices | kFormatServices | kArrangementServices | kImportServices |
                    kProjectFileReaders);
    SetProgramFolder(kFolderSampleData, nullptr, jxtest::ScratchDir("sampledata").string().c_str());
    ForgetFileTypeCache();
    JxClearFileDialogLog();
  }
  void TearDown() override {
    ForgetFileTypeCache();
    CommandShell::TearDown();
  }
  SampleInfo* Track(int32_t index) { return TrackOfNode(GetNthNode(&movie->pi_SampleInfoList, movie->pi_SampleInfos, index)); }
  PlayListEntry* Last(int32_t index) {
    PlayListEntry* last = nullptr;
    for (PlayListEntry* object : ObjectsOf(Track(index))) last = object;
    return last;
  }
};

TEST_F(InsertAudioFiles, AShortFileLoopsToTheEndAndALongOneIsShortened) {
  ASSERT_GE(movie->pi_SampleInfos, 5);
  AddObject(0, 0, 96000, Source(0x10));
  CreateUndoProjekt(movie);
  const std::string shortWave = WriteWave("short.wav", 1, 16, 48000);  // 0.1 s
  JxScriptFileDialogAnswers({{true, {shortWave}}});
  Command(33491);
  PlayListEntry* looped = Last(4);
  ASSERT_NE(nullptr, looped);
  EXPECT_TRUE(looped->ple_Flags & PLE_LOOPED);
  EXPECT_GT(looped->ple_EndOffset, 0);  // one second of fade-out
  Command(33070);  // undo gives the movie back without the file
  EXPECT_EQ(nullptr, Last(4));
  // Three seconds: ends with the first track.
  const std::string longWave = WriteWave("long.wav", 1, 16, 480000);
  JxScriptFileDialogAnswers({{true, {longWave}}});
  Command(33491);
  PlayListEntry* shortened = Last(4);
  ASSERT_NE(nullptr, shortened);
  EXPECT_EQ(96000, shortened->ple_EndZeit);
  EXPECT_EQ(shortened->ple_StartSample + 96000 - shortened->ple_StartZeit, shortened->ple_EndSample);
}

}  // namespace
}  // namespace cmdtest
