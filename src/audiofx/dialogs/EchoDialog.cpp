/*
 * Runs the echo and reverb dialog and keeps its edits, sliders and diagram showing the same
 * values. Input from the edits, sliders and buttons ends in a setter, which limits the value,
 * stores it, writes the reverb record if it is concerned and hands that to the mixer. The delay,
 * intensity and mode setters then refresh the controls and invalidate the diagram. The echo record
 * is filled only while the diagram is painted, so a repaint is part of the data path. A file-wide
 * flag stops the dialog's own text updates from coming back as user input. The end of the file
 * holds the master's echo record and the hooks through which the host opens these windows.
 */
#include "audiofx/dialogs/EchoDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnitOps.h"
#include "audiofx/dialogs/ChainDialog.h"
#include "audiofx/dialogs/PlugInProperties.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackHelpers.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace {

// A COLORREF is laid out as 0x00BBGGRR; pure greens read the same in either order, while a mixed
// colour such as the tail's goes through RGB.
constexpr COLORREF kGrid = 0x008000;
constexpr COLORREF kBright = 0x00FF00;
constexpr COLORREF kTailColour = RGB(255, 200, 0);

// Guards the edits against the change notes their own updates send.
class Updating {
 public:
  // The earlier state is remembered, so a guard made inside another one's life puts back true and
  // the outer guard still holds.
  explicit Updating(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Updating() { flag_ = was_; }
  Updating(const Updating&) = delete;
  Updating& operator=(const Updating&) = delete;

 private:
  bool& flag_;
  bool was_;
};

// One flag for all instances of the dialog; OnCommand reads it before it takes an EN_CHANGE.
bool g_updating = false;

// Mixes each channel linearly, 0 giving a and 1 giving b. The sum is never negative for opacities
// from 0 to 1, so adding 0.5 before the cast rounds to the nearest step.
COLORREF Blend(COLORREF a, COLORREF b, double opacity) {
  auto mix = [opacity](int x, int y) { return static_cast<int>(x + (y - x) * opacity + 0.5); };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// LineTo leaves out its end point: a line from 350 to 350 - h covers h pixels, and equal ends draw
// nothing.
void VLine(HDC dc, int x, int fromY, int toY) {
  ::MoveToEx(dc, x, fromY, nullptr);
  ::LineTo(dc, x, toY);
}

}  // namespace

// The record's level runs 0 ... 32767 for 0 ... 100 %; 16383 is 50 %.
int32_t CEcho::IntensityOfLevel(int32_t level) { return (level + 1) * 100 / 32768; }

// The smallest level that reads back as the intensity.
int32_t CEcho::LevelOfIntensity(int32_t intensity) {
  // Rounds up, then takes off the one that IntensityOfLevel adds. For 50 %: (1638400 + 99) / 100 -
  // 1 = 16383, and 16384 * 100 / 32768 is 50 again. Intensity 0 would give -1, hence the lower
  // limit.
  return std::max((intensity * 32768 + 99) / 100 - 1, 0);
}

// Either record may be null: without an echo record the fields keep their initial zeros, and
// without a reverb record the room and tone controls have no effect.
CEcho::CEcho(CWnd* parent, EchoRecord* echo, ReverbState* reverb, ProjektInfo* projekt)
    : CDialog(IDD, parent), m_pEcho(echo), m_pReverb(reverb), m_pProjekt(projekt) {
  if (m_pEcho) {
    m_nIntensity = IntensityOfLevel(m_pEcho->er_Level);
    m_nDelay = m_pEcho->er_Delay;
    // The mode is added to kFirstMode to find its radio button, so it must stay within the five
    // ids from 502 to 506.
    m_nMode = std::clamp(m_pEcho->er_Mode, 0, 4);
  }
  // The state before the first change, for OnCancel.
  if (m_pReverb) m_Saved = *m_pReverb;
}

void CEcho::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kIntensityEdit, m_nIntensity);
  // The edit accepts more than the slider, which ends at 100; in reverb mode SetIntensity cuts the
  // value to 100.
  DDV_MinMaxInt(pDX, m_nIntensity, 0, 200);
  DDX_Text(pDX, kDelayEdit, m_nDelay);
  DDV_MinMaxInt(pDX, m_nDelay, 0, 10000);
}

// The bars are inverted, with the greatest value at thumb 0: in a range of 2000, thumb 500 reads
// 1500. If the bar is missing, info stays zeroed and the answer is 0.
int32_t CEcho::SliderValue(int id) const {
  HWND bar = ::GetDlgItem(m_hWnd, id);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_POS;
  ::GetScrollInfo(bar, SB_CTL, &info);
  return info.nMax - info.nPos;
}

BOOL CEcho::OnInitDialog() {
  // Must come before the edits are first filled, or their change notes would run the setters on
  // values that are not all in place.
  Updating hold(g_updating);
  CDialog::OnInitDialog();
  RECT r{};
  GetWindowRect(&r);
  // Only widens a narrower window; height and position stay.
  if (r.right - r.left < 387) SetWindowPos(nullptr, 0, 0, 387, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  ::CheckDlgButton(m_hWnd, kFirstMode, BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kFirstMode + m_nMode, BST_CHECKED);
  // The delay is the divisor of the BPM below and of the reverb curve in DrawDiagram, so 0 is not
  // let through. 500 ms shows as 120.000.
  if (m_nDelay <= 0) m_nDelay = 1;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", 60000.0 / m_nDelay);
  ::SetDlgItemText(m_hWnd, kBpmEdit, text);
  SetInvertedScrollRange(::GetDlgItem(m_hWnd, kDelaySlider), DelayRange(), m_nDelay);
  SetInvertedScrollRange(::GetDlgItem(m_hWnd, kIntensitySlider), 100, m_nIntensity);
  if (m_pReverb) {
    // Both sliders run against their quantity: 10 ... 50 ms becomes 40 ... 0, so 20 ms stands at
    // 30, and a damping of 0.75 stands at 25. The clamps hold only the sliders in range; the edits
    // below show the record's own values.
    m_nRoomValue = std::clamp(static_cast<int32_t>(std::lround(50.0 - m_pReverb->rv_RoomSizeMs)), 0, 40);
    m_nToneValue = std::clamp(static_cast<int32_t>(std::lround(100.0 - m_pReverb->rv_DampingFactor * 100.0)), 0, 100);
    SetInvertedScrollRange(::GetDlgItem(m_hWnd, kRoomSlider), 40, m_nRoomValue);
    SetInvertedScrollRange(::GetDlgItem(m_hWnd, kToneSlider), 100, m_nToneValue);
    std::snprintf(text, sizeof text, "%.0f", m_pReverb->rv_RoomSizeMs);
    ::SetDlgItemText(m_hWnd, kRoomEdit, text);
    std::snprintf(text, sizeof text, "%.2f", m_pReverb->rv_DampingFactor);
    ::SetDlgItemText(m_hWnd, kToneEdit, text);
  }
  UpdateData(FALSE);
  return TRUE;
}

// Writing the edits sends change notes that would lead back here through OnCommand and the
// setters, hence the guard. The invalidated area brings a WM_PAINT, in which DrawDiagram stores
// the values in the echo record; without it the record would lag behind the controls.
void CEcho::ShowValues() {
  Updating hold(g_updating);
  UpdateData(FALSE);
  SetInvertedScrollPos(::GetDlgItem(m_hWnd, kDelaySlider), DelayRange(), m_nDelay);
  SetInvertedScrollPos(::GetDlgItem(m_hWnd, kIntensitySlider), 100, m_nIntensity);
  RECT area = kDiagram;
  ::InvalidateRect(m_hWnd, &area, FALSE);
}

void CEcho::HandToMixer() {
  if (m_pReverb) InitReverb(m_pProjekt, m_pReverb);
}

void CEcho::SetDelay(int32_t delay, bool fromEdit) {
  if (fromEdit) {
    delay = std::max(delay, 0);
    // Typed delays are cut to the slider's range, so 5000 becomes 2000 in the echo modes but stays
    // in reverb mode. The echo modes accept 0 here; DrawDiagram raises it to 1.
    delay = m_nMode == kReverb ? std::clamp(delay, 1, 10000) : std::min(delay, 2000);
  } else if (m_nMode == kReverb) {
    delay = std::max(delay, 1);
  }
  m_nDelay = delay;
  if (m_nMode == kReverb && m_pReverb) {
    // In reverb mode the delay control stands for the reverb time.
    m_pReverb->rv_ReverbTimeMs = static_cast<float>(m_nDelay);
    HandToMixer();
  }
  ShowValues();
}

void CEcho::SetIntensity(int32_t intensity) {
  if (m_nMode == kReverb) intensity = std::clamp(intensity, 0, 100);
  m_nIntensity = intensity;
  if (m_nMode == kReverb && m_pReverb) {
    // More intensity means less dry sound: 30 % leaves a gain of 0.7. The clamp above keeps the
    // gain between 0 and 1.
    m_pReverb->rv_DryGain = 1.0f - static_cast<float>(m_nIntensity) / 100.0f;
    HandToMixer();
  }
  ShowValues();
}

// Sets the dialog's own values for the new mode; the reverb record is not written here, but by the
// next change of a value.
void CEcho::SetMode(int32_t mode) {
  m_nMode = mode;
  if (mode == kReverb) {
    m_nIntensity = 30;
    if (m_pReverb) m_nDelay = static_cast<int32_t>(m_pReverb->rv_ReverbTimeMs);
  } else {
    if (mode == kTrackDelay) m_nIntensity = 100;
    m_nDelay = std::min(m_nDelay, 2000);
  }
  // DelayRange depends on m_nMode, so the range is set anew once the mode is stored; ShowValues
  // moves only the thumb.
  SetInvertedScrollRange(::GetDlgItem(m_hWnd, kDelaySlider), DelayRange(), m_nDelay);
  ShowValues();
}

void CEcho::SetRoomFromSlider(int32_t value) {
  m_nRoomValue = value;
  if (!m_pReverb) return;
  // The inverse of the mapping in OnInitDialog: 0 gives 50 ms, 30 gives 20 ms and 40 gives 10 ms.
  m_pReverb->rv_RoomSizeMs = static_cast<float>(40 - value + 10);
  HandToMixer();
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", m_pReverb->rv_RoomSizeMs);
  Updating hold(g_updating);
  ::SetDlgItemText(m_hWnd, kRoomEdit, text);
}

void CEcho::SetToneFromSlider(int32_t value) {
  m_nToneValue = value;
  if (!m_pReverb) return;
  // 25 gives 0.75, and the top value 100 gives 0.
  m_pReverb->rv_DampingFactor = static_cast<float>((100 - value) * 0.01);
  HandToMixer();
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", m_pReverb->rv_DampingFactor);
  Updating hold(g_updating);
  ::SetDlgItemText(m_hWnd, kToneEdit, text);
}

void CEcho::TakeRoomEdit() {
  if (!m_pReverb) return;
  char text[32] = {};
  ::GetDlgItemText(m_hWnd, kRoomEdit, text, sizeof text);
  double room = std::atof(text);
  // A value out of range is replaced by 20, not moved to the nearer limit: 60 becomes 20, as does
  // text without a number, which atof reads as 0.
  if (room < 10.0 || room > 50.0) room = 20.0;
  m_pReverb->rv_RoomSizeMs = static_cast<float>(room);
  HandToMixer();
  // The record keeps fractions that the controls round away: 12.4 stays 12.4 there, while the
  // slider goes to 38 and the edit shows 12.
  m_nRoomValue = static_cast<int32_t>(std::lround(50.0 - room));
  SetInvertedScrollPos(::GetDlgItem(m_hWnd, kRoomSlider), 40, m_nRoomValue);
  std::snprintf(text, sizeof text, "%.0f", room);
  Updating hold(g_updating);
  ::SetDlgItemText(m_hWnd, kRoomEdit, text);
}

void CEcho::TakeToneEdit() {
  if (!m_pReverb) return;
  char text[32] = {};
  ::GetDlgItemText(m_hWnd, kToneEdit, text, sizeof text);
  double tone = std::atof(text);
  // As with the room, a value out of range falls back to the default: 0 and 1.5 both become 0.75.
  if (tone < 0.01 || tone > 1.0) tone = 0.75;
  m_pReverb->rv_DampingFactor = static_cast<float>(tone);
  HandToMixer();
  m_nToneValue = static_cast<int32_t>(std::lround(100.0 - tone * 100.0));
  SetInvertedScrollPos(::GetDlgItem(m_hWnd, kToneSlider), 100, m_nToneValue);
  std::snprintf(text, sizeof text, "%.2f", tone);
  Updating hold(g_updating);
  ::SetDlgItemText(m_hWnd, kToneEdit, text);
}

void CEcho::TakeBpmEdit() {
  char text[32] = {};
  ::GetDlgItemText(m_hWnd, kBpmEdit, text, sizeof text);
  // The lower limit also covers empty text, which reads as 0 and would divide by zero. 120 BPM
  // gives 500 ms; 130 gives 461, as the cast drops the fraction.
  const double bpm = std::max(1.0, std::atof(text));
  SetDelay(static_cast<int32_t>(60000.0 / bpm), false);
}

BOOL CEcho::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Delay and intensity follow each keystroke. Room, tone and BPM wait until the edit loses the
  // focus, so that a half-typed number is not replaced by a default.
  if (code == EN_CHANGE && !g_updating && (id == kDelayEdit || id == kIntensityEdit)) {
    char text[32] = {};
    ::GetDlgItemText(m_hWnd, id, text, sizeof text);
    const int32_t value = std::atoi(text);
    if (id == kDelayEdit) {
      SetDelay(value, true);
    } else {
      SetIntensity(value);
    }
    return TRUE;
  }
  if (code == EN_KILLFOCUS) {
    if (id == kBpmEdit) TakeBpmEdit();
    if (id == kRoomEdit) TakeRoomEdit();
    if (id == kToneEdit) TakeToneEdit();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case 260: SetDelay(1000, false); return TRUE;
      case 261: SetDelay(500, false); return TRUE;
      case 262: SetDelay(200, false); return TRUE;
      case 266: SetIntensity(95); return TRUE;
      case 267: SetIntensity(80); return TRUE;
      case 268: SetIntensity(50); return TRUE;
      case kTest:
        if (ProjektInfo* current = GetCurrentProject()) TogglePlayback(current);
        return TRUE;
      default:
        // The radio ids follow the order of Mode, so the offset is the mode. Other ids, OK and
        // Cancel among them, go on to CDialog.
        if (id >= kFirstMode && id <= kFirstMode + 4) {
          SetMode(id - kFirstMode);
          return TRUE;
        }
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Puts back just the four fields the setters write, so the rest of the record keeps its present
// contents, and hands the result to the mixer before the dialog closes.
void CEcho::OnCancel() {
  if (m_pReverb) {
    m_pReverb->rv_RoomSizeMs = m_Saved.rv_RoomSizeMs;
    m_pReverb->rv_ReverbTimeMs = m_Saved.rv_ReverbTimeMs;
    m_pReverb->rv_DryGain = m_Saved.rv_DryGain;
    m_pReverb->rv_DampingFactor = m_Saved.rv_DampingFactor;
    HandToMixer();
  }
  CDialog::OnCancel();
}

LRESULT CEcho::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL || message == WM_HSCROLL) {
    HWND bar = reinterpret_cast<HWND>(lParam);
    const int code = LOWORD(wParam), thumb = static_cast<int16_t>(HIWORD(wParam));
    // The window's own scroll messages carry no control handle; they get id 0 and are left to
    // CDialog.
    const int id = bar ? ::GetDlgCtrlID(bar) : 0;
    if (id == kDelaySlider) SetDelay(HandleInvertedScroll(code, thumb, bar, DelayRange(), m_nDelay), false);
    if (id == kIntensitySlider) SetIntensity(HandleInvertedScroll(code, thumb, bar, 100, m_nIntensity));
    if (id == kRoomSlider) SetRoomFromSlider(HandleInvertedScroll(code, thumb, bar, 40, m_nRoomValue));
    if (id == kToneSlider) SetToneFromSlider(HandleInvertedScroll(code, thumb, bar, 100, m_nToneValue));
    if (id) {
      RECT area = kDiagram;
      ::InvalidateRect(m_hWnd, &area, FALSE);
      return 0;
    }
  }
  if (message == WM_PAINT) {
    // The base class paints first, which validates the window; the diagram then goes over it
    // through a separate DC.
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    if (HDC dc = ::GetDC(m_hWnd)) {
      DrawDiagram(dc);
      ::ReleaseDC(m_hWnd, dc);
    }
    return result;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CEcho::DrawDiagram(HDC target) {
  if (m_nDelay <= 0) m_nDelay = 1;
  if (m_pEcho) {
    // Here the dialog's values reach the caller's echo record, so this must run even when the
    // picture would look the same.
    m_pEcho->er_Delay = m_nDelay;
    // A level the intensity already stands for is kept as it is, so a
    // level that is no whole percent survives an opening untouched.
    if (IntensityOfLevel(m_pEcho->er_Level) != m_nIntensity) m_pEcho->er_Level = LevelOfIntensity(m_nIntensity);
    m_pEcho->er_Mode = m_nMode;
  }
  const int width = kDiagram.right - kDiagram.left, height = kDiagram.bottom - kDiagram.top;
  // The diagram is built in a bitmap and copied in one step, so the cleared ground never shows on
  // the screen.
  HDC dc = ::CreateCompatibleDC(target);
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  // The layer's own coordinates are the dialog's, moved by the area's corner.
  ::SetViewportOrgEx(dc, -kDiagram.left, -kDiagram.top, nullptr);
  const RECT all = kDiagram;
  HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
  ::FillRect(dc, &all, face);
  // 400 pixels stand for ten seconds, so one second is 40 pixels and one pixel is 25 ms.
  const RECT black{40, 250, 440, 350};
  HBRUSH blackBrush = ::CreateSolidBrush(RGB(0, 0, 0));
  ::FillRect(dc, &black, blackBrush);
  ::DeleteObject(blackBrush);
  HPEN grid = ::CreatePen(PS_SOLID, 1, kGrid);
  HGDIOBJ oldPen = ::SelectObject(dc, grid);
  for (int y : {250, 300, 349}) {
    ::MoveToEx(dc, 40, y, nullptr);
    ::LineTo(dc, 440, y);
  }
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  for (int k = 1; k <= 10; ++k) {
    const int x = 40 + 40 * k;
    // The black field ends before x = 440, so the tenth line moves in by one pixel.
    VLine(dc, std::min(x, 439), 250, 350);
    char label[4];
    std::snprintf(label, sizeof label, "%d", k);
    ::TextOut(dc, x - 5, 235, label, static_cast<int>(std::strlen(label)));
  }
  ::TextOut(dc, 10, 235, "Delay [s]", 9);
  ::TextOut(dc, 10, 295, "0 dB", 4);
  HPEN bright = ::CreatePen(PS_SOLID, 1, kBright);
  ::SelectObject(dc, bright);
  // The sound at time zero, two pixels wide and 50 high; the track delay mode shows the delayed
  // line alone.
  if (m_nMode != kTrackDelay) {
    VLine(dc, 40, 300, 350);
    VLine(dc, 41, 300, 350);
  }
  // 500 ms gives 20 pixels; 100 % gives a height of 50.
  const int e = m_nDelay * 40 / 1000;
  int h = m_nIntensity * 50 / 100;
  if ((m_nMode == kFeedback || m_nMode == kMultiTap) && e < 400) {
    static const double kTaps[5] = {0.9, 0.6, 0.4, 0.8, 0.2};
    const int tapStep = m_nDelay * 40 / 5000;
    // The extra pixel in the step keeps the loop moving when a delay below 25 ms gives e = 0.
    for (int x = 40 + e; x < 440 && h > 0; x += e + 1) {
      if (m_nMode == kFeedback) {
        VLine(dc, x, 350, 350 - h);
      } else {
        // The taps lie a fifth of the delay apart, going back from the echo: at 500 ms the first
        // echo stands at x = 60 and its taps at 56, 52, 48 and 44.
        for (int t = 0; t < 5; ++t) VLine(dc, x - t * tapStep, 350, 350 - static_cast<int>(kTaps[t] * h));
      }
      // Each echo is the intensity's share of the one before: at 50 % the heights are 25, 12, 6,
      // 3, 1, and 0 ends the loop. Above 100 % they grow, up to the field's height.
      h = std::min(m_nIntensity * h / 100, 100);
    }
  } else if (m_nMode == kReverb && m_nIntensity > 0) {
    // At 30 % the tail is RGB(77, 239, 0).
    const COLORREF blended = Blend(kBright, kTailColour, m_nIntensity / 100.0);
    HPEN tail = ::CreatePen(PS_SOLID, 1, blended);
    ::SelectObject(dc, tail);
    double m = 50.0;
    for (int x = 41; x <= 439 && m > 0; ++x) {
      VLine(dc, x, 350, 350 - static_cast<int>(m));
      // With r as elapsed time over reverb time, the height is (2 / (r + 1) - 1) * 50: 50 at the
      // start, 16 at half the time and 0 when the time is reached, where the loop ends. For 1000
      // ms that is 40 pixels.
      m = (2.0 / ((x + 1 - 40) * 25.0 / m_nDelay + 1.0) - 1.0) * 50.0;
    }
    ::SelectObject(dc, bright);
    ::DeleteObject(tail);
  } else if ((m_nMode == kOneDelay || m_nMode == kTrackDelay) && 40 + e < 440) {
    VLine(dc, 40 + e, 350, 350 - h);
  }
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(grid);
  ::DeleteObject(bright);
  ::SetViewportOrgEx(dc, 0, 0, nullptr);
  ::BitBlt(target, kDiagram.left, kDiagram.top, width, height, dc, 0, 0, SRCCOPY);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

// The dialog keeps the pointers and writes through them while it runs, so both records must
// outlive the call.
INT_PTR OpenReverbDialog(CWnd* parent, EchoRecord* echo, ReverbState* reverb, ProjektInfo* projekt) {
  CEcho dialog(parent, echo, reverb, projekt);
  return dialog.DoModal();
}

// A single record for the whole run of the program, so the echo settings are still there when the
// dialog opens again.
EchoRecord& MasterEchoRecord() {
  static EchoRecord record;
  return record;
}

void InstallPlugInWindows() {
  dxp::WindowHooks().openProperties = &OpenPlugInProperties;
  dxp::WindowHooks().closeProperties = &ClosePropertyWindow;
  dxp::WindowHooks().savePlacement = &SavePropertyPlacement;
  InstallChainDialogHooks();
  dxp::WindowHooks().openReverbDialog = [](ProjektInfo* projekt) {
    // Without a mixer for the project nothing opens. The dialog works directly on the mixer's own
    // reverb state.
    if (MixMaster* master = GetMixMaster(projekt)) OpenReverbDialog(nullptr, &MasterEchoRecord(), &master->mm_Reverb, projekt);
  };
}
