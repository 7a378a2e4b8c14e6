// The bridge to the disc maker library, driven by a scripted library: the
// init record and the callback table it is handed, the refusals of the
// start-up, the callbacks' record checks and result codes, and the disc
// types switched with their encoder settings kept per type.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ConfigFiles.h"
#include "core/system/Requesters.h"
#include "disc/cdrburn/Burner.h"
#include "disc/cdrburn/DiscBurn.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscHostServices.h"
#include "disc/discmaker/DiscMakerEdit.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/discmaker/DiscRequests.h"
#include "export/vidx_export/ExportEngineServices.h"
#include "export/vidx_export/ExportLog.h"
#include "export/vidx_export_config/EncoderSettingsDialog.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "gui/legacy/requester/CReq.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Objects.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/vfx/VFX.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/HandedPointers.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "model/records/ProjektFunctions.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

namespace {

using namespace jx::disc;
using namespace jx::discmaker;

constexpr uint32_t kMultiDiscSize = 1296;

class DiscBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    script_ = dlopen((JxProgramDir() + "/discmaker-script.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(script_, nullptr) << dlerror();
    Fn<void (*)()>("ScriptReset")();
    SetDiscMakerLibraryName("discmaker-script.so");
  }
  void TearDown() override {
    ExitDiscMaker();
    UnloadDiscMakerLibrary();
    DiscState() = DiscMakerState{};
    SetDiscMakerLibraryName("");
    if (script_) dlclose(script_);
    FreeProgramBase();
  }
  template <class F>
  F Fn(const char* name) {
    return reinterpret_cast<F>(dlsym(script_, name));
  }
  std::string Calls() { return Fn<const char* (*)()>("ScriptCalls")(); }
  const CallbackTable& Table() { return *Fn<const CallbackTable* (*)()>("ScriptCallbacks")(); }
  template <class F>
  F Slot(int slot) {
    return reinterpret_cast<F>(Table().slot[slot]);
  }

  void* script_ = nullptr;
};

TEST_F(DiscBridgeTest, TheLibraryGetsTheInitRecordAndTheCallbackTableAndMakesTheFirstDisc) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  ASSERT_TRUE(IsDiscMakerLoaded());
  const InitRecord& init = *Fn<const InitRecord* (*)()>("ScriptInitRecord")();
  EXPECT_EQ(init.cbSize, 24u);
  EXPECT_EQ(init.flags, 0x09030088u);
  EXPECT_STREQ(Fn<const char* (*)()>("ScriptMakerText")(), "KORVA disc maker");
  EXPECT_EQ(Table().cbSize, 196u);
  for (int slot : {2, 3, 4, 5, 13, 14, 15, 18, 20, 25, 27, 29, 30, 35, 38, 41, 42, 43, 44})
    EXPECT_NE(Table().slot[slot], nullptr) << "slot " << slot;
  for (int slot : {39, 40, 47, 48}) EXPECT_EQ(Table().slot[slot], nullptr) << "slot " << slot;
  // The start: version, folder, the disc under the disc project's name, its
  // last type told and its norm sent.
  const std::string calls = Calls();
  EXPECT_EQ(calls.rfind("InitDMDLL 24\nGetDllVersionNr\nSetTempDir folder\nCreateVideoDisc 100 ", 0), 0u) << calls;
  EXPECT_NE(calls.find("SetDiscType 7 0\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("SetVideoDiscProp 7 mask 4 norm 0\n"), std::string::npos) << calls;
  EXPECT_EQ(GetDiscHandle(GetDiscProjekt()), 7u);
  EXPECT_EQ(GetProjektChangeCount(GetDiscProjekt()), 0);
  EXPECT_EQ(GetCurrentDiscType(), 0u);

  // The small callbacks.
  EXPECT_EQ(Slot<int32_t (*)()>(13)(), 0);
  EXPECT_EQ(Slot<int32_t (*)()>(20)(), 1);
  EXPECT_EQ(Slot<int32_t (*)()>(41)(), 1);
  EXPECT_EQ(Slot<int32_t (*)()>(43)(), 2);
  EXPECT_STREQ(Slot<GetErrorTextCallback>(15)(-5), "Error -5");
  auto filter = Slot<int32_t (*)(int32_t, char*, int32_t)>(29);
  char buffer[64];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(filter(3, buffer, 10), 2);
  EXPECT_EQ(buffer[0], 'x');  // untouched
  EXPECT_EQ(filter(1, nullptr, 10), 1);
  ASSERT_EQ(filter(1, buffer, 10), 0);
  EXPECT_EQ(std::string(buffer, 9), "Video fil");
  EXPECT_EQ(buffer[9], 0);
  ASSERT_EQ(filter(1, buffer, 20), 0);
  EXPECT_EQ(std::string(buffer, 11), "Video files");
  EXPECT_EQ(buffer[11], 0);  // the "|" became a zero

  // The library's pending function is run on request, and only with the library.
  Fn<void (*)()>("ScriptReset")();
  CallDiscMakerFunction();
  EXPECT_EQ(Calls(), "CallFunction 0 none\n");
  ExitDiscMaker();
  UnloadDiscMakerLibrary();
  Fn<void (*)()>("ScriptReset")();
  CallDiscMakerFunction();
  EXPECT_EQ(Calls(), "");
}

TEST_F(DiscBridgeTest, TheBufferedConversionIsOfferedOnlyWhenTheSettingAsksForIt) {
  for (const int setting : {-1, 0, 1, 3}) {
    ASSERT_TRUE(WriteConfigFileInt(kConfigProgramIni, "Special", "UseDp4BufferBurn", setting));
    ASSERT_TRUE(InitDiscMaker(nullptr));
    EXPECT_EQ(Table().slot[48] != nullptr, setting > 0) << setting;
    ExitDiscMaker();
    UnloadDiscMakerLibrary();
  }
}

TEST_F(DiscBridgeTest, AnOldOrRefusingLibraryIsUnloadedAndAnAbsentOneIsNoError) {
  ScriptedRequesters requesters;
  Fn<void (*)(uint32_t)>("ScriptSetVersion")(0x20005);
  EXPECT_FALSE(InitDiscMaker(nullptr));
  EXPECT_FALSE(IsDiscMakerLoaded());
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "Wrong version of VORIvedi.dll");

  requesters.Clear();
  Fn<void (*)()>("ScriptReset")();
  Fn<void (*)(int32_t)>("ScriptSetInitAnswer")(1);
  EXPECT_FALSE(InitDiscMaker(nullptr));
  EXPECT_FALSE(IsDiscMakerLoaded());
  EXPECT_EQ(Calls(), "InitDMDLL 24\n");  // nothing after the refusal
  EXPECT_TRUE(requesters.Shown().empty());

  // A library that is not there, or a name that is not a plain file name.
  for (const char* name : {"nothing-here.so", "../bin/discmaker-script.so"}) {
    SetDiscMakerLibraryName(name);
    EXPECT_TRUE(InitDiscMaker(nullptr)) << name;
    EXPECT_FALSE(IsDiscMakerLoaded()) << name;
    EXPECT_EQ(GetDiscHandle(GetDiscProjekt()), 0u);
  }
  EXPECT_TRUE(requesters.Shown().empty());
}

TEST_F(DiscBridgeTest, EveryCallbackChecksItsRecordsAndAnswersItsSmallCodes) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  auto convert = Slot<ConvertMovieCallback>(2);
  ConvertInfo info{};
  ContentFormat format{};
  format.cbSize = kContentFormatSize;
  int notAMovie = 0;
  struct Case {
    const char* what;
    uint32_t size;
    bool withInfo;
    int32_t expected;
  };
  for (const Case& c : {Case{"no request", 2120, false, 1}, Case{"a request of 2119 bytes", 2119, true, 3},
                        Case{"a request of 2121 bytes", 2121, true, 3}, Case{"no loaded movie", 2120, true, 1}}) {
    info = ConvertInfo{};
    info.cbSize = c.size;
    EXPECT_EQ(convert(&notAMovie, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.withInfo ? &info : nullptr, &format, nullptr, nullptr,
                      nullptr),
              c.expected)
        << c.what;
  }
  ConvertInfoBuf buffered{};
  buffered.cbSize = 20;
  EXPECT_EQ(CBConvertMovieBuffered(&notAMovie, 0, &buffered, &format, nullptr, nullptr, nullptr), 3);
  EXPECT_EQ(CBConvertMovieBuffered(&notAMovie, 0, nullptr, &format, nullptr, nullptr, nullptr), 1);
  info = ConvertInfo{};
  info.cbSize = 2119;
  EXPECT_EQ(Slot<decltype(&CBConvertVideofile)>(27)("x.mpg", 0, 0, 0, 0, 0, 0, 0, 0, 0, &info, &format, nullptr,
                                                    nullptr, nullptr),
            3);
  // Saving and loading movies: something that is no movie.
  char path[260] = "proposed";
  EXPECT_EQ(Slot<SaveMovieCallback>(3)(&notAMovie, path), 5);
  EXPECT_EQ(Slot<LoadMovieCallback>(4)("/no/such/movie.LRF", 2, nullptr), nullptr);  // nothing is deleted
}

// The library's encoder settings request opens the dialog of the disc type
// over the disc exporter; what the user does in it decides the answer.
TEST_F(DiscBridgeTest, TheEncoderSettingsRequestOpensTheDialogOfTheDiscType) {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  struct HookReset {
    ~HookReset() {
      SetEncoderDialogOpenedHook(nullptr);
      JxDestroyThreadWindows();
      CWnd::DeleteTempMap();
    }
  } reset;
  ASSERT_TRUE(InitDiscMaker(nullptr));
  auto show = Slot<int32_t (*)()>(5);
  ASSERT_NE(show, nullptr);
  std::vector<std::string> opened;
  auto answer = [&opened](UINT button, bool antiFlicker) {
    SetEncoderDialogOpenedHook([&opened, button, antiFlicker](CRavuRoreBase& dialog) {
      opened.push_back(dynamic_cast<CRavuRoreConfigDlg*>(&dialog)  ? "mpeg"
                       : dynamic_cast<CRavuRoreWm2Dlg*>(&dialog) ? "wm"
                                                                 : "other");
      HWND w = dialog.GetSafeHwnd();
      if (GetDlgItem(w, CRavuRoreConfigDlg::kAntiFlicker))
        CheckDlgButton(w, CRavuRoreConfigDlg::kAntiFlicker, antiFlicker ? BST_CHECKED : BST_UNCHECKED);
      SendMessage(w, WM_COMMAND, button, 0);
    });
  };

  // DVD: the MPEG dialog; OK takes the anti-flicker switch and the norm is sent again.
  ASSERT_EQ(DiscState().options.antiFlicker, 1);
  Fn<void (*)()>("ScriptReset")();
  answer(IDOK, false);
  EXPECT_EQ(show(), 0);
  EXPECT_EQ(opened, std::vector<std::string>{"mpeg"});
  EXPECT_EQ(DiscState().options.antiFlicker, 0);
  EXPECT_NE(Calls().find("SetVideoDiscProp 7 mask 4 norm 0\n"), std::string::npos) << Calls();
  // Its "Adapt bit rate" button adapts the rate to the disc project.
  bool adaptEnabled = false;
  std::string adaptCalls;
  SetEncoderDialogOpenedHook([&](CRavuRoreBase& dialog) {
    CWnd* adapt = dialog.GetSkinnedControl(CRavuRoreConfigDlg::kAdaptBitrate);
    adaptEnabled = adapt && adapt->IsWindowEnabled();
    Fn<void (*)()>("ScriptReset")();
    SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, CRavuRoreConfigDlg::kAdaptBitrate, 0);
    adaptCalls = Calls();
    SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  {
    ScriptedRequesters requesters;
    EXPECT_EQ(ShowDiscEncoderSettingsDialog(), 1);
  }
  EXPECT_TRUE(adaptEnabled);
  EXPECT_NE(adaptCalls.find("QueryDiscMetrics"), std::string::npos) << "the adaption asks for the disc's figures";
  // Cancel takes nothing and answers 1; the library hears 0 all the same.
  answer(IDCANCEL, true);
  EXPECT_EQ(ShowDiscEncoderSettingsDialog(), 1);
  EXPECT_EQ(DiscState().options.antiFlicker, 0);
  EXPECT_EQ(show(), 0);

  // The Windows Media HD discs open the Windows Media dialog over their
  // module; OK answers 0 and the library hears 0.
  for (const uint32_t type : {8u, 9u}) {
    opened.clear();
    ASSERT_EQ(SwitchDiscType(type, false, 0), S_OK) << type;
    answer(IDOK, false);
    EXPECT_EQ(ShowDiscEncoderSettingsDialog(), 0) << type;
    EXPECT_EQ(opened, std::vector<std::string>{"wm"}) << type;
    answer(IDCANCEL, false);
    EXPECT_EQ(show(), 0) << type;
    EXPECT_EQ(opened, (std::vector<std::string>{"wm", "wm"})) << type;
  }

  // The picture discs have no encoder dialog, and without a disc exporter the
  // library's request is answered 3.
  opened.clear();
  ASSERT_EQ(SwitchDiscType(5, false, 0), S_OK);
  EXPECT_EQ(ShowDiscEncoderSettingsDialog(), E_FAIL);
  EXPECT_EQ(show(), 0);
  EXPECT_TRUE(opened.empty());
  ReleaseDiscExporter();
  EXPECT_EQ(show(), 3);
  EXPECT_EQ(ShowDiscEncoderSettingsDialog(), E_FAIL);
  EXPECT_TRUE(opened.empty());
}

TEST_F(DiscBridgeTest, DiscTypesSwitchWithTheLibraryAndKeepTheirEncoderSettingsPerType) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  ASSERT_NE(GetDiscExporter(), nullptr);  // DVD's MPEG module
  EXPECT_EQ(GetDiscContentFormatCode(), 27u | 0x400u);
  const CallbackTable table = Table();
  Fn<void (*)()>("ScriptReset")();

  // The VCD types need a program the library misses: the choice is refused
  // with the package named.
  IJXVideoExport* mpeg = GetDiscExporter();
  {
    ScriptedRequesters requesters;
    EXPECT_FALSE(SelectDiscTypeByCommand(2886));
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_NE(requesters.Shown()[0].text.find("\"vcdimager\""), std::string::npos) << requesters.Shown()[0].text;
    EXPECT_EQ(GetCurrentDiscType(), 0u);
  }
  // SVCD by its menu command, switched without the check: the library is
  // told, the module stays.
  ASSERT_EQ(SwitchDiscType(2, true, 1), S_OK);
  DiscState().command = 2885;
  EXPECT_EQ(GetCurrentDiscType(), 2u);
  EXPECT_EQ(GetDiscExporter(), mpeg);
  EXPECT_EQ(GetDiscContentFormatCode(), 29u | 0x400u);
  EXPECT_NE(Calls().find("SetDiscType 7 2\n"), std::string::npos) << Calls();
  // The DVD's settings were stored under their own key when the type changed.
  char key[260];
  ASSERT_EQ(BuildEncoderStateKey(key, sizeof key, 0), S_OK);
  HKEY handle = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, key, &handle), ERROR_SUCCESS) << key;
  RegCloseKey(handle);
  ASSERT_EQ(BuildEncoderStateKey(key, sizeof key, 10), S_OK);
  EXPECT_NE(std::string(key).find("\\DiscMaker\\EncoderState-0a"), std::string::npos) << key;
  // One character too few: the key does not fit and the buffer keeps the disc maker key.
  const size_t fits = std::strlen(key) + 1;
  char small[260];
  EXPECT_EQ(BuildEncoderStateKey(small, fits - 1, 10), E_FAIL);
  EXPECT_EQ(std::string(small), std::string(key).substr(0, std::string(key).find("\\EncoderState")));

  // An unknown command changes nothing but the stored command.
  EXPECT_FALSE(SelectDiscTypeByCommand(1234));
  EXPECT_EQ(GetCurrentDiscType(), 2u);
  EXPECT_EQ(GetCurrentDiscTypeCommand(), 1234u);

  // A type the program does not have falls back to DVD and tells the library.
  Fn<void (*)()>("ScriptReset")();
  EXPECT_EQ(SwitchDiscType(12, false, 1), S_OK);
  EXPECT_EQ(GetCurrentDiscType(), 0u);
  EXPECT_EQ(GetDiscContentFormatCode(), 27u | 0x400u);
  EXPECT_NE(Calls().find("SetDiscType 7 0\n"), std::string::npos) << Calls();
  // HD 720 keeps the module and encodes nothing.
  EXPECT_EQ(SwitchDiscType(6, false, 1), S_OK);
  EXPECT_EQ(GetDiscExporter(), mpeg);
  EXPECT_EQ(GetDiscContentFormatCode(), 0x400u);

  // WMV HD takes the Windows Media module at its disc preset; the
  // multi-disc keeps that module.
  ASSERT_EQ(SwitchDiscType(8, false, 1), S_OK);
  IJXVideoExport* windowsMedia = GetDiscExporter();
  ASSERT_NE(windowsMedia, nullptr);
  EXPECT_EQ(GetDiscContentFormatCode(), 53u | 0x400u);
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_ALL;
  ASSERT_EQ(windowsMedia->GetExportInfo(&info, 0), S_OK);
  EXPECT_EQ(info.vsi_Kind, 32u);
  EXPECT_EQ(info.vsi_Frame.right, 1280);
  EXPECT_EQ(info.vsi_Frame.bottom, 720);
  ASSERT_EQ(SwitchDiscType(9, false, 1), S_OK);
  EXPECT_EQ(GetDiscExporter(), windowsMedia);
  ASSERT_EQ(SwitchDiscType(0, false, 1), S_OK);

  // The library's own change of type is followed without telling it back.
  Fn<void (*)()>("ScriptReset")();
  Fn<void (*)(uint32_t)>("ScriptSetDiscType")(1);
  EXPECT_EQ(reinterpret_cast<DiscTypeChangedCallback>(table.slot[35])(), 0);
  EXPECT_EQ(GetCurrentDiscType(), 1u);
  EXPECT_EQ(Calls().find("SetDiscType"), std::string::npos) << Calls();
}

TEST_F(DiscBridgeTest, TheLibrarysSettingsFilesKeepTheTypeTheEncoderStateAndTheOptions) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  const CallbackTable table = Table();
  using SettingsCallback = int32_t (*)(uint32_t, const char*);
  auto save = reinterpret_cast<SettingsCallback>(table.slot[33]);
  auto load = reinterpret_cast<SettingsCallback>(table.slot[34]);
  ASSERT_TRUE(save && load);
  const std::filesystem::path file = jxtest::HomeDir() / "settings.ini";
  EXPECT_EQ(save(7, file.c_str()), 1);  // the file must be there
  jxtest::WriteFileText(file, "");
  ASSERT_EQ(SwitchDiscType(2, true, 1), S_OK);
  ASSERT_EQ(save(7, file.c_str()), 0);
  const std::string text = jxtest::ReadFileText(file);
  EXPECT_NE(text.find("[ENCODERSETTINGS]"), std::string::npos) << text;
  EXPECT_NE(text.find("LastSetting=2"), std::string::npos) << text;
  EXPECT_NE(text.find("EncoderState="), std::string::npos) << text;
  EXPECT_NE(text.find("SettingsHost="), std::string::npos) << text;

  // Loaded on a DVD: SVCD again, the library told.
  ASSERT_EQ(SwitchDiscType(0, true, 1), S_OK);
  Fn<void (*)()>("ScriptReset")();
  ASSERT_EQ(load(7, file.c_str()), 0);
  EXPECT_EQ(GetCurrentDiscType(), 2u);
  EXPECT_NE(Calls().find("SetDiscType 7 2\n"), std::string::npos) << Calls();

  struct Case {
    const char* lastSetting;
    uint32_t type;
  };
  // Types whose state is not read, whatever the file holds.
  for (const Case& c : {Case{"9", 0}, Case{"10", 10}, Case{"5", 5}, Case{"77", 0}}) {
    jxtest::WriteFileText(file, std::string("[ENCODERSETTINGS]\nLastSetting=") + c.lastSetting +
                                    "\nEncoderState=broken\n");
    EXPECT_EQ(load(7, file.c_str()), 0) << c.lastSetting;
    EXPECT_EQ(GetCurrentDiscType(), c.type) << c.lastSetting;
  }
  // A state that does not decode to the encoder's size fails and leaves DVD.
  jxtest::WriteFileText(file, "[ENCODERSETTINGS]\nLastSetting=1\nEncoderState=AAAA\n");
  EXPECT_EQ(load(7, file.c_str()), 1);
  EXPECT_EQ(GetCurrentDiscType(), 0u);
}

TEST_F(DiscBridgeTest, AnUnknownDiscTypeIsLoggedAndBecomesADvd) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  const int32_t level = DiscMakerLogCategory().GetLevel();
  const int32_t saved = GetLogLevel();
  DiscMakerLogCategory().SetLevel(3);
  SetLogLevel(1);
  const std::string file = (jxtest::HomeDir() / "disc.log").string();
  GetGlobalLogger()->SetFileName(file.c_str());
  EXPECT_EQ(SwitchDiscType(12, false, 1), S_OK);
  SetLogLevel(0);  // writes what is queued
  std::string log;
  EXPECT_TRUE(jxtest::WaitFor(
      "the fallback's line in the log file",
      [&] {
        log = jxtest::ReadFileText(file);
        return log.find("not supported") != std::string::npos;
      },
      [&] { return log; }));
  GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
  DiscMakerLogCategory().SetLevel(level);
  SetLogLevel(saved);
  EXPECT_NE(log.find("DiskMaker: disctpye (#12) not supported -> switching to #0"), std::string::npos) << log;
  EXPECT_EQ(GetCurrentDiscType(), 0u);
}

TEST_F(DiscBridgeTest, TheEditWindowStaysOnCloseAndTellsTheLibraryWhereItMoved) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  ASSERT_EQ(ShowDiscMakerWindow(false), 1);
  CDiscMakerEditLayoutWnd& window = DiscMakerEditWindow();
  ASSERT_TRUE(DiscMakerEditWindowExists());
  EXPECT_TRUE(IsDiscMakerLayoutVisible());
  window.SendMessage(WM_CLOSE, 0, 0);
  EXPECT_TRUE(DiscMakerEditWindowExists());

  // A move: the client area's new origin and the distance from the last one.
  const POINT before = window.LastOrigin();
  Fn<void (*)()>("ScriptReset")();
  window.MoveWindow(140, 90, 400, 300, FALSE);
  RECT client{};
  window.GetClientRect(&client);
  window.ClientToScreen(&client);
  const std::string expected = "DMDLLNotification 1 20 " + std::to_string(client.left) + " " +
                               std::to_string(client.top) + " " + std::to_string(client.left - before.x) + " " +
                               std::to_string(client.top - before.y) + "\n";
  EXPECT_NE(Calls().find(expected), std::string::npos) << Calls() << "wanted " << expected;
  EXPECT_EQ(window.LastOrigin().x, client.left);

  // In the main window's layout the edit window moves with the main window,
  // which tells it so: the library hears the new place.
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                             nullptr));
  window.ModifyStyle(WS_POPUP, WS_CHILD);
  ::SetParent(window.GetSafeHwnd(), frame.GetSafeHwnd());
  NotifyDiscMakerWindowMoved();
  const POINT inFrame = window.LastOrigin();
  Fn<void (*)()>("ScriptReset")();
  frame.MoveWindow(60, 30, 800, 600, FALSE);
  NotifyDiscMakerWindowMoved();
  EXPECT_NE(Calls().find("DMDLLNotification 1 20 " + std::to_string(inFrame.x + 60) + " " +
                         std::to_string(inFrame.y + 30) + " 60 30\n"),
            std::string::npos)
      << Calls();
  ::SetParent(window.GetSafeHwnd(), nullptr);
  window.ModifyStyle(WS_CHILD, WS_POPUP);
  frame.DestroyWindow();

  // Hiding the edit tab takes the library's word that the disc changed.
  SetProjektChangeCount(GetDiscProjekt(), 0);
  Fn<void (*)(uint8_t)>("ScriptSetEditTabChanged")(1);
  HideDiscMakerEditTab();
  EXPECT_NE(Calls().find("HideEditTab 84\n"), std::string::npos) << Calls();
  EXPECT_EQ(GetProjektChangeCount(GetDiscProjekt()), 1);

  // Leaving the library takes the window away.
  ExitDiscMaker();
  EXPECT_FALSE(DiscMakerEditWindowExists());
  EXPECT_FALSE(IsDiscMakerLayoutVisible());
}

TEST_F(DiscBridgeTest, TheBurnScreensLayoutShowsTheEditTabForItsModeAndTheSyncNamesTheDisc) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  // Prepare only: nothing is shown.
  EXPECT_EQ(ShowDiscMakerLayout(true, 0x88, 0), 1);
  EXPECT_FALSE(DiscMakerEditWindowExists());
  Fn<void (*)()>("ScriptReset")();
  ASSERT_EQ(ShowDiscMakerLayout(false, 0x88, 5), 1);
  EXPECT_TRUE(IsDiscMakerLayoutVisible());
  // The mode's bits 4 to 7 are cleared; the edit-tab bit goes into the conversions' options.
  EXPECT_NE(Calls().find("ShowEditTabExtForMode window 7 -1 8 5\n"), std::string::npos) << Calls();
  EXPECT_EQ(DiscState().stateFlags & 0x40, 0x40u);
  EXPECT_EQ(GetDiscEditCount(GetDiscProjekt()), 0);  // the extension counts no edit
  // A synchronisation clears the bit, names the nameless disc after the disc
  // project and counts an edit.
  Fn<void (*)()>("ScriptReset")();
  SyncVideoDiscProperties();
  EXPECT_EQ(GetDiscEditCount(GetDiscProjekt()), 1);
  const std::string calls = Calls();
  EXPECT_NE(calls.find("GetVideoDiscProp 7\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("SetVideoDiscProp 7 mask 49"), std::string::npos) << calls;
  EXPECT_NE(calls.find("ShowEditTabExtForMode window 7 -1 0 0\n"), std::string::npos) << calls;
  EXPECT_EQ(DiscState().stateFlags & 0x40, 0u);
}

// While the disc's encoder settings dialog is open the main window leaves
// device changes alone, and takes them again once the norm is sent.
std::vector<std::string> g_deviceSteps;

TEST_F(DiscBridgeTest, DeviceChangesWaitWhileTheEncoderSettingsDialogIsOpen) {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  struct HookReset {
    ~HookReset() {
      SetEncoderDialogOpenedHook(nullptr);
      JxDestroyThreadWindows();
      CWnd::DeleteTempMap();
    }
  } reset;
  ASSERT_TRUE(InitDiscMaker(nullptr));
  const DiscHostServices before = DiscHostServiceSlot().Get();
  g_deviceSteps.clear();
  DiscHostServiceSlot().Update([](DiscHostServices& host) {
    host.ignoreDeviceChanges = [] { g_deviceSteps.push_back("ignore"); };
    host.resumeDeviceChanges = [] { g_deviceSteps.push_back("resume"); };
  });
  SetEncoderDialogOpenedHook([this](CRavuRoreBase& dialog) {
    g_deviceSteps.push_back("dialog");
    Fn<void (*)()>("ScriptReset")();
    SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  auto show = Slot<int32_t (*)()>(5);
  EXPECT_EQ(show(), 0);
  EXPECT_EQ(g_deviceSteps, (std::vector<std::string>{"ignore", "dialog", "resume"}));
  EXPECT_NE(Calls().find("SetVideoDiscProp 7 mask 4 norm 0\n"), std::string::npos) << Calls();
  // Without the disc exporter nothing is shown and nothing held back.
  g_deviceSteps.clear();
  IJXVideoExport* exporter = DiscState().exporter;
  DiscState().exporter = nullptr;
  EXPECT_EQ(show(), 3);
  EXPECT_TRUE(g_deviceSteps.empty());
  DiscState().exporter = exporter;
  DiscHostServiceSlot().Exchange(before);
}

// "Load movie" on the burn screen: the library's edit tab goes before the
// file dialog and the disc's properties follow the load, so that the library
// shows the new movie; off the burn screen the movie is only loaded.
ProjektInfo* g_loadedMovie = nullptr;
std::vector<std::string> g_loadCalls;

TEST_F(DiscBridgeTest, AMovieLoadedOnTheBurnScreenHidesTheEditTabFirstAndSyncsTheDiscAfter) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  const DiscHostServices before = DiscHostServiceSlot().Get();
  int stand = 0;
  g_loadedMovie = reinterpret_cast<ProjektInfo*>(&stand);
  DiscHostServiceSlot().Update([](DiscHostServices& host) {
    host.loadMovieInteractive = [](uint32_t flags) {
      g_loadCalls.push_back("load " + std::to_string(flags));
      return g_loadedMovie;
    };
  });
  // Off the burn screen.
  Fn<void (*)()>("ScriptReset")();
  g_loadCalls.clear();
  EXPECT_EQ(LoadMovieInDiscMode(0), g_loadedMovie);
  EXPECT_EQ(g_loadCalls, (std::vector<std::string>{"load 0"}));
  EXPECT_EQ(Calls(), "");
  // On the burn screen.
  ASSERT_EQ(ShowDiscMakerLayout(false, 0x88, 5), 1);
  Fn<void (*)()>("ScriptReset")();
  g_loadCalls.clear();
  EXPECT_EQ(LoadMovieInDiscMode(4), g_loadedMovie);
  EXPECT_EQ(g_loadCalls, (std::vector<std::string>{"load 4"}));
  const std::string calls = Calls();
  EXPECT_EQ(calls.rfind("HideEditTab ", 0), 0u) << calls;
  EXPECT_NE(calls.find("SetVideoDiscProp 7 mask 49"), std::string::npos) << calls;
  EXPECT_NE(calls.find("ShowEditTabExtForMode window 7 -1 0 0\n"), std::string::npos) << calls;
  // A cancelled dialog loads nothing and still gives the tab back.
  g_loadedMovie = nullptr;
  Fn<void (*)()>("ScriptReset")();
  EXPECT_EQ(LoadMovieInDiscMode(0), nullptr);
  EXPECT_NE(Calls().find("ShowEditTabExtForMode window 7 -1 0 0\n"), std::string::npos) << Calls();
  // Without the program's loading nothing is loaded.
  DiscHostServiceSlot().Exchange(DiscHostServices{});
  EXPECT_EQ(LoadMovieInDiscMode(0), nullptr);
  DiscHostServiceSlot().Exchange(before);
  HideDiscMakerEditWindow(true);
}

TEST_F(DiscBridgeTest, ABurnIsPreparedOnlyOnTheBurnScreenWithTheSmartRenderBitsForItsConversions) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  auto request = Slot<int32_t (*)(int32_t, void*)>(kSlotCallFuncNr);
  ASSERT_NE(request, nullptr);
  constexpr uint64_t kCopy = 0x1000, kChoseCopy = 1ull << 37;
  // Off the burn screen only the burning flag is set.
  DiscState().stateFlags |= kCopy | kChoseCopy;
  Fn<void (*)()>("ScriptReset")();
  EXPECT_EQ(request(9, nullptr), 0);
  EXPECT_TRUE(IsDiscBurning());
  EXPECT_EQ(DiscState().stateFlags & (kCopy | kChoseCopy), kCopy | kChoseCopy);
  EXPECT_EQ(Calls().find("SetVideoDiscProp"), std::string::npos) << Calls();
  EXPECT_EQ(request(10, nullptr), 1) << "nothing was kept to give back";
  EXPECT_FALSE(IsDiscBurning());

  // On the burn screen with the edit tab's extension: only the copy bit.
  ASSERT_EQ(ShowDiscMakerLayout(false, 0x88, 0), 1);
  ASSERT_EQ(DiscState().stateFlags & 0x40, 0x40u);
  DiscState().stateFlags |= kChoseCopy;
  Fn<void (*)()>("ScriptReset")();
  EXPECT_EQ(request(9, nullptr), 0);
  EXPECT_EQ(DiscState().stateFlags & (kCopy | kChoseCopy), kCopy);
  EXPECT_NE(Calls().find("SetVideoDiscProp"), std::string::npos) << "the video norm goes to the library";
  EXPECT_EQ(request(10, nullptr), 0) << "the exporter's settings are given back";

  // Without the extension the disc's movies decide: none, so nothing is copied.
  DiscState().stateFlags &= ~uint64_t{0x40};
  DiscState().stateFlags |= kCopy | kChoseCopy;
  EXPECT_EQ(request(9, nullptr), 0);
  EXPECT_EQ(DiscState().stateFlags & (kCopy | kChoseCopy), 0u);
  EXPECT_EQ(request(10, nullptr), 0);
}

TEST_F(DiscBridgeTest, TheLastDiscTypeIsRememberedOnlyForTheTypesThatPersist) {
  const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 0}, {8, 8}, {9, 0}, {10, 10}};
  for (const auto& c : cases) {
    WriteLastDiscSetting(c[0]);
    EXPECT_EQ(ReadLastDiscSetting(), c[1]) << c[0];
  }
}

}  // namespace

namespace {

// A burn to an image that does not come about says why, whatever stopped it.
TEST_F(DiscBridgeTest, ABurnToAnImageThatFailsSaysWhy) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  const std::filesystem::path temp = jxtest::ScratchDir("image-burn");
  std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s", temp.c_str());
  const std::string image = (temp / "Disc.iso").string();
  struct Case {
    const char* what;
    uint32_t type;
    int32_t movies, answer;
    const char* said;  // a part of the message; null: none, and the burn is done
  } cases[] = {
      {"no movies", kDiscDvd, 0, 0, "holds no movies"},
      {"a type not authored so", kDiscDvd, 2, 2, "cannot be written as an image"},
      {"the tool missing", kDiscVcd, 2, 3, "\"vcdimager\""},
      {"the authoring failed", kDiscDvd, 2, 1, "could not be authored"},
      {"the library wrote the image", kDiscSvcd, 2, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fn<void (*)()>("ScriptReset")();
    Fn<void (*)(int32_t)>("ScriptSetMovieCount")(c.movies);
    Fn<void (*)(int32_t)>("ScriptSetAuthorAnswer")(c.answer);
    DiscState().discType = c.type;
    ScriptedRequesters requesters;
    EXPECT_EQ(BurnDiscProjektToImage(image.c_str()), c.said == nullptr);
    if (c.said) {
      ASSERT_EQ(requesters.Shown().size(), 1u);
      EXPECT_NE(requesters.Shown()[0].text.find(c.said), std::string::npos) << requesters.Shown()[0].text;
    } else {
      EXPECT_TRUE(requesters.Shown().empty());
    }
    EXPECT_EQ(Calls().find("AuthorVideoDisc 7 target") != std::string::npos, c.movies > 0);
  }
}

// The progress window as the burn sees it: what it was told, and the percent
// from which its Cancel has been clicked.
struct SeenProgress {
  int opened = 0, closed = 0;
  std::string title;
  std::vector<std::string> texts;
  std::vector<int32_t> percents;
  int32_t cancelFrom = -1;
  bool cancelled = false;
};
SeenProgress g_progress;

class RecordingProgressWindow final : public DiscProgressWindow {
 public:
  void SetText(const char* text) override { g_progress.texts.push_back(text); }
  void SetPercent(int32_t percent) override {
    g_progress.percents.push_back(percent);
    if (g_progress.cancelFrom >= 0 && percent >= g_progress.cancelFrom) g_progress.cancelled = true;
  }
  bool Cancelled() override { return g_progress.cancelled; }
};

// A burn to an image shows the authoring in the progress window, its bar
// rising to the end; Cancel in the middle stops the library's work, leaves
// no folder of the disc and no burner, and tells no failure.
TEST_F(DiscBridgeTest, ABurnToAnImageShowsItsProgressAndItsCancelStopsIt) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  const std::filesystem::path temp = jxtest::ScratchDir("image-progress");
  std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s", temp.c_str());
  const DiscHostServices before = DiscHostServiceSlot().Get();
  DiscHostServiceSlot().Update([](DiscHostServices& host) {
    host.openProgressWindow = [](const char* title) -> DiscProgressWindow* {
      ++g_progress.opened;
      g_progress.title = title;
      return new RecordingProgressWindow;
    };
    host.closeProgressWindow = [](DiscProgressWindow* window) {
      ++g_progress.closed;
      delete window;
    };
  });
  int launched = 0;
  const BurnerLauncher launcher = SetBurnerLauncher([&launched](const std::vector<std::string>&) {
    ++launched;
    return true;
  });
  auto discFolders = [&temp] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp))
      if (entry.path().filename().string().rfind("jx-disc-", 0) == 0) ++count;
    return count;
  };
  struct Case {
    const char* what;
    uint32_t type;
    int32_t cancelFrom;
    bool done;
    int burners;
  } cases[] = {
      {"a DVD authored to its end", kDiscDvd, -1, true, 1},
      {"a DVD cancelled in the middle", kDiscDvd, 50, false, 0},
      {"an SVCD image cancelled at once", kDiscSvcd, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fn<void (*)()>("ScriptReset")();
    Fn<void (*)(uint32_t)>("ScriptSetDiscType")(c.type);
    DiscState().discType = c.type;
    g_progress = SeenProgress{};
    g_progress.cancelFrom = c.cancelFrom;
    launched = 0;
    ScriptedRequesters requesters;
    EXPECT_EQ(BurnDiscProjektToImage((temp / "Disc.iso").c_str()), c.done);
    EXPECT_TRUE(requesters.Shown().empty()) << requesters.Shown()[0].text;
    EXPECT_EQ(g_progress.opened, 1);
    EXPECT_EQ(g_progress.closed, 1);
    EXPECT_EQ(g_progress.title, "Burn disc project");
    EXPECT_EQ(g_progress.texts, std::vector<std::string>{"Converting movie 1 of 1"});
    ASSERT_FALSE(g_progress.percents.empty());
    EXPECT_TRUE(std::is_sorted(g_progress.percents.begin(), g_progress.percents.end()));
    EXPECT_EQ(g_progress.percents.back(), c.done ? 100 : c.cancelFrom);
    EXPECT_EQ(Calls().find("stopped at") != std::string::npos, !c.done) << Calls();
    EXPECT_EQ(launched, c.burners);
    EXPECT_EQ(discFolders(), c.type == kDiscDvd && c.done ? 1 : 0);
  }
  SetBurnerLauncher(launcher);
  DiscHostServiceSlot().Exchange(before);
}

// A burn of a disc whose movie has a 3D transition while the graphics memory
// is short asks first: "Ignore" goes on (the transitions become cross-fades),
// "Cancel" cancels the burn (4); with enough memory, for a movie in no view
// and while the edit tab shows its extension nothing is asked.
TEST_F(DiscBridgeTest, ABurnAsksFirstWhenAMoviesThreeDTransitionLacksGraphicsMemory) {
  constexpr int kIgnore = 197, kCancel = 399;  // the requester's two buttons
  ASSERT_TRUE(InitDiscMaker(nullptr));
  ASSERT_EQ(ShowDiscMakerLayout(false, 0x88, 0), 1);
  vfx::RegisterVfxAttachments();
  const std::filesystem::path transitions = jxtest::HomeDir() / "Transitions";
  std::filesystem::create_directories(transitions / "3D");
  SetTransitionFoldersForTest(transitions.string() + "/", (jxtest::HomeDir() / "Series").string() + "/");
  void* manager = dlopen((JxProgramDir() + "/Plugins/JX3dVfx_Manager.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(manager, nullptr);
  auto setMemory = reinterpret_cast<void (*)(int64_t, int32_t)>(dlsym(manager, "jxSetManagerState"));
  ASSERT_NE(setMemory, nullptr);
  std::vector<std::string> shown;
  int button = kIgnore;
  SetCReqOpenedHook([&](CReq& req) {
    char text[4096] = {};
    GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    shown.emplace_back(text);
    HWND item = GetDlgItem(req.GetSafeHwnd(), button);
    RECT r{};
    GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(item, WM_LBUTTONUP, 0, at);
  });

  // A movie with a 3D transition on its first track, shown in a view.
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 2;
  params.npp_FileName = "Cube.LRF";
  params.npp_DirName = "/films/";
  params.npp_Sample.sp_Length = 48000;
  params.npp_SampleRate = 48000;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  ASSERT_NE(movie, nullptr);
  ProjektInfo* media = vfx::CreatePluginMediaProject((transitions / "3D" / "cube.t3d").string().c_str(), movie);
  ASSERT_NE(media, nullptr);
  PlayListEntry* fx = CreatePlayListEntry(__FILE__, __LINE__, false);
  fx->ple_StartZeit = 0;
  fx->ple_EndZeit = fx->ple_TempEndZeit = 24000;
  fx->ple_SourceProjekt = media;
  fx->ple_SourceSample = reinterpret_cast<SampleInfo*>(GetHead(&media->pi_SampleInfoList));
  fx->ple_Flags2 |= PLE2_TRANSITION;
  InsertObjectSorted(fx, reinterpret_cast<SampleInfo*>(GetHead(&movie->pi_SampleInfoList)), true);
  ASSERT_TRUE(vfx::ProjektHas3DTransitions(movie));
  int view = 0;

  auto request = Slot<int32_t (*)(int32_t, void*)>(kSlotCallFuncNr);
  struct Case {
    const char* what;
    int64_t memory;
    bool inView, extension;
    int button;
    int32_t answer;
    size_t questions;
  };
  const int64_t enough = int64_t{4096} * 4096 * 12, short_ = 1000;
  const Case cases[] = {
      {"short: Ignore burns", short_, true, false, kIgnore, 0, 1},
      {"short: Cancel cancels", short_, true, false, kCancel, 4, 1},
      {"enough memory", enough, true, false, kCancel, 0, 0},
      {"a movie in no view", short_, false, false, kCancel, 0, 0},
      {"the edit tab's extension shown", short_, true, true, kCancel, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    button = c.button;
    setMemory(c.memory, 1);
    movie->pi_BexView = c.inView ? &view : nullptr;
    if (c.extension)
      DiscState().stateFlags |= 0x40;
    else
      DiscState().stateFlags &= ~uint64_t{0x40};
    Fn<void (*)()>("ScriptReset")();
    EXPECT_EQ(request(9, nullptr), c.answer);
    ASSERT_EQ(shown.size(), c.questions);
    if (c.questions) EXPECT_EQ(shown[0].rfind("There is not enough graphics card memory", 0), 0u) << shown[0];
    EXPECT_NE(Calls().find("SetVideoDiscProp"), std::string::npos) << "the video norm goes to the library";
    EXPECT_EQ(request(10, nullptr), 0);
  }
  movie->pi_BexView = nullptr;
  setMemory(enough, 1);
  dlclose(manager);
  SetCReqOpenedHook(nullptr);
  JxDestroyThreadWindows();
  SetTransitionFoldersForTest("", "");
  DeleteProjekt(movie);
  DeleteProjekt(media);  // with its plug-in data
}

// The library's "shut down when done" reaches the program's shut-down, which
// asks and saves the work itself; without it the computer stays on.
int g_shutDowns = 0;

TEST_F(DiscBridgeTest, TheLibrarysShutDownRequestReachesTheProgramsShutDown) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  auto request = Slot<int32_t (*)(int32_t, void*)>(kSlotCallFuncNr);
  const ExportEngineServices before = ExportEngineServiceSlot().Exchange(ExportEngineServices{});
  g_shutDowns = 0;
  EXPECT_EQ(request(7, nullptr), 0);
  ExportEngineServiceSlot().Update([](ExportEngineServices& s) { s.shutDownComputer = [] { ++g_shutDowns; }; });
  EXPECT_EQ(request(7, nullptr), 0);
  EXPECT_EQ(g_shutDowns, 1);
  ExportEngineServiceSlot().Exchange(before);
}

// The main window of these tests: it records the library's split and backup
// messages and answers them as their handlers would, the split by leaving
// its numbered disc projects in the project folder.
class DiscMainWindow : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 1041) {
      splits.push_back({static_cast<int64_t>(wParam), static_cast<int64_t>(lParam)});
      for (int part : parts) jxtest::WriteFileText(folder + "Holiday_disc" + std::to_string(part) + ".DIP", "x");
      return 0;
    }
    if (message == 1043) {
      handed = JxIsHandedPointer(wParam);
      path = handed ? reinterpret_cast<const char*>(wParam) : "";
      mode = static_cast<int>(lParam);
      ++backups;
      return backupAnswer;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<int64_t, int64_t>> splits;
  std::vector<int> parts;
  std::string folder;
  bool handed = false;
  std::string path;
  int mode = -1;
  int backups = 0;
  LRESULT backupAnswer = 0;
};

TEST_F(DiscBridgeTest, TheLibrarysSplitAndBackupGoToTheMainWindowAndTheSplitsPartsAreCounted) {
  ASSERT_TRUE(InitDiscMaker(nullptr));
  JxUsePresenter(JxPresenterKind::Null);
  CWinApp app("jxstudio");
  DiscMainWindow main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
  app.m_pMainWnd = &main;
  const std::filesystem::path dir = jxtest::ScratchDir("split");
  main.folder = dir.string() + "/";
  char savedFolder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, savedFolder, sizeof savedFolder, 0);
  SetProgramFolder(kFolderMovie, nullptr, dir.c_str());
  SetDiscProjektFileName(GetDiscProjekt(), "Holiday.DIP");

  auto split = Slot<int32_t (*)(void*, int32_t, int64_t)>(24);
  struct Case {
    int32_t kind;
    int64_t capacity;
    std::vector<int> parts;  // what the split leaves
    int64_t code, mib;
    uint32_t counted;
    int32_t result;
  } const cases[] = {
      {1, 734003200, {1, 2}, 28, 700, 2, 0},
      {0, 4700000000, {1}, 27, 4482, 1, 0},
      {2, 800 * 1048576ll, {}, 29, 800, 0, 1},
      {7, 1048575, {1, 3}, 0, 0, 1, 0},  // the count stops at the first missing number
  };
  for (const Case& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove(entry.path());
    main.splits.clear();
    main.parts = c.parts;
    std::vector<uint8_t> record(1296, 0xEE);
    std::memcpy(record.data(), &kMultiDiscSize, 4);
    EXPECT_EQ(split(record.data(), c.kind, c.capacity), c.result) << c.kind;
    ASSERT_EQ(main.splits.size(), 1u) << c.kind;
    EXPECT_EQ(main.splits[0], (std::pair<int64_t, int64_t>{c.code, c.mib})) << c.kind;
    auto word = [&record](size_t at) {
      uint32_t v = 0;
      std::memcpy(&v, record.data() + at, 4);
      return v;
    };
    EXPECT_EQ(word(0), 1296u);
    EXPECT_EQ(word(4), c.counted) << c.kind;
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 8), "Holiday_disc");
    EXPECT_EQ(record[1031], 0);
    EXPECT_EQ(word(1032), 256u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 1036)), main.folder);
    EXPECT_EQ(record[1295], 0);
  }
  // A record of another size is refused untouched, and nothing is split.
  main.splits.clear();
  std::vector<uint8_t> shortRecord(1296, 0xEE);
  const uint32_t wrong = 1295;
  std::memcpy(shortRecord.data(), &wrong, 4);
  EXPECT_EQ(split(shortRecord.data(), 1, 734003200), 1);
  EXPECT_EQ(split(nullptr, 1, 734003200), 1);
  EXPECT_TRUE(main.splits.empty());
  EXPECT_EQ(shortRecord[8], 0xEE);

  // The backup: the path and the mode reach the main window, whose answer
  // decides; a path too long for its buffer is never cut short.
  auto backup = Slot<int32_t (*)(const char*, int32_t)>(26);
  EXPECT_EQ(backup("/media/disc/Backup07", 2), 0);
  EXPECT_TRUE(main.handed);
  EXPECT_EQ(main.path, "/media/disc/Backup07");
  EXPECT_EQ(main.mode, 2);
  main.backupAnswer = 1;
  EXPECT_EQ(backup("/media/disc/Backup07", 0), 1);
  EXPECT_EQ(main.backups, 2);
  main.backupAnswer = 0;
  EXPECT_EQ(backup(std::string(260, 'a').c_str(), 0), 1);
  EXPECT_EQ(backup(nullptr, 0), 1);
  EXPECT_EQ(main.backups, 2);
  // Without a main window nothing is split or backed up.
  app.m_pMainWnd = nullptr;
  EXPECT_EQ(backup("/media/disc/Backup07", 0), 1);
  for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove(entry.path());
  std::vector<uint8_t> record(1296, 0);
  std::memcpy(record.data(), &kMultiDiscSize, 4);
  EXPECT_EQ(split(record.data(), 0, 4700000000), 1);
  EXPECT_TRUE(main.splits.empty());
  main.DestroyWindow();
  SetProgramFolder(kFolderMovie, nullptr, savedFolder);
  JxDestroyThreadWindows();
}

}  // namespace
