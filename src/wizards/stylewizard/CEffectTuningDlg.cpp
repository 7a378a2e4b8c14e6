/*
 * Lets the user set a style's intensity with a fader and tick which of its entries may be used.
 * Fader moves go to FillEntryList, which matches the rows to the entries whose value range holds
 * the intensity and records the outcome in vse_Flags. The ticks reach the entries through
 * ApplyChecks, on OK or after one of the two select buttons. Because the flags change while the
 * dialog is open, OnInitDialog saves them and OnCancel puts them back. Rows and entries are tied
 * together by name.
 */
#include "wizards/stylewizard/CEffectTuningDlg.h"

#include <cstring>

#include "platform/mfc/Controls.h"
#include "platform/ui/CommCtrl.h"
#include "wizards/styles/StyleQueries.h"
#include "wizards/styles/VideoStyles.h"

namespace {

// The same number as VSE_TYPE_CUT.
constexpr int kCutEntryType = 9;
constexpr COLORREF kListGround = RGB(239, 238, 244);
constexpr COLORREF kListText = RGB(112, 124, 138);

}  // namespace

BEGIN_MESSAGE_MAP(CEffectTuningDlg, CJXPirv_BeautyDialog)
ON_BN_CLICKED(CEffectTuningDlg::kSelectAllId, OnSelectAll)
ON_BN_CLICKED(CEffectTuningDlg::kUnselectAllId, OnUnselectAll)
ON_MESSAGE(CEffectTuningDlg::kFaderChangedMessage, OnFaderChanged)
ON_NOTIFY(NM_CUSTOMDRAW, CEffectTuningDlg::kListId, OnListCustomDraw)
END_MESSAGE_MAP()

CEffectTuningDlg::CEffectTuningDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

CEffectTuningDlg::~CEffectTuningDlg() = default;

bool CEffectTuningDlg::LoadSkin() {
  m_List.SubclassDlgItem(kListId, this);
  AddControlEntry("IDC_VSW_SLIDER_EFFECT_INTENSITY", kFaderId, &m_Fader, nullptr);
  AddControlEntry("IDC_VSW_EFFECT_LIST", kListId, &m_List, nullptr);
  AddControlEntry("IDC_VSW_SELECT_ALL", kSelectAllId, nullptr, nullptr);
  AddControlEntry("IDC_VSW_UNSELECT_ALL", kUnselectAllId, nullptr, nullptr);
  AddControlEntry("IDC_VSW_USED_EFFECTS", 2256, nullptr, nullptr);
  AddControlEntry("IDC_VSW_INTENSITY_TEXT", 2257, nullptr, nullptr);
  AddControlEntry("IDC_VSW_MINIMAL", 2258, nullptr, nullptr);
  AddControlEntry("IDC_VSW_MAXIMAL", 2259, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  if (!LoadDialogSkin("CEffectTuningDlg.ini", false, "Bitmaps/jxgui.4.0/")) return false;
  if (!ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) return false;
  if (!m_Fader.GetSafeHwnd()) return false;
  // The list is no skinned control: it goes between its label and the buttons.
  m_List.SetWindowPos(nullptr, 16, 60, 348, 132, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The list makes its own vertical bar and frees it with itself.
  // It keeps the platform's drawing, on its own light ground with dark text
  // (OnListCustomDraw), not in the skin's colours.
  m_List.InitSkin(CJX_ListCtrl::kOwnVerticalBar, nullptr, nullptr);
  m_Fader.SetRange(0, 100, 50);
  m_Fader.SetValueEx(50, false, true);
  // Registered after the starting value is set, so that setting does not come back through the
  // listener.
  m_Fader.AddListener(static_cast<CJX_FaderListener*>(this));
  return true;
}

BOOL CEffectTuningDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  m_bSkinned = LoadSkin();
  // While m_bSkinned is false, FillEntryList and the custom drawing do nothing, so without its
  // skin the dialog opens with no list filled.
  if (!m_bSkinned) return TRUE;
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES);
  RECT client{};
  m_List.GetClientRect(&client);
  m_List.InsertColumn(0, "", LVCFMT_LEFT, client.right);
  m_Fader.SetValueEx(m_nIntensity, true, true);
  SaveOrRestoreFlags(true);
  FillEntryList(true);
  return TRUE;
}

// Gives the first row whose text equals the name, case included, or -1, also when the list has no
// window yet.
int CEffectTuningDlg::FindItem(const char* name) const {
  if (!m_List.GetSafeHwnd()) return -1;
  for (int i = 0; i < m_List.GetItemCount(); ++i)
    if (std::strcmp(m_List.GetItemText(i, 0), name) == 0) return i;
  return -1;
}

// Without refill, rows already listed are left alone and keep their ticks; with it, they are
// rebuilt from VSE_ENABLED. Take an entry with the range 30 to 70: at 50 it has a row, at 80 the
// row and its three flags go, and back at 60 it is appended at the end, ticked again.
void CEffectTuningDlg::FillEntryList(bool refill) {
  if (!m_bSkinned || !m_pStyle) return;
  UpdateData(TRUE);
  const int v = m_Fader.GetValue();
  m_nIntensity = v;
  // A refill starts from an empty list: the fader's own notice may have
  // filled it already.
  if (refill) m_List.DeleteAllItems();
  FOR_EACH_STYLE_ENTRY(m_pStyle, entry) {
    // Both ends of the range belong to it. With m_bHideType9 set, entries of type 9 stay out at
    // any intensity.
    const bool out = v < entry->vse_MinVal || v > entry->vse_MaxVal || (entry->vse_Type == kCutEntryType && m_bHideType9);
    if (out) {
      const int item = FindItem(entry->vse_Name);
      if (item >= 0 && (entry->vse_Flags & VSE_LISTED)) m_List.DeleteItem(item);
      entry->vse_Flags &= ~(VSE_IN_RANGE | VSE_ENABLED | VSE_LISTED);
      continue;
    }
    if (!(entry->vse_Flags & VSE_LISTED) || refill) {
      // An entry that was not listed starts enabled. One still marked as listed from before keeps
      // its earlier choice when the list is refilled.
      if (!(entry->vse_Flags & VSE_LISTED)) entry->vse_Flags |= VSE_ENABLED;
      const int item = m_List.InsertItem(m_List.GetItemCount(), entry->vse_Name);
      if (item >= 0) m_List.SetCheck(item, (entry->vse_Flags & VSE_ENABLED) != 0);
    }
    entry->vse_Flags |= VSE_IN_RANGE | VSE_LISTED;
  }
  // Once the rows fit on one page, the list goes back to the top, so that none stay scrolled out
  // of view. Row 0 must exist for this.
  if (m_List.GetItemCount() <= m_List.GetCountPerPage() && m_List.GetItemCount() > 0) m_List.EnsureVisible(0, FALSE);
}

void CEffectTuningDlg::ApplyChecks() {
  if (!m_pStyle) return;
  UpdateData(TRUE);
  FOR_EACH_STYLE_ENTRY(m_pStyle, entry) {
    const int item = FindItem(entry->vse_Name);
    // Entries without a row are out of range and keep their flags.
    if (item < 0) continue;
    if (m_List.GetCheck(item))
      entry->vse_Flags |= VSE_ENABLED;
    else
      entry->vse_Flags &= ~VSE_ENABLED;
  }
  // Runs after the ticks are copied, since it reads the new VSE_ENABLED. If several entries carry
  // the same mark, the last in the list decides; if none does, the member keeps its value.
  FOR_EACH_STYLE_ENTRY(m_pStyle, entry) {
    const int enabled = (entry->vse_Flags & VSE_ENABLED) ? 1 : 0;
    if (entry->vse_Flags & VSE_FIRST)
      m_bFirstObject = enabled;
    else if (entry->vse_Flags & VSE_LAST)
      m_bLastObject = enabled;
  }
}

void CEffectTuningDlg::SaveOrRestoreFlags(bool save) {
  if (!m_pStyle) return;
  FOR_EACH_STYLE_ENTRY(m_pStyle, entry) {
    // The whole flag word is kept, so a restore brings back VSE_LISTED and VSE_IN_RANGE along with
    // the ticks.
    if (save)
      entry->vse_SavedFlags = entry->vse_Flags;
    else
      entry->vse_Flags = entry->vse_SavedFlags;
  }
}

// The fader can report through this listener and through its window message. A second
// FillEntryList at the same value finds the rows in place and changes nothing.
void CEffectTuningDlg::OnFaderValueChanged(CJX_Sender*, int, int) { FillEntryList(false); }

LRESULT CEffectTuningDlg::OnFaderChanged(WPARAM, LPARAM) {
  FillEntryList(false);
  return 0;
}

void CEffectTuningDlg::OnListCustomDraw(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  *result = CDRF_DODEFAULT;
  // The default result set above leaves the drawing to the control.
  if (!m_bSkinned) return;
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: {
      // The list's ground under the rows and below the last one.
      HBRUSH ground = ::CreateSolidBrush(kListGround);
      ::FillRect(draw->nmcd.hdc, &draw->nmcd.rc, ground);
      ::DeleteObject(ground);
      *result = CDRF_NOTIFYITEMDRAW;
      break;
    }
    case CDDS_ITEMPREPAINT:
      // A selected row keeps the selection's colours.
      if (!(draw->nmcd.uItemState & CDIS_SELECTED)) {
        // These colours are used by the control when it draws the row. The stage is reached
        // because the prepaint answer asked for item notices.
        draw->clrText = kListText;
        draw->clrTextBk = kListGround;
      }
      break;
    default:
      break;
  }
}

void CEffectTuningDlg::OnOK() {
  SaveOrRestoreFlags(true);
  ApplyChecks();
  EndDialog(IDOK);
}

void CEffectTuningDlg::OnCancel() {
  // Takes back what fader moves and the select buttons have already written to the entries.
  SaveOrRestoreFlags(false);
  EndDialog(IDCANCEL);
}

// Applied at once, whereas a tick on a single row waits for OK. Entries out of range have no row
// and are not touched.
void CEffectTuningDlg::CheckAll(bool check) {
  if (m_List.GetSafeHwnd())
    for (int i = 0; i < m_List.GetItemCount(); ++i) m_List.SetCheck(i, check);
  ApplyChecks();
}

void CEffectTuningDlg::OnSelectAll() { CheckAll(true); }
void CEffectTuningDlg::OnUnselectAll() { CheckAll(false); }
