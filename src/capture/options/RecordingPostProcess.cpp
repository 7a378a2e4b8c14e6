/*
 * Processes finished recordings that already lie in a project as objects: it detects their scenes,
 * stores them as take files, and searches them for commercials and cuts these. Scene detection
 * works on one object and is also a step of storing takes, where its cuts decide whether an object
 * becomes several takes or one. The commercial search works on the range the objects cover and
 * hands back a new object list, as cutting changes what is on the track. Both the take and the
 * commercial functions redraw the project's views at the end.
 */
#include "capture/options/RecordingPostProcess.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>

#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/settings/ProgramSettings.h"
#include "model/edit/SplitDelete.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "project/avd/ProjektDescription.h"
#include "project/load/TakeFiles.h"
#include "project/names/SideFileNames.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "videofx/cutcommercial/CutCommercial.h"
#include "videofx/cutcommercial/FrameAnalysis.h"
#include "videofx/scenerecognition/SceneRecognition.h"

namespace fs = std::filesystem;

namespace {

bool IsVisual(const PlayListEntry* object) { return (ObjectKind(object) & SF_VIDEO) != 0; }

// Prefers the source file name and falls back to the media's own file name when that is empty.
// Without an object or media the result is an empty string.
std::string SourceFileOf(const PlayListEntry* object) {
  const ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media) return {};
  return media->pi_SourceFileName[0] ? media->pi_SourceFileName : media->pi_FileName;
}

}  // namespace

void DetectScenesInRecording(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return;
  CSceneRecognition recognition;
  recognition.SetObject(object);
  recognition.AnalyseRange(object->ple_StartSample, object->ple_EndSample, nullptr, false);
  SaveVideoDescriptionFile(object->ple_SourceProjekt);
}

// Returns the folder of the takes, or an empty string when nothing was to be saved or the folder
// could not be made. With `detect` alone the scenes are still analysed, and `keep` decides
// separately whether the objects stay in the project.
std::string StoreRecordingTakes(ProjektInfo* movie, const std::vector<PlayListEntry*>& objects, bool detect,
                                bool save, bool keep) {
  if (!movie || objects.empty()) return {};
  char takes[MAX_PATH] = {};
  GetProgramFolder(kFolderTakes, movie, takes, sizeof takes, 0);
  std::error_code error;
  if (!takes[0]) return {};
  fs::create_directories(takes, error);
  if (!fs::is_directory(takes, error)) return {};
  const std::string name = fs::path(objects.front()->ple_Name).stem().string();
  fs::path folder = fs::path(takes) / name;
  // Looks for an unused folder: if "Capture" exists, "Capture001" is tried, then "Capture002".
  // Each try starts from the plain name, so the numbers do not pile up.
  for (long n = 1; n <= 999 && fs::exists(folder, error); ++n) {
    char numbered[16];
    std::snprintf(numbered, sizeof numbered, "%03ld", n);
    folder = fs::path(takes) / (name + numbered);
  }
  bool made = false;
  for (PlayListEntry* object : objects) {
    if (!IsVisual(object)) continue;
    if (detect) DetectScenesInRecording(object);
    if (save) {
      // Made only when there is a visual object to save, so a list without one leaves no empty
      // folder. For later objects the call finds the folder already there.
      fs::create_directories(folder, error);
      made = fs::is_directory(folder, error);
      ProjektInfo* media = object->ple_SourceProjekt;
      // Must come after the detection above, whose cuts are counted here. Without cuts in its
      // range the object is saved whole as one take named after its source file, "a.mpg" giving
      // "a.tak".
      if (media && CountSceneCutsInRange(media, object->ple_StartSample, object->ple_EndSample) > 0) {
        SaveScenesAsTakes(object, media, object->ple_StartSample, object->ple_EndSample, folder.c_str());
      } else {
        const std::string take =
            (folder / fs::path(SourceFileOf(object)).filename().replace_extension(".tak")).string();
        SaveObjectPartToFile(movie, GetTrackOfObject(movie, object), object, take.c_str(), object->ple_StartSample,
                             object->ple_StartZeit, object->ple_EndSample, object->ple_EndZeit);
      }
    }
  }
  // A second pass, so deleting starts only after every take is stored. The linked sound is found
  // through the picture object and therefore has to go first.
  if (!keep) {
    for (PlayListEntry* object : objects) {
      if (!IsVisual(object)) continue;
      if (PlayListEntry* sound = GetLinkedObjectBelow(movie, object)) DeleteObject(movie, sound);
      DeleteObject(movie, object);
    }
  }
  views::RedrawProjektViews(movie, 1);
  return made ? folder.string() : std::string();
}

// `objects` goes in as the recordings, in time order, and comes out as the pieces left of them on
// the first one's track. An early return leaves the list untouched.
void CutCommercialsInRecordings(ProjektInfo* movie, std::vector<PlayListEntry*>* objects) {
  if (!movie || !IsProjektOpenInView(movie) || !objects || objects->empty()) return;
  std::vector<std::string> recorded;
  // The recordings are remembered by file name, because their objects may be split or removed by
  // the cut.
  for (PlayListEntry* object : *objects) recorded.push_back(SourceFileOf(object));
  PlayListEntry* first = objects->front();
  SampleInfo* track = GetTrackOfObject(movie, first);
  if (!track) return;
  // The user's markers are saved here and put back at the end, since the search borrows them to
  // mark its range.
  const int32_t start = GetStartMarkerPos(movie), end = GetEndMarkerPos(movie);
  SetStartAndEndMarkers(movie, first->ple_StartZeit, objects->back()->ple_EndZeit);
  // The recorder's own analysis of the recording stands in for decoding it;
  // without one a first pass over the recording decides whether the film
  // has black bars, whatever the ad search's own setting says.
  const bool analysed = HasStoredAnalysis(first->ple_SourceProjekt);
  CCutCommercial cutter;
  if (cutter.Setup(movie, track, false, analysed, true, ProgramSettings.CommercialThreshold)) {
    if (!analysed) cutter.DetermineBlackBars();
    cutter.Run();
    // With 0 the commercials found are left uncut; 1 and 2 both cut and differ in the flag passed
    // on.
    if (ProgramSettings.CommercialCut == 1 || ProgramSettings.CommercialCut == 2)
      cutter.CutAllCommercials(ProgramSettings.CommercialCut == 2);
  }
  // Rebuilt even when Setup failed, so the caller gets a current list in either case.
  objects->clear();
  // The list's end node has no successor and is not an object, so the loop stops before using it.
  for (MinNode* node = track->si_PlayListEntryList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ) {
    auto* object = reinterpret_cast<PlayListEntry*>(node);
    const std::string file = SourceFileOf(object);
    for (const std::string& name : recorded) {
      if (strcasecmp(name.c_str(), file.c_str()) != 0) continue;
      objects->push_back(object);
      if (IsVisual(object) && object->ple_SourceProjekt) SaveVideoDescriptionFile(object->ple_SourceProjekt);
      // One match is enough: two recordings from the same file must not enter an object twice.
      break;
    }
  }
  SetStartAndEndMarkers(movie, start, end);
  views::RedrawProjektViews(movie, 1);
}
