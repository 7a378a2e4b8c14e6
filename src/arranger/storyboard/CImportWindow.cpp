#include "arranger/storyboard/CImportWindow.h"

#include <string>

#include "arranger/view/DrawModeWindowBase.h"
#include "core/text/ResString.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Dialog.h"

namespace {

struct Label {
  int id;
  bool button;
  int string;
  const char* fallback;
};

const Label kLabels[] = {
    {33048, true, 5721, "Record"},
    {34745, true, 5723, "Import file"},
    {33049, true, 5725, "CD/DVD copy"},
    {34377, true, 5727, "TV / VCR"},
    {5728, false, 2735, "Record video files to your computer"},
    {5729, false, 2736, "Load available video\nfiles"},
    {5730, false, 2759, "Duplicates a DVD, CD or SVCD"},
    {5731, false, 2771, "Watching TV on PC's digital video recorder"},
    {5732, false, 5733, "Please select a function"},
};

}  // namespace

IMPLEMENT_DYNCREATE(CImportWindow, CJXPirv_BeautyDialog)
IMPLEMENT_DYNCREATE(CImportWindowLayoutWnd, CImportWindow)

CImportWindow::CImportWindow() : CMainScreenNameTableTmpl<CJXPirv_BeautyDialog>() {}

bool CImportWindow::LoadImportSkin() {
  for (int32_t i = 0; i < CMainScreenNameTable::GetEntryCount(); ++i) {
    const MainScreenName* entry = CMainScreenNameTable::GetEntry(i);
    AddControlEntry(entry->name, entry->id, nullptr, nullptr);
  }
  // Named from the skin folder, so that the skin's control templates and
  // their pictures are the skin folder's own.
  const std::string file = std::string("mainscreen/") + m_pszSkinFile;
  return LoadDialogSkin(file.c_str(), false, kSkinFolder, false);
}

BOOL CImportWindow::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!LoadImportSkin()) return FALSE;
  for (const Label& label : kLabels) {
    HWND control = ::GetDlgItem(GetSafeHwnd(), label.id);
    if (!control) continue;
    const char* text = GetResStringOrDefault(label.string, label.fallback);
    if (label.button) {
      if (auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(control))) {
        button->SetText(text);
        continue;
      }
    }
    ::SetWindowText(control, text);
  }
  return TRUE;
}

LRESULT CImportWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 0x0366) {  // the help hit test
    const int id = ::GetDlgCtrlID(GetSafeHwnd());
    return id ? id + 0x50000 : 0;
  }
  if (message == WM_COMMAND) {
    // The panel's buttons are the main frame's commands (record, import,
    // disc copy, the recorder); the panel itself handles none. A click goes
    // on as the command itself, as do menu and accelerator commands; the
    // buttons' other notifications (focus, double clicks) are the panel's
    // own and mean nothing to the frame.
    const bool fromControl = lParam != 0;
    if (fromControl && HIWORD(wParam) != BN_CLICKED) return 0;
    CWnd* main = AfxGetMainWnd();
    const WPARAM command = fromControl ? MAKEWPARAM(LOWORD(wParam), 0) : wParam;
    return main && main->GetSafeHwnd() ? main->SendMessage(WM_COMMAND, command, 0) : 0;
  }
  if (message == WM_NOTIFY) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && static_cast<int>(header->code) == kToolTipNeedText) {
      CWnd* main = AfxGetMainWnd();
      return main && main->GetSafeHwnd() ? main->SendMessage(message, wParam, lParam) : 0;
    }
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

bool CreateMainScreenPanel(CJXPirv_BeautyDialog* panel, DWORD addedStyles) {
  if (!panel || !panel->Create(IDD_MAIN_SCREEN_PANEL, nullptr)) return false;
  CWnd* main = AfxGetMainWnd();
  panel->ModifyStyle(WS_POPUP, WS_CHILD | addedStyles);
  if (main && main->GetSafeHwnd()) ::SetParent(panel->GetSafeHwnd(), main->GetSafeHwnd());
  return true;
}

int CImportWindowLayoutWnd::CreateLayoutWindow() {
  if (!CreateMainScreenPanel(this, WS_CLIPSIBLINGS)) return 0;
  InitLayoutWnd(kImportLayoutName, kImportLayoutId, nullptr);
  return 1;
}
