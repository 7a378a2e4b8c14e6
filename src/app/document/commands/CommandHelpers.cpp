/*
 * Small steps that document commands share: testing lock and selection flags, finding tracks,
 * refreshing after an edit and asking for a colour. Most pass the work on to the views, undo, main
 * frame or arrangement services. The only state kept here between calls is the colour dialog's
 * custom palette.
 */
#include "app/document/commands/CommandHelpers.h"

#include "app/document/CBex4Doc.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "core/settings/ProgramSettings.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/ui/ColorDlg.h"

namespace cmds {

ProjektInfo* DocProjekt(CBex4Doc& doc) { return doc.GetProjekt(); }

bool IsDrawModeLocked(const ProjektInfo* projekt) {
  // DrawModes is indexed only with 0 to 3; a mode of 4, or no project, counts as not locked.
  if (!projekt || projekt->pi_DrawMode < 0 || projekt->pi_DrawMode > 3) return false;
  return (ProgramSettings.DrawModes[projekt->pi_DrawMode].flags & kDrawModeLockBit) != 0;
}

bool IsSelected(const PlayListEntry* object) { return object && (object->ple_Flags & PLE_SELECTED); }

int32_t TrackCount(ProjektInfo* projekt) {
  int32_t count = 0;
  ForEachTrack(projekt, [&](SampleInfo*, int32_t) { ++count; });
  return count;
}

// The walk goes on after a match; an index that no track has gives null.
SampleInfo* TrackAt(ProjektInfo* projekt, int32_t index) {
  SampleInfo* found = nullptr;
  ForEachTrack(projekt, [&](SampleInfo* track, int32_t i) {
    if (i == index) found = track;
  });
  return found;
}

void RedrawAndUndo(ProjektInfo* projekt, bool fillLevel) {
  if (!projekt) return;
  views::RedrawProjektViews(projekt, 1);
  CreateUndoProjekt(projekt);
  if (fillLevel) RefreshDiscFillLevel();
}

void RefreshDiscFillLevel() { UpdateMainFrameDiscFillLevel(); }

void MarkFilesUsedInProject(ProjektInfo* projekt) {
  // The service is an optional hook: while none is set, nothing is marked.
  if (auto* call = GetArrangementServices().explorerMarkFilesUsedInProject) call(projekt);
}

void NoEffect(CBex4Doc&, UINT) {}

bool ChooseColourWithDialog(uint32_t* colour, bool preselect) {
  // Colours the user adds stay for the rest of the run.
  static COLORREF custom[kCustomColorCount] = {
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
      RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  if (!colour) return false;
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = GetMainFrameHwnd();
  cc.rgbResult = *colour;
  cc.lpCustColors = custom;
  // Without CC_RGBINIT the dialog ignores rgbResult as its starting colour.
  cc.Flags = preselect ? CC_RGBINIT : 0;
  // Cancelling returns here, so the caller's colour stays unchanged.
  if (!ChooseColor(&cc)) return false;
  *colour = cc.rgbResult;
  return true;
}

}  // namespace cmds
