// The equaliser, compressor and stereo pages of the audio cleaning dialog,
// driven through their faders, value fields and preset boxes on the live
// effects of the object shown.
#include "dsp/dlgaudioclean/AudioCleaningFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/TextPaintObserver.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"

namespace audiocleantest {
namespace {

int Selection(CWnd& page, int combo) {
  return static_cast<int>(page.GetDlgItem(combo)->SendMessage(CB_GETCURSEL, 0, 0));
}

std::vector<JxTextPaint>& PaintedTexts() {
  static std::vector<JxTextPaint> texts;
  return texts;
}
void RecordText(const JxTextPaint& paint) { PaintedTexts().push_back(paint); }

class AudioCleaningPagesTest : public AudioCleaningTest {
 protected:
  void SetUp() override {
    AudioCleaningTest::SetUp();
    Open(first_);
  }
  void TearDown() override {
    if (dialog_ && dialog_->GetSafeHwnd()) Click(*dialog_, IDCANCEL);
    AudioCleaningTest::TearDown();
  }
  CACEqualizer& Eq() {
    ChooseTab(1);
    return *dialog_->EqualizerPage();
  }
  CACCompressor& Compressor() {
    ChooseTab(2);
    return *dialog_->CompressorPage();
  }
  CACStereoFX& Stereo() {
    ChooseTab(3);
    return *dialog_->StereoPage();
  }
  static float Value(CAudioEffect* effect, int index) { return effect->GetParameterValueByIndex(index); }
};

TEST_F(AudioCleaningPagesTest, ABandMovesAloneOrDragsItsLinkedNeighbours) {
  CACEqualizer& page = Eq();
  CAudioEffect* eq = page.Effect();
  ASSERT_NE(eq, nullptr);
  EXPECT_FALSE(eq->IsEffectOn(false));
  Wheel(page.Fader(5), 6);
  EXPECT_FLOAT_EQ(Value(eq, 4), 6.25f);
  EXPECT_EQ(Text(page, CACEqualizer::kFirstEdit + 4), "6.25");
  EXPECT_FLOAT_EQ(Value(eq, 3), 0.0f);
  EXPECT_TRUE(eq->IsEffectOn(false));
  EXPECT_EQ(page.IsDlgButtonChecked(CACEqualizer::kOn), static_cast<UINT>(BST_CHECKED));
  // Back to 0 dB, then with the link: the neighbours go half the way.
  Wheel(page.Fader(5), -6);
  Click(page, CACEqualizer::kLink);
  ASSERT_EQ(page.IsDlgButtonChecked(CACEqualizer::kLink), static_cast<UINT>(BST_CHECKED));
  Wheel(page.Fader(5), 6);
  EXPECT_EQ(page.Fader(4).GetValue(), 150);
  EXPECT_EQ(page.Fader(6).GetValue(), 150);
  EXPECT_FLOAT_EQ(Value(eq, 3), 3.125f);
  EXPECT_EQ(Text(page, CACEqualizer::kFirstEdit + 5), "3.12");
  Wheel(page.Fader(10), 12);
  EXPECT_EQ(page.Fader(10).GetValue(), 240);
  EXPECT_EQ(page.Fader(9).GetValue(), 180);
  EXPECT_FLOAT_EQ(Value(eq, 8), 6.25f);
}

TEST_F(AudioCleaningPagesTest, TheFrequencyLabelsNameTheBands) {
  CACEqualizer& page = Eq();
  const char* expected[] = {"60", "170", "310", "600", "800", "1K", "3K", "6K", "12K", "16K"};
  for (int band = 0; band < CACEqualizer::kBands; ++band)
    EXPECT_EQ(Text(page, CACEqualizer::kLabels[band]), expected[band]) << band;
}

// Each frequency label stands in the middle under the fader it names: the
// middle of its letters' ink lies within a pixel of the fader's middle.
TEST_F(AudioCleaningPagesTest, EveryFrequencyLabelStandsCentredUnderItsFader) {
  CACEqualizer& page = Eq();
  ::RedrawWindow(page.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  jxtest::PumpAsTheProgram();
  for (int band = 0; band < CACEqualizer::kBands; ++band) {
    SCOPED_TRACE(band + 1);
    const HWND label = page.GetDlgItem(CACEqualizer::kLabels[band])->GetSafeHwnd();
    const QImage pixels = JxReadWindowPixels(label);
    ASSERT_FALSE(pixels.isNull());
    int left = pixels.width(), right = -1;
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x)
        if (const QColor c = pixels.pixelColor(x, y); c.red() > 150 && c.green() > 150 && c.blue() > 150)
          left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, left) << "no label drawn";
    RECT labelPlace, faderPlace;
    ::GetWindowRect(label, &labelPlace);
    ::GetWindowRect(page.Fader(band + 1).GetSafeHwnd(), &faderPlace);
    const int inkMiddle2 = 2 * labelPlace.left + left + right + 1;
    const int faderMiddle2 = faderPlace.left + faderPlace.right;
    EXPECT_LE(std::abs(inkMiddle2 - faderMiddle2), 2)
        << Text(page, CACEqualizer::kLabels[band]) << " ink " << left << ".." << right << " in a label at "
        << labelPlace.left << ", fader " << faderPlace.left << ".." << faderPlace.right;
  }
}

// The band values stand in narrow framed fields under their faders: each
// field draws its whole number inside its frame, the widest ones too (six
// characters from -10.00 dB down to the band's end, -12.50 dB).
TEST_F(AudioCleaningPagesTest, EveryBandFieldDrawsItsWholeValueInsideItsFrame) {
  CACEqualizer& page = Eq();
  Wheel(page.Fader(1), -6);
  Wheel(page.Fader(2), -3);
  Wheel(page.Fader(10), -2);
  Wheel(page.Fader(3), -12);
  Wheel(page.Fader(4), -10);
  Type(page, CACEqualizer::kFirstEdit + 4, "-10");
  Wheel(page.Fader(6), 12);
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit), "-6.25");
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit + 1), "-3.12");
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit + 2), "-12.50");
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit + 3), "-10.42");
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit + 4), "-10.00");
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit + 5), "12.50");
  const HWND top = ::GetAncestor(page.GetSafeHwnd(), GA_ROOT);
  RECT topPlace;
  ::GetWindowRect(top, &topPlace);
  PaintedTexts().clear();
  const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordText);
  ::RedrawWindow(page.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  jxtest::PumpAsTheProgram();
  JxSetTextPaintObserver(previous);
  for (int band = 0; band < CACEqualizer::kBands; ++band) {
    SCOPED_TRACE(band + 1);
    const std::string text = Text(page, CACEqualizer::kFirstEdit + band);
    RECT field;
    ::GetWindowRect(page.GetDlgItem(CACEqualizer::kFirstEdit + band)->GetSafeHwnd(), &field);
    ::OffsetRect(&field, -topPlace.left, -topPlace.top);
    const JxTextPaint* shown = nullptr;
    for (const JxTextPaint& paint : PaintedTexts())
      if (paint.picture == JxWindowPicture(top) && paint.text == text && paint.cell.left >= field.left &&
          paint.cell.left < field.right && paint.cell.top >= field.top && paint.cell.top < field.bottom)
        shown = &paint;
    ASSERT_NE(shown, nullptr) << "\"" << text << "\" not drawn in its field";

    // Inside the frame's line, and nothing of the letters clipped.
    EXPECT_GT(shown->cell.left, field.left) << text;
    EXPECT_LT(shown->cell.right, field.right) << text;
    EXPECT_EQ(shown->visible.left, shown->cell.left) << text;
    EXPECT_EQ(shown->visible.right, shown->cell.right) << text;
    EXPECT_EQ(shown->visible.top, shown->cell.top) << text;
    EXPECT_EQ(shown->visible.bottom, shown->cell.bottom) << text;
  }
}

// The widest band values keep clear room inside their fields: the letters'
// ink (the field's text colour), read from each field's pixels, stands at
// least two pixels from the frame's line on every side.
TEST_F(AudioCleaningPagesTest, EveryBandValuesInkKeepsRoomToItsFieldsFrame) {
  CACEqualizer& page = Eq();
  Wheel(page.Fader(1), -12);
  Wheel(page.Fader(2), -10);
  Type(page, CACEqualizer::kFirstEdit + 2, "-10");
  Wheel(page.Fader(4), 12);
  Wheel(page.Fader(5), -11);
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit), "-12.50");
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit + 1), "-10.42");
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit + 2), "-10.00");
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit + 3), "12.50");
  ASSERT_EQ(Text(page, CACEqualizer::kFirstEdit + 4), "-11.46");
  page.Fader(10).SetFocus();  // no caret in a field
  ::RedrawWindow(page.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  jxtest::PumpAsTheProgram();
  constexpr int kFrame = 1;  // the narrow fields' one-line frame
  for (int band = 0; band < CACEqualizer::kBands; ++band) {
    SCOPED_TRACE(band + 1);
    const QImage field = JxReadWindowPixels(page.GetDlgItem(CACEqualizer::kFirstEdit + band)->GetSafeHwnd());
    ASSERT_FALSE(field.isNull());
    int left = field.width(), right = -1, top = field.height(), bottom = -1;
    for (int y = kFrame; y < field.height() - kFrame; ++y)
      for (int x = kFrame; x < field.width() - kFrame; ++x)
        if (const QColor c = field.pixelColor(x, y);
            std::abs(c.red() - 224) < 8 && std::abs(c.green() - 228) < 8 && std::abs(c.blue() - 236) < 8)
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(right, left) << "no value drawn";
    const std::string text = Text(page, CACEqualizer::kFirstEdit + band);
    EXPECT_GE(left - kFrame, 2) << text << " ink " << left << ".." << right << " in " << field.width();
    EXPECT_GE(field.width() - kFrame - 1 - right, 2) << text << " ink " << left << ".." << right << " in "
                                                     << field.width();
    EXPECT_GE(top - kFrame, 2) << text;
    EXPECT_GE(field.height() - kFrame - 1 - bottom, 2) << text;
    // Nothing else stands in the field: inside its frame, left of the
    // letters, every row is the field's own ground.
    for (int y = kFrame; y < field.height() - kFrame; ++y)
      EXPECT_EQ(field.pixelColor(kFrame, y), QColor(28, 32, 42)) << text << " row " << y;
  }
}

TEST_F(AudioCleaningPagesTest, ATypedGainIsStoredOnTheGridAndTheFieldShowsWhatWasStored) {
  CACEqualizer& page = Eq();
  Type(page, CACEqualizer::kFirstEdit + 2, "3");
  EXPECT_EQ(page.Fader(3).GetValue(), 148);
  EXPECT_NEAR(Value(page.Effect(), 2), -12.5 + 25.0 * 148 / 240, 1e-5);
  EXPECT_EQ(Text(page, CACEqualizer::kFirstEdit + 2), "2.92");
  EXPECT_TRUE(page.Effect()->IsEffectOn(false));
}

TEST_F(AudioCleaningPagesTest, PresetsMatchWithinSevenPercent) {
  CACEqualizer& page = Eq();
  CAudioEffect* eq = page.Effect();
  const float close[10] = {0, 0, 0, 0, 6.4f, 0, 0, 0, 0, 0};
  eq->AddPresetInOrder("Close", close, 10);
  eq->SetParameterValueByIndex(4, 6.0f, true, true);
  page.AttachEffect(eq);
  EXPECT_EQ(Shown(page, CACEqualizer::kPreset), "Close");
  // 6.5 is more than 7 % away from 6.0.
  CAudioEffect* eq2 = page.Effect();
  const float far[10] = {0, 0, 0, 0, 6.5f, 0, 0, 0, 0, 0};
  eq2->DeleteAllPresets();
  eq2->AddPresetInOrder("None", std::vector<float>(10, 0.0f).data(), 10);
  eq2->AddPresetInOrder("Far", far, 10);
  page.AttachEffect(eq2);
  EXPECT_EQ(Selection(page, CACEqualizer::kPreset), -1);
  EXPECT_EQ(Shown(page, CACEqualizer::kPreset), "no preset");
}

TEST_F(AudioCleaningPagesTest, TheFirstPresetResetsWithoutSwitchingOnAndOthersSwitchOn) {
  CACEqualizer& page = Eq();
  CWnd* combo = page.GetDlgItem(CACEqualizer::kPreset);
  combo->SendMessage(CB_SETCURSEL, 1, 0);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(CACEqualizer::kPreset, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
  EXPECT_TRUE(page.Effect()->IsEffectOn(false));
  EXPECT_FLOAT_EQ(Value(page.Effect(), 7), 3.0f);
  Click(page, CACEqualizer::kReset);
  EXPECT_FALSE(page.Effect()->IsEffectOn(false));
  EXPECT_FLOAT_EQ(Value(page.Effect(), 7), 0.0f);
  combo->SendMessage(CB_SETCURSEL, 0, 0);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(CACEqualizer::kPreset, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
  EXPECT_FALSE(page.Effect()->IsEffectOn(false));
}

TEST_F(AudioCleaningPagesTest, TheCompressorFaderSetsTheRatioAndATypedRatioIsHeldToItsRange) {
  CACCompressor& page = Compressor();
  ASSERT_NE(page.Effect(), nullptr);
  Wheel(page.RatioFader(), 12);
  EXPECT_EQ(page.RatioFader().GetValue(), 120);
  EXPECT_FLOAT_EQ(Value(page.Effect(), 0), 3.0f);
  EXPECT_EQ(Text(page, CACCompressor::kRatioEdit), "3.00");
  EXPECT_TRUE(page.Effect()->IsEffectOn(false));
  Type(page, CACCompressor::kRatioEdit, "7");
  EXPECT_FLOAT_EQ(Value(page.Effect(), 0), 5.0f);
  EXPECT_EQ(Text(page, CACCompressor::kRatioEdit), "5.00");
  EXPECT_EQ(page.RatioFader().GetValue(), 240);
}

// A preset chosen by its name is the one applied, and the box shows it; the
// reset takes the compressor back to no compression and switches it off.
TEST_F(AudioCleaningPagesTest, TheCompressorPresetChosenIsTheOneAppliedAndResetSwitchesItOff) {
  CACCompressor& page = Compressor();
  CAudioEffect* comp = page.Effect();
  ASSERT_NE(comp, nullptr);
  CWnd* box = page.GetDlgItem(CACCompressor::kPreset);
  const int count = static_cast<int>(box->SendMessage(CB_GETCOUNT, 0, 0));
  ASSERT_GT(count, 1);
  int hard = -1;
  for (int i = 0; i < count; ++i) {
    char text[64] = {};
    box->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    if (std::string(text) == "Leveler Voice Hard") hard = i;
  }
  ASSERT_GE(hard, 0);
  box->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(hard), 0);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(CACCompressor::kPreset, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(box->GetSafeHwnd()));
  jxtest::PumpAsTheProgram();
  EXPECT_FLOAT_EQ(Value(comp, 0), 3.0f);
  EXPECT_FLOAT_EQ(Value(comp, 4), -3.0f);
  EXPECT_EQ(Text(page, CACCompressor::kRatioEdit), "3.00");
  EXPECT_EQ(page.RatioFader().GetValue(), 120);
  EXPECT_TRUE(comp->IsEffectOn(false));
  // Shown again as the object is entered anew.
  page.AttachEffect(comp);
  EXPECT_EQ(Shown(page, CACCompressor::kPreset), "Leveler Voice Hard");
  Click(page, CACCompressor::kReset);
  EXPECT_FLOAT_EQ(Value(comp, 0), 1.0f);
  EXPECT_EQ(page.RatioFader().GetValue(), 0);
  EXPECT_FALSE(comp->IsEffectOn(false));
}

TEST_F(AudioCleaningPagesTest, TheBalanceFaderLowersTheQuieterSide) {
  CACStereoFX& page = Stereo();
  CAudioEffect* fx = page.Effect();
  ASSERT_NE(fx, nullptr);
  struct Case {
    int notches;  // from the centre, ten steps each
    float left, right;
  };
  const Case cases[] = {{-2, 0.0f, -20.0f}, {3, -30.0f, 0.0f}, {0, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    Wheel(page.BalanceFader(), c.notches - (page.BalanceFader().GetValue() - 50) / 10);
    EXPECT_FLOAT_EQ(Value(fx, 1), c.left) << c.notches;
    EXPECT_FLOAT_EQ(Value(fx, 2), c.right) << c.notches;
  }
  EXPECT_EQ(Text(page, CACStereoFX::kLeftEdit), "0.00");
}

TEST_F(AudioCleaningPagesTest, TypedBalanceGainsAreHeldAndMoveTheFader) {
  CACStereoFX& page = Stereo();
  CAudioEffect* fx = page.Effect();
  Type(page, CACStereoFX::kLeftEdit, "-60");
  EXPECT_FLOAT_EQ(Value(fx, 1), -50.0f);
  EXPECT_FLOAT_EQ(Value(fx, 2), 0.0f);
  EXPECT_EQ(page.BalanceFader().GetValue(), 100);
  EXPECT_EQ(Text(page, CACStereoFX::kLeftEdit), "-50.00");
  Type(page, CACStereoFX::kLeftEdit, "10");
  EXPECT_FLOAT_EQ(Value(fx, 1), 6.0f);
  EXPECT_EQ(page.BalanceFader().GetValue(), 44);
  // Two attenuations from a preset: the louder side is raised to 0 dB.
  fx->SetParameterValueByIndex(1, -10.0f, false, false);
  fx->SetParameterValueByIndex(2, -4.0f, false, false);
  EXPECT_EQ(page.UpdateBalanceFader(true), 60);
  EXPECT_FLOAT_EQ(Value(fx, 2), 0.0f);
  EXPECT_FALSE(fx->IsEffectOn(false));
}

TEST_F(AudioCleaningPagesTest, TheWidthMatchesAPresetOrShowsNoPresetAndATypedWidthIsKept) {
  CACStereoFX& page = Stereo();
  // The enhancer starts with its "Wide" preset: position 168 is width 140.
  EXPECT_EQ(page.WidthFader().GetValue(), 168);
  EXPECT_EQ(Shown(page, CACStereoFX::kPreset), "Wide");
  Wheel(page.WidthFader(), -5);
  EXPECT_EQ(Shown(page, CACStereoFX::kPreset), "no preset");
  EXPECT_TRUE(page.Effect()->IsEffectOn(false));
  Wheel(page.WidthFader(), 4);
  // With Shift held each notch is one step.
  JxInputKey(VK_SHIFT, true);
  jxtest::PumpAsTheProgram();
  for (int i = 0; i < 10; ++i)
    page.WidthFader().SendMessage(JXF_MSG_FORWARDED_WHEEL, static_cast<WPARAM>(static_cast<WORD>(120)), 0);
  JxInputKey(VK_SHIFT, false);
  jxtest::PumpAsTheProgram();
  ASSERT_EQ(page.WidthFader().GetValue(), 168);
  EXPECT_FLOAT_EQ(Value(page.Effect(), 0), 140.0f);
  EXPECT_EQ(Shown(page, CACStereoFX::kPreset), "Wide");
  Type(page, CACStereoFX::kWidthEdit, "300");
  EXPECT_FLOAT_EQ(Value(page.Effect(), 0), 300.0f);
  EXPECT_EQ(page.WidthFader().GetValue(), 240);
}

// The dialog opens with the keyboard on one of its controls, never on the
// caption's close box, which the tab walk passes by.
TEST_F(AudioCleaningPagesTest, TheKeyboardStartsOnAControlAndNotOnTheCloseBox) {
  const HWND close = ::GetDlgItem(dialog_->GetSafeHwnd(), 4283);
  ASSERT_NE(close, nullptr);
  const HWND focus = ::GetFocus();
  ASSERT_NE(focus, nullptr);
  EXPECT_NE(focus, close);
  EXPECT_TRUE(::IsChild(dialog_->GetSafeHwnd(), focus));
  EXPECT_EQ(::GetWindowLong(close, GWL_STYLE) & WS_TABSTOP, 0);
  // A walk of the tab stops never lands on it.
  for (HWND step = ::GetNextDlgTabItem(dialog_->GetSafeHwnd(), nullptr, FALSE), first = step; step;) {
    EXPECT_NE(step, close);
    step = ::GetNextDlgTabItem(dialog_->GetSafeHwnd(), step, FALSE);
    if (step == first) break;
  }
}

TEST_F(AudioCleaningPagesTest, EscapeOnAPageCancelsTheDialog) {
  CACEqualizer& page = Eq();
  Wheel(page.Fader(5), 6);
  page.GetDlgItem(CACEqualizer::kFirstEdit)->SetFocus();
  Key(VK_ESCAPE);
  EXPECT_FALSE(dialog_->IsWindowVisible());
  EXPECT_FLOAT_EQ(Value(EffectOf(first_, 101), 4), 0.0f);
}

TEST_F(AudioCleaningPagesTest, SpaceOnAPagePlaysThePreview) {
  CACEqualizer& page = Eq();
  page.Fader(3).SetFocus();
  Key(VK_SPACE);
  EXPECT_TRUE(PlaybackIsPlaying);
  Key(VK_SPACE);
  EXPECT_FALSE(PlaybackIsPlaying);
}

}  // namespace
}  // namespace audiocleantest
