// The size and position dialog opened headless on an object of a movie: its
// numbers typed and left, the aspect lock, the rotation knob and the typed
// angle, the mirrors, and Cancel putting the object back.
#include <gtest/gtest.h>

#include <string>

#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "video/RectPrinting.h"
#include "video/engine/EngineFixture.h"
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"

namespace {

class SizePositionProbe : public CDlgVideoSizePosition {
 public:
  using CDlgVideoSizePosition::CDlgVideoSizePosition;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
};

class SizePositionDialog : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    movie_ = NewMovie(1);
    movie_->pi_Res[0] = 640;
    movie_->pi_Res[1] = 480;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    media_ = FlatMedia(60, 80, 100, 320, 240);
    object_ = AddVideo(Track(movie_, 0), 0, 441000, media_);
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    EngineTest::TearDown();
  }
  static std::string Text(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return std::string(text);
  }
  // Types into an edit box and leaves it, as the user does.
  static void TypeAndLeave(CDlgVideoSizePosition& dialog, int id, const std::string& text) {
    CWnd* edit = dialog.GetDlgItem(id);
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    JxTypeText(text);
    JxPumpMessages();
    dialog.GetDlgItem(CDlgVideoSizePosition::kAngle == id ? CDlgVideoSizePosition::kEditX
                                                           : CDlgVideoSizePosition::kAngle)
        ->SetFocus();
    JxPumpMessages();
  }

  ProjektInfo* movie_ = nullptr;
  ProjektInfo* media_ = nullptr;
  PlayListEntry* object_ = nullptr;
};

TEST_F(SizePositionDialog, TypedNumbersPlaceThePictureAndBadTextReverts) {
  SizePositionProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kEditWidth), "640");
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kEditX), "0");
  dialog.CheckDlgButton(CDlgVideoSizePosition::kKeepAspect, BST_UNCHECKED);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kKeepAspect, BN_CLICKED), 0);
  struct Case {
    int edit;
    const char* typed;
    std::string shown;  // the box after leaving it
    RECT placed;        // the object's destination
  };
  const Case cases[] = {
      {CDlgVideoSizePosition::kEditWidth, "320", "320", {0, 0, 320, 480}},
      {CDlgVideoSizePosition::kEditX, "0050", "50", {50, 0, 370, 480}},
      {CDlgVideoSizePosition::kEditX, "abc", "50", {50, 0, 370, 480}},
      {CDlgVideoSizePosition::kEditX, "-000", "0", {0, 0, 320, 480}},
      {CDlgVideoSizePosition::kEditY, "-20", "-20", {0, -20, 320, 460}},
  };
  for (const Case& c : cases) {
    TypeAndLeave(dialog, c.edit, c.typed);
    EXPECT_EQ(Text(dialog, c.edit), c.shown) << c.typed;
    EXPECT_EQ(dialog.SizePos().ReadDstRect(), c.placed) << c.typed;
  }
  // With the lock, a width keeps the top-left corner and the proportions.
  dialog.CheckDlgButton(CDlgVideoSizePosition::kKeepAspect, BST_CHECKED);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kKeepAspect, BN_CLICKED), 0);
  TypeAndLeave(dialog, CDlgVideoSizePosition::kEditWidth, "160");
  EXPECT_EQ(dialog.SizePos().ReadDstRect(), (RECT{0, -20, 160, 220}));
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kEditHeight), "240");
  // In percent the same place reads in hundredths of the frame.
  dialog.CheckRadioButton(CDlgVideoSizePosition::kSizePixels, CDlgVideoSizePosition::kSizePercent,
                          CDlgVideoSizePosition::kSizePercent);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kSizePercent, BN_CLICKED), 0);
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kEditWidth), "25");
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kEditHeight), "50");
  dialog.DestroyWindow();
}

TEST_F(SizePositionDialog, TheKnobAndTheTypedAngleTurnThePicture) {
  SizePositionProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(dialog.Knob().GetValue(), 180);
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kAngle), "0");
  // The knob at 270: a quarter turn, shown as 90.
  dialog.SendMessage(JXK_WM_VALUECHANGED, CDlgVideoSizePosition::kKnob, 270);
  EXPECT_EQ(object_->ple_EffectValues[RFX_ROTATION_Z], 16384);
  EXPECT_TRUE(SFXIsActive(object_, RFX_ROTATION_Z));
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kAngle), "90");
  struct Case {
    const char* typed;
    int knob;
    int32_t value;
  };
  // Angles of a turn and more are taken into one turn first.
  const Case cases[] = {{"270", 90, -16384}, {"90", 270, 16384}, {"540", 360, 32767}, {"630", 90, -16384},
                        {"0", 180, 0}};
  for (const Case& c : cases) {
    dialog.SetDlgItemText(CDlgVideoSizePosition::kAngle, c.typed);
    JxPumpMessages();
    EXPECT_EQ(dialog.Knob().GetValue(), c.knob) << c.typed;
    EXPECT_EQ(object_->ple_EffectValues[RFX_ROTATION_Z], c.value) << c.typed;
    EXPECT_GE(object_->ple_EffectValues[RFX_ROTATION_Z], -32768);
    EXPECT_LE(object_->ple_EffectValues[RFX_ROTATION_Z], 32767);
  }
  EXPECT_FALSE(SFXIsActive(object_, RFX_ROTATION_Z)) << "0 degrees is no rotation";
  dialog.DestroyWindow();
  for (int64_t turns : {0, 1, 5, 100000})
    EXPECT_EQ(RotationValueForTypedAngle(90 + 360 * turns), 16384) << turns;
}

TEST_F(SizePositionDialog, MirrorsAndCancelGiveTheObjectBack) {
  for (int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    ResetPLESizePosition(object_);
    SFXSetPassive(object_, FX_MIRROR_HORIZ);
    SizePositionProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    dialog.CheckDlgButton(CDlgVideoSizePosition::kKeepAspect, BST_UNCHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kKeepAspect, BN_CLICKED), 0);
    TypeAndLeave(dialog, CDlgVideoSizePosition::kEditWidth, "320");
    JxClickClient(dialog.GetDlgItem(CDlgVideoSizePosition::kMirrorHorizontal)->GetSafeHwnd(), {10, 8});
    JxPumpMessages();
    ASSERT_TRUE(SFXIsActive(object_, FX_MIRROR_HORIZ));
    // The mirrored picture shows on the right.
    EXPECT_EQ(dialog.SizePos().ReadDstRect(), (RECT{320, 0, 640, 480}));
    EXPECT_TRUE(dialog.IsModified());
    dialog.SendMessage(WM_COMMAND, answer, 0);
    JxPumpMessages();
    EXPECT_EQ(SFXIsActive(object_, FX_MIRROR_HORIZ), answer == IDOK);
    EXPECT_EQ(SFXIsActive(object_, RFX_WIDTH), answer == IDOK);
    dialog.DestroyWindow();
  }
}

}  // namespace
