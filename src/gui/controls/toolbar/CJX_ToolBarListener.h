// What a tool bar tells its listeners, and the button sheet's one event.
// Names are the designer names of the buttons; points are in the
// coordinates of the window that received the mouse message.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/mfc/Geometry.h"
#include "platform/ui/User.h"

#include <cstdint>
#include <string>

class CJX_LabelDlg;
class CJX_UniButton;

class CJX_ToolBarListener : public CJX_Listener {
 public:
  // Mask bits of the events, for AddListener.
  static constexpr unsigned kButtonDown = 0x1;
  static constexpr unsigned kButtonUp = 0x2;
  static constexpr unsigned kRButtonDown = 0x4;
  static constexpr unsigned kPreTranslateMessage = 0x8;
  static constexpr unsigned kLabelEdited = 0x10;
  static constexpr unsigned kButtonsChanged = 0x20;
  static constexpr unsigned kScrollBarButtonPressed = 0x40;
  static constexpr unsigned kPlaceButtonWindow = 0x80;
  static constexpr unsigned kScrollPosChanged = 0x100;
  static constexpr unsigned kToolTip = 0x200;
  static constexpr unsigned kMouseMove = 0x400;

  ~CJX_ToolBarListener() override = default;

  virtual void OnButtonDown(CJX_Sender* /*sender*/, std::string /*name*/, UINT /*flags*/, CPoint* /*point*/) {}
  virtual void OnButtonUp(CJX_Sender* /*sender*/, std::string /*name*/, UINT /*flags*/, CPoint* /*point*/) {}
  virtual void OnRButtonDown(CJX_Sender* /*sender*/, std::string /*name*/, UINT /*flags*/, CPoint* /*point*/) {}
  // True consumes the message.
  virtual bool OnPreTranslateMessage(MSG* /*msg*/) { return false; }
  virtual void OnLabelEdited(CJX_Sender* /*sender*/, CJX_LabelDlg* /*label*/, CJX_UniButton* /*button*/) {}
  virtual void OnButtonsChanged(CJX_Sender* /*sender*/) {}
  // firstArrow: the backward arrow of the scroll bar.
  virtual void jxtbScrollBarButtonPressed(CJX_Sender* /*sender*/, bool /*firstArrow*/) {}
  // True: the listener placed the button window in the rectangle it may have changed.
  virtual bool OnPlaceButtonWindow(CJX_Sender* /*sender*/, RECT* /*rect*/) { return false; }
  virtual void OnScrollPosChanged(CJX_Sender* /*sender*/, SCROLLINFO /*info*/) {}
  virtual void OnToolTip(CJX_Sender* /*sender*/, int /*controlId*/, std::string /*name*/) {}
  virtual void OnMouseMove(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint* /*point*/) {}
};

// Broadcasts events 1 to 3 and 11; the tool bar broadcasts the others through
// the same list. A broadcast of an event is skipped while it already runs.
class CJX_ToolBarListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_ToolBarListenerAccu() override = default;
  virtual void FireMouseMove(CJX_Sender* sender, UINT flags, CPoint* point);
  void FireButtonDown(CJX_Sender* sender, const std::string& name, UINT flags, CPoint* point);
  void FireButtonUp(CJX_Sender* sender, const std::string& name, UINT flags, CPoint* point);
  void FireRButtonDown(CJX_Sender* sender, const std::string& name, UINT flags, CPoint* point);

 protected:
  bool FirePreTranslateMessage(MSG* msg);
  void FireLabelEdited(CJX_Sender* sender, CJX_LabelDlg* label, CJX_UniButton* button);
  void FireButtonsChanged(CJX_Sender* sender);
  void FireScrollBarButtonPressed(CJX_Sender* sender, bool firstArrow);
  bool FirePlaceButtonWindow(CJX_Sender* sender, RECT* rect);
  void FireScrollPosChanged(CJX_Sender* sender, const SCROLLINFO& info);
  void FireToolTip(CJX_Sender* sender, int controlId, const std::string& name);

 private:
  uint32_t m_dwFiring = 0;
};

class CJX_ButtonSheetListener : public CJX_Listener {
 public:
  static constexpr unsigned kToolTipNeeded = 0x1;
  ~CJX_ButtonSheetListener() override = default;
  virtual void OnToolTipNeeded(CJX_Sender* /*sender*/, int /*controlId*/) {}
};

class CJX_ButtonSheetListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_ButtonSheetListenerAccu() override = default;
  virtual void FireToolTipNeeded(CJX_Sender* sender, int controlId);

 private:
  uint32_t m_dwFiring = 0;
};
