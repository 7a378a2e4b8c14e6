// The mix-in of every skin-file control: on top of a framework control class
// T (button, static, slider, edit, combo box) it gives the control a skin
// name; under a CSkinDialog it places the control where the skin says, takes
// its font from the skin, follows the mouse resting over it and paints it
// from the dialog's state pictures. Under any other parent every message goes
// to T unchanged, so the classes work as plain controls too.
//
// ISwitchedShapeWnd / CSwitchedShapeWnd<T> put a control on one page of a
// dialog whose pages share one window: the skin offset stored under its
// switch key displaces where it is drawn from in the pictures.
#pragma once

#include <cstring>

#include "gui/legacy/skinfile/CSkinDialog.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

// Private messages of the skinned controls.
constexpr UINT WM_SKIN_UPDATEFRAME = WM_USER + 1234;  // 2258
constexpr UINT WM_SKIN_GETNAME = WM_USER + 1235;      // 2259
// A WM_DRAWITEM reflected back to the control by the framework.
constexpr UINT kReflectBase = 0xBC00;
constexpr UINT WM_REFLECT_DRAWITEM = kReflectBase + WM_DRAWITEM;  // 48171

// Helpers the template shares with all its instances.
namespace skin_detail {
// The parent as a skin dialog, or null.
CSkinDialog* SkinParentOf(HWND control);
// The state for a draw structure (see GetSkinState).
TSkinDialogBitmap StateFor(const DRAWITEMSTRUCT* drawItem, bool hover, bool pushedIsOn);
// Copies the name into the buffer as WM_SKIN_GETNAME does.
void CopySkinName(const CString& name, char* buffer, size_t size);
// Draws the part of the state picture under the item rectangle.
BOOL DrawSkinPart(CSkinDialog* dialog, HWND control, CPoint offset, TSkinDialogBitmap state,
                  const DRAWITEMSTRUCT* drawItem, TSkinCoords space);
// The ".brush" part of the "back" picture as a bitmap and pattern brush.
void MakeSkinBrush(CSkinDialog* dialog, HWND control, CPoint offset, const CString& name, CBitmap*& bitmap,
                   CBrush& brush);
// The skin frame of a control whose non-client area comes from the skin.
void PaintSkinFrame(CSkinDialog* dialog, HWND control, CPoint offset, const CString& name, TSkinDialogBitmap state,
                    void* self, BOOL (*draw)(void* self, DRAWITEMSTRUCT* drawItem, TSkinCoords space));
}  // namespace skin_detail

template <class T>
class CSkin_BaseFunctionality : public T {
 public:
  explicit CSkin_BaseFunctionality(const char* name = "") : m_strSkinName(name) {}
  ~CSkin_BaseFunctionality() override {
    m_brush.DeleteObject();
    delete m_pBrushBitmap;
  }

  void SetSkinName(const char* name) { m_strSkinName = name; }
  const CString& GetSkinName() const { return m_strSkinName; }
  // The control's key for a suffix (".dib", ".stdfont" ...).
  CString SkinKey(const char* suffix) const { return m_strSkinName + suffix; }
  CSkinDialog* GetSkinDialog() const { return skin_detail::SkinParentOf(this->m_hWnd); }

  virtual CPoint GetSkinOffset() { return CPoint(0, 0); }
  virtual void InitSkin() {
    m_bDrawOwnText = 1;
    CSkinDialog* dialog = GetSkinDialog();
    if (!dialog) return;
    LOGFONT lf;
    if (dialog->ReadSkinFileFont(SkinKey(".stdfont"), &lf)) {
      CFont font;
      if (font.CreateFontIndirect(&lf)) {
        m_font.DeleteObject();
        m_font.Attach(font.Detach());
        ::SendMessage(this->m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), TRUE);
      }
    }
  }
  virtual TSkinDialogBitmap GetSkinState(LPDRAWITEMSTRUCT drawItem) {
    return skin_detail::StateFor(drawItem, m_bHover != 0, m_bPushedIsOn != 0);
  }
  virtual BOOL DrawSkin(LPDRAWITEMSTRUCT drawItem, TSkinCoords space) {
    CSkinDialog* dialog = GetSkinDialog();
    if (!dialog || !drawItem) return FALSE;
    return skin_detail::DrawSkinPart(dialog, this->m_hWnd, GetSkinOffset(), GetSkinState(drawItem), drawItem, space);
  }
  virtual void DrawItem(LPDRAWITEMSTRUCT drawItem) { DrawSkin(drawItem, eCtrlClient); }

  void CreateSkinBrush() {
    if (CSkinDialog* dialog = GetSkinDialog())
      skin_detail::MakeSkinBrush(dialog, this->m_hWnd, GetSkinOffset(), m_strSkinName, m_pBrushBitmap, m_brush);
  }

  CString m_strSkinName;
  BYTE m_bTracking = 0;
  BYTE m_bHover = 0;
  BYTE m_bPushedIsOn = 0;
  int m_nEraseMode = 1;
  int m_bPaintNonClient = 0;
  CBitmap* m_pBrushBitmap = nullptr;
  CBrush m_brush;
  CFont m_font;
  BYTE m_bDrawOwnText = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    CSkinDialog* dialog = GetSkinDialog();
    if (!dialog) return T::WindowProc(message, wParam, lParam);
    switch (message) {
      case WM_ERASEBKGND:
        if (m_nEraseMode == 0) return T::WindowProc(message, wParam, lParam);
        return 0;
      case WM_NCPAINT:
        if (!m_bPaintNonClient) return T::WindowProc(message, wParam, lParam);
        {
          DRAWITEMSTRUCT none{};
          skin_detail::PaintSkinFrame(dialog, this->m_hWnd, GetSkinOffset(), m_strSkinName, GetSkinState(&none),
                                      this, &CallDrawSkin);
        }
        return 0;
      case WM_MOUSEMOVE:
        if (!m_bTracking) {
          m_bTracking = 1;
          TRACKMOUSEEVENT track{};
          track.cbSize = sizeof track;
          track.dwFlags = TME_HOVER | TME_LEAVE;
          track.hwndTrack = this->m_hWnd;
          track.dwHoverTime = 50;
          ::TrackMouseEvent(&track);
        }
        break;
      case WM_MOUSEHOVER:
        m_bTracking = 0;
        m_bHover = 1;
        ::InvalidateRect(this->m_hWnd, nullptr, TRUE);
        return 0;
      case WM_MOUSELEAVE:
        m_bTracking = 0;
        m_bHover = 0;
        ::InvalidateRect(this->m_hWnd, nullptr, TRUE);
        return 0;
      case WM_SKIN_GETNAME:
        skin_detail::CopySkinName(m_strSkinName, reinterpret_cast<char*>(lParam), static_cast<size_t>(wParam));
        return 1;
      case WM_REFLECT_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return 1;
      default: break;
    }
    const LRESULT result = T::WindowProc(message, wParam, lParam);
    if (message == WM_CREATE) {
      PlaceOnSkin();
    } else if (message == WM_DESTROY) {
      m_brush.DeleteObject();
      delete m_pBrushBitmap;
      m_pBrushBitmap = nullptr;
    }
    return result;
  }
  void PreSubclassWindow() override {
    T::PreSubclassWindow();
    if (GetSkinDialog()) PlaceOnSkin();
  }
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_DRAWITEM && GetSkinDialog()) {
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      if (pResult) *pResult = TRUE;
      return TRUE;
    }
    return T::OnChildNotify(message, wParam, lParam, pResult);
  }
  // Moves the control to its skin rectangle, then InitSkin.
  void PlaceOnSkin() {
    CSkinDialog* dialog = GetSkinDialog();
    if (!dialog) return;
    const CRect r = dialog->GetControlSkinRect(this, m_strSkinName, eDlgClient);
    ::SetWindowPos(this->m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER);
    InitSkin();
  }

 private:
  static BOOL CallDrawSkin(void* self, DRAWITEMSTRUCT* drawItem, TSkinCoords space) {
    return static_cast<CSkin_BaseFunctionality*>(self)->DrawSkin(drawItem, space);
  }
};

// A control of one page of a switched dialog.
class ISwitchedShapeWnd {
 public:
  virtual ~ISwitchedShapeWnd() = default;
  virtual CString GetSwitchKey() { return m_strSwitchKey; }
  virtual void SetSwitchKey(const char* key) { m_strSwitchKey = key; }

  CString m_strSwitchKey;
};

template <class T>
class CSwitchedShapeWnd : public T, public ISwitchedShapeWnd {
 public:
  using T::T;
  // The offset stored under the switch key, read on every conversion.
  CPoint GetSkinOffset() override {
    CSkinDialog* dialog = this->GetSkinDialog();
    if (!dialog || m_strSwitchKey.IsEmpty()) return CPoint(0, 0);
    return dialog->ReadSkinFilePoint(m_strSwitchKey);
  }
};
