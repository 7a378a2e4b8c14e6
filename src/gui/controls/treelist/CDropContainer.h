// The payload of a drag out of a tree-list list box: the items selected when
// the drag started, the source box's control id and the drop point (screen).
// Reference counted: the source box holds one reference for the whole drag;
// a drop target that keeps it beyond the call takes its own.
#pragma once

#include "outside/jxtlc/JXTreeList.h"

#include <atomic>
#include <vector>

class CJX_JXTLCViewItem;
class CJX_JXTLCBaseListboxBase;

class CDropContainer {
 public:
  CDropContainer(const JXTLDragRecord* record, CJX_JXTLCBaseListboxBase* source);
  virtual ~CDropContainer();
  CDropContainer(const CDropContainer&) = delete;
  CDropContainer& operator=(const CDropContainer&) = delete;

  virtual long AddRef();
  // At 0 the container destroys itself; returns the new count.
  virtual long Release();

  CJX_JXTLCViewItem* GetFirstItem();
  // The item after the given one; null at the end or when it is not held.
  CJX_JXTLCViewItem* GetNextItem(CJX_JXTLCViewItem* item);
  // Removes every occurrence, keeping the iteration on its item.
  void RemoveItem(CJX_JXTLCViewItem* item);

  int GetItemCount() const { return static_cast<int>(m_Items.size()); }
  int GetSourceId() const { return m_nSourceId; }
  POINT GetDropPoint() const { return m_ptDrop; }
  void SetDropPoint(POINT p) { m_ptDrop = p; }

 private:
  std::vector<CJX_JXTLCViewItem*> m_Items;
  int m_nPosition = -1;
  int m_nSourceId = 0;
  POINT m_ptDrop = {0, 0};
  std::atomic<long> m_nRef{0};
};
