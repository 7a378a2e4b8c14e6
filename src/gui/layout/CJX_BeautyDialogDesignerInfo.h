// The designer mode's "Info" window beside a skinned dialog: a list of twenty
// properties of the current control (or of the dialog) whose values are
// edited in place and applied to the live dialog, a creation mode that
// collects a new control's properties, a hint box and two buttons. Also the
// mode's store for snapshots of the control descriptions.
#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/base/CJXGUINoBcAllocer.h"
#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogWnd.h"

class CJX_BeautyDialogDesigner;
class CJX_BeautyDialogDesignerMode;

// Mode flags of the Info window.
constexpr DWORD JXBDI_INFO = 0x01;
constexpr DWORD JXBDI_CREATION = 0x02;
constexpr DWORD JXBDI_CREATED = 0x04;
constexpr DWORD JXBDI_SHOWS_CONTROL = 0x10;
constexpr DWORD JXBDI_SHOWS_DIALOG = 0x20;

class CJX_BeautyDialogDesignerInfo : public CJXGUIAllocer<CDialog, 3>, public CJX_BeautyDialogDesignerListener {
 public:
  static constexpr UINT kListId = 2734;
  static constexpr UINT kHintId = 2735;
  static constexpr UINT kFirstButtonId = 2736;
  static constexpr UINT kSecondButtonId = 2737;
  static constexpr int kRows = 20;
  static constexpr int kWidth = 200;

  CJX_BeautyDialogDesignerInfo();
  ~CJX_BeautyDialogDesignerInfo() override;

  using CDialog::Create;
  BOOL Create(CWnd* dialog);
  void ShowMode(DWORD bits);
  void RefreshProperties();
  bool ValidateValue(int row, const char* text, std::string* stored);
  bool CreateNewControl();
  // format set: writes "[%d, %d]" / "%d x %d"; clear: reads both numbers back.
  static void FormatPosition(std::string* text, int* x, int* y, bool format);
  static void FormatSize(std::string* text, int* w, int* h, bool format);

  DWORD GetModeFlags() const { return m_dwMode; }
  std::string GetValue(int row) const;
  CListCtrl& GetList() { return m_List; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Designer events 1 (a hint, wParam the text) and 2 (the mode redrew).
  void OnDesignerEvent1(CJX_Sender* sender, WPARAM text, LPARAM) override {
    OnHint(sender, reinterpret_cast<const char*>(text));
  }
  void OnDesignerEvent2(CJX_Sender* sender) override { OnModeRedrawn(sender); }
  void OnHint(CJX_Sender* sender, const char* text);
  void OnModeRedrawn(CJX_Sender* sender);

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnClose();
  void OnEndLabelEdit(NMHDR* header, LRESULT* result);
  void OnNewButton();
  void OnExitButton();
  void EditInInfoMode(int row, const char* text);
  void Layout();
  void SetValue(int row, const std::string& text);
  void SetHint(const char* text);
  CJX_BeautyDialogDesigner* ServedDesigner() const;
  CJX_BeautyDialogDesignerMode* ServedMode() const;
  void FocusServed();

  CWnd* m_pServed = nullptr;
  DWORD m_dwMode = 0;
  CListCtrl m_List;
  CEdit m_Hint;
  CButton m_First;
  CButton m_Second;

  DECLARE_MESSAGE_MAP()
};

// Snapshots of the control descriptions. Nothing adds one yet: the store
// lives from one switch of the designer mode to the next and stays empty.
class CJX_BeautyDialogDesignerBackupState : public CJXGUINoBcAllocer<1> {
 public:
  CJX_BeautyDialogDesignerBackupState(CJX_BeautyDialogDesigner* designer, CJX_BeautyDialogDesignerMode* mode)
      : m_pDesigner(designer), m_pMode(mode) {}
  virtual ~CJX_BeautyDialogDesignerBackupState() { Clear(); }
  bool Clear() {
    m_Snapshots.clear();
    m_nCurrent = -1;
    return true;
  }
  int GetCount() const { return static_cast<int>(m_Snapshots.size()); }
  int GetCurrent() const { return m_nCurrent; }

 private:
  CJX_BeautyDialogDesigner* m_pDesigner;
  std::vector<std::vector<DesignerControlInfo>> m_Snapshots;
  CJX_BeautyDialogDesignerMode* m_pMode;
  int m_nCurrent = -1;
};

// Posted to the served dialog by the Exit button: the dialog switches its
// designer mode off, which deletes the Info window outside its own handler.
UINT DesignerModeOffMessage();
