// The TV & Media Center's dialogs with a title of their own (the recording's
// name, the VCR settings, the media pages' settings, the recording archive)
// each show one caption: the skin's band with the title, which the window
// is dragged by, and no caption bar of the platform above it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/DialogScript.h"
#include "core/settings/ProgramSettings.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/SkinnedCaption.h"
#include "tv/recorder/MediaCenterSettingsDlg.h"
#include "tv/recorder/RecordArchive.h"
#include "tv/recorder/RecorderBottomBar.h"

#include "tv/recorder/RecorderFixture.h"

namespace recordertest {
namespace {

class RecorderCaptions : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    answerNames_ = false;
    fs::create_directories(Path("tv"));
    // The VCR settings set themselves up only in a program with its main window.
    if (!AfxGetApp()) app_ = std::make_unique<CWinApp>("captions");
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    previousMain_ = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &main_;
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    AfxGetApp()->m_pMainWnd = previousMain_;
    main_.DestroyWindow();
    app_.reset();
    RecorderTest::TearDown();
  }
  std::unique_ptr<CWinApp> app_;
  CWnd main_;
  CWnd* previousMain_ = nullptr;
};

// Each dialog as the user opens it from the window, with the title its
// template gives.
TEST_F(RecorderCaptions, EachRecorderDialogShowsOneCaptionTheSkinsWithItsTitle) {
  using Look = std::function<void(HWND)>;
  struct Row {
    const char* what;
    const char* title;
    // Brings the dialog up with `look` run on it once it is up.
    std::function<void(CRecorder*, const Look&)> open;
  };
  const Row rows[] = {
      {"name of a recording made at once", " Change file name",
       [this](CRecorder*, const Look& look) {
         Click(ID_RECORDER_RECORD);
         Advance(10);
         PostClick(ID_RECORDER_RECORD);
         dialogtest::ModalScript script(look);
         JxPumpMessages();
       }},
      {"VCR settings of an analog card", " VCR settings",
       [](CRecorder* recorder, const Look& look) {
         ::PostMessage(recorder->BottomBar()->m_hWnd, WM_RECORDER_BAR_SETUP, 0, 0);
         dialogtest::ModalScript script(look);
         JxPumpMessages();
       }},
      {"media pages' settings", " Settings:",
       [](CRecorder* recorder, const Look& look) {
         CVideoRecorderSettingsMediaCenterDlg dialog(recorder);
         dialogtest::ModalScript script(look);
         dialog.DoModal();
       }},
      {"recording archive", " Open recording...",
       [](CRecorder* recorder, const Look& look) {
         CVideoRecorderRecordArchive archive(recorder->RecordingFolder().c_str(), recorder);
         dialogtest::ModalScript script(look);
         archive.DoModal();
       }},
      // Last: the window opens again on a digital receiver, whose settings
      // have a skin of their own.
      {"VCR settings of a digital receiver", " VCR settings",
       [this](CRecorder*, const Look& look) {
         CloseVideoRecorderWindow();
         UseReceiver(2);
         CRecorder* digital = Open();
         ASSERT_NE(digital, nullptr);
         ASSERT_TRUE(digital->IsDigitalSource());
         ASSERT_NE(digital->BottomBar(), nullptr);
         ::PostMessage(digital->BottomBar()->m_hWnd, WM_RECORDER_BAR_SETUP, 0, 0);
         dialogtest::ModalScript script(look);
         JxPumpMessages();
       }},
  };
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->BottomBar(), nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    bool looked = false;
    row.open(recorder, [&](HWND d) {
      // Cancel closes the dialog after the look, also when a check stops it.
      struct Cancel {
        HWND dialog;
        ~Cancel() { ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); }
      } cancel{d};
      auto* dialog = dynamic_cast<CJX_BeautyDialog*>(CWnd::FromHandlePermanent(d));
      ASSERT_NE(dialog, nullptr);
      ASSERT_NE(d, GetRecorderWindow()->GetSafeHwnd()) << "the dialog did not come up";
      looked = true;
      jxtest::ExpectOneSkinnedCaption(*dialog, row.title);
    });
    JxPumpMessages();
    EXPECT_TRUE(looked);
  }
}

}  // namespace
}  // namespace recordertest
