/*
 * Turns presses, moves and releases into drags of storyboard cells and of files over the
 * storyboard, a timeline or a draw-mode window. The base handler keeps the pressed state and
 * converts the mouse point to the view's client coordinates in m_DragX and m_DragY, from which the
 * storyboard and timeline handlers work. These two show their moving picture through a CBigCursor,
 * which is erased when the drag ends or its target changes. A cell lands by the centre of the
 * shown picture, not by the mouse point. The factories choose the handler by the movie's draw mode
 * and return it with one reference for the caller to release.
 */
#include "arranger/input/CMouseHandler.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/CompleteView.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/MouseHandlers.h"
#include "arranger/input/StoryboardDragImage.h"
#include "core/log/Logger.h"
#include "arranger/draw/DrawSurfaces.h"
#include "model/services/Traversal.h"
#include "platform/mfc/Dc.h"
#include "video/bitmaps/dib/CDIB.h"
#include "arranger/storyboard/MoveGroup.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModes.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ShellHelpers.h"
#include "core/system/Requesters.h"
#include "disc/discmaker/DiscObjects.h"
#include "model/insert/FileKinds.h"
#include "model/media/ImportFileInfo.h"
#include "arranger/input/ArrangerGestures.h"
#include "arranger/input/GestureServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "platform/ui/User.h"
#include "project/load/TakeFiles.h"
#include "audio/preview/PreviewFileFacts.h"
#include "formats/audio/AudioReaders.h"
#include "video/media/MediaReaders.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace mouse_handler_impl {

// Display flag of a cell being dragged (shown darkened).
constexpr uint32_t kDraggedCell = 0x4;
// The explorer's folder command that has every file list load its location again.
constexpr int32_t kExplorerReloadLists = 14;

// Null for a movie without a view; UpdateDragPosition then reports failure.
HWND ViewWindowOf(ProjektInfo* projekt) {
  CBex4View* view = GetProjektView(projekt);
  return view ? view->m_hWnd : nullptr;
}

// Storyboard cells live on the movie's first track, so a point over another track does not count,
// even in a storyboard mode.
bool IsStoryboardTrackZero(ProjektInfo* projekt, SampleInfo* track) {
  return projekt && track && track == FirstTrack(projekt) && IsStoryboardMode(projekt->pi_DrawMode);
}

// Goes through every movie, not just the one being dragged in. PLE_CHANGED is set only on objects
// that carried the mark, so the others are not flagged as changed.
void ClearDraggedMarks() {
  if (!SampleBase) return;
  for (ProjektInfo* p : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    for (SampleInfo* track : TracksOf(p))
      for (PlayListEntry* object : ObjectsOf(track))
        if (object->ple_ViewFlags & kDraggedCell) {
          object->ple_ViewFlags &= ~kDraggedCell;
          object->ple_Flags |= PLE_CHANGED;
        }
}

// The cell rectangle of an object (the storyboard's level of its view).
bool CellRect(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, SampleInfoView* out) {
  // A rectangle without width counts as no cell, which lets callers divide the track by cells
  // without testing for empty ones.
  return GetViewAtLevel(out, &track->si_View[0], object, track, projekt, 3, SIV_ORIGIN_WINDOW, 0) && out->siv_Width > 0;
}

}  // namespace mouse_handler_impl

using namespace mouse_handler_impl;

// ---------------------------------------------------------------- the base

HRESULT CMouseHandler::QueryInterface(REFIID iid, void** out) {
  // The result is nulled before the interface is compared, so a refused request leaves null and
  // not an old pointer.
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IMouseHandler) && !IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
  *out = static_cast<IMouseHandler*>(this);
  AddRef();
  return S_OK;
}

ULONG CMouseHandler::Release() {
  // The count is copied because the member is gone once the object has deleted itself.
  const long count = --m_RefCount;
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

// Stores the path and works out the file's type and track kind from the stored copy. A null or
// empty path clears all three and returns false, and a path longer than the buffer is cut.
bool CMouseHandler::SetDragFile(const char* path) {
  if (!path || !*path) {
    m_DragFile[0] = 0;
    m_FileType = 0;
    m_DragKind = 0;
    return false;
  }
  std::strncpy(m_DragFile, path, sizeof(m_DragFile) - 1);
  // strncpy writes no terminator when the path fills the whole count, so the last byte is set by
  // hand.
  m_DragFile[sizeof(m_DragFile) - 1] = 0;
  m_FileType = ::GetFileType(m_DragFile);
  m_DragKind = GetFileTrackKind(m_DragFile, 1);
  return true;
}

// Converts the point by way of the screen when the event came from another window; with a null
// window x and y are taken as screen coordinates. For example, x 50 in a window starting at screen
// 300 becomes 150 in a view starting at 200. On failure the earlier position stays.
bool CMouseHandler::UpdateDragPosition(ProjektInfo* projekt, HWND window, int32_t x, int32_t y) {
  HWND view = ViewWindowOf(projekt);
  if (!projekt || !view) return false;
  POINT point{x, y};
  if (window != view) {
    if (window) ::ClientToScreen(window, &point);
    ::ScreenToClient(view, &point);
  }
  m_DragX = point.x;
  m_DragY = point.y;
  return true;
}

bool CMouseHandler::OnButtonDown(ProjektInfo* projekt, PlayListEntry*, HWND window, uint32_t, int32_t x, int32_t y) {
  // A new press first drops what an earlier drag left behind. The press is recorded even if the
  // movie has no view and the result is false.
  Reset();
  m_ButtonDown = 1;
  return UpdateDragPosition(projekt, window, x, y);
}

// True means the drag goes on: the point could be converted, the press came through this handler
// and the caller is tracking. The position is updated even when one of the last two is missing.
bool CMouseHandler::OnMouseMove(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x,
                                int32_t y, bool tracking) {
  // The button went up where the handler did not see it.
  if (m_ButtonDown && !(keys & MK_LBUTTON)) {
    OnButtonUp(projekt, object, window, keys, x, y);
    return false;
  }
  return UpdateDragPosition(projekt, window, x, y) && m_ButtonDown && tracking;
}

bool CMouseHandler::OnButtonUp(ProjektInfo* projekt, PlayListEntry*, HWND window, uint32_t, int32_t x, int32_t y) {
  m_ButtonDown = 0;
  return UpdateDragPosition(projekt, window, x, y);
}

// ---------------------------------------------------------------- storyboard cells

void CStoryBoardMouseHandler::Reset() {
  // Must come before m_Projekt is cleared, since the image is erased only while the movie is
  // known.
  HideDragImage();
  CMouseHandler::Reset();
  m_Projekt = nullptr;
  m_Track = nullptr;
  m_Object = nullptr;
  m_ImageRect = RECT{-1, -1, -1, -1};
  ClearDraggedMarks();
  // The pictures go last, after the erase above has used them.
  m_DragImage.Free();
}

bool CStoryBoardMouseHandler::OnButtonDown(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys,
                                           int32_t x, int32_t y) {
  if (!projekt) {
    // Without a movie only the press is recorded, and the members of a drag stay as Reset left
    // them.
    CMouseHandler::Reset();
    m_ButtonDown = 1;
    return false;
  }
  CMouseHandler::OnButtonDown(projekt, object, window, keys, x, y);
  SampleInfo* track = nullptr;
  // Uses the converted point, so the base call has to come first. The track stays null when no
  // view lies there.
  FindViewAtPoint(projekt, m_DragX, m_DragY, &track);
  // Stays 0 until a move over the storyboard sets it; a release before that counts as a click.
  m_StoryboardDrag = 0;
  m_Projekt = projekt;
  m_Track = track;
  m_Object = object;
  MarkStoryboardRoles(projekt, 0);
  // The members are filled for any press in a movie; the result tells only whether it hit the
  // cells' track.
  return IsStoryboardTrackZero(projekt, track);
}

bool CStoryBoardMouseHandler::OnMouseMove(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys,
                                          int32_t x, int32_t y, bool tracking) {
  if (!CMouseHandler::OnMouseMove(projekt, object, window, keys, x, y, tracking) || !projekt) return false;
  SampleInfo* track = nullptr;
  if (FindTrackAtPoint(projekt, 0, m_DragX, m_DragY, &track, nullptr) < 0 || !IsStoryboardTrackZero(projekt, track))
    return false;
  m_StoryboardDrag = 1;
  StoryboardDragSkin skin;
  if (!GetStoryboardDragSkin(&skin) || !skin.dragFrame) {
    // Without the skin's pictures no image shows; the cell still lands
    // where its rectangle, centred on the mouse, points.
    if (m_Object) {
      m_Object->ple_ViewFlags |= kDraggedCell;
      SampleInfoView cell{};
      // An object without a cell rectangle gets a width of 80. With the mouse at 200 and a cell of
      // 120 the rectangle runs from 140 to 260.
      const int32_t width = CellRect(projekt, track, m_Object, &cell) ? cell.siv_Width : 80;
      m_ImageRect = RECT{m_DragX - width / 2, track->si_View[0].siv_Top, m_DragX - width / 2 + width,
                         track->si_View[0].siv_Top + track->si_View[0].siv_Height};
    }
    return true;
  }
  // The step is measured from the centre of the image, or from the mouse when no image stands yet,
  // which a left edge of -1 tells.
  const int32_t previousX = m_ImageRect.left == -1 ? m_DragX : (m_ImageRect.left + m_ImageRect.right) / 2;
  // False also means that the image was just built and drawn at the mouse, so this move is done;
  // later moves shift it.
  if (!EnsureDragImage(projekt, object ? object : m_Object, m_DragX, m_DragY)) return true;
  // The image moves sideways only and never leaves the track.
  SampleInfoView* record = ImageRecord(projekt);
  if (!record) return true;
  int32_t dx = m_DragX - previousX;
  const int32_t centre = m_ImageRect.left + (m_ImageRect.right - m_ImageRect.left) / 2;
  // The limit holds for the centre, so half the image may reach past the track's end. With a track
  // from 0 to 1000 and the centre at 980, a step of 50 becomes 20.
  if (centre + dx < record->siv_Left) dx = record->siv_Left - centre;
  if (centre + dx > record->siv_Left + record->siv_Width) dx = record->siv_Left + record->siv_Width - centre;
  // From here m_DragX is the limited centre and no longer the mouse position.
  m_DragX = previousX + dx;
  ::OffsetRect(&m_ImageRect, dx, 0);
  // The callback is a plain function pointer, so the lambda captures nothing and gets the handler
  // through the argument.
  m_DragImage.DrawInView(projekt, m_ImageRect.left, m_ImageRect.top, m_ImageRect.right, m_ImageRect.bottom,
                         [](HDC dc, void* self) { static_cast<CStoryBoardMouseHandler*>(self)->DrawInsertFeedback(dc); },
                         this);
  return true;
}

// The view number is clamped before it indexes si_View. A drag that did not start on a track falls
// back to the movie's active zoom view.
SampleInfoView* CStoryBoardMouseHandler::ImageRecord(ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  const int32_t view = std::clamp(projekt->pi_ActiveView, 0, kViewsPerProjekt - 1);
  if (m_Track) return &m_Track->si_View[view];
  return GetActiveZoomView(projekt);
}

// Returns true only when the image was already showing. The move that builds it gets false,
// because ShowDragImageAt has then drawn it at the right place.
bool CStoryBoardMouseHandler::EnsureDragImage(ProjektInfo* projekt, PlayListEntry* object, int32_t x, int32_t y) {
  if (!object) return false;
  if (IsImageShown()) return true;
  if (!m_Track || !projekt || !GetProjektView(projekt)) return false;
  SampleInfoView* first = &m_Track->si_View[0];
  DrawOneCompleteView(nullptr, projekt, m_Track, first, true, 0, 0);
  // Built before DarkenObject, so that the carried picture is taken from the cell before it is
  // darkened.
  if (!BuildDragImage(object)) return false;
  // Also marks the background as saved, without which the first draw would replace the image just
  // built with the big cursor's skin.
  m_DragImage.SaveBackgroundInView(projekt);
  // The cell left behind shows dark while it is dragged.
  DarkenObject(object);
  // Drawn again so that the track's kept picture, from which the cursor restores its background,
  // holds the dark cell.
  DrawOneCompleteView(nullptr, projekt, m_Track, first, true, 0, 0);
  object->ple_ViewFlags |= kDraggedCell;
  ShowDragImageAt(projekt, x, y);
  return false;
}

bool CStoryBoardFileMouseHandler::EnsureDragImage(ProjektInfo* projekt, PlayListEntry*, int32_t x, int32_t y) {
  SampleInfoView* record = ImageRecord(projekt ? projekt : m_Projekt);
  if (!record) return false;
  // A dragged file shows its image only strictly between the track's edges: with top 100 and
  // height 90 that is 101 to 189. Outside, the image is hidden and can be built again on return.
  if (y <= record->siv_Top || y >= record->siv_Top + record->siv_Height) {
    HideDragImage();
    return false;
  }
  if (IsImageShown()) return true;
  if (!BuildDragImage(nullptr)) return false;
  m_DragImage.SaveBackgroundInView(projekt);
  ShowDragImageAt(projekt, x, y);
  return false;
}

// Centres the image on x and within the track's height; the y coordinate is not used. With x 300
// and a frame 120 wide it spans 240 to 360. A track at 100 with height 90, a cell frame of 70 and
// an offset of 5 give top 115.
bool CStoryBoardMouseHandler::ShowDragImageAt(ProjektInfo* projekt, int32_t x, int32_t) {
  StoryboardDragSkin skin;
  SampleInfoView* record = ImageRecord(projekt);
  if (!GetStoryboardDragSkin(&skin) || !skin.dragFrame || skin.cellFrameHeight <= 0 || !record) return true;
  const int32_t dragWidth = skin.dragFrame->GetWidth();
  const int32_t left = x - dragWidth / 2;
  const int32_t top = record->siv_Top + (record->siv_Height - skin.cellFrameHeight) / 2 + skin.dragOffset.y;
  m_ImageRect = RECT{left, top, left + dragWidth, top + skin.cellFrameHeight};
  m_DragImage.DrawInView(projekt, m_ImageRect.left, m_ImageRect.top, m_ImageRect.right, m_ImageRect.bottom,
                         [](HDC dc, void* self) { static_cast<CStoryBoardMouseHandler*>(self)->DrawInsertFeedback(dc); },
                         this);
  return true;
}

void CStoryBoardMouseHandler::DrawInsertFeedback(HDC dc) {
  if (!m_Projekt || !dc) return;
  // The drop uses the same lookup with the same rectangle, so the marker follows the place the
  // cells will go to.
  const int32_t index = FindStoryboardCellAtRectCentre(m_Projekt, m_Track, m_Object, &m_ImageRect);
  RECT marker{};
  if (!GetInsertMarkerRect(m_Projekt, m_Track, m_Object, index, &marker)) return;
  StoryboardDragSkin skin;
  const bool hasSkin = GetStoryboardDragSkin(&skin);
  SampleInfo* track = m_Track ? m_Track : FirstTrack(m_Projekt);
  if (hasSkin && track && track->si_PlayListEntries > 0 && skin.transitionHeight > 0) {
    // The gap where the transition symbol between the cells stands.
    const RECT gap{marker.left, marker.top + skin.transitionOffset.y, marker.left,
                   marker.top + skin.transitionOffset.y + skin.transitionHeight};
    // The gap has no width, only rows: a marker top of 100, an offset of 20 and a height of 30
    // give 120 to 150.
    DrawInsertMarker(dc, marker, &gap, false);
  } else {
    DrawInsertMarker(dc, marker, nullptr, false);
  }
}

// Paints the skin's frame into a memory bitmap, fills its slot with the object's cached picture,
// or with black for a file, and hands the result to m_DragImage. Without the skin or the object's
// picture it returns false and m_DragImage is left as it was.
bool CStoryBoardMouseHandler::BuildDragImage(PlayListEntry* object) {
  StoryboardDragSkin skin;
  if (!GetStoryboardDragSkin(&skin) || !skin.dragFrame) return false;
  const int width = skin.dragFrame->GetWidth();
  // A DIB stored from the top down has a negative height, while the bitmap needs the plain number
  // of rows.
  const int height = std::abs(static_cast<int>(skin.dragFrame->GetHeight()));
  if (width <= 0 || height <= 0) return false;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  CDC target;
  target.Attach(memory);
  const_cast<CDIB*>(skin.dragFrame)->Draw(&target, 0, 0);
  // Detached so that the CDC does not delete a handle that is still in use and is deleted below.
  target.Detach();
  bool filled = true;
  const RECT& slot = skin.dragSlideFrame;
  if (slot.right > slot.left && slot.bottom > slot.top) {
    if (!object) {
      RECT black = slot;
      ::FillRect(memory, &black, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    } else if (skin.slideFrame.right > skin.slideFrame.left) {
      // For an object only a successful copy sets this again, so a cell without a display cache
      // gives no image rather than an empty frame.
      filled = false;
      if (HBITMAP cell = object->ple_DisplayCache ? CreateBitmapFromDisplayCacheForScreen(object->ple_DisplayCache)
                                                  : nullptr) {
        HDC source = ::CreateCompatibleDC(screen);
        HGDIOBJ before = ::SelectObject(source, cell);
        // The cached picture is read from inside its frame, half the slide spacing further right.
        filled = ::BitBlt(memory, slot.left, slot.top, slot.right - slot.left, slot.bottom - slot.top, source,
                          skin.slideFrame.left + skin.slideSpacing / 2, skin.slideFrame.top, SRCCOPY) != FALSE;
        ::SelectObject(source, before);
        ::DeleteDC(source);
        DeleteBitmap(cell);
      }
    }
  }
  if (filled) {
    const RECT whole{0, 0, width, height};
    // Done while the bitmap is still selected, because SetImageFromDC copies from the DC.
    filled = m_DragImage.SetImageFromDC(memory, &whole) != FALSE;
  }
  if (!::SelectObject(memory, old)) TraceLog("%s, line %ld, Failed to select bitmap out of dc\n", "MouseHandler", static_cast<long>(__LINE__));
  if (!::DeleteObject(bitmap)) TraceLog("%s, line %ld, Failed to delete bitmap\n", "MouseHandler", static_cast<long>(__LINE__));
  if (!::DeleteDC(memory)) TraceLog("%s, line %ld, Failed to delete dc\n", "MouseHandler", static_cast<long>(__LINE__));
  ::ReleaseDC(nullptr, screen);
  return filled;
}

void CStoryBoardMouseHandler::HideDragImage() {
  if (IsImageShown() && m_Projekt) m_DragImage.EraseInView(m_Projekt);
  // OnMouseMove reads the left edge of -1 as no earlier position, so the next image starts at the
  // mouse.
  m_ImageRect = RECT{-1, -1, -1, -1};
}

// Ends the drag in one of three ways: a click sets the start marker, a release over the explorer
// saves the chosen cells as files, and one over the storyboard moves them. Only the last two, when
// they succeed, redraw, count a change and make an undo step.
bool CStoryBoardMouseHandler::OnButtonUp(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys,
                                         int32_t x, int32_t y) {
  CMouseHandler::OnButtonUp(projekt, object, window, keys, x, y);
  ClearDraggedMarks();
  // The target comes from where the image stood; the image goes, once: a
  // second erase would put the track's picture back over the position line
  // drawn after the drop.
  const RECT imageRect = m_ImageRect;
  HideDragImage();
  ProjektInfo* movie = m_Projekt;
  PlayListEntry* dragged = m_Object;
  if (!m_StoryboardDrag) {
    // A click: the start marker goes to the object.
    if (movie && dragged && IsStoryboardMode(movie->pi_DrawMode))
      MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_START, nullptr),
                      static_cast<int32_t>(jx::disc::GetObjectVisibleStart(movie, dragged)), -1, 0, nullptr);
    return false;
  }
  // A file drag has no object, so there is no cell to move; the drag still counts as handled.
  if (!movie || !dragged) {
    Reset();
    return true;
  }
  // The end marker keeps to the movie's end when it stood there.
  const bool endAtEnd = GetEndMarkerPos(movie) == GetEndOfLastObject(movie, true);
  if (IsClientPointOverExplorer(movie, m_DragX, m_DragY)) {
    // Let go over the explorer's file list: the chosen cells become take
    // files in the folder it shows and leave the storyboard.
    char folder[MAX_PATH] = {};
    CopyExplorerFolderPath(folder);
    // A negative result means that not every cell was written. Nothing has been removed at this
    // point, so the storyboard is still whole.
    const int32_t saved = SaveSelectedObjectsToFolder(movie, folder, 0);
    gestures::ShowExplorerFolder(kExplorerReloadLists);
    if (saved < 0) {
      // Cells whose files could not be written stay on the storyboard: taking
      // them out would leave the user's objects nowhere but in the undo.
      std::string text = "Not every object could be saved as a file into \"";
      text += folder;
      text += "\". The cells stay on the storyboard.";
      ShowMessage(text.c_str());
      RedrawVisibleTracks(movie);
      Reset();
      return true;
    }
    MoveGroupList list;
    AddSelectedCellsToList(&list, movie, false);
    RemoveMoveGroupsFromTracks(&list);
    // The flag is true here, where the cells leave the movie, and false in DropCellsOnStoryboard,
    // where they go back into a track.
    FreeMoveGroupList(&list, true);
  } else if (!DropCellsOnStoryboard(movie, dragged, imageRect)) {
    // A release elsewhere has changed no cell, so there is nothing to redraw or undo.
    return false;
  }
  // The comparison was made before the cells moved, since the movie's end may lie elsewhere now.
  if (endAtEnd)
    MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_END, nullptr), GetEndOfLastObject(movie, true), -1, MCE_GLUE,
                    nullptr);
  RedrawVisibleTracks(movie);
  IncProjektChangeCount(movie);
  // Called after both the cells and the end marker have found their new places.
  CreateUndoProjekt(movie);
  Reset();
  return true;
}

// Works out the new index, takes the selected cells out and puts them in again. Indexes count
// every object of the track, transitions included. It returns false only when the release was not
// over the storyboard's track.
bool CStoryBoardMouseHandler::DropCellsOnStoryboard(ProjektInfo* movie, PlayListEntry* dragged, const RECT& imageRect) {
  SampleInfo* under = nullptr;
  if (FindTrackAtPoint(movie, 0, m_DragX, m_DragY, &under, nullptr) < 0 || !IsStoryboardTrackZero(movie, under))
    return false;
  int32_t target = FindStoryboardCellAtRectCentre(movie, m_Track, dragged, &imageRect);
  const int32_t own = GetObjectIndexInTrack(m_Track, dragged);
  PlayListEntry* before = PrevObject(dragged);
  PlayListEntry* after = NextObject(dragged);
  const bool leadingTransition = before && IsTransitionObject(before);
  // Taking the cell out shifts what follows. With A, transition, B, transition, C, dragging A (0)
  // onto C (4) gives 3, and 2 because a transition follows A; that is the place before C once both
  // are gone.
  if (own < target) {
    --target;
    if (after && IsTransitionObject(after)) --target;
  }
  // No move is needed when the cell keeps its place or lands on the transition just before it,
  // such as own index 2 with target 1.
  if (own != target && !(leadingTransition && own == target + 1)) {
    MoveGroupList list;
    AddSelectedCellsToList(&list, movie, false);
    // With several cells chosen the target is corrected for the others as well, while they still
    // stand in the track and can be counted.
    if (own < target && list.groups.size() > 1) AdjustIndexForSelectedCells(under, dragged, &target);
    // Removal comes before insertion, as the target counts places in the track without the moved
    // cells.
    RemoveMoveGroupsFromTracks(&list);
    InsertMoveGroupsAt(&list, movie, under, target, false, false);
    FreeMoveGroupList(&list, false);
  }
  // Also set when the cell stayed where it was.
  dragged->ple_Flags |= PLE_CHANGED;
  if (IsStoryboardMode(movie->pi_DrawMode))
    MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_START, nullptr),
                    static_cast<int32_t>(jx::disc::GetObjectVisibleStart(movie, dragged)), 0, 0, nullptr);
  return true;
}

// Returns the index of the object whose cell holds x, or the number of objects when x lies past
// the last one, which means appending. With cells at 0 to 100, 100 to 200 and 200 to 300, x -5
// gives 0, 150 gives 1 and 500 gives 3.
int32_t FindStoryboardCellAtX(ProjektInfo* projekt, SampleInfo* track, PlayListEntry*, int32_t x) {
  if (!projekt) return 0;
  if (!track) track = FirstTrack(projekt);
  if (!track) return 0;
  int32_t index = 0;
  bool first = true;
  for (PlayListEntry* object : ObjectsOf(track)) {
    SampleInfoView cell{};
    if (CellRect(projekt, track, object, &cell)) {
      // The first cell reaches to the left without limit.
      if ((first || x >= cell.siv_Left) && x < cell.siv_Left + cell.siv_Width) return index;
      first = false;
    }
    // Objects without a cell are counted too, so the result is an index into the track and not a
    // cell number.
    ++index;
  }
  return index;
}

int32_t FindStoryboardCellAtRectCentre(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object,
                                       const RECT* rect) {
  if (!rect) return FindStoryboardCellAtX(projekt, track, object, 0);
  return FindStoryboardCellAtX(projekt, track, object, rect->left + (rect->right - rect->left) / 2);
}

// ---------------------------------------------------------------- files over a timeline

namespace {
// One flag for the whole program: set by the press, cleared by the release or by the handler's
// destructor.
bool g_fileDragOverArranger = false;
}  // namespace

bool IsFileDragOverArranger() { return g_fileDragOverArranger; }

// A drag whose handler goes without its release ends with it.
CBigCursorMouseHandler::~CBigCursorMouseHandler() {
  // Only a handler still pressed clears the flag, so destroying an idle one does not end another's
  // drag.
  if (m_ButtonDown) g_fileDragOverArranger = false;
}

bool CBigCursorMouseHandler::OnButtonDown(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys,
                                          int32_t x, int32_t y) {
  CMouseHandler::OnButtonDown(projekt, object, window, keys, x, y);
  // The file's length in samples of the movie (the active one while the
  // explorer presses without a movie).
  if (m_FileLength < 0 && m_DragFile[0]) MeasureFileLength(projekt);
  // The drop position follows the file measured last, also when its length
  // is unknown: an earlier file's length must not shift this one.
  if (m_FileLength >= 0 || m_DragFile[0]) SetLastDropLength(m_FileLength);
  // Remembered because the cursor has to be erased in the movie it was drawn in, even if the mouse
  // is over another by then.
  m_LastProjekt = projekt;
  m_PreviewStarted = 0;
  g_fileDragOverArranger = true;
  return true;
}

// Tries the sound reader, then the media reader, then the preview length, and keeps the first
// positive result. If none gives one, m_FileLength stays as it was and OnMouseMove measures again.
void CBigCursorMouseHandler::MeasureFileLength(ProjektInfo* projekt) {
  ProjektInfo* movie = projekt ? projekt : shell::GetActiveProjekt();
  // Without a movie, or one with no sample rate set, lengths are counted at 48000 samples per
  // second.
  const double rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : 48000.0;
  int32_t length = 0;
  // A sound: its decoding reader tells its length, made the movie's samples.
  IJXVovorAudioReader* reader = nullptr;
  JxImportFileInfo info;
  if (OpenMP3ReaderForFile(m_DragFile, &reader, &info, nullptr, 0) && reader) {
    // Both factors are at least 1, so the division below cannot be by zero. For example, 1764000
    // bytes of 2-byte stereo are 441000 frames; at 44100 Hz in a movie of 48000 that makes 480000
    // samples.
    const int64_t frame = int64_t{std::max<DWORD>(1, info.bytesPerSample)} * std::max<DWORD>(1, info.channels);
    if (info.sampleRate > 0)
      length = static_cast<int32_t>(static_cast<double>(info.lengthBytes / frame) * rate / info.sampleRate);
    reader->Release();
  }
  // A video through its reader; pictures, titles and effects by their kind.
  if (length <= 0) length = GetMediaFileLengthSamples(m_DragFile, movie, 0);
  if (length <= 0) {
    ForgetFileTypeCache();
    length = GetPreviewLengthInProject(movie, m_DragFile);
  }
  if (length > 0) m_FileLength = length;
}

bool CBigCursorMouseHandler::OnMouseMove(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys,
                                         int32_t x, int32_t y, bool tracking) {
  if (!CMouseHandler::OnMouseMove(projekt, object, window, keys, x, y, tracking)) {
    // The move is refused when the button is up or the movie has no view, and the frame must not
    // stay behind where it was last drawn.
    if (m_LastProjekt) m_BigCursor.EraseInView(m_LastProjekt);
    return false;
  }
  // A length not known at the press: measured again, the frame rebuilt at its size.
  if (m_FileLength < 1 && m_DragFile[0]) {
    MeasureFileLength(projekt);
    if (m_FileLength > 0) {
      // Erasing also clears the cursor's saved state, which makes the next draw build the frame
      // from the skin at the new width.
      if (m_LastProjekt) m_BigCursor.EraseInView(m_LastProjekt);
      SetLastDropLength(m_FileLength);
    }
  }
  UpdateDragCursorShape(projekt, m_FileType, m_DragFile, m_DragX, m_DragY);
  UpdateTargetTrack(projekt, m_DragX, m_DragY);
  m_LastProjekt = projekt;
  return true;
}

bool CBigCursorMouseHandler::OnButtonUp(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys,
                                        int32_t x, int32_t y) {
  const bool result = CMouseHandler::OnButtonUp(projekt, object, window, keys, x, y);
  g_fileDragOverArranger = false;
  if (m_LastProjekt) m_BigCursor.EraseInView(m_LastProjekt);
  m_LastProjekt = projekt;
  if (result) {
    // The drop position and track of the release; the cursor stays hidden.
    UpdateTargetTrack(projekt, m_DragX, m_DragY);
    // UpdateTargetTrack draws the frame again while it finds the target, so it is erased a second
    // time.
    if (projekt) m_BigCursor.EraseInView(projekt);
  }
  return true;
}

// Applies the same two adjustments as UpdateTargetTrack and stores the result. Without a movie the
// last track is returned unchanged.
int32_t CBigCursorMouseHandler::GetTargetTrack() {
  int32_t track = m_TargetTrack;
  if (m_LastProjekt) {
    AdjustTrackForStoryboard(m_LastProjekt, &track, m_FileType);
    GetTrackForFileType(m_LastProjekt, &track, m_DragKind);
  }
  m_TargetTrack = track;
  return track;
}

void CBigCursorMouseHandler::UpdateTargetTrack(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return;
  const int32_t position = GetDropSamplePositionAtPoint(projekt, x, y);
  // Stored even when no track lies under the point or the length is unknown.
  projekt->pi_DropPosition = position;
  int32_t track = GetTrackIndexAtPoint(projekt, x, y);
  if (track >= 0) {
    AdjustTrackForStoryboard(projekt, &track, m_FileType);
    GetTrackForFileType(projekt, &track, m_DragKind);
  }
  // Compared after the adjustments, so moving between rows that lead to the same track does not
  // erase the frame.
  if (track != m_TargetTrack) {
    m_BigCursor.EraseInView(projekt);
    m_TargetTrack = track;
  }
  if (track < 0 || m_FileLength < 0) return;
  SampleInfo* target = GetTrackAtIndex(projekt, track);
  if (!target) return;
  // A frame of the file's length on the target track, at most twice the view wide.
  const SampleInfoView& row = target->si_View[0];
  const int32_t left = ViewSampleToX(&row, position);
  int32_t right = ViewSampleToX(&row, position + m_FileLength);
  // Also bounds the bitmap the cursor creates for a long file: in a row 800 wide, a frame from 100
  // to 5000 is cut at 1700.
  if (2 * row.siv_Width < right - left) right = left + 2 * row.siv_Width;
  // The extra pixel keeps the frame at least one wide when the file is shorter than a pixel;
  // CreateFromSkin refuses a width of 0.
  m_BigCursor.DrawInView(projekt, left, row.siv_Top, right + 1, row.siv_Top + row.siv_Height, nullptr, nullptr);
}

// ---------------------------------------------------------------- files into a draw-mode window

bool CDrawModeWindowMouseHandler::OnMouseMove(ProjektInfo* projekt, PlayListEntry* object, HWND window,
                                              uint32_t keys, int32_t x, int32_t y, bool tracking) {
  if (!CMouseHandler::OnMouseMove(projekt, object, window, keys, x, y, tracking)) return false;
  IDrawModeWindowMouseHandler* handler = nullptr;
  // The window's handler is asked for anew on each move and released after use, so none is held
  // between moves. It gets x and y as they came, not converted.
  if (FAILED(GetDrawModeWindowMouseHandler(projekt, &handler))) return false;
  const HRESULT hr = handler->OnDragOver(POINT{x, y});
  handler->Release();
  return SUCCEEDED(hr);
}

// ---------------------------------------------------------------- factories

IMouseHandler* CreateFileDragMouseHandler(const char* path) {
  ProjektInfo* projekt = shell::GetActiveProjekt();
  if (!projekt) return nullptr;
  CMouseHandler* handler = nullptr;
  IDrawModeWindowMouseHandler* windowHandler = nullptr;
  // Asked only to learn whether the movie has such a handler, hence the release at once. This test
  // comes first and so wins over the storyboard mode.
  if (SUCCEEDED(GetDrawModeWindowMouseHandler(projekt, &windowHandler))) {
    windowHandler->Release();
    handler = new CDrawModeWindowMouseHandler;
  } else if (IsStoryboardMode(projekt->pi_DrawMode)) {
    handler = new CStoryBoardFileMouseHandler;
  } else {
    handler = new CBigCursorMouseHandler;
  }
  // This reference belongs to the caller. The file is set before the handler is returned, because
  // the timeline handler measures it on the first press.
  handler->AddRef();
  handler->SetDragFile(path);
  return handler;
}

IMouseHandler* CreateStoryBoardMouseHandler(ProjektInfo* projekt) {
  if (!projekt || !IsStoryboardMode(projekt->pi_DrawMode)) return nullptr;
  auto* handler = new CStoryBoardMouseHandler;
  handler->AddRef();
  return handler;
}

CStoryBoardMouseHandler* CreateStoryboardGestureHandler(ProjektInfo* projekt) {
  // The cast holds because the function called creates no other class; null stays null.
  return static_cast<CStoryBoardMouseHandler*>(CreateStoryBoardMouseHandler(projekt));
}

// Looks for the object on the first track, where the cells are, and passes the view's own window,
// so x and y are taken as its client coordinates.
bool StoryboardGestureDown(CStoryBoardMouseHandler* handler, ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys) {
  if (!handler) return false;
  PlayListEntry* object = FindObjectAtInTrack(projekt, x, y, FirstTrack(projekt));
  CBex4View* view = GetProjektView(projekt);
  return handler->OnButtonDown(projekt, object, view ? view->m_hWnd : nullptr, keys, x, y);
}

bool StoryboardGestureMove(CStoryBoardMouseHandler* handler, ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys) {
  CBex4View* view = GetProjektView(projekt);
  // No object is passed, so the handler goes on with the one from the press.
  return handler && handler->OnMouseMove(projekt, nullptr, view ? view->m_hWnd : nullptr, keys, x, y, true);
}

// Gives back the reference the factory took; the handler must not be used afterwards.
void ReleaseStoryboardGestureHandler(CStoryBoardMouseHandler* handler) {
  if (handler) handler->Release();
}
