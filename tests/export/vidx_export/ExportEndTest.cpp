// What an export does around its frames: it holds the screen saver off while
// it runs, records the written file's type and size in the usage statistics,
// shows the file in the media explorer when asked, hands it to the transfer
// target, opens it for the user when the settings ask, and shuts the
// computer down after it when it was set to; and the facade's configurator
// option.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/Requesters.h"
#include "export/commands/PlayOut.h"
#include "export/support/RawModule.h"
#include "export/vidx_export/Export.h"
#include "export/vidx_export/ExportEngine.h"
#include "export/vidx_export/ExportEngineServices.h"
#include "export/vidx_export/ExportOperations.h"
#include "export/vidx_export/ExportPreview.h"
#include "export/vidx_export_config/QuickConfDialog.h"
#include "platform/win/SystemPower.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

using exporttest::CountingSink;
using exporttest::RawModule;
namespace fs = std::filesystem;

std::vector<std::string> g_revealed;
int g_shutDowns = 0;
int g_inhibits = 0;

bool RecordingScreenSaver(bool inhibit, uint32_t* cookie) {
  if (inhibit) {
    ++g_inhibits;
    *cookie = 7;
  }
  return true;
}
bool NoSleepBus(bool, int*) { return false; }

// A sound module that notes whether the screen saver was held off while it
// was written to.
class WatchingModule : public RawModule {
 public:
  WatchingModule() : RawModule(64, 48, 25.0, audiotest::kRate, 2) { info.vsi_Flags = EXPORT_FLAG_AUDIO_ONLY; }
  HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                           DWORD options) override {
    if (!JxScreenSaverInhibited()) heldOff = false;
    return RawModule::WriteAudioBuffer(unit, position, samples, count, written, options);
  }
  bool heldOff = true;
};

// A program that writes its arguments, one a line, into `out`.
std::string Recorder(const fs::path& dir, const std::string& name, const fs::path& out) {
  const fs::path script = dir / name;
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << out.string() << "'\n";
  chmod(script.c_str(), 0755);
  return script.string();
}

class ExportEndTest : public audiotest::ThreeObjectMovieTest {
 protected:
  void SetUp() override {
    ThreeObjectMovieTest::SetUp();
    out_ = jxtest::ScratchDir("export-end");
    savedFree_ = SetExportFreeBytesFunc(nullptr);
    ExportEngineServices services;
    services.revealFile = [](const char* path) { g_revealed.emplace_back(path); };
    services.shutDownComputer = [] { ++g_shutDowns; };
    savedServices_ = ExportEngineServiceSlot().Exchange(services);
    savedSaver_ = JxSetScreenSaverBus(RecordingScreenSaver);
    savedSleep_ = JxSetSleepInhibitBus(NoSleepBus);
    savedFlags2_ = ProgramSettings.Flags2;
    g_revealed.clear();
    g_shutDowns = 0;
    g_inhibits = 0;
    ClearUsageLists();
    BuildMovie();
  }
  void TearDown() override {
    ProgramSettings.Flags2 = savedFlags2_;
    WriteProgramIniString("Install", "PhotoManagerPath", "");
    SetExportShellOpener(nullptr);
    ResetExportViewer();
    JxSetSleepInhibitBus(savedSleep_);
    JxSetScreenSaverBus(savedSaver_);
    ExportEngineServiceSlot().Exchange(savedServices_);
    SetExportFreeBytesFunc(savedFree_);
    ClearUsageLists();
    ThreeObjectMovieTest::TearDown();
  }

  ExportParams Params(RawModule& module, const std::string& name, ULONGLONG options = 0) {
    ExportParams p;
    InitExportParams(&p);
    p.ep_Project = movie_;
    p.ep_Exporter = &module;
    p.ep_Options = options;
    SetExportFileName(&p, (out_ / name).string().c_str());
    return p;
  }

  fs::path out_;
  ExportFreeBytesFunc savedFree_ = nullptr;
  ExportEngineServices savedServices_;
  JxScreenSaverBus savedSaver_ = nullptr;
  JxSleepInhibitBus savedSleep_ = nullptr;
  uint32_t savedFlags2_ = 0;
};

TEST_F(ExportEndTest, TheScreenSaverIsHeldOffWhileTheExportRunsAndLetGoAfterIt) {
  WatchingModule module;
  ExportParams p = Params(module, "held.raw");
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  EXPECT_EQ(g_inhibits, 1);
  EXPECT_TRUE(module.heldOff);
  EXPECT_FALSE(module.sound.empty());
  EXPECT_FALSE(JxScreenSaverInhibited());
  // A failed export lets it go as well.
  WatchingModule failing;
  failing.endResult = E_FAIL;
  ExportParams q = Params(failing, "failed.raw", EXPORT_OPT_SILENT);
  EXPECT_EQ(exporter.Run(&q), E_FAIL);
  EXPECT_EQ(g_inhibits, 2);
  EXPECT_TRUE(failing.heldOff);
  EXPECT_FALSE(JxScreenSaverInhibited());
}

TEST_F(ExportEndTest, AFinishedFileIsCountedByTypeAndSizeAndShownInTheExplorerWhenAsked) {
  struct Case {
    const char* name;
    bool sound;
    DWORD kind;
    ULONGLONG options;
    const char* type;
    const char* size;
    bool revealed;
  } cases[] = {
      // The test module keeps the sound to itself: its file stays empty.
      {"sound.raw", true, 0x1000, EXPORT_OPT_SHOW_IN_BROWSER, ".RAW", "01 0K-3K", true},
      // 16 frames of 64 x 48 pictures make 144 KiB.
      {"picture.Movie", false, 0x1000, EXPORT_OPT_SHOW_IN_BROWSER, ".MOVIE@64X48", "03 100K-500K", true},
      {"quiet.raw", true, 0x1000, 0, ".RAW", "01 0K-3K", false},
      {"special.raw", true, 0x20000, EXPORT_OPT_SHOW_IN_BROWSER, ".RAW", "01 0K-3K", false},
      {"special2.raw", true, 0x100000, EXPORT_OPT_SHOW_IN_BROWSER, ".RAW", "01 0K-3K", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearUsageLists();
    g_revealed.clear();
    RawModule module(64, 48, 25.0, audiotest::kRate, 2);
    if (c.sound) module.info.vsi_Flags = EXPORT_FLAG_AUDIO_ONLY;
    module.info.vsi_Kind = c.kind;
    ExportParams p = Params(module, c.name, c.options);
    CExport exporter;
    ASSERT_EQ(exporter.Run(&p), S_OK);
    const fs::path file = out_ / c.name;
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(GetUsageList("EXPORT_TYPES"), std::vector<std::string>{c.type});
    EXPECT_EQ(GetUsageList("EXPORTED_VIDEOSIZE"), std::vector<std::string>{std::string("ExportedVideoSize") + c.size});
    EXPECT_EQ(g_revealed, c.revealed ? std::vector<std::string>{file.string()} : std::vector<std::string>{});
  }
}

TEST_F(ExportEndTest, TheShutDownFollowsTheModeAndTheResult) {
  struct Case {
    DWORD mode;
    bool fails;
    int shutDowns;
  } cases[] = {
      {EXPORT_SHUTDOWN_NONE, false, 0},       {EXPORT_SHUTDOWN_NONE, true, 0},
      {EXPORT_SHUTDOWN_ON_SUCCESS, false, 1}, {EXPORT_SHUTDOWN_ON_SUCCESS, true, 0},
      {EXPORT_SHUTDOWN_ON_FAILURE, false, 0}, {EXPORT_SHUTDOWN_ON_FAILURE, true, 1},
      {EXPORT_SHUTDOWN_ALWAYS, false, 1},     {EXPORT_SHUTDOWN_ALWAYS, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.fails ? " failing" : ""));
    g_shutDowns = 0;
    WatchingModule module;
    if (c.fails) module.endResult = E_FAIL;
    ExportParams p = Params(module, "down.raw", EXPORT_OPT_SILENT);
    p.ep_ShutdownMode = c.mode;
    CExport exporter;
    EXPECT_EQ(exporter.Run(&p), c.fails ? E_FAIL : S_OK);
    EXPECT_EQ(g_shutDowns, c.shutDowns);
  }
}

TEST_F(ExportEndTest, TheFinishedFileOpensInTheViewerOrTheDesktopsProgramWhenTheSettingsAsk) {
  const fs::path viewerRecord = out_ / "viewer.txt", openerRecord = out_ / "opener.txt";
  WriteProgramIniString("Install", "PhotoManagerPath", Recorder(out_, "viewer", viewerRecord).c_str());
  ResetExportViewer();
  SetExportShellOpener(Recorder(out_, "opener", openerRecord).c_str());
  auto run = [&](const char* name, DWORD kind, ULONGLONG options, DWORD target = 0, DWORD shutdown = 0,
                 long cancelAt = -1) {
    WatchingModule module;
    module.info.vsi_Kind = kind;
    ExportParams p = Params(module, name, options);
    p.ep_TransferTarget = target;
    p.ep_ShutdownMode = shutdown;
    CountingSink sink;
    sink.cancelAt = cancelAt;
    p.ep_UserInterface = &sink;
    CExport exporter;
    return exporter.Run(&p);
  };
  // Without the setting, with a preview-less option, for a kind that is not
  // previewed, with a shut-down to follow or after a cancel nothing opens.
  ProgramSettings.Flags2 &= ~kExportResultPreviewFlag;
  ASSERT_EQ(run("off.raw", 0x1000, 0), S_OK);
  ProgramSettings.Flags2 |= kExportResultPreviewFlag;
  ASSERT_EQ(run("nopreview.raw", 0x1000, EXPORT_OPT_NO_PREVIEW), S_OK);
  ASSERT_EQ(run("silent.raw", 0x1000, EXPORT_OPT_SILENT), S_OK);
  ASSERT_EQ(run("unlisted.raw", 0x4, 0), S_OK);
  ASSERT_EQ(run("shutdown.raw", 0x1000, 0, 0, EXPORT_SHUTDOWN_ALWAYS), S_OK);
  EXPECT_EQ(run("cancelled.raw", 0x1000, 0, 0, 0, 3), static_cast<HRESULT>(0x80040006));
  // A movie file goes to the viewer, kind 2 to the desktop's program for it.
  ASSERT_EQ(run("shown.raw", 0x1000, 0), S_OK);
  ASSERT_EQ(run("typed.raw", 2, 0), S_OK);
  // The programs write their line after they made their file: wait for the whole line.
  auto wrote = [](const fs::path& record) {
    const std::string text = fs::exists(record) ? jxtest::ReadFileText(record) : std::string();
    return !text.empty() && text.back() == '\n';
  };
  ASSERT_TRUE(jxtest::WaitFor("the viewer", [&] { return wrote(viewerRecord); }));
  ASSERT_TRUE(jxtest::WaitFor("the desktop's opener", [&] { return wrote(openerRecord); }));
  EXPECT_EQ(jxtest::ReadFileText(viewerRecord), (out_ / "shown.raw").string() + "\n");
  EXPECT_EQ(jxtest::ReadFileText(openerRecord), (out_ / "typed.raw").string() + "\n");
  EXPECT_EQ(g_shutDowns, 1);
}

TEST_F(ExportEndTest, TheWrittenFileGoesToTheMailClientAfterTheExport) {
  const fs::path bin = out_ / "bin", record = out_ / "mail.txt";
  fs::create_directories(bin);
  Recorder(bin, "xdg-email", record);
  const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
  WatchingModule module;
  ExportParams p = Params(module, "mailed.raw");
  p.ep_TransferTarget = kPlayOutMail;
  const LONG before = CPlayOutEngine::MailedFileCount();
  CExport exporter;
  const HRESULT hr = exporter.Run(&p);
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(jxtest::ReadFileText(record), "--attach\n" + (out_ / "mailed.raw").string() + "\n");
  EXPECT_EQ(CPlayOutEngine::MailedFileCount(), before + 1);
  // A target without a transfer fails the export, which keeps its file.
  WatchingModule other;
  ExportParams q = Params(other, "beamed.raw", EXPORT_OPT_SILENT);
  q.ep_TransferTarget = kPlayOutInfrared;
  EXPECT_EQ(exporter.Run(&q), E_FAIL);
  EXPECT_TRUE(fs::exists(out_ / "beamed.raw"));
}

// The facade's configurator option: a record that asks for the dialog and is
// ready-made at once is refused before any dialog or file; a module without
// settings cannot be configured and nothing is written.
TEST_F(ExportEndTest, TheFacadeRunsTheConfiguratorOnlyForARecordThatAsksForIt) {
  int dialogs = 0;
  const QuickExportDialogHook saved = SetQuickExportDialogOpenedHook([&](CExportQuickConfDlg&) { ++dialogs; });
  WatchingModule both;
  ExportParams p = Params(both, "both.raw", EXPORT_OPT_CONFIGURATOR | EXPORT_OPT_READY_MADE | EXPORT_OPT_SILENT);
  CExport exporter;
  EXPECT_EQ(exporter.Run(&p), E_INVALIDARG);
  LONG count = 0;
  EXPECT_EQ(exporter.GetFileCount(&count), E_FAIL);
  EXPECT_EQ(count, -1);
  WatchingModule plain;
  ExportParams q = Params(plain, "plain.raw", EXPORT_OPT_CONFIGURATOR | EXPORT_OPT_SILENT);
  EXPECT_TRUE(FAILED(exporter.Run(&q)));
  SetQuickExportDialogOpenedHook(saved);
  EXPECT_EQ(dialogs, 0);
  EXPECT_FALSE(fs::exists(out_ / "both.raw"));
  EXPECT_FALSE(fs::exists(out_ / "plain.raw"));
  EXPECT_EQ(both.refs, 1u);
  EXPECT_EQ(plain.refs, 1u);
}

}  // namespace
