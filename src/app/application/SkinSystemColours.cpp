/*
 * Builds the dark skin's system colour table on top of the platform's defaults and hands it over
 * in one call. Several palette constants serve more than one role, so changing one moves several
 * colours together: the face shade, for instance, fills the inactive caption, both window borders
 * and the inactive caption's gradient. No state is kept between calls.
 */
#include "app/application/SkinSystemColours.h"

#include "platform/gdi/Gdi.h"

namespace {

// The skin's palette (the same values its pictures are drawn with).
constexpr COLORREF kFrameDark = RGB(16, 18, 24);
constexpr COLORREF kFrameLight = RGB(104, 112, 128);
constexpr COLORREF kFaceLight = RGB(78, 84, 98);
constexpr COLORREF kFace = RGB(52, 56, 66);
constexpr COLORREF kDialogGround = RGB(40, 44, 54);
constexpr COLORREF kFieldGround = RGB(28, 32, 40);
constexpr COLORREF kCaptionBand = RGB(28, 32, 42);
constexpr COLORREF kPanel = RGB(58, 64, 78);
constexpr COLORREF kText = RGB(224, 228, 236);
constexpr COLORREF kBrightText = RGB(240, 242, 248);
constexpr COLORREF kDimText = RGB(176, 180, 190);
constexpr COLORREF kDisabledText = RGB(128, 130, 136);
constexpr COLORREF kLink = RGB(160, 196, 250);
// Selections: light text of either brightness reads on it.
constexpr COLORREF kSelection = RGB(66, 96, 140);
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

SystemColourTable SkinSystemColours() {
  // Entries not assigned below keep the platform's default colour.
  SystemColourTable t = DefaultSystemColours();
  COLORREF* c = t.colours;
  c[COLOR_SCROLLBAR] = RGB(22, 25, 32);  // darker than the thumb (the face)
  c[COLOR_BACKGROUND] = RGB(24, 28, 36);
  c[COLOR_ACTIVECAPTION] = kCaptionBand;
  c[COLOR_INACTIVECAPTION] = kFace;
  c[COLOR_MENU] = kDialogGround;
  c[COLOR_WINDOW] = kFieldGround;
  c[COLOR_WINDOWFRAME] = kFrameLight;
  c[COLOR_MENUTEXT] = kText;
  c[COLOR_WINDOWTEXT] = kText;
  c[COLOR_CAPTIONTEXT] = kBrightText;
  c[COLOR_ACTIVEBORDER] = kFace;
  c[COLOR_INACTIVEBORDER] = kFace;
  c[COLOR_APPWORKSPACE] = RGB(32, 36, 44);
  c[COLOR_HIGHLIGHT] = kSelection;
  c[COLOR_HIGHLIGHTTEXT] = kWhite;
  c[COLOR_BTNFACE] = kDialogGround;
  // Bevels depend on the order of brightness around the button ground (40, 44, 54): dark shadow
  // (10, 12, 16) and shadow (22, 24, 30) lie below it, light (78, 84, 98) and highlight (104, 112,
  // 128) above it. Reversing that order would make raised controls look sunken.
  c[COLOR_BTNSHADOW] = RGB(22, 24, 30);
  c[COLOR_GRAYTEXT] = kDisabledText;
  c[COLOR_BTNTEXT] = kText;
  c[COLOR_INACTIVECAPTIONTEXT] = kDimText;
  c[COLOR_BTNHIGHLIGHT] = kFrameLight;
  c[COLOR_3DDKSHADOW] = RGB(10, 12, 16);
  c[COLOR_3DLIGHT] = kFaceLight;
  c[COLOR_INFOTEXT] = kBrightText;
  c[COLOR_INFOBK] = kPanel;
  c[COLOR_HOTLIGHT] = kLink;
  c[COLOR_GRADIENTACTIVECAPTION] = kPanel;
  c[COLOR_GRADIENTINACTIVECAPTION] = kFace;
  c[COLOR_MENUHILIGHT] = kSelection;
  c[COLOR_MENUBAR] = kDialogGround;
  return t;
}

void InstallSkinSystemColours() { SetSystemColours(SkinSystemColours()); }
