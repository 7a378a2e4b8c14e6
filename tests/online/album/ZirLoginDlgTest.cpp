// The album login as the user meets it: typed into the dialog, a wrong
// password asked again and a right one logging in through the stand-in's
// album service, the address kept and the password never written; the
// website dialog asking the service when it has no address.
#include "online/album/ZirLoginDlg.h"

#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ShellHelpers.h"
#include "platform/ui/Controls.h"
#include "online/album/AlbumFixture.h"
#include "online/album/AlbumScanners.h"
#include "online/album/KorvaZir.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"
#include "support/SkinnedControlPixels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Presses the middle of a control, so one whose client area is 80 by 24 is hit at (40, 12). A
// handle that is null or whose window is gone is replaced by the active window. The ASSERT returns
// from this helper alone; the step that called it goes on after the failure.
void Click(HWND dialog, int id) {
  if (!dialog || !IsWindow(dialog)) dialog = GetActiveWindow();
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  GetClientRect(item, &r);
  JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

// Puts text into an edit field by way of the keyboard, so the field must have the focus first.
void Type(HWND dialog, int id, const std::string& text) {
  if (!dialog || !IsWindow(dialog)) dialog = GetActiveWindow();
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  SetFocus(item);
  SendMessage(item, EM_SETSEL, 0, -1);
  JxTypeText(text);
}

// Every file of the home folder holding the text.
std::vector<std::string> FilesHolding(const std::string& text) {
  // The search is for a substring in whole files, so one part of a password is enough to find it.
  // The result names the paths, which lets a failing check say where the text was written.
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(jxtest::HomeDir())) {
    if (!e.is_regular_file()) continue;
    if (jxtest::ReadFileText(e.path()).find(text) != std::string::npos) found.push_back(e.path().string());
  }
  return found;
}

// Gives the login tests a program folder of their own, with an install.cfg naming the album's
// address, on top of what the album fixture sets up.
class ZirLoginDlg : public jxtest::AlbumTest {
 protected:
  void SetUp() override {
    AlbumTest::SetUp();
    app_ = std::make_unique<CWinApp>("ZirLoginDlgTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    program_ = jxtest::ScratchDir("program");
    // The call hands back the folders that were in force. They are kept because the setting
    // outlives the test and TearDown has to put them back.
    oldFolders_ = SetConfigFolders({program_.string() + "/", jxtest::HomeDir().string() + "/", "-"});
    jxtest::WriteFileText(program_ / "install.cfg", "[WEB]\nSyncURL=https://album.korva.invalid/sync.xml\n");
  }
  // Steps a test did not use are dropped first, so none can fire while the windows are taken down.
  // The windows go before the application object, and the base fixture is undone last, as it was
  // set up first.
  void TearDown() override {
    jxtest::ModalSteps::Disarm();
    JxDestroyThreadWindows();
    app_.reset();
    SetConfigFolders(oldFolders_);
    AlbumTest::TearDown();
  }
  std::unique_ptr<CWinApp> app_;
  fs::path program_;
  ConfigFolders oldFolders_;
};

TEST_F(ZirLoginDlg, TheAddressIsKeptWithoutBlanksAndThePasswordNowhere) {
  AlbumSessionUserName() = "old@example.org";
  // The steps are armed before DoModal, which does not return until the dialog ends; they run in
  // their order from inside its loop. The first one checks that the session's name is already in
  // the field.
  jxtest::ModalSteps::Arm({[](HWND w) {
                             char shown[128] = {};
                             GetWindowText(GetDlgItem(w, CJxZIRSyncLoginDlg::kEmailId), shown, sizeof shown);
                             EXPECT_STREQ(shown, "old@example.org");
                           },
                           [](HWND w) { Type(w, CJxZIRSyncLoginDlg::kEmailId, "  anna@example.org "); },
                           [](HWND w) { Type(w, CJxZIRSyncLoginDlg::kPasswordId, " pass word 7 "); },
                           [](HWND w) { Click(w, CJxZIRSyncLoginDlg::kLoginId); }});
  CJxZIRSyncLoginDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), CJxZIRSyncLoginDlg::kResultLogin);
  EXPECT_EQ(dialog.Email(), "anna@example.org");
  EXPECT_EQ(dialog.Password(), "pass word 7");
  // The name is the session's, in memory only; neither reaches a file.
  EXPECT_EQ(AlbumSessionUserName(), "anna@example.org");
  EXPECT_EQ(std::string(ReadProgramIniString("ofva", "username", "").GetString()), "");
  // The message with front() is evaluated only when the check fails, and then the list has at
  // least one entry, so front() is not called on an empty vector.
  EXPECT_TRUE(FilesHolding("anna@example.org").empty()) << FilesHolding("anna@example.org").front();
  EXPECT_TRUE(FilesHolding("pass word").empty()) << FilesHolding("pass word").front();
  dialog.ClearPassword();
  EXPECT_TRUE(dialog.Password().empty());
  // Closing the album's session forgets the name.
  CloseAlbumSession();
  EXPECT_TRUE(AlbumSessionUserName().empty());
}

// The credentials go only to the installation's own https address: neither
// the installation.ini the redirect script writes nor the user's layer can
// change it, and a plain http address sends nothing.
// The login dialog's four buttons stood on black bands: their template
// places were taller than the button picture.
TEST_F(ZirLoginDlg, NoButtonStandsOnABlackBand) {
  jxtest::ModalSteps::Arm({[](HWND hwnd) {
                             const QImage image = jxtest::RepaintedWindow(hwnd);
                             // The helper returns the ids of the buttons it examined. The loop
                             // below needs them: a button that was skipped would otherwise pass
                             // without having been looked at.
                             const std::vector<int> looked =
                                 jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(hwnd, image);
                             for (int id : {CJxZIRSyncLoginDlg::kLoginId, static_cast<int>(IDCANCEL),
                                            CJxZIRSyncLoginDlg::kInfoId, CJxZIRSyncLoginDlg::kForgotId})
                               EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "button " << id;
                             jxtest::ExpectNoBareBlackRowInTheSkinnedControls(hwnd, image);
                           },
                           [](HWND w) { Click(w, IDCANCEL); }});
  CJxZIRSyncLoginDlg login(nullptr);
  EXPECT_EQ(login.DoModal(), CJxZIRSyncLoginDlg::kResultCancel);
}

TEST_F(ZirLoginDlg, TheLoginGoesOnlyToTheInstallationsHttpsAddress) {
  // Both the program folder and the home folder get an installation.ini with another address. The
  // expected answer is still the one SetUp wrote to install.cfg.
  jxtest::WriteFileText(program_ / "installation.ini", "[WEB]\nSyncURL=https://elsewhere.invalid/sync.xml\n");
  jxtest::WriteFileText(jxtest::HomeDir() / "installation.ini", "[WEB]\nSyncURL=https://elsewhere.invalid/sync.xml\n");
  EXPECT_EQ(GetAlbumSyncAddress(), "https://album.korva.invalid/sync.xml");
  // The same host with http in place of https gives an empty address, and the login below then has
  // nowhere to go.
  jxtest::WriteFileText(program_ / "install.cfg", "[WEB]\nSyncURL=http://album.korva.invalid/sync.xml\n");
  EXPECT_EQ(GetAlbumSyncAddress(), "");
  CKorvaZir zir(kZirModeAlbum);
  ASSERT_TRUE(zir.IsAvailable());
  IZirAlbumService* service = nullptr;
  // A successful query leaves this test holding a reference on the service, which the Release
  // further down gives back before `zir` goes out of scope.
  ASSERT_GE(zir.Engine()->QueryInterface(IID_IZirAlbumService, reinterpret_cast<void**>(&service)), 0);
  EXPECT_FALSE(LoginToAlbumService(service, nullptr, nullptr));  // no dialog is asked for
  service->Release();
  EXPECT_EQ(Journal().find("login"), std::string::npos) << Journal();
}

TEST_F(ZirLoginDlg, CancelAndTheCloseBoxEndWithOneAndKeepTheStoredAddress) {
  AlbumSessionUserName() = "old@example.org";
  // Both ways out must give the same result and leave the session's name alone, although a new
  // address stood in the field when the dialog ended.
  for (bool closeBox : {false, true}) {
    jxtest::ModalSteps::Arm({[](HWND w) { Type(w, CJxZIRSyncLoginDlg::kEmailId, "new@example.org"); },
                             [closeBox](HWND w) {
                               if (closeBox)
                                 SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
                               else
                                 Click(w, IDCANCEL);
                             }});
    CJxZIRSyncLoginDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), CJxZIRSyncLoginDlg::kResultCancel) << closeBox;
    EXPECT_EQ(AlbumSessionUserName(), "old@example.org");
  }
  // The session's name is not part of the fixture, so it is cleared here and does not reach the
  // next test.
  ForgetAlbumSessionUserName();
}

TEST_F(ZirLoginDlg, AWrongPasswordAsksAgainAndTheRightOneLogsIn) {
  CKorvaZir zir(kZirModeAlbum);
  ASSERT_TRUE(zir.IsAvailable());
  IZirAlbumService* service = nullptr;
  ASSERT_GE(zir.Engine()->QueryInterface(IID_IZirAlbumService, reinterpret_cast<void**>(&service)), 0);
  // Builds the three steps of one attempt: address, password, login button. The password is
  // captured as a pointer, which holds because the callers pass string literals.
  auto login = [](const char* password) {
    return std::vector<jxtest::ModalSteps::Step>{
        [](HWND w) { Type(w, CJxZIRSyncLoginDlg::kEmailId, "anna@example.org"); },
        [password](HWND w) { Type(w, CJxZIRSyncLoginDlg::kPasswordId, password); },
        [](HWND w) { Click(w, CJxZIRSyncLoginDlg::kLoginId); }};
  };
  // Two attempts make six steps in one list. They are armed together because a single call of
  // LoginToAlbumService covers the refusal and the second try.
  std::vector<jxtest::ModalSteps::Step> steps = login("wrong horse");
  for (auto& step : login("correct horse")) steps.push_back(step);
  jxtest::ModalSteps::Arm(steps);
  EXPECT_TRUE(LoginToAlbumService(service, nullptr, nullptr));
  const std::string journal = Journal();
  // The two journal lines are searched as one string, so the refused login must be followed
  // directly by the accepted one.
  EXPECT_NE(journal.find("login https://album.korva.invalid/sync.xml anna@example.org - refused\n"
                         "login https://album.korva.invalid/sync.xml anna@example.org - ok\n"),
            std::string::npos)
      << journal;
  jxtest::ModalSteps::Arm({[](HWND w) { Click(w, IDCANCEL); }});
  EXPECT_FALSE(LoginToAlbumService(service, nullptr, nullptr)) << "cancelled";
  service->Release();
  // "horse" is part of both the wrong and the right password, so this one search covers the two.
  EXPECT_TRUE(FilesHolding("horse").empty());
}

TEST_F(ZirLoginDlg, TheWebsiteDialogAsksTheServiceOnlyWithoutAStoredAddress) {
  jxtest::ModalSteps::Arm({[](HWND w) { Type(w, CJxZIRSyncLoginDlg::kEmailId, "anna@example.org"); },
                           [](HWND w) { Type(w, CJxZIRSyncLoginDlg::kPasswordId, "correct horse"); },
                           [](HWND w) { Click(w, CJxZIRSyncLoginDlg::kLoginId); },
                           [](HWND) {
                             char shown[256] = {};
                             // The address is read from the window that is active now, since the
                             // login dialog has been answered by the steps before.
                             GetWindowText(GetDlgItem(GetActiveWindow(), CJxZIRMyWebpageDlg::kAddressId), shown,
                                           sizeof shown);
                             EXPECT_STREQ(shown, "https://album.korva.invalid/my");
                           },
                           [](HWND w) { Click(w, IDOK); }});
  // The list is static so that the replacement for openWebAddress can reach it without a capture.
  // It is emptied at once because a static keeps its content if the test runs again in the same
  // process.
  static std::vector<std::string> opened;
  opened.clear();
  // The services are saved before one of them is replaced, and put back at the end of the test. In
  // between, opening an address just records it.
  ShellHelperServices before = ShellHelperServiceSlot().Get();
  ShellHelperServiceSlot().Update([](ShellHelperServices& s) {
    s.openWebAddress = [](const char* address) {
      opened.push_back(address);
      return true;
    };
  });
  {
    CJxZIRMyWebpageDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), CJxZIRMyWebpageDlg::kResultOk);
  }
  EXPECT_EQ(std::string(ReadProgramIniString("ofva", "my_webpage", "").GetString()), "https://album.korva.invalid/my");
  EXPECT_EQ(opened, std::vector<std::string>{"https://album.korva.invalid/my"});
  // With the address stored no login and no call of the service.
  setup_(&config_);
  // A single step is armed this time. The dialog must open with the stored address and come
  // straight to Cancel; an empty journal afterwards shows that the service was not even logged in
  // to.
  jxtest::ModalSteps::Arm({[](HWND w) { Click(w, IDCANCEL); }});
  {
    CJxZIRMyWebpageDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), CJxZIRMyWebpageDlg::kResultCancel);
  }
  EXPECT_EQ(Journal(), "");
  SetShellHelperServices(before);
}

}  // namespace
