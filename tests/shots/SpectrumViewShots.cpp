// Shots of the spectral engine's spectrum view in a test window that edits
// like the spectral effect dialog: a fixed spectrum, then a gain curve drawn
// over it with the mouse, in the first style (level scale left, gain scale
// right), the second style's spectra view and its filter view. The second
// style's spectra view draws the strength's floor line in the gain pen, not
// the drawn curve: its filter view shows that.
#include "Shots.h"

#include <vector>

#include "../dsp/view/SpectrumViewStage.h"

namespace shots {
namespace {

// The stroke the shots draw: a dip around 1 kHz and a lift in the highs.
const std::vector<POINT> kStroke = {{60, 90},  {90, 92},   {130, 120}, {170, 150}, {200, 130},
                                    {240, 95}, {300, 70},  {360, 60},  {420, 75},  {435, 80}};

void ViewShot(ShotFixture& f, ShotRun& run, int32_t style, int32_t filterOnly) {
  viewtest::ViewEngine view(2048);
  SpectrumViewRecords& v = view.View();
  v.effect.DrawStyle = style;
  v.effect.FilterOnlyView = filterOnly;
  v.effect.Freq_lin_vs_log = 2;
  v.effect.Edit_Mode = 2;
  // The floor line the second style's spectra view draws, as the strength
  // edit forms it (strength 0 here).
  if (style == 2 && filterOnly == 0) view.engine.SubtractStrengthFloor();
  // Round the view the stage shows the dialogs' ground, as the spectral
  // effect dialog does.
  viewtest::ViewStage stage(&view, 480, 250, f.owner.GetSafeHwnd(), RGB(40, 44, 54));
  stage.Redraw();
  stage.Stroke(kStroke);
  run.Grab(stage.hwnd);
}

std::vector<Shot> SpectrumViewShotTable() {
  return {
      {"spectrum-view-style1", "Spectrum view, first style: spectrum, target and a gain curve drawn with the mouse",
       [](ShotFixture& f, ShotRun& run) { ViewShot(f, run, 1, 0); }},
      {"spectrum-view-style2",
       "Spectrum view, second style: the spectra view after a gain curve was drawn; the stroke shows in the target, "
       "the red line is the strength's floor line, on the floor at strength 0",
       [](ShotFixture& f, ShotRun& run) { ViewShot(f, run, 2, 0); }},
      {"spectrum-view-style2-filter", "Spectrum view, second style: the filter view with the drawn gain curve",
       [](ShotFixture& f, ShotRun& run) { ViewShot(f, run, 2, 1); }},
  };
}

const ShotGroup kSpectrumViewShots("75-spectrum-view", SpectrumViewShotTable);

}  // namespace
}  // namespace shots
