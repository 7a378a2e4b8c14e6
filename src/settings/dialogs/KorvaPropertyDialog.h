// The program's plain tabbed dialog: pages are child dialogs made at run
// time from a description, and hand their control messages up to the tabbed
// dialog, so that its message map, exchange and update handlers serve the
// controls of every page as if they stood on the dialog itself.
#pragma once

#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/TabCtrl.h"

#include <cstdint>
#include <vector>

class CDataExchange;
class CKorvaPropertyDialog;

struct PropertyPageDescription {
  uint32_t templateId = 0;
  uintptr_t caption = 0;  // a string id below 0x10000, else a text
  CRuntimeClass* pageClass = nullptr;
};

constexpr int kMaxPropertyPages = 16;
// Fit the pages to their content and shrink the dialog by what is saved.
constexpr uint32_t kPropertyDialogFitPages = 0x1;

struct PropertyDialogDescription {
  uint32_t templateId = 0;
  uint32_t tabControlId = 0;
  uint32_t initialPageKey = 0;  // a page's template id, or a control id in the low 16 bits
  uint32_t pageCount = 0;
  uint32_t flags = 0;
  PropertyPageDescription pages[kMaxPropertyPages] = {};
};

class CKorvaPropertyPage : public CDialog {
  DECLARE_DYNCREATE(CKorvaPropertyPage)

 public:
  CKorvaPropertyPage() = default;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void RunExchange(CDataExchange* pDX) { DoDataExchange(pDX); }
  CKorvaPropertyDialog* OwnerDialog() const;

  uint32_t m_templateId = 0;
};

class CKorvaPropertyDialog : public CDialog {
  DECLARE_DYNAMIC(CKorvaPropertyDialog)
  DECLARE_MESSAGE_MAP()

 public:
  CKorvaPropertyDialog(const PropertyDialogDescription& description, CWnd* parent);
  ~CKorvaPropertyDialog() override;

  void CreatePages();
  bool SelectPage(int index);
  bool SelectPageByTemplate(uint32_t templateId);
  CWnd* FindControl(int controlId);
  CKorvaPropertyPage* PrepareCtrl(CDataExchange* pDX, int controlId);
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  CKorvaPropertyPage* Page(int index) const { return m_pages[static_cast<size_t>(index)]; }
  int CurrentPage() const;

  // Each binds a control of a page to a value; false (nothing exchanged)
  // when no page holds the control, so the value keeps its stored state.
  bool DDX_Bool(CDataExchange* pDX, int controlId, bool& value);
  bool DDX_Int(CDataExchange* pDX, int controlId, int32_t& value);
  bool DDX_String(CDataExchange* pDX, int controlId, char* buffer, int size);
  bool DDX_CheckBits(CDataExchange* pDX, int controlId, uint32_t& word, uint32_t mask, uint32_t onBits,
                     uint32_t offBits);
  bool DDX_FolderIcon(CDataExchange* pDX, int controlId, HICON icon);
  bool DDX_Path(CDataExchange* pDX, int controlId, char* buffer, int size, bool appendSeparator, bool* changed);
  bool DDX_FilePath(CDataExchange* pDX, int controlId, char* buffer, int size, bool emptyAllowed, bool* changed);

  void StepNumberField(int controlId, long addend, long factor, long minimum, long maximum);
  void BrowseFolderField(int titleId, int controlId);
  void BrowseFileField(int titleId, int controlId, int filterId);
  // Trims, drops a final separator, makes the path absolute and checks it;
  // shows message 2407 (folders) or 2408 (files) when invalid and asked to.
  static bool NormalizePath(std::string& text, bool isFile, bool appendSeparator, bool emptyAllowed, bool report);
  void CycleFocus(bool shift, bool ctrl);
  void UpdateDialogControls();

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL DestroyWindow() override;
  BOOL ContinueModal() override;
  void OnTimer(UINT_PTR id);

  CTabCtrl m_tab;
  PropertyDialogDescription m_description;
  std::vector<CKorvaPropertyPage*> m_pages;
  std::vector<bool> m_created;
  bool m_initialised = false;
  UINT_PTR m_timer = 0;
  bool m_updatePending = false;

 private:
  void DeletePages();
  void AfterExchange(CDataExchange* pDX, CKorvaPropertyPage* page, CWnd* saved);
};

// A drive root alone, such as "C:\" (and "/" here).
bool IsBareDriveRoot(const char* path);
// True for a folder that files may be saved to; else message 4979 with the
// path, and false.
bool IsFixedDrivePath(const char* path);

// Runs the command-update of every child of `owner` with an id (neither 0 nor
// -1) through `target`'s handlers, as the idle update of a tabbed dialog does.
void UpdateChildControlsCommandUI(HWND owner, CCmdTarget* target);
