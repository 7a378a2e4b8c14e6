// What a universal button tells its listeners. Every event gets the sender
// (the button and its dialog control id) first; the defaults do nothing or
// answer the neutral value.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/mfc/Geometry.h"
#include "platform/ui/User.h"

class CDC;
class CWnd;

class CJX_UniButtonListener : public CJX_Listener {
 public:
  ~CJX_UniButtonListener() override = default;

  // Mask bits of the events, for CJX_ListenerAccu::AddListener.
  static constexpr unsigned kPreTranslateMessage = 0x0001;
  static constexpr unsigned kDown = 0x0002;
  static constexpr unsigned kUp = 0x0004;
  static constexpr unsigned kDoubleClick = 0x0008;
  static constexpr unsigned kMoved = 0x0010;
  static constexpr unsigned kRightDown = 0x0020;
  static constexpr unsigned kClicked = 0x0040;
  static constexpr unsigned kPaint = 0x0080;
  static constexpr unsigned kMouseMove = 0x0100;
  static constexpr unsigned kQueryPress = 0x0200;
  static constexpr unsigned kRightUp = 0x0400;
  static constexpr unsigned kMouseLeave = 0x0800;
  static constexpr unsigned kSetFocus = 0x1000;
  static constexpr unsigned kKillFocus = 0x2000;

  // Any true answer consumes the key message.
  virtual bool OnButtonPreTranslateMessage(CJX_Sender* /*sender*/, MSG* /*msg*/) { return false; }
  virtual void OnButtonDown(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnButtonUp(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnButtonDoubleClick(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint /*point*/) {}
  // Any true answer replaces the default handling of WM_MOVE.
  virtual bool OnButtonMoved(CJX_Sender* /*sender*/, int /*x*/, int /*y*/) { return false; }
  virtual void OnButtonRightDown(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnButtonRightUp(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnButtonClicked(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnButtonPaint(CJX_Sender* /*sender*/, CDC* /*dc*/, const RECT& /*rect*/) {}
  virtual void OnButtonMouseMove(CJX_Sender* /*sender*/, CPoint /*point*/) {}
  // A false answer cancels the press.
  virtual bool OnButtonQueryPress(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint /*point*/) {
    return true;
  }
  virtual void OnButtonMouseLeave(CJX_Sender* /*sender*/) {}
  virtual void OnButtonSetFocus(CJX_Sender* /*sender*/, CWnd* /*oldFocus*/) {}
  virtual void OnButtonKillFocus(CJX_Sender* /*sender*/, CWnd* /*newFocus*/) {}
};
