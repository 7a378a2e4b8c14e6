/*
 * Keeps the in and out points of a preview project, remembers them by file name, and turns the
 * range between them into an insertion. The point commands first fetch the active preview project,
 * which confirms a pending preview, and a newly set pair is ordered before it is remembered. An
 * insertion fills a record, converts it to a file range and offers that to the running sequence;
 * if the sequence declines, the program's handler gets it. The remembered pair and the sequence
 * are file-level state, so a sequence needs its target set before ranges can follow one another.
 */
#include "audio/preview/PreviewPoints.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/TransportCommands.h"
#include "model/insert/AddFileStrategies.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/engine/RenderEntry.h"

namespace {

// Names compare over their first 259 characters, as the list stores them.
constexpr size_t kPreviewPointNameSize = 259;

struct PreviewPointNode {
  std::string name;
  int32_t in = 0;
  int32_t out = 0;
};
// Holds at most one node, because storing clears the list first.
std::vector<PreviewPointNode> previewPoints;

// A null target means no sequence runs. The position is where the next range goes in the target,
// and the count is of ranges placed so far.
struct SequentialInsertion {
  ProjektInfo* target = nullptr;
  int32_t position = 0;
  int32_t count = 0;
};
SequentialInsertion sequence;

constexpr uint32_t kSequentialInsertionFlag = 0x200;
constexpr uint32_t kWindowModeOneStep = 0x100;
constexpr UINT kEndSequenceCommand = 35194;

// A stored name is already cut to this length, so a longer name still matches its own entry.
bool SamePreviewName(const std::string& a, const char* b) {
  return strncasecmp(a.c_str(), b, kPreviewPointNameSize) == 0;
}

// The preview project of a preview class, after a pending preview was
// confirmed; null outside.
ProjektInfo* ActivePreviewProject() {
  // Confirming comes before the state is read, so the class test sees the state it leaves behind.
  ConfirmPendingPreview();
  if (!IsPreviewClassActive(GetPreviewState())) return nullptr;
  return preview::GetPreviewProject();
}

bool SetPreviewPointHere(int32_t kind) {
  ProjektInfo* project = ActivePreviewProject();
  if (!project) return false;
  const uint32_t s = GetPreviewState();
  // While something plays the point is the play position, otherwise it is the start marker.
  const int32_t point = s == PREVIEW_STATE_ARRANGER_PLAYBACK || PreviewStateClass(s) == PREVIEW_STATECLASS_RUN
                            ? GetPlayPosition(project)
                            : GetStartMarkerPos(project);
  preview::SetPreviewPoint(project, kind, point);
  SortPreviewInOutPoints(project);
  // Both points are read back after sorting, so the remembered pair is in order. With out at 500,
  // setting in to 900 stores 500 and 900.
  const int32_t in = preview::GetPreviewPoint(project, PREVIEW_POINT_IN);
  const int32_t out = preview::GetPreviewPoint(project, PREVIEW_POINT_OUT);
  StorePreviewPoints(GetCurrentPreviewFile().c_str(), &in, &out);
  return true;
}

bool PreviewGoToPoint(int32_t kind) {
  ProjektInfo* project = ActivePreviewProject();
  if (!project) return false;
  const int32_t point = preview::GetPreviewPoint(project, kind);
  preview::SetPreviewPoint(project, PREVIEW_POINT_POSITION, point);
  // A movie shows the point by moving its start marker, if it has one, and redrawing; another
  // project only draws the frame on the monitor.
  if (project->pi_Type == PROJEKT_MOVIE) {
    if (MarkerListEntry* start = FindCursorEntry(project, MARKER_START, nullptr))
      MoveCursorEntry(project, start, point, -1, MCE_NO_PICTURE, nullptr);
    DrawRealTimeBMPandAVI(project, point, 0);
  } else {
    preview::DrawFrameOnMediaPoolMonitor(project, preview::PreviewDrawPosition(project, point));
  }
  return true;
}

// After an insertion the preview waits again, and a running shuttle starts
// over at the same speed and place.
void AfterPreviewInsertion() {
  PreviewStateChangeRequest(GetPreviewState(), PREVIEW_STATE_PREVIEW_PENDING, false);
  ConfirmPendingPreview();
  if (!CanShuttleOperate()) return;
  TransportShuttle& shuttle = GetTransportShuttle();
  // The shuttle is a reference, so its values are copied out before the mode ends and written back
  // afterwards.
  const int32_t mode = shuttle.mode;
  const double speed = shuttle.speed;
  const double position = shuttle.position;
  EndCurrentTransportShuttleMode();
  shuttle.mode = mode;
  shuttle.active = mode != 0;
  shuttle.speed = speed;
  shuttle.position = position;
}

uint32_t PreviewModifierKeys() {
  uint32_t keys = 0;
  // The high bit of the key state means the key is down. The bits add up: Shift with Alt gives 5.
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= 1;
  if (GetKeyState(VK_CONTROL) & 0x8000) keys |= 2;
  if (GetKeyState(VK_MENU) & 0x8000) keys |= 4;
  return keys;
}

}  // namespace

// Replaces the whole record, so the in and out points become 0 and the caller must fill them in
// afterwards. Without a project the length is 0.
void InitInsertionRecord(PreviewInsertionRecord* record, ProjektInfo* project) {
  if (!record) return;
  *record = PreviewInsertionRecord{};
  std::strcpy(record->pir_Name, "Take");
  record->pir_Color = 0x323232;
  record->pir_Source = project;
  record->pir_Length = project ? project->pi_Size : 0;
}

// Either output may be null, and both stay untouched when the name isn't found.
bool FindPreviewPoints(const char* name, int32_t* in, int32_t* out) {
  if (!name) return false;
  for (const PreviewPointNode& node : previewPoints) {
    if (!SamePreviewName(node.name, name)) continue;
    if (in) *in = node.in;
    if (out) *out = node.out;
    return true;
  }
  return false;
}

void StorePreviewPoints(const char* name, const int32_t* in, const int32_t* out) {
  // A missing argument leaves the remembered points as they were.
  if (!name || !in || !out) return;
  previewPoints.clear();
  PreviewPointNode node;
  node.name.assign(name, std::min(std::strlen(name), kPreviewPointNameSize));
  node.in = *in;
  node.out = *out;
  previewPoints.push_back(node);
}

void ForgetPreviewPoints() { previewPoints.clear(); }

void RestorePreviewPoints(const char* name, ProjektInfo* previewProject) {
  int32_t in = 0, out = 0;
  if (!previewProject || !FindPreviewPoints(name, &in, &out)) return;
  preview::SetPreviewPoint(previewProject, PREVIEW_POINT_IN, in);
  preview::SetPreviewPoint(previewProject, PREVIEW_POINT_OUT, out);
}

// Equal points stay as they are.
void SortPreviewInOutPoints(ProjektInfo* project) {
  if (!project) return;
  const int32_t in = preview::GetPreviewPoint(project, PREVIEW_POINT_IN);
  const int32_t out = preview::GetPreviewPoint(project, PREVIEW_POINT_OUT);
  if (out >= in) return;
  preview::SetPreviewPoint(project, PREVIEW_POINT_IN, out);
  preview::SetPreviewPoint(project, PREVIEW_POINT_OUT, in);
}

bool SetPreviewInPointHere() { return SetPreviewPointHere(PREVIEW_POINT_IN); }
bool SetPreviewOutPointHere() { return SetPreviewPointHere(PREVIEW_POINT_OUT); }
bool PreviewGoToInPoint() { return PreviewGoToPoint(PREVIEW_POINT_IN); }
bool PreviewGoToOutPoint() { return PreviewGoToPoint(PREVIEW_POINT_OUT); }

bool PlayPreviewRange() {
  ProjektInfo* project = ActivePreviewProject();
  if (!project || project->pi_Type != PROJEKT_MOVIE) return false;
  const int32_t in = preview::GetPreviewPoint(project, PREVIEW_POINT_IN);
  const int32_t out = preview::GetPreviewPoint(project, PREVIEW_POINT_OUT);
  // Refuses an empty range, and also the -1 that a point reads as without a monitor.
  if (in < 0 || out <= in) return false;
  SetStartAndEndMarkers(project, in, out);
  project->pi_RangeInfo.ri_Left = in;
  project->pi_RangeInfo.ri_Right = out;
  TogglePlaybackOnce(project);
  return true;
}

bool GetPreviewRangeForInsert(PreviewInsertionRecord* record, ProjektInfo* previewProject) {
  if (!record || !previewProject) return false;
  InitInsertionRecord(record, previewProject);
  record->pir_In = preview::GetPreviewPoint(previewProject, PREVIEW_POINT_IN);
  record->pir_Out = preview::GetPreviewPoint(previewProject, PREVIEW_POINT_OUT);
  // Outside a movie the points already count in the project's own samples and need no shift.
  if (previewProject->pi_Type != PROJEKT_MOVIE) return true;
  PlayListEntry* video = FindFirstVideoObject(previewProject);
  if (!video || !video->ple_SourceProjekt) return false;
  // Moves the points from movie time to source samples. An object at 400 in the movie that plays
  // its source from 1000 gives 600, so an in point of 500 becomes 1100.
  const int32_t offset = video->ple_StartSample - video->ple_StartZeit;
  record->pir_Source = video->ple_SourceProjekt;
  record->pir_Length = video->ple_SourceProjekt->pi_Size;
  record->pir_In += offset;
  record->pir_Out += offset;
  return true;
}

namespace {
// The item names the file the source reads (a media project's own name is
// that of its project file, which need not exist).
bool InsertPreviewRecord(const PreviewInsertionRecord& record) {
  if (!record.pir_Source || !record.pir_Source->pi_FileName[0]) return false;
  PreviewInsertItem item{};
  if (!GetProjektSourcePath(record.pir_Source, item.pii_Path, sizeof(item.pii_Path))) return false;
  item.pii_In = record.pir_In;
  item.pii_Out = record.pir_Out;
  // The handler is asked only when the sequence declines, so a range is never inserted twice.
  if (!InsertSequentially(&item)) preview::InsertItem(&item, PreviewModifierKeys());
  return true;
}
}  // namespace

bool InsertPreviewRangeAtShuttle() {
  ProjektInfo* project = preview::GetPreviewProject();
  if (!project) return false;
  PreviewInsertionRecord record{};
  if (!GetPreviewRangeForInsert(&record, project)) return false;
  if (CanShuttleOperate()) {
    // The range starts where the shuttle stands.
    const int32_t at = static_cast<int32_t>(GetTransportShuttle().position);
    if (at > record.pir_In && at < record.pir_Out) record.pir_In = at;
  }
  if (!InsertPreviewRecord(record)) return false;
  AfterPreviewInsertion();
  return true;
}

// Inserts the full range between the points, wherever the shuttle stands.
bool InsertPreviewRangeIntoMovie() {
  ProjektInfo* project = preview::GetPreviewProject();
  if (!project) return false;
  PreviewInsertionRecord record{};
  if (!GetPreviewRangeForInsert(&record, project) || !InsertPreviewRecord(record)) return false;
  AfterPreviewInsertion();
  return true;
}

// Starts a new sequence and drops the old one without telling the dialog.
void SetSequentialInsertionTarget(ProjektInfo* target, int32_t position) {
  sequence.target = target;
  sequence.position = position;
  sequence.count = 0;
}
int32_t GetSequentialInsertionPosition() { return sequence.position; }
int32_t GetSequentialInsertionCount() { return sequence.count; }

bool InsertSequentially(const PreviewInsertItem* item) {
  // The target must still be loaded before its flags are read, so the order of these tests
  // matters. If one fails the sequence ends, and false sends the item to the normal handler.
  ProjektInfo* target = sequence.target;
  if (!item || !target || !IsLoadedProjekt(target) || !(target->pi_Flags & kSequentialInsertionFlag) ||
      target != preview::GetMixerProject()) {
    EndSequentialInsertion();
    return false;
  }
  AddFileRecord file;
  file.afr_Path = item->pii_Path;
  file.afr_Start = item->pii_In;
  file.afr_End = item->pii_Out;
  // The space left before the target's next object.
  int32_t room = INT32_MAX;
  for (PlayListEntry* object : MovieObjectsOf(target))
    if (object->ple_StartZeit >= sequence.position) room = std::min(room, object->ple_StartZeit - sequence.position);
  // With the position at 1000 and the next object at 1500 the room is 500, so a range of 800 is
  // cut to its first 500 samples. Objects that start before the position don't count, and with
  // none after it nothing is cut.
  const int32_t length = item->pii_Out - item->pii_In;
  const bool shortened = length > room;
  if (shortened) file.afr_End = file.afr_Start + room;
  CVirtClip clip;
  if (clip.AddFileRange(&file, 0, 0) == S_OK && clip.MoveObjectsInto(target, sequence.position, 0) == S_OK) {
    const bool oneStep = target->pi_Flags2 & kWindowModeOneStep;
    // Normally the next range starts where this one ends: 1000 plus a length of 800 gives 1800. In
    // one-step mode the position moves by a single sample.
    sequence.position += oneStep ? 1 : (shortened ? room : length);
    ++sequence.count;
  }
  clip.Close();
  // A cut range has filled the gap up to the next object, so the sequence stops here.
  if (shortened) EndSequentialInsertion();
  return true;
}

void EndSequentialInsertion() {
  // The dialog is told only if a sequence was running, so repeated calls post nothing more. The
  // reset also returns position and count to 0.
  if (sequence.target)
    if (HWND dialog = preview::InsertionDialog()) PostMessage(dialog, WM_COMMAND, kEndSequenceCommand, 0);
  sequence = SequentialInsertion{};
}
