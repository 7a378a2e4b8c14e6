// VQ_Static: the text display of the player-style control set. It paints one
// or more lines over a skin picture, a captured piece of the parent's
// background or a plain fill, double-buffered, optionally with a white
// highlight copy; reports clicks to a notify window (1254) and can hand mouse
// drags to a callback.
#pragma once

#include "gui/legacy/SkinImages.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"

#include <memory>
#include <string>

class CDIB;
class VQ_Static;

constexpr UINT VQ_MSG_STATIC_CLICKED = 1254;

// Init flags.
constexpr DWORD VQS_TEXT_FROM_WINDOW = 0x1;
constexpr DWORD VQS_WHITE_HIGHLIGHT = 0x2;
constexpr DWORD VQS_CAPTURE_PARENT = 0x4;
constexpr DWORD VQS_BLACK = 0x8;
constexpr DWORD VQS_SOLID = 0x10;
constexpr DWORD VQS_WINDOW_STYLE_ALIGN = 0x20;
constexpr DWORD VQS_NORMAL_WEIGHT = 0x40;
constexpr DWORD VQS_FRAME = 0x80;
constexpr DWORD VQS_DRAG_CURSOR = 0x200;

// Alignment word bits (owners set them).
constexpr DWORD VQS_ALIGN_HCENTRE = 0x800;
constexpr DWORD VQS_ALIGN_RIGHT = 0x1000;
constexpr DWORD VQS_ALIGN_TOP = 0x2000;
constexpr DWORD VQS_ALIGN_VCENTRE = 0x4000;

struct VQ_StaticInit {
  int commandId = -1;
  std::string text;
  int fontHeight = 12;
  COLORREF textColor = 0;
  DWORD flags = 0;
  const CDIB* background = nullptr;
  int left = 0, top = 0, right = 0, bottom = 0;
  CWnd* notify = nullptr;  // the parent when null
};

using VQ_StaticDragCallback = void (*)(int x, int y, VQ_Static* control);

class VQ_Static : public CStatic, public CNotifyCtrl {
  DECLARE_DYNAMIC(VQ_Static)

 public:
  VQ_Static();
  ~VQ_Static() override;

  void Init(VQ_StaticInit init);
  COLORREF SetTextColor(COLORREF colour);
  void SetText(const char* text);
  void SetLogFont(const LOGFONT* font);
  const char* GetText() const { return m_szText; }

  // What owners set directly.
  void SetAlignment(DWORD alignment) { m_dwAlignment = alignment; }
  void SetFrameColor(COLORREF colour) { m_crFrame = colour; }
  void SetFillColor(COLORREF colour) { m_crFill = colour; }
  void SetTextOffset(int x, int y) { m_nTextOffsetX = x, m_nTextOffsetY = y; }
  void SetDragCallback(VQ_StaticDragCallback callback) { m_pDragCallback = callback; }

  // A line wider than the width is shortened with "..." (lines of fewer than
  // four characters stay).
  static std::string ShortenLine(CDC* dc, const std::string& line, int width);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  void DrawLines(CDC* dc, const RECT& client);

  bool m_bCaptureParent = false, m_bWhiteHighlight = false, m_bBlack = false, m_bSolid = false,
       m_bHasBackground = false, m_bUseWindowStyle = false;
  VQ_StaticDragCallback m_pDragCallback = nullptr;
  DWORD m_dwFlags = 0;
  std::unique_ptr<CDC> m_pMemDC;
  std::unique_ptr<CBitmap> m_pBitmap, m_pParentBitmap;
  SIZE m_BitmapSize{};
  char m_szText[256] = {};
  bool m_bParentCaptured = false;
  COLORREF m_crText = 0, m_crFill = RGB(128, 128, 128);
  std::unique_ptr<CDIB> m_pBackground;
  int m_nCommandId = -1;
  int m_nFontHeight = 0;
  HWND m_hNotify = nullptr;
  int m_nTextOffsetX = 1, m_nTextOffsetY = 0;
  bool m_bFrame = false;
  COLORREF m_crFrame = 0;
  bool m_bDragging = false;
  bool m_bDragCursor = false;
  DWORD m_dwAlignment = 0;
  CFont m_font;
  bool m_bInitialised = false;
};
