// CSkinStatic: an owner-drawn static that paints its part of the skin and
// writes its window text with a font and colour from the skin.
// CDrawTextOverSkinCtrl<T>: writes a text described in the skin file over a
// skinned button or static, with its own description per visual state.
#pragma once

#include "gui/legacy/skinfile/CSkinBaseFunctionality.h"
#include "platform/mfc/Controls.h"

class CSkinStatic : public CSkin_BaseFunctionality<CStatic> {
 public:
  explicit CSkinStatic(const char* name = "") : CSkin_BaseFunctionality<CStatic>(name) {}
  void InitSkin() override;
  void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
};

// Parses a text description: twelve numbers (insets left, top, bottom,
// right; red, green, blue; single line; horizontal and vertical alignment;
// no prefix; word break) and the text. False when a number is missing.
struct SkinTextDescription {
  int insetLeft = 0, insetTop = 0, insetBottom = 0, insetRight = 0;
  int red = 0, green = 0, blue = 0;
  int singleLine = 0, hAlign = 0, vAlign = 0, noPrefix = 0, wordBreak = 0;
  CString text;
};
bool ParseSkinTextDescription(const char* value, SkinTextDescription* out);
// The DrawText flags of a description.
UINT SkinTextFlags(const SkinTextDescription& d);
// Draws the state's ".stdtext" description of the control over its skin.
void DrawSkinStateText(CSkinDialog* dialog, CWnd* control, const CString& name, TSkinDialogBitmap state,
                       const DRAWITEMSTRUCT* drawItem, HFONT font);

template <class T>
class CDrawTextOverSkinCtrl : public T {
 public:
  using T::T;
  void InitSkin() override {
    T::InitSkin();
    this->m_bDrawOwnText = 0;
  }
  BOOL DrawSkin(LPDRAWITEMSTRUCT drawItem, TSkinCoords space) override {
    const BOOL drawn = T::DrawSkin(drawItem, space);
    CSkinDialog* dialog = this->GetSkinDialog();
    if (!dialog || !drawItem) return drawn;
    DrawSkinStateText(dialog, this, this->m_strSkinName, this->GetSkinState(drawItem), drawItem, this->m_font);
    return drawn;
  }
};
