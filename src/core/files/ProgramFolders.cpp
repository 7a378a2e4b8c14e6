#include "core/files/ProgramFolders.h"

#include "core/files/Drives.h"
#include "core/files/Paths.h"

#include <cstring>

namespace {

char g_programFolders[7][MAX_PATH];

char g_myVideoFolder[MAX_PATH];
char g_myAudioFolder[MAX_PATH];
char g_myPictureFolder[MAX_PATH];
char g_imageFxFolder[MAX_PATH];
char g_morvellFxFolder[MAX_PATH];
char g_borderFolder[MAX_PATH];
char g_visualsFolder[MAX_PATH];
char g_slideFolder[MAX_PATH];
char g_alternateHDFolder[MAX_PATH];
char g_alternateImportFolder[MAX_PATH];
char g_downloadFolder[MAX_PATH];
char g_oclLastDownloadFolder[MAX_PATH];

JxExplorerButtonFolderHook g_explorerButtonHook = nullptr;

bool IsFolderType(int type) { return type >= kFolderMovie && type <= kFolderExport; }

// Copies a folder text whole or not at all: a cut path would name another folder.
int StoreFolderText(char* folder, const char* path) {
  if (!path) return 0;
  size_t length = strlen(path);
  if (length + 1 > MAX_PATH) return 0;
  memcpy(folder, path, length + 1);
  return static_cast<int>(length + 1);
}

void TellExplorer(int kind, const char* folder) {
  if (g_explorerButtonHook) g_explorerButtonHook(kind, folder);
}

}  // namespace

HRESULT GetProgramFolder(int type, void* /*project*/, char* buffer, int size, DWORD flags) {
  if (!buffer || size < 0) return E_INVALIDARG;
  if (!(flags & kProgramFolderNoZeroFill)) memset(buffer, 0, size);
  if (!IsFolderType(type)) return E_INVALIDARG;
  const char* folder = g_programFolders[type - 1];
  size_t length = strlen(folder);
  if (static_cast<size_t>(size) <= length) return E_INVALIDARG;
  memcpy(buffer, folder, length + 1);
  return S_OK;
}

HRESULT GetProgramFolderString(int type, void* project, std::string* output, DWORD flags) {
  if (!output) return E_INVALIDARG;
  char buffer[MAX_PATH];
  HRESULT result = GetProgramFolder(type, project, buffer, sizeof buffer, flags & ~kProgramFolderNoZeroFill);
  *output = SUCCEEDED(result) ? buffer : "";
  return result;
}

HRESULT SetProgramFolder(int type, void* /*project*/, const char* path) {
  if (!path || !IsFolderType(type)) return E_INVALIDARG;
  if (strlen(path) > MAX_PATH - 1) return E_INVALIDARG;  // refused, never cut
  char* folder = g_programFolders[type - 1];
  memset(folder, 0, MAX_PATH);
  strcpy(folder, path);
  return S_OK;
}

HRESULT SetProgramFolderPath(int type, void* project, const char* path, void* /*unused*/) {
  return SetProgramFolder(type, project, path);
}

void JxSetExplorerButtonFolderHook(JxExplorerButtonFolderHook hook) { g_explorerButtonHook = hook; }

void SetCaptureFolder(const char* path) {
  TellExplorer(1, path);
  SetProgramFolder(kFolderCapture, nullptr, path);
}

void SetMyTVFolder(const char* path) {
  TellExplorer(13, path);
  SetProgramFolder(kFolderMyTV, nullptr, path);
}

void SetMovieFolder(const char* path) {
  TellExplorer(2, path);
  SetProgramFolder(kFolderMovie, nullptr, path);
}

void SetTempFolder(const char* path) { SetProgramFolder(kFolderTemp, nullptr, path); }

void OnRecordingFolderChosen(const char* folder) {
  if (!folder) return;
  char work[MAX_PATH];
  SafeStrCopy(work, folder, MAX_PATH);
  EnsureFolderExists(work, work);
  SetCaptureFolder(work);
  if (strlen(work) + strlen("MyTV/") >= MAX_PATH) return;
  strcat(work, "MyTV/");
  EnsureFolderExists(work, work);
  SetMyTVFolder(work);
}

void OnTempMediaFolderChosen(const char* folder) {
  if (!folder) return;
  char work[MAX_PATH];
  SafeStrCopy(work, folder, MAX_PATH);
  EnsureFolderExists(work, work);
  SetMovieFolder(work);
  if (strlen(work) + strlen("DiskTemp/") >= MAX_PATH) return;
  strcat(work, "DiskTemp/");
  EnsureFolderExists(work, work);
  SetTempFolder(work);
}

int SetMyVideoFolder(const char* path) { return StoreFolderText(g_myVideoFolder, path); }
char* GetMyVideoFolder() { return g_myVideoFolder; }
int SetMyAudioFolder(const char* path) { return StoreFolderText(g_myAudioFolder, path); }
char* GetMyAudioFolder() { return g_myAudioFolder; }
int SetMyPictureFolder(const char* path) { return StoreFolderText(g_myPictureFolder, path); }
char* GetMyPictureFolder() { return g_myPictureFolder; }
int SetImageFxFolder(const char* path) { return StoreFolderText(g_imageFxFolder, path); }
char* GetImageFxFolder() { return g_imageFxFolder; }
int SetMorvellFxFolder(const char* path) { return StoreFolderText(g_morvellFxFolder, path); }
char* GetMorvellFxFolder() { return g_morvellFxFolder; }
int SetBorderFolder(const char* path) { return StoreFolderText(g_borderFolder, path); }
char* GetBorderFolder() { return g_borderFolder; }
int SetVisualsFolder(const char* path) { return StoreFolderText(g_visualsFolder, path); }
char* GetVisualsFolder() { return g_visualsFolder; }
int SetSlideFolder(const char* path) { return StoreFolderText(g_slideFolder, path); }
char* GetSlideFolder() { return g_slideFolder; }
int SetAlternateHDFolder(const char* path) { return StoreFolderText(g_alternateHDFolder, path); }
char* GetAlternateHDFolder() { return g_alternateHDFolder; }
int SetAlternateImportFolder(const char* path) { return StoreFolderText(g_alternateImportFolder, path); }
char* GetAlternateImportFolder() { return g_alternateImportFolder; }
int SetDownloadFolder(const char* path) { return StoreFolderText(g_downloadFolder, path); }
char* GetDownloadFolder() { return g_downloadFolder; }

void SetOclLastDownloadFolder(const char* path) {
  if (!path || strlen(path) + 1 > MAX_PATH) return;
  char work[MAX_PATH];
  strcpy(work, path);
  // The separator must fit as well, or the folder stays as it was.
  if (!EnsureTrailingBackslash(work, MAX_PATH) && work[0]) return;
  strcpy(g_oclLastDownloadFolder, work);
}

char* GetOclLastDownloadFolder() { return g_oclLastDownloadFolder; }

void MakeTempReplayPath(char* output, const char* suffix) {
  if (!output) return;
  std::string folder = g_programFolders[kFolderSampleData - 1];
  if (!folder.empty() && folder.back() == kPathSeparator) folder.pop_back();
  std::string path = folder + "/TempReplay" + (suffix ? suffix : "");
  SafeStrCopy(output, path.c_str(), MAX_PATH);
}

void GetFxPresetPath(char* folderBuffer, const char* relativeName) {
  if (!folderBuffer) return;
  EnsureTrailingBackslash(folderBuffer, MAX_PATH);
  std::string path = folderBuffer;
  path += "fx-preset/";
  if (relativeName && relativeName[0]) {
    while (IsAnyPathSeparator(*relativeName)) ++relativeName;
    path += relativeName;
  }
  SafeStrCopy(folderBuffer, path.c_str(), MAX_PATH);
}
