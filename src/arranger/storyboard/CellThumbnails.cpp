// The thumbnails of the grid cells: a placeholder's picture, a picture
// object's preview, or the first shown frame of a clip. A frame that is not
// stored yet is asked of the frame reader in the background; the cell stays
// empty until the reader's notice arrives on the user-interface thread.
#include "arranger/storyboard/CFotoOverViewBase.h"

#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/VideoListEntry.h"
#include "video/media/MediaFrameTable.h"
#include "video/media/MediaReaders.h"
#include "video/media/ObjectFrames.h"
#include "video/paint/VideoPaint.h"
#include "video/pictures/PictureFrame.h"

namespace {

// The media time at which a cell's clip is asked for its frame: the source
// position the object shows first.
int64_t CellFrameMs(PlayListEntry* object) {
  return SamplesToMilliSecondsForGetVideoFrame(object, CalcLocalPosition(object, object->ple_StartZeit));
}

// A picture in place of an unfilled placeholder: a dark card with a cross.
void DrawPlaceholderPicture(HDC dc, const RECT& r) {
  HBRUSH ground = CreateSolidBrush(RGB(28, 36, 48));
  FillRect(dc, &r, ground);
  DeleteObject(ground);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int arm = static_cast<int>(std::max<LONG>(2, std::min(r.right - r.left, r.bottom - r.top) / 6));
  HBRUSH mark = CreateSolidBrush(RGB(35, 78, 116));
  RECT h{cx - arm, cy - 2, cx + arm, cy + 2}, v{cx - 2, cy - arm, cx + 2, cy + arm};
  FillRect(dc, &h, mark);
  FillRect(dc, &v, mark);
  DeleteObject(mark);
}

}  // namespace

void CFotoOverViewBase::DrawItemPicture(HDC dc, const RECT* rect, PlayListEntry* object) {
  ProjektInfo* movie = GetProject();
  if (!movie || !object || !dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return;
  if (IsTemplatePlaceholder(object)) {
    DrawPlaceholderPicture(dc, *rect);
    return;
  }
  ProjektInfo* media = object->ple_SourceProjekt;
  const uint32_t kind = ObjectKind(object);
  if (kind & SF_PICTURE) {
    const SIZE size{rect->right - rect->left, rect->bottom - rect->top};
    NotePictureRead(object);
    IJXVideoFrame* frame = GetPLEPictureFrameAt(object, object->ple_StartZeit, size, 13);
    if (!frame) return;
    BITMAPINFOHEADER* bitmap = frame->GetColorLpbi();
    if (bitmap) {
      const RECT whole{0, 0, bitmap->biWidth, std::abs(bitmap->biHeight)};
      PaintVideoWithDrawDib(media, dc, rect, bitmap, &whole, 0);
    }
    frame->Release();
    return;
  }
  if (!(kind & SF_VIDEO) || !media || !GetProjectReader(media)) return;
  VideoStreamInfo info{};
  if (!ReadProjectReaderInfo(media, &info)) return;
  auto* callback = new CThreadeGetFrameDrawItemCB(movie, this);
  BITMAPINFOHEADER* stored = nullptr;
  FetchMediaFrameArgs(&stored, media, CellFrameMs(object), 0, callback, MFR_READ_MISSING, MEDIA_FRAME_THUMBNAIL, 0);
  callback->Release();
  if (!stored) return;
  const RECT whole{0, 0, stored->biWidth, std::abs(stored->biHeight)};
  PaintVideoWithDrawDib(media, dc, rect, stored, &whole, 0);
}

void CFotoOverViewBase::RedrawObjectPicture(PlayListEntry* object) {
  if (!m_pControl || !object) return;
  HWND control = m_pControl->GetSafeHwnd();
  RECT client{};
  ::GetClientRect(control, &client);
  HDC dc = ::GetDC(control);
  if (!dc) return;
  for (TreeElement h = m_pControl->GetFirstVisibleItem(); h; h = m_pControl->GetNextVisibleItem(h)) {
    if (GetItemObject(h) != object) continue;
    RECT picture{};
    if (!GetItemRects(h, nullptr, nullptr, &picture, nullptr)) continue;
    // Cells only partly on screen wait for the next paint.
    if (picture.left < client.left || picture.top < client.top || picture.right > client.right ||
        picture.bottom > client.bottom)
      continue;
    DrawItemPicture(dc, &picture, object);
  }
  ::ReleaseDC(control, dc);
}

HRESULT CThreadeGetFrameDrawItemCB::OnFrame(BITMAPINFOHEADER* bitmap, IJXVideoStream* reader, LONGLONG position) {
  if (!bitmap || !reader) return E_POINTER;
  if (!IsLoadedProjekt(m_pMovie) || shell::GetActiveProjekt() != m_pMovie || !m_pWindow ||
      !CFotoOverViewBase::IsLiveWindow(m_pWindow))
    return E_INVALIDARG;
  reader->AddRef();
  for (SampleInfo* track : TracksOf(m_pMovie))
    for (PlayListEntry* o : ObjectsOf(track)) {
      ProjektInfo* media = o->ple_SourceProjekt;
      if (!media || GetProjectReader(media) != reader) continue;
      if (CellFrameMs(o) == position) m_pWindow->RedrawObjectPicture(o);
    }
  reader->Release();
  return S_OK;
}
