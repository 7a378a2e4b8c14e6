// The paged wizard: a skinned dialog that shows one of its pages at a time,
// centred inside a frame control of its own, with Back (5301) and Next
// (5302). The creator describes the dialog template, the frame and up to
// five pages (template and creatable class); the wizard makes the pages as
// modeless children of the frame. Pages hand their control messages up to
// the wizard, so one message map serves the controls of every page.
#pragma once

#include <vector>

#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Object.h"

class CDataExchange;
class CWizardPage;

constexpr int kWizardBackId = 5301;
constexpr int kWizardNextId = 5302;
constexpr int kWizardMaxPages = 5;

struct WizardPageDescription {
  int templateId = 0;
  CRuntimeClass* pageClass = nullptr;
};

struct WizardDescription {
  UINT dialogTemplateId = 0;
  int pageFrameId = 0;
  UINT pageCount = 0;  // at most kWizardMaxPages
  WizardPageDescription pages[kWizardMaxPages];
};

class CWizardDlg : public CJXPirv_BeautyDialog, public CJX_BeautyDialogDesignerListener {
  DECLARE_DYNAMIC(CWizardDlg)
 public:
  CWizardDlg(const WizardDescription& description, CWnd* pParent);
  ~CWizardDlg() override;

  BOOL OnInitDialog() override;

  // Loads the wizard's own skin; the base has none and answers true.
  virtual bool InitDialogSkin();
  virtual void CreatePages();
  virtual void LayoutPages();
  virtual void DestroyPages();
  virtual void UpdateButtons(int index);
  virtual void OnPageActivated(int index);
  virtual bool CanActivatePage(int index);
  virtual int GetPrevPageIndex();
  virtual int GetNextPageIndex();
  virtual void OnFinish();

  void SetActivePage(int index);
  void SetActivePage(CWizardPage* page);

  // The wizard's own child with the id, else that of the first page that has
  // one; null without a window.
  CWnd* FindControl(int id) const;
  CWizardPage* GetPageWithControl(int id) const;
  // The page holding the control; the exchange is bound to it. Null (and the
  // exchange left alone) when the control is not on a page.
  CWizardPage* FindPageOfControl(CDataExchange* pDX, int id) const;
  // A radio group on the wizard or on any page. A group that fails its
  // check brings its page forward with the focus on the group.
  bool DDXRadio(CDataExchange* pDX, int id, int& value);

  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CWizardPage* GetPage(int index) const;
  int GetActiveIndex() const { return m_nActivePage; }
  const WizardDescription& Description() const { return m_description; }

 protected:
  void OnBack();
  void OnNext();
  DECLARE_MESSAGE_MAP()

 private:
  void CentrePage(CWizardPage* page, const RECT& frameClient) const;

  WizardDescription m_description;
  std::vector<CWizardPage*> m_pages;  // created pages only, owned
  int m_nActivePage = 0;
};

class CWizardPage : public CJXPirv_BeautyDialog, public CJX_BeautyDialogDesignerListener {
  DECLARE_DYNCREATE(CWizardPage)
 public:
  // The template id comes with Create, when the wizard makes the window.
  CWizardPage();
  ~CWizardPage() override;

  // Names the page's skinned controls and loads its skin; true by default.
  virtual bool InitPageSkin();
  BOOL OnInitDialog() override;
  CDialog* GetParentDialog() const;

 protected:
  // Control messages go to the nearest wizard above; without one the page
  // handles them itself.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
