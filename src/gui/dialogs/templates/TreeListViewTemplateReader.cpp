/*
 * Fills a tree list record from a section and its chain of base sections. The bases are read first
 * into the same record, so that each nearer section overwrites what it names and the bits in
 * dwSetMask add up over the chain. Within a section the order counts: bitmaps and scroll bar
 * templates come first, then flags, colours and placement, then the layout that needs the
 * placement, and late on the dynamic scroll step that reworks the layout. The set mask records
 * which groups of the record carry values.
 */
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

namespace tree_list_template_reader_impl {

// Bases are read section by section; a chain longer than this is a loop.
constexpr int kMaxBaseDepth = 16;
// DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS.
constexpr DWORD kDefaultHeaderTextFlags = 32805;

// Four zeros stand for "not given" in the layout keys.
bool IsAllZero(const RECT& rect) { return !rect.left && !rect.top && !rect.right && !rect.bottom; }

// Shifts a rectangle into the coordinate system whose zero point is origin: 10, 20, 110, 220 with
// origin 10, 20 becomes 0, 0, 100, 200.
void MoveRect(RECT& rect, const POINT& origin) {
  rect.left -= origin.x;
  rect.right -= origin.x;
  rect.top -= origin.y;
  rect.bottom -= origin.y;
}

void ReadLayout(const CJXTemplateSectionReader& keys, CJXTreeListViewTemplate& record) {
  RECT offset{};
  // "offset" switches the whole layout on. A section without it has its other layout keys ignored
  // and keeps the layout its base left in the record.
  if (!keys.ReadRect("offset", offset)) return;
  const POINT origin = {offset.left, offset.top};
  // The control area is the placement moved to zero, so rcPlacement must be read before this runs:
  // 5, 10, 205, 310 gives 0, 0, 200, 300.
  record.rcControl = {0, 0, record.rcPlacement.right - record.rcPlacement.left,
                      record.rcPlacement.bottom - record.rcPlacement.top};
  RECT rect{};
  if (keys.ReadRect("headctrl", rect)) {
    // A header given as all zeros becomes 100 wide with no height before the shift; with origin
    // 10, 20 it ends as -10, -20, 90, -20.
    record.rcHeaderCtrl = IsAllZero(rect) ? RECT{0, 0, 100, 0} : rect;
    MoveRect(record.rcHeaderCtrl, origin);
  }
  struct NamedRect {
    const char* key;
    RECT* target;
  };
  const NamedRect parts[] = {{"vscroll", &record.rcVScroll},       {"faderup", &record.rcFaderUp},
                             {"faderdown", &record.rcFaderDown},   {"hscroll", &record.rcHScroll},
                             {"faderleft", &record.rcFaderLeft},   {"faderright", &record.rcFaderRight},
                             {"foregroundclip", &record.rcForegroundClip}, {"treelist", &record.rcTreeList}};
  for (const NamedRect& part : parts) {
    RECT value{};
    // An absent or all-zero part leaves its target alone, so a value from a base section survives.
    if (!keys.ReadRect(part.key, value) || IsAllZero(value)) continue;
    MoveRect(value, origin);
    *part.target = value;
  }
  // A section with a fixed layout asks for the dynamic controls to be removed. The dynamic scroll
  // step in Read takes this back when a scroll template was named, and so has to run later.
  record.dwFlagsToRemove |= JXTV_DYNAMIC_WINCONTROLS;
  record.dwSetMask |= JXTVT_SET_LAYOUT;
}

// Calls itself for the base before reading its own keys. With depth starting at 0 and the limit at
// 16, at most 17 sections are read, which ends a chain that loops back on itself.
bool Read(CJXControlTemplateCacheEntry* entry, const char* name, CJXTreeListViewTemplate* record, int depth) {
  CJXTemplateSectionReader keys(entry, name);
  if (!entry || !name || !record || !keys.IsValid()) return false;

  std::string base;
  // A base that is named but not in the entry is passed over, and the result of the recursive read
  // is not used: the section is then read on top of whatever the record holds.
  if (depth < kMaxBaseDepth && keys.GetText("baseTemplate", base) && entry->FindTemplateIndex(base.c_str()) >= 0)
    Read(entry, base.c_str(), record, depth + 1);

  // These five pointers are assigned whether or not their key is there. A section without the key
  // gets the bitmap of the fallback name, not the one its base section chose.
  record->pStandardDib = keys.ReadDib("standardJXTLCViewDib", "dibStandard");
  record->pPressedDib = keys.ReadDib("pressedJXTLCViewDib", "dibPressed");
  record->pHiliteDib = keys.ReadDib("hiliteJXTLCViewDib", "dibHilite");
  record->pParentButtonsDib = keys.ReadDib("parentButtonsJXTLCViewDib", "dibStandard");
  record->pHeaderDib = keys.ReadDib("headerJXTLCViewDib", "dibStandard");

  std::string scroll;
  // Either bar's key sets the same bit, which the dynamic scroll step near the end tests.
  if (keys.GetText("DynamicHScroll.template", scroll)) {
    record->pHFaderTemplate = entry->FindTemplateRecord<CJXScrollBarTemplate>(scroll.c_str());
    record->dwSetMask |= JXTVT_SET_DYNAMICSCROLL;
  }
  if (keys.GetText("DynamicVScroll.template", scroll)) {
    record->pVFaderTemplate = entry->FindTemplateRecord<CJXScrollBarTemplate>(scroll.c_str());
    record->dwSetMask |= JXTVT_SET_DYNAMICSCROLL;
  }

  // Without the symbol table the read ends here and counts as a success. Everything below, plain
  // numbers and colours included, keeps its earlier values.
  if (!CJXTemplateSectionReader::HasNameTable()) return true;

  // Defaults go in before the keys, and all four masks are or-ed, so what a base section
  // contributed stays and this section adds to it.
  record->dwFlagsToAdd |= JXTV_ENABLEKEYBOARD | JXTV_MULTISELECT_MOUSE;
  record->dwFlagsToRemove |= JXTV_VARIABLEITEMHEIGHT;
  DWORD flags = 0;
  if (keys.ReadFlags("flagsToRemove", flags)) record->dwFlagsToRemove |= flags;
  if (keys.ReadFlags("flagsToAdd", flags)) record->dwFlagsToAdd |= flags;
  record->dwSetMask |= JXTVT_SET_FLAGS;
  if (keys.ReadFlags("extendedFlagsToRemove", flags)) record->dwExFlagsToRemove |= flags;
  if (keys.ReadFlags("extendedFlagsToAdd", flags)) record->dwExFlagsToAdd |= flags;
  record->dwSetMask |= JXTVT_SET_EXTENDEDFLAGS;

  // This one key opens the group of eight: a section that has just the vFader keys gets none of
  // them read.
  if (keys.Has("hFaderFlagsToAdd")) {
    keys.ReadFlags("hFaderExFlagsToAdd", record->dwHFaderExFlagsToAdd);
    keys.ReadFlags("hFaderExFlagsToRemove", record->dwHFaderExFlagsToRemove);
    keys.ReadFlags("hFaderFlagsToAdd", record->dwHFaderFlagsToAdd);
    keys.ReadFlags("hFaderFlagsToRemove", record->dwHFaderFlagsToRemove);
    keys.ReadFlags("vFaderExFlagsToAdd", record->dwVFaderExFlagsToAdd);
    keys.ReadFlags("vFaderExFlagsToRemove", record->dwVFaderExFlagsToRemove);
    keys.ReadFlags("vFaderFlagsToAdd", record->dwVFaderFlagsToAdd);
    keys.ReadFlags("vFaderFlagsToRemove", record->dwVFaderFlagsToRemove);
    record->dwSetMask |= JXTVT_SET_FADERFLAGS;
  }

  bool colors = false;
  // The |= keeps all fourteen reads running whatever the earlier ones gave. One present colour is
  // enough to set the shared bit.
  colors |= keys.ReadColor("textColor", record->crText);
  colors |= keys.ReadColor("backgroundColor", record->crBackground);
  colors |= keys.ReadColor("cmtColor", record->crComment);
  colors |= keys.ReadColor("selectedTextColor", record->crSelectedText);
  colors |= keys.ReadColor("alternativeTextColor", record->crAlternativeText);
  colors |= keys.ReadColor("lineColor", record->crLine);
  colors |= keys.ReadColor("frameColor", record->crFrame);
  colors |= keys.ReadColor("frameShadowColor", record->crFrameShadow);
  colors |= keys.ReadColor("dotFrameColor", record->crDotFrame);
  colors |= keys.ReadColor("inactiveTextColor", record->crInactiveText);
  // These four are backgrounds and take a fourth number, the alpha, into their top byte.
  colors |= keys.ReadColorWithAlpha("selectedBkgColor", record->crSelectedBkg);
  colors |= keys.ReadColorWithAlpha("selectedPassiveColor", record->crSelectedPassive);
  colors |= keys.ReadColorWithAlpha("alternativeBkgColor", record->crAlternativeBkg);
  colors |= keys.ReadColorWithAlpha("selectedTextBkgColor", record->crSelectedTextBkg);
  if (colors) record->dwSetMask |= JXTVT_SET_COLORS;

  if (keys.ReadFont("font", record->lfFont)) record->dwSetMask |= JXTVT_SET_FONT;

  if (keys.ReadRect("placement", record->rcPlacement)) {
    // The frame drawing values are set up along with a placement, and only for a record that has a
    // pGeneric.
    if (JXSkinBlitParams* generic = record->pGeneric) {
      RECT borders{};
      keys.ReadRect("borders", borders);
      // Borders and modes are defaults here: the "generic" group is read after them and can
      // override each one, "generic.borders" winning over "borders".
      generic->rcBorders = borders;
      generic->dwModeLeft = JXDIB_IMG_TILEY;
      generic->dwModeRight = JXDIB_IMG_TILEY;
      generic->dwModeTop = JXDIB_IMG_TILEX;
      generic->dwModeBottom = JXDIB_IMG_TILEX;
      generic->wCenterMode = JXDIB_IMG_STRETCH;
      keys.ReadSkinBlitParams("generic", *generic);
    }
    record->dwSetMask |= JXTVT_SET_PLACEMENT;
  }

  if (keys.ReadRect("placementParentClosed", record->rcParentClosed)) {
    // Cleared first, so that a closed rectangle of this section is never paired with an opened one
    // from a base.
    record->rcParentOpened = {0, 0, 0, 0};
    keys.ReadRect("placementParentOpened", record->rcParentOpened);
    record->dwSetMask |= JXTVT_SET_PARENTBUTTONS;
  }

  // Must follow the placement step, because the control area is computed from rcPlacement.
  ReadLayout(keys, *record);

  if (keys.ReadPair("minimumMainSize", record->sizeMinimumMain)) record->dwSetMask |= JXTVT_SET_MINSIZE;

  if (keys.ReadRect("headerPlacement", record->rcHeaderPlacement)) {
    // A new header placement resets the borders and the text flags to defaults instead of
    // inheriting them; the three state numbers keep inherited values when their keys are absent.
    record->rcHeaderBorders = {0, 0, 0, 0};
    keys.ReadRect("headerBorders", record->rcHeaderBorders);
    record->dwHeaderTextFormat = kDefaultHeaderTextFlags;
    keys.ReadFlags("headerTextFlags", record->dwHeaderTextFormat);
    keys.ReadInt("headerStates", record->nHeaderStates);
    keys.ReadInt("headerMouseOverState", record->nHeaderMouseOverState);
    keys.ReadInt("headerPressedState", record->nHeaderPressedState);
    record->dwSetMask |= JXTVT_SET_HEADER;
  }
  if (keys.ReadColor("headerTextColor", record->crHeaderText)) record->dwSetMask |= JXTVT_SET_HEADERCOLORS;
  if (keys.ReadColor("headerDividerColor", record->crHeaderDivider)) record->dwSetMask |= JXTVT_SET_HEADERCOLORS;
  if (keys.ReadFont("headerFont", record->lfHeaderFont)) record->dwSetMask |= JXTVT_SET_HEADERFONT;

  if (record->dwSetMask & JXTVT_SET_DYNAMICSCROLL) {
    // Moves the dynamic bit from the removal mask to the add mask and does the same for the custom
    // bit. Coming after ReadLayout and the flag keys, this wins over both.
    record->dwFlagsToAdd |= JXTV_DYNAMIC_WINCONTROLS;
    record->dwFlagsToRemove &= ~JXTV_DYNAMIC_WINCONTROLS;
    record->dwExFlagsToAdd |= JXTVX_CUSTOM_WINCONTROLS;
    record->dwExFlagsToRemove &= ~JXTVX_CUSTOM_WINCONTROLS;
    // The skinned bars draw their own arrows: the scroll areas take in the
    // arrow areas.
    record->rcVScroll.top = record->rcFaderUp.top;
    // With arrows at 0 to 16 and 184 to 200 around a bar at 16 to 184, the bar becomes 0 to 200.
    // The arrow areas are emptied afterwards, since their edges are needed until then.
    record->rcVScroll.bottom = record->rcFaderDown.bottom;
    record->rcHScroll.left = record->rcFaderLeft.left;
    record->rcHScroll.right = record->rcFaderRight.right;
    record->rcFaderUp = record->rcFaderDown = record->rcFaderLeft = record->rcFaderRight = RECT{0, 0, 0, 0};
  }

  if (keys.ReadPair("foregroundCorners", record->sizeForegroundCorners))
    record->dwSetMask |= JXTVT_SET_FOREGROUNDCORNERS;
  if (keys.ReadPair("bigIconSize", record->sizeBigIcon)) record->dwSetMask |= JXTVT_SET_BIGICONSIZE;
  keys.ReadInt("itemHeight", record->nItemHeight);
  // Tests the record and not the key, so a height inherited from a base sets the bit too, while 0
  // sets nothing.
  if (record->nItemHeight != 0) record->dwSetMask |= JXTVT_SET_ITEMHEIGHT;
  int indent = 0;
  if (keys.ReadInt("childIndent", indent)) {
    // An indent of 0 is stored but does not set the bit; a bit already set by a base stays, now
    // with the value 0.
    record->nChildIndent = indent;
    if (indent != 0) record->dwSetMask |= JXTVT_SET_CHILDINDENT;
  }
  return true;
}

}  // namespace tree_list_template_reader_impl

bool ReadTreeListViewTemplate(CJXControlTemplateCacheEntry* entry, const char* name,
                              CJXTreeListViewTemplate* record) {
  // Depth 0 is the section asked for; each base adds one.
  return tree_list_template_reader_impl::Read(entry, name, record, 0);
}
