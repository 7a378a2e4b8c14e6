#include "dsp/dialogs/FftFilterDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/WaveOutFeed.h"
#include "platform/media/WaveOut.h"
#include "dsp/oldoffline/FilterCurveView.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineSamples.h"
#include "dsp/oldoffline/SpectralPreviewFeed.h"
#include "dsp/oldoffline/SpectralFilterPresets.h"
#include "dsp/oldoffline/SpectralFilterRuns.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// The first opening after program start keeps the defaults.
bool g_firstOpening = true;

// Radio groups: the buttons and the values they set.
struct RadioGroup {
  int ids[3];
  int values[3];
  int16_t SpectralFilterParams::*field;
};
const RadioGroup kGroups[] = {
    {{394, 395, 0}, {1, 2, 0}, &SpectralFilterParams::Drawmode},
    {{391, 392, 0}, {1, 2, 0}, &SpectralFilterParams::Freq_lin_vs_log},
    {{390, 388, 0}, {1, 2, 0}, &SpectralFilterParams::dB_lin_vs_log},
    {{403, 404, 0}, {1, 2, 0}, &SpectralFilterParams::Notes_vs_kHz},
    {{422, 423, 424}, {1, 2, 3}, &SpectralFilterParams::Edit_Mode},
    {{448, 449, 450}, {1, 2, 3}, &SpectralFilterParams::Mode},
};

struct FaderRange {
  int id, low, high, start;
};
const FaderRange kFaders[] = {{CDSP6_TW::kVolume, 0, 60, 40},     {CDSP6_TW::kSmoothing, 0, 100, 10},
                              {CDSP6_TW::kNoiseLevel, 0, 40, 0},  {CDSP6_TW::kPulseLevel, 0, 40, 0},
                              {CDSP6_TW::kPulsePitch, 0, 4800, 1200}, {CDSP6_TW::kObjectLevel, 0, 50, 40}};

double Linear(double dB) { return std::pow(10.0, dB / 20.0); }

}  // namespace

CDSP6_TW::CDSP6_TW(int32_t kind, ProjektInfo* project)
    : CMyBeautyDialog(kind == kVocoderKind ? kVocoderTemplate : kFilterTemplate), m_kind(kind), m_project(project) {}

CDSP6_TW::~CDSP6_TW() = default;

BOOL CDSP6_TW::OnInitDialog() {
  CMyBeautyDialog::OnInitDialog();
  RestoreFilterParams();
  SpectralFilterParams& p = OfflineFilterSettings();
  const bool vocoder = m_kind == kVocoderKind;
  p.Resolution = vocoder ? 2048 : 1024;
  p.FftSizeIndex = vocoder ? 3 : 2;
  p.Analyse_Precision = 0;
  p.Drawmode = 1;
  p.Freq_lin_vs_log = 2;
  p.dB_lin_vs_log = 2;
  p.Scrollx = 1.0f;
  p.Scrolly = 600.0f;
  p.zoomyfilter = 500.0f;
  p.Zoomx = 0;
  p.Zoomy = 600;
  p.Notes_vs_kHz = 1;
  p.Threshold = -120;
  p.Edit_Mode = 2;
  p.Max_Range = 30;
  p.Min_Range = -114;
  p.Channels = 3;
  p.Gitter = 2;
  p.Number_Figures = 2;
  p.Filter_Precision = vocoder ? 7 : 3;
  p.Filter_Precision_Realtime = vocoder ? 7 : 3;
  p.Analyse_Accuracy = 1;
  p.Anal_Frames = 1;
  p.Mode = 1;
  p.Morph_Mode = vocoder ? 1 : 2;
  p.Volold = 1.0f;
  OfflineFilterRunState().ProcessType = vocoder ? OFFLINE_PROCESS_VOCODER : OFFLINE_PROCESS_CURVES;
  VocoderCarrierSettings& carrier = OfflineVocoderCarrier();
  if (vocoder) {
    carrier.pulseAmount = 0.0f;
    carrier.noiseAmount = 0.0f;
    carrier.carrierGain = 1.0f;
    carrier.smoothing = 10.0f;
    carrier.pulseSemitones = 12.0f;
    carrier.pulseFrequency = 55.0f;
    carrier.pulseCounter = 0;
  }
  OfflineFilterCurves().AnalysisMax = 0.0f;
  OfflineFilterCurves().FirstUse = 1;
  PrepareFilterCurves();
  OfflineFilterCurves().FirstUse = 0;
  OfflineFilterView().ZoomStep = 0.0f;
  OfflineFilterView().ZoomToggled = 0;
  if (CWnd* graph = GetDlgItem(kGraph)) {
    CRect r;
    graph->GetWindowRect(&r);
    ScreenToClient(&r);
    InitFilterViewGeometry(RECT{r.left, r.top, r.right, r.bottom});
  }
  for (const FaderRange& f : kFaders) {
    if (!GetDlgItem(f.id)) continue;
    SendDlgItemMessage(f.id, TBM_SETRANGE, TRUE, MAKELPARAM(f.low, f.high));
    SendDlgItemMessage(f.id, TBM_SETPOS, TRUE, f.start);
  }
  for (int16_t mode : {1, 2, 3}) {
    p.Mode = mode;
    AnalyseCurveSet(m_project, mode == 1 ? p.Anal_Frames : 0.5f);
  }
  p.Mode = 1;
  if (!g_firstOpening) LoadSpectralFilterPreset(presetFolder);
  g_firstOpening = false;
  RecomputeFilterCurves();
  ResetCurves();
  ShowRadios();
  return TRUE;
}

// Every opening ends with neutral curves and no volume correction.
void CDSP6_TW::ResetCurves() {
  SpectralFilterParams& p = OfflineFilterSettings();
  p.Vol = 0.0f;
  ApplyFilterVolume();
  const int16_t mode = p.Mode;
  for (int16_t m : {1, 2, 3}) {
    p.Mode = m;
    ResetFilterCurve();
  }
  p.Mode = mode;
  m_sweep = false;
  SendDlgItemMessage(kVolume, TBM_SETPOS, TRUE, 40);
  p.Mode = 1;
  DrawGraph();
}

void CDSP6_TW::ShowRadios() {
  const SpectralFilterParams& p = OfflineFilterSettings();
  for (const RadioGroup& g : kGroups)
    for (int i = 0; i < 3 && g.ids[i]; ++i) CheckDlgButton(g.ids[i], p.*g.field == g.values[i] ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSweep, m_sweep ? BST_CHECKED : BST_UNCHECKED);
}

void CDSP6_TW::DrawGraph() {
  // The preview hears every change from its next block on.
  if (m_previewing) OfflinePreviewFeed().Publish();
  const FilterViewState& v = OfflineFilterView();
  if (m_hWnd && OfflineFilterCurves().CurvesReady)
    DrawFilterView(v.left, v.right, m_hWnd, OfflineFilterSettings().Resolution, 1);
}

void CDSP6_TW::Redraw() {
  if (OfflineFilterCurves().CurvesReady && ParamsChangedSinceDraw()) DrawGraph();
}

void CDSP6_TW::RedrawGraph() { DrawGraph(); }

void CDSP6_TW::ReanalyseCurves() {
  SpectralFilterParams& p = OfflineFilterSettings();
  const int16_t mode = p.Mode;
  for (int16_t m : {1, 2, 3}) {
    p.Mode = m;
    AnalyseCurveSet(m_project, m == 1 ? p.Anal_Frames : 0.5f);
  }
  p.Mode = mode;
  RecomputeFilterCurves();
  DrawGraph();
}

bool CDSP6_TW::MonoSingleTrack() {
  if (!m_project) return true;
  int tracks = 0;
  SampleInfo* first = nullptr;
  for (SampleInfo* t : TracksOf(m_project)) {
    if (!first) first = t;
    ++tracks;
  }
  return !first || (first->si_Channels != 2 && tracks == 1);
}

void CDSP6_TW::ResetPreview() { OfflinePreviewFeed().Restart(); }

void CDSP6_TW::TogglePreview() {
  if (m_previewing) {
    StopPreviewPlayback();
    OfflinePreviewFeed().Restart();
    m_previewing = false;
    return;
  }
  SpectralPreviewSource source;
  for (SampleInfo* t : TracksOf(m_project)) {
    if (!source.first) source.first = t;
    else if (!source.second) source.second = t;
  }
  if (!source.first) return;
  source.stride = source.first->si_Channels == 2 ? 2 : 1;
  source.channels = source.stride == 2 || source.second ? 2 : 1;
  source.frames = static_cast<int32_t>(ChannelFrames(source.first, source.stride));
  SetSpectralPreviewSource(source);
  OfflinePreviewFeed().Publish();
  OfflinePreviewFeed().Restart();
  const int32_t rate = source.first->si_SampleRate > 0 ? source.first->si_SampleRate : 48000;
  const int64_t bytes = static_cast<int64_t>(source.frames) * source.channels * 2;
  m_previewing = StartPreviewPlayback(m_project, m_hWnd, PLAY_MODE_SPECTRAL_PREVIEW2, source.channels, 16, nullptr,
                                      0, rate, bytes, nullptr) != 0;
}

void CDSP6_TW::OnParameterDialogClosed() {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
  if (CWnd* button = GetDlgItem(kParameters)) button->EnableWindow(TRUE);
}

void CDSP6_TW::OnFader(int id, int position) {
  SpectralFilterParams& p = OfflineFilterSettings();
  VocoderCarrierSettings& c = OfflineVocoderCarrier();
  switch (id) {
    case kVolume:
      p.Vol = static_cast<float>(position - 40);
      ApplyFilterVolume();
      DrawGraph();
      break;
    case kSmoothing: c.smoothing = static_cast<float>(position); break;
    // Level faders: the lowest position is off (-100 dB).
    case kNoiseLevel: c.noiseAmount = position == 0 ? 0.0f : static_cast<float>(Linear(position - 40)); break;
    case kPulseLevel: c.pulseAmount = position == 0 ? 0.0f : static_cast<float>(Linear(position - 40)); break;
    case kObjectLevel: c.carrierGain = position == 0 ? 0.0f : static_cast<float>(Linear(position - 40)); break;
    case kPulsePitch:
      c.pulseSemitones = std::trunc(position * 0.01f);
      c.pulseFrequency = static_cast<float>(27.5 * std::pow(2.0, c.pulseSemitones / 12.0));
      break;
    default: break;
  }
}

BOOL CDSP6_TW::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED || id == IDOK || id == IDCANCEL) return CMyBeautyDialog::OnCommand(wParam, lParam);
  SpectralFilterParams& p = OfflineFilterSettings();
  for (const RadioGroup& g : kGroups)
    for (int i = 0; i < 3 && g.ids[i]; ++i)
      if (g.ids[i] == id) {
        p.*g.field = static_cast<int16_t>(g.values[i]);
        ShowRadios();
        Redraw();
        return TRUE;
      }
  switch (id) {
    case 412: case 413: case 427: case 428:
      if (ZoomFilterView(id == 412 ? 1 : id == 413 ? 2 : id == 427 ? 3 : 4)) Redraw();
      break;
    case kReset:
      ResetFilterCurve();
      DrawGraph();
      break;
    case kPreventClipping: PreventClipping(); DrawGraph(); break;
    case kInvert: InvertCurve(); DrawGraph(); break;
    case kSpectrumAsGain: SpectrumAsGain(); DrawGraph(); break;
    case kSweepStart: p.Mode = 2; ShowRadios(); DrawGraph(); break;
    case kSweepEnd: p.Mode = 3; ShowRadios(); DrawGraph(); break;
    case kSweep:
      m_sweep = !m_sweep;
      p.Mode = m_sweep ? 2 : 1;
      ShowRadios();
      DrawGraph();
      break;
    case kAnalyse: ReanalyseCurves(); break;
    case kPreview: TogglePreview(); break;
    case kLoad:
      // New analysis settings ask for a new analysis before the drawing.
      if (LoadSpectralFilterPreset(presetFolder).changed)
        ReanalyseCurves();
      else
        DrawGraph();
      ShowRadios();
      break;
    case kSave: SaveSpectralFilterPreset(presetFolder); break;
    case kParameters:
      if (m_sub && m_sub->IsOpen()) break;
      m_sub = std::make_unique<CFFTFILTERSUBCLASS_TW>(this);
      if (m_sub->Open(this)) {
        if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
        if (CWnd* button = GetDlgItem(kParameters)) button->EnableWindow(FALSE);
      }
      break;
    default: break;
  }
  return TRUE;
}

LRESULT CDSP6_TW::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int32_t x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
  switch (message) {
    case WM_PAINT: {
      const LRESULT result = CMyBeautyDialog::WindowProc(message, wParam, lParam);
      DrawGraph();
      return result;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (control) OnFader(::GetDlgCtrlID(control), static_cast<int>(::SendMessage(control, TBM_GETPOS, 0, 0)));
      return 0;
    }
    case WM_LBUTTONDOWN: BeginCurveStroke(m_hWnd, y, x); return 0;
    case WM_MOUSEMOVE: MoveCurveStroke(m_hWnd, y, x); return 0;
    case WM_LBUTTONUP: EndCurveStroke(m_hWnd); return 0;
    case WM_LBUTTONDBLCLK: ResetCurveStroke(m_hWnd); return 0;
    // The preview's device hands its played buffers back through this window.
    case MM_WOM_DONE: return OnWaveOutDone(wParam, lParam);
    default: break;
  }
  return CMyBeautyDialog::WindowProc(message, wParam, lParam);
}

// OK and Cancel both keep the settings for the next opening; OK leaves the
// curves for the document's processing.
void CDSP6_TW::Close(int result) {
  if (m_sub && m_sub->IsOpen()) m_sub->OnCancel();
  if (m_previewing) TogglePreview();
  SaveSpectralFilterPreset(presetFolder);
  BackupFilterParams();
  DeleteFilterViewPens();
  m_closedWithOk = result == IDOK;
  EndDialog(result);
}

void CDSP6_TW::OnOK() { Close(IDOK); }
void CDSP6_TW::OnCancel() { Close(IDCANCEL); }

namespace {
int32_t RunDialog(int32_t kind, ProjektInfo* project) {
  CDSP6_TW dialog(kind, project);
  return dialog.DoModal() == IDOK ? 1 : 0;
}
}  // namespace

int32_t RunFftFilterDialog(ProjektInfo* project) { return RunDialog(CDSP6_TW::kFilterKind, project); }
int32_t RunVocoderDialog(ProjektInfo* project) { return RunDialog(CDSP6_TW::kVocoderKind, project); }
