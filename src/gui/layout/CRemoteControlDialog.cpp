#include "gui/layout/CRemoteControlDialog.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/system/ServiceSlot.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/User.h"

namespace remote_dialog_impl {

ServiceSlot<RemoteControlServices>& RemoteControlServicesSlot() {
  static ServiceSlot<RemoteControlServices> slot;
  return slot;
}

// A dialog's tab order never holds more controls than this; a walk that
// never comes back to its first control ends here.
constexpr int kMaxTabWalk = 4096;

int KindOf(HWND control) {
  char name[64] = {};
  GetClassName(control, name, sizeof name);
  if (strcasecmp(name, WC_EDIT) == 0) return kRemoteKindEdit;
  if (strcasecmp(name, WC_LISTBOX) == 0) return kRemoteKindListBox;
  return kRemoteKindPlain;
}

HWND ItemOf(const RemoteButtonListEntry& entry) {
  HWND owner = entry.owner ? entry.owner->GetSafeHwnd() : nullptr;
  return owner && IsWindow(owner) ? GetDlgItem(owner, entry.id) : nullptr;
}

long long Centre(LONG a, LONG b) { return (static_cast<long long>(a) + b) / 2; }

struct EditState {
  DWORD start = 0, end = 0;
  long long lines = 0, firstLine = 0;
};

EditState ReadEdit(HWND edit) {
  EditState s;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s.start), reinterpret_cast<LPARAM>(&s.end));
  s.lines = static_cast<long long>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
  s.firstLine = static_cast<long long>(SendMessage(edit, EM_LINELENGTH, 0, 0));
  return s;
}

void PlaceCaret(HWND edit, long long at) {
  SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(at), static_cast<LPARAM>(at));
  SendMessage(edit, EM_SCROLLCARET, 0, 0);
}

bool MoveInsideEdit(HWND edit, RemoteDirection direction) {
  if (!edit) return false;
  const EditState s = ReadEdit(edit);
  const long long whole = s.lines * s.firstLine;
  long long to = -1;
  switch (direction) {
    case kRemoteDirLeft: if (s.start > 0) to = static_cast<long long>(s.start) - 1; break;
    case kRemoteDirRight: if (static_cast<long long>(s.end) < whole) to = static_cast<long long>(s.end) + 1; break;
    case kRemoteDirUp:
      if (s.lines > 1 && static_cast<long long>(s.start) - s.firstLine >= 0) to = s.start - s.firstLine;
      break;
    case kRemoteDirDown:
      if (s.lines > 1 && static_cast<long long>(s.start) + s.firstLine <= whole) to = s.start + s.firstLine;
      break;
  }
  if (to < 0) return false;
  PlaceCaret(edit, to);
  return true;
}

bool MoveInsideListBox(HWND list, RemoteDirection direction) {
  if (!list) return false;
  const LRESULT current = SendMessage(list, LB_GETCURSEL, 0, 0);
  const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  if (direction == kRemoteDirUp && current != LB_ERR && current > 0) {
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(current - 1), 0);
    return true;
  }
  if (direction == kRemoteDirDown && count != LB_ERR && current + 1 < count) {
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(current + 1), 0);
    return true;
  }
  return false;
}

void EnterEdit(HWND edit, RemoteDirection direction) {
  const EditState s = ReadEdit(edit);
  long long at = 0;
  if (direction == kRemoteDirLeft) at = s.firstLine;
  if (direction == kRemoteDirUp) at = s.lines > 1 ? s.lines * s.firstLine : 0;
  PlaceCaret(edit, at);
  SetFocus(edit);
}

void EnterListBox(HWND list, RemoteDirection direction) {
  if (direction == kRemoteDirUp) {
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    if (count != LB_ERR && count > 0) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
  } else {
    SendMessage(list, LB_SETCURSEL, 0, 0);
  }
  SetFocus(list);
}

const RemoteButtonLink& LinkOf(const RemoteButtonListEntry& entry, RemoteDirection direction) {
  switch (direction) {
    case kRemoteDirLeft: return entry.left;
    case kRemoteDirRight: return entry.right;
    case kRemoteDirUp: return entry.up;
    default: return entry.down;
  }
}

bool IsBoxWindow(TreeBox* box, HWND w) {
  HWND own = box->GetSafeHwnd(), inner = box->GetView() ? box->GetView()->GetControlWindow() : nullptr;
  return w && (w == own || w == inner || IsChild(own, w) || (inner && IsChild(inner, w)));
}

int SelectTreeItem(TreeBox* box, int index) {
  CJX_JXTLCView* view = box->GetView();
  if (CJX_JXTLCViewItem* item = view ? view->GetItemDataByIndex(index) : nullptr)
    view->SetItemSelection(item->GetHandle(), true, false);
  return 1;
}

// The caret item scrolled into view; the box's control takes the focus.
bool ShowTreeListCaret(TreeBox* box) {
  CJX_JXTLCView* view = box->GetView();
  CJX_JXTLCViewItem* caret = view ? box->GetCaretItem() : nullptr;
  if (caret && view->GetControl()) view->GetControl()->EnsureVisible(caret->GetHandle());
  if (HWND inner = view ? view->GetControlWindow() : nullptr) SetFocus(inner);
  return true;
}

}  // namespace remote_dialog_impl

using namespace remote_dialog_impl;

int AppCommandSeen = 0;

ServiceSlot<RemoteControlServices>& RemoteControlServiceSlot() { return RemoteControlServicesSlot(); }

RemoteControlServices SetRemoteControlServices(const RemoteControlServices& services) {
  return RemoteControlServicesSlot().Exchange(services);
}

const RemoteControlServices& GetRemoteControlServices() { return RemoteControlServicesSlot().Get(); }

CRemoteControlDialogCore::CRemoteControlDialogCore() {
  const RemoteControlServices& s = GetRemoteControlServices();
  if (s.addConsumer) m_bRegistered = s.addConsumer(this) != 0;
}

CRemoteControlDialogCore::~CRemoteControlDialogCore() {
  const RemoteControlServices& s = GetRemoteControlServices();
  if (s.removeConsumer) s.removeConsumer(this);
}

int CRemoteControlDialogCore::OnRemoteCommandOverride(int, int) { return 0; }
CWnd* CRemoteControlDialogCore::GetNavigationStart() { return nullptr; }
void CRemoteControlDialogCore::EnterCustomArea(const RemoteButtonListEntry&) {}
int CRemoteControlDialogCore::CanEnterCustomArea(const RemoteButtonListEntry&) { return 0; }
int CRemoteControlDialogCore::CanEnterTreeList(TreeBox* box) { return box->GetItemCount() > 0; }

int CRemoteControlDialogCore::TreeListDown(TreeBox* box) {
  const int next = box->GetView() ? box->GetView()->GetFocusedItemIndex() + 1 : -1;
  return next < 0 ? 1 : next < box->GetItemCount() ? SelectTreeItem(box, next) : 0;
}

int CRemoteControlDialogCore::TreeListUp(TreeBox* box) {
  const int at = box->GetView() ? box->GetView()->GetFocusedItemIndex() : 0;
  return at > 0 ? SelectTreeItem(box, at - 1) : 0;
}

int CRemoteControlDialogCore::EnterTreeListAtTop(TreeBox* box) { return SelectTreeItem(box, 0); }

int CRemoteControlDialogCore::EnterTreeListAtBottom(TreeBox* box) {
  const int count = box->GetView() ? box->GetItemCount() : 1;
  return count == -1 ? 0 : SelectTreeItem(box, count - 1);
}

TreeBox* CRemoteControlDialogCore::FindTreeList(int id, HWND window) {
  for (TreeBox* b : m_TreeListBoxes)
    if (b && b->GetSafeHwnd() && (window ? IsBoxWindow(b, window) : b->GetDlgCtrlID() == id)) return b;
  return nullptr;
}

// ---------------------------------------------------------------- the list

void CRemoteControlDialogCore::AddTabOrder(CWnd* owner) {
  HWND window = owner ? owner->GetSafeHwnd() : nullptr;
  if (!window) return;
  HWND top = GetWindow(window, GW_CHILD);
  HWND first = top ? GetNextDlgTabItem(window, top, FALSE) : nullptr;
  if (!first) return;
  const int firstId = GetDlgCtrlID(first);
  HWND control = first;
  for (int n = 0; control && n < kMaxTabWalk; ++n) {
    const int id = GetDlgCtrlID(control);
    if (n > 0 && id == firstId) break;
    if (id != -1 && IsWindowVisible(control) && (n == 0 || !FindTreeList(0, control))) {
      RemoteButtonListEntry entry;
      entry.id = id;
      entry.flags = RemoteEntryFlags(KindOf(control));
      entry.owner = owner;
      GetWindowRect(control, &entry.rect);
      m_Entries.push_back(entry);
    }
    control = GetNextDlgTabItem(window, control, FALSE);
  }
}

int CRemoteControlDialogCore::BuildButtonList() {
  CWnd* dialog = RemoteDialog();
  HWND window = dialog ? dialog->GetSafeHwnd() : nullptr;
  if (!window || !IsWindow(window) || !IsWindowVisible(window)) return 0;
  AddTabOrder(dialog);
  for (CWnd* child : m_ChildWindows)
    if (child && child->GetSafeHwnd() && IsWindowVisible(child->GetSafeHwnd())) AddTabOrder(child);
  for (TreeBox* box : m_TreeListBoxes) {
    RemoteButtonListEntry e;
    e.id = box->GetDlgCtrlID();
    e.flags = RemoteEntryFlags(kRemoteKindTreeList);
    e.owner = dialog;
    if (box->GetView()) e.rect = box->GetView()->GetControlWindowRect();
    m_Entries.push_back(e);
  }
  return 1;
}

RemoteButtonListEntry* CRemoteControlDialogCore::FindButtonEntry(int id, HWND parent) {
  RemoteButtonListEntry* only = nullptr;
  int count = 0;
  for (RemoteButtonListEntry& e : m_Entries) {
    if (e.id != id) continue;
    ++count;
    if (!only) only = &e;
  }
  if (count <= 1) return only;
  for (RemoteButtonListEntry& e : m_Entries)
    if (e.id == id && e.owner && e.owner->GetSafeHwnd() == parent) return &e;
  return nullptr;
}

void CRemoteControlDialogCore::FindNeighbours(RemoteButtonListEntry* entry, int mode) {
  if (!entry) return;
  using U = unsigned long long;
  constexpr U kFar = std::numeric_limits<U>::max();
  U bestD[4] = {kFar, kFar, kFar, kFar};
  U bestAxis[4] = {kFar, kFar, kFar, kFar};
  const RemoteButtonListEntry* winner[4] = {};
  const long long ex = Centre(entry->rect.left, entry->rect.right), ey = Centre(entry->rect.top, entry->rect.bottom);
  for (const RemoteButtonListEntry& c : m_Entries) {
    if (&c == entry) continue;
    const long long dx = Centre(c.rect.left, c.rect.right) - ex, dy = Centre(c.rect.top, c.rect.bottom) - ey;
    const U dx2 = static_cast<U>(dx * dx), dy2 = static_cast<U>(dy * dy), d2 = dx2 + dy2;
    const bool rows = c.rect.top < entry->rect.bottom && c.rect.bottom > entry->rect.top;
    const bool columns = c.rect.left < entry->rect.right && c.rect.right > entry->rect.left;
    // Per direction: whether the candidate lies that way, and on which axis.
    const bool way[4] = {dx < 0, dx > 0, dy < 0, dy > 0};
    const U axis[4] = {dx2, dx2, dy2, dy2};
    for (int d = 0; d < 4; ++d) {
      if (!way[d] || d2 >= bestD[d]) continue;
      bool take = false;
      if (mode == 1) take = (d < 2 ? rows : columns) && axis[d] <= bestAxis[d];
      else if (mode == 2) take = d < 2 ? dx2 > dy2 : dy2 > dx2;
      else take = true;
      if (!take) continue;
      bestD[d] = d2;
      bestAxis[d] = axis[d];
      winner[d] = &c;
    }
  }
  RemoteButtonLink* links[4] = {&entry->left, &entry->right, &entry->up, &entry->down};
  for (int d = 0; d < 4; ++d) {
    if (mode != 1 && links[d]->id != -1) continue;
    RemoteButtonLink link;
    if (winner[d]) link = RemoteButtonLink{winner[d]->id, winner[d]->flags, winner[d]->owner};
    *links[d] = link;
  }
}

void CRemoteControlDialogCore::ComputeNeighbours() {
  if (m_bNeighboursComputed) return;
  m_Entries.erase(
      std::remove_if(m_Entries.begin(), m_Entries.end(), [](const RemoteButtonListEntry& e) {
        return !(e.flags & kRemoteFixedNeighbours);
      }),
      m_Entries.end());
  if (!BuildButtonList()) return;
  for (RemoteButtonListEntry& e : m_Entries) {
    if (e.flags & kRemoteFixedNeighbours) continue;
    auto missing = [&e] { return e.left.id == -1 || e.right.id == -1 || e.up.id == -1 || e.down.id == -1; };
    FindNeighbours(&e, 1);
    if (missing()) FindNeighbours(&e, 2);
    if (missing()) FindNeighbours(&e, 3);
  }
  if (!m_Entries.empty()) m_bNeighboursComputed = true;
}

void CRemoteControlDialogCore::FocusDefaultControl() {
  ComputeNeighbours();
  CWnd* dialog = RemoteDialog();
  if (!dialog || !dialog->GetSafeHwnd()) return;
  if (IsDlgItemEnabled(dialog, IDOK)) {
    SetFocusToDlgItem(dialog, IDOK, true);
    return;
  }
  if (IsDlgItemEnabled(dialog, IDCANCEL)) {
    SetFocusToDlgItem(dialog, IDCANCEL, true);
    return;
  }
  const RemoteButtonListEntry* best = nullptr;
  for (const RemoteButtonListEntry& e : m_Entries)
    if (!best || e.rect.left < best->rect.left || (e.rect.left == best->rect.left && e.rect.top < best->rect.top))
      best = &e;
  if (best && best->owner && best->owner->GetSafeHwnd()) SetFocusToDlgItem(best->owner, best->id, true);
}

// ---------------------------------------------------------------- moving

bool CRemoteControlDialogCore::MoveInside(const RemoteButtonListEntry& entry, RemoteDirection direction) {
  switch (RemoteEntryKind(entry.flags)) {
    case kRemoteKindTreeList: {
      TreeBox* box = FindTreeList(entry.id);
      return box && (direction == kRemoteDirLeft    ? TreeListLeft(box)
                     : direction == kRemoteDirRight ? TreeListRight(box)
                     : direction == kRemoteDirUp    ? TreeListUp(box)
                                                    : TreeListDown(box)) &&
             ShowTreeListCaret(box);
    }
    case kRemoteKindEdit: return MoveInsideEdit(ItemOf(entry), direction);
    case kRemoteKindListBox: return MoveInsideListBox(ItemOf(entry), direction);
    default: return false;
  }
}

bool CRemoteControlDialogCore::TryEnter(const RemoteButtonListEntry& entry, RemoteDirection direction) {
  HWND control = ItemOf(entry);
  switch (RemoteEntryKind(entry.flags)) {
    case kRemoteKindPlain:
      if (!control || !IsWindowVisible(control) || !IsWindowEnabled(control)) return false;
      SetFocusToDlgItem(entry.owner, entry.id, true);
      m_nLastFocusedId = entry.id;
      PostMessage(entry.owner->GetSafeHwnd(), WM_REMOTE_FOCUSED, static_cast<WPARAM>(entry.id), 0);
      return true;
    case kRemoteKindTreeList: {
      TreeBox* box = FindTreeList(entry.id);
      if (!box || !CanEnterTreeList(box)) return false;
      direction == kRemoteDirLeft    ? EnterTreeListFromRight(box)
      : direction == kRemoteDirRight ? EnterTreeListFromLeft(box)
      : direction == kRemoteDirUp    ? EnterTreeListAtBottom(box)
                                     : EnterTreeListAtTop(box);
      return ShowTreeListCaret(box);
    }
    case kRemoteKindCustom:
      if (!CanEnterCustomArea(entry)) return false;
      EnterCustomArea(entry);
      return true;
    case kRemoteKindEdit:
      if (!control) return false;
      EnterEdit(control, direction);
      return true;
    case kRemoteKindListBox: {
      const LRESULT count = control ? SendMessage(control, LB_GETCOUNT, 0, 0) : LB_ERR;
      if (count == LB_ERR || count <= 0) return false;
      EnterListBox(control, direction);
      return true;
    }
    default: return false;
  }
}

void CRemoteControlDialogCore::Navigate(RemoteDirection direction) {
  CWnd* startWnd = GetNavigationStart();
  TreeBox* box = startWnd ? nullptr : FindTreeList(0, GetFocus());
  HWND start = startWnd ? startWnd->GetSafeHwnd() : box ? box->GetSafeHwnd() : GetFocus();
  if (!start) return;
  const RemoteButtonListEntry* entry = FindButtonEntry(GetDlgCtrlID(start), GetParent(start));
  // Each step goes on from an unusable control in the same direction.
  for (size_t steps = 0; entry && steps <= m_Entries.size(); ++steps) {
    if (MoveInside(*entry, direction)) return;
    const RemoteButtonLink& link = LinkOf(*entry, direction);
    const RemoteButtonListEntry* next = FindButtonEntry(link.id, link.owner ? link.owner->GetSafeHwnd() : nullptr);
    if (!next || link.id == -1) return;
    if (TryEnter(*next, direction)) return;
    entry = next;
  }
}

// ---------------------------------------------------------------- commands

bool CRemoteControlDialogCore::IsActiveHere() {
  CWnd* dialog = RemoteDialog();
  HWND window = dialog ? dialog->GetSafeHwnd() : nullptr;
  if (!window || !IsWindow(window)) return false;
  HWND active = GetActiveWindow();
  if (active == window) return true;
  if (!active || (GetWindowLong(active, GWL_STYLE) & WS_POPUP)) return false;
  for (HWND p = GetParent(active); p; p = GetParent(p))
    if (p == window) return true;
  return false;
}

void CRemoteControlDialogCore::OnRemoteCommand(int type, int state) {
  if (!IsActiveHere() || state > 0) return;
  if (type == kRemoteOk && state == 0) m_nLastFocusedId = GetDlgCtrlID(GetFocus());
  ComputeNeighbours();
  if (type == kRemoteExit && state == 0 && m_bMenuOpen && EndMenu()) {
    m_bMenuOpen = false;
    return;
  }
  if (OnRemoteCommandOverride(type, state)) return;
  if (state != 0) return;
  switch (type) {
    case kRemoteOk:
      if (TreeBox* box = FindTreeList(0, GetFocus())) OnTreeListOk(box);
      else if (HWND focus = GetFocus()) PostMessage(focus, WM_KEYDOWN, VK_RETURN, 0);
      break;
    case kRemoteExit: RemoteCancel(); break;
    case kRemoteLeft: Navigate(kRemoteDirLeft); break;
    case kRemoteRight: Navigate(kRemoteDirRight); break;
    case kRemoteUp: Navigate(kRemoteDirUp); break;
    case kRemoteDown: Navigate(kRemoteDirDown); break;
    default: break;
  }
}

bool CRemoteControlDialogCore::RemotePreTranslate(MSG* msg) {
  if (!msg) return false;
  if (msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_RETURN) m_nLastFocusedId = GetDlgCtrlID(GetFocus());
    const RemoteControlServices& s = GetRemoteControlServices();
    if (s.onRemoteKey && s.onRemoteKey(WM_KEYDOWN, static_cast<int>(msg->wParam), m_bDigitsAllowed)) return true;
  } else if (msg->message == WM_LBUTTONDOWN) {
    m_nLastFocusedId = GetDlgCtrlID(GetFocus());
  }
  return false;
}

void CRemoteControlDialogCore::RemoteBeforeMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_ACTIVATE && LOWORD(wParam) && !HIWORD(wParam)) FocusDefaultControl();
  if (message == WM_SETFOCUS) FocusDefaultControl();
}

bool CRemoteControlDialogCore::RemoteAppCommand(LPARAM lParam) {
  AppCommandSeen = 1;
  const int command = static_cast<int>((static_cast<DWORD>(lParam) >> 16) & 0xFFF);
  const RemoteControlServices& s = GetRemoteControlServices();
  return s.onRemoteKey && s.onRemoteKey(WM_APPCOMMAND, command, m_bDigitsAllowed);
}

void CRemoteControlDialogCore::RemoteAfterPaint() {
  if (!m_bFirstPaintPending) return;
  m_bFirstPaintPending = false;
  FocusDefaultControl();
}
