// The spectral effect dialog driven as a user drives it: clicks on its
// buttons, text typed into its fields and strokes drawn over its view, on an
// engine whose view is set up with a fixed spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DialogInput.h"
#include "dsp/dialogs/SpectralEffectDialog.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "dsp/view/SpectrumViewStage.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ProgramPump.h"

namespace {

class DialogProbe : public CDSP9 {
 public:
  using CDSP9::CDSP9;
  void PostNcDestroy() override {}
};

class SpectralEffectDialog : public ::testing::Test {
 protected:
  explicit SpectralEffectDialog(int32_t frame = 2048) : view_(frame) {}
  void SetUp() override {
    view_.engine.m_pOptions->filterSelector = 1;
    view_.View().dialog.EffectMode = 1;
    Open(CDSP9::kFilterLayout);
  }
  void TearDown() override { Close(); }
  void Open(UINT layout) {
    dialog_ = std::make_unique<DialogProbe>(layout);
    dialog_->engine = &view_.engine;
    dialog_->modeless = true;
    ASSERT_TRUE(dialog_->Create(layout, nullptr));
    dialog_->ShowWindow(SW_SHOW);
    jxtest::PumpAsTheProgram();
  }
  void Close() {
    if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
  }
  void Click(int id) { dialogtest::Click(*dialog_, id); }
  void Type(int id, const std::string& text) { dialogtest::Type(*dialog_, id, text); }
  bool Checked(int id) { return dialog_->IsDlgButtonChecked(id) == BST_CHECKED; }
  int Fader(int id) { return static_cast<int>(dialog_->SendDlgItemMessage(id, TBM_GETPOS)); }
  POINT Screen(int32_t x, int32_t y) {
    POINT p{x, y};
    ClientToScreen(dialog_->m_hWnd, &p);
    return p;
  }
  void Stroke(const std::vector<POINT>& points) {
    JxInputMouseMove(Screen(points[0].x, points[0].y));
    JxInputMouseButton(Screen(points[0].x, points[0].y), VK_LBUTTON, true);
    jxtest::PumpAsTheProgram();
    for (size_t i = 1; i < points.size(); ++i) {
      JxInputMouseMove(Screen(points[i].x, points[i].y));
      jxtest::PumpAsTheProgram();
    }
    JxInputMouseButton(Screen(points.back().x, points.back().y), VK_LBUTTON, false);
    jxtest::PumpAsTheProgram();
  }
  // A stroke across the middle of the view, a sixth of its height down (above 0 dB).
  std::vector<POINT> AcrossTheView() {
    const ViewRect16& r = view_.View().layout.main;
    const int32_t y = r.top + (r.bottom - r.top) / 6;
    std::vector<POINT> points;
    for (int32_t x = r.left + 40; x <= r.right - 40; x += 12) points.push_back({x, y});
    return points;
  }
  int Changed() {
    const float* g = view_.Gains();
    int changed = 0;
    for (int i = 0; i < 1024; ++i) changed += g[i] != 1.0f;
    return changed;
  }

  viewtest::ViewEngine view_;
  std::unique_ptr<DialogProbe> dialog_;
};

// An engine whose frame holds the curves of every size the dialog offers.
class SpectralEffectDialogWideFrame : public SpectralEffectDialog {
 protected:
  SpectralEffectDialogWideFrame() : SpectralEffectDialog(4096) {}
};

TEST_F(SpectralEffectDialog, TheViewTakesThePlaceOfItsAreaAndAStrokeShapesTheFilterCurve) {
  const ViewRect16& r = view_.View().layout.main;
  CRect area;
  dialog_->GetDlgItem(CDSP9::kView)->GetWindowRect(&area);
  dialog_->ScreenToClient(&area);
  EXPECT_GT(r.left, area.left);
  EXPECT_LT(r.right, area.right);
  EXPECT_GT(r.top, area.top);
  EXPECT_LT(r.bottom, area.bottom);
  EXPECT_EQ(Changed(), 0);
  Stroke(AcrossTheView());
  EXPECT_GT(Changed(), 100);
  EXPECT_EQ(view_.View().mouse.ButtonDown, 0);
}

TEST_F(SpectralEffectDialog, StrokesEditNothingForTheDehisserOrBeforeTheEngineServesAnEffect) {
  struct Case {
    int filter, dehisser, effectMode;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{1, 0, 0}}) {
    view_.engine.m_pOptions->filterSelector = c.filter;
    view_.engine.m_pOptions->dehisserSelector = c.dehisser;
    view_.View().dialog.EffectMode = c.effectMode;
    Stroke(AcrossTheView());
    EXPECT_EQ(Changed(), 0);
  }
}

TEST_F(SpectralEffectDialog, NoteLabelsAreOfferedOnlyOnTheLogarithmicAxisAndComeBackWithIt) {
  SpectrumViewSettings& s = view_.View().effect;
  Click(CDSP9::kFreqLog);
  Click(CDSP9::kLabels2);
  EXPECT_EQ(s.ShowNotes, 2);
  Click(CDSP9::kFreqLinear);
  EXPECT_EQ(s.Freq_lin_vs_log, 1);
  EXPECT_TRUE(Checked(CDSP9::kLabels1));
  EXPECT_FALSE(Checked(CDSP9::kLabels2));
  EXPECT_FALSE(dialog_->GetDlgItem(CDSP9::kLabels2)->IsWindowEnabled());
  EXPECT_EQ(s.ShowNotes, 1);
  Click(CDSP9::kFreqLog);
  EXPECT_TRUE(Checked(CDSP9::kLabels2));
  EXPECT_EQ(s.ShowNotes, 2);
  EXPECT_FLOAT_EQ(view_.engine.m_pParams->GetSpectralParameterValue(21, nullptr, nullptr, nullptr), 2.0f);
  // Chosen back to kHz, the log axis only enables the note labels.
  Click(CDSP9::kLabels1);
  Click(CDSP9::kFreqLinear);
  Click(CDSP9::kFreqLog);
  EXPECT_TRUE(dialog_->GetDlgItem(CDSP9::kLabels2)->IsWindowEnabled());
  EXPECT_FALSE(Checked(CDSP9::kLabels2));
  EXPECT_EQ(s.ShowNotes, 1);
}

TEST_F(SpectralEffectDialog, TheLevelFigureIsHeldToItsRangeAndItsFaderFollows) {
  struct Case {
    const char* typed;
    float figure;
    int fader;
  };
  for (const Case& c : {Case{"25", 20.0f, 40}, Case{"-50", -40.0f, 0}, Case{"abc", 0.0f, 20}, Case{"-7", -7.0f, 13}}) {
    SCOPED_TRACE(c.typed);
    Type(CDSP9::kLevelFigure, c.typed);
    EXPECT_FLOAT_EQ(view_.engine.m_pParams->GetSpectralParameterValue(7, nullptr, nullptr, nullptr), c.figure);
    EXPECT_FLOAT_EQ(view_.View().effect.LevelFigure, c.figure);
    EXPECT_EQ(Fader(CDSP9::kLevelFader), c.fader);
  }
  // Reset level flattens a drawn curve and shows 0.
  Stroke(AcrossTheView());
  ASSERT_GT(Changed(), 0);
  Click(CDSP9::kResetLevel);
  EXPECT_EQ(Changed(), 0);
  char text[16] = {};
  dialog_->GetDlgItemText(CDSP9::kLevelFigure, text, sizeof text);
  EXPECT_STREQ(text, "0");
  EXPECT_EQ(Fader(CDSP9::kLevelFader), 20);
}

TEST_F(SpectralEffectDialog, ZoomStepsAndTheFullZoomTogglesShareOneSavedFactor) {
  SpectrumScale& c = view_.View().scale;
  c.ZoomFactor = 3.0f;
  Click(CDSP9::kZoomMax);
  EXPECT_FLOAT_EQ(c.ZoomFactor, 10.0f);
  Click(CDSP9::kZoomMin);  // the second press restores
  EXPECT_FLOAT_EQ(c.ZoomFactor, 3.0f);
  EXPECT_EQ(c.ZoomToggled, 0);
  c.ZoomFactor = 10.0f;
  Click(CDSP9::kZoomIn);
  EXPECT_FLOAT_EQ(c.ZoomFactor, 11.0f);
  Click(CDSP9::kZoomIn);
  EXPECT_FLOAT_EQ(c.ZoomFactor, 10.0f);
  c.ZoomFactor = 0.0f;
  Click(CDSP9::kZoomOut);
  EXPECT_FLOAT_EQ(c.ZoomFactor, 0.0f);
  EXPECT_FLOAT_EQ(view_.engine.m_pParams->GetSpectralParameterValue(19, nullptr, nullptr, nullptr),
                  view_.View().effect.ZoomX);
}

TEST_F(SpectralEffectDialog, ScrollStepsStayWithinTheirRange) {
  view_.engine.m_pParams->SetSpectralParameterValue(16, 999.0f, false);
  Click(CDSP9::kScrollRight);
  Click(CDSP9::kScrollRight);
  EXPECT_FLOAT_EQ(view_.View().effect.ScrollX, 1000.0f);
  view_.engine.m_pParams->SetSpectralParameterValue(16, 0.0f, false);
  Click(CDSP9::kScrollLeft);
  EXPECT_FLOAT_EQ(view_.View().effect.ScrollX, 0.0f);
  EXPECT_EQ(Fader(CDSP9::kScrollFader), 0);
}

TEST_F(SpectralEffectDialog, TheResolutionButtonsSetTheFftSize) {
  Click(CDSP9::kRes4096);
  EXPECT_EQ(view_.View().effect.Resolution, 4096);
  EXPECT_EQ(view_.View().draw.FftSize, 4096);
  Click(CDSP9::kRes1024);
  EXPECT_EQ(view_.View().draw.FftSize, 1024);
}

// A larger size makes the curves again at that size: a stroke then fills
// its own curve up to the top bin and leaves the other pairs' curves alone
// (the curves of the old size would have been written beyond).
TEST_F(SpectralEffectDialogWideFrame, AStrokeAfterALargerResolutionStaysInsideItsCurve) {
  SpectrumViewRecords& v = view_.View();
  view_.engine.SetViewResolution(2048);
  Click(CDSP9::kRes4096);
  ASSERT_EQ(v.draw.FftSize, 4096);
  ASSERT_GE(v.draw.TargetCurve1Values, 2049);
  ASSERT_GE(v.curveStore.size(), 7u * 2049u);
  Stroke(AcrossTheView());
  const float* target = v.draw.TargetCurve1;
  EXPECT_GT(std::count_if(target + 1025, target + 2049, [](float x) { return x != 0.0f; }), 100);
  const float* next = v.draw.ReferenceSpectrum2;
  EXPECT_EQ(std::count(next, next + 2049, 0.0f), 2049);
  Click(CDSP9::kRes1024);
  EXPECT_EQ(v.draw.TargetCurve1Values, 513);
}

// Painting the view's place recomputes the shown spectrum only when a view
// setting changed since the last drawing (the level figure is then held to
// its range), and draws the view again either way.
TEST_F(SpectralEffectDialog, APaintOfTheViewRecomputesTheShownSpectrumOnlyAfterAChange) {
  SpectrumViewRecords& v = view_.View();
  auto paint = [&] {
    InvalidateRect(dialog_->m_hWnd, nullptr, FALSE);
    UpdateWindow(dialog_->m_hWnd);
    jxtest::PumpAsTheProgram();
  };
  paint();
  ASSERT_FALSE(view_.engine.ParametersChangedSinceDraw());
  CSpectralParamAccess& a = *view_.engine.m_pParams;
  a.SetSpectralParameterValue(7, -50.0f, false);
  paint();
  EXPECT_EQ(a.GetSpectralParameterValue(7, nullptr, nullptr, nullptr), -50.0f);
  v.effect.Drawmode = 2;
  ASSERT_TRUE(view_.engine.ParametersChangedSinceDraw());
  paint();
  EXPECT_EQ(a.GetSpectralParameterValue(7, nullptr, nullptr, nullptr), -40.0f);
  EXPECT_EQ(v.effect.LevelFigure, -40.0f);
  EXPECT_FALSE(view_.engine.ParametersChangedSinceDraw());  // drawn again
}

TEST_F(SpectralEffectDialog, CancelClosesTheDialogAndFreesTheViewPens) {
  EXPECT_EQ(view_.View().dialog.DialogOpen, 1);
  Click(IDCANCEL);
  EXPECT_EQ(dialog_->m_hWnd, nullptr);
  EXPECT_EQ(view_.View().dialog.DialogOpen, 0);
}

// The precision buttons set the kind and its code; the combo box's first two
// entries act as them; a code that stays as it was rebuilds nothing.
TEST_F(SpectralEffectDialog, PrecisionButtonsAndTheirComboSetTheCode) {
  SpectrumViewRecords& v = view_.View();
  v.effect.Filter_Precision = 4;
  v.effect.ZoomX = 9;  // a setting that differs from the last drawing
  Click(CDSP9::kPrecision2);
  EXPECT_EQ(v.effect.Filter_Precision, 3);
  EXPECT_TRUE(Checked(CDSP9::kPrecision2));
  EXPECT_FALSE(Checked(CDSP9::kPrecision1));
  EXPECT_FALSE(Checked(CDSP9::kPrecision3));
  EXPECT_EQ(v.dialog.AnalysisRebuild, 1);
  EXPECT_FALSE(view_.engine.ParametersChangedSinceDraw()) << "the view was redrawn";
  v.dialog.AnalysisRebuild = 0;
  v.effect.ZoomX = 11;
  Click(CDSP9::kPrecision2);  // already 3
  EXPECT_EQ(v.dialog.AnalysisRebuild, 0);
  EXPECT_TRUE(view_.engine.ParametersChangedSinceDraw()) << "no redraw";
  // The combo box's first entry is the first button.
  dialog_->SendDlgItemMessage(CDSP9::kPrecisionCombo, CB_SETCURSEL, 0);
  dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(CDSP9::kPrecisionCombo, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog_->GetDlgItem(CDSP9::kPrecisionCombo)->m_hWnd));
  EXPECT_EQ(v.effect.Filter_Precision, 8);
  EXPECT_TRUE(Checked(CDSP9::kPrecision1));
}

// Opened, the dialog's boxes, fields and faders show the settings the engine
// holds.
TEST_F(SpectralEffectDialog, ItsBoxesAndFieldsShowTheEnginesSettingsWhenItOpens) {
  struct Case {
    int16_t level, frequency, drawing, labels;
    int32_t precision;
    std::vector<int> checked;
    bool notesOffered;
  };
  const Case cases[] = {
      {2, 1, 1, 1, 8, {CDSP9::kLevelDb, CDSP9::kFreqLinear, CDSP9::kDrawLine, CDSP9::kLabels1, CDSP9::kPrecision1},
       false},
      {1, 2, 2, 2, 3, {CDSP9::kLevelLinear, CDSP9::kFreqLog, CDSP9::kDrawBars, CDSP9::kLabels2, CDSP9::kPrecision2},
       true},
      {2, 2, 1, 1, 7, {CDSP9::kLevelDb, CDSP9::kFreqLog, CDSP9::kDrawLine, CDSP9::kLabels1, CDSP9::kPrecision3}, true},
  };
  const int boxes[] = {CDSP9::kLevelDb,  CDSP9::kLevelLinear, CDSP9::kFreqLinear, CDSP9::kFreqLog,
                       CDSP9::kDrawLine, CDSP9::kDrawBars,    CDSP9::kLabels1,    CDSP9::kLabels2,
                       CDSP9::kPrecision1, CDSP9::kPrecision2, CDSP9::kPrecision3};
  CSpectralParamAccess& a = *view_.engine.m_pParams;
  for (const Case& c : cases) {
    Close();
    SpectrumViewSettings& s = view_.View().effect;
    s.dB_lin_vs_log = c.level;
    s.Freq_lin_vs_log = c.frequency;
    s.Drawmode = c.drawing;
    s.ShowNotes = c.labels;
    s.Filter_Precision = c.precision;
    s.ScrollX = 250.0f;
    a.SetSpectralParameterValue(7, -12.0f, false);
    Open(CDSP9::kFilterLayout);
    for (int box : boxes) {
      const bool want = std::find(c.checked.begin(), c.checked.end(), box) != c.checked.end();
      EXPECT_EQ(Checked(box), want) << box << " of precision " << c.precision;
    }
    EXPECT_EQ(dialog_->GetDlgItem(CDSP9::kLabels2)->IsWindowEnabled(), c.notesOffered) << c.precision;
    char text[16] = {};
    dialog_->GetDlgItemText(CDSP9::kLevelFigure, text, sizeof text);
    EXPECT_STREQ(text, "-12");
    EXPECT_EQ(Fader(CDSP9::kLevelFader), 8);
    EXPECT_EQ(Fader(CDSP9::kScrollFader), 250);
    EXPECT_EQ(s.Filter_Precision, c.precision);
  }
}

// Play starts the meter from silence holding the peaks heard so far, and
// "Reset peaks" forgets them.
TEST_F(SpectralEffectDialog, PlayStartsTheMeterFromTheHeldPeaksAndResetForgetsThem) {
  CJX_PeakMeterCtrl& meter = dialog_->Meter();
  ASSERT_NE(meter.GetSafeHwnd(), nullptr);
  EXPECT_EQ(meter.GetChannelCount(), 2);
  SpectralDialogState& d = view_.View().dialog;
  d.MeterPeaks[0] = -12.0f;
  d.MeterPeaks[1] = -20.0f;
  Click(CDSP9::kPlay);
  EXPECT_FLOAT_EQ(meter.GetChannelPeak(0), -12.0f);
  EXPECT_FLOAT_EQ(meter.GetChannelPeak(1), -20.0f);
  EXPECT_LE(meter.GetChannelLevel(0), CDSP9::kMeterFloorDb);
  // Nothing plays: a meter tick keeps the bars at silence and the peaks held.
  dialog_->SendMessage(WM_TIMER, CDSP9::kMeterTimer, 0);
  EXPECT_FLOAT_EQ(meter.GetChannelPeak(0), -12.0f);
  EXPECT_FLOAT_EQ(d.MeterPeaks[0], -12.0f);
  Click(CDSP9::kResetPeaks);
  EXPECT_FLOAT_EQ(d.MeterPeaks[0], CDSP9::kSilenceDb);
  EXPECT_FLOAT_EQ(d.MeterPeaks[1], CDSP9::kSilenceDb);
  for (short c = 0; c < 2; ++c) EXPECT_LE(meter.GetChannelPeak(c), CDSP9::kMeterFloorDb);
  // Cancel ends the live metering.
  Click(IDCANCEL);
  EXPECT_EQ(d.LiveMetering, 0);
}

// A main window that counts the help commands it gets.
class HelpCounter : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && LOWORD(wParam) == CDSP9::kHelp) ++helps;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int helps = 0;
};

// Closing the window of the modeless dialog is its OK, which keeps it open;
// its help goes to the main window.
TEST_F(SpectralEffectDialog, ClosingTheModelessWindowKeepsItAndHelpGoesToTheMainWindow) {
  dialog_->SendMessage(WM_CLOSE);
  jxtest::PumpAsTheProgram();
  ASSERT_TRUE(::IsWindow(dialog_->m_hWnd));
  EXPECT_EQ(view_.View().dialog.DialogOpen, 1);
  CWinApp app("SpectralEffectDialogTest");
  HelpCounter main;
  ASSERT_TRUE(main.CreateEx(0, "Static", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  app.m_pMainWnd = &main;
  dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(CDSP9::kHelp, BN_CLICKED), 0);
  EXPECT_EQ(main.helps, 1);
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST(SpectralEffectPresets, PresetFilesByNameAndMode) {
  struct Case {
    const char* name;
    bool filter, dehisser, vocoder;
    bool ok;
    const char* preset;
    const char* companion;
  };
  const Case cases[] = {
      {"abcd", true, false, false, true, "/p/abcd.frf", "/p/abcd.frfx"},
      {"abcd", false, true, false, true, "/p/abcd.deh", ""},
      {"abcd", false, false, true, true, "/p/abcd.voc", "/p/abcd.vocx"},
      {"a.dhf", false, false, true, true, "/p/a.dhf", "/p/a.dhfx"},
      {"abcd", false, false, false, false, "", ""},
      {" ", true, false, false, false, "", ""},
      {"", true, false, false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string preset, companion;
    EXPECT_EQ(CDSP9::PresetPaths("/p/", c.name, c.filter, c.dehisser, c.vocoder, &preset, &companion), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(preset, c.preset);
    EXPECT_EQ(companion, c.companion);
  }
}

// The framework's way in: a modal run on the engine, closed here by the
// user's Cancel; the dialog stays in the engine and is opened again.
class SpectralEffectDialogRun : public ::testing::Test {
 protected:
  void SetUp() override { JxUseManualClock(true); }
  void TearDown() override { JxUseManualClock(false); }
  // Runs the dialog; while it is open, what it shows is noted and Cancel pressed.
  int32_t RunAndCancel(CAudioEffect* filter) {
    g_seen = nullptr;
    SetTimer(nullptr, 7, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      g_seen = GetActiveWindow();
      g_seenView = g_seen && GetDlgItem(g_seen, CDSP9::kView) != nullptr;
      PostMessage(g_seen, WM_COMMAND, IDCANCEL, 0);
    });
    JxAdvanceClock(10);
    return ShowSpectralEffectDialog(&view_.engine, filter, nullptr);
  }
  static inline HWND g_seen = nullptr;
  static inline bool g_seenView = false;
  viewtest::ViewEngine view_;
};

// A dialog object of another layout, as an earlier run may have left it.
class OtherLayout : public CSpectralDialogObject {
 public:
  explicit OtherLayout(bool* deleted) : m_deleted(deleted) {}
  ~OtherLayout() override { *m_deleted = true; }
  int32_t Variant() const override { return CDSP9::kDehisserLayout; }

 private:
  bool* m_deleted;
};

TEST_F(SpectralEffectDialogRun, TheDialogIsKeptInTheEngineAndOpenedAgain) {
  bool deleted = false;
  view_.engine.m_pSpectralDialog = new OtherLayout(&deleted);
  view_.View().dialog.EffectMode = 0;
  view_.View().effect.DrawStyle = 2;
  EXPECT_EQ(RunAndCancel(nullptr), 2);
  EXPECT_TRUE(deleted);
  ASSERT_NE(g_seen, nullptr);
  EXPECT_TRUE(g_seenView);
  CSpectralDialogObject* kept = view_.engine.m_pSpectralDialog;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Variant(), static_cast<int32_t>(CDSP9::kFilterLayout));
  EXPECT_EQ(view_.View().effect.DrawStyle, 1);
  EXPECT_EQ(view_.View().dialog.EffectMode, 1);
  EXPECT_EQ(view_.View().effect.Resolution, 2048);
  EXPECT_EQ(RunAndCancel(nullptr), 2);
  EXPECT_EQ(view_.engine.m_pSpectralDialog, kept);
  EXPECT_NE(g_seen, nullptr);
}

TEST_F(SpectralEffectDialogRun, WhileTheEngineIsPreparingNoDialogIsShown) {
  view_.View().dialog.FloorMode = 1;
  EXPECT_EQ(ShowSpectralEffectDialog(&view_.engine, nullptr, nullptr), 2);
  EXPECT_EQ(view_.engine.m_pSpectralDialog, nullptr);
  EXPECT_EQ(ShowSpectralEffectDialog(nullptr, nullptr, nullptr), 2);
}

}  // namespace
