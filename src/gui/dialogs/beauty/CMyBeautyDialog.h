// CMyBeautyDialog: the plain coloured dialog of older dialogs. While it lives
// it sets the two process-wide dialog colours that those dialogs paint with,
// and puts the earlier values back when it goes. Its colours are the skin's:
// the dialog ground, text and edit fields that the skin's control templates
// give every other dialog of the program.
#pragma once

#include "platform/mfc/DialogWnd.h"

// The process-wide dialog colours read by older dialogs for their painting.
COLORREF GetGlobalDialogBackgroundColor();
COLORREF GetGlobalDialogSecondColor();
void SetGlobalDialogColors(COLORREF background, COLORREF second);

// What a plain coloured dialog paints with: its ground and the text on it,
// and the ground and text of its fields (edit controls and list boxes).
struct PlainDialogColours {
  COLORREF ground;
  COLORREF text;
  COLORREF field;
  COLORREF fieldText;
};

// The colours the control template file "jxgui4_0_controls.ini" of the
// folder gives: the ground of its dialog template "JXGUIDialog", the text of
// the dialog text "JXGUIRequesterText", the ground and text of the edit field
// "JXGUIEdit". A template the file lacks, or a file that cannot be read,
// leaves the built-in colours (CMyBeautyDialog::kBackground and black,
// CMyBeautyDialog::kSecond and white).
PlainDialogColours ReadPlainDialogColours(const char* folder);
// The same for the program's skin ("Bitmaps/jxgui.4.0/" of the program folder).
PlainDialogColours SkinPlainDialogColours();

class CMyBeautyDialog : public CDialog {
 public:
  // The built-in colours, where no skin gives its own.
  static constexpr COLORREF kBackground = 0xA19894;
  static constexpr COLORREF kSecond = 0x585351;

  explicit CMyBeautyDialog(UINT templateId, CWnd* pParent = nullptr);
  ~CMyBeautyDialog() override;
  CMyBeautyDialog(const CMyBeautyDialog&) = delete;
  CMyBeautyDialog& operator=(const CMyBeautyDialog&) = delete;

  // The colours this dialog paints with (the skin's when it was opened).
  const PlainDialogColours& Colours() const { return m_colours; }

 protected:
  BOOL OnEraseBkgnd(CDC* pDC);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  PlainDialogColours m_colours;
  HBRUSH m_hBackgroundBrush = nullptr;
  HBRUSH m_hSecondBrush = nullptr;
  COLORREF m_crFoundBackground = 0;
  COLORREF m_crFoundSecond = 0;

  DECLARE_MESSAGE_MAP()
};
