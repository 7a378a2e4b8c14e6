// The sound-card "Audio recording" window on ALSA PCMs of the test's own
// configuration: the qualities a device offers with "CD Audio" chosen, the
// format text, the options the advanced dialog gives back after OK or
// Cancel, a close request while recording, and three seconds from the
// file PCM's infile recorded into a wave file in the chosen folder, under the
// typed name, that holds the infile's samples and lies in the movie; where
// the window opens and where the meters' labels stand.
#include "capture/capturedlg/CaptureAudioDlg.h"
#include "model/insert/ImportMedia.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/document/commands/FeatureForwards.h"
#include "app/services/CaptureCommandServices.h"
#include "audiofx/proc/OfflineAudio.h"
#include "capture/recordbex/RecordBex.h"
#include "capture/recordbex/RecordTakes.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "core/DialogScript.h"
#include "LevelMeterLabels.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Drives the recording window through window messages as a user would, then checks the settings,
// the movie and the written file. SetUp builds the program base, a main window, the PCM
// configuration and a movie; Open shows the window on that movie, and Command and Choose work its
// controls. Recording goes on while messages are pumped, so the tests poll IsRecording and the
// frame count of AudioInputUnits[0] with JxPumpMessages between looks. The window, the recorded
// project and many settings are global state, which TearDown takes down in a fixed order.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

class CaptureAudioDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    // Written empty before the application object exists, so that no setting kept by an earlier
    // test is there to be read.
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    app_ = std::make_unique<CWinApp>("CaptureAudioDialogTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "Main"));
    app_->m_pMainWnd = frame_;
    InstallSampleEngineServices();
    ASSERT_EQ(InitProgramBase(), 1);
    savedOptions_ = InitialSettings.flags;
    // Options start from zero whatever the program base loaded; TearDown puts the saved words
    // back.
    InitialSettings.flags = 0;
    savedFlags2_ = ProgramSettings.Flags2;
    folder_ = jxtest::ScratchDir("capture-audio").string();
    fs::create_directories(folder_ + "/capture");
    fs::create_directories(folder_ + "/chosen");
    SetProgramFolder(kFolderCapture, nullptr, (folder_ + "/capture/").c_str());
    std::snprintf(RecordFileName, sizeof RecordFileName, "Voice.WAV");
    signal_.resize(44100 * 2 * 8);
    // A ramp in steps of 13 between -10000 and 9999, laid over both channels: -10000, -9987, -9974
    // and so on. It repeats only after 20000 values, 10000 frames, so lost or shifted frames show
    // in a comparison.
    for (size_t i = 0; i < signal_.size(); ++i) signal_[i] = static_cast<int16_t>((i * 13) % 20000 - 10000);
    const std::string infile = folder_ + "/line.raw";
    std::ofstream(infile, std::ios::binary)
        .write(reinterpret_cast<const char*>(signal_.data()), static_cast<std::streamsize>(signal_.size() * 2));
    // Device 0 reads the infile; device 1 names a PCM that does not exist
    // and offers no format.
    JxWaveInUseConfiguration("pcm.line { type file slave.pcm { type null } file \"/dev/null\" infile \"" + infile +
                                 "\" format \"raw\" }\n",
                             {{"Line In", "line"}, {"Broken", "nothing"}}, true);
    ProgramSettings.RecordDevice = 0;
    // The tests that wait for a length add one buffer of this size to it.
    ProgramSettings.RecordBufferFrames = 4096;
    NewProjektParams params;
    InitNewProjektParams(&params);
    // Two tracks, for the recording tests look for the take in the second.
    params.npp_TrackCount = 2;
    params.npp_FileName = "movie.MVP";
    params.npp_DirName = folder_.c_str();
    params.npp_SampleRate = 44100;
    movie_ = CreateProjekt(&params, 0);
    ASSERT_TRUE(movie_);
  }
  // Windows go before the projects they show, projects before the program base, and the
  // application object last. Each step copes with what a test has already taken away or never
  // made.
  void TearDown() override {
    if (CCaptureAudioDlg* window = CurrentCaptureAudioDialog()) {
      window->StopMonitoring();
      window->StopRecording();
      window->DestroyWindow();
    }
    JxPumpMessages();
    // The take is fetched before the slots are cleared, and the slots are cleared before it is
    // deleted, so that neither slot points to a deleted project.
    ProjektInfo* take = AudioInputUnits[0].aiu_Projekt[0];
    AudioInputUnits[0].aiu_Projekt[0] = AudioInputUnits[0].aiu_Projekt[1] = nullptr;
    // The movie goes first, since its objects may refer to the recorded project.
    if (movie_) DeleteProjekt(movie_);
    if (take) DeleteProjekt(take);
    // Whatever projects remain in the list are deleted from its head; the loop relies on each
    // deletion taking the project out and lowering the count.
    while (SampleBase && SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    JxWaveInUseConfiguration("", {}, false);
    InitialSettings.flags = savedOptions_;
    ProgramSettings.Flags2 = savedFlags2_;
    ProgramSettings.RecordBufferFrames = 8192;
    FreeProgramBase();
    app_->m_pMainWnd = nullptr;
    JxDestroyThreadWindows();
    app_.reset();
  }

  // Returns null if no window came up. The messages posted by the opening are handled before the
  // caller looks at the controls.
  CCaptureAudioDlg* Open() {
    OpenCaptureAudioDialog(movie_);
    JxPumpMessages();
    return CurrentCaptureAudioDialog();
  }
  // For a drop-down list the window text is the chosen entry, which is how the tests read the
  // quality.
  static std::string Text(HWND w, int id) {
    char text[512] = {};
    GetWindowText(GetDlgItem(w, id), text, sizeof text);
    return text;
  }
  // CB_GETLBTEXT takes no buffer size, so entries must stay below 128 characters.
  static std::vector<std::string> Entries(HWND w, int id) {
    std::vector<std::string> entries;
    HWND list = GetDlgItem(w, id);
    const auto count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[128] = {};
      SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.emplace_back(text);
    }
    return entries;
  }
  // The notification goes straight to the window and is handled before the call returns; whether
  // the button is enabled plays no part, so tests check that apart.
  static void Command(HWND w, int id) {
    SendMessage(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w, id)));
  }
  // CB_SETCURSEL sends no notification by itself, so the CBN_SELCHANGE a user's choice would cause
  // is sent by hand.
  static void Choose(HWND w, int id, int index) {
    SendMessage(GetDlgItem(w, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(w, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(w, id)));
  }

  std::unique_ptr<CWinApp> app_;
  CFrameWnd* frame_ = nullptr;
  ProjektInfo* movie_ = nullptr;
  std::string folder_;
  std::vector<int16_t> signal_;
  // Answers are queued before the command that asks, for nobody is there to press a button.
  ScriptedRequesters requesters_;
  uint32_t savedOptions_ = 0, savedFlags2_ = 0;
};

// The main window's "Record (R)" opens this window on the movie, a second
// time brings the hidden window back, and closing the movie closes it.
TEST_F(CaptureAudioDialogTest, TheMainWindowsRecordCommandOpensTheWindowOnTheMovie) {
  // The service slot is global: the test installs the capture services in it and puts the old ones
  // back at the end.
  const FeatureCommandServices saved = FeatureCommandServiceSlot().Get();
  InstallCaptureCommandServices();
  constexpr UINT kRecordCommand = 33192;
  EXPECT_TRUE(features::CanRun(FeatureArea::Capture, kRecordCommand, movie_));
  EXPECT_TRUE(features::Run(FeatureArea::Capture, kRecordCommand, movie_));
  JxPumpMessages();
  CCaptureAudioDlg* window = CurrentCaptureAudioDialog();
  ASSERT_NE(window, nullptr);
  // One object is reachable through two of its base classes, each with a global of its own; the
  // casts adjust the pointer so that the comparison holds.
  EXPECT_EQ(static_cast<CRecordPirv*>(window), CurrentRecordWindow());
  EXPECT_EQ(static_cast<RecordWindowOps*>(window), RecordWindow);
  EXPECT_EQ(window->m_pProjekt, movie_);
  EXPECT_TRUE(IsWindowVisible(window->GetSafeHwnd()));
  EXPECT_EQ(Entries(window->GetSafeHwnd(), CCaptureAudioDlg::kDeviceListId),
            (std::vector<std::string>{"Line In", "Broken"}));
  window->ShowWindow(SW_HIDE);
  EXPECT_TRUE(features::Run(FeatureArea::Capture, kRecordCommand, movie_));
  JxPumpMessages();
  EXPECT_EQ(CurrentCaptureAudioDialog(), window);
  EXPECT_TRUE(IsWindowVisible(window->GetSafeHwnd()));
  CloseRecordWindowOfProjekt(movie_);
  JxPumpMessages();
  // Closing has to clear all three global pointers, or a later command would find a dead window.
  EXPECT_EQ(CurrentCaptureAudioDialog(), nullptr);
  EXPECT_EQ(CurrentRecordWindow(), nullptr);
  EXPECT_EQ(RecordWindow, nullptr);
  FeatureCommandServiceSlot().Exchange(saved);
}

TEST_F(CaptureAudioDialogTest, TheQualitiesTheDeviceOffersWithCdAudioChosenAndTheFormatText) {
  CCaptureAudioDlg* window = Open();
  ASSERT_NE(window, nullptr);
  const HWND w = window->GetSafeHwnd();
  EXPECT_EQ(Entries(w, CCaptureAudioDlg::kDeviceListId), (std::vector<std::string>{"Line In", "Broken"}));
  EXPECT_EQ(Entries(w, CCaptureAudioDlg::kQualityId),
            (std::vector<std::string>{"AM Tuner", "FM Radio", "CD Audio", "DAT"}));
  EXPECT_EQ(Text(w, CCaptureAudioDlg::kQualityId), "CD Audio");
  // 44100 frames of 4 bytes are 176400 bytes a second, 172.27 when divided by 1024; at 48000 it is
  // 187.5.
  EXPECT_EQ(Text(w, CCaptureAudioDlg::kFormatTextId), "44.1 kHz, Stereo,  172.3kBps");
  // Mono keeps the stereo data rate in the text; a quality chosen turns mono off.
  window->SetRecordOptions(0, 1, 1, 0);
  window->ShowFormatText();
  EXPECT_EQ(Text(w, CCaptureAudioDlg::kFormatTextId), "44.1 kHz, Mono,  172.3kBps");
  Choose(w, CCaptureAudioDlg::kQualityId, 3);
  EXPECT_EQ(Text(w, CCaptureAudioDlg::kFormatTextId), "48.0 kHz, Stereo,  187.5kBps");
  EXPECT_EQ(window->m_nSampleRate, 48000) << "the recording's rate";
  // A device without the two radio formats offers CD Audio and DAT.
  Choose(w, CCaptureAudioDlg::kDeviceListId, 1);
  EXPECT_EQ(Entries(w, CCaptureAudioDlg::kQualityId), (std::vector<std::string>{"CD Audio", "DAT"}));
  EXPECT_EQ(Text(w, CCaptureAudioDlg::kQualityId), "CD Audio");
  EXPECT_EQ(ProgramSettings.RecordDevice, 1);
  EXPECT_TRUE(CCaptureAudioDlg::QualityOffered(0x88, 0));
  EXPECT_FALSE(CCaptureAudioDlg::QualityOffered(0xFFFFFFFF, 2));
  EXPECT_EQ(CCaptureAudioDlg::QualityRate(7), 0);
}

TEST_F(CaptureAudioDialogTest, TheAdvancedDialogGivesItsBoxesBackAfterOkAndCancelAlike) {
  CCaptureAudioDlg* window = Open();
  ASSERT_NE(window, nullptr);
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    // Each pass starts from the opposite of what the script sets; otherwise the Cancel pass could
    // succeed on values left by OK.
    window->SetRecordOptions(0, 0, 1, 0);
    std::string driver;
    // The script must exist before the command: the modal dialog holds the Command call until the
    // script has pressed a button in it.
    dialogtest::ModalScript script([&](HWND advanced) {
      driver = Text(advanced, CCaptureAudioAdv::kDriverInfoId);
      SendMessage(GetDlgItem(advanced, CCaptureAudioAdv::kNormalizeId), BM_SETCHECK, BST_CHECKED, 0);
      SendMessage(GetDlgItem(advanced, CCaptureAudioAdv::kMonoId), BM_SETCHECK, BST_CHECKED, 0);
      SendMessage(GetDlgItem(advanced, CCaptureAudioAdv::kRealtimeId), BM_SETCHECK, BST_UNCHECKED, 0);
      Command(advanced, button);
    });
    Command(window->GetSafeHwnd(), CCaptureAudioDlg::kAdvancedId);
    EXPECT_EQ(driver, "Line In");
    EXPECT_EQ(window->m_bNormalize, 1);
    EXPECT_EQ(window->m_bMono, 1);
    EXPECT_EQ(window->m_bRealtimeConvert, 0);
    EXPECT_EQ(window->m_nChannelMode, RECORD_CHANNELS_MONO);
  }
}

TEST_F(CaptureAudioDialogTest, ThreeSecondsFromTheInfileBecomeAWaveFileOfItsSamplesInTheMovie) {
  CCaptureAudioDlg* window = Open();
  ASSERT_NE(window, nullptr);
  const HWND w = window->GetSafeHwnd();
  window->m_strFolder = folder_ + "/chosen";
  // A typed name keeps only its name part.
  SetWindowText(GetDlgItem(w, CCaptureAudioDlg::kFileNameId), "/elsewhere/Interview.mp3");
  Command(w, CCaptureAudioDlg::kCaptureRecordId);
  // The poll pumps the messages itself, for the window shares this thread and could not act
  // otherwise.
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_FALSE(IsWindowEnabled(frame_->GetSafeHwnd())) << "the main window waits while recording";
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, Rec::kStopId)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, CCaptureAudioDlg::kQualityId)));
  // 132300 frames and one buffer of 4096 more, so that the take still has three seconds if the
  // last buffer is not kept.
  ASSERT_TRUE(jxtest::PollUntil([] { return AudioInputUnits[0].aiu_FramesSinceStart >= 3 * 44100 + 4096; },
                                [] { JxPumpMessages(); }));
  // A close request while recording leaves the window open.
  SendMessage(w, WM_CLOSE, 0, 0);
  ASSERT_EQ(CurrentCaptureAudioDialog(), window);
  requesters_.QueueAnswer(1);  // keep the take
  Command(w, Rec::kStopId);
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  EXPECT_TRUE(IsWindowEnabled(frame_->GetSafeHwnd()));
  EXPECT_FALSE(window->m_bRecording);

  // The walk starts at the second track of the movie, where the take is expected.
  PlayListEntry* take = FirstObject(TrackOfNode(NextNode(FirstNode(&movie_->pi_SampleInfoList))));
  ASSERT_NE(take, nullptr) << "the take lies in the movie";
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_NE(target, nullptr);
  const std::string path = FirstTrack(target)->si_Extension->fsi_Name;
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder_ + "/chosen"));
  EXPECT_EQ(fs::path(path).stem(), "Interview");
  // Read now, because the project is deleted before the file is compared.
  const int32_t frames = target->pi_Size;
  EXPECT_GE(frames, 3 * 44100);
  // The file, written out once the movie and the take are gone.
  DeleteProjekt(movie_);
  // Cleared so that TearDown does not delete the movie a second time; the slots below are cleared
  // for the same reason.
  movie_ = nullptr;
  AudioInputUnits[0].aiu_Projekt[0] = AudioInputUnits[0].aiu_Projekt[1] = nullptr;
  DeleteProjekt(target);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(file.size(), 44u);
  ASSERT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
  ASSERT_EQ(std::memcmp(file.data() + 8, "WAVE", 4), 0);
  size_t at = 12, data = 0, size = 0;
  // Chunks are walked by their lengths instead of assuming the samples at 44, as others may come
  // before them. Each header is 8 bytes, and a body of odd length is followed by a pad byte, which
  // (length & 1) skips.
  while (at + 8 <= file.size()) {
    const uint32_t length = U32(file, at + 4);
    if (std::memcmp(file.data() + at, "fmt ", 4) == 0) {
      EXPECT_EQ(U16(file, at + 8), 1) << "PCM";
      EXPECT_EQ(U16(file, at + 10), 2) << "channels";
      EXPECT_EQ(U32(file, at + 12), 44100u) << "rate";
      EXPECT_EQ(U16(file, at + 22), 16) << "bits";
    }
    if (std::memcmp(file.data() + at, "data", 4) == 0) {
      data = at + 8;
      size = length;
      break;
    }
    at += 8 + length + (length & 1);
  }
  ASSERT_GT(data, 0u);
  ASSERT_EQ(size, static_cast<size_t>(frames) * 4);
  ASSERT_LE(data + size, file.size());
  // The take must begin with the first sample of the infile. The comparison needs it to be no
  // longer than the eight seconds in signal_.
  EXPECT_EQ(std::memcmp(file.data() + data, signal_.data(), size), 0) << "the infile's samples";
}

// The advanced dialog's real-time conversion is what the import of the take
// reads: the sound rate option of the second option word, set or cleared as
// the recording starts; the other word keeps its bit.
TEST_F(CaptureAudioDialogTest, TheRealTimeConversionIsTheImportsSoundRateOption) {
  CCaptureAudioDlg* window = Open();
  ASSERT_NE(window, nullptr);
  const HWND w = window->GetSafeHwnd();
  const uint32_t savedFlags3 = InitialSettings.flags3;
  for (int realtime : {0, 1}) {
    SCOPED_TRACE(realtime);
    window->SetRecordOptions(0, 0, realtime, 0);
    // The option is set to the opposite of the expected outcome, so the start of the recording
    // must be what changes it.
    InitialSettings.flags3 = realtime ? 0u : FLAGS3_SOUND_RATE_ADAPTION;
    const uint32_t flags2 = ProgramSettings.Flags2;
    Command(w, CCaptureAudioDlg::kCaptureRecordId);
    ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
    EXPECT_EQ(InitialSettings.flags3 & FLAGS3_SOUND_RATE_ADAPTION, realtime ? FLAGS3_SOUND_RATE_ADAPTION : 0u);
    EXPECT_EQ(ProgramSettings.Flags2, flags2);
    requesters_.QueueAnswer(1);
    Command(w, Rec::kStopId);
    ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  }
  // The fixture does not save this word, so the test restores it.
  InitialSettings.flags3 = savedFlags3;
}

TEST_F(CaptureAudioDialogTest, WithNormalisingAskedForTheTakeComesToFullLevel) {
  CCaptureAudioDlg* window = Open();
  ASSERT_NE(window, nullptr);
  const HWND w = window->GetSafeHwnd();
  window->SetRecordOptions(1, 0, 1, 0);
  EXPECT_EQ(IsDlgButtonChecked(w, CCaptureAudioDlg::kNormalizeId), BST_CHECKED);
  Command(w, CCaptureAudioDlg::kCaptureRecordId);
  ASSERT_TRUE(jxtest::PollUntil([] { return IsRecording; }, [] { JxPumpMessages(); }));
  // One second is enough: the ramp repeats every 10000 frames, so its peak is in the take several
  // times over.
  ASSERT_TRUE(jxtest::PollUntil([] { return AudioInputUnits[0].aiu_FramesSinceStart >= 44100 + 4096; },
                                [] { JxPumpMessages(); }));
  requesters_.QueueAnswer(1);
  Command(w, Rec::kStopId);
  ASSERT_TRUE(jxtest::PollUntil([] { return !IsRecording; }, [] { JxPumpMessages(); }));
  PlayListEntry* take = FirstObject(TrackOfNode(NextNode(FirstNode(&movie_->pi_SampleInfoList))));
  ASSERT_NE(take, nullptr);
  ASSERT_NE(take->ple_SourceProjekt, nullptr);
  ProjektInfo* media = take->ple_SourceProjekt;
  // The infile peaks at 10000: the take is brought to full level.
  const double peak = FindMaxInTrack(FirstTrack(media), 0, media->pi_Size);
  // Without normalising the peak would be 10000; full level is a factor of about 3.28.
  EXPECT_GT(peak, 32000.0);
  EXPECT_LE(peak, 32767.0);
  EXPECT_NE(take->ple_Flags & 0x800u, 0u) << "the object is marked as changed";
}

// The window opens centred across the main window, its top 60 pixels below
// the main window's top, every time it shows (the sound-card window's own
// place at the work area's bottom right does not last); with no main window
// the work area stands in.
TEST_F(CaptureAudioDialogTest, TheWindowOpensCentredAcrossTheMainWindowSixtyPixelsBelowItsTop) {
  struct Case {
    const char* name;
    RECT main;  // empty: no main window
  };
  const Case cases[] = {
      {"over the whole screen", RECT{0, 0, 1920, 1080}},
      {"over a window to the right", RECT{700, 200, 1900, 1000}},
      {"over the work area", RECT{0, 0, 0, 0}},
  };
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The all-zero rectangle has no width, and thereby stands for no main window.
    const bool hasMain = c.main.right > c.main.left;
    if (hasMain)
      frame_->SetWindowPos(nullptr, c.main.left, c.main.top, c.main.right - c.main.left, c.main.bottom - c.main.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    app_->m_pMainWnd = hasMain ? frame_ : nullptr;
    const RECT around = hasMain ? c.main : work;
    // The first opening creates the window, the second brings back the one moved and hidden at the
    // end of the first.
    for (int opening = 0; opening < 2; ++opening) {
      SCOPED_TRACE(opening);
      CCaptureAudioDlg* window = Open();
      ASSERT_NE(window, nullptr);
      RECT at{};
      GetWindowRect(window->GetSafeHwnd(), &at);
      const int width = at.right - at.left;
      // For the second case a window 400 wide would stand at 700 + (1200 - 400) / 2 = 1100, with
      // its top at 260.
      EXPECT_EQ(at.left, around.left + (around.right - around.left - width) / 2);
      EXPECT_EQ(at.top, around.top + 60);
      EXPECT_GE(at.left, work.left);
      EXPECT_LE(at.right, work.right);
      EXPECT_LE(at.bottom, work.bottom);
      // Moved away and hidden, it comes back to the same place.
      window->SetWindowPos(nullptr, 5, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      window->ShowWindow(SW_HIDE);
    }
    // The next case must create its window afresh, under its own main window.
    if (CCaptureAudioDlg* window = CurrentCaptureAudioDialog()) window->DestroyWindow();
    JxPumpMessages();
  }
  app_->m_pMainWnd = frame_;
}

// The level meters' labels stand just under the meters.
TEST_F(CaptureAudioDialogTest, TheMeterLabelsStandJustUnderTheMeters) {
  CCaptureAudioDlg* window = Open();
  ASSERT_NE(window, nullptr);
  const HWND w = window->GetSafeHwnd();
  capturedlgtest::ExpectLevelLabelsJustUnderTheMeters(w);
}

}  // namespace
