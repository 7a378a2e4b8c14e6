/*
 * Brings a finished recording into a movie: each part file becomes a video object, with its scene
 * markers, and a separately recorded sound is added and grouped with the video. The capture
 * options of the recording then decide which later steps run, in a fixed order: cutting
 * commercials, storing takes, splitting at scenes and setting chapter markers. These steps work on
 * the objects the earlier ones left, so their order matters. Files are added through a replaceable
 * function shared by all imports.
 */
#include "capture/dvrecord/RecordingImport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "capture/dvrecord/StreamSettings.h"
#include "capture/options/RecordingPostProcess.h"
#include "core/files/NameRules.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGenerator.h"
#include "model/edit/BlockOperations.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/win/Files.h"
#include "project/avd/ProjektDescription.h"
#include "records/Marker.h"
#include "records/Ranges.h"
#include "videofx/scenerecognition/SceneRecognition.h"

namespace {

// Never null, as the setter puts the default in place of a null argument, so it is called without
// a test.
RecordingAddFile g_addFile = AddFileToArrangement;

// The separately recorded sound joins the group of the recording's first
// video object (which may already hold the video's own sound) and both are
// cut to their common length.
void LinkSoundToVideoObjects(ProjektInfo* project, std::vector<PlayListEntry*>& videos, PlayListEntry* sound) {
  PlayListEntry* first = nullptr;
  for (PlayListEntry* video : videos)
    if (video && !first) first = video;
  if (!first) return;
  // An existing group id is kept, so that objects already grouped with this video stay with it; a
  // new id is taken only when there is none.
  if (first->ple_GroupId == 0) first->ple_GroupId = GetFreeGroupId();
  first->ple_Flags |= PLE_LINKED;
  sound->ple_GroupId = first->ple_GroupId;
  sound->ple_Flags |= PLE_LINKED;
  int32_t commonEnd = 0;
  SplitLinkedObjectsAtLength(project, videos.data(), static_cast<int32_t>(videos.size()), sound, &commonEnd, true);
}

}  // namespace

// Returns the function that was in use, so a caller can put it back later; null selects the
// default.
RecordingAddFile SetRecordingAddFile(RecordingAddFile addFile) {
  const RecordingAddFile before = g_addFile;
  g_addFile = addFile ? addFile : AddFileToArrangement;
  return before;
}

// Only objects with a video source count: a movie holding nothing but sound gives 0, as does a
// null project. The overlap ranges of a track are refreshed before its objects are read.
int32_t GetVideoEndPosition(ProjektInfo* project) {
  int32_t end = 0;
  if (!project) return 0;
  for (SampleInfo* track : TracksOf(project)) {
    views::UpdateObjectOverlapRanges(project, track);
    for (PlayListEntry* object : ObjectsOf(track))
      if (object->ple_SourceProjekt && IsVideoMediaProjekt(object->ple_SourceProjekt))
        end = std::max(end, object->ple_EndSample);
  }
  return end;
}

void ImportSceneMarkers(ProjektInfo* project, ProjektInfo* media, CPhysFile* part) {
  TraceLog("4GB Split\n");
  if (!project || !media || !part) return;
  const ProjectTimeInfo time = GetProjektTimeInfo(project);
  for (const auto& marker : part->Markers()) {
    // Markers carry milliseconds, while the project counts in samples: at 48000 samples per
    // second, 1500 ms is 72000 before it is snapped to the frame grid. No object start is added,
    // because the marker goes to the media project and not to the arrangement.
    const int32_t position = SnapToFrameGridRounded(
        project, static_cast<int32_t>(ProjectMsToSamples(&time, static_cast<double>(marker->smi_TimeMs))), 0.5);
    TraceLog("Scene at SamplePos %d\n", position);
    SceneCutInfo cut{};
    static_assert(sizeof cut == sizeof(SceneMarkerInfo));
    // The bytes are copied as they are, and the assertion checks the size alone. A change to the
    // field order of one structure must be made in the other too.
    std::memcpy(&cut, marker.get(), sizeof cut);
    AddSceneMarker(media, position, &cut);
  }
  // The description is saved once, after all markers are in. The markers of the arrangement are
  // rebuilt before the views draw them.
  SaveVideoDescriptionFile(media);
  RebuildArrangementSceneMarkers(project);
  views::DrawMarkerInAllViews(project);
}

void SetChapterMarkersForRange(ProjektInfo* project, int32_t first, int32_t last) {
  if (!project) return;
  ChapterMarkerSettings settings;
  jx::disc::InitChapterMarkerSettings(&settings, kChapterMarkerAutoBurn);
  settings.useRange = 1;
  settings.cutObjectsAtMarkers = 1;
  // The range is handed over through cursor entries 1 and 2: their positions are remembered, moved
  // to the range for the generator and put back afterwards. An entry that does not exist is
  // skipped in both steps.
  MarkerListEntry* start = FindCursorEntry(project, 1, nullptr);
  MarkerListEntry* end = FindCursorEntry(project, 2, nullptr);
  const int32_t startWas = start ? start->mle_StartSample : 0;
  const int32_t endWas = end ? end->mle_StartSample : 0;
  if (start) MoveCursorEntry(project, start, first, -1, 0, nullptr);
  if (end) MoveCursorEntry(project, end, last, -1, 0, nullptr);
  jx::disc::GenerateChapterMarkers(project, settings, kChapterMarkerAutoBurn);
  if (start) MoveCursorEntry(project, start, startWas, -1, 0, nullptr);
  if (end) MoveCursorEntry(project, end, endWas, -1, 0, nullptr);
}

// Fails only for a null recording or project; true does not mean that a file was added. That is
// told by `added`, which is set to true but never to false, so the caller must clear it first.
bool ImportRecording(RecordItem* recording, ProjektInfo* project, bool* added, uint32_t extraFlags) {
  if (!recording || !project) return false;
  const uint32_t options = recording->rib_CaptureFlags;
  const uint32_t flags = ((options & kDVOptionSeparateSound) && (options & kDVOptionSingleFile)
                              ? kRecordedVideoWithSoundObjectFlags
                              : kRecordedVideoObjectFlags) |
                         extraFlags;
  // One slot for each part, null where a part gave no object, so that an index always means the
  // same part.
  std::vector<PlayListEntry*> objects(recording->Files().size(), nullptr);
  // This start is used for the sound when the first part gives no object; otherwise the start of
  // that object replaces it below.
  int32_t first = GetVideoEndPosition(project);
  int32_t last = first;
  std::string firstName;
  size_t i = 0;
  for (const auto& part : recording->Files()) {
    const size_t index = i++;
    if (!part || part->Path().empty()) continue;
    // Taken before the file is added, so the sound can name its video even when that video gave no
    // object.
    if (index == 0) firstName = part->Path();
    // A description left from an earlier file of this name is built anew.
    char description[MAX_PATH] = {};
    std::snprintf(description, sizeof description, "%s", part->Path().c_str());
    // The extension is changed in a copy, as the path of the part is still needed to add the file.
    ChangeFileExtension(description, ".avd", true);
    if (GetFileAttributes(description) != INVALID_FILE_ATTRIBUTES) DeleteFile(description);
    PlayListEntry* object = g_addFile(part->Path().c_str(), nullptr, 0, INT_MAX, project, 2, true, 0, flags, -1);
    if (!object) continue;
    ProjektInfo* media = object->ple_SourceProjekt;
    if (media) {
      media->pi_Flags2 = recording->rib_SecondFlags;
      if (options & kDVOptionSingleFile) {
        RecordingTapeData tape;
        tape.fileName = recording->rib_FileName;
        tape.tapeLabel = recording->rib_Text;
        tape.start = static_cast<int32_t>(recording->rib_TapeStart);
        tape.stop = static_cast<int32_t>(recording->rib_TapeStop);
        tape.partFiles = static_cast<int32_t>(recording->Files().size());
        tape.options = options;
        StoreRecordingInfo(&tape, media);
      }
    }
    if (added) *added = true;
    ImportSceneMarkers(project, media, part.get());
    last = std::max(last, object->ple_EndSample);
    objects[index] = object;
    if (index == 0) first = object->ple_StartSample;
  }
  if (recording->rib_SoundFileName[0] != '\0' && (options & kDVOptionSeparateSound)) {
    PlayListEntry* sound =
        g_addFile(recording->rib_SoundFileName, nullptr, 1, first, project, 2, true, 0, kRecordedSoundObjectFlags, -1);
    if (sound) {
      first = std::max(first, sound->ple_EndSample);
      ProjektInfo* media = sound->ple_SourceProjekt;
      if (!firstName.empty() && media) {
        std::snprintf(media->pi_ParentVideoFilePath, sizeof media->pi_ParentVideoFilePath, "%s", firstName.c_str());
        media->pi_Flags |= PF_EXTRACTED_AUDIO;
        // The sound file remembers the video it was recorded with.
        if ((media->pi_CreateFlags & PCF_FILES) && SaveMediaProjektToProjectFile(media))
          SetProjektChangeCount(media, 0);
      }
      // The sound and the recording's video objects move as one.
      if (!objects.empty() && objects.back()) LinkSoundToVideoObjects(project, objects, sound);
    }
  }
  // The objects that came, in order.
  std::vector<PlayListEntry*> made;
  // Closes the gaps: if the second of three parts failed, the slots A, null, C become A, C.
  for (PlayListEntry* object : objects)
    if (object) made.push_back(object);
  if ((options & kDVOptionRemoveCommercials) && !objects.empty() && objects.front())
    CutCommercialsInRecordings(project, &made);
  // Read after the commercials are cut, since that step may change the list, and before the scene
  // split, so the range spans the recording as a whole. Without objects it is 0 to 0.
  const int32_t start = made.empty() ? 0 : made.front()->ple_StartSample;
  const int32_t end = made.empty() ? start : made.back()->ple_EndSample;
  if ((options & (kDVOptionScenesDetected | kDVOptionRecogniseScenes | kDVOptionRecogniseScenesLater)) &&
      !made.empty()) {
    const bool recognise = (options & (kDVOptionRecogniseScenes | kDVOptionRecogniseScenesLater)) != 0;
    const bool takes = (options & kDVOptionScenesAsTakes) != 0;
    // The last argument below is false only for takes without objects. With neither option it is
    // true, with both as well.
    const bool keep = (options & kDVOptionScenesAsObjects) != 0;
    // Without takes the scenes are nowhere else: the objects stay.
    StoreRecordingTakes(project, made, recognise, takes, keep || !takes);
    // Splitting comes after the takes are stored, so those are made from the unsplit objects.
    if (keep) SplitObjectsAtScenes(made.data(), static_cast<int32_t>(made.size()));
  }
  if (options & kDVOptionChapterMarkers) SetChapterMarkersForRange(project, start, end);
  return true;
}
