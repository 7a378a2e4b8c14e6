// The record list of the DV recording dialog (template 1027): every
// recording of the dialog, planned or finished, with a 48 x 36 picture of
// its first frame and its start and stop time on the tape. An owner-drawn
// list box keeps the entries; the tree-list control shows them in the
// skin's look, each row drawn by the list box. The Delete key removes the
// entry and tells the dialog, which removes the recording and its files.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "capture/capturebase/RecordItem.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/mfc/Controls.h"

class CJX_DIB;

namespace dvreclist {
constexpr int kList = 1252, kDeleteSelected = 1253, kClose = 4283, kTitle = 4284;
constexpr UINT kTreeListMessage = 1799;
constexpr int kThumbWidth = 48, kThumbHeight = 36;
constexpr int kItemHeight = 57;
constexpr COLORREF kMaskColour = 0xFF00FF;
}  // namespace dvreclist

// The colours of a line drawn on a skinned ground: the host has drawn the
// ground, a selected line stands on the selection colour.
struct DVRecordLineLook {
  COLORREF text = RGB(0, 0, 0);
  COLORREF selectedText = RGB(255, 255, 255);
  COLORREF selectedGround = RGB(0, 0, 0);
};

struct VideoListEntry {
  int32_t image = -1;  // index in the image list, -1 none
  int32_t line = -1;   // list box line
  RecordItem* recording = nullptr;  // one reference held
};

// Where the picture of a frame of the given aspect ratio (0: none known)
// lands in the 48 x 36 thumbnail: it always covers the whole bitmap.
RECT DVThumbnailPlacement(double aspectRatio);

class CRZDVListBox : public CListBox {
 public:
  CRZDVListBox() = default;
  ~CRZDVListBox() override;
  CRZDVListBox(const CRZDVListBox&) = delete;
  CRZDVListBox& operator=(const CRZDVListBox&) = delete;

  void SetListener(IJXUserInterfaceCallback* listener) { m_pListener = listener; }
  // The line of the new entry, or -1 (the list unchanged).
  int AddEntry(const char* file, RecordItem* recording);
  int AddEntryWithoutThumbnail(const char* file, RecordItem* recording);
  // Gives the entry of the recording the picture of the file's first frame.
  int UpdateThumbnail(const char* file, RecordItem* recording);
  // The plain look: black text on white, a selected line inverted.
  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  // With a look: the line in its colours on the ground already drawn.
  void DrawLine(LPDRAWITEMSTRUCT draw, const DVRecordLineLook* look);
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
  // Delete, Down and Up on the caret line; always -2.
  int VKeyToItem(UINT key, int caretLine);

  const std::list<std::unique_ptr<VideoListEntry>>& Entries() const { return m_entries; }
  int ImageCount() const { return static_cast<int>(m_images.size()); }
  // The 48 x 36 picture of an image list index (32-bit pixels, top row first).
  const std::vector<uint32_t>* Image(int index) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The thumbnail's image index, or -1 when it cannot be made.
  int MakeThumbnail(const char* file);
  int AddLine(const char* file, RecordItem* recording, int image);
  VideoListEntry* EntryOfLine(int line) const;

  std::vector<std::vector<uint32_t>> m_images;
  std::list<std::unique_ptr<VideoListEntry>> m_entries;
  IJXUserInterfaceCallback* m_pListener = nullptr;
};

class CDVRecordList : public CJXPirv_BeautyDialog {
 public:
  CDVRecordList(IJXUserInterfaceCallback* listener, CWnd* parent);
  ~CDVRecordList() override;

  // Flags 2: the entry of the recording gets the file's picture; 1: a new
  // entry without picture; else a new entry with one. The line, or -1.
  int AddOrUpdate(const char* file, RecordItem* recording, DWORD flags);
  void Redraw();
  void DeleteSelected();

  CRZDVListBox& ListBox() { return m_listBox; }
  CJXTreeListBaseV1_13* TreeList() const { return m_pTreeList; }
  // The skin's look of the lines, or null for the plain one.
  const DVRecordLineLook* LineLook() const { return m_skinned ? &m_look : nullptr; }

  BOOL OnInitDialog() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The list's part of the skin: its rectangles, its two state pictures
  // (the frame's "placement" part of each), its colours and font.
  void ReadListSkin();
  void LayoutTreeList();
  bool DrawListGround(const JXTLDrawRecord& record);
  void AddTreeItem(int line, const char* file);
  void DestroyTreeList();
  int LineOfData(LPARAM data) const;

  CRZDVListBox m_listBox;
  HJXTLCMODULE m_hLibrary = nullptr;
  PFN_DestroyJXTreeListCtrl m_pDestroy = nullptr;
  CJXTreeListBase* m_pControl = nullptr;
  CJXTreeListBaseV1_13* m_pTreeList = nullptr;
  RECT m_rcPlacement{0, 1, 120, 120}, m_rcBorders{30, 30, 45, 33}, m_rcTreeList{5, 5, 103, 116},
      m_rcScroll{105, 26, 119, 94}, m_rcUp{105, 1, 119, 26}, m_rcDown{105, 94, 119, 119};
  std::unique_ptr<CJX_DIB> m_states[2];   // the skin's frame pictures, normal and pressed
  std::unique_ptr<CJX_DIB> m_grounds[2];  // the same stretched to the list's size
  bool m_skinned = false;
  DVRecordLineLook m_look;
  COLORREF m_ground = RGB(255, 255, 255);
  bool m_hasFont = false;
  LOGFONT m_font{};
};
