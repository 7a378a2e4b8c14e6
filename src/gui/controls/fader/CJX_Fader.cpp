/*
 * Keeps an integer value between two limits, changes it from mouse, wheel, timer and trackbar
 * messages, and paints it as a thumb, a bar or a revealed picture. RecalcGeometry derives the
 * track and thumb pixels from the value, and DragTo goes the other way from a fractional drag
 * position. Changes made by the user end in Notify, which tells the parent window, the linked
 * controls and the listeners. In jog mode the mouse only stretches one end of the thumb, and a
 * timer moves the value at a speed that grows with the stretch. Pixel fields are valid only after
 * RecalcGeometry, so painting and mouse presses start with it.
 */
#include "gui/controls/fader/CJX_Fader.h"

#include "core/log/JXTimerObject.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"

#include <algorithm>
#include <cmath>

namespace fader_impl {

// The colour key: pixels of this colour are left out when a thumb is drawn transparently, and the
// jog window uses it as its see-through background.
constexpr COLORREF kMagenta = 0x00FF00FF;
constexpr int kScrollThumbTrack = 5;     // SB_THUMBTRACK
constexpr int kScrollTop = 6;            // SB_TOP
constexpr int kScrollBottom = 7;         // SB_BOTTOM
constexpr int kScrollThumbPosition = 4;  // SB_THUMBPOSITION
// An even number, so that the zigzag ends at the same height at which it starts.
constexpr int kZigzagSegments = 50;
// The trackbar messages a fader answers with JXF_ACCEPT_TBMESSAGES.
constexpr UINT kTbmGetPos = 1024;
// These are offsets from WM_USER (1024), for example 1024 + 6 for setting the range.
constexpr UINT kTbmGetRangeMin = 1025;
constexpr UINT kTbmGetRangeMax = 1026;
constexpr UINT kTbmSetPos = 1029;
constexpr UINT kTbmSetRange = 1030;
constexpr UINT kTbmSetPageSize = 1045;
constexpr UINT kTbmGetPageSize = 1046;

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

bool HasPicture(const std::unique_ptr<CJX_DIB>& picture) { return picture && !picture->IsEmpty(); }

// Source y of DrawSection for rows [top, top + height) counted from the top.
int MemoryRow(const CJX_DIB& picture, int top, int height) {
  // Bottom-up pictures store their last row first: in one 100 rows high, the 20 rows from row 10
  // on start at memory row 100 - 30 = 70.
  return picture.IsBottomUp() ? picture.GetHeight() - (top + height) : top;
}

void DrawPart(CDC* dc, const CJX_DIB& picture, int x, int y, int sourceX, int sourceY, int width, int height,
              bool transparent) {
  // Callers may pass computed sizes that come out zero or negative, as the smart control does when
  // its picture is shorter than the span to show.
  if (width <= 0 || height <= 0) return;
  const int memoryRow = MemoryRow(picture, sourceY, height);
  if (transparent) {
    picture.DrawTransparentSection(dc, x, y, sourceX, memoryRow, width, height, kMagenta);
  } else {
    picture.DrawSection(dc, x, y, width, height, sourceX, memoryRow);
  }
}

void DrawWhole(CDC* dc, const CJX_DIB& picture, int x, int y, bool transparent) {
  DrawPart(dc, picture, x, y, 0, 0, picture.GetWidth(), picture.GetHeight(), transparent);
}

void Line(CDC* dc, int x0, int y0, int x1, int y1, COLORREF color) {
  // Lines one pixel wide, drawn as rectangles so that both ends are included
  // exactly as the pixel rows the bar frame needs.
  const int left = std::min(x0, x1);
  const int top = std::min(y0, y1);
  // Both ends count: a line from 3 to 3 is one pixel wide.
  const int width = std::abs(x1 - x0) + 1;
  const int height = std::abs(y1 - y0) + 1;
  dc->FillSolidRect(left, top, width, height, color);
}

}  // namespace fader_impl

// Everything the jog mode needs. PrepareJog makes it on first use, so m_pJog can be null even
// while m_bJog is set.
struct CJX_Fader::JogState {
  CJXHighPerformanceTimer timer;
  std::unique_ptr<CJX_LayeredWindow> window;
  CJX_DIB leftCap;
  CJX_DIB rightCap;
  CJX_DIB middle;
  bool jogging = false;
  bool stretchingLeft = false;
  CPoint thumbCorner;  // the thumb's top-left corner when grabbed
  int grabOffset = 0;  // the click's distance from the thumb's left edge
  // The thumb is cut into two end caps of these widths and a middle; only a press on the border
  // outside the middle starts a jog.
  CRect capInsets{5, 0, 5, 0};
  // The client width at the moment the jog state was made.
  int trackLength = 0;
  // How far the thumb's left edge has been pulled from thumbCorner, in pixels; negative to the
  // left.
  int displacement = 0;
  // The value with its fraction. m_nValue holds the whole part while a jog runs.
  double position = 0.0;
  double maximumSpeed = 0.0;
  double speed = 0.0;
  // Value units per pixel of trackLength; it has to be refreshed whenever the range changes.
  double scale = 0.0;
};

IMPLEMENT_DYNAMIC(CJX_Fader, CBaseCtrl)

BEGIN_MESSAGE_MAP(CJX_Fader, CBaseCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_TIMER()
ON_WM_CAPTURECHANGED()
ON_WM_ENABLE()
ON_WM_DESTROY()
ON_WM_NCHITTEST()
ON_MESSAGE(JXF_MSG_FORWARDED_WHEEL, OnForwardedWheel)
ON_MESSAGE(fader_impl::kTbmGetPos, OnTbGetPos)
ON_MESSAGE(fader_impl::kTbmGetRangeMin, OnTbGetRangeMin)
ON_MESSAGE(fader_impl::kTbmGetRangeMax, OnTbGetRangeMax)
ON_MESSAGE(fader_impl::kTbmSetPos, OnTbSetPos)
ON_MESSAGE(fader_impl::kTbmSetRange, OnTbSetRange)
ON_MESSAGE(fader_impl::kTbmSetPageSize, OnTbSetPageSize)
ON_MESSAGE(fader_impl::kTbmGetPageSize, OnTbGetPageSize)
END_MESSAGE_MAP()

CJX_Fader::CJX_Fader() {
  // Every slot gets an empty picture, so a non-null pointer does not mean that there is something
  // to draw; test IsEmpty as well.
  for (auto& picture : m_pPictures) picture = std::make_unique<CJX_DIB>();
  InitSkinBlitParams(&m_TrackParams);
  m_TrackParams.wType = static_cast<WORD>(JXF_GENERIC_HORIZONTAL);
  m_TrackParams.rcBorders = RECT{10, 0, 10, 0};
  m_TrackParams.dwModeLeft = JXDIB_IMG_TILEY;
  m_TrackParams.dwModeTop = JXDIB_IMG_TILEX;
  m_TrackParams.dwModeRight = JXDIB_IMG_TILEY;
  m_TrackParams.dwModeBottom = JXDIB_IMG_TILEX;
  m_TrackParams.wCenterMode = static_cast<WORD>(JXDIB_IMG_STRETCH);
  m_TrackParams.dwQuality = 1;
  InitSkinBlitParams(&m_ThumbParams);
  SetFlags(JXF_HORIZONTAL, JXF_DEFAULT_XFLAGS);
}

CJX_Fader::~CJX_Fader() {
  m_BackgroundCache.DeleteObject();
  for (auto& picture : m_pPictures) picture.reset();
  // The window reports its painting to this fader, so the fader signs off before the window is
  // destroyed with the jog state.
  if (m_pJog && m_pJog->window) m_pJog->window->RemoveListener(this);
  m_pJog.reset();
  for (auto& picture : m_pUnscaled) picture.reset();
}

// ---------------------------------------------------------------- configuration

void CJX_Fader::Initialize(int controlId, int maximum, int defaultValue, int value, CWnd* parent, uint32_t flags,
                           uint32_t extendedFlags) {
  m_pParent = parent;
  m_nControlId = controlId;
  // The flags come before the value, because SetValueInternal looks at m_bJog.
  SetFlags(flags, extendedFlags);
  m_nMaximum = maximum;
  // The minimum always goes back to 0 here. A range that starts elsewhere has to be set afterwards
  // with SetRange.
  m_nMinimum = 0;
  m_nRememberedValue = value;
  SetValueInternal(value);
  m_nDefaultValue = defaultValue;
  m_nPageSize = 10;
  if (GetSafeHwnd()) {
    // Small controls are forced to a height of 10 pixels and keep their width.
    if (m_dwFlags & JXF_SMALLCONTROL) {
      CRect window;
      GetWindowRect(&window);
      SetWindowPos(nullptr, 0, 0, window.Width(), 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The timer runs as long as the flag is set, also when nothing moves; InertStep returns at
    // once when the target is reached.
    if (m_dwFlags & JXF_INERT_FADER) {
      SetTimer(JXF_TIMER_INERT, JXF_INERT_INTERVAL_MS);
    } else {
      KillTimer(JXF_TIMER_INERT);
    }
    GetClientRect(&m_rcClient);
  }
}

void CJX_Fader::SetFlags(uint32_t flags, uint32_t extendedFlags) {
  m_dwFlags = flags;
  m_dwExtendedFlags = extendedFlags;
  // Copies of single bits for quick tests. EnableInput changes m_bInputDisabled without touching
  // m_dwFlags, so setting the flags again also resets the input state.
  m_bHorizontal = (flags & JXF_HORIZONTAL) != 0;
  m_bGadget = (flags & JXF_GADGETFADER) != 0;
  m_bJog = (flags & JXF_VAVEZE_FADER) != 0;
  m_bInputDisabled = (flags & JXF_DISABLE_USERINPUT) != 0;
  m_bSizeFromBitmap = (flags & JXF_SIZEFROMBITMAP) != 0;
  m_bSynchronousDrawing = (flags & JXF_SYNCHRONDRAWING) != 0;
  m_bWindowsBackground = (flags & JXF_WINDOWSBKG) != 0;
  m_bScanBackground = (flags & JXF_SCAN_BACKGRND) != 0;
  m_bSmartControl = (flags & JXF_SMART_CONTROL) != 0;
  m_bBackgroundCacheValid = false;
}

void CJX_Fader::SetRange(int minimum, int maximum, int defaultValue) {
  m_nMaximum = maximum;
  m_nMinimum = minimum;
  // The default is pulled into the range: limits of 0 and 50 with a default of 80 give 50. The
  // current value is not changed here.
  m_nDefaultValue = std::max(minimum, std::min(defaultValue, maximum));
  if (m_pJog && m_pJog->trackLength > 0) {
    m_pJog->scale = static_cast<double>(m_nMaximum - m_nMinimum) / m_pJog->trackLength;
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CJX_Fader::SetRangeEx(int minimum, int maximum, int defaultValue, int rememberedValue) {
  SetRange(minimum, maximum, defaultValue);
  m_nRememberedValue = std::max(minimum, std::min(rememberedValue, maximum));
}

bool CJX_Fader::SetRangeOnly(int minimum, int maximum) {
  // Unlike SetRange this refuses an empty or reversed range, and it leaves the default alone and
  // does not repaint.
  if (minimum >= maximum) return false;
  m_nMinimum = minimum;
  m_nMaximum = maximum;
  if (m_pJog && m_pJog->trackLength > 0) {
    m_pJog->scale = static_cast<double>(m_nMaximum - m_nMinimum) / m_pJog->trackLength;
  }
  return true;
}

bool CJX_Fader::SetDefaultValue(int value) {
  // A value outside the range is refused, not clamped, and the old default stays.
  if (value < m_nMinimum || value > m_nMaximum) return false;
  const bool changed = value != m_nDefaultValue;
  m_nDefaultValue = value;
  if (changed && fader_impl::HasPicture(m_pPictures[JXF_PIC_BACKGROUND_DEFAULT]) && GetSafeHwnd()) Invalidate(TRUE);
  return true;
}

void CJX_Fader::SetValue(int value, bool respectDragging, bool notify) { SetValueEx(value, notify, !respectDragging); }

void CJX_Fader::SetValueEx(int value, bool notify, bool force) {
  // While the user drags, values set from outside are dropped unless forced, so they do not pull
  // the thumb away from the mouse.
  if (m_bDragging && !force) return;
  value = std::max(m_nMinimum, std::min(value, m_nMaximum));
  // An unchanged value ends here without a notification, so a listener that sets the same value
  // again does not start a loop.
  if (value == m_nValue) return;
  SetValueInternal(value);
  m_nThumbPixel = ValueToPixel(m_nValue);
  if (GetSafeHwnd()) InvalidateRect(&m_rcClient, TRUE);
  if (notify) Notify(fader_impl::kScrollThumbPosition);
}

int CJX_Fader::GetValue() const {
  // Curve mode 1 bends only what callers see; m_nValue stays linear for drawing and dragging. With
  // limits 0 and 100, a value of 50 and an exponent of 2 this returns 100 * 0.5^2 = 25. An empty
  // range takes the base 0 instead of dividing by zero.
  if (m_nCurveMode != 1) return m_nValue;
  const double range = static_cast<double>(m_nMaximum) - m_nMinimum;
  const double base = range == 0.0 ? 0.0 : (m_nValue - static_cast<double>(m_nMinimum)) / range;
  return static_cast<int>(m_nMinimum + range * std::pow(base, static_cast<double>(m_fCurveExponent)));
}

int CJX_Fader::SetPageSize(int size) {
  const int previous = m_nPageSize;
  m_nPageSize = size;
  return previous;
}

COLORREF CJX_Fader::SetColor(int index, COLORREF color) {
  // The all-ones colour means "no colour": it is returned for a bad index, and passed in it only
  // asks for the current colour.
  if (index < 0 || index > 4) return static_cast<COLORREF>(-1);
  const COLORREF previous = m_crColors[index];
  if (color != static_cast<COLORREF>(-1)) m_crColors[index] = color;
  return previous;
}

CJX_DIB* CJX_Fader::EnsurePicture(int type) {
  if (!m_pPictures[type]) m_pPictures[type] = std::make_unique<CJX_DIB>();
  return m_pPictures[type].get();
}

const CJX_DIB* CJX_Fader::GetPicture(int type) const {
  if (type < 0 || type >= JXF_PIC_COUNT) return nullptr;
  return m_pPictures[type].get();
}

bool CJX_Fader::SetPicture(int type, const CJX_DIB* source, const RECT* part) {
  if (type < 0 || type >= JXF_PIC_COUNT) return false;
  if (part) {
    // A part must lie inside the source. When it does not, the old picture and the old part are
    // kept.
    if (!source || part->left < 0 || part->top < 0 || part->right > source->GetWidth() ||
        part->bottom > source->GetHeight()) {
      return false;
    }
    m_rcParts[type] = *part;
  }
  CJX_DIB* picture = EnsurePicture(type);
  picture->Free();
  if (m_pUnscaled[type]) m_pUnscaled[type]->Free();
  // A null source is a valid way to clear the picture.
  if (!source) return true;

  // Without a part in this call, the one remembered for this type is used; an empty one means the
  // whole source.
  RECT cut = m_rcParts[type];
  if (cut.right <= cut.left || cut.bottom <= cut.top) cut = RECT{0, 0, source->GetWidth(), source->GetHeight()};
  // Generated pictures are built at the window's size from borders and a tiled middle. That
  // applies to the background and, for gadget faders, to the types from JXF_PIC_THUMB on; the
  // others are plain cuts.
  const bool generated = (m_dwFlags & JXF_GENERIC_GRAPHICS) != 0 &&
                         (type == JXF_PIC_BACKGROUND || (m_bGadget && type >= JXF_PIC_THUMB));
  const bool ok = generated ? GeneratePicture(picture, source, cut) : picture->CreateFromRect(source, &cut) != 0;
  if (!ok) return false;

  if (type == JXF_PIC_BACKGROUND && m_bSizeFromBitmap && GetSafeHwnd()) {
    SetWindowPos(nullptr, 0, 0, picture->GetWidth(), picture->GetHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(&m_rcClient);
  }
  // Only the normal thumb sets the thumb's size. The default, blinking and disabled variants are
  // drawn into the same rectangle.
  if (type == JXF_PIC_THUMB) SetThumbSize(picture->GetWidth(), picture->GetHeight());
  return true;
}

bool CJX_Fader::LoadPictureFromResource(int type, const char* resourceName) {
  if (type < 0 || type >= JXF_PIC_COUNT || !resourceName) return false;
  CJX_DIB* picture = EnsurePicture(type);
  if (!picture->LoadFromResource(resourceName)) return false;
  // The whole resource becomes the part. The picture is used as loaded, without the generating
  // step of SetPicture.
  m_rcParts[type] = RECT{0, 0, picture->GetWidth(), picture->GetHeight()};
  if (type == JXF_PIC_BACKGROUND && m_bSizeFromBitmap && GetSafeHwnd()) {
    SetWindowPos(nullptr, 0, 0, picture->GetWidth(), picture->GetHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(&m_rcClient);
  }
  if (type == JXF_PIC_THUMB) SetThumbSize(picture->GetWidth(), picture->GetHeight());
  return true;
}

void CJX_Fader::SetTrackGeneric(const RECT* borders, int genericMode) {
  JXSkinBlitParams params = m_TrackParams;
  // A mode of 0 keeps the current type, and null borders keep the current borders.
  if (genericMode != 0) params.wType = static_cast<WORD>(genericMode);
  if (borders) params.rcBorders = *borders;
  m_TrackParams = params;
}

void CJX_Fader::SetBlitParams(const JXSkinBlitParams* params, bool thumb) {
  if (!params) return;
  (thumb ? m_ThumbParams : m_TrackParams) = *params;
}

void CJX_Fader::SetThumbSize(int width, int height) {
  m_nThumbWidth = width;
  m_nThumbHeight = height;
}

void CJX_Fader::GetThumbSize(int* width, int* height) const {
  if (width) *width = m_nThumbWidth;
  if (height) *height = m_nThumbHeight;
}

void CJX_Fader::SetThumbSizePercent(float percent) {
  // Only gadget faders can draw a thumb of any length; the others show their thumb picture in its
  // own size.
  if (!m_bGadget) return;
  percent = std::max(0.0f, std::min(percent, 100.0f));
  m_fThumbSizePercent = percent;
  if (GetSafeHwnd()) GetClientRect(&m_rcClient);
  const int available = m_bHorizontal ? m_rcClient.Width() - m_rcThumbMargins.left - m_rcThumbMargins.right
                                      : m_rcClient.Height() - m_rcThumbMargins.top - m_rcThumbMargins.bottom;
  // At least 10 pixels are kept so that the thumb can still be grabbed. In a client width of 220
  // with margins of 10 and 10, 25 percent gives 50 pixels, while 2 percent would give 4 and
  // becomes 10.
  const int length = std::max(10, static_cast<int>(percent * available / 100.0f));
  if (m_bHorizontal) {
    m_nThumbWidth = length;
  } else {
    m_nThumbHeight = length;
  }
}

void CJX_Fader::SetThumbMargins(int left, int top, int right, int bottom) {
  m_rcThumbMargins = CRect(left, top, right, bottom);
  if (!m_bGadget) return;
  if (GetSafeHwnd()) GetClientRect(&m_rcClient);
  if (m_bHorizontal) {
    // Margins can only shorten the thumb: with 100 pixels and margins of 20 and 20, a thumb of 80
    // shrinks to 60, and one of 40 stays.
    m_nThumbWidth = std::min(m_nThumbWidth, m_rcClient.Width() - left - right);
  } else {
    m_nThumbHeight = std::min(m_nThumbHeight, m_rcClient.Height() - top - bottom);
  }
}

void CJX_Fader::EnableInput(bool enable, bool redraw) {
  const bool disabled = !enable;
  const bool changed = disabled != m_bInputDisabled;
  m_bInputDisabled = disabled;
  // The repaint is needed because a disabled fader may have a thumb picture of its own.
  if (redraw && changed && GetSafeHwnd()) Invalidate(TRUE);
}

CSize CJX_Fader::GetClientSize() const { return CSize(m_rcClient.Width(), m_rcClient.Height()); }

void CJX_Fader::SetCurve(int mode, float exponent) {
  m_nCurveMode = static_cast<int16_t>(mode);
  m_fCurveExponent = exponent;
}

void CJX_Fader::EnableSnap(bool enable, int step, int distance) {
  // A step of zero or less switches snapping off, since Snap divides by it.
  m_bSnapEnabled = enable && step > 0;
  m_nSnapStep = step;
  m_nSnapDistance = distance;
}

void CJX_Fader::SetThumbFrame(bool enable, int penStyle, int width, COLORREF color) {
  m_bThumbFrame = enable;
  m_nThumbFramePenStyle = penStyle;
  m_nThumbFrameWidth = width;
  m_crThumbFrame = color;
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void CJX_Fader::SetBlink(bool blink, unsigned intervalMs) {
  if (!GetSafeHwnd()) return;
  if (blink) {
    SetTimer(JXF_TIMER_BLINK, intervalMs);
  } else {
    KillTimer(JXF_TIMER_BLINK);
    // The blink state is reset, otherwise a fader stopped in the "on" phase would keep showing the
    // blink picture.
    m_bBlinkState = false;
    Invalidate(TRUE);
  }
}

void CJX_Fader::ShowThumb(bool visible) {
  m_bThumbVisible = visible;
  if (GetSafeHwnd()) Invalidate(TRUE);
}

bool CJX_Fader::IsJogging() const { return m_pJog && m_pJog->jogging; }

CJX_LayeredWindow* CJX_Fader::GetJogWindow() const { return m_pJog ? m_pJog->window.get() : nullptr; }

void CJX_Fader::SetValue(float value, int, int) {
  // This overload cuts the fraction (7.9 becomes 7) and stores the value directly: no clamping, no
  // look at a running drag and no notification.
  SetValueInternal(static_cast<int>(value));
  if (GetSafeHwnd()) Invalidate(TRUE);
}

double CJX_Fader::GetNumericValue() { return static_cast<double>(GetValue()); }

void CJX_Fader::SetValueInternal(int value) {
  m_nValue = value;
  // With a position of 41.6, storing 41 leaves 41.6 in place, while storing 45 replaces it with
  // 45.
  if (m_bJog && m_pJog) {
    // Keep the fraction a jog has gathered while it still stands for this
    // value, so that slow jog speeds add up instead of being cut off.
    if (static_cast<int>(m_pJog->position) != value) m_pJog->position = value;
  }
}

// ---------------------------------------------------------------- template

bool CJX_Fader::ApplyControlTemplate(CWnd* dialog, int controlId, const CJXFaderTemplate* record) {
  // The order of the steps matters. The window must exist before anything that measures or resizes
  // it, the blit parameters and flags must be set before SetPicture generates pictures with them,
  // and the range must follow Initialize. A false return can leave earlier steps done.
  if (!dialog || !record) return false;
  const uint32_t options = record->dwOptions;
  if (options & JXF_OPT_SUBCLASS) {
    // The item is looked up first, so a missing one fails before any subclassing is tried.
    if (!dialog->GetDlgItem(controlId)) return false;
    if (!SubclassDlgItem(static_cast<UINT>(controlId), dialog)) return false;
  }
  if (options & JXF_OPT_CREATE) {
    if (!Create(nullptr, record->dwStyle, record->rcWindow, dialog, static_cast<UINT>(controlId))) return false;
  }
  if ((options & JXF_OPT_STYLEEX) && GetSafeHwnd()) ModifyStyleEx(0, record->dwStyleEx);
  if ((options & JXF_OPT_MOVEWINDOW) && GetSafeHwnd()) {
    const RECT& r = record->rcWindow;
    SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (options & JXF_OPT_PREGENERIC) SetTrackGeneric(&record->rcGenericOffset, static_cast<int>(record->dwGenericType));
  if (options & JXF_OPT_PREGENERICSTRUCT) SetBlitParams(&record->bpBackground, false);
  if (options & JXF_OPT_PREGENERICSTRUCT_THUMB) SetBlitParams(&record->bpThumb, true);
  if (options & JXF_OPT_INIT) {
    Initialize(controlId, record->nMax, record->nDefault, record->nValue, dialog, record->dwFlags,
               record->dwExtendedFlags);
  }
  // After Initialize, which sets the minimum to 0, and before the pictures, because the generated
  // vertical default mark is placed by the range and the default value.
  if (options & JXF_OPT_SETRANGE) SetRange(record->nMin, record->nMax, record->nDefault);
  struct PictureOption {
    uint32_t option;
    int type;
    const JXFaderPicture* picture;
  };
  // The background comes first: it may resize the window, and generated thumbs are built from the
  // client size.
  const PictureOption pictures[] = {
      {JXF_OPT_BKGDIB, JXF_PIC_BACKGROUND, &record->background},
      {JXF_OPT_BKGDEF, JXF_PIC_BACKGROUND_DEFAULT, &record->backgroundDefault},
      {JXF_OPT_THUMBDIB, JXF_PIC_THUMB, &record->thumb},
      {JXF_OPT_THUMBDEF, JXF_PIC_THUMB_DEFAULT, &record->thumbDefault},
      {JXF_OPT_THUMBDIS, JXF_PIC_THUMB_DISABLED, &record->thumbDisabled},
  };
  for (const PictureOption& entry : pictures) {
    if (!(options & entry.option)) continue;
    // An empty placement stands for the whole picture.
    const RECT& r = entry.picture->rcPlacement;
    const bool whole = r.right <= r.left || r.bottom <= r.top;
    SetPicture(entry.type, entry.picture->pDib, whole ? nullptr : &r);
  }
  // After the thumb picture, which sets the thumb's size; the margins then shorten it where
  // needed.
  if (options & JXF_OPT_THUMBMARGINS) {
    const RECT& m = record->rcThumbMargins;
    SetThumbMargins(m.left, m.top, m.right, m.bottom);
  }
  return true;
}

// ---------------------------------------------------------------- geometry

int CJX_Fader::ValueToPixel(int value) const {
  // A range without extent would divide by zero, so the thumb is put at the end of the track.
  if (m_nMinimum == m_nMaximum) return m_nTrackEnd;
  // With a track from 10 to 110 and limits 0 and 50, the value 10 has the offset 20: pixel 30 in a
  // horizontal fader and pixel 90 in a vertical one, where values grow upwards.
  const double offset = static_cast<double>(m_nTrackEnd - m_nTrackStart) / (m_nMaximum - m_nMinimum) *
                        (static_cast<double>(value) - m_nMinimum);
  return m_bHorizontal ? m_nTrackStart + static_cast<int>(offset) : m_nTrackEnd - static_cast<int>(offset);
}

// Derives all pixel fields from the client area, the thumb size and the values. The track's start
// and end are positions of the thumb's centre, relative to the client area.
void CJX_Fader::RecalcGeometry() {
  if (GetSafeHwnd()) GetClientRect(&m_rcClient);
  const CRect& rc = m_rcClient;
  if (IsBarOrLevel()) {
    // Bars and levels have no thumb: the track is the whole length and the thumb rectangle is
    // empty. HitThumb therefore fails for them, and the mouse handlers ask IsBarOrLevel as well.
    m_nTrackStart = 0;
    m_nTrackEnd = m_bHorizontal ? rc.Width() : rc.Height();
  } else if (m_bHorizontal) {
    // The two halves are rounded differently so that odd thumbs fit exactly: 11 pixels wide in a
    // client width of 100 without margins, the centre runs from 5 to 94 and the thumb from 0..11
    // to 89..100.
    m_nTrackStart = m_rcThumbMargins.left + m_nThumbWidth / 2;
    m_nTrackEnd = rc.right - (m_nThumbWidth + 1) / 2 - m_rcThumbMargins.right - rc.left;
  } else {
    m_nTrackStart = m_rcThumbMargins.top + m_nThumbHeight / 2;
    m_nTrackEnd = rc.bottom - (m_nThumbHeight + 1) / 2 - m_rcThumbMargins.bottom - rc.top;
  }
  m_nThumbPixel = ValueToPixel(m_nValue);
  m_nDefaultPixel = ValueToPixel(m_nDefaultValue);
  if (IsBarOrLevel()) {
    m_rcThumb.SetRectEmpty();
  } else if (m_bHorizontal) {
    const int left = rc.left + m_nThumbPixel - m_nThumbWidth / 2;
    const int top = rc.top + (rc.Height() - m_nThumbHeight) / 2;
    m_rcThumb = CRect(left, top, left + m_nThumbWidth, top + m_nThumbHeight);
  } else {
    const int left = rc.left + (rc.Width() - m_nThumbWidth) / 2;
    const int top = rc.top + m_nThumbPixel - m_nThumbHeight / 2;
    m_rcThumb = CRect(left, top, left + m_nThumbWidth, top + m_nThumbHeight);
  }
}

bool CJX_Fader::HitThumb(CPoint point) const {
  if (m_rcThumb.PtInRect(point)) return true;
  CRect wide = m_rcThumb;
  // Very thin thumbs get 3 more pixels on both sides along the track, so a thumb 4 pixels wide can
  // be grabbed over 10.
  if (m_bHorizontal && m_rcThumb.Width() < 7) {
    wide.InflateRect(3, 0);
    return wide.PtInRect(point) != FALSE;
  }
  if (!m_bHorizontal && m_rcThumb.Height() < 7) {
    wide.InflateRect(0, 3);
    return wide.PtInRect(point) != FALSE;
  }
  return false;
}

int CJX_Fader::Snap(int value) const {
  if (!m_bSnapEnabled || m_nSnapStep <= 0) return value;
  // The steps count from the minimum, not from zero. The % operator takes the sign of its left
  // side, so a negative remainder is brought into 0..step-1.
  int remainder = (value - m_nMinimum) % m_nSnapStep;
  if (remainder < 0) remainder += m_nSnapStep;
  // Down to the step below when near it, else up to the step above when near
  // that one; never both, and never out of the range.
  if (remainder < m_nSnapDistance) {
    // With a minimum of 0, a step of 10 and a distance of 3, 12 goes down to 10, 18 goes up to 20
    // and 15 stays.
    value -= remainder;
  } else if (m_nSnapStep - remainder < m_nSnapDistance) {
    value += m_nSnapStep - remainder;
  }
  // Going up can pass the end: with a maximum of 99, 98 would become 100 and is cut to 99.
  return fader_impl::Clamp(value, m_nMinimum, m_nMaximum);
}

// Moves the thumb by the distance from the last mouse position and turns the new position into a
// value. It returns the scroll code for Notify. It relies on the track limits from the last
// RecalcGeometry.
int CJX_Fader::DragTo(UINT flags, int x, int y) {
  double movement;
  if (m_bHorizontal) {
    movement = x - m_nLastMouseX;
    // Bars and levels follow both axes: in a horizontal one moving up raises the value too, in a
    // vertical one moving right does.
    if (IsBarOrLevel()) movement += m_nLastMouseY - y;
  } else {
    movement = y - m_nLastMouseY;
    if (IsBarOrLevel()) movement += m_nLastMouseX - x;
  }
  if ((m_dwFlags & JXF_SHIFTACCURACY) && (flags & MK_SHIFT)) movement *= 0.1;
  m_nLastMouseX = x;
  m_nLastMouseY = y;

  // The position is kept as a double so that small moves add up: with Shift held, ten moves of one
  // pixel make one pixel.
  m_dDragPosition += movement;
  m_nThumbPixel = static_cast<int>(m_dDragPosition);
  int code = fader_impl::kScrollThumbTrack;
  if (m_nThumbPixel > m_nTrackEnd) {
    m_nThumbPixel = m_nTrackEnd;
    // The exact position is stopped at the end as well. Otherwise the mouse would first have to
    // come back by the distance it overshot before the thumb moved again.
    m_dDragPosition = m_nTrackEnd;
    // SB_BOTTOM stands for the maximum and SB_TOP for the minimum. A vertical track ends at its
    // minimum, so the codes are swapped there.
    code = m_bHorizontal ? fader_impl::kScrollBottom : fader_impl::kScrollTop;
  } else if (m_nThumbPixel < m_nTrackStart) {
    m_nThumbPixel = m_nTrackStart;
    m_dDragPosition = m_nTrackStart;
    code = m_bHorizontal ? fader_impl::kScrollTop : fader_impl::kScrollBottom;
  }

  int newValue;
  // A track without length cannot be divided into shares; the value is then the maximum.
  if (m_nTrackEnd == m_nTrackStart) {
    newValue = m_nMaximum;
  } else {
    // The reverse of ValueToPixel, taken from the fractional position. With a track from 10 to 110
    // and limits 0 and 50, position 60.5 gives a share of 25.25, which is 25 horizontally and 50 -
    // 25.25, cut to 24, vertically.
    const double share =
        static_cast<double>(m_nMaximum - m_nMinimum) * (m_dDragPosition - m_nTrackStart) / (m_nTrackEnd - m_nTrackStart);
    newValue = m_bHorizontal ? static_cast<int>(share + m_nMinimum) : static_cast<int>(m_nMaximum - share);
  }
  newValue = Snap(newValue);
  if (newValue != m_nValue) {
    if (m_dwFlags & JXF_INERT_FADER) {
      // An inert fader only notes its target here and lets the timer bring the value there. A
      // horizontal one takes its first step at once.
      m_nPendingValue = newValue;
      if (m_bHorizontal) InertStep();
    } else {
      SetValueInternal(newValue);
    }
  }
  return code;
}

// ---------------------------------------------------------------- value changes

void CJX_Fader::StepValue(int delta) {
  // At the end of the range the clamped value is the old one, so nothing is set or reported.
  const int newValue = fader_impl::Clamp(m_nValue + delta, m_nMinimum, m_nMaximum);
  if (newValue != m_nValue) SetValueEx(newValue, true, false);
}

void CJX_Fader::PageStep(int x, int y) {
  // Shift turns the page step into a fine step of one unit.
  const int step = GetKeyState(VK_SHIFT) < 0 ? 1 : m_nPageSize;
  int signedStep = 0;
  if (m_bHorizontal) {
    // A point within half a thumb length of the centre gives no step. Vertically the signs are
    // turned round, since a greater y means a lower value.
    if (x < m_nThumbPixel - m_nThumbWidth / 2) {
      signedStep = -step;
    } else if (x > m_nThumbPixel + m_nThumbWidth / 2) {
      signedStep = step;
    }
  } else {
    if (y > m_nThumbPixel + m_nThumbHeight / 2) {
      signedStep = -step;
    } else if (y < m_nThumbPixel - m_nThumbHeight / 2) {
      signedStep = step;
    }
  }
  CJX_Sender sender(this, m_nControlId);
  // The query lets a listener refuse the step before the value changes. The report after it is
  // fired also for a refused step or a step of 0.
  if (signedStep != 0 && FireFaderPageStepQuery(&sender, signedStep)) StepValue(signedStep);
  FireFaderPageStepped(&sender, signedStep);
}

void CJX_Fader::Notify(int code) {
  // Without the parent given to Initialize nobody is told, not even linked controls and listeners.
  if (!m_pParent) return;
  const UINT message = (!m_bHorizontal || (m_dwFlags & JXF_ALWAYS_VSCROLL)) ? WM_VSCROLL : WM_HSCROLL;
  // Parent and listeners get the value after the curve, not the raw m_nValue.
  const int value = GetValue();
  if (!(m_dwFlags & JXF_DISABLE_MESSAGES)) {
    // The high word of wParam has room for 16 bits only; the listeners below get the whole
    // integer.
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(value));
    const LPARAM lParam = reinterpret_cast<LPARAM>(GetSafeHwnd());
    // A sent message is handled by the parent before the fader goes on; a posted one arrives
    // later, when m_nValue may already have changed again.
    if (m_dwFlags & JXF_SEND_MESSAGES) {
      ::SendMessage(m_pParent->GetSafeHwnd(), message, wParam, lParam);
    } else {
      ::PostMessage(m_pParent->GetSafeHwnd(), message, wParam, lParam);
    }
  }
  NotifyLinked(this, 0, 0);
  CJX_Sender sender(this, m_nControlId);
  FireFaderValueChanged(&sender, value, message == WM_HSCROLL ? 1 : 0);
  // In jog mode each notification also refreshes the caps, the scale and the position, and the
  // first one creates the jog state.
  if (m_bJog) PrepareJog();
}

void CJX_Fader::InertStep() {
  const int distance = m_nPendingValue - m_nValue;
  // An arrived fader leaves without a notification; otherwise the running timer would report the
  // same value over and over.
  if (distance == 0) return;
  // A tenth of the way each step; the last few units one at a time, since a
  // tenth of them would round to nothing and the fader would never arrive.
  int step = static_cast<int>(0.1 * distance);
  // A distance of 57 gives a step of 5, while 9 would be cut to 0 and moves by 1.
  if (step == 0) step = distance > 0 ? 1 : -1;
  m_nValue += step;
  Notify(fader_impl::kScrollThumbPosition);
}

// ---------------------------------------------------------------- jog

double CJX_Fader::JogSpeed(int displacement, double scale, int trackLength, double maximumSpeed) {
  // Degenerate ranges and tracks have no speed (the formula would take the
  // logarithm of zero or divide by zero); a thumb that is not stretched
  // does not move.
  if (displacement == 0 || scale <= 0.0 || trackLength <= 3 || maximumSpeed * scale <= 0.0) return 0.0;
  // The speed grows exponentially: it is 1 when the pull is worth 3 value units and reaches the
  // maximum at a pull over the whole track when the scale is 1. With a track of 103, a scale of 1
  // and a maximum of 100, a pull of 3 pixels gives 1, 53 gives 10 and 103 gives 100.
  const double m = std::log(maximumSpeed * scale) / (scale * (trackLength - 3));
  const double o = std::fabs(std::trunc(displacement * scale));
  const double speed = std::exp(m * (o - 3.0));
  // The formula works on the absolute pull, so the direction is put back here.
  return displacement < 0 ? -speed : speed;
}

bool CJX_Fader::PrepareJog(const RECT* capInsets, const double* maximumSpeed) {
  if (!m_bJog) return false;
  if (!m_pJog) {
    auto jog = std::make_unique<JogState>();
    jog->window = std::make_unique<CJX_LayeredWindow>(this);
    // The colour key makes the magenta background of the window invisible, so that only the
    // stretched thumb shows.
    if (jog->window->IsLayered()) jog->window->SetAlphaAndColorKey(254, fader_impl::kMagenta);
    jog->window->ShowWindow(SW_HIDE);
    if (GetSafeHwnd()) GetClientRect(&m_rcClient);
    jog->trackLength = m_rcClient.Width();
    // By default the greatest speed equals the track length; a caller can replace it below.
    jog->maximumSpeed = jog->trackLength;
    m_pJog = std::move(jog);
  }
  JogState& jog = *m_pJog;
  jog.window->AddListener(static_cast<CJX_LayeredWindowListener*>(this));
  // Null arguments keep the insets and speed set earlier, as happens on the calls from Notify.
  if (capInsets) jog.capInsets = *capInsets;
  if (maximumSpeed) jog.maximumSpeed = *maximumSpeed;
  const CJX_DIB* thumb = m_pPictures[JXF_PIC_THUMB].get();
  if (thumb && !thumb->IsEmpty()) {
    // A thumb 30 pixels wide with insets of 5 is cut into the columns 0..5, 5..25 and 25..30. The
    // caps can then be moved apart while the middle stays in place.
    const int w = thumb->GetWidth();
    const int h = thumb->GetHeight();
    const RECT left{0, 0, jog.capInsets.left, h};
    const RECT right{w - jog.capInsets.right, 0, w, h};
    const RECT middle{jog.capInsets.left, 0, w - jog.capInsets.right, h};
    jog.leftCap.CreateFromRect(thumb, &left);
    jog.rightCap.CreateFromRect(thumb, &right);
    jog.middle.CreateFromRect(thumb, &middle);
  }
  jog.scale = jog.trackLength > 0 ? static_cast<double>(m_nMaximum - m_nMinimum) / jog.trackLength : 0.0;
  // The fraction is kept as long as its whole part is still the value, as in SetValueInternal.
  if (static_cast<int>(jog.position) != m_nValue) jog.position = m_nValue;
  return true;
}

void CJX_Fader::PlaceJogWindow() {
  if (!m_pJog || !m_pJog->window) return;
  JogState& jog = *m_pJog;
  // The value may have moved since the last paint, and the window is attached to the thumb's
  // current rectangle.
  RecalcGeometry();
  const int stretchedLeft = m_nLastMouseX - jog.grabOffset;  // where the thumb's left edge is pulled
  CRect area;
  if (jog.stretchingLeft) {
    // To the left the window reaches from the pulled edge to the inner side of the left cap. With
    // the thumb at 100, a cap of 5, a grab offset of 2 and the mouse at 62, it covers 60 to 105.
    // It never gets narrower than the cap.
    const int right = m_rcThumb.left + jog.capInsets.left;
    area = CRect(std::min(stretchedLeft, right - jog.capInsets.left), m_rcThumb.top, right, m_rcThumb.bottom);
  } else {
    // To the right it is mirrored: a thumb from 100 to 130, grabbed at offset 28 and pulled to
    // 168, gives a window from 125 to 170.
    const int left = m_rcThumb.right - jog.capInsets.right;
    area = CRect(left, m_rcThumb.top, std::max(stretchedLeft + m_rcThumb.Width(), left + jog.capInsets.right),
                 m_rcThumb.bottom);
  }
  ClientToScreen(&area);
  jog.window->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  jog.window->Invalidate(FALSE);
}

void CJX_Fader::JogTick() {
  if (!m_pJog || !m_pJog->jogging) return;
  JogState& jog = *m_pJog;
  const double seconds = jog.timer.Tick();
  jog.speed = JogSpeed(jog.displacement, jog.scale, jog.trackLength, jog.maximumSpeed);
  // The value moves by elapsed time, not by a fixed amount per tick, so late timer messages do not
  // slow the jog down.
  jog.position += seconds * jog.speed;
  // The position is stopped at the limits. If it ran on beyond them, a pull the other way would
  // have no effect until it came back.
  jog.position = std::max(static_cast<double>(m_nMinimum), std::min(jog.position, static_cast<double>(m_nMaximum)));
  // Forced, because a jog counts as a drag and the value would be refused otherwise. The
  // notification is left to the call below, which tells of each tick with the tracking code.
  SetValueEx(static_cast<int>(jog.position), false, true);
  jog.scale = jog.trackLength > 0 ? static_cast<double>(m_nMaximum - m_nMinimum) / jog.trackLength : 0.0;
  PlaceJogWindow();
  Notify(fader_impl::kScrollThumbTrack);
}

void CJX_Fader::EndJog() {
  // Both the button release and the loss of the capture come here; the second call finds no jog
  // and returns.
  if (!m_pJog || !m_pJog->jogging) return;
  JogState& jog = *m_pJog;
  jog.jogging = false;
  jog.displacement = 0;
  jog.speed = 0.0;
  if (GetSafeHwnd()) KillTimer(JXF_TIMER_JOG);
  if (jog.window) jog.window->ShowWindow(SW_HIDE);
  // The cap that was left out during the jog has to appear in the fader again.
  RedrawNow();
}

void CJX_Fader::OnLayeredWindowPaint(CJX_Sender* /*sender*/, CDC* dc, const RECT& rect) {
  if (!dc || !m_pJog) return;
  JogState& jog = *m_pJog;
  // The fader itself is painted first, so that it shows the current value and leaves out the cap
  // that this window draws.
  RedrawNow();
  const CRect window(rect);
  dc->FillSolidRect(&window, fader_impl::kMagenta);
  CRect area = window;
  if (jog.stretchingLeft) {
    // The moved cap goes to the outer edge of the window; what remains of the width is the
    // stretched part.
    if (!jog.leftCap.IsEmpty()) jog.leftCap.Draw(dc, window.left, window.top);
    area.left += jog.capInsets.left;
  } else {
    if (!jog.rightCap.IsEmpty()) jog.rightCap.Draw(dc, window.right - jog.capInsets.right, window.top);
    area.right -= jog.capInsets.right;
  }
  CJX_Sender sender(this, m_nControlId);
  // A listener that answers true has painted the stretched part itself. Otherwise it gets the
  // plain look below: two bars and a zigzag.
  if (FireFaderPaintThumb(&sender, dc, &area)) return;
  if (area.Width() <= 0) return;
  const int height = window.Height();
  dc->FillSolidRect(area.left, window.top + 2, 3, height - 4, RGB(0, 0, 0));
  dc->FillSolidRect(area.right - 3, window.top + 2, 3, height - 4, RGB(0, 0, 0));
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&pen);
  // Each corner is computed from the exact step, so rounding does not add up: with a width of 120
  // the step is 2.4, and corner 50 lies exactly at 120.
  const double step = static_cast<double>(area.Width()) / fader_impl::kZigzagSegments;
  dc->MoveTo(area.left, window.top + 3);
  for (int i = 1; i <= fader_impl::kZigzagSegments; ++i) {
    const int y = (i % 2 == 1) ? window.top + height - 3 : window.top + 3;
    dc->LineTo(area.left + static_cast<int>(step * i), y);
  }
  // The pen is taken out of the DC before it is destroyed at the end of the method.
  dc->SelectObject(oldPen);
}

// ---------------------------------------------------------------- pictures

bool CJX_Fader::GeneratePicture(CJX_DIB* target, const CJX_DIB* source, const RECT& part) {
  // Builds a picture of the window's size from a small source. The border pieces are copied as
  // they are, and the space between them is filled from a strip one pixel wide. The lengths come
  // from the current client area, so a window without extent has nothing to fill.
  if (!target || !source) return false;
  if (GetSafeHwnd()) GetClientRect(&m_rcClient);
  const int windowWidth = m_rcClient.Width();
  const int windowHeight = m_rcClient.Height();
  const RECT& b = m_TrackParams.rcBorders;
  const int il = b.left, it = b.top, ir = b.right, ib = b.bottom;
  const int L = part.left, T = part.top, R = part.right, B = part.bottom;
  const int interpolation = static_cast<int>(m_TrackParams.dwQuality);

  auto place = [&](const RECT& piece, int x, int y) {
    CJX_DIB cut;
    if (piece.right <= piece.left || piece.bottom <= piece.top) return;
    if (cut.CreateFromRect(source, &piece)) cut.CopyInto(target, x, y);
  };
  auto tile = [&](const RECT& piece, int width, int height, DWORD mode, int x, int y) {
    // Pieces or targets without extent are skipped, for example when the window is smaller than
    // its borders.
    if (width <= 0 || height <= 0 || piece.right <= piece.left || piece.bottom <= piece.top) return;
    CJX_DIB strip;
    if (strip.CreateScaled(source, &piece, width, height, mode, interpolation)) strip.CopyInto(target, x, y);
  };

  switch (m_TrackParams.wType) {
    case JXF_GENERIC_VERTICAL: {
      if (!target->Create(R - L, windowHeight, 24, 0)) return false;
      // The row just below the top border is repeated over the middle. With a window height of 200
      // and borders of 10 and 10 this fills 180 rows from row 10 on.
      tile(RECT{L, T + it, R, T + it + 1}, R - L, windowHeight - it - ib, JXDIB_IMG_TILEY, 0, it);
      place(RECT{L, T, R, T + it}, 0, 0);
      place(RECT{L, B - ib, R, B}, 0, windowHeight - ib);
      return true;
    }
    case JXF_GENERIC_VDEFAULT: {
      if (!target->Create(R - L, windowHeight, 24, 0)) return false;
      // In this type the side borders have another meaning: the right one is the height of the
      // default mark, and the left one is the mark's offset from the top of the source part.
      const int markHeight = ir;
      // A range without extent puts the mark at the bottom instead of dividing by zero.
      const int u = m_nMaximum == m_nMinimum
                        ? 0
                        : static_cast<int>(static_cast<int64_t>(m_nDefaultValue - m_nMinimum) *
                                           (windowHeight - markHeight) / (m_nMaximum - m_nMinimum));
      // With a window height of 200, a mark of 20 and a default in the middle of the range, u is
      // 90, so the mark covers the rows 90 to 110. The product above is taken in 64 bits so that
      // large ranges do not overflow.
      const int markBottom = windowHeight - u;
      const int markTop = markBottom - markHeight;
      tile(RECT{L, T + it, R, T + it + 1}, R - L, markTop - it, JXDIB_IMG_TILEY, 0, it);
      place(RECT{L, T + il, R, T + il + ir}, 0, markTop);
      // Below the mark the row just above the bottom border is repeated, so the track can look
      // different on the two sides of the mark.
      tile(RECT{L, B - ib - 1, R, B - ib}, R - L, windowHeight - ib - markBottom, JXDIB_IMG_TILEY, 0, markBottom);
      place(RECT{L, T, R, T + it}, 0, 0);
      place(RECT{L, B - ib, R, B}, 0, windowHeight - ib);
      return true;
    }
    case JXF_GENERIC_HORIZONTAL: {
      if (!target->Create(windowWidth, B - T, 24, 0)) return false;
      // The column just right of the left border is repeated between the borders. The height is
      // that of the source part, not of the window.
      tile(RECT{L + il, T, L + il + 1, B}, windowWidth - il - ir, B - T, JXDIB_IMG_TILEX, il, 0);
      place(RECT{L, T, L + il, B}, 0, 0);
      place(RECT{R - ir, T, R, B}, windowWidth - ir, 0);
      return true;
    }
    case JXF_GENERIC_GENERATE:
    case JXF_GENERIC_GENERATETILED: {
      int width = windowWidth;
      int height = windowHeight;
      // With JXF_SIZEFROMBITMAP the window follows the picture, so the size across the track comes
      // from the source and only the length from the window.
      if (m_bSizeFromBitmap) {
        if (m_bHorizontal) {
          height = B - T;
        } else {
          width = R - L;
        }
      }
      const DWORD edges[4] = {m_TrackParams.dwModeLeft, m_TrackParams.dwModeTop, m_TrackParams.dwModeRight,
                              m_TrackParams.dwModeBottom};
      // When no edge has a mode, null is passed instead of four zeros.
      const bool noEdges = edges[0] == 0 && edges[1] == 0 && edges[2] == 0 && edges[3] == 0;
      const DWORD mode = m_TrackParams.wType == JXF_GENERIC_GENERATETILED ? (JXDIB_IMG_TILEX | JXDIB_IMG_TILEY)
                                                                         : m_TrackParams.wCenterMode;
      return target->StretchWithBorders(source, &part, il, it, ir, ib, width, height, mode,
                                        noEdges ? nullptr : edges, interpolation) != 0;
    }
    default:
      // For an unknown type SetPicture fails too, and the picture it has already emptied stays
      // empty.
      return false;
  }
}

void CJX_Fader::RescalePicturesToClient() {
  const int width = m_rcClient.Width();
  const int height = m_rcClient.Height();
  auto rescale = [&](int type) {
    if (!m_pPictures[type]) return;
    // The companion is made only when a picture is first rescaled. SetPicture empties it, so that
    // a new picture does not meet the data of the old one.
    if (!m_pUnscaled[type]) m_pUnscaled[type] = std::make_unique<CJX_DIB>();
    ResizeControlBitmap(m_pUnscaled[type].get(), m_pPictures[type].get(), width, height, 1);
  };
  rescale(JXF_PIC_BACKGROUND);
  rescale(JXF_PIC_BACKGROUND_DEFAULT);
  // Other faders draw their thumb in the picture's own size, so only gadget thumbs follow the
  // window.
  if (m_bGadget) {
    rescale(JXF_PIC_THUMB);
    rescale(JXF_PIC_THUMB_DEFAULT);
    rescale(JXF_PIC_THUMB_BLINK);
    rescale(JXF_PIC_THUMB_DISABLED);
  }
}

// ---------------------------------------------------------------- painting

void CJX_Fader::RedrawNow() {
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

BOOL CJX_Fader::OnEraseBkgnd(CDC*) {
  // The paint covers the whole client area from its memory DC.
  return TRUE;
}

void CJX_Fader::CaptureParentBackground() {
  CWnd* parent = GetParent();
  if (!parent) return;
  CRect inParent;
  // The pixels are taken from the parent's DC, so the fader's rectangle has to be turned into the
  // parent's client coordinates first.
  GetWindowRect(&inParent);
  parent->ScreenToClient(&inParent);
  CDC* parentDc = parent->GetDC();
  if (!parentDc) return;
  m_BackgroundCache.DeleteObject();
  if (m_BackgroundCache.CreateCompatibleBitmap(parentDc, m_rcClient.Width(), m_rcClient.Height())) {
    CDC cacheDc;
    cacheDc.CreateCompatibleDC(parentDc);
    CBitmap* old = cacheDc.SelectObject(&m_BackgroundCache);
    cacheDc.BitBlt(0, 0, m_rcClient.Width(), m_rcClient.Height(), parentDc, inParent.left, inParent.top, SRCCOPY);
    // A bitmap can be selected into one DC at a time, and OnPaint selects this one again right
    // after the capture.
    cacheDc.SelectObject(old);
    GdiFlush();
    // Set only when the copy was made; otherwise the next paint tries again.
    m_bBackgroundCacheValid = true;
  }
  parent->ReleaseDC(parentDc);
}

void CJX_Fader::OnPaint() {
  // The paint DC is made before the early return below, because making it marks the window as
  // painted; without that Windows would keep sending paint messages.
  CPaintDC paintDc(this);
  GetClientRect(&m_rcClient);
  const int width = m_rcClient.Width();
  const int height = m_rcClient.Height();
  if (width <= 0 || height <= 0) return;
  CDC memory;
  memory.CreateCompatibleDC(&paintDc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&paintDc, width, height);
  // Everything is drawn into a bitmap and copied at the end in one go, so the window does not
  // flicker.
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  if (m_bScanBackground) {
    if (!m_bBackgroundCacheValid) CaptureParentBackground();
    if (m_bBackgroundCacheValid) {
      CDC cacheDc;
      cacheDc.CreateCompatibleDC(&paintDc);
      CBitmap* old = cacheDc.SelectObject(&m_BackgroundCache);
      memory.BitBlt(0, 0, width, height, &cacheDc, 0, 0, SRCCOPY);
      cacheDc.SelectObject(old);
    }
  }
  DrawContent(&memory);
  paintDc.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the memory DC, being declared after it, so it must be
  // deselected first.
  memory.SelectObject(oldBitmap);
}

void CJX_Fader::DrawContent(CDC* dc) {
  // Several methods store a value without updating the pixels, so the geometry is derived again
  // for each paint.
  RecalcGeometry();
  DrawTrack(dc);
  if (!m_bThumbHidden) DrawThumb(dc);
}

void CJX_Fader::DrawTrack(CDC* dc) {
  const CRect& rc = m_rcClient;
  const CJX_DIB* background = m_pPictures[JXF_PIC_BACKGROUND].get();
  // The system look goes before the bar, and the bar before the background picture; only one of
  // them is drawn.
  if (m_bWindowsBackground) {
    dc->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (m_bHorizontal) {
      // A dark and a light line side by side make the groove look sunken.
      const int y = rc.top + rc.Height() / 2;
      fader_impl::Line(dc, rc.left + m_nTrackStart, y, rc.left + m_nTrackEnd, y, shadow);
      fader_impl::Line(dc, rc.left + m_nTrackStart, y + 1, rc.left + m_nTrackEnd, y + 1, light);
    } else {
      const int x = rc.left + rc.Width() / 2;
      fader_impl::Line(dc, x, rc.top + m_nTrackStart, x, rc.top + m_nTrackEnd, shadow);
      fader_impl::Line(dc, x + 1, rc.top + m_nTrackStart, x + 1, rc.top + m_nTrackEnd, light);
    }
  } else if ((m_dwFlags & JXF_SMALLCONTROL) && m_bHorizontal) {
    DrawBar(dc);
  } else if (background && !background->IsEmpty()) {
    if (m_dwFlags & JXF_GENERIC_DRAWING) {
      background->DrawWithParams(dc, &rc, &m_TrackParams);
    } else {
      background->DrawStretched(dc, rc.left, rc.top, rc.Width(), rc.Height(), 0, 0, background->GetWidth(),
                                background->GetHeight(), SRCCOPY);
    }
  }
  // The default mark lies on top of any of the backgrounds, with its centre on the pixel of the
  // default value.
  const CJX_DIB* mark = m_pPictures[JXF_PIC_BACKGROUND_DEFAULT].get();
  if (mark && !mark->IsEmpty()) {
    if (m_bHorizontal) {
      fader_impl::DrawWhole(dc, *mark, rc.left + m_nDefaultPixel - mark->GetWidth() / 2,
                            rc.top + (rc.Height() - mark->GetHeight()) / 2, false);
    } else {
      fader_impl::DrawWhole(dc, *mark, rc.left + (rc.Width() - mark->GetWidth()) / 2,
                            rc.top + m_nDefaultPixel - mark->GetHeight() / 2, false);
    }
  }
}

void CJX_Fader::DrawBar(CDC* dc) {
  const CRect& rc = m_rcClient;
  const int width = rc.Width();
  const int height = rc.Height();
  // The thumb pixel can be older than the width, so it is limited to the window before rectangles
  // are made from it.
  const int pixel = std::max(0, std::min(m_nThumbPixel, width));
  const COLORREF frame =
      ((m_dwFlags & JXF_HILITE_ZERO) && m_nThumbPixel <= 1) ? m_crColors[3] : m_crColors[2];
  const bool atDefault = m_nValue == m_nDefaultValue;
  // Colour 1 marks a bar that stands at its default; set to "no colour" it leaves the normal fill.
  const COLORREF fill = (atDefault && m_crColors[1] != static_cast<COLORREF>(-1)) ? m_crColors[1] : m_crColors[0];
  // Fill and rest leave the frame's pixels free: with a width of 100 and pixel 40, the fill covers
  // the columns 1 to 39 and the rest 40 to 98.
  if (pixel > 1) dc->FillSolidRect(rc.left + 1, rc.top + 1, pixel - 1, height - 2, fill);
  const int restLeft = std::max(pixel, 1);
  if (width - 1 - restLeft > 0) dc->FillSolidRect(rc.left + restLeft, rc.top + 1, width - 1 - restLeft, height - 2, m_crColors[4]);
  fader_impl::Line(dc, rc.left, rc.top, rc.right - 1, rc.top, frame);
  fader_impl::Line(dc, rc.left, rc.bottom - 1, rc.right - 1, rc.bottom - 1, frame);
  fader_impl::Line(dc, rc.left, rc.top, rc.left, rc.bottom - 1, frame);
  fader_impl::Line(dc, rc.right - 1, rc.top, rc.right - 1, rc.bottom - 1, frame);
  // The line at the value is left out at the default and at pixel 0.
  if (!atDefault && m_nThumbPixel != 0) {
    const int x = rc.left + std::min(pixel, width - 1);
    fader_impl::Line(dc, x, rc.top, x, rc.bottom - 1, frame);
  }
}

void CJX_Fader::DrawThumbPicture(CDC* dc, const CJX_DIB* picture, bool transparent) {
  if (!picture || picture->IsEmpty()) return;
  const CRect& t = m_rcThumb;
  if (!m_bGadget) {
    fader_impl::DrawWhole(dc, *picture, t.left, t.top, transparent);
    return;
  }
  if (m_dwFlags & JXF_GENERIC_DRAWING) {
    // Work on a copy: the transparency of this call must not stay in the stored parameters.
    JXSkinBlitParams params = m_ThumbParams;
    if (transparent) {
      params.dwFlags |= JXDIB_IMG_FLAG_TRANSPARENT;
      params.crKey = fader_impl::kMagenta;
    } else {
      params.dwFlags &= ~JXDIB_IMG_FLAG_TRANSPARENT;
    }
    params.rcSource = RECT{0, 0, 0, 0};
    picture->DrawWithParams(dc, &t, &params);
    return;
  }
  // A thumb of any length from the two ends of its picture.
  const int pw = picture->GetWidth();
  const int ph = picture->GetHeight();
  if (m_bHorizontal) {
    // A thumb 61 pixels long from a picture of 100 takes the first 30 columns and then the last
    // 31, from column 69 on. The middle of the picture is left out, and both ends keep their
    // shape.
    const int first = t.Width() / 2;
    const int second = t.Width() - first;
    fader_impl::DrawPart(dc, *picture, t.left, t.top, 0, 0, std::min(first, pw), std::min(t.Height(), ph),
                         transparent);
    // A picture shorter than the half is drawn from its first column.
    const int sourceX = std::max(0, pw - second);
    fader_impl::DrawPart(dc, *picture, t.left + first, t.top, sourceX, 0, std::min(second, pw),
                         std::min(t.Height(), ph), transparent);
  } else {
    const int first = t.Height() / 2;
    const int second = t.Height() - first;
    fader_impl::DrawPart(dc, *picture, t.left, t.top, 0, 0, std::min(t.Width(), pw), std::min(first, ph),
                         transparent);
    const int sourceY = std::max(0, ph - second);
    fader_impl::DrawPart(dc, *picture, t.left, t.top + first, 0, sourceY, std::min(t.Width(), pw),
                         std::min(second, ph), transparent);
  }
}

void CJX_Fader::DrawThumb(CDC* dc) {
  const bool transparent = (m_dwFlags & JXF_TRANSPARENT_THUMB) != 0;
  if (m_bJog && m_pJog) {
    const JogState& jog = *m_pJog;
    const CRect& t = m_rcThumb;
    // The cap that is being pulled is drawn by the jog window, so the fader leaves it out while
    // the jog runs.
    const bool hideLeft = jog.jogging && jog.stretchingLeft;
    const bool hideRight = jog.jogging && !jog.stretchingLeft;
    if (!hideLeft && !jog.leftCap.IsEmpty()) fader_impl::DrawWhole(dc, jog.leftCap, t.left, t.top, transparent);
    if (!jog.middle.IsEmpty()) fader_impl::DrawWhole(dc, jog.middle, t.left + jog.capInsets.left, t.top, transparent);
    if (!hideRight && !jog.rightCap.IsEmpty()) {
      fader_impl::DrawWhole(dc, jog.rightCap, t.right - jog.capInsets.right, t.top, transparent);
    }
    DrawThumbFrame(dc);
    return;
  }
  if (!m_bThumbVisible) return;
  const CJX_DIB* thumb = m_pPictures[JXF_PIC_THUMB].get();
  if (m_bSmartControl) {
    // A smart control has no moving thumb: it uncovers the part of a full-size picture between the
    // default and the value. With the default at pixel 50 and the value at 80 it shows the columns
    // 50 to 79; at the default nothing is shown.
    if (!thumb || thumb->IsEmpty() || m_nDefaultPixel == m_nThumbPixel) return;
    const int from = std::min(m_nDefaultPixel, m_nThumbPixel);
    const int to = std::max(m_nDefaultPixel, m_nThumbPixel);
    if (m_bHorizontal) {
      const int right = std::min(to, thumb->GetWidth());
      fader_impl::DrawPart(dc, *thumb, m_rcClient.left + from, m_rcClient.top, from, 0, right - from,
                           std::min(thumb->GetHeight(), m_rcClient.Height()), transparent);
    } else {
      const int bottom = std::min(to, thumb->GetHeight());
      fader_impl::DrawPart(dc, *thumb, m_rcClient.left, m_rcClient.top + from, 0, from,
                           std::min(thumb->GetWidth(), m_rcClient.Width()), bottom - from, transparent);
    }
    return;
  }
  const CJX_DIB* disabled = m_pPictures[JXF_PIC_THUMB_DISABLED].get();
  // The disabled picture goes before the blink picture, that one before the default picture, and
  // the normal thumb is last. A variant without a picture is passed over.
  if (m_bInputDisabled && disabled && !disabled->IsEmpty()) {
    DrawThumbPicture(dc, disabled, true);
  } else {
    const CJX_DIB* picture = thumb;
    const CJX_DIB* blink = m_pPictures[JXF_PIC_THUMB_BLINK].get();
    const CJX_DIB* atDefault = m_pPictures[JXF_PIC_THUMB_DEFAULT].get();
    if (m_bBlinkState && blink && !blink->IsEmpty()) {
      picture = blink;
    } else if (m_nValue == m_nDefaultValue && atDefault && !atDefault->IsEmpty()) {
      picture = atDefault;
    }
    DrawThumbPicture(dc, picture, transparent);
  }
  DrawThumbFrame(dc);
}

void CJX_Fader::DrawThumbFrame(CDC* dc) {
  if (!m_bThumbFrame || m_rcThumb.IsRectEmpty()) return;
  CPen pen(m_nThumbFramePenStyle, m_nThumbFrameWidth, m_crThumbFrame);
  CPen* oldPen = dc->SelectObject(&pen);
  // The empty brush keeps the rectangle from painting over the thumb it frames.
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(&m_rcThumb);
  if (oldBrush) dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// ---------------------------------------------------------------- messages

void CJX_Fader::OnSize(UINT nType, int cx, int cy) {
  CBaseCtrl::OnSize(nType, cx, cy);
  // Without this flag the pictures keep the size they were set with.
  if (!(m_dwFlags & JXF_ENABLE_RESIZE)) return;
  m_rcClient.right = m_rcClient.left + cx;
  m_rcClient.bottom = m_rcClient.top + cy;
  m_bBackgroundCacheValid = false;
  // Faders with generic drawing scale their picture on each paint and need no rescaling. Sizes
  // below 2 pixels are skipped, so a collapsed window does not shrink the pictures to nothing.
  if (cx >= 2 && cy >= 2 && !(m_dwFlags & JXF_GENERIC_DRAWING)) RescalePicturesToClient();
}

void CJX_Fader::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  // The hit test works on the thumb rectangle, which may be older than the last change of the
  // value or the size.
  RecalcGeometry();
  if (!m_bInputDisabled) {
    if (HitThumb(point) || IsBarOrLevel()) {
      if (m_bJog && m_pJog) {
        CRect inner = m_rcThumb;
        inner.DeflateRect(m_pJog->capInsets.left, m_pJog->capInsets.top, m_pJog->capInsets.right,
                          m_pJog->capInsets.bottom);
        // Only the border around the thumb's middle starts a jog; a press on the middle is a
        // normal drag.
        if (m_rcThumb.PtInRect(point) && !inner.PtInRect(point)) {
          JogState& jog = *m_pJog;
          jog.jogging = true;
          jog.thumbCorner = m_rcThumb.TopLeft();
          jog.grabOffset = point.x - m_rcThumb.left;
          jog.displacement = 0;
          jog.speed = 0.0;
          jog.stretchingLeft = point.x < m_rcThumb.CenterPoint().x;
          SetTimer(JXF_TIMER_JOG, JXF_JOG_INTERVAL_MS);
          // The result is dropped: the call only starts the interval that the first JogTick
          // measures.
          jog.timer.Tick();
        }
      }
      // A jog counts as a drag too, which keeps values from outside away and brings the mouse
      // moves here.
      m_bDragging = true;
      SetCapture();
      m_nLastMouseX = point.x;
      m_nLastMouseY = point.y;
      // The drag starts at the thumb's centre, not at the click, so the thumb does not jump when
      // it is grabbed off centre.
      m_dDragPosition = m_nThumbPixel;
    } else {
      PageStep(point.x, point.y);
    }
  }
  // The button is reported also when input is disabled: 1 stands for pressed and 3, in
  // OnLButtonUp, for released.
  if (!(m_dwFlags & JXF_DISABLE_MESSAGES) && m_pParent) {
    ::PostMessage(m_pParent->GetSafeHwnd(), JXF_MSG_MOUSEBUTTON, 1, static_cast<LPARAM>(m_nControlId));
  }
  CJX_Sender sender(this, m_nControlId);
  FireFaderMouseButton(&sender, 1, m_nControlId);
  CBaseCtrl::OnLButtonDown(nFlags, point);
}

void CJX_Fader::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging && !m_bInputDisabled) {
    if (IsJogging()) {
      JogState& jog = *m_pJog;
      m_nLastMouseX = point.x;
      m_nLastMouseY = point.y;
      // The pull of the thumb's left edge: with the mouse at 62, a grab offset of 2 and the corner
      // at 100 it is -40. The value itself changes only in JogTick.
      jog.displacement = point.x - jog.grabOffset - jog.thumbCorner.x;
      jog.speed = JogSpeed(jog.displacement, jog.scale, jog.trackLength, jog.maximumSpeed);
      jog.stretchingLeft = jog.displacement < 0;
      PlaceJogWindow();
    } else {
      const int code = DragTo(nFlags, point.x, point.y);
      // Synchronous drawing paints the new position before anyone is notified; otherwise the paint
      // waits in the message queue while Notify runs.
      if (m_bSynchronousDrawing) {
        RedrawNow();
      } else {
        InvalidateRect(&m_rcClient, TRUE);
      }
      Notify(code);
    }
  }
  CBaseCtrl::OnMouseMove(nFlags, point);
}

void CJX_Fader::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    // The capture is given back even when input was switched off during the
    // drag, so that the mouse is never left held by the fader.
    const bool notify = !m_bInputDisabled;
    if (GetCapture() == this) ReleaseCapture();
    // The last notification has the code SB_THUMBPOSITION, by which the receiver can tell the end
    // of a drag from the moves before it.
    if (notify) Notify(fader_impl::kScrollThumbPosition);
    m_bDragging = false;
  }
  if (!(m_dwFlags & JXF_DISABLE_MESSAGES) && m_pParent) {
    ::PostMessage(m_pParent->GetSafeHwnd(), JXF_MSG_MOUSEBUTTON, 3, static_cast<LPARAM>(m_nControlId));
  }
  EndJog();
  CJX_Sender sender(this, m_nControlId);
  FireFaderMouseButton(&sender, 3, m_nControlId);
  CBaseCtrl::OnLButtonUp(nFlags, point);
}

void CJX_Fader::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (!m_bInputDisabled) {
    RecalcGeometry();
    // Windows sends a double-click message in place of the second press, so quick clicks beside
    // the thumb have to page here too.
    if (!HitThumb(point) && !IsBarOrLevel()) {
      PageStep(point.x, point.y);
    } else if (!(m_dwFlags & JXF_NO_DEFAULT_VALUE_VIA_DBL_CLICK)) {
      // A double click switches between the default and the last other value. With a default of 50
      // a fader at 30 goes to 50 and remembers 30; the next double click brings 30 back.
      if (m_nValue == m_nDefaultValue) {
        SetValueEx(m_nRememberedValue, true, false);
      } else {
        m_nRememberedValue = m_nValue;
        SetValueEx(m_nDefaultValue, true, false);
      }
    }
  }
  CBaseCtrl::OnLButtonDblClk(nFlags, point);
}

void CJX_Fader::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_dwFlags & JXF_INPUT_NOTIFICATION) {
    // Bit 14 tells that the key was already down. Repeats end here, so parent and listeners get
    // one message for each press.
    if (nFlags & 0x4000) return;  // auto-repeat
    if (!(m_dwFlags & JXF_DISABLE_MESSAGES) && m_pParent) {
      ::SendMessage(m_pParent->GetSafeHwnd(), WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
    }
    CJX_Sender sender(this, m_nControlId);
    FireFaderKeyDown(&sender, nChar, nRepCnt, nFlags);
  }
  CBaseCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CJX_Fader::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_dwFlags & JXF_INPUT_NOTIFICATION) {
    if (!(m_dwFlags & JXF_DISABLE_MESSAGES) && m_pParent) {
      ::SendMessage(m_pParent->GetSafeHwnd(), WM_KEYUP, nChar, MAKELPARAM(nRepCnt, nFlags));
    }
    CJX_Sender sender(this, m_nControlId);
    FireFaderKeyUp(&sender, nChar, nRepCnt, nFlags);
  }
  CBaseCtrl::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CJX_Fader::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case JXF_TIMER_JOG:
      JogTick();
      return;
    case JXF_TIMER_INERT:
      // The flag can be cleared through SetFlags while the timer still runs; only Initialize
      // starts and stops it.
      if (m_dwFlags & JXF_INERT_FADER) InertStep();
      return;
    case JXF_TIMER_BLINK:
      m_bBlinkState = !m_bBlinkState;
      InvalidateRect(&m_rcClient, TRUE);
      return;
    default:
      CBaseCtrl::OnTimer(nIDEvent);
  }
}

void CJX_Fader::OnCaptureChanged(CWnd* pWnd) {
  CBaseCtrl::OnCaptureChanged(pWnd);
  // Runs for every loss of the capture, also when another window takes it in the middle of a drag
  // and no button release arrives.
  m_bDragging = false;
  // A jog that lost the mouse would otherwise keep moving the value forever.
  EndJog();
}

void CJX_Fader::OnEnable(BOOL bEnable) {
  // Windows' own enabled state and the fader's input switch are kept in step, which also brings
  // the disabled thumb picture.
  EnableInput(bEnable != FALSE, true);
  CBaseCtrl::OnEnable(bEnable);
}

void CJX_Fader::OnDestroy() {
  m_bBackgroundCacheValid = false;
  CBaseCtrl::OnDestroy();
}

LRESULT CJX_Fader::OnNcHitTest(CPoint point) {
  // The static window under the fader lets the mouse through to its parent;
  // the fader takes it itself.
  const LRESULT hit = CBaseCtrl::OnNcHitTest(point);
  return hit == HTTRANSPARENT ? HTCLIENT : hit;
}

LRESULT CJX_Fader::OnForwardedWheel(WPARAM wParam, LPARAM) {
  // The delta is signed and only its sign counts: 240 moves as far as 120, by 10 units or, with
  // Shift, by 1.
  const short delta = static_cast<short>(LOWORD(wParam));
  const int step = GetKeyState(VK_SHIFT) < 0 ? 1 : 10;
  if (delta > 0) {
    StepValue(step);
  } else if (delta < 0) {
    StepValue(-step);
  }
  return 1;
}

LRESULT CJX_Fader::OnTbGetPos(WPARAM, LPARAM) {
  // Without the flag the trackbar messages go on to the default handling, as if the fader did not
  // know them.
  if (!(m_dwFlags & JXF_ACCEPT_TBMESSAGES)) return Default();
  return GetValue();
}

LRESULT CJX_Fader::OnTbGetRangeMin(WPARAM, LPARAM) {
  if (!(m_dwFlags & JXF_ACCEPT_TBMESSAGES)) return Default();
  return m_nMinimum;
}

LRESULT CJX_Fader::OnTbGetRangeMax(WPARAM, LPARAM) {
  if (!(m_dwFlags & JXF_ACCEPT_TBMESSAGES)) return Default();
  return m_nMaximum;
}

LRESULT CJX_Fader::OnTbSetPos(WPARAM, LPARAM lParam) {
  if (!(m_dwFlags & JXF_ACCEPT_TBMESSAGES)) return Default();
  // Not forced, so a position sent during a drag is ignored. The parent is notified as after a
  // move by the user.
  SetValueEx(static_cast<int>(lParam), true, false);
  return 1;
}

LRESULT CJX_Fader::OnTbSetRange(WPARAM, LPARAM lParam) {
  if (!(m_dwFlags & JXF_ACCEPT_TBMESSAGES)) return Default();
  // Both limits come packed in one lParam. A range that SetRangeOnly refuses leaves the old limits
  // in place.
  SetRangeOnly(static_cast<short>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam)));
  return 1;
}

LRESULT CJX_Fader::OnTbSetPageSize(WPARAM, LPARAM lParam) {
  if (!(m_dwFlags & JXF_ACCEPT_TBMESSAGES)) return Default();
  // The size takes effect with the next PageStep; nothing has to be repainted.
  m_nPageSize = static_cast<int>(lParam);
  return 1;
}

LRESULT CJX_Fader::OnTbGetPageSize(WPARAM, LPARAM) {
  if (!(m_dwFlags & JXF_ACCEPT_TBMESSAGES)) return Default();
  return m_nPageSize;
}
