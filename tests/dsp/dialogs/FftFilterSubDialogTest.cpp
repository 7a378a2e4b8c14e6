// The FFT filter's parameter sub-dialog driven by clicks and typing, with
// an owner that counts what it is asked to do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogInput.h"
#include "dsp/dialogs/FftFilterSubDialog.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/SpectralFilterPresets.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/PlainDialogPixels.h"
#include "support/ProgramPump.h"

namespace {

// Stands in for the dialog's owner: each request only bumps a counter, and the two questions are
// answered from flags that a test sets through owner_, even while the dialog is open.
class CountingOwner : public CFftFilterSubOwner {
 public:
  void RedrawGraph() override {
    ++redraws;
    SnapshotDrawnParams();
  }
  void ReanalyseCurves() override {
    ++analyses;
    SnapshotDrawnParams();
  }
  bool PreviewPlaying() override { return playing; }
  void ResetPreview() override { ++resets; }
  bool MonoSingleTrack() override { return mono; }
  void OnParameterDialogClosed() override { ++closed; }
  int redraws = 0, analyses = 0, resets = 0, closed = 0;
  bool playing = false, mono = false;
};

class SubDialogProbe : public CFFTFILTERSUBCLASS_TW {
 public:
  using CFFTFILTERSUBCLASS_TW::CFFTFILTERSUBCLASS_TW;
  // MFC calls this last when a window goes away. Doing nothing here keeps the C++ object alive,
  // because dialog_ owns it and tests still call IsOpen() after OK has closed the window.
  void PostNcDestroy() override {}
};

class FftFilterSubDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are one record shared by all tests, so a copy is kept for TearDown to put back.
    saved_ = OfflineFilterSettings();
    // Index and size must agree: 2 goes with 1024 here, as 4 goes with 4096 in the size test.
    OfflineFilterSettings().FftSizeIndex = 2;
    OfflineFilterSettings().Resolution = 1024;
    SnapshotDrawnParams();
  }
  void TearDown() override {
    // A test that ended with OK has no window left, hence the handle check. The order matters:
    // destroy the window, pump what is still queued while the object exists, free it, and restore
    // the settings last so that nothing written during closing survives.
    if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
    OfflineFilterSettings() = saved_;
  }
  // Tests that need other starting settings write them before calling this. A failed ASSERT_TRUE
  // leaves only this function, not the test that called it.
  void Open() {
    dialog_ = std::make_unique<SubDialogProbe>(&owner_);
    ASSERT_TRUE(dialog_->Open(nullptr));
    jxtest::PumpAsTheProgram();
  }
  void Click(int id) { dialogtest::Click(*dialog_, id); }
  void Type(int id, const std::string& text) { dialogtest::Type(*dialog_, id, text); }
  // A choice in a list, as the list reports it.
  void Choose(int id, int entry) {
    // CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
    // hand. The entry counts from 0.
    dialog_->SendDlgItemMessage(id, CB_SETCURSEL, entry);
    dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(dialog_->GetDlgItem(id)->m_hWnd));
    jxtest::PumpAsTheProgram();
  }
  std::string Text(int id) {
    char text[32] = {};
    dialog_->GetDlgItemText(id, text, sizeof text);
    return text;
  }

  SpectralFilterParams saved_;
  // Declared before dialog_, which holds a pointer to it, so it is destroyed after the dialog.
  CountingOwner owner_;
  std::unique_ptr<SubDialogProbe> dialog_;
};

TEST_F(FftFilterSubDialog, TypedValuesAreHeldToTheirLimitsInTheRecordAndTheField) {
  Open();
  struct Case {
    int id;
    const char* typed;
    // A pointer to member lets one loop check different fields of the record.
    int16_t SpectralFilterParams::*field;
    int16_t value;
    // Null where the text left in the box is not checked.
    const char* shown;
  };
  // The cases share one open dialog. "-250" passes through "-2" and "-25", and is held to -200 at
  // the last key; "-90" lies within the limits and stays as typed.
  const Case cases[] = {
      {CFFTFILTERSUBCLASS_TW::kThreshold, "150", &SpectralFilterParams::Threshold, 100, "100"},
      {CFFTFILTERSUBCLASS_TW::kThreshold, "-250", &SpectralFilterParams::Threshold, -200, "-200"},
      {CFFTFILTERSUBCLASS_TW::kThreshold, "-90", &SpectralFilterParams::Threshold, -90, "-90"},
      // Corrected at the first key already, so the second adds to the "0".
      {CFFTFILTERSUBCLASS_TW::kMinRange, "20", &SpectralFilterParams::Min_Range, 0, nullptr},
      {CFFTFILTERSUBCLASS_TW::kMaxRange, "-60", &SpectralFilterParams::Max_Range, -50, "-50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.id, c.typed);
    EXPECT_EQ(OfflineFilterSettings().*c.field, c.value);
    if (c.shown) EXPECT_EQ(Text(c.id), c.shown);
  }
}

TEST_F(FftFilterSubDialog, TheFifthSizeIsFftSize4096AndASizeChangeAnalysesAgain) {
  Open();
  Choose(CFFTFILTERSUBCLASS_TW::kFftSize, 4);
  EXPECT_EQ(OfflineFilterSettings().Resolution, 4096);
  EXPECT_EQ(OfflineFilterSettings().FftSizeIndex, 4);
  // Exactly one also shows that opening the dialog asked for no analysis.
  EXPECT_EQ(owner_.analyses, 1);
  Choose(CFFTFILTERSUBCLASS_TW::kAnalFramesList, 0);
  // The first entry, 0, stores 1: the field holds a frame count, not the list index.
  EXPECT_EQ(OfflineFilterSettings().Anal_Frames, 1);
  // Curves shown redraw; the morph mode only sets its field.
  OfflineFilterCurves().CurvesReady = 1;
  Click(243);
  EXPECT_EQ(OfflineFilterSettings().Number_Figures, 3);
  EXPECT_EQ(owner_.redraws, 1);
  Click(456);
  EXPECT_EQ(OfflineFilterSettings().Morph_Mode, 3);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(456), BST_CHECKED);
  Click(455);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(456), BST_UNCHECKED);
  Click(441);
  EXPECT_EQ(OfflineFilterSettings().Filter_Precision, 10);
  // Still the one redraw from control 243, so neither the morph mode nor the filter precision
  // asked for another.
  EXPECT_EQ(owner_.redraws, 1);
}

TEST_F(FftFilterSubDialog, AMonoObjectLeavesTheChannelChoiceDisabled) {
  owner_.mono = true;
  OfflineFilterSettings().Channels = 0;
  Open();
  for (int id : {CFFTFILTERSUBCLASS_TW::kChannels1, CFFTFILTERSUBCLASS_TW::kChannels2,
                 CFFTFILTERSUBCLASS_TW::kChannels3})
    EXPECT_FALSE(dialog_->GetDlgItem(id)->IsWindowEnabled()) << id;
}

TEST_F(FftFilterSubDialog, OkWaitsForThePreviewToStopAndClosingTellsTheOwner) {
  Open();
  owner_.playing = true;
  Click(IDOK);
  EXPECT_TRUE(dialog_->IsOpen());
  EXPECT_EQ(owner_.closed, 0);
  owner_.playing = false;
  Click(IDOK);
  EXPECT_FALSE(dialog_->IsOpen());
  // Both counts are totals over the two OK clicks, so the refused one did not add a second reset.
  EXPECT_EQ(owner_.resets, 1);
  EXPECT_EQ(owner_.closed, 1);
}

// The overlap's edit stays empty (the radios show the overlap); an empty box
// is never read back, so painting and OK leave the overlap as it was.
TEST_F(FftFilterSubDialog, TheEmptyOverlapBoxLeavesTheOverlapAsItWasThroughPaintAndOk) {
  // Not zero, so an empty box read back as 0 would be noticed at the end.
  OfflineFilterSettings().Analyse_Precision = 1;
  Open();
  dialog_->UpdateWindow();
  jxtest::PumpAsTheProgram();
  EXPECT_EQ(Text(CFFTFILTERSUBCLASS_TW::kAnalysePrecision), "");
  EXPECT_EQ(dialog_->IsDlgButtonChecked(245), BST_CHECKED);
  Click(IDOK);
  EXPECT_FALSE(dialog_->IsOpen());
  EXPECT_EQ(OfflineFilterSettings().Analyse_Precision, 1);
}

// The parameter dialog stands on the skin's dialog ground with the skin's
// text, its typed values in the skin's fields.
TEST_F(FftFilterSubDialog, TheDialogShowsTheSkinsGroundTextAndFieldColours) {
  Open();
  HWND w = dialog_->GetSafeHwnd();
  const PlainDialogColours skin = SkinPlainDialogColours();
  // If both colours were equal, the ground check below would pass even with the skin ignored.
  ASSERT_NE(skin.ground, CMyBeautyDialog::kBackground) << "the shipped skin gives its own dialog colour";
  const QImage image = jxtest::PaintedDialog(w);
  jxtest::ExpectGroundBetweenTheControls(w, image, skin.ground);
  for (int label : {5001, 5002, 5003, 5004}) {  // "FFT size:", "Analysis:", "Overlap:", "Window:"
    SCOPED_TRACE(label);
    EXPECT_GT(jxtest::InkOfControl(w, image, label, skin.text), 15);
    // Not one black pixel may remain, so a label drawn partly in plain black fails even with
    // enough skin-coloured ink.
    EXPECT_EQ(jxtest::InkOfControl(w, image, label, RGB(0, 0, 0)), 0);
  }
  for (int field : {444, 416}) {
    SCOPED_TRACE(field);
    // The fill covers more of a field than its characters do, hence the higher limit than for the
    // text.
    EXPECT_GT(jxtest::InkOfControl(w, image, field, skin.field), 50);
    EXPECT_GT(jxtest::InkOfControl(w, image, field, skin.fieldText), 5);
  }
}

}  // namespace
