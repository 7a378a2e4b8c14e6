// The path functions that need more than text: the project's file path and
// shortening a path to a window's width.
#include "core/files/Paths.h"

#include "records/Projekt.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

CString GetProjectFilePathString(const ProjektInfo* project) {
  if (!project) return CString();
  return CombinePathString(project->pi_DirName, project->pi_FileName);
}

namespace {

bool PathsDisplayIsSeparator(char c) { return c == kPathSeparator; }

// Measures texts in the window's own font on a DC of the window; the DC's
// previous font is put back when the measuring ends.
class PathWidthMeter {
 public:
  explicit PathWidthMeter(HWND window) : window_(window), dc_(GetDC(window)) {
    if (!dc_) return;
    auto font = reinterpret_cast<HGDIOBJ>(SendMessage(window, WM_GETFONT, 0, 0));
    if (font) previous_ = SelectObject(dc_, font);
  }
  ~PathWidthMeter() {
    if (!dc_) return;
    if (previous_) SelectObject(dc_, previous_);
    ReleaseDC(window_, dc_);
  }
  PathWidthMeter(const PathWidthMeter&) = delete;
  PathWidthMeter& operator=(const PathWidthMeter&) = delete;

  bool Valid() const { return dc_ != nullptr; }
  int Width(const std::string& text) const {
    SIZE size{};
    GetTextExtentPoint32(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

// Shared by both forms: the shortened text, or the text unchanged (but for a
// trailing separator) when it fits or cannot be measured.
std::string FitPathText(HWND window, std::string text, int margin) {
  RECT client{};
  GetClientRect(window, &client);
  const int available = client.right - client.left;
  if (!text.empty() && IsAnyPathSeparator(text.back())) text.pop_back();
  PathWidthMeter meter(window);
  if (!meter.Valid()) return text;
  if (meter.Width(text) + margin <= available) return text;
  return ShortenPathMiddle(
      text, [&](const std::string& candidate) { return meter.Width(candidate) + margin <= available; },
      PathsDisplayIsSeparator);
}

}  // namespace

void FitPathToWindow(HWND window, CString& path, int margin) {
  if (!window || !IsWindow(window)) return;
  try {
    path = CString(FitPathText(window, std::string(path.GetString()), margin).c_str());
  } catch (...) {
    // A failure while shortening leaves the path as the caller gave it.
  }
}

void FitPathToWindowString(HWND window, char* path, int margin, int bufferSize) {
  if (!window || !path || bufferSize < 1 || !IsWindow(window)) return;
  try {
    std::string fitted = FitPathText(window, path, margin);
    SafeStrCopy(path, fitted.c_str(), bufferSize);
  } catch (...) {
  }
}
