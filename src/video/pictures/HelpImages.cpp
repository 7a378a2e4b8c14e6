/*
 * Draws a named picture with a text over it onto the video monitor and remembers its name, so that
 * a repeated request costs nothing. DrawHelpImage drives the work: it checks the remembered name
 * under a lock, loads the picture, borrows the monitor's DC, draws and stores the name. A request
 * to hide clears the name and lets the monitor refresh itself. Pages of the work area reach it
 * through a table that pairs page numbers with a picture and a string resource, and two skin
 * values, read once per process, set the text's height and place.
 */
#include "video/pictures/HelpImages.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "gui/legacy/SkinImages.h"
#include "gui/legacy/SkinTables.h"
#include "platform/win/Folders.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/EngineServices.h"
#include "video/geometry/PreviewServices.h"
#include "video/pictures/PictureLoaders.h"

namespace {

// Flags2: keep the help image of a missing sound pool when the sound pool
// would replace it.
constexpr uint32_t kKeepNoSoundpoolHelp = 0x8;
constexpr COLORREF kHelpTextColour = RGB(255, 255, 255);

// Guards g_shown. The showing path holds it through loading and drawing, so two requests cannot
// mix their pictures and names.
std::mutex g_lock;
std::string g_shown;

// Tries the bare name first, then each extension; a file that exists but does not decode passes
// the turn to the next one. The caller frees the result with FreePictureLpbi.
BITMAPINFOHEADER* LoadHelpPicture(const std::string& name) {
  const std::string base = JxProgramDir() + "/Bitmaps/Help/" + name;
  for (const char* extension : {"", ".jpg", ".bmp", ".png"}) {
    const std::string path = base + extension;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    BITMAPINFOHEADER* picture = nullptr;
    DWORD flags = PICTURE_LOAD_QUIET;
    if (LoadPictureFileToLpbi(&picture, nullptr, path.c_str(), &flags) && picture) return picture;
  }
  return nullptr;
}

void DrawOnto(HDC dc, BITMAPINFOHEADER* picture, const char* text, const RECT* textRect) {
  BITMAP surface{};
  if (!GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof surface, &surface) || surface.bmWidth <= 0) {
    // A window's own DC: the picture fills what the window shows.
    RECT shown{0, 0, 0, 0};
    if (GetClipBox(dc, &shown) == ERROR || shown.right <= 0 || shown.bottom <= 0) return;
    surface.bmWidth = shown.right;
    surface.bmHeight = shown.bottom;
  }
  // The height of a top-down DIB is negative, so only its magnitude can serve as a size.
  const LONG w = picture->biWidth, h = std::abs(picture->biHeight);
  SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, 0, 0, surface.bmWidth, std::abs(surface.bmHeight), 0, 0, w, h, GetLpbiBits(picture),
                reinterpret_cast<const BITMAPINFO*>(picture), DIB_RGB_COLORS, SRCCOPY);
  if (!text || !*text || !textRect) return;
  const double sx = static_cast<double>(surface.bmWidth) / w, sy = static_cast<double>(std::abs(surface.bmHeight)) / h;
  LOGFONT lf{};
  // The skin's text height is meant on the screen. The monitor shows its
  // frame shrunk to its window (a full-size frame in a 320 x 240 monitor),
  // and a text scaled only with the picture would come out a few pixels
  // high there: the text keeps at least its height as shown.
  double scale = std::min(sx, sy);
  RECT shown{};
  const VideoPreviewServices& preview = GetVideoPreviewServices();
  // Example: a frame 576 high in a window 240 high gives 576 / 240 = 2.4, so a height of 14
  // becomes 34 in the frame and about 14 on the screen.
  if (preview.getVideoMonitorRect && preview.getVideoMonitorRect(&shown) && shown.right - shown.left > 0 &&
      shown.bottom - shown.top > 0)
    scale = std::max(scale, static_cast<double>(std::abs(surface.bmHeight)) / (shown.bottom - shown.top));
  lf.lfHeight = static_cast<LONG>(std::lround(GetHelpTextHeight(14) * scale));
  lf.lfQuality = GetFontQuality();
  const char* face = GetDisplayFontName(0);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face && *face ? face : "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kHelpTextColour);
  // The rectangle follows each axis by itself, unlike the font: with sx 1.125 and sy 1.2 the
  // corner (20, 173) moves to (23, 208).
  RECT r{static_cast<LONG>(std::lround(textRect->left * sx)), static_cast<LONG>(std::lround(textRect->top * sy)),
         static_cast<LONG>(std::lround(textRect->right * sx)), static_cast<LONG>(std::lround(textRect->bottom * sy))};
  DrawText(dc, text, -1, &r, DT_LEFT | DT_WORDBREAK);
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace

void DrawHelpImage(bool show, const char* name, const char* text, const RECT* textRect) {
  const VideoOutputServices& monitor = GetVideoOutputServices();
  std::unique_lock<std::mutex> hold(g_lock);
  if (!show || !name || !*name) {
    const bool wasShown = !g_shown.empty();
    g_shown.clear();
    // The mutex is not recursive, so it is released before the refresh: a callback that asks
    // GetShownHelpImage would otherwise wait for itself.
    hold.unlock();
    if (wasShown && monitor.refreshMonitor) monitor.refreshMonitor();
    return;
  }
  if (strcasecmp(g_shown.c_str(), name) == 0) return;
  if ((ProgramSettings.Flags2 & kKeepNoSoundpoolHelp) && g_shown == "help_nosoundpool" &&
      std::string(name) == "help_soundpool")
    return;
  if (!monitor.acquireMonitorDC || !monitor.releaseMonitorDC) return;
  // Loading comes before the DC is asked for, so a missing picture leaves the monitor and the
  // remembered name as they were.
  BITMAPINFOHEADER* picture = LoadHelpPicture(name);
  if (!picture) return;
  if (HDC dc = monitor.acquireMonitorDC()) {
    DrawOnto(dc, picture, text, textRect);
    monitor.releaseMonitorDC(dc);
    g_shown = name;
  }
  FreePictureLpbi(picture);
}

const char* GetShownHelpImage() {
  // A copy per thread keeps the returned pointer valid after the lock is gone, until the same
  // thread calls again.
  static thread_local std::string copy;
  std::lock_guard<std::mutex> hold(g_lock);
  copy = g_shown;
  return copy.c_str();
}

int GetHelpTextHeight(int defaultHeight) {
  static std::once_flag once;
  static RECT read{};
  static int found = 0;
  std::call_once(once, [] { found = ReadSkinRectWithOffset("HELP_IMAGE", "TextHeight", &read, nullptr, false); });
  // The skin's single number arrives in the rectangle's left field; zero or less counts as not
  // set.
  return found && read.left > 0 ? read.left : defaultHeight;
}

POINT GetHelpTextOffset(POINT defaultOffset) {
  static std::once_flag once;
  static RECT read{};
  static int found = 0;
  std::call_once(once, [] { found = ReadSkinRectWithOffset("HELP_IMAGE", "TextOffset", &read, nullptr, false); });
  return found ? POINT{read.left, read.top} : defaultOffset;
}

bool ShowHelpImageForPage(int page) {
  struct Page {
    int page;
    const char* image;
    int text;
  };
  static const Page kPages[] = {{1, "help_myrecord", 2079}, {2, "help_myav", 2048},      {4, "help_pelli", 3429},
                                {12, "help_styles", 3942},  {13, "help_mytv", 34518},    {6018, "help_portal", 6381},
                                {6019, "Help_QDL", 2057}};
  const Page* found = std::find_if(std::begin(kPages), std::end(kPages), [page](const Page& p) { return p.page == page; });
  if (found == std::end(kPages)) return false;
  const POINT at = GetHelpTextOffset(POINT{20, 173});
  // With the default offset the text area is (20, 173) to (440, 273) in picture coordinates.
  const RECT area{at.x, at.y, at.x + 420, at.y + 100};
  std::string text;
  LoadResString(found->text, text);
  DrawHelpImage(true, found->image, text.c_str(), &area);
  return true;
}
