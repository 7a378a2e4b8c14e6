/*
 * Holds the pointer to the one main frame and answers other subsystems from it: which view and
 * movie are active, which rates apply, how tall the frame's edges are. RegisterMainFrame sets the
 * pointer, ForgetMainFrame clears it, and the readers test it for null. The active movie comes
 * from the frame on the frame's own thread and otherwise from a walk of SampleBase's list; both
 * rate functions build on that answer. The rest makes the shared brushes, loads pictures and
 * measures the screen.
 */
#include "app/frame/MainFrameAccess.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameGlobals.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/controls/dib/CLayerDIB.h"
#include "gui/legacy/SkinTables.h"
#include "model/records/Lookups.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/View.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/win/Threads.h"
#include "records/Projekt.h"
#include "records/VideoFormatTable.h"
#include "video/bitmaps/dib/CDIB.h"

HBRUSH ControlBrushGrey = nullptr;
HBRUSH ControlBrushWindow = nullptr;
HBRUSH ControlBrushDark = nullptr;
HBRUSH ControlBrushBlack = nullptr;
int ScreenBitsPerPixel = 32;

namespace {

// Read from other threads (GetActiveProjekt); written on the UI thread.
std::atomic<CMainFrame*> g_mainFrame{nullptr};

// The system window colour as the program found it at start.
COLORREF WindowColourAtStart() {
  // Read once, on the first call: brushes made again later keep this colour even when the system
  // colour has changed since.
  static const COLORREF colour = ::GetSysColor(COLOR_WINDOW);
  return colour;
}

bool IsVirtClip(const ProjektInfo* projekt) { return strcasecmp(projekt->pi_FileName, "VirtClip") == 0; }

template <typename F>
ProjektInfo* FirstOpenMovie(F accept) {
  if (!SampleBase) return nullptr;
  MinNode* node = GetHead(&SampleBase->sb_PLProjektList);
  // Stops at the end of the chain or at the stored count, whichever comes first.
  for (int32_t i = 0; node && i < SampleBase->sb_PLProjektCount; ++i, node = GetSucc(node)) {
    // The cast holds only while the list node is the very start of ProjektInfo.
    auto* projekt = reinterpret_cast<ProjektInfo*>(node);
    if (accept(projekt)) return projekt;
  }
  return nullptr;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The program folder's files keep the case the pictures were made with;
// names in the code may differ in case ("bitmaps\" for "Bitmaps/"). Each
// part of the path that is not there as written is matched without case.
std::string ResolveBelow(const std::string& folder, const std::string& relative) {
  std::string path = folder;
  size_t start = 0;
  // After the last part start is size + 1, which ends the loop; a trailing slash gives one empty
  // part, which is skipped like those of doubled slashes.
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string next = path + "/" + part;
    // A part that exists as written wins; the folder is searched only otherwise, and its first
    // caseless match is taken.
    if (!Exists(next)) {
      if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir))
          if (strcasecmp(entry->d_name, part.c_str()) == 0) {
            next = path + "/" + entry->d_name;
            break;
          }
        closedir(dir);
      }
    }
    // Without a match the part stays as written, so the caller's open fails on a path that still
    // shows the requested name.
    path = next;
  }
  return path;
}

std::string WithJpegExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "/a.b/logo" becomes "/a.b/logo.jpg", and
  // "/a.b/logo.bmp" becomes the same.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".jpg";
  return path.substr(0, dot) + ".jpg";
}

}  // namespace

void RegisterMainFrame(CMainFrame* frame) { g_mainFrame.store(frame); }

void ForgetMainFrame(CMainFrame* frame) {
  CMainFrame* expected = frame;
  // Clears the pointer only while it still names this frame, so a frame that goes late cannot
  // remove one registered after it.
  g_mainFrame.compare_exchange_strong(expected, nullptr);
}

void CreateSharedBrushes() {
  // Frees the brushes of an earlier call, whose handles would otherwise be overwritten and lost.
  DeleteSharedBrushes();
  ControlBrushGrey = ::CreateSolidBrush(0xC0C0C0);
  ControlBrushWindow = ::CreateSolidBrush(WindowColourAtStart());
  ControlBrushDark = ::CreateSolidBrush(0x7C7C7C);
  ControlBrushBlack = ::CreateSolidBrush(0x010101);
}

void DeleteSharedBrushes() {
  for (HBRUSH* brush : {&ControlBrushGrey, &ControlBrushWindow, &ControlBrushDark, &ControlBrushBlack}) {
    if (*brush) ::DeleteObject(*brush);
    *brush = nullptr;
  }
}

ProjektInfo* FindProjektOfView(CView* view) {
  if (view)
    return FirstOpenMovie([view](ProjektInfo* p) { return !IsVirtClip(p) && p->pi_BexView == static_cast<void*>(view); });
  return FirstOpenMovie([](ProjektInfo* p) { return !IsVirtClip(p) && p->pi_BexView != nullptr; });
}

CMainFrame* GetMainFrame() { return g_mainFrame.load(); }

CView* GetActiveMdiChildView() {
  CMainFrame* frame = GetMainFrame();
  if (!frame || !frame->m_hWnd) return nullptr;
  CMDIChildWnd* child = frame->MDIGetActive();
  return child ? child->GetActiveView() : nullptr;
}

int GetMainFrameBarsHeight() {
  CMainFrame* frame = GetMainFrame();
  const CLayerDIB* top = frame ? frame->GetSkin().Piece("ARRANGER", "TOPEDGE") : nullptr;
  const CLayerDIB* bottom = frame ? frame->GetSkin().Piece("ARRANGER", "BOTTOMEDGE") : nullptr;
  if (!top || !bottom) return 2;
  // A DIB's height may be negative, so sizes are added: -40 and 30 give 70.
  return static_cast<int>(std::labs(top->GetHeight()) + std::labs(bottom->GetHeight()));
}

ProjektInfo* GetActiveProjekt() {
  if (!SampleBase) return nullptr;
  CMainFrame* frame = GetMainFrame();
  // The frame is asked only on the thread that owns its windows; a null answer falls through to
  // the list.
  if (frame && frame->m_hWnd && frame->GetUiThreadId() == GetCurrentThreadId())
    if (ProjektInfo* projekt = frame->GetActiveProjekt()) return projekt;
  // Other threads leave the windows alone: the first movie that has a view.
  return FirstOpenMovie([](ProjektInfo* p) { return IsProjektOpenInView(p); });
}

double GetProjektFrameRate() {
  if (ProjektInfo* projekt = GetActiveProjekt(); projekt && projekt->pi_FrameRate > 0) return projekt->pi_FrameRate;
  return ProgramBaseIsNtscCountry() ? kNtscFrameRate : 25.0;
}

double GetProjektSampleRate() {
  if (ProjektInfo* projekt = GetActiveProjekt(); projekt && projekt->pi_Periods > 0) return projekt->pi_Periods;
  return GetDefaultSampleRate();
}

int LoadDibFromFile(const char* path, CDIB** out, BOOL relative, BOOL layered) {
  if (!out) return 0;
  *out = layered ? new CLayerDIB() : new CDIB();
  std::string full = JxToNativePath(path);
  if (relative) full = ResolveBelow(JxProgramDir(), full);
  CFile file;
  // Once the file opens, its read result is final: a failed read returns 0 without the .jpg try or
  // the message.
  if (file.Open(full.c_str(), CFile::modeRead)) return (*out)->ReadFromFile(&file) ? 1 : 0;
  const std::string jpeg = WithJpegExtension(full);
  if ((*out)->LoadJpegFile(jpeg.c_str())) return 1;
  std::string format;
  if (!LoadResString(1753, format)) format = "File \"%s\" could not be loaded.";
  // Room for a format with one "%s": the 30 characters of the fallback and a path of 10 reserve
  // 41, and the text of 38 is then cut to length.
  std::string text(format.size() + jpeg.size() + 1, '\0');
  const int n = std::snprintf(text.data(), text.size(), format.c_str(), jpeg.c_str());
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  ShowMessage(text.c_str());
  return 0;
}

void GetLayoutScaleFactors(float* horizontal, float* vertical) {
  if (horizontal) *horizontal = 1.0f;
  if (vertical) *vertical = 1.0f;
}

void ChooseScreenSizeClass() {
  if (!SampleBase) return;
  float x = 1.0f, y = 1.0f;
  GetLayoutScaleFactors(&x, &y);
  if (x < 1.0f || y < 1.0f) {
    SampleBase->sb_LayoutSize = 1;
  } else if (::GetSystemMetrics(SM_CXSCREEN) >= 1280 && ::GetSystemMetrics(SM_CYSCREEN) >= 1024 &&
             ProgramSettings.Force1024Design == 0) {
    SampleBase->sb_LayoutSize = 2;
  } else {
    SampleBase->sb_LayoutSize = 0;
  }
}

void GetScreenScaleFactor(float* factor, float* second) {
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  // 1920 x 1080 gives 1920 / 1024 = 1.875; 3840 x 1080 is wider than twice its height and gives
  // 3840 / 2048, again 1.875. Exactly twice, as 2048 x 1024, still divides by 1024.
  const float value = static_cast<float>(width) / (2 * height < width ? 2048.0f : 1024.0f);
  if (factor) *factor = value;
  if (second) *second = value;
}
