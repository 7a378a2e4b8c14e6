#include "app/frame/helpwizard/CHelpWizardCtrl.h"

#include <algorithm>
#include <cstring>

#include "app/menus/MenuBarPopups.h"
#include "gui/legacy/SkinTables.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/HandedPointers.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

namespace {

constexpr int kTitleRow = 30;
constexpr int kHeadingRow = 24;
constexpr int kLinkRow = 22;
constexpr int kBottomMargin = 8;
constexpr int kMaxRows = 64;
constexpr COLORREF kGround = RGB(40, 44, 54);
constexpr COLORREF kTitleGround = RGB(58, 64, 78);
constexpr COLORREF kEdge = RGB(90, 98, 116);
constexpr COLORREF kTitleText = RGB(236, 240, 248);
constexpr COLORREF kHeadingText = RGB(240, 180, 80);
constexpr COLORREF kLinkText = RGB(160, 196, 250);
constexpr COLORREF kHotText = RGB(255, 255, 255);
constexpr COLORREF kHotGround = RGB(66, 96, 140);

std::string ReadText(const std::string& file, const char* section, const char* key) {
  char text[512] = {};
  GetPrivateProfileString(section, key, "", text, sizeof text, file.c_str());
  return text;
}

HFONT MakeFont(int height, int weight, bool underline) {
  LOGFONT font{};
  font.lfHeight = -height;
  font.lfWeight = weight;
  font.lfUnderline = underline ? 1 : 0;
  font.lfQuality = GetFontQuality();
  std::strncpy(font.lfFaceName, GetDisplayFontName(0), LF_FACESIZE - 1);
  return ::CreateFontIndirect(&font);
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

}  // namespace

CHelpWizardCtrl::CHelpWizardCtrl(const char* iniPath, int option) : m_option(option) {
  std::string path = iniPath ? iniPath : "";
  std::replace(path.begin(), path.end(), '\\', '/');
  m_iniPath = JxProgramDir() + "/" + path;
}

CHelpWizardCtrl::~CHelpWizardCtrl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CHelpWizardCtrl::LoadLinks() {
  m_links.clear();
  m_title = ReadText(m_iniPath, "helpwizard", "title");
  m_width = std::clamp(static_cast<int>(GetPrivateProfileInt("helpwizard", "width", 280, m_iniPath.c_str())), 120, 800);
  const int count = std::min(static_cast<int>(GetPrivateProfileInt("helpwizard", "count", 0, m_iniPath.c_str())), kMaxRows);
  for (int i = 0; i < count; ++i) {
    const std::string section = "link" + std::to_string(i);
    Link link;
    link.number = static_cast<int>(GetPrivateProfileInt(section.c_str(), "number", 0, m_iniPath.c_str()));
    link.text = ReadText(m_iniPath, section.c_str(), "text");
    link.tip = ReadText(m_iniPath, section.c_str(), "tip");
    if (link.number > 0 && !link.text.empty()) m_links.push_back(std::move(link));
  }
}

BOOL CHelpWizardCtrl::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  LoadLinks();
  if (!CDialog::Create(nIDTemplate, pParentWnd)) return FALSE;
  const RECT last = m_links.empty() ? RECT{0, 0, 0, kTitleRow} : LinkRect(m_links.size() - 1);
  SetWindowPos(nullptr, 0, 0, m_width, last.bottom + kBottomMargin, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CHelpWizardCtrl::OnInitDialog() {
  CDialog::OnInitDialog();
  return FALSE;
}

RECT CHelpWizardCtrl::LinkRect(size_t i) const {
  int top = kTitleRow;
  for (size_t k = 0; k < m_links.size(); ++k) {
    const int height = m_links[k].IsHeading() ? kHeadingRow : kLinkRow;
    if (k == i) return RECT{1, top, m_width - 1, top + height};
    top += height;
  }
  return RECT{0, 0, 0, 0};
}

int CHelpWizardCtrl::LinkAt(POINT client) const {
  for (size_t i = 0; i < m_links.size(); ++i) {
    const RECT r = LinkRect(i);
    if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

void CHelpWizardCtrl::Hover(int row, POINT screen) {
  const bool link = row >= 0 && !m_links[static_cast<size_t>(row)].IsHeading();
  const int hot = link ? row : -1;
  if (hot != m_hot) {
    m_hot = hot;
    Invalidate();
  }
  HWND frame = ::GetParent(m_hWnd);
  if (!frame) return;
  const LPARAM at = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
  if (row < 0) {
    ::SendMessage(frame, WM_JX_HELPWIZARDHOVER, 0, at);
    return;
  }
  const Link& l = m_links[static_cast<size_t>(row)];
  HelpWizardHover hover;
  hover.nLink = l.number;
  hover.pszText = l.tip.c_str();
  JxHandedPointer handed(&hover);
  ::SendMessage(frame, WM_JX_HELPWIZARDHOVER, reinterpret_cast<WPARAM>(&hover), at);
}

LRESULT CHelpWizardCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const int row = LinkAt(p);
      ::ClientToScreen(m_hWnd, &p);
      Hover(row, p);
      return 0;
    }
    case WM_LBUTTONUP: {
      const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const int row = LinkAt(p);
      if (row < 0 || m_links[static_cast<size_t>(row)].IsHeading()) return 0;
      HWND frame = ::GetParent(m_hWnd);
      ShowWindow(SW_HIDE);
      m_hot = -1;
      if (frame) {
        ::SendMessage(frame, WM_JX_HELPWIZARDHOVER, 0, 0);
        const int number = m_links[static_cast<size_t>(row)].number;
        JxHandedPointer handed(&number);
        ::SendMessage(frame, WM_JX_HELPWIZARDLINK, reinterpret_cast<WPARAM>(&number), 0);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        ShowWindow(SW_HIDE);
        m_hot = -1;
        if (HWND frame = ::GetParent(m_hWnd)) {
          ::SendMessage(frame, WM_JX_HELPWIZARDHOVER, 0, 0);
          ::SetFocus(frame);
        }
        return 0;
      }
      break;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CHelpWizardCtrl::Paint() {
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client{};
  GetClientRect(&client);
  Fill(dc, client, kEdge);
  Fill(dc, RECT{1, 1, client.right - 1, client.bottom - 1}, kGround);
  Fill(dc, RECT{1, 1, client.right - 1, kTitleRow}, kTitleGround);
  HFONT title = MakeFont(14, FW_BOLD, false), heading = MakeFont(13, FW_BOLD, false),
        link = MakeFont(13, FW_NORMAL, false), hot = MakeFont(13, FW_NORMAL, true);
  HGDIOBJ old = ::SelectObject(dc, title);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, kTitleText);
  RECT r{10, 1, client.right - 10, kTitleRow};
  ::DrawText(dc, m_title.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  for (size_t i = 0; i < m_links.size(); ++i) {
    const Link& l = m_links[i];
    RECT row = LinkRect(i);
    const bool isHot = static_cast<int>(i) == m_hot;
    if (isHot) Fill(dc, row, kHotGround);
    ::SelectObject(dc, l.IsHeading() ? heading : isHot ? hot : link);
    ::SetTextColor(dc, l.IsHeading() ? kHeadingText : isHot ? kHotText : kLinkText);
    row.left = l.IsHeading() ? 10 : 22;
    row.right -= 8;
    ::DrawText(dc, l.text.c_str(), -1, &row, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  ::SelectObject(dc, old);
  for (HFONT f : {title, heading, link, hot}) ::DeleteObject(f);
  ::EndPaint(m_hWnd, &ps);
}
