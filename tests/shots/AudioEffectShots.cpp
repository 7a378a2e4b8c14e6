// Shots of the audio effects' dialogs: the gater over a swelling tone, its
// pattern reordered and its levels varied; the equaliser's response, the echo
// dialog and the stereo enhancer's phase display.
#include "Shots.h"

#include "ProgramFolderPictures.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audiofx/dialogs/EqResponseGraph.h"
#include "audiofx/effects/Enhancer.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/ParamEQ.h"
#include "audiofx/gater/Gater.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Wnd.h"
#include "app/frame/MainFrameAccess.h"
#include "audiofx/gater/GaterDialog.h"
#include "audiofx/dialogs/EchoDialog.h"
#include "audiofx/dialogs/PlugInProperties.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "core/samples/SamplePages.h"
#include "model/records/ProjektFunctions.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace shots {
namespace {

class GaterShotDialog : public CGATER {
 public:
  using CGATER::CGATER;
  void PostNcDestroy() override {}
};

void GaterShot(ShotFixture& f, ShotRun& run) {
  constexpr int32_t kFrames = 96000;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "gater-shot.wav";
  params.npp_DirName = "";
  params.npp_SampleRate = 48000;
  params.npp_Sample.sp_Length = kFrames;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  ASSERT_NE(media, nullptr);
  auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  VPointer* p = CreateShortPointer(track, 0, VP_WRITE, __FILE__, __LINE__);
  for (int32_t i = 0; i < kFrames; ++i) {
    const double swell = 0.25 + 0.75 * std::fabs(std::sin(i * 3.14159 / 24000.0));
    *VPointerData<int16_t>(p) = static_cast<int16_t>(26000 * swell * std::sin(i * 0.05));
    VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  PlayListEntry* object = f.SoundObject();
  object->ple_SourceProjekt = media;
  object->ple_StartOffset = 0;
  object->ple_EndOffset = kFrames;
  // The fader pictures come from the program folder, as the main frame loads them.
  const ProgramFolderPictures pictures;
  GaterSettings saved = GetGaterSettings();
  GaterSettings& s = GetGaterSettings();
  ResetGaterSettings(&s);
  static const int32_t kOrder[16] = {0, 1, 0, 3, 4, 4, 6, 7, 8, 8, 10, 15, 12, 13, 2, 15};
  for (int32_t i = 0; i < 16; ++i) {
    s.order[i] = kOrder[i];
    SetGaterFader(&s, i, 40 + (i * 37) % 160);
  }
  s.stepCount = 32;
  {
    GaterShotDialog dialog(f.movie, object, &f.owner);
    ASSERT_TRUE(dialog.Create(CGATER::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
  }
  object->ple_SourceProjekt = nullptr;
  GetGaterSettings() = saved;
  DeleteProjekt(media);
}

// A window that draws the response of its bands when painted.
class ResponseWindow : public CWnd {
 public:
  std::vector<EqBandParams> bands;
  float volume = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    CPaintDC paint(this);
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    HBRUSH back = ::CreateSolidBrush(RGB(236, 236, 236));
    ::FillRect(paint.GetSafeHdc(), &r, back);
    ::DeleteObject(back);
    EqBandWorkspace w;
    w.count = static_cast<int32_t>(bands.size());
    w.volume = volume;
    for (size_t b = 0; b < bands.size(); ++b) {
      w.bands[b].frequency = bands[b].frequency;
      w.bands[b].bandwidth = EqBandwidth(bands[b].gain, bands[b].frequency, bands[b].quality);
      w.bands[b].gain = bands[b].gain;
      w.functions[b] = bands[b].function;
    }
    EqGraphContext context;
    context.window = m_hWnd;
    context.dc = paint.GetSafeHdc();
    context.pixelsPerDecade = static_cast<float>((r.right - 2) / (std::log10(2058.0) - 1.0));
    context.lowestFrequency = 10.0f;
    context.frequencyScale = 4096.0f / 44100.0f;
    // 0 dB in the middle, +-20 dB at the edges, as the curve is drawn.
    context.levelOffset = -20.0f;
    context.levelTop = 20.0f;
    ComputeEqBandResponse(&w, false, 44100, &context);
    return 0;
  }
};

void ResponseShot(ShotFixture& f, ShotRun& run) {
  ResponseWindow window;
  // A cut low-pass of the bass, a boost in the middle, a high shelf cut.
  window.bands = {{-15.0f, 200.0f, 1.0f, kEqHighPass},
                  {8.0f, 1200.0f, 1.4f, kEqPeak},
                  {-6.0f, 6000.0f, 1.0f, kEqHighShelf},
                  {4.0f, 3000.0f, 2.0f, kEqPeakTangent}};
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Equaliser response", WS_POPUP | WS_VISIBLE, 40, 40, 520, 220,
                              f.owner.GetSafeHwnd(), nullptr));
  JxPumpMessages();
  run.Grab(window.m_hWnd);
  window.DestroyWindow();
}

// A window showing the stereo enhancer's phase display of its last block:
// left against right of a tone whose right channel lags by a quarter turn
// and is half as loud (an ellipse), after the enhancer at width 150.
class PhaseWindow : public CWnd {
 public:
  CEnhancer* enhancer = nullptr;
  uint8_t* scope = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    CPaintDC paint(this);
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    HBRUSH back = ::CreateSolidBrush(RGB(0, 0, 0));
    ::FillRect(paint.GetSafeHdc(), &r, back);
    ::DeleteObject(back);
    const int16_t rect[4] = {0, 0, static_cast<int16_t>(r.right), static_cast<int16_t>(r.bottom)};
    enhancer->DrawGraphicContext(1, paint.GetSafeHdc(), rect, scope);
    return 0;
  }
};

void EnhancerPhaseShot(ShotFixture& f, ShotRun& run) {
  CEnhancer enhancer;
  enhancer.SetEffectOn(true, true, false);
  enhancer.SetProperty(4, kAfxStereo16);
  enhancer.SetParameterValueById(0, 150.0f, false, false);
  enhancer.ParameterChanged(-1);
  enhancer.m_userCount = 1;  // a window is attached, speaking the graphic interface
  enhancer.m_featureMask = static_cast<uint32_t>(enhancer.GetInterfaceVersion());
  enhancer.InitGraphicContext(nullptr);
  enhancer.ActivateAllGraphicData();
  std::vector<int16_t> block(2 * 512);
  for (int32_t i = 0; i < 512; ++i) {
    const double a = 2 * M_PI * 4 * i / 512.0;
    block[2 * static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(20000 * std::sin(a)));
    block[2 * static_cast<size_t>(i) + 1] = static_cast<int16_t>(std::lround(10000 * std::cos(a)));
  }
  enhancer.UserSynchronCalc(reinterpret_cast<uint8_t*>(block.data()), static_cast<int32_t>(block.size() * 2), nullptr);
  int32_t size = 0;
  PhaseWindow window;
  window.enhancer = &enhancer;
  window.scope = enhancer.GetGraphicDataBuffer(0, 0, &size);
  ASSERT_NE(window.scope, nullptr);
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Phase", WS_POPUP | WS_VISIBLE, 40, 40, 200, 200,
                              f.owner.GetSafeHwnd(), nullptr));
  JxPumpMessages();
  run.Grab(window.m_hWnd);
  window.DestroyWindow();
  enhancer.m_userCount = 0;
}

// The echo and reverb dialog in feedback mode: echoes one second apart,
// each 80 % of the one before; and in reverb mode with its tail.
class EchoShotDialog : public CEcho {
 public:
  using CEcho::CEcho;
  void PostNcDestroy() override {}
};

void EchoShot(ShotFixture& f, ShotRun& run, int32_t delay, int32_t level, int32_t mode) {
  EchoRecord echo{delay, level, mode};
  ReverbState reverb{};
  reverb.rv_RoomSizeMs = 20.0f;
  reverb.rv_ReverbTimeMs = 1500.0f;
  reverb.rv_DryGain = 0.7f;
  reverb.rv_DampingFactor = 0.75f;
  {
    EchoShotDialog dialog(&f.owner, &echo, &reverb, nullptr);
    ASSERT_TRUE(dialog.Create(CEcho::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
  }
  FreeReverb(&reverb);
}

void EchoFeedbackShot(ShotFixture& f, ShotRun& run) { EchoShot(f, run, 1000, 26214, CEcho::kFeedback); }
void EchoReverbShot(ShotFixture& f, ShotRun& run) { EchoShot(f, run, 1500, 16383, CEcho::kReverb); }

// The property window of the LADSPA stereo amplifier on the master: its
// (empty) preset list, the page buttons and the page of its gain.
void PlugInPropertiesShot(ShotFixture&, ShotRun& run) {
  dxp::PlugInManager().initialised = true;
  dxp::ScanDxPlugIns(dxp::ScanInstalledPlugIns());
  int32_t index = -1;
  for (size_t i = 0; i < dxp::PlugInManager().catalogue.size(); ++i)
    if (std::string(dxp::PlugInManager().catalogue[i].name) == "Stereo Amplifier") index = static_cast<int32_t>(i);
  ASSERT_GE(index, 0);
  dxp::FilterGraph* chain = nullptr;
  dxp::CreateChain(&chain, nullptr, dxp::kChainRealtime, dxp::kSlotMaster, false);
  ASSERT_EQ(chain->InsertPlugIn(-1, index, nullptr, false), 0);
  chain->Node(0)->instance->SetControl(0, 2.5f);
  OpenPlugInProperties(chain->Node(0));
  JxPumpMessages();
  run.Grab(static_cast<CWnd*>(chain->Node(0)->window)->GetSafeHwnd());
  ClosePropertyWindow(chain->Node(0));
  dxp::CloseChain(&chain, false);
  JxPumpMessages();
}

std::vector<Shot> AudioEffectShotTable() {
  return {
      {"gater", "Gater: 32 steps of a swelling tone, the order and the levels varied", GaterShot},
      {"eq-response", "Equaliser response: a high-pass at 200 Hz, a boost at 1.2 kHz, a high shelf cut", ResponseShot},
      {"echo-feedback", "Echo and reverb: feedback echoes one second apart at 80 %", EchoFeedbackShot},
      {"echo-reverb", "Echo and reverb: the reverb's tail of 1.5 s at 50 %", EchoReverbShot},
      {"enhancer-phase", "Stereo enhancer: the phase display of a tone whose right channel lags a quarter turn",
       EnhancerPhaseShot},
      {"plugin-properties", "Plug-in properties: the stereo amplifier's gain at 2.5", PlugInPropertiesShot},
  };
}

}  // namespace

const ShotGroup kAudioEffectShots("62-audiofx", AudioEffectShotTable);

}  // namespace shots
