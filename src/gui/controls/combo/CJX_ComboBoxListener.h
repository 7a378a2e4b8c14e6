// What the skinned combo box tells its listeners. Each event has its own mask
// bit; a broadcast of an event that is already running is refused.
#pragma once

#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"

#include <string>

class CJX_UniButton;
struct CJXUniButtonTemplate;

class CJX_ComboBoxListener : public CJX_Listener {
 public:
  ~CJX_ComboBoxListener() override = default;
  // The combo's own CBN_SELCHANGE.
  virtual void OnSelChange(CJX_Sender* /*sender*/) {}
  // A command of the combo's menu; the value is the command id.
  virtual void OnComboEvent2(CJX_Sender* /*sender*/, UINT /*nCommand*/) {}
  // The drop button was made; true: the listener set it up itself (the
  // broadcast stops there and the combo leaves the button alone).
  virtual bool OnComboEvent3(CJX_Sender* /*sender*/, CJX_UniButton* /*button*/,
                                     const CJXUniButtonTemplate* /*tmpl*/) {
    return false;
  }
  // The list is about to drop down.
  virtual void OnComboEvent4(CJX_Sender* /*sender*/) {}
  // Before the button shows an item's text (WM_SETTEXT, CB_SETCURSEL,
  // CB_SELECTSTRING); true: the text (changed or not) is what to show.
  virtual bool OnButtonText(CJX_Sender* /*sender*/, int /*nIndex*/, std::string& /*text*/) { return false; }
};

class CJX_ComboBoxListenerAccu : public CJX_ListenerAccu {
 public:
  static constexpr unsigned kSelectionChanged = 0x1;
  static constexpr unsigned kMenuCommand = 0x2;
  static constexpr unsigned kCustomButtonCreated = 0x8;
  static constexpr unsigned kDropDown = 0x10;
  static constexpr unsigned kItemText = 0x20;

 protected:
  void FireSelectionChangedEvent(CJX_Sender* s) {
    BroadcastToAll<CJX_ComboBoxListener>(m_nGuard, kSelectionChanged, kSelectionChanged,
                                         [&](CJX_ComboBoxListener* l) { l->OnSelChange(s); });
  }
  void FireMenuCommandEvent(CJX_Sender* s, UINT id) {
    BroadcastToAll<CJX_ComboBoxListener>(m_nGuard, kMenuCommand, kMenuCommand,
                                         [&](CJX_ComboBoxListener* l) { l->OnComboEvent2(s, id); });
  }
  bool FireCustomButtonCreated(CJX_Sender* s, CJX_UniButton* b, const CJXUniButtonTemplate* t) {
    return BroadcastFirstHandler<CJX_ComboBoxListener>(
        m_nGuard, kCustomButtonCreated, kCustomButtonCreated,
        [&](CJX_ComboBoxListener* l) { return l->OnComboEvent3(s, b, t); });
  }
  void FireDropDown(CJX_Sender* s) {
    BroadcastToAll<CJX_ComboBoxListener>(m_nGuard, kDropDown, kDropDown,
                                         [&](CJX_ComboBoxListener* l) { l->OnComboEvent4(s); });
  }
  bool FireItemText(CJX_Sender* s, int index, std::string& text) {
    return BroadcastFirstHandler<CJX_ComboBoxListener>(
        m_nGuard, kItemText, kItemText, [&](CJX_ComboBoxListener* l) { return l->OnButtonText(s, index, text); });
  }

 private:
  uint32_t m_nGuard = 0;
};
