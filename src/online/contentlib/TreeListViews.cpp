#include "online/contentlib/TreeListViews.h"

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
    if (!*view) continue;
    (*view)->DeleteAllItems();
    if (destroy) destroy(*view);
    *view = nullptr;
  }
  if (module) JXTLCFreeLibrary(static_cast<HJXTLCMODULE>(module));
  if (library) *library = nullptr;
}
