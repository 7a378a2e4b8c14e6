#include "explorer/easy/ExplorerHelpers.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"

namespace fs = std::filesystem;

namespace {

bool HasScheme(const std::string& text) {
  return text.rfind("fs::", 0) == 0 || text.rfind("db::", 0) == 0 || text.rfind("oa::", 0) == 0;
}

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
  if (!fs::is_directory(source, error)) return false;
  const fs::path inner = fs::weakly_canonical(folder, error);
  if (error) return false;
  const fs::path outer = fs::weakly_canonical(source, error);
  if (error) return false;
  auto o = outer.begin();
  for (auto i = inner.begin(); o != outer.end(); ++i, ++o) {
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// `made` (may be null) receives each copy's path.
bool CopyInto(const std::string& files, const std::string& target, bool renameOnCollision,
              std::vector<std::string>* made = nullptr) {
  const fs::path folder = PlainFolder(target);
  std::error_code error;
  if (!fs::is_directory(folder, error)) return false;
  for (const std::string& file : SplitZeroList(files)) {
    const fs::path source = PlainFolder(file);
    fs::path destination = folder / source.filename();
    if (renameOnCollision) destination = CollisionFreeName(folder, source.filename());
    if (fs::equivalent(source, destination, error)) return false;
    if (LiesWithin(folder, source)) return false;
    fs::copy(source, destination,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
             error);
    if (error) return false;
    if (made) made->push_back(destination.string());
  }
  return true;
}

// The desktop's trash: the file goes to "files", its origin to "info".
bool MoveToTrash(const fs::path& path) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const fs::path trash = dataHome && *dataHome ? fs::path(dataHome) / "Trash"
                                               : fs::path(home && *home ? home : "/tmp") / ".local/share/Trash";
  std::error_code error;
  fs::create_directories(trash / "files", error);
  fs::create_directories(trash / "info", error);
  std::string name = path.filename().string();
  for (int n = 2; fs::exists(trash / "files" / name, error) || fs::exists(trash / "info" / (name + ".trashinfo"), error);
       ++n)
    name = path.stem().string() + "." + std::to_string(n) + path.extension().string();
  {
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
    fs::remove(trash / "info" / (name + ".trashinfo"), error);
    return false;
  }
  return true;
}

}  // namespace

std::string MakeZeroSeparatedList(const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& file : files) {
    list += file;
    list.push_back('\0');
  }
  list.push_back('\0');
  return list;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::symlink_status(PlainFolder(path), error).type() != fs::file_type::not_found && !error;
}

bool ShellCopyRenaming(const std::string& files, const std::string& target, bool) {
  return CopyInto(files, target, true);
}

bool ShellCopy(const std::string& files, const std::string& target, bool) { return CopyInto(files, target, false); }

bool RenameFileOrFolder(const std::string& oldPath, const std::string& newPath) {
  std::error_code error;
  const fs::path to = PlainFolder(newPath);
  if (fs::exists(to, error)) return false;
  fs::rename(PlainFolder(oldPath), to, error);
  return !error && fs::exists(to, error);
}

bool ShellMove(const std::string& files, const std::string& target, bool) {
  const fs::path folder = PlainFolder(target);
  std::error_code error;
  if (!fs::is_directory(folder, error)) return false;
  for (const std::string& file : SplitZeroList(files)) {
    const fs::path source = PlainFolder(file);
    const fs::path destination = folder / source.filename();
    if (fs::equivalent(source, destination, error)) continue;
    if (LiesWithin(folder, source)) return false;
    fs::rename(source, destination, error);
    if (error == std::errc::cross_device_link) {
      // Another file system: copy, then remove the original.
      error.clear();
      fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
      if (error) return false;
      fs::remove_all(source, error);
      if (error) return false;
    } else if (error) {
      return false;
    }
  }
  return true;
}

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
  if (op.operation != kFileOpCopy && op.operation != kFileOpMove && op.operation != kFileOpDelete) return;
  const std::string list = MakeZeroSeparatedList(op.files);
  const bool confirm = op.confirm != 0;
  // The database tells folders from files by their final separator; after a
  // move or delete the source is gone, so it is asked first.
  std::vector<bool> folders;
  for (const std::string& file : op.files) {
    std::error_code error;
    folders.push_back(fs::is_directory(PlainFolder(file), error));
  }
  std::vector<std::string> copies;
  switch (op.operation) {
    case kFileOpCopy:
      if (!CopyInto(list, op.targetFolder, op.sourceFolder == op.targetFolder, &copies)) return;
      break;
    case kFileOpMove:
      if (!ShellMove(list, op.targetFolder, confirm)) return;
      if (op.sourceFolder != op.targetFolder) RefreshExplorerListsShowing(op.sourceFolder);
      break;
    case kFileOpDelete: {
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      if (!ShellDelete(list, confirm, !shift)) return;
      RefreshExplorerListsShowing(op.sourceFolder);
      break;
    }
  }
  if (op.operation != kFileOpDelete) RefreshExplorerListsShowing(op.targetFolder);
  // The database keeps file-system paths: both names go to it without a
  // scheme, a folder's with its separator, a copy's under the name it got.
  std::string target = PlainFolder(op.targetFolder);
  if (!target.empty() && target.back() != '/') target.push_back('/');
  for (size_t i = 0; i < op.files.size(); ++i) {
    std::string plain = PlainFolder(op.files[i]);
    while (plain.size() > 1 && plain.back() == '/') plain.pop_back();
    const std::string name = fs::path(plain).filename().string();
    const std::string end = folders[i] ? "/" : "";
    switch (op.operation) {
      case kFileOpCopy:
        NotifyDatabaseOfFileOperation((plain + end).c_str(),
                                      ((i < copies.size() ? copies[i] : target + name) + end).c_str(), 0);
        break;
      case kFileOpMove:
        NotifyDatabaseOfFileOperation((plain + end).c_str(), (target + name + end).c_str(), 1);
        break;
      default:
        NotifyDatabaseOfFileOperation((plain + end).c_str(), nullptr, 1);
        break;
    }
  }
}

bool RenameFileOrFolderInDatabase(const std::string& oldPath, const std::string& newPath) {
  std::error_code error;
  const bool folder = fs::is_directory(PlainFolder(oldPath), error);
  if (!RenameFileOrFolder(oldPath, newPath)) return false;
  std::string from = PlainFolder(oldPath), to = PlainFolder(newPath);
  while (from.size() > 1 && from.back() == '/') from.pop_back();
  while (to.size() > 1 && to.back() == '/') to.pop_back();
  if (folder) from += "/", to += "/";
  NotifyDatabaseOfFileOperation(from.c_str(), to.c_str(), 1);
  return true;
}

std::string CreateFolderIn(const std::string& parent) {
  std::string base;
  if (!LoadResString(3514, base) || base.empty()) base = "New Folder";
  std::string folder = PlainFolder(parent);
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  std::string name = base;
  int failures = 0;
  for (;;) {
    std::error_code error;
    if (fs::create_directory(folder + name, error) && !error) break;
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
  if (path && path->size() > 3 && (path->back() == '\\' || path->back() == '/')) path->pop_back();
}

bool IsValidFileName(const std::string& name) {
  if (name == "." || name == "..") return false;
  return name.find_first_of(std::string("/:<=>?\\|\0", 9)) == std::string::npos;
}

bool ExplorerLocationExists(const std::string& location) {
  if (location.rfind("db::", 0) == 0 || location.rfind("oa::", 0) == 0) return true;
  if (location.rfind("fs::", 0) != 0) return false;
  const std::string path = PlainFolder(location);
  return !path.empty() && access(path.c_str(), R_OK) == 0;
}

bool ExplorerFilterAcceptsFile(const std::string& folder, const std::string& fileName) {
  auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  const std::string lowFolder = lower(PlainFolder(folder));
  const std::string lowName = lower(fileName);
  std::string titles = lower(PlainFolder(ProgramSettings.TitleDirectory));
  if (titles.empty() || lowFolder.find(titles) == std::string::npos) return true;
  if (lowFolder.find("icons") != std::string::npos) return false;
  std::error_code error;
  if (fs::is_directory(fs::path(PlainFolder(folder)) / fileName, error)) return true;
  const std::string extension = fs::path(lowName).extension().string();
  // Title texts and title presets.
  return extension == ".ttl" || extension == ".tpt" || extension == ".tfx" || extension == ".tak";
}

std::string AddDefaultLocationPrefix(const std::string& path) { return HasScheme(path) ? path : "fs::" + path; }
