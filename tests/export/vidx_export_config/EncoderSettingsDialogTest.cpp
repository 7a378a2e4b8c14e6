// The MPEG encoder settings dialog over the MPEG module set up for a DVD:
// it shows the bit rate with the sound's part in kbit/s and the play length
// on a blank disc, OK writes a typed bit rate and the anti-flicker switch,
// Cancel gives back the module's settings as they were, and a reset stays
// even when the dialog is cancelled afterwards.
#include "export/vidx_export_config/EncoderSettingsDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/commands/ExportCommands.h"
#include "export/vidx/ModulePool.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

class EncoderSettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    module = CreateJxMcMpegExporter();
    ASSERT_TRUE(module);
    ASSERT_EQ(S_OK, module->Configure(nullptr, 0, 1, EXPORT_MODULE_OPTION_MPEG_PRESET | kMpegPresetDvd, nullptr));
    ASSERT_EQ(S_OK, module->QueryInterface(IID_IJXBitrateInfoAndControl, reinterpret_cast<void**>(&bitrate)));
  }
  void TearDown() override {
    SetEncoderDialogOpenedHook(nullptr);
    if (bitrate) bitrate->Release();
    if (module) module->Release();
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
  }
  DWORD VideoBitrate() {
    DWORD value = 0, standard = 0, low = 0, high = 0;
    EXPECT_EQ(S_OK, bitrate->GetBitrate(&value, &standard, &low, &high, 2));
    return value;
  }
  INT_PTR Run(std::function<void(HWND)> steps) {
    SetEncoderDialogOpenedHook([steps](CRavuRoreBase& dialog) { steps(dialog.GetSafeHwnd()); });
    CRavuRoreConfigDlg dialog;
    return dialog.ShowModal(module, 0, &options, 27);
  }
  static std::string Text(HWND d, int id) {
    char text[256] = {};
    GetDlgItemText(d, id, text, sizeof text);
    return text;
  }
  static void Type(HWND d, int id, const char* text) {
    SetDlgItemText(d, id, text);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
  }
  IJXVideoExport* module = nullptr;
  IJXBitrateInfoAndControl* bitrate = nullptr;
  EncoderDialogOptions options{8, 0};
};

TEST_F(EncoderSettingsDialogTest, OkWritesTheTypedBitRateAndCancelGivesTheSettingsBack) {
  const DWORD before = VideoBitrate();
  DWORD audio = 0, d = 0, l = 0, h = 0;
  ASSERT_EQ(S_OK, bitrate->GetBitrate(&audio, &d, &l, &h, 1));
  std::string shown, length;
  EXPECT_EQ(IDCANCEL, Run([&](HWND w) {
              shown = Text(w, CRavuRoreConfigDlg::kBitrateEdit);
              Type(w, CRavuRoreConfigDlg::kBitrateEdit, "6000");
              length = Text(w, CRavuRoreConfigDlg::kPlayLength);
              SendMessage(w, WM_COMMAND, CRavuRoreConfigDlg::kAdvanced, 0);  // writes the controls
              SendMessage(w, WM_COMMAND, IDCANCEL, 0);
            }));
  EXPECT_EQ(std::to_string(audio / 1000 + before / 1000), shown);
  EXPECT_EQ("Play length: ca. 1h:36min on a regular blank DVD.", length);
  EXPECT_EQ(before, VideoBitrate()) << "Cancel gave the snapshot back";

  EXPECT_EQ(IDOK, Run([&](HWND w) {
              Type(w, CRavuRoreConfigDlg::kBitrateEdit, "6000");
              CheckDlgButton(w, CRavuRoreConfigDlg::kAntiFlicker, BST_CHECKED);
              SendMessage(w, WM_COMMAND, IDOK, 0);
            }));
  EXPECT_EQ((6000 - audio / 1000) * 1000, VideoBitrate());
  EXPECT_EQ(1u, options.antiFlicker & 0xFF);
}

TEST_F(EncoderSettingsDialogTest, AResetStaysWhenTheDialogIsCancelled) {
  const DWORD standard = VideoBitrate();
  const DWORD changed = standard / 2 / 1000 * 1000;
  ASSERT_EQ(S_OK, bitrate->SetBitrate(&changed, 2));
  EXPECT_EQ(IDCANCEL, Run([&](HWND w) {
              SendMessage(w, WM_COMMAND, CRavuRoreConfigDlg::kReset, 0);
              SendMessage(w, WM_COMMAND, IDCANCEL, 0);
            }));
  EXPECT_EQ(standard, VideoBitrate());
  // The disc type of target 27 filters by default.
  EXPECT_EQ(1u, options.antiFlicker & 0xFF);
}

TEST(EncoderPlayLength, TheBitRateGivesThePlayLengthOnTheDiscKindsBlankDisc) {
  struct Case {
    DWORD kind;
    int kbit;
    const char* text;
  };
  const Case cases[] = {
      {0, 6000, "Play length: ca. 1h:36min on a regular blank DVD."},
      {10, 9800, "Play length: ca. 0h:58min on a regular blank DVD."},
      {1, 1150 + 224, "Play length: ca. 1h:00min on a regular blank CD."},
      {2, 2600, "Play length: ca. 0h:31min on a regular blank CD."},
      {4, 6000, ""},
      {0, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, CRavuRoreConfigDlg::PlayLengthText(c.kind, c.kbit)) << c.kind << " " << c.kbit;
}

}  // namespace
