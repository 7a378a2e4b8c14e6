// WR_Status: a static control that shows a line of text with a progress bar
// laid over it. The bar shows the text it covers inverted (in the ground's
// colour on the bar), grows column by column, and can mark a span between
// the position and a second position. The tempo detection dialogs show their
// analysis with it.
#pragma once

#include "platform/mfc/Controls.h"

// The colours of the line: its text, its bar and its ground.
struct StatusLineColours {
  COLORREF text;
  COLORREF bar;
  COLORREF ground;
};

// The skin's progress bar in the control template file "jxgui4_0_controls.ini"
// of the folder: the ground and text of its edit field "JXGUIEdit" (the ground
// the progress bar "JXGUIProgressBar" shows unlit), the bar the middle row of
// the progress bar's lit picture. What the file lacks keeps the built-in
// colours (blue text and bar on 0xE0E0E0).
StatusLineColours ReadStatusLineColours(const char* folder);
// The same for the program's skin ("Bitmaps/jxgui.4.0/" of the program folder).
StatusLineColours SkinStatusLineColours();

class WR_Status : public CStatic {
  DECLARE_DYNAMIC(WR_Status)
 public:
  static constexpr int kNothingDrawn = static_cast<int>(0x80000000u);

  // In the skin's colours (SkinStatusLineColours).
  WR_Status();
  ~WR_Status() override;

  // Minimum the smaller, maximum the larger; true when minimum < maximum.
  bool SetRange(int a, int b);
  // Both kept within the range; a negative second position means none.
  void SetPos(int position, int secondPosition = -1);
  void SetText(const char* text);
  // Not owned; true when not null.
  bool SetFont(HFONT font);
  void Reset();

  int GetPos() const { return m_nPos; }
  int GetSecondPos() const { return m_nSecondPos; }
  int GetMin() const { return m_nMin; }
  int GetMax() const { return m_nMax; }
  int GetLastDrawnX() const { return m_nLastX; }

  int m_nMin = 0;
  int m_nMax = 100;
  int m_nPos = 0;
  int m_nSecondPos = -1;
  int m_nPrevPos = 0;
  int m_nLastX = kNothingDrawn;
  COLORREF m_crText = 0xFF0000;
  COLORREF m_crBar = 0xFF0000;
  COLORREF m_crBackground = 0xE0E0E0;
  int m_nCount = 10;
  HFONT m_hFont = nullptr;
  CObject* m_pOwned = nullptr;
  BOOL m_bIncremental = TRUE;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  int XOf(int value, const RECT& client) const;
};
