// The fader's events: a dialog that hosts faders derives from
// CJX_FaderListener and adds itself to the fader (its accumulator), and is
// then told of value changes, keys, button presses and page steps.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

class CDC;

// The events' mask bits, for AddListener's flags.
namespace JxFaderEvent {
constexpr unsigned kValueChanged = 0x1;
constexpr unsigned kReserved = 0x2;
constexpr unsigned kKeyDown = 0x4;
constexpr unsigned kKeyUp = 0x8;
constexpr unsigned kMouseButton = 0x10;
constexpr unsigned kPaintThumb = 0x20;
constexpr unsigned kPageStepQuery = 0x40;
constexpr unsigned kPageStepped = 0x80;
}  // namespace JxFaderEvent

class CJX_FaderListener : public CJX_Listener {
 public:
  ~CJX_FaderListener() override = default;

  // horizontal: 1 when the parent was told by WM_HSCROLL, 0 for WM_VSCROLL.
  virtual void OnFaderValueChanged(CJX_Sender*, int /*value*/, int /*horizontal*/) {}
  // Never raised by the fader.
  virtual void OnFaderReserved(CJX_Sender*, int, int) {}
  virtual void OnFaderKeyDown(CJX_Sender*, UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
  virtual void OnFaderKeyUp(CJX_Sender*, UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
  // action: 1 left button down, 3 left button up.
  virtual void OnFaderMouseButton(CJX_Sender*, int /*action*/, int /*controlId*/) {}
  // The stretch area of a jog thumb; true when the listener painted it.
  virtual bool OnFaderPaintThumb(CJX_Sender*, CDC*, const RECT*) { return false; }
  // False cancels the page step.
  virtual bool OnFaderPageStepQuery(CJX_Sender*, int /*step*/) { return true; }
  virtual void OnFaderPageStepped(CJX_Sender*, int /*step*/) {}
};

// One busy byte guards every event: a broadcast asked for while another one
// runs is skipped.
class CJX_FaderListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_FaderListenerAccu() override = default;

  void FireFaderValueChanged(CJX_Sender* sender, int value, int horizontal);
  void FireFaderReserved(CJX_Sender* sender, int a, int b);
  void FireFaderKeyDown(CJX_Sender* sender, UINT key, UINT repeat, UINT flags);
  void FireFaderKeyUp(CJX_Sender* sender, UINT key, UINT repeat, UINT flags);
  void FireFaderMouseButton(CJX_Sender* sender, int action, int controlId);
  // First handler wins (false with no listener).
  bool FireFaderPaintThumb(CJX_Sender* sender, CDC* dc, const RECT* rect);
  // All must agree (true with no listener).
  bool FireFaderPageStepQuery(CJX_Sender* sender, int step);
  void FireFaderPageStepped(CJX_Sender* sender, int step);

 protected:
  uint32_t m_dwBroadcasting = 0;
};
