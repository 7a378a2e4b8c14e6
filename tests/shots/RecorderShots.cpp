// The TV & Media Center window on the simulated digital receiver, which plays
// a transport stream ffmpeg makes: the live picture, and a recording running
// for a minute and a half.
#include "Shots.h"

#include <ctime>
#include <filesystem>

#include "core/settings/ProgramSettings.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/services/MonitorServices.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/VideoRecorder.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

class RecorderScene {
 public:
  RecorderScene() {
    const std::string source = readerfix::FfmpegFixture(
        "recorder-shot.ts", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "120", "-vf", "eq=saturation=0.8", "-c:v", "mpeg2video",
                             "-q:v", "3", "-bf", "0", "-g", "25", "-an", "-f", "mpegts"});
    folder_ = fs::temp_directory_path() / "jx-shots-recorder";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", folder_.string().c_str());
    now_ = 1'173'294'000;  // 7 Mar 2007, evening
    JxSetRecorderClock([this] { return now_; });
    guide_ = std::make_unique<CExtRecCtrl>((folder_ / "JX_RecEventList.log").string());
    previousGuide_ = SetRecorderGuide(guide_.get());
    SetRecorderCaptureFactory([source] { return std::make_unique<CSimulatedRecorderCapture>(source, 2); });
    OpenVideoRecorderWindow();
    if (CRecorder* recorder = GetRecorderWindow()) recorder->SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  ~RecorderScene() {
    CloseVideoRecorderWindow();
    DestroyMainVideoMonitor();
    SetRecorderCaptureFactory(nullptr);
    SetRecorderGuide(previousGuide_);
    JxSetRecorderClock(nullptr);
    ProgramSettings.MyTVPath[0] = 0;
    fs::remove_all(folder_);
  }
  void Advance(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      ++now_;
      if (CRecorder* r = GetRecorderWindow()) ::SendMessage(r->m_hWnd, WM_TIMER, TIMER_RECORD_POLL, 0);
    }
  }

 private:
  fs::path folder_;
  time_t now_ = 0;
  std::unique_ptr<CExtRecCtrl> guide_;
  CExtRecCtrl* previousGuide_ = nullptr;
};

void LiveShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene;
  scene.Advance(7);
  if (CRecorder* recorder = GetRecorderWindow()) run.Grab(recorder->m_hWnd);
}

void RecordingShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene;
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
  scene.Advance(95);
  run.Grab(recorder->m_hWnd);
}

std::vector<Shot> RecorderShotTable() {
  return {
      {"recorder-live", "TV & Media Center: the live picture of a digital receiver", LiveShot},
      {"recorder-recording", "TV & Media Center: a recording running for a minute and a half", RecordingShot},
  };
}

const ShotGroup kRecorderShots("75-recorder", RecorderShotTable);

}  // namespace
}  // namespace shots
