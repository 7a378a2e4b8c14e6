// COwnerDrawnButton: the flat owner-drawn button of the older dialogs: a face
// in the button colour, an optional 16 × 16 icon in the middle and an optional
// one-pixel relief that follows the pressed state or stays fixed.
#pragma once

#include "platform/mfc/Controls.h"

// Options.
constexpr DWORD ODB_RELIEF = 0x1;
constexpr DWORD ODB_ICON = 0x2;

// Frame states.
constexpr int ODB_FRAME_FOLLOWS = 0;
constexpr int ODB_FRAME_PRESSED = 1;
constexpr int ODB_FRAME_RAISED = 2;

class COwnerDrawnButton : public CButton {
  DECLARE_DYNAMIC(COwnerDrawnButton)

 public:
  COwnerDrawnButton();
  ~COwnerDrawnButton() override;

  void SetOptions(DWORD options) { m_dwOptions = options; }
  DWORD GetOptions() const { return m_dwOptions; }
  // Only with ODB_ICON: the previous icon is destroyed and this one kept.
  void SetIcon(HICON icon);
  HICON GetOwnIcon() const { return m_hIcon; }
  void SetFrameState(int state) { m_nFrameState = state; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  COLORREF m_crFace, m_crShadow, m_crHighlight;
  DWORD m_dwOptions = 0;
  HICON m_hIcon = nullptr;
  int m_nFrameState = ODB_FRAME_FOLLOWS;
};
