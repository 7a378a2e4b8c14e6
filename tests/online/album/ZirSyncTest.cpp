// The album's media copied to the local disk: the tree read from the
// stand-in's album service, the selected media put below the download
// folder in folder and album sub-folders, the question about existing files
// asked once a run, and the status texts of a transfer.
#include "online/album/ZirSync.h"

#include "core/files/ProgramFolders.h"
#include "core/system/Requesters.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "online/album/AlbumFixture.h"
#include "online/album/KorvaZir.h"
#include "online/album/ZirLoginDlg.h"
#include "online/album/ZirSyncIcons.h"
#include "core/settings/ProgramProfile.h"
#include "platform/mfc/WinApp.h"
#include "platform/gdi/SystemColours.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "gui/layout/CDirDialog.h"
#include "platform/ui/Input.h"
#include "support/Deadline.h"
#include "support/ModalSteps.h"
#include "support/SkinnedControlPixels.h"
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives a sync session directly, without a dialog. The album holds one folder with two albums,
// and the fixture is already logged in when a test begins.
class ZirSync : public jxtest::AlbumTest {
 protected:
  void SetUp() override {
    AlbumTest::SetUp();
    a_ = Picture(album_ / "Holidays" / "Beach 2020" / "a.jpg", 160, 120);
    clip_ = Bytes(album_ / "Holidays" / "Beach 2020" / "clip.wmv", 5000);
    Bytes(album_ / "Holidays" / "Music" / "song.mp3", 3000);
    zir_ = std::make_unique<CKorvaZir>(kZirModeAlbum);
    ASSERT_TRUE(zir_->IsAvailable());
    ASSERT_GE(zir_->Engine()->QueryInterface(IID_IZirAlbumService, reinterpret_cast<void**>(&service_)), 0);
    session_ = std::make_unique<CJxZIRSyncSession>(service_);
    // The session is passed to the login as the service's partner, so it has to exist before this
    // call, and the service before the session.
    ASSERT_EQ(service_->Login(session_.get(), "https://album.korva.invalid/sync.xml", config_.user, config_.password),
              S_OK);
    download_ = jxtest::ScratchDir("downloads");
    session_->SetDownloadFolder(download_.string() + "/");
  }
  // Taken down in the reverse order of creation: the session uses the service, and the service
  // came from the engine. The null check matters because TearDown also runs when an ASSERT in
  // SetUp stopped before the service was obtained.
  void TearDown() override {
    session_.reset();
    if (service_) service_->Release();
    zir_.reset();
    AlbumTest::TearDown();
  }
  // Gathers the media below one album, given by its position: MediaOf(0, 0) is "Beach 2020" in
  // "Holidays". The tree must have been built, as at() throws for a position that does not exist.
  // The pointers belong to the session's tree and must not be deleted.
  std::vector<ZirSyncItem*> MediaOf(size_t folder, size_t album) {
    ZirSyncItem* item = session_->Roots().at(folder)->children.at(album).get();
    std::vector<ZirSyncItem*> media;
    CJxZIRSyncSession::CollectMedia(item, &media);
    return media;
  }

  fs::path a_, clip_, download_;
  std::unique_ptr<CKorvaZir> zir_;
  IZirAlbumService* service_ = nullptr;
  std::unique_ptr<CJxZIRSyncSession> session_;
};

TEST_F(ZirSync, TheTreeHoldsFoldersTheirAlbumsAndTheAlbumsMedia) {
  session_->BuildRemoteTree();
  ASSERT_EQ(session_->Roots().size(), 1u);
  const ZirSyncItem& holidays = *session_->Roots()[0];
  EXPECT_EQ(holidays.Name(), "Holidays");
  // "Music" counts as an album too, though it holds just a sound file. The albums are expected
  // with "Beach 2020" before "Music", and MediaOf relies on that order.
  ASSERT_EQ(holidays.children.size(), 2u);
  EXPECT_EQ(holidays.children[0]->Name(), "Beach 2020");
  EXPECT_EQ(holidays.children[1]->Name(), "Music");
  ASSERT_EQ(holidays.children[0]->children.size(), 2u);
  // A medium's name comes without its extension: clip.wmv is "clip". The file written to disk does
  // carry it, as the download test checks.
  EXPECT_EQ(holidays.children[0]->children[1]->Name(), "clip");
  EXPECT_EQ(holidays.children[0]->children[0]->parent, holidays.children[0].get());
}

TEST_F(ZirSync, AnAlbumIsCopiedIntoItsFolderAndAlbumBelowTheDownloadFolder) {
  session_->BuildRemoteTree();
  auto media = MediaOf(0, 0);
  ASSERT_EQ(media.size(), 2u);
  // The second argument is the tree item the run was started for. Its kind and id are saved in the
  // settings, which is what the last checks read back.
  EXPECT_TRUE(session_->DownloadSelectedMedia(media, session_->Roots()[0]->children[0].get()));
  const fs::path album = download_ / "Holidays" / "Beach 2020";
  EXPECT_EQ(jxtest::CompareFiles(album / "a.jpg", a_), "");
  EXPECT_EQ(jxtest::CompareFiles(album / "clip.wmv", clip_), "");
  // The counter goes up once for each file copied, here for the picture and the film.
  EXPECT_EQ(GetUsageCounter("ZIRFileDownloads"), 2);
  EXPECT_EQ(ReadProgramIniString("ofva", "type", "").GetString(), std::string("album"));
  EXPECT_EQ(ReadProgramIniInt("ofva", "id", 0), session_->Roots()[0]->children[0]->Id());
}

TEST_F(ZirSync, ExistingFilesAreAskedAboutOnceARun) {
  session_->BuildRemoteTree();
  auto media = MediaOf(0, 0);
  ASSERT_TRUE(session_->DownloadSelectedMedia(media, nullptr));
  const fs::path picture = download_ / "Holidays" / "Beach 2020" / "a.jpg";
  // The local copy gets a content that the album does not have, so that the checks can tell a file
  // left alone from one downloaded again.
  jxtest::WriteFileText(picture, "local edit");
  std::vector<std::string> asked;
  int answer = 1;  // "Only download new media"
  // The presenter captures `answer` by reference. Changing the variable between two runs therefore
  // changes the reply without setting a new presenter.
  RequesterPresenter before = SetRequesterPresenter([&](const RequesterRequest& request) {
    asked.push_back(request.text);
    return answer;
  });
  EXPECT_TRUE(session_->DownloadSelectedMedia(media, nullptr));
  EXPECT_EQ(asked.size(), 1u) << "one question for both existing files";
  EXPECT_EQ(jxtest::ReadFileText(picture), "local edit");
  answer = 2;  // "Overwrite"
  // The question is asked anew for this run, so the count goes from one to two: the earlier answer
  // is not remembered from run to run. With "Overwrite" the local edit is replaced.
  EXPECT_TRUE(session_->DownloadSelectedMedia(media, nullptr));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(jxtest::CompareFiles(picture, a_), "");
  // The presenter refers to variables of this test, so the former one must be back before they go
  // out of scope.
  SetRequesterPresenter(before);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].rfind("Files to be downloaded already exist.", 0), 0u) << asked[0];
}

TEST_F(ZirSync, TheSessionAnswersOnlyTheSyncInterface) {
  void* object = nullptr;
  EXPECT_EQ(session_->QueryInterface(IID_IJxOFACB_SyncInfo, &object), S_OK);
  // The pointer is compared with the interface part of the session, since the address of a base
  // part need not equal the address of the whole object.
  EXPECT_EQ(object, static_cast<IJxOFACB_SyncInfo*>(session_.get()));
  // `object` still holds the session's address from the query above, so the null afterwards shows
  // that a refused query clears it.
  EXPECT_EQ(session_->QueryInterface(IID_IUnknown, &object), E_FAIL);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(session_->GetMandant(nullptr, 10), E_INVALIDARG);
  EXPECT_EQ(session_->ContinueCheck(0, 0), E_FAIL) << "no run keeps going";
}

TEST(ZirSyncTexts, SizesAndTheTransferStatus) {
  // Below 1024 the bare number is shown; from there on two decimals and a unit, with steps of
  // 1024. So 1023 stays "1023", and 1536 / 1024 gives "1.50 KB".
  const struct {
    int64_t bytes;
    const char* text;
  } sizes[] = {{0, "0"}, {1023, "1023"}, {1024, "1.00 KB"}, {1536, "1.50 KB"}, {5 * 1048576LL, "5.00 MB"},
               {3LL << 30, "3.00 GB"}, {2LL << 40, "2.00 TB"}};
  for (const auto& s : sizes) EXPECT_EQ(FormatByteSize(s.bytes), s.text) << s.bytes;
  // 64 of 256 steps are a quarter, and a quarter of 4096 bytes is 1.00 KB. That quarter took 2
  // seconds, so the other three take 6.
  EXPECT_EQ(FormatTransferStatus("clip.wmv", 64, 256, 4096, 2), "clip.wmv 1.00 KB of 4.00 KB; 00:00:06 remaining");
  // With no progress, or with no time passed as in the next line, there is no speed to work out a
  // remaining time from, and the text is empty.
  EXPECT_EQ(FormatTransferStatus("clip.wmv", 0, 256, 4096, 2), "");
  EXPECT_EQ(FormatTransferStatus("clip.wmv", 64, 256, 4096, 0), "");
}

}  // namespace

namespace {

// Looks the control up in the window that is active at the moment of the click, so the same call
// serves the login dialog and the sync dialog. A missing control fails here, and the step goes on.
void ClickItem(int id) {
  HWND item = GetDlgItem(GetActiveWindow(), id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  GetClientRect(item, &r);
  JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

// Lets steps without captures reach the dialog under test. A test whose steps use it sets it
// before DoModal and clears it afterwards, as the dialog is a local variable of that test.
CJxZIRSyncDlg* g_dialog = nullptr;

// Once the tree stands, a click on the first folder's first album opens it.
void ClickFirstAlbum(HWND) {
  // The tree is filled while the dialog runs, so the wait keeps pumping messages; a wait that
  // blocked this thread would also stop the dialog's own work.
  ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsBuildingTree(); }, [] { JxPumpMessages(); }));
  CJXTreeListBaseV1_13* tree = g_dialog->TreeView();
  // The inner call gives the first folder, the outer one that folder's first album.
  HJXTLITEM album = tree->GetChildItem(tree->GetChildItem(JXTLI_ROOT));
  ASSERT_TRUE(album);
  RECT row{};
  ASSERT_TRUE(tree->GetItemRect(album, &row, 0));
  JxClickClient(tree->GetSafeHwnd(), POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
}

// Prepares an application object, a screen and an album of two files for tests that run the whole
// sync dialog. The windows work on a fixed 1920 by 1080 screen, so positions do not depend on the
// machine.
class ZirSyncDialog : public jxtest::AlbumTest {
 protected:
  void SetUp() override {
    AlbumTest::SetUp();
    app_ = std::make_unique<CWinApp>("ZirSyncDialogTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    a_ = Picture(album_ / "Holidays" / "Beach 2020" / "a.jpg", 160, 120);
    Bytes(album_ / "Holidays" / "Beach 2020" / "clip.wmv", 5000);
    download_ = jxtest::ScratchDir("downloads");
    // The folder is stored in the settings before a dialog exists, because the dialog takes its
    // download folder from there.
    WriteProgramIniString("ofva", "download_path", download_.c_str());
  }
  // Unused steps are dropped before the windows are destroyed. This also covers tests in which the
  // dialog ends early and leaves steps in the list.
  void TearDown() override {
    jxtest::ModalSteps::Disarm();
    JxDestroyThreadWindows();
    app_.reset();
    AlbumTest::TearDown();
  }
  std::unique_ptr<CWinApp> app_;
  fs::path a_, download_;
};

TEST_F(ZirSyncDialog, TheUserLogsInChoosesAnAlbumAndDownloadsItsMedia) {
  jxtest::ModalSteps::Arm({
      [](HWND) { JxTypeText(""); },
      [](HWND) {
        // The login dialog stands over the sync dialog at this point, so the field is looked up in
        // the active window and not in the window handed to the step.
        SetFocus(GetDlgItem(GetActiveWindow(), CJxZIRSyncLoginDlg::kEmailId));
        JxTypeText("anna@example.org");
      },
      [](HWND) {
        SetFocus(GetDlgItem(GetActiveWindow(), CJxZIRSyncLoginDlg::kPasswordId));
        JxTypeText("correct horse");
      },
      [](HWND) { ClickItem(CJxZIRSyncLoginDlg::kLoginId); },
      [](HWND) {
        // The tree: the folder Holidays with its album Beach 2020, which holds
        // a.jpg and clip.wmv; a click on the album.
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsBuildingTree(); }, [] { JxPumpMessages(); }));
        CJXTreeListBaseV1_13* tree = g_dialog->TreeView();
        ASSERT_NE(tree, nullptr);
        HJXTLITEM folder = tree->GetChildItem(JXTLI_ROOT);
        ASSERT_TRUE(folder);
        // No sibling after the first folder means that the tree shows just this one at its top
        // level.
        EXPECT_EQ(tree->GetNextSiblingItem(folder), 0u);
        EXPECT_EQ(g_dialog->ItemOf(tree, folder)->Name(), "Holidays");
        HJXTLITEM album = tree->GetChildItem(folder);
        ASSERT_TRUE(album);
        EXPECT_EQ(g_dialog->ItemOf(tree, album)->Name(), "Beach 2020");
        int media = 0;
        // Counts the album's children by walking its siblings; the handle is 0 after the last one.
        for (HJXTLITEM i = tree->GetChildItem(album); i; i = tree->GetNextSiblingItem(i)) ++media;
        EXPECT_EQ(media, 2);
        RECT row{};
        ASSERT_TRUE(tree->GetItemRect(album, &row, 0));
        JxClickClient(tree->GetSafeHwnd(), POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
      },
      [](HWND) {
        // The album's media as tiles; the picture shows its thumbnail once
        // it has been fetched.
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsFetchingThumbnails(); }, [] { JxPumpMessages(); }));
        CJXTreeListBaseV1_13* list = g_dialog->MediaView();
        std::vector<std::string> names;
        for (HJXTLITEM i = list->GetChildItem(JXTLI_ROOT); i; i = list->GetNextSiblingItem(i))
          names.push_back(g_dialog->ItemOf(list, i)->Name());
        EXPECT_EQ(names.size(), 2u);
        HJXTLITEM first = list->GetChildItem(JXTLI_ROOT);
        ASSERT_TRUE(first);
        EXPECT_TRUE(g_dialog->HasThumbnail(g_dialog->ItemOf(list, first)));
        // The second tile is the film. It gets no thumbnail even after the fetching has ended, so
        // the absence is final and not a matter of time.
        EXPECT_FALSE(g_dialog->HasThumbnail(g_dialog->ItemOf(list, list->GetNextSiblingItem(first))));
        // The pointer on the first tile: its tip names the file, its
        // information and its size; off the tiles the tip goes.
        RECT tile{};
        ASSERT_TRUE(list->GetItemRect(first, &tile, 0));
        // The message is sent, not posted, so the tip is already up to date when the next line
        // reads it. The position is packed in the list's client coordinates, the same ones
        // GetItemRect gives.
        SendMessage(list->GetSafeHwnd(), WM_MOUSEMOVE, 0,
                    MAKELPARAM((tile.left + tile.right) / 2, (tile.top + tile.bottom) / 2));
        const ZirSyncItem* shown = g_dialog->ItemOf(list, first);
        EXPECT_EQ(g_dialog->TipText(), ZirSyncTipText(shown, true));
        EXPECT_EQ(g_dialog->TipText().rfind(shown->Name() + "\n", 0), 0u) << g_dialog->TipText();
        const int64_t size = AlbumGet64(shown->record.Service(), kFileSizeOffset);
        // The size appears in the tip when the record has one; a record without a size is not held
        // against the dialog.
        if (size > 0) EXPECT_NE(g_dialog->TipText().find(FormatByteSize(size)), std::string::npos);
        RECT client{};
        GetClientRect(list->GetSafeHwnd(), &client);
        // With two tiles in the list, a point near the lower right corner lies on bare ground, and
        // the tip must be gone.
        SendMessage(list->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(client.right - 30, client.bottom - 10));
        EXPECT_EQ(g_dialog->TipText(), "");
        ClickItem(CJxZIRSyncDlg::kSelectAllId);
      },
      [](HWND) {
        // The skinned button shows the label it was given.
        auto* button = dynamic_cast<CJX_UniButton*>(
            CWnd::FromHandlePermanent(GetDlgItem(GetActiveWindow(), CJxZIRSyncDlg::kSelectAllId)));
        ASSERT_NE(button, nullptr);
        // The button changes its label once it has been used: it read "Select all media" before
        // the click. It is read in a step of its own, after the click of the last step has been
        // handled.
        EXPECT_STREQ(button->GetText(), "Highlight selection");
      },
      [](HWND) { ClickItem(CJxZIRSyncDlg::kDownloadId); },
      [](HWND) {
        // The run goes on its own thread; Close would stop it.
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsDownloading(); }, [] { JxPumpMessages(); }));
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  // No address and password are given here, unlike in the tests below, so the dialog asks for them
  // and the login steps at the head of the list are needed.
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr);
  g_dialog = &dialog;
  EXPECT_EQ(dialog.DoModal(), 0);
  g_dialog = nullptr;
  EXPECT_EQ(jxtest::CompareFiles(download_ / "Holidays" / "Beach 2020" / "a.jpg", a_), "");
  EXPECT_TRUE(fs::exists(download_ / "Holidays" / "Beach 2020" / "clip.wmv"));
  EXPECT_EQ(GetUsageCounter("ZIRFileDownloads"), 2);
  EXPECT_EQ(ReadProgramIniString("ofva", "type", "").GetString(), std::string("album"));
}

TEST_F(ZirSyncDialog, TheDownloadFolderIsChosenWithTheFolderChooserAndKept) {
  const fs::path chosen = jxtest::ScratchDir("Album & more");
  fs::create_directories(chosen);
  // The steps take no captures, so what they read and write has to be static.
  static std::string typed;
  typed = chosen.string();
  static std::string label;
  static bool folderIcon = false;
  // Both switches act beyond this dialog and are turned off again after DoModal.
  JxUseFileDialogWindows(true);
  JxUseManualClock(true);
  jxtest::ModalSteps::Arm({
      [](HWND window) {
        // The button's click, posted as the button sends it, so that the
        // chooser opens in the dialog's own loop.
        HWND button = GetDlgItem(window, CJxZIRSyncDlg::kChooseFolderId);
        ASSERT_NE(button, nullptr);
        PostMessage(window, WM_COMMAND, MAKEWPARAM(CJxZIRSyncDlg::kChooseFolderId, BN_CLICKED),
                    reinterpret_cast<LPARAM>(button));
      },
      [](HWND) {
        // The folder chooser: the folder typed and opened, then confirmed.
        HWND chooser = GetActiveWindow();
        SetDlgItemText(chooser, kDirDlgFolderEdit, typed.c_str());
        SetFocus(GetDlgItem(chooser, kDirDlgFolderEdit));
        // Enter goes through the input queue as press and release. This first one opens the typed
        // folder, and the one in the next step confirms the chooser.
        JxInputKey(VK_RETURN, true);
        JxInputKey(VK_RETURN, false);
      },
      [](HWND) {
        JxInputKey(VK_RETURN, true);
        JxInputKey(VK_RETURN, false);
      },
      [](HWND) {
        char text[512] = {};
        // The room of 512 characters lets the whole path through, so a missing name would be the
        // label's doing and not the buffer's.
        GetWindowText(GetDlgItem(GetActiveWindow(), CJxZIRSyncDlg::kFolderLabelId), text, sizeof text);
        label = text;
        // The chooser's button shows the program's folder icon.
        folderIcon = SendMessage(GetDlgItem(GetActiveWindow(), CJxZIRSyncDlg::kChooseFolderId), BM_GETIMAGE,
                                 IMAGE_ICON, 0) != 0;
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  EXPECT_EQ(dialog.DoModal(), 0);
  JxUseManualClock(false);
  JxUseFileDialogWindows(false);
  EXPECT_EQ(ReadProgramIniString("ofva", "download_path", "").GetString(), chosen.string() + "/");
  // The session is still there after the dialog has ended, because it belongs to the dialog object
  // and not to the window. The chosen folder is stored with a slash at its end, both in the
  // settings and here.
  ASSERT_NE(dialog.Session(), nullptr);
  EXPECT_EQ(dialog.Session()->DownloadFolder(), chosen.string() + "/");
  // The label shows the folder, its "&" doubled so that it shows as itself.
  EXPECT_NE(label.find("Album && more"), std::string::npos) << label;
  EXPECT_TRUE(folderIcon);
}

TEST_F(ZirSyncDialog, EscapeStopsAndTheCloseBoxCloses) {
  static bool openAfterEscape = false;
  jxtest::ModalSteps::Arm({
      [](HWND window) {
        // No download is running, so there is nothing for Escape to stop. The next step finds out
        // whether the window survived it.
        JxInputKey(VK_ESCAPE, true);
        JxInputKey(VK_ESCAPE, false);
        (void)window;
      },
      [](HWND window) {
        openAfterEscape = IsWindow(window) && IsWindowVisible(window);
        SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  EXPECT_EQ(dialog.DoModal(), 0);
  EXPECT_TRUE(openAfterEscape);
}

// The caption holds the window's close box in its right corner, the
// maximise button left of it, and a click on the close box ends the dialog.
TEST_F(ZirSyncDialog, TheCaptionHoldsTheCloseBoxWithTheMaximiseButtonBesideIt) {
  struct Seen {
    RECT client{}, box{}, maximise{};
    bool found = false, openAfterClick = true;
  };
  static Seen seen;
  // The static record is set back at the start, as it would otherwise still hold the results of an
  // earlier run in the same process.
  seen = {};
  jxtest::ModalSteps::Arm({
      [](HWND window) {
        GetClientRect(window, &seen.client);
        GetWindowRect(GetDlgItem(window, CJxZIRSyncDlg::kMaximizeId), &seen.maximise);
        // GetWindowRect gives screen coordinates. Counting the RECT as two points converts both of
        // its corners to the dialog's client coordinates, where they can be compared with the
        // client area.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&seen.maximise), 2);
        // The close box: a shown button of the caption band that the template does not hold.
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
          const int id = GetDlgCtrlID(child);
          // Passes over hidden children and the two known ids, so the maximise button cannot be
          // taken for the close box.
          if (!IsWindowVisible(child) || id == CJxZIRSyncDlg::kMaximizeId || id == 5831) continue;
          RECT r{};
          GetWindowRect(child, &r);
          MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
          // A child that reaches below the band's 20 pixels is not in the caption. The cast gives
          // null for a child of another class and for one without a permanent window object, so
          // those are skipped as well.
          if (r.bottom > 20 || !dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(child))) continue;
          seen.box = r;
          seen.found = true;
          // Just the width and height of `r` are used, so it does not matter that its corners are
          // in the dialog's coordinates.
          JxClickClient(child, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
          JxPumpMessages();
          seen.openAfterClick = IsWindow(window) && IsWindowVisible(window);
          // If the click did not close the dialog, it is closed here all the same. DoModal then
          // returns and the test fails by its checks instead of hanging.
          if (seen.openAfterClick) SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
          return;
        }
        // Reached when no child matched. The dialog still has to end so that the check of `found`
        // can report it.
        SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  EXPECT_EQ(dialog.DoModal(), 0);
  ASSERT_TRUE(seen.found) << "no close box in the caption";
  EXPECT_FALSE(seen.openAfterClick) << "a click on the close box closes";
  // The limits leave a little room for the frame: the box may end up to 6 pixels before the
  // client's right edge, and the maximise button up to 8 pixels before the box.
  EXPECT_GE(seen.box.right, seen.client.right - 6) << "the close box stands in the right corner";
  EXPECT_LE(seen.maximise.right, seen.box.left) << "the maximise button stands left of the close box";
  EXPECT_GE(seen.maximise.right, seen.box.left - 8) << "and beside it";
  EXPECT_LE(seen.maximise.bottom, 20) << "in the caption band";
}

// "Select all media", "Download selected media", Close and the progress bar
// stood on black bands: their template places were taller than their
// pictures.
TEST_F(ZirSyncDialog, NoButtonOrBarStandsOnABlackBand) {
  jxtest::ModalSteps::Arm({
      [](HWND window) {
        const QImage image = jxtest::RepaintedWindow(window);
        // The ids of the controls examined come back, and the four the test cares about must be
        // among them. A control that was hidden or passed over would otherwise count as good.
        const std::vector<int> looked = jxtest::ExpectNoBareBlackRowInTheSkinnedControls(window, image);
        for (int id : {CJxZIRSyncDlg::kSelectAllId, CJxZIRSyncDlg::kDownloadId, CJxZIRSyncDlg::kCloseId,
                       CJxZIRSyncDlg::kProgressId})
          EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "control " << id;
        // The caption band's maximise and restore buttons keep to the band's height.
        jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(window, image, {4856, 4857});
        SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  EXPECT_EQ(dialog.DoModal(), 0);
}

TEST_F(ZirSyncDialog, WhileTheServerIsAskedTheWaitPicturePulsesAndTheDialogAnswers) {
  static fs::path hold;
  hold = jxtest::ScratchDir("hold") / "folders";
  fs::create_directories(hold.parent_path());
  // As long as this file exists the service holds back its answer about the folders. The test
  // decides when the server answers by deleting it, with no sleeping involved.
  jxtest::WriteFileText(hold, "slow");
  static std::string holdText;
  // The configuration keeps a bare character pointer into this string, so the string has to
  // outlive the dialog and its threads.
  holdText = hold.string();
  config_.holdFoldersFile = holdText.c_str();
  // The changed configuration has to be handed over before the dialog is made, as it asks the
  // server as soon as it opens.
  Configure();
  static bool building = false, pulsing = false, labelled = false, treeAfter = false, stopped = false;
  static int ticks = 0;
  jxtest::ModalSteps::Arm({
      [](HWND window) {
        // The server has not answered yet: the tree is empty, the picture
        // fades in over the media list and the dialog still takes input.
        building = g_dialog->IsBuildingTree() && !g_dialog->TreeView()->GetChildItem(JXTLI_ROOT);
        // The timer messages are sent by hand, so the fade moves on by exactly 25 ticks however
        // fast the machine is.
        for (int i = 0; i < 25; ++i) SendMessage(window, WM_TIMER, CJxZIRSyncDlg::kBusyTimerId, 0);
        ticks = g_dialog->BusyTicks();
        pulsing = g_dialog->BusyAnimation().HasWaitPicture();
        SetFocus(GetDlgItem(window, CJxZIRSyncDlg::kSelectAllId));
        JxInputKey(VK_SPACE, true);
        JxInputKey(VK_SPACE, false);
        JxPumpMessages();
        char text[64] = {};
        GetWindowText(GetDlgItem(window, CJxZIRSyncDlg::kSelectAllId), text, sizeof text);
        labelled = std::string(text) == "Select all media";  // an empty list selects nothing
        std::error_code error;
        // With the error code a file that cannot be removed does not throw out of a step that runs
        // inside the dialog's message loop.
        fs::remove(hold, error);
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsBuildingTree(); }, [] { JxPumpMessages(); }));
        treeAfter = g_dialog->TreeView()->GetChildItem(JXTLI_ROOT) != 0;
        // -1 is the tick count when nothing is waited for, so the timer and the picture are both
        // seen to have ended.
        stopped = g_dialog->BusyTicks() == -1 && !g_dialog->BusyAnimation().HasWaitPicture();
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  g_dialog = &dialog;
  EXPECT_EQ(dialog.DoModal(), 0);
  g_dialog = nullptr;
  config_.holdFoldersFile = nullptr;
  EXPECT_TRUE(building);
  EXPECT_EQ(ticks, 25);
  EXPECT_TRUE(pulsing);
  EXPECT_TRUE(labelled);
  EXPECT_TRUE(treeAfter);
  EXPECT_TRUE(stopped);
}

TEST_F(ZirSyncDialog, TheWaitTextReadsOnTheMediaListsGroundInEitherScheme) {
  // The media list stands on the window ground of the colours in force: a
  // light one under dark text, or the skin's dark field under light text. The
  // text under the wait picture must read on it either way.
  static fs::path hold;
  hold = jxtest::ScratchDir("hold-text") / "folders";
  fs::create_directories(hold.parent_path());
  static std::string holdText;
  holdText = hold.string();
  struct Scheme {
    const char* name;
    COLORREF window, windowText;
  };
  const Scheme schemes[] = {{"standard", RGB(255, 255, 255), RGB(0, 0, 0)},
                            {"skin", RGB(28, 32, 40), RGB(224, 228, 236)}};
  // The colours are shared by the whole process. The table in force is saved once and put back
  // after each scheme, so the second scheme also starts from it.
  const SystemColourTable before = CurrentSystemColours();
  for (const Scheme& scheme : schemes) {
    SCOPED_TRACE(scheme.name);
    SystemColourTable table = before;
    table.colours[COLOR_WINDOW] = scheme.window;
    table.colours[COLOR_WINDOWTEXT] = scheme.windowText;
    // The scheme is set before the dialog exists, so its lists are created under these colours.
    SetSystemColours(table);
    jxtest::WriteFileText(hold, "slow");
    config_.holdFoldersFile = holdText.c_str();
    Configure();
    static int farthest = -1, inked = 0;
    static COLORREF ground = 0;
    // The statics get their first values once for the whole process, not once a pass. Without
    // these lines the skin pass would start with what the standard pass had counted.
    farthest = -1;
    inked = 0;
    ground = scheme.window;
    jxtest::ModalSteps::Arm({
        [](HWND window) {
          // Faded in all the way: the text in its own colour.
          for (int i = 0; i < 20; ++i) SendMessage(window, WM_TIMER, CJxZIRSyncDlg::kBusyTimerId, 0);
          JxPumpMessages();
          const CSubclRightControlWnd& busy = g_dialog->BusyAnimation();
          const RECT picture = busy.GetWaitPictureRect();
          const QImage pixels = JxReadWindowPixels(busy.Window(), true);
          // Lightness is taken as the sum of the three channels, 0 to 765. The skin's ground has
          // 28 + 32 + 40 = 100.
          const int groundSum = GetRValue(ground) + GetGValue(ground) + GetBValue(ground);
          // Looks at the rows from 10 to 70 pixels below the picture, cut off at the window's end:
          // the band where the wait text is drawn.
          for (int y = picture.bottom + 10; y < std::min(pixels.height(), static_cast<int>(picture.bottom) + 70); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
              const QColor c = pixels.pixelColor(x, y);
              // Pixels of the bare ground are left out, so `inked` counts the letters, their
              // smoothed edges included.
              if (c == QColor(GetRValue(ground), GetGValue(ground), GetBValue(ground))) continue;
              ++inked;
              farthest = std::max(farthest, std::abs(c.red() + c.green() + c.blue() - groundSum));
            }
          std::error_code error;
          fs::remove(hold, error);
          ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsBuildingTree(); }, [] { JxPumpMessages(); }));
          ClickItem(CJxZIRSyncDlg::kCloseId);
        },
    });
    CKorvaZir zir(kZirModeAlbum);
    CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                         "correct horse");
    g_dialog = &dialog;
    EXPECT_EQ(dialog.DoModal(), 0);
    g_dialog = nullptr;
    config_.holdFoldersFile = nullptr;
    SetSystemColours(before);
    EXPECT_GT(inked, 100) << "the text is drawn below the picture";
    // The letters stand at least half of white's lightness off the ground.
    EXPECT_GE(farthest, 3 * 128);
  }
}

TEST_F(ZirSyncDialog, TheTilesShowAtOnceAndTheirThumbnailsAsTheyCome) {
  static fs::path hold;
  hold = jxtest::ScratchDir("hold") / "thumbnails";
  fs::create_directories(hold.parent_path());
  // While this file exists the thumbnails are held back but the folders are not. The tree and the
  // tiles can thus be complete while their pictures are still missing.
  jxtest::WriteFileText(hold, "slow");
  static std::string holdText;
  holdText = hold.string();
  config_.holdThumbnailsFile = holdText.c_str();
  Configure();
  static int tilesAtOnce = 0;
  static bool fetching = false, thumbnailBefore = true, thumbnailAfter = false, stopped = false;
  jxtest::ModalSteps::Arm({
      ClickFirstAlbum,
      [](HWND) {
        CJXTreeListBaseV1_13* list = g_dialog->MediaView();
        for (HJXTLITEM i = list->GetChildItem(JXTLI_ROOT); i; i = list->GetNextSiblingItem(i)) ++tilesAtOnce;
        // A tick count of 0 or more means that the wait picture is running. Together with the
        // fetch flag it shows that the dialog knows it is still waiting.
        fetching = g_dialog->IsFetchingThumbnails() && g_dialog->BusyTicks() >= 0;
        // The item is remembered across the wait, so that the same medium is asked about before
        // and after its picture came.
        const ZirSyncItem* first = g_dialog->ItemOf(list, list->GetChildItem(JXTLI_ROOT));
        thumbnailBefore = g_dialog->HasThumbnail(first);
        std::error_code error;
        fs::remove(hold, error);
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsFetchingThumbnails(); }, [] { JxPumpMessages(); }));
        thumbnailAfter = g_dialog->HasThumbnail(first);
        stopped = g_dialog->BusyTicks() == -1;
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  g_dialog = &dialog;
  EXPECT_EQ(dialog.DoModal(), 0);
  g_dialog = nullptr;
  config_.holdThumbnailsFile = nullptr;
  EXPECT_EQ(tilesAtOnce, 2);
  EXPECT_TRUE(fetching);
  EXPECT_FALSE(thumbnailBefore);
  EXPECT_TRUE(thumbnailAfter);
  EXPECT_TRUE(stopped);
}

// A picture's thumbnail is drawn at its own size (made smaller to fit the
// picture's place), centred on the tile: around it the tile's own ground,
// the highlight of a chosen tile, never a white margin.
TEST_F(ZirSyncDialog, AThumbnailSitsAtItsOwnSizeOnItsTilesGround) {
  Configure();
  static int pictureWidth = 0, whitePixels = -1;
  static bool groundBeside = false;
  jxtest::ModalSteps::Arm({
      ClickFirstAlbum,
      [](HWND) {
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsFetchingThumbnails(); }, [] { JxPumpMessages(); }));
        // Selecting the tiles gives them the highlight colour as their ground, which is what the
        // next step looks for around the thumbnail.
        ClickItem(CJxZIRSyncDlg::kSelectAllId);
      },
      [](HWND) {
        CJXTreeListBaseV1_13* list = g_dialog->MediaView();
        HJXTLITEM first = list->GetChildItem(JXTLI_ROOT);
        ASSERT_TRUE(first);
        ASSERT_TRUE(g_dialog->HasThumbnail(g_dialog->ItemOf(list, first)));
        RECT tile{};
        ASSERT_TRUE(list->GetItemRect(first, &tile, 0));
        const QImage pixels = JxReadWindowPixels(list->GetSafeHwnd(), true);
        // Works out the thumbnail's place: centred across the tile and 4 pixels below its top. A
        // change to how tiles are laid out has to be made here too.
        const int left = tile.left + (tile.right - tile.left - CJxZIRSyncDlg::kThumbWidth) / 2, top = tile.top + 4;
        const QColor ground(GetRValue(GetSysColor(COLOR_HIGHLIGHT)), GetGValue(GetSysColor(COLOR_HIGHLIGHT)),
                            GetBValue(GetSysColor(COLOR_HIGHLIGHT)));
        // JPEG does not keep colours exactly, so a total difference below 40 over the three
        // channels is accepted. For example, (205, 118, 45) is 12 away from (200, 120, 40) and
        // counts as equal.
        const auto near = [](QColor a, QColor b) {
          return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
        };
        whitePixels = 0;
        for (int y = top; y < top + CJxZIRSyncDlg::kThumbHeight; ++y)
          for (int x = left; x < left + CJxZIRSyncDlg::kThumbWidth; ++x)
            if (pixels.pixelColor(x, y) == QColor(255, 255, 255)) ++whitePixels;
        // The 160 x 120 picture fits as 69 x 52: the place's last column is ground.
        const int middle = top + CJxZIRSyncDlg::kThumbHeight / 2;
        // Counts the picture's colour along one row through the middle, which gives the drawn
        // width. At a height of 52 the 4 : 3 shape gives 52 * 4 / 3 = 69.3, hence 69.
        for (int x = left; x < left + CJxZIRSyncDlg::kThumbWidth; ++x)
          if (near(pixels.pixelColor(x, middle), QColor(200, 120, 40))) ++pictureWidth;
        groundBeside = near(pixels.pixelColor(left + CJxZIRSyncDlg::kThumbWidth - 1, middle), ground);
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  g_dialog = &dialog;
  EXPECT_EQ(dialog.DoModal(), 0);
  g_dialog = nullptr;
  EXPECT_EQ(whitePixels, 0);
  EXPECT_EQ(pictureWidth, 69);
  EXPECT_TRUE(groundBeside);
}

TEST_F(ZirSyncDialog, TheAlbumOfTheLastDownloadIsChosenAgainWithItsMedia) {
  static int32_t albumId = 0;
  static std::string selected;
  static int tiles = -1;
  // Runs one complete dialog with its own engine. The dialog is new each time, so whatever it
  // chooses at the start must come from the settings.
  auto run = [](std::vector<std::function<void(HWND)>> steps) {
    jxtest::ModalSteps::Arm(std::move(steps));
    CKorvaZir zir(kZirModeAlbum);
    CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                         "correct horse");
    g_dialog = &dialog;
    EXPECT_EQ(dialog.DoModal(), 0);
    g_dialog = nullptr;
  };
  // Waits for the tree, notes which item is chosen and how many tiles are shown, and closes. It
  // chooses nothing itself.
  auto look = [](HWND) {
    ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsBuildingTree(); }, [] { JxPumpMessages(); }));
    CJXTreeListBaseV1_13* tree = g_dialog->TreeView();
    const ZirSyncItem* item = g_dialog->ItemOf(tree, tree->GetFirstSelectedItem());
    // With nothing selected there is no item, and the empty name stands for that.
    selected = item ? item->Name() : "";
    // The id is taken from the tree in every run. The first run needs it, since the test saves
    // this id for the second one.
    albumId = g_dialog->ItemOf(tree, tree->GetChildItem(tree->GetChildItem(JXTLI_ROOT)))->Id();
    tiles = 0;
    for (HJXTLITEM i = g_dialog->MediaView()->GetChildItem(JXTLI_ROOT); i;
         i = g_dialog->MediaView()->GetNextSiblingItem(i))
      ++tiles;
    ClickItem(CJxZIRSyncDlg::kCloseId);
  };
  // Nothing saved: nothing chosen.
  WriteProgramIniString("ofva", "type", nullptr);
  run({look});
  EXPECT_EQ(selected, "");
  EXPECT_EQ(tiles, 0);
  // An id of 0 could not be told from a setting that is missing, so the runs below need a real
  // one.
  ASSERT_NE(albumId, 0);
  // The album as a download run saves it.
  WriteProgramIniInt("ofva", "id", albumId);
  WriteProgramIniString("ofva", "type", "album");
  run({look});
  EXPECT_EQ(selected, "Beach 2020");
  EXPECT_EQ(tiles, 2);
  // The same id saved as a folder's chooses nothing.
  WriteProgramIniString("ofva", "type", "folder");
  // The id still belongs to the album, but the saved kind says folder. Kind and id must both fit
  // for an item to be chosen.
  run({look});
  EXPECT_EQ(selected, "");
}

TEST_F(ZirSyncDialog, ClosedWhileTheServerIsAskedTheDialogEndsOnceTheAnswerIsIn) {
  static fs::path hold;
  hold = jxtest::ScratchDir("hold") / "folders";
  fs::create_directories(hold.parent_path());
  jxtest::WriteFileText(hold, "slow");
  static std::string holdText;
  holdText = hold.string();
  config_.holdFoldersFile = holdText.c_str();
  Configure();
  static bool building = false;
  jxtest::ModalSteps::Arm({
      [](HWND) {
        building = g_dialog->IsBuildingTree();
        // Close is clicked while the answer is still held back, and the file goes just after it.
        // The dialog is therefore asked to end before its tree thread can.
        ClickItem(CJxZIRSyncDlg::kCloseId);
        std::error_code error;
        fs::remove(hold, error);
      },
  });
  {
    CKorvaZir zir(kZirModeAlbum);
    // Declared after the engine, so it is destroyed first at the end of the block. The order
    // matters because the dialog's thread still uses the engine's service.
    CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                         "correct horse");
    g_dialog = &dialog;
    EXPECT_EQ(dialog.DoModal(), 0);
    g_dialog = nullptr;
  }  // the dialog waits for its tree thread before the service goes
  config_.holdFoldersFile = nullptr;
  EXPECT_TRUE(building);
}

// The album chosen in the tree and its media selected, through the views.
void ChooseAlbumAndSelectAll() {
  ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsBuildingTree(); }, [] { JxPumpMessages(); }));
  CJXTreeListBaseV1_13* tree = g_dialog->TreeView();
  HJXTLITEM album = tree->GetChildItem(tree->GetChildItem(JXTLI_ROOT));
  ASSERT_TRUE(album);
  RECT row{};
  ASSERT_TRUE(tree->GetItemRect(album, &row, 0));
  JxClickClient(tree->GetSafeHwnd(), POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
  // Clicking the album starts the fetching of its thumbnails. Waiting for its end means that the
  // tiles are there when they are to be selected.
  ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsFetchingThumbnails(); }, [] { JxPumpMessages(); }));
  ClickItem(CJxZIRSyncDlg::kSelectAllId);
}

// "Download selected media" once the click on "Select all media" has been
// taken.
void ClickDownloadOnceAllAreSelected() {
  ASSERT_TRUE(jxtest::PollUntil(
      [] {
        CJXTreeListBaseV1_13* list = g_dialog->MediaView();
        HJXTLITEM first = list->GetChildItem(JXTLI_ROOT);
        // An empty list counts as not ready. Otherwise the loop below would find no unselected
        // tile and the download would be clicked with nothing chosen.
        if (!first) return false;
        for (HJXTLITEM i = first; i; i = list->GetNextSiblingItem(i))
          if (!(list->GetItemState(i) & JXTLIS_SELECTED)) return false;
        return true;
      },
      [] { JxPumpMessages(); }));
  ClickItem(CJxZIRSyncDlg::kDownloadId);
}

// The engine counts to 255, so a quarter is 255 / 4 = 63 in whole numbers. Returns false if the
// bar does not get there in time; callers must check that before they touch the hold.
bool ZirSyncDownloadHeldAtTheFirstQuarter() {
  return jxtest::PollUntil([] { return g_dialog->ProgressBar().GetPos() == 255 / 4; }, [] { JxPumpMessages(); });
}

// A download held by the stand-in after its first quarter.
class ZirSyncDownload : public ZirSyncDialog {
 protected:
  void SetUp() override {
    ZirSyncDialog::SetUp();
    hold_ = jxtest::ScratchDir("hold") / "download";
    fs::create_directories(hold_.parent_path());
    jxtest::WriteFileText(hold_, "slow");
    holdText_ = hold_.string();
    config_.holdDownloadFile = holdText_.c_str();
    Configure();
    asked_.clear();
    // The presenter notes the text and the thread it was called on, and answers without showing a
    // window. It captures the fixture, so TearDown puts the former one back while the fixture
    // still exists.
    before_ = SetRequesterPresenter([this](const RequesterRequest& request) {
      asked_.push_back({request.text, std::this_thread::get_id()});
      return 2;  // "Overwrite"
    });
  }
  void TearDown() override {
    SetRequesterPresenter(before_);
    config_.holdDownloadFile = nullptr;
    ZirSyncDialog::TearDown();
  }
  // Runs one dialog that logs in by itself. The engine is declared before the dialog and so
  // outlives it, and g_dialog is set just for the time of DoModal.
  int RunDialog() {
    CKorvaZir zir(kZirModeAlbum);
    CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                         "correct horse");
    g_dialog = &dialog;
    const int result = static_cast<int>(dialog.DoModal());
    g_dialog = nullptr;
    return result;
  }
  fs::path hold_;
  // A member and not a local, because the configuration points into its characters for the whole
  // test.
  std::string holdText_;
  RequesterPresenter before_;
  struct Asked {
    std::string text;
    std::thread::id thread;
  };
  std::vector<Asked> asked_;
};

TEST_F(ZirSyncDownload, ARunGoesOnItsThreadWithItsProgressBarAndAsksItsQuestionOnTheDialogsThread) {
  static bool running = false, answers = false;
  static int upper = 0, afterPos = -1;
  static std::string statusAfter = "x";
  static fs::path hold;
  // The steps cannot capture the fixture, so the path is copied to a static.
  hold = hold_;
  jxtest::ModalSteps::Arm({
      [](HWND) { ChooseAlbumAndSelectAll(); },
      [](HWND) { ClickDownloadOnceAllAreSelected(); },
      [](HWND window) {
        // The engine's first quarter is on the bar, whose range grew to
        // the engine's maximum; the dialog keeps answering meanwhile.
        ASSERT_TRUE(ZirSyncDownloadHeldAtTheFirstQuarter());
        running = g_dialog->IsDownloading();
        int lower = 0;
        g_dialog->ProgressBar().GetRange(lower, upper);
        CJXTreeListBaseV1_13* list = g_dialog->MediaView();
        RECT tile{};
        ASSERT_TRUE(list->GetItemRect(list->GetChildItem(JXTLI_ROOT), &tile, 0));
        // Moving the pointer during the held run is the proof that the dialog still takes input:
        // the tip of "a" has to appear while the run stands still.
        SendMessage(list->GetSafeHwnd(), WM_MOUSEMOVE, 0,
                    MAKELPARAM((tile.left + tile.right) / 2, (tile.top + tile.bottom) / 2));
        answers = g_dialog->TipText().rfind("a\n", 0) == 0;
        std::error_code error;
        fs::remove(hold, error);
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsDownloading(); }, [] { JxPumpMessages(); }));
        // One more round of messages lets the dialog finish what follows a run, such as setting
        // back the bar and clearing the status text.
        JxPumpMessages();
        afterPos = g_dialog->ProgressBar().GetPos();
        char text[256] = {};
        GetWindowText(GetDlgItem(window, CJxZIRSyncDlg::kStatusId), text, sizeof text);
        statusAfter = text;
        // Again: the files are there now, so the run asks, on this thread.
        ClickItem(CJxZIRSyncDlg::kDownloadId);
        // The hold file is gone by now, so the second run goes through without stopping at the
        // quarter.
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsDownloading(); }, [] { JxPumpMessages(); }));
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  const std::thread::id dialogThread = std::this_thread::get_id();
  EXPECT_EQ(RunDialog(), 0);
  EXPECT_TRUE(running);
  EXPECT_TRUE(answers);
  EXPECT_EQ(upper, 255);
  EXPECT_EQ(afterPos, 0);
  EXPECT_EQ(statusAfter, "");
  EXPECT_EQ(jxtest::CompareFiles(download_ / "Holidays" / "Beach 2020" / "a.jpg", a_), "");
  EXPECT_TRUE(fs::exists(download_ / "Holidays" / "Beach 2020" / "clip.wmv"));
  // Two files in each of two runs make four. The overwritten files are counted like the new ones.
  EXPECT_EQ(GetUsageCounter("ZIRFileDownloads"), 4);
  EXPECT_EQ(ReadProgramIniString("ofva", "type", "").GetString(), std::string("album"));
  ASSERT_EQ(asked_.size(), 1u) << "one question for the second run, none for the first";
  EXPECT_EQ(asked_[0].text.rfind("Files to be downloaded already exist.", 0), 0u) << asked_[0].text;
  // The copying has a thread of its own, yet the question must arrive on the thread that runs the
  // dialog, as that is where a window can be shown and answered.
  EXPECT_EQ(asked_[0].thread, dialogThread);
}

TEST_F(ZirSyncDownload, AFolderChosenDuringARunTakesTheFilesOfTheNextRun) {
  static fs::path hold, other;
  hold = hold_;
  other = jxtest::ScratchDir("other downloads");
  fs::create_directories(other);
  jxtest::ModalSteps::Arm({
      [](HWND) { ChooseAlbumAndSelectAll(); },
      [](HWND) { ClickDownloadOnceAllAreSelected(); },
      [](HWND) {
        ASSERT_TRUE(ZirSyncDownloadHeldAtTheFirstQuarter());
        // The folder is changed while the first file is held part of the way. Both files of this
        // run must still go to the old folder, including the one not yet begun, so the run keeps
        // the folder it started with.
        g_dialog->Session()->SetDownloadFolder(other.string() + "/");
        std::error_code error;
        fs::remove(hold, error);
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsDownloading(); }, [] { JxPumpMessages(); }));
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  EXPECT_EQ(RunDialog(), 0);
  EXPECT_EQ(jxtest::CompareFiles(download_ / "Holidays" / "Beach 2020" / "a.jpg", a_), "");
  EXPECT_TRUE(fs::exists(download_ / "Holidays" / "Beach 2020" / "clip.wmv"));
  EXPECT_FALSE(fs::exists(other / "Holidays"));
}

// A run held at its first quarter, then stopped by Escape (the dialog stays
// open) or by Close (the dialog ends).
void StopARunWith(bool close) {
  // The parameter is copied to a static because the steps take no captures. The two results are
  // set back on every call, since the function serves two tests.
  static bool stopMeansClose = false, openAfter = false, stoppedAfter = false;
  stopMeansClose = close;
  openAfter = stoppedAfter = false;
  jxtest::ModalSteps::Arm({
      [](HWND) { ChooseAlbumAndSelectAll(); },
      [](HWND) { ClickDownloadOnceAllAreSelected(); },
      [](HWND window) {
        ASSERT_TRUE(ZirSyncDownloadHeldAtTheFirstQuarter());
        if (stopMeansClose) {
          // After Close the dialog ends by itself and the last step does not run. `stoppedAfter`
          // staying false is therefore what the final check expects; the step left over is dropped
          // in TearDown.
          ClickItem(CJxZIRSyncDlg::kCloseId);
          return;
        }
        // The dialog's own loop takes the key.
        SetFocus(GetDlgItem(window, CJxZIRSyncDlg::kDownloadId));
        JxInputKey(VK_ESCAPE, true);
        JxInputKey(VK_ESCAPE, false);
      },
      [](HWND window) {
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsDownloading(); }, [] { JxPumpMessages(); }));
        openAfter = IsWindow(window) && IsWindowVisible(window);
        stoppedAfter = true;
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  g_dialog = &dialog;
  EXPECT_EQ(dialog.DoModal(), 0);
  g_dialog = nullptr;
  // The two ways are opposites: after Escape the last step ran and found the window open, and
  // after Close it did not run at all.
  EXPECT_EQ(stoppedAfter, !close);
  EXPECT_EQ(openAfter, !close);
}

TEST_F(ZirSyncDownload, EscapeDuringARunStopsItWithoutTheErrorAndTheDialogStaysOpen) {
  StopARunWith(false);
  // No requester may appear, neither the question about existing files nor an error. The text
  // after the check is read only if the list is not empty.
  EXPECT_TRUE(asked_.empty()) << asked_.front().text;
  EXPECT_FALSE(fs::exists(download_ / "Holidays" / "Beach 2020" / "a.jpg"));
  // The hold file is not deleted in this test, so the run can end only because the stop gets
  // through to it. The second file must then not be started either.
  EXPECT_FALSE(fs::exists(download_ / "Holidays" / "Beach 2020" / "clip.wmv"));
  EXPECT_NE(Journal().find(" stopped"), std::string::npos) << Journal();
  EXPECT_EQ(GetUsageCounter("ZIRFileDownloads"), 0);
}

TEST_F(ZirSyncDownload, CloseDuringARunStopsItAndEndsTheDialogOnceTheRunHasEnded) {
  StopARunWith(true);
  EXPECT_TRUE(asked_.empty()) << asked_.front().text;
  EXPECT_FALSE(fs::exists(download_ / "Holidays" / "Beach 2020" / "a.jpg"));
  EXPECT_NE(Journal().find(" stopped"), std::string::npos) << Journal();
  // The first and the last "logout" are found at the same place, so the journal does not hold a
  // second one.
  EXPECT_EQ(Journal().find("logout"), Journal().rfind("logout")) << Journal();
  EXPECT_GT(Journal().find("logout"), Journal().find(" stopped")) << "the run ends before the service goes";
}

TEST_F(ZirSyncDialog, ACancelledLoginEndsTheDialogWithMinusOne) {
  jxtest::ModalSteps::Arm({[](HWND) { ClickItem(IDCANCEL); }});
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr);
  // A dialog that was used and closed returns 0, so -1 lets the caller tell that no login took
  // place.
  EXPECT_EQ(dialog.DoModal(), -1);
}

TEST_F(ZirSyncDialog, TheTitleButtonsMaximiseAndRestoreAndTheDialogKeepsItsLeastSize) {
  // A work area short of the screen by a panel; a download folder too long
  // for the label of the first size.
  JxSetScreens({RECT{0, 0, 1920, 1080}}, {RECT{0, 0, 1920, 1040}});
  // Two folder names of 60 letters each make the path more than 120 characters long: too long for
  // the label at first and short enough for the maximised one.
  const fs::path deep = download_ / std::string(60, 'a') / std::string(60, 'b');
  fs::create_directories(deep);
  WriteProgramIniString("ofva", "download_path", deep.c_str());
  struct Seen {
    RECT first, maximised, restored, squeezed, mediaFirst, mediaMaximised, closeFirst, closeMaximised;
    // Index 0 is the dialog as opened, 1 maximised and 2 restored.
    bool maximiseShown[3], restoreShown[3];
    std::string labelFirst, labelMaximised;
  };
  static Seen seen;
  seen = {};
  auto look = [](HWND window, int at) {
    seen.maximiseShown[at] = IsWindowVisible(GetDlgItem(window, CJxZIRSyncDlg::kMaximizeId));
    seen.restoreShown[at] = IsWindowVisible(GetDlgItem(window, CJxZIRSyncDlg::kRestoreId));
  };
  auto label = [](HWND window) {
    char text[512] = {};
    GetWindowText(GetDlgItem(window, CJxZIRSyncDlg::kFolderLabelId), text, sizeof text);
    return std::string(text);
  };
  auto within = [](HWND window, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  // The helpers are locals and the steps take no captures, so static function objects carry them
  // over.
  static std::function<void(HWND, int)> lookAt;
  static std::function<std::string(HWND)> labelOf;
  static std::function<RECT(HWND, HWND)> placeOf;
  lookAt = look, labelOf = label, placeOf = within;
  jxtest::ModalSteps::Arm({
      [](HWND window) {
        GetWindowRect(window, &seen.first);
        seen.mediaFirst = placeOf(window, g_dialog->MediaView()->GetSafeHwnd());
        seen.closeFirst = placeOf(window, GetDlgItem(window, CJxZIRSyncDlg::kCloseId));
        seen.labelFirst = labelOf(window);
        lookAt(window, 0);
        ClickItem(CJxZIRSyncDlg::kMaximizeId);
      },
      [](HWND window) {
        GetWindowRect(window, &seen.maximised);
        seen.mediaMaximised = placeOf(window, g_dialog->MediaView()->GetSafeHwnd());
        seen.closeMaximised = placeOf(window, GetDlgItem(window, CJxZIRSyncDlg::kCloseId));
        seen.labelMaximised = labelOf(window);
        lookAt(window, 1);
        ClickItem(CJxZIRSyncDlg::kRestoreId);
      },
      [](HWND window) {
        GetWindowRect(window, &seen.restored);
        lookAt(window, 2);
        // The frame's lower right corner dragged far up and left.
        const POINT corner{seen.restored.right - 2, seen.restored.bottom - 2};
        // The drag begins 2 pixels inside the corner, on the frame, and goes 400 pixels up and
        // left. The move to the corner comes before the press, so the button goes down where the
        // pointer already is.
        const POINT to{corner.x - 400, corner.y - 400};
        JxInputMouseMove(corner);
        JxInputMouseButton(corner, VK_LBUTTON, true);
        JxInputMouseMove(to);
        JxInputMouseButton(to, VK_LBUTTON, false);
      },
      [](HWND window) {
        GetWindowRect(window, &seen.squeezed);
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  g_dialog = &dialog;
  EXPECT_EQ(dialog.DoModal(), 0);
  g_dialog = nullptr;
  auto width = [](const RECT& r) { return r.right - r.left; };
  auto height = [](const RECT& r) { return r.bottom - r.top; };
  EXPECT_GE(width(seen.first), CJxZIRSyncDlg::kMinWidth);
  EXPECT_GE(height(seen.first), CJxZIRSyncDlg::kMinHeight);
  EXPECT_TRUE(seen.maximiseShown[0]);
  EXPECT_FALSE(seen.restoreShown[0]);
  // Maximised: the work area, the other button, the tiles grown, Close at
  // the new corner and the whole folder in its label.
  EXPECT_EQ(seen.maximised.left, 0);
  EXPECT_EQ(seen.maximised.top, 0);
  EXPECT_EQ(seen.maximised.right, 1920);
  EXPECT_EQ(seen.maximised.bottom, 1040);
  EXPECT_FALSE(seen.maximiseShown[1]);
  EXPECT_TRUE(seen.restoreShown[1]);
  // The list takes all of the dialog's growth: it gets as many pixels wider and taller as the
  // window does. The margins around it thus stay as they were.
  EXPECT_EQ(width(seen.mediaMaximised) - width(seen.mediaFirst), 1920 - width(seen.first));
  EXPECT_EQ(height(seen.mediaMaximised) - height(seen.mediaFirst), 1040 - height(seen.first));
  // Close keeps its distance from the lower right corner, so its move equals the growth of the
  // window.
  EXPECT_EQ(seen.closeMaximised.left - seen.closeFirst.left, 1920 - width(seen.first));
  EXPECT_EQ(seen.closeMaximised.top - seen.closeFirst.top, 1040 - height(seen.first));
  // At the first size the path is shortened with dots. Once maximised the label has to begin with
  // the whole path.
  EXPECT_NE(seen.labelFirst.find("..."), std::string::npos) << seen.labelFirst;
  EXPECT_EQ(seen.labelMaximised.rfind(deep.string(), 0), 0u) << seen.labelMaximised;
  // Restored: the first place and size, the maximise button back.
  EXPECT_EQ(seen.restored.left, seen.first.left);
  EXPECT_EQ(seen.restored.top, seen.first.top);
  EXPECT_EQ(width(seen.restored), width(seen.first));
  EXPECT_EQ(height(seen.restored), height(seen.first));
  EXPECT_TRUE(seen.maximiseShown[2]);
  EXPECT_FALSE(seen.restoreShown[2]);
  // Never smaller than 600 by 550.
  EXPECT_EQ(width(seen.squeezed), CJxZIRSyncDlg::kMinWidth);
  EXPECT_EQ(height(seen.squeezed), CJxZIRSyncDlg::kMinHeight);
}

TEST(ZirSyncIcons, EachFileKindHasItsLargeIcon) {
  const struct {
    int32_t kind;
    int icon;
  } kinds[] = {{1, 31}, {2, 29}, {3, 29}, {4, 30}, {6, 30}, {0, 30}, {5, 30}, {99, 30}};
  for (const auto& k : kinds) EXPECT_EQ(ZirSyncKindIcon(k.kind), k.icon) << k.kind;
}

// Pixels of a colour within a rectangle of a window's picture.
int CountColour(const QImage& image, const RECT& r, QRgb colour) {
  // The rectangle is cut to the picture, so a row that is partly scrolled out does not read
  // outside it. The mask drops the alpha byte, leaving the colour alone to be compared.
  int count = 0;
  for (int y = std::max<int>(0, r.top); y < std::min<int>(image.height(), r.bottom); ++y)
    for (int x = std::max<int>(0, r.left); x < std::min<int>(image.width(), r.right); ++x)
      count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return count;
}

TEST_F(ZirSyncDialog, TheTreeShowsEachItemsIconAndATileWithoutAPictureItsKindsIcon) {
  // A sound is added to the album so that the list holds a picture, a film and a sound, and the
  // configuration is handed over again afterwards.
  Bytes(album_ / "Holidays" / "Beach 2020" / "song.mp3", 3000);
  Configure();
  static const QRgb kFolder = qRgb(236, 190, 80), kAlbum = qRgb(176, 54, 60), kFilm = qRgb(38, 42, 50),
                    kNote = qRgb(44, 84, 160);
  static int folderIcon = 0, albumIcon = 0, albumWrong = 0;
  static std::map<std::string, std::pair<int, int>> tiles;  // film and note pixels of each tile
  folderIcon = albumIcon = albumWrong = 0;
  tiles.clear();
  jxtest::ModalSteps::Arm({
      [](HWND) {
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsBuildingTree(); }, [] { JxPumpMessages(); }));
        CJXTreeListBaseV1_13* tree = g_dialog->TreeView();
        HJXTLITEM folder = tree->GetChildItem(JXTLI_ROOT);
        HJXTLITEM album = tree->GetChildItem(folder);
        ASSERT_TRUE(album);
        const QImage picture = JxReadWindowPixels(tree->GetSafeHwnd(), true);
        // The icons stand at the rows' left, one step further in a level down.
        RECT row{};
        ASSERT_TRUE(tree->GetItemRect(folder, &row, 0));
        // The strip is 16 pixels wide, from 2 to 18 pixels right of the row's edge, so the name
        // beside the icon is not counted.
        folderIcon = CountColour(picture, RECT{row.left + 2, row.top, row.left + 18, row.bottom}, kFolder);
        ASSERT_TRUE(tree->GetItemRect(album, &row, 0));
        const int in = CJxZIRSyncDlg::kTreeIndent;
        albumIcon = CountColour(picture, RECT{row.left + in + 2, row.top, row.left + in + 18, row.bottom}, kAlbum);
        // The folder's colour is looked for in the album's place. Finding none shows that the
        // album has its own icon and not the folder's.
        albumWrong = CountColour(picture, RECT{row.left + in + 2, row.top, row.left + in + 18, row.bottom}, kFolder);
        JxClickClient(tree->GetSafeHwnd(), POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
      },
      [](HWND) {
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsFetchingThumbnails(); }, [] { JxPumpMessages(); }));
        CJXTreeListBaseV1_13* list = g_dialog->MediaView();
        const QImage picture = JxReadWindowPixels(list->GetSafeHwnd(), true);
        for (HJXTLITEM i = list->GetChildItem(JXTLI_ROOT); i; i = list->GetNextSiblingItem(i)) {
          RECT tile{};
          ASSERT_TRUE(list->GetItemRect(i, &tile, 0));
          // Both colours are counted on each tile, so that the checks can also see that a film has
          // no note and a sound no film.
          tiles[g_dialog->ItemOf(list, i)->Name()] = {CountColour(picture, tile, kFilm), CountColour(picture, tile, kNote)};
        }
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  g_dialog = &dialog;
  EXPECT_EQ(dialog.DoModal(), 0);
  g_dialog = nullptr;
  EXPECT_GT(folderIcon, 40) << "the folder's icon";
  EXPECT_GT(albumIcon, 40) << "the album's icon";
  EXPECT_EQ(albumWrong, 0);
  ASSERT_EQ(tiles.size(), 3u);
  // The picture shows its thumbnail; the video and the sound, which have
  // none, the large icons of their kinds.
  // (A few pixels of the names' smoothed letters may match a colour.)
  EXPECT_LT(tiles["a"].first, 20);
  // The limits lie far apart: below 20 for stray pixels of the letters, above 300 or 50 for a real
  // icon. Small changes in text smoothing do not tip the result.
  EXPECT_GT(tiles["clip"].first, 300) << "the film of a video";
  EXPECT_LT(tiles["clip"].second, 20);
  EXPECT_GT(tiles["song"].second, 50) << "the notes of a sound";
  EXPECT_LT(tiles["song"].first, 20);
}

}  // namespace

namespace {

// How many pixels of a skinned bar's button, read in `view`'s client
// pixels, match arrow picture `index` of the skin's 14 by 14 scroll pictures.
int SkinArrowPixels(const QImage& image, HWND view, CWnd* button, const QImage& picture, int index) {
  // A missing button gives 0 matches, so the comparison with the full count fails without a crash.
  if (!button) return 0;
  RECT r{};
  ::GetWindowRect(button->GetSafeHwnd(), &r);
  ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
  int n = 0;
  for (int dy = 0; dy < 14; ++dy)
    for (int dx = 0; dx < 14; ++dx)
      if (r.left + dx < image.width() && r.top + dy < image.height() &&
          (image.pixel(r.left + dx, r.top + dy) & 0xFFFFFF) == (picture.pixel(index * 14 + dx, dy) & 0xFFFFFF))
        ++n;
  return n;
}

}  // namespace

// Both lists showed a bare grey strip where their scroll bar should be, later
// plain grey arrows: each list's bar, with more rows than fit, shows the
// skin's up arrow at its top and its down arrow at its foot, with the track
// between them.
TEST_F(ZirSyncDialog, EachListsScrollBarShowsTheSkinsArrowsAtBothEnds) {
  Configure();
  static int up[2], down[2];
  static bool inOrder[2];
  for (int i = 0; i < 2; ++i) up[i] = down[i] = 0, inOrder[i] = false;
  jxtest::ModalSteps::Arm({
      ClickFirstAlbum,
      [](HWND) {
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsFetchingThumbnails(); }, [] { JxPumpMessages(); }));
        char path[1024] = {};
        GetPathInProgramFolder(path, "Bitmaps/jxgui.4.0/jxgui4_0_scroll_standard.bmp", sizeof path);
        // The format is fixed so that pixel() gives plain colours on both sides. If the file
        // cannot be read the picture is null, the loop below is skipped and the counts stay 0,
        // which fails the test.
        const QImage picture = QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_RGB32);
        CJXTreeListBaseV1_13* views[2] = {g_dialog->TreeView(), g_dialog->MediaView()};
        // A bar shows its parts while there is something to scroll: both
        // lists are given more rows than fit.
        for (CJXTreeListBaseV1_13* v : views)
          for (int n = 0; n < 60; ++n) v->InsertItem("more", 0, JXTLI_ROOT, JXTLI_LAST);
        JxPumpMessages();
        for (int i = 0; i < 2 && !picture.isNull(); ++i) {
          HWND view = views[i]->GetSafeHwnd();
          auto* bar = dynamic_cast<CJX_ScrollBar*>(CWnd::FromHandlePermanent(views[i]->GetScrollBar(1)));
          // A list without the full bar leaves its zeros in place, and the checks after the dialog
          // name the list concerned.
          if (!bar || !bar->GetFirstButton() || !bar->GetSecondButton() || !bar->GetTrack()) continue;
          ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
          const QImage image = JxReadWindowPixels(view, true);
          up[i] = SkinArrowPixels(image, view, bar->GetFirstButton(), picture, 0);
          down[i] = SkinArrowPixels(image, view, bar->GetSecondButton(), picture, 1);
          RECT first{}, second{}, track{}, client{};
          ::GetWindowRect(bar->GetFirstButton()->GetSafeHwnd(), &first);
          ::GetWindowRect(bar->GetSecondButton()->GetSafeHwnd(), &second);
          ::GetWindowRect(bar->GetTrack()->GetSafeHwnd(), &track);
          ::GetWindowRect(view, &client);
          // The parts may overlap by one pixel where they meet. The arrows must lie within 4
          // pixels of the list's top, foot and right edge, measured in screen coordinates
          // throughout.
          inOrder[i] = first.bottom <= track.top + 1 && second.top >= track.bottom - 1 && first.top - client.top < 4 &&
                       client.bottom - second.bottom < 4 && client.right - first.right < 4;
        }
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  g_dialog = &dialog;
  EXPECT_EQ(dialog.DoModal(), 0);
  g_dialog = nullptr;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "the album tree" : "the media list");
    // 196 is every pixel of the 14 by 14 picture, so a plain arrow or one drawn a pixel off does
    // not pass.
    EXPECT_EQ(up[i], 196) << "the skin's up arrow";
    EXPECT_EQ(down[i], 196) << "the skin's down arrow";
    EXPECT_TRUE(inOrder[i]) << "up at the top right, the track, down at the foot";
  }
}

// Both lists stood pure white inside the dark dialog, their bars light grey
// without a thumb. They stand on the window ground of the colours in force,
// the tree's names in its window text, and carry the skin's scroll bars.
TEST_F(ZirSyncDialog, BothListsStandOnTheWindowGroundWithTheSkinsScrollBars) {
  // Keeps the colours in force for the rest of the process. The test's own table changes just the
  // window ground and its text.
  const SystemColourTable before = CurrentSystemColours();
  SystemColourTable table = before;
  table.colours[COLOR_WINDOW] = RGB(28, 32, 40);
  table.colours[COLOR_WINDOWTEXT] = RGB(224, 228, 236);
  SetSystemColours(table);
  Configure();
  static int groundPixels[2], whitePixels[2], lightInk = 0;
  static bool skinned[2] = {}, thumbShown = false;
  for (int i = 0; i < 2; ++i) groundPixels[i] = whitePixels[i] = 0, skinned[i] = false;
  lightInk = 0;
  thumbShown = false;
  jxtest::ModalSteps::Arm({
      ClickFirstAlbum,
      [](HWND) {
        ASSERT_TRUE(jxtest::PollUntil([] { return !g_dialog->IsFetchingThumbnails(); }, [] { JxPumpMessages(); }));
        CJXTreeListBaseV1_13* views[2] = {g_dialog->TreeView(), g_dialog->MediaView()};
        for (int i = 0; i < 2; ++i) {
          HWND view = views[i]->GetSafeHwnd();
          ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
          const QImage pixels = JxReadWindowPixels(view, true);
          for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
              const QColor c = pixels.pixelColor(x, y);
              if (c == QColor(28, 32, 40)) ++groundPixels[i];
              if (c == QColor(255, 255, 255)) ++whitePixels[i];
              // Counted for the tree alone. The names' colour adds up to 688 and the ground to
              // 100, so a sum above 540 means a letter; pure white is left out as it would be bare
              // ground.
              if (i == 0 && c.red() + c.green() + c.blue() > 3 * 180 && c != QColor(255, 255, 255)) ++lightInk;
            }
          auto* bar = dynamic_cast<CJX_ScrollBar*>(CWnd::FromHandlePermanent(views[i]->GetScrollBar(1)));
          skinned[i] = bar && bar->IsSkinned() && bar->GetFirstButton() && bar->GetSecondButton() && bar->GetTrack();
        }
        // A tree taller than its place scrolls: the skin's track shows its
        // thumb where it stood empty.
        CJXTreeListBaseV1_13* tree = g_dialog->TreeView();
        auto* bar = dynamic_cast<CJX_ScrollBar*>(CWnd::FromHandlePermanent(tree->GetScrollBar(1)));
        if (bar && bar->GetTrack()) {
          HWND track = bar->GetTrack()->GetSafeHwnd();
          ::RedrawWindow(track, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
          // The track is read once before and once after rows are added. The thumb is found by the
          // difference, so the test need not know what it looks like.
          const QImage empty = JxReadWindowPixels(track, true);
          for (int i = 0; i < 40; ++i) tree->InsertItem("more", 0, JXTLI_ROOT, JXTLI_LAST);
          JxPumpMessages();
          ::RedrawWindow(track, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
          const QImage full = JxReadWindowPixels(track, true);
          int changed = 0;
          // Just the area common to both pictures is compared, in case the track changed its size
          // when the rows came.
          for (int y = 0; y < std::min(empty.height(), full.height()); ++y)
            for (int x = 0; x < std::min(empty.width(), full.width()); ++x)
              if (empty.pixel(x, y) != full.pixel(x, y)) ++changed;
          thumbShown = changed > 50;
        }
        ClickItem(CJxZIRSyncDlg::kCloseId);
      },
  });
  CKorvaZir zir(kZirModeAlbum);
  CJxZIRSyncDlg dialog(zir.Engine(), "https://album.korva.invalid/sync.xml", nullptr, "anna@example.org",
                       "correct horse");
  g_dialog = &dialog;
  EXPECT_EQ(dialog.DoModal(), 0);
  g_dialog = nullptr;
  // Put back before the checks, with the dialog already ended, so that no later test runs under
  // the dark colours.
  SetSystemColours(before);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "the album tree" : "the media list");
    // A large number of ground pixels and hardly any white ones are asked for together: the first
    // shows that the ground is drawn, the second that no white field is left beside it.
    EXPECT_GT(groundPixels[i], 20000) << "the window ground";
    EXPECT_LT(whitePixels[i], 50);
    EXPECT_TRUE(skinned[i]) << "the skin's bar with its arrows and track";
  }
  EXPECT_GT(lightInk, 30) << "the names in the light window text";
  EXPECT_TRUE(thumbShown);
}
