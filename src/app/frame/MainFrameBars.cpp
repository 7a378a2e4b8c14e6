// The frame's bars: the main tool bar with the main menu buttons, and the
// bottom tool bar with the status line and the disc information bar (disc
// type button, fill level meter and texts, placed from the skin).
#include <cmath>
#include <cstring>
#include <string>

#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/bars/CJXGUIToolBar.h"
#include "app/frame/bars/CToolDialogBase.h"
#include "settings/toolbars/ToolBarSkin.h"
#include "app/frame/bars/CToolDialogBar.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/menus/MenuBarPopups.h"
#include "audio/preview/PreviewStates.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/win/Folders.h"
#include "online/album/OnlineCommands.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "gui/controls/dib/CLayerDIB.h"
#include "gui/legacy/QUIVR/VQ_PeakMeterCtrl.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "gui/legacy/SkinImages.h"
#include "gui/legacy/SkinTables.h"
#include "settings/outside/OutsidePrograms.h"
#include "settings/transport/TransportShellServices.h"
#include "app/document/commands/ViewState.h"
#include "platform/mfc/View.h"

namespace {

// A tutorial video of the program folder's "Tutorials": the name must be a
// plain file name there, never a path of its own (no separator, no "..").
// The monitor shows, and the video plays as a file preview.
bool PlayTutorialVideo(const std::string& path, bool discMaker) {
  const std::string folder = JxProgramDir() + "/Tutorials/";
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  const std::string name = path.substr(folder.size());
  if (name.find_first_of("/\\") != std::string::npos || name == "." || name.find("..") != std::string::npos)
    return false;
  // The disc maker's layout keeps its own monitor; the frame's is left as it is.
  if (!discMaker)
    if (CGraphics* monitor = GetVideoMonitor(); monitor && monitor->GetSafeHwnd() && !::IsWindowVisible(monitor->m_hWnd))
      monitor->ShowWindow(SW_SHOW);
  return HandlePreviewRequest(PREVIEW_REQUEST_START_SMART, path.c_str());
}

struct InfoText {
  const char* key;
  UINT id;
  int fontHeight;
};
// In creation order.
constexpr InfoText kInfoTexts[] = {
    {"FILLLEVEL_STATIC", ID_FILLLEVEL_STATIC, 14},   {"MEDIALIMIT_STATIC", ID_MEDIALIMIT_STATIC, 12},
    {"DISCSIZE_STATIC", ID_DISCSIZE_STATIC, 14},     {"CHAPTERSIZE_STATIC", ID_CHAPTERSIZE_STATIC, 14},
    {"CHAPTERNAME_STATIC", ID_CHAPTERNAME_STATIC, 14}, {"DISCTIME_STATIC", ID_DISCTIME_STATIC, 14},
};

RECT Scaled(const RECT& r, float sx, float sy) {
  return RECT{static_cast<LONG>(std::lround(r.left * sx)), static_cast<LONG>(std::lround(r.top * sy)),
              static_cast<LONG>(std::lround(r.right * sx)), static_cast<LONG>(std::lround(r.bottom * sy))};
}

std::string StringOr(int id, const char* fallback) {
  std::string text;
  return LoadResString(id, text) ? text : std::string(fallback);
}

}  // namespace

void MainFrameSkinSection(std::string& out) { out = "MAINFRAME"; }

void InstallMainFrameTransportShell() {
  // Each call asks for the frame of the moment: nothing while there is none.
  TransportShellServiceSlot().Update([](TransportShellServices& set) {
    set.styledToolTip = []() -> CJXPirv_ToolTip* {
      CMainFrame* frame = GetMainFrame();
      return frame ? frame->GetToolTip() : nullptr;
    };
    set.activeMovieWindow = []() -> HWND {
      CView* view = GetMainFrame() ? GetActiveMdiChildView() : nullptr;
      return view ? view->m_hWnd : nullptr;
    };
    set.mainFramePreTranslate = [](MSG* msg) {
      CMainFrame* frame = GetMainFrame();
      return frame && frame->m_hWnd && frame->PreTranslateMessage(msg) != FALSE;
    };
    set.openPopupMenu = [](UINT menu, const RECT& at) {
      if (GetMainFrame()) cmds::ShowDocumentPopupMenu(menu, at, false, true);
    };
    set.mainFrameWindow = []() -> HWND {
      CMainFrame* frame = GetMainFrame();
      return frame ? frame->m_hWnd : nullptr;
    };
  });
}

BOOL CMainFrame::CreateMainToolBar() {
  m_pToolBar = new CJXGUIToolBar();
  if (!m_pToolBar->CreateBar(GetTopToolbarSkinIni(ProgramSettings.InitialTab), this, kMainToolBarStyle, 0,
                             kTopToolDialogTemplate)) {
    delete m_pToolBar;
    m_pToolBar = nullptr;
  }
  return TRUE;
}

BOOL CMainFrame::CreateToolBarsAndMenuButtons() {
  CreateMainToolBar();
  CreateNewsFeed();
  static const int kButtons[][3] = {{5819, 0, 1}, {5820, 10, 1}, {5821, 11, 1}, {5826, 14, 1}, {5825, 13, 0}, {5823, 2, 1}};
  for (const auto& b : kButtons) m_MainMenuButtons.AddButton(b[0], b[1], b[2]);
  // The buttons open their menus as a menu bar does, by mouse and by keys.
  // The online services name two entries of the Services menu and say
  // whether their overview is there.
  MenuBarPopups::Hooks hooks;
  hooks.currentMandator = [](CurrentMandator* current) {
    if (!current || !ReadServicesMenuTexts(&current->menuText1, &current->menuText2)) return false;
    current->size = kMandatorRecordSize;
    return true;
  };
  hooks.onlineRequestAllowed = [](DWORD request) { return IsOnlineServicesRequestAllowed(request); };
  hooks.startOutsideProgram = [](int which) { which == 1 ? LaunchMusicOrganizer() : LaunchPhotoOrganizer(); };
  hooks.playTutorial = [](const std::string& path, bool discMaker) { return PlayTutorialVideo(path, discMaker); };
  m_pMenuBar = std::make_unique<MenuBarPopups>(m_hWnd, &m_MainMenuButtons, std::move(hooks));
  m_MainMenuButtons.SetMainFrame(m_hWnd, [this](UINT id) { OnMenuBarButton(id); });
  return TRUE;
}

BOOL CMainFrame::CreateBottomToolbar() {
  auto fail = [this](const char* trace) {
    if (trace) TraceLog("%s", trace);
    return FALSE;
  };
  m_pBottomToolbar = new CToolDialogBar();
  if (!m_pBottomToolbar->Create(this, kBottomToolBarTemplate, kBottomToolBarStyle | WS_VISIBLE, kBottomToolBarId)) {
    delete m_pBottomToolbar;
    m_pBottomToolbar = nullptr;
    return fail("Failed to create m_BottomToolbar\n");
  }
  CToolDialogBar& bar = *m_pBottomToolbar;
  bar.SetSkin(this, 0, 0, 0, kBarSkinDraggable, nullptr, 4, 0, 0);
  LOGFONT font{};
  font.lfHeight = -(m_fScaleY >= 1.0f ? 14 : 12);
  font.lfWeight = FW_NORMAL;
  font.lfQuality = GetFontQuality();
  std::strncpy(font.lfFaceName, GetDisplayFontName(0), LF_FACESIZE - 1);
  RECT edge{};
  const int leftEdge = ReadSkinRectWithOffset("MAINFRAME", "INFOBAR_VERT_EDGE_LEFT", &edge, nullptr, false) ? edge.left : 0;
  const int rightEdge =
      ReadSkinRectWithOffset("MAINFRAME", "INFOBAR_VERT_EDGE_RIGHT", &edge, nullptr, false) ? edge.left : 0;
  RECT fill{};
  if (!ReadSkinRectWithOffset("MAINFRAME", "FILL_INFOBAR", &fill, nullptr, false)) return fail(nullptr);
  const RECT barRect = Scaled(fill, m_fScaleX, m_fScaleY);
  bar.SetWindowPos(nullptr, barRect.left, barRect.top, barRect.right - barRect.left, barRect.bottom - barRect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  const CDIB* normal = m_Skin.Piece("MAINFRAME", "FILL_INFOBAR", kSkinNormal);
  const CDIB* up = m_Skin.Piece("MAINFRAME", "FILL_INFOBAR", kSkinUp);
  const CDIB* selected = m_Skin.Piece("MAINFRAME", "FILL_INFOBAR", kSkinSelected);
  const CDIB* hover = m_Skin.Piece("MAINFRAME", "FILL_INFOBAR", kSkinHover);
  // The bar carries the status line: its skin reads the "STATUSBAR" place.
  bar.SetHasStatusArea(true);
  bar.SetSkin(this, 0, 0, static_cast<int>(std::lround((fill.bottom - fill.top) * m_fScaleY)),
              kBarSkinDraggable | kBarSkinSideBorders, normal, 4, leftEdge, rightEdge);

  RECT r{};
  if (!ReadSkinRectWithOffset("MAINFRAME", "DISCTYPE_BUTTON", &r, nullptr, false)) return fail(nullptr);
  m_pDiscTypeButton = new VQ_UniButton();
  const RECT br = Scaled(r, m_fScaleX, m_fScaleY);
  if (!m_pDiscTypeButton->Create("", WS_CHILD | WS_VISIBLE | 0x100, br, &bar, ID_DISCTYPE_BUTTON))
    return fail(nullptr);
  m_pDiscTypeButton->Init(ID_DISCTYPE_BUTTON, up, selected, "", 0, nullptr, nullptr, nullptr, r.left, r.top, r.right,
                          r.bottom, 0);
  m_pDiscTypeButton->SetHoverImage(hover, r.left, r.top, r.right, r.bottom);
  m_pDiscTypeButton->ShowWindow(SW_SHOW);

  // The fill level names the chosen disc type from the start.
  m_nDiscType = GetDiscTypeSetting();
  const int discType = m_nDiscType;
  for (const InfoText& t : kInfoTexts) {
    if (!ReadSkinRectWithOffset("MAINFRAME", t.key, &r, nullptr, false)) return fail(nullptr);
    auto* text = new VQ_Static();
    m_InfoTexts.push_back(text);
    const RECT tr = Scaled(r, m_fScaleX, m_fScaleY);
    if (!text->Create("", WS_CHILD | 0x100, tr, &bar, t.id)) return fail(nullptr);
    VQ_StaticInit init;
    init.commandId = static_cast<int>(t.id);
    init.fontHeight = t.fontHeight;
    init.textColor = RGB(224, 228, 236);
    init.background = up;
    init.left = r.left;
    init.top = r.top;
    init.right = r.right;
    init.bottom = r.bottom;
    if (t.id == ID_FILLLEVEL_STATIC) init.text = StringOr(discType, discType == kDiscTypeSvcd ? "SVCD" : "DVD");
    if (t.id == ID_MEDIALIMIT_STATIC) init.text = discType == kDiscTypeDvd ? "5GB" : "1GB";
    if (t.id == ID_CHAPTERNAME_STATIC) init.text = StringOr(3617, "Scenes");
    text->Init(init);
    text->SetLogFont(&font);
    text->ShowWindow(SW_SHOW);
  }

  if (!ReadSkinRectWithOffset("MAINFRAME", "FILLLEVEL_PEAK", &r, nullptr, false)) return fail(nullptr);
  m_pFillLevelPeak = new VQ_PeakMeterCtrl();
  const RECT pr = Scaled(r, m_fScaleX, m_fScaleY);
  if (!m_pFillLevelPeak->Create("", WS_CHILD | WS_VISIBLE | 0x100, pr, &bar, ID_FILLLEVEL_PEAK)) return fail(nullptr);
  m_pFillLevelPeak->Init(ID_FILLLEVEL_PEAK, 1000, up, selected, VQPM_HORIZONTAL | 0x20, r.left, r.top, r.right,
                         r.bottom, 0, 0, 0, 0);
  m_pFillLevelPeak->ShowWindow(SW_SHOW);

  // 9: at the other screen classes the scene texts make room for the
  // scaled width of the scenes' name.
  if (!SampleBase || SampleBase->sb_LayoutSize != 0) {
    bar.ShiftByScaledAnchor(ID_CHAPTERSIZE_STATIC, ID_CHAPTERNAME_STATIC);
    bar.ShiftByScaledAnchor(ID_CHAPTERNAME_STATIC, ID_CHAPTERNAME_STATIC);
  }

  // The status line writes into the bar's work display.
  m_StatusLine.SetWorkDisplay(m_pBottomToolbar);
  SetMainFrameStatusLine(&m_StatusLine);
  InstallStatusLineProgress(&m_StatusLine);
  m_bProgressInstalled = true;
  return TRUE;
}

void CMainFrame::OnMenuBarButton(UINT nID) {
  if (m_pMenuBar) m_pMenuBar->OnMenuBarButton(nID);
}

void CMainFrame::OnShowHelpWizard() {
  if (m_pMenuBar) m_pMenuBar->ShowHelpWizard();
}

void CMainFrame::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  // The menu bar hears of the selection first.
  m_MainMenuButtons.OnMenuSelect(nItemID, nFlags, hSysMenu);
  CMDIFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
}

VQ_Static* CMainFrame::GetInfoText(UINT id) const {
  for (VQ_Static* text : m_InfoTexts)
    if (text && text->m_hWnd && static_cast<UINT>(::GetDlgCtrlID(text->m_hWnd)) == id) return text;
  return nullptr;
}
