/*
 * Runs the modal spectral filter dialog and the vocoder dialog as one class whose kind picks the
 * template, the defaults and the extra carrier controls. The controls write into settings and
 * curves shared with the offline processing, reached through accessors such as
 * OfflineFilterSettings, so the results outlive the dialog and the caller gets only 1 or 0.
 * Opening writes the defaults, analyses the three curve sets, attaches the skinned controls and
 * then resets the curves. Button, scroll bar and volume changes then go through the settings to
 * DrawGraph, which also publishes to a running preview. Close stops the playback before it saves
 * the settings, releases carriers and ends the dialog.
 */
#include "dsp/dialogs/FftFilterDialog.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <strings.h>
#include <system_error>
#include <utility>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackHelpers.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "dsp/dialogs/EscapeHold.h"
#include "dsp/noise/NoiseSampleLoad.h"
#include "model/edit/BlockOperations.h"
#include "model/media/MediaProjekts.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/ShellServices.h"
#include "audio/playback/WaveOutFeed.h"
#include "platform/media/WaveOut.h"
#include "dsp/oldoffline/FilterCurveView.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineSamples.h"
#include "dsp/oldoffline/SpectralDialogAudio.h"
#include "dsp/oldoffline/SpectralPreviewFeed.h"
#include "dsp/oldoffline/SpectralFilterPresets.h"
#include "dsp/oldoffline/SpectralFilterRuns.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScrollBarControl.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// The first opening after program start keeps the defaults.
bool g_firstOpening = true;

// Radio groups: the buttons and the values they set.
struct RadioGroup {
  // A zero id ends the group: the loops stop at it, so a group of two buttons leaves its third
  // slot 0.
  int ids[3];
  int values[3];
  // Pointer to the setting the group controls, which lets one loop serve all groups: a click on
  // 395 stores 2 in Drawmode.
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

// Positions are in the fader's own steps; OnFader turns them into decibels, semitones or plain
// values.
struct FaderRange {
  int id, low, high, start;
};
// The starts must agree with the defaults OnInitDialog writes, or the thumbs would show other
// values than those in use: object level 40 is 0 dB and goes with a carrier gain of 1, pitch 1200
// with 12 semitones.
const FaderRange kFaders[] = {{CDSP6_TW::kVolume, 0, 60, 40},     {CDSP6_TW::kSmoothing, 0, 100, 10},
                              {CDSP6_TW::kNoiseLevel, 0, 40, 0},  {CDSP6_TW::kPulseLevel, 0, 40, 0},
                              {CDSP6_TW::kPulsePitch, 0, 4800, 1200}, {CDSP6_TW::kObjectLevel, 0, 50, 40}};

// Decibels to an amplitude factor: 0 gives 1, 20 gives 10, -40 gives 0.01.
double Linear(double dB) { return std::pow(10.0, dB / 20.0); }

// The carrier the vocoder used last comes first in the list next time.
char g_lastCarrierName[260] = "MorphSample";

// A media project that can carry: one with a track of sound.
bool HoldsSound(ProjektInfo* projekt) {
  // A first node without a successor is the list's end marker, not a track, so a head pointer
  // alone does not prove that there is one.
  return projekt && projekt->pi_Type == PROJEKT_MEDIA && projekt->pi_SampleInfos > 0 &&
         projekt->pi_SampleInfoList.mlh_Head && projekt->pi_SampleInfoList.mlh_Head->mln_Succ;
}

void AddCarrierEntry(HWND list, const char* text) {
  if (!list || !text || !text[0]) return;
  // The search from -1 covers the whole list and ignores case. A name offered twice, as a wave in
  // the folder and as a loaded media, keeps its first place, and filling the list again adds no
  // duplicates.
  if (::SendMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) != CB_ERR)
    return;
  ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// The controls' tips: string numbers by control.
struct ControlTip {
  int id;
  UINT text;
};
const ControlTip kTips[] = {{CDSP6_TW::kPreventClipping, 1703}, {CDSP6_TW::kReset, 1704},
                            {CDSP6_TW::kVolume, 1705},          {CDSP6_TW::kSweepStart, 1706},
                            {CDSP6_TW::kSweepEnd, 1707},        {CDSP6_TW::kSweep, 1708},
                            {CDSP6_TW::kSmoothing, 1709},       {CDSP6_TW::kNoiseLevel, 1710},
                            {CDSP6_TW::kPulseLevel, 1711},      {CDSP6_TW::kPulsePitch, 1712},
                            {CDSP6_TW::kObjectLevel, 1713},     {CDSP6_TW::kCarrierList, 1714},
                            {CDSP6_TW::kPlayObject, 1715},      {CDSP6_TW::kPlayCarrier, 1716}};
// The program's option "Display tool tips".
constexpr uint32_t kShowToolTipsFlag = 0x8;

// The scroll bars' ranges; their values grow against the thumb.
constexpr int kScrollXRange = 10000, kZoomRange = 1000;

}  // namespace

// Any kind but the vocoder's takes the filter template. The controls exist only once the modal
// loop has created the window, so the setup waits for OnInitDialog.
CDSP6_TW::CDSP6_TW(int32_t kind, ProjektInfo* project)
    : CMyBeautyDialog(kind == kVocoderKind ? kVocoderTemplate : kFilterTemplate), m_kind(kind), m_project(project) {}

CDSP6_TW::~CDSP6_TW() = default;

// Subclasses the template's controls in place, so their ids and GetDlgItem keep working. Ids the
// template lacks are skipped, which lets one list serve both kinds.
void CDSP6_TW::CreateSkinnedControls() {
  const bool vocoder = m_kind == kVocoderKind;
  std::vector<int> buttons;
  if (!vocoder) buttons = {kPreventClipping, kSweepStart, kSweepEnd};
  buttons.insert(buttons.end(), {kReset, kPreview, kHelpButton, IDOK, IDCANCEL});
  if (vocoder) buttons.insert(buttons.end(), {kPlayObject, kPlayCarrier});
  size_t next = 0;
  for (int id : buttons) {
    CWnd* item = GetDlgItem(id);
    if (!item || next >= std::size(m_buttons)) continue;
    // The slot is used up even when the subclassing fails; it then has no window and SkinnedButton
    // passes over it.
    TW_UniButton& button = m_buttons[next++];
    if (!button.SubclassDlgItem(static_cast<UINT>(id), this)) continue;
    TW_UniButtonInit init;
    init.controlId = id;
    init.normalImage = "Bitmaps\\MBBtn_75_18_u.bmp";
    init.pressedImage = "Bitmaps\\MBBtn_75_18_d.bmp";
    init.flags = TWB_CAPTION_FROM_WINDOW;
    // Light text on the dark faces, as the dialog's other buttons.
    init.captionColor = init.pressedCaptionColor = RGB(0xF0, 0xF0, 0xF0);
    button.Init(init);
    button.SetWindowPos(nullptr, 0, 0, kButtonWidth, kButtonHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // In the vocoder the reset sits under the carrier's faders.
  if (vocoder)
    if (CWnd* place = GetDlgItem(kFocusAfterSweep); place && GetDlgItem(kReset)) {
      // Both rectangles are brought from screen to client coordinates because SetWindowPos places
      // a child in its parent's client area. Only the horizontal place changes; the top stays the
      // template's.
      CRect at, reset;
      place->GetWindowRect(&at);
      ScreenToClient(&at);
      GetDlgItem(kReset)->GetWindowRect(&reset);
      ScreenToClient(&reset);
      GetDlgItem(kReset)->SetWindowPos(nullptr, at.CenterPoint().x - 38, reset.top, 0, 0,
                                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  next = 0;
  for (const FaderRange& f : kFaders) {
    CWnd* item = GetDlgItem(f.id);
    // The filter skins its volume fader alone; the other entries belong to the vocoder's carrier.
    if (!item || (!vocoder && f.id != kVolume)) continue;
    TW_Fader& fader = m_faders[next++];
    // The slot is measured before the fader is attached and set up, so the centre comes from the
    // template's layout.
    CRect slot;
    item->GetWindowRect(&slot);
    ScreenToClient(&slot);
    if (!fader.SubclassDlgItem(static_cast<UINT>(f.id), this)) continue;
    fader.InitWithBitmaps(f.id, f.high, f.start, 0, f.start, this, "Bitmaps\\MBFader_ThumbV.bmp",
                          "Bitmaps\\MBFader_ThumbV.bmp", "Bitmaps\\MBFadeBK_18_150.bmp", 0);
    // The filter's volume stands centred on its place, the carrier's faders on their slots.
    CPoint centre = slot.CenterPoint();
    if (CWnd* place = vocoder ? nullptr : GetDlgItem(kVolumePlace)) {
      CRect at;
      place->GetWindowRect(&at);
      ScreenToClient(&at);
      centre = at.CenterPoint();
    }
    fader.SetWindowPos(nullptr, centre.x - kFaderWidth / 2, centre.y - kFaderHeight / 2, kFaderWidth, kFaderHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    fader.SetThumbSize(18, 20);
  }
}

// Finds an attached button by its control id; null when that id has no skinned button in this kind
// of dialog.
TW_UniButton* CDSP6_TW::SkinnedButton(int id) {
  for (TW_UniButton& b : m_buttons)
    if (b.GetSafeHwnd() && b.GetDlgCtrlID() == id) return &b;
  return nullptr;
}

TW_Fader* CDSP6_TW::Fader(int id) {
  for (TW_Fader& f : m_faders)
    if (f.GetSafeHwnd() && f.GetDlgCtrlID() == id) return &f;
  return nullptr;
}

// Does nothing when the fader is not attached. Callers write the matching setting themselves:
// position 40 of the volume goes with Vol = 0.
void CDSP6_TW::SetFader(int id, int position) {
  if (TW_Fader* fader = Fader(id)) fader->SetPos(position, false);
}

BOOL CDSP6_TW::OnInitDialog() {
  CMyBeautyDialog::OnInitDialog();
  if (ProgramSettings.Flags2 & kShowToolTipsFlag) EnableToolTips(TRUE);
  // Must come before the assignments below, which override it: only fields they leave alone keep a
  // restored value.
  RestoreFilterParams();
  SpectralFilterParams& p = OfflineFilterSettings();
  const bool vocoder = m_kind == kVocoderKind;
  // Resolution and FftSizeIndex describe the same choice and must change together: 1024 goes with
  // 2, 2048 with 3.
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
  // These values match the start positions in kFaders; 12 semitones above 27.5 Hz is 27.5 * 2 = 55
  // Hz, the same result OnFader computes for position 1200.
  if (vocoder) {
    carrier.pulseAmount = 0.0f;
    carrier.noiseAmount = 0.0f;
    carrier.carrierGain = 1.0f;
    carrier.smoothing = 10.0f;
    carrier.pulseSemitones = 12.0f;
    carrier.pulseFrequency = 55.0f;
    carrier.pulseCounter = 0;
  }
  for (const auto& [id, range] : {std::pair{kScrollX, kScrollXRange}, {kZoomY, kZoomRange}, {kZoomYFilter, kZoomRange}})
    if (CWnd* bar = GetDlgItem(id)) ::SetScrollRange(bar->m_hWnd, SB_CTL, 0, range, FALSE);
  OfflineFilterCurves().AnalysisMax = 0.0f;
  // Raised only around this one call; later code finds it 0 again.
  OfflineFilterCurves().FirstUse = 1;
  PrepareFilterCurves();
  OfflineFilterCurves().FirstUse = 0;
  OfflineFilterView().ZoomStep = 0.0f;
  OfflineFilterView().ZoomToggled = 0;
  // The geometry is in the dialog's client coordinates, since the graph is drawn into the dialog's
  // own window and the mouse messages for the strokes arrive there too.
  if (CWnd* graph = GetDlgItem(kGraph)) {
    CRect r;
    graph->GetWindowRect(&r);
    ScreenToClient(&r);
    InitFilterViewGeometry(RECT{r.left, r.top, r.right, r.bottom});
  }
  // AnalyseCurveSet is given no set number, so Mode selects the set before each call. The main set
  // uses the Anal_Frames setting, the two sweep sets a fixed 0.5.
  for (int16_t mode : {1, 2, 3}) {
    p.Mode = mode;
    AnalyseCurveSet(m_project, mode == 1 ? p.Anal_Frames : 0.5f);
  }
  p.Mode = 1;
  // Reads back what Close saved to the same folder. The flag is shared by both kinds, so a vocoder
  // opened after the filter already loads a preset.
  if (!g_firstOpening) LoadSpectralFilterPreset(presetFolder);
  g_firstOpening = false;
  RecomputeFilterCurves();
  // Has to come before ResetCurves, whose SetFader reaches only attached faders. The radios and
  // bars follow last, because ResetCurves and the preset may have changed what they show.
  CreateSkinnedControls();
  ResetCurves();
  ShowRadios();
  ShowScrollBars();
  return TRUE;
}

// The bars show the view's scroll and zooms by the inverse of OnScroll.
void CDSP6_TW::ShowScrollBars() {
  // The bars run against their values: Scrollx 1 stands at (1000 - 1) * 10 = 9990, Zoomy 600 at
  // 1000 - 600 = 400.
  const SpectralFilterParams& p = OfflineFilterSettings();
  if (CWnd* bar = GetDlgItem(kScrollX))
    SetInvertedScrollPos(bar->m_hWnd, kScrollXRange, static_cast<int>((1000.0f - p.Scrollx) * 10.0f));
  if (CWnd* bar = GetDlgItem(kZoomY)) SetInvertedScrollPos(bar->m_hWnd, kZoomRange, kZoomRange - p.Zoomy);
  if (CWnd* bar = GetDlgItem(kZoomYFilter))
    SetInvertedScrollPos(bar->m_hWnd, kZoomRange, kZoomRange - static_cast<int>(p.zoomyfilter));
}

// The old position is worked out from the setting, not read from the bar, so setting and thumb
// cannot drift apart. The formulas must stay the inverse of those in ShowScrollBars.
void CDSP6_TW::OnScroll(HWND control, int code, int position) {
  SpectralFilterParams& p = OfflineFilterSettings();
  switch (::GetDlgCtrlID(control)) {
    case kScrollX: {
      const int value = HandleInvertedScroll(code, position, control, kScrollXRange,
                                             static_cast<int>((1000.0f - p.Scrollx) * 10.0f));
      // Ten bar steps make one unit: position 9990 gives 1000 - 999 = 1.
      p.Scrollx = 1000.0f - static_cast<float>(value) * 0.1f;
      Redraw();
      return;
    }
    case kZoomY:
      p.Zoomy = static_cast<int16_t>(kZoomRange - HandleInvertedScroll(code, position, control, kZoomRange,
                                                                       kZoomRange - p.Zoomy));
      break;
    case kZoomYFilter:
      p.zoomyfilter = static_cast<float>(kZoomRange - HandleInvertedScroll(code, position, control, kZoomRange,
                                                                           kZoomRange - static_cast<int>(p.zoomyfilter)));
      break;
    default: return;
  }
  // Only the two zoom bars get here; the horizontal scroll has already redrawn without applying
  // the volume again.
  if (OfflineFilterCurves().CurvesReady && ParamsChangedSinceDraw()) {
    ApplyFilterVolume();
    DrawGraph();
  }
}

// A folder set in carrierFolder wins; otherwise it is "vocoder" in the program folder.
std::string CDSP6_TW::CarrierFolder() const {
  if (!carrierFolder.empty()) return carrierFolder;
  char path[MAX_PATH] = {};
  GetPathInProgramFolder(path, "vocoder", MAX_PATH);
  return path;
}

// Adds the folder's waves by name, then the loaded media with the last carrier's name, then the
// other media with sound. It runs at each showing of the window and puts the selection back on the
// first entry.
void CDSP6_TW::FillCarrierList() {
  CWnd* combo = GetDlgItem(kCarrierList);
  if (!combo) return;
  const HWND list = combo->m_hWnd;
  namespace fs = std::filesystem;
  const fs::path folder = CarrierFolder();
  // With an error code instead of exceptions, a folder that cannot be created or opened just
  // yields no waves.
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::vector<std::string> waves;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file(ec) && strcasecmp(e.path().extension().string().c_str(), ".wav") == 0)
      waves.push_back(e.path().stem().string());
  // A directory is read in no particular order. The sort compares bytes, so capitals come before
  // small letters.
  std::sort(waves.begin(), waves.end());
  for (const std::string& w : waves) AddCarrierEntry(list, w.c_str());
  if (SampleBase) {
    for (ProjektInfo* media : ProjektsIn(&SampleBase->sb_ProjektList))
      if (HoldsSound(media) && strcasecmp(media->pi_FileName, g_lastCarrierName) == 0) {
        AddCarrierEntry(list, media->pi_FileName);
        break;
      }
    // The project being worked on is left out by pointer and by name: the list holds only names,
    // and ReadCarrierSelection could not tell two media of the same name apart.
    const char* own = m_project ? m_project->pi_FileName : "";
    for (ProjektInfo* media : ProjektsIn(&SampleBase->sb_ProjektList))
      if (HoldsSound(media) && media != m_project && strcasecmp(media->pi_FileName, own) != 0 &&
          strcasecmp(media->pi_FileName, g_lastCarrierName) != 0)
        AddCarrierEntry(list, media->pi_FileName);
  }
  ::SendMessage(list, CB_SETCURSEL, 0, 0);
}

// Turns the selected name into a media project and its tracks. On false, m_carrier and the
// vocoder's track pointers stay as they were, so callers that ignore the result go on with the
// previous carrier.
bool CDSP6_TW::ReadCarrierSelection() {
  CWnd* combo = GetDlgItem(kCarrierList);
  if (!combo) return false;
  const LRESULT at = combo->SendMessage(CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return false;
  const LRESULT length = combo->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
  // CB_GETLBTEXT takes no buffer size, so the length is checked first: at most 259 characters and
  // the terminator fit.
  if (length <= 0 || length >= 260) return false;
  char text[260] = {};
  combo->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  // Media already open is preferred, first by name, then by the wave's path; the file is loaded
  // only when both fail, so choosing it again does not load it twice.
  ProjektInfo* carrier = FindProjektByFileName(text, PROJEKT_LIST_MEDIA);
  if (!carrier) {
    const std::string folder = CarrierFolder();
    const std::string wave = std::string(text) + ".wav";
    carrier = FindMediaProjektByPath(wave.c_str(), folder.c_str());
    if (!carrier) {
      carrier = LoadSampleProject((std::filesystem::path(folder) / wave).string().c_str(), nullptr, false, 0,
                                  nullptr);
      // Only carriers loaded here are noted, even if they turn out to hold no sound. Media that
      // was open before is not in this list, so ReleaseLoadedCarriers leaves it alone.
      if (carrier) m_loadedCarriers.push_back(carrier);
    }
  }
  if (!HoldsSound(carrier)) return false;
  m_carrier = carrier;
  VocoderCarrierSettings& c = OfflineVocoderCarrier();
  // The cast needs the list node to be the first member of SampleInfo. HoldsSound has already made
  // sure that this is a track and not the end marker.
  SampleInfo* first = reinterpret_cast<SampleInfo*>(carrier->pi_SampleInfoList.mlh_Head);
  // May be the list's end marker, hence the test below that it has a successor of its own.
  SampleInfo* second = reinterpret_cast<SampleInfo*>(first->si_MinNode.mln_Succ);
  c.carrier = first;
  // Two mono tracks carry left and right.
  c.carrierSecondTrack = first->si_Channels != 2 && second && second->si_MinNode.mln_Succ ? second : nullptr;
  // Kept beyond the dialog, for FillCarrierList at the next opening.
  std::snprintf(g_lastCarrierName, sizeof(g_lastCarrierName), "%s", text);
  return true;
}

// The modulator is the movie's current object; a media project of its own
// has none to play.
void CDSP6_TW::PlayObject() {
  // The button is a toggle: with anything playing, a press only stops it and the next one starts.
  if (PlaybackIsPlaying) {
    StopPlayback(1);
    return;
  }
  if (!m_project || m_project->pi_Type != PROJEKT_MOVIE) return;
  SpectralDialogAudio audio;
  if (!SpectralDialogAudioOf(m_project, &audio)) return;
  // The source plays alone, as the object and its partner would in the
  // movie, at the movie's tempo, once from its start to its end.
  ProjektInfo* source = audio.media;
  source->pi_PlayPLE[0] = audio.object;
  source->pi_PlayPLE[1] = FindLinkedPartnerObject(m_project, audio.object);
  source->pi_BPM = m_project->pi_BPM;
  source->pi_RangeInfo.ri_Left = 0;
  source->pi_RangeInfo.ri_Right = source->pi_Size;
  source->pi_PlaySwitches = PLAY_LOOP_OFF;
  // Remembered so that Close can clear the object pointers stored in the source above.
  m_modulatorSource = source;
  PlayNoiseSampleProject(source, 1);
}

void CDSP6_TW::PlayCarrier() {
  if (PlaybackIsPlaying) {
    StopPlayback(1);
    return;
  }
  // The selection is read at the press, so changes in the list need no handler of their own. If it
  // cannot be read, the carrier chosen before is played.
  if (m_kind == kVocoderKind) ReadCarrierSelection();
  if (!m_carrier) return;
  // The carrier plays whole, never as an object it was a modulator's source of.
  m_carrier->pi_PlayPLE[0] = m_carrier->pi_PlayPLE[1] = nullptr;
  // A loaded wave has no mixer of its own, without which it cannot play.
  PlayNoiseSampleProject(m_carrier, 1);
}

// Every opening ends with neutral curves and no volume correction.
void CDSP6_TW::ResetCurves() {
  // ResetFilterCurve works on the set Mode names, so all three are visited in turn. Whatever was
  // being edited, the main set is chosen and the sweep is off afterwards.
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
  SetFader(kVolume, 40);
  p.Mode = 1;
  DrawGraph();
}

// Brings the buttons in line with the settings, for use after code has changed them. It can switch
// Analyse off but not on; callers that return to the main set do that themselves.
void CDSP6_TW::ShowRadios() {
  const SpectralFilterParams& p = OfflineFilterSettings();
  for (const RadioGroup& g : kGroups)
    for (int i = 0; i < 3 && g.ids[i]; ++i)
      CheckDlgButton(g.ids[i], p.*g.field == g.values[i] ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSweep, m_sweep ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* notes = GetDlgItem(kLabelsNotes))
    notes->EnableWindow(p.Freq_lin_vs_log == 2 || IsDlgButtonChecked(kLabelsNotes) == BST_CHECKED);
  if (p.Mode == 2 || p.Mode == 3) EnableAnalyse(false);
}

// Draws without asking whether anything changed, which edits of the curves need. A running preview
// gets the new state even when the curves are not ready to be drawn.
void CDSP6_TW::DrawGraph() {
  // The preview hears every change from its next block on.
  if (m_previewing) OfflinePreviewFeed().Publish();
  const FilterViewState& v = OfflineFilterView();
  if (m_hWnd && OfflineFilterCurves().CurvesReady)
    DrawFilterView(v.left, v.right, m_hWnd, OfflineFilterSettings().Resolution, 1);
}

// For changes of view settings: skips the drawing, and with it the publishing, when the settings
// are those of the last drawing.
void CDSP6_TW::Redraw() {
  if (OfflineFilterCurves().CurvesReady && ParamsChangedSinceDraw()) DrawGraph();
}

void CDSP6_TW::RedrawGraph() { DrawGraph(); }

// Visits the three sets through Mode as the opening does, then restores Mode so that the user
// stays on the set being edited.
void CDSP6_TW::ReanalyseCurves() {
  SpectralFilterParams& p = OfflineFilterSettings();
  const int16_t mode = p.Mode;
  for (int16_t m : {1, 2, 3}) {
    p.Mode = m;
    AnalyseCurveSet(m_project, m == 1 ? p.Anal_Frames : 0.5f);
  }
  p.Mode = mode;
  // New analysis settings: the main curve may be analysed on its own again.
  m_analysisCurrent = false;
  if (mode == 1) EnableAnalyse(true);
  RecomputeFilterCurves();
  DrawGraph();
}

// Also true when the project yields no audio at all.
bool CDSP6_TW::MonoSingleTrack() {
  SpectralDialogAudio audio;
  return !SpectralDialogAudioOf(m_project, &audio) || audio.Channels() == 1;
}

void CDSP6_TW::ResetPreview() { OfflinePreviewFeed().Restart(); }

// Starts or stops the preview; m_previewing is true only while a preview started here is taken to
// be running.
void CDSP6_TW::TogglePreview() {
  // Any playback stops first; the next press starts the preview.
  if (m_previewing || PlaybackIsPlaying) {
    StopPreviewPlayback();
    OfflinePreviewFeed().Restart();
    m_previewing = false;
    return;
  }
  // A movie previews its current object's range of the source, looping.
  SpectralDialogAudio audio;
  if (!SpectralDialogAudioOf(m_project, &audio)) return;
  SpectralPreviewSource source;
  source.first = audio.first;
  source.second = audio.second;
  source.stride = audio.stride;
  source.channels = audio.Channels();
  source.start = static_cast<int32_t>(audio.start);
  // The reading position starts at the range's first frame, not at 0, since a movie's object may
  // use only a part of its source.
  source.position = source.start;
  source.frames = static_cast<int32_t>(audio.length);
  // Source, published settings and restart all come before the device starts, so that its first
  // block already finds them.
  SetSpectralPreviewSource(source);
  OfflinePreviewFeed().Publish();
  OfflinePreviewFeed().Restart();
  const int32_t rate = source.first->si_SampleRate > 0 ? source.first->si_SampleRate : 48000;
  // Two bytes for each 16-bit sample: 48000 stereo frames make 48000 * 2 * 2 = 192000 bytes. The
  // product is taken in 64 bits so that long ranges do not overflow.
  const int64_t bytes = static_cast<int64_t>(source.frames) * source.channels * 2;
  // A result of 0 leaves m_previewing false, so the next press tries to start again.
  m_previewing = StartPreviewPlayback(audio.media, m_hWnd, PLAY_MODE_SPECTRAL_PREVIEW2, source.channels, 16, nullptr,
                                      0, rate, bytes, nullptr) != 0;
}

// Undoes the disabling of OK and the parameter button done when the parameter dialog was opened.
void CDSP6_TW::OnParameterDialogClosed() {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
  if (CWnd* button = GetDlgItem(kParameters)) button->EnableWindow(TRUE);
}

void CDSP6_TW::OnFader(int id, int position) {
  SpectralFilterParams& p = OfflineFilterSettings();
  VocoderCarrierSettings& c = OfflineVocoderCarrier();
  switch (id) {
    case kVolume:
      // Position 40 is 0 dB: the range 0 to 60 covers -40 to +20 dB.
      p.Vol = static_cast<float>(position - 40);
      ApplyFilterVolume();
      DrawGraph();
      break;
    case kSmoothing: c.smoothing = static_cast<float>(position); break;
    // Level faders: the lowest position is off (-100 dB).
    case kNoiseLevel: c.noiseAmount = position == 0 ? 0.0f : static_cast<float>(Linear(position - 40)); break;
    // Position 0 is true silence, since -40 dB would still leave 0.01; position 20 gives -20 dB, a
    // factor of 0.1.
    case kPulseLevel: c.pulseAmount = position == 0 ? 0.0f : static_cast<float>(Linear(position - 40)); break;
    case kObjectLevel: c.carrierGain = position == 0 ? 0.0f : static_cast<float>(Linear(position - 40)); break;
    case kPulsePitch:
      // Cut to whole semitones: position 1250 is 12.5, becomes 12 and gives 55 Hz. The top
      // position 4800 is 48 semitones, 27.5 * 16 = 440 Hz.
      c.pulseSemitones = std::trunc(position * 0.01f);
      c.pulseFrequency = static_cast<float>(27.5 * std::pow(2.0, c.pulseSemitones / 12.0));
      break;
    default: break;
  }
}

BOOL CDSP6_TW::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // OK and Cancel go to the base class, whose handling leads to OnOK and OnCancel and so to Close.
  if (HIWORD(wParam) != BN_CLICKED || id == IDOK || id == IDCANCEL) return CMyBeautyDialog::OnCommand(wParam, lParam);
  SpectralFilterParams& p = OfflineFilterSettings();
  for (const RadioGroup& g : kGroups)
    for (int i = 0; i < 3 && g.ids[i]; ++i)
      if (g.ids[i] == id) {
        p.*g.field = static_cast<int16_t>(g.values[i]);
        // Holds the user's own click only, so that OnFrequencyAxis can restore the choice after
        // the linear axis has forced kHz labels.
        if (id == kLabelsKHz || id == kLabelsNotes) m_notesChosen = id == kLabelsNotes;
        // Analyse is offered for the main set alone, and only until that set has been analysed
        // over the whole object.
        if (id == kMainSet && !m_analysisCurrent) EnableAnalyse(true);
        if (id == 449 || id == 450) EnableAnalyse(false);
        ShowRadios();
        // A new axis also changes the scales and the scroll position, which a plain redraw would
        // leave as they were.
        if (id == kFreqLinear || id == kFreqLog) OnFrequencyAxis(id == kFreqLog);
        else Redraw();
        return TRUE;
      }
  switch (id) {
    case 412: case 413: case 427: case 428:
      if (ZoomFilterView(id == 412 ? 1 : id == 413 ? 2 : id == 427 ? 3 : 4)) Redraw();
      break;
    case kReset:
      // Resets only the set being edited, unlike ResetCurves; the volume correction is taken back
      // even when the curves are not ready.
      p.Volold = 1.0f;
      p.Vol = 0.0f;
      SetFader(kVolume, 40);
      ApplyFilterVolume();
      if (OfflineFilterCurves().CurvesReady) {
        ClearPixelCurve();
        ResetFilterCurve();
        DrawGraph();
      }
      break;
    case kPreventClipping: PreventClipping(); DrawGraph(); break;
    case kInvert: InvertCurve(); DrawGraph(); break;
    case kSpectrumAsGain: SpectrumAsGain(); DrawGraph(); break;
    case kSweepStart:
    case kSweepEnd:
      // Editing either end implies a sweep, so the sweep is switched on with it and ShowRadios
      // ticks its box.
      p.Mode = id == kSweepStart ? 2 : 3;
      m_sweep = true;
      EnableAnalyse(false);
      ShowRadios();
      DrawGraph();
      break;
    case kSweep:
      m_sweep = !m_sweep;
      p.Mode = m_sweep ? 2 : 1;
      if (m_sweep) EnableAnalyse(false);
      else if (!m_analysisCurrent) EnableAnalyse(true);
      ShowRadios();
      DrawGraph();
      if (CWnd* focus = GetDlgItem(kFocusAfterSweep)) focus->SetFocus();
      break;
    case kAnalyse:
      // The set analysed over the whole object.
      if (AnalyseCurveSet(m_project, 0.0f) == 1) EnableAnalyse(false);
      // Keeps Analyse from being enabled again on a return to the main set, until a preset load or
      // new analysis settings clear the flag.
      m_analysisCurrent = true;
      RecomputeFilterCurves();
      DrawGraph();
      break;
    case kPreview:
      // A press that stops the preview has no need of the carrier, so it is read only when one may
      // start.
      if (m_kind == kVocoderKind && !m_previewing) ReadCarrierSelection();
      TogglePreview();
      break;
    case kPlayObject: PlayObject(); break;
    case kPlayCarrier: PlayCarrier(); break;
    case kLoad:
      // New analysis settings ask for a new analysis before the drawing.
      m_analysisCurrent = false;
      if (LoadSpectralFilterPreset(presetFolder).changed)
        ReanalyseCurves();
      else
        DrawGraph();
      ShowRadios();
      ShowScrollBars();
      break;
    case kSave: SaveSpectralFilterPreset(presetFolder); break;
    case kParameters:
      // One parameter dialog at a time; a closed one is destroyed when the new one takes its
      // place. While it is open, OK stays disabled, but Cancel still works because Close cancels
      // it first.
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

// A checked Analyse button is left as it is, whichever state is asked for.
void CDSP6_TW::EnableAnalyse(bool enable) {
  if (CWnd* button = GetDlgItem(kAnalyse))
    if (IsDlgButtonChecked(kAnalyse) != BST_CHECKED) button->EnableWindow(enable);
}

// Note names only on the logarithmic axis; the user's choice of them comes
// back with it.
void CDSP6_TW::OnFrequencyAxis(bool logarithmic) {
  SpectralFilterParams& p = OfflineFilterSettings();
  CWnd* notes = GetDlgItem(kLabelsNotes);
  if (!logarithmic) {
    // CheckDlgButton sends no click, so m_notesChosen keeps the user's choice while the labels are
    // forced to kHz.
    CheckDlgButton(kLabelsNotes, BST_UNCHECKED);
    CheckDlgButton(kLabelsKHz, BST_CHECKED);
    if (notes) notes->EnableWindow(FALSE);
    p.Notes_vs_kHz = 1;
  } else {
    if (notes) notes->EnableWindow(TRUE);
    if (m_notesChosen) {
      CheckDlgButton(kLabelsNotes, BST_CHECKED);
      CheckDlgButton(kLabelsKHz, BST_UNCHECKED);
      p.Notes_vs_kHz = 2;
    }
  }
  if (OfflineFilterCurves().CurvesReady && ParamsChangedSinceDraw()) {
    // The order matters: the scroll position is derived from the left edge bin on the new scales,
    // and the bars then show that result.
    ComputeViewScales();
    ScrollFromLeftEdgeBin();
    ShowScrollBars();
    DrawGraph();
  }
}

BOOL CDSP6_TW::PreTranslateMessage(MSG* msg) {
  // The skinned buttons and faders would play or stop the current movie on
  // the space bar; here the key is the preview's, so they never see it and
  // only its character comes on.
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE && msg->hwnd) {
    // An unattached control has no window handle and must not match.
    const auto mine = [&](const CWnd& control) { return control.m_hWnd && control.m_hWnd == msg->hwnd; };
    if (std::any_of(std::begin(m_buttons), std::end(m_buttons), mine) ||
        std::any_of(std::begin(m_faders), std::end(m_faders), mine)) {
      ::TranslateMessage(msg);
      return TRUE;
    }
  }
  // Covers this window and its children only; a separate top-level dialog keeps its space bar. The
  // character is still passed on to the base class afterwards.
  if (msg && msg->message == WM_CHAR && msg->wParam == ' ' && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    if (m_kind == kVocoderKind && !m_previewing) ReadCarrierSelection();
    TogglePreview();
  }
  return CMyBeautyDialog::PreTranslateMessage(msg);
}

BOOL CDSP6_TW::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  // With TTF_IDISHWND the notification's id is a window handle, which is what the lookup below
  // relies on.
  if (!info || info->hdr.code != TTN_NEEDTEXTA || !(info->uFlags & TTF_IDISHWND))
    return CMyBeautyDialog::OnNotify(wParam, lParam, result);
  // Only tools given by their window; other ids get no text.
  const HWND control = reinterpret_cast<HWND>(info->hdr.idFrom);
  const int id = control && ::IsWindow(control) ? ::GetDlgCtrlID(control) : 0;
  std::string text;
  for (const ControlTip& tip : kTips)
    if (tip.id == id && JxLoadString(tip.text, text) && !text.empty()) {
      // Copied into the notification's own buffer, because the local string is gone on return; a
      // text too long for it is cut and still terminated.
      std::snprintf(info->szText, sizeof info->szText, "%s", text.c_str());
      info->lpszText = info->szText;
      if (result) *result = 0;
      return TRUE;
    }
  return FALSE;
}

LRESULT CDSP6_TW::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Signed, since the mouse can lie left of or above the client area, where the coordinates are
  // negative.
  const int32_t x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
  switch (message) {
    case WM_PAINT: {
      // The base class paints first; the graph drawn before it would be covered.
      const LRESULT result = CMyBeautyDialog::WindowProc(message, wParam, lParam);
      DrawGraph();
      return result;
    }
    case WM_CTLCOLORSCROLLBAR: {
      // The view's scroll and zoom bars show their groove in the scroll-bar
      // colour: on the dialog's own ground they would read as stray arrows
      // and thumbs.
      const int id = lParam ? ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : 0;
      if (id == kScrollX || id == kZoomY || id == kZoomYFilter)
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_SCROLLBAR));
      break;
    }
    case TW_MSG_FADER_VCHANGED:
      OnFader(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // Zero for a scroll bar that is part of the window itself, which is then ignored.
      const HWND control = reinterpret_cast<HWND>(lParam);
      const int id = control ? ::GetDlgCtrlID(control) : 0;
      if (id == kScrollX || id == kZoomY || id == kZoomYFilter)
        OnScroll(control, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
      else if (control)
        OnFader(id, static_cast<int>(::SendMessage(control, TBM_GETPOS, 0, 0)));
      return 0;
    }
    case WM_SHOWWINDOW:
      // Filled on showing, not on hiding, when the combo box already exists.
      if (wParam && m_kind == kVocoderKind) FillCarrierList();
      break;
    // The stroke functions take y before x.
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
  // A playback that cannot be stopped keeps the dialog open.
  if (m_previewing || PlaybackIsPlaying) TogglePreview();
  if (PlaybackIsPlaying) return;
  // The parameter dialog must not outlive its parent, and closing it first lets its settings go
  // into the save below.
  if (m_sub && m_sub->IsOpen()) m_sub->OnCancel();
  // These two are the counterparts of the preset load and RestoreFilterParams in OnInitDialog.
  SaveSpectralFilterPreset(presetFolder);
  BackupFilterParams();
  DeleteFilterViewPens();
  // The source keeps no object of the movie, which may be deleted later.
  if (m_modulatorSource) m_modulatorSource->pi_PlayPLE[0] = m_modulatorSource->pi_PlayPLE[1] = nullptr;
  m_modulatorSource = nullptr;
  m_closedWithOk = result == IDOK;
  // Read while the combo box still exists and before the release below, which has to know the
  // carrier to keep.
  if (m_closedWithOk && m_kind == kVocoderKind) ReadCarrierSelection();
  // OK keeps the carrier the object is vocoded with; every other wave
  // loaded here goes.
  ReleaseLoadedCarriers(m_closedWithOk ? m_carrier : nullptr);
  // Only OK leaves the curves for the processing.
  if (!m_closedWithOk) OfflineFilterCurves() = FilterCurveStore{};
  ReleaseOfflineWolaBuffers();
  EndDialog(result);
  // Escape still held would go on to the window below.
  if (!m_closedWithOk) WaitWhileEscapeHeld();
}

void CDSP6_TW::ReleaseLoadedCarriers(ProjektInfo* keep) {
  // The list is emptied into a temporary first, so the kept carrier can be put back while the loop
  // runs over the old entries.
  for (ProjektInfo* loaded : std::exchange(m_loadedCarriers, {})) {
    if (loaded == keep) {
      m_loadedCarriers.push_back(loaded);
      continue;
    }
    // The pointers are cleared before the media is closed, so neither the dialog nor the vocoder's
    // settings refer to a deleted project.
    if (loaded == m_carrier) {
      m_carrier = nullptr;
      OfflineVocoderCarrier().carrier = OfflineVocoderCarrier().carrierSecondTrack = nullptr;
    }
    shell::CloseOrDeleteProjekt(loaded);
  }
}

void CDSP6_TW::OnOK() { Close(IDOK); }
void CDSP6_TW::OnCancel() { Close(IDCANCEL); }

namespace {
// Playback is stopped before the dialog opens, as its play buttons would otherwise only stop what
// was running, and again after it ends. A dialog that could not be created counts as cancelled and
// gives 0.
int32_t RunDialog(int32_t kind, ProjektInfo* project) {
  StopPlayback(1);
  CDSP6_TW dialog(kind, project);
  const bool ok = dialog.DoModal() == IDOK;
  StopPlayback(1);
  return ok ? 1 : 0;
}
}  // namespace

int32_t RunFftFilterDialog(ProjektInfo* project) { return RunDialog(CDSP6_TW::kFilterKind, project); }
int32_t RunVocoderDialog(ProjektInfo* project) { return RunDialog(CDSP6_TW::kVocoderKind, project); }
