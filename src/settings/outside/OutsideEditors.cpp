/*
 * Starts the outside editors, hands them files and brings edited pictures back into the open
 * movies. A picture goes through HandOffPictureToDraVik to StartOutsideEditor and, once the editor
 * runs, into the Watched list with its last-write time. CheckExternallyEditedPictures later
 * compares that time with the file, reloads a newer picture and lets ReplaceMediaProjekt switch
 * the objects over. Sound takes another way: it is exported as a wave file, and the file's name is
 * sent to a connected companion through the functions in the service slot.
 */
#include "settings/outside/OutsideEditors.h"

#include "arranger/view/MovieServices.h"
#include "audio/output/BlockRenderer.h"
#include "core/files/NameRules.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "explorer/entry/ExplorerEntry.h"
#include "export/vidx_export/ExportOperations.h"
#include "gui/layout/BexFileDialog.h"
#include "model/records/PlaybackServices.h"
#include "platform/mfc/FormatText.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "model/edit/BlockOperations.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/User.h"
#include "platform/win/ProgramStart.h"
#include "core/memory/ProgramBase.h"
#include "model/records/ProjectStoreServices.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/ProjektSizeTempo.h"
#include "videofx/video4/PictureSettings.h"
#include "videofx/video4/VideoEffectCommands.h"
#include "model/records/ViewServices.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "settings/dialogs/ProgramSettingsDialog.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

ServiceSlot<OutsideEditorServices>& OutsideEditorServiceSlot() {
  static ServiceSlot<OutsideEditorServices> slot;
  return slot;
}

OutsideEditorServices SetOutsideEditorServices(const OutsideEditorServices& services) {
  return OutsideEditorServiceSlot().Exchange(services);
}

namespace {

// Milliseconds. CheckExternallyEditedPictures sleeps this long on its caller's thread.
int g_settleMs = 1000;

// A slot without the count function reads as nobody connected, so callers need no null check.
size_t ConnectedPeers() {
  auto* count = OutsideEditorServiceSlot().Get().connectedPeerCount;
  return count ? count() : 0;
}

// The reasons of a failed start this system can give.
const char* StartFailureText(int result) {
  switch (result) {
    case 0:
      return GetResStringOrDefault(
          234, "System was out of memory, executable file was corrupt, or relocations were invalid.");
    case 2:
      return GetResStringOrDefault(235, "File not found");
    case 3:
      return GetResStringOrDefault(236, "Path not found");
    case 5:
      return GetResStringOrDefault(
          237, "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error.");
    // Other codes have no reason text; the message then shows the command line alone.
    default:
      return "";
  }
}

char* EditorPath(OutsideEditor editor) {
  return editor == OutsideEditor::Photo ? ProgramSettings.PhotoEditorPath : ProgramSettings.MusicEditorPath;
}

// True also guarantees that ple_SourceProjekt is not null, which callers rely on when they pass it
// to MediaFile.
bool PictureObject(const PlayListEntry* object) {
  return object && object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_PICTURE) &&
         object->ple_SourceProjekt;
}

std::string MediaFile(const ProjektInfo* media) {
  std::string folder = media->pi_DirName, name = media->pi_FileName;
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A picture handed to the photo editor: its media project (the mark belongs
// to it) and the last-write time its objects have seen.
struct WatchedPicture {
  ProjektInfo* media = nullptr;
  std::string file;
  bool timeKnown = false;
  int64_t time = 0;
};
std::vector<WatchedPicture>& Watched() {
  static std::vector<WatchedPicture> watched;
  return watched;
}

// The time is in nanoseconds, so two saves within one second can still differ: 2 s and 5 ns give
// 2000000005. On failure *time keeps its old value.
bool LastWriteTime(const std::string& file, int64_t* time) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  *time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// Whether the watched media project is still one of the program's, for the
// same file: a closed one is freed, and its place may hold another by now.
bool StillWatchable(const WatchedPicture& watch) {
  if (!SampleBase) return false;
  // watch.media may point to freed memory, so it is only compared with the listed projects. The
  // file name is read from the list's own entry, after the pointers match.
  for (MinList* list : {&SampleBase->sb_ProjektList, &SampleBase->sb_PLProjektList})
    for (ProjektInfo* p : ProjektsIn(list))
      if (p == watch.media) return strcasecmp(MediaFile(p).c_str(), watch.file.c_str()) == 0;
  return false;
}

// Erasing moves the later entries, so a pointer from WatchOf must not be kept across this call.
void DropClosedPictures() {
  auto& watched = Watched();
  watched.erase(std::remove_if(watched.begin(), watched.end(), [](const WatchedPicture& w) { return !StillWatchable(w); }),
                watched.end());
}

// The result points into the vector and holds only until an entry is added or erased. Null means
// not watched yet.
WatchedPicture* WatchOf(const ProjektInfo* media, const std::string& file) {
  for (WatchedPicture& watch : Watched())
    if (watch.media == media && strcasecmp(watch.file.c_str(), file.c_str()) == 0) return &watch;
  return nullptr;
}

// Several objects may show the same media project; they share one entry, because WatchOf finds the
// one the first object added. If the file's time can't be read, a new entry keeps timeKnown false,
// and the first time read later counts as a change.
void WatchHandedOutPicture(ProjektInfo* movie, const std::string& picture) {
  DropClosedPictures();
  int64_t time = 0;
  const bool found = LastWriteTime(picture, &time);
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track)) {
      if (!PictureObject(object) || strcasecmp(MediaFile(object->ple_SourceProjekt).c_str(), picture.c_str()) != 0)
        continue;
      WatchedPicture* watch = WatchOf(object->ple_SourceProjekt, picture);
      if (!watch) {
        Watched().push_back({object->ple_SourceProjekt, picture});
        // The address is taken after push_back, which may move the whole vector.
        watch = &Watched().back();
      }
      if (found) {
        watch->timeKnown = true;
        watch->time = time;
      }
    }
}

}  // namespace

// Works through all tracks of all open movies, since one media project can be used in many places.
// A null argument or a missing SampleBase leaves everything as it was.
void ReplaceMediaProjekt(ProjektInfo* old, ProjektInfo* replacement) {
  if (!SampleBase || !old || !replacement) return;
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList)) {
    bool replaced = false;
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track)) {
        if (object->ple_SourceProjekt != old) continue;
        object->ple_SourceProjekt = replacement;
        // The source track at the same place of the new media project.
        auto oldTracks = TracksOf(old);
        auto newTracks = TracksOf(replacement);
        auto o = oldTracks.begin();
        // Both track lists are walked in step: an object on the old project's second track gets
        // the replacement's second track.
        for (auto n = newTracks.begin(); o != oldTracks.end() && n != newTracks.end(); ++o, ++n)
          if (object->ple_SourceSample == *o) {
            // The use counts follow the object: with 3 users on the old track and 0 on the new
            // one, one move leaves 2 and 1.
            ++(*n)->si_Users;
            --(*o)->si_Users;
            object->ple_SourceSample = *n;
            replaced = true;
            break;
          }
        // A looped object keeps its loop over the new media's length.
        if ((object->ple_Flags & PLE_LOOPED) && !IsObjectOfKind16000(object)) {
          object->ple_OrigLoopEnd = replacement->pi_Size;
          AdaptObjectToProjektTempo(movie, object, 0);
        }
        // A picture takes the effects stored beside the new one.
        if (object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_PICTURE)) {
          vfx::ResetObjectVideoEffects(object, true);
          vfx::ReadObjectVideoEffects(object, 0, nullptr);
        }
        object->ple_Flags |= PLE_CHANGED;
      }
    // One redraw per movie, after its last object, rather than one per object.
    if (replaced) views::RedrawProjektViews(movie, 0);
  }
}

// Closed projects are dropped first, so the media pointers used below belong to projects that are
// still listed. The loop ends at the first picture it tries to reload, even when that load fails.
void CheckExternallyEditedPictures() {
  DropClosedPictures();
  for (size_t i = 0; i < Watched().size(); ++i) {
    WatchedPicture& watch = Watched()[i];
    int64_t time = 0;
    // A file that is missing for the moment stays in the list and is looked at again on the next
    // call.
    if (!LastWriteTime(watch.file, &time)) continue;
    if (watch.timeKnown && time <= watch.time) continue;
    watch.timeKnown = true;
    // The time is noted before the load. A picture that fails to load is therefore not tried again
    // until its file gets a newer time.
    watch.time = time;
    // The editor may still be writing.
    std::this_thread::sleep_for(std::chrono::milliseconds(g_settleMs));
    ProjektInfo* reloaded = projectfiles::LoadProjectFile(watch.file.c_str(), 5, nullptr, 2, 0, -1, 120.0f, nullptr);
    if (!reloaded) return;
    SetHasProjektFile(reloaded, true);
    // watch refers to the vector element erased below, so the pointer needed afterwards is copied
    // out first.
    ProjektInfo* old = watch.media;
    const std::string file = watch.file;
    Watched().erase(Watched().begin() + static_cast<std::ptrdiff_t>(i));
    ReplaceMediaProjekt(old, reloaded);
    return;
  }
}

void SetPictureSettleTimeForTests(int milliseconds) { g_settleMs = milliseconds; }

// The checks run from the outside in, so that a failure gets its most exact code. For /opt/x/edit
// a missing file gives 2 when /opt/x exists and 3 when it does not; a bare name such as edit has
// no folder to test and gives 2.
int StartResultOf(const std::string& path, const std::vector<std::string>& arguments) {
  if (path.empty()) return 2;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    return folder.empty() || std::filesystem::is_directory(folder, error) ? 2 : 3;
  }
  if (!JxIsExecutableFile(path)) return 5;
  return JxStartProgram(path, arguments) ? kStartSucceeded : 0;
}

int ShowWinExecError(int result, const char* commandLine) {
  // Codes from 32 up mean success, as with WinExec, so kStartSucceeded (33) shows nothing.
  if (result >= 32) return 0;
  const std::string text = std::string(commandLine ? commandLine : "") + "\n" + StartFailureText(result);
  return ShowMessage(text.c_str());
}

// Task 3 with /a/b.jpg gives -assi, 3, /a/b.jpg. Both 0 (no preselection) and -1 give the picture
// alone.
std::vector<std::string> DraVikArguments(int task, const std::string& picture) {
  if (task < 1) return {picture};
  return {"-assi", std::to_string(task), picture};
}

// Text for messages only; the start itself gets the argument list. The program is quoted in any
// case, an argument when it is empty or holds a blank: "/opt/edit" -assi 3 "/a/my b.jpg".
std::string CommandLineText(const std::string& program, const std::vector<std::string>& arguments) {
  auto quoted = [](const std::string& text) {
    return text.find(' ') == std::string::npos && !text.empty() ? text : "\"" + text + "\"";
  };
  std::string line = "\"" + program + "\"";
  for (const std::string& argument : arguments) line += " " + quoted(argument);
  return line;
}

bool StartOutsideEditor(OutsideEditor editor, const char* path, const std::vector<std::string>& arguments) {
  std::string program = path ? path : "";
  // Round 0 tries the given path, round 1 the one from the settings. A missing program shows no
  // message in round 0; one that is executable but fails to start shows its reason first and then
  // opens the settings too.
  for (int round = 0;; ++round) {
    const bool installed = JxIsExecutableFile(program);
    const int result = StartResultOf(program, arguments);
    if (result >= kStartSucceeded) return true;
    // A program that is not installed goes straight to the settings; after
    // them the reason is shown, and the settings are not offered again.
    if (installed || round > 0) ShowWinExecError(result ? result : 0, CommandLineText(program, arguments).c_str());
    if (round > 0) return false;
    const bool configured =
        editor == OutsideEditor::Photo ? ConfigureExternalPaintProgram(true) : ConfigureExternalWaveEditor(true);
    if (!configured) return false;
    // The path is read again because the settings dialog may have changed it; the caller's path is
    // not used a second time.
    program = EditorPath(editor);
  }
}

bool HandOffPictureToDraVik(ProjektInfo* movie, const char* path, int task) {
  if (!movie) return false;
  PlayListEntry* object = FindFirstSelectedObject(movie);
  if (!PictureObject(object)) return false;
  // The name is copied here, before a start that may open the settings dialog in between.
  const std::string picture = MediaFile(object->ple_SourceProjekt);
  if (!path || !*path) return false;
  if (!StartOutsideEditor(OutsideEditor::Photo, path, DraVikArguments(task, picture))) return false;
  // Only a picture whose editor started is watched; a failed start leaves the list alone.
  WatchHandedOutPicture(movie, picture);
  return true;
}

bool StartDraVikForScanning(ProjektInfo* movie, const char* path) {
  (void)movie;
  if (!path || !*path) return false;
  return StartOutsideEditor(OutsideEditor::Photo, path, {});
}

void ExportMovieAudioToMusicEditor(ProjektInfo* movie) {
  if (movie && playback::IsPlaying(movie)) {
    playback::StopPlaybackAndSetCursor(nullptr, true);
    return;
  }
  if (!CheckProjektIsMovie(movie)) return;
  constexpr int kTitle = 402, kFilter = 1518, kExists = 1642, kOverwriteButton = 1643, kKeepFileButton = 1583;
  char name[MAX_PATH] = {}, folder[MAX_PATH] = {}, path[MAX_PATH] = {};
  std::snprintf(name, sizeof name, "%s", movie->pi_FileName);
  SetExtensionWAV(name, true);
  GetProgramFolder(kFolderExport, movie, folder, sizeof folder, 1);
  // Repeats until a name is free or the user agrees to overwrite. Otherwise the refused name and
  // its folder are offered again as the starting point.
  for (;;) {
    if (ShowFileDialog(path, kTitle, folder, name, kFilter, kFileDialogForceSave) != 1 || !path[0]) return;
    SetProgramFolderPath(kFolderExport, movie, folder, nullptr);
    // The extension is set before the existence test, so the question concerns the file that will
    // really be written.
    SetExtensionWAV(path, true);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) break;
    const std::string question = JxFormat(GetResStringOrDefault(kExists, ""), path);
    if (AskTwoChoices(question.c_str(), kOverwriteButton, kKeepFileButton) == 1) break;
    std::snprintf(name, sizeof name, "%s", std::filesystem::path(path).filename().c_str());
  }
  LONGLONG start = 0, length = 0;
  GetExportRange(movie, &start, &length, 0, 0);
  // An empty export range ends here, before a file is written.
  if (length <= 0) return;
  if (ExportMovieToWave(movie, path, false, static_cast<int32_t>(start), static_cast<int32_t>(length)) != 1) return;
  ExplorerRevealFile(path);
  HandOffToMusicEditor(path);
}

bool HandOffToMusicEditor(const char* file) {
  if (!file || !*file) return false;
  bool started = ConnectedPeers() > 0;
  // Skipped when a companion is already connected, so no second editor is started.
  if (!started) started = StartOutsideEditor(OutsideEditor::Music, ProgramSettings.MusicEditorPath, {});
  // The editor announces itself over the local channel; its message arrives
  // through the queue.
  for (int i = 0; started && ConnectedPeers() == 0 && i < 1000; ++i) {
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
    if (ConnectedPeers() > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto* send = OutsideEditorServiceSlot().Get().sendFileNameToPeers;
  // The count is asked again because the wait may have run out. True needs at least one companion
  // that took the name.
  return send && ConnectedPeers() > 0 && send(file) > 0;
}
