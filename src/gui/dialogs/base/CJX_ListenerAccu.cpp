#include "gui/dialogs/base/CJX_ListenerAccu.h"

CJX_ListenerAccu::CJX_ListenerAccu() { m_Entries.reserve(2); }

CJX_ListenerAccu::~CJX_ListenerAccu() = default;

unsigned CJX_ListenerAccu::AddListener(CJX_Listener* listener, unsigned flags) {
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i].listener == listener) return static_cast<unsigned>(i);
  m_Entries.push_back(Entry{listener, flags});
  return static_cast<unsigned>(m_Entries.size());
}

bool CJX_ListenerAccu::RemoveListener(CJX_Listener* listener) {
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    if (m_Entries[i].listener != listener) continue;
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
    // A running loop at or past the removed place steps back one, so the
    // entry that moved into the gap is still called.
    for (int* cursor : m_RunningCursors)
      if (*cursor >= static_cast<int>(i)) --*cursor;
    return true;
  }
  return false;
}

bool CJX_ListenerAccu::HasListener(const CJX_Listener* listener) const {
  for (const Entry& e : m_Entries)
    if (e.listener == listener) return true;
  return false;
}
