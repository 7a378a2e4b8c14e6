// The program settings dialog driven as a user does: the page each selector
// opens, the values of every page kept through the settings store's exit and
// read back at the next start, the video standard that drops the capture
// devices' settings, "Reactivate dialogs", the buffer steps, the restart hint;
// the tabbed dialog's path rules and page keys; the folder chooser and the
// tempo dialog.
#include "settings/dialogs/FolderChooser.h"
#include "settings/dialogs/KorvaPropertyDialog.h"
#include "settings/dialogs/ProgramSettingsDialog.h"
#include "audio/playback/PlayUnit.h"
#include "formats/import/ImportController.h"
#include "monitor/videomode/CJxVideoModeSettings.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DShow.h"

#include "core/DialogScript.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "core/files/ProgramFolders.h"
#include "core/system/CpuFeatures.h"
#include "core/system/Requesters.h"
#include "gui/layout/CDirDialog.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"
#include "TestCountry.h"
#include "online/album/AlbumFixture.h"
#include "tv/recorder/RecordPoll.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace program_settings_test {

namespace fs = std::filesystem;

CKorvaPropertyDialog* Dialog(HWND d) { return dynamic_cast<CKorvaPropertyDialog*>(CWnd::FromHandlePermanent(d)); }

HWND Control(HWND d, int id) {
  CWnd* control = Dialog(d)->FindControl(id);
  return control ? control->m_hWnd : nullptr;
}

bool Checked(HWND d, int id) { return SendMessage(Control(d, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
std::string Text(HWND d, int id) {
  char text[1024] = {};
  GetWindowText(Control(d, id), text, sizeof text);
  return text;
}
// Turns to the page that holds the control, as a click on its tab does.
void ShowPageOf(HWND d, int id) {
  CKorvaPropertyDialog* dialog = Dialog(d);
  const HWND page = GetParent(Control(d, id));
  for (int i = 0; i < dialog->PageCount(); ++i)
    if (dialog->Page(i)->m_hWnd == page && dialog->CurrentPage() != i) {
      dialog->m_tab.SetCurSel(i);
      NMHDR notice{dialog->m_tab.m_hWnd, 1169, TCN_SELCHANGE};
      SendMessage(d, WM_NOTIFY, 1169, reinterpret_cast<LPARAM>(&notice));
    }
}
void Click(HWND d, int id) {
  ShowPageOf(d, id);
  SendMessage(Control(d, id), BM_CLICK, 0, 0);
}
void Type(HWND d, int id, const std::string& text) {
  ShowPageOf(d, id);
  HWND field = Control(d, id);
  SetFocus(field);
  SendMessage(field, EM_SETSEL, 0, -1);
  JxTypeText(text);
}

// One run of the program as far as the settings go: the base record and the
// settings read at start-up, and the exit that writes them back.
class ProgramSettingsDialog : public testing::Test {
 protected:
  void SetUp() override {
    user_ = jxtest::ScratchDir("user");
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", user_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    cpu_ = OverrideCpuFeatures(CpuFeatures);
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
    JxClearMessageBoxLog();
    Start();
  }
  void TearDown() override {
    SetProgramProfile(before_);
    if (SampleBase) FreeProgramBase();
    ProgramSettings = ProgramSettingsRecord();
    OverrideCpuFeatures(cpu_);
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  void Start() {
    if (SampleBase) FreeProgramBase();
    ProgramSettings = ProgramSettingsRecord();
    InitialSettings = InitialProgramSettings();
    ASSERT_EQ(InitProgramBase(), 1);
    store_ = std::make_unique<CProgramSettingsStore>();
    CProgramProfile* previous = SetProgramProfile(store_.get());
    if (!before_) before_ = previous;
    store_->ReadSettings("Font", &font_);
    fontWritten_ = font_;
  }
  void ExitAndStartAgain() {
    store_->m_startState = kStartStateComplete;
    store_->WriteSettings("Font", &font_, &fontWritten_);
    SetProgramProfile(before_);
    FreeProgramBase();
    Start();
  }
  static std::string IniText() {
    const fs::path ini = jxtest::HomeDir() / kProgramIniName;
    return fs::exists(ini) ? jxtest::ReadFileText(ini) : std::string();
  }
  // Runs the dialog at `selector` with the script; the dialog's answer.
  bool Run(uint32_t selector, const std::function<void(HWND)>& script) {
    dialogtest::ModalScript modal(script);
    const bool confirmed = ShowProgramSettings(nullptr, selector);
    EXPECT_TRUE(modal.Ran());
    return confirmed;
  }

  fs::path user_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  CpuFeatureFlags cpu_;
  std::unique_ptr<CProgramSettingsStore> store_;
  CProgramProfile* before_ = nullptr;
  ScriptedRequesters requesters_;
  LOGFONT font_{};
  LOGFONT fontWritten_{};
};

// The settings a fresh run of the program reads from the program INI a run
// before wrote: this test binary started again for the test below, which
// reads them from a copy of that INI in its own home and prints them.
constexpr const char* kFreshIniVariable = "JX_FRESH_START_INI";

std::string SettingsLine() {
  char line[2048];
  std::snprintf(line, sizeof line,
                "values: buffer=%d scroll=%u cache=%d transitions=%d projects=%s imports=%s precision=%d "
                "undo=%u cdtracks=%u background=%d precise=%u news=%d editor=%s",
                InitialSettings.studioBuffer, InitialSettings.flags & 0x3, InitialSettings.dynamicFrameCacheSize,
                InitialSettings.previewTransitions, InitialSettings.vipDirectory, ProgramSettings.AltHDDirectory,
                ProgramSettings.RealtimePrecision, ProgramSettings.Flags2 & 0x100000, ProgramSettings.Flags2 & 0x10,
                ProgramSettings.ThreadedArrangerHandlingFlags & 1, ProgramSettings.ExportVEFlags & 0x8,
                ProgramSettings.NewsFeedSettings & 1, ProgramSettings.MusicEditorPath);
  return line;
}

std::string FreshStartLine(const fs::path& ini) {
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "";
  const fs::path output = jxtest::ScratchDir("fresh") / "out.txt";
  std::string program(self, static_cast<size_t>(length));
  std::string filter = "--gtest_filter=ProgramSettingsFreshStart.*";
  char* argv[] = {program.data(), filter.data(), nullptr};
  std::string iniVariable = std::string(kFreshIniVariable) + "=" + ini.string();
  std::string locale = "LC_ALL=C.UTF-8", platform = "QT_QPA_PLATFORM=offscreen";
  char* envp[] = {iniVariable.data(), locale.data(), platform.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return "";
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string text = jxtest::ReadFileText(output);
  const size_t at = text.find("values: ");
  return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

TEST(ProgramSettingsFreshStart, PrintsWhatTheProgramReadsAtItsStart) {
  const char* ini = std::getenv(kFreshIniVariable);
  if (!ini) GTEST_SKIP() << "run by the settings test that wrote the INI";
  fs::copy_file(ini, jxtest::HomeDir() / kProgramIniName, fs::copy_options::overwrite_existing);
  ASSERT_EQ(InitProgramBase(), 1);
  CProgramSettingsStore store;
  CProgramProfile* before = SetProgramProfile(&store);
  LOGFONT font{};
  store.ReadSettings("Font", &font);
  std::printf("%s\n", SettingsLine().c_str());
  SetProgramProfile(before);
  FreeProgramBase();
}

TEST_F(ProgramSettingsDialog, TheSelectorChoosesThePageShownFirst) {
  struct Case {
    uint32_t selector;
    int page;
    int focused;  // control with the focus, 0: not checked
  };
  const Case cases[] = {
      {0x00000000, 0, 0},          {0x01000000, 1, 0},          {0x02000000, 2, 0},
      {0x04000000, 0, 0},          {0xFF000000 | 2454, 1, 0},   {0xFF000000 | 2409, 2, 2409},
      {0xFF000000 | 2411, 2, 2411}, {0xFF000000 | 4321, 0, 0},
  };
  for (const Case& c : cases) {
    int shown = -1;
    std::vector<std::string> tabs;
    bool focused = true;
    Run(c.selector, [&](HWND d) {
      CKorvaPropertyDialog* dialog = Dialog(d);
      shown = dialog->CurrentPage();
      for (int i = 0; i < dialog->m_tab.GetItemCount(); ++i) {
        char text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        dialog->m_tab.GetItem(i, &item);
        tabs.push_back(text);
      }
      if (c.focused) focused = GetFocus() == Control(d, c.focused);
      dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(c.page, shown) << std::hex << c.selector;
    EXPECT_TRUE(focused) << std::hex << c.selector;
    EXPECT_EQ((std::vector<std::string>{"Play", "Directory", "Options"}), tabs);
  }
}

// An exchange ends with the keyboard in the dialog: on the control it was
// opened at, or on its first control when it was opened at a page.
TEST_F(ProgramSettingsDialog, EachExchangeGivesTheDialogTheKeyboardBack) {
  struct Case {
    uint32_t selector;
    int focused;  // 0: any control of the dialog
  };
  for (const Case c : {Case{0x01000000, 0}, Case{0xFF000000 | 2409, 2409}}) {
    HWND opened = nullptr, exchanged = nullptr, wanted = nullptr, dialog = nullptr;
    Run(c.selector, [&](HWND d) {
      dialog = d;
      opened = GetFocus();
      // The focus went away, as to a requester that has closed since.
      SetFocus(nullptr);
      Dialog(d)->UpdateData(FALSE);
      exchanged = GetFocus();
      wanted = c.focused ? Control(d, c.focused) : nullptr;
      EXPECT_TRUE(opened && IsChild(d, opened)) << std::hex << c.selector;
      EXPECT_TRUE(exchanged && IsChild(d, exchanged)) << std::hex << c.selector;
      dialogtest::Click(d, IDCANCEL);
    });
    ASSERT_NE(nullptr, dialog);
    if (wanted) {
      EXPECT_EQ(wanted, opened) << std::hex << c.selector;
      EXPECT_EQ(wanted, exchanged) << std::hex << c.selector;
    } else {
      EXPECT_EQ(opened, exchanged) << std::hex << c.selector;
    }
  }
}

TEST_F(ProgramSettingsDialog, AnIniWithoutKeysShowsTheDefaults) {
  std::vector<int> ticked, unticked;
  std::string buffer;
  Run(0, [&](HWND d) {
    for (int id : {2320, 2392, 2345, 3927, 2152, 3758, 2356, 2375, 6507})
      (Checked(d, id) ? ticked : unticked).push_back(id);
    for (int id : {2321, 2344, 2373, 5141, 5142, 7100})
      if (Checked(d, id)) ticked.push_back(id);
    buffer = Text(d, 2327);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_TRUE(unticked.empty()) << unticked.front();
  EXPECT_EQ(9u, ticked.size());
  EXPECT_EQ("32768", buffer);
}

TEST_F(ProgramSettingsDialog, EveryPagesValuesAreKeptThroughTheExitAndReadAtTheNextStart) {
  std::vector<fs::path> folders;
  for (const char* name : {"projects", "exports", "import", "record", "tv", "temp"})
    folders.push_back(jxtest::ScratchDir(name));
  const fs::path editor = user_ / "editor.bin";
  jxtest::WriteFileText(editor, "x");
  const int fields[] = {2346, 2431, 2379, 2383, 4859, 2422};
  EXPECT_TRUE(Run(0, [&](HWND d) {
    Type(d, 2327, "300000");
    Click(d, 2392);  // auto scroll off
    Click(d, 3927);  // no out cache
    Click(d, 2152);  // no transition preview
    for (int i = 0; i < 6; ++i) Type(d, fields[i], folders[static_cast<size_t>(i)].string());
    Click(d, 2358);  // quarter resolution
    Click(d, 2375);  // no undo file
    Click(d, 2373);
    Click(d, 6507);
    Click(d, 5142);
    Click(d, 7100);
    Type(d, 2409, editor.string());
    dialogtest::Click(d, IDOK);
  }));
  ExitAndStartAgain();
  // A program started afresh reads what this one reads again.
  EXPECT_EQ(SettingsLine(), FreshStartLine(jxtest::HomeDir() / kProgramIniName));
  EXPECT_NE(IniText().find("DynamicFrameCacheSize=0"), std::string::npos) << IniText();
  EXPECT_EQ(262144, InitialSettings.studioBuffer);
  EXPECT_EQ(0x2u, InitialSettings.flags & 0x3);  // auto scroll off, its speed kept
  EXPECT_EQ(0, InitialSettings.dynamicFrameCacheSize);
  EXPECT_EQ(0, InitialSettings.previewTransitions);
  EXPECT_EQ(folders[0].string() + "/", InitialSettings.vipDirectory);
  EXPECT_EQ(folders[1].string() + "/", InitialSettings.exportDirectory);
  EXPECT_EQ(folders[2].string() + "/", InitialSettings.hdDirectory);
  EXPECT_EQ(folders[2].string() + "/", ProgramSettings.AltHDDirectory);
  EXPECT_EQ(folders[3].string() + "/", ProgramSettings.CaptureDirectory);
  EXPECT_EQ(folders[4].string() + "/", ProgramSettings.MyTVPath);
  EXPECT_EQ(folders[5].string() + "/", ProgramSettings.TempDirectory);
  EXPECT_EQ(4, ProgramSettings.RealtimePrecision);
  EXPECT_EQ(0x100000u, ProgramSettings.Flags2 & 0x100000);
  EXPECT_EQ(0x10u, ProgramSettings.Flags2 & 0x10);
  EXPECT_EQ(0, ProgramSettings.ThreadedArrangerHandlingFlags & 1);
  EXPECT_EQ(0x8u, ProgramSettings.ExportVEFlags & 0x8);
  EXPECT_EQ(1, ProgramSettings.NewsFeedSettings & 1);
  EXPECT_EQ(editor.string(), ProgramSettings.MusicEditorPath);

  // The dialog shows them again.
  std::string buffer, projects;
  bool autoScroll = true;
  Run(0x01000000, [&](HWND d) {
    buffer = Text(d, 2327);
    projects = Text(d, 2346);
    autoScroll = Checked(d, 2392);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_EQ("262144", buffer);
  EXPECT_EQ(folders[0].string(), projects);
  EXPECT_FALSE(autoScroll);
}

// "TV recordings:" shows the folder the recorder records into: a new
// installation's own one, and the recording folder while the stored setting
// is empty. Left as shown, OK keeps the setting empty, so the recorder goes
// on following the recording folder; a folder typed in is taken.
TEST_F(ProgramSettingsDialog, TvRecordingsShowsTheFolderTheRecorderRecordsInto) {
  const fs::path record = jxtest::ScratchDir("record"), typed = jxtest::ScratchDir("typed");
  struct Case {
    const char* what;
    bool storedEmpty;  // the TV setting is empty, the recording folder set
  };
  for (const Case c : {Case{"new installation", false}, Case{"empty setting", true}}) {
    if (c.storedEmpty) {
      ProgramSettings.MyTVPath[0] = 0;
      SetProgramFolder(kFolderCapture, nullptr, (record.string() + "/").c_str());
    }
    // A new installation records into "MyTV" of the projects folder.
    const std::string wanted = c.storedEmpty ? record.string() : std::string(InitialSettings.vipDirectory) + "MyTV";
    ASSERT_EQ(wanted + "/", RecorderRecordingFolder()) << c.what;
    std::string shown;
    EXPECT_TRUE(Run(0x01000000, [&](HWND d) {
      shown = Text(d, 4859);
      dialogtest::Click(d, IDOK);
      // A refused folder keeps the dialog open.
      if (!requesters_.Shown().empty()) dialogtest::Click(d, IDCANCEL);
    })) << c.what;
    EXPECT_EQ(wanted, shown) << c.what;
    EXPECT_EQ(c.storedEmpty ? "" : wanted + "/", std::string(ProgramSettings.MyTVPath)) << c.what;
    EXPECT_TRUE(requesters_.Shown().empty()) << c.what << ": " << requesters_.Shown()[0].text;
  }
  EXPECT_TRUE(Run(0x01000000, [&](HWND d) {
    Type(d, 4859, typed.string());
    dialogtest::Click(d, IDOK);
  }));
  EXPECT_EQ(typed.string() + "/", std::string(ProgramSettings.MyTVPath));
  EXPECT_EQ(typed.string() + "/", RecorderRecordingFolder());
}

namespace {
std::vector<std::pair<int, std::string>> g_explorerTold;
void TellExplorerButton(int kind, const char* folder) { g_explorerTold.emplace_back(kind, folder); }
}  // namespace

// A changed projects, recordings or TV recordings folder is the explorer's
// standard folder 2, 1 or 13 as well; the other folders are not the
// explorer's.
TEST_F(ProgramSettingsDialog, TheChangedFoldersBecomeTheExplorersStandardFolders) {
  std::vector<fs::path> folders;
  for (const char* name : {"projects", "exports", "import", "record", "tv", "temp"})
    folders.push_back(jxtest::ScratchDir(name));
  const int fields[] = {2346, 2431, 2379, 2383, 4859, 2422};
  g_explorerTold.clear();
  JxSetExplorerButtonFolderHook(&TellExplorerButton);
  EXPECT_TRUE(Run(0x01000000, [&](HWND d) {
    for (int i = 0; i < 6; ++i) Type(d, fields[i], folders[static_cast<size_t>(i)].string());
    dialogtest::Click(d, IDOK);
    if (!requesters_.Shown().empty()) dialogtest::Click(d, IDCANCEL);
  }));
  JxSetExplorerButtonFolderHook(nullptr);
  const std::vector<std::pair<int, std::string>> wanted = {
      {2, folders[0].string() + "/"}, {1, folders[3].string() + "/"}, {13, folders[4].string() + "/"}};
  EXPECT_EQ(wanted, g_explorerTold);
}

TEST_F(ProgramSettingsDialog, AFolderThatDoesNotExistKeepsTheDialogOnItsPage) {
  const std::string before = InitialSettings.vipDirectory;
  int page = -1;
  EXPECT_FALSE(Run(0, [&](HWND d) {
    Type(d, 2346, (user_ / "missing").string());
    ShowPageOf(d, 2382);
    dialogtest::Click(d, IDOK);
    page = Dialog(d)->CurrentPage();
    dialogtest::Click(d, IDCANCEL);
  }));
  EXPECT_EQ(1, page);
  EXPECT_EQ(before, InitialSettings.vipDirectory);
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_NE(requesters_.Shown()[0].text.find("nonexistent"), std::string::npos);
}

TEST_F(ProgramSettingsDialog, AChangedVideoStandardDropsTheCaptureDevicesSettings) {
  const std::string device = CaptureRegistryKey() + "\\Device 1";
  auto makeDevice = [&] {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, device.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                            nullptr, &key, nullptr));
    const DWORD value = 7;
    RegSetValueEx(key, "Input", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  };
  auto deviceKept = [&] {
    HKEY key = nullptr;
    const bool there = RegOpenKeyEx(HKEY_CURRENT_USER, device.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (there) RegCloseKey(key);
    return there;
  };
  makeDevice();
  InitialSettings.flags3 = (InitialSettings.flags3 & ~0x3000u) | 0x2000u;  // PAL
  bool pal = false;
  Run(0x02000000, [&](HWND d) {
    pal = Checked(d, 2355);
    dialogtest::Click(d, IDOK);  // unchanged
  });
  EXPECT_TRUE(pal);
  EXPECT_TRUE(deviceKept());
  Run(0x02000000, [&](HWND d) {
    Click(d, 2354);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_EQ(0x1000u, InitialSettings.flags3 & 0x3000u);
  EXPECT_FALSE(deviceKept());

  // Neither bit: neither radio, and OK keeps both clear.
  InitialSettings.flags3 &= ~0x3000u;
  bool anyTicked = true;
  Run(0x02000000, [&](HWND d) {
    anyTicked = Checked(d, 2354) || Checked(d, 2355);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_FALSE(anyTicked);
  EXPECT_EQ(0u, InitialSettings.flags3 & 0x3000u);
}

// A click on a video standard, once the dialog is up, is held against the
// norm of the system's country (here the setting that names the country's
// telephone code): a different one is warned about (the requester's text
// names both), the same one is not, and loading the radios warns about
// nothing.
TEST_F(ProgramSettingsDialog, ClickingAVideoStandardWarnsWhenTheSystemsNormDiffers) {
  std::vector<std::string> shown;
  SetCReqOpenedHook([&](CReq& req) {
    char text[4096] = {};
    GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    shown.emplace_back(text);
    HWND ok = GetDlgItem(req.GetSafeHwnd(), 197);
    RECT r{};
    GetClientRect(ok, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessage(ok, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(ok, WM_LBUTTONUP, 0, at);
  });
  struct Case {
    int country;       // telephone code: 49 a PAL country, 1 an NTSC one
    uint32_t stored;   // the program's standard bits at loading
    int clicked;       // 0: none
    const char* warned;  // the program norm the warning names, or null
  };
  const Case cases[] = {
      {49, 0x2000, 2354, "\"NTSC\""},
      {49, 0x2000, 2355, nullptr},
      {49, 0x1000, 0, nullptr},  // loading an NTSC setting on a PAL system
      {1, 0x1000, 2355, "\"PAL/SECAM\""},
      {1, 0x1000, 2354, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country * 100000 + c.clicked);
    WriteProgramIniInt("Special", "TvCountryCode", c.country);
    InitialSettings.flags3 = (InitialSettings.flags3 & ~0x3000u) | c.stored;
    shown.clear();
    Run(0x02000000, [&](HWND d) {
      if (c.clicked) Click(d, c.clicked);
      dialogtest::Click(d, IDCANCEL);
    });
    if (!c.warned) {
      EXPECT_TRUE(shown.empty()) << shown.front();
      continue;
    }
    ASSERT_EQ(1u, shown.size());
    const std::string system = c.country == 1 ? "\"NTSC\"" : "\"PAL\"";
    EXPECT_EQ(0u, shown[0].find("The TV norm " + system)) << shown[0];
    EXPECT_NE(std::string::npos, shown[0].find(std::string("program setting ") + c.warned)) << shown[0];
  }
  SetCReqOpenedHook(nullptr);
}

// A new installation shows the standard of the user's country ticked: the
// store starts the video standard as the country's answer (the digital TV's
// country rule, the system's facts from the locale hook) before it reads the
// file; a standard the file stores is shown as it stands, and a stored word
// without either bit ticks neither.
TEST_F(ProgramSettingsDialog, ANewInstallationShowsTheCountrysVideoStandardTicked) {
  TestCountry country;
  struct Case {
    int32_t code;     // the locale's telephone code: 1 an NTSC country, 49 a PAL one
    const char* ini;  // null: a new installation
    bool ntsc, pal;   // the radios ticked
  };
  const Case cases[] = {
      {1, nullptr, true, false},
      {49, nullptr, false, true},
      {1, "[Factors]\nFlags3=8192\n", false, true},
      {49, "[Factors]\nFlags3=4096\n", true, false},
      {1, "[Factors]\nFlags3=0\n", false, false},
  };
  const fs::path ini = jxtest::HomeDir() / kProgramIniName;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ini ? c.ini : "new installation") + " in country " + std::to_string(c.code));
    std::error_code ignored;
    fs::remove(ini, ignored);
    if (c.ini) jxtest::WriteFileText(ini, c.ini);
    country.Use(c.code);
    SetProgramProfile(before_);
    Start();
    bool ntsc = false, pal = false;
    Run(0x02000000, [&](HWND d) {
      ntsc = Checked(d, 2354);
      pal = Checked(d, 2355);
      dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(ntsc, c.ntsc);
    EXPECT_EQ(pal, c.pal);
  }
}

// The program's own NTSC answer (what new movies, exports and the disc's norm
// go by) is the standard of the settings: a standard the file stores wins
// over the user's country either way, and a standard picked on the page
// answers at once, before any restart. With neither bit stored the country
// answers, and the stored word stays as the file has it.
TEST_F(ProgramSettingsDialog, TheProgramsNtscAnswerIsTheStandardOfTheSettings) {
  TestCountry country;
  struct Case {
    int32_t code;     // 1 an NTSC country, 49 a PAL one
    const char* ini;  // null: a new installation
    bool ntsc;        // the program's answer after the start
    uint32_t bits;    // the settings' standard bits then
  };
  const Case cases[] = {
      {1, "[Factors]\nFlags3=8192\n", false, 0x2000},
      {49, "[Factors]\nFlags3=4096\n", true, 0x1000},
      {1, nullptr, true, 0x1000},
      {49, nullptr, false, 0x2000},
      {1, "[Factors]\nFlags3=0\n", true, 0},
      {49, "[Factors]\nFlags3=0\n", false, 0},
  };
  const fs::path ini = jxtest::HomeDir() / kProgramIniName;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ini ? c.ini : "new installation") + " in country " + std::to_string(c.code));
    std::error_code ignored;
    fs::remove(ini, ignored);
    if (c.ini) jxtest::WriteFileText(ini, c.ini);
    country.Use(c.code);
    SetProgramProfile(before_);
    Start();
    EXPECT_EQ(ProgramBaseIsNtscCountry(), c.ntsc);
    EXPECT_EQ(InitialSettings.flags3 & 0x3000u, c.bits);
  }

  // A PAL installation in an NTSC country: NTSC picked on the page answers
  // NTSC at once, PAL picked again answers PAL (after the warning that the
  // system's norm differs, answered), and Cancel changes nothing.
  int warnings = 0;
  SetCReqOpenedHook([&](CReq& req) {
    ++warnings;
    HWND ok = GetDlgItem(req.GetSafeHwnd(), 197);
    RECT r{};
    GetClientRect(ok, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessage(ok, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(ok, WM_LBUTTONUP, 0, at);
  });
  fs::remove(ini);
  jxtest::WriteFileText(ini, "[Factors]\nFlags3=8192\n");
  country.Use(1);
  SetProgramProfile(before_);
  Start();
  ASSERT_FALSE(ProgramBaseIsNtscCountry());
  Run(0x02000000, [&](HWND d) {
    Click(d, 2354);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_TRUE(ProgramBaseIsNtscCountry());
  Run(0x02000000, [&](HWND d) {
    Click(d, 2355);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_TRUE(ProgramBaseIsNtscCountry());
  Run(0x02000000, [&](HWND d) {
    Click(d, 2355);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_FALSE(ProgramBaseIsNtscCountry());
  SetCReqOpenedHook(nullptr);
  EXPECT_EQ(warnings, 2);
  // The choice is the one written and read at the next start.
  ExitAndStartAgain();
  EXPECT_FALSE(ProgramBaseIsNtscCountry());
}

// "Run..." of the online services opens their configuration in the album
// engine, in a browser window of 700 x 800 over the settings.
class OnlineServicesSettings : public jxtest::AlbumTestOn<ProgramSettingsDialog> {};

TEST_F(OnlineServicesSettings, RunOpensTheOnlineServicesConfiguration) {
  bool visible = false, enabled = false;
  HWND settings = nullptr;
  Run(0x02000000, [&](HWND d) {
    settings = d;
    visible = IsWindowVisible(Control(d, 5706)) && IsWindowVisible(Control(d, 5708));
    enabled = IsWindowEnabled(Control(d, 5706));
    Click(d, 5706);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_TRUE(visible);
  EXPECT_TRUE(enabled);
  EXPECT_NE(Journal().find("run 5 1\nconfiguration 700x800 parent " +
                          std::to_string(reinterpret_cast<uintptr_t>(settings))),
            std::string::npos)
      << Journal();
}

TEST_F(ProgramSettingsDialog, ReactivateDialogsDeletesTheHiddenDialogsSection) {
  bool enabled = true;
  Run(0x02000000, [&](HWND d) {
    enabled = IsWindowEnabled(Control(d, 2382));
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_FALSE(enabled);

  WriteProgramIniInt("Hidden Dialogs", "0x0b17", 1);
  WriteProgramIniInt("Hidden Dialogs", "FORCE_1024_DESIGN_HINT", 1);
  bool after = true;
  Run(0x02000000, [&](HWND d) {
    enabled = IsWindowEnabled(Control(d, 2382));
    Click(d, 2382);
    after = IsWindowEnabled(Control(d, 2382));
    dialogtest::Click(d, IDCANCEL);  // the section stays deleted
  });
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(after);
  EXPECT_EQ(IniText().find("0x0b17"), std::string::npos) << IniText();
  EXPECT_EQ(0, ReadProgramIniInt("Hidden Dialogs", "FORCE_1024_DESIGN_HINT", 0));
}

TEST_F(ProgramSettingsDialog, TheBufferStepsHalveAndDoubleWithinTheirRange) {
  std::vector<std::string> seen;
  Run(0, [&](HWND d) {
    Type(d, 2327, "40");
    Click(d, 2326);
    seen.push_back(Text(d, 2327));
    Click(d, 2326);
    seen.push_back(Text(d, 2327));
    Click(d, 2328);
    seen.push_back(Text(d, 2327));
    Type(d, 2327, "200000");
    Click(d, 2328);
    seen.push_back(Text(d, 2327));
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_EQ((std::vector<std::string>{"20", "20", "40", "262144"}), seen);
}

TEST_F(ProgramSettingsDialog, DirectSoundShowsAndTakesItsOwnBuffer) {
  ProgramSettings.StudioBufferDirectSound = 4096;
  std::string shown;
  Run(0, [&](HWND d) {
    Click(d, 2321);
    shown = Text(d, 2327);
    Type(d, 2327, "16384");
    dialogtest::Click(d, IDOK);
  });
  EXPECT_EQ("4096", shown);
  EXPECT_EQ(16384, ProgramSettings.StudioBufferDirectSound);
  EXPECT_EQ(32768, InitialSettings.studioBuffer);
  EXPECT_EQ(0x20u, ProgramSettings.Flags2 & 0x20);
}

TEST_F(ProgramSettingsDialog, TheChosenDriverTakesOverTheOutputAtOnce) {
  // Wave-out plays through four buffers, the looping output through one.
  PlayUnits[0].pu_UseDirectSound = true;
  ProgramSettings.PlayBufferNumber = 1;
  ProgramSettings.Flags2 |= 0x20;
  Run(0, [&](HWND d) {
    Click(d, 2320);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_EQ(0u, ProgramSettings.Flags2 & 0x20);
  EXPECT_FALSE(PlayUnits[0].pu_UseDirectSound);
  EXPECT_EQ(4, ProgramSettings.PlayBufferNumber);
}

TEST_F(ProgramSettingsDialog, BackgroundUpdatesAreTakenWhenNoMovieHoldsA3DTransition) {
  ProgramSettings.ThreadedArrangerHandlingFlags = 0;
  bool ticked = false;
  Run(0x02000000, [&](HWND d) {
    Click(d, 6507);
    ticked = Checked(d, 6507);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_TRUE(ticked);
  EXPECT_EQ(1, ProgramSettings.ThreadedArrangerHandlingFlags & 1);
  EXPECT_TRUE(JxMessageBoxLog().empty());
}

TEST_F(ProgramSettingsDialog, TheAlternativeAviImportTakesEffectWhileTheDialogRuns) {
  iFileImportController* import = CreateImportController();
  ASSERT_NE(import, nullptr);
  auto moduleFlags = [&] {
    DWORD first = 0, flags = 0;
    EXPECT_TRUE(SUCCEEDED(import->GetModuleFlags(&JX_MODULE_ID_AVI, &first, &flags)));
    return flags;
  };
  DWORD id[4];
  std::memcpy(id, &JX_MODULE_ID_AVI, sizeof id);
  import->SetModuleFlagsById(id, moduleFlags() & ~JX_MODULE_ALT_IMPORT);
  bool shownAtLoad = true;
  DWORD whileOpen = 0;
  Run(0x02000000, [&](HWND d) {
    shownAtLoad = Checked(d, 5401);
    Click(d, 5401);
    // The controls' update, as the dialog's 100 ms timer runs it.
    Dialog(d)->m_updatePending = true;
    Dialog(d)->UpdateDialogControls();
    whileOpen = moduleFlags();
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_FALSE(shownAtLoad);
  EXPECT_EQ(JX_MODULE_ALT_IMPORT, whileOpen & JX_MODULE_ALT_IMPORT);
  // Cancel leaves what was applied while the dialog ran.
  EXPECT_EQ(JX_MODULE_ALT_IMPORT, moduleFlags() & JX_MODULE_ALT_IMPORT);
  bool shownAgain = false;
  Run(0x02000000, [&](HWND d) {
    shownAgain = Checked(d, 5401);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_TRUE(shownAgain);
  DestroyImportController();
}

// The items of a drop-down list: text and item data.
std::vector<std::pair<std::string, LPARAM>> Items(HWND d, int id) {
  std::vector<std::pair<std::string, LPARAM>> items;
  const HWND list = Control(d, id);
  const auto count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text, SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  }
  return items;
}
void Choose(HWND d, int id, int item) {
  ShowPageOf(d, id);
  const HWND list = Control(d, id);
  SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  SendMessage(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
int Selected(HWND d, int id) { return static_cast<int>(SendMessage(Control(d, id), CB_GETCURSEL, 0, 0)); }
bool Enabled(HWND d, int id) { return IsWindowEnabled(Control(d, id)); }
// The renderers as the program's start registers them.
void RegisterRenderers() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  JxRegisterVideoRendererClasses();
  JxRegisterVideoModeFilterClasses();
}

TEST_F(ProgramSettingsDialog, TheVcrOutputTakesItsModeFilterAndFieldOrderAfterOk) {
  RegisterRenderers();
  ProgramSettings.VideoOptimizationModeCapture = 5;  // the default renderer: no de-interlacing
  ProgramSettings.VideoModeSettings["Capture_DeinterlaceFlags"] = "133";
  struct Shown {
    std::vector<std::pair<std::string, LPARAM>> modes, filters;
    int mode = -1;
    bool filtersEnabled = true, fieldsEnabled = true, topFirst = false;
  };
  // What the page shows at loading, then after choosing the mixing renderer.
  Shown atLoad, mixer;
  int mixerItem = -1;
  bool fieldsAfterFilter = false;
  Run(0, [&](HWND d) {
    atLoad.modes = Items(d, 3765);
    atLoad.mode = Selected(d, 3765);
    atLoad.filters = Items(d, 3766);
    atLoad.filtersEnabled = Enabled(d, 3766);
    atLoad.fieldsEnabled = Enabled(d, 4810) || Enabled(d, 4812);
    atLoad.topFirst = Checked(d, 4812);
    for (size_t i = 0; i < atLoad.modes.size(); ++i)
      if (atLoad.modes[i].second == 3) mixerItem = static_cast<int>(i);
    if (mixerItem < 0) return dialogtest::Click(d, IDCANCEL);
    Choose(d, 3765, mixerItem);
    mixer.filters = Items(d, 3766);
    mixer.filtersEnabled = Enabled(d, 3766);
    mixer.fieldsEnabled = Enabled(d, 4810);
    if (mixer.filters.size() > 1) Choose(d, 3766, 1);
    fieldsAfterFilter = Enabled(d, 4810) && Enabled(d, 4812);
    Click(d, 4810);
    dialogtest::Click(d, IDOK);
  });
  // The modes that may drive the VCR output, each by its kind; the
  // configured one chosen. Playback-only modes are not offered.
  std::vector<LPARAM> kinds;
  for (const auto& [name, kind] : atLoad.modes) kinds.push_back(kind);
  EXPECT_EQ((std::vector<LPARAM>{4, 3, 5}), kinds);
  EXPECT_EQ(2, atLoad.mode);
  // A mode without de-interlacing: only "No de-interlacing", the list and
  // the field order unusable; the stored order (133) shows as top first.
  ASSERT_EQ(1u, atLoad.filters.size());
  EXPECT_EQ("No de-interlacing", atLoad.filters[0].first);
  EXPECT_FALSE(atLoad.filtersEnabled);
  EXPECT_FALSE(atLoad.fieldsEnabled);
  EXPECT_TRUE(atLoad.topFirst);
  // The mixing renderer lists its filters by the first 32 bits of their
  // identifiers; choosing one makes the field order usable.
  ASSERT_GE(mixerItem, 0);
  ASSERT_GT(mixer.filters.size(), 1u);
  EXPECT_TRUE(mixer.filtersEnabled);
  EXPECT_FALSE(mixer.fieldsEnabled);
  EXPECT_TRUE(fieldsAfterFilter);
  DeinterlaceModeNames names;
  CJxVideoModeSettings probe;
  probe.Set(3, VIDEOMODE_USAGE_CAPTURE, false);
  probe.ListDeinterlaceModes(&names);
  ASSERT_FALSE(names.empty());
  const GUID first = names.begin()->first;
  EXPECT_EQ(static_cast<LPARAM>(first.Data1), mixer.filters[1].second);
  // After OK the chosen mode is the VCR output's, with its filter and order.
  EXPECT_EQ(3, ProgramSettings.VideoOptimizationModeCapture);
  CJxVideoModeSettings taken;
  taken.Set(3, VIDEOMODE_USAGE_CAPTURE, false);
  EXPECT_TRUE(IsEqualGUID(first, taken.GetDeinterlaceMode()));
  EXPECT_EQ(129u, taken.GetDeinterlaceFlags());
}

TEST_F(ProgramSettingsDialog, CancelLeavesTheVcrOutputAsItWas) {
  RegisterRenderers();
  ProgramSettings.VideoOptimizationModeCapture = 5;
  const CJxVideoModeSettings before = [] {
    CJxVideoModeSettings mixer;
    mixer.Set(3, VIDEOMODE_USAGE_CAPTURE, false);
    return mixer;
  }();
  Run(0, [&](HWND d) {
    const auto modes = Items(d, 3765);
    for (size_t i = 0; i < modes.size(); ++i)
      if (modes[i].second == 3) Choose(d, 3765, static_cast<int>(i));
    if (Items(d, 3766).size() > 1) Choose(d, 3766, 1);
    Click(d, 4812);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_EQ(5, ProgramSettings.VideoOptimizationModeCapture);
  CJxVideoModeSettings after;
  after.Set(3, VIDEOMODE_USAGE_CAPTURE, false);
  EXPECT_TRUE(IsEqualGUID(before.GetDeinterlaceMode(), after.GetDeinterlaceMode()));
  EXPECT_EQ(before.GetDeinterlaceFlags(), after.GetDeinterlaceFlags());
}

TEST_F(ProgramSettingsDialog, HardwareRenderingGoesToTheIniAtOnceWithOneRestartHint) {
  Run(0, [&](HWND d) {
    Click(d, 3758);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_EQ(2, ReadProgramIniInt("Special", "UseSoftwareRendering", 0));
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_NE(requesters_.Shown()[0].text.find("restarted"), std::string::npos);
  Run(0, [&](HWND d) { dialogtest::Click(d, IDOK); });
  EXPECT_EQ(1u, requesters_.Shown().size());
}

TEST_F(ProgramSettingsDialog, OutCacheTickedFromNothingTakesPresetTwo) {
  InitialSettings.dynamicFrameCacheSize = 0;
  ProgramSettings.UseDynamicFrameCache = 0;
  Run(0, [&](HWND d) {
    Click(d, 3927);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_EQ(2, InitialSettings.dynamicFrameCacheSize);
  EXPECT_EQ(1, ProgramSettings.UseDynamicFrameCache);
}

TEST_F(ProgramSettingsDialog, CtrlTabTurnsThePagesAndWraps) {
  std::vector<int> pages;
  Run(0x02000000, [&](HWND d) {
    CKorvaPropertyDialog* dialog = Dialog(d);
    dialog->CycleFocus(false, true);
    pages.push_back(dialog->CurrentPage());
    dialog->CycleFocus(true, true);
    pages.push_back(dialog->CurrentPage());
    dialog->CycleFocus(true, true);
    pages.push_back(dialog->CurrentPage());
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_EQ((std::vector<int>{0, 2, 1}), pages);
}

TEST(PropertyDialogPaths, FoldersAndFilesAreNormalised) {
  const fs::path folder = jxtest::ScratchDir("paths");
  const fs::path file = folder / "tool.bin";
  jxtest::WriteFileText(file, "x");
  struct Case {
    std::string text;
    bool isFile, append, empty;
    bool valid;
    std::string result;
  };
  const Case cases[] = {
      {"/", false, true, false, true, "/"},
      {"  " + folder.string() + "/", false, false, false, true, folder.string()},
      {folder.string(), false, true, false, true, folder.string() + "/"},
      {"none", true, false, true, true, ""},
      {"none", true, false, false, false, ""},
      {file.string(), true, false, false, true, file.string()},
      {(folder / "missing").string(), false, false, false, false, (folder / "missing").string()},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.valid, CKorvaPropertyDialog::NormalizePath(text, c.isFile, c.append, c.empty, false)) << c.text;
    EXPECT_EQ(c.result, text) << c.text;
  }
  EXPECT_TRUE(IsBareDriveRoot("C:\\"));
  EXPECT_FALSE(IsBareDriveRoot("C:\\Clips"));
}

class SmallDialogs : public ProgramSettingsDialog {};

TEST_F(SmallDialogs, TheFolderChooserReturnsTheChosenFolderOrLeavesTheBuffer) {
  const fs::path start = jxtest::ScratchDir("start");
  const fs::path chosen = jxtest::ScratchDir("chosen");
  JxUseFileDialogWindows(true);
  char path[260];
  std::snprintf(path, sizeof path, "%s", start.string().c_str());
  std::string title;
  {
    dialogtest::ModalScript script([&](HWND d) {
      char text[256] = {};
      GetWindowText(d, text, sizeof text);
      title = text;
      JxInputKey(VK_ESCAPE, true);
      JxInputKey(VK_ESCAPE, false);
    });
    EXPECT_EQ(0, SelectDirectoryDialog(1541, path, 0, nullptr));
  }
  EXPECT_EQ("Movie directory...", title);
  EXPECT_EQ(start.string(), path);
  {
    dialogtest::ModalScript script([&](HWND d) {
      SetDlgItemText(d, kDirDlgFolderEdit, chosen.string().c_str());
      SendMessage(d, WM_COMMAND, kDirDlgOk, 0);
      SendMessage(d, WM_COMMAND, kDirDlgOk, 0);
    });
    EXPECT_EQ(1, SelectDirectoryDialog(1541, path, 0, nullptr));
  }
  EXPECT_EQ(chosen.string() + "/", path);
  JxUseFileDialogWindows(false);
}

TEST_F(SmallDialogs, TheTempoDialogTakesATypedNumberAndRefusesText) {
  CTakt dialog(nullptr);
  dialog.m_tempo = 120.0f;
  std::string shown;
  bool stayed = false;
  dialogtest::ModalScript script([&](HWND d) {
    shown = dialogtest::ItemText(d, CTakt::kTempoField);
    HWND field = GetDlgItem(d, CTakt::kTempoField);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
    JxTypeText("fast");
    dialogtest::Click(d, IDOK);
    stayed = IsWindow(d) != FALSE;
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
    JxTypeText("128.5");
    dialogtest::Click(d, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ("120", shown);
  EXPECT_TRUE(stayed);
  EXPECT_FLOAT_EQ(128.5f, dialog.m_tempo);
}

}  // namespace program_settings_test
