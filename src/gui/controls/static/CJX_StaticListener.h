// What a skinned static tells its listeners. Every event gets the sender (the
// control and its dialog control id) first; the defaults do nothing.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/mfc/Geometry.h"
#include "platform/ui/User.h"

class CDC;

class CJX_StaticListener : public CJX_Listener {
 public:
  ~CJX_StaticListener() override = default;

  // Mask bits of the events, for CJX_ListenerAccu::AddListener.
  static constexpr unsigned kPaint = 0x1;
  static constexpr unsigned kDrawText = 0x2;
  static constexpr unsigned kLButtonDown = 0x4;
  static constexpr unsigned kLButtonUp = 0x8;

  // At the end of every paint, with the DC the control drew into.
  virtual void OnStaticPaint(CJX_Sender* /*sender*/, CDC* /*dc*/) {}
  // Before each text output. For DrawText the rectangle and format are given
  // and textOut is false; for TextOut the point is given and textOut is true.
  // True means the listener drew the text and the control draws nothing.
  virtual bool OnStaticDrawText(CJX_Sender* /*sender*/, CDC* /*dc*/, const char* /*text*/, RECT* /*rect*/,
                                UINT /*format*/, POINT /*point*/, bool /*textOut*/) {
    return false;
  }
  virtual void OnStaticLButtonDown(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnStaticLButtonUp(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint /*point*/) {}
};
