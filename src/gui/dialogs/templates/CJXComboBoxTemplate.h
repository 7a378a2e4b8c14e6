// The template record of the skinned combo box ("CJX_ComboBox").
#pragma once

#include <string>

#include "gui/dialogs/templates/CJXMenuTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/templates/TemplateDefaults.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;
struct CJXUniButtonTemplate;
struct CJXEditTemplate;

constexpr DWORD JXCB_OPT_SUBCLASS = 0x1;
constexpr DWORD JXCB_OPT_CREATE = 0x2;
constexpr DWORD JXCB_OPT_MOVEWINDOW = 0x4;
constexpr DWORD JXCB_OPT_GETBUTTONID = 0x8;
constexpr DWORD JXCB_OPT_INIT = 0x10;
constexpr DWORD JXCB_OPT_MENUCOLOR = 0x20;
constexpr DWORD JXCB_OPT_TEXTCOLOR = 0x40;
constexpr DWORD JXCB_OPT_DISTEXTCOLOR = 0x80;
constexpr DWORD JXCB_OPT_CHANGEFONT = 0x100;
constexpr DWORD JXCB_OPT_SETDISABLED = 0x200;
constexpr DWORD JXCB_OPT_MOUSEOVERSTATE = 0x400;
constexpr DWORD JXCB_OPT_BORDERSTYLE = 0x800;
constexpr DWORD JXCB_OPT_MENUALIGN = 0x1000;
constexpr DWORD JXCB_OPT_CUSTOMCOMBO = 0x2000;
constexpr DWORD JXCB_OPT_BUTTONTEXTCOLOR = 0x4000;
constexpr DWORD JXCB_OPT_LEFTPIXELS = 0x8000;
constexpr DWORD JXCB_OPT_BUTTONTEXTOFFSET = 0x10000;
constexpr DWORD JXCB_OPT_MENUBREAK = 0x20000;
constexpr DWORD JXCB_OPT_MENUPROPS = 0x40000;
constexpr DWORD JXCB_OPT_MENUPOPUPFLAGS = 0x80000;

constexpr DWORD JXCB_MENUALIGN_BUTTONTOPLEFT = 0;
constexpr DWORD JXCB_MENUALIGN_BUTTONBOTTOMRIGHT = 1;
constexpr DWORD JXCB_MENUALIGN_BOTTOMLEFT = 2;

struct CJXComboBoxTemplate {
  DWORD dwOptions = 0;  // JXCB_OPT_*
  // Filled by the dialog designer, never by a key.
  RECT rcWindow = {0, 0, 0, 0};

  DWORD dwFlags = 0;         // JXCB_STYLE_*, JXCB_FIXED_TEXT ...
  DWORD dwButtonFlags = 0;   // JXB_* of the display button
  DWORD dwButtonXFlags = 0;  // JXB_XFLG_* of the display button
  DWORD dwStyle = 0;         // window style ("style")
  CJX_DIB* pStandardDib = nullptr;
  CJX_DIB* pPressedDib = nullptr;
  CJX_DIB* pDisabledDib = nullptr;
  CJX_DIB* pHiliteDib = nullptr;
  RECT rcComboPlacement = {0, 0, 0, 0};
  RECT rcButtonPlacement = {0, 0, 0, 0};
  RECT rcDisabledPlacement = {0, 0, 0, 0};
  RECT rcMouseOverPlacement = {0, 0, 0, 0};
  int nLeftPixels = 0;
  COLORREF crBackground = 0;
  COLORREF crBackgroundSelected = 0;
  COLORREF crText = 0;
  COLORREF crSelectedText = 0;
  COLORREF crDisabledText = 0;
  COLORREF crButtonText = 0;
  COLORREF crButtonPressed = 0;
  COLORREF crButtonMouseOver = 0;
  COLORREF crButtonHighlight = 0;
  COLORREF crButtonDisabled = 0;
  RECT rcButtonTextOffset = {0, 0, 0, 0};
  DWORD dwButtonTextFormat = 0;
  LOGFONT lfFont = {};
  // Custom combo mode: the drop button's and the edit field's templates.
  CJXUniButtonTemplate* pCustomButtonTemplate = nullptr;
  CJXEditTemplate* pCustomEditTemplate = nullptr;
  CJX_DIB* pCustomBackgroundDib = nullptr;
  JXSkinBlitParams bpCustomBackground = DefaultSkinBlitParams();
  std::string strMenuBreak;
  CJXMenuTemplate menu;
  DWORD dwMenuAlign = JXCB_MENUALIGN_BUTTONBOTTOMRIGHT;
  DWORD dwMenuPopupFlagsToAdd = 0;
  DWORD dwMenuPopupFlagsToRemove = 0;
  // No key sets these; the program does. The display button's focus frame
  // (JXCB_OPT_BORDERSTYLE) and where the current item's menu image sits on
  // the display button (taken on every apply).
  JXButtonBorderValues borderValues;
  POINT ptImageOffset = {0, 0};
};
