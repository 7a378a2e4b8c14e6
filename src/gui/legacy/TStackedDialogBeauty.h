// A stacked dialog shows one of several child pages at a time in the same
// place, as a wizard does: each page is a dialog of its own template, made as
// a child of the stacked dialog at the top-left corner of a placeholder
// control, and shown one at a time. TStackedDialogBeauty is the dialog,
// TStackedPageBeauty the base of every page.
#pragma once

#include "platform/mfc/DialogWnd.h"

class TStackedDialogBeauty;

class TStackedPageBeauty : public CDialog {
 public:
  TStackedPageBeauty(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
  // Enter and Escape inside a page never end it.
  void OnOK() override {}
  void OnCancel() override {}

  virtual void OnPageShown() {}
  // Before the page is hidden, or when it is being destroyed.
  virtual void OnPageHidden() {}
  // The window was made, placed and enabled.
  virtual void OnPageCreated() {}
  virtual void OnPageDestroying() {}
  // The owner asks the page to bring its display up to date.
  virtual void RefreshPage(int /*reason*/) {}
};

// One added page. Its low 16 bits of the id are the page's template.
struct StackedPageRecord {
  int created = 0;
  int active = 0;
  int pageId = 0;
  TStackedPageBeauty* page = nullptr;  // owned
  TStackedDialogBeauty* owner = nullptr;
  int value1 = 0, value2 = 0, value3 = 0;
  // The circular list through the dialog's head node.
  StackedPageRecord* next = nullptr;
  StackedPageRecord* prev = nullptr;
};

class TStackedDialogBeauty : public CDialog {
 public:
  TStackedDialogBeauty(int placeholderId, UINT templateId, CWnd* parent);
  ~TStackedDialogBeauty() override;

  // Makes the page object for an id (not yet a window).
  virtual TStackedPageBeauty* CreatePage(int pageId) = 0;
  // After a page was shown (1) or hidden (0).
  virtual void OnPageActivated(int pageId, int active) = 0;

  BOOL OnInitDialog() override;

  StackedPageRecord* AddPage(int pageId, int value1, int value2, int value3);
  void RemovePage(StackedPageRecord* record);
  void DestroyPage(StackedPageRecord* record);
  void RemoveAllPages();

  StackedPageRecord* GetFirstPage() const;
  StackedPageRecord* GetLastPage() const;
  StackedPageRecord* GetPreviousPage() const;
  StackedPageRecord* GetNextPage() const;
  StackedPageRecord* GetActivePage() const;
  StackedPageRecord* FindPage(int pageId) const;
  int GetActivePageNumber() const;
  int GetPageCount() const { return m_nPageCount; }

  void ActivatePage(int pageId);
  void ActivateFirstPage();
  void ActivateNextPage();
  void ActivatePreviousPage();
  void DeactivateActivePage();
  void PlacePageBehind(StackedPageRecord* record, CWnd* window);
  void RefreshPage(StackedPageRecord* record, int reason);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowPage(StackedPageRecord* record);
  void HidePage(StackedPageRecord* record);
  void Unlink(StackedPageRecord* record);

  int m_nPlaceholderId;
  StackedPageRecord m_head;  // the list's head node, never a page
  int m_nPageCount = 0;
};
