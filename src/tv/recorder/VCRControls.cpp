/*
 * Runs the dialogs around the recorder window: a container that holds one bottom bar at a time, a
 * control strip for full screen, two kinds of start page and a busy window. Apart from the busy
 * window they act on the shared recorder from vrec::GetRecorderWindow(), which can be null. Clicks
 * become posted messages or direct calls to the recorder; keys pass through PreTranslateMessage
 * first, where the recorder's bar or the remote's consumers may take them. Dialogs with named
 * controls register the names before loading their skin. The container owns its bar and detaches
 * it from the recorder before destroying it.
 */
#include "tv/recorder/VCRControls.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "core/settings/ProgramSettings.h"
#include "platform/win/StringTable.h"

#include "core/log/Logger.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/VCRStatusBar.h"
#include "tv/recorder/VideoRecorder.h"

namespace {
// The program's setting "Flags2": the controls' help texts are asked for.
constexpr uint32_t kFlags2ToolTips = 0x08;
constexpr char kSkinFolder[] = "Bitmaps/jxgui.4.0/";
constexpr char kContainerSkin[] = "vcr/CVCRControlsContainer.ini";
constexpr char kFullscreenSkin[] = "vcr/CVCRControlsFullscreenDlg.ini";
constexpr char kWorkerSkin[] = "vcr/CVideoRecorderWorkerWindow.ini";
constexpr char kStartPageSkin[] = "vcr/CVCRMediaCenterStartDlg.ini";
constexpr char kExplorerStartSkin[] = "vcr/CVCRExplorerStartDlg.ini";
constexpr char kPhotosStartSkin[] = "vcr/CVCRExplorerStartDlg_Fotos.ini";
constexpr char kMusicStartSkin[] = "vcr/CVCRExplorerStartDlg_Music.ini";
constexpr char kVideosStartSkin[] = "vcr/CVCRExplorerStartDlg_Videos.ini";
constexpr char kRegionBitmap[] = "Bitmaps/jxgui.4.0/vcr/BottomBarRegion.bmp";
// Marks the pixels left out of a region. The match is exact: RGB(254, 0, 255) already counts as
// part of the shape, so the picture must not be stored in a format that shifts colours.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Turns a window created as a popup into a child of parent. The style changes first because
// SetParent does not touch WS_POPUP or WS_CHILD itself, and a window left as a popup would not be
// positioned in its parent's client area.
void MakeChild(CWnd& dialog, HWND parent) {
  dialog.ModifyStyle(WS_POPUP, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ::SetParent(dialog.m_hWnd, parent);
}

// Succeeds when both the skin and the caption font are applied; without the skin the font is not
// tried.
bool LoadSkinOf(CJXPirv_BeautyDialog& dialog, const char* skin) {
  if (!dialog.LoadDialogSkin(skin, false, kSkinFolder, true)) return false;
  return dialog.ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
}
}  // namespace

// Builds the region pixel by pixel from 1x1 rectangles. For a picture 2 wide and 1 high whose
// pixel (0,0) is magenta, the result covers x from 1 up to but not including 2. An empty or wholly
// magenta picture gives null. The caller owns the returned handle and must delete it.
HRGN RegionOfPicture(int width, int height, const std::function<COLORREF(int x, int y)>& pixel) {
  HRGN region = nullptr;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (pixel(x, y) == kMagenta) continue;
      HRGN dot = ::CreateRectRgn(x, y, x + 1, y + 1);
      // The first dot becomes the result itself and so must not be deleted; later dots are merged
      // into it and released at once, which keeps the number of GDI handles in use small however
      // large the picture is.
      if (!region) {
        region = dot;
        continue;
      }
      ::CombineRgn(region, region, dot, RGN_OR);
      ::DeleteObject(dot);
    }
  }
  return region;
}

// ---- the controls container

CVCRControlsContainer::CVCRControlsContainer() : CJXPirv_BeautyDialog(IDD_VCR_CONTROLS_CONTAINER, nullptr) {}

// The stored region still belongs to this object, since ApplyRegion hands Windows copies of it, so
// it is deleted here.
CVCRControlsContainer::~CVCRControlsContainer() {
  DestroyBar();
  if (m_hRegion) ::DeleteObject(m_hRegion);
}

// The result tells about the skin alone; a region picture that cannot be read changes nothing in
// it and leaves the window's shape as it is.
bool CVCRControlsContainer::LoadSkin() {
  const bool loaded = LoadSkinOf(*this, kContainerSkin);
  // Building the region is slow, one GDI call or more for each visible pixel, so it is kept for
  // the life of the container. If the picture could not be loaded the handle stays null and the
  // next call tries again.
  if (!m_hRegion) {
    const std::string path = JxProgramDir() + "/" + kRegionBitmap;
    CJX_DIB picture;
    if (picture.LoadFile(path.c_str()) && picture.GetWidth() > 0)
      m_hRegion = RegionOfPicture(picture.GetWidth(), picture.GetHeight(),
                                  [&picture](int x, int y) { return picture.GetPixelColor(x, y); });
  }
  ApplyRegion();
  return loaded;
}

void CVCRControlsContainer::ApplyRegion() {
  if (!m_hRegion || !m_hWnd) return;
  // SetWindowRgn takes over the handle it is given, so the window gets a copy and m_hRegion stays
  // usable for the next resize. CombineRgn needs an existing region as its target, hence the empty
  // one made first.
  HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
  ::CombineRgn(copy, m_hRegion, nullptr, RGN_COPY);
  ::SetWindowRgn(m_hWnd, copy, TRUE);
}

BOOL CVCRControlsContainer::OnInitDialog() {
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  LoadSkin();
  ShowWindow(SW_SHOW);
  if (HWND info = ::GetDlgItem(m_hWnd, IDC_CONTAINER_INFO_AREA)) ::ShowWindow(info, SW_HIDE);
  return result;
}

// The recorder is told to let go of the bar first, because it was given a plain pointer that would
// dangle after the reset. Calling this with no bar is harmless, which the destructor relies on
// after WM_DESTROY has already run it. m_nCurrentPageId keeps its value, so it means something
// only while m_pBar is set.
void CVCRControlsContainer::DestroyBar() {
  if (CRecorder* recorder = vrec::GetRecorderWindow()) recorder->AttachBottomBar(nullptr);
  if (m_pBar && m_pBar->m_hWnd) m_pBar->DestroyWindow();
  m_pBar.reset();
}

// Lays the bar over the placeholder control IDC_CONTAINER_BAR_AREA. The placeholder may be hidden,
// since its rectangle is valid all the same; it is read in screen coordinates and mapped to the
// container's client area, where a child window is positioned.
void CVCRControlsContainer::PlaceBar() {
  HWND area = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_CONTAINER_BAR_AREA) : nullptr;
  if (!area || !m_pBar || !m_pBar->m_hWnd) return;
  RECT r{};
  ::GetWindowRect(area, &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  ::SetWindowPos(m_pBar->m_hWnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
  ::InvalidateRect(m_pBar->m_hWnd, nullptr, TRUE);
}

// Shows the bar for pageId, keeping the present one if it already serves that page and otherwise
// replacing it. The page number is stored before the new bar exists, but a failed Create leaves
// m_pBar empty, so asking for the same page again makes a new attempt instead of taking the short
// way.
void CVCRControlsContainer::SwitchBar(int pageId) {
  HWND area = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_CONTAINER_BAR_AREA) : nullptr;
  if (!area) return;
  ::ShowWindow(area, SW_HIDE);
  if (m_pBar && pageId == m_nCurrentPageId) {
    m_pBar->ShowWindow(SW_SHOW);
    return;
  }
  DestroyBar();
  m_nCurrentPageId = pageId;
  CRecorder* recorder = vrec::GetRecorderWindow();
  if (pageId == kPageTv) {
    auto bar = std::make_unique<CVideoRecorderBottomBar>(IDD_RECORDER_TV_BAR);
    // The bar gets its recorder before Create so that it is already set while the window is being
    // initialised. It is attached to the recorder only after Create succeeds, as a failed bar is
    // deleted on return. Moving the unique_ptr afterwards does not move the bar, so the attached
    // pointer stays good.
    bar->SetRecorder(recorder);
    if (!bar->Create(IDD_RECORDER_TV_BAR, this)) return;
    if (recorder) recorder->AttachBottomBar(bar.get());
    m_pBar = std::move(bar);
  } else if (pageId == kPageVcr) {
    // The VCR bar takes its place at the recorder itself.
    auto bar = std::make_unique<CVCRContainerBottomBar_VCR>();
    if (!bar->Create(IDD_RECORDER_VCR_BAR, this)) return;
    m_pBar = std::move(bar);
  } else {
    std::unique_ptr<CVCRContainerBottomBar> bar;
    UINT templateId = 0;
    switch (pageId) {
      case kPagePhotos:
        bar = std::make_unique<CVCRContainerBottomBar_Fotos>();
        break;
      case kPageVideos:
        bar = std::make_unique<CVCRContainerBottomBar_Videos>();
        break;
      case kPageAudio:
        bar = std::make_unique<CVCRContainerBottomBar_Music>();
        break;
      case kPageOnline:
        bar = std::make_unique<CVCRContainerBottomBar_Online>();
        break;
      default:
        return;
    }
    // The bar object itself knows which dialog template it needs, so a further page of this kind
    // takes a new case above and nothing here.
    templateId = bar->TemplateId();
    if (!bar->Create(templateId, this)) return;
    m_pBar = std::move(bar);
  }
  // The order matters: PlaceBar computes client coordinates of the container, which SetWindowPos
  // applies as such only once the bar is its child. Showing comes after that, so the bar does not
  // appear at its old place first.
  MakeChild(*m_pBar, m_hWnd);
  PlaceBar();
  m_pBar->ShowWindow(SW_SHOW);
  // Comes last, when the new bar is in place and visible.
  if (recorder) recorder->UpdateCurrentBar();
}

// Sorts out keys before the dialog sees them: F4 is dropped, Escape and Space are handled apart,
// and the rest is offered to the recorder's bar. What the bar does not take goes on to the base
// class.
BOOL CVCRControlsContainer::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  // Alt+F4 arrives as WM_SYSKEYDOWN and so is not stopped by this test.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_F4) return TRUE;
  // Escape's and Space's codes go no further, whatever the message: a
  // Space pressed plays (the bar's key), its release and its character
  // reach no button.
  if (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_SPACE) {
    // One press of Space gives WM_KEYDOWN, WM_CHAR and WM_KEYUP, and all three carry the code 32
    // in wParam. Just the first is forwarded, so the bar reacts once, while Escape is forwarded
    // with whatever message carries it. Both end here even if there is no recorder.
    if (CRecorder* recorder = vrec::GetRecorderWindow();
        recorder && (pMsg->wParam == VK_ESCAPE || pMsg->message == WM_KEYDOWN))
      recorder->ForwardKeyToBar(pMsg->message, pMsg->wParam);
    return TRUE;
  }
  if (CRecorder* recorder = vrec::GetRecorderWindow(); recorder && recorder->ForwardKeyToBar(pMsg->message, pMsg->wParam))
    return TRUE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(pMsg);
}

LRESULT CVCRControlsContainer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      // The base class handles the new size first, so the placement below has the last word.
      const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      // The bar's area spans the container's width above the information bar.
      if (HWND area = ::GetDlgItem(m_hWnd, IDC_CONTAINER_BAR_AREA)) {
        RECT r{};
        ::GetWindowRect(area, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::MoveWindow(area, 0, 0, LOWORD(lParam), kRecorderBarHeight, FALSE);
      }
      // PlaceBar reads the area's rectangle and therefore has to follow the MoveWindow above.
      PlaceBar();
      ApplyRegion();
      return result;
    }
    case WM_COMMAND:
      // A command from a control carries the control's handle in lParam, so zero limits this to
      // menu, accelerator or posted commands. The range test needs the page ids to lie between
      // kPageTv and kPageOnline; a new page outside it would not reach SwitchBar this way.
      if (LOWORD(wParam) >= kPageTv && LOWORD(wParam) <= kPageOnline && lParam == 0) {
        SwitchBar(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_WINDOWPOSCHANGED: {
      const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      // Put below another window, the container comes back to the top.
      const auto* place = reinterpret_cast<const WINDOWPOS*>(lParam);
      // SetWindowPos can raise this same message again. Changes that leave the z-order alone, or
      // that already ask for the top, are passed over, so the correction does not keep calling
      // itself.
      if (place && !(place->flags & SWP_NOZORDER) && place->hwndInsertAfter != HWND_TOP)
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return result;
    }
    case WM_DESTROY:
      // A parent gets WM_DESTROY while its children still exist, so the bar is taken down through
      // its own object here rather than by Windows along with the container.
      DestroyBar();
      break;
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// ---- the full-screen controls

CVCRControlsFullscreen::CVCRControlsFullscreen()
    : CJXPirv_BeautyDialog(IDD_VCR_CONTROLS_FULLSCREEN, nullptr), m_pRecorder(vrec::GetRecorderWindow()) {}

// Ties the names used in the skin to the control ids of the dialog template. The names are added
// before the skin is loaded, as the other dialogs here with such entries do too.
bool CVCRControlsFullscreen::LoadSkin() {
  AddControlEntry("IDC_VCR_LOGO", IDC_RECORDER_LOGO, nullptr, nullptr);
  AddControlEntry("IDC_VCR_TITLE", IDC_RECORDER_TITLE, nullptr, nullptr);
  AddControlEntry("IDC_VCR_LEAVEFULLSCREEN", IDC_FULLSCREEN_LEAVE, nullptr, nullptr);
  AddControlEntry("IDC_VCR_MINIMIZE", ID_RECORDER_MINIMIZE, nullptr, nullptr);
  AddControlEntry("IDC_VCR_HELP", IDC_RECORDER_HELP, nullptr, nullptr);
  AddControlEntry("IDC_VCR_CLOSE", ID_RECORDER_CLOSE_MC, nullptr, nullptr);
  return LoadSkinOf(*this, kFullscreenSkin);
}

BOOL CVCRControlsFullscreen::OnInitDialog() {
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  LoadSkin();
  // The window buttons are named as the skin shows them.
  for (int id : {IDC_FULLSCREEN_LEAVE, static_cast<int>(ID_RECORDER_MINIMIZE), IDC_RECORDER_HELP,
                 static_cast<int>(ID_RECORDER_CLOSE_MC)}) {
    HWND item = ::GetDlgItem(m_hWnd, id);
    // A missing control, or one that is not a CJX_UniButton, gives a null button and then an empty
    // name, in which case its window text stays as it is. This loop has to follow LoadSkin, which
    // supplies the names.
    auto* button = item ? dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(item)) : nullptr;
    // A copy: the button takes the new name into the buffer it is read from.
    const std::string shown = button ? button->GetText() : "";
    if (!shown.empty()) ::SetWindowText(item, shown.c_str());
  }
  SetTitle(m_pRecorder ? m_pRecorder->BuildTitleText() : std::string());
  // With the program's tooltips on, the buttons' help texts are asked for
  // (and shown in the information bar).
  if (ProgramSettings.Flags2 & kFlags2ToolTips) EnableToolTips(TRUE);
  return result;
}

// Does nothing until the window and its title control exist, so it may be called at any time.
void CVCRControlsFullscreen::SetTitle(const std::string& text) {
  if (m_hWnd && ::GetDlgItem(m_hWnd, IDC_RECORDER_TITLE)) ::SetDlgItemText(m_hWnd, IDC_RECORDER_TITLE, text.c_str());
}

// Passes any show command on to the window, but works out the logo and title just for SW_SHOW.
// Whoever hides a start page must therefore call this again with SW_SHOW to bring them back, as
// CVCRExplorerStartDialog::OnButton does.
void CVCRControlsFullscreen::ShowStrip(int showCommand) {
  if (!m_pRecorder || !m_hWnd) return;
  if (showCommand == SW_SHOW) {
    // The start pages carry their own: the strip's logo and title show only
    // while neither of them does.
    const CVCRExplorerStartDialog* explorerStart = m_pRecorder->ExplorerStartDialog();
    // All conditions must hold: the start dialogs exist, the explorer page has a window, and
    // neither start page is visible. If the explorer start page is up, for example, both controls
    // are hidden although the strip itself is shown.
    const bool title = m_pRecorder->HasStartDialogs() && explorerStart && explorerStart->m_hWnd &&
                       !m_pRecorder->IsStartPageVisible() && !m_pRecorder->IsExplorerStartPageVisible();
    for (int id : {IDC_RECORDER_LOGO, IDC_RECORDER_TITLE})
      if (HWND item = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(item, title ? SW_SHOW : SW_HIDE);
  }
  ShowWindow(showCommand);
}

BOOL CVCRControlsFullscreen::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  // With no recorder window none of the special handling applies and the message goes straight to
  // the base class.
  if (m_pRecorder && m_pRecorder->m_hWnd) {
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_F4) return TRUE;
    if (pMsg->wParam == VK_ESCAPE) return TRUE;
    if (pMsg->message == WM_RBUTTONDOWN && pMsg->hwnd == m_hWnd) {
      // The click position is relative to the strip's client area, while the recorder reads it
      // relative to its own. If the strip starts 100 pixels right of the recorder's client origin,
      // x = 10 becomes 110. The message is not used up here, so it also continues through the
      // tests below.
      POINT p{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
      ::MapWindowPoints(m_hWnd, m_pRecorder->m_hWnd, &p, 1);
      ::PostMessage(m_pRecorder->m_hWnd, WM_RBUTTONDOWN, pMsg->wParam, MAKELPARAM(p.x, p.y));
    }
    if (m_pRecorder->ForwardKeyToBar(pMsg->message, pMsg->wParam)) return TRUE;
    // The remote goes on from the strip's control used last: the one
    // pressed with Enter or the mouse, or the one it focused itself.
    const HWND focus = ::GetFocus();
    // The parent test admits direct children of the strip only, so a focus elsewhere in the
    // program is not remembered. The key itself is not consumed by this.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && focus && ::GetParent(focus) == m_hWnd)
      m_pRecorder->RememberFocusedControl(focus);
    if (pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd != m_hWnd && ::GetParent(pMsg->hwnd) == m_hWnd)
      m_pRecorder->RememberFocusedControl(pMsg->hwnd);
    if (pMsg->message == WM_REMOTE_FOCUSED && pMsg->hwnd == m_hWnd) {
      // The remote's map names the leave button by the window's own
      // full-screen button.
      const int id = static_cast<int>(pMsg->wParam) == ID_RECORDER_FULLSCREEN ? IDC_FULLSCREEN_LEAVE
                                                                             : static_cast<int>(pMsg->wParam);
      if (HWND control = ::GetDlgItem(m_hWnd, id)) m_pRecorder->RememberFocusedControl(control);
      return TRUE;
    }
    // A key of the remote's table goes to the remote's consumers, the
    // recorder among them, and no further.
    if (pMsg->message == WM_KEYDOWN) {
      const RemoteControlServices& remote = GetRemoteControlServices();
      // The callback may be unset, and a false result means no consumer wanted the key, so it goes
      // on to the dialog.
      if (remote.onRemoteKey && remote.onRemoteKey(WM_KEYDOWN, static_cast<int>(pMsg->wParam), false)) return TRUE;
    }
  }
  return CJXPirv_BeautyDialog::PreTranslateMessage(pMsg);
}

LRESULT CVCRControlsFullscreen::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // BN_CLICKED is 0, so a command sent without a notification code passes this test as well as a
  // real button click.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && m_pRecorder && m_pRecorder->m_hWnd) {
    switch (LOWORD(wParam)) {
      case IDC_FULLSCREEN_LEAVE:
        m_pRecorder->SetMaximized(false);
        return 0;
      case ID_RECORDER_MINIMIZE:
        // While the recorder is busy, minimising and closing are ignored, yet the command still
        // counts as handled. Leaving full screen and help are not held back.
        if (!m_pRecorder->IsBusy()) m_pRecorder->ShowWindow(SW_MINIMIZE);
        return 0;
      case ID_RECORDER_CLOSE_MC:
        // Posted, so this handler has returned before the recorder begins to close and possibly
        // takes the strip with it.
        if (!m_pRecorder->IsBusy()) ::PostMessage(m_pRecorder->m_hWnd, WM_CLOSE, 0, 0);
        return 0;
      case IDC_RECORDER_HELP:
        CRecorder::ShowHelp();
        return 0;
      default:
        break;
    }
  }
  // Lets the recorder answer notifications from the strip's controls. It has to be sent, not
  // posted: lParam points to a structure that is valid only during the call, and the sender may
  // wait for the result.
  if (message == WM_NOTIFY && m_pRecorder && m_pRecorder->m_hWnd)
    return ::SendMessage(m_pRecorder->m_hWnd, WM_NOTIFY, wParam, lParam);
  if (message == WM_WINDOWPOSCHANGED) {
    const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
    // The strip keeps directly below the topmost of its siblings.
    HWND above = ::GetWindow(m_hWnd, GW_HWNDPREV);
    HWND first = ::GetWindow(m_hWnd, GW_HWNDFIRST);
    // If the window above is already the first one, the strip is in place and nothing moves, which
    // also ends the round when this SetWindowPos raises the message again. A strip with nothing
    // above it is left where it is.
    if (above && first && above != first)
      ::SetWindowPos(m_hWnd, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return result;
  }
  if (message == WM_SIZE) {
    // The window buttons keep to the right edge of the strip.
    int right = LOWORD(lParam) - 6;
    // Goes from right to left, so this order decides which button sits outermost. In a strip 800
    // wide the first edge is 794; a close button 20 wide goes to x = 774, and the next one ends at
    // 794 - 24 = 770. A missing button leaves no gap, and each keeps its own height and top.
    for (int id : {static_cast<int>(ID_RECORDER_CLOSE_MC), IDC_RECORDER_HELP, static_cast<int>(ID_RECORDER_MINIMIZE),
                   IDC_FULLSCREEN_LEAVE}) {
      HWND item = ::GetDlgItem(m_hWnd, id);
      if (!item) continue;
      RECT r{};
      ::GetWindowRect(item, &r);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      ::MoveWindow(item, right - (r.right - r.left), r.top, r.right - r.left, r.bottom - r.top, TRUE);
      right -= r.right - r.left + 4;
    }
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// ---- the start page

namespace {
// What both start pages do with a message before their own handling; true
// when it goes no further.
bool FilterStartPageMessage(CWnd& page, MSG* msg) {
  const UINT message = msg->message;
  // F4 and Escape do nothing here: F4 as a key, Escape's code whatever the
  // message.
  if (((message == WM_KEYDOWN || message == WM_KEYUP) && msg->wParam == VK_F4) || msg->wParam == VK_ESCAPE)
    return true;
  CRecorder* recorder = vrec::GetRecorderWindow();
  // Without a recorder the page still works as an ordinary dialog: false hands the message to the
  // base class.
  if (!recorder || !recorder->m_hWnd) return false;
  // Enter remembers the focused button for the remote.
  if (message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    // Here the control's id is stored for the page, whereas a mouse click below stores the window
    // handle. The key is not used up, so Enter still presses the button.
    const HWND focus = ::GetFocus();
    if (focus && ::GetParent(focus) == page.m_hWnd) recorder->RememberStartPageControl(::GetDlgCtrlID(focus));
  }
  // The right button on the page itself opens the recorder's menu there.
  if (message == WM_RBUTTONDOWN && msg->hwnd == page.m_hWnd) {
    // Converts from the page's client area to the recorder's, as the menu opens at the position
    // the recorder is given. Unlike on the full-screen strip, the message ends here.
    POINT at{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    ::MapWindowPoints(page.m_hWnd, recorder->m_hWnd, &at, 1);
    ::PostMessage(recorder->m_hWnd, WM_RBUTTONDOWN, msg->wParam, MAKELPARAM(at.x, at.y));
    return true;
  }
  // The remote goes on from a button clicked with the mouse.
  if (message == WM_LBUTTONDOWN && msg->hwnd != page.m_hWnd && ::GetParent(msg->hwnd) == page.m_hWnd)
    recorder->RememberFocusedControl(msg->hwnd);
  // A key of the remote's table goes to the remote's consumers, the
  // recorder among them, and no further.
  if (message == WM_KEYDOWN) {
    const RemoteControlServices& remote = GetRemoteControlServices();
    // An unset callback or a false answer leaves the key to the page, so arrow keys and the like
    // keep their normal dialog meaning unless a consumer takes them.
    if (remote.onRemoteKey && remote.onRemoteKey(WM_KEYDOWN, static_cast<int>(msg->wParam), false)) return true;
  }
  return false;
}
}  // namespace

CVCRMediaCenterStartDialog::CVCRMediaCenterStartDialog()
    : CJXPirv_BeautyDialog(IDD_VCR_MEDIA_CENTER_START, nullptr) {}

BOOL CVCRMediaCenterStartDialog::OnInitDialog() {
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  static const std::pair<const char*, int> kButtons[] = {
      {"IDC_MCSTART_TV", IDC_START_TV},         {"IDC_MCSTART_RECORDER", IDC_START_RECORDER},
      {"IDC_MCSTART_VIDEO", IDC_START_VIDEO},   {"IDC_MCSTART_PHOTO", IDC_START_PHOTO},
      {"IDC_MCSTART_AUDIO", IDC_START_AUDIO},   {"IDC_MCSTART_BACK", IDC_START_BACK},
      {"IDC_MCSTART_EXIT", IDC_START_EXIT},     {"IDC_START_MAKER", IDC_START_MAKER},
      {"IDC_TITLE_CAPTION", IDC_START_TITLE},
  };
  for (const auto& [name, id] : kButtons) AddControlEntry(name, id, nullptr, nullptr);
  LoadSkinOf(*this, kStartPageSkin);
  return result;
}

BOOL CVCRMediaCenterStartDialog::PreTranslateMessage(MSG* pMsg) {
  if (FilterStartPageMessage(*this, pMsg)) return TRUE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(pMsg);
}

LRESULT CVCRMediaCenterStartDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    CRecorder* recorder = vrec::GetRecorderWindow();
    // Zero stands for a click that chooses no page, so the page ids have to be nonzero. Such
    // clicks, and page clicks without a recorder, fall through to the base class.
    int page = 0;
    switch (LOWORD(wParam)) {
      case IDC_START_TV: page = kPageTv; break;
      case IDC_START_RECORDER: page = kPageVcr; break;
      case IDC_START_VIDEO: page = kPageVideos; break;
      case IDC_START_PHOTO: page = kPagePhotos; break;
      case IDC_START_AUDIO: page = kPageAudio; break;
      case IDC_START_EXIT:
      case IDC_START_BACK:
        // The recorder closes its window (posted: the page goes with it).
        if (recorder) ::PostMessage(recorder->m_hWnd, WM_COMMAND, ID_RECORDER_CLOSE_MC, 0);
        return 0;
      default: break;
    }
    if (page && recorder) {
      ::PostMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, page, 0);
      // The switch was posted, so the recorder changes pages only after this click has been dealt
      // with, and the page is not hidden or destroyed in the middle of its own handler.
      return 0;
    }
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// ---- the explorer start page

namespace {
// Because the buffer starts out zeroed, a string that cannot be loaded comes back as empty text.
// Longer strings are cut to fit the 256 characters.
std::string StartTextOf(UINT id) {
  char text[256] = {};
  LoadString(nullptr, id, text, sizeof text);
  return text;
}
}  // namespace

CVCRExplorerStartDialog::CVCRExplorerStartDialog(UINT templateId)
    : CJXPirv_BeautyDialog(templateId, nullptr), m_TemplateId(templateId) {}

BOOL CVCRExplorerStartDialog::OnInitDialog() {
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  struct Button {
    const char* name;
    int id;
  };
  // Each page's buttons, and the skin that gives them their looks.
  static const Button kPhotos[] = {{"IDC_EXPSTART_PHOTO_YEARS", IDC_EXPLORER_START_PHOTO_YEARS},
                                   {"IDC_EXPSTART_PHOTO_CATEGORIES", IDC_EXPLORER_START_PHOTO_CATEGORIES},
                                   {"IDC_EXPSTART_PHOTO_FOLDER", IDC_EXPLORER_START_PHOTO_FOLDER},
                                   {"IDC_EXPSTART_PHOTO_FOLDERS", IDC_EXPLORER_START_PHOTO_FOLDERS},
                                   {"IDC_EXPSTART_BACK", IDC_START_BACK}};
  static const Button kMusic[] = {{"IDC_EXPSTART_ALBUMS", IDC_EXPLORER_START_ALBUMS},
                                  {"IDC_EXPSTART_GENRES", IDC_EXPLORER_START_GENRES},
                                  {"IDC_EXPSTART_MUSIC_CATEGORIES", IDC_EXPLORER_START_MUSIC_CATEGORIES},
                                  {"IDC_EXPSTART_ARTISTS", IDC_EXPLORER_START_ARTISTS},
                                  {"IDC_EXPSTART_MUSIC_FOLDER", IDC_EXPLORER_START_MUSIC_FOLDER},
                                  {"IDC_EXPSTART_MUSIC_FOLDERS", IDC_EXPLORER_START_MUSIC_FOLDERS},
                                  {"IDC_EXPSTART_BACK", IDC_START_BACK}};
  static const Button kVideos[] = {{"IDC_EXPSTART_VIDEO_YEARS", IDC_EXPLORER_START_VIDEO_YEARS},
                                   {"IDC_EXPSTART_VIDEO_CATEGORIES", IDC_EXPLORER_START_VIDEO_CATEGORIES},
                                   {"IDC_EXPSTART_VIDEO_FOLDER", IDC_EXPLORER_START_VIDEO_FOLDER},
                                   {"IDC_EXPSTART_VIDEO_FOLDERS", IDC_EXPLORER_START_VIDEO_FOLDERS},
                                   {"IDC_EXPSTART_BACK", IDC_START_BACK}};
  // Serves any template other than the photo, music and video ones.
  static const Button kGeneric[] = {{"IDC_EXPSTART_1", 6951},          {"IDC_EXPSTART_2", 6952},
                                    {"IDC_EXPSTART_3", 6953},          {"IDC_EXPSTART_4", 6954},
                                    {"IDC_EXPSTART_BACK", IDC_START_BACK}, {"IDC_EXPSTART_HELP", 6955}};
  // The generic page is the starting choice. Skin, begin and end have to be changed together
  // below: the loop runs until it meets end, so a pair taken from two different tables would run
  // past an array.
  const char* skin = kExplorerStartSkin;
  const Button* begin = std::begin(kGeneric);
  const Button* end = std::end(kGeneric);
  switch (m_TemplateId) {
    case IDD_EXPLORER_START_PHOTOS:
      skin = kPhotosStartSkin, begin = std::begin(kPhotos), end = std::end(kPhotos);
      break;
    case IDD_EXPLORER_START_AUDIO:
      skin = kMusicStartSkin, begin = std::begin(kMusic), end = std::end(kMusic);
      break;
    case IDD_EXPLORER_START_VIDEOS:
      skin = kVideosStartSkin, begin = std::begin(kVideos), end = std::end(kVideos);
      break;
    default:
      break;
  }
  for (const Button* button = begin; button != end; ++button) AddControlEntry(button->name, button->id, nullptr, nullptr);
  AddControlEntry("IDC_START_MAKER", IDC_START_MAKER, nullptr, nullptr);
  AddControlEntry("IDC_TITLE_CAPTION", IDC_START_TITLE, nullptr, nullptr);
  LoadSkinOf(*this, skin);
  return result;
}

// Names the button that is to have the focus at first; 0 means the page has no preference. For
// photos and videos it is the button for the folder used last, for music one of the database views
// from LocationOf's table.
int CVCRExplorerStartDialog::GetDefaultControlId() const {
  switch (m_TemplateId) {
    case IDD_EXPLORER_START_PHOTOS: return IDC_EXPLORER_START_PHOTO_FOLDERS;
    case IDD_EXPLORER_START_AUDIO: return IDC_EXPLORER_START_MUSIC_FOLDER;
    case IDD_EXPLORER_START_VIDEOS: return IDC_EXPLORER_START_VIDEO_FOLDERS;
    default: return 0;
  }
}

// Translates a button into the location the explorer page opens: a media database view from the
// table, or the folder path kept in the settings. An empty result is ambiguous, either an unknown
// button or a folder not yet chosen, so callers test the three folder ids separately.
std::string CVCRExplorerStartDialog::LocationOf(int id) {
  struct View {
    int id;
    // String table ids for the second and third line of the location. A view may serve several
    // kinds: 6271 appears with 6277, 6273 and 6278.
    UINT kind, view;
  };
  static const View kViews[] = {
      {IDC_EXPLORER_START_PHOTO_YEARS, 6277, 6268},   {IDC_EXPLORER_START_PHOTO_CATEGORIES, 6277, 6271},
      {IDC_EXPLORER_START_PHOTO_FOLDER, 6277, 7206},  {IDC_EXPLORER_START_ALBUMS, 6273, 6275},
      {IDC_EXPLORER_START_GENRES, 6273, 6279},        {IDC_EXPLORER_START_MUSIC_CATEGORIES, 6273, 6271},
      {IDC_EXPLORER_START_ARTISTS, 6273, 6274},       {IDC_EXPLORER_START_MUSIC_FOLDER, 6273, 7209},
      {IDC_EXPLORER_START_VIDEO_YEARS, 6278, 6268},   {IDC_EXPLORER_START_VIDEO_CATEGORIES, 6278, 6271},
      {IDC_EXPLORER_START_VIDEO_FOLDER, 6278, 7208},
  };
  for (const View& v : kViews) {
    if (v.id != id) continue;
    char location[512] = {};
    // The parts are separated by line breaks. For the albums button the result is "db::", then the
    // text of 6273, then the text of 6275, each on its own line. Anything beyond 511 characters is
    // cut off.
    std::snprintf(location, sizeof location, "db::\n%s\n%s", StartTextOf(v.kind).c_str(), StartTextOf(v.view).c_str());
    return location;
  }
  switch (id) {
    case IDC_EXPLORER_START_PHOTO_FOLDERS: return ProgramSettings.VidRecMCLastFotosPath;
    case IDC_EXPLORER_START_MUSIC_FOLDERS: return ProgramSettings.VidRecMCLastMusicPath;
    case IDC_EXPLORER_START_VIDEO_FOLDERS: return ProgramSettings.VidRecMCLastVideoPath;
    default: return {};
  }
}

// Carries out a click on the page. Apart from the back button, it opens the chosen location, swaps
// the start page for the controls and sets the focus. Without a recorder it does nothing.
void CVCRExplorerStartDialog::OnButton(int id) {
  CRecorder* recorder = vrec::GetRecorderWindow();
  if (!recorder) return;
  if (id == IDC_START_BACK) {
    OnBack();
    return;
  }
  const bool folder = id == IDC_EXPLORER_START_PHOTO_FOLDERS || id == IDC_EXPLORER_START_MUSIC_FOLDERS ||
                      id == IDC_EXPLORER_START_VIDEO_FOLDERS;
  const std::string location = LocationOf(id);
  // An empty location stops unknown buttons but not the folder buttons, for which it is a valid
  // choice.
  if (location.empty() && !folder) return;
  recorder->RememberStartPageControl(id);
  // An empty folder is the media database's own start.
  recorder->ShowExplorerPage(location);
  recorder->ShowControlsContainer(SW_SHOW);
  // Has to come before ShowStrip, which looks at whether a start page is still visible when it
  // decides on the logo and title.
  ShowWindow(SW_HIDE);
  // With the start page gone the strip shows the logo and the title.
  if (recorder->IsFullScreen() && recorder->FullscreenControls()) recorder->FullscreenControls()->ShowStrip(SW_SHOW);
  recorder->ShowMonitor(false);
  recorder->UpdateCurrentBar();
  // The focus is set at the end, once the page is hidden and the bar has been brought up to date.
  recorder->FocusDefaultControl();
}

// Hides this page before the media center start page is shown, so the two are not up together.
void CVCRExplorerStartDialog::OnBack() {
  CRecorder* recorder = vrec::GetRecorderWindow();
  if (!recorder) return;
  recorder->ShowMonitor(false);
  ShowWindow(SW_HIDE);
  recorder->ShowMediaCenterStartPage(true);
}

BOOL CVCRExplorerStartDialog::PreTranslateMessage(MSG* pMsg) {
  if (FilterStartPageMessage(*this, pMsg)) return TRUE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(pMsg);
}

LRESULT CVCRExplorerStartDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    // Takes over just the buttons OnButton can act on. The folder ids are listed because
    // LocationOf returns an empty string for them until a path is stored; other commands go to the
    // base class.
    if (id == IDC_START_BACK || !LocationOf(id).empty() || id == IDC_EXPLORER_START_PHOTO_FOLDERS ||
        id == IDC_EXPLORER_START_MUSIC_FOLDERS || id == IDC_EXPLORER_START_VIDEO_FOLDERS) {
      OnButton(id);
      return 0;
    }
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// ---- the busy window

CVideoRecorderWorkerWindow::CVideoRecorderWorkerWindow(CWnd* parent)
    : CJXPirv_BeautyDialog(IDD_VIDEO_RECORDER_WORKER, parent) {
  // Create runs OnInitDialog during construction. Virtual calls made at this point reach this
  // class's version, so an override in a derived class would not be used. If Create fails, the
  // object stays without a window and the destructor has nothing to do.
  if (!Create(IDD_VIDEO_RECORDER_WORKER, parent)) return;
  if (parent && parent->m_hWnd) CenterWindow(parent);
  // Shown without taking the activation from the window the user is working in. UpdateWindow then
  // paints it at once, so it is readable even if the thread goes straight into long work and
  // handles no messages.
  ShowWindow(SW_SHOWNOACTIVATE);
  ::UpdateWindow(m_hWnd);
}

// The window lives exactly as long as the object, so letting the object go out of scope ends the
// busy display.
CVideoRecorderWorkerWindow::~CVideoRecorderWorkerWindow() {
  if (m_hWnd) DestroyWindow();
}

BOOL CVideoRecorderWorkerWindow::OnInitDialog() {
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  // The text control has the plain id 5494 in the template; the name is the one under which the
  // skin describes it.
  AddControlEntry("IDC_VCR_WORKERTEXT", 5494, nullptr, nullptr);
  LoadSkinOf(*this, kWorkerSkin);
  return result;
}
