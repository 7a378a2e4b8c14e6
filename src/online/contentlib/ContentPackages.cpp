#include "online/contentlib/ContentPackages.h"

#include "core/files/InfoZip.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "gui/layout/BexFileDialog.h"
#include "online/album/KorvaZir.h"
#include "online/packages/TaskIniParser.h"
#include "platform/win/Files.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The extension with its dot, as the path's last component has it; empty
// without one.
std::string ExtensionOf(const char* path) {
  if (!path || !*path) return {};
  std::string name = fs::path(path).filename().string();
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

bool SameNoCase(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

std::string& PreviewFolderOverride() {
  static std::string folder;
  return folder;
}

}  // namespace

int IsContentPackageFile(const char* path) {
  std::string extension = ExtensionOf(path);
  return SameNoCase(extension, ".mtp") || SameNoCase(extension, ".mis") ? 1 : 0;
}

int IsPackageOrZipFile(const char* path) {
  return IsContentPackageFile(path) || SameNoCase(ExtensionOf(path), ".zip") ? 1 : 0;
}

int RunContentPackageTaskIni(const char* path, int* close) {
  if (close) *close = 0;
  if (!path || !*path || !IsContentPackageFile(path)) return 0;
  bool closeAsked = false;
  // The package's own script runs only the confined tasks of the
  // interpreter: files inside the content folder, no programs started.
  if (!RunContentPackage(path, ProgramSettings.TakeFiles != 0, &closeAsked)) return 0;
  if (close) *close = closeAsked ? 1 : 0;
  return 1;
}

void ImportMediaBackup() {
  char folder[260] = {};
  std::string backup = GetDownloadSubfolder(6355);
  std::strncpy(folder, backup.c_str(), sizeof(folder) - 1);
  char name[260] = {};
  char chosen[260] = {};
  if (!ShowFileDialog(chosen, 6360, folder, name, 6359, 0) || !chosen[0]) return;
  RunContentPackageTaskIni(chosen, nullptr);
}

std::string PackagePreviewFolder() {
  if (!PreviewFolderOverride().empty()) return PreviewFolderOverride();
  char buffer[260] = {};
  GetTempPath(sizeof(buffer), buffer);
  return buffer;
}

void SetPackagePreviewFolder(const std::string& folder) { PreviewFolderOverride() = folder; }

std::string ExtractPackagePreview(const char* path) {
  CInfoZip zip;
  if (!zip.LoadUnzipDll()) return {};
  std::error_code error;
  if (!path || !*path || !IsContentPackageFile(path) || !fs::is_regular_file(path, error)) return {};
  // The entry is the package's own title: a plain name, never a folder.
  std::string title = fs::path(path).stem().string();
  if (title.empty() || title == "." || title == "..") return {};
  std::string entry = title + ".jpg";
  std::string folder = PackagePreviewFolder();
  if (folder.empty()) return {};
  fs::path target = fs::path(folder) / entry;
  // A link left where the picture goes would carry the write elsewhere.
  if (fs::is_symlink(fs::symlink_status(target, error))) fs::remove(target, error);
  if (!zip.ExtractFile(path, entry.c_str(), folder.c_str())) return {};
  fs::file_status status = fs::symlink_status(target, error);
  if (error || !fs::is_regular_file(status)) {
    if (fs::is_symlink(status)) fs::remove(target, error);
    return {};
  }
  return target.string();
}
