// How a monitor that owns a tracker tells the dialogs around it about the
// tracker: three events of plain integers whose meaning the owning monitor
// defines. A listener registers with a mask of the events it wants (0: all).
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"

#include <cstdint>

class CTrackerOwnerListener : public CJX_Listener {
 public:
  ~CTrackerOwnerListener() override = default;

  static constexpr unsigned kEvent1 = 0x1;
  static constexpr unsigned kEvent2 = 0x2;
  static constexpr unsigned kEvent3 = 0x4;

  virtual void OnTrackerOwnerEvent1(int /*a*/, int /*b*/, int /*c*/, int /*d*/) {}
  // 1 when the listener took the event.
  virtual int OnTrackerOwnerEvent2(int /*a*/, int /*b*/, int /*c*/, int /*d*/, int /*e*/) { return 0; }
  virtual void OnTrackerOwnerEvent3(int /*a*/, int /*b*/, int /*c*/) {}
};

class CTrackerOwnerListenerAccu : public CJX_ListenerAccu {
 public:
  ~CTrackerOwnerListenerAccu() override = default;

  void FireEvent1(int a, int b, int c, int d) {
    BroadcastToAll<CTrackerOwnerListener>(m_dwBusy, 0, CTrackerOwnerListener::kEvent1,
                                          [&](CTrackerOwnerListener* l) { l->OnTrackerOwnerEvent1(a, b, c, d); });
  }
  // Every listener hears it; true when any of them answered 1.
  bool FireEvent2(int a, int b, int c, int d, int e) {
    bool taken = false;
    BroadcastToAll<CTrackerOwnerListener>(m_dwBusy, 0, CTrackerOwnerListener::kEvent2,
                                          [&](CTrackerOwnerListener* l) {
                                            if (l->OnTrackerOwnerEvent2(a, b, c, d, e) == 1) taken = true;
                                          });
    return taken;
  }
  void FireEvent3(int a, int b, int c) {
    BroadcastToAll<CTrackerOwnerListener>(m_dwBusy, 0, CTrackerOwnerListener::kEvent3,
                                          [&](CTrackerOwnerListener* l) { l->OnTrackerOwnerEvent3(a, b, c); });
  }

 private:
  uint32_t m_dwBusy = 0;
};
