// The open-file dialog of the effect presets.
#include <string>

#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "platform/ui/CommDlg.h"

namespace {

// One filter choice for the whole program, kept between calls.
DWORD fxPresetFilterIndex = 0;

}  // namespace

bool ChooseFxPresetFile(char* outputPath, HWND owner, const char* title, char* folder, char* fileName,
                        const char* filter) {
  if (outputPath) outputPath[0] = 0;
  std::string initialDir = folder ? folder : "";
  if (!initialDir.empty() && initialDir.back() == kPathSeparator) initialDir.pop_back();
  // The dialog takes its filter as zero-separated pairs ending in two zeros.
  std::string filters = filter ? filter : "";
  for (char& c : filters)
    if (c == '|') c = '\0';
  filters.push_back('\0');
  filters.push_back('\0');

  char file[MAX_PATH] = {};
  if (fileName) SafeStrCopy(file, fileName, MAX_PATH);
  OPENFILENAME ofn{};
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filters.c_str();
  ofn.nFilterIndex = fxPresetFilterIndex;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = initialDir.c_str();
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_HIDEREADONLY;
  if (!GetOpenFileName(&ofn)) return false;

  fxPresetFilterIndex = ofn.nFilterIndex;
  if (fileName) GetFileNameOfPath(file, fileName);
  if (folder) GetFolderOfPath(file, folder);
  if (outputPath) SafeStrCopy(outputPath, file, MAX_PATH);
  return true;
}
