/*
 * Gives the skinned control template its shared, type-independent work: finding the dialog above a
 * control, choosing a picture state, and drawing or sampling that dialog's pictures. A control's
 * corners go through the dialog's ConvertPointFor into skin coordinates, so each control shows the
 * piece of picture lying under it. Skin rectangles count rows from the top, while the source row
 * handed to StretchDraw here counts from the bottom, hence the flips by picture height. The
 * pictures belong to the dialog and are only borrowed for the length of a call.
 */
#include "gui/legacy/skinfile/CSkinBaseFunctionality.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/ui/Dialog.h"
#include "video/bitmaps/dib/CDIB.h"

namespace skin_detail {

CSkinDialog* SkinParentOf(HWND control) {
  if (!control) return nullptr;
  HWND parent = ::GetParent(control);
  if (!parent) return nullptr;
  // FromHandlePermanent makes no temporary wrapper, and dynamic_cast passes a null through, so a
  // parent of another class or one without an object gives null.
  return dynamic_cast<CSkinDialog*>(CWnd::FromHandlePermanent(parent));
}

TSkinDialogBitmap StateFor(const DRAWITEMSTRUCT* drawItem, bool hover, bool pushedIsOn) {
  if (drawItem && (drawItem->itemState & ODS_DISABLED)) return eSkinDisabled;
  // An owner-drawn static is asked to draw without the disabled bit; its
  // window says whether it is disabled.
  if (drawItem && drawItem->hwndItem && !::IsWindowEnabled(drawItem->hwndItem)) return eSkinDisabled;
  // Only a window of class Button is asked for its check state; other controls, and draw
  // structures without a window, end as back or focus.
  bool on = false;
  if (drawItem && drawItem->hwndItem) {
    char cls[32] = {};
    ::GetClassName(drawItem->hwndItem, cls, sizeof cls);
    if (strcasecmp(cls, "Button") == 0) {
      on = ::SendMessage(drawItem->hwndItem, BM_GETCHECK, 0, 0) != 0 ||
           (pushedIsOn && (::SendMessage(drawItem->hwndItem, BM_GETSTATE, 0, 0) & BST_PUSHED));
    }
  }
  if (on) return hover ? eSkinOnFocus : eSkinOn;
  return hover ? eSkinFocus : eSkinBack;
}

void CopySkinName(const CString& name, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  const size_t len = std::strlen(name.GetString());
  const size_t n = len < size ? len : size;
  std::memcpy(buffer, name.GetString(), n);
  // Pads as strncpy does: with size 8, a three-letter name is followed by five zero bytes.
  if (n < size) std::memset(buffer + n, 0, size - n);
}

BOOL DrawSkinPart(CSkinDialog* dialog, HWND control, CPoint offset, TSkinDialogBitmap state,
                  const DRAWITEMSTRUCT* drawItem, TSkinCoords space) {
  CDIB* picture = dialog ? dialog->GetStateBitmap(state) : nullptr;
  if (!picture || !drawItem || !drawItem->hDC) return FALSE;
  const CRect item(drawItem->rcItem);
  const CPoint a = dialog->ConvertPointFor(control, offset, item.TopLeft(), space, eSkin);
  const CPoint b = dialog->ConvertPointFor(control, offset, item.BottomRight(), space, eSkin);
  const int h = std::abs(picture->GetHeight());
  // A part covering rows 100 to 140 of a 600-row picture is read from source row 600 - 140 = 460
  // with height 40.
  picture->StretchDraw(CDC::FromHandle(drawItem->hDC), item.left, item.top, item.Width(), item.Height(), a.x,
                       h - b.y, b.x - a.x, b.y - a.y);
  return TRUE;
}

void MakeSkinBrush(CSkinDialog* dialog, HWND control, CPoint offset, const CString& name, CBitmap*& bitmap,
                   CBrush& brush) {
  CDIB* back = dialog ? dialog->GetStateBitmap(eSkinBack) : nullptr;
  if (!back) return;
  const CRect b = dialog->ReadSkinFileRect(name + ".brush", CRect(0, 0, 10, 10));
  const CPoint p0 = dialog->ConvertPointFor(control, offset, b.TopLeft(), eSkin, eDlgClient);
  const CPoint p1 = dialog->ConvertPointFor(control, offset, b.BottomRight(), eSkin, eDlgClient);
  const int w = p1.x - p0.x, h = p1.y - p0.y;
  // Leaving here keeps the previous brush and bitmap as they were.
  if (w <= 0 || h <= 0) return;
  HDC windowDc = ::GetWindowDC(control);
  HDC memory = ::CreateCompatibleDC(windowDc);
  // Made from the window DC because a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would lose the colours.
  HBITMAP made = ::CreateCompatibleBitmap(windowDc, w, h);
  HGDIOBJ old = ::SelectObject(memory, made);
  RECT all{0, 0, w, h};
  ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  const int ph = std::abs(back->GetHeight());
  back->StretchDraw(CDC::FromHandle(memory), 0, 0, w, h, b.left, ph - b.bottom, b.Width(), b.Height());
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(control, windowDc);
  // The old brush goes before the bitmap it was built from. The new CBitmap takes over the handle,
  // and the caller's pointer owns that object.
  brush.DeleteObject();
  delete bitmap;
  bitmap = new CBitmap;
  bitmap->Attach(made);
  brush.CreatePatternBrush(bitmap);
}

void PaintSkinFrame(CSkinDialog* dialog, HWND control, CPoint offset, const CString& name, TSkinDialogBitmap state,
                    void* self, BOOL (*draw)(void* self, DRAWITEMSTRUCT* drawItem, TSkinCoords space)) {
  // The state only decides whether there is a picture to draw; the callback is not given it.
  if (!dialog || !dialog->GetStateBitmap(state)) return;
  const CRect skin = dialog->ReadSkinFileRect(name + ".dib", CRect(0, 0, 0, 0));
  const CPoint a = dialog->ConvertPointFor(control, offset, skin.TopLeft(), eSkin, eCtrlWindow);
  const CPoint b = dialog->ConvertPointFor(control, offset, skin.BottomRight(), eSkin, eCtrlWindow);
  HDC dc = ::GetWindowDC(control);
  if (!dc) return;
  RECT client;
  ::GetClientRect(control, &client);
  // A window DC has its origin at the window's corner, so the client rectangle is shifted to match
  // before it is cut out; drawing the whole control then touches only its frame.
  const CPoint c0 = dialog->ConvertPointFor(control, offset, CPoint(client.left, client.top), eCtrlClient, eCtrlWindow);
  const CPoint c1 =
      dialog->ConvertPointFor(control, offset, CPoint(client.right, client.bottom), eCtrlClient, eCtrlWindow);
  ::ExcludeClipRect(dc, c0.x, c0.y, c1.x, c1.y);
  DRAWITEMSTRUCT drawItem{};
  drawItem.hDC = dc;
  drawItem.rcItem = RECT{a.x, a.y, b.x, b.y};
  draw(self, &drawItem, eCtrlWindow);
  ::ReleaseDC(control, dc);
}

}  // namespace skin_detail
