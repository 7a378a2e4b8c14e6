// Mouse handlers: one drag gesture over a project's view, turned into
// feedback and, at the end, into an edit. A storyboard cell dragged to
// another place of the storyboard; a media file dragged from the media
// explorer over a timeline (the big cursor shows its length on the target
// track) or over a storyboard; a file dragged into a draw-mode window that
// takes the mouse itself.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"
#include "arranger/input/BigCursor.h"

struct PlayListEntry;
struct SampleInfoView;
struct ProjektInfo;
struct SampleInfo;

JX_DEFINE_GUID(IID_IMouseHandler, 0x2047F2FD, 0x7D1C, 0x4F39, 0x84, 0xE5, 0xD0, 0xA1, 0xE2, 0x06, 0x68, 0x3E);

// Key flags are those of the mouse messages; the window is the one whose
// client coordinates x and y are in (null: screen coordinates).
struct IMouseHandler : IUnknown {
  virtual bool SetDragFile(const char* path) = 0;
  virtual bool OnButtonDown(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x,
                            int32_t y) = 0;
  virtual bool IsButtonDown() = 0;
  virtual bool OnMouseMove(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x,
                           int32_t y, bool tracking) = 0;
  virtual bool OnButtonUp(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x,
                          int32_t y) = 0;
  virtual int32_t GetTargetTrack() = 0;
  virtual void Reset() = 0;
};

class CMouseHandler : public IMouseHandler {
 public:
  CMouseHandler() = default;
  ~CMouseHandler() override = default;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return static_cast<ULONG>(++m_RefCount); }
  ULONG Release() override;
  bool SetDragFile(const char* path) override;
  bool OnButtonDown(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x,
                    int32_t y) override;
  bool IsButtonDown() override { return m_ButtonDown != 0; }
  bool OnMouseMove(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x, int32_t y,
                   bool tracking) override;
  bool OnButtonUp(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x,
                  int32_t y) override;
  int32_t GetTargetTrack() override { return 0; }
  void Reset() override { m_ButtonDown = 0; }

  const char* GetDragFile() const { return m_DragFile; }
  int32_t GetFileType() const { return m_FileType; }
  int32_t GetDragKind() const { return m_DragKind; }
  POINT GetDragPosition() const { return POINT{m_DragX, m_DragY}; }

 protected:
  // The point in client coordinates of the project's view.
  bool UpdateDragPosition(ProjektInfo* projekt, HWND window, int32_t x, int32_t y);

  std::atomic<long> m_RefCount{0};
  uint8_t m_ButtonDown = 0;
  char m_DragFile[260] = {};
  int32_t m_FileType = 0;
  int32_t m_DragKind = 0;
  int32_t m_DragX = -1;
  int32_t m_DragY = -1;
};

// A storyboard cell (an object with its companions) dragged to another place.
class CStoryBoardMouseHandler : public CMouseHandler {
 public:
  CStoryBoardMouseHandler() : m_DragImage(0x00FF00FF) {}
  void Reset() override;
  bool OnButtonDown(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x,
                    int32_t y) override;
  bool OnMouseMove(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x, int32_t y,
                   bool tracking) override;
  bool OnButtonUp(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x,
                  int32_t y) override;
  bool GetDropState() const { return m_Projekt != nullptr; }
  // The image of the dragged cell: built and shown on the first move over
  // the storyboard (false then), true when it is on the screen already.
  virtual bool EnsureDragImage(ProjektInfo* projekt, PlayListEntry* object, int32_t x, int32_t y);
  bool ShowDragImageAt(ProjektInfo* projekt, int32_t x, int32_t y);
  // The insert marker, drawn into the track's picture under the image.
  void DrawInsertFeedback(HDC dc);
  const RECT& GetImageRect() const { return m_ImageRect; }
  bool IsImageShown() const { return m_ImageRect.left != -1 || m_ImageRect.right != -1; }

 protected:
  // The skin's drag frame with the object's cell picture in it (an empty
  // cell without an object) as the drag image.
  bool BuildDragImage(PlayListEntry* object);
  void HideDragImage();
  // The dragged cell (with the other chosen ones) moved to the storyboard
  // place the image stands over; false when the drop is not on the
  // storyboard's track.
  bool DropCellsOnStoryboard(ProjektInfo* movie, PlayListEntry* dragged, const RECT& imageRect);
  // The gesture track's record in the active view.
  SampleInfoView* ImageRecord(ProjektInfo* projekt);
  CBigCursor m_DragImage;
  ProjektInfo* m_Projekt = nullptr;
  SampleInfo* m_Track = nullptr;
  PlayListEntry* m_Object = nullptr;
  RECT m_ImageRect{-1, -1, -1, -1};
  uint8_t m_StoryboardDrag = 0;
};

// A media file over a storyboard: the explorer inserts it itself.
class CStoryBoardFileMouseHandler : public CStoryBoardMouseHandler {
 public:
  bool EnsureDragImage(ProjektInfo* projekt, PlayListEntry* object, int32_t x, int32_t y) override;
};

// A media or effect file over a timeline.
class CBigCursorMouseHandler : public CMouseHandler {
 public:
  ~CBigCursorMouseHandler() override;
  bool OnButtonDown(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x,
                    int32_t y) override;
  bool OnMouseMove(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x, int32_t y,
                   bool tracking) override;
  bool OnButtonUp(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x,
                  int32_t y) override;
  int32_t GetTargetTrack() override;
  // The length of the dragged file in samples of the project; -1 unknown.
  void SetFileLength(int32_t length) { m_FileLength = length; }

 protected:
  void UpdateTargetTrack(ProjektInfo* projekt, int32_t x, int32_t y);
  void MeasureFileLength(ProjektInfo* projekt);
  int32_t m_FileLength = -1;
  int32_t m_TargetTrack = -1;
  ProjektInfo* m_LastProjekt = nullptr;
  CBigCursor m_BigCursor;
  uint8_t m_PreviewStarted = 0;
};

// A file over a project whose draw-mode window takes the mouse itself.
class CDrawModeWindowMouseHandler : public CMouseHandler {
 public:
  bool OnMouseMove(ProjektInfo* projekt, PlayListEntry* object, HWND window, uint32_t keys, int32_t x, int32_t y,
                   bool tracking) override;
};

// Between the press and the release of a file drag over a timeline (the
// view's cursor shows the sizing arrows).
bool IsFileDragOverArranger();

// The handler for a file dragged from the media explorer over the active
// project (null without one), with one reference.
IMouseHandler* CreateFileDragMouseHandler(const char* path);
// A storyboard handler in a storyboard draw mode, with one reference; else null.
IMouseHandler* CreateStoryBoardMouseHandler(ProjektInfo* projekt);

// The index of the storyboard cell whose cell holds x (cells are counted on
// the track; left of the first cell counts for it); the object count when
// none does.
int32_t FindStoryboardCellAtX(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, int32_t x);
int32_t FindStoryboardCellAtRectCentre(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object,
                                       const RECT* rect);

// The storyboard's part in an arranger gesture: a handler made at a press
// that no object takes (only in a storyboard draw mode, with one reference;
// else null), offered that press and the moves no object takes (true: it
// took them), and released before the next gesture starts.
CStoryBoardMouseHandler* CreateStoryboardGestureHandler(ProjektInfo* projekt);
bool StoryboardGestureDown(CStoryBoardMouseHandler* handler, ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);
bool StoryboardGestureMove(CStoryBoardMouseHandler* handler, ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);
void ReleaseStoryboardGestureHandler(CStoryBoardMouseHandler* handler);
