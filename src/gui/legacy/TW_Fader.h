// TW_Fader: the older bitmap fader attached to a static control of a dialog.
// A horizontal or vertical thumb over a background picture (a second thumb
// picture shows at the default value) sets a 16-bit value from 0 to a
// maximum; clicks beside the thumb page-step it, a double click on the thumb
// swaps between the default and the value before, and each change is sent to
// the notify window (1077 horizontal, 1078 vertical; 1079 on every release).
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"

#include <cstdint>
#include <memory>

class CDIB;

constexpr UINT TW_MSG_FADER_HCHANGED = 1077;
constexpr UINT TW_MSG_FADER_VCHANGED = 1078;
constexpr UINT TW_MSG_FADER_RELEASED = 1079;

// Options.
constexpr DWORD TWF_HORIZONTAL = 0x1;

class TW_Fader : public CStatic {
  DECLARE_DYNAMIC(TW_Fader)

 public:
  TW_Fader();
  ~TW_Fader() override;

  // Loads the pictures by name through the main frame's loader (none without
  // a main frame) and calls Init.
  void InitWithBitmaps(int controlId, int maximum, int defaultValue, int reserved, int value, CWnd* notify,
                       const char* thumbName, const char* defaultThumbName, const char* backgroundName,
                       DWORD options);
  // Takes the pictures (any of them may be null).
  void Init(int controlId, int maximum, int defaultValue, int reserved, int value, CWnd* notify, CDIB* thumb,
            CDIB* defaultThumb, CDIB* background, DWORD options);
  void SetThumbSize(int width, int height);
  void SetPos(int value, bool notify);
  void SetPosQuiet(int value);
  int GetPos() const { return m_nValue; }

  // ---- geometry
  int GetThumbCentre() const;
  RECT GetThumbRect() const;
  int GetRememberedValue() const { return m_nRemembered; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Travel(int* start, int* end) const;
  int ValueAt(int centre) const;
  void OnPaint();
  void OnLButtonDown(POINT p);
  void OnMouseMove(POINT p);
  void OnLButtonDblClk(POINT p);
  void PageStep(POINT p);
  void RepaintNow();

  int m_nControlId = 0;
  int16_t m_nDefault = 0;
  int16_t m_nRemembered = 0;
  HWND m_hNotify = nullptr;
  bool m_bHorizontal = false;
  int16_t m_nThumbWidth = 10, m_nThumbHeight = 20;
  int m_nPageStep = 2;
  int16_t m_nValue = 0;
  int16_t m_nMaximum = 0, m_nMinimum = 0;
  bool m_bDragging = false;
  POINT m_ptDragStart{};
  int m_nDragStartCentre = 0;
  int m_nDragCentre = 0;
  std::unique_ptr<CDIB> m_pThumb, m_pDefaultThumb, m_pBackground;
  std::unique_ptr<CDC> m_pMemDC;
  std::unique_ptr<CBitmap> m_pMemBitmap;
  SIZE m_MemSize{};
};
