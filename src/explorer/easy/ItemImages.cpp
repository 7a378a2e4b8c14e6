// The images of the explorer lists' rows, kept per full path in the
// configuration's two image lists (0: 48 x 36, 1: 16 x 16), and the mark of
// the rows whose file the active movie uses.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/samples/Progress.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/locations/Scanner.h"
#include "explorer/thumbs/FileKinds.h"
#include "explorer/view/ImageListManager.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "model/records/ShellServices.h"
#include "platform/gdi/Gdi.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/engine/RenderEntry.h"

namespace {

constexpr COLORREF kMarkColour = RGB(255, 0, 0);
// The progress text while a list's images are read.
constexpr int32_t kTextReadingPictures = 3747;

CJXExplorerJxtlcFileEntry* RowOf(void* item) {
  return dynamic_cast<CJXExplorerJxtlcFileEntry*>(static_cast<CJX_JXTLCViewItem*>(item));
}

// The explorer list showing the row, or null.
CJXExplorerJxtlcFileList* ListOf(CJXExplorerJxtlcFileEntry* row) {
  return row ? dynamic_cast<CJXExplorerJxtlcFileList*>(row->GetList()) : nullptr;
}

// A result's picture fitted on magenta into a bitmap of the size.
HBITMAP BitmapOfPicture(CJX_DIB* picture, SIZE size, HWND window) {
  if (!picture || !picture->GetHeader() || !picture->GetBits() || picture->GetWidth() <= 0 ||
      picture->GetHeight() <= 0 || size.cx <= 0 || size.cy <= 0)
    return nullptr;
  HDC screen = GetDC(window);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH magenta = CreateSolidBrush(kExplorerTransparentColour);
  RECT all{0, 0, size.cx, size.cy};
  FillRect(dc, &all, magenta);
  DeleteObject(magenta);
  const int width = picture->GetWidth(), height = picture->GetHeight();
  // The whole picture, as large as it fits, centred.
  int w = size.cx, h = static_cast<int>(static_cast<long long>(height) * size.cx / width);
  if (h > size.cy) h = size.cy, w = static_cast<int>(static_cast<long long>(width) * size.cy / height);
  w = std::max(1, w), h = std::max(1, h);
  StretchDIBits(dc, (size.cx - w) / 2, (size.cy - h) / 2, w, h, 0, 0, width, height, picture->GetBits(),
                picture->GetHeader(), DIB_RGB_COLORS, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(window, screen);
  return bitmap;
}

// Whether an object of the movie plays the file.
bool MovieUsesFile(ProjektInfo* movie, const std::string& path) {
  if (!movie || path.empty()) return false;
  for (PlayListEntry* object : MovieObjectsOf(movie)) {
    if (path == object->ple_SourceFileName) return true;
    if (object->ple_SourceProjekt && path == object->ple_SourceProjekt->pi_SourceFileName) return true;
  }
  return false;
}

}  // namespace

int32_t CExplorerConfigEasy::GetItemImageIndex(CJX_JXTLCViewItem* item, bool large) {
  CJXExplorerJxtlcFileEntry* row = RowOf(item);
  CJXExplorerFileEntry* entry = row ? row->GetEntry() : nullptr;
  CJXExplorerImageListManager* images = GetImageListManager();
  if (!entry || !images) return -1;
  const int32_t list = large ? kExplorerThumbnailImages : kExplorerSmallImages;
  const std::string key = entry->GetFullPath();
  SIZE size{};
  GetImageSize(&size, large);
  CJXExplorerMainWindow* main = GetMainWindow();
  HWND window = main ? main->GetSafeHwnd() : nullptr;
  int32_t index = -1;
  if (IScannerResult* result = entry->GetScannerResult()) {
    if (auto* file = dynamic_cast<IFileResultBase*>(result)) {
      // An album's file is never shown as missing; asking it would fetch it
      // from the album, and a listing must not fetch every file it shows.
      // The level being shown is not the list's current one yet: the entry's own location tells.
      const bool album = entry->GetLocation().rfind("oa::", 0) == 0 || IsOnlineAlbumLocation();
      if (!album && !file->IsAvailable()) index = GetFileKindIcon(kFileKindNotAvailable);
      if (CJX_DIB* picture = result->CreateImage()) {
        if (HBITMAP bitmap = BitmapOfPicture(picture, size, window)) {
          images->AddImageBitmap(list, key, bitmap, false);
          index = images->GetImageIndex(list, key);
        }
        delete picture;
      }
      if (index != -1) {
        images->AddImageAlias(list, key, index);
        return index;
      }
    }
  }
  index = images->GetImageIndex(list, key);
  if (index == -1) {
    HBITMAP bitmap = nullptr;
    index = GetFileImage(key.c_str(), entry->IsFile(), GetEntryKind(entry), large, &bitmap, window, &size);
    if (bitmap) {
      images->AddImageBitmap(list, key, bitmap, false);
      return images->GetImageIndex(list, key);
    }
  }
  images->AddImageAlias(list, key, index);
  return index;
}

void CExplorerConfigEasy::LoadItemImages(CJXExplorerJxtlcFileList* list, bool large, bool small) {
  if (!list) return;
  int32_t count = 0;
  for (CJX_JXTLCViewItem* item = list->GetFirstItem(nullptr); item; item = list->GetNextItem(item)) ++count;
  // A folder of many pictures takes a while: the main window shows how far
  // the reading is, unless the frame cache is bypassed, or another
  // operation's progress is shown, which this one must not end.
  const bool progress = count > 0 && !IsFrameCacheBypassed() && !ProgressDisplayActive;
  if (progress) StartProgress(0, count, kTextReadingPictures, 0, 0, 0);
  for (CJX_JXTLCViewItem* item = list->GetFirstItem(nullptr); item; item = list->GetNextItem(item)) {
    if (CJXExplorerJxtlcFileEntry* row = RowOf(item)) {
      if (small && !(row->m_marks & kRowSmallImageDone)) {
        GetItemImageIndex(item, false);
        row->m_marks |= kRowSmallImageDone;
      }
      if (large && !(row->m_marks & kRowLargeImageDone)) {
        GetItemImageIndex(item, true);
        row->m_marks |= kRowLargeImageDone;
      }
    }
    if (progress) SetProgress(-1, 0);
  }
  if (progress) EndProgressImpl();
}

void CExplorerConfigEasy::OnLocationShown(CJXExplorerJxtlcFileList* list, const std::string& path,
                                          int32_t viewMode) {
  CJXExplorerConfig::OnLocationShown(list, path, viewMode);
  LoadItemImages(list, viewMode == kFileListThumbnails, true);
  MarkFilesUsedInProject();
}

void CExplorerConfigEasy::OnViewModeChanging(CJXExplorerJxtlcFileList* list, int32_t mode) {
  CJXExplorerConfig::OnViewModeChanging(list, mode);
  if (mode != kFileListThumbnails) return;
  LoadItemImages(list, true, true);
  // However the list came to its thumbnails, its tiles fit the large images.
  SIZE large{};
  if (GetThumbnailSize(&large, true) && list && list->GetView()) list->GetView()->SetTileSize(large.cx, large.cy);
}

void CExplorerConfigEasy::ForgetItemImages(void* item) {
  CJXExplorerJxtlcFileEntry* row = RowOf(item);
  if (!row) return;
  if (CJXExplorerImageListManager* images = GetImageListManager(); images && row->GetEntry()) {
    const std::string key = row->GetEntry()->GetFullPath();
    if (row->m_marks & kRowLargeImageDone) images->ReleaseImage(kExplorerThumbnailImages, key);
    if (row->m_marks & kRowSmallImageDone) images->ReleaseImage(kExplorerSmallImages, key);
  }
  row->m_marks &= ~(kRowSmallImageDone | kRowLargeImageDone);
}

bool CExplorerConfigEasy::DrawItemImage(void* item, HDC dc, RECT* rect, uint32_t) {
  CJXExplorerJxtlcFileEntry* row = RowOf(item);
  CJXExplorerJxtlcFileList* list = ListOf(row);
  CJXExplorerImageListManager* images = GetImageListManager();
  if (!row || !list || !row->GetEntry() || !rect || !images) return false;
  const bool large = list->GetExplorerViewMode() == kFileListThumbnails;
  // A row drawn before its images were looked up gets them now.
  const uint32_t done = large ? kRowLargeImageDone : kRowSmallImageDone;
  if (!(row->m_marks & done)) {
    GetItemImageIndex(row, large);
    row->m_marks |= done;
  }
  SIZE size{};
  GetImageSize(&size, large);
  const std::string key = row->GetEntry()->GetFullPath();
  const int32_t list_ = large ? kExplorerThumbnailImages : kExplorerSmallImages;
  if (m_flags & kExplorerScaledImages) {
    // The image's proportions at the rectangle's height.
    const int height = rect->bottom - rect->top;
    rect->right = rect->left + static_cast<int>(static_cast<double>(size.cx) * height / std::max<LONG>(1, size.cy));
    images->DrawImageInRect(list_, dc, key, *rect, RECT{0, 0, 0, 0});
  } else if (large) {
    images->DrawImage(list_, dc, key, rect->left + (rect->right - rect->left - size.cx) / 2,
                      rect->top + (rect->bottom - rect->top - size.cy) / 2);
  } else {
    images->DrawImage(list_, dc, key, rect->left, rect->top);
    *rect = RECT{rect->left, rect->top, rect->left + size.cx, rect->top + size.cy};
  }
  return true;
}

bool CExplorerConfigEasy::DrawItemMark(void* item, HDC dc, POINT position, uint32_t) {
  CJXExplorerJxtlcFileEntry* row = RowOf(item);
  CJXExplorerJxtlcFileList* list = ListOf(row);
  if (!row || !list || !(row->m_marks & kRowUsedInMovie)) return false;
  const int32_t mode = list->GetExplorerViewMode();
  const int edge = mode == kFileListThumbnails ? 8 : (mode == kFileListIcons || mode == kFileListDetails ? 4 : 0);
  if (edge > 0) {
    HBRUSH red = CreateSolidBrush(kMarkColour);
    RECT square{position.x, position.y, position.x + edge, position.y + edge};
    FillRect(dc, &square, red);
    DeleteObject(red);
  }
  return true;
}

void CExplorerConfigEasy::MarkFilesUsedInProject() {
  ProjektInfo* movie = shell::GetActiveProjekt();
  for (int32_t i = 0;; ++i) {
    CJXExplorerJxtlcFileList* list = GetFileList(i);
    if (!list) break;
    bool changed = false;
    for (CJX_JXTLCViewItem* item = list->GetFirstItem(nullptr); item; item = list->GetNextItem(item)) {
      CJXExplorerJxtlcFileEntry* row = RowOf(item);
      if (!row || !row->GetEntry()) continue;
      const bool used = row->GetEntry()->IsFile() && MovieUsesFile(movie, row->GetEntry()->GetFullPath());
      const uint32_t marks = used ? (row->m_marks | kRowUsedInMovie) : (row->m_marks & ~kRowUsedInMovie);
      changed = changed || marks != row->m_marks;
      row->m_marks = marks;
    }
    if (changed && list->GetView() && list->GetView()->GetControlWindow())
      ::InvalidateRect(list->GetView()->GetControlWindow(), nullptr, FALSE);
  }
}
