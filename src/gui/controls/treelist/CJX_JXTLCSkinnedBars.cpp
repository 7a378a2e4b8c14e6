#include "gui/controls/treelist/CJX_JXTLCSkinnedBars.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "outside/jxtlc/JXTreeList.h"

const CJXScrollBarTemplate* ShippedTreeListScrollBarTemplate(bool vertical) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  // The cache reads the file once for every list that asks.
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  if (!entry) return nullptr;
  return entry->FindTemplateRecord<CJXScrollBarTemplate>(vertical ? "JXGUIScrollBarVertical"
                                                                   : "JXGUIScrollBarHorizontal");
}

CJX_ScrollBar* SkinTreeListScrollBar(CJXTreeListBaseV1_13* control, int which, const CJXScrollBarTemplate* t,
                                     std::unique_ptr<CJX_ScrollBar>& slot) {
  if (!control || !t || (which != 0 && which != 1)) return nullptr;
  HWND window = control->GetScrollBar(which);
  if (!window) return nullptr;
  auto* bar = dynamic_cast<CJX_ScrollBar*>(CWnd::FromHandlePermanent(window));
  if (!bar) {
    slot = std::make_unique<CJX_ScrollBar>();
    bar = slot.get();
    if (!bar->SubclassWindow(window)) {
      slot.reset();
      return nullptr;
    }
  }
  // The window stands: only the template's options and parts apply.
  CJXScrollBarTemplate applied = *t;
  applied.dwOptions &= ~(JXSB_OPT_SUBCLASS | JXSB_OPT_CREATE | JXSB_OPT_MOVEWINDOW);
  bar->ApplyTemplate(CWnd::FromHandle(control->GetSafeHwnd()), static_cast<UINT>(::GetDlgCtrlID(window)), &applied);
  // The control hands the bar its range again, now to the skinned parts.
  control->GetScrollBar(which);
  ::InvalidateRect(control->GetSafeHwnd(), nullptr, FALSE);
  return bar;
}

