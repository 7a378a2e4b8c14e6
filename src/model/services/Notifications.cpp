/*
 * Routes model changes to the dialogs, views, mixer and video engine by a numeric type. A type
 * without a case does nothing, and the three dispatchers return 0 on every path, so the result
 * tells a caller nothing. Besides routing, the code gives copied or moved MIDI objects a MIDI
 * project of their own, so that they stop sharing the one they came from.
 */
#include "model/services/Notifications.h"

#include <cstring>

#include "core/memory/ProgramBase.h"
#include "model/records/Lookups.h"
#include "model/records/Undo.h"
#include "records/Projekt.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "model/services/ModelDebugList.h"
#include "model/records/MixerServices.h"
#include "model/records/ShellServices.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"

int NotifyCursorEntryChanged(ProjektInfo* projekt, MarkerListEntry* marker, int32_t type) {
  (void)projekt;
  if (type == 18 && marker && IsVIPObjectsListDialogOpen()) SelectCursorInVIPObjectsList(marker);
  return 0;
}

int NotifyObjectEvent(ProjektInfo* projekt, PlayListEntry* object, int32_t type) {
  switch (type) {
    case 1:
      // The dialog call is made even without an object; only dropping the frames needs one.
      videoengine::CloseDynamicEffectsDialog(projekt, object);
      if (object) videoengine::DropObjectFrames(object);
      return 0;
    case 10: {
      if (!object || !object->ple_SourceSample || object->ple_SourceSample->si_Kind != SF_MIDI) return 0;
      ProjektInfo* active = shell::GetActiveProjekt();
      ProjektInfo* copy = mixer::DuplicateMidiProject(object->ple_SourceProjekt, active);
      // If no duplicate could be made, the object goes on using the MIDI project it shares.
      if (copy) {
        object->ple_SourceProjekt = copy;
        object->ple_SourceSample =
            copy && copy->pi_SampleInfos > 0 ? FirstTrack(copy) : nullptr;
        LockSample(object->ple_SourceSample);
      }
      CreateUndoProjekt(active);
      return 0;
    }
    case 19:
      if (object) videoengine::ShowObjectInDynamicEffectsDialog(object);
      if (object && IsVIPObjectsListDialogOpen()) SelectObjectInVIPObjectsList(object);
      return 0;
    default:
      return 0;
  }
}

namespace {

// Gives every MIDI object of the project whose source is one of the other
// project's MIDI projects a MIDI source project of its own in the project.
void NotifyOwnMidiSources(ProjektInfo* projekt, ProjektInfo* other) {
  // No filter is needed in the loop below: RegisterMovedMidiObject turns away objects that aren't
  // MIDI or whose source doesn't belong to the other project.
  if (!other) return;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* object : ObjectsOf(track)) RegisterMovedMidiObject(projekt, other, object);
}

}  // namespace

bool RegisterMovedMidiObject(ProjektInfo* target, ProjektInfo* source, PlayListEntry* object) {
  if (!target || !source || !object || !object->ple_SourceSample || !(object->ple_SourceSample->si_Kind & SF_MIDI))
    return false;
  // Also stops a second run from doing harm: once the object points at a project outside the
  // source's own, it is left alone.
  if (!IsSubProjekt(source, object->ple_SourceProjekt)) return false;
  ProjektInfo* midi = object->ple_SourceProjekt;
  ProjektInfo* own = nullptr;
  for (ProjektInfo* candidate : NodesOf<ProjektInfo>(&target->pi_MidiProjectList, &target->pi_MidiProjects)) {
    // The match is on the exact file name, case included. Several objects moved from one MIDI file
    // therefore end up sharing one project in the target.
    if (std::strcmp(candidate->pi_FileName, midi->pi_FileName) == 0) {
      own = candidate;
      break;
    }
  }
  if (!own) own = mixer::DuplicateMidiProject(midi, target);
  if (!own) return false;
  // The old track must be released while the object still points at it; afterwards the lock is
  // taken on the new one, which keeps the use counts balanced.
  UnLockSample(object->ple_SourceSample);
  object->ple_SourceProjekt = own;
  object->ple_SourceSample = own->pi_SampleInfos > 0 ? FirstTrack(own) : nullptr;
  LockSample(object->ple_SourceSample);
  return true;
}

int NotifyObjectChanged(ProjektInfo* projekt, ProjektInfo* other, int32_t type, int32_t kind) {
  // Projects that are no longer loaded are ignored, so a late notification can't reach their data.
  if (!projekt || !(IsLoadedProjekt(projekt) || IsMediaOrSubProjekt(projekt))) return 0;
  if (other && !IsLoadedProjekt(other)) return 0;
  switch (type) {
    case 20:
    case 21:
    case 22:
      NotifyOwnMidiSources(projekt, other);
      return 0;
    case 23:
      videoengine::RedrawFrameAtPlayCursor(projekt);
      return 0;
    case 25:
      // Type 25 is type 24 plus a full redraw; the flag is set before the windows are updated.
      if (SampleBase) SampleBase->sb_FullRedraw = 1;
      [[fallthrough]];
    case 24:
      views::UpdateProjektWindows(projekt, 0);
      return 0;
    case 29:
      mixer::MasterVolumeChanged(projekt, kind);
      return 0;
    default:
      return 0;
  }
}

void NotifySelectedObjectsCopied(ProjektInfo* projekt) {
  if (!projekt) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    // Type 10 replaces the source of MIDI objects only; other selected objects stay as they are.
    for (PlayListEntry* object : SafeObjectsOf(track))
      if (object->ple_Flags & PLE_SELECTED) NotifyObjectEvent(projekt, object, 10);
  }
}
