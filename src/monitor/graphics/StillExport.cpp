/*
 * Renders one frame of a movie, taken at the left end of its range, and saves it as a JPEG or
 * bitmap file. ExportStillPicture runs the command: StillExportSize proposes a size, the size
 * dialog may change it, the file dialog comes back until a name is accepted, and
 * ExportStillPictureTo renders and writes. Two scope guards change shared state, the movie's flags
 * and the frame cache bypass, for the length of the render.
 */
#include "monitor/graphics/StillExport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "arranger/view/MovieServices.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/log/Logger.h"
#include "formats/pictures/PictureFiles.h"
#include "gui/legacy/requester/Requesters.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/Shell.h"
#include "platform/win/StringTable.h"
#include "records/Projekt.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"

namespace {

constexpr const char* kFile = "Graphics";
constexpr int kDefaultJpegQuality = 75;
// Movie flags the export changes for its render.
constexpr uint32_t kExportFlag = 0x8000;
constexpr uint32_t kExportCleared = 0x10000 | 0x20000;

std::string Text(UINT id, const char* fallback) {
  std::string s;
  return JxLoadString(id, s) ? s : std::string(fallback);
}

// Puts the movie's flags back on every way out of the export.
struct MovieFlagsKeeper {
  ProjektInfo* movie;
  uint32_t saved;
  explicit MovieFlagsKeeper(ProjektInfo* m) : movie(m), saved(m->pi_Flags) {
    movie->pi_Flags = (movie->pi_Flags | kExportFlag) & ~kExportCleared;
  }
  // The whole flag word is put back, so flag changes made during the render are dropped too.
  ~MovieFlagsKeeper() { movie->pi_Flags = saved; }
};

// Pairs the two calls by scope, so the bypass ends however the block is left.
struct BypassHold {
  BypassHold() { EnterFrameCacheBypass(true); }
  ~BypassHold() { EnterFrameCacheBypass(false); }
};

}  // namespace

namespace {

SIZE MonitorSize() { return SIZE{GetMonitorGeometry().videoWidth, GetMonitorGeometry().videoHeight}; }

}  // namespace

bool ShowSingleFrameExportDialog(LONG* width, LONG* height, double* aspect) {
  return ShowSingleFrameExportDialog(width, height, aspect, MonitorSize());
}

bool WriteLpbiToJpegFile(const char* fileName, const BITMAPINFOHEADER* dib, int quality) {
  // -1 gives 100, 0 or another negative value gives 75, and 250 is cut to 100.
  const int q = quality == -1 ? 100 : (quality > 0 ? std::min(quality, 100) : kDefaultJpegQuality);
  // A null name or picture ends in the same trace and message box as a failed write.
  if (fileName && dib && SaveDibAsJpegFile(dib, fileName, q)) return true;
  TraceLog("Can't write image\n");
  MessageBox(nullptr, "Error exporting JPEG file", "", MB_OK);
  return false;
}

// Keeps the height and derives the width. 576 lines at 4:3 give 768x576. 480 lines at 16:9 give
// 853, no multiple of 16, so the 4:3 width 640 is taken. 1000 lines at 1.5 give 1500, then 1333,
// and end at 320x240.
SIZE StillExportSize(SIZE renderSize, double aspect, double* exportAspect) {
  SIZE size{renderSize.cx, renderSize.cy};
  if (size.cy <= 0) size.cy = 240;
  if (aspect <= 0) aspect = 4.0 / 3.0;
  size.cx = static_cast<LONG>(std::lround(size.cy * aspect));
  if (size.cx % 16) size.cx = static_cast<LONG>(size.cy * 4.0 / 3.0);
  if (size.cx % 16 || size.cx <= 0) size = SIZE{320, 240};
  // Taken from the final size, since a fallback above may have left the requested aspect.
  if (exportAspect) *exportAspect = static_cast<double>(size.cx) / size.cy;
  return size;
}

HRESULT ExportStillPictureTo(ProjektInfo* movie, const std::string& path, SIZE size, double aspect, bool asJpeg) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || path.empty() || size.cx <= 0 || size.cy <= 0) return E_FAIL;
  const int32_t position = movie->pi_RangeInfo.ri_Left;
  // Stands outside the inner block, so the buffers live until the file is written.
  CGraphicBuffers buffers;
  if (!buffers.CheckBuffersSize(size.cx, size.cy, kFile, __LINE__)) return E_FAIL;
  BITMAPINFOHEADER* frame = nullptr;
  {
    // Both guards end with this block, the bypass first and then the flags. An error box from the
    // JPEG writer therefore opens with the movie already restored.
    MovieFlagsKeeper flags(movie);
    BypassHold bypass;
    const RECT rect{0, 0, size.cx, size.cy};
    frame = DrawRealTimeBMPandAVIToBuffers(movie, position, nullptr, &rect, size,
                                           aspect > 0 ? aspect : static_cast<double>(size.cx) / size.cy, &buffers,
                                           DRBAA_OFFLINE | DRBAA_NO_DIRECT_PAINT);
  }
  if (!frame) return E_FAIL;
  const bool written = asJpeg ? WriteLpbiToJpegFile(path.c_str(), frame, -1) : SaveDibAsBmpFile(path.c_str(), frame);
  return written ? S_OK : E_FAIL;
}

// S_FALSE means the user cancelled one of the dialogs; E_FAIL means no movie, or a failed render
// or write.
HRESULT ExportStillPicture(ProjektInfo* movie, bool asJpeg) {
  if (!CheckProjektIsMovie(movie)) return E_FAIL;
  double aspect = 0;
  SIZE size = StillExportSize(SIZE{movie->pi_Res[0], movie->pi_Res[1]}, movie->pi_AspectRatio, &aspect);
  if (!ShowSingleFrameExportDialog(&size.cx, &size.cy, &aspect)) return S_FALSE;
  char folder[MAX_PATH] = "";
  GetProgramFolder(7, nullptr, folder, sizeof folder, 0);
  const char* extension = asJpeg ? ".jpg" : ".bmp";
  std::string name = std::filesystem::path(movie->pi_FileName).stem().string();
  if (name.empty()) name = "movie";
  name += extension;
  // The file dialog wants null-separated pairs of label and pattern with an empty string at the
  // end, so the bars become nulls below and the closing double bar ends the list.
  std::string filter = Text(asJpeg ? 267 : 266, asJpeg ? "JPEG Files (*.jpg)|*.jpg||" : "Bitmap Files (*.bmp)|*.bmp||");
  for (char& c : filter)
    if (c == '|') c = '\0';
  const std::string title = Text(402, "Export movie...");
  // Goes round again just when overwriting is refused, offering the refused name and its folder
  // once more.
  while (true) {
    char file[MAX_PATH] = "";
    std::snprintf(file, sizeof file, "%s", name.c_str());
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    // Over the main window, which it keeps from input while it is open.
    if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->m_hWnd)) ofn.hwndOwner = main->m_hWnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = title.c_str();
    if (!GetSaveFileName(&ofn)) return S_FALSE;
    std::filesystem::path chosen(file);
    // Done before the existence test, so that the test sees the name really written: "holiday.png"
    // becomes "holiday.jpg" for a JPEG.
    chosen.replace_extension(extension);
    SetProgramFolder(7, nullptr, chosen.parent_path().string().c_str());
    std::snprintf(folder, sizeof folder, "%s", chosen.parent_path().string().c_str());
    name = chosen.filename().string();
    // With an error code, exists returns false on failure instead of throwing.
    std::error_code error;
    if (std::filesystem::exists(chosen, error)) {
      char question[MAX_PATH + 128];
      std::snprintf(question, sizeof question, Text(1642, "The file \n'%s' \nalready exists! Overwrite?").c_str(),
                    chosen.string().c_str());
      if (AskTwoChoices(question, 1643, 1583) != 1) continue;
    }
    HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // Noted before the export, so that a size changed during it can be put back below.
    const SIZE monitor = MonitorSize();
    const HRESULT r = ExportStillPictureTo(movie, chosen.string(), size, aspect, asJpeg);
    // The option to see what was exported: the desktop's program for it.
    if (r == S_OK && (ProgramSettings.Flags2 & 0x1000))
      ShellExecute(nullptr, "open", chosen.string().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (monitor.cx != MonitorSize().cx || monitor.cy != MonitorSize().cy) SetMonitorVideoSize(monitor.cx, monitor.cy, false);
    SetCursor(before);
    return r;
  }
}
