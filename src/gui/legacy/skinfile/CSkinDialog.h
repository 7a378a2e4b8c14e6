// CSkinDialog: the dialog base of the older skin system. One section of a
// skin file describes the whole look: full-window pictures of the dialog in
// each visual state (normal, mouse over, on, on with mouse over, disabled),
// the frame and client parts of them, the caption and close box, and per
// control its rectangle, font and further keys. A control in a state shows the
// part of that state's picture that lies under it; the frame shows the "back"
// or the "on" picture by activation. The class reads the file, caches the
// pictures, paints the frame and background, answers the hit test and
// converts points between the screen, the dialog, a control and the pictures.
#pragma once

#include <map>
#include <memory>

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

class CDIB;
class CDataExchange;
class ISwitchedShapeWnd;

// The visual states and so the pictures.
enum TSkinDialogBitmap { eSkinBack = 0, eSkinFocus = 1, eSkinOn = 2, eSkinOnFocus = 3, eSkinDisabled = 4 };

// The coordinate spaces points are converted between.
enum TSkinCoords { eScreen = 0, eDlgWindow = 1, eDlgClient = 2, eCtrlWindow = 3, eCtrlClient = 4, eSkin = 5 };

// m_nSkinFlags.
constexpr DWORD SKIN_ERASE_BACKGROUND = 0x1;  // the client background comes from the skin
constexpr DWORD SKIN_SIZE_FROM_SKIN = 0x2;    // the window takes the skin's size at initialisation
constexpr DWORD SKIN_NONCLIENT = 0x4;         // the client rectangle comes from the skin

class CSkinDialog : public CDialog {
  DECLARE_DYNAMIC(CSkinDialog)

 public:
  CSkinDialog();
  explicit CSkinDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CSkinDialog() override;

  // ---- set-up and skin file
  void SetSkin(const char* folder, DWORD flags, const char* file, const char* section);
  // The program folder joined with the skin folder and the file; a folder
  // given as an absolute path stands for itself.
  CString GetSkinFilePath() const;
  // The key's value after the wildcard search; empty when nothing matches.
  CString ReadSkinFileString(const char* key) const;
  // "x,y,dx,dy" as (x, y, x + dx + 1, y + dy + 1); missing trailing numbers
  // keep those of the default.
  CRect ReadSkinFileRect(const char* key, const CRect& defaultRect) const;
  // "r,g,b"; missing components are 255.
  COLORREF ReadSkinFileColor(const char* key) const;
  // "x,y"; missing numbers are 0.
  CPoint ReadSkinFilePoint(const char* key) const;
  // Fifteen fields, the face name last; false only for an empty value.
  BOOL ReadSkinFileFont(const char* key, LOGFONT* font) const;

  // ---- state pictures
  CDIB* GetStateBitmap(int state);
  CDIB* GetStateBitmapByName(const char* stateKey);
  static const char* GetStateName(int state);
  static TSkinDialogBitmap StateFromName(const char* stateKey);
  void SuspendSkinPainting();
  void ResumeSkinPainting();
  bool IsSkinPaintingSuspended() const { return m_bPaintSuspended != 0; }

  // ---- coordinates; the control gives its skin offset (GetSkinOffset)
  template <class C>
  CPoint ConvertPoint(C* control, CPoint p, TSkinCoords from, TSkinCoords to) {
    return ConvertPointFor(control ? control->GetSafeHwnd() : nullptr,
                           control ? control->GetSkinOffset() : CPoint(0, 0), p, from, to);
  }
  template <class C>
  CRect ConvertRect(C* control, const CRect& r, TSkinCoords from, TSkinCoords to) {
    const CPoint a = ConvertPoint(control, r.TopLeft(), from, to);
    const CPoint b = ConvertPoint(control, r.BottomRight(), from, to);
    return CRect(a.x, a.y, b.x, b.y);
  }
  // The ".dib" key of the name (default empty) in space `to`.
  template <class C>
  CRect GetControlSkinRect(C* control, const char* name, TSkinCoords to) {
    return ConvertRect(control, ReadSkinFileRect(DibKey(name), CRect(0, 0, 0, 0)), eSkin, to);
  }
  // The same conversions without a control.
  CPoint ConvertPoint(std::nullptr_t, CPoint p, TSkinCoords from, TSkinCoords to) {
    return ConvertPointFor(nullptr, CPoint(0, 0), p, from, to);
  }
  CRect ConvertRect(std::nullptr_t, const CRect& r, TSkinCoords from, TSkinCoords to);
  // The conversion itself: control window (may be null) and its skin offset.
  CPoint ConvertPointFor(HWND control, CPoint offset, CPoint p, TSkinCoords from, TSkinCoords to);
  // The top-left corner of the "dlg.dib" part; (0, 0) without a picture.
  CPoint GetSkinOrigin();

  // ---- other services
  void KeepAboveMonitorAndExplorer();
  void PaintNonClient(int state, CDC* dc, BOOL excludeClient);

  BOOL OnInitDialog() override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC* dc);
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  void OnNcPaint();
  BOOL OnNcActivate(BOOL active);
  LRESULT OnNcHitTest(CPoint point);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);

  static CString DibKey(const char* name);

 public:
  CString m_strSkinFolder;
  CString m_strSkinFile;
  CString m_strSkinSection;
  DWORD m_nSkinFlags = 0;
  BYTE m_bPaintSuspended = 0;
  std::map<int, std::unique_ptr<CDIB>> m_mapBitmaps;

 private:
  CString ReadRaw(const char* key) const;
  void PushBehindIfOverlapping(HWND window);
};

// Data exchange: the control gets its skin name, then the dialog item is
// subclassed as DDX_Control does.
template <class C>
void DDX_SkinControl(CDataExchange* pDX, int controlId, C& control, const char* name) {
  control.SetSkinName(name);
  DDX_Control(pDX, controlId, control);
}
// The same for a control of a switched page: first its switch key.
template <class C>
void DDX_SwitchedSkinControl(CDataExchange* pDX, int controlId, C& control, const char* name, const char* switchKey) {
  control.SetSwitchKey(switchKey);
  DDX_SkinControl(pDX, controlId, control, name);
}

// Halves away from zero, as the skin's arithmetic rounds.
long SkinRound(double value);
