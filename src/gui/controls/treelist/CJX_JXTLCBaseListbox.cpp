/*
 * Turns the list box's virtual callbacks into events for listeners, each with a sender naming the
 * box and its control id. Drawing, measuring, mouse moves and the header menu ask the listeners
 * first, and a non-zero answer replaces the base class's handling. Selection, buttons, activation
 * and checks run the base class first, so listeners see its effect. The remaining callbacks only
 * fire their event.
 */
#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"

#include "platform/ui/User.h"

namespace {

// The sender of one event: the box and its dialog control id.
struct BoxSender : CJX_Sender {
  // Lives on the stack of the callback, so listeners must not keep a pointer to it after the
  // event.
  explicit BoxSender(CJX_JXTLCBaseListbox* box) : CJX_Sender(box, box->GetDlgCtrlID()) {}
};

}  // namespace

IMPLEMENT_DYNCREATE(CJX_JXTLCBaseListbox, CJX_JXTLCBaseListboxBase)

bool CJX_JXTLCBaseListbox::OnCreated(const CREATESTRUCT* record) {
  BoxSender sender(this);
  FireCreated(&sender, record);
  return true;
}

int CJX_JXTLCBaseListbox::MeasureItem(JXTLMeasureRecord* record) {
  BoxSender sender(this);
  // A listener that answers non-zero must have filled the record itself, as the base class is then
  // skipped.
  if (FireMeasureItem(&sender, record)) return 0;
  return CJX_JXTLCBaseListboxBase::MeasureItem(record);
}

int CJX_JXTLCBaseListbox::DrawItem(HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) {
  BoxSender sender(this);
  if (FireDrawItem(&sender, dc, rect, flags, item)) return 0;
  return CJX_JXTLCBaseListboxBase::DrawItem(dc, rect, flags, item);
}

int CJX_JXTLCBaseListbox::DrawItemColumn(HDC dc, const RECT& cell, LPARAM column, CJX_JXTLCViewItem* item) {
  BoxSender sender(this);
  // Listeners get the selection as 2 or 0; a null item or a missing view counts as not selected.
  const int selected = item && m_pView && m_pView->IsItemSelected(item) ? 2 : 0;
  // Handled is reported as 1 here, unlike DrawItem and MeasureItem, which return 0.
  if (FireDrawItemColumn(&sender, dc, cell, column, selected, item)) return 1;
  return CJX_JXTLCBaseListboxBase::DrawItemColumn(dc, cell, column, item);
}

void CJX_JXTLCBaseListbox::OnSelectionChanged(int type) {
  CJX_JXTLCBaseListboxBase::OnSelectionChanged(type);
  BoxSender sender(this);
  FireSelectionChanged(&sender, type);
}

int CJX_JXTLCBaseListbox::SelectItem(CJX_JXTLCViewItem* item, bool select, bool additive) {
  // Must be read before the base call, which may change it.
  const bool wasSelected = item && m_pView && m_pView->IsItemSelected(item);
  const int result = CJX_JXTLCBaseListboxBase::SelectItem(item, select, additive);
  BoxSender sender(this);
  FireSelectItem(&sender, item, select, additive);
  // Compares the old state with the requested one: selecting an item that is already selected
  // fires only the first event.
  if (wasSelected != select) FireItemSelectionChanged(&sender, item, select, additive);
  return result;
}

void CJX_JXTLCBaseListbox::OnItemButtonDown(POINT client, CJX_JXTLCViewItem* item) {
  CJX_JXTLCBaseListboxBase::OnItemButtonDown(client, item);
  BoxSender sender(this);
  FireItemButtonDown(&sender, client, item);
}

void CJX_JXTLCBaseListbox::OnItemButtonUp(POINT client, CJX_JXTLCViewItem* item) {
  CJX_JXTLCBaseListboxBase::OnItemButtonUp(client, item);
  BoxSender sender(this);
  FireItemButtonUp(&sender, client, item);
}

void CJX_JXTLCBaseListbox::OnItemActivated(CJX_JXTLCViewItem* item, const POINT* point) {
  CJX_JXTLCBaseListboxBase::OnItemActivated(item, point);
  BoxSender sender(this);
  FireItemActivated(&sender, item, point);
}

int CJX_JXTLCBaseListbox::OnHeaderContextMenu(int x, int y) {
  BoxSender sender(this);
  const POINT screen{x, y};
  if (FireHeaderContextMenu(&sender, &screen)) return 1;
  return CJX_JXTLCBaseListboxBase::OnHeaderContextMenu(x, y);
}

void CJX_JXTLCBaseListbox::OnItemClick(POINT client, CJX_JXTLCViewItem* item) {
  BoxSender sender(this);
  FireItemClick(&sender, client, item);
}

void CJX_JXTLCBaseListbox::OnKeyNotify(const JXTLKeyRecord* record) {
  BoxSender sender(this);
  FireKeyNotify(&sender, record);
}

void CJX_JXTLCBaseListbox::OnItemHover(CJX_JXTLCViewItem* item) {
  BoxSender sender(this);
  FireItemHover(&sender, item);
}

void CJX_JXTLCBaseListbox::OnItemLabelChanged(CJX_JXTLCViewItem* item, const char* value) {
  BoxSender sender(this);
  FireItemLabelChanged(&sender, item, value);
}

void CJX_JXTLCBaseListbox::SetItemCheck(CJX_JXTLCViewItem* item, bool checked, bool propagate) {
  CJX_JXTLCBaseListboxBase::SetItemCheck(item, checked, propagate);
  BoxSender sender(this);
  FireItemCheck(&sender, item, checked, m_bHierarchicalChecks);
}

void CJX_JXTLCBaseListbox::OnMouseMove(POINT screen) {
  BoxSender sender(this);
  if (FireMouseMove(&sender, screen)) return;
  CJX_JXTLCBaseListboxBase::OnMouseMove(screen);
}

int CJX_JXTLCBaseListbox::OnDrop(CDropContainer* container) {
  BoxSender sender(this);
  // The listeners' answer is the drop's result, with no base handling behind it.
  return FireDrop(&sender, container);
}
