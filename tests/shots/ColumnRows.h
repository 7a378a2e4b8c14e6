// A tree-list row of the shots that shows its comment in the further column 2.
#pragma once

#include <cstdio>

#include "gui/controls/treelist/CJX_JXTLCViewItem.h"

namespace shots {

class ColumnItem : public CJX_JXTLCViewItem {
 public:
  using CJX_JXTLCViewItem::CJX_JXTLCViewItem;
  bool GetColumnText(LPARAM column, char* buffer, int size) override {
    if (column != 2 || size <= 0) return false;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", GetDataText().c_str());
    return true;
  }
  UINT GetColumnFormat(LPARAM) override { return DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS; }
};

}  // namespace shots
