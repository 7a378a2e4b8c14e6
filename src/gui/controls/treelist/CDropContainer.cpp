/*
 * Captures the source box's selected items as plain pointers and lets a drop target walk or prune
 * them. The walk shares one stored position between GetFirstItem, GetNextItem and RemoveItem.
 */
#include "gui/controls/treelist/CDropContainer.h"

#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"

#include <algorithm>

CDropContainer::CDropContainer(const JXTLDragRecord* record, CJX_JXTLCBaseListboxBase* source) {
  if (record) m_ptDrop = POINT{record->x, record->y};
  if (!source) return;
  m_nSourceId = source->GetDlgCtrlID();
  for (CJX_JXTLCViewItem* i = source->GetFirstSelectedItem(); i; i = source->GetNextSelectedItem(i))
    m_Items.push_back(i);
}

CDropContainer::~CDropContainer() = default;

// The count starts at 0, so the creator must call this before any Release.
long CDropContainer::AddRef() { return ++m_nRef; }

long CDropContainer::Release() {
  long n = --m_nRef;
  if (n == 0) delete this;
  return n;
}

CJX_JXTLCViewItem* CDropContainer::GetFirstItem() {
  if (m_Items.empty()) {
    m_nPosition = -1;
    return nullptr;
  }
  m_nPosition = 0;
  return m_Items.front();
}

CJX_JXTLCViewItem* CDropContainer::GetNextItem(CJX_JXTLCViewItem* item) {
  const int n = static_cast<int>(m_Items.size());
  int at = m_nPosition;
  // The stored position saves the search when items are asked for in sequence; any other item is
  // looked up.
  if (at < 0 || at >= n || m_Items[static_cast<size_t>(at)] != item) {
    auto it = std::find(m_Items.begin(), m_Items.end(), item);
    if (it == m_Items.end()) return nullptr;
    at = static_cast<int>(it - m_Items.begin());
  }
  if (at + 1 >= n) return nullptr;
  m_nPosition = at + 1;
  return m_Items[static_cast<size_t>(m_nPosition)];
}

void CDropContainer::RemoveItem(CJX_JXTLCViewItem* item) {
  for (size_t i = m_Items.size(); i-- > 0;) {
    if (m_Items[i] != item) continue;
    m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
    // With A, B, C and position 2, removing A gives position 1, still C.
    if (static_cast<int>(i) < m_nPosition) --m_nPosition;
  }
  if (m_Items.empty()) m_nPosition = -1;
}
