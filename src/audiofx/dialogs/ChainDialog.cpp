#include "audiofx/dialogs/ChainDialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "audiofx/dialogs/PlugInProperties.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSnapshot.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace {

CDirectEdDlg*& OpenDialog() {
  static CDirectEdDlg* dialog = nullptr;
  return dialog;
}

// The offline chain's last accepted or cancelled state.
dxp::PersistGraf*& SavedOfflineSnapshot() {
  static dxp::PersistGraf* snapshot = nullptr;
  return snapshot;
}

void RefreshOpenDialog(dxp::FilterGraph* chain) {
  if (CDirectEdDlg* dialog = OpenDialog(); dialog && dialog->GetSafeHwnd() && chain) dialog->RefreshRows();
}

}  // namespace

CDirectEdDlg::CDirectEdDlg(CWnd* parent, dxp::FilterGraph** preSlot, ProjektInfo* projekt)
    : CDialog(IDD, parent), m_pPreSlot(preSlot), m_pProjekt(projekt) {
  if (Chain()) {
    m_nKind = Chain()->Kind();
    Chain()->SetEditFlag(dxp::kEditDialogOpen, true);
  }
  OpenDialog() = this;
  if (!dxp::WindowHooks().refreshChainDialog) dxp::WindowHooks().refreshChainDialog = &RefreshOpenDialog;
}

CDirectEdDlg::~CDirectEdDlg() {
  if (OpenDialog() == this) OpenDialog() = nullptr;
  if (dxp::FilterGraph* chain = Chain(); chain && dxp::IsLiveChain(chain)) chain->SetEditFlag(dxp::kEditDialogOpen, false);
}

BOOL CDirectEdDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::EnableWindow(::GetDlgItem(m_hWnd, kPaste), !dxp::IsCopyBufferEmpty(1));
  const bool offline = m_nKind != dxp::kChainRealtime;
  ::ShowWindow(::GetDlgItem(m_hWnd, offline ? kMono : kPreview), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, offline ? 381 : kCreateCopy), SW_HIDE);
  HWND installed = ::GetDlgItem(m_hWnd, kInstalled);
  const int32_t count = dxp::GetDxPlugInCount();
  for (int32_t i = 0; i < count; ++i) {
    char name[128];
    if (dxp::GetDxPlugInNameAt(i, name) == S_OK)
      ::SendMessage(installed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  if (m_nKind == dxp::kChainOffline && SavedOfflineSnapshot() && Chain()) {
    Chain()->StopChainForEdit();
    dxp::RestoreChainFromSnapshot(SavedOfflineSnapshot(), m_nKind, Chain());
    Chain()->RestartChainAfterEdit();
  }
  HWND active = ::GetDlgItem(m_hWnd, kActive);
  LVCOLUMN column{};
  column.mask = LVCF_WIDTH | LVCF_TEXT;
  column.cx = 250;
  char title[64] = {};
  ::GetDlgItemText(m_hWnd, 706, title, sizeof title);
  column.pszText = title;
  ::SendMessage(active, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
  RefreshRows();
  if (Chain() && Chain()->SlotKind() == dxp::kSlotObject) ReopenObjectPropertyWindows(Chain());
  if (count > 0) SelectInstalled(0);
  ::SetFocus(installed);
  return FALSE;
}

void CDirectEdDlg::SelectInstalled(int32_t index) {
  ::SendMessage(::GetDlgItem(m_hWnd, kInstalled), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void CDirectEdDlg::RefreshRows() {
  HWND active = ::GetDlgItem(m_hWnd, kActive);
  ::SendMessage(active, LVM_DELETEALLITEMS, 0, 0);
  dxp::FilterGraph* chain = Chain();
  const int32_t rows = chain ? chain->Count() : 0;
  for (int32_t i = 0; i < rows; ++i) {
    const dxp::PInNode* node = chain->Node(i);
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = i;
    char text[128];
    std::strncpy(text, node->kept ? "?" : node->name, sizeof text - 1);
    text[sizeof text - 1] = 0;
    item.pszText = text;
    item.iImage = node->mode == dxp::kModeBypassed ? 0 : 1;
    ::SendMessage(active, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
  if (m_nSelected >= rows) m_nSelected = -1;
  SelectRow(m_nSelected);
  if (chain) ::CheckDlgButton(m_hWnd, kMono, (chain->GetFormatFlags() & dxp::kFormatMono) ? BST_CHECKED : BST_UNCHECKED);
}

void CDirectEdDlg::SelectRow(int32_t row) {
  m_nSelected = row;
  if (row < 0) return;
  LVITEM item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessage(::GetDlgItem(m_hWnd, kActive), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void CDirectEdDlg::Insert() {
  const auto index = static_cast<int32_t>(::SendMessage(::GetDlgItem(m_hWnd, kInstalled), LB_GETCURSEL, 0, 0));
  if (index < 0) return;
  if (!Chain()) dxp::CreateChain(m_pPreSlot, m_pProjekt, m_nKind, dxp::kSlotMaster, false);
  dxp::FilterGraph* chain = Chain();
  if (!chain) return;
  char name[128];
  if (dxp::GetDxPlugInNameAt(index, name) == S_OK) dxp::RegisterUsedPlugIn(name);
  const int32_t after = m_nSelected < 0 ? -1 : std::min(m_nSelected, chain->Count() - 1);
  chain->StopChainForEdit();
  dxp::WritePlugInLog("\nBEGIN FILTER INSERT VIA DIALOG");
  dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(chain));
  const HRESULT result = chain->InsertPlugIn(after, index, nullptr, true);
  dxp::WritePlugInLog("END FILTER INSERT VIA DIALOG");
  dxp::WritePlugInLogResultCode(result == S_OK, reinterpret_cast<uintptr_t>(chain));
  dxp::WritePlugInLog("\n");
  if (result == S_OK) {
    OpenPlugInProperties(chain->Node(after + 1));
    dxp::RefreshChainSnapshot(chain);
    m_nSelected = after + 1;
  }
  chain->RestartChainAfterEdit();
  RefreshRows();
}

void CDirectEdDlg::Delete() {
  dxp::FilterGraph* chain = Chain();
  if (!chain || m_nSelected < 0 || chain->Count() == 0) return;
  chain->StopChainForEdit();
  dxp::WritePlugInLog("\nBEGIN FILTER DELETION VIA DIALOG");
  dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(chain));
  if (chain->RemovePlugIn(m_nSelected, true) == S_OK) m_nSelected = std::max(0, m_nSelected - 1);
  dxp::WritePlugInLog("END FILTER DELETION VIA DIALOG");
  dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(chain));
  dxp::WritePlugInLog("\n");
  dxp::RefreshChainSnapshot(chain);
  chain->RestartChainAfterEdit();
  RefreshRows();
}

BOOL CDirectEdDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  dxp::FilterGraph* chain = Chain();
  if (id == kInstalled) {
    if (code == LBN_DBLCLK) Insert();
    return TRUE;
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kInsert:
      Insert();
      return TRUE;
    case kDelete:
      Delete();
      return TRUE;
    case kMute:
    case kSolo:
      if (chain && chain->Node(m_nSelected)) {
        if (id == kMute) chain->ToggleBypass(m_nSelected);
        else chain->ToggleSolo(m_nSelected);
        RefreshRows();
        dxp::RefreshChainSnapshot(chain);
      }
      return TRUE;
    case kProperties:
      ShowPlugInProperties(chain, m_nSelected, false);
      return TRUE;
    case kUp:
    case kDown: {
      const int32_t step = id == kUp ? -1 : 1;
      if (chain && chain->Node(m_nSelected) && chain->Node(m_nSelected + step)) {
        chain->MovePlugInWithinChain(m_nSelected, step);
        m_nSelected += step;
        dxp::RefreshChainSnapshot(chain);
        RefreshRows();
      }
      return TRUE;
    }
    case kMono:
      if (chain) {
        chain->StopChainForEdit();
        chain->SetMonoProcessing(::IsDlgButtonChecked(m_hWnd, kMono) == BST_CHECKED);
        chain->RestartChainAfterEdit();
        RefreshRows();
      }
      return TRUE;
    case kCopy:
      if (chain) {
        chain->StopChainForEdit();
        dxp::CopyChainToBuffer(chain, 1);
        chain->RestartChainAfterEdit();
        ::EnableWindow(::GetDlgItem(m_hWnd, kPaste), !dxp::IsCopyBufferEmpty(1));
      }
      return TRUE;
    case kPaste:
      if (chain && !dxp::IsCopyBufferEmpty(1)) {
        chain->StopChainForEdit();
        while (chain->Count() > 0) chain->RemovePlugIn(0, false);
        chain->ReconnectChain(false);
        dxp::PasteChainFromBuffer(chain, 1);
        chain->RestartChainAfterEdit();
        RefreshRows();
      }
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

LRESULT CDirectEdDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == static_cast<UINT_PTR>(kActive) && header->code == LVN_ITEMCHANGED) {
      const auto row = static_cast<int32_t>(
          ::SendMessage(::GetDlgItem(m_hWnd, kActive), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
      m_nSelected = row;
    }
  }
  if (message == WM_KEYDOWN) {
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    if (id == kInstalled && wParam == VK_LEFT) {
      Insert();
      return 0;
    }
    if (id == kInstalled && wParam == VK_DELETE) {
      HidePlugIn();
      return 0;
    }
    if (id == kActive) {
      if (wParam == VK_LEFT) Insert();
      if (wParam == VK_DELETE) Delete();
      if (wParam == 'E') ShowPlugInProperties(Chain(), m_nSelected, false);
      if (wParam == 'M') OnCommand(MAKEWPARAM(kMute, BN_CLICKED), 0);
      if (wParam == 'S') OnCommand(MAKEWPARAM(kSolo, BN_CLICKED), 0);
      return 0;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CDirectEdDlg::HidePlugIn() {
  HWND installed = ::GetDlgItem(m_hWnd, kInstalled);
  const auto index = static_cast<int32_t>(::SendMessage(installed, LB_GETCURSEL, 0, 0));
  char name[128];
  if (index < 0 || dxp::GetDxPlugInNameAt(index, name) != S_OK) return;
  if (AskTwoChoices(GetResStringOrDefault(9, ""), 1633, 1583) != 1) return;
  dxp::HidePlugIn(name);
  ::SendMessage(installed, LB_RESETCONTENT, 0, 0);
  for (int32_t i = 0; i < dxp::GetDxPlugInCount(); ++i)
    if (dxp::GetDxPlugInNameAt(i, name) == S_OK) ::SendMessage(installed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

void CDirectEdDlg::Finish(bool ok) {
  dxp::FilterGraph* chain = Chain();
  if (m_nKind == dxp::kChainRealtime) {
    if (chain && chain->Count() == 0) dxp::CloseChain(m_pPreSlot, false);
    return;
  }
  dxp::FreeChainSnapshot(&SavedOfflineSnapshot());
  if (chain) {
    dxp::RefreshChainSnapshot(chain);
    SavedOfflineSnapshot() = dxp::CopyChainSnapshot(chain->CurrentSnapshot());
  }
  if (ok) {
    if (chain) {
      CloseAllPropertyWindows(chain);
      chain->StopChain();
      chain->SetKind(dxp::kChainOffline);
    }
  } else {
    dxp::CloseOfflineChain();
  }
}

void CDirectEdDlg::OnOK() {
  Finish(true);
  CDialog::OnOK();
}

void CDirectEdDlg::OnCancel() {
  Finish(false);
  CDialog::OnCancel();
}

int32_t RunOfflineEditDialog(ProjektInfo* projekt) {
  dxp::WritePlugInLog("\nBEGIN OFFLINE EDITING");
  dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(projekt));
  dxp::CloseOfflineChain();
  dxp::CreateChain(&dxp::OfflineChain(), projekt, dxp::kChainOffline, dxp::kSlotOffline, false);
  INT_PTR result;
  {
    CDirectEdDlg dialog(nullptr, &dxp::OfflineChain(), projekt);
    result = dialog.DoModal();
  }
  if (result == IDOK) {
    dxp::WritePlugInLog("END OFFLINE DIALOG VIA OK");
    dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(projekt));
    dxp::WritePlugInLog("\n");
    return dxp::OfflineChain() && dxp::OfflineChain()->Count() > 0 ? 1 : 0;
  }
  dxp::WritePlugInLog("END OFFLINE DIALOG VIA CANCEL");
  dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(projekt));
  dxp::WritePlugInLog("\n");
  return 0;
}
