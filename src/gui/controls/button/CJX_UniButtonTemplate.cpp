// Applying a button template record: the option bits, one by one, in the
// fixed order the skins rely on.
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"

// The window steps come first because the style and move steps need m_hWnd. A failure there
// returns before any later option is applied.
BOOL CJX_UniButton::ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXUniButtonTemplate* pTemplate) {
  if (!pDialog || !pTemplate) return FALSE;
  const CJXUniButtonTemplate& t = *pTemplate;
  const DWORD o = t.dwOptions;

  if (o & JXB_OPT_SUBCLASS) {
    // Checks that the dialog window exists and really has a control with this id before trying to
    // subclass it.
    if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
    SetParentWnd(pDialog);
  }
  if (o & JXB_OPT_CREATE) {
    // The parent is set before Create, so it is already known when messages arrive during window
    // creation. It stays set if Create fails.
    SetParentWnd(pDialog);
    if (!CWnd::Create("Button", "", t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
  }
  // Only adds extended style bits, since the remove mask is 0. Without a window, this step and the
  // move are skipped and the rest still runs.
  if ((o & JXB_OPT_STYLEEX) && m_hWnd) ModifyStyleEx(0, t.dwStyleEx);
  // The rectangle holds corners while SetWindowPos wants a size: left 10 and right 90 give a width
  // of 80. SWP_NOZORDER makes the null insert-after handle irrelevant.
  if ((o & JXB_OPT_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (o & JXB_OPT_PREGENERIC)
    SetGenericOffsets(t.rcGenericOffset.left, t.rcGenericOffset.top, t.rcGenericOffset.right,
                      t.rcGenericOffset.bottom, static_cast<uint16_t>(t.dwGenericType));
  if (o & JXB_OPT_PREGENERICSTRUCT) SetGenericDrawing(&t.bpGeneric);
  if (o & JXB_OPT_SETFONT) SetFonts(&t.lfFont, 0xF, false);
  if (o & JXB_OPT_TEXTOFFSET)
    SetTextOffsets(t.rcTextOffset.left, t.rcTextOffset.top, t.rcTextOffset.right, t.rcTextOffset.bottom);
  if (o & JXB_OPT_TEXTFORMAT) SetTextFormat(t.dwTextFormat);
  if (o & JXB_OPT_MINTEXTEXT) SetMinTextExtent(t.sizeMinTextExtent.cx, t.sizeMinTextExtent.cy);
  if (o & JXB_OPT_MAXTEXTEXT) SetMaxTextExtent(t.sizeMaxTextExtent.cx, t.sizeMaxTextExtent.cy);
  if (o & JXB_OPT_INIT)
    InitButtonBitmaps(nID, t.pStandardDib, t.pPressedDib, t.szText, t.dwFlags, nullptr, nullptr, t.pDisabledDib,
                      &t.rcPlacement, t.dwExtendedFlags);
  if (o & JXB_OPT_TEXTCOLOR) SetAllColors(t.crText, t.crPressed, t.crMouseOver, t.crHilite, t.crDisabled, false);
  if (o & JXB_OPT_MOUSEOVERSTATE) SetHiliteBitmap(t.pHiliteDib, &t.rcHilitePlacement);
  // A second source for the disabled picture besides the pDisabledDib given to InitButtonBitmaps;
  // with both options set, this call runs later.
  if (o & JXB_OPT_SETDISABLED) SetStateBitmap(JXB_DIB_DISABLED, t.pAltDisabledDib, &t.rcAltDisabledPlacement);
  if (o & JXB_OPT_SECONDDIB) SetStateBitmap(JXB_DIB_SECOND, t.pSecondDib, &t.rcSecondDibPlacement);
  if (o & JXB_OPT_THIRDDIB) SetStateBitmap(JXB_DIB_THIRD, t.pThirdDib, &t.rcThirdDibPlacement);
  if (o & JXB_OPT_MARKERDIB) SetStateBitmap(JXB_DIB_MARKER, t.pMarkerDib, &t.rcMarkerPlacement);
  if (o & JXB_OPT_SETMARKER)
    SetMarker(t.crMarker, t.rcMarker.left, t.rcMarker.top, t.rcMarker.right, t.rcMarker.bottom, t.dwMarkerStyle);
  if (o & JXB_OPT_BORDERSTYLE) {
    const auto& b = t.borderValues;
    SetFocusFrame(b.wStyle, b.rcInsets.left, b.rcInsets.top, b.rcInsets.right, b.rcInsets.bottom, b.wWidth,
                  b.nCornerWidth, b.nCornerHeight, b.nPenStyle, b.crColor);
  }
  // Also describes the focus frame; when both border options are set, this one is applied last.
  if (o & JXB_OPT_BORDERSTYLESTRUCT) {
    // The template's record names style, insets and colour; its other fields
    // are the record's zero defaults.
    JXButtonFocusFrameRecord frame;
    frame.wStyle = t.focusFrame.wStyle;
    frame.wWidth = 0;
    frame.rcFrame = t.focusFrame.rcInsets;
    frame.nCornerWidth = 0;
    frame.nCornerHeight = 0;
    frame.crColor = t.focusFrame.crColor;
    frame.nPenStyle = 0;
    SetFocusFrameStyle(&frame);
  }
  if (o & JXB_OPT_DISABLEDDIBS) SetDisabledBitmapIndexes(t.sDisabledDibIndex, t.sDisabledCheckedDibIndex);
  if (o & JXB_OPT_ANIMATIONDIBS) SetAnimationBitmapIndexes(t.sAnimationDibIndex, t.sAnimationHighlightDibIndex);
  if (o & JXB_OPT_SETANIMATION)
    SetAnimation(t.anAnimationType[0], t.anAnimationType[1], t.anAnimationType[2], t.anAnimationType[3], true);
  if (o & JXB_OPT_HANDLEKEYS) SetHandledKeys(t.dwHandledKeys);
  if (o & JXB_OPT_MULTIPLETEXTFORMATCONTROL) SetMultipleTextFormat(t.pMultiFormat);
  // Called even when no icon option is set. The five flags are positional (picture, index, offset,
  // animation, start), so a swapped pair would still compile.
  CJXAnimatedIconControl::ApplyIconTemplate(
      t, {(o & JXB_OPT_SETICONDIB) != 0, (o & JXB_OPT_SETICONINDEX) != 0, (o & JXB_OPT_SETICONOFFSET) != 0,
          (o & JXB_OPT_SETICONANIMATION) != 0, (o & JXB_OPT_STARTICONANIMATION) != 0});
  // TRUE means that the arguments were present and the requested window steps succeeded; the
  // setters above do not influence it.
  return TRUE;
}
