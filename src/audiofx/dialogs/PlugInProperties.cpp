/*
 * Builds and runs the modeless window in which a plug-in's controls are set, and opens, places and
 * closes such windows for a chain. OpenPlugInProperties stores the window in the plug-in's node;
 * WM_CLOSE saves the placement there, clears the pointer and destroys the window, which then
 * deletes itself. A moved slider goes through WindowProc to the plug-in under the chain's lock,
 * and ShowValue reads the value back, so the display follows what the plug-in reports.
 */
#include "audiofx/dialogs/PlugInProperties.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "core/text/ResString.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr DWORD kScrollHorz = 0;  // SBS_HORZ

// Null for a null node as well as for one without an open window, so callers need a single test.
CAMProperties* WindowOf(const dxp::PInNode* node) { return node ? static_cast<CAMProperties*>(node->window) : nullptr; }

// True when at least 20 by 20 pixels lie within the primary monitor's work area, so that enough of
// the window stays in reach to be dragged.
bool OnDesktop(const RECT& r) {
  RECT work{0, 0, 0, 0};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  RECT inside{};
  return ::IntersectRect(&inside, &r, &work) && inside.right - inside.left >= 20 && inside.bottom - inside.top >= 20;
}

}  // namespace

// The name is copied, so PreTranslateMessage can test it without reading the node.
CAMProperties::CAMProperties(dxp::PInNode* node, dxp::FilterGraph* chain)
    : CDialog(IDD, nullptr), m_pNode(node), m_pChain(chain), m_Name(node ? node->name : "") {}

// Height for the rows of one page, at least one and at most twelve: 5 controls give 5 * 24 + 8 =
// 128 pixels, 30 controls give 12 * 24 + 8 = 296.
int CAMProperties::PageHeight() const {
  const int rows = m_pNode && m_pNode->instance ? m_pNode->instance->ControlCount() : 0;
  return std::clamp(rows, 1, static_cast<int>(kRowsPerPage)) * kRowHeight + 8;
}

// A limit at or beyond half of FLT_MAX counts as open. An open top becomes four times the
// default's size, at least 10; an open bottom becomes the negated top or 0, whichever is lower. A
// default of 5 with both ends open gives -20 to 20.
void CAMProperties::SliderRange(const dxp::PInNode* node, int32_t port, float* low, float* high) {
  const dxp::ControlPortInfo& c = node->instance->Description().controls[static_cast<size_t>(port)];
  const float def = c.defaultValue;
  float hi = c.maximum >= FLT_MAX / 2 ? std::max(10.0f, 4.0f * std::fabs(def)) : c.maximum;
  float lo = c.minimum <= -FLT_MAX / 2 ? std::min(0.0f, -hi) : c.minimum;
  // ShowValue divides by the width of the range, so it must not be zero: 3 to 3 becomes 3 to 4.
  if (hi <= lo) hi = lo + 1.0f;
  *low = lo;
  *high = hi;
}

BOOL CAMProperties::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND presets = ::GetDlgItem(m_hWnd, kPresets);
  const std::vector<std::string> names = m_pNode->instance ? m_pNode->instance->PresetNames() : std::vector<std::string>{};
  // A plug-in with more than 128 presets gets an empty list, like one with none.
  if (!names.empty() && names.size() <= 128) {
    for (const std::string& name : names) {
      char text[128] = {};
      // The last byte stays zero, so a name of 128 characters or more is cut to 127 and still ends
      // properly.
      std::strncpy(text, name.c_str(), sizeof text - 1);
      ::SendMessage(presets, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    ::SendMessage(presets, CB_SETCURSEL, static_cast<WPARAM>(std::max(0, m_pNode->preset)), 0);
  }
  const int32_t controls = m_pNode->instance ? m_pNode->instance->ControlCount() : 0;
  // Rounded up: 12 controls make one page, 13 make two. Without controls there is still one, empty
  // page, as pages count from 1.
  m_pNode->pageCount = std::max(1, (controls + kRowsPerPage - 1) / kRowsPerPage);
  m_pNode->currentPage = 1;
  // The first page: nothing before it.
  ::EnableWindow(::GetDlgItem(m_hWnd, kBack), FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, kContinue), m_pNode->pageCount > 1);
  BuildPage();
  return TRUE;
}

// A step past the first or last page does nothing. The old page's controls are sought under the
// ids of all ports, of which only the shown ones have windows. They must go before BuildPage puts
// the next ones in the same places.
void CAMProperties::StepPage(int32_t step) {
  const int32_t page = m_pNode->currentPage + step;
  if (page < 1 || page > m_pNode->pageCount) return;
  // The page before goes; the new one takes its place.
  for (int32_t i = 0; m_pNode->instance && i < m_pNode->instance->ControlCount(); ++i)
    for (int base : {kFirstLabel, kFirstSlider, kFirstValue})
      if (HWND child = ::GetDlgItem(m_hWnd, base + i)) ::DestroyWindow(child);
  m_pNode->currentPage = page;
  BuildPage();
  ::EnableWindow(::GetDlgItem(m_hWnd, kBack), page > 1);
  ::EnableWindow(::GetDlgItem(m_hWnd, kContinue), page < m_pNode->pageCount);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Ids follow the port's number over all pages, while the height follows its row on this page: on
// page 2, port 13 gets slider id 4213 and y = 44 + 24 = 68.
void CAMProperties::BuildPage() {
  if (!m_pNode->instance) return;
  const dxp::PlugInDescription& d = m_pNode->instance->Description();
  HFONT font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  const int32_t first = (m_pNode->currentPage - 1) * kRowsPerPage;
  const int32_t end = std::min(m_pNode->instance->ControlCount(), first + kRowsPerPage);
  for (int32_t i = first; i < end; ++i) {
    const int y = 40 + 4 + (i - first) * kRowHeight;
    HWND label = ::CreateWindowEx(0, "Static", d.controls[static_cast<size_t>(i)].name.c_str(), WS_CHILD | WS_VISIBLE,
                                  8, y + 3, 130, 16, m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kFirstLabel + i)),
                                  nullptr, nullptr);
    HWND bar = ::CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | kScrollHorz, 144, y + 2, 200, 16, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kFirstSlider + i)), nullptr, nullptr);
    HWND value = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 352, y + 3, 64, 16, m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kFirstValue + i)), nullptr, nullptr);
    // Windows created this way start with the system font, so the text ones are given the
    // dialog's.
    for (HWND w : {label, value})
      if (w && font) ::SendMessage(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    ::SetScrollRange(bar, SB_CTL, 0, kSliderSteps, FALSE);
    ShowValue(i);
  }
}

// Sets slider and text from the plug-in's current value. A port on another page has no controls,
// so the calls then find nothing to change.
void CAMProperties::ShowValue(int32_t port) {
  float lo, hi;
  SliderRange(m_pNode, port, &lo, &hi);
  const float v = m_pNode->instance->Control(port);
  // Only the slider is held to the range; the text below shows the value as it is. In a range of 0
  // to 4, a value of 1 puts the slider at 250 of 1000.
  const int pos = static_cast<int>(std::lround((std::clamp(v, lo, hi) - lo) / (hi - lo) * kSliderSteps));
  ::SetScrollPos(::GetDlgItem(m_hWnd, kFirstSlider + port), SB_CTL, pos, TRUE);
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  ::SetDlgItemText(m_hWnd, kFirstValue + port, text);
}

BOOL CAMProperties::OnCommand(WPARAM wParam, LPARAM lParam) {
  // CBN_SELCHANGE also covers choices made with the arrow keys while the list is closed. Closing
  // the list without a change asks for the same preset again.
  if (LOWORD(wParam) == kPresets && (HIWORD(wParam) == CBN_CLOSEUP || HIWORD(wParam) == CBN_SELCHANGE)) {
    const auto index = static_cast<int32_t>(::SendMessage(::GetDlgItem(m_hWnd, kPresets), CB_GETCURSEL, 0, 0));
    // The index is -1 while nothing is selected. The node's preset number changes only once the
    // plug-in has accepted the choice.
    if (index >= 0 && m_pNode->instance && m_pNode->instance->SelectPreset(index)) {
      m_pNode->preset = index;
      for (int32_t i = 0; i < m_pNode->instance->ControlCount(); ++i) ShowValue(i);
    }
    return TRUE;
  }
  if ((LOWORD(wParam) == kBack || LOWORD(wParam) == kContinue) && HIWORD(wParam) == BN_CLICKED) {
    StepPage(LOWORD(wParam) == kBack ? -1 : 1);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CAMProperties::PreTranslateMessage(MSG* message) {
  // Key messages go to the control with the focus, so the window's children have to count as well.
  const bool mine = message && (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd));
  if (mine && (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) &&
      m_Name.compare(0, 2, "TC") == 0) {
    // These plug-ins' windows take the main window's keys as well: it sees
    // every key press first.
    CWnd* main = AfxGetMainWnd();
    // This window is left out as a target, as the call would otherwise come back here without end.
    if (main && main != this && main->GetSafeHwnd() && main->PreTranslateMessage(message)) return TRUE;
  }
  if (mine && message->message == WM_KEYDOWN && message->wParam == VK_SPACE) {
    // A held key's repeats change nothing.
    if (!(message->lParam & (1 << 30)))
      if (ProjektInfo* current = GetCurrentProject()) TogglePlayback(current);
    // The key ends here even for a repeat, so a focused button is not pressed by the space bar.
    return TRUE;
  }
  return CDialog::PreTranslateMessage(message);
}

LRESULT CAMProperties::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // lParam is the bar's handle when a scroll bar control sends the message, and zero for a
  // window's own scroll bar.
  if (message == WM_HSCROLL && lParam) {
    HWND bar = reinterpret_cast<HWND>(lParam);
    const int port = ::GetDlgCtrlID(bar) - kFirstSlider;
    if (m_pNode->instance && port >= 0 && port < m_pNode->instance->ControlCount()) {
      // A scroll bar control does not move its thumb by itself: the new position is worked out
      // from the old one, and ShowValue moves the thumb.
      int pos = ::GetScrollPos(bar, SB_CTL);
      switch (LOWORD(wParam)) {
        case SB_LINELEFT: pos -= 1; break;
        case SB_LINERIGHT: pos += 1; break;
        // A page is a tenth of the slider, 100 of its 1000 steps.
        case SB_PAGELEFT: pos -= kSliderSteps / 10; break;
        case SB_PAGERIGHT: pos += kSliderSteps / 10; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: pos = static_cast<int16_t>(HIWORD(wParam)); break;
        default: break;
      }
      pos = std::clamp(pos, 0, kSliderSteps);
      float lo, hi;
      SliderRange(m_pNode, port, &lo, &hi);
      {
        // Held only while the value is set, and released before the display is brought up to date.
        std::lock_guard<std::recursive_mutex> lock(m_pChain->Lock());
        // The reverse of ShowValue's sum: position 750 in a range of -20 to 20 sets 10.
        m_pNode->instance->SetControl(port, lo + (hi - lo) * pos / kSliderSteps);
      }
      ShowValue(port);
      return 0;
    }
  }
  // Serves a space key that arrives without having passed through PreTranslateMessage, which
  // otherwise keeps it.
  if (message == WM_KEYDOWN && wParam == VK_SPACE) {
    if (ProjektInfo* current = GetCurrentProject()) TogglePlayback(current);
    return 0;
  }
  if (message == WM_CLOSE) {
    // A window whose chain went meanwhile touches nothing.
    if (dxp::IsLiveChain(m_pChain)) {
      // The placement has to be read while the node still points to the window, so this comes
      // before the pointer is cleared.
      SavePropertyPlacement(m_pNode);
      m_pNode->window = nullptr;
      m_pNode->currentPage = 1;
    }
    DestroyWindow();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// The object is made with new and ends with its window, so a pointer to it must not be used after
// WM_CLOSE.
void CAMProperties::PostNcDestroy() { delete this; }

std::string PlugInOwnerText(const dxp::FilterGraph* chain) {
  if (!chain) return "";
  char text[400] = {};
  ProjektInfo* owner = chain->Owner();
  // Finds the track that owns the chain or, with `object`, the one that holds the play list entry,
  // and gives its number counted from 1. Without an owner or a match it returns null and leaves
  // the number alone.
  auto trackOf = [owner](const void* match, bool object, int* number) -> SampleInfo* {
    int n = 0;
    if (owner)
      for (SampleInfo* track : TracksOf(owner)) {
        ++n;
        if (!object && track->si_MixChannel.mc_PlugInChain == match) {
          *number = n;
          return track;
        }
        if (object)
          for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
            if (o == match) {
              *number = n;
              return track;
            }
      }
    return nullptr;
  };
  const char* trackWord = GetResStringOrDefault(3623, "");
  if (chain->SlotKind() == dxp::kSlotTrack) {
    int number = 0;
    if (SampleInfo* track = trackOf(chain, false, &number))
      std::snprintf(text, sizeof text, " - %s %d  \"%s\"", trackWord, number, track->si_TrackName);
  } else if (chain->SlotKind() == dxp::kSlotMaster) {
    std::snprintf(text, sizeof text, " - Master");
  } else if (chain->SlotKind() == dxp::kSlotObject && chain->StartingObject()) {
    int number = 0;
    PlayListEntry* object = chain->StartingObject();
    if (SampleInfo* track = trackOf(object, true, &number))
      std::snprintf(text, sizeof text, " - %s \"%s\"  (%s %d  \"%s\")", GetResStringOrDefault(1559, "Object"),
                    object->ple_Name, trackWord, number, track->si_TrackName);
  }
  // Still empty for other slot kinds or when no track was found; the title is then the plug-in's
  // name alone.
  return text;
}

void SavePropertyPlacement(dxp::PInNode* node) {
  if (!node) return;
  // Cleared first, so a plug-in without an open window ends up without a placement.
  // ReopenObjectPropertyWindows relies on this to leave closed windows closed.
  node->hasPlacement = false;
  if (CAMProperties* window = WindowOf(node); window && window->GetSafeHwnd()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(window->GetSafeHwnd(), &placement);
    // The node holds the structure as plain bytes, copied both ways, so the sizes must agree.
    static_assert(sizeof placement == dxp::kPlacementBytes);
    std::memcpy(node->placement, &placement, sizeof placement);
    node->hasPlacement = true;
  }
}

void OpenPlugInProperties(dxp::PInNode* node) {
  if (!node || node->kept || !node->instance) return;
  if (CAMProperties* open = WindowOf(node)) {
    open->ShowWindow(SW_SHOW);
    ::BringWindowToTop(open->GetSafeHwnd());
    return;
  }
  auto* window = new CAMProperties(node, node->chain);
  if (!window->Create(CAMProperties::IDD, nullptr)) {
    delete window;
    return;
  }
  // Stored only after Create has succeeded, so the node never points to a window that failed to
  // open.
  node->window = window;
  const std::string title = std::string(node->name) + PlugInOwnerText(node->chain);
  window->SetWindowText(title.c_str());
  HWND hwnd = window->GetSafeHwnd();
  WINDOWPLACEMENT placement{};
  std::memcpy(&placement, node->placement, sizeof placement);
  // A show state of 0 means hidden; such a placement is dropped and the default place used.
  if (node->hasPlacement && placement.showCmd == 0) node->hasPlacement = false;
  if (node->hasPlacement) {
    placement.length = sizeof placement;
    ::SetWindowPlacement(hwnd, &placement);
  } else {
    ::MoveWindow(hwnd, 0, 40, CAMProperties::kPageWidth + 20, window->PageHeight() + 70, TRUE);
  }
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  // Only the corner moves; the size stays.
  if (!OnDesktop(r)) ::MoveWindow(hwnd, 0, 0, r.right - r.left, r.bottom - r.top, TRUE);
  window->ShowWindow(SW_SHOW);
}

void ClosePropertyWindow(dxp::PInNode* node) {
  // Sent, not posted: when the call returns the window has closed and, for a live chain, the node
  // holds its placement and no window.
  if (CAMProperties* window = WindowOf(node)) ::SendMessage(window->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

int32_t ShowPlugInProperties(dxp::FilterGraph* chain, int32_t position, bool toggle) {
  dxp::PInNode* node = chain ? chain->Node(position) : nullptr;
  if (!node) return 0;
  if (toggle && node->window) {
    ClosePropertyWindow(node);
    return 1;
  }
  OpenPlugInProperties(node);
  return 0;
}

void ReopenObjectPropertyWindows(dxp::FilterGraph* chain) {
  if (!chain) return;
  for (int32_t i = 0; i < chain->Count(); ++i) {
    dxp::PInNode* node = chain->Node(i);
    SavePropertyPlacement(node);
    ClosePropertyWindow(node);
    WINDOWPLACEMENT placement{};
    std::memcpy(&placement, node->placement, sizeof placement);
    // Only windows that were in the normal or shown state come back; one that was minimised or
    // maximised stays closed.
    if (node->hasPlacement && (placement.showCmd == SW_SHOWNORMAL || placement.showCmd == SW_SHOW))
      OpenPlugInProperties(node);
  }
}

void CloseAllPropertyWindows(dxp::FilterGraph* chain) {
  if (!chain) return;
  for (int32_t i = 0; i < chain->Count(); ++i) ClosePropertyWindow(chain->Node(i));
}
