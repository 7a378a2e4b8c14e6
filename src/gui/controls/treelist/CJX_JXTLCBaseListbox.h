// The tree-list list box that dialogs place: the base box that also tells
// its listeners what happens. For the drawing and measuring events, the
// header menu and mouse moves, a listener answering true replaces the base's
// default; every other event is told after (or instead of) the base's work.
#pragma once

#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListboxListenerAccu.h"

class CJX_JXTLCBaseListbox : public CJX_JXTLCBaseListboxBase, public CJX_JXTLCBaseListboxListenerAccu {
  DECLARE_DYNCREATE(CJX_JXTLCBaseListbox)

 public:
  bool OnCreated(const CREATESTRUCT* record) override;
  int MeasureItem(JXTLMeasureRecord* record) override;
  int DrawItem(HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) override;
  int DrawItemColumn(HDC dc, const RECT& cell, LPARAM column, CJX_JXTLCViewItem* item) override;
  void OnSelectionChanged(int type) override;
  int SelectItem(CJX_JXTLCViewItem* item, bool select, bool additive) override;
  void OnItemButtonDown(POINT client, CJX_JXTLCViewItem* item) override;
  void OnItemButtonUp(POINT client, CJX_JXTLCViewItem* item) override;
  void OnItemActivated(CJX_JXTLCViewItem* item, const POINT* point) override;
  int OnHeaderContextMenu(int x, int y) override;
  void OnItemClick(POINT client, CJX_JXTLCViewItem* item) override;
  void OnKeyNotify(const JXTLKeyRecord* record) override;
  void OnItemHover(CJX_JXTLCViewItem* item) override;
  void OnItemLabelChanged(CJX_JXTLCViewItem* item, const char* value) override;
  void SetItemCheck(CJX_JXTLCViewItem* item, bool checked, bool propagate) override;
  void OnMouseMove(POINT screen) override;
  int OnDrop(CDropContainer* container) override;
};
