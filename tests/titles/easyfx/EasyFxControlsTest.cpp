// The editor's value controls driven by keys and focus inside the open
// editor, the preset lists read from a skin of the test's own, and the
// geometry of the two picture selectors.
#include <filesystem>

#include "EasyFxFixture.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "support/TestSupport.h"
#include "titles/easyfx/EasyFxControls.h"
#include "titles/easyfx/ShapedSelectors.h"

namespace {

// The length edit takes lengths of pictures.
class EasyFxControlsTest : public EasyFxTest {
 protected:
  // The base class makes video_, so it has to run first. The kind is changed before a test opens
  // the editor.
  void SetUp() override {
    EasyFxTest::SetUp();
    video_->ple_SourceSample->si_Kind = MEDIA_KIND_PICTURE;
  }
};

TEST_F(EasyFxControlsTest, ALengthTypedWithACommaIsReadAsSeconds) {
  CEasyFxDialog* editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(TextOf(editor, 4436), "3 s");
  TypeInto(editor, 4436, "2,5");
  JxPressKey(VK_RETURN);
  JxPumpMessages();
  // The new length is compared through the object's start and end, so it holds wherever the object
  // begins.
  EXPECT_EQ(video_->ple_EndZeit - video_->ple_StartZeit, Samples(2.5));
  // The field opened as "3 s", but after an entry it shows the bare number with a point in place
  // of the comma.
  EXPECT_EQ(TextOf(editor, 4436), "2.5");
  EXPECT_NE(CEasyFxDialog::Current(), nullptr) << "Enter in the edit must not close the editor";
}

TEST_F(EasyFxControlsTest, EscapeRestoresTheTextAndEnterWithoutAChangeDoesNothing) {
  CEasyFxDialog* editor = Open();
  ASSERT_NE(editor, nullptr);
  TypeInto(editor, 4436, "9");
  JxPressKey(VK_ESCAPE);
  JxPumpMessages();
  // Escape writes the value out afresh, so "3.0" appears and not the "3 s" the editor opened with.
  EXPECT_EQ(TextOf(editor, 4436), "3.0");
  EXPECT_EQ(video_->ple_EndZeit, Samples(3.0));
  // Taken after Escape, so the Enter that follows is measured alone: with the text unchanged it
  // must not count as a change to the movie.
  const int32_t changes = movie_->pi_ChangeCount;
  JxPressKey(VK_RETURN);
  JxPumpMessages();
  EXPECT_EQ(video_->ple_EndZeit, Samples(3.0));
  EXPECT_EQ(movie_->pi_ChangeCount, changes);
  // Not a positive number: nothing changes and the value shows again.
  TypeInto(editor, 4436, "-4");
  JxPressKey(VK_RETURN);
  JxPumpMessages();
  EXPECT_EQ(video_->ple_EndZeit, Samples(3.0));
  EXPECT_EQ(TextOf(editor, 4436), "3.0");
}

TEST_F(EasyFxControlsTest, AWholeNumberEditTellsItsParentOnlyOfANewValue) {
  CEasyFxDialog* editor = Open(3);
  ASSERT_NE(editor, nullptr);
  CEasyFxEditIntValue& edit = editor->m_optEdit[0];
  EXPECT_EQ(TextOf(editor, 4462), "50");
  // A value set from code shows in the field at once, without a key press.
  edit.SetValue(12, false);
  EXPECT_EQ(TextOf(editor, 4462), "12");
  TypeInto(editor, 4462, "40");
  JxPressKey(VK_RETURN);
  JxPumpMessages();
  // Enter makes 40 the edit's value, and that is what Escape returns to below; the typed 7 never
  // becomes the value.
  EXPECT_EQ(edit.GetValue(), 40);
  TypeInto(editor, 4462, "7");
  JxPressKey(VK_ESCAPE);
  JxPumpMessages();
  EXPECT_EQ(TextOf(editor, 4462), "40");
  EXPECT_EQ(edit.GetValue(), 40);
}

// Blanks around the number are ignored, while an empty text or one without a number is refused.
// The seconds are compared for accepted texts alone, so nothing is promised about the output after
// a refusal.
TEST(EasyFxSeconds, TextsAreTrimmedAndTakeACommaForThePoint) {
  struct Case {
    const char* text;
    bool ok;
    double seconds;
  };
  const Case cases[] = {{"2,5", true, 2.5}, {"  4.25 ", true, 4.25}, {"", false, 0}, {"abc", false, 0}, {"3", true, 3}};
  for (const Case& c : cases) {
    double s = 0;
    EXPECT_EQ(ParseEasyFxSeconds(c.text, &s), c.ok) << c.text;
    if (c.ok) EXPECT_DOUBLE_EQ(s, c.seconds) << c.text;
  }
}

// A skin dialog with one list of each kind, on a skin the test writes.
class PresetProbe : public CSkinDialog {
 public:
  // The skin is set before the window is created, so the lists can find their section of probe.ini
  // when DoDataExchange connects them.
  explicit PresetProbe(const std::string& folder) { SetSkin(folder.c_str(), 0, "probe.ini", "probe"); }
  void DoDataExchange(CDataExchange* pDX) override {
    // The last argument is the key prefix: this list reads dur.preset1, dur.preset2 and so on, the
    // other one rot.preset1 onwards.
    DDX_SkinControl(pDX, 10, durations, "dur");
    DDX_SkinControl(pDX, 11, rotations, "rot");
  }
  CEasyFxDurationSkinCombo durations;
  CEasyFxRotationPresetSkinCombo rotations;
};

class EasyFxPresetTest : public TitleDialogTest {
 protected:
  // Builds the dialog template in memory, with two combo boxes whose ids 10 and 11 must match
  // those in DoDataExchange. False means the window was not created, and the lists can't be relied
  // on then.
  bool Make(PresetProbe& probe) {
    DLGTEMPLATE t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 200;
    t.cy = 100;
    for (int id : {10, 11}) {
      DLGITEMTEMPLATE i;
      i.className = "ComboBox";
      i.id = id;
      // CBS_HASSTRINGS makes the owner-drawn lists keep their texts, which reading and sorting by
      // name need.
      i.style = WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
      i.cx = 100;
      i.cy = 60;
      t.items.push_back(i);
    }
    return probe.CreateIndirect(&t, nullptr) != FALSE;
  }
  // Writes the keys under [probe] and returns the folder alone, because PresetProbe supplies the
  // file name itself.
  std::string Skin(const std::string& body) {
    const auto folder = jxtest::ScratchDir("easyfx-presets");
    jxtest::WriteFileText(folder / "probe.ini", "[probe]\n" + body);
    return folder.string();
  }
};

TEST_F(EasyFxPresetTest, PresetKeysStopAtTheFirstMissingNumber) {
  PresetProbe probe(Skin("dur.preset1=1,1,One second\ndur.preset3=2,2,Two seconds\n"
                         "rot.preset1=-0.2,-0.2,-0.25,0.25,Quarter\nrot.preset2=-2,0,0,0,Custom\n"));
  ASSERT_TRUE(Make(probe));
  // dur.preset2 is missing, so dur.preset3 is never reached. The numbers in a skin must run on
  // from 1 without gaps.
  ASSERT_EQ(probe.durations.m_data.size(), 1u);
  EXPECT_EQ(probe.durations.m_data[0].name, "One second");
  EXPECT_EQ(probe.durations.GetCount(), 1);
  EXPECT_EQ(probe.rotations.m_data.size(), 2u);
  probe.DestroyWindow();
}

TEST_F(EasyFxPresetTest, DurationsMatchSecondsOrFractionsAndFallBackToTheCustomEntry) {
  PresetProbe probe(Skin("dur.preset1=-0.5,-0.5,Half\ndur.preset2=1,1,Bravo one second\n"
                         "dur.preset3=-2,-2,Custom\n"));
  ASSERT_TRUE(Make(probe));
  CEasyFxDurationSkinCombo& d = probe.durations;
  // Reads the name at the list's current selection. Indexes follow the sorted order, not the order
  // of the keys: "Half" is preset1 but stands last.
  auto selected = [&] { return d.GetNameOfIndex(static_cast<int>(d.SendMessage(CB_GETCURSEL, 0, 0))); };
  // Sorted by name: "Bravo one second", "Custom", "Half".
  EXPECT_EQ(d.GetNameOfIndex(0), "Bravo one second");
  // Fractions match whatever the object's length.
  d.SelectByValues(4.0, 0.5, 4.0, 0.5);
  EXPECT_EQ(selected(), "Half");
  d.SelectByValues(1.0, 0.25, 1.0, 0.25);
  EXPECT_EQ(selected(), "Bravo one second");
  // The left side fits "Bravo one second" but the right one, 2 seconds, does not. Both sides have
  // to match, so the custom entry is taken.
  d.SelectByValues(1.0, 0.1, 2.0, 0.2);
  EXPECT_EQ(selected(), "Custom");
  double l = 0, r = 0;
  d.GetSelectedValues(&l, &r);
  // The custom entry hands out its marker -2 as it stands; a caller must not use it as a duration.
  EXPECT_DOUBLE_EQ(l, -2);
  probe.DestroyWindow();
}

TEST_F(EasyFxPresetTest, RotationPresetsGiveFractionsAndNoneForTheCustomEntry) {
  PresetProbe probe(Skin("rot.preset1=1,-0.25,-0.5,0.5,Turn\nrot.preset2=-2,0,0,0,Custom\n"));
  ASSERT_TRUE(Make(probe));
  CEasyFxRotationPresetSkinCombo& c = probe.rotations;
  EasyFxRotationParams p;
  p.leftTime = 0.25;
  p.rightTime = 0.25;
  p.leftAngle = -0.5;
  p.rightAngle = 0.5;
  // The object is 4 seconds long, so the preset's left time of 1 second is the fraction 1 / 4 =
  // 0.25, and its right time -0.25 is that fraction already. Both match the parameters.
  c.SelectByParams(p, 4.0);
  CEasyFxRotationPresetSkinCombo::_TComboData preset;
  ASSERT_TRUE(c.GetSelectedPreset(4.0, &preset));
  EXPECT_EQ(preset.name, "Turn");
  // The preset comes back converted: 0.25 of the length, not the 1 second written in the skin.
  EXPECT_DOUBLE_EQ(preset.leftTime, 0.25);
  EXPECT_DOUBLE_EQ(preset.rightTime, 0.25);
  // No preset has this angle, so the selection falls to the custom entry, which has no values to
  // give.
  p.leftAngle = 0.1;
  c.SelectByParams(p, 4.0);
  EXPECT_FALSE(c.GetSelectedPreset(4.0, &preset));  // the custom entry
  probe.DestroyWindow();
}

TEST(EasyFxSelectorGeometry, ZoomOneAtTheCentreIsTheWholePictureAndBack) {
  const CRect monitor(10, 10, 170, 130);  // 160 x 120
  const CRect picture = EasyLetterbox(monitor, 4.0 / 3, 4.0 / 3);
  EXPECT_EQ(picture, monitor);
  const CRect whole = EasySectionRect(picture, monitor, 0.5, 0.5, 1.0, 4.0 / 3, 4.0 / 3);
  // The section's right and bottom are one pixel less than the picture's, yet the way back must
  // give exactly 1.0, so both functions have to treat that pixel alike.
  EXPECT_EQ(whole, CRect(10, 10, 169, 129));
  double cx = 0, cy = 0, zoom = 0;
  EasySectionParams(whole, picture, 4.0 / 3, 4.0 / 3, &cx, &cy, &zoom);
  EXPECT_DOUBLE_EQ(cx, 0.5);
  EXPECT_DOUBLE_EQ(cy, 0.5);
  EXPECT_DOUBLE_EQ(zoom, 1.0);
  // A narrower object has bars left and right.
  const CRect narrow = EasyLetterbox(monitor, 4.0 / 3, 1.0);
  // A square object fills the height of 120 and is 120 wide, which leaves 40 of the 160 pixels, 20
  // on each side.
  EXPECT_EQ(narrow, CRect(30, 10, 150, 130));
}

TEST(EasyFxSelectorGeometry, AHandleDraggedBeyondThePictureStopsAtItsEdgeKeepingTheAspect) {
  const CRect bounds(0, 0, 160, 120);
  CRect r(-40, -50, 120, 90);  // the top-left handle dragged out past the corner
  // Handle 0 is the top-left corner, so the bottom-right one at 120, 90 stays put while the size
  // shrinks to fit. The aspect is compared loosely because sides are whole pixels.
  EasyAdjustSection(0, &r, bounds, 4.0 / 3);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.bottom, 90);
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);
  EXPECT_TRUE(r.left == 0 || r.top == 0);
  EXPECT_NEAR(static_cast<double>(r.Width()) / r.Height(), 4.0 / 3, 0.03);
  // A moved rectangle is shifted back inside.
  CRect m(150, 100, 190, 130);
  // With 8 the whole rectangle moves and its size of 40 x 30 is kept: 30 to the left and 10 up
  // bring 190, 130 to the edge at 160, 120.
  EasyAdjustSection(8, &m, bounds, 4.0 / 3);
  EXPECT_EQ(m, CRect(120, 90, 160, 120));
}

TEST(EasyFxSelectorGeometry, HorizonLinesAndTheirAngles) {
  EXPECT_DOUBLE_EQ(EasyHorizonAngle(CRect(0, 50, 100, 50)), 0.0);
  // The rectangle holds the line's two end points, not an area, so top may be greater than bottom
  // and must not be normalised. 45 degrees gives 0.25, a quarter of a half turn.
  EXPECT_DOUBLE_EQ(EasyHorizonAngle(CRect(0, 100, 100, 0)), 0.25);  // rising 45 degrees to the right
  // A vertical line has no usable slope and counts as angle 0.
  EXPECT_DOUBLE_EQ(EasyHorizonAngle(CRect(40, 0, 40, 90)), 0.0);
  const CRect line = EasyHorizonLine(CRect(0, 0, 200, 100), 0.25);
  // The end points are whole pixels, so the angle survives the way back only roughly; the line
  // still has to pass through the middle of the area.
  EXPECT_NEAR(EasyHorizonAngle(line), 0.25, 0.01);
  EXPECT_EQ((line.left + line.right) / 2, 100);
  CRect stored;
  EXPECT_FALSE(FindEasyHorizonLine(nullptr, &stored));
}

}  // namespace
