// CJX_StatusBarCtrl: the platform status bar with an optional flat skinned
// look: a solid ground and owner-drawn panes with a thin bevel and the pane's
// text in the control's font. The owner that wants the look sets option 2,
// gives one text per owner-drawn pane and makes those panes owner-drawn.
#pragma once

#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "platform/mfc/StatusBarCtrl.h"

#include <string>
#include <vector>

class CJX_Static;

class CJX_StatusBarCtrl : public CJXGUIAllocer<CStatusBarCtrl, 35>, public CIJX_ControlIdentification {
  DECLARE_DYNAMIC(CJX_StatusBarCtrl)

 public:
  static constexpr DWORD kSkinned = 0x2;
  static constexpr int kColorSlots = 6;
  // Colour slots: the ground, the text, the pane's face, the inner bevel,
  // the outer top and left line, the outer bottom and right line.
  enum ColorSlot { kBackground, kText, kFace, kInnerBevel, kOuterTopLeft, kOuterBottomRight };

  CJX_StatusBarCtrl();
  ~CJX_StatusBarCtrl() override;

  // The colour of a slot; -1 for a slot that does not exist.
  COLORREF GetColor(int slot) const;
  void SetColor(int slot, COLORREF colour);
  DWORD GetOptions() const { return m_dwOptions; }
  void SetOptions(DWORD dwOptions);
  // The text an owner-drawn pane shows; the list grows to the pane.
  void SetPaneText(int pane, const char* text);
  int GetPaneTextCount() const { return static_cast<int>(m_PaneTexts.size()); }
  RECT GetTextInsets() const { return m_rcTextInsets; }

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  DWORD m_dwOptions = 0;
  std::vector<CJX_Static*> m_Panes;
  std::vector<std::string> m_PaneTexts{std::string()};
  COLORREF m_Colors[kColorSlots] = {0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x404040, 0x000000};
  RECT m_rcTextInsets = {4, 0, 5, 2};
};
