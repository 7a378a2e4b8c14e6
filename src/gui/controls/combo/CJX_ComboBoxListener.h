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
  virtual void OnSelectionChanged(CJX_Sender* /*sender*/) {}
  virtual void OnMenuCommand(CJX_Sender* /*sender*/, UINT /*nCommand*/) {}
  // True: the listener made the drop button up itself.
  virtual bool OnCustomButtonCreated(CJX_Sender* /*sender*/, CJX_UniButton* /*button*/,
                                     const CJXUniButtonTemplate* /*tmpl*/) {
    return false;
  }
  virtual void OnDropDown(CJX_Sender* /*sender*/) {}
  // True: the text (changed or not) is what to show.
  virtual bool OnItemText(CJX_Sender* /*sender*/, int /*nIndex*/, std::string& /*text*/) { return false; }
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
                                         [&](CJX_ComboBoxListener* l) { l->OnSelectionChanged(s); });
  }
  void FireMenuCommandEvent(CJX_Sender* s, UINT id) {
    BroadcastToAll<CJX_ComboBoxListener>(m_nGuard, kMenuCommand, kMenuCommand,
                                         [&](CJX_ComboBoxListener* l) { l->OnMenuCommand(s, id); });
  }
  bool FireCustomButtonCreated(CJX_Sender* s, CJX_UniButton* b, const CJXUniButtonTemplate* t) {
    return BroadcastFirstHandler<CJX_ComboBoxListener>(
        m_nGuard, kCustomButtonCreated, kCustomButtonCreated,
        [&](CJX_ComboBoxListener* l) { return l->OnCustomButtonCreated(s, b, t); });
  }
  void FireDropDown(CJX_Sender* s) {
    BroadcastToAll<CJX_ComboBoxListener>(m_nGuard, kDropDown, kDropDown,
                                         [&](CJX_ComboBoxListener* l) { l->OnDropDown(s); });
  }
  bool FireItemText(CJX_Sender* s, int index, std::string& text) {
    return BroadcastFirstHandler<CJX_ComboBoxListener>(
        m_nGuard, kItemText, kItemText, [&](CJX_ComboBoxListener* l) { return l->OnItemText(s, index, text); });
  }

 private:
  uint32_t m_nGuard = 0;
};
