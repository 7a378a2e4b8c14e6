// The quick export dialog, offscreen, over the MP4 module:
// - opening it (skin, lists, presets, description) and closing it, with 200
//   of the user's presets in the module's preset folder, beside the anchor:
//   the same dialog over a target whose preset folder is empty. Target:
//   within 2x of the anchor and under 250 ms.
// - the bit-rate and size recalculation after a typed bit rate (the module
//   told, the controls and the description refreshed). Target: within one
//   40 ms tick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "export/commands/ExportCommands.h"
#include "export/vidx_export_config/ExportPresets.h"
#include "export/vidx_export_config/QuickConfDialog.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"

namespace {

// The preset folder of the MP4 module for target 0 holds the presets; the
// one of target 67 ("Video") stays empty.
constexpr DWORD kWithPresets = 0, kEmpty = 67;

struct Setup {
  ProjektInfo* movie = nullptr;
  IJXVideoExport* module = nullptr;

  Setup() {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                 : std::filesystem::temp_directory_path();
    const std::filesystem::path home = base / "jxstudio-quickconfbench";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("JXSTUDIO_HOME", home.c_str(), 1);
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    InitProgramBase();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = "bench.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000 * 60;
    movie = CreateProjekt(&params, 0);
    module = CreateJxMpeg4Exporter();
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    info.vsi_Mask = VSI_KIND;
    module->GetExportInfo(&info, 0);
    // 200 presets of the module's own block, as the user saves them.
    IJXStatus* status = nullptr;
    module->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status));
    DWORD size[2] = {0, 0};  // 64 bits as two words
    status->GetStatusData(nullptr, size, 0);
    std::vector<char> block(size[0]);
    status->GetStatusData(block.data(), size, 0);
    status->Release();
    const std::filesystem::path folder = GetPresetFolder(info.vsi_Kind, kWithPresets, true);
    std::filesystem::create_directories(folder);
    std::ofstream names(folder / "translation.ini");
    for (int i = 0; i < 200; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Preset %03d", i);
      std::ofstream(folder / (std::string(name) + ".pru"), std::ios::binary).write(block.data(), size[0]);
      names << "[" << name << "]\nname=My preset " << i << "\n";
    }
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

SExportQuickConfData Record(DWORD target) {
  SExportQuickConfData record{};
  record.movie = Shared().movie;
  record.module = Shared().module;
  record.targetCode = target;
  std::snprintf(record.fileName, sizeof record.fileName, "/tmp/bench.mp4");
  return record;
}

void OpenAndClose(benchmark::State& state, DWORD target) {
  Setup& setup = Shared();
  (void)setup;
  int presets = -1;
  SetQuickExportDialogOpenedHook([&](CExportQuickConfDlg& dialog) {
    presets = dialog.Presets().GetCount();
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  for (auto _ : state) {
    SExportQuickConfData record = Record(target);
    CExportQuickConfDlg dialog;
    benchmark::DoNotOptimize(dialog.RunQuickConfig(&record));
    CWnd::DeleteTempMap();
  }
  SetQuickExportDialogOpenedHook(nullptr);
  state.counters["presets"] = presets;
}

void BM_QuickExportDialogOpen200Presets(benchmark::State& state) { OpenAndClose(state, kWithPresets); }
void BM_QuickExportDialogOpenNoPresets_Anchor(benchmark::State& state) { OpenAndClose(state, kEmpty); }

void BM_QuickExportBitrateTyped(benchmark::State& state) {
  SetQuickExportDialogOpenedHook([&](CExportQuickConfDlg& dialog) {
    CWnd* edit = dialog.GetDlgItem(CExportQuickConfDlg::kBitrateEdit);
    int n = 0;
    for (auto _ : state) {
      if (edit) edit->SetWindowText((n++ & 1) ? "1500" : "2500");
      dialog.OnBitrateEdited();
    }
    state.counters["estimate_bytes"] = static_cast<double>(dialog.GetEstimatedSize());
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  SExportQuickConfData record = Record(kEmpty);
  CExportQuickConfDlg dialog;
  dialog.RunQuickConfig(&record);
  SetQuickExportDialogOpenedHook(nullptr);
  CWnd::DeleteTempMap();
}

BENCHMARK(BM_QuickExportDialogOpen200Presets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickExportDialogOpenNoPresets_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickExportBitrateTyped)->Unit(benchmark::kMicrosecond);

}  // namespace
