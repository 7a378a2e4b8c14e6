/*
 * Shows two skinned offer dialogs and turns the user's choice into a main-frame command or a
 * result code. ShowPhotoProgramOffer looks up the installed version and hands it to
 * ShowPhotoProgramOfferFor, which decides whether the dialog is needed and maps its result to 1, 2
 * or 6. The online offer reports no result: its buttons pass through RunOnline, which queues a
 * command for the main frame and closes the dialog.
 */
#include "settings/dialogs/Promotions.h"

#include "core/system/Requesters.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "settings/dialogs/DontShowAgain.h"
#include "settings/outside/OutsidePrograms.h"

#include <cstdio>
#include <string>

namespace promotion_impl {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr UINT kPhotoDownloadCommand = 5817;
constexpr int kPhotoProgramMissing = 7362;
constexpr int kMoreInfoResult = 6;
constexpr WPARAM kOnlineServiceKind = 5;


}  // namespace promotion_impl

using namespace promotion_impl;

IMPLEMENT_DYNAMIC(CDraVikUpdateDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CDraVikUpdateDlg, CJXPirv_BeautyDialog)
ON_BN_CLICKED(CDraVikUpdateDlg::kMoreInfo, OnMoreInfo)
END_MESSAGE_MAP()

CDraVikUpdateDlg::CDraVikUpdateDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

void CDraVikUpdateDlg::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  ExchangeDontShowAgain(pDX, this, IDD, kDontShowAgain);
}

BOOL CDraVikUpdateDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (LoadDialogSkin("CDraVikUpdateDlg.ini", false, kSkinFolder, true))
    ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption");
  return TRUE;
}

void CDraVikUpdateDlg::OnMoreInfo() {
  // EndDialog only marks the modal loop to end, while SendMessage waits until the frame has
  // handled the command. DoModal therefore returns 6 to its caller after the download command has
  // run.
  EndDialog(kMoreInfoResult);
  if (CWnd* frame = AfxGetMainWnd()) ::SendMessage(frame->m_hWnd, WM_COMMAND, kPhotoDownloadCommand, 0);
}

IMPLEMENT_DYNAMIC(CORNETpromotionDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CORNETpromotionDlg, CJXPirv_BeautyDialog)
ON_BN_CLICKED(4956, OnAlbum)
ON_BN_CLICKED(4958, OnPrint)
ON_BN_CLICKED(4957, OnOverview)
ON_BN_CLICKED(4959, OnOverview)
END_MESSAGE_MAP()

CORNETpromotionDlg::CORNETpromotionDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

BOOL CORNETpromotionDlg::OnInitDialog() {
  if (!CJXPirv_BeautyDialog::OnInitDialog()) return 0;
  if (LoadDialogSkin("CORNETPromo.ini", false, kSkinFolder, true))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption");
  return TRUE;
}

// WM_CLOSE is posted, not sent, so the activation change is handled to its end before the dialog
// begins to close.
LRESULT CORNETpromotionDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A click anywhere outside closes the offer.
  if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && m_hWnd) ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
  return CJXPirv_BeautyDialog::DefWindowProc(message, wParam, lParam);
}

void CORNETpromotionDlg::RunOnline(LPARAM command) {
  // Queued, so EndDialog is reached without waiting for the service to run.
  if (CWnd* frame = AfxGetMainWnd()) ::PostMessage(frame->m_hWnd, kOnlineCommandMessage, kOnlineServiceKind, command);
  EndDialog(IDOK);
}

void CORNETpromotionDlg::OnAlbum() { RunOnline(34282); }
void CORNETpromotionDlg::OnPrint() { RunOnline(34285); }
void CORNETpromotionDlg::OnOverview() { RunOnline(52000); }

int GetInstalledPhotoProgramVersion() { return GetInstalledDraVikVersion(); }

int ShowPhotoProgramOffer() { return ShowPhotoProgramOfferFor(GetInstalledPhotoProgramVersion()); }

int ShowPhotoProgramOfferFor(int installedVersion) {
  // Version 62, or 1 for an unreadable version, goes on without a question. With 55 the dialog
  // appears and OK gives 1; with 0, OK shows the missing-program message and gives 2, as there is
  // nothing to start.
  if (installedVersion >= 60 || installedVersion == 1) return 1;
  CDraVikUpdateDlg dialog(nullptr);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK && installedVersion == 0) {
    ShowMessageById(kPhotoProgramMissing, MB_OK | MB_ICONINFORMATION);
    return 2;
  }
  if (result == IDOK) return 1;
  return result == kMoreInfoResult ? kMoreInfoResult : 2;
}

void ShowOnlineServicesPromotion(CWnd* parent) {
  CORNETpromotionDlg dialog(parent ? parent : AfxGetMainWnd());
  dialog.DoModal();
}
