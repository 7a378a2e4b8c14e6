/*
 * Turns a style file and its bitmaps into filled-in creation templates for dialogs, frames,
 * statics, buttons, faders, edits, combo boxes, peak meters, knobs and spin buttons. A fixed key
 * table gives names and defaults, and m_Values runs parallel to it, so a value is found by the
 * index of its key. LoadStyle loads the bitmaps, then overwrites the values in table order and
 * sets up the edit frame partway. The Fill methods pick a recipe by type number, look values up by
 * key name and write them into the caller's record. They return 1 when they filled it, or 0 with
 * the record untouched when it is null or the type is not theirs.
 */
#include "gui/controls/factory/CJXPirv_CreateCtrl.h"

#include "gui/controls/button/UniButtonFlags.h"
#include "gui/controls/frame/ColorFrameFlags.h"
#include "gui/controls/static/StaticFlags.h"
#include "gui/dialogs/beauty/BeautyDialogFlags.h"
#include "gui/dialogs/templates/CJXComboBoxTemplate.h"
#include "gui/dialogs/templates/CJXDialogSkinInfo.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXKnobTemplate.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"

#include <cstdio>
#include <cstring>
#include <string>

// The order is normal, pressed, disabled, highlighted. LoadStyle puts these four in slots 0 to 3
// and its own four dialog bitmap arguments, in the same order, in slots 4 to 7, so reordering the
// entries here would swap button states.
const char* const CJXPirv_CreateCtrl::kDefaultBitmaps[4] = {
    "jxgui.4.0/vcr/jxgui4_0_default_vcr.bmp", "jxgui.4.0/vcr/jxgui4_0_default_down_vcr.bmp",
    "jxgui.4.0/vcr/jxgui4_0_default_dis_vcr.bmp", "jxgui.4.0/vcr/jxgui4_0_default_high_vcr.bmp"};

namespace pirv_create_impl {

using K = CJXPirv_CreateCtrl::StyleKey;

// The default is four integers in the order left, top, right, bottom. Right and bottom are edges,
// not sizes: "0 40 100 50" is an area 100 wide and 10 high.
K R(const char* key, const char* def) { return K{K::kRect, key, def}; }
// The default is red, green and blue in decimal, so "217 220 224" becomes RGB(217, 220, 224).
K C(const char* key, const char* def) { return K{K::kColor, key, def}; }
// A font has two defaults, the face name and a string of attributes, because it is read through
// two keys. The attribute key stays null here and is filled in by StyleKeys, which derives it from
// the face key.
K F(const char* key, const char* face, const char* attributes) {
  return K{K::kFont, key, face, nullptr, attributes};
}

// The edit frame is set up once this key is read, before the spin values.
constexpr const char* kLastEditKey = "edit_default_bkgcolor";

// Builds a fresh table on each call. StyleKeys calls it twice and pairs the results by position,
// so the content and order must not vary between calls. Order also matters to LoadStyle: the edit
// placement and margins have to stand before kLastEditKey, or the edit frame would be built from
// the values held before the load.
std::vector<K> MakeStyleKeys() {
  // Placements are areas inside the bitmaps and margins are distances from the four edges. A
  // lookup with an unknown name gives zeros rather than an error, so a key renamed here must also
  // be renamed in the Fill methods, including the button text colours, whose names are joined from
  // two parts there.
  std::vector<K> keys = {
      // dialog colours
      C("dialog_bkgcolor", "217 220 224"), C("texmap_caption_textcolor", "95 104 117"),
      C("texmap_caption_inactive_textcolor", "187 187 187"),
      // frame placements
      R("frame_velder_placement", "0 40 100 50"), R("frame_tipwindow_placement", "12 303 32 313"),
      R("frame_subline_placement", "0 50 100 80"), R("frame_default_placement", "0 80 100 130"),
      R("frame_nocaption_placement", "0 98 100 130"), R("frame_horizontalline_placement", "50 204 100 206"),
      R("frame_verticalline_placement", "0 253 2 301"), R("frame_graph_placement", "0 130 50 155"),
      R("frame_black_placement", "50 130 100 155"),
      // frame margins
      R("frame_velder_margins", "2 2 2 2"), R("frame_tipwindow_margins", "2 2 2 2"),
      R("frame_default_margins", "5 20 5 5"), R("frame_nocaption_margins", "5 5 5 5"),
      R("frame_graph_margins", "7 7 7 7"),
      // frame font and colours
      F("frame_default_font", "Arial", "14 700 0 0"), C("frame_default_textcolor", "80 96 124"),
      C("frame_client_color", "75 75 76"), C("frame_graph_interiorcolor", "76 81 86"),
      C("frame_black_interiorcolor", "0 0 0"),
      // static placements and margins
      R("static_info_placement", "0 155 100 175"), R("static_subline_placement", "124 187 138 212"),
      R("static_status_placement", "100 187 114 206"), R("static_step1_placement", "80 258 110 288"),
      R("static_step2_placement", "110 258 140 288"), R("static_step3_placement", "140 258 170 288"),
      R("static_step4_placement", "170 258 200 288"), R("static_info_margins", "10 0 10 0"),
      R("static_subline_margins", "4 0 4 0"), R("static_subline_textmargins", "2 5 2 0"),
      R("static_status_textmargins", "3 3 3 3"),
      // static fonts and colours
      F("static_default_font", "Arial", "14 700 0 0"), F("static_defaultsmall_font", "MS Sans Serif", "14 0 0 0"),
      F("static_info_font", "MS Sans Serif", "14 400 0 0"), F("static_status_font", "MS Sans Serif", "14 400 0 0"),
      C("static_default_textcolor", "105 115 145"), C("static_default_activetextcolor", "6 13 39"),
      C("static_info_textcolor", "0 0 0"), C("static_status_textcolor", "0 0 0"),
      // button placements
      R("button_subline_placement", "100 67 150 92"), R("button_tab_placement", "114 187 124 210"),
      R("button_default_placement", "150 68 200 91"), R("button_default_secondplacement", "150 352 200 375"),
      R("button_defaultsmall_placement", "151 41 199 61"), R("button_doubleframe_placement", "101 41 149 66"),
      R("button_doubleframe_secondplacement", "101 353 149 378"), R("button_checkbox_placement", "108 97 150 117"),
      R("button_checkbox_secondplacement", "8 55 50 75"), R("button_sublinecheckbox_placement", "58 357 100 377"),
      R("button_radio_placement", "157 96 200 116"), R("button_radio_secondplacement", "57 54 100 74"),
      // image button placements
      R("button_home_placement", "1 1 39 39"), R("button_rewind_placement", "39 1 77 39"),
      R("button_stop_placement", "78 1 116 39"), R("button_play_placement", "119 0 159 40"),
      R("button_fastforward_placement", "162 1 200 39"), R("button_stepforward_placement", "124 288 162 326"),
      R("button_stepback_placement", "85 288 123 326"), R("button_pause_placement", "46 288 84 326"),
      R("button_recordstop_placement", "106 213 152 257"), R("button_record_placement", "153 213 199 257"),
      R("button_close_placement", "139 188 163 207"), R("button_minimize_placement", "101 142 125 161"),
      R("button_maximize_placement", "127 142 151 161"), R("button_restore_placement", "56 225 80 244"),
      R("button_browse_placement", "164 187 200 212"), R("button_minus_placement", "82 215 104 235"),
      R("button_plus_placement", "82 237 104 257"), R("button_moveup_placement", "23 328 110 351"),
      R("button_movedown_placement", "112 328 199 351"), R("button_previous_placement", "110 162 155 187"),
      R("button_next_placement", "155 162 200 187"), R("button_scrollleft_placement", "0 210 16 224"),
      R("button_scrollright_placement", "34 210 50 224"), R("button_scrollup_placement", "16 253 30 269"),
      R("button_scrolldown_placement", "16 287 30 303"),
      // button margins
      R("button_subline_margins", "10 0 10 0"), R("button_subline_textmargins", "5 0 5 0"),
      R("button_subline_focusmargins", "4 4 4 4"), R("button_default_focusmargins", "4 3 4 3"),
      R("button_defaultsmall_textmargins", "3 0 3 0"), R("button_defaultsmall_focusmargins", "3 2 3 2"),
      R("button_doubleframe_focusmargins", "4 3 4 3"), R("button_checkbox_margins", "15 15 0 0"),
      R("button_checkbox_textmargins", "17 -1 0 0"), R("button_checkbox_focusmargins", "15 0 0 6"),
      R("button_radio_margins", "15 15 0 0"), R("button_radio_textmargins", "18 0 0 0"),
      R("button_tab_margins", "4 0 4 0"),
      // button font and colours
      F("button_subline_font", "Arial", "14 700 0 0"), C("button_subline_textcolor", "196 210 223"),
      C("button_subline_textcolorpressed", "255 255 255"), C("button_subline_textcolordisabled", "80 96 124"),
      C("button_subline_textcolorhighlighted", "255 255 255"), C("button_default_textcolor", "125 138 152"),
      C("button_default_textcolorpressed", "255 255 255"), C("button_default_textcolordisabled", "192 192 192"),
      C("button_default_textcolorhighlighted", "255 255 255"),
      // combo box
      R("combo_default_placement", "152 143 199 162"), R("combo_default_buttonplacement", "180 143 199 162"),
      F("combo_default_font", "Arial", "14 0 0 0"), C("combo_default_textcolor", "74 79 105"),
      C("combo_default_textcolorselected", "74 79 105"), C("combo_default_textcolordisabled", "128 128 128"),
      C("combo_default_menucolor", "243 244 248"), C("combo_default_menucolorselected", "222 225 230"),
      // fader placements
      R("fader_horizontal_placement", "0 190 50 210"), R("fader_vertical_placement", "0 324 20 374"),
      R("fader_playposition_placement", "0 189 50 210"), R("fader_horizontal_defaultplacement", "10 190 40 210"),
      R("fader_vertical_defaultplacement", "0 334 20 364"), R("fader_horizontal_thumbplacement", "0 238 26 253"),
      R("fader_vertical_thumbplacement", "44 250 59 276"), R("fader_playposition_thumbplacement", "50 205 80 225"),
      R("fader_slidehorz_placement", "50 190 100 204"), R("fader_slidehorz_thumbplacement", "26 238 47 250"),
      R("fader_slidevert_placement", "2 253 16 303"), R("fader_slidevert_thumbplacement", "0 303 12 324"),
      R("fader_scrollhorz_placement", "16 210 34 224"), R("fader_scrollhorz_thumbplacement", "0 224 50 238"),
      R("fader_scrollvert_placement", "16 269 30 287"), R("fader_scrollvert_thumbplacement", "30 253 44 303"),
      // fader margins
      R("fader_horizontal_margins", "10 0 10 0"), R("fader_vertical_margins", "0 5 0 5"),
      R("fader_horizontal_thumbmargins", "2 0 1 0"), R("fader_vertical_thumbmargins", "0 2 0 2"),
      R("fader_slidehorz_margins", "10 0 10 0"), R("fader_slidevert_margins", "0 10 0 10"),
      R("fader_scrollhorz_margins", "5 0 5 0"), R("fader_scrollhorz_thumbmargins", "1 0 1 0"),
      R("fader_scrollvert_margins", "0 5 0 5"), R("fader_scrollvert_thumbmargins", "0 1 0 1"),
      // edit
      R("edit_default_placement", "101 118 179 142"), R("edit_default_margins", "4 2 5 3"),
      F("edit_default_font", "MS Sans Serif", "8 0 0 0"), C("edit_default_textcolor", "0 0 0"),
      C("edit_default_bkgcolor", "248 247 252"),
      // spin button
      R("spin_edit_upplacement", "183 118 199 128"), R("spin_edit_downplacement", "183 131 199 142"),
      R("spin_embedded_upplacement", "183 121 197 129"), R("spin_embedded_downplacement", "183 130 197 139"),
      R("spin_edit_upmargins", "0 3 5 0"), R("spin_edit_downmargins", "0 0 5 3"),
      R("spin_edit_correction", "0 0 0 1"),
      // peak meter and knob
      R("peak_default_placement", "0 175 96 190"), R("peak_default_margins", "2 0 4 0"),
      R("knob_default_placement", "200 252 237 289")};
  return keys;
}

// Moves the four edges inwards by the margins. Nothing is clamped, so margins larger than the
// rectangle give one with its right edge left of its left edge. For example {0, 50, 100, 80} inset
// by {2, 2, 2, 2} gives {2, 52, 98, 78}.
RECT Inset(const RECT& r, const RECT& by) {
  return RECT{r.left + by.left, r.top + by.top, r.right - by.right, r.bottom - by.bottom};
}

}  // namespace pirv_create_impl

// Returns the one table shared by all instances, built on the first call. The key entries hold
// bare pointers into attributeNames, which is why those strings are static, are complete before
// the keys are built and are not changed afterwards; adding a name later could move the strings
// and leave the pointers dangling.
const std::vector<CJXPirv_CreateCtrl::StyleKey>& CJXPirv_CreateCtrl::StyleKeys() {
  // A font's attribute key is its face key's stem with "_fontstyle".
  static const std::vector<std::string> attributeNames = [] {
    std::vector<std::string> names;
    for (const StyleKey& k : pirv_create_impl::MakeStyleKeys()) {
      // Skipping other kinds makes this list hold one name per font, in table order, which is what
      // the second pass counts on.
      if (k.kind != StyleKey::kFont) continue;
      std::string stem(k.key);
      // Relies on the font key ending in "_font": five characters are cut without a check.
      // "frame_default_font" has 18 characters, is cut to the 13 of "frame_default" and becomes
      // "frame_default_fontstyle". A key shorter than five characters would wrap the unsigned
      // subtraction.
      stem.resize(stem.size() - std::strlen("_font"));
      names.push_back(stem + "_fontstyle");
    }
    return names;
  }();
  static const std::vector<StyleKey> keys = [] {
    std::vector<StyleKey> all = pirv_create_impl::MakeStyleKeys();
    // Counts fonts, not table entries. It advances once per font key, in step with the first pass,
    // so the nth font gets the nth attribute name.
    size_t font = 0;
    for (StyleKey& k : all)
      if (k.kind == StyleKey::kFont) k.attributeKey = attributeNames[font++].c_str();
    return all;
  }();
  return keys;
}

CJXPirv_CreateCtrl::CJXPirv_CreateCtrl() {
  const auto& keys = StyleKeys();
  // One value per key, at the same index. Find depends on the two sizes matching, since it indexes
  // m_Values with a position found in the key table.
  m_Values.resize(keys.size());
  // Before a load every value is its default, as a style file without keys
  // would give.
  for (size_t i = 0; i < keys.size(); ++i) {
    StyleValue& v = m_Values[i];
    const StyleKey& k = keys[i];
    if (k.kind == StyleKey::kRect) {
      // The zeros matter when a default holds fewer than four numbers: sscanf leaves the remaining
      // variables alone, and they must not be uninitialised.
      int l = 0, t = 0, r = 0, b = 0;
      std::sscanf(k.defaultValue, "%d %d %d %d", &l, &t, &r, &b);
      v.rect = RECT{l, t, r, b};
    } else if (k.kind == StyleKey::kColor) {
      int r = 0, g = 0, b = 0;
      std::sscanf(k.defaultValue, "%d %d %d", &r, &g, &b);
      // RGB packs red into the lowest byte, so "217 220 224" is stored as 0x00E0DCD9.
      v.color = RGB(r, g, b);
    }
  }
}

CJXPirv_CreateCtrl::~CJXPirv_CreateCtrl() {
  // The window is destroyed here while m_EditFrame is still a complete object, as member
  // destructors run after this body. The handle is tested because the frame may have no window at
  // this point.
  if (m_EditFrame.m_hWnd) m_EditFrame.DestroyWindow();
}

// Compares names one by one from the start of the table and returns the value at the matching
// index, or null for a null or unknown key. With duplicate names the first would win. The pointer
// refers to the stored value itself, so a later LoadStyle changes what it points to.
const CJXPirv_CreateCtrl::StyleValue* CJXPirv_CreateCtrl::Find(const char* key) const {
  if (!key) return nullptr;
  const auto& keys = StyleKeys();
  for (size_t i = 0; i < keys.size(); ++i)
    if (std::strcmp(keys[i].key, key) == 0) return &m_Values[i];
  return nullptr;
}

// An unknown or null key gives a shared empty rectangle, so callers need no null test, but a
// misspelt key shows up only as a missing picture or zero margins. The kind of the key is not
// compared: pass only keys declared with R. The reference is to live storage, and a later load
// changes its content.
const RECT& CJXPirv_CreateCtrl::StyleRect(const char* key) const {
  static const RECT kNone{0, 0, 0, 0};
  const StyleValue* v = Find(key);
  return v ? v->rect : kNone;
}

// Zero, the fallback for an unknown key, is also the COLORREF for black, so a caller cannot tell a
// misspelt key from a style that asks for black.
COLORREF CJXPirv_CreateCtrl::StyleColor(const char* key) const {
  const StyleValue* v = Find(key);
  return v ? v->color : 0;
}

// An unknown key gives a LOGFONT with every field zero and an empty face name. As with StyleRect,
// the result refers to shared storage, so copy it if it has to survive a reload unchanged.
const LOGFONT& CJXPirv_CreateCtrl::StyleFont(const char* key) const {
  static const LOGFONT kNone{};
  const StyleValue* v = Find(key);
  return v ? v->font : kNone;
}

// Reports the result that ReadStyleValue stored for the key, which lets a caller distinguish a
// reported read from a value that merely happens to equal the default. Unknown and null keys give
// false.
bool CJXPirv_CreateCtrl::WasRead(const char* key) const {
  const StyleValue* v = Find(key);
  return v && v->read;
}

// Picks the reader by kind and passes it the table's default along with the key. The reader's
// result goes into value.read, which WasRead returns later.
void CJXPirv_CreateCtrl::ReadStyleValue(const StyleKey& key, StyleValue& value) {
  // Reads try the window's section, then the product's fallback section.
  switch (key.kind) {
    case StyleKey::kRect:
      value.read = ReadRectValue(value.rect, key.defaultValue, key.key, "", "", kFallbackSection);
      break;
    case StyleKey::kColor:
      value.read = ReadColorValue(value.color, key.defaultValue, key.key, "", "", kFallbackSection);
      break;
    case StyleKey::kFont:
      // Fonts need both key names and both defaults, for instance "static_info_font" with "MS Sans
      // Serif" and "static_info_fontstyle" with "14 400 0 0". The attribute key is valid here
      // because the keys come from StyleKeys, not straight from MakeStyleKeys.
      value.read = ReadFontValueWithAlternative(value.font, key.defaultValue, key.defaultAttributes, key.key,
                                                key.attributeKey, "", "", kFallbackSection);
      break;
  }
}

// Returns 0 if the bitmaps cannot be loaded and 1 otherwise; a key whose read reports failure does
// not fail the load, and WasRead tells about it. Records filled before a reload do not follow the
// new style by themselves, since their colours and rectangles were taken at fill time.
int CJXPirv_CreateCtrl::LoadStyle(const char* name, CWnd* owner, DWORD flags, const char* styleIni,
                                  const char* folder, const char* dialogBitmap, const char* dialogPressed,
                                  const char* dialogDisabled, const char* dialogHighlighted) {
  // Slots 0 to 3 hold the built-in names and slots 4 to 7 the caller's dialog bitmaps, each group
  // as normal, pressed, disabled, highlighted.
  const char* defaults[kBitmapCount] = {kDefaultBitmaps[0], kDefaultBitmaps[1], kDefaultBitmaps[2],
                                        kDefaultBitmaps[3], dialogBitmap,       dialogPressed,
                                        dialogDisabled,     dialogHighlighted};
  // Loading comes first because SetUpEditFrame, called from the loop below, needs the normal
  // bitmap. Leaving here on failure also keeps the earlier style values as they were.
  if (!LoadBitmaps(name, owner, flags, kFallbackSection, styleIni, folder, defaults)) return 0;
  const auto& keys = StyleKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    ReadStyleValue(keys[i], m_Values[i]);
    // Fires once per load, at the entry whose name matches. If that key were removed from the
    // table or renamed on one side only, the edit frame would no longer be set up and nothing
    // would report it.
    if (std::strcmp(keys[i].key, pirv_create_impl::kLastEditKey) == 0) SetUpEditFrame();
  }
  return 1;
}

// Applies the edit placement and margins twice: to the frame object owned here and to the template
// record that FillEditRecord hands to edits. Both take the same flags and bitmap, so a change to
// one side belongs in the other as well.
void CJXPirv_CreateCtrl::SetUpEditFrame() {
  const RECT& place = StyleRect("edit_default_placement");
  const RECT& m = StyleRect("edit_default_margins");
  const DWORD flags = JXCOLF_FLG_GRAPHIC | JXCOLF_FLG_NOCAPTION;
  m_EditFrame.SetFrameFlags(flags);
  // An empty placement, meaning a width or height of zero or less, is passed as a null pointer
  // instead of a rectangle. The default "101 118 179 142" is 78 by 24 and is passed as it is.
  m_EditFrame.SetFrameGraphic(Picture(kDefault), ::IsRectEmpty(&place) ? nullptr : &place, m.left, m.top, m.right,
                              m.bottom);
  // Edits build their own frame from the same values.
  m_EditFrameRecord = CJXColorFrameTemplate();
  m_EditFrameRecord.dwOptions = 0x8 /* set flags */ | JXCOLF_OPT_GRAPHICS;
  m_EditFrameRecord.dwFlags = flags;
  m_EditFrameRecord.pGraphicsDib = Picture(kDefault);
  m_EditFrameRecord.rcGraphicsPlacement = place;
  m_EditFrameRecord.rcGraphicsMargins = m;
}

// ---------------------------------------------------------------- hooks

int CJXPirv_CreateCtrl::FillDialogRecord(int type, CJXDialogSkinInfo* record) {
  if (!record || type != 1001) return 0;
  record->dwSkinFlags |= JXBDLG_PIRVDEFAULT_FLAGS;
  record->crBackground = StyleColor("dialog_bkgcolor");
  // A mark of what was filled; applying the skin reads these two values
  // under its own initialisation option only.
  record->dwOptions |= 0x400;
  return 1;
}

// The lambdas write two separate sets of fields with similar names: graphics fills the
// pGraphicsDib set, a picture with margins, and single fills the pGraphicDib set, one picture with
// a mode. The matching option bits, JXCOLF_OPT_GRAPHICS and JXCOLF_OPT_GRAPHIC, are set by the
// cases or by solidGraph, so a new case must set the bit for the set it uses.
int CJXPirv_CreateCtrl::FillColorFrameRecord(int type, CJXColorFrameTemplate* record) {
  using pirv_create_impl::Inset;
  if (!record) return 0;
  constexpr DWORD kSetFlags = 0x8;
  auto graphics = [&](const char* placement, const char* margins) {
    record->pGraphicsDib = Picture(kDefault);
    record->rcGraphicsPlacement = StyleRect(placement);
    record->rcGraphicsMargins = StyleRect(margins);
  };
  auto single = [&](const RECT& rect, DWORD mode) {
    record->pGraphicDib = Picture(kDefault);
    record->rcGraphicPlacement = rect;
    // Assigned, not ORed, so a mode already in the record is replaced.
    record->dwGraphicFlags = mode;
  };
  // Types 1008 and 1009 share this recipe and differ in colour and placement. They can share one
  // set of margins because their default pictures are both 50 by 25; margins of 7 leave an
  // interior of 36 by 11. Background and transparency take the same colour.
  auto solidGraph = [&](const char* colour, const char* placement) {
    record->dwOptions |= kSetFlags | JXCOLF_OPT_BKGCOLOR | JXCOLF_OPT_TRANSPARENCY | JXCOLF_OPT_GRAPHICS;
    record->dwFlags |= JXCOLF_FLG_GRAPHIC | JXCOLF_FLG_SOLID;
    record->crBackground = record->crTransparency = StyleColor(colour);
    graphics(placement, "frame_graph_margins");
  };
  switch (type) {
    case 1:
      record->dwOptions |= kSetFlags | JXCOLF_OPT_GRAPHICS | JXCOLF_OPT_SETFONT;
      record->dwFlags |= JXCOLF_FLG_GRAPHIC;
      graphics("frame_default_placement", "frame_default_margins");
      record->lfFont = StyleFont("frame_default_font");
      record->crCaption = StyleColor("frame_default_textcolor");
      return 1;
    case 1001:
      record->dwOptions |= kSetFlags | JXCOLF_OPT_FRAMECOLOR;
      record->dwFlags |= JXCOLF_FLG_SIMPLE;
      record->crFrame = StyleColor("frame_client_color");
      // Type 1001 is type 1002 plus a simple frame in the client colour. Falling through means
      // that a change to the case below alters both types.
      [[fallthrough]];
    case 1002:
      record->dwOptions |= kSetFlags | JXCOLF_OPT_GRAPHICS;
      record->dwFlags |= JXCOLF_FLG_GRAPHIC;
      graphics("frame_velder_placement", "frame_velder_margins");
      return 1;
    case 1003:
      record->dwOptions |= kSetFlags | JXCOLF_OPT_GRAPHIC | JXCOLF_OPT_GRAPHICS;
      record->dwFlags |= JXCOLF_FLG_GRAPHIC | JXCOLF_FLG_SOLID;
      // The single picture is the inside of the area that graphics uses as a whole. With the
      // defaults, "0 50 100 80" less margins of 2 gives {2, 52, 98, 78}. Both calls must use the
      // same margins, or the interior would overlap the borders or leave a strip out.
      single(Inset(StyleRect("frame_subline_placement"), StyleRect("frame_velder_margins")), 3);
      graphics("frame_subline_placement", "frame_velder_margins");
      return 1;
    case 1005:
      record->dwOptions |= kSetFlags | JXCOLF_OPT_GRAPHICS;
      record->dwFlags |= JXCOLF_FLG_GRAPHIC;
      graphics("frame_nocaption_placement", "frame_nocaption_margins");
      return 1;
    case 1006:
    case 1007:
      record->dwOptions |= kSetFlags | JXCOLF_OPT_GRAPHIC;
      record->dwFlags |= JXCOLF_FLG_AS_LINE | JXCOLF_FLG_RESIZE;
      // The two lines differ in picture and mode. By default the vertical one is 2 wide and 48
      // high and the horizontal one is 50 wide and 2 high, so the mode has to change together with
      // the placement.
      if (type == 1006)
        single(StyleRect("frame_verticalline_placement"), 4);
      else
        single(StyleRect("frame_horizontalline_placement"), 2);
      return 1;
    case 1008:
      solidGraph("frame_graph_interiorcolor", "frame_graph_placement");
      return 1;
    case 1009:
      solidGraph("frame_black_interiorcolor", "frame_black_placement");
      return 1;
    case 1010:
      record->dwOptions |= kSetFlags | JXCOLF_OPT_GRAPHICS;
      record->dwFlags |= JXCOLF_FLG_GRAPHIC | JXCOLF_FLG_SOLID;
      graphics("frame_tipwindow_placement", "frame_tipwindow_margins");
      return 1;
    default:
      return 0;
  }
}

// The lambdas each fill one group of fields, and generic, font, background and textOffsets also
// set the option bit that goes with their group. A case calls init first and then adds the groups
// it needs; fields of groups it leaves out keep what the caller had in them.
int CJXPirv_CreateCtrl::FillStaticRecord(int type, CJXStaticTemplate* record) {
  if (!record) return 0;
  constexpr DWORD kPlainFlags = JXS_GETTEXT | JXS_USER_BACKGRND | JXS_MULTILINE | JXS_UPDATE_WINDOW;  // 0x8811
  constexpr DWORD kPictureFlags = JXS_MULTILINE | JXS_BITMAP_SIZE | JXS_GENERIC_GRAPHICS;            // 0x5800
  auto init = [&](DWORD flags) {
    record->dwOptions |= JXS_OPT_INIT;
    record->dwFlags |= flags;
    record->nTextHeight = 11;
  };
  auto generic = [&](const char* margins) {
    record->dwOptions |= JXS_OPT_PREGENERIC;
    record->rcGenericOffset = StyleRect(margins);
    record->dwGenericType = 1;
  };
  auto picture = [&](const char* placement) {
    record->pBackgroundDib = Picture(kDefault);
    record->rcPlacement = StyleRect(placement);
  };
  auto font = [&](const char* key) {
    record->dwOptions |= JXS_OPT_SETFONT;
    record->lfFont = StyleFont(key);
  };
  auto background = [&] {
    record->dwOptions |= JXS_OPT_BKGCOLOR;
    record->crBackground = StyleColor("dialog_bkgcolor");
  };
  auto textOffsets = [&](const char* key) {
    record->dwOptions |= JXS_OPT_SETTEXTOFFSET;
    record->rcTextOffset = StyleRect(key);
  };
  switch (type) {
    case 1:
    case 1002:
      init(kPlainFlags);
      record->crText = StyleColor("static_default_textcolor");
      background();
      // The font is the one difference between types 1 and 1002; colours, flags and background are
      // common to both.
      font(type == 1 ? "static_default_font" : "static_defaultsmall_font");
      record->dwOptions |= JXS_OPT_ACTIVECOLOR;
      record->crActive = StyleColor("static_default_activetextcolor");
      return 1;
    case 1003:
      init(kPlainFlags);
      generic("static_info_margins");
      record->crText = StyleColor("static_info_textcolor");
      font("static_info_font");
      background();
      return 1;
    case 1004:
      init(kPictureFlags);
      generic("static_subline_margins");
      // The text colour comes from a button key, so restyling the text of subline buttons
      // recolours this static too.
      record->crText = StyleColor("button_subline_textcolor");
      picture("static_subline_placement");
      font("static_default_font");
      textOffsets("static_subline_textmargins");
      return 1;
    case 1005:
      // Differs from type 1004 in its flags by JXS_UPDATE_WINDOW. It also borrows the subline
      // margins, while its picture, font, text offsets and colour have keys of their own.
      init(kPictureFlags | JXS_UPDATE_WINDOW);
      generic("static_subline_margins");
      record->crText = StyleColor("static_status_textcolor");
      picture("static_status_placement");
      font("static_status_font");
      textOffsets("static_status_textmargins");
      return 1;
    case 1006:
    case 1007:
    case 1008:
    case 1009: {
      static const char* const kSteps[] = {"static_step1_placement", "static_step2_placement",
                                           "static_step3_placement", "static_step4_placement"};
      init(JXS_BITMAP_SIZE);
      // init can only add bits, so JXS_GETTEXT has to be cleared separately in case the caller's
      // record arrives with it set. These types get a picture and no font or colour.
      record->dwFlags &= ~JXS_GETTEXT;
      // The four types must stay consecutive and in the order of kSteps. Type 1008 gives index 2,
      // which is "static_step3_placement".
      picture(kSteps[type - 1006]);
      return 1;
    }
    default:
      return 0;
  }
}

// Looks in the image button table first, then handles the tab, type 1033, and last the text button
// table. The type numbers do not overlap, so at most one recipe runs. Numbers in none of the
// three, such as 1005 or 1007, give 0.
int CJXPirv_CreateCtrl::FillButtonRecord(int type, CJXUniButtonTemplate* record) {
  if (!record) return 0;
  struct ImageButton {
    int type;
    const char* placement;
  };
  // Matched by the type number, not by position, so rows may be reordered. The numbering does not
  // follow the style table: plus is 1023 and comes before minus, 1024, though their keys are
  // declared the other way round.
  static const ImageButton kImages[] = {
      {1008, "button_home_placement"},        {1009, "button_rewind_placement"},
      {1010, "button_stop_placement"},        {1011, "button_play_placement"},
      {1012, "button_fastforward_placement"}, {1013, "button_stepforward_placement"},
      {1014, "button_stepback_placement"},    {1015, "button_pause_placement"},
      {1016, "button_record_placement"},      {1017, "button_recordstop_placement"},
      {1018, "button_close_placement"},       {1019, "button_minimize_placement"},
      {1020, "button_maximize_placement"},    {1021, "button_restore_placement"},
      {1022, "button_browse_placement"},      {1023, "button_plus_placement"},
      {1024, "button_minus_placement"},       {1025, "button_moveup_placement"},
      {1026, "button_movedown_placement"},    {1027, "button_previous_placement"},
      {1028, "button_next_placement"},        {1029, "button_scrollleft_placement"},
      {1030, "button_scrollright_placement"}, {1031, "button_scrollup_placement"},
      {1032, "button_scrolldown_placement"}};

  // The standard, pressed and disabled pictures share one placement, so a button's three states
  // have to lie at the same coordinates in the three bitmaps.
  auto bitmaps = [&](const char* placement, bool pressedAndDisabled) {
    record->dwOptions |= JXB_OPT_INIT;
    record->pStandardDib = Picture(kDefault);
    if (pressedAndDisabled) {
      record->pPressedDib = Picture(kPressed);
      record->pDisabledDib = Picture(kDisabled);
    }
    record->rcPlacement = StyleRect(placement);
  };
  // The highlighted picture has a rectangle field of its own, but callers pass the same placement
  // as for the other states.
  auto hilite = [&](const char* placement) {
    record->dwOptions |= JXB_OPT_MOUSEOVERSTATE;
    record->pHiliteDib = Picture(kHighlighted);
    record->rcHilitePlacement = StyleRect(placement);
  };
  auto focus = [&](const char* margins, const char* colour) {
    record->dwOptions |= JXB_OPT_BORDERSTYLESTRUCT;
    record->focusFrame.wStyle = 16;
    record->focusFrame.rcInsets = StyleRect(margins);
    record->focusFrame.crColor = StyleColor(colour);
    record->borderValues.wWidth = 1;  // one border line
  };
  // Has to run after the flags are complete, because JXB_COLORBUTTON may come from the caller's
  // record or from the recipe. When it is set, JXB_GETTEXT is taken away again, even if a text
  // recipe has just added it.
  auto finish = [&] {
    if (record->dwFlags & JXB_COLORBUTTON) record->dwFlags &= ~JXB_GETTEXT;
    return 1;
  };

  for (const ImageButton& image : kImages) {
    if (image.type != type) continue;
    // Types 1008 to 1026 keep this value. Types 1027 and 1028 use one without bit 0x10000000 and
    // also get a focus frame below, and types 1029 to 1032, the scroll arrows, add bit 0x4000.
    DWORD flags = 0xF0000008;
    if (type == 1027 || type == 1028) flags = 0xE0000008;
    if (type >= 1029) flags = 0xF0004008;
    // Clearing JXB_GETTEXT before the OR removes a bit the caller may have set, while the caller's
    // other flags stay.
    record->dwFlags = (record->dwFlags & ~JXB_GETTEXT) | flags;
    record->dwExtendedFlags |= 0x5;
    bitmaps(image.placement, true);
    hilite(image.placement);
    if (type == 1027 || type == 1028) focus("button_subline_focusmargins", "button_subline_textcolor");
    return finish();
  }

  // The text buttons.
  struct TextButton {
    int type;
    DWORD flags;
    const char* margins;    // generic offsets, or null
    const char* placement;
    bool subline;           // the subline colours instead of the default ones
    bool pressedIsText;     // the pressed colour is the text colour
    const char* textMargins;
    const char* secondPlacement;  // null: no second bitmap
    bool secondIsDisabled;        // the disabled bitmap, else the normal one
    const char* focusMargins;
    int animation;  // 1: animation indexes 0 and 1
    int disabled;   // 1: disabled indexes 6 and 1
  };
  // In these rows a second bitmap goes with one of two features. Types 6 and 10 take it from the
  // disabled bitmap and set the disabled indexes; types 1002 and 1004 take it from the normal
  // bitmap and set the animation indexes. Rows without a second placement have both features off,
  // and a new row should keep the pairs together.
  static const TextButton kText[] = {
      {6, 0xFE10004B, "button_checkbox_margins", "button_checkbox_placement", false, true,
       "button_checkbox_textmargins", "button_checkbox_secondplacement", true, "button_checkbox_focusmargins", 0, 1},
      {10, 0xFE10005B, "button_radio_margins", "button_radio_placement", false, true, "button_radio_textmargins",
       "button_radio_secondplacement", true, "button_checkbox_focusmargins", 0, 1},
      {1001, 0xEE00000A, "button_subline_margins", "button_subline_placement", true, false,
       "button_subline_textmargins", nullptr, false, "button_subline_focusmargins", 0, 0},
      {1002, 0xEE00000A, "button_subline_margins", "button_default_placement", false, false,
       "button_subline_textmargins", "button_default_secondplacement", false, "button_default_focusmargins", 1, 0},
      {1003, 0xEE00000A, "button_subline_margins", "button_defaultsmall_placement", false, false,
       "button_defaultsmall_textmargins", nullptr, false, "button_defaultsmall_focusmargins", 0, 0},
      {1004, 0xEE00000A, nullptr, "button_doubleframe_placement", false, false, "button_subline_textmargins",
       "button_doubleframe_secondplacement", false, "button_doubleframe_focusmargins", 1, 0},
      {1006, 0xFE10004B, "button_checkbox_margins", "button_sublinecheckbox_placement", true, true,
       "button_checkbox_textmargins", nullptr, false, "button_checkbox_focusmargins", 0, 0},
  };
  auto fonts = [&] {
    record->dwOptions |= JXB_OPT_SETFONT;
    record->lfFont = StyleFont("button_subline_font");
  };
  // Type 6 shows the choices: it is not a subline type, so the stem is "button_default_", and its
  // pressed colour is the text colour, by default RGB(125, 138, 152) for both.
  auto colours = [&](bool subline, bool pressedIsText, bool mouseOver) {
    const char* stem = subline ? "button_subline_" : "button_default_";
    // Joins the two parts into a table key, so "button_subline_" and "textcolorpressed" give
    // "button_subline_textcolorpressed". A search for the full name will not find this use. The
    // temporary string lives until StyleColor has returned its result by value.
    auto colour = [&](const char* suffix) { return StyleColor((std::string(stem) + suffix).c_str()); };
    record->dwOptions |= JXB_OPT_TEXTCOLOR;
    record->crText = colour("textcolor");
    // Reads crText back from the record, so the text colour has to be assigned first.
    record->crPressed = pressedIsText ? record->crText : colour("textcolorpressed");
    if (mouseOver) record->crMouseOver = colour("textcolorhighlighted");
    record->crHilite = colour("textcolor");
    record->crDisabled = colour("textcolordisabled");
  };
  auto offsets = [&](const char* key) {
    record->dwOptions |= JXB_OPT_PREGENERIC;
    record->rcGenericOffset = StyleRect(key);
  };

  // The tab has no disabled, highlighted or focus picture, so it sets its bitmap fields itself
  // instead of calling bitmaps and hilite. The last false passed to colours leaves crMouseOver as
  // the caller had it.
  if (type == 1033) {  // tab
    record->dwFlags |= 0xFE000009;
    record->dwExtendedFlags |= 0x1;
    offsets("button_tab_margins");
    fonts();
    record->dwOptions |= JXB_OPT_INIT;
    record->pStandardDib = Picture(kDefault);
    record->pPressedDib = Picture(kPressed);
    record->rcPlacement = StyleRect("button_tab_placement");
    colours(false, false, false);
    return finish();
  }
  for (const TextButton& b : kText) {
    if (b.type != type) continue;
    record->dwFlags |= b.flags;
    record->dwExtendedFlags |= 0x5;
    // Type 1004 has no margins. Its record then keeps its generic offsets and does not get
    // JXB_OPT_PREGENERIC.
    if (b.margins) offsets(b.margins);
    fonts();
    bitmaps(b.placement, true);
    hilite(b.placement);
    colours(b.subline, b.pressedIsText, true);
    record->dwOptions |= JXB_OPT_TEXTOFFSET;
    record->rcTextOffset = StyleRect(b.textMargins);
    if (b.secondPlacement) {
      record->dwOptions |= JXB_OPT_SECONDDIB;
      record->pSecondDib = Picture(b.secondIsDisabled ? kDisabled : kDefault);
      record->rcSecondDibPlacement = StyleRect(b.secondPlacement);
    }
    focus(b.focusMargins, b.subline ? "button_subline_textcolor" : "button_default_textcolor");
    if (b.disabled) {
      record->dwOptions |= JXB_OPT_DISABLEDDIBS;
      record->sDisabledDibIndex = 6;
      record->sDisabledCheckedDibIndex = 1;
    }
    if (b.animation) {
      record->dwOptions |= JXB_OPT_ANIMATIONDIBS;
      record->sAnimationDibIndex = 0;
      record->sAnimationHighlightDibIndex = 1;
    }
    return finish();
  }
  return 0;
}

// Horizontal and vertical faders share one recipe, and the table holds what differs. Type 1007 has
// its own track and thumb pictures but reuses the margins and thumb margins of type 1001, so
// changing those keys affects both.
int CJXPirv_CreateCtrl::FillFaderRecord(int type, CJXFaderTemplate* record) {
  if (!record) return 0;
  struct FaderType {
    int type;
    bool vertical;
    DWORD add;
    const char* margins;
    const char* placement;
    const char* thumbPlacement;
    const char* thumbMargins;
  };
  static const FaderType kFaders[] = {
      {1001, false, 0x8025, "fader_horizontal_margins", "fader_horizontal_placement",
       "fader_horizontal_thumbplacement", "fader_horizontal_thumbmargins"},
      {1002, true, 0x8024, "fader_vertical_margins", "fader_vertical_placement", "fader_vertical_thumbplacement",
       "fader_vertical_thumbmargins"},
      {1003, false, 0x8025, "fader_slidehorz_margins", "fader_slidehorz_placement", "fader_slidehorz_thumbplacement",
       nullptr},
      {1004, true, 0x8024, "fader_slidevert_margins", "fader_slidevert_placement", "fader_slidevert_thumbplacement",
       nullptr},
      {1005, false, 0x802D, "fader_scrollhorz_margins", "fader_scrollhorz_placement",
       "fader_scrollhorz_thumbplacement", "fader_scrollhorz_thumbmargins"},
      {1006, true, 0x802C, "fader_scrollvert_margins", "fader_scrollvert_placement",
       "fader_scrollvert_thumbplacement", "fader_scrollvert_thumbmargins"},
      {1007, false, 0x8025, "fader_horizontal_margins", "fader_playposition_placement",
       "fader_playposition_thumbplacement", "fader_horizontal_thumbmargins"},
  };
  for (const FaderType& f : kFaders) {
    if (f.type != type) continue;
    record->dwOptions |= JXF_OPT_PREGENERIC | JXF_OPT_INIT | JXF_OPT_BKGDIB | JXF_OPT_THUMBDIB | JXF_OPT_THUMBDEF |
                         JXF_OPT_THUMBDIS;
    // Horizontal rows add bit 0x1 and vertical rows leave it out, as in 0x8025 against 0x8024.
    // Since OR cannot remove a bit, one already set in the caller's record must be cleared here
    // for a vertical fader.
    if (f.vertical) record->dwFlags &= ~static_cast<DWORD>(0x1);
    record->dwFlags |= f.add;
    record->rcGenericOffset = StyleRect(f.margins);
    record->dwGenericType = f.vertical ? 1 : 3;
    const RECT& thumb = StyleRect(f.thumbPlacement);
    record->background = JXFaderPicture{Picture(kDefault), StyleRect(f.placement)};
    // The plain thumb field takes the pressed bitmap, and the normal one goes into thumbDefault.
    // The three thumb pictures share one rectangle, so the states must be drawn at the same place
    // in their bitmaps.
    record->thumb = JXFaderPicture{Picture(kPressed), thumb};
    record->thumbDefault = JXFaderPicture{Picture(kDefault), thumb};
    record->thumbDisabled = JXFaderPicture{Picture(kDisabled), thumb};
    // Types 1003 and 1004 have no thumb margins: the option stays unset and the rectangle in the
    // record is left alone.
    if (f.thumbMargins) {
      record->dwOptions |= JXF_OPT_THUMBMARGINS;
      record->rcThumbMargins = StyleRect(f.thumbMargins);
    }
    return 1;
  }
  return 0;
}

int CJXPirv_CreateCtrl::FillEditRecord(int type, CJXEditTemplate* record) {
  if (!record || type != 1) return 0;
  record->dwOptions |= JXE_OPT_INIT | JXE_OPT_CUSTOMCOLORS | JXE_OPT_COLORFRAME | JXE_OPT_BORDERINDENT |
                       JXE_OPT_FONTINDIRECT;
  record->crBackground = StyleColor("edit_default_bkgcolor");
  record->crText = StyleColor("edit_default_textcolor");
  record->crDialog = StyleColor("dialog_bkgcolor");
  record->dwFlags |= 0x200800;
  // The record gets a pointer to a member of this object, so this object must outlive the use of
  // the record. LoadStyle fills the member through SetUpEditFrame, so it has to succeed before an
  // edit gets the styled frame.
  record->setup.pColorFrame = &m_EditFrameRecord;
  record->rcBorder = StyleRect("edit_default_margins");
  record->lfFont = StyleFont("edit_default_font");
  return 1;
}

// Handles type 1 only. The normal, disabled and mouse-over pictures use the same rectangle in
// three bitmaps. The button has its own key: by default the combo spans x 152 to 199 and the
// button 180 to 199 at the same height, which makes it the right-hand end of the combo picture, so
// the two keys should be changed together.
int CJXPirv_CreateCtrl::FillComboBoxRecord(int type, CJXComboBoxTemplate* record) {
  if (!record || type != 1) return 0;
  record->dwOptions |= JXCB_OPT_INIT | JXCB_OPT_MENUCOLOR | JXCB_OPT_DISTEXTCOLOR | JXCB_OPT_CHANGEFONT |
                       JXCB_OPT_SETDISABLED | JXCB_OPT_MOUSEOVERSTATE | JXCB_OPT_MENUALIGN;
  const RECT& place = StyleRect("combo_default_placement");
  record->pStandardDib = Picture(kDefault);
  record->pPressedDib = Picture(kPressed);
  record->rcComboPlacement = place;
  record->rcButtonPlacement = StyleRect("combo_default_buttonplacement");
  record->dwFlags |= 0x4;
  record->dwButtonFlags |= 0xFC100008;
  record->dwButtonXFlags |= 0x1;
  record->crBackground = StyleColor("combo_default_menucolor");
  record->crBackgroundSelected = StyleColor("combo_default_menucolorselected");
  record->crText = StyleColor("combo_default_textcolor");
  record->crSelectedText = StyleColor("combo_default_textcolorselected");
  record->crDisabledText = StyleColor("combo_default_textcolordisabled");
  record->lfFont = StyleFont("combo_default_font");
  record->pDisabledDib = Picture(kDisabled);
  record->rcDisabledPlacement = place;
  record->pHiliteDib = Picture(kHighlighted);
  record->rcMouseOverPlacement = place;
  record->dwMenuAlign = JXCB_MENUALIGN_BUTTONBOTTOMRIGHT;
  return 1;
}

// One placement serves two bitmaps: the background comes from the normal bitmap and the LED
// picture from the pressed one at the same coordinates.
int CJXPirv_CreateCtrl::FillPeakMeterRecord(int type, CJXPeakMeterTemplate* record) {
  if (!record || type != 1001) return 0;
  record->dwOptions |= JXPM_OPT_PREGENERIC | JXPM_OPT_INIT;
  record->rcGenericOffset = StyleRect("peak_default_margins");
  record->dwGenericType = 1;
  record->dwFlags |= 0x2101;
  record->pBackgroundDib = Picture(kDefault);
  record->pLedDib = Picture(kPressed);
  record->rcPlacement = StyleRect("peak_default_placement");
  return 1;
}

int CJXPirv_CreateCtrl::FillKnobRecord(int type, CJXKnobTemplate* record) {
  if (!record || type != 1) return 0;
  record->dwOptions |= JXK_OPT_INIT;
  record->pBackgroundDib = Picture(kDefault);
  record->rcPlacement = StyleRect("knob_default_placement");
  return 1;
}

// Type 1001 uses the spin_edit_ keys and type 1002 the spin_embedded_ ones. The embedded form has
// no margin or correction keys, so zeros are written over whatever the record held.
int CJXPirv_CreateCtrl::FillSpinRecord(int type, CJXSpinButtonTemplate* record) {
  if (!record || (type != 1001 && type != 1002)) return 0;
  const bool besideEdit = type == 1001;
  record->dwOptions |= JXSP_OPT_INIT | JXSP_OPT_SETDIBS;
  record->dwFlags |= besideEdit ? (JXSP_FLAG_OWNERDRAWN | JXSP_FLAG_NOOVERLAP) : JXSP_FLAG_OWNERDRAWN;
  record->pDefaultUpDib = record->pDefaultDownDib = Picture(kDefault);
  record->pPressedUpDib = record->pPressedDownDib = Picture(kPressed);
  record->pHiliteUpDib = record->pHiliteDownDib = Picture(kHighlighted);
  const RECT none{0, 0, 0, 0};
  // The three states get identical rectangles and borders; what tells the states apart is the
  // bitmap they are taken from, chosen above.
  for (int state = 0; state < 3; ++state) {
    record->placement[state].rcUp = StyleRect(besideEdit ? "spin_edit_upplacement" : "spin_embedded_upplacement");
    record->placement[state].rcDown =
        StyleRect(besideEdit ? "spin_edit_downplacement" : "spin_embedded_downplacement");
    record->borders[state].rcUp = besideEdit ? StyleRect("spin_edit_upmargins") : none;
    record->borders[state].rcDown = besideEdit ? StyleRect("spin_edit_downmargins") : none;
  }
  record->rcCorrection = besideEdit ? StyleRect("spin_edit_correction") : none;
  return 1;
}
