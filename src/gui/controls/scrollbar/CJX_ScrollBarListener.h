// What a skinned scroll bar tells its listeners: its position moved, or an
// arrow button was pressed (also on each repetition while held) or
// double-clicked. Both carry the bar's scroll information with all fields.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/ui/User.h"

#include <cstdint>

class CJX_ScrollBarListener : public CJX_Listener {
 public:
  // Mask bits of the events, for AddListener.
  static constexpr unsigned kArrowButton = 0x1;
  static constexpr unsigned kPositionChanged = 0x2;

  ~CJX_ScrollBarListener() override = default;

  virtual void OnPositionChanged(CJX_Sender* /*sender*/, const SCROLLINFO& /*info*/) {}
  // firstButton: the button towards smaller positions.
  virtual void OnArrowButton(CJX_Sender* /*sender*/, const SCROLLINFO& /*info*/, bool /*firstButton*/) {}
};

// Broadcasts in the order of enrolment; while one broadcast runs, a second one
// from the same bar is skipped.
class CJX_ScrollBarListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_ScrollBarListenerAccu() override = default;

  void FirePositionChanged(CJX_Sender* sender, const SCROLLINFO& info);
  void FireArrowButton(CJX_Sender* sender, const SCROLLINFO& info, bool firstButton);

 private:
  uint32_t m_dwBusy = 0;
};
