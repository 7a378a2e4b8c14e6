#include "app/frame/CMainFrame.h"

#include <cstring>
#include <ctime>

#include "app/frame/FrameCommandTable.h"
#include "app/frame/commands/FrameMessages.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/MainFrameGlobals.h"
#include "core/log/Logger.h"
#include "core/log/ProcessMonitor.h"
#include "core/settings/ConfigFiles.h"
#include "core/system/ProgramVersion.h"
#include "gui/dialogs/base/GuiTextParsers.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/ControlBar.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Threads.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// Messages answered with 1 and nothing else.
constexpr UINT kMsgAnswered955 = 955;
constexpr UINT kMsgAnswered956 = 956;
constexpr UINT kMsgAnswered1201 = 1201;
constexpr UINT kMsgAnswered1539 = 1539;
constexpr UINT kMsgAnswered2060 = 2060;

void MonitorStep(const char* text) { ProcessMonitorMessage(text, __FILE__, __LINE__, 0); }

}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_ERASEBKGND()
  ON_WM_NCACTIVATE()
  ON_WM_DROPFILES()
  ON_MESSAGE(WM_USER, OnAnswerZero)
  ON_MESSAGE(WM_DISPLAYCHANGE, OnAnswerZero)
  ON_MESSAGE(kMsgAnswered955, OnAnswerOne)
  ON_MESSAGE(kMsgAnswered956, OnAnswerOne)
  ON_MESSAGE(kMsgAnswered1201, OnAnswerOne)
  ON_MESSAGE(kMsgAnswered1539, OnAnswerOne)
  ON_MESSAGE(kMsgAnswered2060, OnAnswerOne)
  ON_COMMAND(33549, OnEmptyCommand)
  ON_COMMAND(34406, OnEmptyCommand)
  ON_COMMAND(34546, OnEmptyCommand)
  ON_COMMAND(34703, OnEmptyCommand)
  ON_COMMAND(34728, OnEmptyCommand)
  ON_COMMAND(34842, OnEmptyCommand)
  ON_COMMAND(34973, OnEmptyCommand)
  ON_COMMAND(33329, OnEmptyCommand)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  SetTitle(GetProductName().c_str());
  GetLayoutScaleFactors(&m_fScaleX, &m_fScaleY);
}

CMainFrame::~CMainFrame() {
  delete m_pTimeCodeDigitsDib;
  delete m_pVelocityMapDib;
  DeleteSharedBrushes();
  ForgetMainFrame(this);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  m_dwUiThread = GetCurrentThreadId();
  RegisterMainFrame(this);
  SetTimer(kFrameTimerFast, 20, nullptr);
  if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  EnableDocking(CBRS_ALIGN_TOP);
  CreateSharedBrushes();
  if (HDC dc = ::GetDC(m_hWnd)) {
    ScreenBitsPerPixel = ::GetDeviceCaps(dc, BITSPIXEL);
    ::ReleaseDC(m_hWnd, dc);
  }
  MonitorStep("Loading bitmaps...");
  FillVelocityColors();

  const time_t now = time(nullptr);
  TraceLog("Time in seconds since UTC 1/1/70:\t%ld\n", static_cast<long>(now));
  char date[64] = {};
  ctime_r(&now, date);
  TraceLog("UNIX time and date:\t\t\t%s", date);

  SetTimer(kFrameTimerPoll, 300, nullptr);
  SetTimer(kFrameTimerTenMs, 10, nullptr);
  SetTimer(kFrameTimerFiveMinutes, 300000, nullptr);

  char corner[256] = {};
  RECT rc{};
  if (ReadConfigFileStringToBuffer(corner, sizeof corner, 0x10009, "MAINFRAME", "ROUND_CORNER", "") > 0 &&
      ParseRectString(corner, rc)) {
    m_nRoundCornerX = rc.left;
    m_nRoundCornerY = rc.top;
  }
  return 0;
}

void CMainFrame::FillVelocityColors() {
  CDIB* map = m_pVelocityMapDib;
  if (map && map->GetWidth() >= 128 && map->GetBitCount() == 24 && map->GetBits()) {
    const BYTE* bits = map->GetBits();
    for (int i = 0; i < 128; ++i) m_VelocityColors[i] = RGB(bits[3 * i + 2], bits[3 * i + 1], bits[3 * i]);
    return;
  }
  for (int i = 0; i <= 128; ++i) m_VelocityColors[i] = RGB((2 * i) % 256, 0, 255 - i);
}

ProjektInfo* CMainFrame::GetActiveProjekt() {
  CView* active = nullptr;
  if (CFrameWnd* frame = GetActiveFrame(); frame && frame != this) active = frame->GetActiveView();
  return FindProjektOfView(active);
}

int CMainFrame::LoadDib(const char* path, CDIB** out, BOOL relative) {
  m_bDibLoaded = LoadDibFromFile(path, out, relative, FALSE);
  return m_bDibLoaded;
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active movie window (its view, its document, itself), the frame's
  // own map, the frame's command families, then the application.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CView* view = CFrameWnd::GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (DispatchFrameCommand(*this, nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) { return CMDIFrameWnd::OnCommand(wParam, lParam); }

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) { return CMDIFrameWnd::PreTranslateMessage(pMsg); }

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Work other threads and subsystems hand to the user-interface thread.
  if (LRESULT result = 0; HandleFrameMessage(*this, message, wParam, lParam, &result)) return result;
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::RecalcLayout(BOOL bNotify) { CMDIFrameWnd::RecalcLayout(bNotify); }

void CMainFrame::OnUpdateFrameTitle(BOOL) {}

BOOL CMainFrame::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CMainFrame::OnNcActivate(BOOL) { return TRUE; }
