/*
 * Looks up the library's create and destroy entries by name at each call, so no function pointer
 * outlives the module handle. A dialog gets its controls from CreateTreeListView, has their rows
 * painted by DrawTreeIconRow, and gives the controls and the module back in one call to
 * DestroyTreeListViews.
 */
#include "online/contentlib/TreeListViews.h"

#include "platform/gdi/Gdi.h"

CJXTreeListBaseV1_13* CreateTreeListView(void* library, HWND parent, UINT message) {
  auto create = library ? reinterpret_cast<PFN_CreateJXTreeListCtrl>(
                              JXTLCGetProcAddress(static_cast<HJXTLCMODULE>(library), "CreateJXTreeListCtrl"))
                        : nullptr;
  if (!create) return nullptr;
  const int rect[4] = {0, 0, 0, 0};
  auto* view = dynamic_cast<CJXTreeListBaseV1_13*>(create(parent, rect, 0, 0));
  if (view) view->SetNotifyWindow(message, parent);
  return view;
}

void DestroyTreeListViews(void** library, std::initializer_list<CJXTreeListBaseV1_13**> views) {
  void* module = library ? *library : nullptr;
  auto destroy = module ? reinterpret_cast<PFN_DestroyJXTreeListCtrl>(
                              JXTLCGetProcAddress(static_cast<HJXTLCMODULE>(module), "DestroyJXTreeListCtrl"))
                        : nullptr;
  for (CJXTreeListBaseV1_13** view : views) {
    // Controls that were not created, or were already given back, are null and skipped, so a
    // second call does no harm.
    if (!*view) continue;
    (*view)->DeleteAllItems();
    if (destroy) destroy(*view);
    *view = nullptr;
  }
  // The library goes last, since the destroy entry called above is code inside it.
  if (module) JXTLCFreeLibrary(static_cast<HJXTLCMODULE>(module));
  if (library) *library = nullptr;
}

void DrawTreeIconRow(CJXTreeListBaseV1_13* view, const JXTLDrawRecord* d, const CJxZIRSyncIcons& icons, int icon,
                     const char* text, const TreeIconRowColours& colours) {
  if (!view || !d || !d->hdc) return;
  HDC dc = d->hdc;
  const bool selected = (d->flags & JXTLDF_SELECTED) != 0;
  if (selected) {
    HBRUSH mark = CreateSolidBrush(colours.mark);
    FillRect(dc, &d->rc, mark);
    DeleteObject(mark);
  }
  // The depth is the number of parents below JXTLI_ROOT. An item with two parents and an indent of
  // 19 starts its icon 2 * 19 + 2 = 40 pixels right of the row's edge.
  int level = 0;
  for (HJXTLITEM parent = view->GetParentItem(d->item); parent && parent != JXTLI_ROOT;
       parent = view->GetParentItem(parent))
    ++level;
  const int left = d->rc.left + level * view->GetIndent() + 2;
  icons.DrawTreeIcon(dc, icon, left, d->rc.top + (d->rc.bottom - d->rc.top - kZirTreeIconSize) / 2);
  RECT r = d->rc;
  r.left = left + kZirTreeIconSize + 3;
  ::SetTextColor(dc, selected ? colours.markedText : colours.text);
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text ? text : "", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}
