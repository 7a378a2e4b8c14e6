// The TV & Media Center's test fixture: the simulated receiver playing a
// transport stream ffmpeg makes, the recorder's clock in the test's hands, a
// planned recordings list of the test's own and the window's settings kept.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "audio/playback/PlaybackCommands.h"
#include "core/settings/ProgramSettings.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/ImportFixture.h"
#include "monitor/services/MonitorServices.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Threads.h"
#include "project/avd/ProjektDescription.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/RecordNameDialog.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/VideoRecorder.h"

namespace recordertest {

namespace fs = std::filesystem;

// A media page opens on its start page: its Folders button (the page's last
// folder) opens the page's list and bar, as the user does.
inline void OpenPageFolders(CRecorder* recorder) {
  CVCRExplorerStartDialog* start = recorder ? recorder->ExplorerStartDialog() : nullptr;
  if (!start || !recorder->IsExplorerStartPageVisible()) return;
  const UINT id = start->TemplateId();
  const int folders = id == IDD_EXPLORER_START_PHOTOS  ? IDC_EXPLORER_START_PHOTO_FOLDERS
                      : id == IDD_EXPLORER_START_AUDIO ? IDC_EXPLORER_START_MUSIC_FOLDERS
                                                       : IDC_EXPLORER_START_VIDEO_FOLDERS;
  ::SendMessage(start->m_hWnd, WM_COMMAND, MAKEWPARAM(folders, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(start->m_hWnd, folders)));
}

// 75 seconds of a moving test picture, one picture every 40 ms, no sound.
inline std::string SourceStream() {
  return readerfix::FfmpegFixture("recorder-source.ts",
                                  {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t", "75", "-c:v",
                                   "mpeg2video", "-bf", "0", "-g", "25", "-an", "-f", "mpegts"});
}

inline uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

class RecorderTest : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    // Media projects free what a recording keeps of the guide with them, as in the program.
    InstallVideoDescriptionServices();
    source_ = SourceStream();
    ASSERT_FALSE(source_.empty());
    now_ = CTime(2007, 3, 7, 20, 0, 0).GetTime();
    JxSetRecorderClock([this] { return now_; });
    guide_ = std::make_unique<CExtRecCtrl>(Path("JX_RecEventList.log"));
    previousGuide_ = SetRecorderGuide(guide_.get());
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", Path("tv").c_str());
    savedFlags_ = ProgramSettings.VidRecFlags;
    savedMode_ = ProgramSettings.VidRecMCStartMode;
    std::copy(std::begin(ProgramSettings.VidRecVideoMonitor), std::end(ProgramSettings.VidRecVideoMonitor), savedPlace_);
    // The window opens on the TV page.
    ProgramSettings.VidRecMCStartMode = 1;
    UseReceiver(0);
    answerNames_ = true;
    nameHook_ = SetWindowsHookEx(WH_CALLWNDPROCRET, &RecorderTest::AnswerName, nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    UnhookWindowsHookEx(nameHook_);
    // What the test started playing stops, also after a failed assertion,
    // and the play toggle rests for the next test's Play.
    StopPlayback(3);
    JxPumpMessages();
    CloseVideoRecorderWindow();
    DestroyMainVideoMonitor();
    SetRecorderCaptureFactory(nullptr);
    SetRecorderGuide(previousGuide_);
    guide_.reset();
    JxSetRecorderClock(nullptr);
    ProgramSettings.MyTVPath[0] = 0;
    ProgramSettings.VidRecFlags = savedFlags_;
    ProgramSettings.VidRecMCStartMode = savedMode_;
    std::copy(std::begin(savedPlace_), std::end(savedPlace_), ProgramSettings.VidRecVideoMonitor);
    ImportTest::TearDown();
  }

  void UseReceiver(int32_t networkType) {
    const std::string source = source_;
    SetRecorderCaptureFactory([source, networkType] {
      return std::make_unique<CSimulatedRecorderCapture>(source, networkType);
    });
  }
  CRecorder* Open() {
    EXPECT_TRUE(OpenVideoRecorderWindow());
    JxPumpMessages();
    return GetRecorderWindow();
  }
  // A press and release of the left button on a control of the window or
  // of its bars, queued; Click also lets the window take them.
  static void PostClick(int id) {
    HWND item = GetRecorderWindow()->FindControl(id == ID_RECORDER_CLOSE ? ID_RECORDER_CLOSE_MC : id);
    ASSERT_NE(item, nullptr);
    RECT r{};
    ::GetClientRect(item, &r);
    const LPARAM where = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessage(item, WM_LBUTTONUP, 0, where);
  }
  static void Click(int id) {
    PostClick(id);
    JxPumpMessages();
  }
  // The recorder's clock goes on second by second, each with its poll.
  void Advance(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      ++now_;
      if (CRecorder* r = GetRecorderWindow()) ::SendMessage(r->m_hWnd, WM_TIMER, TIMER_RECORD_POLL, 0);
    }
  }
  std::vector<std::string> MoviesIn(const std::string& folder) const {
    std::vector<std::string> movies;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
      if (entry.path().extension() == ".LRF") movies.push_back(entry.path().string());
    return movies;
  }

  // Every recording made at once asks for its movie's name when it ends:
  // unless a test answers itself, the user gives the recorded file's own
  // name and presses OK.
  static LRESULT AnswerName(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == 0 && answerNames_ && call->message == WM_INITDIALOG &&
        ::GetDlgItem(call->hwnd, IDC_RECORD_NAME_EDIT) && ::GetDlgItem(call->hwnd, IDC_RECORD_NAME_DELETE)) {
      char text[300] = {};
      ::GetDlgItemText(call->hwnd, IDC_RECORD_NAME_EDIT, text, sizeof text);
      ::SetDlgItemText(call->hwnd, IDC_RECORD_NAME_EDIT, text[0] == '_' ? text + 1 : text);
      ::PostMessage(call->hwnd, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline bool answerNames_ = true;
  HHOOK nameHook_ = nullptr;

  std::string source_;
  time_t now_ = 0;
  std::unique_ptr<CExtRecCtrl> guide_;
  CExtRecCtrl* previousGuide_ = nullptr;
  int32_t savedFlags_ = 0;
  int32_t savedMode_ = 0;
  int32_t savedPlace_[4] = {};
};

}  // namespace recordertest
