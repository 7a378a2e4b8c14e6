/*
 * Manages the child pages of a dialog in a circular list and shows one at a time. AddPage links a
 * record, asks the derived class for the page object and makes its window at the placeholder.
 * ActivatePage hides the active page and then shows the wanted one, and both steps are reported
 * through OnPageActivated. The stepping methods pick a neighbour in the list and go through
 * ActivatePage by id. WM_DESTROY removes all pages while their windows still exist.
 */
#include "gui/legacy/TStackedDialogBeauty.h"

#include "platform/ui/User.h"

TStackedDialogBeauty::TStackedDialogBeauty(int placeholderId, UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_nPlaceholderId(placeholderId) {
  // A head that points to itself is the empty list, so linking and unlinking need no null checks.
  m_head.next = &m_head;
  m_head.prev = &m_head;
}

TStackedDialogBeauty::~TStackedDialogBeauty() {
  // Page windows are not destroyed here; the records and objects are freed.
  while (m_head.next != &m_head) {
    // After WM_DESTROY the list is already empty and nothing is left to free here.
    StackedPageRecord* record = m_head.next;
    Unlink(record);
    delete record->page;
    delete record;
  }
}

BOOL TStackedDialogBeauty::OnInitDialog() {
  // The WS_EX_CONTROLPARENT style added next lets the Tab key move into the controls of the child
  // pages.
  CDialog::OnInitDialog();
  ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  return TRUE;
}

// The record must be in the list: its links are null afterwards, so a second call would
// dereference null.
void TStackedDialogBeauty::Unlink(StackedPageRecord* record) {
  record->prev->next = record->next;
  record->next->prev = record->prev;
  record->next = record->prev = nullptr;
  --m_nPageCount;
}

// Returns a record even when the page or its window could not be made; it then stays in the list
// with a null page and created 0. The new page is not activated.
StackedPageRecord* TStackedDialogBeauty::AddPage(int pageId, int value1, int value2, int value3) {
  auto* record = new StackedPageRecord;
  record->pageId = pageId;
  record->owner = this;
  record->value1 = value1;
  record->value2 = value2;
  record->value3 = value3;
  record->prev = m_head.prev;
  record->next = &m_head;
  m_head.prev->next = record;
  m_head.prev = record;
  ++m_nPageCount;

  // The record is linked and counted by now, so FindPage already finds it during CreatePage.
  record->page = CreatePage(pageId);
  if (!record->page) return record;
  // Ids 0x10065 and 0x20065 share template 0x65 and still count as different pages in FindPage.
  if (!record->page->Create(static_cast<UINT>(pageId & 0xFFFF), this)) {
    delete record->page;
    record->page = nullptr;
    return record;
  }
  // Without a placeholder the page goes to the top-left corner of the client area. The
  // placeholder's rectangle is in screen coordinates and a child is placed in client coordinates,
  // hence the conversion.
  POINT at{0, 0};
  if (HWND placeholder = ::GetDlgItem(m_hWnd, m_nPlaceholderId)) {
    RECT r;
    ::GetWindowRect(placeholder, &r);
    at = POINT{r.left, r.top};
    ::ScreenToClient(m_hWnd, &at);
  }
  ::SetWindowPos(record->page->m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::EnableWindow(record->page->m_hWnd, TRUE);
  record->page->OnPageCreated();
  record->created = 1;
  return record;
}

void TStackedDialogBeauty::DestroyPage(StackedPageRecord* record) {
  if (!record || !record->created) return;
  // Cleared first, so a nested call from one of the page's callbacks returns at once. Both
  // callbacks run while the window still exists, and the record itself stays in the list.
  record->created = 0;
  TStackedPageBeauty* page = record->page;
  if (page) {
    page->OnPageHidden();
    page->OnPageDestroying();
    page->DestroyWindow();
    delete page;
  }
  record->page = nullptr;
}

void TStackedDialogBeauty::RemovePage(StackedPageRecord* record) {
  if (!record || record == &m_head) return;
  DestroyPage(record);
  Unlink(record);
  delete record->page;
  delete record;
}

void TStackedDialogBeauty::RemoveAllPages() {
  // All pages are destroyed before any record is freed, so callbacks can still walk the whole
  // list.
  for (StackedPageRecord* r = m_head.next; r != &m_head; r = r->next) DestroyPage(r);
  while (m_head.next != &m_head) {
    StackedPageRecord* record = m_head.next;
    Unlink(record);
    delete record->page;
    delete record;
  }
  m_nPageCount = 0;
}

StackedPageRecord* TStackedDialogBeauty::GetFirstPage() const { return m_head.next != &m_head ? m_head.next : nullptr; }

StackedPageRecord* TStackedDialogBeauty::GetLastPage() const { return m_head.prev != &m_head ? m_head.prev : nullptr; }

StackedPageRecord* TStackedDialogBeauty::GetActivePage() const {
  for (StackedPageRecord* r = m_head.next; r != &m_head; r = r->next)
    if (r->active) return r;
  return nullptr;
}

// There is no wrap-around: on the first page, or with no active page, this is the first page.
StackedPageRecord* TStackedDialogBeauty::GetPreviousPage() const {
  StackedPageRecord* active = GetActivePage();
  if (!active || active->prev == &m_head) return GetFirstPage();
  return active->prev;
}

// On the last page, or with no active page, this is the last page.
StackedPageRecord* TStackedDialogBeauty::GetNextPage() const {
  StackedPageRecord* active = GetActivePage();
  if (!active || active->next == &m_head) return GetLastPage();
  return active->next;
}

StackedPageRecord* TStackedDialogBeauty::FindPage(int pageId) const {
  for (StackedPageRecord* r = m_head.next; r != &m_head; r = r->next)
    if (r->pageId == pageId) return r;
  return nullptr;
}

// Counts from 1 in the order of adding; 0 means that no page is active.
int TStackedDialogBeauty::GetActivePageNumber() const {
  int n = 1;
  for (StackedPageRecord* r = m_head.next; r != &m_head; r = r->next, ++n)
    if (r->active) return n;
  return 0;
}

// A record without a page still becomes active and is reported.
void TStackedDialogBeauty::ShowPage(StackedPageRecord* record) {
  if (TStackedPageBeauty* page = record->page) {
    ::ShowWindow(page->m_hWnd, SW_SHOW);
    ::InvalidateRect(page->m_hWnd, nullptr, TRUE);
    ::UpdateWindow(page->m_hWnd);
    page->OnPageShown();
  }
  record->active = 1;
  OnPageActivated(record->pageId, 1);
}

void TStackedDialogBeauty::HidePage(StackedPageRecord* record) {
  if (TStackedPageBeauty* page = record->page) {
    page->OnPageHidden();
    ::ShowWindow(page->m_hWnd, SW_HIDE);
  }
  record->active = 0;
  OnPageActivated(record->pageId, 0);
}

// An unknown id hides the active page and shows none. The id of the active page hides and shows it
// again, with both reports. With duplicate ids the first record wins, so stepping needs unique
// ids.
void TStackedDialogBeauty::ActivatePage(int pageId) {
  if (m_head.next == &m_head) return;
  StackedPageRecord* wanted = nullptr;
  StackedPageRecord* active = nullptr;
  for (StackedPageRecord* r = m_head.next; r != &m_head; r = r->next) {
    if (!wanted && r->pageId == pageId) wanted = r;
    if (!active && r->active) active = r;
  }
  if (active) HidePage(active);
  if (wanted) ShowPage(wanted);
}

void TStackedDialogBeauty::ActivateFirstPage() {
  if (StackedPageRecord* r = GetFirstPage()) ActivatePage(r->pageId);
}

void TStackedDialogBeauty::ActivateNextPage() {
  if (StackedPageRecord* r = GetNextPage()) ActivatePage(r->pageId);
}

void TStackedDialogBeauty::ActivatePreviousPage() {
  if (StackedPageRecord* r = GetPreviousPage()) ActivatePage(r->pageId);
}

void TStackedDialogBeauty::DeactivateActivePage() {
  if (StackedPageRecord* r = GetActivePage()) HidePage(r);
}

// Puts the page directly below the window in the stacking order and makes it visible, without
// marking it active.
void TStackedDialogBeauty::PlacePageBehind(StackedPageRecord* record, CWnd* window) {
  if (!record || !record->page || !window) return;
  ::SetWindowPos(record->page->m_hWnd, window->m_hWnd, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
}

void TStackedDialogBeauty::RefreshPage(StackedPageRecord* record, int reason) {
  if (record && record->page) record->page->RefreshPage(reason);
}

LRESULT TStackedDialogBeauty::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_DESTROY reaches a parent before its children are destroyed, so the pages can still use
  // their windows.
  if (message == WM_DESTROY) RemoveAllPages();
  return CDialog::WindowProc(message, wParam, lParam);
}
