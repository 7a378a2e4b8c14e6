// Envelope patterns: the period from the movie's tempo, the points of the
// four shapes, and the two dialogs as a person fills them in (keys and
// clicks): the options keep the two ramps within the period, the create
// dialog offers only what it can do and remembers the choice.
#include <gtest/gtest.h>

#include <vector>

#include "../objects/ArrangementFixture.h"
#include "model/dialogs/EnvelopePatternDialogs.h"
#include "model/objects/RubberBands.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

class EnvelopePattern : public ArrangementTest {
 protected:
  std::vector<std::pair<int32_t, int32_t>> Points(PlayListEntry* object, int32_t id) {
    std::vector<std::pair<int32_t, int32_t>> points;
    RubberBand* band = FindRubberBand(object, id, false);
    if (!band) return points;
    for (RubberPoint* p : NodeRange<RubberPoint>(&band->rb_PointList, &band->rb_Points))
      points.emplace_back(p->rp_Position, p->rp_Value);
    return points;
  }
};

TEST_F(EnvelopePattern, AQuarterAt120IsHalfASecondAndTheSquareJumpsInTheMiddleOfEachBeat) {
  ProjektInfo* movie = NewMovie(1);
  ASSERT_NE(movie, nullptr);
  movie->pi_Periods = 44100;
  movie->pi_BPM = 120.0;
  const int32_t P = EnvelopePatternPeriod(movie, 1);
  EXPECT_EQ(P, 22050);
  EXPECT_EQ(EnvelopePatternPeriod(movie, 3), 88200);
  EXPECT_EQ(EnvelopePatternPeriod(movie, 0), 11025);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 2 * P, NewSource(SF_MEMORY | SF_WAVE, 2 * P));
  ASSERT_NE(object, nullptr);
  FillEnvelopePattern(object, 1, P, 2, 100, 0, 0, 0, 0);
  const int32_t H = P - 1;
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {0, -32768},         {H / 2 - 1, -32768},     {H / 2, 31767},         {H, 31767},
      {P, -32768},         {P + H / 2 - 1, -32768}, {P + H / 2, 31767},     {P + H, 31767},
  };
  EXPECT_EQ(Points(object, 1), expected);
}

TEST_F(EnvelopePattern, RampsAndOffsetShapeTheFallingPattern) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 1000;
  movie->pi_BPM = 240.0;  // a bar of 1000 frames
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 1000, NewSource(SF_MEMORY | SF_WAVE, 1000));
  ASSERT_NE(object, nullptr);
  const int32_t P = EnvelopePatternPeriod(movie, 3);
  ASSERT_EQ(P, 1000);
  // Ramp B 10 %, ramp A 20 %, levels 80 and 20, a tenth of the period late.
  FillEnvelopePattern(object, 2, P, 0, 80, 20, 20, 10, 10);
  const int32_t Rb = 999 * 10 / 100, Ra = 20 * 999 / 100, H = P - Rb - Ra - 1, u = 100;
  const int32_t top = 80 * 64535 / 100 - 32768, bottom = 20 * 64535 / 100 - 32768;
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {u, top}, {u + Rb, top}, {u + Rb + H, bottom}, {u + Rb + H + Ra, bottom}};
  EXPECT_EQ(Points(object, 2), expected);
}

// Keys as the keyboard gives them to the focused control.
void Type(const char* text) {
  for (const char* c = text; *c; ++c) {
    JxInputKey(*c, true, static_cast<uint32_t>(*c));
    JxInputKey(*c, false);
  }
}
void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}

class TypingOptions : public CRubberOptionsDialog {
 public:
  using CRubberOptionsDialog::CRubberOptionsDialog;
  BOOL OnInitDialog() override {
    const BOOL result = CRubberOptionsDialog::OnInitDialog();
    ::PostMessage(m_hWnd, WM_APP, 0, 0);  // the hand starts once the dialog shows
    return result;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_APP) return CRubberOptionsDialog::WindowProc(message, wParam, lParam);
    // Ramp A 70, then ramp B 50 and Enter: ramp A gives way to 50.
    Retype(618, "70");
    Retype(187, "50");
    Key(VK_RETURN);
    return 0;
  }
  // Into a field: its text taken away with the keys and the new one typed,
  // each key taken before the next field.
  void Retype(int id, const char* text) {
    ::SetFocus(::GetDlgItem(m_hWnd, id));
    Key(VK_END);
    for (int i = 0; i < 4; ++i) Key(VK_BACK);
    Type(text);
    JxPumpMessages();
  }
};

TEST(EnvelopePatternDialogs, TheTwoRampsNeverTakeMoreThanThePeriod) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  TypingOptions options(nullptr, 0, 0, 100, 0, 0);
  EXPECT_EQ(options.DoModal(), IDOK);
  EXPECT_EQ(options.m_nRampB, 50);
  EXPECT_EQ(options.m_nRampA, 50);
  EXPECT_EQ(options.m_nHigh, 100);
  JxDestroyThreadWindows();
}

class ClickingCreate : public CCreateRubberDialog {
 public:
  using CCreateRubberDialog::CCreateRubberDialog;
  BOOL OnInitDialog() override {
    const BOOL result = CCreateRubberDialog::OnInitDialog();
    soundOffered = ::IsWindowEnabled(::GetDlgItem(m_hWnd, 609));
    normalizeOffered = ::IsWindowEnabled(::GetDlgItem(m_hWnd, 449));
    periodOffered = ::IsWindowEnabled(::GetDlgItem(m_hWnd, 239));
    shapeAtStart = IsDlgButtonChecked(241) == BST_CHECKED;
    if (clickSquare) Click(241);
    Click(239);  // a quarter note
    Click(IDOK);
    return result;
  }
  void Click(int id) {
    HWND item = ::GetDlgItem(m_hWnd, id);
    RECT r{};
    ::GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessage(item, WM_LBUTTONUP, 0, at);
  }
  bool clickSquare = true;
  BOOL soundOffered = TRUE, normalizeOffered = TRUE, periodOffered = FALSE;
  bool shapeAtStart = false;
};

TEST(EnvelopePatternDialogs, TheCreateDialogOffersThePatternAndRemembersTheChoice) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  {
    ClickingCreate first(nullptr, true);
    EXPECT_EQ(first.DoModal(), IDOK);
    // The pattern is chosen: normalising is not; the sound's course is not offered.
    EXPECT_FALSE(first.soundOffered);
    EXPECT_FALSE(first.normalizeOffered);
    EXPECT_TRUE(first.periodOffered);
    EXPECT_EQ(first.m_nShape, 2);
    EXPECT_EQ(first.m_nNoteValue, 1);
  }
  ClickingCreate second(nullptr, true);
  second.clickSquare = false;
  EXPECT_EQ(second.m_nShape, 2);
  EXPECT_EQ(second.m_nNoteValue, 1);
  EXPECT_EQ(second.DoModal(), IDOK);
  EXPECT_TRUE(second.shapeAtStart);
  JxDestroyThreadWindows();
}

}  // namespace
