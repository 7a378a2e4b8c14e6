#include "app/frame/news/NewsFeed.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "core/files/CopyNames.h"
#include "core/log/Logger.h"
#include "core/settings/ShellHelpers.h"
#include "core/text/ResString.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/legacy/SkinTables.h"
#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

namespace {

constexpr const char* kItemsClass = "JxNewsFeedItems";
constexpr int kListWidth = 380;
constexpr int kTitleRow = 28;
constexpr int kHeadingRow = 22;
constexpr int kItemRow = 40;
constexpr int kMaxListHeight = 520;
constexpr size_t kMaxSeenItems = 500;
constexpr COLORREF kGround = RGB(40, 44, 54);
constexpr COLORREF kTitleGround = RGB(58, 64, 78);
constexpr COLORREF kNewText = RGB(236, 240, 248);
constexpr COLORREF kSeenText = RGB(150, 156, 170);
constexpr COLORREF kHeadingText = RGB(240, 180, 80);
constexpr COLORREF kHotGround = RGB(66, 96, 140);

std::string String(int id, const char* fallback) {
  std::string text;
  return LoadResString(id, text) ? text : std::string(fallback);
}

HFONT MakeFont(int height, int weight) {
  LOGFONT font{};
  font.lfHeight = -height;
  font.lfWeight = weight;
  font.lfQuality = GetFontQuality();
  std::strncpy(font.lfFaceName, GetDisplayFontName(0), LF_FACESIZE - 1);
  return ::CreateFontIndirect(&font);
}

}  // namespace

ServiceSlot<NewsFeedServices>& NewsFeedServiceSlot() {
  static ServiceSlot<NewsFeedServices> slot;
  return slot;
}

// The drop-down list: a title row, then for each category with items its
// heading and its items (new ones bright, seen ones grey), newest first as
// the feed gives them.
class CNewsFeedItemsWnd : public CWnd {
 public:
  explicit CNewsFeedItemsWnd(CJX_NewsFeedControl& control) : m_Control(control) {}
  ~CNewsFeedItemsWnd() override {
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  }

  bool Make(HWND owner) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kItemsClass;
    RegisterClass(&wc);
    return CreateEx(WS_EX_TOOLWINDOW, kItemsClass, m_Control.Params().title.c_str(), WS_POPUP | WS_BORDER, 0, 0,
                    kListWidth, kTitleRow, owner, nullptr) != FALSE;
  }

  // Lays the rows out again and places the list under the button.
  void Rebuild() {
    m_Rows.clear();
    const auto& items = m_Control.Items();
    for (const NewsFeedParams::Category& category : m_Control.Params().categories) {
      if (category.label.empty()) continue;
      bool heading = false;
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].category != category.id) continue;
        if (!heading) m_Rows.push_back({Row::kHeading, 0, category.label});
        heading = true;
        m_Rows.push_back({Row::kItem, i, {}});
      }
    }
    // Items of no known category come last, under no heading.
    for (size_t i = 0; i < items.size(); ++i)
      if (std::none_of(std::begin(m_Control.Params().categories), std::end(m_Control.Params().categories),
                       [&](const NewsFeedParams::Category& c) { return !c.label.empty() && c.id == items[i].category; }))
        m_Rows.push_back({Row::kItem, i, {}});
    if (items.empty()) m_Rows.push_back({Row::kHeading, 0, String(7056, "No new messages.")});
    int height = kTitleRow;
    for (const Row& row : m_Rows) height += row.kind == Row::kItem ? kItemRow : kHeadingRow;
    height = std::min(height + 2, kMaxListHeight);
    RECT button{};
    if (HWND b = m_Control.GetButton(); b && ::IsWindow(b)) ::GetWindowRect(b, &button);
    SetWindowPos(nullptr, button.left, button.bottom, kListWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
    m_nHot = -1;
    m_nFirst = 0;
    Invalidate();
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT:
        Paint();
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_MOUSEMOVE: {
        const int hot = ItemRowAt(static_cast<short>(HIWORD(lParam)));
        if (hot != m_nHot) {
          m_nHot = hot;
          Invalidate();
        }
        return 0;
      }
      case WM_LBUTTONUP: {
        const int row = ItemRowAt(static_cast<short>(HIWORD(lParam)));
        if (row >= 0) m_Control.OpenItem(m_Rows[static_cast<size_t>(row)].item);
        return 0;
      }
      case WM_MOUSEWHEEL: {
        // A long list scrolls by three rows a notch.
        const int notches = static_cast<short>(HIWORD(wParam)) / 120;
        Scroll(-3 * notches);
        return 0;
      }
      case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) m_Control.CloseList();
        if (wParam == VK_DOWN) Scroll(1);
        if (wParam == VK_UP) Scroll(-1);
        return 0;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }

 private:
  struct Row {
    enum Kind { kHeading, kItem } kind;
    size_t item;
    std::string text;
  };

  static int HeightOf(const Row& row) { return row.kind == Row::kItem ? kItemRow : kHeadingRow; }

  // Moves the first row shown by `rows`, no further than the last row fits.
  void Scroll(int rows) {
    RECT client{};
    GetClientRect(&client);
    int last = static_cast<int>(m_Rows.size());
    for (int room = client.bottom - kTitleRow; last > 0 && room >= HeightOf(m_Rows[static_cast<size_t>(last - 1)]);)
      room -= HeightOf(m_Rows[static_cast<size_t>(--last)]);
    const int first = std::clamp(m_nFirst + rows, 0, std::max(0, last));
    if (first == m_nFirst) return;
    m_nFirst = first;
    m_nHot = -1;
    Invalidate();
  }

  // The index of the item row at y, -1 over none.
  int ItemRowAt(int y) const {
    int top = kTitleRow;
    for (size_t i = static_cast<size_t>(m_nFirst); i < m_Rows.size(); ++i) {
      const int height = m_Rows[i].kind == Row::kItem ? kItemRow : kHeadingRow;
      if (y >= top && y < top + height) return m_Rows[i].kind == Row::kItem ? static_cast<int>(i) : -1;
      top += height;
    }
    return -1;
  }

  void Fill(HDC dc, RECT r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
  }

  void Paint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(&client);
    Fill(dc, client, kGround);
    Fill(dc, RECT{0, 0, client.right, kTitleRow}, kTitleGround);
    HFONT title = MakeFont(15, FW_BOLD), heading = MakeFont(13, FW_BOLD), bold = MakeFont(13, FW_BOLD),
          plain = MakeFont(13, FW_NORMAL), small = MakeFont(12, FW_NORMAL);
    HGDIOBJ old = ::SelectObject(dc, title);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kNewText);
    RECT text{10, 0, client.right - 10, kTitleRow};
    ::DrawText(dc, m_Control.Params().title.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    const std::vector<NewsItem>& items = m_Control.Items();
    int top = kTitleRow;
    for (size_t i = static_cast<size_t>(m_nFirst); i < m_Rows.size() && top < client.bottom; ++i) {
      const Row& row = m_Rows[i];
      if (row.kind == Row::kHeading) {
        ::SelectObject(dc, heading);
        ::SetTextColor(dc, kHeadingText);
        RECT r{10, top, client.right - 10, top + kHeadingRow};
        ::DrawText(dc, row.text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        top += kHeadingRow;
        continue;
      }
      const NewsItem& item = items[row.item];
      const bool seen = m_Control.IsSeen(item);
      const bool hot = static_cast<int>(i) == m_nHot;
      if (hot) Fill(dc, RECT{1, top, client.right - 1, top + kItemRow}, kHotGround);
      // The grey of seen texts is lightened where it stands on the hot row.
      const COLORREF seenInk = ReadableInk(kSeenText, hot ? kHotGround : kGround);
      ::SelectObject(dc, seen ? plain : bold);
      ::SetTextColor(dc, seen ? seenInk : kNewText);
      RECT r{18, top + 3, client.right - 10, top + 21};
      ::DrawText(dc, item.title.c_str(), -1, &r, DT_SINGLELINE | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
      ::SelectObject(dc, small);
      ::SetTextColor(dc, seenInk);
      r = RECT{18, top + 21, client.right - 10, top + kItemRow - 2};
      ::DrawText(dc, item.text.c_str(), -1, &r, DT_SINGLELINE | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
      top += kItemRow;
    }
    ::SelectObject(dc, old);
    for (HFONT f : {title, heading, bold, plain, small}) ::DeleteObject(f);
    ::EndPaint(m_hWnd, &ps);
  }

  CJX_NewsFeedControl& m_Control;
  std::vector<Row> m_Rows;
  int m_nHot = -1;
  int m_nFirst = 0;  // the first row shown under the title
};

CJX_NewsFeedControl::CJX_NewsFeedControl() = default;

CJX_NewsFeedControl::~CJX_NewsFeedControl() {
  m_pPanel.reset();
  m_pList.reset();
  if (m_pSynchronizer) {
    m_pSynchronizer->RemoveListener(this);
    m_pSynchronizer->Release();
  }
}

bool CJX_NewsFeedControl::Create(const NewsFeedParams& params) {
  if (!params.button || !params.owner) return false;
  m_Params = params;
  m_hButton = params.button;
  m_bCreated = true;
  m_pCollection = std::make_unique<CJX_NewsFeedItemsCollection>();
  if (!m_pSynchronizer) m_pSynchronizer = new CJX_NewsFeedCollectionSynchronizer();
  NewsFeedSynchronizerSettings settings;
  settings.address = params.sourceAddress;
  settings.product = params.product;
  settings.installDate = params.installDate;
  settings.readIds = params.seenItems;
  if (m_pSynchronizer->Setup(settings, m_pCollection.get())) m_pSynchronizer->AddListener(this);
  if (params.style & kNewsFeedOptionTextPanel) MakePanel();
  return true;
}

void CJX_NewsFeedControl::MakePanel() {
  m_pPanel.reset();
  auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(m_hButton));
  CWnd* owner = CWnd::FromHandle(m_Params.owner);
  if (!button || !owner) return;
  auto panel = std::make_unique<CJX_NewsFeedPanel>();
  if (!panel->Create(owner, button, m_Params.skinFolder, m_Params.skinFile, static_cast<UINT>(m_Params.dialogTemplate),
                     [this](int event) { OnPanelEvent(event); })) {
    LogPrintf(3, "News feed: the news panel \"%s\" could not be made; the news drop down in a list",
              m_Params.skinFile.c_str());
    return;
  }
  m_pPanel = std::move(panel);
  ProducePanel();
}

void CJX_NewsFeedControl::ProducePanel() {
  if (!m_pPanel) return;
  m_pPanel->Produce(m_pCollection.get());
  UpdateButton();
}

namespace {

// The usage counter of a category: offers, support and tips.
void CountNewsItem(int category, const char* suffix) {
  const char* kind = category == 7052 ? "NFCSale" : category == 7053 ? "NFCUpdate" : category == 7054 ? "NFCWorkshop"
                                                                                                        : nullptr;
  if (kind) CountModuleUse((std::string(kind) + suffix).c_str());
}

// The list's category of a delivered message's kind.
int CategoryOfKind(int32_t kind) {
  return kind == kNewsKindOffers ? 7052 : kind == kNewsKindSupport ? 7053 : kind == kNewsKindTips ? 7054 : 0;
}

// A delivered message opens only a plain web address: "http://" or
// "https://" with a host, no blanks or control characters.
bool IsNewsMessageAddress(const std::string& address) {
  if (IsNewsFeedAddress(address)) return true;
  if (address.size() <= 7 || strncasecmp(address.c_str(), "http://", 7) != 0 || address[7] == '/') return false;
  return std::none_of(address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

bool CJX_NewsFeedControl::Synchronize(int userAsked) {
  if (!m_bCreated || !m_bEnabled) return false;
  std::string text;
  auto* read = NewsFeedServiceSlot().Get().readFeed;
  const std::string& address = m_Params.sourceAddress;
  if (!address.empty() && !IsNewsFeedAddress(address)) {
    LogPrintf(3, "News feed: the address \"%s\" is not an https address and is not read", address.c_str());
  } else if (!address.empty()) {
    // The news service's messages first; it answers through OnSynchronized.
    m_bDelivered = false;
    if (userAsked) m_nPendingFlags |= 4;
    // A delivery that may still come keeps the request's flag.
    if (!m_pSynchronizer || !m_pSynchronizer->Refresh(m_pCollection.get(), userAsked != 0)) m_nPendingFlags = 0;
    if (!m_bDelivered && read && read(address.c_str(), &text)) {
      std::vector<std::pair<std::string, int>> categories;
      for (const NewsFeedParams::Category& c : m_Params.categories) categories.emplace_back(c.label, c.id);
      m_Items = ParseNewsFeed(text, categories);
      m_bFeedText = true;
      for (const NewsItem& item : m_Items) CountNewsItem(item.category, "Received");
      // The seen list keeps the items the feed still has, so that it does not grow for ever.
      if (std::vector<std::string>* seen = m_Params.seenItems) {
        seen->erase(std::remove_if(seen->begin(), seen->end(),
                                   [this](const std::string& id) {
                                     return std::none_of(m_Items.begin(), m_Items.end(),
                                                         [&id](const NewsItem& item) { return item.id == id; });
                                   }),
                    seen->end());
        if (seen->size() > kMaxSeenItems) seen->erase(seen->begin(), seen->end() - kMaxSeenItems);
      }
    }
  }
  if (m_pList && m_pList->m_hWnd) m_pList->Rebuild();
  UpdateButton();
  return true;
}

void CJX_NewsFeedControl::OnSynchronized(CJX_Sender*, int, bool counted, bool newMessages) {
  if (!m_pCollection) return;
  if ((m_Params.style & kNewsFeedOptionApplyReadIds) && m_Params.seenItems) ApplyReadIds(m_pCollection.get(), *m_Params.seenItems);
  std::vector<NewsItem> items;
  for (size_t i = 0; i < m_pCollection->GetCount(); ++i) {
    const INewsFeedItem* message = m_pCollection->GetAt(i);
    NewsItem item;
    item.id = std::to_string(message->GetId());
    item.title = message->GetTitle();
    item.text = message->GetText();
    if (IsNewsMessageAddress(message->GetAddressCopy())) item.address = message->GetAddressCopy();
    item.category = CategoryOfKind(message->GetKind());
    item.kind = message->GetKind();
    item.action = message->GetAction();
    items.push_back(std::move(item));
  }
  m_Items = std::move(items);
  m_bDelivered = true;
  m_bFeedText = false;
  const int flags = (counted ? 1 : 0) | (newMessages ? 2 : 0) | m_nPendingFlags;
  m_nPendingFlags = 0;
  if (m_pList && m_pList->m_hWnd) m_pList->Rebuild();
  ProducePanel();
  UpdateButton();
  CJX_Sender sender(this, ID_NEWSFEED_BUTTON);
  Report(m_Params.style, m_Params.owner, m_Params.notifyMessage, &sender, kNewsFeedReportDelivered, flags);
}

bool CJX_NewsFeedControl::AttachToButton(CJX_UniButton* button) {
  if (!button || !button->GetSafeHwnd() || !m_bCreated) return false;
  SetButton(button->GetSafeHwnd());
  UpdateButton();
  return !(m_Params.style & kNewsFeedOptionTextPanel) || m_pPanel != nullptr;
}

bool CJX_NewsFeedControl::GetTooltipText(std::string& text) const {
  GetToolTipText(text);
  if (ShowsPanel()) {
    const int kind = m_pPanel->FirstShownCategory();
    return kind && m_pCollection && m_pCollection->FindFirstUnread(kind);
  }
  return NewCount() > 0;
}

void CJX_NewsFeedControl::SetButtonText(int category) {
  if (ShowsPanel()) ShowPanelButtonText(category);
}

int CJX_NewsFeedControl::GetReceivedCount(int kind) const {
  return m_pSynchronizer ? m_pSynchronizer->GetReceivedCount(kind) : 0;
}

void CJX_NewsFeedControl::SetEnabled(bool enabled) {
  m_bEnabled = enabled;
  if (!enabled) CloseList();
}

void CJX_NewsFeedControl::SetButton(HWND button) {
  const bool other = button != m_hButton;
  m_hButton = button;
  m_Params.button = button;
  // The panel opens from its button: a new button gets a panel of its own.
  if (other && m_bCreated && (m_Params.style & kNewsFeedOptionTextPanel)) MakePanel();
}

bool CJX_NewsFeedControl::IsSeen(const NewsItem& item) const {
  const std::vector<std::string>* seen = m_Params.seenItems;
  return seen && std::find(seen->begin(), seen->end(), item.id) != seen->end();
}

size_t CJX_NewsFeedControl::NewCount() const {
  return static_cast<size_t>(std::count_if(m_Items.begin(), m_Items.end(), [this](const NewsItem& i) { return !IsSeen(i); }));
}

int CJX_NewsFeedControl::NewCountOf(int category) const {
  return static_cast<int>(std::count_if(m_Items.begin(), m_Items.end(), [&](const NewsItem& i) {
    return i.category == category && !IsSeen(i);
  }));
}

void CJX_NewsFeedControl::GetToolTipText(std::string& text) const {
  if (ShowsPanel()) {
    const int kind = m_pPanel->FirstShownCategory();
    const INewsFeedItem* first = kind && m_pCollection ? m_pCollection->FindFirstUnread(kind) : nullptr;
    text = first ? first->GetTitle() : String(7056, "No new messages.");
    return;
  }
  for (const NewsItem& item : m_Items)
    if (!IsSeen(item)) {
      text = item.title;
      return;
    }
  text = String(7056, "No new messages.");
}

void CJX_NewsFeedControl::Refresh(HWND button) {
  if (ShowsPanel() && button == m_hButton) {
    ShowPanelButtonText(m_pPanel->FirstShownCategory());
    return;
  }
  SetCountText(button);
}

void CJX_NewsFeedControl::UpdateButton() {
  if (ShowsPanel())
    ShowPanelButtonText(kNewsCategoryNone);
  else
    SetCountText(m_hButton);
}

void CJX_NewsFeedControl::ShowPanelButtonText(int category) {
  // Without news the button keeps its label rather than go blank.
  m_pPanel->SetButtonText(category, true, m_Params.title);
}

void CJX_NewsFeedControl::SetCountText(HWND button) {
  if (!button || !::IsWindow(button)) return;
  const size_t count = NewCount();
  std::string label = m_Params.title;
  if (count) label += " (" + std::to_string(count) + ")";
  ::SetWindowText(button, label.c_str());
  ::InvalidateRect(button, nullptr, FALSE);
}

bool CJX_NewsFeedControl::HasItemWindow() const { return ShowsPanel() || (m_pList && m_pList->m_hWnd); }

HWND CJX_NewsFeedControl::GetItemWindow() const {
  if (ShowsPanel()) return m_pPanel->GetPopupWindow();
  return m_pList ? m_pList->m_hWnd : nullptr;
}

void CJX_NewsFeedControl::ToggleList() {
  if (!m_bCreated || !m_bEnabled) return;
  if (ShowsPanel()) {
    // The press opened the panel already; a click made otherwise opens it too.
    if (m_pList && m_pList->m_hWnd) m_pList->ShowWindow(SW_HIDE);
    if (!m_pPanel->IsShown()) m_pPanel->Show(true);
    return;
  }
  // The feed text's items are not the panel's: they take the list.
  if (m_pPanel) m_pPanel->Show(false);
  if (m_pList && m_pList->m_hWnd && ::IsWindowVisible(m_pList->m_hWnd)) {
    CloseList();
    return;
  }
  if (!m_pList || !m_pList->m_hWnd) {
    m_pList = std::make_unique<CNewsFeedItemsWnd>(*this);
    if (!m_pList->Make(m_Params.owner)) {
      m_pList.reset();
      return;
    }
  }
  m_pList->Rebuild();
  m_pList->ShowWindow(SW_SHOW);
  ::SetFocus(m_pList->m_hWnd);
}

void CJX_NewsFeedControl::CloseList() {
  if (m_pList && m_pList->m_hWnd) m_pList->ShowWindow(SW_HIDE);
  if (m_pPanel) m_pPanel->Show(false);
}

void CJX_NewsFeedControl::OnPanelEvent(int event) {
  CJX_Sender sender(this, ID_NEWSFEED_BUTTON);
  auto report = [&](int what, LPARAM value) {
    Report(m_Params.style, m_Params.owner, m_Params.notifyMessage, &sender, what, value);
  };
  switch (event) {
    case CJX_NewsFeedPanel::kEventOffers:
    case CJX_NewsFeedPanel::kEventSupport:
    case CJX_NewsFeedPanel::kEventTips: {
      const int32_t kind = event == CJX_NewsFeedPanel::kEventOffers    ? kNewsKindOffers
                           : event == CJX_NewsFeedPanel::kEventSupport ? kNewsKindSupport
                                                                       : kNewsKindTips;
      if (INewsFeedItem* message = m_pCollection ? m_pCollection->FindFirstUnread(kind) : nullptr) {
        message->SetRead(true);
        const std::string& address = message->GetAddressCopy();
        m_LastOpened = NewsFeedOpenedMessage{kind, message->GetAction(),
                                             IsNewsMessageAddress(address) ? address : std::string()};
        report(kNewsFeedReportOpened, reinterpret_cast<LPARAM>(&m_LastOpened));
      }
      if (std::vector<std::string>* seen = m_Params.seenItems) *seen = CollectReadIds(m_pCollection.get());
      break;
    }
    case CJX_NewsFeedPanel::kEventHelp:
      report(kNewsFeedReportHelp, m_Params.dialogTemplate);
      break;
    case CJX_NewsFeedPanel::kEventUpdate:
      m_nPendingFlags |= 4;
      report(kNewsFeedReportUpdate, 0);
      break;
    default:
      break;
  }
  if (m_pList && m_pList->m_hWnd) m_pList->Rebuild();
  ProducePanel();
}

void CJX_NewsFeedControl::OpenItem(size_t index) {
  if (index >= m_Items.size()) return;
  const NewsItem item = m_Items[index];
  if (item.kind != 0) {
    // A delivered message: marked read in the collection, whose read ids
    // become the seen list; the owner counts the click and does the action.
    if (INewsFeedItem* message = m_pCollection ? m_pCollection->FindById(std::atoi(item.id.c_str())) : nullptr)
      message->SetRead(true);
    if (std::vector<std::string>* seen = m_Params.seenItems) {
      *seen = CollectReadIds(m_pCollection.get());
      if (!IsSeen(item)) seen->push_back(item.id);
    }
    m_LastOpened = NewsFeedOpenedMessage{item.kind, item.action, item.address};
    CloseList();
    Refresh(m_hButton);
    CJX_Sender sender(this, ID_NEWSFEED_BUTTON);
    Report(m_Params.style, m_Params.owner, m_Params.notifyMessage, &sender, kNewsFeedReportOpened,
           reinterpret_cast<LPARAM>(&m_LastOpened));
    return;
  }
  CountNewsItem(item.category, "Clicked");
  if (std::vector<std::string>* seen = m_Params.seenItems; seen && !IsSeen(item)) seen->push_back(item.id);
  CloseList();
  Refresh(m_hButton);
  // Only an https address of the feed is opened, by the desktop's handler.
  if (!item.address.empty()) OpenWebLink(item.address.c_str());
}
