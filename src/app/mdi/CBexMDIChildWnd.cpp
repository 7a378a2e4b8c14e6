#include "app/mdi/CBexMDIChildWnd.h"

#include "app/document/CBex4Doc.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/GdiObjects.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNCREATE(CBexMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CBexMDIChildWnd, CMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_NCPAINT()
  ON_WM_GETMINMAXINFO()
  ON_WM_NCLBUTTONDBLCLK()
  ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CBexMDIChildWnd::CBexMDIChildWnd() = default;

CBexMDIChildWnd::~CBexMDIChildWnd() {
  delete m_pCaptionFont;
  delete m_pCaptionTextFont;
}

CString CBexMDIChildWnd::GetDocumentTitle() {
  CDocument* doc = GetActiveDocument();
  return doc ? doc->GetTitle() : CString("");
}

namespace {
// The window system's caption font: its caption height less the frame's
// margins, in the desktop's sans-serif face.
LOGFONT SystemCaptionFont() {
  LOGFONT lf{};
  lf.lfHeight = -std::max(11, GetSystemMetrics(SM_CYCAPTION) - 8);
  lf.lfWeight = FW_NORMAL;
  std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", "Tahoma");
  return lf;
}
}  // namespace

void CBexMDIChildWnd::CreateCaptionFonts() {
  const LOGFONT caption = SystemCaptionFont();
  delete m_pCaptionFont;
  m_pCaptionFont = new CFont;
  m_pCaptionFont->CreateFontIndirect(&caption);
  CFont arial;
  arial.CreatePointFont(120, "Arial");
  LOGFONT lf{};
  arial.GetLogFont(&lf);
  lf.lfHeight = caption.lfHeight;
  lf.lfCharSet = DEFAULT_CHARSET;
  delete m_pCaptionTextFont;
  m_pCaptionTextFont = new CFont;
  m_pCaptionTextFont->CreateFontIndirect(&lf);
}

int CBexMDIChildWnd::GetMinHeight() { return 2; }

LRESULT CBexMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The caption always names the document as it is now.
  if (message == WM_GETTEXT && m_hWnd) ::SetWindowText(m_hWnd, GetDocumentTitle());
  return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

int CBexMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  lpCreateStruct->style &= ~WS_VISIBLE;
  return CMDIChildWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

// The caption is the caption painter's: the system draws no frame parts.
void CBexMDIChildWnd::OnNcPaint() {}

void CBexMDIChildWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  lpMMI->ptMinTrackSize.x = kMinTrackWidth;
  lpMMI->ptMinTrackSize.y = kMinTrackHeight;
}

void CBexMDIChildWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
  if (nHitTest != HTCAPTION) {
    Default();
    return;
  }
  ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOWMAXIMIZED);
  (void)point;
}

void CBexMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  StopPlayback(65);
  if (!bActivate) return;
  auto* doc = DYNAMIC_DOWNCAST(CBex4Doc, GetActiveDocument());
  if (ProjektInfo* projekt = doc ? doc->GetProjekt() : nullptr) {
    SetCurrentProject(projekt);
    shell::SetViewTitleControls(projekt);
  }
}
