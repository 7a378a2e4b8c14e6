// Shots of the spectral effect dialog on an engine with a fixed spectrum:
// the FFT filter layout after a curve was drawn over its view with the mouse,
// and the dehisser layout.
#include "Shots.h"
#include "ProgramFolderPictures.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "../dsp/view/SpectrumViewStage.h"
#include "dsp/dialogs/FftFilterDialog.h"
#include "dsp/dialogs/FftFilterSubDialog.h"
#include "records/PlayListEntry.h"
#include "dsp/dialogs/SpectralEffectDialog.h"
#include "dsp/oldoffline/FilterCurveView.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

class ShotDialog : public CDSP9 {
 public:
  using CDSP9::CDSP9;
  void PostNcDestroy() override {}
};

void DialogShot(ShotFixture& f, ShotRun& run, UINT layout) {
  viewtest::ViewEngine view(2048);
  SpectrumViewRecords& v = view.View();
  v.effect.Freq_lin_vs_log = 2;
  v.dialog.EffectMode = 1;
  view.engine.m_pOptions->filterSelector = layout == CDSP9::kFilterLayout ? 1 : 0;
  view.engine.m_pOptions->dehisserSelector = layout == CDSP9::kFilterLayout ? 0 : 1;
  // The normal precision, as the dialog's opening gives it to an effect
  // without one: its box and the precision list show it.
  view.engine.SetFilterPrecision(1);
  ShotDialog dialog(layout);
  dialog.engine = &view.engine;
  dialog.modeless = true;
  ASSERT_TRUE(dialog.Create(layout, &f.owner));
  for (int id : {CDSP9::kLevelDb, CDSP9::kFreqLog, CDSP9::kDrawLine, CDSP9::kLabels1})
    dialog.CheckDlgButton(id, BST_CHECKED);
  dialog.SetDlgItemText(CDSP9::kStrength, "35");
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  EXPECT_EQ(dialog.IsDlgButtonChecked(CDSP9::kPrecision1), BST_CHECKED);
  EXPECT_EQ(dialog.SendDlgItemMessage(CDSP9::kPrecisionCombo, CB_GETCURSEL), 0) << "the list shows \"Normal\"";
  if (layout == CDSP9::kFilterLayout) {
    // A dip around 1 kHz and a lift in the highs, drawn with the mouse.
    const ViewRect16& r = v.layout.main;
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    const double shape[][2] = {{0.05, 0.30}, {0.2, 0.33}, {0.3, 0.45}, {0.4, 0.55}, {0.5, 0.45},
                               {0.6, 0.30}, {0.75, 0.22}, {0.9, 0.18}, {0.97, 0.25}};
    std::vector<POINT> points;
    for (const auto& p : shape)
      points.push_back({r.left + static_cast<LONG>(p[0] * w), r.top + static_cast<LONG>(p[1] * h)});
    auto screen = [&](POINT p) {
      ClientToScreen(dialog.m_hWnd, &p);
      return p;
    };
    JxInputMouseMove(screen(points[0]));
    JxInputMouseButton(screen(points[0]), VK_LBUTTON, true);
    JxPumpMessages();
    for (const POINT& p : points) {
      JxInputMouseMove(screen(p));
      JxPumpMessages();
    }
    JxInputMouseButton(screen(points.back()), VK_LBUTTON, false);
    JxPumpMessages();
    // The meter while something plays: the bars and the peaks held above them.
    const float peaks[2] = {-6.0f, -9.0f}, levels[2] = {-14.0f, -18.0f};
    for (int c = 0; c < 2; ++c) {
      dialog.Meter().SetChannelLevel(peaks[c], TRUE, c, FALSE);
      dialog.Meter().SetChannelLevel(levels[c], FALSE, c, TRUE);
    }
    JxPumpMessages();
  }
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

class ShotOwner : public CFftFilterSubOwner {
 public:
  void RedrawGraph() override {}
  void ReanalyseCurves() override {}
  bool PreviewPlaying() override { return false; }
  void ResetPreview() override {}
  bool MonoSingleTrack() override { return false; }
  void OnParameterDialogClosed() override {}
};
class ShotSubDialog : public CFFTFILTERSUBCLASS_TW {
 public:
  using CFFTFILTERSUBCLASS_TW::CFFTFILTERSUBCLASS_TW;
  void PostNcDestroy() override {}
};

void SubDialogShot(ShotFixture& f, ShotRun& run) {
  ShotOwner owner;
  ShotSubDialog dialog(&owner);
  ASSERT_TRUE(dialog.Open(&f.owner));
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

class ShotFilterDialog : public CDSP6_TW {
 public:
  using CDSP6_TW::CDSP6_TW;
  void PostNcDestroy() override {}
};

void FilterDialogShot(ShotFixture& f, ShotRun& run, int32_t kind) {
  // The buttons' and faders' pictures, as the program shows them.
  ProgramFolderPictures pictures;
  PlayListEntry* object = f.SoundObject();
  ShotFilterDialog dialog(kind, object ? object->ple_SourceProjekt : nullptr);
  dialog.presetFolder = jxtest::ScratchDir("spectral-shot-presets").string();
  // The carrier list shows the waves of its folder by name.
  dialog.carrierFolder = jxtest::ScratchDir("spectral-shot-carriers").string();
  std::ofstream(dialog.carrierFolder + "/Choir.wav").put('\0');
  ASSERT_TRUE(dialog.Create(kind == CDSP6_TW::kVocoderKind ? CDSP6_TW::kVocoderTemplate : CDSP6_TW::kFilterTemplate,
                            &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  // A gain curve drawn with the mouse: a dip in the lows, a lift in the highs.
  const FilterViewState& v = OfflineFilterView();
  const int32_t mid = (v.top + v.bottom) / 2, W = v.right - v.left;
  auto screen = [&](int32_t x, int32_t y) {
    POINT p{x, y};
    ClientToScreen(dialog.m_hWnd, &p);
    return p;
  };
  // The stroke runs from edge to edge of the graph, as a person draws a whole
  // curve: the parts a stroke does not reach keep the curve they had.
  std::vector<POINT> stroke;
  auto point = [&](int32_t x) {
    const double t = static_cast<double>(x - v.left) / W;
    return POINT{x, static_cast<int32_t>(mid + (v.bottom - v.top) * 0.3 * std::sin(t * 6.0) * (1.0 - t))};
  };
  for (int32_t x = v.left + 1; x < v.right - 1; x += 8) stroke.push_back(point(x));
  stroke.push_back(point(v.right - 1));
  JxInputMouseMove(screen(stroke[0].x, stroke[0].y));
  JxInputMouseButton(screen(stroke[0].x, stroke[0].y), VK_LBUTTON, true);
  JxPumpMessages();
  for (const POINT& p : stroke) {
    JxInputMouseMove(screen(p.x, p.y));
    JxPumpMessages();
  }
  JxInputMouseButton(screen(stroke.back().x, stroke.back().y), VK_LBUTTON, false);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
  DeleteFilterViewPens();
}

std::vector<Shot> SpectralDialogShotTable() {
  return {
      {"spectral-effect-filter", "Spectral effect dialog, FFT filter: a gain curve drawn over the spectrum",
       [](ShotFixture& f, ShotRun& run) { DialogShot(f, run, CDSP9::kFilterLayout); }},
      {"spectral-effect-dehisser", "Spectral effect dialog, dehisser layout",
       [](ShotFixture& f, ShotRun& run) { DialogShot(f, run, CDSP9::kDehisserLayout); }},
      {"spectral-filter-parameters", "FFT filter parameter sub-dialog with the filter's settings",
       [](ShotFixture& f, ShotRun& run) { SubDialogShot(f, run); }},
      {"spectral-filter-freehand", "Freehand FFT filter dialog on a sound object, a gain curve drawn with the mouse",
       [](ShotFixture& f, ShotRun& run) { FilterDialogShot(f, run, CDSP6_TW::kFilterKind); }},
      {"spectral-filter-vocoder", "Vocoder dialog on a sound object, a gain curve drawn with the mouse",
       [](ShotFixture& f, ShotRun& run) { FilterDialogShot(f, run, CDSP6_TW::kVocoderKind); }},
  };
}

const ShotGroup kSpectralDialogShots("76-spectral-dialogs", SpectralDialogShotTable);

}  // namespace
}  // namespace shots
