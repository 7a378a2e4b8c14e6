// The base of every listener accumulator: a list of {listener, event mask}
// entries, unique by listener, and the broadcast loop that every concrete
// accumulator runs for its events.
//
// A concrete accumulator keeps a guard word and passes the bits to test:
// the event's own mask bit (only the same event is refused while it runs) or
// kGuardAll (a busy byte: every further broadcast is refused while one runs).
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"

#include <cstdint>
#include <string>
#include <vector>

class CJX_ListenerAccu {
 public:
  struct Entry {
    CJX_Listener* listener;
    unsigned flags;  // 0: every event; otherwise the mask bits of the events wanted
  };
  static constexpr uint32_t kGuardAll = 0xFFFFFFFFu;

  CJX_ListenerAccu();
  virtual ~CJX_ListenerAccu();
  CJX_ListenerAccu(const CJX_ListenerAccu&) = delete;
  CJX_ListenerAccu& operator=(const CJX_ListenerAccu&) = delete;

  // The 0-based index of a listener already present (its flags unchanged);
  // otherwise appends it and returns the new count.
  unsigned AddListener(CJX_Listener* listener, unsigned flags = 0);
  // False when the listener is not present.
  bool RemoveListener(CJX_Listener* listener);
  unsigned GetListenerCount() const { return static_cast<unsigned>(m_Entries.size()); }
  const Entry& GetEntry(unsigned index) const { return m_Entries[index]; }
  bool HasListener(const CJX_Listener* listener) const;

 protected:
  // The broadcast loop: with no entries, or while `guardWord` has one of
  // `guardBits`, returns false without calling anyone. Otherwise sets the
  // guard, calls `call(Interface*)` for every entry whose flags are 0 or hold
  // `eventMask` and whose listener is an `Interface` (others are passed over),
  // until `call` answers false, clears the guard and returns true.
  // Entries added during the loop are called in it; entries removed during it
  // are not, and the removal never makes the loop skip the entry that follows.
  template <class Interface, class Call>
  bool Broadcast(uint32_t& guardWord, uint32_t guardBits, uint32_t eventMask, Call&& call);

  // The result rules of the events.
  template <class Interface, class Call>
  void BroadcastToAll(uint32_t& guard, uint32_t guardBits, uint32_t mask, Call&& call) {
    Broadcast<Interface>(guard, guardBits, mask, [&](Interface* l) {
      call(l);
      return true;
    });
  }
  // All must agree: true unless a listener answers false (which ends the calls).
  template <class Interface, class Call>
  bool BroadcastAllMustAgree(uint32_t& guard, uint32_t guardBits, uint32_t mask, Call&& call) {
    bool result = true;
    Broadcast<Interface>(guard, guardBits, mask, [&](Interface* l) {
      if (call(l)) return true;
      result = false;
      return false;
    });
    return result;
  }
  // First handler wins: true when a listener answers true (which ends the calls).
  template <class Interface, class Call>
  bool BroadcastFirstHandler(uint32_t& guard, uint32_t guardBits, uint32_t mask, Call&& call) {
    bool result = false;
    Broadcast<Interface>(guard, guardBits, mask, [&](Interface* l) {
      if (!call(l)) return true;
      result = true;
      return false;
    });
    return result;
  }
  // First text wins: the first non-empty text (which ends the calls).
  template <class Interface, class Call>
  std::string BroadcastFirstText(uint32_t& guard, uint32_t guardBits, uint32_t mask, Call&& call) {
    std::string result;
    Broadcast<Interface>(guard, guardBits, mask, [&](Interface* l) {
      std::string text = call(l);
      if (text.empty()) return true;
      result = std::move(text);
      return false;
    });
    return result;
  }
  // Any handler: every listener is called; true when one answered true.
  template <class Interface, class Call>
  bool BroadcastAnyHandler(uint32_t& guard, uint32_t guardBits, uint32_t mask, Call&& call) {
    bool result = false;
    Broadcast<Interface>(guard, guardBits, mask, [&](Interface* l) {
      if (call(l)) result = true;
      return true;
    });
    return result;
  }

 private:
  std::vector<Entry> m_Entries;
  // The loop positions of the broadcasts running now (nested ones included),
  // so that a removal can keep each loop on its next entry.
  std::vector<int*> m_RunningCursors;
};

template <class Interface, class Call>
bool CJX_ListenerAccu::Broadcast(uint32_t& guardWord, uint32_t guardBits, uint32_t eventMask, Call&& call) {
  if (m_Entries.empty()) return false;
  if (guardWord & guardBits) return false;
  const uint32_t setBits = guardBits & ~guardWord;
  guardWord |= setBits;
  int index = 0;
  m_RunningCursors.push_back(&index);
  for (; index < static_cast<int>(m_Entries.size()); ++index) {
    const Entry entry = m_Entries[static_cast<size_t>(index)];
    if (entry.flags != 0 && (entry.flags & eventMask) == 0) continue;
    Interface* listener = dynamic_cast<Interface*>(entry.listener);
    if (!listener) continue;
    if (!call(listener)) break;
  }
  m_RunningCursors.pop_back();
  guardWord &= ~setBits;
  return true;
}
