// The roots of the locations that higher libraries list: the media
// database's tree ("db::") and the online album ("oa::"). Each member makes
// a new scanner of its root level, which the caller owns. An empty member
// answers null: such a location has no scanner and lists nothing. The media
// database also hears of the files the explorer copies, moves and deletes,
// and runs the explorer's searches. The video styles name their folders in
// the styles folder and tell their effect files. The online services take selected files to the album
// or the print service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/system/ServiceSlot.h"

class CWnd;
class IScanner;
class IScannerResult;

struct ExplorerLocationServices {
  // The database tree's root level; null until the tree is made.
  IScanner* (*createDatabaseRootScanner)() = nullptr;
  IScanner* (*createAlbumRootScanner)() = nullptr;
  // The explorer left the album: its session ends and the user name is forgotten.
  void (*closeAlbumSession)() = nullptr;
  // Whether the album's session is open.
  bool (*isAlbumSessionOpen)() = nullptr;
  // Without a parent a new folder of the album, in a folder a new album; the
  // parent is an album location's result. Whether the album made it.
  bool (*createAlbumFolder)(const char* name, IScannerResult* parent) = nullptr;
  // Deletes a file of an album (a result of an album's level).
  bool (*deleteAlbumFile)(IScannerResult* file) = nullptr;
  // Uploads the local files into an album (a result of an album's level);
  // whether they went. Kinds the album does not take are left out.
  bool (*uploadAlbumFiles)(IScannerResult* album, const std::vector<std::string>& files) = nullptr;
  // A file or folder was copied (mode 0) or moved, renamed or deleted (mode
  // 1; no new path for a delete). Both are plain paths; a folder's ends with
  // "/". 0 when the database followed (or had nothing to do).
  int32_t (*notifyDatabaseOfFileOperation)(const char* oldPath, const char* newPath, int32_t mode) = nullptr;
  // Connects this thread to the media database with the trace level and file
  // (null: no trace file); 0 on success.
  int32_t (*loginDatabase)(int32_t traceLevel, const char* traceFile) = nullptr;
  // Makes the database tree afresh; whether it exists now.
  bool (*createDatabaseTree)() = nullptr;
  // The number of files the tree can show, -1 when it cannot be counted.
  int32_t (*countDatabaseFiles)() = nullptr;
  // Ends this thread's connection; 0, or 6 when it had none.
  int32_t (*releaseDatabaseConnection)() = nullptr;
  // A new search of the files whose tags, names or folders contain the
  // text, at most `limit` of them per listing; null when it cannot be made.
  IScanner* (*createDatabaseTextSearch)(const char* text, uint32_t limit) = nullptr;
  // The line describing a search scanner ("Search for: ..."), null for any other scanner.
  const char* (*describeDatabaseSearch)(IScanner* scanner) = nullptr;
  // The search dialog over the parent, showing the previous search (a
  // database search scanner, only read); the new search, owned by the
  // caller, or null when cancelled or empty.
  IScanner* (*runDatabaseSearchDialog)(IScanner* previous, CWnd* parent) = nullptr;
  // Whether the file is a content package (installed when opened, never
  // put into a movie).
  bool (*isContentPackageFile)(const char* path) = nullptr;
  // Installs the package through the content library's script; whether it ran.
  bool (*installContentPackage)(const char* path) = nullptr;
  // The package's preview picture extracted to a file; its path, or empty
  // when the package has none.
  std::string (*extractPackagePreview)(const char* path) = nullptr;
  // A volume came or went (its root, "/media/stick/"): the database reads
  // what it knows of the drive afresh.
  void (*invalidateDatabaseDrive)(const char* root) = nullptr;
  // The display name of the video style in the subfolder of the name (its
  // extension aside) of the styles folder; false when none is there.
  bool (*styleDisplayName)(const char* stylesFolder, const char* name, char* displayName, int32_t size) = nullptr;
  // Whether a file is an effect file of a video style (kinds: 1 its object
  // effects ".cfx", 2 its transitions ".tfx"), and whether it is a user's
  // own object effect of the effects folder.
  bool (*isStyleEffectFile)(const char* path, uint32_t kinds) = nullptr;
  bool (*isUserCfxEffectFile)(const char* path) = nullptr;
  // The selected files (plain paths) for the online album (mode 0) or the
  // print service (mode 1): whether there is something to send, and the
  // sending; whether it went.
  bool (*canSendFilesToAlbumService)(int32_t mode, const std::vector<std::string>& files) = nullptr;
  bool (*sendFilesToAlbumService)(int32_t mode, const std::vector<std::string>& files) = nullptr;
};
ServiceSlot<ExplorerLocationServices>& ExplorerLocationServiceSlot();

inline IScanner* CreateDatabaseRootScanner() {
  auto* call = ExplorerLocationServiceSlot().Get().createDatabaseRootScanner;
  return call ? call() : nullptr;
}
inline IScanner* CreateAlbumRootScanner() {
  auto* call = ExplorerLocationServiceSlot().Get().createAlbumRootScanner;
  return call ? call() : nullptr;
}
inline bool IsExplorerContentPackage(const char* path) {
  auto* call = ExplorerLocationServiceSlot().Get().isContentPackageFile;
  return call && path && call(path);
}
inline bool InstallExplorerContentPackage(const char* path) {
  auto* call = ExplorerLocationServiceSlot().Get().installContentPackage;
  return call && path && call(path);
}
inline std::string ExtractExplorerPackagePreview(const char* path) {
  auto* call = ExplorerLocationServiceSlot().Get().extractPackagePreview;
  return call && path ? call(path) : std::string();
}
inline void InvalidateExplorerDatabaseDrive(const char* root) {
  if (auto* call = ExplorerLocationServiceSlot().Get().invalidateDatabaseDrive; call && root) call(root);
}
inline int32_t NotifyDatabaseOfFileOperation(const char* oldPath, const char* newPath, int32_t mode) {
  auto* call = ExplorerLocationServiceSlot().Get().notifyDatabaseOfFileOperation;
  return call ? call(oldPath, newPath, mode) : 0;
}
inline bool GetExplorerStyleDisplayName(const char* stylesFolder, const char* name, std::string* displayName) {
  auto* call = ExplorerLocationServiceSlot().Get().styleDisplayName;
  char text[256] = {};
  if (!call || !stylesFolder || !name || !call(stylesFolder, name, text, sizeof text)) return false;
  if (displayName) *displayName = text;
  return true;
}
inline bool IsExplorerStyleEffectFile(const char* path, uint32_t kinds) {
  auto* call = ExplorerLocationServiceSlot().Get().isStyleEffectFile;
  return call && path && call(path, kinds);
}
inline bool IsExplorerUserEffectFile(const char* path) {
  auto* call = ExplorerLocationServiceSlot().Get().isUserCfxEffectFile;
  return call && path && call(path);
}
inline bool CanSendFilesToAlbumService(int32_t mode, const std::vector<std::string>& files) {
  auto* call = ExplorerLocationServiceSlot().Get().canSendFilesToAlbumService;
  return call && call(mode, files);
}
inline bool SendFilesToAlbumService(int32_t mode, const std::vector<std::string>& files) {
  auto* call = ExplorerLocationServiceSlot().Get().sendFilesToAlbumService;
  return call && call(mode, files);
}
