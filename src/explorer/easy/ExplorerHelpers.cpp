/*
 * Carries out the explorer's copying, moving, deleting, renaming and folder creation on
 * std::filesystem, beside small tests of locations, names, filters and previews. Paths may come
 * with an "fs::" scheme, which PlainFolder takes off before they reach the file system.
 * RunFileOperation packs its files into a zero-separated list, has CopyInto, MoveInto or
 * ShellDelete work through it, refreshes the lists showing the folders and then tells the database
 * what was done. ShellCopy, ShellMove and ShellDelete do the file work alone, without refresh or
 * database. A list is worked in order up to the first failure, and what was done before it stays
 * done.
 */
#include "explorer/easy/ExplorerHelpers.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "audio/midi/FileProperties.h"
#include "audio/preview/PreviewStates.h"
#include "core/settings/ProgramSettings.h"
#include "model/media/ProjectFileServices.h"
#include "project/names/SideFileNames.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/shortcut/Shortcut.h"
#include "model/media/ImportFileInfo.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"

namespace fs = std::filesystem;

namespace {

// A file or folder a copy or move has dealt with, and where it went.
struct DoneFile {
  // Both are plain paths without scheme; "to" stays empty for a deletion.
  std::string from, to;
  bool folder = false;
};

bool HasScheme(const std::string& text) {
  return text.rfind("fs::", 0) == 0 || text.rfind("db::", 0) == 0 || text.rfind("oa::", 0) == 0;
}

// Takes "a", zero, "b", zero, zero apart into a and b. The first empty entry ends the list, and a
// text without any zero counts as one file, so a single path can be passed as it is.
std::vector<std::string> SplitZeroList(const std::string& list) {
  std::vector<std::string> files;
  size_t start = 0;
  while (start < list.size()) {
    const size_t end = list.find('\0', start);
    const std::string one = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (one.empty()) break;
    files.push_back(one);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return files;
}

// Serves files as well as folders: "fs::\music\a.wav" becomes "/music/a.wav". Only the "fs::"
// scheme is removed; a "db::" or "oa::" location keeps its prefix.
std::string PlainFolder(const std::string& folder) {
  std::string plain = folder.rfind("fs::", 0) == 0 ? folder.substr(4) : folder;
  for (char& c : plain) {
    if (c == '\\') c = '/';
  }
  return plain;
}

// A free name for a copy into the folder that holds the name already.
fs::path CollisionFreeName(const fs::path& target, const fs::path& name) {
  fs::path candidate = target / name;
  std::error_code error;
  // For a.wav the tries are "a.wav", "Copy of a.wav", "Copy (2) of a.wav", "Copy (3) of a.wav" and
  // so on until one is free.
  for (int n = 1; fs::exists(candidate, error); ++n) {
    const std::string prefix = n == 1 ? "Copy of " : "Copy (" + std::to_string(n) + ") of ";
    candidate = target / (prefix + name.string());
  }
  return candidate;
}

// Whether the folder is the source folder itself or lies within it: a folder
// copied or moved there would go into its own contents.
bool LiesWithin(const fs::path& folder, const fs::path& source) {
  std::error_code error;
  // A plain file has no contents to end up in, so the test concerns folders alone.
  if (!fs::is_directory(source, error)) return false;
  // Links and ".." are resolved on both sides first; otherwise a link leading back into the source
  // would go unnoticed.
  const fs::path inner = fs::weakly_canonical(folder, error);
  if (error) return false;
  const fs::path outer = fs::weakly_canonical(source, error);
  if (error) return false;
  auto o = outer.begin();
  // Compares whole path components, not characters: /m/set/new lies within /m/set, but /m/settings
  // does not. Running out of inner components first means the folder is above the source.
  for (auto i = inner.begin(); o != outer.end(); ++i, ++o) {
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// What happens to a file whose name the target folder holds already.
enum class Clash { Replace, Skip, Stop };

// With confirm the user decides (No is the default); without, nothing is replaced.
Clash AskBeforeReplacing(const fs::path& destination, bool confirm) {
  // Skip lets the caller go on with the next file, so an unconfirmed operation keeps the existing
  // file and still reports success.
  if (!confirm) return Clash::Skip;
  const std::string text =
      "The target folder already holds \"" + destination.filename().string() + "\".\nDo you want to replace it?";
  switch (ShowMessageTyped(text.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2)) {
    case IDYES:
      return Clash::Replace;
    case IDNO:
      return Clash::Skip;
    // Cancel, or any answer other than Yes and No, ends the whole operation, not just this file.
    default:
      return Clash::Stop;
  }
}

// `done` (may be null) receives each file copied with the path of its copy.
bool CopyInto(const std::string& files, const std::string& target, bool renameOnCollision, bool confirm,
              std::vector<DoneFile>* done = nullptr) {
  const fs::path folder = PlainFolder(target);
  std::error_code error;
  // The target has to exist already; it is not created here.
  if (!fs::is_directory(folder, error)) return false;
  for (const std::string& file : SplitZeroList(files)) {
    const fs::path source = PlainFolder(file);
    fs::path destination = folder / source.filename();
    // The new name is chosen before the same-file test below, so a copy into the file's own folder
    // passes that test instead of failing it.
    if (renameOnCollision) destination = CollisionFreeName(folder, source.filename());
    if (fs::equivalent(source, destination, error)) return false;
    if (LiesWithin(folder, source)) return false;
    const bool folderCopy = fs::is_directory(source, error);
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present, here and for the destination.
    if (fs::symlink_status(source, error).type() == fs::file_type::not_found) return false;
    if (fs::symlink_status(destination, error).type() != fs::file_type::not_found) {
      const Clash clash = AskBeforeReplacing(destination, confirm);
      if (clash == Clash::Stop) return false;
      // A skipped file is not entered in the done list, so the database is not told of it.
      if (clash == Clash::Skip) continue;
    }
    // A folder copied over an existing one is merged into it: files of the same name are
    // overwritten, others in the target remain. Links are copied as links, not as what they point
    // to.
    fs::copy(source, destination,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
             error);
    if (error) return false;
    // Entered only after the copy succeeded, so after a later failure the list still tells exactly
    // which files were completed.
    if (done) done->push_back({source.string(), destination.string(), folderCopy});
  }
  return true;
}

// Tries a rename first, which moves a whole folder in one step within a file system, and copies
// only when source and target are on different ones.
bool MoveInto(const std::string& files, const std::string& target, bool confirm, std::vector<DoneFile>* done = nullptr) {
  const fs::path folder = PlainFolder(target);
  std::error_code error;
  if (!fs::is_directory(folder, error)) return false;
  for (const std::string& file : SplitZeroList(files)) {
    const fs::path source = PlainFolder(file);
    const fs::path destination = folder / source.filename();
    // A move onto itself leaves everything as it is.
    if (fs::equivalent(source, destination, error)) continue;
    if (LiesWithin(folder, source)) return false;
    // Has to be asked before the move, because the source path is gone afterwards.
    const bool folderMove = fs::is_directory(source, error);
    if (fs::symlink_status(source, error).type() == fs::file_type::not_found) return false;
    if (fs::symlink_status(destination, error).type() != fs::file_type::not_found) {
      const Clash clash = AskBeforeReplacing(destination, confirm);
      if (clash == Clash::Stop) return false;
      if (clash == Clash::Skip) continue;
    }
    fs::rename(source, destination, error);
    if (error == std::errc::cross_device_link) {
      // Another file system: copy, then remove the original.
      error.clear();
      fs::copy(source, destination,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
               error);
      if (error) return false;
      // The original goes only after the complete copy succeeded; a failed copy leaves the source
      // whole.
      fs::remove_all(source, error);
      if (error) return false;
    } else if (error) {
      return false;
    }
    if (done) done->push_back({source.string(), destination.string(), folderMove});
  }
  return true;
}

// The desktop's trash: the file goes to "files", its origin to "info".
bool MoveToTrash(const fs::path& path) {
  // An empty variable counts as unset. With HOME at /home/a and no XDG_DATA_HOME, the trash is
  // /home/a/.local/share/Trash.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const fs::path trash = dataHome && *dataHome ? fs::path(dataHome) / "Trash"
                                               : fs::path(home && *home ? home : "/tmp") / ".local/share/Trash";
  std::error_code error;
  fs::create_directories(trash / "files", error);
  fs::create_directories(trash / "info", error);
  std::string name = path.filename().string();
  // The name must be free in both folders, since the file and its info entry are paired by name. A
  // second song.wav becomes song.2.wav, the next song.3.wav.
  for (int n = 2; fs::exists(trash / "files" / name, error) || fs::exists(trash / "info" / (name + ".trashinfo"), error);
       ++n)
    name = path.stem().string() + "." + std::to_string(n) + path.extension().string();
  {
    // The origin is written before the file moves. The block closes the stream before the rename
    // below.
    std::ofstream info(trash / "info" / (name + ".trashinfo"));
    char when[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    info << "[Trash Info]\nPath=" << fs::absolute(path, error).string() << "\nDeletionDate=" << when << "\n";
    if (!info) return false;
  }
  fs::rename(path, trash / "files" / name, error);
  if (error) {
    // The file stayed where it was, so its info entry is withdrawn; otherwise the trash would list
    // something it does not hold.
    fs::remove(trash / "info" / (name + ".trashinfo"), error);
    return false;
  }
  return true;
}

}  // namespace

bool PutFilesOnClipboard(const std::string& path) {
  if (path.empty()) return false;
  return JxSetClipboardFiles({path}, false);
}

void ExplorerShowFileProperties(const std::string& path, HWND owner) {
  if (path.empty()) return;
  // Wave files go to ShowFileProperties, everything else to the shell helper, which alone receives
  // the owner window.
  if (GetFileType(path.c_str()) == FT_WAVE) {
    ShowFileProperties(nullptr, path.c_str(), 100, 100);
    return;
  }
  CShellPropertiesHelper properties;
  properties.ShowProperties(path, owner);
}

// The counterpart of SplitZeroList: a and b become "a", zero, "b", zero, zero. The zeros are part
// of the string, so it must be handed on as a std::string; as a C string it would end after the
// first file. No files give a single zero, which splits into an empty list.
std::string MakeZeroSeparatedList(const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& file : files) {
    list += file;
    list.push_back('\0');
  }
  list.push_back('\0');
  return list;
}

// True for folders and for links too, even a link whose target is gone. A path that cannot be
// examined, for example for lack of rights, counts as absent.
bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::symlink_status(PlainFolder(path), error).type() != fs::file_type::not_found && !error;
}

// A file copied into its own folder gets a "Copy of" name here, where ShellCopy returns false for
// it.
bool ShellCopyRenaming(const std::string& files, const std::string& target, bool confirm) {
  return CopyInto(files, target, true, confirm);
}

bool ShellCopy(const std::string& files, const std::string& target, bool confirm) {
  return CopyInto(files, target, false, confirm);
}

bool RenameFileOrFolder(const std::string& oldPath, const std::string& newPath) {
  std::error_code error;
  const fs::path to = PlainFolder(newPath);
  // An existing target is refused up front, because a rename would otherwise replace an existing
  // file without asking.
  if (fs::exists(to, error)) return false;
  fs::rename(PlainFolder(oldPath), to, error);
  return !error && fs::exists(to, error);
}

bool ShellMove(const std::string& files, const std::string& target, bool confirm) {
  return MoveInto(files, target, confirm);
}

// The unnamed parameter has no effect: nothing is asked here, so a caller that wants a
// confirmation gets it beforehand, as RunFileOperation does. A file that is already missing counts
// as a failure and ends the run.
bool ShellDelete(const std::string& files, bool, bool toRecycleBin) {
  for (const std::string& file : SplitZeroList(files)) {
    const fs::path path = PlainFolder(file);
    std::error_code error;
    if (fs::symlink_status(path, error).type() == fs::file_type::not_found) return false;
    if (toRecycleBin) {
      if (!MoveToTrash(path)) return false;
    } else {
      fs::remove_all(path, error);
      if (error) return false;
    }
  }
  return true;
}

void RefreshExplorerListsShowing(const std::string& folder) {
  if (CExplorerConfigEasy* config = GetExplorerConfig()) config->RefreshListsShowing(folder);
}

void RunFileOperation(const ExplorerFileOperation& op) {
  // Any other operation code is ignored, without refresh or database notice.
  if (op.operation != kFileOpCopy && op.operation != kFileOpMove && op.operation != kFileOpDelete) return;
  const std::string list = MakeZeroSeparatedList(op.files);
  const bool confirm = op.confirm != 0;
  // The database hears of what was done, even when a later file failed.
  std::vector<DoneFile> done;
  bool ok = true;
  switch (op.operation) {
    case kFileOpCopy:
      // Copying within one folder switches the renaming on, so pasting a.wav beside itself gives
      // "Copy of a.wav".
      ok = CopyInto(list, op.targetFolder, op.sourceFolder == op.targetFolder, confirm, &done);
      break;
    case kFileOpMove:
      ok = MoveInto(list, op.targetFolder, confirm, &done);
      if (!done.empty()) RefreshExplorerListsShowing(op.sourceFolder);
      break;
    case kFileOpDelete: {
      // The database tells folders from files by their final separator.
      for (const std::string& file : op.files) {
        std::error_code error;
        // Whether it is a folder has to be noted before the deletion, as nothing is left to ask
        // afterwards. The list is therefore provisional until ShellDelete has reported.
        done.push_back({PlainFolder(file), std::string(), fs::is_directory(PlainFolder(file), error)});
      }
      // The high bit tells that the key is down. Shift held means deleting for good, otherwise the
      // files go to the trash.
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // Past the trash nothing brings the files back: the user says so first.
      if (shift && confirm) {
        const std::string text = op.files.size() == 1
                                     ? "Do you want to delete \"" + fs::path(PlainFolder(op.files[0])).filename().string() +
                                           "\" for good?\nIt does not go to the trash."
                                     : "Do you want to delete these " + std::to_string(op.files.size()) +
                                           " files for good?\nThey do not go to the trash.";
        // Any answer but Yes leaves here, before a file is touched, a list refreshed or the
        // database told.
        if (ShowMessageTyped(text.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return;
      }
      ok = ShellDelete(list, confirm, !shift);
      if (!ok) {
        // Only those that are gone.
        std::vector<DoneFile> gone;
        // ShellDelete does not say where it stopped, so every path is looked up again. If b fails
        // among a, b and c, then a is reported and b and c, still there, are not.
        for (const DoneFile& file : done) {
          std::error_code error;
          if (fs::symlink_status(file.from, error).type() == fs::file_type::not_found) gone.push_back(file);
        }
        done = gone;
      }
      RefreshExplorerListsShowing(op.sourceFolder);
      break;
    }
  }
  // Covers the target of a copy or move; the source folder of a move or deletion was refreshed
  // above.
  if (op.operation != kFileOpDelete && !done.empty()) RefreshExplorerListsShowing(op.targetFolder);
  (void)ok;
  // The database keeps file-system paths: both names go to it without a
  // scheme, a folder's with its separator, a copy's under the name it got.
  for (const DoneFile& file : done) {
    // Separators are stripped first and one is added back for folders, so "/m/set" and "/m/set/"
    // both reach the database as "/m/set/".
    std::string from = file.from, to = file.to;
    while (from.size() > 1 && from.back() == '/') from.pop_back();
    while (to.size() > 1 && to.back() == '/') to.pop_back();
    const std::string end = file.folder ? "/" : "";
    // A deletion has no new name and passes null. The last argument is 0 for a copy, whose old
    // path still exists, and 1 for a move or deletion.
    if (op.operation == kFileOpDelete)
      NotifyDatabaseOfFileOperation((from + end).c_str(), nullptr, 1);
    else
      NotifyDatabaseOfFileOperation((from + end).c_str(), (to + end).c_str(), op.operation == kFileOpCopy ? 0 : 1);
  }
}

bool RenameFileOrFolderInDatabase(const std::string& oldPath, const std::string& newPath) {
  std::error_code error;
  // Asked before the rename, while the old path still exists.
  const bool folder = fs::is_directory(PlainFolder(oldPath), error);
  // The database hears of the new name only once the file system has taken it.
  if (!RenameFileOrFolder(oldPath, newPath)) return false;
  std::string from = PlainFolder(oldPath), to = PlainFolder(newPath);
  while (from.size() > 1 && from.back() == '/') from.pop_back();
  while (to.size() > 1 && to.back() == '/') to.pop_back();
  if (folder) from += "/", to += "/";
  NotifyDatabaseOfFileOperation(from.c_str(), to.c_str(), 1);
  return true;
}

// Returns the bare folder name, not its path.
std::string CreateFolderIn(const std::string& parent) {
  std::string base;
  if (!LoadResString(3514, base) || base.empty()) base = "New Folder";
  std::string folder = PlainFolder(parent);
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  std::string name = base;
  int failures = 0;
  for (;;) {
    std::error_code error;
    // create_directory returns false without an error when the folder exists already, so leaving
    // the loop here means that this call made it.
    if (fs::create_directory(folder + name, error) && !error) break;
    // The tries are the base name, then "New Folder01" to "New Folder99" with the default text.
    // The limit also ends the loop when the parent cannot be written to, where no name would ever
    // succeed.
    if (++failures >= 100) {
      ShowMessageTyped("Unable to create new folder.", MB_ICONERROR | MB_OK);
      name = base + std::to_string(failures);
      break;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%02d", failures);
    name = base + number;
  }
  RefreshExplorerListsShowing(parent);
  MessageBeep(MB_OK);
  return name;
}

void RemoveTrailingBackslash(std::string* path) {
  // The length test keeps a drive root such as "C:\", which has three characters and needs its
  // separator. At most one separator is removed, and null is accepted.
  if (path && path->size() > 3 && (path->back() == '\\' || path->back() == '/')) path->pop_back();
}

bool IsValidFileName(const std::string& name) {
  if (name == "." || name == "..") return false;
  // The explicit length of 9 makes the zero character part of the forbidden set; without it the
  // text would end before the zero.
  return name.find_first_of(std::string("/:<=>?\\|\0", 9)) == std::string::npos;
}

// Database and online album locations are accepted without a look at them. A path without scheme
// is refused, so it needs AddDefaultLocationPrefix first; an "fs::" path must be readable.
bool ExplorerLocationExists(const std::string& location) {
  if (location.rfind("db::", 0) == 0 || location.rfind("oa::", 0) == 0) return true;
  if (location.rfind("fs::", 0) != 0) return false;
  const std::string path = PlainFolder(location);
  return !path.empty() && access(path.c_str(), R_OK) == 0;
}

// Outside the title directory everything shows except wave files standing for an HD project;
// inside it only folders and title files do. The lowered texts serve comparison, while the file
// system is given the original spelling.
bool ExplorerFilterAcceptsFile(const std::string& folder, const std::string& fileName) {
  auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  const std::string lowFolder = lower(PlainFolder(folder));
  const std::string lowName = lower(fileName);
  std::string titles = lower(PlainFolder(ProgramSettings.TitleDirectory));
  // An empty title directory has to be ruled out first, because an empty text is found in every
  // path and would put all folders under the title rules.
  if (titles.empty() || lowFolder.find(titles) == std::string::npos) {
    // A wave file that belongs to the HD project beside it is shown as that project.
    if (fs::path(lowName).extension() != ".wav") return true;
    char side[MAX_PATH] = {};
    const std::string path = (fs::path(PlainFolder(folder)) / fileName).string();
    // The wave file stays visible if no side name can be made or no such file exists. It is hidden
    // only when the side file is there and the project read returns something other than 0.
    if (!MakeHDPOrWAVSideName(side, path.c_str(), 0) || !FileExists(side)) return true;
    return ReadHDProjectFieldService(side, nullptr, 1, nullptr) == 0;
  }
  // Comes before the folder test, so subfolders below such a path are refused as well.
  if (lowFolder.find("icons") != std::string::npos) return false;
  std::error_code error;
  if (fs::is_directory(fs::path(PlainFolder(folder)) / fileName, error)) return true;
  const std::string extension = fs::path(lowName).extension().string();
  // Title texts and title presets.
  return extension == ".ttl" || extension == ".tpt" || extension == ".tfx" || extension == ".tak";
}

// Can be applied repeatedly: "/music" becomes "fs::/music", which then stays as it is.
std::string AddDefaultLocationPrefix(const std::string& path) { return HasScheme(path) ? path : "fs::" + path; }

bool IsPreviewOfFileRunning(const std::string& path) {
  // Both must hold: a preview is active and its file is this one. The whole path is compared
  // without regard to case.
  return IsPreviewClassActive(GetPreviewState()) && strcasecmp(GetCurrentPreviewFile().c_str(), path.c_str()) == 0;
}

bool IsPreviewFreeForFile() {
  constexpr uint32_t kPreviewIdle = 1;
  constexpr uint32_t kPreviewFileStopped = 1179649;
  // Read once, so both comparisons see the same state. The value must match exactly; any other
  // state counts as busy.
  const uint32_t state = GetPreviewState();
  return state == kPreviewIdle || state == kPreviewFileStopped;
}
