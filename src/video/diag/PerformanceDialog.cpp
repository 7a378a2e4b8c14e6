/*
 * Puts the registered timer nodes into a tree and, on each window timer tick, rebuilds a list of
 * figures beside it. The tree is the source of the rows: each item carries its PerfTimerNode
 * pointer as item data, and FillList walks the expanded items and has PerformanceRow turn each
 * node into cells. Nodes are read under PerformanceTimerLock, because a node can go away while its
 * tree item remains. The total% column is measured from m_BaseTime, which is moved to the present
 * whenever counting starts afresh. The dialog lives on the heap, is reached through g_dialog and
 * deletes itself once its window is gone.
 */
#include "video/diag/PerformanceDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "core/memory/MinList.h"
#include "core/settings/ProgramProfile.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/diag/PerfTimers.h"

namespace performance_dialog_detail {

// Null when no monitor is open. ShowPerformanceDialog sets it before Create, and both OnClose and
// PostNcDestroy clear it.
CPerformanceDialog* g_dialog = nullptr;

constexpr int kFrameId = 1655;
constexpr int kTreeId = 1;
constexpr int kListId = 2;

// The display path's timers: while the frame cache shows the frames, their
// work happens outside the measured frame.
const char* const kDisplayPath[] = {"PaintVideo Direct", "VfW DrawDIBDraw",      "DD Stretch",  "DD ColorConv",
                                    "DD Lock",           "DD Transfer",          "DShow ColorConv", "DShow SendFrame",
                                    "JxVideoMode ColorConv", "JxVideoMode ShowFram"};
// Timers whose figures mean nothing per frame.
const char* const kNoFigures[] = {"TimeFuncVideo", "VCRUpdate", "FrameExportTotal"};

bool NameIn(const char* name, const char* const* names, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (std::strcmp(name, names[i]) == 0) return true;
  return false;
}

// One decimal, padded to four characters: 3.14 becomes " 3.1", or "( 3.1)" when parenthesised.
std::string Figure(double value, bool parenthesised) {
  char text[32];
  std::snprintf(text, sizeof text, parenthesised ? "(%4.1f)" : "%4.1f", value);
  return text;
}

// The cast holds only while the MinNode links stand at the very start of PerfTimerNode.
PerfTimerNode* AsNode(MinNode* n) { return reinterpret_cast<PerfTimerNode*>(n); }

}  // namespace performance_dialog_detail

using namespace performance_dialog_detail;

// Gives either an empty row, for a null node or one without a stop watch, or exactly seven cells,
// one for each column made in CreateFrame. Callers must allow for the empty row before they touch
// cells[0].
std::vector<std::string> PerformanceRow(const PerfTimerNode* node, int depth, DWORD now, DWORD baseTime,
                                        bool cacheShowsFrames) {
  std::vector<std::string> row;
  // ptn_Variable points to a pointer, so the node can exist while the stop watch behind it is
  // null.
  if (!node || !*node->ptn_Variable) return row;
  const CStopWatch* watch = *node->ptn_Variable;
  const char* name = watch->GetName();
  row.push_back(std::string(static_cast<size_t>(2 * depth), ' ') + name);
  row.emplace_back();
  if (NameIn(name, kNoFigures, std::size(kNoFigures))) {
    // Four dashes stand for avg, max, min and current, so that total% still lands in its own
    // column.
    for (int i = 0; i < 4; ++i) row.emplace_back("-");
  } else {
    const bool parenthesised = cacheShowsFrames && NameIn(name, kDisplayPath, std::size(kDisplayPath));
    const double last = watch->GetLastMs();
    row.push_back(Figure(watch->GetAverageMs(), parenthesised));
    row.push_back(Figure(watch->GetMaxMs(), parenthesised));
    row.push_back(Figure(watch->GetMinMs(), parenthesised));
    // A negative last time is shown as 0.0 instead of as a negative duration.
    row.push_back(Figure(last < 0 ? 0.0 : last, parenthesised));
  }
  // Unsigned subtraction keeps the span right when timeGetTime wraps: a base of 0xFFFFFF00 and a
  // now of 0x00000100 give 512 ms. A total of 250 ms over a span of 5000 ms shows as 5.0, and a
  // span of zero gives 0.0 instead of a division by zero.
  const DWORD span = now - baseTime;
  row.push_back(Figure(span ? watch->GetTotalMs() * 100.0 / span : 0.0, false));
  return row;
}

// ---- tree-list frame ----

IMPLEMENT_DYNAMIC(CTreeListFrame, CWnd)

BEGIN_MESSAGE_MAP(CTreeListFrame, CWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CTreeListFrame::CreateFrame(CWnd* parent, const RECT& rect, int split) {
  m_Split = split;
  if (!CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "",
                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN, rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, parent->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFrameId))))
    return FALSE;
  // A placeholder size; Arrange places both panes at the end.
  RECT none{0, 0, 10, 10};
  if (!m_Tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                         TVS_SHOWSELALWAYS,
                     none, this, kTreeId))
    return FALSE;
  if (!m_List.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, none, this, kListId)) return FALSE;
  static const struct {
    const char* title;
    int width;
  } kColumns[] = {{"name", 130}, {"graphic", 20}, {"avg (ms)", 60}, {"max (ms)", 60},
                  {"min (ms)", 60}, {"current (ms)", 60}, {"total%", 60}};
  int index = 0;
  for (const auto& column : kColumns) m_List.InsertColumn(index++, column.title, LVCFMT_LEFT, column.width);
  // The font comes before Arrange, since Arrange reads the height of the list's header, which
  // depends on the list's font.
  ChooseFont(reinterpret_cast<HFONT>(::SendMessage(parent->GetSafeHwnd(), WM_GETFONT, 0, 0)));
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  Arrange(client.right, client.bottom);
  return TRUE;
}

CTreeListFrame::~CTreeListFrame() {
  // Only a font made by ChooseFont is held in m_Font. The dialog's own font is never stored there,
  // so it is not deleted here.
  if (m_Font) DeleteObject(m_Font);
}

void CTreeListFrame::ChooseFont(HFONT dialogFont) {
  // Both panes write in the dialog's face, for which the columns are sized,
  // at the least height that makes the list's rows as tall as the tree's
  // (whose rows leave room for their plus and minus boxes), so that each
  // timer's figures stand on the line of its name.
  LOGFONT face{};
  // Without a dialog font, or when its description can't be read, both panes keep the font they
  // were created with.
  if (!dialogFont || !GetObject(dialogFont, sizeof face, &face)) return;
  ::SendMessage(m_Tree.m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), FALSE);
  // Measured after the tree has received the dialog font, because the row height follows the font.
  const int treeRow = static_cast<int>(::SendMessage(m_Tree.m_hWnd, TVM_GETITEMHEIGHT, 0, 0));
  HFONT chosen = nullptr;
  HDC dc = ::GetDC(m_List.m_hWnd);
  // At most eight sizes are tried. If none is tall enough, chosen stays null and both panes use
  // the dialog font as it is.
  for (int step = 0; step < 8 && !chosen; ++step) {
    HFONT font = CreateFontIndirect(&face);
    if (!font) break;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    // A list row is taken as the text height plus two. With tree rows of 18, a font with a
    // tmHeight of 13 is refused (15) and one of 16 is accepted (18).
    if (metrics.tmHeight + 2 >= treeRow) {
      chosen = font;
    } else {
      DeleteObject(font);
      // lfHeight is negative for a character height and positive for a cell height, so growing the
      // font means stepping away from zero: -11 becomes -12, and 11 becomes 12.
      face.lfHeight += face.lfHeight < 0 ? -1 : 1;
    }
  }
  ::ReleaseDC(m_List.m_hWnd, dc);
  if (m_Font) DeleteObject(m_Font);
  m_Font = chosen;
  HFONT font = chosen ? chosen : dialogFont;
  ::SendMessage(m_Tree.m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessage(m_List.m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void CTreeListFrame::SetSplit(int split) {
  m_Split = split;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  Arrange(client.right, client.bottom);
}

void CTreeListFrame::OnSize(UINT, int cx, int cy) { Arrange(cx, cy); }

void CTreeListFrame::Arrange(int cx, int cy) {
  // WM_SIZE can arrive while the frame is still being created, before the panes exist.
  if (!m_Tree.m_hWnd || !m_List.m_hWnd) return;
  // The limit applies to this pass only and m_Split keeps its value: a split of 200 in a width of
  // 150 is used as 150, and comes back as 200 once the frame is wide enough.
  const int split = m_Split < 0 ? 0 : (m_Split > cx ? cx : m_Split);
  // The tree starts below the height of the list's header, so that each
  // timer's name stands on the line of its figures.
  int header = 0;
  if (HWND bar = reinterpret_cast<HWND>(::SendMessage(m_List.m_hWnd, LVM_GETHEADER, 0, 0))) {
    RECT box{};
    ::GetWindowRect(bar, &box);
    header = box.bottom - box.top;
  }
  // Keeps the tree's height from going negative in a very low frame.
  if (header > cy) header = cy;
  ::MoveWindow(m_Tree.m_hWnd, 0, header, split, cy - header, TRUE);
  ::MoveWindow(m_List.m_hWnd, split, 0, cx - split, cy, TRUE);
}

// ---- the monitor ----

IMPLEMENT_DYNAMIC(CPerformanceDialog, CJX_DebugDialog)

BEGIN_MESSAGE_MAP(CPerformanceDialog, CJX_DebugDialog)
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_MESSAGE(WM_PERFTIMER_ADDED, OnTimerAdded)
  ON_BN_CLICKED(kPerfResetId, OnReset)
  ON_BN_CLICKED(kPerfDisableId, OnDisable)
  ON_BN_CLICKED(kPerfSetPeriodId, OnSetPeriod)
  ON_BN_CLICKED(kPerfAllId, OnAll)
  ON_BN_CLICKED(kPerfDynamicAddId, OnDynamicAdd)
  ON_BN_CLICKED(kPerfOptionsId, OnOptions)
END_MESSAGE_MAP()

CPerformanceDialog::CPerformanceDialog(CWnd* pParentWnd)
    : CJX_DebugDialog(kPerformanceDialogTemplate, pParentWnd, JX_DEBUGDIALOG_PERSIST) {
  // A stored value outside 1 to 1000000 falls back to 500. OnSetPeriod keeps to the same range, so
  // the casts to UINT for SetTimer never see a negative number.
  m_UpdatePeriod = ReadProgramIniInt("Video Settings", "Performance Update Period", 500);
  if (m_UpdatePeriod < 1 || m_UpdatePeriod > 1000000) m_UpdatePeriod = 500;
}

BOOL CPerformanceDialog::OnInitDialog() {
  CJX_DebugDialog::OnInitDialog();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  m_Split = client.right / 3;
  // A provisional height, which the Layout call at the end of this method replaces.
  RECT frame{0, 0, client.right, client.bottom - 150};
  m_Frame.CreateFrame(this, frame, m_Split);
  ::SetDlgItemInt(m_hWnd, kPerfPeriodEditId, static_cast<UINT>(m_UpdatePeriod), FALSE);
  m_BaseTime = timeGetTime();
  // The tree has to be filled first, as FillList takes its rows from the tree's items.
  FillTree();
  FillList();
  bool enabled = false;
  {
    std::lock_guard<std::recursive_mutex> hold(PerformanceTimerLock());
    MinNode* first = GetHead(GetPerformanceTimerRoots());
    // The first root timer stands for all of them; with no timers, or no stop watch behind the
    // first, the monitor starts as disabled.
    enabled = first && *AsNode(first)->ptn_Variable && (*AsNode(first)->ptn_Variable)->IsEnabled();
  }
  ShowDisableState(enabled);
  // While the timers are disabled no ticks are needed, so the window timer starts only in the
  // enabled state.
  if (enabled) SetTimer(kPerfTimerId, static_cast<UINT>(m_UpdatePeriod), nullptr);
  const int32_t mode = GetPerformanceTimerDisplayMode();
  // The modes follow the order of the ids: mode 0 checks 2493, mode 1 checks 2494 and mode 2
  // checks 2495. Renumbering these controls would break the match.
  for (int id = kPerfAllId; id <= kPerfDynamicId; ++id)
    ::CheckDlgButton(m_hWnd, id, id - kPerfAllId == mode ? BST_CHECKED : BST_UNCHECKED);
  ::EnableWindow(::GetDlgItem(m_hWnd, kPerfDynamicId), FALSE);
  ::GetClientRect(m_hWnd, &client);
  // A WM_SIZE that came before the frame was created was ignored by Layout, so the controls are
  // placed here.
  Layout(client.right, client.bottom);
  return TRUE;
}

// The check mark means disabled, while the caption names what the next click will do.
void CPerformanceDialog::ShowDisableState(bool enabled) {
  ::CheckDlgButton(m_hWnd, kPerfDisableId, enabled ? BST_UNCHECKED : BST_CHECKED);
  ::SetDlgItemText(m_hWnd, kPerfDisableId, enabled ? "Disable" : "Enable");
}

// Adds the node, then its children by recursion in list order. A node without a stop watch is left
// out together with everything below it. The caller holds PerformanceTimerLock, since the child
// lists are walked here.
HTREEITEM CPerformanceDialog::InsertBranch(PerfTimerNode* node, HTREEITEM parent) {
  if (!*node->ptn_Variable) return nullptr;
  HTREEITEM item = m_Frame.Tree().InsertItem((*node->ptn_Variable)->GetName(), parent, TVI_LAST);
  if (!item) return nullptr;
  // FindItem and FillList get back from an item to its node through this pointer.
  m_Frame.Tree().SetItemData(item, reinterpret_cast<DWORD_PTR>(node));
  if (node->ptn_Children)
    for (MinNode* n = GetHead(node->ptn_Children); n; n = GetSucc(n)) InsertBranch(AsNode(n), item);
  // Expanding has to follow the children, as an item without any can't be expanded. FillList lists
  // only what lies below expanded items.
  m_Frame.Tree().Expand(item, TVE_EXPAND);
  return item;
}

void CPerformanceDialog::FillTree() {
  m_Frame.Tree().DeleteAllItems();
  std::lock_guard<std::recursive_mutex> hold(PerformanceTimerLock());
  for (MinNode* n = GetHead(GetPerformanceTimerRoots()); n; n = GetSucc(n)) InsertBranch(AsNode(n), TVI_ROOT);
}

// Searches depth first through the given item, its later siblings and all their subtrees. Pointers
// are compared but never followed, so items whose node is gone do no harm here.
HTREEITEM CPerformanceDialog::FindItem(const PerfTimerNode* node, HTREEITEM from) const {
  for (HTREEITEM item = from; item; item = m_Frame.Tree().GetNextSiblingItem(item)) {
    if (reinterpret_cast<const PerfTimerNode*>(m_Frame.Tree().GetItemData(item)) == node) return item;
    if (HTREEITEM found = FindItem(node, m_Frame.Tree().GetChildItem(item))) return found;
  }
  return nullptr;
}

void CPerformanceDialog::FillList() {
  // m_Filling turns away a call that arrives while a fill is under way, which would otherwise
  // clear the list under the outer call.
  if (m_Filling || !m_Frame.List().m_hWnd) return;
  m_Filling = true;
  CListCtrl& list = m_Frame.List();
  list.DeleteAllItems();
  const bool cacheShowsFrames = GetFrameCacheSettings().useDynamicFrameCache && frame_cache::IsPlaybackRunning();
  const DWORD now = timeGetTime();
  std::lock_guard<std::recursive_mutex> hold(PerformanceTimerLock());
  int row = 0;
  // Visible items in display order: below expanded items only.
  struct Walker {
    CPerformanceDialog* self;
    CListCtrl& list;
    // A reference, so that the nested calls of Walk go on numbering from one shared count.
    int& row;
    DWORD now, base;
    bool cache;
    // Siblings are taken by the loop and children by recursion, so the recursion goes only as deep
    // as the tree.
    void Walk(HTREEITEM item, int depth) {
      CTreeCtrl& tree = self->m_Frame.Tree();
      for (; item; item = tree.GetNextSiblingItem(item)) {
        auto* node = reinterpret_cast<PerfTimerNode*>(tree.GetItemData(item));
        // An item may outlast its node, so the pointer is checked against the registered timers
        // before PerformanceRow reads through it.
        if (IsPerformanceTimerNode(node)) {
          std::vector<std::string> cells = PerformanceRow(node, depth, now, base, cache);
          if (!cells.empty()) {
            int at = list.InsertItem(row, cells[0].c_str());
            if (at >= 0) {
              for (size_t c = 1; c < cells.size(); ++c) list.SetItemText(at, static_cast<int>(c), cells[c].c_str());
              // Counts only rows that were really inserted, so the numbering has no gaps.
              ++row;
            }
          }
        }
        if (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) Walk(tree.GetChildItem(item), depth + 1);
      }
    }
  } walker{this, list, row, now, m_BaseTime, cacheShowsFrames};
  walker.Walk(m_Frame.Tree().GetRootItem(), 0);
  m_Filling = false;
}

LRESULT CPerformanceDialog::OnTimerAdded(WPARAM, LPARAM lParam) {
  auto* node = reinterpret_cast<PerfTimerNode*>(lParam);
  std::lock_guard<std::recursive_mutex> hold(PerformanceTimerLock());
  // A notice may outlive its timer.
  if (!IsPerformanceTimerNode(node) || !*node->ptn_Variable) return 0;
  CTreeCtrl& tree = m_Frame.Tree();
  // The node may already be in the tree, for instance through FillTree; a second notice must not
  // add it twice.
  if (FindItem(node, tree.GetRootItem())) return 0;
  // If the parent has no item in the tree, the timer is placed at the root level.
  HTREEITEM parent = node->ptn_Parent ? FindItem(node->ptn_Parent, tree.GetRootItem()) : nullptr;
  // Read before the insertion, after which the parent has a child in any case.
  const bool parentHadChildren = parent && tree.GetChildItem(parent);
  HTREEITEM item = tree.InsertItem((*node->ptn_Variable)->GetName(), parent ? parent : TVI_ROOT, TVI_LAST);
  if (!item) return 0;
  tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(node));
  if (parent) tree.Expand(parent, TVE_EXPAND);
  // Scrolls to a new root or to the first child of a parent; further children leave the scroll
  // position alone.
  if (!parentHadChildren) tree.EnsureVisible(item);
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetChildItem(child)) tree.EnsureVisible(child);
  return 0;
}

void CPerformanceDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kPerfTimerId) FillList();
}

void CPerformanceDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMinTrackSize.x = 600;
  info->ptMinTrackSize.y = 300;
}

void CPerformanceDialog::OnSize(UINT, int cx, int cy) { Layout(cx, cy); }

// A control that is missing from the dialog counts as 0 by 0, so its neighbours close up by its
// width.
static SIZE ItemSize(HWND dialog, int id) {
  RECT r{};
  if (HWND item = ::GetDlgItem(dialog, id)) ::GetWindowRect(item, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Moves without repainting, as Layout invalidates the whole dialog at its end.
static void PlaceItem(HWND dialog, int id, int x, int y) {
  if (HWND item = ::GetDlgItem(dialog, id)) {
    SIZE s = ItemSize(dialog, id);
    ::MoveWindow(item, x, y, s.cx, s.cy, FALSE);
  }
}

// Keeps the lowest 110 pixels for the controls and gives the rest to the frame, so a height of 400
// leaves it 290. Does nothing until the frame window exists.
void CPerformanceDialog::Layout(int cx, int cy) {
  if (!m_Frame.m_hWnd) return;
  ::MoveWindow(m_Frame.m_hWnd, 0, 0, cx, cy - 110 > 0 ? cy - 110 : 0, TRUE);
  const SIZE reset = ItemSize(m_hWnd, kPerfResetId), disable = ItemSize(m_hWnd, kPerfDisableId);
  // The lower row is set from the right edge: in 600 by 400 with buttons of 75 by 23, lowerY is
  // 362, Reset starts at 510 and Disable at 425.
  const int lowerY = cy - 15 - reset.cy;
  PlaceItem(m_hWnd, kPerfResetId, cx - 15 - reset.cx, lowerY);
  PlaceItem(m_hWnd, kPerfDisableId, cx - 15 - reset.cx - 10 - disable.cx, lowerY);
  const SIZE options = ItemSize(m_hWnd, kPerfOptionsId);
  PlaceItem(m_hWnd, kPerfOptionsId, 15, cy - 15 - options.cy);
  const SIZE setPeriod = ItemSize(m_hWnd, kPerfSetPeriodId), edit = ItemSize(m_hWnd, kPerfPeriodEditId);
  // The period row stands 15 pixels above the options button: in a height of 400 with both 23
  // high, it starts at 324.
  const int periodY = cy - 15 - options.cy - 15 - setPeriod.cy;
  PlaceItem(m_hWnd, kPerfSetPeriodId, 15, periodY);
  PlaceItem(m_hWnd, kPerfPeriodEditId, 15 + setPeriod.cx + 5, periodY);
  PlaceItem(m_hWnd, kPerfMsLabelId, 15 + setPeriod.cx + 5 + edit.cx + 5, periodY + 3);
  // The display radios from the right, 10 pixels apart, 20 above the lower row.
  int right = cx - 25;
  const int radioY = lowerY - 20 - ItemSize(m_hWnd, kPerfAllId).cy;
  int left = right;
  // Goes from right to left and so leaves in left the edge of the leftmost radio, from which the
  // group box is measured.
  for (int id : {kPerfDynamicId, kPerfDynamicAddId, kPerfAllId}) {
    const SIZE s = ItemSize(m_hWnd, id);
    left = right - s.cx;
    PlaceItem(m_hWnd, id, left, radioY);
    right = left - 10;
  }
  // The box reaches 8 pixels past the radios on either side: with cx 600 and left 400 it runs from
  // 392 to 583.
  if (HWND group = ::GetDlgItem(m_hWnd, kPerfDisplayGroupId))
    ::MoveWindow(group, left - 8, radioY - 14, cx - 25 + 8 - (left - 8), ItemSize(m_hWnd, kPerfAllId).cy + 20, FALSE);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPerformanceDialog::OnReset() {
  ResetAllPerformanceTimers();
  // The base moves along with the reset, so that total% compares new totals with a new span.
  m_BaseTime = timeGetTime();
}

void CPerformanceDialog::OnDisable() {
  if (::IsDlgButtonChecked(m_hWnd, kPerfDisableId) == BST_CHECKED) {
    EnableAllPerformanceTimers(false);
    ::SetDlgItemText(m_hWnd, kPerfDisableId, "Enable");
    // Without ticks the list keeps showing its last figures.
    KillTimer(kPerfTimerId);
  } else {
    EnableAllPerformanceTimers(true);
    ::SetDlgItemText(m_hWnd, kPerfDisableId, "Disable");
    SetTimer(kPerfTimerId, static_cast<UINT>(m_UpdatePeriod), nullptr);
    // Leaves the time spent disabled out of the span for total%.
    m_BaseTime = timeGetTime();
  }
}

void CPerformanceDialog::OnSetPeriod() {
  char text[32] = {};
  ::GetDlgItemText(m_hWnd, kPerfPeriodEditId, text, sizeof text);
  char* end = nullptr;
  // The whole text must be a number: "250" is taken, while "250ms" and an empty edit are refused
  // and the edit shows the current period again. A number too large for long comes back as its
  // limit and fails the range check.
  const long value = std::strtol(text, &end, 10);
  // Outside 1 to 1000000 the period stays as it was.
  if (end == text || *end != '\0' || value < 1 || value > 1000000) {
    ::SetDlgItemInt(m_hWnd, kPerfPeriodEditId, static_cast<UINT>(m_UpdatePeriod), FALSE);
    return;
  }
  // Held in memory for now; OnClose writes it to the settings.
  m_UpdatePeriod = static_cast<int>(value);
  KillTimer(kPerfTimerId);
  SetTimer(kPerfTimerId, static_cast<UINT>(m_UpdatePeriod), nullptr);
}

// Leaves the tree alone; a timer enters it when WM_PERFTIMER_ADDED reaches OnTimerAdded.
void CPerformanceDialog::OnAll() {
  RegisterAllPerformanceTimers();
  m_BaseTime = timeGetTime();
}

void CPerformanceDialog::OnDynamicAdd() {
  // The items go before the timers do, so that none is left pointing to a removed node.
  m_Frame.Tree().DeleteAllItems();
  RemoveDynamicPerformanceTimers();
  FillTree();
  m_BaseTime = timeGetTime();
}

void CPerformanceDialog::OnOptions() {
  // A non-null pointer means that the options dialog is already open; its OnClose resets the
  // pointer through OnOptionsClosed.
  if (m_pOptions) return;
  auto* options = new (std::nothrow) CVideoEngineOptionsDialog(this, this);
  if (!options) return;
  m_pOptions = options;
  if (!options->Create(kVideoEngineOptionsTemplate, this)) {
    if (m_pOptions == options) {
      m_pOptions = nullptr;
      delete options;
    }
    return;
  }
  options->ShowWindow(SW_SHOW);
}

void CPerformanceDialog::OnClose() {
  SetPerformanceMonitorWindow(nullptr);
  if (g_dialog == this) g_dialog = nullptr;
  WriteProgramIniInt("Video Settings", "Performance Update Period", m_UpdatePeriod);
  // SendMessage returns only after the options dialog has handled the close, so its call to
  // OnOptionsClosed reaches an object that is still alive.
  if (m_pOptions && m_pOptions->m_hWnd) m_pOptions->SendMessage(WM_CLOSE);
  m_bClosed = TRUE;
  // Leads to PostNcDestroy, which deletes this object, so no member may be touched afterwards.
  DestroyWindow();
}

void CPerformanceDialog::PostNcDestroy() {
  // Still true when the window was destroyed without passing through OnClose, for example along
  // with its parent.
  if (g_dialog == this) {
    g_dialog = nullptr;
    SetPerformanceMonitorWindow(nullptr);
  }
  delete this;
}

BOOL CPerformanceDialog::PreTranslateMessage(MSG* pMsg) {
  // Keys typed into the period edit stay there.
  const bool editHasFocus = ::GetFocus() == ::GetDlgItem(m_hWnd, kPerfPeriodEditId);
  if (!editHasFocus && frame_cache::ForwardDiagnosticKey(m_hWnd, pMsg, true)) return TRUE;
  return CJX_DebugDialog::PreTranslateMessage(pMsg);
}

CPerformanceDialog* GetPerformanceDialog() { return g_dialog; }
bool IsPerformanceDialogOpen() { return g_dialog != nullptr; }

// Works as a switch: a call while the monitor is open closes it and opens nothing new.
void ShowPerformanceDialog(CWnd* parent) {
  if (g_dialog) {
    if (g_dialog->m_hWnd) g_dialog->SendMessage(WM_CLOSE);
    return;
  }
  if (!parent) parent = AfxGetMainWnd();
  auto* dialog = new (std::nothrow) CPerformanceDialog(parent);
  if (!dialog) return;
  g_dialog = dialog;
  if (!dialog->Create(kPerformanceDialogTemplate, parent)) {
    // If the window was created and then destroyed within Create, PostNcDestroy has already
    // deleted the object and cleared g_dialog. The comparison prevents a second delete.
    if (g_dialog == dialog) {
      g_dialog = nullptr;
      delete dialog;
    }
    return;
  }
  // The monitor window is announced only after OnInitDialog has built the tree that OnTimerAdded
  // works on.
  SetPerformanceMonitorWindow(dialog->m_hWnd);
  dialog->ShowWindow(SW_SHOW);
  dialog->FillList();
}
