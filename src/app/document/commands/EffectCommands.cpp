// Effect, transition and title commands: object volume steps, the static
// effect switches of the selected objects, and the forwards into the video
// effects, the title and effect editors and the audio effects.
#include <array>
#include <cmath>

#include "app/document/CBex4Doc.h"
#include "app/document/commands/CommandHelpers.h"
#include "app/document/commands/DocCommandFamilies.h"
#include "arranger/dialogs/AudioVideoOffsetDialog.h"
#include "arranger/dialogs/ObjectLengthDialog.h"
#include "core/system/Requesters.h"
#include "model/edit/TempoVolume.h"
#include "model/objects/StaticEffects.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "video/paint/ObjectPaintServices.h"
#include "videofx/video4/VideoEffectCommands.h"

using namespace cmds;

namespace {

// 32807 to 32815: +20 to -20 dB; 32816 is not offered yet.
constexpr double kVolumeSteps[] = {20, 12, 6, 3, 0, -3, -6, -12, -20};

void OnVolumeStep(CBex4Doc& doc, UINT id) {
  // The message has to come before the table lookup: the nine steps end at index 8, which is
  // 32815, and 32816 would read index 9.
  if (id == 32816) {
    ShowMessage("Not yet implemented.");
    return;
  }
  ProjektInfo* p = DocProjekt(doc);
  PlayListEntry* object = GetCurrentObject(p);
  if (!object) return;
  // The id minus 32807 is the index, so 32809 gives index 2 and 6 dB. The row in kRows must keep
  // to this range of ids.
  SetObjectVolumeDb(object, kVolumeSteps[id - 32807], false);
  object->ple_Flags |= PLE_CHANGED;
  objectpaint::RedrawVisibleTracks(p);
  // Made after the volume is set, so the undo step holds the new value.
  CreateUndoProjekt(p);
}

// The switches of one group exclude each other: switching one on switches
// the others of its group off; switching the one that is on leaves all off.
struct EffectGroup {
  // Ids and effect numbers of a group run in parallel: firstId + n switches firstEffect + n. A
  // switch added to a group must keep both runs unbroken.
  UINT firstId;
  int32_t firstEffect;
  int32_t count;
};
// Ids 33444 to 33448 stand for effects 42 to 46; the next group takes 33449 to 33451 for 33 to 35.
constexpr EffectGroup kSymmetry = {33444, 42, 5};
constexpr EffectGroup kColourShift = {33449, 33, 3};

// One comparison decides, so the colour shift ids must lie above the symmetry ids: 33448 gives
// kSymmetry, 33449 kColourShift. No other range is checked; the row lets in only 33444 to 33451.
// The result refers to one of the two constants and not to a copy, which OnEffectSwitch relies on.
const EffectGroup& GroupOf(UINT id) { return id >= kColourShift.firstId ? kColourShift : kSymmetry; }

// Each selected video or picture object toggles the switch (the others of
// its group go off) and counts as changed.
void OnEffectSwitch(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  ForEachObject(p, [&](PlayListEntry* object, SampleInfo*, int32_t) {
    if (!IsSelected(object)) return;
    // Compares addresses, since EffectGroup has no equality operator.
    if (&GroupOf(id) == &kColourShift)
      vfx::ToggleColourShift(object, p, id);
    else
      vfx::ToggleMirrorEffect(object, p, id);
  });
}

void UpdateEffectSwitch(CBex4Doc& doc, CCmdUI* ui) {
  const EffectGroup& group = GroupOf(ui->m_nID);
  // For 33450 the colour shift group gives 33 + 1, effect 34.
  const int32_t effect = group.firstEffect + static_cast<int32_t>(ui->m_nID - group.firstId);
  PlayListEntry* object = GetCurrentObject(DocProjekt(doc));
  ui->Enable(TRUE);
  // The mark shows the current object's state, while the command itself acts on the selected
  // objects; without a current object it is off.
  ui->SetCheck(object && SFXIsActive(object, effect));
}

// Each feature area has a handler that passes the command on and an update function that enables
// the item. The two in a row should name the same area, or the item would follow a feature that
// does not run the command.
constexpr auto kVideoFx = &Forward<FeatureArea::VideoEffects>;
constexpr auto kVideoFxUpdate = &ForwardUpdate<FeatureArea::VideoEffects>;
constexpr auto kTitles = &Forward<FeatureArea::Titles>;
constexpr auto kTitlesUpdate = &ForwardUpdate<FeatureArea::Titles>;
constexpr auto kAudioFx = &Forward<FeatureArea::AudioEffects>;
constexpr auto kAudioFxUpdate = &ForwardUpdate<FeatureArea::AudioEffects>;
constexpr auto kMonitor = &Forward<FeatureArea::Monitor>;
constexpr auto kMonitorUpdate = &ForwardUpdate<FeatureArea::Monitor>;
// For the range 33502 to 33506, whose items also carry a check mark from the monitor.
constexpr auto kMonitorCheckUpdate = &ForwardCheckUpdate<FeatureArea::Monitor>;
constexpr auto kArranger = &Forward<FeatureArea::Arranger>;
constexpr auto kArrangerUpdate = &ForwardUpdate<FeatureArea::Arranger>;

// The object dialogs of the arranger for the movie's current object.
void OnObjectLength(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  ShowObjectLengthDialog(p, shell::GetCurrentObject());
  // Runs whatever the dialog did, as its result is not looked at; a new object length can change
  // the movie's.
  RefreshDiscFillLevel();
}

void OnAudioVideoOffset(CBex4Doc& doc, UINT) { ShowAudioVideoOffsetDialog(DocProjekt(doc)); }

void UpdateHasCurrentObject(CBex4Doc& doc, CCmdUI* ui) {
  ui->Enable(DocProjekt(doc) && shell::GetCurrentObject() != nullptr);
}

using U = DocUpdate;
// Keeps the rows short: an alias for DU_ALWAYS, which goes with each U::Custom in this table.
constexpr uint32_t A = DU_ALWAYS;

// A row can cover a range because Forward hands the id on: 50000 to 51999 are 2000 commands in one
// row, and the feature still gets the exact one. Rows with U::Custom need the function in the last
// column; those with another rule have nullptr there.
const DocCommandRow kRows[] = {
    {32807, 32816, DG_NONE, OnVolumeStep, U::SelAudio, DU_NONE, nullptr, nullptr},
    {33444, 33451, DG_NONE, OnEffectSwitch, U::Custom, A, nullptr, UpdateEffectSwitch},
    // Section zoom, camera movements and rotation: the monitor's and the
    // video effects' object operations.
    {33502, 33506, DG_NONE, kMonitor, U::Custom, A, nullptr, kMonitorCheckUpdate},
    {33517, 33536, DG_NONE, kMonitor, U::Custom, A, nullptr, kMonitorUpdate},
    {33584, 33586, DG_NONE, kVideoFx, U::Custom, A, nullptr, &ForwardRuleUpdate<FeatureArea::VideoEffects, U::SelPicture>},
    {33267, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {34310, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33350, 0, DG_NONE, kAudioFx, U::Off, DU_NONE, nullptr, nullptr},
    // Effect dialogs and files.
    {33370, 0, DG_STOPS_PLAYBACK, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {34306, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33591, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {34289, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33438, 0, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
    {34313, 0, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
    {34411, 0, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
    {35218, 0, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
    {33387, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33351, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33348, 33349, DG_NONE, kAudioFx, U::Off, DU_NONE, nullptr, nullptr},
    {33452, 33460, DG_NONE, kAudioFx, U::Custom, A, nullptr, kAudioFxUpdate},
    {35209, 0, DG_NONE, kMonitor, U::Custom, A, nullptr, kMonitorUpdate},
    {35092, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {34409, 0, DG_NONE, kArranger, U::Custom, A, nullptr, kArrangerUpdate},
    {33194, 0, DG_NONE, kMonitor, U::Custom, A, nullptr, kMonitorUpdate},
    {33303, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33624, 0, DG_NONE, NoEffect, U::None, DU_NONE, nullptr, nullptr},
    // Analysis.
    {33346, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33590, 0, DG_STOPS_PLAYBACK, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33613, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33615, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33592, 33593, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33477, 0, DG_NONE, NoEffect, U::Custom, A, nullptr, kVideoFxUpdate},
    // Transitions.
    {50000, 51999, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33507, 33508, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {34679, 34680, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33509, 0, DG_NONE, OnObjectLength, U::None, DU_NONE, nullptr, nullptr},
    {33510, 0, DG_NONE, kArranger, U::Custom, A, nullptr, kArrangerUpdate},
    {34213, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33403, 0, DG_NONE, kVideoFx, U::Custom, A, nullptr, kVideoFxUpdate},
    {33626, 0, DG_NONE, OnAudioVideoOffset, U::Custom, A, nullptr, UpdateHasCurrentObject},
    // Titles.
    {33289, 0, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
    {34742, 0, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
    {33371, 0, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
    {33378, 0, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
    {33380, 33381, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
    {34176, 0, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
    {33436, 0, DG_NONE, kTitles, U::Custom, A, nullptr, kTitlesUpdate},
};

}  // namespace

// External through the extern declaration in DocCommandFamilies.h; kRows stays in the unnamed
// namespace, so the other families can use the same name for theirs.
const DocCommandFamily kEffectCommandFamily = {"effects", kRows, std::size(kRows)};
