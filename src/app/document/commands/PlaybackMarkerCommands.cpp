// Playback, transport and marker commands of the document: the transport
// buttons drive the preview state machine's transport, the marker commands
// the movie's cursor list; jumps that scroll the views go to the arranger.
#include <array>
#include <cstdio>
#include <cstring>

#include "app/document/CBex4Doc.h"
#include "app/document/commands/CommandHelpers.h"
#include "arranger/geometry/ZoomScroll.h"
#include "app/document/commands/DocCommandFamilies.h"
#include "arranger/input/ViewInput.h"
#include "app/frame/MainFrameAccess.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/DirectSoundOutput.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/TransportCommands.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/PlaybackServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/View.h"
#include "records/Marker.h"

using namespace cmds;

namespace {

bool UpdateRulesActive() { return (InitialSettings.flags & kFactorsUpdateRulesBit) != 0; }
// Playback is one program-wide flag, so the movie passed in makes no difference to the answer.
bool IsPlaying(ProjektInfo*) { return PlaybackIsPlaying.load(); }

// ---------------------------------------------------------------- transport

void OnTransport(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  // 33218 and 33219 have no case because their table row leads to OnWind. A new transport id needs
  // both a case here and a row.
  switch (id) {
    case 33220: TransportPlay(p); break;
    case 33221: TransportStop(p); break;
    case 33222: TransportStopPreviewToNone(p); break;
    case 33217: TransportGoToStart(p); break;
    case 33223: TransportEndMarkerToEnd(p); break;
    default: break;
  }
}

// The repeat timer of the view keeps winding while the key is held.
constexpr UINT_PTR kWindTimer = 6002;
// In milliseconds, so the timer fires about four times a second.
constexpr UINT kWindPeriod = 250;

// One call makes one step at once and arms the view's timer for the repeats. The old timer is
// stopped first and the new one set last, so the full 250 ms run from the end of this step.
void OnWind(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  // Only the document's first view carries the timer. Without a view window the step is still
  // made, but nothing repeats and no restart is noted.
  POSITION pos = doc.GetFirstViewPosition();
  CView* view = pos ? doc.GetNextView(pos) : nullptr;
  HWND window = view ? view->GetSafeHwnd() : nullptr;
  if (window) ::KillTimer(window, kWindTimer);
  // Playback stops before the step, so that the step starts from a resting cursor.
  if (IsPlaying(p)) {
    StopPlaybackAndSetCursor(p, false);
    // The view's timer plays on from the new place once the winding ends.
    if (window) SetPlaybackRestartPending(true);
  }
  if (id == 33218)
    TransportStepForward(p);
  else
    TransportStepBackward(p);
  if (window) ::SetTimer(window, kWindTimer, kWindPeriod, nullptr);
}

// While a file preview runs the frame's transport decides (Record stays
// enabled); otherwise the document's transport is live.
void UpdateTransport(CBex4Doc&, CCmdUI* ui) {
  uint32_t state = GetPreviewState();
  // In the preview states only 33222 is decided here. ContinueRouting hands the other buttons to
  // the next handler on the command route, and the return keeps the lines below from overriding
  // that.
  if (IsPreviewClassActive(state)) {
    if (ui->m_nID == 33222)
      ui->Enable(TRUE);
    else
      ui->ContinueRouting();
    return;
  }
  ui->Enable(TRUE);
  // Play shows the third, indeterminate check state (2) instead of a plain check, both in arranger
  // playback and while the shuttle's mode is 2.
  if (ui->m_nID == 33220)
    ui->SetCheck(state == PREVIEW_STATE_ARRANGER_PLAYBACK || GetTransportShuttle().mode == 2 ? 2 : 0);
}

void OnTogglePlayback(CBex4Doc& doc, UINT) { TogglePlayback(DocProjekt(doc)); }

// Has no effect when nothing plays, and unlike OnWind it does not mark playback for a restart.
void OnStopKeepingNothing(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  if (IsPlaying(p)) StopPlaybackAndSetCursor(p, false);
}

// Works on the active movie, not on that of the document which received the command.
void OnAvRecording(CBex4Doc&, UINT) { TransportStopPreviewToNone(GetActiveProjekt()); }

constexpr uint32_t kPlaySwitchOption8 = 0x8;
void OnTogglePlayOption(CBex4Doc& doc, UINT) {
  // The exclusive-or flips just this bit: switches of 0x5 become 0xD, and 0x5 again on the next
  // call.
  if (ProjektInfo* p = DocProjekt(doc)) p->pi_PlaySwitches ^= kPlaySwitchOption8;
}

// DirectSound output and wave-out take turns; never while playing.
void OnSwitchAudioOutput(CBex4Doc&, UINT) {
  // Both enable calls run with the flag set: it is cleared only after EnableWaveOutOutput and set
  // before EnableDirectSoundOutput. Playback is not tested here; UpdateAudioOutput disables the
  // item while it runs.
  if (ProgramSettings.Flags2 & FLAGS2_USE_DIRECTSOUND) {
    EnableWaveOutOutput();
    ProgramSettings.Flags2 &= ~FLAGS2_USE_DIRECTSOUND;
  } else {
    ProgramSettings.Flags2 |= FLAGS2_USE_DIRECTSOUND;
    EnableDirectSoundOutput();
  }
}

void UpdateAudioOutput(CBex4Doc& doc, CCmdUI* ui) {
  ui->Enable(!IsPlaying(DocProjekt(doc)));
  ui->SetCheck((ProgramSettings.Flags2 & FLAGS2_USE_DIRECTSOUND) != 0);
}

constexpr uint32_t kMixMasterMute = 0x2;

// Reaches the master of each open movie, not just the document's. The bits are flipped one by one,
// so movies that differed before still differ afterwards.
void OnMute(CBex4Doc&, UINT) {
  if (!SampleBase) return;
  // The list ends in a node without a successor, which is no movie, so the loop stops before
  // casting it. Movies without a master are passed over.
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
    if (MixMaster* master = GetMixMaster(reinterpret_cast<ProjektInfo*>(node))) master->mm_Flags ^= kMixMasterMute;
}

void UpdateMute(CBex4Doc& doc, CCmdUI* ui) {
  // The check mark follows this document's movie alone; without a master the item is enabled and
  // unchecked.
  MixMaster* master = GetMixMaster(DocProjekt(doc));
  ui->Enable(TRUE);
  ui->SetCheck(master && (master->mm_Flags & kMixMasterMute));
}

void OnBpmTexts(CBex4Doc& doc, UINT) { UpdateBpmAndRasterTexts(DocProjekt(doc)); }

void OnEndMarkerToEnd(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  MoveEndMarkerToMovieEnd(p);
  views::DrawMarkerInAllViews(p);
}

// ---------------------------------------------------------------- jumps

void OnScrollToMarker(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  views::ScrollActiveView(p, id == 33372 ? p->pi_RangeInfo.ri_Left : p->pi_RangeInfo.ri_Right);
}

void UpdateNeighbourMarker(CBex4Doc& doc, CCmdUI* ui) {
  // Returning here leaves the item's state as it was; with the rules active, a movie without
  // markers gets it disabled.
  if (!UpdateRulesActive()) return;
  ProjektInfo* p = DocProjekt(doc);
  ui->Enable(p && p->pi_Cursors > 0);
}

// The active view centred on the nearest marker left (33076) or right of
// its middle.
void OnNeighbourMarker(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  if (id == 33076)
    CentreOnPrevMarker(p, 0);
  else
    CentreOnNextMarker(p, 0);
}

// Turned down during playback. The id goes along, so that the arranger can tell apart the three
// commands that share this handler.
void OnStepStart(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p || IsPlaying(p)) return;
  features::Run(FeatureArea::Arranger, id, p);
}

// ---------------------------------------------------------------- markers

// Marker numbers of the set commands: above 10 asks for a name.
int32_t PositionMarkerNumber(UINT id) {
  // The numbers do not follow the ids throughout. 33014 to 33020 give 4 to 10, 33092 to 33097 give
  // 1 to 6 and 33098 to 33100 give 8 to 10, while 33101 fills the gap at 7. 33010 to 33013 give
  // 11, past the numbered markers, and an id outside these groups gives 0.
  if (id == 33010 || (id >= 33011 && id <= 33013)) return 11;
  if (id >= 33014 && id <= 33020) return static_cast<int32_t>(id) - 33010;
  if (id >= 33092 && id <= 33097) return static_cast<int32_t>(id) - 33091;
  if (id == 33101) return 7;
  if (id >= 33098 && id <= 33100) return static_cast<int32_t>(id) - 33090;
  return 0;
}

void OnSetMarkerAtStart(CBex4Doc& doc, UINT id) { SetPositionMarker(DocProjekt(doc), PositionMarkerNumber(id), false); }
void OnSetMarkerAtPlay(CBex4Doc& doc, UINT id) { SetPositionMarker(DocProjekt(doc), PositionMarkerNumber(id), true); }
// 33021 leads to marker 1 and 33030 to marker 10.
void OnGoToMarker(CBex4Doc& doc, UINT id) { JumpToPositionMarker(DocProjekt(doc), static_cast<int32_t>(id) - 33020); }

constexpr int32_t kRangeMarkerLimit = 10;

// The range entry "F<n>" takes the range; a new one is made when missing.
void StoreRangeMarker(ProjektInfo* p, int32_t number, int32_t limit) {
  if (!p || number > limit || number < 1) return;
  // A range with equal edges is empty and is not stored, so an entry made earlier keeps its old
  // range.
  if (p->pi_RangeInfo.ri_Left == p->pi_RangeInfo.ri_Right) return;
  char name[16];
  std::snprintf(name, sizeof name, "F%ld", static_cast<long>(number));
  PlayListEntry* entry = nullptr;
  // The search runs through the whole list, so if two entries bear the name the last one is taken.
  for (MinNode* node = GetHead(&p->pi_RangeList); node && node->mln_Succ; node = GetSucc(node)) {
    auto* candidate = reinterpret_cast<PlayListEntry*>(node);
    if (std::strcmp(candidate->ple_Name, name) == 0) entry = candidate;
  }
  if (!entry) {
    entry = CreatePlayListEntry(__FILE__, __LINE__, true);
    if (!entry) return;
    std::snprintf(entry->ple_Name, sizeof entry->ple_Name, "%s", name);
    // Only a new entry is linked in; a found one already stands in the list and just gets the new
    // bounds below.
    AddTail(&p->pi_RangeList, &entry->ple_MinNode, &p->pi_Ranges);
  }
  entry->ple_StartZeit = p->pi_RangeInfo.ri_Left;
  entry->ple_EndZeit = p->pi_RangeInfo.ri_Right;
  entry->ple_StartSample = p->pi_RangeInfo.ri_Top;
  entry->ple_EndSample = p->pi_RangeInfo.ri_Bottom;
  // Reached only once an entry has been written; the early returns above make no undo step.
  CreateUndoProjekt(p);
}

void OnStoreRange(CBex4Doc& doc, UINT id) {
  // 32990 gives 1 and 32999 gives 10. 33000 gives 12, which lies above kRangeMarkerLimit, so
  // StoreRangeMarker returns at once for it.
  int32_t number = id == 33000 ? 12 : static_cast<int32_t>(id) - 32989;
  StoreRangeMarker(DocProjekt(doc), number, kRangeMarkerLimit);
}

// The area is fixed at compile time, so a row can lead straight to a feature without a handler of
// its own.
constexpr auto kArranger = &Forward<FeatureArea::Arranger>;
constexpr auto kArrangerUpdate = &ForwardUpdate<FeatureArea::Arranger>;
constexpr auto kMonitor = &Forward<FeatureArea::Monitor>;
constexpr auto kCapture = &Forward<FeatureArea::Capture>;
constexpr auto kCaptureUpdate = &ForwardUpdate<FeatureArea::Capture>;
constexpr auto kMixer = &Forward<FeatureArea::Mixer>;
constexpr auto kMixerUpdate = &ForwardUpdate<FeatureArea::Mixer>;
constexpr auto kDisc = &Forward<FeatureArea::Disc>;
constexpr auto kDiscUpdate = &ForwardUpdate<FeatureArea::Disc>;

using U = DocUpdate;
constexpr uint32_t A = DU_ALWAYS;

// A range includes both its ids, and a second id of 0 goes with a single command. Handlers that
// count from an id, such as OnGoToMarker, rely on these bounds. 33010 stands apart from 33011 to
// 33020, though they share a handler, because its update rule differs. 1012 has no handler and is
// listed for its update alone.
const DocCommandRow kRows[] = {
    {33217, 0, DG_NONE, OnTransport, U::Custom, A, nullptr, UpdateTransport},
    {33218, 33219, DG_NONE, OnWind, U::Custom, A, nullptr, UpdateTransport},
    {33220, 33222, DG_NONE, OnTransport, U::Custom, A, nullptr, UpdateTransport},
    {33223, 0, DG_HELP, OnTransport, U::Custom, A, nullptr, UpdateTransport},
    {1012, 0, DG_NONE, nullptr, U::Custom, A, nullptr, UpdateTransport},
    {33394, 0, DG_NONE, kMonitor, U::Custom, A, nullptr, UpdateTransport},
    {33085, 0, DG_NONE, OnTogglePlayback, U::None, DU_NONE, nullptr, nullptr},
    {33369, 0, DG_NONE, OnStopKeepingNothing, U::None, DU_NONE, nullptr, nullptr},
    {33048, 0, DG_NONE, OnAvRecording, U::None, DU_NONE, nullptr, nullptr},
    {35146, 0, DG_NONE, OnTogglePlayOption, U::None, DU_NONE, nullptr, nullptr},
    // The play-out choice dialog sends its choice on to the main frame.
    {33406, 0, DG_NONE, kCapture, U::Custom, A, nullptr, kCaptureUpdate},
    {33266, 0, DG_NONE, OnSwitchAudioOutput, U::Custom, A, nullptr, UpdateAudioOutput},
    {34963, 0, DG_NONE, OnMute, U::Custom, A, nullptr, UpdateMute},
    {33169, 0, DG_NONE, kMixer, U::Custom, A, nullptr, kMixerUpdate},
    {33182, 0, DG_NONE, OnBpmTexts, U::Custom, A, nullptr, kMixerUpdate},
    {33257, 0, DG_NONE, OnEndMarkerToEnd, U::None, DU_NONE, nullptr, nullptr},
    // Navigation between object edges and markers lives in the views.
    {34649, 34652, DG_NONE, kArranger, U::Custom, A, nullptr, kArrangerUpdate},
    {34653, 34654, DG_NONE, NoEffect, U::On, DU_LOCK | A, nullptr, nullptr},
    {34655, 34660, DG_NONE, kArranger, U::On, DU_LOCK | A, nullptr, nullptr},
    {33074, 33075, DG_NONE, kArranger, U::Custom, A, nullptr, kArrangerUpdate},
    {33372, 33373, DG_NONE, OnScrollToMarker, U::None, DU_NONE, nullptr, nullptr},
    {33076, 33077, DG_NONE, OnNeighbourMarker, U::Custom, A, nullptr, UpdateNeighbourMarker},
    {33375, 0, DG_NONE, OnStepStart, U::None, DU_NONE, nullptr, nullptr},
    {33379, 0, DG_NONE, OnStepStart, U::None, DU_NONE, nullptr, nullptr},
    {33382, 0, DG_NONE, OnStepStart, U::None, DU_NONE, nullptr, nullptr},
    {33010, 0, DG_NONE, OnSetMarkerAtStart, U::None, DU_NONE, nullptr, nullptr},
    {33011, 33020, DG_NONE, OnSetMarkerAtStart, U::On, DU_LOCK | A, nullptr, nullptr},
    {33092, 33101, DG_NONE, OnSetMarkerAtPlay, U::None, DU_NONE, nullptr, nullptr},
    {33021, 33030, DG_NONE, OnGoToMarker, U::On, DU_LOCK | A, nullptr, nullptr},
    {32990, 33000, DG_NONE, OnStoreRange, U::None, DU_NONE, nullptr, nullptr},
    {33513, 0, DG_NONE, kDisc, U::Custom, DU_LOCK | A, nullptr, kDiscUpdate},
    {33512, 0, DG_NONE, NoEffect, U::On, DU_LOCK | A, nullptr, nullptr},
    {33514, 33515, DG_NONE, NoEffect, U::On, DU_LOCK | A, nullptr, nullptr},
    {35184, 35185, DG_NONE, kArranger, U::Custom, A, nullptr, kArrangerUpdate},
};

}  // namespace

// Needs an extern declaration in view, since a const at namespace scope is otherwise local to its
// source file.
const DocCommandFamily kPlaybackCommandFamily = {"playback", kRows, std::size(kRows)};
