/*
 * Shows the objects of a movie's first track as a grid of cells and turns clicks, drops and the
 * delete key in that grid into edits of the movie. ReadSkin loads the rectangles, colours and
 * bitmaps that the drawing methods use later. OnGridEvent is the hub: it receives the grid
 * control's events and passes them on to painting, selection, moving or the menu. Selection lives
 * both in the cells and as PLE_SELECTED on the objects. ApplySelectionAndStart copies it from
 * cells to objects and SyncItems copies it back, so an edit has to run the first before the
 * second. While a project has no objects, a hint cell can stand in for them.
 */
#include "arranger/storyboard/CMultiLineStoryBoard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "arranger/storyboard/MoveGroup.h"
#include "arranger/storyboard/StoryboardEdit.h"
#include "core/files/ProgramFolders.h"
#include "core/text/ResString.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/SkinImages.h"
#include "model/edit/BlockOperations.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/PlaybackServices.h"
#include "model/services/Traversal.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/win/Profile.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

constexpr const char* kStyleSection = "Pirv-FotoOverview";

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Reads up to n whole numbers separated by blanks or commas, so "10,20,30" and "10 20 30" give the
// same result. It stops at the first text that is not a number and returns true only when all n
// were found. On failure the numbers read so far are already in out, so callers must overwrite or
// discard them.
bool ParseInts(const char* text, int* out, int n) {
  std::string s(text ? text : "");
  std::replace(s.begin(), s.end(), ',', ' ');
  int read = 0;
  const char* p = s.c_str();
  while (read < n) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) break;
    out[read++] = static_cast<int>(v);
    p = end;
  }
  return read == n;
}

std::string ReadKey(const std::string& ini, const char* key, const char* fallback) {
  char buffer[256] = {};
  // The system call returns the fallback only when the key or the file is missing. An entry that
  // exists but is malformed comes back as it is, which is why the callers check the parsed count
  // themselves.
  GetPrivateProfileString(kStyleSection, key, fallback, buffer, sizeof buffer, ini.c_str());
  return buffer;
}

RECT ReadRect(const std::string& ini, const char* key, const char* fallback) {
  int v[4] = {};
  // An entry with too few numbers, such as "0 31 120", fails the first parse, and the second one
  // then overwrites all four values, so a half-read entry never mixes with the fallback.
  if (!ParseInts(ReadKey(ini, key, fallback).c_str(), v, 4)) ParseInts(fallback, v, 4);
  return RECT{v[0], v[1], v[2], v[3]};
}

// A colour; false when the entry does not hold three numbers.
bool ReadColour(const std::string& ini, const char* key, const char* fallback, COLORREF* out) {
  int v[3] = {};
  // On failure out keeps its old value. ReadSkin relies on the false result to choose a substitute
  // colour.
  if (!ParseInts(ReadKey(ini, key, fallback).c_str(), v, 3)) return false;
  *out = RGB(v[0], v[1], v[2]);
  return true;
}

COLORREF ReadColourOr(const std::string& ini, const char* key, const char* fallback) {
  COLORREF c = 0;
  if (!ReadColour(ini, key, fallback, &c)) {
    int v[3] = {};
    ParseInts(fallback, v, 3);
    c = RGB(v[0], v[1], v[2]);
  }
  return c;
}

std::string BitmapsPath(const char* relative) {
  char buffer[MAX_PATH] = {};
  const std::string inFolder = std::string("Bitmaps/") + relative;
  GetPathInProgramFolder(buffer, inFolder.c_str(), sizeof buffer);
  return buffer;
}

// The hint's background, read once per run.
COLORREF HintColour() {
  static const COLORREF colour = [] {
    // The colour entry is read through the rectangle reader: left, top and right are taken as red,
    // green and blue, and bottom is ignored.
    RECT r{};
    if (ReadSkinRectWithOffset("ARRANGER", "EMPTY_VIP_HINT_BKGCLR", &r, nullptr, false))
      return RGB(r.left, r.top, r.right);
    return RGB(255, 250, 250);
  }();
  return colour;
}

}  // namespace

CMultiLineStoryBoard::CMultiLineStoryBoard(CWnd* parent)
    : CFotoOverViewBase(IDD_MULTILINE_STORYBOARD, parent, nullptr) {}

void CMultiLineStoryBoard::ReadSkin() {
  const std::string ini = BitmapsPath(m_pszStyleFile);
  m_rcPlacement = ReadRect(ini, "jxtlc_content_placement", "0 31 120 134");
  m_rcBorder = ReadRect(ini, "jxtlc_content_border", "30 30 45 33");
  m_rcItemArea = ReadRect(ini, "jxtlc_content_treelist", "0 31 105 134");
  m_rcScrollBar = ReadRect(ini, "jxtlc_content_vscroll", "105 56 119 109");
  m_rcScrollUp = ReadRect(ini, "jxtlc_content_faderup", "105 31 119 56");
  m_rcScrollDown = ReadRect(ini, "jxtlc_content_faderdown", "105 109 119 134");
  m_crText = ReadColourOr(ini, "jxtlc_content_multiline_textcolor", "255 255 255");
  m_crBackground = ReadColourOr(ini, "jxtlc_content_multiline_bkgcolor", "0 0 0");
  m_crSelectedText = ReadColourOr(ini, "jxtlc_content_multiline_textcolorselected", "255 255 255");
  m_crSelectedFrame = ReadColourOr(ini, "jxtlc_content_multiline_framecolorselected", "255 0 0");
  m_crPlaceholderFrame = ReadColourOr(ini, "jxtlc_content_frameplaceholder", "35 78 116");
  m_crGridLines = ReadColourOr(ini, "jxtlc_content_multiline_bkgcolorlines", "255 255 255");
  // A missing or malformed item colour falls back to the background, the
  // selected one to the item colour.
  if (!ReadColour(ini, "jxtlc_content_multiline_bkgcoloritem", "", &m_crItemBackground))
    m_crItemBackground = m_crBackground;
  if (!ReadColour(ini, "jxtlc_content_multiline_bkgcoloritemselected", "", &m_crSelectedItemBackground))
    m_crSelectedItemBackground = m_crItemBackground;
  m_bVerticalLines = GetPrivateProfileInt(kStyleSection, "jxtlc_content_multiline_vlines", 1, ini.c_str()) != 0;
  m_bHorizontalLines = GetPrivateProfileInt(kStyleSection, "jxtlc_content_multiline_hlines", 1, ini.c_str()) != 0;
  m_bUseBackgroundColour = GetPrivateProfileInt(kStyleSection, "jxtlc_content_use_bkg_color", 1, ini.c_str()) != 0;

  CJX_DIB standard, pressed;
  // The old images go first. If a bitmap file fails to load or a rectangle does not fit, the
  // member stays empty instead of keeping the picture of an earlier read.
  m_ContentDib.Free();
  m_ContentDibPressed.Free();
  m_ScrollDib.Free();
  m_ScrollDibPressed.Free();
  // The whole scroll column, from the top of the up button to the bottom of the down button. With
  // the fallback values it is 105, 31, 119, 134.
  const RECT column{m_rcScrollBar.left, m_rcScrollUp.top, m_rcScrollBar.right, m_rcScrollDown.bottom};
  // Copies one part out of a larger bitmap. A rectangle that reaches outside the source is skipped
  // and leaves the target empty; DrawBackground tests for that before it draws.
  auto cut = [](CJX_DIB& target, const CJX_DIB& source, RECT r) {
    if (source.IsEmpty() || r.right > source.GetWidth() || r.bottom > source.GetHeight() || r.left < 0 || r.top < 0)
      return;
    target.CreateFromRect(&source, &r);
  };
  if (standard.LoadFile(BitmapsPath("jxgui.4.0/jxgui4_0_fov.bmp").c_str())) {
    cut(m_ContentDib, standard, m_rcPlacement);
    cut(m_ScrollDib, standard, column);
  }
  if (pressed.LoadFile(BitmapsPath("jxgui.4.0/jxgui4_0_fov_down.bmp").c_str())) {
    cut(m_ContentDibPressed, pressed, m_rcPlacement);
    cut(m_ScrollDibPressed, pressed, column);
  }
  // The top and bottom margins cover each button plus 8 pixels. With the fallback values the top
  // is 56 - 31 + 8 = 33 and the bottom is 134 - 109 + 8 = 33.
  m_rcScrollMargins = RECT{0, m_rcScrollBar.top - m_rcScrollUp.top + 8, 0,
                           m_rcScrollDown.bottom - m_rcScrollBar.bottom + 8};
}

BOOL CMultiLineStoryBoard::OnInitDialog() {
  PlaceGridFrame();
  CFotoOverViewBase::OnInitDialog();
  // These limits must agree with the range given to the fader below: steps 1 to 9, starting at 5.
  m_nMaxZoomStep = 9;
  m_nDefaultZoomStep = 5;
  m_nSmallestZoom = 50;
  m_nLargestZoom = 150;
  m_nZoomStep = 5;
  if (HWND fader = ::GetDlgItem(GetSafeHwnd(), IDC_FOV_ZOOM_FADER)) {
    SetZoomFaderRange(fader, 1, 9, 5);
  }
  // The zoom is known now: the cells get their size.
  LayoutTreeList();
  // The grid is emptied before the refill, so that cells which are already there do not appear
  // twice.
  DeleteAllCells();
  FillItems(0);
  return TRUE;
}

// Chooses a row count that brings a cell close to 102 pixels, then divides the height among the
// rows, less 2 pixels for each. An area 300 pixels high gives H = 299, r = 3 (2.93 rounded) and a
// size of (299 - 6) / 3 = 97. There is at least one row, and an area with no height gives size 0
// rather than a negative number wrapped to a huge unsigned one.
void CMultiLineStoryBoard::CalcBaseCellSize() {
  RECT area{};
  if (!m_pControl || !m_pControl->GetElementRect(TE_PART_ITEMS, &area)) area = m_rcItemAreaInControl;
  const int H = Height(area) - 1;
  const int r = std::max(1, static_cast<int>(H / 102.0 + 0.5));
  m_nBaseCellSize = static_cast<uint32_t>(std::max(0, (H - 2 * r) / r));
}

void CMultiLineStoryBoard::FillItems(uint32_t) {
  CFotoOverViewBase::FillItems(0);
  if (CountProjectObjects(GetProject()) == 0) AddEmptyHint();
}

// Does nothing while the grid holds any item. The item data is set to 0 because IsEmptyHint needs
// both the text and the zero to recognise the cell.
void CMultiLineStoryBoard::AddEmptyHint() {
  if (!m_pControl || m_pControl->GetFirstItem()) return;
  TreeElement item = m_pControl->InsertItem(kEmptyVipHint, TE_ROOT, TE_FIRST);
  if (item) m_pControl->SetItemData(item, 0);
}

void CMultiLineStoryBoard::RemoveEmptyHint() {
  if (!m_pControl) return;
  TreeElement first = m_pControl->GetFirstItem();
  if (first && IsEmptyHint(first)) m_pControl->DeleteItem(first);
}

// The text alone would not be enough, since an object could carry the same name; the item data
// must be 0 as well.
bool CMultiLineStoryBoard::IsEmptyHint(TreeElement item) {
  if (!m_pControl || !item) return false;
  std::string text;
  m_pControl->GetItemText(&text, item);
  return text == kEmptyVipHint && m_pControl->GetItemData(item) == 0;
}

// Matches cells to shown objects by position, not by identity, and rewrites the records that
// differ. If the cells show A, B, C and the track now holds B, C, the first cell becomes B, the
// second becomes C and the third is deleted. Objects beyond the last cell get new cells. Without a
// movie or a track nothing changes.
void CMultiLineStoryBoard::SyncItems() {
  ProjektInfo* movie = GetProject();
  SampleInfo* first = movie && movie->pi_SampleInfos > 0 ? FirstTrack(movie) : nullptr;
  if (!m_pControl || !first) return;
  if (CountProjectObjects(movie) > 0)
    RemoveEmptyHint();
  else
    AddEmptyHint();
  TreeElement cell = m_pControl->GetFirstItem();
  // The hint stands for no object, so matching starts at the cell after it.
  if (cell && IsEmptyHint(cell)) cell = m_pControl->GetNextItem(cell, TE_NEXT);
  int32_t shown = 0;
  TreeElement lastMatched = 0;
  for (PlayListEntry* o : ObjectsOf(first)) {
    if (!IsObjectShown(o)) continue;
    TreeElement matched = 0;
    if (cell) {
      FotoOverViewItemData fresh;
      fresh.RefreshFrom(o);
      FotoOverViewItemData* record = GetItemRecord(cell);
      if (record && !(*record == fresh)) record->RefreshFrom(o);
      matched = cell;
      cell = m_pControl->GetNextItem(cell, TE_NEXT);
    } else {
      matched = InsertObjectItem(o, shown);
      if (!matched) continue;
    }
    // The object's flag wins over the cell's state here. A selection made in the grid is lost
    // unless it was written to the objects beforehand.
    const bool selected = (o->ple_Flags & PLE_SELECTED) != 0;
    m_pControl->SetItemState(matched, selected ? TES_SELECTED : 0, selected ? 0 : TES_SELECTED);
    lastMatched = matched;
    ++shown;
  }
  // The surplus cells are collected first and deleted afterwards, because the walk needs each
  // handle to find the next one. If no object was matched, the walk starts at the first cell that
  // is not the hint.
  std::vector<TreeElement> beyond;
  for (TreeElement h = lastMatched ? m_pControl->GetNextItem(lastMatched, TE_NEXT) : cell; h;
       h = m_pControl->GetNextItem(h, TE_NEXT))
    if (!IsEmptyHint(h)) beyond.push_back(h);
  for (TreeElement h : beyond) DeleteCell(h);
  ::InvalidateRect(m_pControl->GetSafeHwnd(), nullptr, TRUE);
}

// Replaces the selection flags of the whole project with the grid's selection and makes the first
// selected object the current one. With bit 0 of flags set, the start marker moves to that object
// as well. An empty selection clears the flags and leaves the marker where it is.
void CMultiLineStoryBoard::ApplySelectionAndStart(uint32_t flags) {
  ProjektInfo* movie = GetProject();
  if (!movie || !m_pControl) return;
  ClearObjectFlagsInProjekt(movie, PLE_SELECTED);
  TreeElement first = m_pControl->GetFirstSelectedItem();
  PlayListEntry* firstObject = GetItemObject(first);
  if (firstObject) SetCurrentObject(movie, firstObject, true);
  for (TreeElement h = first; h; h = m_pControl->GetNextSelectedItem(h))
    if (PlayListEntry* o = GetItemObject(h)) o->ple_Flags |= PLE_SELECTED;
  if ((flags & 1) && firstObject) {
    int32_t start = firstObject->ple_StartZeit;
    // Where the previous object overlaps this one, the marker goes behind the overlap: with a
    // start of 4000 and a previous end of 5000 it is placed at 5000.
    if (PlayListEntry* prev = GetPrevVisibleObject(firstObject)) start = std::max(start, prev->ple_EndZeit);
    if (MarkerListEntry* marker = FindCursorEntry(movie, MARKER_START, nullptr))
      MoveCursorEntry(movie, marker, start, -1, 0, nullptr);
  }
}

void CMultiLineStoryBoard::DrawItem(TreeElementEvent* event) {
  // Cells that the control paints itself are left alone.
  if (!event || !(event->state & TEP_OWNER_PAINTS)) return;
  PlayListEntry* o = GetItemObject(event->item);
  if (!o || !o->ple_SourceProjekt || !IsMediaOrSubProjekt(o->ple_SourceProjekt)) return;
  RECT frame{}, picture{}, text{};
  if (!GetItemRects(event->item, nullptr, &frame, &picture, &text)) return;
  HDC dc = event->dc;
  const bool selected = (event->state & TEP_SELECTED) != 0;
  HBRUSH b = CreateSolidBrush(selected ? m_crSelectedItemBackground : m_crItemBackground);
  FillRect(dc, &frame, b);
  DeleteObject(b);
  // Painting also writes the selection back to the object, so the flag follows the state the cell
  // was last painted in.
  o->ple_Flags = selected ? (o->ple_Flags | PLE_SELECTED) : (o->ple_Flags & ~PLE_SELECTED);
  // The name first: the picture's drawing leaves the device context as it likes.
  HGDIOBJ old = GetCellFont() ? SelectObject(dc, GetCellFont()) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, selected ? m_crSelectedText : m_crText);
  DrawText(dc, o->ple_Name, -1, &text, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_END_ELLIPSIS);
  if (old) SelectObject(dc, old);
  const int saved = SaveDC(dc);
  DrawItemPicture(dc, &picture, o);
  RestoreDC(dc, saved);
  ProjektInfo* movie = GetProject();
  // -1 means that there is no position to show. During playback the play position counts,
  // otherwise the start marker. The placeholder frame is drawn only when neither gives a position.
  int32_t position = -1;
  if (playback::IsPlaying(movie)) {
    if (auto p = playback::GetPlayPosition()) position = *p;
  } else {
    position = GetStartMarkerPos(movie);
  }
  if (position != -1) DrawCursorFrame(dc, position, GetArrangerCursorColor(), event->item);
  else if (IsTemplatePlaceholder(o)) DrawFrame(dc, frame.left, frame.top, frame.right, frame.bottom, 2, m_crPlaceholderFrame);
}

void CMultiLineStoryBoard::DrawBackground(TreeElementEvent* event) {
  if (!event) return;
  CDC cdc;
  // The CDC only borrows the event's handle. It must be detached before it goes out of scope, or
  // its destructor would delete a device context that belongs to the caller.
  cdc.Attach(event->dc);
  if (m_bUseBackgroundColour || m_ContentDib.IsEmpty()) {
    HBRUSH b = CreateSolidBrush(m_crBackground);
    FillRect(event->dc, &event->area, b);
    DeleteObject(b);
  } else {
    const DWORD edges[4] = {1, 1, 1, 1};
    m_ContentDib.DrawEx(&cdc, &event->area, nullptr, &m_rcBorder, 0, edges, nullptr, JXDIB_NO_COLOR);
  }
  const bool pressed = (event->state & TEP_PRESSED) != 0;
  const CJX_DIB& column = pressed ? m_ScrollDibPressed : m_ScrollDib;
  if (!column.IsEmpty()) {
    // The band takes its sides from the scroll column but its height from the painted area, so the
    // column image stretches over the full height while its margins keep the button ends
    // unstretched.
    RECT band{m_rcScrollBand.left, event->area.top, m_rcScrollBand.right, event->area.bottom};
    const DWORD mode = pressed ? 4 : 1;
    const DWORD edges[4] = {mode, mode, mode, mode};
    column.DrawEx(&cdc, &band, nullptr, &m_rcScrollMargins, 0, edges, nullptr, JXDIB_NO_COLOR);
  }
  cdc.Detach();
  DrawGridLines(event);
}

void CMultiLineStoryBoard::DrawGridLines(TreeElementEvent* event) {
  if (!m_pControl || !event || !(m_bHorizontalLines || m_bVerticalLines)) return;
  int w = 0, h = 0;
  m_pControl->GetCellSize(&w, &h);
  // Both sizes are divisors below, so a grid that has no cell size yet draws no lines.
  if (w <= 0 || h <= 0) return;
  RECT A{};
  if (!m_pControl->GetElementRect(TE_PART_ITEMS, &A)) return;
  HPEN pen = CreatePen(PS_SOLID, 1, m_crGridLines);
  HGDIOBJ old = SelectObject(event->dc, pen);
  if (m_bHorizontalLines)
    for (int i = 1; i <= Height(A) / h; ++i) {
      MoveToEx(event->dc, A.left, A.top + i * h, nullptr);
      LineTo(event->dc, A.right, A.top + i * h);
    }
  if (m_bVerticalLines)
    for (int i = 1; i <= Width(A) / w; ++i) {
      MoveToEx(event->dc, A.left + i * w, A.top, nullptr);
      LineTo(event->dc, A.left + i * w, A.bottom);
    }
  // The pen has to be out of the device context before it is deleted, as GDI does not delete a
  // selected pen.
  SelectObject(event->dc, old);
  DeleteObject(pen);
}

void CMultiLineStoryBoard::DrawEmptyHint(TreeElementEvent* event) {
  RECT cell{};
  if (!event || !m_pControl || !m_pControl->GetItemRect(event->item, &cell, 0)) return;
  RECT area{};
  // The item's rectangle is relative to the items area, so it is shifted by that area's corner
  // before drawing.
  if (m_pControl->GetElementRect(TE_PART_ITEMS, &area)) OffsetRect(&cell, area.left, area.top);
  const char* text = GetResStringOrDefault(IDS_DRAG_MOVIES_HERE, "Drag movies here");
  if (!text || !*text) return;
  HBRUSH b = CreateSolidBrush(HintColour());
  FillRect(event->dc, &cell, b);
  DeleteObject(b);
  HGDIOBJ old = GetCellFont() ? SelectObject(event->dc, GetCellFont()) : nullptr;
  SetBkMode(event->dc, TRANSPARENT);
  ::SetTextColor(event->dc, RGB(0, 0, 0));
  RECT measure = cell;
  InflateRect(&measure, -4, -4);
  RECT calc = measure;
  // This call only measures the wrapped text. DrawText centres vertically for single lines only,
  // so the top is worked out by hand: 92 pixels of room and 32 of text move it down by 30. Text
  // that is too tall starts at the top.
  DrawText(event->dc, text, -1, &calc, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  RECT place = measure;
  place.top += std::max(0, (Height(measure) - Height(calc)) / 2);
  DrawText(event->dc, text, -1, &place, DT_CENTER | DT_WORDBREAK);
  if (old) SelectObject(event->dc, old);
}

// The loop only searches for a dropped object other than the target. Once one is found, a single
// cut and paste handles the drop and the loop ends. Dropping an object on itself therefore changes
// nothing.
void CMultiLineStoryBoard::MoveDroppedObjectsStoryboard(TreeElementEvent* event) {
  m_bDragging = false;
  ProjektInfo* movie = GetProject();
  if (!movie || !event) return;
  PlayListEntry* target = DropTarget(event);
  for (int32_t i = 0; i < event->count && event->items; ++i) {
    PlayListEntry* o = GetItemObject(event->items[i]);
    if (!o || o == target) continue;
    StoryboardCut(movie, false, false);
    ClearObjectFlagsInProjekt(movie, PLE_SELECTED);
    // The target is the only object flagged when the paste runs; without a target none is.
    if (target) target->ple_Flags |= PLE_SELECTED;
    StoryboardPaste(movie, false);
    // The cells still point at the moved objects: those stay chosen, then the
    // cells follow the new order.
    ApplySelectionAndStart(1);
    SyncItems();
    if (m_pControl) ::InvalidateRect(m_pControl->GetSafeHwnd(), nullptr, TRUE);
    break;
  }
}

void CMultiLineStoryBoard::ShowPlaceholderTip(ProjektInfo* movie, POINT pt) {
  // Kept for the program run: a mouse resting on one point shows the tip once.
  static POINT last{0, 0};
  PlayListEntry* o = ObjectAtScreenPoint(pt);
  auto* tip = movie ? static_cast<CJXPirv_ToolTip*>(movie->pi_ToolTip) : nullptr;
  // The point is remembered only once a tip is really going to be shown, so an attempt that ends
  // early can be repeated at the same place.
  if (!o || !tip || (pt.x == last.x && pt.y == last.y)) return;
  const std::string text =
      IsTemplatePlaceholder(o) ? GetResStringOrDefault(IDS_INSERT_RECORDINGS_HERE, "Please insert your recordings here.")
                               : "";
  // The old tip is taken down even if the object under the mouse has no text of its own.
  tip->Deactivate();
  if (text.empty() || (tip->GetSafeHwnd() && ::IsWindowVisible(tip->GetSafeHwnd()))) return;
  last = pt;
  // The tip stays while the mouse is near the point: the tool's rectangle is
  // in the client coordinates of the tip's owner, where the tip looks for the mouse.
  POINT corners[2] = {{pt.x - 2, pt.y - 18}, {pt.x + 98, pt.y + 82}};
  if (HWND owner = tip->GetSafeHwnd() ? ::GetParent(tip->GetSafeHwnd()) : nullptr)
    ::MapWindowPoints(nullptr, owner, corners, 2);
  const RECT area{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  tip->SetToolText(text.c_str(), 0, &area);
  tip->SetDelay(1000);
  tip->Show(0, &pt, CJX_ToolTip::kShowPending);
}

// Stretches the placeholder control for the grid over the whole client area. A derived window can
// override this to leave room for other controls.
void CMultiLineStoryBoard::PlaceGridFrame() {
  HWND place = ::GetDlgItem(GetSafeHwnd(), IDC_FOV_GRID_PLACE);
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  if (place) ::MoveWindow(place, 0, 0, client.right, client.bottom, FALSE);
}

LRESULT CMultiLineStoryBoard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) ClearSelection();
  // The frame is resized before the base class handles the message, so that it already finds the
  // new size there.
  if (message == WM_SIZE) PlaceGridFrame();
  return CFotoOverViewBase::WindowProc(message, wParam, lParam);
}

LRESULT CMultiLineStoryBoard::OnGridEvent(WPARAM code, TreeElementEvent* event) {
  ProjektInfo* movie = GetProject();
  if (!movie || !event) return 1;
  switch (code) {
    case TEV_CONTEXT:
      // The menu acts on the current object, which the selection made.
      if (event->count > 0 && m_pControl && GetItemObject(m_pControl->GetFirstSelectedItem()))
        OpenObjectMenu(IDR_POPUPMENU_AVI_DISC, event->pt);
      else if (event->count == 0 && m_pControl && m_pControl->GetSelectedCount() > 0)
        ClearSelection();
      return 1;
    case TEV_SELECTION:
      ApplySelectionAndStart(1);
      return 1;
    case TEV_PAINT_ITEM:
      if (IsEmptyHint(event->item))
        DrawEmptyHint(event);
      else if (event->state & TEP_OWNER_PAINTS)
        DrawItem(event);
      return 1;
    case TEV_DROP:
      MoveDroppedObjectsStoryboard(event);
      return 1;
    case TEV_MOUSE_MOVE:
      ShowPlaceholderTip(movie, event->pt);
      return 0;
    case TEV_CHANGED:
      SyncItems();
      return 1;
    case TEV_DELETE_KEY:
      // The deletion works on the objects, so the grid's selection is written to them first;
      // SyncItems then removes the cells that are left over.
      ApplySelection();
      StoryboardDelete(movie);
      SyncItems();
      return 1;
    default:
      return BaseGridEvent(code, event);
  }
}
