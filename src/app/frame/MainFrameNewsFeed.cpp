// The frame's side of the news feed: the record it hands the control, the
// show setting, the button's tip and the messages that refresh the feed.
#include <string>

#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/commands/FrameCommandHelpers.h"
#include "app/frame/commands/FrameMessages.h"
#include "app/frame/news/NewsFeed.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/ProgramVersion.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/menu/MainMenuButtonList.h"
#include "core/files/CopyNames.h"
#include "core/settings/ShellHelpers.h"
#include "online/album/KorvaZir.h"
#include "platform/win/Folders.h"

namespace {

// The install and web sections of the layered configuration.
constexpr DWORD kNewsConfigSelector = 0x70009;
constexpr int kNewsOffers = 7052, kNewsSupport = 7053, kNewsTips = 7054;

std::string String(int id) {
  std::string text;
  LoadResString(id, text);
  return text;
}

std::string ConfigText(const char* section, const char* key) {
  char text[260] = {};
  ReadConfigFileStringToBuffer(text, sizeof text, kNewsConfigSelector, section, key, "");
  return text;
}

HWND NewsButtonOf(HWND window) { return window ? FindDescendantWindow(window, ID_NEWSFEED_BUTTON) : nullptr; }

bool NewsFeedHidden() { return (ProgramSettings.NewsFeedSettings & 1) != 0; }

}  // namespace

BOOL CMainFrame::CreateNewsFeed() {
  const std::string installDate = ConfigText("Install", "installdate");
  const std::string address = ConfigText("WEB", "NewsFeedURL");
  m_pNewsFeed = new CJX_NewsFeedControl();
  NewsFeedParams params;
  params.button = NewsButtonOf(m_hWnd);
  params.owner = m_hWnd;
  params.title = String(7099);
  params.skinFolder = JxProgramDir() + "/Bitmaps/jxgui.4.0/mainscreen/";
  params.skinFile = "NewsFeedControlDlg.ini";
  params.channel = GetProductName();
  const struct {
    int label, id;
  } kCategories[7] = {{7059, kNewsOffers}, {7057, kNewsSupport}, {7058, kNewsTips}, {0, 5831},
                      {0, 7101},           {0, 7128},            {0, 7211}};
  for (int i = 0; i < 7; ++i) {
    params.categories[i].label = kCategories[i].label ? String(kCategories[i].label) : std::string();
    params.categories[i].id = kCategories[i].id;
  }
  params.seenItems = &ProgramSettings.NewsItems;
  params.installDate = installDate;
  params.sourceAddress = address;
  params.product = BuildOnlineProductPath();
  if (!params.button || !m_pNewsFeed->Create(params)) return FALSE;
  m_pNewsFeed->Synchronize(0);
  // The bar makes the button visible; the setting may hide it.
  ShowNewsFeed(!NewsFeedHidden());
  return TRUE;
}

void CMainFrame::ShowNewsFeed(BOOL show) {
  if (!m_pNewsFeed) return;
  HWND button = NewsButtonOf(m_hWnd);
  if (!button) return;
  ::ShowWindow(button, show ? SW_SHOW : SW_HIDE);
  m_pNewsFeed->SetEnabled(show != FALSE);
}

void CMainFrame::AttachNewsFeed(CWnd* bar) {
  if (!bar || !bar->m_hWnd || !m_pNewsFeed) return;
  HWND button = NewsButtonOf(bar->m_hWnd);
  if (!button) return;
  m_pNewsFeed->SetButton(button);
  m_pNewsFeed->Refresh(button);
  ShowNewsFeed(!NewsFeedHidden());
}

BOOL CMainFrame::GetNewsFeedToolTip(UINT id, std::string& text) {
  if (id != ID_NEWSFEED_BUTTON || !m_pNewsFeed) return FALSE;
  if (m_pNewsFeed->HasItemWindow())
    m_pNewsFeed->GetToolTipText(text);
  else
    text = String(7056);
  return TRUE;
}

bool CMainFrame::HandleNewsFeedMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_pNewsFeed) return false;
  const bool refresh = message == kMsgNewsFeedRefresh || (message == kMsgOnlineServicesNotify && wParam == 4);
  if (refresh) {
    // The online services were updated, or the user asked for the news.
    m_pNewsFeed->Synchronize(1);
    return true;
  }
  if (message == kMsgOnlineServicesNotify && wParam == 1 && m_pNewsFeed->IsLastOpened(lParam)) {
    // A message of the feed was clicked: counted by its kind, then its action.
    const NewsFeedOpenedMessage& opened = m_pNewsFeed->LastOpened();
    static const char* const kClicked[] = {"NFCSaleClicked", "NFCWorkshopClicked", "NFCUpdateClicked"};
    if (opened.kind >= 1 && opened.kind <= 3) CountModuleUse(kClicked[opened.kind - 1]);
    if (opened.action == 1 && !opened.address.empty()) OpenWebLink(opened.address.c_str());
    if (opened.action == 2)
      if (auto* update = ShellHelperServiceSlot().Get().runOnlineUpdateCheck) update();
    return true;
  }
  if (message != kMsgOnlineServicesNotify || wParam != 5) return false;
  // A delivery the user did not ask for is answered by the button alone.
  if (!(lParam & 0x4)) return true;
  if ((lParam & 0x3) == 0x3 && m_pNewsFeed->NewCount() > 0) {
    ShowMessageById(7320, RequesterBox::kOk);
    static const char* const kReceived[] = {"NFCSaleReceived", "NFCWorkshopReceived", "NFCUpdateReceived"};
    for (int kind = 1; kind <= 3; ++kind)
      for (int n = m_pNewsFeed->GetReceivedCount(kind); n > 0; --n) CountModuleUse(kReceived[kind - 1]);
  } else {
    ShowMessageById(7321, RequesterBox::kOk);
  }
  return true;
}

void CMainFrame::TrackNewsButtonTip(const MSG* pMsg) {
  if (!m_pToolTip || !m_pToolTip->GetSafeHwnd() || !m_pNewsFeed) return;
  const HWND button = m_pNewsFeed->GetButton();
  const bool over = button && pMsg->hwnd == button;
  const UINT message = pMsg->message;
  if (over && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN)) {
    // A press drops the panel down below the button, where the tip lies; it
    // comes again only once the mouse left the button and came back.
    m_pToolTip->Hide();
    m_hTipOver = button;
    return;
  }
  if (message != WM_MOUSEMOVE && message != WM_NCMOUSEMOVE) return;
  if (over == (m_hTipOver == button && button)) return;
  if (!over) {
    if (m_hTipOver) m_pToolTip->Hide();
    m_hTipOver = nullptr;
    return;
  }
  // With the list open under the button the tip would cover its first line
  // and say what that line says.
  const HWND list = m_pNewsFeed->GetItemWindow();
  if (list && ::IsWindowVisible(list)) return;
  std::string text;
  if (!(ProgramSettings.Flags2 & 0x8) || !GetNewsFeedToolTip(ID_NEWSFEED_BUTTON, text)) return;
  RECT r{};
  ::GetWindowRect(button, &r);
  const POINT below{r.left, r.bottom + 4};
  m_pToolTip->ShowText(text.c_str(), &below, 0);
  m_hTipOver = button;
}
