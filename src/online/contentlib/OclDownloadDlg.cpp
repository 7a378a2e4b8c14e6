/*
 * Lets the user pick one of an item's download variants. OnInitDialog lays one radio button per
 * usable variant between two controls of the template, OnOK turns the checked button into an index
 * from 0 to 2, and the getters read address, size and format name by that index. Before OK and
 * after Cancel the index is -1 and the getters report no choice.
 */
#include "online/contentlib/OclDownloadDlg.h"

#include "core/text/ResString.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/MessageMap.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

#include <cstdio>
#include <cstring>

BEGIN_MESSAGE_MAP(COclDownloadDlg, CDialog)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

COclDownloadDlg::COclDownloadDlg(const COclItem* item, CWnd* parent) : CDialog(IDD, parent) {
  if (item) m_item = *item;
}

void COclDownloadDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, kAlwaysUseId, m_bAlwaysUse);
}

BOOL COclDownloadDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND upper = ::GetDlgItem(GetSafeHwnd(), 2139);
  HWND lower = ::GetDlgItem(GetSafeHwnd(), 2142);
  if (!upper || !lower) return TRUE;
  RECT top{};
  RECT bottom{};
  ::GetWindowRect(upper, &top);
  ::GetWindowRect(lower, &bottom);
  POINT a{top.left, top.top};
  POINT b{bottom.right, bottom.bottom};
  ::ScreenToClient(GetSafeHwnd(), &a);
  ::ScreenToClient(GetSafeHwnd(), &b);
  RECT area{a.x + 8, a.y + 8, b.x - 8, b.y - 8};
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return TRUE;
  int n = 0;
  // Counted before any button is made, because n divides the area's height into equal bands; with
  // n at 0 the second loop skips every variant, so nothing is divided by it.
  for (int i = 0; i < 3; ++i)
    if (!m_item.downloadAddresses[i].empty() && !m_item.downloadTexts[i].empty()) ++n;
  HFONT font = reinterpret_cast<HFONT>(::SendMessage(GetSafeHwnd(), WM_GETFONT, 0, 0));
  int made = 0;
  for (int i = 0; i < 3; ++i) {
    if (m_item.downloadAddresses[i].empty() || m_item.downloadTexts[i].empty()) continue;
    char text[600];
    // The size is shown in rounded kB: 1600 bytes give 2111 / 1024 = 2.
    std::snprintf(text, sizeof(text), GetResString(3401), m_item.downloadTexts[i].c_str(),
                  (m_item.fileSizes[i] + 511) / 1024);
    // Multiplying before dividing spreads the remainder: 100 pixels for three buttons end at 33,
    // 66 and 100, without a gap.
    const int bandTop = area.top + height * made / n;
    const int bandBottom = area.top + height * (made + 1) / n;
    HWND button = ::CreateWindowEx(0, "Button", text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, area.left, bandTop,
                                   width, bandBottom - bandTop, GetSafeHwnd(),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + made)), nullptr,
                                   nullptr);
    if (button && font) ::SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (button && made == 0) ::SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
    // Kept under the variant's own index, while made counts the buttons: with only variants 0 and
    // 2 usable, the second button is m_buttons[2].
    m_buttons[i] = button;
    ++made;
  }
  return TRUE;
}

void COclDownloadDlg::OnOK() {
  m_nChosen = -1;
  for (int i = 0; i < 3; ++i) {
    if (m_buttons[i] && ::SendMessage(m_buttons[i], BM_GETCHECK, 0, 0) == BST_CHECKED) m_nChosen = i;
  }
  CDialog::OnOK();
}

void COclDownloadDlg::OnCancel() {
  m_nChosen = -1;
  EndDialog(IDCANCEL);
}

BOOL COclDownloadDlg::OnEraseBkgnd(CDC* dc) {
  BOOL result = static_cast<BOOL>(Default());
  HWND frame = ::GetDlgItem(GetSafeHwnd(), 2138);
  if (frame && dc) DrawControlFrame3D(GetSafeHwnd(), frame, dc->GetSafeHdc(), 2);
  return result;
}

bool COclDownloadDlg::GetChosenAddress(char* buffer, int size) const {
  if (!buffer || size <= 0) return false;
  // Cleared first, so a call without a choice still leaves an empty string behind.
  std::memset(buffer, 0, static_cast<size_t>(size));
  if (m_nChosen < 0 || m_nChosen > 2) return false;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", m_item.downloadAddresses[m_nChosen].c_str());
  return true;
}

int COclDownloadDlg::GetChosenSize() const {
  return m_nChosen < 0 || m_nChosen > 2 ? -1 : m_item.fileSizes[m_nChosen];
}

const char* COclDownloadDlg::GetChosenFormatName() const {
  return m_nChosen < 0 || m_nChosen > 2 ? nullptr : m_item.downloadTexts[m_nChosen].c_str();
}
