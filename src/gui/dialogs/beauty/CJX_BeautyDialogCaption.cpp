// The skinned dialog's caption: text drawn with a bitmap font in active and
// inactive colours, and up to four skinned caption buttons.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fonts/CJXTexFontMapper.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/dialogs/beauty/BeautyDialogInternal.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/regions/WindowAlignment.h"

namespace beauty_dialog_caption_impl {

// Visible child of the static class that notifies its parent.
constexpr DWORD kCaptionButtonStyle = 0x50000100;
// The longest caption text read from a window.
constexpr int kCaptionTextMax = 127;
// Pixels kept free above and below a caption's text, and left of it.
constexpr int kCaptionTextGap = 2;
constexpr int kCaptionTextMargin = 8;

std::string WindowTextOf(HWND window) {
  char text[kCaptionTextMax + 1] = {};
  ::GetWindowText(window, text, sizeof(text));
  return text;
}

// A caption button at the placeholder rectangle (from the client's right and
// top edges); null when its window cannot be made.
CJX_UniButton* MakeCaptionButton(CJX_BeautyDialog* dialog, const RECT& client, int fromRight, int width) {
  auto* button = new CJX_UniButton();
  RECT r{client.right - fromRight, client.top + 5, client.right - fromRight + width, client.top + 15};
  const UINT id = static_cast<UINT>(FindFreeControlId(dialog));
  if (!button->Create("", kCaptionButtonStyle, r, dialog, id)) {
    delete button;
    return nullptr;
  }
  // Without this the button knows neither its id nor the dialog, and a click
  // reaches no listener; a skin template may initialise it again.
  button->InitButton(id, "", 0);
  button->AddListener(static_cast<CJX_UniButtonListener*>(dialog), 0);
  return button;
}

// Rows [*top, *bottom) of the caption band at column x of a painted ground,
// whose rows [0, pieceBottom) are the skin's caption piece: the run of rows
// around the piece's middle in its colour (a picture's shading of a step or
// two counts as the same colour). A run too short to be a band (a shaded
// piece) leaves the whole piece.
void BandRun(HDC ground, int x, int pieceBottom, LONG* top, LONG* bottom) {
  constexpr int kSameColour = 12;  // summed channel difference
  if (pieceBottom <= 0) return;
  const int middle = pieceBottom / 2;
  const COLORREF band = ::GetPixel(ground, x, middle);
  auto same = [&](int y) {
    const COLORREF c = ::GetPixel(ground, x, y);
    return std::abs(GetRValue(c) - GetRValue(band)) + std::abs(GetGValue(c) - GetGValue(band)) +
               std::abs(GetBValue(c) - GetBValue(band)) <=
           kSameColour;
  };
  int first = middle, last = middle + 1;
  while (first > 0 && same(first - 1)) --first;
  while (last < pieceBottom && same(last)) ++last;
  if (2 * (last - first) < pieceBottom) return;
  *top = first;
  *bottom = last;
}

// The text's top and height in a caption band: the tallest height up to the
// font's whose ink (not the glyphs' cell, which may keep empty rows for
// descenders) leaves the gap above and below, the ink centred.
void PlaceByInk(const CJXTexFontMapper& font, int bandTop, int band, LONG* y, int* height) {
  const int room = std::max(1, band - 2 * kCaptionTextGap);
  int inkTop = 0, inkBottom = 1;
  int h = std::max(1, *height);
  for (; h > 1; --h) {
    font.GetInkRows(h, &inkTop, &inkBottom);
    if (inkBottom - inkTop <= room) break;
  }
  font.GetInkRows(h, &inkTop, &inkBottom);
  *height = h;
  *y = bandTop + std::max(0, (band - (inkBottom - inkTop)) / 2) - inkTop;
}

// A text at y of the given height whose ink leaves the gaps of the band
// [bandTop, bandBottom) (a caption control reaching below the caption band)
// moves to the band's middle; one inside stays where its control puts it.
void KeepInBand(const CJXTexFontMapper& font, int height, int bandTop, int bandBottom, LONG* y) {
  int inkTop = 0, inkBottom = height;
  font.GetInkRows(height, &inkTop, &inkBottom);
  const int band = bandBottom - bandTop, ink = inkBottom - inkTop;
  if (ink > band - 2 * kCaptionTextGap) return;  // no room to do better
  if (*y + inkTop >= bandTop + kCaptionTextGap && *y + inkBottom <= bandBottom - kCaptionTextGap) return;
  *y = bandTop + (band - ink) / 2 - inkTop;
}

int ButtonId(const CJX_UniButton* button) { return button && button->m_hWnd ? button->GetDlgCtrlID() : 0; }

// Places window directly left of reference, tops aligned.
void PlaceLeftOf(CJX_UniButton* window, CJX_UniButton* reference) {
  if (!window || !reference || !window->m_hWnd || !reference->m_hWnd) return;
  AlignWindowTo(window->m_hWnd, reference->m_hWnd, JXGUI_LEFT | JXGUI_TOP, JXGUI_RIGHT | JXGUI_TOP, false, nullptr,
                0);
}

}  // namespace beauty_dialog_caption_impl

bool CJX_BeautyDialog::ApplyCaptionFont(const CJXCaptionFontInfo* pInfo) {
  if (!pInfo) return false;
  DeleteCaptionFontMapper();
  m_pFontMapper = new CJXTexFontMapper();
  const char* font = pInfo->pszFontPath ? pInfo->pszFontPath : pInfo->szFontName;
  if (!m_pFontMapper->Load(font)) {
    DeleteCaptionFontMapper();
    return false;
  }
  m_pFontMapper->SetTextColor(pInfo->crActive);
  m_pFontMapper->SetBackgroundColor(pInfo->crBackground);
  // The record is kept; its path must outlive the caller's text.
  m_CaptionFont = *pInfo;
  if (pInfo->pszFontPath) {
    m_strCaptionFontPath = pInfo->pszFontPath;
    m_CaptionFont.pszFontPath = m_strCaptionFontPath.c_str();
  }
  if (!(pInfo->dwMode & JXBDLG_CFM_USEDIALOGTEXT)) {
    HWND control = m_hWnd ? ::GetDlgItem(m_hWnd, pInfo->nCaptionCtrlId) : nullptr;
    if (!control) return false;
    SetWindowText(beauty_dialog_caption_impl::WindowTextOf(control).c_str());
  }
  // The caption is drawn in the control's place: the control's own painting
  // would cover it (a box of its own text in the caption band).
  if (pInfo->dwMode & JXBDLG_CFM_ERASECTRLBKGND)
    if (HWND control = m_hWnd && pInfo->nCaptionCtrlId ? ::GetDlgItem(m_hWnd, pInfo->nCaptionCtrlId) : nullptr)
      ::ShowWindow(control, SW_HIDE);
  if ((pInfo->dwMode & JXBDLG_CFM_SETBACKGROUND) && pInfo->pBackgroundDib && m_hWnd) {
    const RECT& area = pInfo->rcCaptionArea;
    HDC client = ::GetDC(m_hWnd);
    CJXDCLayer picture(client, RECT{0, 0, area.right, area.bottom}, false);
    ::ReleaseDC(m_hWnd, client);
    if (picture.GetDC()) {
      beauty_dialog_impl::AttachedDC layer(picture.GetDC());
      pInfo->pBackgroundDib->DrawWithParams(&layer, &area, &pInfo->blitParams);
      m_pFontMapper->SetBackgroundLayer(picture.GetDC(), area);
      m_pFontMapper->SetDrawOptions(JXTFM_SCANBACKGROUND);
    }
  }
  return true;
}

int CJX_BeautyDialog::DrawCaptionText(CDC* pDC) {
  if (!m_pFontMapper || !m_hWnd) return 0;
  // Without a DC the caption goes straight onto the dialog's client area.
  HDC own = pDC ? nullptr : ::GetDC(m_hWnd);
  HDC dc = pDC ? pDC->GetSafeHdc() : own;
  std::string text = beauty_dialog_caption_impl::WindowTextOf(m_hWnd);
  POINT at = m_CaptionFont.ptText;
  int height = m_CaptionFont.nFontHeight;
  HWND control = m_CaptionFont.nCaptionCtrlId ? ::GetDlgItem(m_hWnd, m_CaptionFont.nCaptionCtrlId) : nullptr;
  CJXDCLayer ground;
  if (control) {
    using namespace beauty_dialog_caption_impl;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    ::GetWindowPlacement(control, &placement);
    const RECT& r = placement.rcNormalPosition;
    if (!(m_CaptionFont.dwMode & JXBDLG_CFM_USEDIALOGTEXT)) text = WindowTextOf(control);
    // The text sits in the caption band the control starts in, with room
    // above and below and a margin at the left edge.
    LONG bandTop = r.top;
    LONG bandBottom = r.top + std::max<LONG>(r.bottom - r.top, m_nCaptionBarHeight - r.top);
    // A skinned background brings a caption piece (the picture's top
    // border). A caption control without a place of its own leaves the
    // caption to it; one with a place keeps it, inside the piece's band.
    const int piece = CaptionPieceHeight();
    const bool inPiece = piece > 0 && r.top < piece;
    const bool placeless = r.bottom <= r.top;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    if (inPiece && placeless) bandBottom = piece;
    // The caption lies on the dialog's own background: a skin's caption band
    // shows through the control's place and between the letters, instead of
    // a box of one colour. Only the band (and the piece) is painted and read.
    const RECT area{0, inPiece ? 0 : bandTop, client.right,
                    std::min<LONG>(client.bottom, std::max<LONG>(bandBottom, inPiece ? piece : 0))};
    if (!(m_CaptionFont.dwMode & JXBDLG_CFM_SETBACKGROUND)) PaintCaptionGround(dc, client, area, &ground);
    at.x = std::max<LONG>(r.left, kCaptionTextMargin);
    // Inside the piece, its band is the run of rows in the colour of its
    // middle, between the frame's lines above it and the body below.
    LONG pieceTop = 0, pieceBottom = std::min<LONG>(piece, client.bottom);
    if (inPiece && ground.GetDC())
      BandRun(ground.GetDC(), std::clamp<int>(at.x, 0, std::max<int>(0, client.right - 1)),
              static_cast<int>(pieceBottom), &pieceTop, &pieceBottom);
    if (inPiece && placeless) {
      PlaceByInk(*m_pFontMapper, static_cast<int>(pieceTop), static_cast<int>(pieceBottom - pieceTop), &at.y,
                 &height);
    } else {
      const int band = static_cast<int>(bandBottom - bandTop);
      // A control shorter than the skin's band (the message box's title)
      // would shrink the text below the height asked for, though the band
      // around it has the room; KeepInBand then puts it in the band.
      int room = band - 2 * kCaptionTextGap;
      if (inPiece) room = std::max(room, static_cast<int>(pieceBottom - pieceTop) - 2 * kCaptionTextGap);
      height = std::max(1, std::min(height, room));
      at.y = r.top + std::max(0, (band - height) / 2);
      if (inPiece) KeepInBand(*m_pFontMapper, height, static_cast<int>(pieceTop), static_cast<int>(pieceBottom), &at.y);
    }
    if (ground.GetDC()) {
      if (m_CaptionFont.dwMode & JXBDLG_CFM_ERASECTRLBKGND)
        ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, ground.GetDC(), r.left, r.top, SRCCOPY);
      m_pFontMapper->SetBackgroundLayer(ground.GetDC(), RECT{0, 0, area.right, area.bottom});
      m_pFontMapper->SetDrawOptions(JXTFM_SCANBACKGROUND);
    }
  }
  int drawn = m_pFontMapper->TextOut(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()), height);
  if (own) ::ReleaseDC(m_hWnd, own);
  return drawn;
}

int CJX_BeautyDialog::CaptionPieceHeight() const {
  if (!m_pBackgroundDib || m_pBackgroundDib->IsEmpty() || !(m_dwSkinFlags & JXBDLG_FLG_GENERICDRAWING)) return 0;
  return std::max<int>(0, m_GenericBlitParams.rcBorders.top);
}

void CJX_BeautyDialog::PaintCaptionGround(HDC like, const RECT& client, const RECT& area, CJXDCLayer* ground) {
  if (!ground || client.right <= 0 || client.bottom <= 0 || area.bottom <= area.top) return;
  ground->Recreate(like, client, 255, false);
  HDC layerDC = ground->GetDC();
  if (!layerDC) return;
  ::IntersectClipRect(layerDC, area.left, area.top, area.right, area.bottom);
  // The kept picture of the background when the dialog has one of this size;
  // else the background painted afresh over the dialog's colour.
  const RECT* cached = m_pCachedBackground ? m_pCachedBackground->GetRect() : nullptr;
  if (cached && m_pCachedBackground->GetDC() && cached->right >= client.right && cached->bottom >= client.bottom) {
    ::BitBlt(layerDC, 0, 0, client.right, client.bottom, m_pCachedBackground->GetDC(), 0, 0, SRCCOPY);
    return;
  }
  const COLORREF colour = m_CaptionFont.crBackground != CLR_INVALID ? m_CaptionFont.crBackground
                          : m_crBackground != CLR_INVALID          ? m_crBackground
                                                                   : ::GetSysColor(COLOR_BTNFACE);
  beauty_dialog_impl::AttachedDC layer(layerDC);
  layer.FillSolidRect(&client, colour);
  PaintBackground(&layer, client);
}

void CJX_BeautyDialog::DeleteCaptionFontMapper() {
  delete m_pFontMapper;
  m_pFontMapper = nullptr;
}

void CJX_BeautyDialog::CreateCaptionButtons() {
  DeleteCaptionButtons();
  if (!m_hWnd) return;
  using beauty_dialog_caption_impl::MakeCaptionButton;
  RECT client;
  GetClientRect(&client);
  if (m_dwSkinFlags & JXBDLG_FLG_CLOSE_BUTTON) m_pCloseButton = MakeCaptionButton(this, client, 30, 10);
  if ((m_dwSkinFlags & JXBDLG_FLG_MAXIMIZE_BUTTON) && (m_dwSkinFlags & JXBDLG_FLG_RESTORE_BUTTON)) {
    m_pMaximizeButton = MakeCaptionButton(this, client, 40, 10);
    m_pRestoreButton = MakeCaptionButton(this, client, 40, 10);
  }
  if (m_dwSkinFlags & JXBDLG_FLG_MINIMIZE_BUTTON) m_pMinimizeButton = MakeCaptionButton(this, client, 50, 10);
}

void CJX_BeautyDialog::LayoutCaptionButtons() {
  if (!m_pCloseButton || !m_pCloseButton->m_hWnd || !m_hWnd) return;
  RECT client, button;
  GetClientRect(&client);
  m_pCloseButton->GetWindowRect(&button);
  int x = client.right - m_ptCaptionButtonOffset.x - (button.right - button.left);
  int y = client.top + m_ptCaptionButtonOffset.y;
  m_pCloseButton->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  using beauty_dialog_caption_impl::PlaceLeftOf;
  bool both = m_pMaximizeButton && m_pRestoreButton;
  if (both) {
    PlaceLeftOf(m_pMaximizeButton, m_pCloseButton);
    PlaceLeftOf(m_pRestoreButton, m_pCloseButton);
  }
  if (m_pMinimizeButton) PlaceLeftOf(m_pMinimizeButton, both ? m_pRestoreButton : m_pCloseButton);
}

void CJX_BeautyDialog::SetCaptionButtonOffset(const POINT* pOffset) {
  if (pOffset) m_ptCaptionButtonOffset = *pOffset;
}

bool CJX_BeautyDialog::GetCaptionButton(DWORD flag, CJX_UniButton** ppButton, UINT* pId) const {
  CJX_UniButton* button = nullptr;
  switch (flag) {
    case JXBDLG_FLG_CLOSE_BUTTON:
      button = m_pCloseButton;
      break;
    case JXBDLG_FLG_MAXIMIZE_BUTTON:
      button = m_pMaximizeButton;
      break;
    case JXBDLG_FLG_RESTORE_BUTTON:
      button = m_pRestoreButton;
      break;
    case JXBDLG_FLG_MINIMIZE_BUTTON:
      button = m_pMinimizeButton;
      break;
    default:
      return false;
  }
  if (!(m_dwSkinFlags & flag)) return false;
  if (ppButton) *ppButton = button;
  if (button && pId) *pId = static_cast<UINT>(beauty_dialog_caption_impl::ButtonId(button));
  return true;
}

void CJX_BeautyDialog::DeleteCaptionButtons() {
  CJX_UniButton** buttons[] = {&m_pCloseButton, &m_pMaximizeButton, &m_pRestoreButton, &m_pMinimizeButton};
  for (CJX_UniButton** button : buttons) {
    if (!*button) continue;
    (*button)->RemoveListener(static_cast<CJX_UniButtonListener*>(this));
    delete *button;
    *button = nullptr;
  }
}

void CJX_BeautyDialog::OnButtonClicked(CJX_Sender* sender, UINT, CPoint) {
  if (!sender || !m_hWnd) return;
  using beauty_dialog_caption_impl::ButtonId;
  const int id = sender->GetControlId();
  if (id != 0 && id == ButtonId(m_pCloseButton)) {
    PostMessage(WM_SYSCOMMAND, SC_CLOSE);
  } else if (id != 0 && id == ButtonId(m_pMaximizeButton)) {
    m_pMaximizeButton->ShowWindow(SW_HIDE);
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    if (m_pRestoreButton) m_pRestoreButton->ShowWindow(SW_SHOW);
    LayoutCaptionButtons();
  } else if (id != 0 && id == ButtonId(m_pRestoreButton)) {
    m_pRestoreButton->ShowWindow(SW_HIDE);
    SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    if (m_pMaximizeButton) m_pMaximizeButton->ShowWindow(SW_SHOW);
    LayoutCaptionButtons();
  } else if (id != 0 && id == ButtonId(m_pMinimizeButton)) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  } else {
    // Buttons marked as close buttons register this dialog as their listener.
    HWND item = ::GetDlgItem(m_hWnd, id);
    auto* button = dynamic_cast<CJX_UniButton*>(item ? CWnd::FromHandlePermanent(item) : nullptr);
    if (button && (button->GetButtonExtStyle() & JXB_XFLG_CLOSEBUTTON)) PostMessage(WM_SYSCOMMAND, SC_CLOSE);
  }
}

void CJX_BeautyDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialog::OnActivate(nState, pWndOther, bMinimized);
  if (m_pFontMapper) {
    m_pFontMapper->SetBackgroundColor(m_CaptionFont.crBackground);
    bool active = nState == WA_ACTIVE || nState == WA_CLICKACTIVE;
    m_pFontMapper->SetTextColor(active ? m_CaptionFont.crActive : m_CaptionFont.crInactive);
    DrawCaptionText(nullptr);
  }
  DesignerFireActivate(nState, pWndOther, bMinimized);
}
