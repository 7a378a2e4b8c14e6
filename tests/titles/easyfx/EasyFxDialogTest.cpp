// The easy effects editor as a person uses it: opened from the storyboard's
// and the arranger's opener, following the current object every 50 ms,
// switching pages, editing an object's movement and rotation with one undo
// step, and the pages' lists and controls.
#include <cmath>

#include "EasyFxFixture.h"
#include "arranger/storyboard/CellActions.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Markers.h"
#include "model/records/Undo.h"
#include "model/edit/SplitDelete.h"
#include "platform/ui/CommCtrl.h"

namespace {

// Drives the editor window over the fixture's three-second video by sending it the messages its
// controls would send, or by setting its fields, and then compares the editor's own state with the
// effects read back from the object. The editor picks up a change of current object from its poll,
// which runs on the fixture's manual clock, so a test must tick after such a change before it
// checks. Pumping messages alone delivers activation and clicks but moves no time. The remembered
// page and the horizon lines outlive an editor, so the fixture clears them around the tests.
class EasyFxDialogTest : public EasyFxTest {
 protected:
  int32_t StartMarker() { return GetStartMarkerPos(movie_); }
  // IsWindowVisible also requires the parents to be visible, so a control reports false while the
  // page window or dialog that holds it is hidden.
  static bool Visible(CWnd* dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog->GetSafeHwnd(), id)); }
};

TEST_F(EasyFxDialogTest, OpeningTwiceBringsTheOneEditorToTheFront) {
  CEasyFxDialog* editor = Open(1);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->m_nPage, 1);
  EXPECT_EQ(editor->m_pObject, video_);
  HWND other = ::CreateWindowEx(0, "Static", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                nullptr);
  ::SetActiveWindow(other);
  JxPumpMessages();
  // Asks for page 3 while the editor stands on page 1, so that an ignored page number can be told
  // from an accepted one.
  EXPECT_TRUE(easyfx::OpenEasyFxDialog(nullptr, 3));
  JxPumpMessages();
  EXPECT_EQ(CEasyFxDialog::Current(), editor);
  EXPECT_EQ(::GetActiveWindow(), editor->m_hWnd);
  EXPECT_EQ(editor->m_nPage, 1) << "the page of a second opening is ignored";
  ::DestroyWindow(other);
}

TEST_F(EasyFxDialogTest, TheStoryboardOpenerAndTheTitlesCommandsOpenTheEditor) {
  // The service slot is shared by the whole process; the copy is taken before the install and put
  // back at the end so that later tests find the earlier services.
  const StoryboardServices saved = StoryboardServiceSlot().Get();
  InstallEasyFxServices();
  // The leading colons pick the global opener instead of the one in namespace easyfx; -1 names no
  // page.
  EXPECT_TRUE(::OpenEasyFxDialog(nullptr, -1));  // the storyboard's and the arranger's call
  JxPumpMessages();
  ASSERT_NE(CEasyFxDialog::Current(), nullptr);
  easyfx::CloseEasyFxDialog();
  JxPumpMessages();
  EXPECT_EQ(CEasyFxDialog::Current(), nullptr);
  EXPECT_TRUE(CanRunEasyFxCommand(34411, movie_));
  EXPECT_TRUE(CanRunEasyFxCommand(35218, movie_));
  EXPECT_FALSE(CanRunEasyFxCommand(33289, movie_));
  // The editor was closed above, so a current editor after this call can only come from the
  // command.
  EXPECT_TRUE(RunEasyFxCommand(35218, movie_, 0));
  JxPumpMessages();
  EXPECT_NE(CEasyFxDialog::Current(), nullptr);
  StoryboardServiceSlot().Exchange(saved);
}

TEST_F(EasyFxDialogTest, APageGivenToTheConstructorIsRememberedOnlyInRange) {
  {
    CEasyFxDialog probe(video_, 5, nullptr);
    EXPECT_EQ(CEasyFxDialog::RememberedPage(), 5);
    // The constructor only stores the page to remember; the probe gets no window, and its own page
    // stays at 0.
    EXPECT_EQ(probe.m_nPage, 0);
  }
  {
    CEasyFxDialog probe(video_, -1, nullptr);
    // -1 is out of range and leaves the 5 of the previous probe in place.
    EXPECT_EQ(CEasyFxDialog::RememberedPage(), 5);
  }
  // Without this the next opening would find page 5 remembered, and the default for a video could
  // not be seen.
  CEasyFxDialog::ForgetRememberedPage();
  // Nothing remembered: a video opens on "Optimize".
  CEasyFxDialog* editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->m_nPage, 3);
  EXPECT_TRUE(Checked(editor, 4447));
  EXPECT_EQ(TextOf(editor, 4458), "Film optimization / 1-click optimization");
  // A page button remembers its page for the next opening.
  Click(editor, 4444);
  EXPECT_EQ(editor->m_nPage, 0);
  EXPECT_TRUE(Visible(editor, 4434));
  EXPECT_FALSE(Visible(editor, 4501));
  EXPECT_EQ(CEasyFxDialog::RememberedPage(), 0);
  // The skin names the program's one-click templates, one a button.
  for (int j = 0; j < 9; ++j) EXPECT_FALSE(editor->m_strOneClickFile[j].IsEmpty()) << "button " << j + 1;
}

TEST_F(EasyFxDialogTest, AnObjectOnTheSecondTrackShowsNoTargetWithinOneTickAndKeepsTheMarker) {
  CEasyFxDialog* editor = Open(0);
  ASSERT_NE(editor, nullptr);
  PlayListEntry* second = AddVideo(Track(movie_, 1), Samples(1.0), Samples(2.0), media_);
  SetCurrentObject(movie_, second, false);
  Tick();
  EXPECT_EQ(editor->m_pObject, nullptr);
  EXPECT_EQ(editor->m_pMovie, nullptr);
  EXPECT_FALSE(Enabled(editor, 4451));
  // Taking the object up puts the start marker at its beginning: 1.0 s at 48000 samples a second
  // is sample 48000. This happens even though the editor shows no target for the second track.
  EXPECT_EQ(StartMarker(), Samples(1.0));
  // The marker moved once, when the object became current: moved away, it
  // stays where the user put it while the object stays current.
  MoveCursorEntry(movie_, FindCursorEntry(movie_, MARKER_START, nullptr), Samples(2.5), -1, 0, nullptr);
  ASSERT_EQ(StartMarker(), Samples(2.5));
  // Three polls, 150 ms, with the same current object: a marker set on every poll would jump back
  // to 1.0 s here.
  Tick(3);
  EXPECT_EQ(StartMarker(), Samples(2.5));
  // Back on the first track the editor takes the object again.
  SetCurrentObject(movie_, video_, false);
  Tick();
  EXPECT_EQ(editor->m_pObject, video_);
  EXPECT_TRUE(Enabled(editor, 4451));
}

// The object the editor shows is deleted while it is open: closing the
// editor afterwards reads nothing of the freed object.
TEST_F(EasyFxDialogTest, AnObjectDeletedWhileTheEditorIsOpenIsLeftAloneWhenItCloses) {
  CEasyFxDialog* editor = Open(1);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->m_pObject, video_);
  ::DeleteObject(movie_, video_);
  // The entry is freed, so the fixture's pointer is cleared too. The clock is not advanced before
  // the close, which means no poll gets the chance to replace the editor's pointer first.
  video_ = nullptr;
  easyfx::CloseEasyFxDialog();
  JxPumpMessages();
  EXPECT_EQ(CEasyFxDialog::Current(), nullptr);
}

TEST_F(EasyFxDialogTest, ATitleShowsOnTheRotationPageWithEveryControlDisabled) {
  PlayListEntry* title = NewTitle(movie_, Samples(3.0), Samples(5.0));
  SetCurrentObject(movie_, title, false);
  CEasyFxDialog* editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->m_pObject, title);
  // With no page given and none remembered the object decides: a title leads to page 1, where a
  // video leads to page 3.
  EXPECT_EQ(editor->m_nPage, 1);
  EXPECT_FALSE(Enabled(editor, 4490));
  EXPECT_FALSE(Enabled(editor, 4493));
  EXPECT_FALSE(Enabled(editor, 4505));
  EXPECT_EQ(CEasyFxDialog::RememberedPage(), -1) << "the automatic switch remembers nothing";
}

TEST_F(EasyFxDialogTest, SeveralChangesThenDeactivationMakeExactlyOneUndoStep) {
  CEasyFxDialog* editor = Open(1);
  ASSERT_NE(editor, nullptr);
  // Counted before any edit; the checks below compare with this number, since setting up the movie
  // may already have left steps.
  const int32_t steps = movie_->pi_UndoProjekts;
  // Deactivated without a change: no step.
  HWND other = ::CreateWindowEx(0, "Static", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                nullptr);
  ::SetActiveWindow(other);
  JxPumpMessages();
  EXPECT_EQ(movie_->pi_UndoProjekts, steps);
  ::SetActiveWindow(editor->m_hWnd);
  JxPumpMessages();
  Click(editor, 4493);  // "According to template"
  ASSERT_EQ(editor->m_rotation.task, 1);
  EXPECT_TRUE(RFXIsActive(video_, RFX_ROTATION_Z));
  // Scroll code 1 is one line to the right. Three of them add 0.05 each, taking the angle from
  // -0.25 to -0.10; with 1.0 standing for 180 degrees that is from -45 to -18 degrees.
  for (int i = 0; i < 3; ++i)
    editor->SendMessage(WM_HSCROLL, MAKEWPARAM(1, 0), reinterpret_cast<LPARAM>(editor->m_rotStartAngle.m_hWnd));
  EXPECT_NEAR(editor->m_rotation.leftAngle, -0.25 + 0.15, 1e-9);
  EXPECT_NEAR(GetRotationParams(movie_, video_).leftAngle, -0.10, 1e-4);
  // The object already carries the new angle, yet no step is counted: the step is made when the
  // editor loses activation, which is what joins the click and the three scrolls into one.
  EXPECT_EQ(movie_->pi_UndoProjekts, steps);
  ::SetActiveWindow(other);
  JxPumpMessages();
  EXPECT_EQ(movie_->pi_UndoProjekts, steps + 1);
  // Undo takes the rotation away again.
  UndoProjekt(movie_);
  ::DestroyWindow(other);
}

TEST_F(EasyFxDialogTest, TheMovementPageWritesTheObjectsMovement) {
  CEasyFxDialog* editor = Open(0);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(Checked(editor, 4451));
  EXPECT_FALSE(Enabled(editor, 4433));
  Click(editor, 4453);  // "Zoom in"
  EXPECT_TRUE(Checked(editor, 4453));
  EXPECT_TRUE(Enabled(editor, 4433));
  EXPECT_TRUE(RFXIsActive(video_, RFX_Z_POSITION));
  EXPECT_EQ(GetMoveParams(movie_, video_).task, kEasyMoveZoomIn);
  EXPECT_NEAR(GetMoveParams(movie_, video_).ZO, 2.0, 0.01);
  Click(editor, 4428);  // "<<<<": a camera travel to the left
  EXPECT_EQ(editor->m_move.task, kEasyMoveTravel);
  EXPECT_TRUE(Checked(editor, 4428));
  // The movements exclude each other: choosing the travel must switch off the zoom's Z position,
  // or both would act on the picture.
  EXPECT_FALSE(RFXIsActive(video_, RFX_Z_POSITION));
  EXPECT_TRUE(RFXIsActive(video_, RFX_X_POSITION));
  Click(editor, 4435);  // "Reset"
  EXPECT_FALSE(RFXIsActive(video_, RFX_X_POSITION));
  // With no movement effect left, the parameters read back from the object give the section task.
  EXPECT_EQ(GetMoveParams(movie_, video_).task, kEasyMoveSection);
}

TEST_F(EasyFxDialogTest, DurationPresetsSetTheMarginsOfTheMovement) {
  CEasyFxDialog* editor = Open(0);
  ASSERT_NE(editor, nullptr);
  Click(editor, 4453);
  CEasyFxDurationSkinCombo& list = editor->m_zoomDurationPreset;
  // Chooses a preset by its name. CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the helper
  // sends that notification itself; without it the editor would not learn of the choice.
  auto pick = [&](const char* name) {
    for (const auto& d : list.m_data)
      if (d.name == name) list.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(d.index), 0);
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(4433, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
    JxPumpMessages();
  };
  // 2 s at both ends of a 3 s object: 2/3 each, scaled to fit.
  pick("2 s at both ends");
  // The two margins are shares of the object's length and may not add up to more than 1: 2/3 + 2/3
  // = 4/3, and each divided by 4/3 gives 0.5.
  EXPECT_NEAR(editor->m_move.lb, 0.5, 1e-9);
  EXPECT_NEAR(editor->m_move.rb, 0.5, 1e-9);
  // Both presets end at 0.5, so the margins are cleared first; otherwise the values left by the
  // first would satisfy the checks of the second.
  editor->m_move.lb = editor->m_move.rb = 0;
  pick("Half of the object");
  EXPECT_NEAR(editor->m_move.lb, 0.5, 1e-9);
  EXPECT_NEAR(editor->m_move.rb, 0.5, 1e-9);
  EXPECT_NEAR(GetMoveParams(movie_, video_).lb, 0.5, 1e-4);
}

TEST_F(EasyFxDialogTest, PageDownOnAnAngleStopsAtAHalfTurn) {
  CEasyFxDialog* editor = Open(1);
  ASSERT_NE(editor, nullptr);
  Click(editor, 4493);
  editor->m_rotation.rightAngle = 0.9;
  // Scroll code 3 is a page to the right. Starting at 0.9, the angle must end exactly on the limit
  // of 1.0, which the slider holds as position 100 and the label shows as 180 degrees.
  editor->SendMessage(WM_HSCROLL, MAKEWPARAM(3, 0), reinterpret_cast<LPARAM>(editor->m_rotEndAngle.m_hWnd));
  EXPECT_DOUBLE_EQ(editor->m_rotation.rightAngle, 1.0);
  EXPECT_EQ(editor->m_rotEndAngle.GetPos(), 100);
  EXPECT_EQ(TextOf(editor, 4577), "+180\xc2\xb0");
  // "left" turns only pictures.
  const uint32_t rotation = video_->ple_Rotation;
  // The command goes straight to the dialog, so its handler runs whether or not the button is
  // enabled, and has to leave a video alone by itself.
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(4503, BN_CLICKED), 0);
  EXPECT_EQ(video_->ple_Rotation, rotation);
}

TEST_F(EasyFxDialogTest, AHorizonDrawnOnTheMonitorStraightensThePicture) {
  CEasyFxDialog* editor = Open(1);
  ASSERT_NE(editor, nullptr);
  CShapedHorizonSelector& horizon = editor->m_rotVideoMonitor;
  ASSERT_TRUE(horizon.HasFrame());
  const CRect p = horizon.GetPictureRect();
  // The rectangle holds the line's two end points, not an area, so its bottom lies above its top.
  // The line climbs one pixel in ten: a picture 220 wide gives a run of 200 and a rise of 20,
  // about 5.7 degrees.
  horizon.m_rect = CRect(p.left + 10, p.bottom - 20, p.right - 10, p.bottom - 20 - (p.Width() - 20) / 10);
  editor->SendMessage(WM_EASYFX_SHAPE_CHANGED, reinterpret_cast<WPARAM>(horizon.m_hWnd),
                      reinterpret_cast<LPARAM>(&horizon));
  EXPECT_GT(editor->m_rotation.horizon, 0.0);
  // The straightening is found through SFXIsActive, whereas the template rotation is found through
  // RFXIsActive; the two are separate settings of the same effect number.
  EXPECT_TRUE(SFXIsActive(video_, RFX_ROTATION_Z));
  CRect line;
  ASSERT_TRUE(FindEasyHorizonLine(video_, &line));
  EXPECT_EQ(line, horizon.m_rect);
  Click(editor, 4505);  // "Reset"
  EXPECT_FALSE(SFXIsActive(video_, RFX_ROTATION_Z));
}

}  // namespace

namespace {

TEST(EasyFxToolTips, ABlankAfterFortyCharactersOfALineBreaksIt) {
  EXPECT_EQ(BreakEasyFxToolTip("short tip"), "short tip");
  const std::string forty(41, 'a');
  // The string holds 41 characters despite its name. The blank after it becomes the line break,
  // and counting starts again, so the blank between b and c stays.
  EXPECT_EQ(BreakEasyFxToolTip(forty + " b c"), forty + "\nb c");
  EXPECT_EQ(BreakEasyFxToolTip(std::string(300, 'x')).size(), 255u);
}

TEST_F(EasyFxDialogTest, APageButtonsTipComesFromTheSkin) {
  CEasyFxDialog* editor = Open(0);
  ASSERT_NE(editor, nullptr);
  NMTTDISPINFOA info{};
  info.hdr.code = TTN_NEEDTEXTA;
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(::GetDlgItem(editor->m_hWnd, 4444));
  // With this flag idFrom carries the control's window handle instead of its number.
  info.uFlags = TTF_IDISHWND;
  ASSERT_TRUE(editor->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)));
  ASSERT_NE(info.lpszText, nullptr);
  // The blank before "out" has exactly 40 characters in front of it and stays; the next one has 44
  // and becomes the break.
  EXPECT_EQ(std::string(info.lpszText),
            "Zoom into a section of the picture, zoom out\nof it or let the camera travel over it");
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(::GetDlgItem(editor->m_hWnd, 4451));
  // Cleared so that the text of the first request cannot pass for an answer to the second.
  info.lpszText = nullptr;
  EXPECT_FALSE(editor->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)));
}

}  // namespace
