/*
 * Keeps sets of anchor entries and places windows from them. While inverse entries are on,
 * InsertControl puts a mirrored entry behind each new one unless it is already there, and
 * RecalcLayout counts on that pairing. Most lookup and editing methods work on the active set,
 * whereas InsertControl and GetEntry name their set. The window pointers are not owned, so a
 * control must outlive its entries.
 */
#include "gui/layout/CJXLayoutManager.h"

#include <algorithm>

#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/regions/WindowAlignment.h"

namespace layout_manager_impl {

constexpr size_t kSetReserve = 10;
// The placement never redraws on its own; RecalcLayout redraws once at the end.
constexpr UINT kNoRedraw = SWP_NOREDRAW;

HWND HandleOf(const CWnd* wnd) { return wnd ? wnd->GetSafeHwnd() : nullptr; }

// A skinned control redraws itself; true when the control is one.
bool RedrawSkinned(CWnd* control) {
  auto* skinned = dynamic_cast<CIJX_ControlIdentification*>(control);
  if (!skinned) return false;
  skinned->Redraw();
  return true;
}

// The designer's names of the control and of the reference ("0" for a window
// it does not know or no window); false when the managed window is not a
// skinned dialog.
bool ResolveNames(CWnd* dialog, CWnd* control, CWnd* reference, std::string* controlName,
                  std::string* referenceName) {
  auto* skinned = dynamic_cast<CJX_BeautyDialog*>(dialog);
  if (!skinned) return false;
  auto nameOf = [&](CWnd* wnd) {
    std::string name = wnd ? skinned->FindControlName(wnd) : std::string();
    return name.empty() ? std::string("0") : name;
  };
  *controlName = nameOf(control);
  *referenceName = nameOf(reference);
  return true;
}

}  // namespace layout_manager_impl

// Window pointers are compared, not handles as in FindEntry, and the same pair with one different
// margin is another entry.
bool CJXAnchorEntry::operator==(const CJXAnchorEntry& other) const {
  return pControl == other.pControl && pReference == other.pReference && dwAnchors == other.dwAnchors &&
         dwOptions == other.dwOptions && nLeft == other.nLeft && nTop == other.nTop && nRight == other.nRight &&
         nBottom == other.nBottom;
}

CJXLayoutManager::CJXLayoutManager() {
  // An unpacked edge code is a single byte, so names from 256 up are found only by a direct
  // GetCodeName call.
  m_codeNames = {{1, "JXGUI_LEFT"},           {4, "JXGUI_TOP"},           {2, "JXGUI_RIGHT"},
                 {8, "JXGUI_BOTTOM"},         {16, "JXGUI_PERCENT_WIDTH"}, {32, "JXGUI_PERCENT_HEIGHT"},
                 {128, "JXGUI_SIZEX"},        {256, "JXGUI_SIZEY"},       {512, "JXGUI_CENTERX"},
                 {1024, "JXGUI_CENTERY"},     {0, "0"}};
  // Set 0 must exist from the start, because ActiveSet indexes without a check.
  m_sets.emplace_back();
  m_sets.back().reserve(layout_manager_impl::kSetReserve);
}

CJXLayoutManager::~CJXLayoutManager() = default;

bool CJXLayoutManager::SetWindow(CWnd* pWnd) {
  if (!pWnd || !pWnd->IsKindOf(RUNTIME_CLASS(CWnd))) return false;
  m_pWnd = pWnd;
  m_activeSet = 0;
  return true;
}

bool CJXLayoutManager::SelectSet(unsigned index) {
  // Refusing an index past the end keeps ActiveSet within bounds.
  if (index >= m_sets.size()) return false;
  m_activeSet = index;
  return true;
}

unsigned CJXLayoutManager::GetEntryCount() const { return static_cast<unsigned>(ActiveSet().size()); }

bool CJXLayoutManager::ChangeOptions(DWORD set, DWORD clear) {
  DWORD old = m_options;
  // Clearing comes first, so a bit named in both masks ends up set. From options 1, set 2 and
  // clear 1 give 2 and the result is true.
  m_options = (m_options & ~clear) | set;
  return old != m_options;
}

DWORD CJXLayoutManager::PackAnchors(int left, int top, int right, int bottom) {
  // The shift pushes out all but the low byte of left, so it needs no mask. Codes 1, 4, 2, 8 pack
  // to 0x01040208.
  return (static_cast<DWORD>(left) << 24) | ((static_cast<DWORD>(top) & 0xFF) << 16) |
         ((static_cast<DWORD>(right) & 0xFF) << 8) | (static_cast<DWORD>(bottom) & 0xFF);
}

void CJXLayoutManager::UnpackAnchors(DWORD anchors, int* left, int* top, int* right, int* bottom) {
  if (left) *left = static_cast<int>((anchors >> 24) & 0xFF);
  if (top) *top = static_cast<int>((anchors >> 16) & 0xFF);
  if (right) *right = static_cast<int>((anchors >> 8) & 0xFF);
  if (bottom) *bottom = static_cast<int>(anchors & 0xFF);
}

// Describes the same tie seen from the reference. A margin is reference edge minus control edge,
// so it changes sign when the two swap roles. Example: a control's left tied to the reference's
// right with margin -5 becomes the reference's right tied to the control's left with margin 5.
// Percentage codes match no rule here, so such an edge adds nothing to the inverse.
CJXAnchorEntry CJXLayoutManager::MakeInverseEntry(const CJXAnchorEntry& entry) {
  CJXAnchorEntry inv;
  inv.pControl = entry.pReference;
  inv.pReference = entry.pControl;
  inv.dwOptions = entry.dwOptions;
  int l, t, r, b;
  UnpackAnchors(entry.dwAnchors, &l, &t, &r, &b);
  int il = 0, it = 0, ir = 0, ib = 0;
  // Later rules overwrite what earlier ones set.
  if (l == JXGUI_LEFT) {
    il = JXGUI_LEFT;
    inv.nLeft = -entry.nLeft;
  } else if (l == JXGUI_RIGHT) {
    ir = JXGUI_LEFT;
    inv.nRight = -entry.nLeft;
  }
  if (t == JXGUI_TOP) {
    it = JXGUI_TOP;
    inv.nTop = -entry.nTop;
  } else if (t == JXGUI_BOTTOM) {
    ib = JXGUI_TOP;
    inv.nBottom = -entry.nTop;
  }
  if (r == JXGUI_RIGHT) {
    ir = JXGUI_RIGHT;
    inv.nRight = -entry.nRight;
  } else if (r == JXGUI_LEFT) {
    // When left and right both tie to the reference's left edge, this overwrites what the left
    // rule stored, and the inverse keeps only the right edge's tie.
    il = JXGUI_RIGHT;
    inv.nLeft = -entry.nRight;
  }
  if (b == JXGUI_BOTTOM) {
    ib = JXGUI_BOTTOM;
    inv.nBottom = -entry.nBottom;
  } else if (b == JXGUI_TOP) {
    it = JXGUI_BOTTOM;
    inv.nTop = -entry.nBottom;
  }
  inv.dwAnchors = PackAnchors(il, it, ir, ib);
  return inv;
}

bool CJXLayoutManager::InsertControl(unsigned set, CWnd* pReference, CWnd* pControl, int left, int top, int right,
                                     int bottom, DWORD options, int marginLeft, int marginTop, int marginRight,
                                     int marginBottom) {
  // Left and right may not take the top and bottom codes 4 and 8, nor top and bottom the codes 1
  // and 2. Percentage codes 16 and 32 pass.
  if (((left | right) & 0xC) != 0 || ((top | bottom) & 0x3) != 0) return false;
  // An index equal to the count appends one set; a larger one would leave a gap and is refused.
  if (set > m_sets.size()) return false;
  if (set == m_sets.size()) {
    m_sets.emplace_back();
    m_sets.back().reserve(layout_manager_impl::kSetReserve);
  }
  std::vector<CJXAnchorEntry>& entries = m_sets[set];
  CJXAnchorEntry entry;
  entry.pControl = pControl;
  entry.pReference = pReference;
  entry.dwAnchors = PackAnchors(left, top, right, bottom);
  entry.dwOptions = options;
  entry.nLeft = marginLeft;
  entry.nTop = marginTop;
  entry.nRight = marginRight;
  entry.nBottom = marginBottom;
  const CJXAnchorEntry inverse = MakeInverseEntry(entry);
  // Both lookups come before the pushes, so a new entry can't pass for its own inverse. Inserting
  // a duplicate still returns true.
  const bool haveEntry = std::find(entries.begin(), entries.end(), entry) != entries.end();
  const bool haveInverse = std::find(entries.begin(), entries.end(), inverse) != entries.end();
  if (!haveEntry) entries.push_back(entry);
  if (m_bInverseEntries && !haveInverse) entries.push_back(inverse);
  return !entries.empty();
}

bool CJXLayoutManager::RecalcLayout() {
  using layout_manager_impl::HandleOf;
  std::vector<CJXAnchorEntry>& entries = ActiveSet();
  // Every second entry is taken as the inverse of the one before it; applying it would move the
  // reference to fit the control.
  const size_t step = m_bInverseEntries ? 2 : 1;
  for (size_t i = 0; i < entries.size(); i += step) {
    const CJXAnchorEntry e = entries[i];
    int l, t, r, b;
    UnpackAnchors(e.dwAnchors, &l, &t, &r, &b);
    const UINT anchors[4] = {static_cast<UINT>(l), static_cast<UINT>(t), static_cast<UINT>(r), static_cast<UINT>(b)};
    const int values[4] = {e.nLeft, e.nTop, e.nRight, e.nBottom};
    if (e.pReference) {
      AlignWindowByRule(HandleOf(e.pControl), HandleOf(e.pReference), anchors, e.dwOptions, values,
                        layout_manager_impl::kNoRedraw, nullptr);
    } else if (e.pControl && (m_options & OPTION_ALIGN_TO_PARENT)) {
      HWND control = HandleOf(e.pControl);
      AlignWindowByRule(control, control ? ::GetParent(control) : nullptr, anchors, e.dwOptions, values,
                        layout_manager_impl::kNoRedraw, nullptr);
    } else {
      AlignWindowInParent(HandleOf(e.pControl), HandleOf(m_pWnd), anchors, e.dwOptions, values,
                          layout_manager_impl::kNoRedraw, nullptr);
    }
  }
  if (m_bRedraw) {
    // Inverses are walked too, so reference windows repaint as well. The inverse of an entry
    // without a reference has a null control and is skipped.
    for (size_t i = 0; i < entries.size(); ++i) {
      CWnd* control = entries[i].pControl;
      if (!control || !::IsWindow(control->GetSafeHwnd())) continue;
      if (!layout_manager_impl::RedrawSkinned(control)) control->Invalidate(FALSE);
    }
  }
  return true;
}

bool CJXLayoutManager::GetEntry(unsigned set, unsigned index, CJXAnchorEntry* pEntry) const {
  if (!pEntry || set >= m_sets.size() || index >= m_sets[set].size()) return false;
  *pEntry = m_sets[set][index];
  return true;
}

// Compares window handles, so two CWnd objects for one window match. The search includes *pStart
// and writes the hit back there, so the caller adds one to go on; a miss leaves it untouched. The
// returned pointer goes stale once the set grows or shrinks, and a change made through it does not
// reach the inverse entry.
CJXAnchorEntry* CJXLayoutManager::FindEntry(CWnd* pControl, CWnd* pReference, unsigned* pStart) {
  using layout_manager_impl::HandleOf;
  std::vector<CJXAnchorEntry>& entries = ActiveSet();
  const size_t start = pStart ? *pStart : 0;
  for (size_t i = start; i < entries.size(); ++i) {
    if (HandleOf(entries[i].pControl) == HandleOf(pControl) &&
        HandleOf(entries[i].pReference) == HandleOf(pReference)) {
      if (pStart) *pStart = static_cast<unsigned>(i);
      return &entries[i];
    }
  }
  return nullptr;
}

bool CJXLayoutManager::ReplaceEntry(unsigned index, const CJXAnchorEntry& entry) {
  std::vector<CJXAnchorEntry>& entries = ActiveSet();
  if (index >= entries.size()) return false;
  if (!m_bInverseEntries) {
    entries[index] = entry;
    return true;
  }
  // The old inverse is located before anything is written, so a set where it is missing stays
  // unchanged and the call fails.
  const CJXAnchorEntry oldInverse = MakeInverseEntry(entries[index]);
  auto it = std::find(entries.begin(), entries.end(), oldInverse);
  if (it == entries.end()) return false;
  *it = MakeInverseEntry(entry);
  entries[index] = entry;
  return true;
}

bool CJXLayoutManager::RemoveEntry(unsigned index) {
  std::vector<CJXAnchorEntry>& entries = ActiveSet();
  if (index >= entries.size()) return false;
  const CJXAnchorEntry removed = entries[index];
  entries.erase(entries.begin() + index);
  if (!m_bInverseEntries) return false;
  const CJXAnchorEntry inverse = MakeInverseEntry(removed);
  const size_t before = entries.size();
  // The inverse goes along with its entry to keep the pairs RecalcLayout steps over. Indices
  // behind the erased entries shift down.
  entries.erase(std::remove(entries.begin(), entries.end(), inverse), entries.end());
  return entries.size() != before;
}

bool CJXLayoutManager::ClearSet() {
  ActiveSet().clear();
  return true;
}

bool CJXLayoutManager::SwapControls(CWnd* pFirst, CWnd* pSecond) {
  std::vector<CJXAnchorEntry>& entries = ActiveSet();
  // Both windows must appear as a control somewhere in the set; being only a reference isn't
  // enough.
  bool firstIsControl = false, secondIsControl = false;
  for (const CJXAnchorEntry& e : entries) {
    if (e.pControl == pFirst) firstIsControl = true;
    if (e.pControl == pSecond) secondIsControl = true;
  }
  if (!firstIsControl || !secondIsControl) return false;
  auto swap = [&](CWnd*& w) {
    if (w == pFirst) {
      w = pSecond;
    } else if (w == pSecond) {
      w = pFirst;
    }
  };
  // Codes and margins stay where they are, so each window takes over the other's rules.
  for (CJXAnchorEntry& e : entries) {
    swap(e.pControl);
    swap(e.pReference);
  }
  return true;
}

// The edge belongs to the reference: 2 finds a control whose left or right side is tied to the
// reference's right. The first match in list order wins, inverse entries included.
CWnd* CJXLayoutManager::FindControlAlignedTo(CWnd* pReference, int edge) const {
  if (edge != 1 && edge != 2 && edge != 4 && edge != 8) return nullptr;
  for (const CJXAnchorEntry& e : ActiveSet()) {
    if (e.pReference != pReference) continue;
    int l, t, r, b;
    UnpackAnchors(e.dwAnchors, &l, &t, &r, &b);
    const bool horizontal = edge == 1 || edge == 2;
    if (horizontal ? (l == edge || r == edge) : (t == edge || b == edge)) return e.pControl;
  }
  return nullptr;
}

CWnd* CJXLayoutManager::FindOutermostControl(int side) const {
  if (side != 1 && side != 2 && side != 4 && side != 8) return nullptr;
  const std::vector<CJXAnchorEntry>& entries = ActiveSet();
  if (entries.empty()) return nullptr;
  CWnd* best = nullptr;
  int bestValue = (side == 1 || side == 4) ? 0x7FFF : -32767;
  for (const CJXAnchorEntry& e : entries) {
    if (!e.pControl) continue;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    // The normal position is the restored one, so a minimized or maximized window counts with its
    // restored rectangle.
    if (!::GetWindowPlacement(e.pControl->GetSafeHwnd(), &wp)) continue;
    const RECT& r = wp.rcNormalPosition;
    int value = 0;
    bool better = false;
    switch (side) {
      case 1:
        value = r.left;
        better = value < bestValue;
        break;
      case 2:
        value = r.right;
        better = value > bestValue;
        break;
      case 4:
        value = r.top;
        better = value < bestValue;
        break;
      default:
        value = r.bottom;
        better = value > bestValue;
        break;
    }
    // Only a strictly better edge wins, so the first of equal ones stays.
    if (better) {
      bestValue = value;
      best = e.pControl;
    }
  }
  // If no window beat the start value, the first entry's control is returned, which can be null.
  return best ? best : entries.front().pControl;
}

const char* CJXLayoutManager::GetCodeName(int code) const {
  for (const auto& cn : m_codeNames) {
    if (cn.first == code) return cn.second.c_str();
  }
  return nullptr;
}

// Writes an entry as one comma-separated line: control, reference, edge codes, size options,
// margins. A control named ok with left 1, top 4, margins 8 and 6 and no reference gives
// ok,0,JXGUI_LEFT,JXGUI_TOP,0,0,0,8,6,0,0.
bool CJXLayoutManager::FormatAlignment(std::string* pText, unsigned index) const {
  if (!pText) return false;
  pText->clear();
  const std::vector<CJXAnchorEntry>& entries = ActiveSet();
  if (index >= entries.size()) return false;
  std::string controlName, referenceName;
  if (!layout_manager_impl::ResolveNames(m_pWnd, entries[index].pControl, entries[index].pReference,
                                           &controlName, &referenceName)) {
    return false;
  }
  const CJXAnchorEntry& e = entries[index];
  int codes[4];
  UnpackAnchors(e.dwAnchors, &codes[0], &codes[1], &codes[2], &codes[3]);
  const char* names[4];
  for (int i = 0; i < 4; ++i) {
    names[i] = GetCodeName(codes[i]);
    if (!names[i]) return false;
  }
  std::string size;
  // Only the two size options reach the text; other option bits are left out.
  if ((e.dwOptions & JXGUI_SIZEX) && (e.dwOptions & JXGUI_SIZEY)) {
    size = "JXGUI_SIZEX | JXGUI_SIZEY";
  } else if (e.dwOptions & JXGUI_SIZEX) {
    size = "JXGUI_SIZEX";
  } else if (e.dwOptions & JXGUI_SIZEY) {
    size = "JXGUI_SIZEY";
  } else {
    size = "0";
  }
  *pText = controlName + "," + referenceName + "," + names[0] + "," + names[1] + "," + names[2] + "," + names[3] +
           "," + size + "," + std::to_string(e.nLeft) + "," + std::to_string(e.nTop) + "," +
           std::to_string(e.nRight) + "," + std::to_string(e.nBottom);
  return true;
}
