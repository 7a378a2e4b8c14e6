/*
 * Saves, closes, activates and names projects, both media projects and movies. Saving runs from
 * SaveProjektOrSaveAs either straight to SaveProjekt or through the dialog in SaveProjektAs, which
 * ends in SaveProjekt for movies and for media projects that are neither MIDI nor PCF_FILES.
 * Closing goes through CloseProjekt, which sends a movie's window a close message and deletes
 * projects without one. Both kinds are found in the lists of SampleBase, which are copied before a
 * walk.
 */
#include "app/document/ProjektLife.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arranger/storyboard/StoryboardEdit.h"
#include "app/document/CBex4Doc.h"
#include "app/document/MovieRecovery.h"
#include "audio/midi/MidiProjects.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewServices.h"
#include "core/files/Drives.h"
#include "core/files/FileHandles.h"
#include "core/files/NameRules.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "core/system/WindowsVersion.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/edit/ProjektCopy.h"
#include "model/insert/InsertServices.h"
#include "model/media/MediaProjekts.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Mdi.h"
#include "platform/win/Shell.h"
#include "platform/win/StringTable.h"
#include "project/load/ProjectFiles.h"
#include "records/Ranges.h"

// While this is set, CloseMediaProjektsMarkedForClose and CloseAllProjekts close nothing.
bool g_bProgramBusy = false;
// Raised in SaveProjektAs when a movie marked PS_NEW_MOVIE that has no file yet is given one.
int32_t g_nFirstSaveCount = 0;

namespace {

std::string Text(UINT id) {
  std::string text;
  // A missing string shows up as its number, such as "Error #1500", instead of an empty message.
  if (!JxLoadString(id, text)) text = "Error #" + std::to_string(id);
  return text;
}

std::string Format1(UINT id, const std::string& arg) {
  const std::string format = Text(id);
  // Room for the text, the argument and a little more; the string may hold one %s and no other
  // placeholder.
  std::vector<char> buffer(format.size() + arg.size() + 64);
  std::snprintf(buffer.data(), buffer.size(), format.c_str(), arg.c_str());
  return buffer.data();
}

bool Exists(const std::string& path) {
  struct stat st;
  // True for folders as well as files.
  return stat(path.c_str(), &st) == 0;
}

std::string JoinPath(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  // "/movies" and "/movies/" both give "/movies/a.LRF" for "a.LRF"; an empty or null folder gives
  // the bare name.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + (name ? name : "");
}

void StripTrailingSlash(std::string& path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
}

bool IsHD(const ProjektInfo* projekt) { return projekt->pi_CreateFlags & PCF_FILES; }
constexpr uint32_t kMidiProjektFlag = 0x8;
// A MIDI file's project: by its media flag, or by the MIDI track the MIDI
// engine's import gives it.
bool IsMidi(const ProjektInfo* projekt) {
  // Either sign is enough, since the flag may be missing on a project that has the MIDI track.
  return (projekt->pi_CreateFlags & kMidiProjektFlag) || IsMidiProject(projekt);
}

// The projects of a program base list, copied first: closing changes the list.
std::vector<ProjektInfo*> ProjektsOf(MinList* list, int32_t* count) {
  std::vector<ProjektInfo*> all;
  for (ProjektInfo* projekt : NodeRange<ProjektInfo>(list, count)) all.push_back(projekt);
  return all;
}
// The media projects, empty without a program base.
std::vector<ProjektInfo*> MediaProjekts() {
  return SampleBase ? ProjektsOf(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount)
                    : std::vector<ProjektInfo*>{};
}
// The list that holds the movies; callers that need movies only still check pi_Type.
std::vector<ProjektInfo*> OpenProjekts() {
  return SampleBase ? ProjektsOf(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)
                    : std::vector<ProjektInfo*>{};
}

// One track with users is enough to keep CloseProjekt from deleting a media project.
bool AnyTrackInUse(ProjektInfo* projekt) {
  for (SampleInfo* track : NodeRange<SampleInfo>(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos))
    if (track->si_Users > 0) return true;
  return false;
}

CMDIChildWnd* FrameOfProjekt(ProjektInfo* projekt) {
  auto* frame = static_cast<CWnd*>(projekt->pi_Frame);
  // A frame whose window is gone counts as none, so CloseProjekt deletes the movie instead of
  // sending a message to a dead window.
  return frame && ::IsWindow(frame->m_hWnd) ? static_cast<CMDIChildWnd*>(frame) : nullptr;
}

}  // namespace

bool SaveProjekt(ProjektInfo* projekt, int32_t mode) {
  if (!projekt) return false;
  bool ok = false;
  // A media project is written to the path made of its folder and name, so a new name must be set
  // before this is called. The mode matters only for movies.
  if (projekt->pi_Type == PROJEKT_MEDIA)
    ok = SaveProjectFile(projekt, JoinPath(projekt->pi_DirName, projekt->pi_FileName).c_str(), 0, 0) != 0;
  else if (projekt->pi_Type == PROJEKT_MOVIE)
    ok = SaveVirtualProject(projekt, mode);
  // The changes count as saved only after a successful write.
  if (ok) SetProjektChangeCount(projekt, 0);
  return ok;
}

bool SaveMediaProjektIfModified(ProjektInfo* projekt) {
  // Movies and media projects without PCF_FILES get false and nothing is written.
  if (!projekt || projekt->pi_Type != PROJEKT_MEDIA || !IsHD(projekt)) return false;
  if (!SaveProjekt(projekt, 0)) return false;
  SetProjektChangeCount(projekt, 0);
  return true;
}

bool SaveProjektOrSaveAs(ProjektInfo* projekt, int32_t mode) {
  if (!projekt) return false;
  if (HasProjektFile(projekt)) return SaveProjekt(projekt, mode);
  // Without a cancelled pointer the caller cannot tell a cancelled dialog from a failed save; both
  // return false.
  return SaveProjektAs(projekt, mode, nullptr, nullptr);
}

namespace {

// *declined: the user chose not to overwrite (no failure to report).
bool RefuseSaveTarget(const char* path, bool* declined) {
  if (!path) return true;
  // A CD-ROM path is refused with a message and leaves *declined alone, as the user made no choice
  // here.
  if (IsCDROMPath(path)) {
    ShowMessage(Format1(1645, path).c_str());
    return true;
  }
  // Only answer 1 allows the overwrite; every other answer counts as declining.
  if (Exists(path) && Req::AskTwoChoices(Format1(1642, path).c_str(), 1643, 1583) != 1) {
    if (declined) *declined = true;
    return true;
  }
  return false;
}

}  // namespace

// True means the path is refused, so a caller may write only after false.
bool CheckSaveTarget(const char* path) { return RefuseSaveTarget(path, nullptr); }

// Names the full path the project has at the time of the call, so after a failed SaveProjektAs it
// shows the old name, which has been put back by then.
void ShowSaveFailedMessage(ProjektInfo* projekt) {
  if (!projekt) return;
  std::string text = Format1(1500, JoinPath(projekt->pi_DirName, projekt->pi_FileName));
  if (IsWindowsVista(nullptr)) text += Text(7380);
  ShowMessage(text.c_str());
}

// Asks for a name, checks the target and then saves by kind. *cancelled is set when the dialog
// returns no file or the user declines to overwrite; with false and *cancelled unset, the save was
// refused or failed.
bool SaveProjektAs(ProjektInfo* projekt, int32_t mode, const char* presetName, bool* cancelled) {
  if (cancelled) *cancelled = false;
  if (!projekt) return false;
  char suggestion[kProjektPathSize] = {};
  // The preset only fills the dialog's name field; the project keeps its name until the save.
  std::snprintf(suggestion, sizeof(suggestion), "%s", presetName ? presetName : projekt->pi_FileName);

  // The program's own TV folder is no place for a movie the user names.
  std::string folder = projekt->pi_DirName;
  // Both folders lose their trailing slash before they are compared, or "/tv/" and "/tv" would
  // count as different places.
  StripTrailingSlash(folder);
  std::snprintf(projekt->pi_DirName, sizeof(projekt->pi_DirName), "%s", folder.c_str());
  char tvFolder[kProjektPathSize] = {};
  GetProgramFolder(kFolderMyTV, projekt, tvFolder, sizeof(tvFolder), 0);
  std::string tv = tvFolder;
  StripTrailingSlash(tv);
  if (!tv.empty() && strcasecmp(tv.c_str(), folder.c_str()) == 0) {
    char movieFolder[kProjektPathSize] = {};
    GetProgramFolder(kFolderMovie, projekt, movieFolder, sizeof(movieFolder), 0);
    folder = movieFolder;
  }

  UINT filterId = 0;
  // PCF_FILES is tested before MIDI, so a project with both is offered the filter 1515. A type
  // that is neither media nor movie leaves before a dialog opens.
  if (projekt->pi_Type == PROJEKT_MEDIA)
    filterId = IsHD(projekt) ? 1515 : IsMidi(projekt) ? 440 : 1516;
  else if (projekt->pi_Type == PROJEKT_MOVIE)
    filterId = 1517;
  else
    return false;
  // The string table's filters separate with "|"; the dialog wants NULs.
  // The MIDI filter has no text of its own: the MIDI export's stands in.
  std::string filter = filterId == 440 ? GetResStringOrDefault(440, "MIDI files (*.mid)|*.mid|All files (*.*)|*.*||")
                                       : Text(filterId);
  for (char& c : filter)
    if (c == '|') c = '\0';
  const std::string title = Text(1538);

  char file[kProjektPathSize] = {};
  std::snprintf(file, sizeof(file), "%s", suggestion);
  char fileTitle[kProjektPathSize] = {};
  OPENFILENAME ofn{};
  ofn.lStructSize = OPENFILENAME_SIZE;
  // The main window owns the dialog: it stays above it and takes no input
  // meanwhile, also when the dialog opens from another dialog's answer.
  if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->m_hWnd)) ofn.hwndOwner = main->m_hWnd;
  // The structure only points to the filter, title, folder and buffers, so these must live until
  // GetSaveFileName returns.
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  // Goes in with the suggested name and comes back with the path chosen.
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof(file);
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof(fileTitle);
  ofn.lpstrInitialDir = folder.c_str();
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_PATHMUSTEXIST;
  if (!GetSaveFileName(&ofn)) {
    if (cancelled) *cancelled = true;
    return false;
  }
  std::string chosen = file;
  // Declining to overwrite is the user's choice, as a cancelled dialog is:
  // no "cannot save" follows it.
  if (RefuseSaveTarget(chosen.c_str(), cancelled)) return false;

  // The chosen folder and file name.
  std::string chosenFolder, chosenName = chosen;
  // "/movies/Trip.LRF" is split into "/movies" and "Trip.LRF".
  if (const size_t slash = chosen.find_last_of('/'); slash != std::string::npos) {
    chosenFolder = chosen.substr(0, slash);
    chosenName = chosen.substr(slash + 1);
  }
  char path[kProjektPathSize] = {}, name[kProjektPathSize] = {};
  std::snprintf(path, sizeof(path), "%s", chosen.c_str());
  std::snprintf(name, sizeof(name), "%s", chosenName.c_str());
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    // Returns at once: the project keeps its name, folder and change count, since the MIDI file is
    // an export.
    if (IsMidi(projekt) && !IsHD(projekt)) {
      // A MIDI project is not saved as a project: its events are written as a
      // MIDI file at its tempo (the overwrite was asked above).
      return ExportMidi(path, projekt, projekt->pi_BPM, false) == 1;
    }
    if (IsHD(projekt)) {
      SetExtensionHDP(path, true);
      SetExtensionHDP(name, true);
      SetHasProjektFile(projekt, true);
      // The copy is made straight from the chosen path, so this kind does not use the save step
      // below.
      return CopyProjektWithDiskCheck(projekt, path) != 0;
    }
    SetExtensionRAP(path, true);
    SetExtensionRAP(name, true);
  }
  // What the project was called and whether it had a file: a save that fails
  // leaves both as they were, so it is neither renamed nor taken for saved.
  const std::string oldName = projekt->pi_FileName, oldFolder = projekt->pi_DirName;
  // Must be read before the save, which sets the flag.
  const bool hadFile = HasProjektFile(projekt);
  // Flag, name and folder are set before SaveProjekt because that builds a media project's path
  // from them. As a lambda it can be run here or handed to SaveRenamingNewMovieMediaProjekts.
  const auto save = [&] {
    SetHasProjektFile(projekt, true);
    SetProjektFileName(projekt, name);
    std::snprintf(projekt->pi_DirName, sizeof(projekt->pi_DirName), "%s", chosenFolder.c_str());
    return SaveProjekt(projekt, mode);
  };
  bool ok = false;
  if (projekt->pi_Type != PROJEKT_MEDIA) {
    SetExtensionLRF(path, true);
    SetExtensionLRF(name, true);
    // Taken before the flag is set a few steps below; afterwards each save would look like a later
    // one.
    const bool firstSave = !HasProjektFile(projekt);
    if (firstSave && (projekt->pi_StateFlags & PS_NEW_MOVIE)) ++g_nFirstSaveCount;
    SetHasProjektFile(projekt, true);
    views::RedrawProjektViews(projekt, 1);
    // The recordings a new movie made follow its name, unless its save fails.
    ok = firstSave ? SaveRenamingNewMovieMediaProjekts(projekt, name, save) : save();
  } else {
    ok = save();
  }
  // A movie never saved had its automatic copies in the recovery folder;
  // now its own file holds its work.
  if (ok && !hadFile && projekt->pi_Type == PROJEKT_MOVIE)
    ForgetNeverSavedMovieCopies(oldFolder.c_str(), oldName.c_str());
  // Undoes what the save step set: flag, name and folder go back together.
  if (!ok) {
    SetHasProjektFile(projekt, hadFile);
    SetProjektFileName(projekt, oldName.c_str());
    std::snprintf(projekt->pi_DirName, sizeof(projekt->pi_DirName), "%s", oldFolder.c_str());
  }
  // Refreshed after a possible undo, so the displays show the name that finally holds.
  RefreshProjektsUsingMediaProjekt(projekt, false);
  views::UpdateProjektInfoText(projekt, 0);
  // The document's path and title change only after a successful save.
  if (CBex4Doc* doc = ok ? FindDocumentOfProjekt(projekt) : nullptr) {
    doc->SetPathName(JoinPath(projekt->pi_DirName, projekt->pi_FileName).c_str(), FALSE);
    doc->SetTitle(projekt->pi_FileName);
  }
  return ok;
}

// For a movie, true means that closing was started, not that the movie is gone: its window handles
// WM_CLOSE itself. For a media project, true means it was deleted.
bool CloseProjekt(ProjektInfo* projekt) {
  if (!projekt) return false;
  if (projekt->pi_Type == PROJEKT_MOVIE) {
    if (CMDIChildWnd* frame = FrameOfProjekt(projekt)) {
      frame->SendMessage(WM_CLOSE, 0, 0);
      return true;
    }
    // A movie without a view that is being played is not deleted under the playback; the playback
    // is stopped instead.
    if (GetCurrentProject() == projekt && PlaybackIsPlaying.load() && !projekt->pi_BexView)
      StopPlayback(65);
    else
      DeleteProjekt(projekt);
    return true;
  }
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    // A project shown in the preview or with a track in use stays, and the caller gets false.
    if (preview::GetPreviewProject() == projekt || AnyTrackInUse(projekt)) return false;
    DeleteProjekt(projekt);
    return true;
  }
  return false;
}

// Closes the marked media projects that are free by now. Those still in use keep their mark, so a
// later call tries them again.
void CloseMediaProjektsMarkedForClose() {
  if (g_bProgramBusy) return;
  for (ProjektInfo* projekt : MediaProjekts())
    if ((projekt->pi_StateFlags & PS_MARKED_FOR_CLOSE) && projekt != GetCurrentProject()) CloseProjekt(projekt);
}

// Handles media projects only, and leaves the current project and those in use. The result tells
// whether the program was busy, not whether all were closed.
bool CloseAllProjekts() {
  if (g_bProgramBusy) return true;
  for (ProjektInfo* projekt : MediaProjekts())
    if (projekt != GetCurrentProject()) CloseProjekt(projekt);
  return false;
}

// The order matters: preview objects, clipboard cells and movies go first, because CloseProjekt
// refuses media projects whose tracks still have users.
bool CloseEverything() {
  if (const InsertServices& insert = GetInsertServices(); insert.removeSmartPreviewObjects)
    insert.removeSmartPreviewObjects();
  // Cells on the storyboard's clipboard hold their media projects.
  FreeStoryboardClipboard();
  for (ProjektInfo* projekt : OpenProjekts()) CloseProjekt(projekt);
  CloseAllProjekts();
  char folder[kProjektPathSize] = {};
  GetProgramFolder(kFolderSampleData, nullptr, folder, sizeof(folder), 0);
  std::string base = folder;
  StripTrailingSlash(base);
  // Deletes the temporary TempReplay files in the sample data folder, as far as they exist.
  for (const char* ext : {".JXV", ".WAV", ".AVD", ".HDP", ".H0"}) {
    const std::string path = base + "/TempReplay" + ext;
    if (Exists(path)) DeleteFileChecked(path.c_str(), FALSE);
  }
  // Judged by what the lists still hold, as the single closes do not tell this reliably. Without a
  // program base nothing is open.
  return !SampleBase || (SampleBase->sb_ProjektCount == 0 && SampleBase->sb_PLProjektCount == 0);
}

void ActivateProjektWindow(ProjektInfo* projekt) {
  if (!projekt) return;
  if (CMDIChildWnd* frame = FrameOfProjekt(projekt)) {
    // The frame's parent is the MDI client window, which takes WM_MDIACTIVATE with the child to
    // bring forward.
    HWND client = ::GetParent(frame->m_hWnd);
    if (client) ::SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
  }
}

// Gives the lowest number from 1 to 99 that no open movie uses, or 0 when all are taken. With
// "Trip_01.LRF" and "Trip_03.LRF" open, "Trip_" gets 2. Case and extension do not count, and files
// on disk are not looked at.
int32_t FindFreeProjektNumber(const char* baseName) {
  const std::string base = baseName ? baseName : "";
  std::vector<ProjektInfo*> movies = OpenProjekts();
  for (int32_t number = 1; number <= 99; ++number) {
    char name[kProjektPathSize];
    std::snprintf(name, sizeof(name), "%s%02d", base.c_str(), number);
    bool taken = false;
    for (ProjektInfo* movie : movies) {
      std::string fileName = movie->pi_FileName;
      if (const size_t dot = fileName.find_last_of('.'); dot != std::string::npos) fileName.resize(dot);
      if (movie->pi_Type == PROJEKT_MOVIE && strcasecmp(fileName.c_str(), name) == 0) taken = true;
    }
    if (!taken) return number;
  }
  return 0;
}

// Raises the number at the end of a file name until the name is free, and writes it to result.
// "Take7.wav" goes on with "Take8.wav", "Take007.wav" with "Take008.wav" and "Take.wav" with
// "Take1.wav". False on bad arguments or when no free name turns up within 1000 rounds.
bool MakeUniqueFileName(char* result, int32_t size, const char* path, bool checkOpenMovies, bool checkFiles,
                        bool raiseOnce, bool withoutFolder) {
  if (!result || size <= 0 || !path) return false;
  std::string folder, name = path, ext;
  if (const size_t slash = name.find_last_of('/'); slash != std::string::npos) {
    folder = name.substr(0, slash + 1);
    name = name.substr(slash + 1);
  }
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
    ext = name.substr(dot);
    name.resize(dot);
  }
  size_t digitsAt = name.size();
  // At most six digits count as the number, which keeps it well within a long; digits before them
  // stay in the stem.
  while (digitsAt > 0 && name.size() - digitsAt < 6 && std::isdigit(static_cast<unsigned char>(name[digitsAt - 1])))
    --digitsAt;
  const std::string stem = name.substr(0, digitsAt);
  // The width is kept as a minimum, so "Take99" is followed by "Take100".
  const int digits = std::max(1, static_cast<int>(name.size() - digitsAt));
  long number = digitsAt < name.size() ? std::strtol(name.c_str() + digitsAt, nullptr, 10) : 0;

  const std::vector<ProjektInfo*> movies = checkOpenMovies ? OpenProjekts() : std::vector<ProjektInfo*>{};
  auto isFree = [&](const std::string& candidate) {
    for (ProjektInfo* movie : movies)
      if (movie->pi_Type == PROJEKT_MOVIE && strcasecmp(movie->pi_FileName, (candidate + ext).c_str()) == 0)
        return false;
    if (checkFiles) {
      std::error_code error;
      const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
      for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string file = entry.path().filename().string();
        // Compares only the beginning and ignores the extension: an existing "Take1.hdp" or
        // "Take10.wav" makes "Take1" count as taken.
        if (strncasecmp(file.c_str(), candidate.c_str(), candidate.size()) == 0) return false;
      }
    }
    return true;
  };
  std::string candidate = name;
  for (int round = 0; round < 1000; ++round) {
    // With raiseOnce the given name is skipped untested, so the result always carries a raised
    // number.
    if (!(raiseOnce && round == 0) && isFree(candidate)) {
      const std::string out = withoutFolder ? candidate + ext : folder + candidate + ext;
      std::snprintf(result, size, "%s", out.c_str());
      return true;
    }
    char numbered[32];
    std::snprintf(numbered, sizeof(numbered), "%0*ld", digits, ++number);
    candidate = stem + numbered;
  }
  return false;
}

namespace {

// Percent-encoding of a mailto field: everything but the unreserved characters.
std::string MailEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned, so that bytes above 127 give valid indexes into kHex. A space, 0x20, becomes
  // "%20".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

bool SendDocumentFileByMail(CDocument* document, const char* path) {
  if (!document || !path || !*path) return false;
  document->SetModifiedFlag(FALSE);
  document->SetPathName(path, FALSE);
  std::string name = path;
  if (const size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  std::error_code error;
  // Made absolute because the mail program may run in another working folder.
  const std::string full = std::filesystem::absolute(path, error).lexically_normal().string();
  // The mail programs that take an attachment from a link read "attach".
  const std::string link = "mailto:?subject=" + MailEncode(name) + "&attach=" + MailEncode(full);
  // ShellExecute reports success with a value above 32. That means the link was passed on, not
  // that a mail was sent.
  return reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}
