/*
 * Shows the first track of a movie as a grid of picture cells and carries selections, drops and
 * deletions in the grid back to the track's objects. FillItems builds the cells from the track,
 * each with a heap record that points to its object, and DeleteCell frees cell and record
 * together. The grid control comes from a library loaded in OnInitDialog, and DestroyControl must
 * release cells, control and library in that order. The control reports through one window
 * message, which BaseGridEvent hands on to the painting, selection, hover and drag code. The
 * selection lives twice, as item state in the grid and as PLE_SELECTED on the objects, and both
 * have to be kept in step.
 */
#include "arranger/storyboard/CFotoOverViewBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "arranger/input/ContextMenus.h"
#include "arranger/storyboard/CellActions.h"
#include "arranger/storyboard/MoveGroup.h"
#include "arranger/storyboard/StoryboardEdit.h"
#include "core/text/ResString.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "model/edit/BlockOperations.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/TrackBarControl.h"
#include "video/engine/ThreadedRender.h"
#include "video/geometry/AspectRatio.h"

namespace {

std::set<const CFotoOverViewBase*>& LiveWindows() {
  static std::set<const CFotoOverViewBase*> windows;
  return windows;
}

SampleInfo* FirstTrackOf(ProjektInfo* movie) {
  return movie && movie->pi_SampleInfos > 0 ? FirstTrack(movie) : nullptr;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int RoundHalfAway(double v) { return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// The largest rectangle of the aspect ratio centred in r.
RECT FitAspect(const RECT& r, double aspect) {
  // Written as a negated comparison so that a NaN aspect also returns r unchanged. For 100 x 50 at
  // 4:3 the width is the limit: 50 * 4 / 3 rounds to 67, placed 16 pixels from the left.
  if (!(aspect > 0.0) || Width(r) <= 0 || Height(r) <= 0) return r;
  int w = Width(r), h = Height(r);
  if (w > h * aspect)
    w = std::max(1, RoundHalfAway(h * aspect));
  else
    h = std::max(1, RoundHalfAway(w / aspect));
  const int x = r.left + (Width(r) - w) / 2, y = r.top + (Height(r) - h) / 2;
  return RECT{x, y, x + w, y + h};
}

}  // namespace

// ---- cell records

void FotoOverViewItemData::RefreshFrom(PlayListEntry* o) {
  // With a null object just the pointer and the name are cleared; the other fields keep their
  // earlier values.
  object = o;
  std::memset(name, 0, sizeof name);
  if (!o) return;
  // The last byte stays zero from the memset, so a name that fills the buffer is cut but still
  // terminated.
  std::strncpy(name, o->ple_Name, sizeof name - 1);
  sourceStart = o->ple_StartSample;
  sourceProjekt = o->ple_SourceProjekt;
  mediaFlags = o->ple_SourceSample ? o->ple_SourceSample->si_Kind : 0;
  start = o->ple_StartZeit;
  end = o->ple_EndZeit;
}

// The object's address counts as well as the copied values, so records of two objects with the
// same content differ.
bool FotoOverViewItemData::operator==(const FotoOverViewItemData& other) const {
  return object == other.object && std::strncmp(name, other.name, sizeof name) == 0 &&
         sourceStart == other.sourceStart && sourceProjekt == other.sourceProjekt && mediaFlags == other.mediaFlags &&
         start == other.start && end == other.end;
}

bool IsTemplatePlaceholder(const PlayListEntry* object) {
  return object && object->ple_emo && !(object->ple_emo->emo_Flags & EMO_KEEPS_FILLING);
}

// Decides which objects get a cell; the others stay on the track, so cell positions and track
// indexes can differ.
bool IsObjectShown(const PlayListEntry* object) {
  if (!object) return false;
  if (object->ple_Flags2 & PLE2_TRANSITION) return false;
  const uint32_t kind = ObjectKind(object);
  // Comes before the test for visual kinds, so an object with SF_VFX is left out even if it also
  // carries a video or picture bit.
  if (kind & SF_VFX) return false;
  const bool visual = (kind & (SF_VIDEO | SF_PICTURE)) != 0;
  if (visual && (object->ple_Flags3 & PLE3_SLIDE_OR_PLUGIN)) return false;
  if (!visual) return false;
  // A placeholder gets a cell only while it has some length.
  if (IsTemplatePlaceholder(object) && object->ple_StartZeit == object->ple_EndZeit) return false;
  return true;
}

void DrawFrame(HDC dc, int left, int top, int right, int bottom, int penWidth, COLORREF colour) {
  if (!dc) return;
  HPEN pen = CreatePen(PS_SOLID, penWidth, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, left, top, nullptr);
  LineTo(dc, right, top);
  LineTo(dc, right, bottom);
  LineTo(dc, left, bottom);
  // LineTo leaves out its end point, so the last stroke runs on by half the pen width to close the
  // corner. At width 2 it ends at top - 1; at width 1 it ends at top, a pixel the first stroke has
  // drawn.
  LineTo(dc, left, top - penWidth / 2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// FromHandlePermanent finds only windows that have a lasting CWnd object, and the cast rejects
// other classes. A plain trackbar therefore gives null, and the callers fall back to trackbar
// messages.
static CJX_Fader* SkinFader(HWND fader) {
  return fader ? dynamic_cast<CJX_Fader*>(CWnd::FromHandlePermanent(fader)) : nullptr;
}

// The range is set before the value, because a trackbar holds its position within the current
// range. In the message branch both limits travel as 16-bit words.
void SetZoomFaderRange(HWND fader, int minimum, int maximum, int value) {
  if (CJX_Fader* skinned = SkinFader(fader)) {
    skinned->SetRange(minimum, maximum, value);
    skinned->SetValueEx(value, false, true);
  } else if (fader) {
    ::SendMessage(fader, TBM_SETRANGE, TRUE, MAKELPARAM(minimum, maximum));
    ::SendMessage(fader, TBM_SETPOS, TRUE, value);
  }
}

void SetZoomFaderValue(HWND fader, int value) {
  if (CJX_Fader* skinned = SkinFader(fader))
    skinned->SetValueEx(value, false, true);
  else if (fader)
    ::SendMessage(fader, TBM_SETPOS, TRUE, value);
}

// A null handle gives 0, which SetZoomStep ignores as a step.
int GetZoomFaderValue(HWND fader) {
  if (CJX_Fader* skinned = SkinFader(fader)) return skinned->GetValue();
  return fader ? static_cast<int>(::SendMessage(fader, TBM_GETPOS, 0, 0)) : 0;
}

// ---- the window

CFotoOverViewBase::CFotoOverViewBase(UINT templateId, CWnd* parent, ProjektInfo* movie)
    : CJXPirv_BeautyDialog(templateId, parent), m_pProject(movie) {
  LiveWindows().insert(this);
  // The "Display tool tips" option of the program's settings.
  const auto display = GetProductToolTipServices().displayToolTips;
  if (!display || display()) EnableToolTips(TRUE);
}

CFotoOverViewBase::~CFotoOverViewBase() {
  // Taken off the list first, so that IsLiveWindow already answers false during the rest of the
  // teardown.
  LiveWindows().erase(this);
  DestroyControl();
  // The font goes after the control that was given it with SetFont.
  if (m_hFont) DeleteObject(m_hFont);
}

// Looks the address up without dereferencing it, so a pointer to a destroyed window may be passed.
// A new window at the same address would also answer true.
bool CFotoOverViewBase::IsLiveWindow(const CFotoOverViewBase* window) { return LiveWindows().count(window) != 0; }

// The records are reached through the control, so the cells go first. The control's destroy
// function lies in the library, so the library is freed last. A second call finds everything null
// and does nothing; this happens when the destructor follows WM_DESTROY.
void CFotoOverViewBase::DestroyControl() {
  if (m_pControl) DeleteAllCells();
  m_pControl.reset();
  if (m_hLibrary) JXTLCFreeLibrary(m_hLibrary);
  m_hLibrary = nullptr;
}

BOOL CFotoOverViewBase::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  FillZoomCombo();
  ReadSkin();
  // A skin may bring the combo box.
  FillZoomCombo();
  m_hLibrary = JXTLCLoadLibrary("JXTLC.dll");
  auto create = m_hLibrary ? reinterpret_cast<PFN_CreateJXTreeListCtrl>(
                                 JXTLCGetProcAddress(m_hLibrary, "CreateJXTreeListCtrl"))
                           : nullptr;
  m_pDestroyControl = m_hLibrary ? reinterpret_cast<PFN_DestroyJXTreeListCtrl>(
                                       JXTLCGetProcAddress(m_hLibrary, "DestroyJXTreeListCtrl"))
                                 : nullptr;
  const int rect[4] = {0, 0, 100, 100};
  // The control is created only if its destroy function was found too, since it could not be
  // released otherwise. On failure the dialog still opens, with m_pControl null, which the other
  // methods check for.
  CJXTreeListBase* control = create && m_pDestroyControl ? create(GetSafeHwnd(), rect, 0, 0) : nullptr;
  if (!control) {
    if (m_hLibrary) JXTLCFreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    return TRUE;
  }
  m_pControl = std::make_unique<CStoryboardGrid>(control, m_pDestroyControl);
  m_pControl->SetStyle(0x00881147);
  m_pControl->SetStateColours(0, 0, 0x100000, 0);
  m_pControl->SetExStyle(0x20000);
  m_pControl->SetTextColor(m_crText);
  m_pControl->SetBkColor(m_crBackground);
  m_pControl->SetSwitchA(1);
  m_pControl->SetSwitchB(1);
  LayoutTreeList();
  LOGFONT lf{};
  // A negative height means character height without internal leading: 8 * 96 / 72 = 10.67,
  // rounded to 11 at 96 dpi.
  lf.lfHeight = -11;  // 8 points
  std::strcpy(lf.lfFaceName, "Arial");
  m_hFont = CreateFontIndirect(&lf);
  m_pControl->SetFont(m_hFont);
  m_pControl->SetNotifyMessage(WM_FOV_GRID_EVENT, nullptr);
  DeleteAllCells();
  // Flag 4 scrolls to the first selected cell; the selection itself comes from the objects' flags
  // as the cells are inserted.
  FillItems(4);
  return TRUE;
}

LRESULT CFotoOverViewBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      DestroyControl();
      break;
    case WM_SIZE: {
      LRESULT r = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      // LayoutTreeList measures the placeholder window, so it runs after the base class has
      // handled the new size.
      LayoutTreeList();
      return r;
    }
    case WM_MOUSEWHEEL: {
      LRESULT r = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      // The keyboard focus goes back to the grid, so that its keys keep working after the wheel or
      // a click on the dialog.
      if (m_pControl) ::SetFocus(m_pControl->GetSafeHwnd());
      return r;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      LRESULT r = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      if (m_pControl) ::SetFocus(m_pControl->GetSafeHwnd());
      return r;
    }
    case WM_ACTIVATE: {
      LRESULT r = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      if (LOWORD(wParam) != WA_INACTIVE) {
        CheckExternallyEditedPictures();
        if (m_pControl) ::InvalidateRect(m_pControl->GetSafeHwnd(), nullptr, TRUE);
      }
      return r;
    }
    case WM_MOUSEACTIVATE: {
      // A grid inside another window hears no activation of its own: a click
      // that brings the program back counts as one.
      const LRESULT r = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      HWND top = reinterpret_cast<HWND>(wParam);
      // A dialog that is itself the top-level window is left to WM_ACTIVATE. An active window
      // other than top means that this click is about to activate it.
      if (top && top != GetSafeHwnd() && ::GetActiveWindow() != top) CheckExternallyEditedPictures();
      return r;
    }
    case WM_TIMER:
      if (wParam == kReloadPicturesTimer) {
        ReloadChangedPictures();
        return 0;
      }
      break;
    case WM_FOV_GRID_EVENT:
      return OnGridEvent(wParam, reinterpret_cast<TreeElementEvent*>(lParam));
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_FOV_ZOOM_COMBO && HIWORD(wParam) == CBN_SELCHANGE) {
        const int entry = static_cast<int>(::SendMessage(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0));
        // Entry 2 is the default step: with a default of 5 the six entries give steps 3 to 8. With
        // a small default the result can be 0 or wrap to a huge unsigned number, and SetZoomStep
        // refuses both, as it does steps above the maximum.
        if (entry >= 0 && entry <= 5) SetZoomStep(static_cast<uint32_t>(m_nDefaultZoomStep - 2 + entry), false);
        return 0;
      }
      break;
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// ---- layout and zoom

void CFotoOverViewBase::FillZoomCombo() {
  HWND combo = ::GetDlgItem(GetSafeHwnd(), IDC_FOV_ZOOM_COMBO);
  if (!combo || ::SendMessage(combo, CB_GETCOUNT, 0, 0) > 0) return;
  // The order matters, because the WM_COMMAND case computes the zoom step from the entry's index.
  // Preselecting entry 2 sends no CBN_SELCHANGE, so filling the box does not change the zoom.
  const struct {
    UINT id;
    const char* text;
  } entries[] = {{3486, "50%"}, {3496, "75%"}, {3487, "100%"}, {3497, "125%"}, {3488, "150%"}, {3498, "175%"}};
  for (const auto& e : entries)
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetResStringOrDefault(e.id, e.text)));
  ::SendMessage(combo, CB_SETCURSEL, 2, 0);
}

void CFotoOverViewBase::LayoutTreeList() {
  if (!m_pControl || m_ContentDib.IsEmpty() || m_ContentDibPressed.IsEmpty()) return;
  HWND place = ::GetDlgItem(GetSafeHwnd(), IDC_FOV_GRID_PLACE);
  if (!place) return;
  RECT R{};
  ::GetWindowRect(place, &R);
  ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&R), 2);
  // A placeholder smaller than the borders is widened to leave 5 pixels between them, so the inner
  // areas do not turn inside out.
  if (Width(R) <= m_rcBorder.left + m_rcBorder.right) R.right = R.left + m_rcBorder.left + m_rcBorder.right + 5;
  if (Height(R) <= m_rcBorder.top + m_rcBorder.bottom) R.bottom = R.top + m_rcBorder.top + m_rcBorder.bottom + 5;
  // The skin's rectangles fit its own picture size; dx and dy are what the placeholder has beyond
  // that. Parts at the right move by dx and parts at the bottom by dy: with a picture of 300 and a
  // placeholder of 420, a scroll bar at 280 to 296 moves to 400 to 416.
  const int dx = Width(R) - m_ContentDib.GetWidth();
  const int dy = Height(R) - m_ContentDib.GetHeight();
  m_pControl->SetElementRect(TE_PART_WHOLE, &R);
  // Shifts skin coordinates to where the placeholder lies in the dialog.
  const int ox = R.left - m_rcPlacement.left, oy = R.top - m_rcPlacement.top;
  const int scrollWidth = Width(m_rcScrollBar);
  m_rcScrollBand = RECT{Width(R) - scrollWidth, 0, Width(R), Height(R)};
  auto place_ = [&](int id, RECT r) {
    OffsetRect(&r, ox, oy);
    m_pControl->SetElementRect(id, &r);
    return r;
  };
  place_(TE_PART_VSCROLL, RECT{m_rcScrollBar.left + dx, m_rcScrollBar.top, m_rcScrollBar.right + dx,
                               m_rcScrollBar.bottom + dy});
  place_(TE_PART_SCROLL_UP, RECT{m_rcScrollUp.left + dx, m_rcScrollUp.top, m_rcScrollUp.right + dx, m_rcScrollUp.bottom});
  place_(TE_PART_SCROLL_DOWN, RECT{m_rcScrollDown.left + dx, m_rcScrollDown.top + dy, m_rcScrollDown.right + dx,
                                   m_rcScrollDown.bottom + dy});
  RECT items = place_(TE_PART_ITEM_AREA, RECT{m_rcItemArea.left, m_rcItemArea.top, m_rcItemArea.right + dx,
                                              m_rcItemArea.bottom + dy});
  // From dialog to control coordinates. CalcCellSize falls back on this area when the control
  // cannot report its own, so it is stored before the cell size is computed.
  OffsetRect(&items, -R.left, -R.top);
  m_rcItemAreaInControl = items;
  CalcBaseCellSize();
  int w = 0, h = 0;
  CalcCellSize(&w, &h);
  // The cell is 2 pixels larger than the picture in both directions; GetItemRects takes the same 2
  // off again as the gap between cells.
  m_pControl->SetCellSize(nullptr, w + 2, h + 2);
  m_pControl->SetPictureSize(nullptr, 1, w, h);
}

// Two straight lines meet at the default step: step 1 gives the smallest zoom, the default 100 and
// the last step the largest. With 50 to 200 percent, default 5 and maximum 9, step 3 gives 50 / 4
// * 2 + 50 = 75 and step 7 gives 100 / 4 * 2 + 100 = 150.
double CFotoOverViewBase::ZoomPercent(uint32_t step) const {
  const double largest = m_nLargestZoom, smallest = m_nSmallestZoom;
  const double def = m_nDefaultZoomStep, max = m_nMaxZoomStep;
  if (static_cast<double>(step) > def) {
    // A range without room above the default stays at 100 percent, which also avoids dividing by
    // zero; the check for the lower half does the same.
    if (!(max > def) || !(largest > 100)) return 100.0;
    return (largest - 100.0) / (max - def) * (step - def) + 100.0;
  }
  if (def < 2 || !(smallest < 100)) return 100.0;
  return (100.0 - smallest) / (def - 1.0) * (step - 1.0) + smallest;
}

// The zoom fixes the height, and the width is then fitted so that whole columns fill the area.
// Without a control the width comes out as 0.
void CFotoOverViewBase::CalcCellSize(int* width, int* height) {
  const int h = RoundHalfAway(m_nBaseCellSize * ZoomPercent(m_nZoomStep) / 100.0);
  int w = 0;
  if (m_pControl && h > 0) {
    RECT area{};
    if (!m_pControl->GetElementRect(TE_PART_ITEMS, &area)) area = m_rcItemAreaInControl;
    const int W = Width(area) - 1;
    // An area 401 wide gives W = 400; with h = 98 that makes 4 columns and w = (400 - 8 - 1) / 4 =
    // 97. Each cell then takes 99 pixels, 396 in all. At least one column is assumed, so the
    // division below cannot fail.
    const int n = std::max(1, RoundHalfAway(static_cast<double>(W) / (h + 2)));
    w = (W - 2 * n - 1) / n;
  }
  if (width) *width = w;
  if (height) *height = h;
}

void CFotoOverViewBase::SetZoomStep(uint32_t step, bool updateFader) {
  if (step == m_nZoomStep || step == 0 || step > m_nMaxZoomStep) return;
  m_nZoomStep = step;
  if (m_pControl) {
    // The cells are built anew at the new size. The selection survives because InsertObjectItem
    // reads it from the objects.
    DeleteAllCells();
    int w = 0, h = 0;
    CalcCellSize(&w, &h);
    m_pControl->SetCellSize(nullptr, w + 2, h + 2);
    m_pControl->SetPictureSize(nullptr, 1, w, h);
    FillItems(0);
  }
  if (updateFader)
    if (HWND fader = ::GetDlgItem(GetSafeHwnd(), IDC_FOV_ZOOM_FADER))
      SetZoomFaderValue(fader, static_cast<int>(step));
}

// ---- cells

void CFotoOverViewBase::FillItems(uint32_t flags) {
  ProjektInfo* movie = GetProject();
  SampleInfo* first = FirstTrackOf(movie);
  if (!first || !m_pControl) return;
  // i counts all objects of the track, k only those with a cell. m_nTopIndex was counted in cells,
  // so it is compared with k.
  int32_t i = 0, k = 0;
  TreeElement top = 0;
  for (PlayListEntry* o : ObjectsOf(first)) {
    if (IsObjectShown(o)) {
      TreeElement item = InsertObjectItem(o, i);
      if (k == m_nTopIndex) top = item;
      ++k;
    }
    ++i;
  }
  // Flag 2 restores the scroll position saved by RememberTopIndex. If that cell is gone or none
  // was saved, the first selected cell goes to the top.
  if (flags & 2) {
    if (!top) top = m_pControl->GetFirstSelectedItem();
    if (top) m_pControl->SetTopItem(top);
  }
  if (flags & 4)
    if (TreeElement s = m_pControl->GetFirstSelectedItem()) m_pControl->EnsureVisible(s);
  ::InvalidateRect(m_pControl->GetSafeHwnd(), nullptr, TRUE);
}

TreeElement CFotoOverViewBase::InsertObjectItem(PlayListEntry* object, int32_t index) {
  if (!object || !IsObjectShown(object) || !m_pControl) return 0;
  TreeElement after = TE_FIRST;
  if (index > 0) {
    // TE_LAST remains if there is no cell at index - 1. That is the case when FillItems passes
    // indexes that count hidden objects: object 3 as the second cell looks for cell 2, finds none
    // and is appended.
    after = TE_LAST;
    int32_t position = 0;
    for (TreeElement h = m_pControl->GetFirstItem(); h; h = m_pControl->GetNextItem(h, TE_NEXT), ++position)
      if (position == index - 1) {
        after = h;
        break;
      }
  }
  TreeElement item = m_pControl->InsertItem(object->ple_Name, TE_ROOT, after);
  if (!item) return 0;
  // The cell owns this record from here on, and DeleteCell frees it. It is allocated after the
  // insertion has succeeded, so a failed one leaks nothing.
  auto* record = new FotoOverViewItemData;
  record->RefreshFrom(object);
  m_pControl->SetItemData(item, reinterpret_cast<LPARAM>(record));
  m_pControl->SetItemOption(item, 16);
  if (object->ple_Flags & PLE_SELECTED) m_pControl->SetItemState(item, TES_SELECTED, 0);
  return item;
}

FotoOverViewItemData* CFotoOverViewBase::GetItemRecord(TreeElement item) {
  if (!m_pControl || !item) return nullptr;
  const LPARAM data = m_pControl->GetItemData(item);
  // 0 is what DeleteCell leaves behind; -1 is taken as no record as well.
  if (data == 0 || data == -1) return nullptr;
  return reinterpret_cast<FotoOverViewItemData*>(data);
}

PlayListEntry* CFotoOverViewBase::GetItemObject(TreeElement item) {
  FotoOverViewItemData* record = GetItemRecord(item);
  return record ? record->object : nullptr;
}

void CFotoOverViewBase::DeleteCell(TreeElement item) {
  if (!m_pControl || !item) return;
  delete GetItemRecord(item);
  // Cleared before the item is deleted, so that an event the control sends meanwhile finds no
  // record instead of a freed one.
  m_pControl->SetItemData(item, 0);
  m_pControl->DeleteItem(item);
}

void CFotoOverViewBase::DeleteAllCells() {
  if (!m_pControl) return;
  // The handles are collected first, because GetNextItem could not go on from a deleted item.
  std::vector<TreeElement> items;
  for (TreeElement h = m_pControl->GetFirstItem(); h; h = m_pControl->GetNextItem(h, TE_NEXT)) items.push_back(h);
  for (TreeElement h : items) DeleteCell(h);
  m_hovered.clear();
}

void CFotoOverViewBase::RememberTopIndex() {
  // -1 matches no cell in FillItems, so an empty grid or a missing top cell leads to the fallback
  // there.
  m_nTopIndex = -1;
  if (!m_pControl) return;
  TreeElement top = m_pControl->GetFirstVisibleItem();
  int32_t i = 0;
  for (TreeElement h = m_pControl->GetFirstItem(); h; h = m_pControl->GetNextItem(h, TE_NEXT), ++i)
    if (h == top) {
      m_nTopIndex = i;
      return;
    }
}

// Splits a cell from the outside in. A 102 x 102 item at the origin gives a cell of 0 to 100, a
// frame of 2 to 98 and an inner area of 3 to 97. With text 14 high, the label takes 83 to 97 and
// the picture ends at 82, before its aspect ratio is applied.
bool CFotoOverViewBase::GetItemRects(TreeElement item, RECT* cell, RECT* frame, RECT* picture, RECT* text) {
  if (!m_pControl) return false;
  RECT c{};
  if (!m_pControl->GetItemRect(item, &c, 0)) return false;
  RECT area{};
  // The item's rectangle is relative to the item area; the shift makes it relative to the control,
  // where the painting takes place.
  if (m_pControl->GetElementRect(TE_PART_ITEMS, &area)) OffsetRect(&c, area.left, area.top);
  c.right -= 2;
  c.bottom -= 2;
  RECT f = c;
  InflateRect(&f, -2, -2);
  RECT p = f;
  InflateRect(&p, -1, -1);
  std::string label;
  m_pControl->GetItemText(&label, item);
  int textHeight = 13;
  if (HDC dc = ::GetDC(m_pControl->GetSafeHwnd())) {
    HGDIOBJ old = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
    SIZE size{};
    // An empty name is measured as "Ag", so that its cell keeps the height of a text line.
    GetTextExtentPoint32(dc, label.empty() ? "Ag" : label.c_str(), label.empty() ? 2 : static_cast<int>(label.size()),
                         &size);
    if (size.cy > 0) textHeight = size.cy;
    if (old) SelectObject(dc, old);
    ::ReleaseDC(m_pControl->GetSafeHwnd(), dc);
  }
  RECT t{p.left, p.bottom - textHeight, p.right, p.bottom};
  p.bottom = t.top - 1;
  if (PlayListEntry* o = GetItemObject(item)) {
    // The object's own aspect ratio comes first, then that of its source, then 4:3.
    double aspect = GetPLEDisplayAspectRatio(o);
    if (!(aspect > 0.0) && o->ple_SourceProjekt) aspect = GetProjectAspectRatio(o->ple_SourceProjekt);
    if (!(aspect > 0.0)) aspect = 4.0 / 3.0;
    p = FitAspect(p, aspect);
  }
  if (cell) *cell = c;
  if (frame) *frame = f;
  if (picture) *picture = p;
  if (text) *text = t;
  return true;
}

// ---- painting

void CFotoOverViewBase::DrawItem(TreeElementEvent* event) {
  if (!event || !(event->state & TEP_OWNER_PAINTS)) return;
  PlayListEntry* o = GetItemObject(event->item);
  if (!o || !o->ple_SourceProjekt || !IsMediaOrSubProjekt(o->ple_SourceProjekt)) return;
  RECT cell{}, frame{}, picture{}, text{};
  if (!GetItemRects(event->item, &cell, &frame, &picture, &text)) return;
  HDC dc = event->dc;
  DrawItemPicture(dc, &picture, o);
  const bool selected = (event->state & TEP_SELECTED) != 0;
  if (selected) {
    DrawFrame(dc, cell.left, cell.top, cell.right, cell.bottom, 2, m_crSelectedFrame);
    // Painting a selected cell also writes the flag to the object and reports it through
    // OnItemSelected, so a repaint changes more than the screen.
    o->ple_Flags |= PLE_SELECTED;
    OnItemSelected(o, m_pControl->GetSelectedCount());
    HBRUSH b = CreateSolidBrush(m_crSelectedItemBackground);
    FillRect(dc, &text, b);
    DeleteObject(b);
  } else if (IsTemplatePlaceholder(o)) {
    DrawFrame(dc, cell.left, cell.top, cell.right, cell.bottom, 2, m_crPlaceholderFrame);
  }
  std::string label;
  m_pControl->GetItemText(&label, event->item);
  HGDIOBJ old = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, selected ? m_crSelectedText : m_crText);
  DrawText(dc, label.c_str(), -1, &text, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_END_ELLIPSIS);
  if (old) SelectObject(dc, old);
}

void CFotoOverViewBase::DrawBackground(TreeElementEvent* event) {
  if (!event) return;
  HBRUSH b = CreateSolidBrush(m_crBackground);
  FillRect(event->dc, &event->area, b);
  DeleteObject(b);
  const CJX_DIB& dib = (event->state & TEP_PRESSED) ? m_ScrollDibPressed : m_ScrollDib;
  if (dib.IsEmpty()) return;
  RECT band{m_rcScrollBand.left, event->area.top, m_rcScrollBand.right, event->area.bottom};
  CDC cdc;
  cdc.Attach(event->dc);
  const DWORD edges[4] = {4, 4, 4, 4};
  dib.DrawEx(&cdc, &band, nullptr, &m_rcScrollMargins, 0, edges, nullptr, JXDIB_NO_COLOR);
  // Without the detach the CDC destructor would delete a DC that came with the event.
  cdc.Detach();
}

TreeElement CFotoOverViewBase::DrawCursorFrame(HDC dc, int32_t position, COLORREF colour, TreeElement item) {
  PlayListEntry* o = GetItemObject(item);
  RECT frame{};
  if (!o || !GetItemRects(item, nullptr, &frame, nullptr, nullptr)) return 0;
  // Cells lie end to end: a cell's shown part starts where its predecessor ends.
  int64_t start = o->ple_StartZeit;
  // If the predecessor ends at 500 and this object starts at 400, the cell counts from 500. A
  // position in the overlap thus belongs to the earlier cell.
  if (PlayListEntry* prev = GetPrevVisibleObject(o)) start = std::max<int64_t>(start, prev->ple_EndZeit);
  if (start <= position && position < static_cast<int64_t>(o->ple_EndZeit)) {
    DrawFrame(dc, frame.left, frame.top, frame.right, frame.bottom, 2, colour);
    return item;
  }
  // Repainting the frame in its normal colour also removes a cursor frame left from an earlier
  // position.
  DrawFrame(dc, frame.left, frame.top, frame.right, frame.bottom, 2,
            IsTemplatePlaceholder(o) ? m_crPlaceholderFrame : m_crBackground);
  return 0;
}

void CFotoOverViewBase::DrawPlayCursor(int32_t position) {
  if (!m_pControl) return;
  HWND control = m_pControl->GetSafeHwnd();
  HDC dc = ::GetDC(control);
  if (!dc) return;
  RECT area{};
  m_pControl->GetElementRect(TE_PART_ITEMS, &area);
  const int saved = SaveDC(dc);
  // The DC covers the whole control; the clipping keeps the frames of partly visible cells off the
  // scroll bar.
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  TreeElement hit = 0;
  for (TreeElement h = m_pControl->GetFirstVisibleItem(); h; h = m_pControl->GetNextVisibleItem(h)) {
    TreeElement in = DrawCursorFrame(dc, position, GetArrangerCursorColor(), h);
    if (in && !hit) hit = in;
  }
  RestoreDC(dc, saved);
  ::ReleaseDC(control, dc);
  // Only visible cells were searched, so a cursor in a cell scrolled out of sight does not move
  // the grid. When EnsureVisible answers true the grid is repainted, as the frames just drawn may
  // no longer be in place.
  if (hit && m_pControl->EnsureVisible(hit)) ::InvalidateRect(control, nullptr, TRUE);
}

// ---- selection and events

int CFotoOverViewBase::ApplySelection() {
  ProjektInfo* movie = GetProject();
  if (!movie || !m_pControl) return 0;
  // The whole movie is cleared before the grid's selection is written, so objects deselected in
  // the grid and objects on other tracks lose the flag. Only the first selected object becomes the
  // current one.
  ClearObjectFlagsInProjekt(movie, PLE_SELECTED);
  TreeElement first = m_pControl->GetFirstSelectedItem();
  if (PlayListEntry* o = GetItemObject(first)) SetCurrentObject(movie, o, true);
  int n = 0;
  for (TreeElement h = first; h; h = m_pControl->GetNextSelectedItem(h)) {
    if (PlayListEntry* o = GetItemObject(h)) o->ple_Flags |= PLE_SELECTED;
    ++n;
  }
  return n;
}

void CFotoOverViewBase::ClearSelection() {
  if (m_pControl)
    for (TreeElement h = m_pControl->GetFirstItem(); h; h = m_pControl->GetNextItem(h, TE_NEXT))
      m_pControl->SetItemState(h, 0, TES_SELECTED);
  // The objects are cleared along with the grid; a flag left behind would select the cell again
  // the next time it is inserted.
  if (ProjektInfo* movie = GetProject()) ClearObjectFlagsInProjekt(movie, PLE_SELECTED);
  OnItemSelected(nullptr, 0);
}

// Returns the object that will follow the dropped ones. It is the next one on the track, whether
// or not it has a cell, and null when nothing follows or the event names no cell.
PlayListEntry* CFotoOverViewBase::DropTarget(TreeElementEvent* event) {
  SampleInfo* first = FirstTrackOf(GetProject());
  if (!event || !event->after || !first) return nullptr;
  PlayListEntry* afterObject = GetItemObject(event->after);
  if (!afterObject) return FirstObject(first);
  return NextObject(afterObject);
}

void CFotoOverViewBase::MoveDroppedObjects(TreeElementEvent* event) {
  m_bDragging = false;
  RememberTopIndex();
  ProjektInfo* movie = GetProject();
  if (!movie || !event) return;
  // Found while the track is still whole, since the cut below may take out the very cell the event
  // refers to.
  PlayListEntry* target = DropTarget(event);
  ClearObjectFlagsInProjekt(movie, PLE_SELECTED);
  int moved = 0;
  for (int32_t i = 0; i < event->count && event->items; ++i) {
    PlayListEntry* o = GetItemObject(event->items[i]);
    // The target is not moved, as it marks the place for the paste. If C in A B C is dropped
    // behind B, the target is C itself, nothing is marked and the track stays as it is.
    if (o && o != target) {
      o->ple_Flags |= PLE_SELECTED;
      ++moved;
    }
  }
  if (!moved) return;
  StoryboardCut(movie, false, true);
  ClearObjectFlagsInProjekt(movie, PLE_SELECTED);
  // The cut needed the moved objects selected; for the paste the target alone carries the flag, or
  // no object if there is none.
  if (target) target->ple_Flags |= PLE_SELECTED;
  StoryboardPaste(movie, true);
  DeleteAllCells();
  FillItems(2);
}

PlayListEntry* CFotoOverViewBase::ObjectAtScreenPoint(POINT pt) {
  if (!m_pControl) return nullptr;
  ::ScreenToClient(m_pControl->GetSafeHwnd(), &pt);
  return GetItemObject(m_pControl->HitTest(pt.x, pt.y, 0));
}

int32_t CFotoOverViewBase::IndexAtScreenPoint(POINT pt) {
  SampleInfo* first = FirstTrackOf(GetProject());
  if (!first) return 0;
  PlayListEntry* hit = ObjectAtScreenPoint(pt);
  // A point outside the cells gives the number of objects, that is, the index behind the last one.
  // Otherwise the index counts hidden objects too.
  if (!hit) return first->si_PlayListEntries;
  const int32_t index = GetObjectIndexInTrack(first, hit);
  return index >= 0 ? index : first->si_PlayListEntries;
}

void CFotoOverViewBase::OnHover(TreeElementEvent* event) {
  if (m_bDragging || !m_pControl || !event) return;
  POINT p = event->pt;
  HWND control = m_pControl->GetSafeHwnd();
  ::ScreenToClient(control, &p);
  TreeElement hit = m_pControl->HitTest(p.x, p.y, 0);
  HDC dc = ::GetDC(control);
  // The first pass removes the hover frame from visible cells the mouse has left. One that was
  // scrolled away stays in m_hovered until a later pass meets it.
  for (TreeElement h = m_pControl->GetFirstVisibleItem(); h; h = m_pControl->GetNextVisibleItem(h)) {
    PlayListEntry* o = GetItemObject(h);
    if (h == hit || !o || !m_hovered.count(o)) continue;
    RECT cell{};
    if (GetItemRects(h, &cell, nullptr, nullptr, nullptr))
      DrawFrame(dc, cell.left, cell.top, cell.right, cell.bottom, 1, m_crBackground);
    m_hovered.erase(o);
  }
  PlayListEntry* o = GetItemObject(hit);
  // The frame is drawn only on entering the cell, not again with every mouse move inside it.
  if (o && !m_hovered.count(o)) {
    RECT cell{};
    if (GetItemRects(hit, &cell, nullptr, nullptr, nullptr))
      DrawFrame(dc, cell.left, cell.top, cell.right, cell.bottom, 1, m_crHoverFrame);
    m_hovered.insert(o);
  }
  ::ReleaseDC(control, dc);
}

void CFotoOverViewBase::OpenObjectMenu(UINT menuId, POINT screen) {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return;
  ::ScreenToClient(main->GetSafeHwnd(), &screen);
  TrackObjectPopupMenu(main, screen.x, screen.y, menuId, nullptr);
}

LRESULT CFotoOverViewBase::OnGridEvent(WPARAM code, TreeElementEvent* event) { return BaseGridEvent(code, event); }

// Mouse moves answer 0, other codes 1, even when there is no movie or no event.
LRESULT CFotoOverViewBase::BaseGridEvent(WPARAM code, TreeElementEvent* event) {
  ProjektInfo* movie = GetProject();
  if (!movie || !event) return 1;
  switch (code) {
    case TEV_DRAG_START:
      m_bDragging = true;
      break;
    case TEV_RELEASE:
      m_bDragging = false;
      // A release with no items in the event while cells are selected clears the selection.
      if (event->count == 0 && m_pControl && m_pControl->GetSelectedCount() > 0) ClearSelection();
      break;
    case TEV_CONTEXT:
      if (event->count > 0) {
        // Without a current object the menu's commands act on the first selected one.
        if (SampleInfo* first = FirstTrackOf(movie))
          for (PlayListEntry* o : ObjectsOf(first))
            if (o->ple_Flags3 & PLE3_CURRENT) {
              o->ple_Flags3 &= ~PLE3_CURRENT;
              o->ple_Flags |= PLE_CHANGED;
            }
        OpenObjectMenu(IDR_POPUP_PHOTOOVERVIEW, event->pt);
      } else if (m_pControl && m_pControl->GetSelectedCount() > 0) {
        ClearSelection();
      }
      break;
    case TEV_DOUBLE_CLICK:
      if (m_pControl) {
        POINT p = event->pt;
        ::ScreenToClient(m_pControl->GetSafeHwnd(), &p);
        TreeElement hit = m_pControl->HitTest(p.x, p.y, 0);
        // The double click acts only if the cell hit is also the first selected one.
        PlayListEntry* o = hit && hit == m_pControl->GetFirstSelectedItem() ? GetItemObject(hit) : nullptr;
        if (o) {
          DrawObjectFrameOnMonitor(o, 0, 0, 0);
          OpenEasyFxDialog(nullptr, -1);
        }
      }
      break;
    case TEV_SELECTION:
      ApplySelection();
      break;
    case TEV_DELETE_KEY:
      // StoryboardDelete is given only the movie, so the grid's selection has to be on the objects
      // first.
      ApplySelection();
      StoryboardDelete(movie);
      break;
    case TEV_PAINT_BACKGROUND:
      DrawBackground(event);
      break;
    case TEV_PAINT_ITEM:
      if (event->state & TEP_OWNER_PAINTS) DrawItem(event);
      break;
    case TEV_DROP:
      MoveDroppedObjects(event);
      break;
    case TEV_MOUSE_MOVE:
      OnHover(event);
      return 0;
    default:
      break;
  }
  return 1;
}
