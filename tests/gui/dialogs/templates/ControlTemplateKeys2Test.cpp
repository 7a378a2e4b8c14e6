// The keys of list boxes, scroll bars, faders, spin buttons, knobs, dialogs
// and tree-list views.
#include <gtest/gtest.h>

#include <string>

#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXDateTimeTemplate.h"
#include "gui/dialogs/templates/CJXDialogSkinInfo.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXKnobTemplate.h"
#include "gui/dialogs/templates/CJXListBoxTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateTestFiles.h"

namespace control_template_keys2_test {

using template_test_files::SameRect;

// Each test here writes a small skin text, has the inherited skin object load it, and compares the
// parsed records with the numbers, bitmaps and records the text should yield. The loaded result
// goes into the inherited `entry`, which is checked for null before records are looked up by
// section name. References between templates are compared by pointer, so a part must point at the
// very record stored for the named section. `Resolved` is a separate question: a reference can be
// null while its section still counts as resolved. The knob and tree-list tests also call their
// reader functions directly, filling records that live on the stack.
class ControlTemplateKeys2 : public template_test_files::TemplateFileTest {};

// A list box takes a scroll bar only if the direction in the bar's own flags fits the slot.
// Sections that exist but do not fit (Crossed names a horizontal bar and a static) leave null
// pointers, yet the list box still counts as resolved. A name with no section leaves it
// unresolved, but only when the matching list flag is set, as MissingV, MissingH and NoFlag show.
TEST_F(ControlTemplateKeys2, ListBoxTakesOnlyScrollBarsOfTheRightDirection) {
  entry = skin.Load(
      "[Vert]\ncontrolClass = CJX_ScrollBar\noptions = JXSB_OPT_INIT\nflags = JXSB_FLAG_VERTICAL\n"
      "[Horz]\ncontrolClass = CJX_ScrollBar\noptions = JXSB_OPT_INIT\nflags = JXSB_FLAG_HORIZONTAL\n"
      "[Label]\ncontrolClass = CJX_Static\n"
      "[Good]\ncontrolClass = CJX_ListBox\noptions = JXL_OPT_JXSCROLLBARS\n"
      "flags = JXL_FLG_JX_VSCROLLBAR | JXL_FLG_JX_HSCROLLBAR\nvScrollBar.template = Vert\nhScrollBar.template = Horz\n"
      "[Crossed]\ncontrolClass = CJX_ListBox\noptions = JXL_OPT_JXSCROLLBARS\n"
      "flags = JXL_FLG_JX_VSCROLLBAR | JXL_FLG_JX_HSCROLLBAR\nvScrollBar.template = Horz\nhScrollBar.template = Label\n"
      "[MissingV]\ncontrolClass = CJX_ListBox\noptions = JXL_OPT_JXSCROLLBARS\n"
      "flags = JXL_FLG_JX_VSCROLLBAR\nvScrollBar.template = Nowhere\n"
      "[MissingH]\ncontrolClass = CJX_ListBox\noptions = JXL_OPT_JXSCROLLBARS\n"
      "flags = JXL_FLG_JX_HSCROLLBAR\nhScrollBar.template = Nowhere\n"
      "[NoFlag]\ncontrolClass = CJX_ListBox\noptions = JXL_OPT_JXSCROLLBARS\nvScrollBar.template = Nowhere\n");
  ASSERT_NE(entry, nullptr);
  // These two pointers are the expected values in the table below, so the lookups have to follow
  // the load.
  auto* vert = Find<CJXScrollBarTemplate>("Vert");
  auto* horz = Find<CJXScrollBarTemplate>("Horz");
  // One row per list box section: the expected vertical bar, the expected horizontal bar, and
  // whether the section counts as resolved.
  const struct {
    const char* name;
    CJXScrollBarTemplate* v;
    CJXScrollBarTemplate* h;
    bool resolved;
  } cases[] = {
      {"Good", vert, horz, true},
      {"Crossed", nullptr, nullptr, true},
      {"MissingV", nullptr, nullptr, false},
      {"MissingH", nullptr, nullptr, false},
      {"NoFlag", nullptr, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* list = Find<CJXListBoxTemplate>(c.name);
    // A failed ASSERT leaves the whole test, not just this pass of the loop, so the rows after it
    // would not be checked.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->pVScrollBarTemplate, c.v);
    EXPECT_EQ(list->pHScrollBarTemplate, c.h);
    EXPECT_EQ(Resolved(c.name), c.resolved);
  }
}

// Each scroll bar part is a template reference with its own offset and style, and is read only if
// its option bit is set. Bar sets three bits and names five parts, of which four are filled.
TEST_F(ControlTemplateKeys2, ScrollBarParts) {
  entry = skin.Load(
      "[Arrow]\ncontrolClass = CJX_UniButton\n"
      "[Thumb]\ncontrolClass = CJX_Fader\n"
      "[Cap]\ncontrolClass = CJX_Static\n"
      "[Bar]\ncontrolClass = CJX_ScrollBar\n"
      "options = JXSB_OPT_BUTTONLESS | JXSB_OPT_FADERSCROLL | JXSB_OPT_STATICLESS\n"
      "buttonLess.template = Arrow\nbuttonLess.offset = 0 0 16 16\nbuttonLess.style = WS_CHILD\n"
      "buttonMore.template = Arrow\n"
      "faderScroll.template = Thumb\n"
      "staticLess.template = Cap\nstaticMore.template = Cap\nstaticMore.offset = 1 1 1 1\n"
      "[Broken]\ncontrolClass = CJX_ScrollBar\noptions = JXSB_OPT_FADERSCROLL\nfaderScroll.template = Arrow\n");
  ASSERT_NE(entry, nullptr);
  auto* bar = Find<CJXScrollBarTemplate>("Bar");
  ASSERT_NE(bar, nullptr);
  // buttonLess and buttonMore name the same section, so the difference between the two results
  // comes from the option bits alone.
  EXPECT_EQ(bar->buttonLess.pTemplate, Find<CJXUniButtonTemplate>("Arrow"));
  EXPECT_TRUE(SameRect(bar->buttonLess.rcOffset, 0, 0, 16, 16));
  EXPECT_EQ(bar->buttonLess.dwStyle, static_cast<DWORD>(WS_CHILD));
  EXPECT_EQ(bar->buttonMore.pTemplate, nullptr);  // its option is clear
  EXPECT_EQ(bar->faderScroll.pTemplate, Find<CJXFaderTemplate>("Thumb"));
  // One bit reads both statics.
  EXPECT_EQ(bar->staticLess.pTemplate, Find<CJXStaticTemplate>("Cap"));
  EXPECT_EQ(bar->staticMore.pTemplate, Find<CJXStaticTemplate>("Cap"));
  EXPECT_TRUE(SameRect(bar->staticMore.rcOffset, 1, 1, 1, 1));
  EXPECT_TRUE(Resolved("Bar"));
  // A part naming a template of another class gets none.
  EXPECT_EQ(Find<CJXScrollBarTemplate>("Broken")->faderScroll.pTemplate, nullptr);
  // This is stricter than the list box: there an existing section of the wrong class still
  // resolves, here the button named as a fader leaves the scroll bar unresolved.
  EXPECT_FALSE(Resolved("Broken"));
}

TEST_F(ControlTemplateKeys2, FaderPicturesAndPlacements) {
  entry = skin.Load(
      "dib3 = hil.bmp\n"
      "[F]\ncontrolClass = CJX_Fader\n"
      "options = JXF_OPT_THUMBDIB | JXF_OPT_BKGDIB | JXF_OPT_PREGENERICSTRUCT\n"
      "flags = JXF_HORIZONTAL\nthumbFaderDib = dib3\n"
      "thumbDIB.placement = 0 0 8 20\nbackgroundDIB.placement = 0 0 100 20\nthumbDIBDisabled.placement = 1 1 1 1\n"
      "genericBackground.borders = 10 0 10 0\ngenericBackground.left = JXDIB_IMG_TILEY\n");
  ASSERT_NE(entry, nullptr);
  auto* f = Find<CJXFaderTemplate>("F");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->dwFlags, 1u);
  // The section names dib3 for the thumb, so the thumb does not take a general state bitmap. The
  // background and the disabled thumb have no key of their own and fall back to states 1 and 8.
  EXPECT_EQ(f->thumb.pDib, entry->GetDib("dib3"));
  EXPECT_EQ(f->background.pDib, entry->GetStateDib(1));
  EXPECT_EQ(f->thumbDisabled.pDib, entry->GetStateDib(8));
  EXPECT_TRUE(SameRect(f->thumb.rcPlacement, 0, 0, 8, 20));
  EXPECT_TRUE(SameRect(f->background.rcPlacement, 0, 0, 100, 20));
  // The text gives 1 1 1 1, but the option for the disabled thumb is clear, so the rectangle stays
  // zero.
  EXPECT_TRUE(SameRect(f->thumbDisabled.rcPlacement, 0, 0, 0, 0));
  EXPECT_TRUE(SameRect(f->bpBackground.rcBorders, 10, 0, 10, 0));
  EXPECT_EQ(f->bpBackground.dwModeLeft, JXDIB_IMG_TILEY);
  // No quality key is present; 1 is the value the thumb group has without one.
  EXPECT_EQ(f->bpThumb.dwQuality, 1u);
}

// A spin button keeps a placement and borders for each of three states, but the keys carry no
// state, so one key fills all three. The keys for up and down are independent: an absent
// placementDown leaves rcDown at zero.
TEST_F(ControlTemplateKeys2, SpinPlacementSetsAllThreeStates) {
  entry = skin.Load(
      "[S]\ncontrolClass = CJX_SpinButtonCtrl\noptions = JXSP_OPT_SETDIBS\noptionsToAdd = JXSP_OPT_INIT\n"
      "placementUp = 0 0 10 5\nbordersDown = 1 2 3 4\n");
  ASSERT_NE(entry, nullptr);
  auto* s = Find<CJXSpinButtonTemplate>("S");
  ASSERT_NE(s, nullptr);
  // Exact equality matters here: had optionsToAdd been honoured, JXSP_OPT_INIT would be part of
  // the value.
  EXPECT_EQ(s->dwOptions, JXSP_OPT_SETDIBS);  // no add or remove keys
  for (int state = 0; state < 3; ++state) {
    EXPECT_TRUE(SameRect(s->placement[state].rcUp, 0, 0, 10, 5));
    EXPECT_TRUE(SameRect(s->placement[state].rcDown, 0, 0, 0, 0));
    EXPECT_TRUE(SameRect(s->borders[state].rcDown, 1, 2, 3, 4));
  }
}

// nMax, nValue and nDefault have no keys in these sections. They start at 100, 0 and 50, and a
// derived knob takes them from its base record.
TEST_F(ControlTemplateKeys2, KnobIntegersComeOnlyFromABase) {
  CJXKnobTemplate changed;
  // 7 differs from both the default 100 and the base value 200 used below, so a value left over
  // from before a read would show up.
  changed.nMax = 7;
  entry = skin.Load(
      "[Plain]\ncontrolClass = CJX_Knob\noptions = JXK_OPT_INIT\nplacement = 0 0 32 32\n"
      "[Derived]\ncontrolClass = CJX_Knob\nbaseTemplate = Plain\n");
  ASSERT_NE(entry, nullptr);
  // This points at the record inside the entry, not at a copy. That is why changing nMax through
  // it affects the later read of Derived.
  auto* plain = Find<CJXKnobTemplate>("Plain");
  EXPECT_EQ(plain->nMax, 100);
  EXPECT_EQ(plain->nValue, 0);
  EXPECT_EQ(plain->nDefault, 50);
  // A base that holds other values hands them on.
  plain->nMax = 200;
  // The read starts from the stored record of Plain, so nMax goes from 7 to 200 and the placement
  // arrives too, although Derived has no placement key.
  EXPECT_TRUE(ReadKnobTemplate(entry, "Derived", &changed));
  EXPECT_EQ(changed.nMax, 200);
  EXPECT_TRUE(SameRect(changed.rcPlacement, 0, 0, 32, 32));
  // Plain names no base, so its read starts from the defaults again: nMax goes from 200 back to
  // 100, even though the stored record of Plain still holds 200.
  ReadKnobTemplate(entry, "Plain", &changed);
  EXPECT_EQ(changed.nMax, 100);
}

// A date control refers to a spin button and a drop-down template, and a spin name that has no
// section leaves it unresolved. A colour table behaves differently: it names a base that does not
// exist and still resolves, with its own keys read.
TEST_F(ControlTemplateKeys2, DateTimeAndColourTableReferences) {
  entry = skin.Load(
      "[Spin]\ncontrolClass = CJX_SpinButtonCtrl\n"
      "[Drop]\ncontrolClass = CJX_Static\n"
      "[DT]\ncontrolClass = CJX_DateTimeCtrl\noptions = JXDTC_OPTION_INIT\nspin.template = Spin\n"
      "dropdown.template = Drop\n"
      "[DTMissing]\ncontrolClass = CJX_DateTimeCtrl\noptions = JXDTC_OPTION_INIT\nspin.template = Nowhere\n"
      "[Table]\ncontrolClass = CJX_FarbTafelCtrl\nbaseTemplate = Nowhere\noptions = JXFTC_OPTION_INIT\n"
      "placement = 1 2 3 4\n");
  ASSERT_NE(entry, nullptr);
  auto* dt = Find<CJXDateTimeTemplate>("DT");
  EXPECT_EQ(dt->pSpinTemplate, Find<CJXSpinButtonTemplate>("Spin"));
  EXPECT_EQ(dt->pDropDownTemplate, Find<CJXStaticTemplate>("Drop"));
  // The drop-down can be of more than one kind, so the record keeps the kind next to the pointer.
  // Code using the pointer has to look at this value first.
  EXPECT_EQ(dt->dropDownKind, JXTemplateKind::Static);
  // No key in the section sets these words; 10 and 101 are what the record holds without one.
  EXPECT_EQ(dt->placementWords.adw[2], 10u);
  EXPECT_EQ(dt->placementWords.adw[5], 101u);
  EXPECT_TRUE(Resolved("DT"));
  EXPECT_FALSE(Resolved("DTMissing"));
  EXPECT_TRUE(Resolved("Table"));
  EXPECT_TRUE(SameRect(Find<CJXFarbTafelTemplate>("Table")->rcPlacement, 1, 2, 3, 4));
}

// Covers the dialog record key group by key group: region corners, the generic skin group, the
// older-style background group that displaces it, and the caption font with its text position.
TEST_F(ControlTemplateKeys2, DialogTemplate) {
  entry = skin.Load(
      "dib2 = prs.bmp\n"
      "[Base]\ncontrolClass = CJX_BeautyDialog\noptions = JXBDLG_OPT_REGIONCORNERS\nregionCorners = 8 8\n"
      "[Derived]\ncontrolClass = CJX_BeautyDialog\nbaseTemplate = Base\n"
      "[Generic]\ncontrolClass = CJX_BeautyDialog\noptions = JXBDLG_OPT_PREINITGENERIC | JXBDLG_OPT_INIT\n"
      "generic.Tile = JXDIB_IMG_TILEX\ngeneric.Borders = 4 4 4 4\nflags = JXBDLG_FLG_CLOSE_BUTTON\n"
      "backgroundColor = 10 20 30\n"
      "[Background]\ncontrolClass = CJX_BeautyDialog\noptions = JXBDLG_OPT_PREINITGENERIC\n"
      "background.center = JXDIB_IMG_STRETCH\ngeneric.Tile = JXDIB_IMG_TILEX\n"
      "[Caption]\ncontrolClass = CJX_BeautyDialog\nbackgroundDialogDib = dib2\n"
      "options = JXBDLG_OPT_CAPTIONFONT | JXBDLG_OPT_CAPTIONBARHEIGHT | JXBDLG_OPT_BACKGROUNDDIB\n"
      "caption.path = fonts\\caption\ncaption.fontcolor = 255 255 255\ncaption.ID = 1001\n"
      "caption.position = 5, 6\ncaption.generic.borders = 1 1 1 1\ncaptionbar = 24\n"
      "backgroundplacement = 0 0 50 60\n");
  ASSERT_NE(entry, nullptr);
  auto* base = Find<CJXDialogSkinInfo>("Base");
  EXPECT_EQ(base->sizeRegionCorners.cx, 8);
  // Base has no captionbar key, so 10 is the height without one; the Caption section below
  // replaces it with 24.
  EXPECT_EQ(base->nCaptionBarHeight, 10);
  // The option without the key: corners 0 by 0 even when the base had others.
  auto* derived = Find<CJXDialogSkinInfo>("Derived");
  // Derived has no options key, so the bit comes from Base. With the bit set, the corners are read
  // again from Derived itself, and the absent key gives 0.
  EXPECT_EQ(derived->dwOptions, JXBDLG_OPT_REGIONCORNERS);
  EXPECT_EQ(derived->sizeRegionCorners.cx, 0);
  EXPECT_EQ(derived->sizeRegionCorners.cy, 0);

  auto* generic = Find<CJXDialogSkinInfo>("Generic");
  EXPECT_EQ(generic->bpGeneric.wCenterMode, JXDIB_IMG_TILEX);
  EXPECT_EQ(generic->bpGeneric.dwQuality, 1u);
  EXPECT_TRUE(SameRect(generic->bpGeneric.rcBorders, 4, 4, 4, 4));
  EXPECT_EQ(generic->dwSkinFlags, JXBDLG_FLG_CLOSE_BUTTON);
  // The first number is the low byte: 10, 20, 30 are 0x0A, 0x14, 0x1E, which gives 0x1E140A.
  EXPECT_EQ(generic->crBackground, 0x1E140Au);
  // With a "background" group the "generic." keys are not read.
  EXPECT_EQ(Find<CJXDialogSkinInfo>("Background")->bpGeneric.wCenterMode, JXDIB_IMG_STRETCH);

  auto* caption = Find<CJXDialogSkinInfo>("Caption");
  EXPECT_EQ(caption->pBackgroundDib, entry->GetDib("dib2"));
  // No caption key names a bitmap, so the caption font shares the one of the dialog.
  EXPECT_EQ(caption->captionFont.pBackgroundDib, entry->GetDib("dib2"));
  // The path is taken relative to the skin folder, and its backslash becomes a forward slash.
  EXPECT_EQ(std::string(caption->captionFont.szFontName), skin.folder + "fonts/caption");
  EXPECT_EQ(caption->captionFont.crActive, 0xFFFFFFu);
  EXPECT_EQ(caption->captionFont.nCaptionCtrlId, 1001);
  // Points may be written with commas, as in "5, 6", while the rectangles in this section use
  // spaces.
  EXPECT_EQ(caption->captionFont.ptText.x, 5);
  EXPECT_EQ(caption->captionFont.ptText.y, 6);
  EXPECT_TRUE(SameRect(caption->captionFont.blitParams.rcBorders, 1, 1, 1, 1));
  EXPECT_EQ(caption->nCaptionBarHeight, 24);
  EXPECT_TRUE(SameRect(caption->rcBackgroundSource, 0, 0, 50, 60));
}

// regionPoints holds either the points themselves or the name of a file in the skin folder. Each
// point has four numbers, in the order x, y, fromRight, fromBottom.
TEST_F(ControlTemplateKeys2, DialogRegionPointsFromAFileOrTheValue) {
  // The file has to exist before the load, because the points are read from it while the File
  // section is parsed. regionPoint1 is left out on purpose to show that a gap does not end the
  // list.
  jxtest::WriteFileText(skin.dir / "shape.ini",
                        "[REGION1]\nregionPoint0 = (0,5,0,0)\nregionPoint2 = (-1,5,8,0)\nregionPoint12 = (1,1,1,1)\n");
  entry = skin.Load(
      "[File]\ncontrolClass = CJX_BeautyDialog\noptions = JXBDLG_OPT_REGIONPOINTS\nregionPoints = shape.ini\n"
      "[Inline]\ncontrolClass = CJX_BeautyDialog\noptions = JXBDLG_OPT_REGIONPOINTS\n"
      "regionPoints = (1,2,3,4)(5,6,7,8)(9)\n"
      "[Derived]\ncontrolClass = CJX_BeautyDialog\nbaseTemplate = Inline\n");
  ASSERT_NE(entry, nullptr);
  // Only regionPoint0 and regionPoint2: reading stops after ten absent keys.
  const JXRegionPointList& file = Find<CJXDialogSkinInfo>("File")->regionPoints;
  // Finding regionPoint2 does not restart the count of absent keys: 1 and 3 to 11 make ten, so
  // regionPoint12 is never reached. The list is packed, which puts regionPoint2 at position 1.
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[1].x, -1);
  EXPECT_EQ(file[1].fromRight, 8);
  const JXRegionPointList& inline_points = Find<CJXDialogSkinInfo>("Inline")->regionPoints;
  // The third group, "(9)", has too few numbers and adds no point.
  ASSERT_EQ(inline_points.size(), 2u);
  EXPECT_EQ(inline_points[1].fromBottom, 8);
  // A copied record holds copies of the points.
  EXPECT_EQ(Find<CJXDialogSkinInfo>("Derived")->regionPoints.size(), 2u);
}

// Tree layout rectangles are given in the coordinates of a larger picture, and the reader
// subtracts the offset from them. The second half covers a tree with a dynamic scroll bar, where
// the fader rectangles are merged into the scroll bar's.
TEST_F(ControlTemplateKeys2, TreeListLayoutIsMovedByTheOffset) {
  entry = skin.Load(
      "[V]\ncontrolClass = CJX_ScrollBar\n"
      "[Base]\ncontrolClass = CJX_JXTLCView\nitemHeight = 18\ntextColor = 1 2 3\n"
      "[Tree]\ncontrolClass = CJX_JXTLCView\nbaseTemplate = Base\n"
      "placement = 0 0 200 300\noffset = 10, 20\nvscroll = 110,20,126,200\nheadctrl = 0,0,0,0\n"
      "hscroll = 0 0 0 0\nselectedBkgColor = 1 2 3 128\nheaderPlacement = 0 0 10 10\n"
      "[Dynamic]\ncontrolClass = CJX_JXTLCView\nDynamicVScroll.template = V\n"
      "offset = 0 0\nvscroll = 100 20 116 180\nfaderup = 100 4 116 20\nfaderdown = 100 180 116 196\n");
  ASSERT_NE(entry, nullptr);
  CJXTreeListViewTemplate tree;
  ASSERT_TRUE(ReadTreeListViewTemplate(entry, "Tree", &tree));
  // 110,20,126,200 less the offset 10,20 gives 100,0,116,180.
  EXPECT_TRUE(SameRect(tree.rcVScroll, 100, 0, 116, 180));
  // Left, top and bottom are plain shifts of 0 by 10 or 20. The right edge is not: a shift alone
  // would give -10, but 90 is expected.
  EXPECT_TRUE(SameRect(tree.rcHeaderCtrl, -10, -20, 90, -20));
  // An all-zero hscroll stays zero instead of moving to -10,-20, so it can still be recognised as
  // empty. The control's own placement is not shifted either.
  EXPECT_TRUE(SameRect(tree.rcHScroll, 0, 0, 0, 0));
  EXPECT_TRUE(SameRect(tree.rcControl, 0, 0, 200, 300));
  // Item height and text colour come from Base; Tree has no keys for them.
  EXPECT_EQ(tree.nItemHeight, 18);
  EXPECT_EQ(tree.crText, 0x030201u);
  // A fourth number fills the top byte: 128 is 0x80, placed above the 0x030201 made from 1 2 3.
  EXPECT_EQ(tree.crSelectedBkg, 0x80030201u);
  EXPECT_EQ(tree.dwHeaderTextFormat, 32805u);
  const DWORD mask = JXTVT_SET_LAYOUT | JXTVT_SET_COLORS | JXTVT_SET_ITEMHEIGHT | JXTVT_SET_PLACEMENT |
                     JXTVT_SET_HEADER | JXTVT_SET_FLAGS;
  // Checks that all six bits are set while ignoring any others in dwSetMask.
  EXPECT_EQ(tree.dwSetMask & mask, mask);
  EXPECT_TRUE(tree.dwFlagsToRemove & JXTV_DYNAMIC_WINCONTROLS);
  EXPECT_TRUE(tree.dwFlagsToAdd & JXTV_ENABLEKEYBOARD);
  EXPECT_EQ(tree.pStandardDib, entry->GetStateDib(1));

  CJXTreeListViewTemplate dynamic;
  ASSERT_TRUE(ReadTreeListViewTemplate(entry, "Dynamic", &dynamic));
  EXPECT_EQ(dynamic.pVFaderTemplate, entry->FindTemplateRecord<CJXScrollBarTemplate>("V"));
  // The bar grows over both faders: 20 to 180, joined with 4 to 20 above and 180 to 196 below,
  // gives 4 to 196. The fader rectangles are then cleared, as the next two checks show.
  EXPECT_TRUE(SameRect(dynamic.rcVScroll, 100, 4, 116, 196));
  EXPECT_TRUE(SameRect(dynamic.rcFaderUp, 0, 0, 0, 0));
  EXPECT_TRUE(SameRect(dynamic.rcFaderDown, 0, 0, 0, 0));
  // The opposite of Tree, which names no dynamic scroll bar and has this flag in its remove set.
  // The flag must not be in both sets at once.
  EXPECT_TRUE(dynamic.dwFlagsToAdd & JXTV_DYNAMIC_WINCONTROLS);
  EXPECT_FALSE(dynamic.dwFlagsToRemove & JXTV_DYNAMIC_WINCONTROLS);
  EXPECT_TRUE(dynamic.dwExFlagsToAdd & JXTVX_CUSTOM_WINCONTROLS);

  // A null entry, name or target makes the reader return false instead of being dereferenced.
  EXPECT_FALSE(ReadTreeListViewTemplate(nullptr, "Tree", &tree));
  EXPECT_FALSE(ReadTreeListViewTemplate(entry, nullptr, &tree));
  EXPECT_FALSE(ReadTreeListViewTemplate(entry, "Tree", nullptr));
}

}  // namespace control_template_keys2_test
