// Shots of the level meter's further looks: the voltmeter with its needle on
// the shipped dial, and bars blended over the unlit look beside bars fading
// out after a drop.
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"

#include <cmath>

namespace shots {
namespace {

// Puts level meters on a bare popup window and grabs that window for two shots. Each shot makes
// the stage, fills a template by hand or copies a shipped one, and applies it to create the meter
// as a child of the stage; then it sets a level and grabs. The stage is declared before its
// meters, so the meters are destroyed first, while their parent object still exists.
constexpr COLORREF kDialogBack = RGB(40, 44, 54);

class MeterStage : public CWnd {
 public:
  MeterStage(CWnd* owner, int w, int h) {
    // The brush has to exist before the next line, which registers a window class that erases its
    // background with it.
    m_brush = CreateSolidBrush(kDialogBack);
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "stage", WS_POPUP | WS_VISIBLE, 300, 200, w, h,
             owner->GetSafeHwnd(), nullptr);
  }
  ~MeterStage() override {
    // The window goes before the brush, because its class still paints with that brush.
    if (m_hWnd) DestroyWindow();
    DeleteObject(m_brush);
  }

 private:
  HBRUSH m_brush;
};

void VoltmeterShot(ShotFixture& f, ShotRun& run) {
  char path[1024] = {};
  GetPathInProgramFolder(path, "Bitmaps/jxgui.4.0/jxgui4_0_voltmeter.bmp", sizeof path);
  CJX_DIB dial;
  ASSERT_TRUE(dial.LoadFile(path));
  MeterStage stage(&f.owner, 160, 100);
  CJX_PeakMeterCtrl meter;
  CJXPeakMeterTemplate t;
  t.dwOptions = JXPM_OPT_CREATE | JXPM_OPT_INIT;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  t.rcWindow = RECT{20, 20, 140, 80};
  t.dwFlags = JXP_VOLTMETER;
  t.dwReserved = 32768;
  t.pBackgroundDib = &dial;
  t.pLedDib = &dial;
  t.rcPlacement = RECT{0, 0, 120, 60};
  ASSERT_TRUE(meter.ApplyControlTemplate(&stage, 710, &t));
  // With 32768 as full scale, 6 dB below it is 32768 * 10^(-0.3), about 16423.
  meter.SetChannelLevel(static_cast<float>(32768 * std::pow(10.0, -6.0 / 20.0)), FALSE, 0, TRUE);
  run.Grab(stage.m_hWnd);
}

void BlendedMetersShot(ShotFixture& f, ShotRun& run) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* templates = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(templates, nullptr);
  const auto* shipped = templates->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIPeakMeterVertical");
  ASSERT_NE(shipped, nullptr);
  MeterStage stage(&f.owner, 120, 160);
  CJX_PeakMeterCtrl meters[4];
  const DWORD looks[4] = {JXP_USE_ALPHABLENDING, JXP_USE_ALPHABLENDING, JXP_ANALOGFADING, JXP_ANALOGFADING};
  const float levels[4] = {85, 50, 90, 70};
  for (int i = 0; i < 4; ++i) {
    // A copy, so that the changes below leave the shared cache entry's record as it was shipped.
    CJXPeakMeterTemplate t = *shipped;
    t.dwOptions |= JXPM_OPT_CREATE;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.dwFlags |= looks[i];
    // Bars 12 pixels wide at a step of 24: they start at x = 16, 40, 64 and 88, and the last ends
    // at 100 of the stage's 120.
    t.rcWindow = RECT{16 + i * 24, 20, 28 + i * 24, 140};
    t.dwReserved = 100;
    ASSERT_TRUE(meters[i].ApplyControlTemplate(&stage, 720 + static_cast<UINT>(i), &t));
    meters[i].SetChannelLevel(levels[i], FALSE, 0, TRUE);
  }
  // The pixels are not used: the read is here to get the high levels drawn once, as a bar that was
  // never drawn could not fade.
  JxReadWindowPixels(stage.m_hWnd);
  // The fading pair drops: their old bars glow on for a few repaints.
  for (int repaint = 0; repaint < 6; ++repaint) {
    // From 90 down to 30, and the next from 70 to 10; the blended pair keeps its 85 and 50.
    meters[2].SetChannelLevel(30, FALSE, 0, TRUE);
    meters[3].SetChannelLevel(10, FALSE, 0, TRUE);
    JxReadWindowPixels(stage.m_hWnd);
  }
  run.Grab(stage.m_hWnd);
}

std::vector<Shot> MeterShotTable() {
  return {
      {"meter-voltmeter", "Level meter as a voltmeter: the needle at 6 dB below full scale", VoltmeterShot},
      {"meter-blended", "Level meters: lit parts blended over the unlit look (left), old bars fading after a drop "
                        "(right)",
       BlendedMetersShot},
  };
}

const ShotGroup kMeterShots("46-meters", MeterShotTable);

}  // namespace
}  // namespace shots
