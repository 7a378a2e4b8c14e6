/*
 * Supplies the video size dialog, which starts with the current monitor geometry, takes its upper
 * limits from the work area of the screen showing the monitor, and checks both numbers in its data
 * exchange.
 */
#include "monitor/graphics/CVidRes.h"

#include "monitor/graphics/CGraphics.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/User.h"

SIZE GetMaximalMonitorVideoSize() {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  CGraphics* monitor = GetVideoMonitor();
  // Without a monitor window there are no borders to take off, so the full primary screen size is
  // the limit.
  if (!monitor || !monitor->m_hWnd) return SIZE{work.right, work.bottom};
  MONITORINFO info{};
  info.cbSize = MONITORINFO_SIZE;
  if (GetMonitorInfo(MonitorFromWindow(monitor->m_hWnd, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  const RECT video = monitor->WindowRectToVideoRect(work);
  return SIZE{video.right - video.left, video.bottom - video.top};
}

CVidRes::CVidRes(CWnd* parent, const char* caption) : CDialog(IDD_VIDRES, parent) {
  if (caption) m_strCaption = caption;
  const MonitorGeometry& g = GetMonitorGeometry();
  m_nWidth = g.videoWidth;
  m_nHeight = g.videoHeight;
  m_MaxSize = GetMaximalMonitorVideoSize();
}

BOOL CVidRes::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strCaption.empty()) ::SetWindowText(m_hWnd, m_strCaption.c_str());
  if (HWND width = ::GetDlgItem(m_hWnd, IDC_VIDRES_WIDTH)) {
    ::SetFocus(width);
    // FALSE tells the dialog manager to leave the focus where it was just set.
    return FALSE;
  }
  return TRUE;
}

void CVidRes::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_VIDRES_WIDTH, m_nWidth);
  // The max keeps the range valid on a tiny screen: a limit of 100 gives 160 to 160.
  DDV_MinMaxInt(pDX, m_nWidth, 160, std::max<int>(160, m_MaxSize.cx));
  DDX_Text(pDX, IDC_VIDRES_HEIGHT, m_nHeight);
  DDV_MinMaxInt(pDX, m_nHeight, 120, std::max<int>(120, m_MaxSize.cy));
}
