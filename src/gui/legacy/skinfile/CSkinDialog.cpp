/*
 * Drives a dialog whose look and layout come from an INI-style skin file. Keys are read with a
 * wildcard fallback, pictures are loaded on first use, and points are converted between screen,
 * window, client, control and skin coordinates. WindowProc hands the frame messages to handlers
 * that combine these three to size, paint and hit-test the window. SetSkin has to come before the
 * first picture request, because GetStateBitmap caches its results, failures included, and SetSkin
 * does not clear them. Controls on the dialog use the same reading and conversion methods.
 */
#include "gui/legacy/skinfile/CSkinDialog.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/legacy/LegacySkinServices.h"
#include "gui/legacy/SkinTables.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "video/bitmaps/dib/CDIB.h"

IMPLEMENT_DYNAMIC(CSkinDialog, CDialog)

namespace {

// What a key that is not in the file reads as.
constexpr const char* kAbsent = "hasdfghalasdf";
constexpr int kValueSize = 1024;
constexpr size_t kMaxKeyLength = 255;
// Bounds the wildcard search, which doubles with each part: 15 parts give at most 32767 further
// reads.
constexpr size_t kMaxKeyParts = 15;

// Indexed by TSkinDialogBitmap, so the order must follow the values of that type.
const char* const kStateNames[] = {"back", "focus", "on", "on_focus", "disabled"};

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// Reads up to `count` comma-separated decimal integers in sscanf's manner:
// stops at the first one that is not there; returns how many were read.
int ScanInts(const char* text, int* out, int count) {
  // Values not reached keep what the caller put in, which is how defaults work. "10, 20,x" stores
  // 10 and 20 and returns 2. A blank before a comma ends the scan, so "10 ,20" returns 1.
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (*p != ',') return i;
      ++p;
    }
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) return i;
    // Where long is wider than int, a large number is held at the int limits instead of being cut
    // to its low bits.
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    out[i] = static_cast<int>(v);
    p = end;
  }
  return count;
}

// The folder part of a path, with its trailing "/".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

long SkinRound(double value) {
  // Written as a negated range test so that NaN fails it too and gives 0. Halves round away from
  // zero: 2.5 becomes 3 and -2.5 becomes -3.
  if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
  return std::lround(value);
}

CSkinDialog::CSkinDialog() = default;

CSkinDialog::CSkinDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

CSkinDialog::~CSkinDialog() = default;

void CSkinDialog::SetSkin(const char* folder, DWORD flags, const char* file, const char* section) {
  // Only stores the values; the file is read when a key or picture is asked for.
  m_strSkinFolder = folder;
  m_nSkinFlags = flags;
  m_strSkinFile = file;
  m_strSkinSection = section;
}

CString CSkinDialog::GetSkinFilePath() const {
  // A folder "skin\main" becomes "skin/main", goes under the program directory as it has no
  // leading slash, and gets a closing slash before the file name.
  std::string folder = m_strSkinFolder.GetString();
  for (char& c : folder)
    if (c == '\\') c = '/';
  std::string path;
  if (!folder.empty() && folder[0] == '/')
    path = folder;
  else
    path = JxProgramDir() + "/" + folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += m_strSkinFile.GetString();
  return CString(path.c_str());
}

CString CSkinDialog::ReadRaw(const char* key) const {
  char value[kValueSize] = {};
  const CString file = GetSkinFilePath();
  // The marker as default value separates a missing key from one that is present but empty.
  GetPrivateProfileString(m_strSkinSection, key, kAbsent, value, kValueSize, file);
  return CString(value);
}

CString CSkinDialog::ReadSkinFileString(const char* key) const {
  if (!key) return CString();
  CString value = ReadRaw(key);
  // A key that is present with an empty value also ends the search here, so it can switch off a
  // wildcard entry.
  if (std::strcmp(value, kAbsent) != 0) return value;
  std::string text(key);
  if (text.size() > kMaxKeyLength) text.resize(kMaxKeyLength);
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size() && parts.size() < kMaxKeyParts) {
    const size_t dot = text.find('.', start);
    const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // Empty parts are dropped, so "a..b" is searched as "a.b".
    if (!part.empty()) parts.push_back(part);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  const unsigned n = static_cast<unsigned>(parts.size());
  // Each set bit of the mask replaces one part with a star. For "dlg.nc.dib" the order is
  // "dlg.*.dib", "*.nc.dib", "*.*.dib", "dlg.nc.*", "dlg.*.*" and so on up to "*.*.*"; the first
  // key found wins, so reordering changes which entry applies.
  for (unsigned i = 1; n > 0 && i < (1u << n); ++i) {
    // Bits 0 and 1 exchanged: the second part widens before the first.
    const unsigned mask = (i & ~3u) | ((i & 1u) << 1) | ((i & 2u) >> 1);
    std::string wide;
    for (unsigned j = 0; j < n; ++j) {
      if (j) wide += '.';
      wide += (mask & (1u << j)) ? std::string("*") : parts[j];
    }
    value = ReadRaw(wide.c_str());
    if (std::strcmp(value, kAbsent) != 0) return value;
  }
  return CString();
}

CRect CSkinDialog::ReadSkinFileRect(const char* key, const CRect& defaultRect) const {
  // The file holds left, top, width - 1 and height - 1, so the default is put in that form first.
  // "10,20,99,49" gives left 10, top 20, right 110, bottom 70, which is 100 by 50. An empty
  // default goes in as -1 and comes back out as size 0.
  int v[4] = {defaultRect.left, defaultRect.top, defaultRect.Width() - 1, defaultRect.Height() - 1};
  const CString text = ReadSkinFileString(key);
  ScanInts(text, v, 4);
  return CRect(v[0], v[1], v[0] + v[2] + 1, v[1] + v[3] + 1);
}

COLORREF CSkinDialog::ReadSkinFileColor(const char* key) const {
  // Missing components stay 255, so an absent key reads as white.
  int v[3] = {255, 255, 255};
  const CString text = ReadSkinFileString(key);
  ScanInts(text, v, 3);
  return RGB(static_cast<BYTE>(v[0]), static_cast<BYTE>(v[1]), static_cast<BYTE>(v[2]));
}

CPoint CSkinDialog::ReadSkinFilePoint(const char* key) const {
  int v[2] = {0, 0};
  const CString text = ReadSkinFileString(key);
  ScanInts(text, v, 2);
  return CPoint(v[0], v[1]);
}

BOOL CSkinDialog::ReadSkinFileFont(const char* key, LOGFONT* font) const {
  if (!font) return FALSE;
  // Cleared before the first failure exit, so a FALSE result for a missing key still leaves a
  // zeroed structure.
  std::memset(font, 0, sizeof *font);
  const CString text = ReadSkinFileString(key);
  if (text.IsEmpty()) return FALSE;
  // The first number switches the resolution scaling below; the other thirteen fill the LOGFONT
  // fields in order. A short list leaves the rest 0 and still counts as a font.
  int v[14] = {};
  const int read = ScanInts(text, v, 14);
  // The face follows the fourteenth comma, up to the first blank.
  if (read == 14) {
    const char* p = text.GetString();
    for (int commas = 0; *p && commas < 14; ++p)
      if (*p == ',') ++commas;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    size_t len = 0;
    while (p[len] && !std::isspace(static_cast<unsigned char>(p[len]))) ++len;
    // The cut leaves the last byte of the cleared array as terminator.
    if (len > LF_FACESIZE - 1) len = LF_FACESIZE - 1;
    std::memcpy(font->lfFaceName, p, len);
  }
  font->lfHeight = v[1];
  font->lfWidth = v[2];
  font->lfEscapement = v[3];
  font->lfOrientation = v[4];
  font->lfWeight = v[5];
  font->lfItalic = static_cast<BYTE>(v[6]);
  font->lfUnderline = static_cast<BYTE>(v[7]);
  font->lfStrikeOut = static_cast<BYTE>(v[8]);
  font->lfCharSet = static_cast<BYTE>(v[9]);
  font->lfOutPrecision = static_cast<BYTE>(v[10]);
  font->lfClipPrecision = static_cast<BYTE>(v[11]);
  font->lfQuality = static_cast<BYTE>(v[12]);
  font->lfPitchAndFamily = static_cast<BYTE>(v[13]);
  // This face name is a placeholder for the program's display font. The check has to follow the
  // field assignments, or the quality from the file would overwrite the one set here.
  if (EqualNoCase(font->lfFaceName, "KORVA_FONT")) {
    std::memset(font->lfFaceName, 0, sizeof font->lfFaceName);
    std::strncpy(font->lfFaceName, GetDisplayFontName(0), LF_FACESIZE - 1);
    font->lfQuality = GetFontQuality();
  }
  if (v[0] != 0) {
    // Before the window exists the handle is null, and GetDC then gives the screen's DC.
    HDC dc = ::GetDC(m_hWnd);
    const int dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
    const int dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc) ::ReleaseDC(m_hWnd, dc);
    if (dpiX != 0 && dpiY != 0) {
      // A height of -16 at 120 dpi becomes -16 * 96 / 120 = -12.8, rounded to -13.
      font->lfHeight = SkinRound(font->lfHeight * 96.0 / dpiY);
      font->lfWidth = SkinRound(font->lfWidth * 96.0 / dpiX);
    }
  }
  return TRUE;
}

// ---------------------------------------------------------------- pictures

const char* CSkinDialog::GetStateName(int state) {
  // A state outside the table is treated as "back", as is an unknown or null name in
  // StateFromName.
  return state >= 1 && state <= 4 ? kStateNames[state] : kStateNames[0];
}

TSkinDialogBitmap CSkinDialog::StateFromName(const char* stateKey) {
  for (int i = 0; i < 5; ++i)
    if (stateKey && EqualNoCase(stateKey, kStateNames[i])) return static_cast<TSkinDialogBitmap>(i);
  return eSkinBack;
}

CDIB* CSkinDialog::GetStateBitmap(int state) {
  // While painting is suspended every state reads as having no picture, which also stops the
  // controls that draw through this method. The test comes before the cache, so loaded pictures
  // survive the pause.
  if (m_bPaintSuspended) return nullptr;
  auto found = m_mapBitmaps.find(state);
  // The entry may be null: a picture that was not named or did not load is remembered and not
  // tried again.
  if (found != m_mapBitmaps.end()) return found->second.get();
  CString text = ReadSkinFileString(CString("dlg.") + GetStateName(state));
  // A state without its own entry shares the "dlg.normal" picture.
  if (text.IsEmpty()) text = ReadSkinFileString("dlg.normal");
  std::unique_ptr<CDIB> picture;
  if (!text.IsEmpty()) {
    std::string name = text.GetString();
    for (char& c : name)
      if (c == '\\') c = '/';
    // Picture names are relative to the folder of the skin file, not to the program directory.
    const std::string path = FolderOf(GetSkinFilePath().GetString()) + name;
    picture = std::make_unique<CDIB>();
    if (!picture->LoadJpegFile(path.c_str())) picture.reset();
  }
  // Taken before the move, which empties the local pointer; the map owns the picture from then on
  // and callers only borrow it.
  CDIB* result = picture.get();
  m_mapBitmaps[state] = std::move(picture);
  return result;
}

CDIB* CSkinDialog::GetStateBitmapByName(const char* stateKey) { return GetStateBitmap(StateFromName(stateKey)); }

void CSkinDialog::SuspendSkinPainting() { m_bPaintSuspended = 1; }

void CSkinDialog::ResumeSkinPainting() {
  if (!m_bPaintSuspended) return;
  m_bPaintSuspended = 0;
  if (!m_hWnd) return;
  HDC dc = ::GetWindowDC(m_hWnd);
  if (dc) {
    // Passing FALSE paints the client area as well and leaves out just the visible children, which
    // are refreshed in the loop below.
    PaintNonClient(::GetActiveWindow() == m_hWnd ? eSkinOn : eSkinBack, CDC::FromHandle(dc), FALSE);
    ::ReleaseDC(m_hWnd, dc);
  }
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // For visible children, WM_NCPAINT with wParam 1 asks for the whole frame, and the
    // invalidation brings the inside.
    if (!::IsWindowVisible(child)) continue;
    ::SendMessage(child, WM_NCPAINT, 1, 0);
    ::InvalidateRect(child, nullptr, TRUE);
  }
}

// ---------------------------------------------------------------- coordinates

CString CSkinDialog::DibKey(const char* name) { return CString(name) + ".dib"; }

CPoint CSkinDialog::GetSkinOrigin() {
  CDIB* back = GetStateBitmap(eSkinBack);
  if (!back) return CPoint(0, 0);
  // DIB heights can be negative for top-down rows, so the size is taken as an absolute value.
  // Without a "dlg.dib" entry the origin is the picture's corner.
  const CRect whole(0, 0, back->GetWidth(), std::abs(back->GetHeight()));
  return ReadSkinFileRect("dlg.dib", whole).TopLeft();
}

CRect CSkinDialog::ConvertRect(std::nullptr_t, const CRect& r, TSkinCoords from, TSkinCoords to) {
  const CPoint a = ConvertPointFor(nullptr, CPoint(0, 0), r.TopLeft(), from, to);
  const CPoint b = ConvertPointFor(nullptr, CPoint(0, 0), r.BottomRight(), from, to);
  return CRect(a.x, a.y, b.x, b.y);
}

CPoint CSkinDialog::ConvertPointFor(HWND control, CPoint offset, CPoint p, TSkinCoords from, TSkinCoords to) {
  // Otherwise the point goes to screen coordinates first and from there to the target, so each
  // space needs just one step each way. With a null control the two control spaces equal the
  // screen and the offset is ignored.
  if (from == to) return p;
  CPoint origin(0, 0);
  if (from == eSkin || to == eSkin) origin = GetSkinOrigin();
  auto windowTopLeft = [](HWND h) {
    RECT r{0, 0, 0, 0};
    if (h) ::GetWindowRect(h, &r);
    return CPoint(r.left, r.top);
  };
  POINT q = p;
  switch (from) {
    case eDlgWindow: q = windowTopLeft(m_hWnd) + CPoint(q); break;
    case eDlgClient: ::ClientToScreen(m_hWnd, &q); break;
    case eCtrlWindow: q = windowTopLeft(control) + CPoint(q); break;
    case eCtrlClient:
      if (control) ::ClientToScreen(control, &q);
      break;
    case eSkin:
      // With origin (8,30) and offset (0,600), skin point (108,730) becomes client point
      // (100,100). The eSkin case of the second switch adds the same values back, so the two must
      // change together.
      q.x -= origin.x;
      q.y -= origin.y;
      if (control) {
        q.x -= offset.x;
        q.y -= offset.y;
      }
      ::ClientToScreen(m_hWnd, &q);
      break;
    case eScreen: break;
  }
  switch (to) {
    case eDlgWindow: {
      const CPoint t = windowTopLeft(m_hWnd);
      q.x -= t.x;
      q.y -= t.y;
      break;
    }
    case eDlgClient: ::ScreenToClient(m_hWnd, &q); break;
    case eCtrlWindow: {
      const CPoint t = windowTopLeft(control);
      q.x -= t.x;
      q.y -= t.y;
      break;
    }
    case eCtrlClient:
      if (control) ::ScreenToClient(control, &q);
      break;
    case eSkin:
      ::ScreenToClient(m_hWnd, &q);
      if (control) {
        q.x += offset.x;
        q.y += offset.y;
      }
      q.x += origin.x;
      q.y += origin.y;
      break;
    case eScreen: break;
  }
  return CPoint(q);
}

// ---------------------------------------------------------------- other services

void CSkinDialog::PushBehindIfOverlapping(HWND window) {
  if (!window || !m_hWnd || !::IsWindowVisible(window)) return;
  RECT mine, theirs, both;
  ::GetWindowRect(m_hWnd, &mine);
  ::GetWindowRect(window, &theirs);
  // Windows that do not overlap keep their place in the z-order.
  if (!::IntersectRect(&both, &mine, &theirs)) return;
  // GW_HWNDPREV walks towards the top, so the window is found only if it lies above this one; it
  // is then inserted directly below the dialog. One already below is left alone.
  for (HWND above = ::GetWindow(m_hWnd, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
    if (above == window) {
      ::SetWindowPos(window, m_hWnd, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
      return;
    }
  }
}

void CSkinDialog::KeepAboveMonitorAndExplorer() {
  const LegacySkinServices& s = GetLegacySkinServices();
  // A hook that is not set counts as no flags, and nothing is moved unless bit 0 is set.
  const DWORD flags = s.currentLayoutFlags ? s.currentLayoutFlags() : 0;
  if (!(flags & 1)) return;
  HWND monitor = s.videoMonitorWindow ? s.videoMonitorWindow() : nullptr;
  if (monitor && ::IsWindow(monitor)) PushBehindIfOverlapping(monitor);
  HWND explorer = s.explorerLayoutWindow ? s.explorerLayoutWindow() : nullptr;
  if (explorer && ::IsWindow(explorer)) PushBehindIfOverlapping(explorer);
}

void CSkinDialog::PaintNonClient(int state, CDC* dc, BOOL excludeClient) {
  if (!dc || !m_hWnd) return;
  RECT wr;
  ::GetWindowRect(m_hWnd, &wr);
  // The DC is expected to be a window DC, so the window's rectangle is brought to an origin at its
  // own corner.
  const CRect window = ConvertRect(nullptr, CRect(wr), eScreen, eDlgWindow);
  // Keeps the clip exclusions below from staying in the caller's DC; the restore at the end runs
  // with or without a picture.
  const int saved = dc->SaveDC();
  if (excludeClient) {
    RECT cr;
    ::GetClientRect(m_hWnd, &cr);
    dc->ExcludeClipRect(ConvertRect(nullptr, CRect(cr), eDlgClient, eDlgWindow));
  } else {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(child)) continue;
      RECT r;
      ::GetWindowRect(child, &r);
      dc->ExcludeClipRect(ConvertRect(nullptr, CRect(r), eScreen, eDlgWindow));
    }
  }
  if (CDIB* picture = GetStateBitmap(state)) {
    const int h = std::abs(picture->GetHeight());
    // "dlg.nc.dib" is the part of the picture that stands for the whole window, frame included; it
    // is stretched when the window has another size.
    const CRect n = ReadSkinFileRect("dlg.nc.dib", CRect(0, 0, picture->GetWidth(), h));
    picture->StretchDraw(dc, window.left, window.top, window.Width(), window.Height(), n.left, h - n.bottom,
                         n.Width(), n.Height());
  }
  dc->RestoreDC(saved);
}

BOOL CSkinDialog::OnInitDialog() {
  // The window gets its skin size before the base class runs its own initialisation; the position
  // is not touched.
  if ((m_nSkinFlags & SKIN_SIZE_FROM_SKIN) && m_hWnd) {
    if (CDIB* back = GetStateBitmap(eSkinBack)) {
      const CRect n = ReadSkinFileRect("dlg.nc.dib", CRect(0, 0, back->GetWidth(), std::abs(back->GetHeight())));
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, n.Width(), n.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return CDialog::OnInitDialog();
}

// ---------------------------------------------------------------- messages

LRESULT CSkinDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Without the flag the message goes on to CDialog.
      if (m_nSkinFlags & SKIN_ERASE_BACKGROUND) return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
      break;
    case WM_NCCALCSIZE:
      if (m_nSkinFlags & SKIN_NONCLIENT) {
        OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        return 0;
      }
      break;
    case WM_NCPAINT: OnNcPaint(); return 0;
    case WM_NCACTIVATE: return OnNcActivate(static_cast<BOOL>(wParam));
    // These macros keep the sign, which matters on a monitor left of or above the primary one,
    // where screen coordinates are negative.
    case WM_NCHITTEST: return OnNcHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_SETCURSOR:
      if (OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam))) return TRUE;
      break;
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CSkinDialog::OnEraseBkgnd(CDC* dc) {
  CDIB* back = GetStateBitmap(eSkinBack);
  // FALSE reports the background as not erased.
  if (!back || !dc) return FALSE;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const int h = std::abs(back->GetHeight());
  const CRect c = ReadSkinFileRect("dlg.dib", CRect(0, 0, back->GetWidth(), h));
  back->StretchDraw(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, c.left,
                    h - c.bottom, c.Width(), c.Height());
  return TRUE;
}

void CSkinDialog::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  if (!params) return;
  // With a TRUE wParam the message carries NCCALCSIZE_PARAMS, whose first rectangle is the
  // proposed window; otherwise it carries a bare RECT.
  RECT* proposed = calcValidRects ? &params->rgrc[0] : reinterpret_cast<RECT*>(params);
  CRect whole(0, 0, 1024, 768);
  if (CDIB* back = GetStateBitmap(eSkinBack)) whole = CRect(0, 0, back->GetWidth(), std::abs(back->GetHeight()));
  const CRect n = ReadSkinFileRect("dlg.nc.dib", whole);
  const CRect c = ReadSkinFileRect("dlg.dib", whole);
  // Avoids dividing by zero and leaves the client area as large as the window.
  if (n.Width() == 0 || n.Height() == 0) return;
  const CRect r(*proposed);
  const double w = r.Width(), h = r.Height();
  // The client rectangle keeps its proportions within the window. With "dlg.nc.dib" 800 by 600 at
  // 0,0 and a "dlg.dib" left edge of 8, a window 1600 wide at x 100 gets its client left at 100 +
  // 8 * 1600 / 800 = 116.
  proposed->left = r.left + SkinRound((c.left - n.left) * w / n.Width());
  proposed->top = r.top + SkinRound((c.top - n.top) * h / n.Height());
  proposed->right = r.left + SkinRound((c.right - n.left) * w / n.Width());
  proposed->bottom = r.top + SkinRound((c.bottom - n.top) * h / n.Height());
}

void CSkinDialog::OnNcPaint() {
  HDC dc = ::GetWindowDC(m_hWnd);
  if (!dc) return;
  PaintNonClient(::GetActiveWindow() == m_hWnd ? eSkinOn : eSkinBack, CDC::FromHandle(dc), TRUE);
  ::ReleaseDC(m_hWnd, dc);
}

BOOL CSkinDialog::OnNcActivate(BOOL active) {
  HDC dc = ::GetWindowDC(m_hWnd);
  if (!dc) return TRUE;
  // Takes the new state from the message, while OnNcPaint has to ask GetActiveWindow.
  PaintNonClient(active ? eSkinOn : eSkinBack, CDC::FromHandle(dc), TRUE);
  ::ReleaseDC(m_hWnd, dc);
  // TRUE lets the activation change go ahead; FALSE would hold back a deactivation.
  return TRUE;
}

LRESULT CSkinDialog::OnNcHitTest(CPoint point) {
  // An empty rectangle contains no point, so a key missing from the skin switches its zone off.
  const CRect empty(0, 0, 0, 0);
  const CRect close = ConvertRect(nullptr, ReadSkinFileRect("dlg.nc.close", empty), eSkin, eScreen);
  const CRect caption = ConvertRect(nullptr, ReadSkinFileRect("dlg.nc.caption", empty), eSkin, eScreen);
  const CRect client = ConvertRect(nullptr, ReadSkinFileRect("dlg.dib", empty), eSkin, eScreen);
  // Tested first so that a close button lying inside the caption still wins. HTSYSMENU is the code
  // OnSetCursor looks for.
  if (close.PtInRect(point)) return HTSYSMENU;
  if (caption.PtInRect(point)) return HTCAPTION;
  if (client.PtInRect(point)) return HTCLIENT;
  return HTNOWHERE;
}

BOOL CSkinDialog::OnSetCursor(CWnd* /*window*/, UINT hitTest, UINT message) {
  // WM_SETCURSOR carries the mouse message that caused it, so a left button release over the close
  // zone is seen here. WM_CLOSE is posted, not sent, so this handler returns before the dialog
  // starts closing.
  if (hitTest == HTSYSMENU && message == WM_LBUTTONUP) {
    ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
    return TRUE;
  }
  return FALSE;
}
