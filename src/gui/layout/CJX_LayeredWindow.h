// A borderless top-level pop-up whose whole surface can be made translucent
// (one opacity) and partly transparent (a colour key), painted entirely by
// its listeners. The fader shows its thumb in one; drop-down panels derive
// from it. Where the system offers no layered windows it stays a plain,
// opaque pop-up and every attribute call fails quietly.
#pragma once

#include <cstdint>

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Wnd.h"

class CJX_LayeredWindowListener : public CJX_Listener {
 public:
  ~CJX_LayeredWindowListener() override = default;
  // Event 1 (mask bit 0x1): paint the window's content into the paint DC.
  virtual void OnLayeredWindowPaint(CJX_Sender* pSender, CDC* pDC, const RECT& rcClient);
};

class CJX_LayeredWindowListenerAccu : public CJX_ListenerAccu {
 public:
  static constexpr uint32_t kPaintMask = 0x1;
  ~CJX_LayeredWindowListenerAccu() override = default;

 protected:
  // Every listener enrolled for the paint event, in enrolment order; refused
  // while a paint broadcast of this accumulator is running.
  void FireLayeredWindowPaint(CJX_Sender* pSender, CDC* pDC, const RECT& rcClient);

 private:
  uint32_t m_busy = 0;
};

class CJX_LayeredWindow : public CWnd, public CJX_LayeredWindowListenerAccu {
 public:
  // The system function that sets opacity and colour key of a layered window.
  typedef BOOL (*SetLayeredAttributesFn)(HWND, COLORREF, BYTE, DWORD);

  explicit CJX_LayeredWindow(CWnd* pParent = nullptr);
  ~CJX_LayeredWindow() override;

  // False when the window is not layered or the system function is missing;
  // the stored values change only on success.
  bool SetAlphaAndColorKey(BYTE opacity, COLORREF colorKey);
  bool SetAlpha(BYTE opacity);
  bool IsLayered() const { return m_bLayered; }
  BYTE GetAlpha() const { return m_nOpacity; }
  COLORREF GetColorKey() const { return m_crColorKey; }

  // The shared hold on the system's window functions: how many layered
  // windows hold it (0 when it is released).
  static int GetSystemLibraryUsers();
  static bool IsSystemLibraryLoaded();
  // Stands in for the look-up of the system function, so that a system
  // without layered windows can be tried (null: missing); returns the one
  // used before. Affects windows made afterwards.
  static SetLayeredAttributesFn SetSystemFunctionForTests(SetLayeredAttributesFn fn);

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  SetLayeredAttributesFn m_pfnSetAttributes = nullptr;
  bool m_bLayered = false;
  BYTE m_nOpacity = 255;
  COLORREF m_crColorKey = 0;
  bool m_bHoldsLibrary = false;
};
