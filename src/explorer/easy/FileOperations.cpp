// The explorer's work on the files of its current list: copy and paste
// through the desktop clipboard, delete and rename with the side files that
// the program keeps beside a media file, and the lists brought up to date.
#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "audio/preview/PreviewServices.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/thumbs/FileKinds.h"
#include "formats/import/Recognisers.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "core/memory/ProgramBase.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "project/names/ProjectFinder.h"
#include "project/names/SideFileNames.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace fs = std::filesystem;

namespace {

// The button ids kTextYes and kTextOnlySelectedFiles go to AskTwoChoices as numbers, the other ids
// are turned into text by ResText. An id without a case in ResText has no words to fall back on.
constexpr int kTextYes = 1647;
constexpr int kTextOnlySelectedFiles = 2527;
constexpr int kTextRenameSideFiles = 2530;
constexpr int kTextDeleteSideFiles = 2531;
constexpr int kTextFileInUse = 3577;
constexpr int kTextMovieInUse = 333;
constexpr int kTextAlreadyExists = 1779;
constexpr const char* kIllegalNameText = "Illegal character(s) used.\n(Characters /\\:=?<>| are not allowed)";

// Removes just the "fs::" scheme: "fs::/m/a.wav" becomes "/m/a.wav", while "db::" and "oa::"
// locations come back unchanged. A path that is already plain passes through, so callers may apply
// it more than once.
std::string Plain(const std::string& path) { return path.rfind("fs::", 0) == 0 ? path.substr(4) : path; }

// The link itself is asked, not its target, so a dangling symbolic link still counts as there. A
// path that cannot be read for another reason, such as missing rights, counts as there too; just a
// definite "not found" or an empty path gives false.
bool Exists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// Equal text is enough, even for files that do not exist. Otherwise both must be there and the
// file system decides, so two spellings or links that lead to one file are the same. An error in
// that comparison leaves the result false.
bool SamePath(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || (Exists(a) && Exists(b) && fs::equivalent(a, b, error));
}

// Whether an open movie has an object of the file or of a media project made from it.
bool IsUsedByOpenMovie(const std::string& path) {
  // Without SampleBase there is no list of movies to walk, so no file counts as used.
  if (!SampleBase) return false;
  for (ProjektInfo* movie : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)) {
    for (PlayListEntry* object : MovieObjectsOf(movie)) {
      if (SamePath(object->ple_SourceFileName, path)) return true;
      // An object may play a media project instead of the file; then the file the project was made
      // from counts as used as well.
      if (object->ple_SourceProjekt && SamePath(object->ple_SourceProjekt->pi_SourceFileName, path)) return true;
    }
  }
  return false;
}

// The string's text, or the program's own words where the table lacks it.
std::string ResText(int id) {
  switch (id) {
    case kTextFileInUse:
      return GetResStringOrDefault(id, "The file %s\ncannot be deleted, because it is used in an open movie.");
    case kTextMovieInUse:
      return GetResStringOrDefault(id, "Cannot delete the movie because it is in use.");
    case kTextAlreadyExists:
      return GetResStringOrDefault(id, "File or folder already exists.");
    case kTextRenameSideFiles:
      return GetResStringOrDefault(
          id, "Some of the selected files have internal project files. Do you want to rename these files as well?");
    case kTextDeleteSideFiles:
      return GetResStringOrDefault(
          id, "Some of the selected files have internal project files. Do you want to delete these files as well?");
    default:
      return GetResStringOrDefault(id, "");
  }
}

// The path is joined in at the first "%s" instead of being passed to a printf call, so a percent
// sign in a file name stays as it is. A translated text that lacks "%s" is returned without the
// path.
std::string FormatWithPath(int id, const std::string& path) {
  const std::string format = ResText(id);
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + path + format.substr(at + 2);
}

// The folder a path lies in, as a location of its scheme.
std::string ParentLocation(const std::string& path) {
  // Final separators go first, so that a folder yields its parent and not itself: "fs::/m/a/"
  // gives "fs::/m/". The result keeps its scheme and its last separator; "/" stays "/", and a text
  // without a separator gives an empty string.
  std::string text = path;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const size_t slash = text.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return text.substr(0, slash + 1);
}

}  // namespace

// ---- side files ----------------------------------------------------------------------------------

namespace {

// The side files named after `path`; whether a video has sound is read from
// `content` (the same file, perhaps under its new name).
void CollectCompanionFilesOf(const std::string& path, const std::string& content,
                             std::vector<std::string>* companions) {
  // Collects names, not proven files: some are checked with Exists here, others are merely formed
  // from the path. Callers therefore test each companion before they rename or delete it.
  if (!companions) return;
  const std::string file = Plain(path);
  const int32_t code = GetFileKindCode(file.c_str());
  char name[MAX_PATH] = {};
  if (code >= 39 && code <= 116) {
    char description[MAX_PATH] = {};
    if (GetAVDFileName(description, file.c_str(), 1) && Exists(description)) companions->push_back(description);
    char project[MAX_PATH] = {};
    char second[MAX_PATH] = {};
    // The search for the project starts from the description's name when one was formed, even if
    // no such file was found on disk, else from the media file itself.
    CProjectFinder finder(description[0] ? description : file.c_str());
    if (SUCCEEDED(finder.FindProjectOfDescription(project, second)) && project[0] && Exists(project)) {
      companions->push_back(project);
      // The second name can be the media file itself; listing it would make the file its own
      // companion.
      if (second[0] && !SamePath(second, file)) companions->push_back(second);
      // With a project found, the H0 name is derived from the project's path. Without one, the
      // branch below derives it from the media file, and just when that file has sound.
      if (GetH0FileName(name, project, 0)) companions->push_back(name);
    } else if (HasAudioTrack(Plain(content).c_str())) {
      if (MakeHDPOrWAVSideName(name, file.c_str(), 0)) companions->push_back(name);
      if (GetH0FileName(name, file.c_str(), 0)) companions->push_back(name);
    }
  } else if (code == 0) {
    // The last extension is cut off before the new ones are added: "/m/clip.abc" gives
    // "/m/clip.HDP" and "/m/clip.H0".
    const fs::path base = fs::path(file).replace_extension();
    companions->push_back(base.string() + ".HDP");
    companions->push_back(base.string() + ".H0");
  }
}

}  // namespace

// Path and content are the same here because the file still has its name. DeleteSelection relies
// on this and collects before it deletes anything.
void CExplorerConfigEasy::CollectCompanionFiles(const std::string& path, std::vector<std::string>* companions) {
  CollectCompanionFilesOf(path, path, companions);
}

// Looks up the side files by the old name and gives them the title of the new one. The old path is
// needed because the companions on disk still carry that name.
void CExplorerConfigEasy::RenameCompanionFiles(const std::string& oldPath, const std::string& newPath) {
  std::vector<std::string> companions;
  // Called after the file's own rename: its content is read under the new name.
  CollectCompanionFilesOf(oldPath, Exists(Plain(oldPath)) ? oldPath : newPath, &companions);
  if (companions.empty()) return;
  // Any answer but the first choice leaves the side files under their old names.
  if (AskTwoChoices(ResText(kTextRenameSideFiles).c_str(), kTextYes, kTextOnlySelectedFiles) != 1) return;
  const std::string title = fs::path(Plain(newPath)).stem().string();
  for (const std::string& companion : companions) {
    if (!Exists(companion)) continue;
    const fs::path from(companion);
    // Each companion stays in its own folder and keeps its own extension; just the title changes.
    // With the new path "/m/b.wav", the companion "/m/a.H0" becomes "/m/b.H0".
    const fs::path to = from.parent_path() / (title + from.extension().string());
    RenameFileOrFolder(from.string(), to.string());
  }
}

// ---- copy, paste, delete -------------------------------------------------------------------------

void CExplorerConfigEasy::CopySelectionToClipboard() {
  // Puts plain local paths on the clipboard, since the schemes have a meaning in the explorer
  // alone. An album's entries are first resolved to local files; in other locations the selected
  // paths just lose "fs::".
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list) return;
  std::vector<std::string> files;
  if (IsOnlineAlbumLocation()) {
    // The album's files as the local files they were fetched into.
    for (CJX_JXTLCViewItem* item = list->GetFirstSelectedItem(); item; item = list->GetNextSelectedItem(item)) {
      CJXExplorerFileEntry* entry = list->GetItemEntry(item);
      if (!entry) return;
      std::string local = entry->GetFullPath();
      ResolveItemPath(item, &local);
      // ResolveItemPath may have replaced the path by that of a local copy. An entry without a
      // file on disk is left out, and the others are still copied.
      if (Exists(local)) files.push_back(local);
    }
  } else {
    list->GetSelectedPaths(&files);
    for (std::string& file : files) file = Plain(file);
  }
  // With nothing to copy the clipboard keeps what it held.
  if (files.empty()) return;
  JxSetClipboardFiles(files, false);
}

void CExplorerConfigEasy::PasteFromClipboard() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* folder = list ? GetCurrentLocation(list) : nullptr;
  // Files can be pasted into a container alone; a missing list or location ends here as well.
  if (!folder || !folder->IsContainer()) return;
  std::vector<std::string> files;
  bool cut = false;
  if (!JxGetClipboardFiles(&files, &cut) || files.empty()) return;
  if (IsOnlineAlbumLocation()) {
    // Into the album the files are uploaded; the local ones stay where they
    // are. The album shown is read again to list what it holds now.
    if (PasteFilesIntoAlbum(files)) list->Refresh();
    return;
  }
  std::string target = GetCurrentLocationText(list);
  // Database and album locations are no folders on disk, so the file operation below cannot take
  // them as its target.
  if (target.rfind("db::", 0) == 0 || target.rfind("oa::", 0) == 0) return;
  target = Plain(target);
  ExplorerFileOperation operation;
  operation.files = files;
  // The files may come from several folders: the first one's counts.
  operation.sourceFolder = ParentLocation(files.front());
  operation.targetFolder = target;
  operation.operation = cut ? kFileOpMove : kFileOpCopy;
  operation.confirm = 1;
  // The cut paths are taken off the clipboard before the move, because they name places the files
  // are about to leave. A second paste would otherwise try to move them again. Copied files stay
  // on the clipboard and can be pasted repeatedly.
  if (cut) JxEmptyClipboard();
  // Updates are held back while the files change and are let go afterwards. The two calls belong
  // together: a return added between them would leave updates suspended.
  SetUpdatesSuspended(true);
  RunFileOperation(operation);
  SetUpdatesSuspended(false);
}

// Narrows the selection to files that are not in use, offers to add their side files, moves the
// lists off the selected folders, ends the preview and then runs one delete operation. An online
// album takes its own way at the top and none of these steps.
void CExplorerConfigEasy::DeleteSelection() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (list && IsOnlineAlbumLocation()) {
    if (DeleteSelectedAlbumFiles()) list->Refresh();
    return;
  }
  // The command's state is asked here too, so a call that did not come through an enabled menu
  // item or button does nothing.
  if (!list || !(GetCommandState(kCmdDelete) & kCommandEnabled)) return;
  CJXExplorerFileEntry* folder = GetCurrentLocation(list);
  if (!folder || !folder->IsContainer()) return;
  std::vector<std::string> files;
  list->GetSelectedPaths(&files);
  for (std::string& file : files) file = Plain(file);
  // A file an open movie uses stays, after a message that names it; so does
  // the file of a movie that is loaded.
  for (size_t i = 0; i < files.size();) {
    const fs::path file(files[i]);
    // A movie file is looked up among the loaded movies by name and folder, the extension in any
    // letter case. Other files are searched for among the objects of the open movies.
    if (strcasecmp(file.extension().c_str(), ".LRF") == 0) {
      const std::string folder = file.parent_path().string() + "/";
      if (!FindLoadedProjekt(file.filename().c_str(), folder.c_str(), 2, nullptr)) {
        ++i;
        continue;
      }
      ShowMessageTyped(ResText(kTextMovieInUse).c_str(), MB_OK | MB_ICONERROR);
    } else {
      if (!IsUsedByOpenMovie(files[i])) {
        ++i;
        continue;
      }
      ShowMessageTyped(FormatWithPath(kTextFileInUse, files[i]).c_str(), MB_OK | MB_ICONERROR);
    }
    // The index stays where it is, since erasing moves the next file to it: with a, b, c and a in
    // use, the list becomes b, c and b is looked at next. The index grows just in the branches
    // that keep a file.
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (files.empty()) return;
  // The side files that are there, once for all files, when the user wants them gone too.
  std::vector<std::string> companions;
  for (const std::string& file : files) {
    std::vector<std::string> found;
    CollectCompanionFiles(file, &found);
    for (const std::string& companion : found) {
      bool listed = false;
      // A side file may be selected itself, or belong to two selected files. Comparing with both
      // lists keeps it from being handed to the delete operation twice.
      for (const std::string& known : files) listed = listed || SamePath(known, companion);
      for (const std::string& known : companions) listed = listed || SamePath(known, companion);
      if (!listed && Exists(companion)) companions.push_back(companion);
    }
  }
  // The question comes up just when a side file really exists. On the first choice the side files
  // join the selected ones, so a single operation deletes them all.
  if (!companions.empty() &&
      AskTwoChoices(ResText(kTextDeleteSideFiles).c_str(), kTextYes, kTextOnlySelectedFiles) == 1)
    files.insert(files.end(), companions.begin(), companions.end());
  ExplorerFileOperation operation;
  operation.files = files;
  operation.sourceFolder = GetCurrentLocationText(list);
  operation.operation = kFileOpDelete;
  operation.confirm = 1;
  // Lists that show something inside a selected folder are taken care of while the folder still
  // exists, before the delete runs.
  std::vector<std::string> folders;
  list->GetSelectedFolderPaths(&folders);
  RefreshListsForPaths(folders);
  // The preview has to end before the operation, as it may be playing one of the files to be
  // deleted.
  preview::EndFilePreview();
  SetUpdatesSuspended(true);
  RunFileOperation(operation);
  SetUpdatesSuspended(false);
}

// ---- rename ----------------------------------------------------------------------------------------

std::string CExplorerConfigEasy::GetKeptExtension(CJX_JXTLCViewItem* item) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* entry = list ? list->GetItemEntry(item) : nullptr;
  if (!entry || !entry->IsFile() || !item) return std::string();
  const fs::path file(Plain(entry->GetFullPath()));
  const std::string extension = file.extension().string();
  // A row whose text differs from the full file name is taken to hide the extension. For
  // "clip.wav" shown as "clip" this returns ".wav"; shown as "clip.wav" it returns an empty
  // string, because the user then edits the extension too.
  return !extension.empty() && item->GetText() != file.filename().string() ? extension : std::string();
}

bool CExplorerConfigEasy::ListContainsName(CJXExplorerJxtlcFileList* list, const std::string& text) {
  if (!list) return false;
  for (CJX_JXTLCViewItem* item = list->GetFirstItem(nullptr); item; item = list->GetNextItem(item)) {
    // A row without an entry has just its shown text. A path that ends with a separator has an
    // empty filename, so the comparison with the shown text below is needed for it.
    CJXExplorerFileEntry* entry = list->GetItemEntry(item);
    // Rows shown without their extension are compared by their file's name.
    const std::string name = entry ? fs::path(Plain(entry->GetFullPath())).filename().string() : item->GetText();
    if (strcasecmp(name.c_str(), text.c_str()) == 0 || strcasecmp(item->GetText().c_str(), text.c_str()) == 0)
      return true;
  }
  return false;
}

// Returns the full path of the row's entry, scheme included if it has one, and not the text shown.
// The list is walked from its first row, so index 0 is that row; a negative index or one past the
// end gives an empty string.
std::string CExplorerConfigEasy::GetItemText(CJXExplorerJxtlcFileList* list, int32_t index) {
  if (!list || index < 0) return std::string();
  int32_t at = 0;
  for (CJX_JXTLCViewItem* item = list->GetFirstItem(nullptr); item; item = list->GetNextItem(item), ++at)
    if (at == index) {
      CJXExplorerFileEntry* entry = list->GetItemEntry(item);
      return entry ? entry->GetFullPath() : std::string();
    }
  return std::string();
}

void CExplorerConfigEasy::OnItemRenamed(void* item, const std::string& text) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  auto* row = static_cast<CJX_JXTLCViewItem*>(item);
  CJXExplorerFileEntry* entry = list ? list->GetItemEntry(row) : nullptr;
  // Rows of database and album locations are not renamed here.
  if (!entry || GetLocationKind() != kLocationKindFileSystem) return;
  std::string old = Plain(entry->GetFullPath());
  while (old.size() > 1 && old.back() == '/') old.pop_back();
  const size_t slash = old.find_last_of('/');
  if (slash == std::string::npos) return;
  // The hidden extension is put back before anything is checked: "take" typed for "clip.wav" shown
  // as "clip" gives "take.wav". The name checks and the search for a clash thus see the name the
  // file will really get.
  const std::string name = text + GetKeptExtension(row);
  const std::string renamed = old.substr(0, slash + 1) + name;
  // An empty text has to be caught by itself, since the kept extension alone would otherwise pass
  // as a name such as ".wav".
  if (renamed == old || text.empty()) return;
  if (!IsValidFileName(name)) {
    ShowMessageTyped(kIllegalNameText, MB_OK | MB_ICONERROR);
    return;
  }
  // Another letter case of the row's own name is a rename, not a clash.
  const bool caseOnly = strcasecmp(renamed.c_str(), old.c_str()) == 0;
  if (!caseOnly && ListContainsName(list, name)) {
    ShowMessageTyped(ResText(kTextAlreadyExists).c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  // The file goes first. If its rename fails, the side files keep their names and still match it.
  if (!RenameFileOrFolderInDatabase(old, renamed)) return;
  // This must follow the file's rename, as the companions' content is read under the new name; the
  // lists are read again last, when all names are final.
  RenameCompanionFiles(old, renamed);
  RefreshListsShowing(old.substr(0, slash + 1));
}

void CExplorerConfigEasy::RefreshListsForPaths(const std::vector<std::string>& paths) {
  for (int32_t i = 0;; ++i) {
    CJXExplorerJxtlcFileList* list = GetFileList(i);
    if (!list) break;
    // Read once for each list, so all paths are compared with the place the list showed at the
    // start, even after a BrowseTo below.
    const std::string location = Plain(list->GetCurrentLocation());
    for (const std::string& path : paths) {
      const std::string plain = Plain(path);
      if (list->GetExplorerViewMode() == kFileListTree) {
        // The tree is searched with the path as given, while the comparison for the other views
        // uses the plain one.
        CJX_JXTLCViewItem* item = list->FindItemByPath(path);
        if (item && list->GetView()) list->GetView()->ExpandItem(item, false, false);
      } else if (plain.size() < location.size() && strncasecmp(location.c_str(), plain.c_str(), plain.size()) == 0) {
        // A list below the path is sent up to it: at "/m/a/b/", the path "fs::/m/a" takes it to
        // "fs::/m/a". A location of the same length as the path is left alone.
        list->BrowseTo("fs::" + plain);
      }
    }
  }
}
