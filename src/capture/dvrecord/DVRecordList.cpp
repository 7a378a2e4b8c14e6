/*
 * Keeps the list of recorded and planned tape ranges in two views at once: an owner-drawn list
 * box, which owns the entries and thumbnails, and a skinned tree list control loaded from a
 * library at run time. Both views carry the same entry pointer as item data, and that pointer is
 * how a tree item finds its list box line. Drawing requests from the control are turned into list
 * box drawing, so one routine paints both looks. Deleting goes through the list box's key handler,
 * which tells the listener. The skin has to be read before the control is laid out, and the
 * control destroyed before its library is freed.
 */
#include "capture/dvrecord/DVRecordList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "capture/common/ProgramPaths.h"
#include "capture/dvrecord/DVBatchRecorder.h"
#include "core/text/IniFileReader.h"
#include "core/text/ResString.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/GuiIniValues.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "platform/gdi/DrawDib.h"
#include "platform/gdi/Gdi.h"
#include "platform/media/dshow/DShow.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "video/bitmaps/VideoFrame.h"

namespace {

using namespace dvreclist;

constexpr const char* kSkinFile = "CDVRecordList.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";

// File name without folder and last extension: "C:/dv/tape01.avi" gives "tape01", and null gives
// an empty string.
std::string FileTitle(const char* path) { return std::filesystem::path(path ? path : "").stem().string(); }

// The frame's picture drawn into a 48 x 36 bitmap at the placement; the
// pixels, or empty when the file gives no frame.
std::vector<uint32_t> ReadThumbnail(const char* file) {
  // Stays empty on every early return, and MakeThumbnail takes empty as failure.
  std::vector<uint32_t> pixels;
  IJXVideoImportPlugIn* module = CreateDllAviReader();
  if (!module) return pixels;
  IJXVideoStream* stream = nullptr;
  if (module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)) != S_OK || !stream) {
    module->Release();
    return pixels;
  }
  if (stream->Open(file, &MEDIASUBTYPE_RGB24, 0) == S_OK) {
    stream->BeginFrameRead(2, 0, 0);
    VideoStreamInfo info{};
    info.vsi_Size = sizeof info;
    // The mask works both ways: it asks for everything here, and after the call its bits tell
    // which fields were filled. The aspect ratio is therefore used only when its bit is still set.
    // Otherwise 0 is passed on, which DVThumbnailPlacement answers with the full thumbnail area.
    info.vsi_Mask = VSI_ALL;
    const bool known = SUCCEEDED(stream->GetStreamInfo(&info));
    const double ratio = known && (info.vsi_Mask & VSI_ASPECT) ? info.vsi_AspectRatio : 0.0;
    IJXVideoFrame* frame = nullptr;
    if (ReaderGetVideoFrame(stream, 0, &frame, 0, "DVRecord", 3118) == S_OK && frame) {
      BITMAPINFO bitmapInfo{};
      bitmapInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bitmapInfo.bmiHeader.biWidth = kThumbWidth;
      // A negative height makes the bitmap top-down, so the first pixel copied out is the top left
      // one. DrawLine describes the pixels the same way; the two signs must agree or the picture
      // stands on its head.
      bitmapInfo.bmiHeader.biHeight = -kThumbHeight;
      bitmapInfo.bmiHeader.biPlanes = 1;
      bitmapInfo.bmiHeader.biBitCount = 32;
      void* bits = nullptr;
      HDC screen = GetDC(nullptr);
      HDC memory = CreateCompatibleDC(screen);
      HBITMAP bitmap = CreateDIBSection(screen, &bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
      if (memory && bitmap && bits) {
        HGDIOBJ before = SelectObject(memory, bitmap);
        const RECT at = DVThumbnailPlacement(ratio);
        BITMAPINFOHEADER* picture = frame->GetColorLpbi();
        HDRAWDIB draw = DrawDibOpen();
        // The source size of -1 by -1 makes DrawDib take the whole frame, scaled to the placement.
        // Parts of the placement outside the bitmap are clipped by the memory DC.
        if (picture && draw)
          DrawDibDraw(draw, memory, at.left, at.top, at.right - at.left, at.bottom - at.top, picture,
                      frame->GetColorBits(), 0, 0, -1, -1, 0);
        if (draw) DrawDibClose(draw);
        // GDI may batch its calls. The flush makes sure the drawing has reached the bitmap's
        // memory before the pixels are read directly.
        GdiFlush();
        const auto* first = static_cast<const uint32_t*>(bits);
        pixels.assign(first, first + kThumbWidth * kThumbHeight);
        // The old bitmap goes back in first, because a bitmap still selected into a DC cannot be
        // deleted. The pixels were copied above, since the memory behind them goes away with the
        // bitmap.
        SelectObject(memory, before);
      }
      if (bitmap) DeleteObject(bitmap);
      if (memory) DeleteDC(memory);
      ReleaseDC(nullptr, screen);
      frame->Release();
    }
    stream->EndFrameRead();
    stream->Close();
  }
  stream->Release();
  module->Release();
  return pixels;
}

}  // namespace

// Gives the rectangle into which the whole frame is scaled. It is never smaller than the
// thumbnail, so no part of the bitmap stays uncovered, and an excess lies outside in equal parts.
// Ratio 1 gives h = 48 and y = -6, so the rectangle runs from -6 to 42 and six rows are cut off at
// the top and at the bottom. Ratio 16/9 gives 27, which is raised to 36, so the frame fills the
// thumbnail exactly. Zero or a negative ratio means unknown and also fills it.
RECT DVThumbnailPlacement(double ratio) {
  int w = kThumbWidth, h = kThumbHeight;
  if (ratio > 0) {
    if (ratio >= 1) h = std::max(static_cast<int>(kThumbWidth / ratio), kThumbHeight);
    else w = std::max(static_cast<int>(kThumbHeight / ratio), kThumbWidth);
  }
  const int x = (kThumbWidth - w) / 2, y = (kThumbHeight - h) / 2;
  // The far edges are derived from x and y, not from w and h, to keep both sides equal. An odd
  // excess loses a pixel: h = 41 gives y = -2 and a height of 40.
  return RECT{x, y, x + kThumbWidth - 2 * x, y + kThumbHeight - 2 * y};
}

// ---- the list box

CRZDVListBox::~CRZDVListBox() {
  // Gives back the one reference AddLine took for each entry. Entries whose line was deleted are
  // still in the vector and are released here too.
  for (auto& entry : m_entries)
    if (entry->recording) static_cast<IJXRecordItem*>(entry->recording)->Release();
}

// An entry without a picture has index -1 and gets null here. The pointer holds only until the
// next MakeThumbnail, which may move the vector's elements.
const std::vector<uint32_t>* CRZDVListBox::Image(int index) const {
  return index >= 0 && index < ImageCount() ? &m_images[static_cast<size_t>(index)] : nullptr;
}

// Pictures are only appended, so indexes already stored in entries stay valid. Nothing is added
// when the file gives no pixels.
int CRZDVListBox::MakeThumbnail(const char* file) {
  std::vector<uint32_t> pixels = ReadThumbnail(file);
  if (pixels.empty()) return -1;
  m_images.push_back(std::move(pixels));
  return ImageCount() - 1;
}

int CRZDVListBox::AddLine(const char* file, RecordItem* recording, int image) {
  if (!GetSafeHwnd() || !recording) return -1;
  const int line = AddString(FileTitle(file).c_str());
  if (line < 0) return -1;
  // The entry is held by pointer so that its address stays the same when the vector grows. That
  // address becomes the item data of the list box and of the tree list.
  auto entry = std::make_unique<VideoListEntry>();
  entry->image = image;
  entry->line = line;
  entry->recording = recording;
  // The list keeps its own reference, so the recording outlives a deleted line and is still valid
  // when the listener is told about it.
  static_cast<IJXRecordItem*>(recording)->AddRef();
  m_entries.push_back(std::move(entry));
  SetItemDataPtr(line, m_entries.back().get());
  SetCaretIndex(line);
  return line;
}

int CRZDVListBox::AddEntry(const char* file, RecordItem* recording) {
  if (!GetSafeHwnd() || !recording) return -1;
  const int image = MakeThumbnail(file);
  // Without a picture no line is added and no reference taken. A recording that has no readable
  // file yet has to come in through AddEntryWithoutThumbnail and get its picture later from
  // UpdateThumbnail.
  if (image < 0) return -1;
  return AddLine(file, recording, image);
}

int CRZDVListBox::AddEntryWithoutThumbnail(const char* file, RecordItem* recording) {
  return AddLine(file, recording, -1);
}

int CRZDVListBox::UpdateThumbnail(const char* file, RecordItem* recording) {
  if (!GetSafeHwnd() || !recording) return -1;
  // Matches by recording, not by file name, and skips entries whose line was deleted, since those
  // stay in the vector with line -1.
  auto found = std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const auto& entry) { return entry->recording == recording && entry->line >= 0; });
  if (found == m_entries.end()) return -1;
  const int image = MakeThumbnail(file);
  // The entry's image index is replaced only after the new picture was read, so a failed read
  // leaves the former one in place.
  if (image < 0) return -1;
  (*found)->image = image;
  SetCaretIndex((*found)->line);
  return (*found)->line;
}

VideoListEntry* CRZDVListBox::EntryOfLine(int line) const {
  // The range check comes first because the list box answers a bad index with LB_ERR, which would
  // come back as the pointer -1 instead of null.
  if (line < 0 || line >= GetCount()) return nullptr;
  return static_cast<VideoListEntry*>(GetItemDataPtr(line));
}

void CRZDVListBox::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  if (measure) measure->itemHeight = kItemHeight;
}

void CRZDVListBox::DrawItem(LPDRAWITEMSTRUCT draw) { DrawLine(draw, nullptr); }

// Draws one line for both views. Without a look it is the plain list box: white ground, black text
// and inversion for a selection. With a look it is a tree list line in the skin's colours, where
// the selection has its own ground and text colour and nothing is inverted.
void CRZDVListBox::DrawLine(LPDRAWITEMSTRUCT draw, const DVRecordLineLook* look) {
  // The system sends item -1 when an empty list box gets the focus.
  if (!draw || static_cast<int>(draw->itemID) < 0) return;
  VideoListEntry* entry = EntryOfLine(static_cast<int>(draw->itemID));
  if (!entry || !entry->recording) return;
  HDC dc = draw->hDC;
  const RECT& r = draw->rcItem;
  CString line;
  GetText(static_cast<int>(draw->itemID), line);
  std::string text = line.GetString();
  text += (entry->recording->rib_StateFlags & kRecordItemFinished) ? GetResStringOrDefault(150, " (ready)")
                                                                   : GetResStringOrDefault(149, " (planned)");
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, look ? (selected ? look->selectedText : look->text) : RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  // A skinned line is drawn whole for a change of its selection too.
  const bool whole = (draw->itemAction & ODA_DRAWENTIRE) || (look && (draw->itemAction & ODA_SELECT));
  if (whole) {
    // The plain look lays its white ground; a skinned line stands on the
    // host's ground, a selected one on the selection colour.
    if (!look || selected) {
      HBRUSH ground = CreateSolidBrush(look ? look->selectedGround : RGB(255, 255, 255));
      FillRect(dc, &r, ground);
      DeleteObject(ground);
    }
    TextOut(dc, r.left + 3, r.top + 3, text.c_str(), static_cast<int>(text.size()));
    int32_t h = 0, m = 0, s = 0;
    char times[96];
    TicksToHms(entry->recording->rib_TapeStart, &h, &m, &s);
    std::snprintf(times, sizeof times, "Start Time: %d : %d : %d", h, m, s);
    // The times start at 58, clear of the 48 pixel picture that begins at 3.
    TextOut(dc, r.left + 58, r.top + 21, times, static_cast<int>(std::strlen(times)));
    h = m = s = 0;
    TicksToHms(entry->recording->rib_TapeStop, &h, &m, &s);
    std::snprintf(times, sizeof times, "Stop Time: %d : %d : %d", h, m, s);
    TextOut(dc, r.left + 58, r.top + 36, times, static_cast<int>(std::strlen(times)));
  }
  if (const std::vector<uint32_t>* image = Image(entry->image)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kThumbWidth;
    info.bmiHeader.biHeight = -kThumbHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    SetDIBitsToDevice(dc, r.left + 3, r.top + 18, kThumbWidth, kThumbHeight, 0, 0, 0, kThumbHeight, image->data(),
                      &info, DIB_RGB_COLORS);
  }
  if (look) return;
  // A selected line drawn whole or for its selection shows inverted, and an
  // unselected one drawn for its selection comes back from inverted.
  if (((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && selected) ||
      ((draw->itemAction & ODA_SELECT) && !selected))
    InvertRect(dc, &r);
}

// Handles the keys itself and returns -2, which tells the list box that nothing is left to do.
// DeleteSelected calls it directly as well, so a deletion from either view takes the same path.
int CRZDVListBox::VKeyToItem(UINT key, int caret) {
  if (key == VK_DELETE && m_pListener) {
    VideoListEntry* entry = EntryOfLine(caret);
    if (entry) {
      DeleteString(static_cast<UINT>(caret));
      for (auto& other : m_entries)
        if (other->line > entry->line) --other->line;
      entry->line = -1;
      // The listener is called last, when the line is gone and the numbers are right again. The
      // entry still holds its reference, so the recording pointer in the notice is valid during
      // the call.
      DVListNotification notice{1, 0, entry->recording};
      m_pListener->SetMode(4, &notice, 8);
    }
  } else if (key == VK_DOWN) {
    if (caret < GetCount() - 1) SetCaretIndex(caret + 1);
  } else if (key == VK_UP) {
    if (caret > 0) SetCaretIndex(caret - 1);
  }
  return -2;
}

LRESULT CRZDVListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Takes these keys before the list box sees them. Passing them on as well would move the caret a
  // second time. An empty list needs no check here, because EntryOfLine and the caret limits
  // reject it.
  if (message == WM_KEYDOWN && (wParam == VK_DELETE || wParam == VK_DOWN || wParam == VK_UP)) {
    VKeyToItem(static_cast<UINT>(wParam), GetCaretIndex());
    return 0;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

// ---- the window

CDVRecordList::CDVRecordList(IJXUserInterfaceCallback* listener, CWnd* parent)
    : CJXPirv_BeautyDialog(1027, parent) {
  m_listBox.SetListener(listener);
}

CDVRecordList::~CDVRecordList() { DestroyTreeList(); }

BOOL CDVRecordList::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // The list box needs its window from here on; without one, AddLine and UpdateThumbnail return
  // -1.
  m_listBox.SubclassDlgItem(kList, this);
  AddControlEntry("IDC_STATIC_TITLE_CAPTION", kTitle, nullptr, nullptr);
  AddControlEntry("IDC_DV_RECLIST_DELETE", kDeleteSelected, nullptr, nullptr);
  AddControlEntry("IDC_DV_RECLIST_CLOSE", kClose, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
  if (LoadDialogSkin(kSkinFile, false, kSkinFolder, true)) {
    ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
    ReadListSkin();
  }
  // Runs after the skin was read, because it uses the rectangles, state pictures, colours and font
  // from there. It also runs when the skin did not load.
  LayoutTreeList();
  return TRUE;
}

void CDVRecordList::ReadListSkin() {
  CJXIniFileReader* reader = GetCachedReader(m_FileName);
  if (!reader) return;
  constexpr const char* kSection = "IDC_DV_RECLIST_LIST";
  const struct {
    const char* key;
    RECT* rect;
  } rects[] = {{"placement", &m_rcPlacement}, {"borders", &m_rcBorders}, {"treelist", &m_rcTreeList},
               {"vscroll", &m_rcScroll},      {"faderUp", &m_rcUp},      {"faderDown", &m_rcDown}};
  for (const auto& [key, rect] : rects) ReadRectFromIni(reader, kSection, key, *rect, *rect);
  char name[128] = {};
  reader->GetString(kSection, "template", "", name, sizeof name);
  CJXTreeListViewTemplate look;
  // Without a template the rectangles read above still count, but there are no state pictures,
  // colours or font.
  if (!name[0] || !ReadTreeListViewTemplate(GetControlTemplateEntry(), name, &look)) return;
  const CJX_DIB* states[2] = {look.pStandardDib, look.pPressedDib};
  for (int i = 0; i < 2; ++i) {
    if (!states[i] || states[i]->IsEmpty()) continue;
    auto part = std::make_unique<CJX_DIB>();
    // Cuts the list's area out of the full state picture, so the placement must have been read
    // already. Index 0 is the standard state and 1 the pressed one, the order DrawListGround
    // relies on.
    if (part->CreateFromRect(states[i], &m_rcPlacement)) m_states[i] = std::move(part);
  }
  if (look.dwSetMask & JXTVT_SET_COLORS) {
    m_look.text = look.crText;
    m_look.selectedText = look.crSelectedText;
    // Only the three colour bytes are kept. A set high byte would make GDI read the value as a
    // palette reference when DrawLine creates its brush.
    m_look.selectedGround = look.crSelectedBkg & 0xFFFFFF;
    m_ground = look.crBackground;
    m_skinned = true;
  }
  if (look.dwSetMask & JXTVT_SET_FONT) {
    m_font = look.lfFont;
    m_hasFont = true;
  }
}

bool CDVRecordList::DrawListGround(const JXTLDrawRecord& record) {
  // A missing pressed picture falls back to the standard one. With neither the answer is false,
  // and WindowProc then returns -1 to the control.
  const CJX_DIB* ground = m_grounds[(record.flags & JXTLDF_PRESSED) ? 1 : 0].get();
  if (!ground) ground = m_grounds[0].get();
  if (!ground) return false;
  CDC dc;
  dc.Attach(record.hdc);
  ground->Draw(&dc, record.rc.left, record.rc.top);
  // The DC belongs to the control. Without the detach, the CDC destructor would delete it.
  dc.Detach();
  return true;
}

// Creates the tree list over the place of the list box and fits the skin's areas to its real size.
// If the library, one of its two functions or the control is not available, the dialog goes on
// with the list box alone, and the other methods check for the missing control.
void CDVRecordList::LayoutTreeList() {
  RECT list{0, 0, 100, 100};
  if (HWND box = ::GetDlgItem(GetSafeHwnd(), kList)) {
    ::GetWindowRect(box, &list);
    ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&list), 2);
  }
  m_hLibrary = JXTLCLoadLibrary("JXTLC.dll");
  auto create = m_hLibrary ? reinterpret_cast<PFN_CreateJXTreeListCtrl>(
                                 JXTLCGetProcAddress(m_hLibrary, "CreateJXTreeListCtrl"))
                           : nullptr;
  m_pDestroy = m_hLibrary ? reinterpret_cast<PFN_DestroyJXTreeListCtrl>(
                                JXTLCGetProcAddress(m_hLibrary, "DestroyJXTreeListCtrl"))
                          : nullptr;
  const int rect[4] = {list.left, list.top, list.right, list.bottom};
  // Nothing is created unless the destroy function was found too, since the control can only be
  // given back through it.
  m_pControl = create && m_pDestroy ? create(GetSafeHwnd(), rect, 0, 0) : nullptr;
  if (!m_pControl) {
    if (m_hLibrary) JXTLCFreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    return;
  }
  // If the control is of another type, m_pTreeList stays null and the tree methods do nothing,
  // while m_pControl is kept so that DestroyTreeList can still destroy it.
  m_pTreeList = dynamic_cast<CJXTreeListBaseV1_13*>(m_pControl);
  if (!m_pTreeList) return;
  m_pTreeList->SetStyle(0x809144);
  m_pTreeList->SetExStyle(0x900000);
  m_pTreeList->SetNotifyWindow(kTreeListMessage, GetSafeHwnd());
  // Areas right of and below the skin's placement keep their distance to
  // the list's right and bottom edges.
  const int dx = (list.right - list.left) - (m_rcPlacement.right - m_rcPlacement.left);
  // How much larger the list is than in the skin. With a placement 200 wide and a list 260 wide,
  // dx is 60: the list area keeps its left edge and grows by 60, while the scroll bar and both
  // buttons move right by 60 and keep their width. In height the list area and scroll bar grow by
  // dy, the lower button moves down by dy and the upper one stays.
  const int dy = (list.bottom - list.top) - (m_rcPlacement.bottom - m_rcPlacement.top);
  auto place = [&](const RECT& skin, bool stretchX, bool stretchY, bool moveX, bool moveY) {
    RECT r{skin.left - m_rcPlacement.left + list.left, skin.top - m_rcPlacement.top + list.top,
           skin.right - m_rcPlacement.left + list.left, skin.bottom - m_rcPlacement.top + list.top};
    if (moveX) r.left += dx;
    if (stretchX || moveX) r.right += dx;
    if (moveY) r.top += dy;
    if (stretchY || moveY) r.bottom += dy;
    return r;
  };
  const RECT area = place(m_rcTreeList, true, true, false, false);
  const RECT scroll = place(m_rcScroll, false, true, true, false);
  const RECT up = place(m_rcUp, false, false, true, false);
  const RECT down = place(m_rcDown, false, false, true, true);
  m_pTreeList->SetPartRect(JXTLP_LISTAREA, &area);
  m_pTreeList->SetPartRect(JXTLP_VSCROLL, &scroll);
  m_pTreeList->SetPartRect(JXTLP_BUTTONUP, &up);
  m_pTreeList->SetPartRect(JXTLP_BUTTONDOWN, &down);
  m_pTreeList->SetPartRect(JXTLP_WHOLE, &list);
  // The same height as MeasureItem gives the list box, because DrawLine uses fixed offsets in both
  // views.
  m_pTreeList->SetItemHeight(kItemHeight);
  // The list's ground: each state picture stretched to the list with its
  // borders kept, the middle and the edges tiled.
  const int width = list.right - list.left, height = list.bottom - list.top;
  for (int i = 0; i < 2; ++i) {
    // Cleared first, so a state without a picture, or one that cannot be stretched, leaves null,
    // which DrawListGround checks for.
    m_grounds[i].reset();
    if (!m_states[i]) continue;
    const RECT whole{0, 0, m_states[i]->GetWidth(), m_states[i]->GetHeight()};
    auto ground = std::make_unique<CJX_DIB>();
    if (ground->StretchWithBorders(m_states[i].get(), &whole, m_rcBorders.left, m_rcBorders.top, m_rcBorders.right,
                                   m_rcBorders.bottom, width, height, JXDIB_IMG_TILEX | JXDIB_IMG_TILEY, nullptr, 1))
      m_grounds[i] = std::move(ground);
  }
  // The ground pictures hold the scroll bar's arrows and track: on them the
  // control draws only the thumb, over the whole track while every line shows.
  if (m_grounds[0]) m_pTreeList->SetExStyle(m_pTreeList->GetExStyle() | JXTLXS_OWNERSCROLLFACE);
  // The control's own parts (the thumb) in the skin's colours.
  if (m_skinned) {
    m_pTreeList->SetBkColor(m_ground);
    m_pTreeList->SetTextColor(m_look.text);
  }
  if (m_hasFont) m_pTreeList->SetFont(&m_font);
}

void CDVRecordList::DestroyTreeList() {
  // The destroy function lies in the library, so the control goes before the library is freed. The
  // pointers are cleared because this runs on WM_DESTROY and again in the destructor; the second
  // call then finds nothing to do.
  if (m_pControl && m_pDestroy) m_pDestroy(m_pControl);
  m_pControl = nullptr;
  m_pTreeList = nullptr;
  if (m_hLibrary) JXTLCFreeLibrary(m_hLibrary);
  m_hLibrary = nullptr;
}

// Flags 2 gives an existing line its picture and returns 0 whether or not the recording was found.
// Flags 1 adds a line without a picture, other values add one with it. Both return the new line,
// or -1 when none was added.
int CDVRecordList::AddOrUpdate(const char* file, RecordItem* recording, DWORD flags) {
  if (flags == 2) {
    m_listBox.UpdateThumbnail(file, recording);
    Redraw();
    return 0;
  }
  const int line =
      flags == 1 ? m_listBox.AddEntryWithoutThumbnail(file, recording) : m_listBox.AddEntry(file, recording);
  AddTreeItem(line, file);
  return line;
}

void CDVRecordList::AddTreeItem(int line, const char* file) {
  if (!m_pTreeList || line == -1) return;
  // The tree item gets the entry pointer from the list box line, not the line number, because
  // numbers shift when a line above is deleted.
  const LPARAM data = reinterpret_cast<LPARAM>(m_listBox.GetItemDataPtr(line));
  HJXTLITEM item = m_pTreeList->InsertItem(file ? file : "", data, JXTLI_ROOT, JXTLI_LAST);
  if (item) m_pTreeList->EnsureVisible(item);
  Redraw();
}

void CDVRecordList::Redraw() {
  if (m_listBox.GetSafeHwnd()) m_listBox.Invalidate();
  if (m_pControl && m_pControl->GetSafeHwnd()) ::InvalidateRect(m_pControl->GetSafeHwnd(), nullptr, TRUE);
}

// Searches the list box for the entry a tree item refers to; -1 means that its line is gone.
int CDVRecordList::LineOfData(LPARAM data) const {
  for (int line = 0; line < m_listBox.GetCount(); ++line)
    if (reinterpret_cast<LPARAM>(m_listBox.GetItemDataPtr(line)) == data) return line;
  return -1;
}

void CDVRecordList::DeleteSelected() {
  if (!m_pTreeList) return;
  HJXTLITEM item = m_pTreeList->GetFirstSelectedItem();
  if (!item) return;
  // The item data is read while the tree item still exists. The list box line goes first, which
  // also tells the listener, and the tree item after it.
  const int line = LineOfData(m_pTreeList->GetItemData(item));
  if (line >= 0) m_listBox.VKeyToItem(VK_DELETE, line);
  m_pTreeList->DeleteItem(item);
  Redraw();
}

BOOL CDVRecordList::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kDeleteSelected: DeleteSelected(); return TRUE;
      // Takes the same way as the title bar's close command: its default handling sends WM_CLOSE,
      // which hides the window.
      case kClose: ::SendMessage(GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); return TRUE;
      // Answered here and not passed on, so the default OK handling does not end the dialog and
      // the list keeps its entries.
      case IDOK: ShowWindow(SW_HIDE); return TRUE;
      default: break;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

LRESULT CDVRecordList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kTreeListMessage:
      if (wParam == 17) {
        DeleteSelected();
        return 0;
      }
      // 0 tells the control that the ground was drawn, -1 that it was not.
      if (wParam == JXTLCN_DRAWBACKGROUND && lParam)
        return DrawListGround(*reinterpret_cast<const JXTLDrawRecord*>(lParam)) ? 0 : -1;
      if (wParam == JXTLCN_DRAWITEM && lParam) {
        const auto* record = reinterpret_cast<const JXTLDrawRecord*>(lParam);
        // The line is looked up for each drawing request, since deletions may have changed it. An
        // item without a list box line is answered with -1, like an undrawn ground.
        const int line = m_pTreeList ? LineOfData(m_pTreeList->GetItemData(record->item)) : -1;
        if (line < 0) return -1;
        // Dresses the control's request as a list box drawing message so that DrawLine serves
        // both. The action is always a whole drawing, so ground, text and picture are painted each
        // time, and the selection is the one state carried over.
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTBOX;
        draw.CtlID = kList;
        draw.itemID = static_cast<UINT>(line);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = (record->flags & JXTLDF_SELECTED) ? ODS_SELECTED : 0;
        draw.hwndItem = m_listBox.GetSafeHwnd();
        draw.hDC = record->hdc;
        draw.rcItem = record->rc;
        draw.itemData = reinterpret_cast<ULONG_PTR>(m_listBox.GetItemDataPtr(line));
        m_listBox.DrawLine(&draw, LineLook());
        return 0;
      }
      // Everything else goes its default way: a press or a key answered
      // otherwise would be taken from the control, and no line could be
      // selected by a click.
      break;
    case WM_CLOSE:
      // The window belongs to the DV dialog: closing only hides it.
      ShowWindow(SW_HIDE);
      return 0;
    case WM_DESTROY:
      // The control is a child of this window, so it is destroyed through its library while the
      // window still exists.
      DestroyTreeList();
      break;
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}
