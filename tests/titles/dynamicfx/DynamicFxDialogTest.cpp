// The dynamic effects dialog over objects of a generated movie, driven by
// input messages: the categories a sound or a picture object shows, effects
// switched on and off through the lists' check boxes, the slider's reset by
// two quick presses, a recording laid out over the object, a typed value out
// of range, and the dialog following, closing with and opening for objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../dialogs/TitleDialogFixture.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "model/records/VideoEngineServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/TrackBarControl.h"
#include "records/Envelope.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "support/TestSupport.h"
#include "titles/dynamicfx/DynamicFxDialog.h"
#include "video/geometry/AspectRatio.h"

namespace {

constexpr uint32_t kSoundKind = 0x1;
constexpr int32_t kVolume = 0;

// The fixture opens the real dialog on a movie with a picture object on track 0 and a sound object
// on track 1, both over samples 0 to 48000. Tests post mouse and key messages, pump them, and then
// compare the dialog's lists with the state of the object. Time comes from a manual clock, and the
// shell and engine services are swapped in SetUp and put back in TearDown.
class DynamicFxDialogTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    // Time now moves by JxAdvanceClock, which makes the gap between two presses and the times of a
    // recording exact.
    JxUseManualClock(true);
    app_ = std::make_unique<CWinApp>("DynamicFxTest");
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                               nullptr));
    app_->m_pMainWnd = &main_;
    // Update hands back the table as it was before the change, which TearDown restores. The lambda
    // captures nothing and reads active_ when called, so active_ may be set later in SetUp.
    savedShell_ = ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return active_; }; });
    // Taken before the install below; afterwards the saved copy could already hold the dialog's
    // own entries.
    savedEngine_ = VideoEngineServiceSlot().Get();
    InstallDynamicFxServices();
    movie_ = NewMovie(2);
    video_ = AddVideo(Track(movie_, 0), 0, 48000, FlatMedia(40, 160, 220));
    sound_ = AddObject(Track(movie_, 1), 0, 48000, NewSource(kSoundKind, 100000));
    std::snprintf(sound_->ple_Name, sizeof sound_->ple_Name, "%s", "Song");
    // The edit point lies in the middle of both objects. Slider presses and typed values write
    // there, which is why the tests read the curve at 24000.
    SetCursorEntry(movie_, "START", MARKER_START, 24000);
    active_ = movie_;
    // Tests count the logged boxes from zero.
    JxClearMessageBoxLog();
  }
  // The dialog goes first, while the services, the movie and the main window it may use still
  // exist, and the pump lets the closing finish. The remaining steps undo SetUp, with the base
  // class last.
  void TearDown() override {
    CloseDynamicFXDialog();
    JxPumpMessages();
    active_ = nullptr;
    VideoEngineServiceSlot().Exchange(savedEngine_);
    ShellServiceSlot().Exchange(savedShell_);
    app_->m_pMainWnd = nullptr;
    main_.DestroyWindow();
    app_.reset();
    JxUseManualClock(false);
    TitleDialogTest::TearDown();
  }
  // The messages are pumped before the dialog is looked up. The result is null when no dialog is
  // open, so callers assert on it first.
  CDynamicFXDlg* Open(PlayListEntry* object) {
    OpenDynamicFXDialog(object);
    JxPumpMessages();
    return CDynamicFXDlg::Current();
  }
  // Flattens the tree in display order, roots as they are and children indented by two spaces.
  // Deeper levels would not show up.
  static std::vector<std::string> Tree(CDynamicFXDlg* d) {
    std::vector<std::string> out;
    for (HTREEITEM root = d->m_Tree.GetRootItem(); root; root = d->m_Tree.GetNextSiblingItem(root)) {
      out.push_back(static_cast<const char*>(d->m_Tree.GetItemText(root)));
      for (HTREEITEM c = d->m_Tree.GetChildItem(root); c; c = d->m_Tree.GetNextSiblingItem(c))
        out.push_back("  " + std::string(static_cast<const char*>(d->m_Tree.GetItemText(c))));
    }
    return out;
  }
  // Puts the check state in front of the text, so one comparison covers names, order and ticks.
  static std::vector<std::string> Items(CListCtrl& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
      out.push_back(std::string(list.GetCheck(i) ? "[x] " : "[ ] ") + static_cast<const char*>(list.GetItemText(i, 0)));
    return out;
  }
  // Takes the check box to be a square as high as the row at its left end, and aims at its centre.
  // A row 16 high starting at 0, 0 gives the point 8, 8.
  static POINT Box(CListCtrl& list, int item) {
    RECT r{};
    list.GetItemRect(item, &r, LVIR_BOUNDS);
    return POINT{r.left + (r.bottom - r.top) / 2, (r.top + r.bottom) / 2};
  }
  // 60 pixels in lies to the right of the box as long as a row is lower than that, so the click
  // meets the text.
  static POINT Label(CListCtrl& list, int item) {
    RECT r{};
    list.GetItemRect(item, &r, LVIR_BOUNDS);
    return POINT{r.left + 60, (r.top + r.bottom) / 2};
  }
  // A press (and its release) on the slider's channel away from the thumb.
  static void PressSlider(CDynamicFXDlg* d, int y) {
    // The press is pumped before the release is posted, so the dialog has finished with it first.
    // The clock stands still in between.
    const LPARAM at = MAKELPARAM(10, y);
    ::PostMessage(d->m_Slider.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    JxPumpMessages();
    ::PostMessage(d->m_Slider.m_hWnd, WM_LBUTTONUP, 0, at);
    JxPumpMessages();
  }
  // Stored positions are converted to source samples, so expectations can be written in the
  // object's own range. The walk stops at the tail node, whose mln_Succ is null.
  static std::vector<std::pair<int32_t, int32_t>> Points(PlayListEntry* o, int32_t id) {
    std::vector<std::pair<int32_t, int32_t>> out;
    RubberBand* band = FindRubberBand(o, id, false);
    for (MinNode* n = band ? band->rb_PointList.mlh_Head : nullptr; n && n->mln_Succ; n = n->mln_Succ) {
      auto* p = reinterpret_cast<RubberPoint*>(n);
      out.push_back({RubberStoredToSource(o, p->rp_Position), p->rp_Value});
    }
    return out;
  }

  // Static, because the service lambda has no capture through which to reach the fixture.
  static inline ProjektInfo* active_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  CWnd main_;
  ShellServices savedShell_;
  VideoEngineServices savedEngine_;
  ProjektInfo* movie_ = nullptr;
  PlayListEntry* video_ = nullptr;
  PlayListEntry* sound_ = nullptr;
};

TEST_F(DynamicFxDialogTest, ASoundObjectShowsOnlyAudioAndAPictureOnlyVideoWithItsFourParts) {
  struct Case {
    bool sound;
    std::vector<std::string> tree;
    std::vector<std::string> effects;
  };
  const Case cases[] = {
      {true, {"Audio"}, {"[ ] Volume", "[ ] Distortion", "[ ] AUX 1", "[ ] AUX 2", "[ ] Smooth Filter",
                         "[ ] Sharp Filter", "[ ] Panorama"}},
      {false, {"Video", "  Size/Position", "  Color Control", "  2D Effects", "  Blend"},
       {"[ ] X-pos.", "[ ] Y-pos.", "[ ] Zoom", "[ ] Width", "[ ] Height", "[ ] Rotation"}},
  };
  // Both objects go through a full open and close, so the second round also shows that nothing of
  // the first dialog stays behind. For the picture the effects of the first part, Size/Position,
  // are listed without a click in the tree.
  for (const Case& c : cases) {
    PlayListEntry* object = c.sound ? sound_ : video_;
    CDynamicFXDlg* d = Open(object);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Tree(d), c.tree) << c.sound;
    EXPECT_EQ(Items(d->m_EffectList), c.effects) << c.sound;
    // The object carries this bit while the dialog shows it and loses it on closing.
    EXPECT_TRUE(object->ple_StateFlags & 0x40000000u);
    EXPECT_TRUE(Checked(d, CDynamicFXDlg::kDirect));
    CloseDynamicFXDialog();
    JxPumpMessages();
    EXPECT_EQ(CDynamicFXDlg::Current(), nullptr);
    EXPECT_FALSE(object->ple_StateFlags & 0x40000000u);
  }
}

TEST_F(DynamicFxDialogTest, CheckingVolumeMakesItActiveAndCurrentAndTheActiveListSwitchesItOff) {
  CDynamicFXDlg* d = Open(sound_);
  ASSERT_NE(d, nullptr);
  JxClickClient(d->m_EffectList.m_hWnd, Box(d->m_EffectList, 0));
  // One click has to reach four places: the effect itself, the object's shown curve, a new row in
  // the active list, and the selection in both lists.
  EXPECT_TRUE(RFXIsActive(sound_, kVolume));
  EXPECT_EQ(sound_->ple_ShownRubberBand, kVolume);
  EXPECT_EQ(Items(d->m_ActiveList), std::vector<std::string>{"[x] Volume"});
  EXPECT_EQ(d->m_ActiveList.GetNextItem(-1, LVNI_SELECTED), 0);
  EXPECT_EQ(d->m_EffectList.GetNextItem(-1, LVNI_SELECTED), 0);
  EXPECT_TRUE(d->m_EffectList.GetCheck(0));

  // Unticking in the active list removes the row there, and the tick in the effect list must
  // follow. With no effect left the shown curve becomes -1.
  JxClickClient(d->m_ActiveList.m_hWnd, Box(d->m_ActiveList, 0));
  EXPECT_FALSE(RFXIsActive(sound_, kVolume));
  EXPECT_EQ(d->m_ActiveList.GetItemCount(), 0);
  EXPECT_FALSE(d->m_EffectList.GetCheck(0));
  EXPECT_EQ(sound_->ple_ShownRubberBand, -1);

  // A press on a label switches the effect on as well.
  JxClickClient(d->m_EffectList.m_hWnd, Label(d->m_EffectList, 6));
  // Row 6 is effect 30: rows are places in the category's list, not effect numbers.
  EXPECT_TRUE(RFXIsActive(sound_, 30));
  EXPECT_EQ(sound_->ple_ShownRubberBand, 30);
  EXPECT_EQ(Items(d->m_ActiveList), std::vector<std::string>{"[x] Panorama"});
}

TEST_F(DynamicFxDialogTest, TwoQuickPressesSetTheNeutralValueAndASlowOneDoesNot) {
  CDynamicFXDlg* d = Open(sound_);
  ASSERT_NE(d, nullptr);
  // Without a current curve a press only says so.
  PressSlider(d, 5);
  // The press ends in a message box and must leave no trace. The clock does not move before the
  // next press, so the value below 0 further down also shows that this one is not counted as the
  // first of a quick pair.
  ASSERT_EQ(JxMessageBoxLog().size(), 1u);
  EXPECT_EQ(JxMessageBoxLog()[0].text, "None of the active dynamic effects is selected.");
  EXPECT_EQ(JxMessageBoxLog()[0].caption, "Dynamic Effects Editor");

  JxClickClient(d->m_EffectList.m_hWnd, Box(d->m_EffectList, 0));
  ASSERT_EQ(sound_->ple_ShownRubberBand, kVolume);
  RECT channel{};
  d->m_Slider.GetChannelRect(&channel);
  const int low = channel.bottom - 2;  // below the thumb: a page down
  PressSlider(d, low);
  // A new volume curve reads 0 at the edit point, so one page down must come out negative.
  const int32_t afterOne = GetRubberBandValueAt(sound_, 24000, kVolume);
  EXPECT_LT(afterOne, 0);
  // 500 ms makes the next press a slow one: it pages down once more from the value already
  // reached.
  JxAdvanceClock(500);
  PressSlider(d, low);
  EXPECT_LT(GetRubberBandValueAt(sound_, 24000, kVolume), afterOne);
  // 100 ms makes it the second of a quick pair, so the press resets instead of paging. The neutral
  // value of the volume is 32767, not the 0 a new curve shows.
  JxAdvanceClock(100);
  PressSlider(d, low);
  EXPECT_EQ(GetRubberBandValueAt(sound_, 24000, kVolume), 32767);
  // The presses all wrote at the same edit point, so they replace one point's value instead of
  // adding points.
  EXPECT_EQ(Points(sound_, kVolume).size(), 1u);
  EXPECT_EQ(TextOf(d, CDynamicFXDlg::kValue), "32767");
}

TEST_F(DynamicFxDialogTest, WhilePlayingAPressWritesThePressedValueAtTheEditPoint) {
  CDynamicFXDlg* d = Open(sound_);
  ASSERT_NE(d, nullptr);
  JxClickClient(d->m_EffectList.m_hWnd, Box(d->m_EffectList, 0));
  // The edit point is made while stopped.
  PressSlider(d, 5);
  ASSERT_EQ(Points(sound_, kVolume).size(), 1u);
  // From here on the dialog believes the movie is playing. The old table is kept because it must
  // be put back before the test ends.
  const PlaybackServices saved =
      PlaybackServiceSlot().Update([](PlaybackServices& s) { s.isPlaying = [](ProjektInfo*) { return true; }; });
  RECT channel{};
  d->m_Slider.GetChannelRect(&channel);
  const int quarter = channel.top + (channel.bottom - channel.top) / 4;
  // Long enough that the coming press does not pair up with the one made while stopped.
  JxAdvanceClock(1000);
  ::PostMessage(d->m_Slider.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, quarter));
  JxPumpMessages();
  // Read while the button is still down, so the value must have been written by the press and not
  // by the release.
  const int32_t value = Points(sound_, kVolume)[0].second;
  // A quarter down the channel is position 16383, so about 32767 - 16383 = 16384 is expected. The
  // press takes the value under the mouse instead of paging; the tolerance covers whole pixels and
  // the channel's margins.
  EXPECT_NEAR(value, 32767 - 65535 / 4, 700);
  // A second quick press while playing is no reset.
  ::PostMessage(d->m_Slider.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, quarter));
  ::PostMessage(d->m_Slider.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, quarter));
  ::PostMessage(d->m_Slider.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, quarter));
  JxPumpMessages();
  PlaybackServiceSlot().Exchange(saved);
  // A reset would have left the neutral 32767 here.
  EXPECT_NE(Points(sound_, kVolume)[0].second, 32767);
  EXPECT_EQ(Points(sound_, kVolume).size(), 1u);
}

TEST_F(DynamicFxDialogTest, ARecordingOfFiveSliderPositionsReplacesTheCurveOverTheObject) {
  CDynamicFXDlg* d = Open(sound_);
  ASSERT_NE(d, nullptr);
  JxClickClient(d->m_EffectList.m_hWnd, Box(d->m_EffectList, 0));
  // An earlier point inside the object's range; the recording must remove it, or six points would
  // be counted below.
  AddRubberPoint(sound_, kVolume, 5000, 123, 0, true);
  JxClickClient(d->m_Record.m_hWnd, POINT{4, 4});
  ASSERT_EQ(d->m_nRecordMode, 1);
  RECT thumb{};
  d->m_Slider.GetThumbRect(&thumb);
  const int x = (thumb.left + thumb.right) / 2;
  // The centre of the thumb is grabbed because a press beside it pages instead of starting a drag.
  int y = (thumb.top + thumb.bottom) / 2;
  ::PostMessage(d->m_Slider.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  JxPumpMessages();
  const int steps[] = {0, 10, 30, 40, 80};  // ms after the previous move
  for (int wait : steps) {
    // The clock moves before the mouse does, and the pump runs after each move, so a position is
    // recorded with its own time and moves are not merged.
    JxAdvanceClock(static_cast<uint32_t>(wait));
    y += 8;
    ::PostMessage(d->m_Slider.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    JxPumpMessages();
  }
  ::PostMessage(d->m_Slider.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  JxPumpMessages();
  // Five moves give five positions; the press that starts the drag adds none.
  ASSERT_EQ(d->m_Positions.size(), 5u);
  const auto points = Points(sound_, kVolume);
  ASSERT_EQ(points.size(), 5u);
  // Times 0, 10, 40, 80, 160 of 160 over the samples 0 .. 48000.
  const int32_t want[] = {0, 3000, 12000, 24000, 48000};
  for (size_t i = 0; i < 5; ++i) {
    // The second move comes at 10 of 160 ms, so it lands at 48000 * 10 / 160 = 3000. One sample of
    // slack allows for rounding between source and stored positions.
    EXPECT_NEAR(points[i].first, want[i], 1) << i;
    EXPECT_EQ(points[i].second, 32767 - d->m_Positions[i]) << i;
  }
  // Dragging down raises the slider's position and so lowers the value. This would fail if the
  // thumb had not followed the mouse.
  EXPECT_LT(points[4].second, points[0].second);
}

TEST_F(DynamicFxDialogTest, ATypedValueOutOfRangeIsRefusedAndOneInRangeIsWritten) {
  CDynamicFXDlg* d = Open(sound_);
  ASSERT_NE(d, nullptr);
  JxClickClient(d->m_EffectList.m_hWnd, Box(d->m_EffectList, 0));
  EXPECT_EQ(TextOf(d, CDynamicFXDlg::kValue), "0");
  JxClearMessageBoxLog();
  TypeInto(d, CDynamicFXDlg::kValue, "40000");
  JxPressKey(VK_RETURN);
  // 40000 is above the upper limit, so the field goes back to the curve's value and one message
  // names the range.
  EXPECT_EQ(TextOf(d, CDynamicFXDlg::kValue), "0");
  ASSERT_EQ(JxMessageBoxLog().size(), 1u);
  EXPECT_EQ(JxMessageBoxLog()[0].text, "Please enter a value from -32768 to 32767.");
  TypeInto(d, CDynamicFXDlg::kValue, "-12ab000");
  // The letters are dropped on the way into the field, before Enter: "-12ab000" leaves "-12000".
  EXPECT_EQ(TextOf(d, CDynamicFXDlg::kValue), "-12000");
  JxPressKey(VK_RETURN);
  EXPECT_EQ(GetRubberBandValueAt(sound_, 24000, kVolume), -12000);
  // The slider runs from top to bottom, position = 32767 - value, so -12000 stands at 44767.
  EXPECT_EQ(d->m_Slider.GetPos(), 32767 + 12000);
}

TEST_F(DynamicFxDialogTest, TheDialogFollowsTheSelectionClosesWithItsObjectAndOpensByCommand) {
  ASSERT_NE(Open(sound_), nullptr);
  // The open dialog changes over to the picture object, and the mark must move from the old object
  // to the new one with it.
  videoengine::ShowObjectInDynamicEffectsDialog(video_);
  JxPumpMessages();
  ASSERT_NE(CDynamicFXDlg::Current(), nullptr);
  EXPECT_EQ(CDynamicFXDlg::Current()->m_pObject, video_);
  EXPECT_FALSE(sound_->ple_StateFlags & 0x40000000u);
  // Another object's deletion leaves it; its own closes it.
  videoengine::CloseDynamicEffectsDialog(movie_, sound_);
  JxPumpMessages();
  ASSERT_NE(CDynamicFXDlg::Current(), nullptr);
  videoengine::CloseDynamicEffectsDialog(movie_, video_);
  JxPumpMessages();
  EXPECT_EQ(CDynamicFXDlg::Current(), nullptr);
  // With no dialog open the answer is false, not "a dialog without an object".
  EXPECT_FALSE(IsDynamicFXDialogWithoutObject(0));

  EXPECT_TRUE(CanRunDynamicFxCommand(33438, movie_));
  EXPECT_TRUE(CanRunDynamicFxCommand(34313, movie_));
  EXPECT_FALSE(CanRunDynamicFxCommand(34411, movie_));
  // The command was reported as available just above although nothing is selected; running it is
  // what fails, and it opens nothing.
  EXPECT_FALSE(RunDynamicFxCommand(33438, movie_, 0));  // nothing selected
  sound_->ple_Flags |= PLE_SELECTED;
  // With the sound object selected the command opens the dialog on it, which the object check
  // below confirms.
  EXPECT_TRUE(RunDynamicFxCommand(34313, movie_, 0));
  JxPumpMessages();
  ASSERT_NE(CDynamicFXDlg::Current(), nullptr);
  EXPECT_EQ(CDynamicFXDlg::Current()->m_pObject, sound_);
  // Its right edge at the main window's, its top at the screen's.
  RECT own{};
  CDynamicFXDlg::Current()->GetWindowRect(&own);
  // The main window starts at 0 and is 900 wide, so its right edge is at 900.
  EXPECT_EQ(own.right, 900);
  EXPECT_EQ(own.top, 0);
}

TEST_F(DynamicFxDialogTest, ATreeClickShowsItsCategoryAndTwoEffectsOfOneNameStayApart) {
  CDynamicFXDlg* d = Open(video_);
  ASSERT_NE(d, nullptr);
  // From the root "Video" to its first child, Size/Position, and on to the next sibling, Color
  // Control.
  HTREEITEM colour = d->m_Tree.GetNextSiblingItem(d->m_Tree.GetChildItem(d->m_Tree.GetRootItem()));
  ASSERT_NE(colour, nullptr);
  // TVM_GETITEMRECT uses one RECT both ways: the item's handle goes into its first bytes and the
  // rectangle comes back over it. TRUE asks for the text's area, so the click falls on the label.
  RECT r{};
  *reinterpret_cast<HTREEITEM*>(&r) = colour;
  ASSERT_TRUE(d->m_Tree.SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  JxClickClient(d->m_Tree.m_hWnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  const std::vector<std::string> colours = {"[ ] Brightness", "[ ] Saturation", "[ ] Color angle", "[ ] Contrast",
                                            "[ ] Selective brightness (Gamma)", "[ ] Red", "[ ] Green", "[ ] Blue",
                                            "[ ] Video Level", "[ ] Color angle", "[ ] Color correction level"};
  ASSERT_EQ(Items(d->m_EffectList), colours);
  // The second "Color angle" is effect 78, not 14.
  JxClickClient(d->m_EffectList.m_hWnd, Box(d->m_EffectList, 9));
  // Looking the effect up by its text would find row 2 first and switch on 14, so rows must be
  // tied to effect numbers.
  EXPECT_TRUE(RFXIsActive(video_, 78));
  EXPECT_FALSE(RFXIsActive(video_, 14));
  EXPECT_EQ(video_->ple_ShownRubberBand, 78);
  EXPECT_EQ(d->m_EffectList.GetNextItem(-1, LVNI_SELECTED), 9);
  JxClickClient(d->m_ActiveList.m_hWnd, Box(d->m_ActiveList, 0));
  EXPECT_FALSE(RFXIsActive(video_, 78));
  // The tick to be cleared is the one at row 9, found from the active list's row, which carries
  // the same ambiguous name.
  EXPECT_FALSE(d->m_EffectList.GetCheck(9));
}

TEST_F(DynamicFxDialogTest, ADoubleClickOnACheckBoxActsLikeOneClick) {
  CDynamicFXDlg* d = Open(sound_);
  ASSERT_NE(d, nullptr);
  // Windows sends a double click as press, release, double-click message, release. If the third
  // message toggled again, the effect would be on and then off; it has to end up on.
  const POINT box = Box(d->m_EffectList, 1);
  ::PostMessage(d->m_EffectList.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.x, box.y));
  ::PostMessage(d->m_EffectList.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(box.x, box.y));
  ::PostMessage(d->m_EffectList.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(box.x, box.y));
  ::PostMessage(d->m_EffectList.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(box.x, box.y));
  JxPumpMessages();
  EXPECT_TRUE(RFXIsActive(sound_, 3));
  EXPECT_TRUE(d->m_EffectList.GetCheck(1));
  EXPECT_EQ(Items(d->m_ActiveList), std::vector<std::string>{"[x] Distortion"});
}

TEST_F(DynamicFxDialogTest, TheCurrentCurveGoesToACurveFileAndComesBack) {
  CDynamicFXDlg* d = Open(sound_);
  ASSERT_NE(d, nullptr);
  // Without a current curve there is nothing to save, so the button stays disabled until an effect
  // has been switched on.
  EXPECT_FALSE(Enabled(d, CDynamicFXDlg::kSave));
  JxClickClient(d->m_EffectList.m_hWnd, Box(d->m_EffectList, 0));
  EXPECT_TRUE(Enabled(d, CDynamicFXDlg::kSave));
  AddRubberPoint(sound_, kVolume, 1000, -500, 0, true);
  AddRubberPoint(sound_, kVolume, 40000, 9000, 0, true);
  const std::string path = (jxtest::ScratchDir("dynamicfx") / "Song.MOK").string();
  // The answer has to be queued before the click, because the file dialog opens while the click is
  // being handled.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {path}, 0}});
  Click(d, CDynamicFXDlg::kSave);
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  ASSERT_TRUE(std::filesystem::exists(path));
  // A 20-byte header and two points of 8 bytes each, 36 in all.
  EXPECT_EQ(std::filesystem::file_size(path), 20u + 2 * 8u);
  Click(d, CDynamicFXDlg::kReset);
  // The curve is emptied first, so the points found after loading can come from nowhere but the
  // file.
  EXPECT_TRUE(Points(sound_, kVolume).empty());
  // Loaded with the curve switch on, which the curve keeps.
  Click(d, CDynamicFXDlg::kCurveSwitch);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {path}, 0}});
  Click(d, CDynamicFXDlg::kLoad);
  const std::vector<std::pair<int32_t, int32_t>> want = {{1000, -500}, {40000, 9000}};
  EXPECT_EQ(Points(sound_, kVolume), want);
  EXPECT_TRUE(FindRubberBand(sound_, kVolume, false)->rb_Flags & RB_KEEP_RELATIVE);
  // Inverting changes the sign of the values and leaves the positions alone.
  Click(d, CDynamicFXDlg::kInvert);
  const std::vector<std::pair<int32_t, int32_t>> inverted = {{1000, 500}, {40000, -9000}};
  EXPECT_EQ(Points(sound_, kVolume), inverted);
}

TEST_F(DynamicFxDialogTest, TheArrangerLeavesRecordModeThroughTheDialog) {
  CDynamicFXDlg* d = Open(sound_);
  ASSERT_NE(d, nullptr);
  SetDynamicFXRecordMode(true);
  // Record and direct mode exclude each other: the mode and both buttons have to change together.
  EXPECT_EQ(d->m_nRecordMode, 1);
  EXPECT_TRUE(Checked(d, CDynamicFXDlg::kRecord));
  EXPECT_FALSE(Checked(d, CDynamicFXDlg::kDirect));
  SetDynamicFXRecordMode(false);
  EXPECT_EQ(d->m_nRecordMode, 0);
  EXPECT_TRUE(Checked(d, CDynamicFXDlg::kDirect));
  d->ShowWindow(SW_HIDE);
  // The mode is set by hand so that the 0 below must come from the call. For a hidden dialog,
  // asking for record mode ends it instead.
  d->m_nRecordMode = 1;
  SetDynamicFXRecordMode(true);
  EXPECT_EQ(d->m_nRecordMode, 0);
}

}  // namespace
