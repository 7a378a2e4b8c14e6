// Tempo and audio processing commands: tempo presets and steps change the
// movie here; the offline processes ask for their value and run through the
// model's process road; the audio dialogs belong to the audio effects and
// the audio tools.
#include <array>
#include <cmath>

#include "app/document/CBex4Doc.h"
#include "app/document/commands/CommandHelpers.h"
#include "app/document/commands/DocCommandFamilies.h"
#include "app/document/commands/ViewState.h"
#include "gui/legacy/requester/NumberDialogs.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/OfflineProcessing.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/View.h"

using namespace cmds;

namespace {

constexpr double kSlowestPreset = 60.0;
constexpr double kFastestStep = 200.0;
constexpr double kPresetStep = 10.0;

// 33226 gives 60, 33232 gives 120 and 33240 gives 200. The difference is unsigned, so an id below
// 33226 would wrap to a huge tempo.
double PresetTempo(UINT id) { return kSlowestPreset + kPresetStep * static_cast<double>(id - 33226); }

void GiveViewFocus(CBex4Doc& doc) {
  POSITION pos = doc.GetFirstViewPosition();
  if (CView* view = pos ? doc.GetNextView(pos) : nullptr)
    if (view->GetSafeHwnd()) ::SetFocus(view->GetSafeHwnd());
}

// After every tempo change the raster follows the new beat.
void AfterTempoChange(CBex4Doc& doc, ProjektInfo* p) {
  // Callers must have set the new pi_BPM and checked p for null. The raster is switched on here
  // even if it was off before.
  p->pi_GridSwitch = 1;
  p->pi_RasterOn = 1;
  // The length is renewed ahead of the texts and the redraw, so that they can show it. When none
  // can be worked out, the old length stays.
  if (std::optional<double> length = views::RasterLengthInSamples(p, -1)) p->pi_RasterLength = *length;
  UpdateBpmAndRasterTexts(p);
  views::RedrawProjektViews(p, 1);
  GiveViewFocus(doc);
  UpdateBpmStatusText(p);
}

void OnTempoPreset(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  p->pi_BPM = PresetTempo(id);
  AfterTempoChange(doc, p);
}

void UpdateTempoPreset(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  ui->Enable(TRUE);
  // Exact comparison works because the presets are whole numbers, which a double holds exactly:
  // 120 checks 33232, while 125 checks no preset.
  ui->SetCheck(p && p->pi_BPM == PresetTempo(ui->m_nID));
}

// Other...: the settings' tempo dialog sets the tempo (OK) or keeps it.
void OnTempoOther(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  // False also comes back when the settings area has no provider, and the raster is then left
  // alone.
  if (features::Run(FeatureArea::Settings, id, p)) AfterTempoChange(doc, p);
}

void OnTempoStep(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  // At 200 or more a step up, and at 60 or less a step down, returns without touching the raster
  // or the mixer.
  if (id == 33183 && p->pi_BPM < kFastestStep)
    p->pi_BPM += kPresetStep;
  else if (id == 33184 && p->pi_BPM > kSlowestPreset)
    p->pi_BPM -= kPresetStep;
  else
    return;
  AfterTempoChange(doc, p);
  // The mixer's answer is dropped: without a mixer the step has still been made.
  features::Run(FeatureArea::Mixer, id, p);
}

void OnTempoMenu(CBex4Doc&, UINT) {
  RECT origin{0, 0, 0, 0};
  ShowDocumentPopupMenu(526, origin, true, false);
}

// ---------------------------------------------------------------- offline processes

void RunProcess(ProjektInfo* p, UINT id, double value) {
  // The command id picks the process, and what the factor means depends on it: a ratio for
  // resampling, pitch and stretching, a transposition for MIDI, and 0.0 where no value is asked
  // for. The empty braces give the members not set here their default values.
  AudioProcessParams params{};
  params.app_Projekt = p;
  params.app_Command = static_cast<int32_t>(id);
  params.app_Factor = static_cast<float>(value);
  ApplyAudioProcessToProjekt(&params, true);
}

void OnProcessWithoutValue(CBex4Doc& doc, UINT id) { RunProcess(DocProjekt(doc), id, 0.0); }

void OnResample(CBex4Doc& doc, UINT id) {
  float percent = 100.0f;
  // Leaving the dialog ends the command, and the test for 0 guards the division below. The factor
  // is the inverse of the percentage: 200 gives 0.5 and 50 gives 2.0.
  if (!AskNumberInRange(&percent, 187, 5634, 365, 50.0f, 200.0f) || percent == 0.0f) return;
  RunProcess(DocProjekt(doc), id, 100.0 / percent);
}

void OnPitchShift(CBex4Doc& doc, UINT id) {
  float semitones = 0.0f;
  if (!AskNumberInRange(&semitones, 188, 5634, 366, -12.0f, 12.0f)) return;
  // 1.0594 is close to the twelfth root of two, the ratio of one semitone: 12 gives just under 2,
  // -12 just over 0.5, and 0 gives exactly 1.
  RunProcess(DocProjekt(doc), id, std::pow(1.0594, semitones));
}

void OnTimeStretch(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  // The first selected object only suggests the old tempo: that of its source, or the movie's own
  // when nothing is selected or the object has no source. In the latter case both numbers start
  // equal.
  PlayListEntry* first = FindFirstSelectedObject(p);
  ProjektInfo* source = first ? first->ple_SourceProjekt : nullptr;
  float from = static_cast<float>(source ? source->pi_BPM : p->pi_BPM);
  float to = static_cast<float>(p->pi_BPM);
  if (!AskTwoNumbersInRange(&from, &to, 189, 367, 30.0f, 200.0f) || to == 0.0f) return;
  // Old tempo over new: from 120 to 100 gives 1.2, from 100 to 125 gives 0.8. The test above keeps
  // the divisor from being 0.
  RunProcess(p, id, static_cast<double>(from) / to);
}

void OnMidiTranspose(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  PlayListEntry* first = FindFirstSelectedObject(p);
  // The object's present transposition is the dialog's opening value. The number entered goes on
  // as it is, not as a ratio: -12 arrives as -12.0.
  float transpose = first ? static_cast<float>(first->ple_Transpose) : 0.0f;
  if (!AskNumberInRange(&transpose, 369, 5634, 368, -36.0f, 36.0f)) return;
  RunProcess(p, id, transpose);
}

// The process runs only after its dialog was confirmed.
template <FeatureArea A>
void OnProcessAfterDialog(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  // Nothing runs when the area has no provider either. The dialog's own values do not pass through
  // here; the process gets 0.0 as its factor.
  if (features::Run(A, id, p)) RunProcess(p, id, 0.0);
}

constexpr auto kAudioFx = &Forward<FeatureArea::AudioEffects>;
constexpr auto kAudioFxSelAudio = &ForwardRuleUpdate<FeatureArea::AudioEffects, DocUpdate::SelAudio>;
constexpr auto kAudioToolsSelAudio = &ForwardRuleUpdate<FeatureArea::AudioTools, DocUpdate::SelAudio>;
constexpr auto kAudioTools = &Forward<FeatureArea::AudioTools>;
constexpr auto kAudioToolsUpdate = &ForwardUpdate<FeatureArea::AudioTools>;
constexpr auto kArranger = &Forward<FeatureArea::Arranger>;
constexpr auto kArrangerUpdate = &ForwardUpdate<FeatureArea::Arranger>;

using U = DocUpdate;
constexpr uint32_t A = DU_ALWAYS;

// PresetTempo relies on the first row starting at 33226. The processes without a value share one
// handler, so it is the row's rule that tells audio from MIDI: 33154 needs SelAudio, 33155
// SelMidi.
const DocCommandRow kRows[] = {
    {33226, 33240, DG_NONE, OnTempoPreset, U::Custom, A, nullptr, UpdateTempoPreset},
    {33241, 0, DG_NONE, OnTempoOther, U::Custom, A, nullptr, UpdateTempoPreset},
    {33183, 33184, DG_NONE, OnTempoStep, U::None, DU_NONE, nullptr, nullptr},
    {32784, 0, DG_HELP, OnTempoMenu, U::None, DU_NONE, nullptr, nullptr},
    {34189, 34198, DG_NONE, kArranger, U::Custom, A, nullptr, kArrangerUpdate},
    {33148, 0, DG_NONE, OnProcessWithoutValue, U::SelAudio, DU_NONE, nullptr, nullptr},
    {33150, 0, DG_NONE, OnResample, U::SelAudio, DU_NONE, nullptr, nullptr},
    {33152, 0, DG_NONE, OnPitchShift, U::SelAudio, DU_NONE, nullptr, nullptr},
    {33151, 0, DG_NONE, OnTimeStretch, U::SelAudio, DU_NONE, nullptr, nullptr},
    {33153, 0, DG_NONE, OnMidiTranspose, U::SelMidi, DU_NONE, nullptr, nullptr},
    {33154, 0, DG_NONE, OnProcessWithoutValue, U::SelAudio, DU_NONE, nullptr, nullptr},
    {33155, 0, DG_NONE, OnProcessWithoutValue, U::SelMidi, DU_NONE, nullptr, nullptr},
    {32817, 0, DG_NONE, OnProcessWithoutValue, U::SelAudio, DU_NONE, nullptr, nullptr},
    {33132, 0, DG_NONE, OnProcessWithoutValue, U::SelAudio, DU_NONE, nullptr, nullptr},
    {34201, 0, DG_NONE, OnProcessWithoutValue, U::SelAudio, DU_NONE, nullptr, nullptr},
    {32818, 0, DG_NONE, OnProcessAfterDialog<FeatureArea::AudioEffects>, U::Custom, A, nullptr, kAudioFxSelAudio},
    {33268, 33269, DG_NONE, OnProcessAfterDialog<FeatureArea::AudioTools>, U::Custom, A, nullptr, kAudioToolsSelAudio},
    {33147, 0, DG_NONE, kAudioFx, U::Custom, A, nullptr, kAudioFxSelAudio},
    {33472, 0, DG_NONE, kAudioTools, U::Custom, A, nullptr, kAudioToolsUpdate},
    {33425, 0, DG_STOPS_PLAYBACK, kAudioTools, U::Off, DU_NONE, nullptr, nullptr},
    {33625, 0, DG_STOPS_PLAYBACK, kAudioTools, U::Off, DU_NONE, nullptr, nullptr},
    {34177, 0, DG_STOPS_PLAYBACK, kAudioTools, U::Off, DU_NONE, nullptr, nullptr},
    {33427, 0, DG_STOPS_PLAYBACK, kAudioTools, U::Off, DU_NONE, nullptr, nullptr},
    {33149, 0, DG_NONE, kAudioTools, U::Custom, A, nullptr, kAudioToolsUpdate},
};

}  // namespace

// The count comes from the table itself, and the rows can share the name kRows with other families
// because each table sits in an unnamed namespace.
const DocCommandFamily kTempoCommandFamily = {"tempo", kRows, std::size(kRows)};
