/*
 * Turns push buttons into owner-drawn skin buttons and lays a thumbnail over one rectangle of
 * them. The check state lives in the object, and the state choice reads it back through
 * BM_GETCHECK. The animated kind works out its frame from the clock, so painting and
 * AnimateThumbnail agree whenever either runs, and m_nLastFrame keeps the second from repeating
 * what the first has drawn. SetThumbnail on that kind belongs after InitSkin, which sets the frame
 * count to zero, and needs the skin dialog to measure the area.
 */
#include "gui/legacy/skinfile/CSkinButton.h"

#include <strings.h>

#include <cstdlib>

#include "platform/ui/Dialog.h"
#include "platform/win/Time.h"

namespace {

// The millisecond count elapsed since start, with one wrap of the 32-bit
// counter taken into account.
int64_t ElapsedSince(int64_t start) {
  const int64_t now = static_cast<int64_t>(GetTickCount());
  // With start 0xFFFFFF00 and now 0x100 the counter has wrapped, and the result is 0x200, or 512
  // ms.
  if (now < start) return now + 0x100000000LL - start;
  return now - start;
}

// The skin part without the area, then the picture's columns from sourceLeft
// into the area, then the clip back to the client rectangle.
void DrawAroundThumb(HDC dc, const CRect& area, const CRect& client, CDIB& picture, int sourceLeft) {
  ::SelectClipRgn(dc, nullptr);
  // SelectClipRgn works on a copy of the region, so the handle can be deleted at once.
  HRGN clip = ::CreateRectRgn(area.left, area.top, area.right, area.bottom);
  ::SelectClipRgn(dc, clip);
  ::DeleteObject(clip);
  // Source and target have the same size, so the picture is cut to the area and not scaled.
  picture.StretchDraw(CDC::FromHandle(dc), area.left, area.top, area.Width(), area.Height(), sourceLeft, 0,
                      area.Width(), area.Height());
  clip = ::CreateRectRgn(client.left, client.top, client.right, client.bottom);
  ::SelectClipRgn(dc, clip);
  ::DeleteObject(clip);
}

}  // namespace

// ---------------------------------------------------------------- CSkinButton

void CSkinButton::InitSkin() {
  // The base step sets the skin font; the style change after it makes the system ask for drawing
  // through WM_DRAWITEM.
  CSkin_BaseFunctionality<CButton>::InitSkin();
  ::SendMessage(m_hWnd, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
  // Without this StateFor ignores BST_PUSHED, and a button held down would look like an idle one.
  m_bPushedIsOn = 1;
}

LRESULT CSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // An owner-drawn button keeps no check state of its own, so both messages are answered before
  // the base class sees them.
  if (message == BM_GETCHECK) return m_nCheck;
  if (message == BM_SETCHECK) {
    m_nCheck = static_cast<int>(wParam);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
  }
  return CSkin_BaseFunctionality<CButton>::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CSkinThumbButton

void CSkinThumbButton::InitSkin() {
  CSkinButton::InitSkin();
  m_nFrames = 0;
  m_nLastFrame = -1;
  // The clock restarts too, so a strip set with start time 0 later replaces this value with its
  // own.
  m_nStartTime = static_cast<int64_t>(GetTickCount());
  m_nFrameTime = 120;
}

void CSkinThumbButton::SetThumbnail(const char* file, uint64_t startTime) {
  const char* name = file ? file : "";
  if (strcasecmp(name, m_strThumbFile.GetString()) == 0) return;
  m_nFrames = 0;
  m_nLastFrame = -1;
  m_nStartTime = startTime ? static_cast<int64_t>(startTime) : static_cast<int64_t>(GetTickCount());
  m_thumb.Free();
  if (*name && m_thumb.LoadJpegFile(name)) {
    CSkinDialog* dialog = GetSkinDialog();
    const CRect area = dialog ? dialog->ReadSkinFileRect(SkinKey(".thumbarea"), CRect(0, 0, 0, 0)) : CRect(0, 0, 0, 0);
    // A strip 650 pixels wide over an 80 pixel area gives 8 frames; the last 10 columns are not
    // used. The width is in skin pixels, and without a dialog or an area the count stays 0.
    m_nFrames = area.Width() > 0 ? static_cast<int>(m_thumb.GetWidth() / area.Width()) : 0;
  }
  // The name is kept even when loading fails, so repeated calls with a bad file do not read it
  // again.
  m_strThumbFile = name;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

int CSkinThumbButton::GetCurrentFrame() const {
  if (m_nFrames <= 0 || m_nFrameTime <= 0) return -1;
  // After 1000 ms at 120 ms a frame, 1000 / 120 = 8 steps have passed; a strip of 5 frames then
  // shows 8 % 5 = 3.
  return static_cast<int>((ElapsedSince(m_nStartTime) / m_nFrameTime) % m_nFrames);
}

void CSkinThumbButton::DrawFrame(HDC dc, const CRect& area, int frame) {
  // Frames lie side by side: frame 2 of an 80 pixel area starts at column 160.
  m_thumb.StretchDraw(CDC::FromHandle(dc), area.left, area.top, area.Width(), area.Height(), frame * area.Width(), 0,
                      area.Width(), area.Height());
}

BOOL CSkinThumbButton::DrawSkin(LPDRAWITEMSTRUCT drawItem, TSkinCoords space) {
  const int frame = GetCurrentFrame();
  // Noted before drawing, also as -1, so the next AnimateThumbnail compares with what this paint
  // showed.
  m_nLastFrame = frame;
  CSkinDialog* dialog = GetSkinDialog();
  if (frame < 0 || !dialog || !drawItem) return CSkinButton::DrawSkin(drawItem, space);
  const CRect area = dialog->ConvertRect(this, dialog->ReadSkinFileRect(SkinKey(".thumbarea"), CRect(0, 0, 0, 0)),
                                         eSkin, space);
  RECT cr;
  ::GetClientRect(m_hWnd, &cr);
  const CRect client = dialog->ConvertRect(this, CRect(cr), eCtrlClient, space);
  ::ExcludeClipRect(drawItem->hDC, area.left, area.top, area.right, area.bottom);
  // The button picture is drawn with the thumb area clipped out, so that area is painted once, by
  // the thumbnail.
  const BOOL drawn = CSkinButton::DrawSkin(drawItem, space);
  DrawAroundThumb(drawItem->hDC, area, client, m_thumb, frame * area.Width());
  return drawn;
}

void CSkinThumbButton::AnimateThumbnail() {
  const int frame = GetCurrentFrame();
  if (frame < 0 || frame == m_nLastFrame) return;
  m_nLastFrame = frame;
  CSkinDialog* dialog = GetSkinDialog();
  if (!dialog || !m_hWnd) return;
  const CRect area = dialog->ConvertRect(this, dialog->ReadSkinFileRect(SkinKey(".thumbarea"), CRect(0, 0, 0, 0)),
                                         eSkin, eCtrlClient);
  // Draws straight to the window without invalidating it, so the rest of the button is not
  // repainted for each frame.
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  HRGN clip = ::CreateRectRgn(area.left, area.top, area.right, area.bottom);
  ::SelectClipRgn(dc, clip);
  ::DeleteObject(clip);
  DrawFrame(dc, area, frame);
  ::ReleaseDC(m_hWnd, dc);
}

// ---------------------------------------------------------------- CSkinNonAnimatedThumbButton

void CSkinNonAnimatedThumbButton::SetThumbnail(const char* file) {
  const char* name = file ? file : "";
  if (strcasecmp(name, m_strThumbFile.GetString()) == 0) return;
  m_thumb.Free();
  // The load result is not looked at here; DrawSkin tests GetLpbi to decide between the thumbnail
  // and the plain button.
  if (*name) m_thumb.LoadJpegFile(name);
  m_strThumbFile = name;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CSkinNonAnimatedThumbButton::DrawSkin(LPDRAWITEMSTRUCT drawItem, TSkinCoords space) {
  CSkinDialog* dialog = GetSkinDialog();
  if (!m_thumb.GetLpbi() || !dialog || !drawItem) return CSkinButton::DrawSkin(drawItem, space);
  const CRect area = dialog->ConvertRect(this, dialog->ReadSkinFileRect(SkinKey(".thumbarea"), CRect(0, 0, 0, 0)),
                                         eSkin, space);
  RECT cr;
  ::GetClientRect(m_hWnd, &cr);
  const CRect client = dialog->ConvertRect(this, CRect(cr), eCtrlClient, space);
  ::ExcludeClipRect(drawItem->hDC, area.left, area.top, area.right, area.bottom);
  const BOOL drawn = CSkinButton::DrawSkin(drawItem, space);
  // Column 0 is the start of the picture, which is shown unscaled.
  DrawAroundThumb(drawItem->hDC, area, client, m_thumb, 0);
  return drawn;
}
