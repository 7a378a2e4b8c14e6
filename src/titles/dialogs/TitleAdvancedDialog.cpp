/*
 * Edits a title's effects, colours, background and smoothing directly in its object and title
 * record. OnInitDialog takes a snapshot into m_Saved, fills the controls and only then sets
 * m_bFilled, which lets OnCommand act. Clicks are written to the object at once, while typed
 * numbers go to the spins and reach the record in OnOK; OnCancel puts the snapshot back.
 * m_bUpdating is set while the code changes controls itself, so that the notifications this causes
 * are not taken for user input. A combo box helper and the number filter stand beside the dialog.
 */
#include "titles/dialogs/TitleAdvancedDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/controls/button/UniButtonFlags.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Controls.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "titles/ttl/TitleRecord.h"

// Measures each entry and makes the dropped list as wide as the widest one plus two edges and,
// where needed, a scroll bar. With a widest text of 100, edges of 2 and a scroll bar of 17 the
// result is 121, or 104 without the bar. Returns 0 when there is no window.
int FitComboDropWidth(HWND combo, bool fitHeight) {
  if (!combo || !::IsWindow(combo)) return 0;
  const int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
  int widest = 0;
  if (HDC dc = ::GetDC(combo)) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessage(combo, WM_GETFONT, 0, 0));
    // A fresh device context carries the system font, so the combo's own font has to be selected
    // or the widths would not match what is drawn.
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    for (int i = 0; i < count; ++i) {
      const LRESULT length = ::SendMessage(combo, CB_GETLBTEXTLEN, i, 0);
      // Skips empty entries and the negative answer of a failed query, which must not become a
      // string size.
      if (length <= 0) continue;
      // One character more than the length, for the terminator that CB_GETLBTEXT writes; the
      // resize below drops it again.
      std::string text(static_cast<size_t>(length) + 1, '\0');
      ::SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
      text.resize(std::strlen(text.c_str()));
      SIZE extent{};
      if (::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent))
        widest = std::max(widest, static_cast<int>(extent.cx));
    }
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(combo, dc);
  }
  // Room for the bar is kept unless fitHeight is asked for and all entries turn out to fit.
  bool scrollBar = true;
  if (fitHeight && count > 0) {
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const int half = (work.bottom - work.top) / 2;
    // Index -1 asks for the height of the selection field, index 0 for that of a list entry.
    const int field = static_cast<int>(::SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const int entry = static_cast<int>(::SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    // The box's height beyond its field is its dropped list's.
    RECT box{};
    ::GetWindowRect(combo, &box);
    ::SetWindowPos(combo, nullptr, 0, 0, box.right - box.left, (box.bottom - box.top) + half,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // With half a work area of 520, a field of 20 and entries of 16, 31 entries need 516 and fit,
    // while 32 need 532 and get the bar. The 64-bit product cannot overflow for long lists.
    scrollBar = static_cast<int64_t>(half) < static_cast<int64_t>(field) + static_cast<int64_t>(entry) * count;
  }
  const int width = widest + 2 * ::GetSystemMetrics(SM_CXEDGE) + (scrollBar ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
  ::SendMessage(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
  return width;
}

namespace title_advanced_impl {

constexpr const char* kSkinFile = "CVideoTitleAdvancedDlg.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCaptionId = 5831;
// The range that typed text is held to in every number field; a spin may have a narrower one in
// kEdits.
constexpr int kLowest = -99;
constexpr int kHighest = 99;

struct EditSpin {
  int edit;
  int spin;
  int lowest;
  int highest;
};
// The order is shared with numberNames and m_Numbers in OnInitDialog and with values in
// ShowEffectValues, which are matched by index. A new or moved row has to be changed in all of
// them.
constexpr EditSpin kEdits[] = {
    {CVideoTitleAdvancedDlg::kShadowXId, CVideoTitleAdvancedDlg::kShadowXSpin, -99, 99},
    {CVideoTitleAdvancedDlg::kShadowYId, CVideoTitleAdvancedDlg::kShadowYSpin, -99, 99},
    {CVideoTitleAdvancedDlg::kOutlineWidthId, CVideoTitleAdvancedDlg::kOutlineWidthSpin, 0, 9},
    {CVideoTitleAdvancedDlg::k3DXId, CVideoTitleAdvancedDlg::k3DXSpin, -99, 99},
    {CVideoTitleAdvancedDlg::k3DYId, CVideoTitleAdvancedDlg::k3DYSpin, -99, 99},
};

// The controls each effect box switches with it.
struct Group {
  int box;
  uint32_t bit;
  // A 0 fills an unused place and is skipped by EnableGroups.
  int members[5];
};
constexpr Group kGroups[] = {
    {CVideoTitleAdvancedDlg::kShadowId, kTitleShadow, {840, 844, 846, 849, 850}},
    {CVideoTitleAdvancedDlg::kBorderId, kTitleOutline, {854, 841, 843, 853, 0}},
    {CVideoTitleAdvancedDlg::k3DId, kTitle3D, {842, 847, 848, 851, 852}},
};

// The skin's names of the controls.
struct Named {
  const char* name;
  int id;
};
// The number fields and colour buttons are not listed here, since OnInitDialog registers them
// together with their member controls.
constexpr Named kNames[] = {
    {"IDC_TITLE_CAPTION", kCaptionId},   {"IDC_TTL_GROUP_OPTIONS", 4171}, {"IDC_TTL_HIGHRES", 2220},
    {"IDC_TTL_SMOOTH", 832},             {"IDC_TTL_GROUP_BACKGROUND", 4172}, {"IDC_TTL_BK_WHITE", 814},
    {"IDC_TTL_BK_BLACK", 815},           {"IDC_TTL_GROUP_EFFECTS", 4173}, {"IDC_TTL_SHADOW", 833},
    {"IDC_TTL_SHADOW_X_TEXT", 849},      {"IDC_TTL_SHADOW_X_SPIN", 957},
    {"IDC_TTL_SHADOW_Y_TEXT", 850},      {"IDC_TTL_SHADOW_Y_SPIN", 958},
    {"IDC_TTL_BORDER", 834},             {"IDC_TTL_OUTLINE_TEXT", 853},   
    {"IDC_TTL_OUTLINE_SPIN", 959},       {"IDC_TTL_SOLID", 854},          {"IDC_TTL_3D", 835},
    {"IDC_TTL_3D_X_TEXT", 851},          {"IDC_TTL_3D_X_SPIN", 960},
    {"IDC_TTL_3D_Y_TEXT", 852},          {"IDC_TTL_3D_Y_SPIN", 961},
    {"IDOK", IDOK},                      {"IDCANCEL", IDCANCEL},
};

bool BlackBackground(const PlayListEntry* object) { return (object->ple_VideoMixFlags & kTitleBlackBackground) != 0; }

}  // namespace title_advanced_impl

using namespace title_advanced_impl;

// Keeps the digits and one leading sign, and rewrites the text only when its number is out of
// range. For -99 to 99, "1a2" becomes "12" and "-150" becomes "-99", while "+5" stays as typed
// with the value 5. A lone "-" is kept with the value 0, so that a negative number can be typed
// one key at a time.
std::string FilterSignedNumberText(const std::string& typed, int lowest, int highest, int* value) {
  std::string kept;
  for (char c : typed) {
    if (c >= '0' && c <= '9')
      kept += c;
    else if ((c == '-' || c == '+') && kept.empty())
      kept += c;
  }
  long number = 0;
  bool digits = false;
  for (char c : kept) {
    if (c < '0' || c > '9') continue;
    digits = true;
    // Capping at each step keeps a long row of digits from overflowing; the cap lies far above the
    // range the dialog uses.
    number = std::min(number * 10 + (c - '0'), 1000000L);
  }
  if (!kept.empty() && kept[0] == '-') number = -number;
  const long held = std::clamp(number, static_cast<long>(lowest), static_cast<long>(highest));
  if (value) *value = static_cast<int>(held);
  // Without a digit the text stays, so an empty field or a lone sign is not replaced by a number.
  if (digits && held != number) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", held);
    kept = text;
  }
  return kept;
}

// Prepares an effect that has just been switched on, so that it does not start with zero offsets
// or width. Each axis is checked by itself: shadow offsets of 0 and 5 become 3 and 5. Values other
// than zero are kept, as are colours other than pure black or white. Several effect bits may be
// passed at once, and an object without a title record is left alone.
void ApplyTitleEffectDefaults(PlayListEntry* object, uint32_t effect) {
  TitleObjectRecord* r = GetTitleRecord(object);
  if (!r) return;
  // The colour the editing background swallows gives way to the other one.
  const COLORREF swallowed = BlackBackground(object) ? 0xFFFFFF : 0x000000;
  const COLORREF other = swallowed == 0 ? 0xFFFFFF : 0x000000;
  auto fix = [&](COLORREF* colour) {
    if (*colour == swallowed) *colour = other;
  };
  if (effect & kTitleShadow) {
    fix(&r->tr_ShadowColor);
    if (r->tr_ShadowOffsetX == 0) r->tr_ShadowOffsetX = 3;
    if (r->tr_ShadowOffsetY == 0) r->tr_ShadowOffsetY = 3;
  }
  if (effect & kTitleOutline) {
    fix(&r->tr_OutlineColor);
    if (r->tr_OutlineWidth == 0) r->tr_OutlineWidth = 2;
  }
  if (effect & kTitle3D) {
    fix(&r->tr_3DColor);
    if (r->tr_3DOffsetX == 0) r->tr_3DOffsetX = 3;
    if (r->tr_3DOffsetY == 0) r->tr_3DOffsetY = 3;
  }
}

IMPLEMENT_DYNAMIC(CVideoTitleAdvancedDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CVideoTitleAdvancedDlg, CJXPirv_BeautyDialog)
END_MESSAGE_MAP()

CVideoTitleAdvancedDlg::CVideoTitleAdvancedDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

CVideoTitleAdvancedDlg::~CVideoTitleAdvancedDlg() = default;

BOOL CVideoTitleAdvancedDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // The number fields are the dialog's own: they stay when they lose the focus.
  const char* const numberNames[] = {"IDC_TTL_SHADOW_X", "IDC_TTL_SHADOW_Y", "IDC_TTL_OUTLINE_WIDTH", "IDC_TTL_3D_X",
                                     "IDC_TTL_3D_Y"};
  for (size_t i = 0; i < std::size(kEdits); ++i) AddControlEntry(numberNames[i], kEdits[i].edit, &m_Numbers[i], nullptr);
  for (const Named& n : kNames) AddControlEntry(n.name, n.id, nullptr, nullptr);
  AddControlEntry("IDC_TTL_SHADOW_COLOR", kShadowColorId, &m_ShadowColor, nullptr);
  AddControlEntry("IDC_TTL_OUTLINE_COLOR", kOutlineColorId, &m_OutlineColor, nullptr);
  AddControlEntry("IDC_TTL_3DLOOK_COLOR", k3DColorId, &m_3DColor, nullptr);
  const bool skinned = LoadDialogSkin(kSkinFile, false, kSkinFolder) &&
                       ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  // Without the skin, the object or its title record the dialog still opens, but m_bFilled stays
  // false: commands go to the base class, and neither OK nor Cancel touches the object.
  if (skinned && m_pObject && GetTitleRecord(m_pObject)) {
    const TitleObjectRecord* r = GetTitleRecord(m_pObject);
    // Has to be taken before the controls become active, because later clicks overwrite these same
    // fields.
    m_Saved = Saved{m_pObject->ple_Flags, m_pObject->ple_VideoMixFlags, r->tr_Flags, r->tr_ShadowColor,
                    r->tr_OutlineColor, r->tr_3DColor, r->tr_OutlineSolid, r->tr_ShadowOffsetX,
                    r->tr_ShadowOffsetY, r->tr_OutlineWidth, r->tr_3DOffsetX, r->tr_3DOffsetY};
    FillControls();
    m_bFilled = true;
  }
  CenterWindow();
  return TRUE;
}

// Needs an object with a title record, which OnInitDialog has checked. The spin ranges are set
// before ShowEffectValues sets the positions, since a spin holds its position to the range it has
// at that moment.
void CVideoTitleAdvancedDlg::FillControls() {
  const TitleObjectRecord* r = GetTitleRecord(m_pObject);
  m_bUpdating = true;
  for (const EditSpin& e : kEdits) {
    SendDlgItemMessage(e.spin, UDM_SETRANGE32, static_cast<WPARAM>(e.lowest), static_cast<LPARAM>(e.highest));
  }
  for (const Group& g : kGroups) CheckDlgButton(g.box, (r->tr_Flags & g.bit) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kHighResolutionId, (r->tr_Flags & kTitleHighResolution) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSolidId, r->tr_OutlineSolid ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSmoothEdgesId, (m_pObject->ple_Flags & kTitleSmoothEdges) ? BST_CHECKED : BST_UNCHECKED);
  // With neither bit set m_nBackground keeps its present value; with both set, white wins.
  if (m_pObject->ple_VideoMixFlags & (kTitleWhiteBackground | kTitleBlackBackground))
    m_nBackground = (m_pObject->ple_VideoMixFlags & kTitleWhiteBackground) ? 0 : 1;
  CheckDlgButton(kWhiteBackgroundId, m_nBackground == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kBlackBackgroundId, m_nBackground == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_bUpdating = false;
  // Called after the flag is cleared because it sets and clears m_bUpdating itself; the flag does
  // not nest.
  ShowEffectValues();
  EnableGroups();
}

// Brings the numbers and colours on screen in line with the record, after opening and after an
// effect's defaults were applied.
void CVideoTitleAdvancedDlg::ShowEffectValues() {
  const TitleObjectRecord* r = GetTitleRecord(m_pObject);
  if (!r) return;
  m_bUpdating = true;
  const int32_t values[] = {r->tr_ShadowOffsetX, r->tr_ShadowOffsetY, r->tr_OutlineWidth, r->tr_3DOffsetX,
                            r->tr_3DOffsetY};
  for (size_t i = 0; i < std::size(kEdits); ++i) {
    // The spin comes first and the edit's text last, so the edit shows the stored number even
    // where the spin has limited it.
    SendDlgItemMessage(kEdits[i].spin, UDM_SETPOS32, 0, values[i]);
    char text[16];
    std::snprintf(text, sizeof text, "%d", values[i]);
    SetDlgItemText(kEdits[i].edit, text);
  }
  // A colour button without a window is passed over.
  if (m_ShadowColor.GetSafeHwnd()) m_ShadowColor.SetColors(r->tr_ShadowColor, JXB_COLOR_MARKER, true);
  if (m_OutlineColor.GetSafeHwnd()) m_OutlineColor.SetColors(r->tr_OutlineColor, JXB_COLOR_MARKER, true);
  if (m_3DColor.GetSafeHwnd()) m_3DColor.SetColors(r->tr_3DColor, JXB_COLOR_MARKER, true);
  m_bUpdating = false;
}

void CVideoTitleAdvancedDlg::EnableGroups() {
  for (const Group& g : kGroups) {
    const BOOL on = IsDlgButtonChecked(g.box) == BST_CHECKED;
    for (int id : g.members)
      if (id)
        if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on);
  }
}

// Switching an effect off clears only its bit. Its colour, offsets and width stay in the record
// and come back when the box is ticked again; the defaults then replace only what is unset or
// clashes.
void CVideoTitleAdvancedDlg::OnEffectBox(int id) {
  TitleObjectRecord* r = GetTitleRecord(m_pObject);
  for (const Group& g : kGroups) {
    if (g.box != id) continue;
    if (IsDlgButtonChecked(id) == BST_CHECKED) {
      r->tr_Flags |= g.bit;
      ApplyTitleEffectDefaults(m_pObject, g.bit);
      ShowEffectValues();
    } else {
      r->tr_Flags &= ~g.bit;
    }
  }
  EnableGroups();
}

// Cleans the typed text first, then carries its number over to the spin, from which OnOK reads it.
// An id that is not in kEdits has no effect.
void CVideoTitleAdvancedDlg::OnEditChanged(int id) {
  for (const EditSpin& e : kEdits) {
    if (e.edit != id) continue;
    char typed[64] = {};
    GetDlgItemText(id, typed, sizeof typed);
    int value = 0;
    const std::string kept = FilterSignedNumberText(typed, kLowest, kHighest, &value);
    if (kept != typed) {
      HWND edit = GetDlgItem(id)->GetSafeHwnd();
      DWORD start = 0, end = 0;
      ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      // The caret moves back by the number of characters dropped, so typing can go on in place.
      // With "1a2" and the caret behind the "a", the text becomes "12" and the caret goes from 2
      // to 1; the limit of 0 guards against a negative position.
      const int moved = static_cast<int>(std::string(typed).size()) - static_cast<int>(kept.size());
      m_bUpdating = true;
      SetDlgItemText(id, kept.c_str());
      const int caret = std::max(0, static_cast<int>(end) - moved);
      ::SendMessage(edit, EM_SETSEL, caret, caret);
      ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
      m_bUpdating = false;
    }
    const int position = static_cast<int>(SendDlgItemMessage(e.spin, UDM_GETPOS32, 0, 0));
    // Only text with a digit reaches the spin: two or more kept characters always include one, and
    // a single one must not be a sign. An empty field or a lone "-" therefore leaves the spin's
    // position alone.
    if (value != position && (kept.size() > 1 || (kept.size() == 1 && kept[0] != '-' && kept[0] != '+'))) {
      m_bUpdating = true;
      // The spin keeps to its own range; the edit shows what was typed.
      HWND spin = GetDlgItem(e.spin)->GetSafeHwnd();
      // With UDS_SETBUDDYINT on, the spin would write its own number into the edit while the user
      // types. An outline width of 50 thus stays in the edit while the spin stops at 9, and 9 is
      // what OK stores.
      const LONG style = ::GetWindowLong(spin, GWL_STYLE);
      ::SetWindowLong(spin, GWL_STYLE, style & ~static_cast<LONG>(UDS_SETBUDDYINT));
      ::SendMessage(spin, UDM_SETPOS32, 0, value);
      ::SetWindowLong(spin, GWL_STYLE, style);
      m_bUpdating = false;
    }
  }
}

BOOL CVideoTitleAdvancedDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Notifications that arrive before the fill is done, or that come from the dialog's own updates,
  // must not change the record.
  if (!m_bFilled || m_bUpdating || !m_pObject) return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  TitleObjectRecord* r = GetTitleRecord(m_pObject);
  if (code == EN_CHANGE) {
    OnEditChanged(id);
    return TRUE;
  }
  if (code != BN_CLICKED) return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kShadowId:
    case kBorderId:
    case k3DId:
      OnEffectBox(id);
      return TRUE;
    case kHighResolutionId:
      if (IsDlgButtonChecked(id) == BST_CHECKED)
        r->tr_Flags |= kTitleHighResolution;
      else
        r->tr_Flags &= ~kTitleHighResolution;
      r->tr_Flags &= ~kTitleLargeRenderChosen;
      return TRUE;
    case kSolidId:
      r->tr_OutlineSolid = IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
      return TRUE;
    case kShadowColorId:
      r->tr_ShadowColor = m_ShadowColor.GetColor(JXB_COLOR_MARKER);
      return TRUE;
    case kOutlineColorId:
      r->tr_OutlineColor = m_OutlineColor.GetColor(JXB_COLOR_MARKER);
      return TRUE;
    case k3DColorId:
      r->tr_3DColor = m_3DColor.GetColor(JXB_COLOR_MARKER);
      return TRUE;
    case kSmoothEdgesId:
      // The flag is flipped and the box is then set from it, so the two agree whatever state the
      // click left the box in.
      m_pObject->ple_Flags ^= kTitleSmoothEdges;
      CheckDlgButton(id, (m_pObject->ple_Flags & kTitleSmoothEdges) ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    case kWhiteBackgroundId:
      m_nBackground = 0;
      CheckDlgButton(kWhiteBackgroundId, BST_CHECKED);
      CheckDlgButton(kBlackBackgroundId, BST_UNCHECKED);
      // One bit is set and the other cleared in one step, so a click never leaves both set; the
      // remaining mix flags are kept.
      m_pObject->ple_VideoMixFlags = (m_pObject->ple_VideoMixFlags | kTitleWhiteBackground) & ~kTitleBlackBackground;
      return TRUE;
    case kBlackBackgroundId:
      m_nBackground = 1;
      CheckDlgButton(kBlackBackgroundId, BST_CHECKED);
      CheckDlgButton(kWhiteBackgroundId, BST_UNCHECKED);
      m_pObject->ple_VideoMixFlags = (m_pObject->ple_VideoMixFlags | kTitleBlackBackground) & ~kTitleWhiteBackground;
      return TRUE;
    default:
      break;
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// Stores the numbers, the only values not written while the dialog was open. They come from the
// spins and not from the edits, which keeps them within the ranges of kEdits.
void CVideoTitleAdvancedDlg::OnOK() {
  CJXPirv_BeautyDialog::OnOK();
  TitleObjectRecord* r = m_bFilled && m_pObject ? GetTitleRecord(m_pObject) : nullptr;
  if (!r) return;
  auto spin = [&](int id) {
    // UDM_GETPOS returns the position in the low 16 bits and an error mark above them. The cast
    // through int16_t restores the sign: 0xFFFB becomes -5, where a plain widening would give
    // 65531.
    return static_cast<int32_t>(static_cast<int16_t>(SendDlgItemMessage(id, UDM_GETPOS, 0, 0) & 0xFFFF));
  };
  r->tr_ShadowOffsetX = spin(kShadowXSpin);
  r->tr_ShadowOffsetY = spin(kShadowYSpin);
  r->tr_OutlineWidth = spin(kOutlineWidthSpin);
  r->tr_3DOffsetX = spin(k3DXSpin);
  r->tr_3DOffsetY = spin(k3DYSpin);
}

// Closing alone would not undo anything, as the clicks have already changed the object.
void CVideoTitleAdvancedDlg::OnCancel() {
  CJXPirv_BeautyDialog::OnCancel();
  Restore();
}

// Does nothing when the controls were never filled, since m_Saved then holds no snapshot. The flag
// fields are put back whole, not just the bits edited here, so other changes made to them while
// the dialog was open are dropped too.
void CVideoTitleAdvancedDlg::Restore() {
  TitleObjectRecord* r = m_bFilled && m_pObject ? GetTitleRecord(m_pObject) : nullptr;
  if (!r) return;
  m_pObject->ple_Flags = m_Saved.flags;
  m_pObject->ple_VideoMixFlags = m_Saved.mixFlags;
  r->tr_Flags = m_Saved.titleFlags;
  r->tr_ShadowColor = m_Saved.shadow;
  r->tr_OutlineColor = m_Saved.outline;
  r->tr_3DColor = m_Saved.depth;
  r->tr_OutlineSolid = m_Saved.solid;
  r->tr_ShadowOffsetX = m_Saved.shadowX;
  r->tr_ShadowOffsetY = m_Saved.shadowY;
  r->tr_OutlineWidth = m_Saved.outlineWidth;
  r->tr_3DOffsetX = m_Saved.depthX;
  r->tr_3DOffsetY = m_Saved.depthY;
}
