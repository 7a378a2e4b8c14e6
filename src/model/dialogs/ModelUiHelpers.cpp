/*
 * Small independent helpers for the user interface, working on movies, text, rectangles, child
 * windows, file names and system queries. Most take what they need as arguments; CollectProjekts
 * reads the global SampleBase, and GetEffectFileKindFlags asks the registered insert services. The
 * two file comparisons share the path helpers in the unnamed namespace and compare without regard
 * to case, and ScaleRect is ScaleRectAroundCenter without the centre correction.
 */
#include "model/dialogs/ModelUiHelpers.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <cmath>
#include <cstring>
#include <string>

#include <strings.h>

#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "core/system/WindowsVersion.h"
#include "model/insert/InsertServices.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "gui/legacy/COwnerDrawnButton.h"
#include "platform/ui/Controls.h"
#include "platform/win/Folders.h"
#include "platform/win/Time.h"
#include "platform/win/Volumes.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "platform/mfc/Dc.h"
#include "records/Ranges.h"

namespace modelui {

bool IsTimelineMode(int32_t editMode) { return editMode == 0; }
bool IsStoryboardMode(int32_t editMode) { return editMode == 2 || editMode == 4; }

int32_t CollectProjekts(EditModeFilter filter, std::vector<ProjektInfo*>* projekts) {
  // Emptied before the test of SampleBase, so the caller never keeps old entries, even when the
  // result is 0.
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
  // Upper-casing works byte by byte and keeps the length, so a position found in the copy is valid
  // in the caller's text. An empty pattern matches at the start.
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
  // Text of one or two characters is never cut, even when it is too wide.
  if (fits(s) || s.size() <= 2) return;
  // The kept characters beside the three dots.
  std::string kept = s.size() > 3 ? (cutAtStart ? s.substr(3) : s.substr(0, s.size() - 3)) : s.substr(0, 2);
  auto withDots = [&] { return cutAtStart ? "..." + kept : kept + "..."; };
  // The first try gives up three characters for the three dots, so "abcdef" becomes "abc...";
  // after that one character beside the dots goes per round. At two characters the loop stops, and
  // the result may still be wider than asked.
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
  // 2.5 becomes 3 and -2.5 becomes -2.
  const double r = std::floor(v + 0.5);
  constexpr LONG kLowest = std::numeric_limits<LONG>::min(), kHighest = std::numeric_limits<LONG>::max();
  // Tested before the cast, because converting a NaN or an out-of-range double to an integer is
  // undefined.
  if (!std::isfinite(r) || r < static_cast<double>(kLowest) || r > static_cast<double>(kHighest)) return kLowest;
  return static_cast<LONG>(r);
}
}  // namespace

void ScaleRectAroundCenter(double left, double top, double right, double bottom, RECT* out, double xFactor,
                           double yFactor, bool keepCentre) {
  if (!out) return;
  // Scaling is about the origin, so it moves the rectangle as well: 10 to 20 with factor 2 becomes
  // 20 to 40. With keepCentre the centre goes back from 30 to 15, giving 5 to 25.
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

bool CreateTransportButton(CWnd* dialog, COwnerDrawnButton* button, UINT controlId, UINT iconId) {
  HWND parent = dialog ? dialog->GetSafeHwnd() : nullptr;
  HWND item = parent ? ::GetDlgItem(parent, static_cast<int>(controlId)) : nullptr;
  if (!item || !button) return false;
  RECT r{};
  ::GetWindowRect(item, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  // Directly above the item, so the button keeps the item's place in the tab order.
  HWND before = ::GetWindow(item, GW_HWNDPREV);
  // On failure the dialog still has its original item, which is destroyed only once the button
  // stands in its place. The neighbour in the window order was looked up earlier, while the new
  // button could not yet be the one found.
  if (!button->Create("TransportButton", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, dialog, controlId)) return false;
  button->SetOptions(button->GetOptions() | ODB_ICON);
  button->SetIcon(static_cast<HICON>(
      ::LoadImage(JxProgramInstance(), MAKEINTRESOURCE(iconId), IMAGE_ICON, 16, 16, 0)));
  ::SetWindowPos(button->GetSafeHwnd(), before ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::DestroyWindow(item);
  return true;
}

void CloseChildWindowGap(HWND window, int top, int bottom, bool move) {
  if (!window || bottom <= top) return;
  const int band = bottom - top;
  // The handles are collected first, since destroying a child during the GW_HWNDNEXT walk would
  // cut the walk off.
  std::vector<HWND> children;
  for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (HWND child : children) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    // A child that lies in the band but outside these horizontal limits is not destroyed; it goes
    // on to the shrinking below and ends with no height.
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
    // Without move, the children inside the band are still destroyed, but the others keep their
    // places.
    if (move) ::MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

const char* MmioErrorText(int code) {
  static const char* const kTexts[] = {"MIOERROR: FILENOTFOUND", "MIOERROR: OUTOFMEMORY", "MIOERROR: CANNOTOPEN",
                                       "MIOERROR: CANNOTCLOSE",  "MIOERROR: CANNOTREAD",  "MIOERROR: CANNOTWRITE",
                                       "MIOERROR: CANNOTSEEK",   "MIOERROR: CANNOTEXPAND", "MIOERROR: CHUNKNOTFOUND",
                                       "MIOERROR: UNBUFFERED"};
  // Code 257 is the first entry of the table and 266 the last; the range test keeps the index
  // inside it.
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

namespace {

std::string FullPathOf(const ProjektInfo* projekt) {
  std::string path = projekt->pi_DirName;
  // An empty directory gets no slash, so the result is the bare file name and not a path from the
  // root.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + projekt->pi_FileName;
}
std::string NameOfPath(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
std::string ExtensionOfName(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  // The dot stays part of the extension: "clip.wav" gives ".wav", while WithoutExtension gives
  // "clip".
  return dot == std::string::npos ? std::string() : name.substr(dot);
}
bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

bool IsSameFileAsParentVideo(const char* file, const ProjektInfo* projekt) {
  if (!file || !*file || !projekt || !projekt->pi_ParentVideoFilePath[0]) return false;
  const ProjektInfo* loaded = FindProjektByFileName(NameOfPath(file).c_str(), PROJEKT_LIST_MEDIA);
  if (!loaded) return false;
  const std::string loadedPath = FullPathOf(loaded);
  // With the parent video at "/v/a.avi" and loaded from there, "/b/a.avi" gives true, while
  // "/v/a.avi" itself gives false because it is the loaded file.
  return !SameText(loadedPath, file) && SameText(loadedPath, projekt->pi_ParentVideoFilePath);
}

bool IsOtherVersionOfSource(const char* file, const ProjektInfo* projekt) {
  if (!file || !*file || !projekt || !projekt->pi_SourceFileName[0]) return false;
  const std::string source = NameOfPath(projekt->pi_SourceFileName), name = NameOfPath(file);
  // For the source "song.wav", "song.mp3" passes both name tests, while "SONG.WAV" fails the
  // second. Directories count only in the last comparison, which uses full paths.
  if (!SameText(WithoutExtension(source), WithoutExtension(name))) return false;
  if (SameText(ExtensionOfName(source), ExtensionOfName(name))) return false;
  return !SameText(file, projekt->pi_ParentVideoFilePath);
}

BlockEntry* FindLastBlockEntry(SampleInfo* sample) {
  if (!sample) return nullptr;
  if (sample->si_Blocks < 0) {
    ShowInternalError("Negativ SI->si_Blocks FindLastBlockEntry", "ModelUiHelpers", __LINE__);
    return nullptr;
  }
  // An empty list is a normal case and returns null without a report, unlike a negative count.
  if (sample->si_Blocks == 0) return nullptr;
  return reinterpret_cast<BlockEntry*>(
      GetNthNode(&sample->si_BlockEntryList, sample->si_Blocks, sample->si_Blocks - 1));
}

void ListLogicalDrives(std::vector<std::string>& drives) {
  // The system has no lettered drives: its roots ("/", then mounted discs,
  // removable and remote volumes) stand in for them.
  std::vector<char> buffer(256);
  DWORD length = GetLogicalDriveStrings(static_cast<DWORD>(buffer.size()), buffer.data());
  // When the buffer is too small the call returns the size it needs, so a second try follows with
  // that much room. If the list has grown again by then, nothing is appended.
  if (length >= buffer.size()) {
    buffer.resize(length + 2);
    length = GetLogicalDriveStrings(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length >= buffer.size()) return;
  }
  // The roots stand one after another, each ended by a null, and an empty string closes the list.
  // The buffer starts zeroed, so a call that writes nothing yields no drives.
  for (const char* root = buffer.data(); *root; root += std::strlen(root) + 1) drives.emplace_back(root);
}

int64_t MeasureCpuClock(int milliseconds) {
#if defined(__x86_64__) || defined(__i386__)
  if (milliseconds <= 0) return 0;
  Sleep(1);  // start on a fresh tick
  LARGE_INTEGER frequency{}, counterStart{}, counterEnd{};
  QueryPerformanceFrequency(&frequency);
  const DWORD tickStart = GetTickCount();
  QueryPerformanceCounter(&counterStart);
  // The time-stamp reads are the innermost pair around the sleep, so the time taken by the other
  // clock calls is not counted in the stamps.
  const uint64_t stampStart = __builtin_ia32_rdtsc();
  Sleep(static_cast<DWORD>(milliseconds));
  const uint64_t stampEnd = __builtin_ia32_rdtsc();
  QueryPerformanceCounter(&counterEnd);
  const DWORD tickEnd = GetTickCount();
  const double stamps = static_cast<double>(stampEnd - stampStart);
  double byCounter = 0, byTicks = 0;
  const double counted = static_cast<double>(counterEnd.QuadPart - counterStart.QuadPart);
  // The divisor is the elapsed time in milliseconds, and stamps per millisecond are kHz:
  // 30,000,000 stamps in 10 ms give 3,000,000. A clock that did not advance leaves its estimate at
  // 0, and the other one decides.
  if (counted > 0 && frequency.QuadPart > 0) byCounter = stamps / (counted * 1000.0 / frequency.QuadPart);
  if (tickEnd > tickStart) byTicks = stamps / static_cast<double>(tickEnd - tickStart);
  return static_cast<int64_t>(std::max(byCounter, byTicks));
#else
  (void)milliseconds;
  return 0;
#endif
}

uint32_t GetEffectFileKindFlags(const char* file) {
  const InsertServices& services = GetInsertServices();
  // The service is a callback that may not be set, so it is tested before the call; without it, or
  // without a file name, the result is 32.
  const bool style = file && *file && services.isStyleOrUserEffectFile && services.isStyleOrUserEffectFile(file);
  return style ? 160u : 32u;
}
