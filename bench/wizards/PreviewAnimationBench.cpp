// Whether the style preview animation keeps its file's frame rate while the
// window it sits in is idle: a 12.5 frames-per-second clip (the size of a
// style's preview) played by the animation control on the window system's
// own timer, the message loop running for four seconds, and the pictures
// drawn per second set beside the file's rate (counter "ratio", 1.0 is the
// file's own rate).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "wizards/avictrl/CAVICtrl.h"

namespace {

constexpr double kFileRate = 12.5;

const std::string& Animation() {
  static std::string path;
  if (!path.empty()) return path;
  const std::string file = (std::filesystem::temp_directory_path() / "jx-bench-style-preview.avi").string();
  const std::string command =
      "ffmpeg -loglevel error -y -f lavfi -i "
      "\"color=c=0x00FF00:s=160x120:r=12.5:d=4,drawbox=x=20:y=20:w=120:h=80:color=0x3070C0:t=fill\" "
      "-c:v rawvideo -pix_fmt bgr24 \"" + file + "\"";
  if (std::system(command.c_str()) == 0) path = file;
  return path;
}

void BM_StylePreviewAnimationIdle(benchmark::State& state) {
  if (Animation().empty()) return state.SkipWithError("ffmpeg could not make the animation");
  double shownPerSecond = 0;
  for (auto _ : state) {
    HWND parent = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                 nullptr);
    CAVICtrl ctrl;
    ctrl.CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 20, 20, 160, 120, parent, nullptr);
    JxPumpMessages();
    if (ctrl.Open(Animation().c_str(), AVICTRL_STRETCH, RGB(0, 255, 0)) < 0) {
      state.SkipWithError("the animation did not open");
      break;
    }
    const int before = ctrl.FramesShown();
    const auto start = std::chrono::steady_clock::now();
    ctrl.Play(false);
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
      JxPumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    shownPerSecond = (ctrl.FramesShown() - before) / seconds;
    ctrl.DestroyWindow();
    DestroyWindow(parent);
  }
  state.counters["shown_per_s"] = shownPerSecond;
  state.counters["file_per_s"] = kFileRate;
  state.counters["ratio"] = shownPerSecond / kFileRate;
}
BENCHMARK(BM_StylePreviewAnimationIdle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
