// The size and position dialog opened headless on an object of a movie: its
// numbers typed and left, the aspect lock, the rotation knob and the typed
// angle, the mirrors, and Cancel putting the object back.
#include <gtest/gtest.h>

#include <algorithm>

#include <iterator>
#include <string>
#include <vector>

#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "core/memory/ProgramBase.h"
#include "model/records/Undo.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "video/RectPrinting.h"
#include "video/engine/EngineFixture.h"
#include "video/geometry/Placement.h"
#include "model/records/Lookups.h"
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"
#include "videofx/videoeffectpage/SizePos.h"
#include "support/SkinnedControlPixels.h"

namespace {

// Opens the dialog modeless, so the test keeps control: it sends commands, pumps the queue itself
// and can read the controls and the object between steps.
class SizePositionProbe : public CDlgVideoSizePosition {
 public:
  using CDlgVideoSizePosition::CDlgVideoSizePosition;
  // Gives false when the window can't be created, which the tests assert before touching any
  // control. The pump lets messages queued by creating and showing the window be handled before
  // the first number is read.
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  // Does nothing on purpose: a probe is a local of its test and ends with its scope, so the end of
  // its window must not free it.
  void PostNcDestroy() override {}
};

// Gives each test a fresh movie with a 640 by 480 frame at 4:3 and one video object at time 0 on
// track 0. The expected pixels and percentages below all rest on that frame size.
class SizePositionDialog : public EngineTest {
 protected:
  // The engine comes up first, then leftover windows are cleared and one screen of 1280 by 1024 is
  // set, so that window positions don't depend on the real desktop.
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
  // Windows go before the engine, because an open dialog still points at the movie and object.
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
    // The whole text is selected first, so the typed characters replace the old number instead of
    // being added to it. Moving the focus to another box is what makes the dialog take the number.
    // That other box is the angle, or X when the angle itself was typed. The ASSERT leaves only
    // this helper, not the calling test.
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
  // CheckDlgButton changes the check mark without notifying the parent, so the click notification
  // is sent by hand for the dialog to take over the new lock state.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kKeepAspect, BN_CLICKED), 0);
  struct Case {
    int edit;
    const char* typed;
    std::string shown;  // the box after leaving it
    RECT placed;        // the object's destination
  };
  // The cases build on each other. Width 320 leaves the height at 480; X 50 moves both edges,
  // giving 50 to 370; "abc" falls back to the last good 50; "-000" reads as plain 0; Y -20 lifts
  // the bottom to 460.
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
  // The proportions kept are those of the present rectangle, 320 by 480, not of the frame: 160 *
  // 480 / 320 gives a height of 240, and from the top at -20 the bottom lands at 220.
  TypeAndLeave(dialog, CDlgVideoSizePosition::kEditWidth, "160");
  EXPECT_EQ(dialog.SizePos().ReadDstRect(), (RECT{0, -20, 160, 220}));
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kEditHeight), "240");
  // In percent the same place reads in hundredths of the frame.
  dialog.CheckRadioButton(CDlgVideoSizePosition::kSizePixels, CDlgVideoSizePosition::kSizePercent,
                          CDlgVideoSizePosition::kSizePercent);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kSizePercent, BN_CLICKED), 0);
  // Width 160 of 640 is 25 percent and height 240 of 480 is 50 percent, each measured against its
  // own side of the frame.
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kEditWidth), "25");
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kEditHeight), "50");
  dialog.DestroyWindow();
}

// The 3D morph corners: each number moves one corner of the picture's quad,
// in pixels or in percent of the frame; a text that is no number reverts.
// "Top left", "No motion", "Fit", "Default" and "No crop" were placed lower
// than the button picture and lost its lower edge.
TEST_F(SizePositionDialog, EveryButtonShowsItsWholePicture) {
  // All checks run on one repainted image of the whole dialog. The helper returns the ids of the
  // buttons it looked at, and the loop makes sure the four named ones are among them, since a
  // skipped button would otherwise pass unnoticed.
  SizePositionProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  const QImage image = jxtest::RepaintedWindow(dialog.GetSafeHwnd());
  const std::vector<int> looked = jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(dialog.GetSafeHwnd(), image);
  for (int id : {CDlgVideoSizePosition::kToTopLeft, CDlgVideoSizePosition::kPositionOff,
                 CDlgVideoSizePosition::kFitToFrame, CDlgVideoSizePosition::kNoCrop})
    EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "button " << id;
  jxtest::ExpectNoBareBlackRowInTheSkinnedControls(dialog.GetSafeHwnd(), image);
}

TEST_F(SizePositionDialog, TypedCornersDistortThePicture) {
  SizePositionProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  // The undistorted picture fills the frame: corner 0 top left, then clockwise.
  const int* const edits = CDlgVideoSizePosition::kEditCorner;
  // The boxes come in x, y pairs, so an even index is an x and an odd one a y.
  const char* const full[8] = {"0", "0", "640", "0", "640", "480", "0", "480"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Text(dialog, edits[i]), full[i]) << i;
  EXPECT_FALSE(SFXIsActive(object_, FX_3D_VIDEO_LEFT));
  // The object's quad as the movie holds it.
  auto quad = [this] {
    // A new CSizePos reads the placement back from the object, so the test sees what was stored
    // there and not what the open dialog remembers. Object, movie, track and time have to be set
    // before ReadFromObject.
    CSizePos fresh;
    fresh.m_pObject = object_;
    fresh.m_pMovie = movie_;
    fresh.m_pTrack = GetTrackOfObject(movie_, object_);
    fresh.m_Time = object_->ple_StartZeit;
    fresh.ReadFromObject();
    const SizePosQuad q = fresh.GetQuadInUnits(SIZEPOS_UNITS_PIXELS);
    return std::vector<LONG>(std::begin(q.v), std::end(q.v));
  };
  struct Case {
    int corner;  // 0 … 7: x0, y0, x1, y1, x2, y2, x3, y3
    const char* typed;
    const char* shown;
    std::vector<LONG> placed;
  };
  // Every case starts from the quad the one before left behind, and a single number changes at a
  // time. Index 4 is the x of the bottom right corner, so typing 600 turns 640 into 600 there. At
  // index 6 "abc" brings back 0, and "0500" at index 7 loses its leading zero and may lie below
  // the frame.
  const Case cases[] = {
      {4, "600", "600", {0, 0, 640, 0, 600, 480, 0, 480}},
      {1, "-12", "-12", {0, -12, 640, 0, 600, 480, 0, 480}},
      {6, "abc", "0", {0, -12, 640, 0, 600, 480, 0, 480}},
      {7, "0500", "500", {0, -12, 640, 0, 600, 480, 0, 500}},
  };
  for (const Case& c : cases) {
    TypeAndLeave(dialog, edits[c.corner], c.typed);
    EXPECT_EQ(Text(dialog, edits[c.corner]), c.shown) << c.typed;
    EXPECT_EQ(quad(), c.placed) << c.typed;
  }
  EXPECT_TRUE(SFXIsActive(object_, FX_3D_VIDEO_LEFT)) << "the picture is distorted";
  // In percent the corners read in hundredths of the frame, and a typed
  // percentage places the corner there.
  dialog.CheckRadioButton(CDlgVideoSizePosition::kQuadPixels, CDlgVideoSizePosition::kQuadPercent,
                          CDlgVideoSizePosition::kQuadPercent);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kQuadPercent, BN_CLICKED), 0);
  EXPECT_EQ(Text(dialog, edits[2]), "100");
  // 600 of 640 is 93.75 percent, which the box shows rounded to 94.
  EXPECT_EQ(Text(dialog, edits[4]), "94");
  TypeAndLeave(dialog, edits[2], "50");
  // 50 percent of the 640 wide frame is 320. The check is in pixels although the dialog is now in
  // percent.
  EXPECT_EQ(quad()[2], 320);
  dialog.DestroyWindow();
}

TEST_F(SizePositionDialog, TheKnobAndTheTypedAngleTurnThePicture) {
  SizePositionProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  // The knob's middle, 180, stands for no rotation, so the shown angle is the knob value less 180,
  // taken into one turn.
  EXPECT_EQ(dialog.Knob().GetValue(), 180);
  EXPECT_EQ(Text(dialog, CDlgVideoSizePosition::kAngle), "0");
  // The knob at 270: a quarter turn, shown as 90.
  dialog.SendMessage(JXK_WM_VALUECHANGED, CDlgVideoSizePosition::kKnob, 270);
  // A full turn is 65536 units, so 90 degrees give 65536 / 4 = 16384.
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
  // 270 degrees is stored as -90, so -16384 with the knob at 90. 540 comes down to 180, which
  // would be 32768 and is held at 32767, with the knob at its end, 360. 630 comes down to 270 and
  // gives the same result as the first case. The closing 0 leaves the effect passive for the check
  // after the loop.
  for (const Case& c : cases) {
    // Setting the text is enough here: the angle is followed as its text changes, without leaving
    // the box as the size and position boxes need.
    dialog.SetDlgItemText(CDlgVideoSizePosition::kAngle, c.typed);
    JxPumpMessages();
    EXPECT_EQ(dialog.Knob().GetValue(), c.knob) << c.typed;
    EXPECT_EQ(object_->ple_EffectValues[RFX_ROTATION_Z], c.value) << c.typed;
    // The value has to stay within a signed 16-bit range, whatever angle was typed.
    EXPECT_GE(object_->ple_EffectValues[RFX_ROTATION_Z], -32768);
    EXPECT_LE(object_->ple_EffectValues[RFX_ROTATION_Z], 32767);
  }
  EXPECT_FALSE(SFXIsActive(object_, RFX_ROTATION_Z)) << "0 degrees is no rotation";
  dialog.DestroyWindow();
  // Whole turns drop out even when the angle is large: 90 + 360 * 100000 is 36000090 and still
  // gives 16384.
  for (int64_t turns : {0, 1, 5, 100000})
    EXPECT_EQ(RotationValueForTypedAngle(90 + 360 * turns), 16384) << turns;
}

TEST_F(SizePositionDialog, AnAngleGivenInWholeDegreesReadsBackTheSameWhenTheDialogOpensAgain) {
  // One degree is about 182.04 units, so the stored whole number is slightly off and reading it
  // back must still land on the typed degree. The angles lie on both sides of 180, where the
  // stored sign changes.
  for (int angle : {1, 10, 45, 91, 179, 181, 269, 359}) {
    SizePositionProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    dialog.SetDlgItemText(CDlgVideoSizePosition::kAngle, std::to_string(angle).c_str());
    JxPumpMessages();
    dialog.DestroyWindow();
    // The second dialog knows the angle only through the object, which makes this a round trip
    // through the stored value.
    SizePositionProbe again(movie_, object_);
    ASSERT_TRUE(again.Open());
    EXPECT_EQ(Text(again, CDlgVideoSizePosition::kAngle), std::to_string(angle)) << angle;
    // 1 puts the knob at 181 and 359 puts it at 179. The formula doesn't cover 180 itself, where
    // the knob stands at 360.
    EXPECT_EQ(again.Knob().GetValue(), angle < 180 ? angle + 180 : angle - 180) << angle;
    again.DestroyWindow();
  }
}

TEST_F(SizePositionDialog, MirrorsAndCancelGiveTheObjectBack) {
  for (int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    // Both rounds use the same object, so size, position and mirror are put back before the dialog
    // opens and takes the state that Cancel has to restore.
    ResetPLESizePosition(object_);
    SFXSetPassive(object_, FX_MIRROR_HORIZ);
    SizePositionProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    dialog.CheckDlgButton(CDlgVideoSizePosition::kKeepAspect, BST_UNCHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kKeepAspect, BN_CLICKED), 0);
    TypeAndLeave(dialog, CDlgVideoSizePosition::kEditWidth, "320");
    // This one goes through a real mouse click on the control, where other tests send the command
    // straight to the dialog.
    JxClickClient(dialog.GetDlgItem(CDlgVideoSizePosition::kMirrorHorizontal)->GetSafeHwnd(), {10, 8});
    JxPumpMessages();
    ASSERT_TRUE(SFXIsActive(object_, FX_MIRROR_HORIZ));
    // The mirrored picture shows on the right.
    EXPECT_EQ(dialog.SizePos().ReadDstRect(), (RECT{320, 0, 640, 480}));
    EXPECT_TRUE(dialog.IsModified());
    dialog.SendMessage(WM_COMMAND, answer, 0);
    JxPumpMessages();
    // After Cancel the mirror and the typed width are both passive again, as they were on opening;
    // after OK both stay active.
    EXPECT_EQ(SFXIsActive(object_, FX_MIRROR_HORIZ), answer == IDOK);
    EXPECT_EQ(SFXIsActive(object_, RFX_WIDTH), answer == IDOK);
    dialog.DestroyWindow();
  }
}

}  // namespace

namespace {

TEST_F(SizePositionDialog, WithTheSelectionOkAsksWhetherTheOthersTakeTheChangesAndCancelGoesBackThroughTheCheckpoint) {
  // The main window runs the requesters that may be answered once and for all.
  WNDCLASS wc{};
  // A requester of this kind arrives as a message to the main window, so without this branch the
  // question asked on OK would not be run.
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  };
  wc.lpszClassName = "SizePositionMain";
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "SizePositionMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
  CWinApp app("SizePositionTest");
  CWnd mainWnd;
  // The wrapper borrows the window made above. It has to be detached again before the test
  // destroys the window itself.
  mainWnd.Attach(main);
  app.m_pMainWnd = &mainWnd;
  // Starts at 441000, right where the first object ends, on the same track.
  PlayListEntry* second = AddVideo(Track(movie_, 0), 441000, 441000, media_);
  // Static, because the hook's lambda captures nothing and still has to reach them.
  static bool answerAll;
  static int asked;
  // Runs when a requester opens and queues a key press and release for it: Return agrees, Escape
  // declines. Without it the requester would wait for a user. The counter shows how often the
  // question came up.
  SetCReqOpenedHook([](CReq&) {
    ++asked;
    JxInputKey(answerAll ? VK_RETURN : VK_ESCAPE, true);
    JxInputKey(answerAll ? VK_RETURN : VK_ESCAPE, false);
  });
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all);
    answerAll = all;
    asked = 0;
    for (PlayListEntry* o : {object_, second}) {
      ResetPLESizePosition(o);
      SFXSetPassive(o, FX_MIRROR_VERT);
      o->ple_Flags |= PLE_SELECTED;
    }
    // The other selected picture keeps a placement of its own.
    SetPLEPlacement(second, movie_, 441000, {640, 480}, 4.0 / 3.0, 40, 30, 320, 240);
    // Remembered because the two pictures stand in different places: had OK handed over the whole
    // placement, this value would change.
    const int32_t secondX = second->ple_EffectValues[RFX_X_POSITION];
    SizePositionProbe dialog(movie_, object_);
    // The flags must be set before Open, so that the dialog has them when it is created.
    dialog.SetOpenFlags(CDlgVideoSizePosition::kWithSelection | CDlgVideoSizePosition::kWithUndo);
    ASSERT_TRUE(dialog.Open());
    // The count leaves out the object being edited, although that one is selected too.
    EXPECT_EQ(dialog.OtherSelectedCount(), 1u);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kMirrorVertical, BN_CLICKED), 0);
    JxPumpMessages();
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    JxPumpMessages();
    // One question is asked per OK, whichever answer it gets.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(SFXIsActive(object_, FX_MIRROR_VERT));
    // Only what changed goes over: the mirror, not the place.
    EXPECT_EQ(SFXIsActive(second, FX_MIRROR_VERT), all);
    EXPECT_EQ(second->ple_EffectValues[RFX_X_POSITION], secondX);
    dialog.DestroyWindow();
  }
  // The hook is taken out before the Cancel part, so no keys are pressed for requesters from here
  // on.
  SetCReqOpenedHook(nullptr);

  // Cancel: the movie as it was, through its undo checkpoint.
  SFXSetPassive(object_, FX_MIRROR_VERT);
  // The checkpoint is made after the mirror is set passive and before the dialog opens, so it
  // holds the state Cancel must return to.
  CreateUndoProjekt(movie_);
  {
    SizePositionProbe dialog(movie_, object_);
    dialog.SetOpenFlags(CDlgVideoSizePosition::kWithUndo);
    ASSERT_TRUE(dialog.Open());
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kMirrorVertical, BN_CLICKED), 0);
    JxPumpMessages();
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    JxPumpMessages();
    dialog.DestroyWindow();
  }
  // The object is looked up again in the movie, since going back to a checkpoint may replace the
  // entries and the old pointer can't be relied on.
  PlayListEntry* first = GetFirstObject(movie_, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(SFXIsActive(first, FX_MIRROR_VERT));
  // The application lets go of the wrapper first, then the wrapper of the window. If it were still
  // attached, the wrapper would act on a window already destroyed when it goes out of scope.
  app.m_pMainWnd = nullptr;
  mainWnd.Detach();
  DestroyWindow(main);
}

}  // namespace

namespace {

TEST_F(SizePositionDialog, TheTitleEditorButtonEditsTheTitleOverThePictureWhereTheTitlesAreThere) {
  // The title handler is a plain function pointer and can't capture, so the list is static and is
  // cleared here in case the test runs more than once.
  static std::vector<PlayListEntry*> edited;
  edited.clear();
  // The service slot outlives the test, so its content is kept here and put back at the end.
  const SizePositionServices before = SizePositionServiceSlot().Get();
  struct Case {
    bool provider;
    uint32_t flags;
    bool enabled;
  };
  // The button needs both a handler and the absence of kNoTitleEditor: the first case lacks the
  // handler, the second sets the flag, the third meets both conditions.
  for (const Case& c : {Case{false, 0, false}, Case{true, CDlgVideoSizePosition::kNoTitleEditor, false},
                        Case{true, 0, true}}) {
    SCOPED_TRACE(c.flags);
    SizePositionServiceSlot().Update([&c](SizePositionServices& s) {
      // The plus turns the lambda into a function pointer, so that it and nullptr have a common
      // type in the conditional.
      s.editTitle = c.provider ? +[](PlayListEntry* o, ProjektInfo*) { edited.push_back(o); } : nullptr;
    });
    SizePositionProbe dialog(movie_, object_);
    dialog.SetOpenFlags(c.flags);
    ASSERT_TRUE(dialog.Open());
    CWnd* button = dialog.GetDlgItem(CDlgVideoSizePosition::kTitleEditor);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->IsWindowEnabled() != FALSE, c.enabled);
    const ProjektInfo* undoBefore = GetCurrentUndoProjekt(movie_);
    // A sent command reaches the dialog even when the button is disabled, so the two disabled
    // cases also prove that the handler itself does nothing then.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kTitleEditor, BN_CLICKED), 0);
    JxPumpMessages();
    EXPECT_EQ(edited.size(), c.enabled ? 1u : 0u);
    // An undo step before the editor runs.
    EXPECT_EQ(GetCurrentUndoProjekt(movie_) != undoBefore, c.enabled);
    if (c.enabled) EXPECT_EQ(edited.back(), object_);
    edited.clear();
    dialog.DestroyWindow();
  }
  SizePositionServiceSlot().Exchange(before);
}

}  // namespace

namespace {

TEST_F(SizePositionDialog, TheDialogOpensAtTheMainWindowsTopLeftAsTheScreenLayoutPlacesIt) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SizePositionPlaceMain";
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "SizePositionPlaceMain", "main", WS_OVERLAPPEDWINDOW, 100, 200, 900, 700, nullptr,
                             nullptr, nullptr, nullptr);
  CWinApp app("SizePositionPlaceTest");
  CWnd mainWnd;
  mainWnd.Attach(main);
  app.m_pMainWnd = &mainWnd;
  // The layout is global state shared by other tests, so it is kept here and restored at the end.
  const int32_t layout = SampleBase->sb_LayoutSize;
  struct Case {
    int32_t layout;
    POINT at;
  };
  // With the main window at 100, 200, layout 0 puts the dialog 3 to the right and 7 up, at 103,
  // 193. Layout 1 puts it at the left screen edge and 10 up, and layout 2 puts it 15 to the right
  // and 20 down.
  for (const Case& c : {Case{0, {103, 193}}, Case{1, {0, 190}}, Case{2, {115, 220}}}) {
    SCOPED_TRACE(c.layout);
    SampleBase->sb_LayoutSize = c.layout;
    SizePositionProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    RECT r{};
    dialog.GetWindowRect(&r);
    EXPECT_EQ(r.left, c.at.x);
    EXPECT_EQ(r.top, c.at.y);
    dialog.DestroyWindow();
  }
  // A main window at the screen's top: the caption stays on the screen.
  SampleBase->sb_LayoutSize = 0;
  ::SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  {
    SizePositionProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    RECT r{};
    dialog.GetWindowRect(&r);
    // Layout 0 again, now from 0, 0: the left edge is 0 + 3 = 3, while 0 - 7 would lie above the
    // screen and is held at 0.
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 0);
    dialog.DestroyWindow();
  }
  SampleBase->sb_LayoutSize = layout;
  app.m_pMainWnd = nullptr;
  mainWnd.Detach();
  DestroyWindow(main);
}

}  // namespace
