#include "model/dialogs/ModelUiHelpers.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <cmath>
#include <cstring>
#include <string>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "core/system/WindowsVersion.h"
#include "model/records/Lookups.h"
#include "platform/mfc/Dc.h"
#include "records/Ranges.h"

namespace modelui {

bool IsTimelineMode(int32_t editMode) { return editMode == 0; }
bool IsStoryboardMode(int32_t editMode) { return editMode == 2 || editMode == 4; }

int32_t CollectProjekts(EditModeFilter filter, std::vector<ProjektInfo*>* projekts) {
  if (projekts) projekts->clear();
  if (!SampleBase) return 0;
  int32_t count = 0;
  for (ProjektInfo* p : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)) {
    if (!IsProjektOpenInView(p) || (filter && !filter(p->pi_EditMode))) continue;
    ++count;
    if (projekts) projekts->push_back(p);
  }
  return count;
}

}  // namespace modelui

const char* StrStrNoCase(const char* text, const char* pattern) {
  if (!text || !pattern) return nullptr;
  std::string t = text, p = pattern;
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : p) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const size_t at = t.find(p);
  return at == std::string::npos ? nullptr : text + at;
}

void FitTextWithEllipsis(CDC* dc, CString& text, int width, bool cutAtStart) {
  if (!dc) return;
  std::string s = static_cast<LPCTSTR>(text);
  auto fits = [&](const std::string& candidate) { return dc->GetTextExtent(candidate.c_str()).cx <= width; };
  if (fits(s) || s.size() <= 2) return;
  // The kept characters beside the three dots.
  std::string kept = s.size() > 3 ? (cutAtStart ? s.substr(3) : s.substr(0, s.size() - 3)) : s.substr(0, 2);
  auto withDots = [&] { return cutAtStart ? "..." + kept : kept + "..."; };
  while (kept.size() > 2 && !fits(withDots())) {
    if (cutAtStart)
      kept.erase(0, 1);
    else
      kept.pop_back();
  }
  text = withDots().c_str();
}

namespace {
// Half up; what lies outside the range becomes its smallest value.
LONG RoundHalfUp(double v) {
  const double r = std::floor(v + 0.5);
  constexpr LONG kLowest = std::numeric_limits<LONG>::min(), kHighest = std::numeric_limits<LONG>::max();
  if (!std::isfinite(r) || r < static_cast<double>(kLowest) || r > static_cast<double>(kHighest)) return kLowest;
  return static_cast<LONG>(r);
}
}  // namespace

void ScaleRectAroundCenter(double left, double top, double right, double bottom, RECT* out, double xFactor,
                           double yFactor, bool keepCentre) {
  if (!out) return;
  double l = left * xFactor, t = top * yFactor, r = right * xFactor, b = bottom * yFactor;
  if (keepCentre) {
    const double dx = (left + right) / 2 - (l + r) / 2, dy = (top + bottom) / 2 - (t + b) / 2;
    l += dx;
    r += dx;
    t += dy;
    b += dy;
  }
  *out = RECT{RoundHalfUp(l), RoundHalfUp(t), RoundHalfUp(r), RoundHalfUp(b)};
}

void ScaleRect(double left, double top, double right, double bottom, RECT* out, double xFactor, double yFactor) {
  ScaleRectAroundCenter(left, top, right, bottom, out, xFactor, yFactor, false);
}

void CloseChildWindowGap(HWND window, int top, int bottom, bool move) {
  if (!window || bottom <= top) return;
  const int band = bottom - top;
  std::vector<HWND> children;
  for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (HWND child : children) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    if (r.top >= top && r.bottom <= bottom && r.left >= -10000 && r.right <= 1000) {
      ::DestroyWindow(child);
      continue;
    }
    if (r.bottom <= top) continue;  // above the band
    // Up by the part of the band above it, shorter by what the band covers.
    const int above = std::min(band, std::max(0, static_cast<int>(r.top) - top));
    const int overlap = std::max(0, std::min(static_cast<int>(r.bottom), bottom) - std::max(static_cast<int>(r.top), top));
    r.top -= above;
    r.bottom -= above + overlap;
    if (move) ::MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

const char* MmioErrorText(int code) {
  static const char* const kTexts[] = {"MIOERROR: FILENOTFOUND", "MIOERROR: OUTOFMEMORY", "MIOERROR: CANNOTOPEN",
                                       "MIOERROR: CANNOTCLOSE",  "MIOERROR: CANNOTREAD",  "MIOERROR: CANNOTWRITE",
                                       "MIOERROR: CANNOTSEEK",   "MIOERROR: CANNOTEXPAND", "MIOERROR: CHUNKNOTFOUND",
                                       "MIOERROR: UNBUFFERED"};
  return code >= 257 && code <= 266 ? kTexts[code - 257] : "MIOERROR: UNKNOWN";
}

int ReportMmioError(int code) {
  const char* text = MmioErrorText(code);
  if (IsWindowsVista(nullptr))
    LogPrintfAtCurrentLevel("%s\n", text);
  else
    ShowMessage(text);
  return 0;
}
