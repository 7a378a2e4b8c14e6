// Edit commands: undo and redo, the range and object clipboards, deleting,
// selecting and grouping, splitting and scenes, tracks, pan and fades.
// Nearly all forward to the arrangement model's edits; the document adds the
// guards and the refresh after the edit.
#include <array>
#include <string>
#include <vector>

#include "app/document/CBex4Doc.h"
#include "app/document/MovieSplit.h"
#include "app/document/commands/CommandHelpers.h"
#include "app/document/commands/DocCommandFamilies.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "arranger/storyboard/StoryboardEdit.h"
#include "core/memory/ProgramBase.h"
#include "formats/import/ImportDialogs.h"
#include "model/insert/AddFile.h"
#include "model/insert/FileKinds.h"
#include "model/media/ImportFileInfo.h"
#include "arranger/dialogs/ObjectPropertiesDialog.h"
#include "model/records/ShellServices.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/RangeEdits.h"
#include "model/edit/SplitDelete.h"
#include "model/edit/Tracks.h"
#include "model/media/MediaProjekts.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/objects/RubberBands.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/Ranges.h"
#include "video/paint/ObjectPaintServices.h"
#include "video/engine/RenderEntry.h"

using namespace cmds;

namespace {

constexpr uint32_t kWriteProtected = PF_READ_ONLY_DATA;
// Limit for OnAddTrack alone: with 7 tracks it still appends the eighth, with 8 it does nothing.
constexpr int32_t kMaxMovieTracks = 8;

// Gates two update functions in different ways: with the bit clear UpdateClip disables its item,
// while UpdatePaste outside the locked draw mode leaves the item as it was.
bool UpdateRulesActive() { return (InitialSettings.flags & kFactorsUpdateRulesBit) != 0; }

// The storyboard (the locked draw mode's window) takes the object clipboard
// commands with its own clipboard.
bool StoryboardTakes(ProjektInfo* projekt, UINT id) {
  // False hands the command back to the caller, which then edits the movie itself. True ends it,
  // and that includes an id with no case below: a new id routed here without its own case would do
  // nothing while the draw mode is locked.
  if (!IsDrawModeLocked(projekt)) return false;
  switch (id) {
    case 33485: case 32982: StoryboardCut(projekt, true, true); break;
    case 33486: case 32981: StoryboardCopy(projekt); break;
    case 33487: case 32985: StoryboardPaste(projekt, true); break;
    case 33121: StoryboardDuplicate(projekt); break;
    case 33120: case 32989: case 57632: StoryboardDelete(projekt); break;
    case 35210: StoryboardDeleteCells(projekt, true); break;
    default: break;
  }
  return true;
}

void RefreshWindowsAfterUndo(ProjektInfo* projekt) {
  views::UpdateProjektWindows(projekt, 0);
  views::RedrawProjektViews(projekt, 1);
  // The monitor shows the movie as the step left it, not the picture before.
  RedrawVIPAtPlayPosition(projekt);
  RefreshDiscFillLevel();
}

void OnUndo(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p || p->pi_Type == PROJEKT_MEDIA) return;
  UndoProjekt(p);
  RefreshWindowsAfterUndo(p);
}

void OnRedo(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p || p->pi_Type == PROJEKT_MEDIA) return;
  RedoProjekt(p);
  RefreshWindowsAfterUndo(p);
}

// Undo and Redo show enabled while the movie has a step to go back or forward to.
void UpdateUndo(CBex4Doc& doc, CCmdUI* ui) {
  const ProjektInfo* p = DocProjekt(doc);
  // The position counts back from the newest state, which is 0. With 3 stored states Undo is
  // enabled at positions 0 and 1; at 2 the test 2 + 1 < 3 fails, as the oldest state is reached.
  ui->Enable(p && p->pi_Type != PROJEKT_MEDIA && p->pi_UndoPosition + 1 < p->pi_UndoProjekts);
}

void UpdateRedo(CBex4Doc& doc, CCmdUI* ui) {
  const ProjektInfo* p = DocProjekt(doc);
  ui->Enable(p && p->pi_Type != PROJEKT_MEDIA && p->pi_UndoPosition > 0);
}

void OnCopyRange(CBex4Doc& doc, UINT) { CopyRange(DocProjekt(doc)); }

void OnCutRange(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  CutRange(p);
  views::DrawMarkerInAllViews(p);
  RefreshDiscFillLevel();
}

void OnDeleteRange(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  DeleteRange(p, kDeleteRangeText);
  views::DrawMarkerInAllViews(p);
  RefreshDiscFillLevel();
}

void OnExtractRange(CBex4Doc& doc, UINT) { ExtractRange(DocProjekt(doc)); }

void OnPasteRange(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  InsertClipboard(p, 1);
  views::DrawMarkerInAllViews(p);
  RefreshDiscFillLevel();
}

void OnInsertMediaClipboard(CBex4Doc& doc, UINT) { InsertClipboard(DocProjekt(doc), 1); }

// The storyboard is asked first, so its own cut never passes the DG_MOVIE guard. The command's
// rows in kRows hold only DG_HELP; copy, paste and delete follow the same pattern.
void OnCutObjects(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (StoryboardTakes(p, id)) return;
  if (!RunDocGuards(doc, DG_MOVIE)) return;
  CutSelectedObjectsToClipboard(p);
  MarkFilesUsedInProject(p);
  RefreshDiscFillLevel();
}

void OnCopyObjects(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (StoryboardTakes(p, id)) return;
  if (!RunDocGuards(doc, DG_MOVIE)) return;
  CopySelectedObjectsToClipboard(p);
}

void OnPasteObjects(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (StoryboardTakes(p, id)) return;
  if (!RunDocGuards(doc, DG_MOVIE)) return;
  PasteClipboard(p, true);
  // Overlaps come before the redraw, so that the tracks are painted with the pasted objects
  // already taken into account.
  UpdateObjectOverlaps(p, false);
  objectpaint::RedrawVisibleTracks(p);
  MarkFilesUsedInProject(p);
  RefreshDiscFillLevel();
}

void OnDuplicate(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (StoryboardTakes(p, id)) return;
  DuplicateSelectedObjects(p);
}

// In the record work screen Delete closes the movie when others are open.
constexpr int kRecordWorkMode = 0;

// True means Delete has been dealt with and OnDelete must not go on to the selection. In the
// record work screen that holds even with a single movie open, when no window is closed.
bool DeleteClosesMovie(CBex4Doc& doc) {
  CMainFrame* frame = GetMainFrame();
  if (!frame || frame->m_nWorkMode != kRecordWorkMode) return false;
  // The last open movie is kept: with a count of 1 nothing is posted, and only the title update
  // and the result follow.
  if (SampleBase && SampleBase->sb_PLProjektCount > 1)
    // The window closes after the command, asking to save a changed movie.
    if (CFrameWnd* child = doc.GetFrame(); child && child->GetSafeHwnd()) child->PostMessage(WM_CLOSE);
  SetPendingTitleUpdate();
  return true;
}

// The selection deleted, with an undo step; deleting every object leaves the
// empty movie open.
void DeleteSelection(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (StoryboardTakes(p, id)) {
    RefreshDiscFillLevel();
    return;
  }
  if (!RunDocGuards(doc, DG_MOVIE)) return;
  DeleteSelectedObjects(p, 1);
  // The size is adjusted after the objects are gone and before the fill level is refreshed, so
  // that the level goes by the movie's new length.
  AdjustProjektSize(p, 1, 1, 0);
  RefreshDiscFillLevel();
  MarkFilesUsedInProject(p);
}

void OnDelete(CBex4Doc& doc, UINT id) {
  if (DeleteClosesMovie(doc)) return;
  DeleteSelection(doc, id);
}

void OnSplitMovie(CBex4Doc& doc, UINT) { SplitMovieAtStartMarker(DocProjekt(doc)); }

void OnDeleteUnselected(CBex4Doc& doc, UINT) { DeleteSelectedObjects(DocProjekt(doc), 0); }

// features::Run is called only in the locked draw mode, and its result counts: when the feature
// does not take the command, the movie's objects are selected as usual.
void OnSelectAll(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  // The draw mode's window selects by itself when it can.
  if (IsDrawModeLocked(p) && features::Run(FeatureArea::Arranger, id, p)) return;
  SelectAllObjects(p);
}

// The selected objects' display colour (33051) or second colour, chosen in
// the colour dialog.
void OnObjectColour(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  uint32_t colour = 0;
  if (!p || !ChooseColourWithDialog(&colour, false)) return;
  // 33051 sets BLOCK_COLOR; the other id of this handler, 33055, sets BLOCK_FRAME_COLOR.
  ApplyBlockOperationToAllTracks(p, static_cast<int32_t>(colour), id == 33051 ? BLOCK_COLOR : BLOCK_FRAME_COLOR);
}

void OnGroup(CBex4Doc& doc, UINT) { GroupSelectedObjects(DocProjekt(doc)); }
void OnSetHold(CBex4Doc& doc, UINT) { SetHoldBitOfSelectedObjects(DocProjekt(doc)); }
void OnClearHold(CBex4Doc& doc, UINT) { ClearHoldBitOfSelectedObjects(DocProjekt(doc)); }
void OnInvertSelection(CBex4Doc& doc, UINT) { ToggleObjectSelection(DocProjekt(doc)); }
void OnDuplicateInPlace(CBex4Doc& doc, UINT) { ApplyBlockOperationInRange(DocProjekt(doc), BLOCK_DUPLICATE, true); }
void OnSnapOffset(CBex4Doc& doc, UINT) { SetSnapOffsetAtCursor(DocProjekt(doc)); }
// The split (and the cut of a scene, the same) makes a scene more on the disc.
void OnCutScene(CBex4Doc& doc, UINT) {
  SplitObjectsCommand(DocProjekt(doc));
  RefreshDiscFillLevel();
}

void OnRemoveScene(CBex4Doc& doc, UINT id) {
  ProjektInfo* p = DocProjekt(doc);
  if (StoryboardTakes(p, id)) return;
  // An existing selection is used as it is. Without one the object under the start marker is
  // selected first, so the removal below has to deal with selected objects only.
  if (!FindFirstSelectedObject(p)) {
    SampleInfo* first = TrackAt(p, 0);
    // Without a first track the command ends here, with no undo step made.
    if (!first) return;
    int32_t cursor = p->pi_RangeInfo.ri_Left;
    ForEachObject(p, [&](PlayListEntry* object, SampleInfo* track, int32_t) {
      // The end is exclusive, so where two objects meet only the later one matches. With objects
      // at 0 to 100 and 100 to 200, a marker at 100 selects the second.
      if (track == first && object->ple_StartZeit <= cursor && cursor < object->ple_EndZeit)
        object->ple_Flags |= PLE_SELECTED;
    });
  }
  RemoveSelectedObjectsAndCloseGaps(p);
  // Closing the gaps can shorten the movie, hence true for the disc fill level.
  RedrawAndUndo(p, true);
}

void OnDeleteSceneBeginning(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  DeleteSceneBeginningAtStartMarker(p);
  RedrawAndUndo(p);
}

void OnDeleteSceneEnding(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  DeleteSceneEndingAtStartMarker(p);
  RedrawAndUndo(p);
}

void OnCropStart(CBex4Doc& doc, UINT) { CropSelectedObjectsCommand(DocProjekt(doc), false); }
void OnCropEnd(CBex4Doc& doc, UINT) { CropSelectedObjectsCommand(DocProjekt(doc), true); }

void OnAddTrack(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p || TrackCount(p) >= kMaxMovieTracks) return;
  InsertTracks(p, IT_APPEND, 1);
  views::UpdateProjektWindows(p, 0);
  RedrawAndUndo(p);
}

// Pan of the selected audio objects by track parity: the odd tracks and the
// even tracks each have their own command for left, middle and right.
void OnPan(CBex4Doc& doc, UINT id) {
  ForEachObject(DocProjekt(doc), [&](PlayListEntry* object, SampleInfo*, int32_t track) {
    if (!IsSelected(object) || !(ObjectKind(object) & kKindAudio)) return;
    // Stands when no line below matches. Command 33297 gives 0.5 to an object at track index 1,
    // and 33300 matches in neither branch, so it gives 0.0 to each selected audio object.
    float pan = 0.0f;
    if (track % 2 == 1) {
      if (id == 33296) pan = 1.0f;
      if (id == 33297) pan = 0.5f;
    } else {
      if (id == 33298) pan = 0.5f;
      if (id == 33299) pan = 1.0f;
    }
    object->ple_Pan = pan;
  });
}

void OnFadeInOut(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  PlayListEntry* object = p ? GetCurrentFlaggedObject(p, nullptr) : nullptr;
  if (!object) return;
  // A switch with two states. Only when both offsets are 0 are they set to the raster length; one
  // nonzero offset is enough to clear both, so 0 and 500 become 0 and 0.
  if (object->ple_StartOffset == 0 && object->ple_EndOffset == 0) {
    int32_t raster = static_cast<int32_t>(p->pi_RasterLength);
    object->ple_StartOffset = raster;
    object->ple_EndOffset = raster;
  } else {
    object->ple_StartOffset = 0;
    object->ple_EndOffset = 0;
  }
  object->ple_Flags |= PLE_CHANGED;
  objectpaint::RedrawVisibleTracks(p);
}

// Insert audio files: the chosen files go one after another to the end of
// the fifth track until they reach the end of the first track's last
// object; the last one is looped or shortened to end there.
constexpr int32_t kAudioTrack = 4;
constexpr int32_t kSkippedFileType = 45;
constexpr uint32_t kAddFlags = 4100;
// kAddFlags with one bit more: 36868 is 4100 + 32768.
constexpr uint32_t kAddFlagsAlternative = 36868;
constexpr uint32_t kProgramFlagAlternativeAdd = 0x10000000;

// Last in list order, null for a track without objects. OnInsertAudioFiles takes its end as the
// end of the track, which holds as long as the list runs in time order.
PlayListEntry* LastObjectOf(SampleInfo* track) {
  PlayListEntry* last = nullptr;
  for (PlayListEntry* object : ObjectsOf(track)) last = object;
  return last;
}

// Brings the object's end to referenceEnd: a shorter object is looped, a longer one is cut, and
// one that already ends there is left untouched, with neither fade nor redraw.
void FitToReferenceEnd(ProjektInfo* p, PlayListEntry* object, int32_t referenceEnd) {
  const int32_t oneSecond = object->ple_SourceProjekt ? object->ple_SourceProjekt->pi_Periods : p->pi_Periods;
  if (object->ple_EndZeit < referenceEnd) {
    object->ple_Flags |= PLE_LOOPED;
    // The part played so far becomes the loop, and the end then moves out to fill the time: with
    // the start at 1000, the reference end at 5000 and ple_OrigStartSample 0, ple_OrigEndSample
    // becomes 4000.
    object->ple_OrigLoopStart = object->ple_StartSample;
    object->ple_OrigLoopEnd = object->ple_EndSample;
    object->ple_OrigEndSample = object->ple_OrigStartSample + (referenceEnd - object->ple_StartZeit);
    // Called after the loop and sample fields are set. This branch does not write ple_EndZeit
    // itself, as the cut below does.
    AdaptObjectToProjektTempo(p, object, 0);
  } else if (object->ple_EndZeit > referenceEnd) {
    object->ple_EndZeit = referenceEnd;
    // Time and sample end have to move together. An object from 1000 to 6000 with ple_StartSample
    // 0 and a reference end of 5000 gets ple_EndSample 4000.
    object->ple_EndSample = object->ple_StartSample + (referenceEnd - object->ple_StartZeit);
  } else {
    return;
  }
  object->ple_EndOffset = oneSecond;
  object->ple_Flags |= PLE_CHANGED;
  views::RedrawProjektViews(p, 1);
}

void OnInsertAudioFiles(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) return;
  std::vector<std::string> files;
  if (!FillImportFilterList(files, 2714, nullptr, 0, 2713, 0x801000, true) || files.empty()) return;
  // May be null: then there is no end to reach, so no file stops the loop early and none is
  // fitted.
  PlayListEntry* reference = LastObjectOf(TrackAt(p, 0));
  SampleInfo* audioTrack = TrackAt(p, kAudioTrack);
  if (!audioTrack) return;
  const uint32_t flags = (InitialSettings.flags & kProgramFlagAlternativeAdd) ? kAddFlagsAlternative : kAddFlags;
  bool added = false;
  bool lastFailed = false;
  for (const std::string& file : files) {
    const int32_t type = GetFileType(file.c_str());
    if (type == kSkippedFileType) continue;
    // Looked up anew for each file, so each starts where the one before ended. If the track
    // already ends at 3000, a file of length 2000 goes to 3000 and the next one to 5000; an empty
    // track starts at 0.
    PlayListEntry* last = LastObjectOf(audioTrack);
    const int32_t position = last ? last->ple_EndZeit : 0;
    PlayListEntry* object = AddFileToArrangement(file.c_str(), nullptr, kAudioTrack, position, p, 2,
                                                 IsInsertableFileType(type), 0, flags, -1);
    // Overwritten at each attempt, so only the outcome of the last one counts. A failed file does
    // not stop the ones after it.
    lastFailed = object == nullptr;
    if (!object) continue;
    added = true;
    // Reaching the reference end stops the loop, and the files left over are not inserted.
    if (reference && object->ple_EndZeit >= reference->ple_EndZeit) break;
  }
  // No fit after a failed last attempt, because the track's last object is then not the file that
  // was to close the gap.
  if (reference && !lastFailed)
    if (PlayListEntry* last = LastObjectOf(audioTrack)) FitToReferenceEnd(p, last, reference->ple_EndZeit);
  // One undo step for the whole batch, made after the fit, so a single Undo takes back all files
  // together with the loop or cut.
  if (added) CreateUndoProjekt(p);
}

// Glueing runs in the edit work screen only.
constexpr int kEditWorkMode = 1;
bool InEditWorkScreen() {
  CMainFrame* frame = GetMainFrame();
  return frame && frame->m_nWorkMode == kEditWorkMode;
}

void OnGlueWithNext(CBex4Doc& doc, UINT) {
  if (InEditWorkScreen()) JoinSelectedWithNext(DocProjekt(doc));
}

void UpdateGlueWithNext(CBex4Doc& doc, CCmdUI* ui) { ui->Enable(CanJoinSelectedWithNext(DocProjekt(doc))); }

void OnDeleteStyleElements(CBex4Doc& doc, UINT) {
  ProjektInfo* p = DocProjekt(doc);
  PlayListEntry* object = GetCurrentObject(p);
  if (!object) return;
  // Both removals come before the undo step, so one Undo brings back the style elements and the
  // rubber bands.
  DeleteAttachedStyleElements(p, object);
  FreeRubberBandList(object);
  CreateUndoProjekt(p);
  objectpaint::RedrawVisibleTracks(p);
}

// ---------------------------------------------------------------- update rules

bool ClipboardUsable(ProjektInfo* p) {
  if (!p) return false;
  // The clipboard is looked up by the project's own type, so content of another type does not
  // enable the paste.
  ProjektInfo* clip = GetClipboardProjekt(p->pi_Type);
  // The clipboard must hold something and must not be the open project itself, which would
  // otherwise be pasted into itself.
  return clip && clip->pi_Size > 0 && clip != p && !(p->pi_Flags & kWriteProtected);
}

void UpdateClip(CBex4Doc& doc, CCmdUI* ui) {
  ui->Enable(UpdateRulesActive() && ClipboardUsable(DocProjekt(doc)));
}

void UpdatePaste(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  // Follows the choice OnPasteObjects makes: in the locked draw mode the storyboard's clipboard
  // decides, whatever the update rules say.
  if (IsDrawModeLocked(p)) {
    ui->Enable(StoryboardCanPaste());
    return;
  }
  if (UpdateRulesActive()) ui->Enable(p && p->pi_Type == PROJEKT_MOVIE);
}

// A selected object that starts before and ends after the marker.
void UpdateSpan(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  if (!p) {
    ui->Enable(FALSE);
    return;
  }
  // 33259 is the crop of the start and goes by the left range end; the other id with this rule,
  // 33260, goes by the right.
  int32_t at = ui->m_nID == 33259 ? p->pi_RangeInfo.ri_Left : p->pi_RangeInfo.ri_Right;
  bool spans = false;
  ForEachObject(p, [&](PlayListEntry* object, SampleInfo*, int32_t) {
    // Both comparisons are strict. An object from 100 to 200 enables the command at 150, but not
    // at 100 or 200, where the marker only touches its edge.
    if (IsSelected(object) && object->ple_StartZeit < at && object->ple_EndZeit > at) spans = true;
  });
  ui->Enable(spans);
}

void UpdateFadeCheck(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  PlayListEntry* object = p ? GetCurrentFlaggedObject(p, nullptr) : nullptr;
  ui->Enable(TRUE);
  // Same test as in OnFadeInOut: with a current object, a check mark means that the command will
  // clear its offsets.
  ui->SetCheck(!object || object->ple_StartOffset != 0 || object->ple_EndOffset != 0);
}

// The properties dialog of the movie's current object.
void OnObjectProperties(CBex4Doc& doc, UINT) { ShowObjectPropertiesDialog(DocProjekt(doc)); }

void UpdateHasSelection(CBex4Doc&, CCmdUI* ui) {
  ui->Enable(FindFirstSelectedObject(shell::GetActiveProjekt()) != nullptr);
}

// Splitting stereo objects needs the audio effects; with the update rules
// on it also needs a stereo source.
void UpdateSplitStereo(CBex4Doc& doc, CCmdUI* ui) {
  ui->Enable(features::CanRun(FeatureArea::AudioEffects, ui->m_nID, DocProjekt(doc)));
}

void UpdateRasterCheck(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  ui->SetCheck(p && p->pi_RasterOn);
}

void UpdateStyleElements(CBex4Doc& doc, CCmdUI* ui) {
  ProjektInfo* p = DocProjekt(doc);
  PlayListEntry* object = GetCurrentObject(p);
  // kKindVisual covers video, picture and title: 0x10 + 0x2000 + 0x10000 is 0x12010.
  // HasAttachedStyleElements is reached only for such an object.
  ui->Enable(object && (ObjectKind(object) & kKindVisual) && HasAttachedStyleElements(p, object));
}

// Forwards to the storyboard, the audio effects and the video analysis.
constexpr auto kArranger = &Forward<FeatureArea::Arranger>;
constexpr auto kArrangerUpdate = &ForwardUpdate<FeatureArea::Arranger>;
constexpr auto kArrangerCheckUpdate = &ForwardCheckUpdate<FeatureArea::Arranger>;
constexpr auto kAudioFx = &Forward<FeatureArea::AudioEffects>;
constexpr auto kVideoFx = &Forward<FeatureArea::VideoEffects>;
constexpr auto kArrangerMovieUpdate = &ForwardRuleUpdate<FeatureArea::Arranger, DocUpdate::Movie>;

using U = DocUpdate;

// A row stands for one id, or for a range when the second number is not 0, as in 33296 to 33300.
// Rows with U::Custom name their update function in the last column. Several ids may share a
// handler; it gets the id, and StoryboardTakes and OnObjectColour choose by it.
const DocCommandRow kRows[] = {
    {33070, 0, DG_HELP, OnUndo, U::Custom, DU_ALWAYS, nullptr, UpdateUndo},
    {33071, 0, DG_NONE, OnRedo, U::Custom, DU_ALWAYS, nullptr, UpdateRedo},
    // The Edit menu's Undo and Redo and their keys (Ctrl+Z, Ctrl+Y) send the standard ids.
    {57643, 0, DG_HELP, OnUndo, U::Custom, DU_ALWAYS, nullptr, UpdateUndo},
    {57644, 0, DG_NONE, OnRedo, U::Custom, DU_ALWAYS, nullptr, UpdateRedo},
    {57634, 0, DG_LOCK_SILENT, OnCopyRange, U::Range, DU_LOCK, nullptr, nullptr},
    {57635, 0, DG_LOCK_SILENT | DG_WRITABLE, OnCutRange, U::RangeWrite, DU_LOCK, nullptr, nullptr},
    {32978, 0, DG_LOCK_SILENT | DG_WRITABLE, OnDeleteRange, U::RangeWrite, DU_LOCK, nullptr, nullptr},
    {32979, 0, DG_LOCK_SILENT | DG_WRITABLE, OnExtractRange, U::RangeWrite, DU_LOCK, nullptr, nullptr},
    {57637, 0, DG_LOCK_SILENT | DG_WRITABLE, OnPasteRange, U::Custom, DU_LOCK | DU_ALWAYS, nullptr, UpdateClip},
    {34722, 0, DG_LOCK_SILENT | DG_WRITABLE, NoEffect, U::Custom, DU_LOCK | DU_ALWAYS, nullptr, UpdateClip},
    {33054, 0, DG_LOCK_SILENT | DG_MEDIA_EDITABLE, OnInsertMediaClipboard, U::Media, DU_LOCK, nullptr, nullptr},
    {33035, 0, DG_MEDIA_EDITABLE, kAudioFx, U::Custom, DU_ALWAYS, nullptr, &ForwardRuleUpdate<FeatureArea::AudioEffects, U::Media>},
    {33485, 0, DG_HELP, OnCutObjects, U::Movie, DU_NONE, nullptr, nullptr},
    {32982, 0, DG_HELP, OnCutObjects, U::Movie, DU_NONE, nullptr, nullptr},
    {33486, 0, DG_HELP, OnCopyObjects, U::None, DU_NONE, nullptr, nullptr},
    {32981, 0, DG_HELP, OnCopyObjects, U::None, DU_NONE, nullptr, nullptr},
    {33487, 0, DG_HELP, OnPasteObjects, U::Custom, DU_ALWAYS, nullptr, UpdatePaste},
    {32985, 0, DG_HELP, OnPasteObjects, U::Custom, DU_ALWAYS, nullptr, UpdatePaste},
    {34721, 0, DG_NONE, NoEffect, U::Custom, DU_ALWAYS, nullptr, UpdatePaste},
    {33121, 0, DG_HELP, OnDuplicate, U::None, DU_NONE, nullptr, nullptr},
    {33120, 0, DG_HELP, OnDelete, U::None, DU_NONE, nullptr, nullptr},
    {32989, 0, DG_HELP, OnDelete, U::Movie, DU_NONE, nullptr, nullptr},
    // The Edit menu's Delete and its key (Del) send the standard id: like the
    // Delete key over a view they delete the selection on every work screen.
    {57632, 0, DG_HELP, DeleteSelection, U::None, DU_NONE, nullptr, nullptr},
    {33031, 0, DG_MOVIE, OnDeleteUnselected, U::Movie, DU_NONE, nullptr, nullptr},
    {33058, 0, DG_MOVIE, OnSelectAll, U::Movie, DU_NONE, nullptr, nullptr},
    {32983, 0, DG_HELP | DG_MOVIE, OnGroup, U::Movie, DU_NONE, nullptr, nullptr},
    {32984, 0, DG_NONE, NoEffect, U::On, DU_NONE, nullptr, nullptr},
    {33051, 0, DG_MOVIE, OnObjectColour, U::Movie, DU_NONE, nullptr, nullptr},
    {33055, 0, DG_MOVIE, OnObjectColour, U::Movie, DU_NONE, nullptr, nullptr},
    {32986, 0, DG_MOVIE, OnSetHold, U::Movie, DU_NONE, nullptr, nullptr},
    {32987, 0, DG_MOVIE, OnClearHold, U::Movie, DU_NONE, nullptr, nullptr},
    {33059, 0, DG_MOVIE, OnInvertSelection, U::Movie, DU_NONE, nullptr, nullptr},
    {33057, 0, DG_LOCK_SILENT | DG_MOVIE, OnDuplicateInPlace, U::Movie, DU_LOCK, nullptr, nullptr},
    {32988, 0, DG_MOVIE, OnSnapOffset, U::On, DU_NONE, nullptr, nullptr},
    {33060, 0, DG_HELP | DG_MOVIE, OnCutScene, U::Movie, DU_NONE, nullptr, nullptr},
    {33482, 0, DG_NONE, OnCutScene, U::None, DU_NONE, nullptr, nullptr},
    {34307, 0, DG_HELP | DG_MOVIE, kVideoFx, U::Custom, DU_ALWAYS, nullptr, &ForwardRuleUpdate<FeatureArea::VideoEffects, U::Movie>},
    {35210, 0, DG_NONE, OnRemoveScene, U::None, DU_NONE, nullptr, nullptr},
    {33483, 0, DG_NONE, OnDeleteSceneBeginning, U::None, DU_NONE, nullptr, nullptr},
    {33484, 0, DG_NONE, OnDeleteSceneEnding, U::None, DU_NONE, nullptr, nullptr},
    {33259, 0, DG_NONE, OnCropStart, U::Custom, DU_ALWAYS, nullptr, UpdateSpan},
    {33260, 0, DG_NONE, OnCropEnd, U::Custom, DU_ALWAYS, nullptr, UpdateSpan},
    // Split movie copies into a new movie through the project files.
    {33481, 0, DG_NONE, OnSplitMovie, U::None, DU_NONE, nullptr, nullptr},
    {33302, 0, DG_NONE, OnAddTrack, U::None, DU_NONE, nullptr, nullptr},
    {33296, 33300, DG_NONE, OnPan, U::SelSound, DU_NONE, nullptr, nullptr},
    {33284, 0, DG_NONE, OnFadeInOut, U::Custom, DU_ALWAYS, nullptr, UpdateFadeCheck},
    {33439, 0, DG_NONE, kArranger, U::Custom, DU_ALWAYS, nullptr, kArrangerCheckUpdate},
    {33491, 0, DG_NONE, OnInsertAudioFiles, U::None, DU_NONE, nullptr, nullptr},
    {34719, 34720, DG_NONE, kArranger, U::Custom, DU_ALWAYS, nullptr, kArrangerUpdate},
    {33501, 0, DG_NONE, OnGlueWithNext, U::Custom, DU_ALWAYS, nullptr, UpdateGlueWithNext},
    {33322, 0, DG_NONE, kAudioFx, U::Custom, DU_ALWAYS, nullptr, UpdateSplitStereo},
    {33072, 0, DG_MOVIE, OnObjectProperties, U::Custom, DU_ALWAYS, nullptr, UpdateHasSelection},
    {34183, 0, DG_NONE, OnDeleteStyleElements, U::Custom, DU_ALWAYS, nullptr, UpdateStyleElements},
    {33062, 0, DG_NONE, nullptr, U::Custom, DU_ALWAYS, nullptr, UpdateRasterCheck},
};

}  // namespace

// The extern declaration in DocCommandFamilies.h gives this constant external linkage; without
// that include a const at namespace scope stays private to its file, and GetDocCommandFamilies
// could not link to it.
const DocCommandFamily kEditCommandFamily = {"edit", kRows, std::size(kRows)};
