// The keys of buttons, statics, colour frames, edits, combo boxes and menus,
// and the value kinds every reader shares (fonts, skin blit groups, icons).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/controls/button/CJXMultipleTextFormat.h"
#include "gui/dialogs/templates/CJXColorFrameTemplate.h"
#include "gui/dialogs/templates/CJXComboBoxTemplate.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXMenuTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/templates/TemplateTestFiles.h"

namespace control_template_keys_test {

using template_test_files::SameRect;

// Each test loads a small skin text and checks the record that the first section of interest
// produces, then looks up further sections of the same text through the inherited `entry`. The
// checks separate three sources of a value: a key that was read, a key skipped because its option
// bit is clear, and a default that stands when no key is given. Beyond the single controls, the
// tests fix conventions for colours, fonts, skin groups and icon data. Copying is covered as well,
// since a button's text formats must be cloned rather than shared.
class ControlTemplateKeys : public template_test_files::TemplateFileTest {};

// The section has no options key, so the text colour, text offset and second placement in it are
// skipped. Flags, placement and bitmap names are read regardless.
TEST_F(ControlTemplateKeys, ButtonKeysFollowTheirOptionBits) {
  auto* b = Load<CJXUniButtonTemplate>(
      "[B]\ncontrolClass = CJX_UniButton\n"
      "flags = JXB_STATUS | JXB_RADIO\n"
      "placement = 1, 2, 3, 4\n"
      "textColor = 255 0 0\n"
      "textOffset = 5 6 7 8\n"
      "secondButtonDib = dibPressed\n"
      "secondDibPlacement = 9 9 9 9\n",
      "B");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->dwFlags, 0u);
  EXPECT_TRUE(SameRect(b->rcPlacement, 1, 2, 3, 4));
  // There is no key for the hilite placement; it follows the normal placement.
  EXPECT_TRUE(SameRect(b->rcHilitePlacement, 1, 2, 3, 4));
  // Groups whose option bit is clear are not read.
  EXPECT_EQ(b->crText, 0u);
  EXPECT_TRUE(SameRect(b->rcTextOffset, 0, 0, 0, 0));
  EXPECT_TRUE(SameRect(b->rcSecondDibPlacement, 0, 0, 0, 0));
  // Bitmaps: the general fallbacks, the second one named directly.
  EXPECT_EQ(b->pStandardDib, entry->GetStateDib(1));
  // The argument of GetStateDib is a state value, 1, 2, 4 or 8, and not a running index.
  EXPECT_EQ(b->pPressedDib, entry->GetStateDib(2));
  EXPECT_EQ(b->pHiliteDib, entry->GetStateDib(4));
  EXPECT_EQ(b->pDisabledDib, entry->GetStateDib(8));
  EXPECT_EQ(b->pSecondDib, entry->GetStateDib(2));
  EXPECT_EQ(b->pThirdDib, nullptr);
  // Defaults of a new record.
  EXPECT_EQ(b->bpGeneric.dwRop, static_cast<DWORD>(SRCCOPY));
  EXPECT_EQ(b->bpGeneric.crKey, 0xFF00FFu);
  EXPECT_EQ(b->iconAnimation.dwInterval, 30u);
}

// The counterpart of the test above: with the option bits set, each group is read and its keys
// land in the nested structures of the record.
TEST_F(ControlTemplateKeys, ButtonOptionalGroups) {
  auto* b = Load<CJXUniButtonTemplate>(
      "[B]\ncontrolClass = CJX_UniButton\n"
      "options = JXB_OPT_TEXTCOLOR | JXB_OPT_SETFONT | JXB_OPT_BORDERSTYLESTRUCT | JXB_OPT_SETICONDIB | "
      "JXB_OPT_SETICONANIMATION | JXB_OPT_PREGENERICSTRUCT\n"
      "textColor = 1 2 3\nhiliteColor = 300, 0, 256\n"
      "font.name = Tahoma\nfont.height = -11\nfont.weight = 700\nfont.quality = ANTIALIASED_QUALITY\n"
      "font.family = FF_SWISS\nfont.italic = 1\n"
      "borderStyle.nBorder = 2\nborderStyle.borderRect = 1 1 2 2\nborderStyle.borderColor = 0 0 255\n"
      "iconAnimation = 2, 4, 0, 80\niconAnimation.cycles = 3\n"
      "genericDrawing.borders = 4 5 6 7\ngenericDrawing.center = JXDIB_IMG_STRETCH\n"
      "genericDrawing.flags = JXDIB_IMG_FLAG_TRANSPARENT\ngenericDrawing.quality = 3\n",
      "B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->crText, 0x030201u);
  // 300 is 0x12C and keeps 0x2C in the low byte; 256 is 0x100 and becomes 0.
  EXPECT_EQ(b->crHilite, 0x00002Cu);  // each number cut to 8 bits
  EXPECT_STREQ(b->lfFont.lfFaceName, "Tahoma");
  EXPECT_EQ(b->lfFont.lfHeight, -11);
  EXPECT_EQ(b->lfFont.lfWeight, 700);
  // Symbolic names are turned into their Windows values: ANTIALIASED_QUALITY is 4, and FF_SWISS on
  // the next line is 0x20.
  EXPECT_EQ(b->lfFont.lfQuality, 4);
  EXPECT_EQ(b->lfFont.lfPitchAndFamily, 0x20);
  EXPECT_EQ(b->lfFont.lfItalic, 1);
  EXPECT_EQ(b->borderValues.wWidth, 2);
  // The borderStyle keys are split over two structures: the width goes to borderValues, the
  // rectangle and colour to focusFrame.
  EXPECT_TRUE(SameRect(b->focusFrame.rcInsets, 1, 1, 2, 2));
  // Blue is the high byte, so 0 0 255 is 0xFF0000.
  EXPECT_EQ(b->focusFrame.crColor, 0xFF0000u);
  // No "iconPlacement": no icon bitmap, but the count becomes 1.
  EXPECT_EQ(b->pIconDib, nullptr);
  EXPECT_EQ(b->nIconCount, 1);
  // The four numbers of iconAnimation are first frame, last frame, mode and interval, so 2, 4, 0,
  // 80 fill four fields. The cycle count has its own key.
  EXPECT_EQ(b->iconAnimation.dwFirstFrame, 2u);
  EXPECT_EQ(b->iconAnimation.dwLastFrame, 4u);
  EXPECT_EQ(b->iconAnimation.dwCycles, 3u);
  EXPECT_EQ(b->iconAnimation.dwMode, 0u);
  EXPECT_EQ(b->iconAnimation.dwInterval, 80u);
  EXPECT_TRUE(SameRect(b->bpGeneric.rcBorders, 4, 5, 6, 7));
  EXPECT_EQ(b->bpGeneric.wCenterMode, JXDIB_IMG_STRETCH);
  EXPECT_EQ(b->bpGeneric.dwFlags, JXDIB_IMG_FLAG_TRANSPARENT);
  EXPECT_EQ(b->bpGeneric.dwQuality, 3u);
  // The group has no key for the raster operation, so reading the other keys must leave the
  // default of a new record in place.
  EXPECT_EQ(b->bpGeneric.dwRop, static_cast<DWORD>(SRCCOPY));
}

// Three formats are written but one is kept: number 03 has index 4 and is added, 01 has index 0,
// and 08 lies outside the numbers that are read. The rest checks that each way of copying a button
// gives the copy a format object of its own.
TEST_F(ControlTemplateKeys, MultiFormatsAreAddedUnderTheirIndexAndClonedByCopies) {
  auto* b = Load<CJXUniButtonTemplate>(
      "[B]\ncontrolClass = CJX_UniButton\noptions = JXB_OPT_MULTIPLETEXTFORMATCONTROL\n"
      "multiFormat03.pressed.index = 4\nmultiFormat03.pressed.color = 1 2 3\n"
      "multiFormat03.pressed.font.name = Arial\n"
      "multiFormat01.default.index = 0\nmultiFormat01.default.color = 9 9 9\n"
      "multiFormat08.default.index = 6\n"
      "[D]\ncontrolClass = CJX_UniButton\nbaseTemplate = B\n"
      "[Plain]\ncontrolClass = CJX_UniButton\n",
      "B");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->pMultiFormat, nullptr);
  // Index 0 adds nothing, and numbers run from 1 to 7 only.
  EXPECT_EQ(b->pMultiFormat->GetCount(), 1u);
  auto* derived = entry->FindTemplateRecord<CJXUniButtonTemplate>("D");
  ASSERT_NE(derived->pMultiFormat, nullptr);
  // Different pointers with the same count show that the derived record holds a clone, so changing
  // the formats of one button leaves the other alone.
  EXPECT_NE(derived->pMultiFormat, b->pMultiFormat);
  EXPECT_EQ(derived->pMultiFormat->GetCount(), 1u);
  // Without the option no format object is created, so code using pMultiFormat has to expect null.
  EXPECT_EQ(entry->FindTemplateRecord<CJXUniButtonTemplate>("Plain")->pMultiFormat, nullptr);
  CJXUniButtonTemplate copy(*b);
  EXPECT_NE(copy.pMultiFormat, b->pMultiFormat);
  // The target already holds a clone from the copy constructor. Assignment has to replace it, not
  // add to it, so the count stays 1.
  copy = *derived;
  EXPECT_NE(copy.pMultiFormat, derived->pMultiFormat);
  EXPECT_EQ(copy.pMultiFormat->GetCount(), 1u);
}

// The alternative font is taken as a group, not key by key. Main has a name, so the alternative
// height 20 is ignored too; Alt has none, so name and height both come from the alternative and
// its font.height of 12 is overridden.
TEST_F(ControlTemplateKeys, FontAlternativeIsOnlyTakenWithoutMainName) {
  auto* frame = Load<CJXColorFrameTemplate>(
      "[Main]\ncontrolClass = CJX_ColorFrame\noptions = JXCOLF_OPT_SETFONT\n"
      "font.name = Arial\nfont.height = 12\nfont.alternative.name = Tahoma\nfont.alternative.height = 20\n"
      "[Alt]\ncontrolClass = CJX_ColorFrame\noptions = JXCOLF_OPT_SETFONT\n"
      "font.height = 12\nfont.alternative.name = Tahoma\nfont.alternative.height = 20\n",
      "Main");
  ASSERT_NE(frame, nullptr);
  EXPECT_STREQ(frame->lfFont.lfFaceName, "Arial");
  EXPECT_EQ(frame->lfFont.lfHeight, 12);
  auto* alt = entry->FindTemplateRecord<CJXColorFrameTemplate>("Alt");
  EXPECT_STREQ(alt->lfFont.lfFaceName, "Tahoma");
  EXPECT_EQ(alt->lfFont.lfHeight, 20);
}

// For statics the text height and text colour are read without an option bit, unlike the button's
// text colour. The background and active colours each need one, and only the background bit is set
// here.
TEST_F(ControlTemplateKeys, StaticKeys) {
  auto* s = Load<CJXStaticTemplate>(
      "[S]\ncontrolClass = CJX_Static\noptions = JXS_OPT_BKGCOLOR | JXS_OPT_SETICONDIB\n"
      "textHeight = 14\ntextColor = 0 128 0\nbackgroundColor = 1 1 1\nactiveColor = 2 2 2\n"
      "iconPlacement = 0 0 16 16\niconStaticDib = dibHilite\niconCount = 4\n",
      "S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nTextHeight, 14);
  EXPECT_EQ(s->crText, 0x008000u);
  EXPECT_EQ(s->crBackground, 0x010101u);
  // The section says 2 2 2, but the bit for the active colour is clear, so the field stays 0.
  EXPECT_EQ(s->crActive, 0u);
  EXPECT_EQ(s->pBackgroundDib, entry->GetStateDib(1));
  // iconStaticDib names dibHilite, which is the same bitmap as state 4.
  EXPECT_EQ(s->pIconDib, entry->GetStateDib(4));
  EXPECT_EQ(s->nIconCount, 4);
}

// The source key gives edges, but the record keeps only the size: 50 - 10 and 60 - 20 give 40 by
// 40, placed at 0,0.
TEST_F(ControlTemplateKeys, ColorFrameGenericSourceStartsAtTheOrigin) {
  auto* f = Load<CJXColorFrameTemplate>(
      "[F]\ncontrolClass = CJX_ColorFrame\noptions = JXCOLF_OPT_GENERICOPTIONS\n"
      "generic.source = 10,20,50,60\n",
      "F");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(SameRect(f->bpGeneric.rcSource, 0, 0, 40, 40));
}

// The two options that carry frame data switch on the general colour frame option, so a skin does
// not have to name it. This holds even if the frame flags are JXCOLF_FLG_NONE.
TEST_F(ControlTemplateKeys, EditFrameKeysSetTheColourFrameOption) {
  auto* e = Load<CJXEditTemplate>(
      "[E]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_COLORFRAME_FLAGS\nframeFlags = JXCOLF_FLG_NONE\n"
      "[G]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_COLORFRAME_GRAPHICS\nframePlacement = 1 2 3 4\n"
      "[P]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_CUSTOMCOLORS\n",
      "E");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->dwOptions, JXE_OPT_COLORFRAME_FLAGS | JXE_OPT_COLORFRAME);
  auto* g = entry->FindTemplateRecord<CJXEditTemplate>("G");
  EXPECT_EQ(g->dwOptions, JXE_OPT_COLORFRAME_GRAPHICS | JXE_OPT_COLORFRAME);
  EXPECT_TRUE(SameRect(g->rcFramePlacement, 1, 2, 3, 4));
  // The control case: an option unrelated to the frame gains no extra bit.
  EXPECT_EQ(entry->FindTemplateRecord<CJXEditTemplate>("P")->dwOptions, JXE_OPT_CUSTOMCOLORS);
}

// An edit without a matching bar is unresolved only if the option for that bar is set. Missing and
// Off name the same absent section, and differ just in that bit.
TEST_F(ControlTemplateKeys, EditScrollBarReferences) {
  auto* found = Load<CJXEditTemplate>(
      "[Bar]\ncontrolClass = CJX_ScrollBar\n"
      "[Found]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_JXSCROLLBARV\nscrollBarV.template = Bar\n"
      "scrollBarV.offset = 1 2 3 4\n"
      "[Missing]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_JXSCROLLBARH\nscrollBarH.template = Nowhere\n"
      "[Off]\ncontrolClass = CJX_Edit\nscrollBarH.template = Nowhere\n",
      "Found");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->scrollBarV.pTemplate, entry->FindTemplateRecord<CJXScrollBarTemplate>("Bar"));
  EXPECT_TRUE(SameRect(found->scrollBarV.rcOffset, 1, 2, 3, 4));
  EXPECT_TRUE(Resolved("Found"));
  EXPECT_EQ(entry->FindTemplateRecord<CJXEditTemplate>("Missing")->scrollBarH.pTemplate, nullptr);
  EXPECT_FALSE(Resolved("Missing"));
  EXPECT_TRUE(Resolved("Off"));
}

// A derived combo box inherits its flags, but the menu alignment and the break string return to
// their defaults on every read. Base sets both, and Derived must not show either value.
TEST_F(ControlTemplateKeys, ComboBoxDefaultsOnEveryRead) {
  auto* c = Load<CJXComboBoxTemplate>(
      "[Menu]\ncontrolClass = CJX_Menu\nItemHeight = 17\nflags = JXM_FLG_OWNERDRAW\n"
      "[Base]\ncontrolClass = CJX_ComboBox\noptions = JXCB_OPT_MENUBREAK\nmenuAlign = JXCB_MENUALIGN_BOTTOMLEFT\n"
      "menuBreakString = ---\ncomboBoxFlags = JXCB_STYLE_BITMAP\n"
      "[Derived]\ncontrolClass = CJX_ComboBox\nbaseTemplate = Base\noptionsToAdd = JXCB_OPT_MENUPROPS\n"
      "menuTemplate = Menu\nmenuPopupFlagsToAdd = JXM_FLG_WINDOWSSTYLE\n"
      "[Custom]\ncontrolClass = CJX_ComboBox\noptions = JXCB_OPT_CUSTOMCOMBO\ncustom.template = Nowhere\n",
      "Derived");
  ASSERT_NE(c, nullptr);
  auto* base = entry->FindTemplateRecord<CJXComboBoxTemplate>("Base");
  EXPECT_EQ(base->dwMenuAlign, JXCB_MENUALIGN_BOTTOMLEFT);
  EXPECT_EQ(base->strMenuBreak, "---");
  EXPECT_EQ(c->dwMenuAlign, JXCB_MENUALIGN_BUTTONBOTTOMRIGHT);
  EXPECT_EQ(c->strMenuBreak, "");
  // The style flags do come from Base, in contrast to the two fields above.
  EXPECT_EQ(c->dwFlags, base->dwFlags);
  EXPECT_EQ(c->menu.nItemHeight, 17);
  // The menu properties start as those of the Menu section, which gives JXM_FLG_OWNERDRAW;
  // menuPopupFlagsToAdd then adds the second flag without dropping the first.
  EXPECT_EQ(c->menu.dwFlags, JXM_FLG_OWNERDRAW | JXM_FLG_WINDOWSSTYLE);
  // The custom references never hold the template back.
  EXPECT_TRUE(Resolved("Custom"));
  EXPECT_EQ(entry->FindTemplateRecord<CJXComboBoxTemplate>("Custom")->pCustomButtonTemplate, nullptr);
}

// Empty shows the values a menu has with no keys at all. Full shows that keys replace them one at
// a time, and that naming a base with no section does no harm.
TEST_F(ControlTemplateKeys, MenuDefaultsAndKeys) {
  auto* empty = Load<CJXMenuTemplate>(
      "[Empty]\ncontrolClass = CJX_Menu\n"
      "[Full]\ncontrolClass = CJX_Menu\nbaseTemplate = Nowhere\noptions = JXM_OPT_TEXTCOLOR\nItemWidth = 40\n"
      "TextColor = 1 2 3\nSelBkgColor = 0 0 0\nfontHeadline.name = Arial\n",
      "Empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->nItemWidth, 5);
  EXPECT_EQ(empty->nItemHeight, 10);
  EXPECT_EQ(empty->nTextHeight, 11);
  EXPECT_EQ(empty->nSelTextHeight, 11);
  EXPECT_EQ(empty->crGrey, 0x808080u);
  EXPECT_EQ(empty->crBkg, 0x3000u);
  EXPECT_EQ(empty->dwFlags, 0x11u);
  auto* full = entry->FindTemplateRecord<CJXMenuTemplate>("Full");
  EXPECT_TRUE(Resolved("Full"));  // menus take no base
  EXPECT_EQ(full->nItemWidth, 40);
  EXPECT_EQ(full->crText, 0x030201u);
  EXPECT_EQ(full->crSelBkg, 0u);
  EXPECT_STREQ(full->lfFontHeadline.lfFaceName, "Arial");
  // The headline font and the main font are read separately: naming one does not fill in the
  // other.
  EXPECT_EQ(full->lfFont.lfFaceName[0], '\0');
}

}  // namespace control_template_keys_test
