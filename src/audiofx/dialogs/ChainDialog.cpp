/*
 * Edits a chain of audio plug-ins in a dialog, run modally for the offline chain and modelessly
 * for real-time ones. Clicks, keys and list notifications come in through OnCommand, WindowProc
 * and the subclassed lists' ListProc, are reduced to a row number, and RowPlugIn turns that row
 * into a chain and a position in it. After an edit, RefreshRows rebuilds the rows from the chains,
 * so the list holds no state of its own beyond the selected row. The set of open dialogs, the
 * offline snapshot and the lists' former window procedures are statics shared by all instances.
 * Each chain points back at its dialog, and that link must be cleared before the dialog is freed.
 */
#include "audiofx/dialogs/ChainDialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/mixer/MixerProject.h"
#include "audiofx/dialogs/PlugInProperties.h"
#include "audiofx/dxplugins/OfflinePlugIns.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSnapshot.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/dialogs/beauty/CMyBeautyDialog.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace {

// Every chain dialog that exists: the offline editor's and the real-time
// chains' modeless ones.
std::vector<CDirectEdDlg*>& OpenDialogs() {
  // The pointers are not owned: the constructor adds a dialog and the destructor takes it out, so
  // an entry stays valid as long as it is listed.
  static std::vector<CDirectEdDlg*> dialogs;
  return dialogs;
}

// The live check runs before Dialog() is read, so a pointer to a chain that is gone gives null
// instead of being followed. The cast relies on SetDialog being given a CDirectEdDlg, as the
// constructor does.
CDirectEdDlg* DialogOf(const dxp::FilterGraph* chain) {
  return chain && dxp::IsLiveChain(chain) ? static_cast<CDirectEdDlg*>(chain->Dialog()) : nullptr;
}

// A dialog whose window does not exist is passed over first, so a null hwnd matches nothing.
CDirectEdDlg* DialogOfWindow(HWND hwnd) {
  for (CDirectEdDlg* dialog : OpenDialogs())
    if (dialog->GetSafeHwnd() && dialog->GetSafeHwnd() == hwnd) return dialog;
  return nullptr;
}

// The offline chain's last accepted or cancelled state.
dxp::PersistGraf*& SavedOfflineSnapshot() {
  // Returned by reference, so that Finish can free and replace it in place. It is null until an
  // offline dialog has ended with plug-ins in its chain.
  static dxp::PersistGraf* snapshot = nullptr;
  return snapshot;
}

// One saved procedure per control class is enough for all dialogs; ListProc forwards to it
// whatever it does not handle itself.
WNDPROC& ListViewProc() {
  static WNDPROC proc = nullptr;
  return proc;
}
WNDPROC& ListBoxProc() {
  static WNDPROC proc = nullptr;
  return proc;
}

// Called through the refreshChainDialog hook when a chain changes outside its dialog. A chain
// without a dialog, or a dialog without a window, is passed over.
void RefreshOpenDialog(dxp::FilterGraph* chain) {
  if (CDirectEdDlg* dialog = DialogOf(chain); dialog && dialog->GetSafeHwnd()) dialog->RefreshRows();
}

// Where the dialog is, kept in the chain it was opened on.
void KeepPlacement(HWND hwnd, dxp::FilterGraph* chain) {
  if (!hwnd || !chain) return;
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement fails unless the length is filled in beforehand.
  placement.length = sizeof placement;
  // The chain keeps the placement as plain bytes, so its buffer has to be exactly as large as the
  // structure; a mismatch stops the build rather than overrunning the buffer.
  static_assert(sizeof placement == dxp::kPlacementBytes);
  if (::GetWindowPlacement(hwnd, &placement)) chain->SetDialogPlacement(reinterpret_cast<const uint8_t*>(&placement));
}

}  // namespace

// Paints the owner-drawn button from back to front: face, edge, text, focus frame. Each step
// covers part of the one before, so the order matters.
void CChainFaceButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  HDC dc = item->hDC;
  const UINT state = item->itemState;
  RECT r = item->rcItem;
  const bool disabled = (state & ODS_DISABLED) != 0, pressed = (state & ODS_SELECTED) != 0;
  FillFace(dc, r, m_face);
  if (pressed) {
    ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    RECT edge = r;
    ::DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  }
  char text[512] = {};
  ::GetWindowText(m_hWnd, text, sizeof text);
  RECT inside = r;
  ::InflateRect(&inside, -2, -2);
  // The text moves one pixel right and down with the pressed face, which makes the button look
  // pushed in.
  if (pressed) ::OffsetRect(&inside, 1, 1);
  DrawCentredText(dc, inside, text, disabled ? ::GetSysColor(COLOR_GRAYTEXT) : GetTextColor());
  if (state & ODS_FOCUS) {
    RECT focus = r;
    ::InflateRect(&focus, -3, -3);
    ::DrawFocusRect(dc, &focus);
  }
}

// Takes the addresses of the slots, not the chains, because a chain can be created or closed
// through its slot while the dialog is open. The post slot may be null; the list then has no
// separator rows.
CDirectEdDlg::CDirectEdDlg(CWnd* parent, dxp::FilterGraph** preSlot, ProjektInfo* projekt,
                           dxp::FilterGraph** postSlot)
    : CDialog(IDD, parent), m_pPreSlot(preSlot), m_pPostSlot(postSlot), m_pProjekt(projekt) {
  // With an empty pre slot the member keeps its initial value, and Insert later creates the chain
  // with that kind.
  if (Chain()) m_nKind = Chain()->Kind();
  for (dxp::FilterGraph* chain : {Chain(), PostChain()}) {
    if (!chain) continue;
    chain->SetEditFlag(dxp::kEditDialogOpen, true);
    chain->SetDialog(this);
  }
  OpenDialogs().push_back(this);
  // Testing one hook is enough, as InstallChainDialogHooks sets both together.
  if (!dxp::WindowHooks().refreshChainDialog) InstallChainDialogHooks();
}

CDirectEdDlg::~CDirectEdDlg() {
  if (m_hBackground) ::DeleteObject(m_hBackground);
  if (m_hField) ::DeleteObject(m_hField);
  auto& dialogs = OpenDialogs();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
  // The chains forget the dialog, however it went.
  for (dxp::FilterGraph* chain : {Chain(), PostChain()}) {
    // A chain may have been closed meanwhile, or belong to another dialog by now; in both cases
    // its link is left alone. The live check has to come before the chain is read.
    if (!chain || !dxp::IsLiveChain(chain) || chain->Dialog() != this) continue;
    chain->SetDialog(nullptr);
    chain->SetEditFlag(dxp::kEditDialogOpen, false);
  }
}

// A real-time dialog must therefore be created with new and not be touched once its window is
// destroyed. The offline dialog is a local of RunOfflineEditDialog and must not be deleted here.
void CDirectEdDlg::PostNcDestroy() {
  // A real-time chain's dialog is modeless and frees itself.
  if (m_nKind == dxp::kChainRealtime) delete this;
}

// Gives the row of the "Post" separator, directly after the pre chain's plug-ins. With PreRow() at
// 1 and three plug-ins in the pre chain, those take rows 1 to 3 and the separator is row 4.
int32_t CDirectEdDlg::PostRow() const {
  dxp::FilterGraph* chain = Chain();
  return PreRow() + (chain ? chain->Count() : 0);
}

// Maps a list row to its chain and the position in it. With the separator at row 4, row 6 gives 6
// - 4 - 1 = 1, the second plug-in of the post chain. Separators, -1 and rows past the end return
// false. Both outputs are optional, and when given they are written even on failure, as null and
// -1.
bool CDirectEdDlg::RowPlugIn(int32_t row, dxp::FilterGraph** chain, int32_t* position) const {
  dxp::FilterGraph* pre = Chain();
  dxp::FilterGraph* post = PostChain();
  dxp::FilterGraph* found = nullptr;
  int32_t at = -1;
  if (pre && row >= PreRow() && row < PostRow()) {
    found = pre;
    at = row - PreRow();
  } else if (m_pPostSlot && post && row > PostRow() && row <= PostRow() + post->Count()) {
    found = post;
    at = row - PostRow() - 1;
  }
  if (chain) *chain = found;
  if (position) *position = at;
  return found != nullptr;
}

// Fills both lists, subclasses them and restores what the last session left. The snapshot must be
// restored before RefreshRows, or the rows would show the chain as it was without it.
BOOL CDirectEdDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_Copy.Attach(kCopy, this);
  m_Paste.Attach(kPaste, this);
  ::EnableWindow(::GetDlgItem(m_hWnd, kPaste), !dxp::IsCopyBufferEmpty(1));
  // Each kind hides the controls it has no use for: kMono and 381 for the offline chain, kPreview
  // and kCreateCopy for a real-time one.
  const bool offline = m_nKind != dxp::kChainRealtime;
  ::ShowWindow(::GetDlgItem(m_hWnd, offline ? kMono : kPreview), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, offline ? 381 : kCreateCopy), SW_HIDE);
  // A preview plays from the start of its range when it is started.
  if (offline) dxp::EndOfflinePreview();
  HWND installed = ::GetDlgItem(m_hWnd, kInstalled);
  const int32_t count = dxp::GetDxPlugInCount();
  for (int32_t i = 0; i < count; ++i) {
    char name[128];
    if (dxp::GetDxPlugInNameAt(i, name) == S_OK)
      ::SendMessage(installed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  // The offline chain takes up the state that Finish saved when the dialog last ended. The chain
  // is stopped around the rebuild and restarted afterwards.
  if (m_nKind == dxp::kChainOffline && SavedOfflineSnapshot() && Chain()) {
    Chain()->StopChainForEdit();
    dxp::RestoreChainFromSnapshot(SavedOfflineSnapshot(), m_nKind, Chain());
    Chain()->RestartChainAfterEdit();
  }
  HWND active = ::GetDlgItem(m_hWnd, kActive);
  // The report view shows its text in columns, so the column has to exist before RefreshRows adds
  // any rows.
  LVCOLUMN column{};
  column.mask = LVCF_WIDTH | LVCF_TEXT;
  column.cx = kActiveColumnWidth;
  char title[64] = {};
  ::GetDlgItemText(m_hWnd, 706, title, sizeof title);
  column.pszText = title;
  ::SendMessage(active, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
  FitActiveColumn();
  // A row's image is its box: checked while the plug-in sounds.
  ::SendMessage(active, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  // Both lists share ListProc. The former procedure is stored only if it is not ListProc itself,
  // since forwarding to ListProc would recurse without end.
  const auto own = reinterpret_cast<LONG_PTR>(&CDirectEdDlg::ListProc);
  if (auto before = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(active, GWLP_WNDPROC, own)); before != &ListProc)
    ListViewProc() = before;
  if (auto before = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(installed, GWLP_WNDPROC, own)); before != &ListProc)
    ListBoxProc() = before;
  RefreshRows();
  SetUpSkinnedControls();
  // Copied out of the chain's bytes into a real structure, with the length set again because
  // SetWindowPlacement checks it. This undoes KeepPlacement, so the dialog reopens where it was
  // last left.
  if (Chain() && Chain()->HasDialogPlacement()) {
    WINDOWPLACEMENT placement{};
    std::memcpy(&placement, Chain()->DialogPlacement(), sizeof placement);
    placement.length = sizeof placement;
    ::SetWindowPlacement(m_hWnd, &placement);
  }
  if (Chain() && Chain()->SlotKind() == dxp::kSlotObject) ReopenObjectPropertyWindows(Chain());
  if (count > 0) SelectInstalled(0);
  ::SetFocus(installed);
  // FALSE tells the dialog manager to leave the focus where it was just set, on the installed
  // plug-ins; TRUE would move it to the first control in the tab order.
  return FALSE;
}

void CDirectEdDlg::SetUpSkinnedControls() {
  if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(kIcon))) {
    ::SendMessage(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessage(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  // The ground, the buttons' faces and the lists' fields are the skin's, as
  // its other dialogs'.
  m_colours = SkinPlainDialogColours();
  // A button's place in kSkinnedButtons is also its place in m_Buttons, so the two arrays must
  // keep the same length and order. Ids that the template lacks are skipped.
  for (size_t i = 0; i < kSkinnedButtons.size(); ++i)
    if (::GetDlgItem(m_hWnd, kSkinnedButtons[i]))
      m_Buttons[i].Attach(static_cast<UINT>(kSkinnedButtons[i]), this, m_colours.ground, m_colours.text);
  SpaceTheChainButtons();
  // Frame 5 parts the buttons at the bottom from the rest; the others are
  // etched group frames. Both in the frame colours of the standard controls
  // (the skin's once the program has set them), so that they read on the
  // skin's dark ground as the group boxes of its other dialogs do.
  for (size_t i = 0; i < kFrames.size(); ++i)
    if (::GetDlgItem(m_hWnd, kFrames[i]))
      m_Frames[i].Attach(static_cast<UINT>(kFrames[i]), this,
                         (kFrames[i] == 5 ? CColoredFrame::kSeparator : CColoredFrame::kEtched) |
                             CColoredFrame::kFrameColours);
  // Made once and freed in the destructor. The message handlers test these brushes for null, so
  // the system's colours apply until they exist.
  if (!m_hBackground) m_hBackground = ::CreateSolidBrush(m_colours.ground);
  if (!m_hField) m_hField = ::CreateSolidBrush(m_colours.field);
}

void CDirectEdDlg::SpaceTheChainButtons() {
  // The template stacks the rows one dialog unit apart, which leaves their
  // edges touching; the room between the list and the copy frame's line
  // takes two units between each.
  HWND list = ::GetDlgItem(m_hWnd, kActive), frame = ::GetDlgItem(m_hWnd, 4127);
  if (!list || !frame) return;
  // MapDialogRect turns the two vertical dialog units into pixels for the dialog's font. With a
  // font 16 pixels high, 2 * 16 / 8 gives a gap of 4 pixels.
  RECT units{0, 0, 0, 2};
  ::MapDialogRect(m_hWnd, &units);
  const int gap = units.bottom;
  // GetWindowRect answers in screen coordinates, while SetWindowPos places a child relative to its
  // parent's client area, hence the mapping.
  auto placed = [&](HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  // Each inner array is one row of buttons from left to right; 0 marks an empty place.
  const std::array<std::array<int, 3>, 3> rows{{{kUp, kDown, kProperties}, {kMute, kSolo, 0}, {kDelete, 0, 0}}};
  // All rows are measured before anything moves, so the buttons are either all respaced or all
  // left alone. The first button of a row stands for the row's height.
  int height = 0;
  for (const auto& row : rows) {
    HWND first = ::GetDlgItem(m_hWnd, row[0]);
    if (!first) return;
    const RECT r = placed(first);
    height += r.bottom - r.top;
  }
  int top = placed(list).bottom + gap;
  // The copy frame's etched line runs 6 pixels under its top; the rows stay
  // where they are if they would not fit above it.
  const int floor = placed(frame).top + 6;
  // With top at 100, three rows of 20 pixels and a gap of 4, the last row would end at 100 + 60 +
  // 8 = 168; a floor of 165 leaves the template's layout in place.
  if (top + height + 2 * gap > floor) return;
  for (const auto& row : rows) {
    int rowHeight = 0;
    // Only the vertical position changes: the left edge is read back from the button, and
    // SWP_NOSIZE makes the zero sizes meaningless.
    for (int id : row) {
      HWND button = id ? ::GetDlgItem(m_hWnd, id) : nullptr;
      if (!button) continue;
      const RECT r = placed(button);
      rowHeight = r.bottom - r.top;
      ::SetWindowPos(button, nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    top += rowHeight + gap;
  }
}

// Called after the list has painted the row, so the icon covers the check box that the list drew.
// Separator rows have no plug-in and are left as they are.
void CDirectEdDlg::DrawRowImage(HDC dc, const RECT& rowRect, int32_t row, COLORREF back) {
  // The row's image lies in the square at its left, where the list keeps
  // the mark that a click turns: icon 9 while the plug-in is muted, icon 4
  // while it sounds.
  dxp::FilterGraph* chain = nullptr;
  int32_t position = -1;
  if (!RowPlugIn(row, &chain, &position)) return;
  const int side = rowRect.bottom - rowRect.top;
  RECT square{rowRect.left, rowRect.top, rowRect.left + side, rowRect.bottom};
  // The row's focus frame around it stays.
  RECT inside{square.left + 1, square.top + 1, square.right, square.bottom - 1};
  // CLR_DEFAULT and CLR_NONE are markers, not colours, so the window brush stands in for them.
  // That brush belongs to the system; only the one created here is deleted below.
  HBRUSH ground = back == CLR_DEFAULT || back == CLR_NONE ? ::GetSysColorBrush(COLOR_WINDOW) : ::CreateSolidBrush(back);
  ::FillRect(dc, &inside, ground);
  if (back != CLR_DEFAULT && back != CLR_NONE) ::DeleteObject(ground);
  const bool muted = chain->Node(position)->mode == dxp::kModeBypassed;
  // The icon shrinks with low rows but never grows past 16 pixels, and is centred in the square. A
  // row 20 pixels high gives size 16 at an offset of 2; one 14 high gives size 14 at offset 0.
  const int size = std::min(16, side);
  if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(muted ? kMutedIcon : kSoundingIcon)))
    ::DrawIconEx(dc, square.left + (side - size) / 2, square.top + (side - size) / 2, icon, size, size, 0, nullptr,
                 DI_NORMAL);
}

void CDirectEdDlg::SelectInstalled(int32_t index) {
  ::SendMessage(::GetDlgItem(m_hWnd, kInstalled), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void CDirectEdDlg::FitActiveColumn() {
  HWND active = ::GetDlgItem(m_hWnd, kActive);
  RECT inside{};
  if (!active || !::GetClientRect(active, &inside) || inside.right <= 0) return;
  // The names are short: a column wider than the list would only scroll its
  // own empty end into view.
  const int width = std::min<int>(kActiveColumnWidth, inside.right);
  // The width is sent only when it differs, so a refresh that changes nothing does not make the
  // list lay itself out again.
  if (::SendMessage(active, LVM_GETCOLUMNWIDTH, 0, 0) != width)
    ::SendMessage(active, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
}

// Rebuilds the whole list from the chains. The selection survives only as the number in
// m_nSelected, so a caller that wants another row selected must set it before the call.
void CDirectEdDlg::RefreshRows() {
  HWND active = ::GetDlgItem(m_hWnd, kActive);
  // The rows' changes while they are filled are not the user's selection.
  m_bFilling = true;
  ::SendMessage(active, LVM_DELETEALLITEMS, 0, 0);
  int32_t rows = 0;
  // The image number also tells the kind of row: 0 for a muted plug-in, 1 for a sounding one, 2
  // for a separator.
  auto add = [&](const char* name, int32_t image) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = rows;
    char text[128];
    std::strncpy(text, name, sizeof text - 1);
    text[sizeof text - 1] = 0;
    item.pszText = text;
    item.iImage = image;
    ::SendMessage(active, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    // A plug-in's box is checked while it sounds; a separator has none.
    LVITEM box{};
    box.stateMask = LVIS_STATEIMAGEMASK;
    // State images count from one, with 0 for no box: a muted plug-in (0) gets 1, the empty box,
    // and a sounding one (1) gets 2, the checked box.
    box.state = INDEXTOSTATEIMAGEMASK(image == 2 ? 0 : image + 1);
    ::SendMessage(active, LVM_SETITEMSTATE, static_cast<WPARAM>(rows), reinterpret_cast<LPARAM>(&box));
    ++rows;
  };
  auto addChain = [&](const dxp::FilterGraph* chain) {
    for (int32_t i = 0; chain && i < chain->Count(); ++i) {
      const dxp::PInNode* node = chain->Node(i);
      add(node->kept ? "?" : node->name, node->mode == dxp::kModeBypassed ? 0 : 1);
    }
  };
  // The separators depend on the slot, not on a chain being in it, so an empty post slot still
  // shows its "Post" row. RowPlugIn and PostRow count on this layout.
  if (m_pPostSlot) add(kPreRow, 2);
  addChain(Chain());
  if (m_pPostSlot) {
    add(kPostRow, 2);
    addChain(PostChain());
  }
  m_bFilling = false;
  // Rows enough for a vertical bar narrow the list's inside.
  FitActiveColumn();
  // A shorter list can leave the old selection past its end; it then becomes -1, which SelectRow
  // records without touching the list.
  if (m_nSelected >= rows) m_nSelected = -1;
  SelectRow(m_nSelected);
  // The box follows the pre chain's format flags rather than the last click, so it shows what the
  // chain really took on.
  if (dxp::FilterGraph* chain = Chain())
    ::CheckDlgButton(m_hWnd, kMono, (chain->GetFormatFlags() & dxp::kFormatMono) ? BST_CHECKED : BST_UNCHECKED);
}

// A negative row only clears the remembered selection; it does not deselect anything in the list.
// For other rows the list answers with LVN_ITEMCHANGED, and WindowProc then reads the same row
// back.
void CDirectEdDlg::SelectRow(int32_t row) {
  m_nSelected = row;
  if (row < 0) return;
  LVITEM item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessage(::GetDlgItem(m_hWnd, kActive), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void CDirectEdDlg::Insert() {
  const auto index = static_cast<int32_t>(::SendMessage(::GetDlgItem(m_hWnd, kInstalled), LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL gives -1 when nothing is selected.
  if (index < 0) return;
  // The first insertion into an empty slot creates its chain. Chain() has to be asked again
  // afterwards, since the slot was empty before.
  if (!Chain()) dxp::CreateChain(m_pPreSlot, m_pProjekt, m_nKind, dxp::kSlotMaster, false);
  dxp::FilterGraph* chain = Chain();
  if (!chain) return;
  char name[128];
  if (dxp::GetDxPlugInNameAt(index, name) == S_OK) dxp::RegisterUsedPlugIn(name);
  // After the selected row of the pre chain, after its last plug-in for a
  // row beyond it, at the front without a selection.
  const int32_t after = m_nSelected < 0 ? -1 : std::min(m_nSelected - PreRow(), chain->Count() - 1);
  chain->StopChainForEdit();
  dxp::WritePlugInLog("\nBEGIN FILTER INSERT VIA DIALOG");
  dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(chain));
  const HRESULT result = chain->InsertPlugIn(after, index, nullptr, true);
  dxp::WritePlugInLog("END FILTER INSERT VIA DIALOG");
  dxp::WritePlugInLogResultCode(result == S_OK, reinterpret_cast<uintptr_t>(chain));
  dxp::WritePlugInLog("\n");
  // Only a successful insertion opens the plug-in's window, renews the snapshot and moves the
  // selection onto the new row. The restart and the refresh follow either way, since the chain was
  // stopped.
  if (result == S_OK) {
    OpenPlugInProperties(chain->Node(after + 1));
    dxp::RefreshChainSnapshot(chain);
    m_nSelected = after + 1 + PreRow();
  }
  chain->RestartChainAfterEdit();
  RefreshRows();
}

// Removes the selected plug-in from whichever chain holds it, unlike Insert and Move, which start
// from the pre chain only.
void CDirectEdDlg::Delete() {
  dxp::FilterGraph* chain = nullptr;
  int32_t position = -1;
  if (!RowPlugIn(m_nSelected, &chain, &position)) return;
  chain->StopChainForEdit();
  dxp::WritePlugInLog("\nBEGIN FILTER DELETION VIA DIALOG");
  dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(chain));
  // The selection steps up one row but stays at 0 or above, so -1 does not come up by removing the
  // first row.
  if (chain->RemovePlugIn(position, true) == S_OK) m_nSelected = std::max(0, m_nSelected - 1);
  dxp::WritePlugInLog("END FILTER DELETION VIA DIALOG");
  dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(chain));
  dxp::WritePlugInLog("\n");
  dxp::RefreshChainSnapshot(chain);
  chain->RestartChainAfterEdit();
  RefreshRows();
}

void CDirectEdDlg::Move(int32_t step) {
  dxp::FilterGraph* chain = nullptr;
  int32_t position = -1;
  // Plug-ins move within the pre chain; the last one goes on to the front
  // of the post chain.
  if (!RowPlugIn(m_nSelected, &chain, &position) || chain != Chain()) return;
  // The neighbour's node serves as the range test: without one, the plug-in is at the end it is
  // being moved towards. Moving the first plug-in up then ends in the plain return below.
  if (chain->Node(position + step)) {
    chain->MovePlugInWithinChain(position, step);
    m_nSelected += step;
    dxp::RefreshChainSnapshot(chain);
  } else if (step > 0 && PostChain()) {
    dxp::FilterGraph* post = PostChain();
    dxp::MovePlugInToChain(chain, position, post);
    m_nSelected = PostRow();
    dxp::RefreshChainSnapshot(chain);
    dxp::RefreshChainSnapshot(post);
  } else {
    return;
  }
  RefreshRows();
}

void CDirectEdDlg::TogglePreview() {
  if (dxp::IsOfflinePreviewPlaying()) dxp::StopOfflinePreviewPlayback();
  else dxp::StartOfflinePreviewPlayback(m_pProjekt);
}

// Returns TRUE for what it handles itself; everything else goes to CDialog, which also routes the
// OK and Cancel buttons to OnOK and OnCancel.
BOOL CDirectEdDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  dxp::FilterGraph* chain = Chain();
  // The list box's notifications end here; only a double click has an effect.
  if (id == kInstalled) {
    if (code == LBN_DBLCLK) Insert();
    return TRUE;
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kInsert:
      Insert();
      return TRUE;
    case kDelete:
      Delete();
      return TRUE;
    case kMute:
    case kSolo:
      ToggleRow(m_nSelected, id == kSolo);
      return TRUE;
    case kProperties:
      OpenRow(m_nSelected);
      return TRUE;
    case kUp:
    case kDown:
      Move(id == kUp ? -1 : 1);
      return TRUE;
    case kPreview:
      if (m_nKind != dxp::kChainRealtime) TogglePreview();
      return TRUE;
    case kHelp:
      // The help topic of a dialog is its template's: the resource help base
      // plus the template id.
      if (CWinApp* app = AfxGetApp()) app->WinHelp(kHelpResourceBase + IDD, kHelpContext);
      return TRUE;
    case kMono: {
      const bool mono = ::IsDlgButtonChecked(m_hWnd, kMono) == BST_CHECKED;
      // The setting covers both chains, so that pre and post do not differ; a slot without a chain
      // is skipped.
      for (dxp::FilterGraph* each : {chain, PostChain()}) {
        if (!each) continue;
        each->StopChainForEdit();
        each->SetMonoProcessing(mono);
        each->RestartChainAfterEdit();
      }
      RefreshRows();
      return TRUE;
    }
    // Copy and paste work on the pre chain alone. After a copy the Paste button is set afresh from
    // the buffer's state.
    case kCopy:
      if (chain) {
        chain->StopChainForEdit();
        dxp::CopyChainToBuffer(chain, 1);
        chain->RestartChainAfterEdit();
        ::EnableWindow(::GetDlgItem(m_hWnd, kPaste), !dxp::IsCopyBufferEmpty(1));
      }
      return TRUE;
    case kPaste:
      // Pasting replaces the chain instead of adding to it: the plug-ins are taken off the front
      // until none is left, and then those of the buffer go in. An empty buffer must be caught
      // first, or the chain would just be emptied.
      if (chain && !dxp::IsCopyBufferEmpty(1)) {
        chain->StopChainForEdit();
        while (chain->Count() > 0) chain->RemovePlugIn(0, false);
        chain->ReconnectChain(false);
        dxp::PasteChainFromBuffer(chain, 1);
        chain->RestartChainAfterEdit();
        RefreshRows();
      }
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

// Rows without a plug-in do nothing, so callers may pass m_nSelected as it is, even at -1.
void CDirectEdDlg::ToggleRow(int32_t row, bool solo) {
  dxp::FilterGraph* chain = nullptr;
  int32_t position = -1;
  if (!RowPlugIn(row, &chain, &position)) return;
  if (solo) chain->ToggleSolo(position);
  else chain->ToggleBypass(position);
  RefreshRows();
  dxp::RefreshChainSnapshot(chain);
}

void CDirectEdDlg::OpenRow(int32_t row) {
  dxp::FilterGraph* chain = nullptr;
  int32_t position = -1;
  if (RowPlugIn(row, &chain, &position)) ShowPlugInProperties(chain, position, false);
}

void CDirectEdDlg::OnRowClick(POINT at, bool doubleClick) {
  LVHITTESTINFO hit{};
  hit.pt = at;
  const auto row =
      static_cast<int32_t>(::SendMessage(::GetDlgItem(m_hWnd, kActive), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (!RowPlugIn(row, nullptr, nullptr)) return;
  // A click on the box toggles muting, and so does a double click there, instead of opening the
  // properties. ToggleRow then refreshes the rows, which sets the box from the chain.
  if (hit.flags & LVHT_ONITEMSTATEICON) {
    // The list turned the box already; the plug-in's mode decides what it shows.
    ToggleRow(row, false);
  } else if (doubleClick) {
    OpenRow(row);
  }
}

// True means the key is used up and must not reach the list's own procedure; with false the list
// treats it as usual, such as for moving with the arrow keys.
bool CDirectEdDlg::OnListKey(int id, WPARAM key) {
  if (id == kInstalled) {
    if (key == VK_LEFT) Insert();
    else if (key == VK_DELETE) HidePlugIn();
    else return false;
    return true;
  }
  if (id != kActive) return false;
  switch (key) {
    case VK_LEFT: Insert(); return true;
    case VK_DELETE: Delete(); return true;
    // Virtual key codes of letters equal their capitals, so these work with or without Shift.
    case 'E': OpenRow(m_nSelected); return true;
    case 'M': ToggleRow(m_nSelected, false); return true;
    case 'S': ToggleRow(m_nSelected, true); return true;
    default: return false;
  }
}

void CDirectEdDlg::OnListRightClick(int id, POINT at) {
  if (id == kInstalled) {
    HWND installed = ::GetDlgItem(m_hWnd, kInstalled);
    // The low word of the answer is the nearest entry; the high word is set when the point lies
    // outside the list's client area.
    const auto hit = static_cast<DWORD>(::SendMessage(installed, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y)));
    if (HIWORD(hit)) return;  // below the last entry
    // Insert reads the list box's selection, so the entry under the mouse has to be selected
    // first.
    SelectInstalled(static_cast<int32_t>(LOWORD(hit)));
    Insert();
    return;
  }
  LVHITTESTINFO info{};
  info.pt = at;
  const auto row =
      static_cast<int32_t>(::SendMessage(::GetDlgItem(m_hWnd, kActive), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // The hit test gives -1 for empty space and a valid number for separators; RowPlugIn turns both
  // away before the selection is touched.
  if (!RowPlugIn(row, nullptr, nullptr)) return;
  SelectRow(row);
  OpenRow(row);
}

// Being static, it finds its dialog through the list's parent window. A list whose parent is not
// an open chain dialog simply behaves as its class does.
LRESULT CDirectEdDlg::ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int id = ::GetDlgCtrlID(hwnd);
  // The lists' own procedures are those of their classes, the same for every dialog.
  WNDPROC proc = id == kActive ? ListViewProc() : ListBoxProc();
  if (CDirectEdDlg* dialog = DialogOfWindow(::GetParent(hwnd))) {
    if (message == WM_KEYDOWN && dialog->OnListKey(id, wParam)) return 0;
    if (message == WM_RBUTTONDOWN) {
      ::SetFocus(hwnd);
      // The casts to short keep the sign of the coordinates: 0xFFFF means -1, not 65535.
      dialog->OnListRightClick(id, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      // The click is used up here, which is why the focus was set by hand: the list's own
      // procedure never sees it.
      return 0;
    }
  }
  return proc ? ::CallWindowProc(proc, hwnd, message, wParam, lParam) : ::DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CDirectEdDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == static_cast<UINT_PTR>(kActive) && header->code == LVN_ITEMCHANGED && !m_bFilling) {
      // Asked from the list rather than read from the notification, which may report a row losing
      // its selection. -1 means that no row is selected.
      const auto row = static_cast<int32_t>(
          ::SendMessage(::GetDlgItem(m_hWnd, kActive), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
      m_nSelected = row;
    }
    if (header->idFrom == static_cast<UINT_PTR>(kActive) && header->code == NM_CUSTOMDRAW)
      return DrawActiveList(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam), header->hwndFrom);
    if (header->idFrom == static_cast<UINT_PTR>(kActive) && (header->code == NM_CLICK || header->code == NM_DBLCLK)) {
      // NM_CLICK passes an NMITEMACTIVATE, which begins with the same fields as NMLISTVIEW as far
      // as ptAction, so the point reads correctly.
      OnRowClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->ptAction, header->code == NM_DBLCLK);
      return 0;
    }
  }
  if (message == WM_QUERYDRAGICON) return reinterpret_cast<LRESULT>(::LoadIcon(nullptr, MAKEINTRESOURCE(kIcon)));
  if (message == WM_PAINT && ::IsIconic(m_hWnd)) {
    PaintMinimised();
    return 0;
  }
  if (m_hField && message == WM_CTLCOLORLISTBOX) {
    auto dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, m_colours.fieldText);
    ::SetBkColor(dc, m_colours.field);
    // Windows paints with the returned brush after this call, so it has to be a member that
    // outlives the message.
    return reinterpret_cast<LRESULT>(m_hField);
  }
  if (m_hBackground && message == WM_ERASEBKGND && wParam) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(reinterpret_cast<HDC>(wParam), &client, m_hBackground);
    // A nonzero result says that the background is done; otherwise it would be erased again in
    // another colour.
    return 1;
  }
  if (m_hBackground && (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN || message == WM_CTLCOLORDLG)) {
    // The dialog's ground and its labels' text come from the skin.
    auto dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, m_colours.text);
    ::SetBkColor(dc, m_colours.ground);
    ::SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(m_hBackground);
  }
  if (message == WM_KEYDOWN) {
    // Keys sent to the dialog count for the list that has the focus.
    HWND focus = ::GetFocus();
    // Only direct children of the dialog count, since their control ids are the ones OnListKey
    // knows.
    if (focus && ::GetParent(focus) == m_hWnd && OnListKey(::GetDlgCtrlID(focus), wParam)) return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// Answers the list's drawing stages. Plug-in rows are drawn by the list itself and get their icon
// afterwards; the separator rows are drawn entirely here.
LRESULT CDirectEdDlg::DrawActiveList(NMLVCUSTOMDRAW* draw, HWND list) {
  const DWORD stage = draw->nmcd.dwDrawStage;
  if (stage == CDDS_PREPAINT) {
    if (m_hField) ::FillRect(draw->nmcd.hdc, &draw->nmcd.rc, m_hField);
    // Without this answer the list would not report the single rows, and neither icons nor
    // separators would be drawn.
    return CDRF_NOTIFYITEMDRAW;
  }
  const auto row = static_cast<int32_t>(draw->nmcd.dwItemSpec);
  const bool selected = (draw->nmcd.uItemState & CDIS_SELECTED) != 0;
  const bool focused = ::GetFocus() == list;
  if (stage == CDDS_ITEMPREPAINT && RowPlugIn(row, nullptr, nullptr)) {
    // A selected row keeps the system's selection colours.
    if (m_hField && !selected) {
      draw->clrTextBk = m_colours.field;
      draw->clrText = m_colours.fieldText;
    }
    // Asks for the later stage in which DrawRowImage paints over the finished row; drawn now, the
    // icon would be covered by the list.
    return CDRF_NOTIFYPOSTPAINT;
  }
  if (stage == CDDS_ITEMPOSTPAINT) {
    DrawRowImage(draw->nmcd.hdc, draw->nmcd.rc, row, draw->clrTextBk);
    return CDRF_DODEFAULT;
  }
  // The "Pre" and "Post" rows are no plug-ins: they have no image.
  if (stage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  RECT r = draw->nmcd.rc;
  HDC dc = draw->nmcd.hdc;
  // A selected separator is highlighted while the list has the focus and takes the button face
  // otherwise.
  if (selected) ::FillRect(dc, &r, ::GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  else ::FillRect(dc, &r, m_hField ? m_hField : ::GetSysColorBrush(COLOR_WINDOW));
  const COLORREF text = selected && focused ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                        : m_hField && !selected ? m_colours.fieldText
                                                : ::GetSysColor(COLOR_WINDOWTEXT);
  ::SetTextColor(dc, text);
  ::SetBkMode(dc, TRANSPARENT);
  // Separators exist only with a post slot, and "Pre" is then row 0, so any other row that gets
  // here is "Post".
  r.left += 2;
  ::DrawText(dc, row == 0 ? kPreRow : kPostRow, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (draw->nmcd.uItemState & CDIS_FOCUS) ::DrawFocusRect(dc, &draw->nmcd.rc);
  // Keeps the list from drawing its own version of the row over this one.
  return CDRF_SKIPDEFAULT;
}

// BeginPaint and EndPaint must both run even if nothing is drawn, as they mark the window as
// painted; otherwise WM_PAINT would keep coming. The icon is centred: 32 pixels in a client area
// of 36 start at (36 - 32 + 1) / 2 = 2.
void CDirectEdDlg::PaintMinimised() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  if (dc) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, m_hBackground ? m_hBackground : ::GetSysColorBrush(COLOR_BTNFACE));
    if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(kIcon))) {
      const int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
      ::DrawIcon(dc, (client.right - client.left - cx + 1) / 2, (client.bottom - client.top - cy + 1) / 2, icon);
    }
  }
  ::EndPaint(m_hWnd, &paint);
}

void CDirectEdDlg::HidePlugIn() {
  HWND installed = ::GetDlgItem(m_hWnd, kInstalled);
  const auto index = static_cast<int32_t>(::SendMessage(installed, LB_GETCURSEL, 0, 0));
  char name[128];
  if (index < 0 || dxp::GetDxPlugInNameAt(index, name) != S_OK) return;
  // Any answer other than 1 leaves the plug-in where it is.
  if (AskTwoChoices(GetResStringOrDefault(9, ""), 1633, 1583) != 1) return;
  dxp::HidePlugIn(name);
  ::SendMessage(installed, LB_RESETCONTENT, 0, 0);
  // The whole list is read again, because Insert uses the list box's index as the catalogue's
  // index and the two have to stay in step after a removal.
  for (int32_t i = 0; i < dxp::GetDxPlugInCount(); ++i)
    if (dxp::GetDxPlugInNameAt(i, name) == S_OK) ::SendMessage(installed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

// Must run while the window still exists, as KeepPlacement asks it for its position. For a
// real-time chain ok makes no difference: edits act on the chain at once, so cancelling does not
// take them back.
void CDirectEdDlg::Finish(bool ok) {
  if (m_pProjekt) views::UpdateProjektWindows(m_pProjekt, 0);
  if (m_nKind == dxp::kChainRealtime) {
    // Empty chains close; the mixer shows it once none is left.
    bool closedAll = true;
    for (dxp::FilterGraph** slot : {m_pPreSlot, m_pPostSlot}) {
      if (!slot || !*slot) continue;
      if ((*slot)->Count() == 0) dxp::CloseChain(slot, false);
      else closedAll = false;
    }
    if (closedAll && m_pProjekt) RefreshMixerFromProject(m_pProjekt);
    KeepPlacement(m_hWnd, Chain());
    return;
  }
  dxp::FilterGraph* chain = Chain();
  // A preview of the chain ends with the dialog.
  dxp::StopOfflinePreviewPlayback();
  dxp::FreeChainSnapshot(&SavedOfflineSnapshot());
  // The chain as the dialog leaves it comes back next time: an emptied chain
  // none of the plug-ins it held before.
  if (chain && chain->Count() > 0) {
    dxp::RefreshChainSnapshot(chain);
    // A copy is kept because cancelling closes the chain just below. It is also saved on Cancel,
    // so the edits come back the next time in either case.
    SavedOfflineSnapshot() = dxp::CopyChainSnapshot(chain->CurrentSnapshot());
  }
  // OK leaves the chain in its slot, stopped and without property windows, for the caller to use;
  // Cancel closes it.
  if (ok) {
    if (chain) {
      CloseAllPropertyWindows(chain);
      chain->StopChain();
      chain->SetKind(dxp::kChainOffline);
    }
  } else {
    dxp::CloseOfflineChain();
  }
  // Chain() is asked again instead of using the local pointer, because the chain may just have
  // been closed; KeepPlacement passes over null.
  KeepPlacement(m_hWnd, Chain());
}

void CDirectEdDlg::OnOK() {
  Finish(true);
  // EndDialog, which CDialog::OnOK uses, ends only a modal loop; a modeless window has to be
  // destroyed. PostNcDestroy then deletes the object, so nothing may touch its members after this
  // line.
  if (m_nKind == dxp::kChainRealtime) DestroyWindow();
  else CDialog::OnOK();
}

void CDirectEdDlg::OnCancel() {
  Finish(false);
  if (m_nKind == dxp::kChainRealtime) DestroyWindow();
  else CDialog::OnCancel();
}

// Returns null for an empty slot or a chain that is not real-time. The caller does not own the
// dialog, and the pointer is good only until its window is destroyed.
CDirectEdDlg* OpenChainDialog(CWnd* parent, dxp::FilterGraph** preSlot, dxp::FilterGraph** postSlot,
                              ProjektInfo* projekt) {
  if (!preSlot || !*preSlot || (*preSlot)->Kind() != dxp::kChainRealtime) return nullptr;
  // A chain has one dialog at most: if its window is open it is brought to the front instead of a
  // second one being made.
  if (CDirectEdDlg* open = DialogOf(*preSlot); open && open->GetSafeHwnd()) {
    open->ShowWindow(SW_SHOW);
    ::BringWindowToTop(open->GetSafeHwnd());
    return open;
  }
  auto* dialog = new CDirectEdDlg(parent, preSlot, projekt, postSlot);
  if (!dialog->Create(CDirectEdDlg::IDD, parent)) {
    delete dialog;
    return nullptr;
  }
  dialog->ShowWindow(SW_SHOW);
  return dialog;
}

// Closes the dialog from the chain's side, without running Finish, so empty chains are not closed
// and the project's windows are not updated here.
void CloseChainDialogOf(dxp::FilterGraph* chain) {
  CDirectEdDlg* dialog = nullptr;
  // The chain's pointer is only compared with the dialogs that exist, and used only after a match.
  for (CDirectEdDlg* each : OpenDialogs())
    if (chain && chain->Dialog() == each) dialog = each;
  if (!dialog || !dialog->GetSafeHwnd()) return;
  // The placement is kept first, while the window can still be asked. The link is cleared before
  // DestroyWindow, which deletes a real-time dialog, so the chain does not point at freed memory.
  KeepPlacement(dialog->GetSafeHwnd(), chain);
  chain->SetDialog(nullptr);
  dialog->DestroyWindow();
}

// Lets the chain code refresh or close a dialog through function pointers. Setting them again
// changes nothing.
void InstallChainDialogHooks() {
  dxp::WindowHooks().refreshChainDialog = &RefreshOpenDialog;
  dxp::WindowHooks().closeChainDialog = &CloseChainDialogOf;
}

// Returns 1 only when the dialog ended with OK and the offline chain holds at least one plug-in;
// cancelling, or accepting an empty chain, gives 0.
int32_t RunOfflineEditDialog(ProjektInfo* projekt) {
  dxp::WritePlugInLog("\nBEGIN OFFLINE EDITING");
  dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(projekt));
  dxp::CreateOfflineChain(projekt);
  INT_PTR result;
  {
    // The inner block ends the dialog's life before the result is looked at, so its destructor has
    // already cleared the chain's link to it. Without a post slot the list shows plug-ins only,
    // with no separators.
    CDirectEdDlg dialog(nullptr, &dxp::OfflineChain(), projekt);
    result = dialog.DoModal();
  }
  if (result == IDOK) {
    dxp::WritePlugInLog("END OFFLINE DIALOG VIA OK");
    dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(projekt));
    dxp::WritePlugInLog("\n");
    return dxp::OfflineChain() && dxp::OfflineChain()->Count() > 0 ? 1 : 0;
  }
  dxp::WritePlugInLog("END OFFLINE DIALOG VIA CANCEL");
  dxp::WritePlugInLogResultCode(true, reinterpret_cast<uintptr_t>(projekt));
  dxp::WritePlugInLog("\n");
  return 0;
}
