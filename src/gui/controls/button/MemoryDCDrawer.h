// The memory-DC drawing mix-in of a control: when the parent dialog composes
// its children in memory DCs, the control draws into a layer of its own and
// the dialog copies that layer into its picture; otherwise the control paints
// in WM_PAINT as usual.
#pragma once

#include "gui/controls/button/IMemoryDCDrawer.h"
#include "gui/dialogs/beauty/IJX_BeautyDialogMemDCDrawingHelper.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Wnd.h"

template <class Base>
class MemoryDCDrawer : public Base, public IMemoryDCDrawer {
 public:
  MemoryDCDrawer() = default;
  ~MemoryDCDrawer() override = default;

  CJXDCLayer* GetLayer() override { return &m_layer; }
  bool IsUpdatePending() const override { return m_bUpdatePending; }
  void UpdateInDialog(bool now) override {
    IJX_BeautyDialogMemDCDrawingHelper* helper = GetMemDCHelper();
    if (!helper) return;
    m_bUpdatePending = now;
    if (now) {
      helper->DrawChildIntoLayer(this);
      m_bUpdatePending = false;
    }
  }
  bool IsLayerCreated() const { return m_bLayerCreated; }

  // The parent's drawing helper while it draws through memory DCs, else null.
  IJX_BeautyDialogMemDCDrawingHelper* GetMemDCHelper() const {
    if (!this->m_hWnd) return nullptr;
    HWND parent = ::GetParent(this->m_hWnd);
    CWnd* wnd = parent ? CWnd::FromHandlePermanent(parent) : nullptr;
    auto* helper = dynamic_cast<IJX_BeautyDialogMemDCDrawingHelper*>(wnd);
    return helper && helper->IsMemDCDrawingOn() ? helper : nullptr;
  }

 protected:
  // The control's own handling, after the mix-in's.
  virtual LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return Base::WindowProc(message, wParam, lParam);
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (IJX_BeautyDialogMemDCDrawingHelper* helper = GetMemDCHelper()) {
      RECT client{0, 0, 0, 0};
      ::GetClientRect(this->m_hWnd, &client);
      if (!m_bLayerCreated && client.right > client.left && client.bottom > client.top) {
        HDC dc = ::GetDC(this->m_hWnd);
        m_layer.Recreate(dc, client, 255, false);
        ::ReleaseDC(this->m_hWnd, dc);
        m_bLayerCreated = true;
      }
      switch (message) {
        case WM_SIZE: {
          const int cx = LOWORD(lParam), cy = HIWORD(lParam);
          if (cx != 0 && cy != 0) {
            HDC dc = ::GetDC(this->m_hWnd);
            m_layer.Recreate(dc, RECT{0, 0, cx, cy}, 255, false);
            ::ReleaseDC(this->m_hWnd, dc);
            m_bLayerCreated = true;
          }
          break;
        }
        case WM_PAINT:
          if (m_bUpdatePending) {
            UpdateInDialog(true);
          } else {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(this->m_hWnd, &ps);
            if (HDC layerDc = m_layer.GetDC())
              ::BitBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, layerDc, 0, 0, SRCCOPY);
            ::EndPaint(this->m_hWnd, &ps);
          }
          // The button's own paint handler does nothing with a memory-DC parent.
          return HandleWindowMessage(message, wParam, lParam);
        case WM_SHOWWINDOW:
          if (!wParam) helper->RedrawBackgroundBehind(this);
          break;
        case WM_DESTROY:
          helper->RedrawBackgroundBehind(this);
          break;
        default:
          break;
      }
    }
    return HandleWindowMessage(message, wParam, lParam);
  }

  CJXDCLayer m_layer;
  bool m_bLayerCreated = false;
  bool m_bUpdatePending = false;
};
