// The channel list window over a channel map with a device bound to a tuner
// that records what it is asked: the tree as the map holds it, the sorted
// one-level form, clicks that tune and remote keys that do not until OK,
// closing refused during a channel search, the context menu's items, moving
// an entry in its chain and the widened page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture/dscapturectrl/AnalogTuner.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/SkinnedBarReading.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/SkinnedCaption.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/DigitalTvController.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"

namespace {

// A tuner that takes every request and can be told a search runs.
struct RecordingTuner : IJXTuner {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY* entry) override {
    tuned.push_back(entry ? entry->szName : "");
    return S_OK;
  }
  HRESULT SetScanState(JXScanState*, LONG) override { return S_OK; }
  HRESULT GetTuningState(JXScanState* record, LONG) override {
    if (!record || record->size != kScanStateSize) return E_FAIL;
    record->state = searching ? kScanRunning : kScanIdle;
    return S_OK;
  }
  HRESULT ShowChannelPage(JXChannelPageRequest* request) override {
    pages.push_back(*request);
    return S_OK;
  }
  std::vector<std::string> tuned;
  std::vector<JXChannelPageRequest> pages;
  bool searching = false;
};

class ChannelListWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = jxtest::ScratchDir("channel-list-window");
    map_ = std::make_unique<CChannelMap>((dir_ / "devicemanager.dat").string());
    TSettings row{};
    std::strcpy(row.szVideoDriver, "sim");
    std::strcpy(row.szDeviceDescription, "Receiver");
    ASSERT_EQ(map_->AttachDevice(&tuner_, &row, "Receiver"), 0);
    device_ = map_->GetCurrentDevice();
    ASSERT_NE(device_, nullptr);
  }
  void TearDown() override {
    map_->CloseChannelListWindow();
    map_.reset();
  }
  CHANNEL_LIST_ENTRY* Add(CHANNEL_LIST_ENTRY* parent, int type, const char* name, int channel, uint32_t flags = 0) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = type;
    e->nChannel = channel;
    e->dwFlags = flags;
    std::strcpy(e->szName, name);
    map_->AddEntry(e, device_, 0);
    e->pParent = parent;
    if (!parent->pFirstChild) {
      parent->pFirstChild = e;
    } else {
      CHANNEL_LIST_ENTRY* last = parent->pFirstChild;
      while (last->pNext) last = last->pNext;
      last->pNext = e;
      e->pPrev = last;
    }
    return e;
  }
  CVCRChannelList* Open() {
    map_->ShowChannelListWindow(true);
    JxPumpMessages();
    CVCRChannelList* w = map_->ChannelListWindow();
    EXPECT_NE(w, nullptr);
    EXPECT_TRUE(w && w->GetSafeHwnd());
    EXPECT_TRUE(w && w->TreeList());
    return w;
  }
  // The items' texts in view order, children indented by "  ".
  static std::string Lines(CVCRChannelList* w) {
    std::string s;
    CJX_JXTLCView* view = w->TreeList()->GetView();
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) {
      for (CJX_JXTLCViewItem* p = view->GetParentItem(i); p; p = view->GetParentItem(p)) s += "  ";
      s += i->GetText() + "\n";
    }
    return s;
  }
  static void Click(CVCRChannelList* w, CJX_JXTLCViewItem* item) {
    CJX_JXTLCView* view = w->TreeList()->GetView();
    RECT r{};
    ASSERT_TRUE(view->GetItemRect(item, &r));
    JxClickClient(view->GetControlWindow(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
  }
  static std::vector<UINT> MenuIds(HMENU menu) {
    std::vector<UINT> ids;
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    return ids;
  }

  std::filesystem::path dir_;
  RecordingTuner tuner_;
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* device_ = nullptr;
};

}  // namespace

TEST_F(ChannelListWindowTest, ADeviceWithoutChannelsShowsOneLine) {
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  EXPECT_EQ(Lines(w), "No channels available\n");
  CHANNEL_LIST_ENTRY* e = nullptr;
  w->TreeList()->SelectItem(w->TreeList()->GetView()->GetFirstItem(), true, false);
  EXPECT_FALSE(w->GetSelectedEntry(&e));
}

// The list shows one caption, the skin's band with "Channel list", which
// the user drags the window by; no platform caption bar stands above it,
// also when the window is widened by the channel page.
TEST_F(ChannelListWindowTest, TheWindowShowsOneCaptionTheSkinsWithItsTitle) {
  Add(device_, ENTRY_KIND_CHANNEL, "One", 1);
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  jxtest::ExpectOneSkinnedCaption(*w, "Channel list");
  SendMessage(w->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_VCR_CHANNELLIST_ADVANCED, BN_CLICKED), 0);
  ASSERT_TRUE(w->IsExtended());
  jxtest::ExpectOneSkinnedCaption(*w, "Channel list");
}

TEST_F(ChannelListWindowTest, TheTreeFollowsTheMapAndItsSortedFormIsOneLevelByName) {
  CHANNEL_LIST_ENTRY* bouquet = Add(device_, ENTRY_KIND_BOUQUET, "Public", 0);
  Add(bouquet, ENTRY_KIND_CHANNEL, "zkv", 0x10002);
  Add(bouquet, ENTRY_KIND_CHANNEL, "Aven", 0x10001);
  CHANNEL_LIST_ENTRY* favourites = Add(device_, ENTRY_KIND_FAVOURITES, "Favorites", 0);
  Add(favourites, ENTRY_KIND_CHANNEL, "Aven", 0x10001, ENTRY_FAVOURITE);
  Add(device_, ENTRY_KIND_CHANNEL, "Composite", 0x1B, ENTRY_INPUT_COMPOSITE);
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  EXPECT_EQ(Lines(w), "Public\n  zkv\n  Aven\nFavorites\n  Aven\nComposite\n");
  // The list's own order: inputs and the favourites folder first, then by name.
  w->TreeList()->SortChildItems(nullptr);
  EXPECT_EQ(Lines(w), "Composite\nFavorites\n  Aven\nPublic\n  zkv\n  Aven\n");
  // Sorted: the channels in one level, the favourites' copies left out.
  device_->dwFlags |= ENTRY_SORTED;
  w->RebuildList();
  EXPECT_EQ(Lines(w), "Aven\nComposite\nzkv\n");
}

TEST_F(ChannelListWindowTest, AClickTunesButRemoteKeysOnlyMoveUntilOk) {
  Add(device_, ENTRY_KIND_CHANNEL, "One", 1);
  Add(device_, ENTRY_KIND_CHANNEL, "Two", 2);
  CHANNEL_LIST_ENTRY* three = Add(device_, ENTRY_KIND_CHANNEL, "Three", 3);
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  CJX_JXTLCView* view = w->TreeList()->GetView();
  Click(w, view->GetNextItem(view->GetFirstItem()));
  EXPECT_EQ(tuner_.tuned, std::vector<std::string>{"Two"});
  EXPECT_STREQ(map_->Current()->szName, "Two");
  EXPECT_TRUE(map_->Current()->dwFlags & ENTRY_ACTIVE);
  // Down, down with the remote control: the selection moves, nothing tunes.
  w->TreeListUp(w->TreeList());
  w->TreeListDown(w->TreeList());
  w->TreeListDown(w->TreeList());
  JxPumpMessages();
  EXPECT_EQ(tuner_.tuned, std::vector<std::string>{"Two"});
  CHANNEL_LIST_ENTRY* selected = nullptr;
  ASSERT_TRUE(w->GetSelectedEntry(&selected));
  EXPECT_EQ(selected, three);
  w->OnTreeListOk(w->TreeList());
  EXPECT_EQ(tuner_.tuned, (std::vector<std::string>{"Two", "Three"}));
  EXPECT_EQ(map_->Current(), three);
  // The channel that was current is no longer marked.
  for (CHANNEL_LIST_ENTRY* e : map_->Entries())
    if (e != three && e->nType == ENTRY_KIND_CHANNEL) EXPECT_FALSE(e->dwFlags & ENTRY_ACTIVE) << e->szName;
}

TEST_F(ChannelListWindowTest, ClosingIsRefusedWhileTheDeviceSearches) {
  Add(device_, ENTRY_KIND_CHANNEL, "One", 1);
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  const HWND hwnd = w->GetSafeHwnd();
  tuner_.searching = true;
  SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_VCR_CHANNELLIST_CLOSE, BN_CLICKED), 0);
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  SendMessage(hwnd, WM_COMMAND, ID_CHANNEL_DEVICE_SETTINGS, 0);
  JxPumpMessages();
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(map_->ChannelListWindow(), w);
  tuner_.searching = false;
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  JxPumpMessages();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(map_->ChannelListWindow(), nullptr);  // the window withdrew
}

TEST_F(ChannelListWindowTest, TheContextMenuFitsTheEntry) {
  device_->dwFlags |= ENTRY_CAN_FAVOURITE;
  CHANNEL_LIST_ENTRY* one = Add(device_, ENTRY_KIND_CHANNEL, "One", 1, ENTRY_EPG);
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  struct Case {
    const char* what;
    uint32_t deviceFlags;
    std::vector<UINT> ids;
  };
  const std::vector<Case> cases = {
      {"favourites only", ENTRY_CAN_FAVOURITE, {ID_CHANNEL_FAVOURITE}},
      {"both", ENTRY_CAN_FAVOURITE | ENTRY_CAN_EPG, {ID_CHANNEL_FAVOURITE, ID_CHANNEL_REQUEST_EPG}},
      {"neither", 0, {}},
  };
  for (const Case& c : cases) {
    device_->dwFlags = (device_->dwFlags & ~(ENTRY_CAN_FAVOURITE | ENTRY_CAN_EPG)) | c.deviceFlags;
    HMENU menu = w->BuildContextMenu(w->FindItem(one));
    EXPECT_EQ(MenuIds(menu), c.ids) << c.what;
    if (menu && c.deviceFlags & ENTRY_CAN_EPG)
      EXPECT_TRUE(GetMenuState(menu, ID_CHANNEL_REQUEST_EPG, MF_BYCOMMAND) & MF_CHECKED);
    if (menu) DestroyMenu(menu);
  }
  // A bound device offers only its settings; an unbound one can be activated.
  CChannelListItem deviceItem(device_);
  HMENU menu = w->BuildContextMenu(&deviceItem);
  EXPECT_EQ(MenuIds(menu), std::vector<UINT>{ID_CHANNEL_DEVICE_SETTINGS});
  DestroyMenu(menu);
  const intptr_t binding = device_->pBinding;
  device_->pBinding = 0;
  menu = w->BuildContextMenu(&deviceItem);
  EXPECT_EQ(MenuIds(menu), (std::vector<UINT>{ID_CHANNEL_ACTIVATE_DEVICE, ID_CHANNEL_DEVICE_SETTINGS}));
  DestroyMenu(menu);
  device_->pBinding = binding;
  // A channel of another device gets no menu.
  CHANNEL_LIST_ENTRY* other = CChannelMap::NewEntry();
  other->nType = ENTRY_KIND_DEVICE;
  other->nDeviceId = 7;
  std::strcpy(other->szName, "Other");
  map_->AddEntry(other, nullptr, 0);
  CHANNEL_LIST_ENTRY* foreign = CChannelMap::NewEntry();
  foreign->nType = ENTRY_KIND_CHANNEL;
  foreign->pParent = other;
  other->pFirstChild = foreign;
  map_->AddEntry(foreign, other, 0);
  CChannelListItem foreignItem(foreign);
  EXPECT_EQ(w->BuildContextMenu(&foreignItem), nullptr);
}

TEST_F(ChannelListWindowTest, MovingAnEntryChangesItsChainAndTheList) {
  CHANNEL_LIST_ENTRY* a = Add(device_, ENTRY_KIND_CHANNEL, "A", 1);
  CHANNEL_LIST_ENTRY* b = Add(device_, ENTRY_KIND_CHANNEL, "B", 2);
  CHANNEL_LIST_ENTRY* c = Add(device_, ENTRY_KIND_CHANNEL, "C", 3);
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  w->SelectEntry(a, true);
  EXPECT_EQ(w->MoveEntryUp(), E_FAIL);  // already first
  w->SelectEntry(c, true);
  EXPECT_EQ(w->MoveEntryUp(), S_OK);
  EXPECT_EQ(Lines(w), "A\nC\nB\n");
  w->SelectEntry(a, true);
  EXPECT_EQ(w->MoveEntryDown(), S_OK);
  EXPECT_EQ(Lines(w), "C\nA\nB\n");
  EXPECT_EQ(device_->pFirstChild, c);
  EXPECT_EQ(c->pPrev, nullptr);
  EXPECT_EQ(c->pNext, a);
  EXPECT_EQ(a->pPrev, c);
  EXPECT_EQ(a->pNext, b);
  EXPECT_EQ(b->pPrev, a);
  EXPECT_EQ(b->pNext, nullptr);
  w->SelectEntry(b, true);
  EXPECT_EQ(w->MoveEntryDown(), E_FAIL);  // already last
}

TEST_F(ChannelListWindowTest, AdvancedWidensTheWindowByTheChannelPage) {
  Add(device_, ENTRY_KIND_CHANNEL, "One", 1);
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  RECT before{};
  w->GetWindowRect(&before);
  SendMessage(w->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_VCR_CHANNELLIST_ADVANCED, BN_CLICKED), 0);
  RECT wide{};
  w->GetWindowRect(&wide);
  EXPECT_EQ(wide.right - wide.left, before.right - before.left + kChannelListExtensionWidth);
  EXPECT_EQ(wide.bottom - wide.top, before.bottom - before.top);
  EXPECT_EQ(wide.left, before.left);
  EXPECT_TRUE(w->IsExtended());
  ASSERT_EQ(tuner_.pages.size(), 1u);
  EXPECT_EQ(tuner_.pages[0].parent, w);
  EXPECT_FALSE(tuner_.pages[0].destroy);
  EXPECT_GT(tuner_.pages[0].right, tuner_.pages[0].left);
  EXPECT_TRUE(w->IsDlgButtonChecked(IDC_VCR_CHANNELLIST_ADVANCED));
  SendMessage(w->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_VCR_CHANNELLIST_ADVANCED, BN_CLICKED), 0);
  RECT narrow{};
  w->GetWindowRect(&narrow);
  EXPECT_EQ(narrow.right - narrow.left, before.right - before.left);
  ASSERT_EQ(tuner_.pages.size(), 2u);
  EXPECT_TRUE(tuner_.pages[1].destroy);
  // Open again and close the window: the page goes with it.
  SendMessage(w->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_VCR_CHANNELLIST_ADVANCED, BN_CLICKED), 0);
  map_->CloseChannelListWindow();
  ASSERT_EQ(tuner_.pages.size(), 4u);
  EXPECT_TRUE(tuner_.pages[3].destroy);
}

// A channel chosen in the list reaches the digital receiver's controller,
// which takes the programme of the entry's channel number.
TEST(ChannelListWindowDigital, AChosenChannelTunesTheReceiversProgramme) {
  const auto dir = jxtest::ScratchDir("channel-list-digital");
  HRESULT hr = S_OK;
  auto* controller = new CDigitalTvController(nullptr, nullptr, &hr);
  controller->AddRef();
  CBDACaptureCtrl& receiver = controller->Receiver();
  auto transponder = std::make_unique<DVB_STREAM_INFO>();
  for (int i = 0; i < 2; ++i) {
    auto program = std::make_unique<DVB_PROGRAM>();
    program->nProgramNumber = 101 + i;
    program->wVideoPid = static_cast<uint16_t>(0x100 + 2 * i);
    program->wAudioPid = static_cast<uint16_t>(0x101 + 2 * i);
    program->Streams.push_back({1, 2, program->wVideoPid, program->nProgramNumber, program->wVideoPid, 0});
    program->Streams.push_back({2, 3, program->wAudioPid, program->nProgramNumber, program->wAudioPid, 0});
    transponder->Programs.push_back(std::move(program));
  }
  receiver.m_Streams.push_back(std::move(transponder));
  receiver.m_ChannelOrder = {{0, 0}, {0, 1}};
  {
    CChannelMap map((dir / "devicemanager.dat").string());
    TSettings row{};
    std::strcpy(row.szVideoDriver, "bda");
    ASSERT_EQ(map.AttachDevice(controller->Tuner(), &row, "Receiver"), 0);
    CHANNEL_LIST_ENTRY* device = map.GetCurrentDevice();
    CHANNEL_LIST_ENTRY* previous = nullptr;
    for (int i = 0; i < 2; ++i) {
      CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
      e->nType = ENTRY_KIND_CHANNEL;
      e->nChannel = i;  // transponder 0, programme i
      std::snprintf(e->szName, sizeof e->szName, "Service %d", 101 + i);
      map.AddEntry(e, device, 0);
      e->pParent = device;
      if (previous) {
        previous->pNext = e;
        e->pPrev = previous;
      } else {
        device->pFirstChild = e;
      }
      previous = e;
    }
    map.ShowChannelListWindow(true);
    JxPumpMessages();
    CVCRChannelList* w = map.ChannelListWindow();
    ASSERT_TRUE(w && w->TreeList());
    EXPECT_FALSE(w->IsChannelSearchRunning());
    CJX_JXTLCView* view = w->TreeList()->GetView();
    RECT r{};
    ASSERT_TRUE(view->GetItemRect(view->GetNextItem(view->GetFirstItem()), &r));
    JxClickClient(view->GetControlWindow(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
    EXPECT_EQ(receiver.m_nActiveTransponder, 0);
    EXPECT_EQ(receiver.m_nActiveProgram, 1);
    EXPECT_STREQ(map.Current()->szName, "Service 102");
    map.CloseChannelListWindow();
  }
  static_cast<CJXUnknown*>(controller)->Release();
}

// The next and previous channel are the current channel's siblings, round
// at the chain's ends; without a current channel there is none.
TEST_F(ChannelListWindowTest, NextAndPreviousChannelGoRoundTheirChain) {
  CHANNEL_LIST_ENTRY* bouquet = Add(device_, ENTRY_KIND_BOUQUET, "Public", 0);
  CHANNEL_LIST_ENTRY* a = Add(bouquet, ENTRY_KIND_CHANNEL, "A", 1);
  Add(bouquet, ENTRY_KIND_CHANNEL, "B", 2);
  Add(bouquet, ENTRY_KIND_CHANNEL, "C", 3);
  EXPECT_EQ(map_->NextChannel(), E_FAIL);
  EXPECT_EQ(map_->PreviousChannel(), E_FAIL);
  ASSERT_EQ(map_->SelectChannel(a, false), S_OK);
  ASSERT_EQ(map_->PreviousChannel(), S_OK);
  ASSERT_EQ(map_->NextChannel(), S_OK);
  ASSERT_EQ(map_->NextChannel(), S_OK);
  ASSERT_EQ(map_->NextChannel(), S_OK);
  ASSERT_EQ(map_->NextChannel(), S_OK);
  EXPECT_EQ(tuner_.tuned, (std::vector<std::string>{"A", "C", "A", "B", "C", "A"}));
  EXPECT_STREQ(map_->Current()->szName, "A");
  // A channel alone in its chain is its own neighbour: nothing is tuned again.
  CHANNEL_LIST_ENTRY* radio = Add(device_, ENTRY_KIND_BOUQUET, "Radio", 0);
  CHANNEL_LIST_ENTRY* alone = Add(radio, ENTRY_KIND_CHANNEL, "Alone", 9);
  ASSERT_EQ(map_->SelectChannel(alone, false), S_OK);
  tuner_.tuned.clear();
  EXPECT_EQ(map_->NextChannel(), S_OK);
  EXPECT_EQ(map_->PreviousChannel(), S_OK);
  EXPECT_TRUE(tuner_.tuned.empty());
  EXPECT_EQ(map_->Current(), alone);
}

// A channel tuned through the map is its device's one active channel, also
// when another was marked active behind the map's back.
TEST_F(ChannelListWindowTest, ATunedChannelIsItsDevicesOnlyActiveOne) {
  CHANNEL_LIST_ENTRY* bouquet = Add(device_, ENTRY_KIND_BOUQUET, "Public", 0);
  CHANNEL_LIST_ENTRY* a = Add(bouquet, ENTRY_KIND_CHANNEL, "A", 1);
  CHANNEL_LIST_ENTRY* b = Add(bouquet, ENTRY_KIND_CHANNEL, "B", 2);
  CHANNEL_LIST_ENTRY* c = Add(bouquet, ENTRY_KIND_CHANNEL, "C", 3);
  ASSERT_EQ(map_->SelectChannel(a, false), S_OK);
  b->dwFlags |= ENTRY_ACTIVE;  // marked elsewhere; the map still holds A
  ASSERT_EQ(map_->SelectChannel(c, false), S_OK);
  for (CHANNEL_LIST_ENTRY* e : {a, b}) EXPECT_FALSE(e->dwFlags & ENTRY_ACTIVE) << e->szName;
  EXPECT_TRUE(c->dwFlags & ENTRY_ACTIVE);
  EXPECT_EQ(map_->RefreshCurrentChannel(), c);
}

// DeleteEntry acts only while the channel list window is open and leaves the
// analog inputs, entries with entries below them and foreign entries alone; a
// removed entry leaves its chain, and a favourites copy that was current
// hands that on to its programme's other channels.
TEST_F(ChannelListWindowTest, DeleteEntryUnlinksOnlyWhatItMay) {
  CHANNEL_LIST_ENTRY* svideo = Add(device_, ENTRY_KIND_CHANNEL, "S-Video", 10002, ENTRY_INPUT_SVHS);
  CHANNEL_LIST_ENTRY* composite = Add(device_, ENTRY_KIND_CHANNEL, "Composite", 10012, ENTRY_INPUT_COMPOSITE);
  CHANNEL_LIST_ENTRY* bouquet = Add(device_, ENTRY_KIND_BOUQUET, "Public", 0);
  CHANNEL_LIST_ENTRY* aven = Add(bouquet, ENTRY_KIND_CHANNEL, "Aven", 0x10001);
  CHANNEL_LIST_ENTRY* zkv = Add(bouquet, ENTRY_KIND_CHANNEL, "ZKV", 0x10002);
  CHANNEL_LIST_ENTRY* favourites = Add(device_, ENTRY_KIND_FAVOURITES, "Favorite", 0, ENTRY_FAVOURITE);
  CHANNEL_LIST_ENTRY* copy = Add(favourites, ENTRY_KIND_CHANNEL, "Aven", 0x10001, ENTRY_FAVOURITE);
  EXPECT_EQ(map_->DeleteEntry(aven), E_FAIL);  // no window
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  CHANNEL_LIST_ENTRY foreign{};
  foreign.nType = ENTRY_KIND_CHANNEL;
  const size_t count = map_->Entries().size();
  for (CHANNEL_LIST_ENTRY* refused : {static_cast<CHANNEL_LIST_ENTRY*>(nullptr), svideo, composite, bouquet, &foreign})
    EXPECT_EQ(map_->DeleteEntry(refused), E_FAIL);
  EXPECT_EQ(map_->Entries().size(), count);

  ASSERT_EQ(map_->SelectChannel(copy, false), S_OK);
  ASSERT_EQ(map_->DeleteEntry(copy), S_OK);
  EXPECT_EQ(favourites->pFirstChild, nullptr);
  EXPECT_EQ(map_->Current(), aven);
  EXPECT_TRUE(aven->dwFlags & ENTRY_ACTIVE);
  EXPECT_EQ(map_->Entries().size(), count - 1);

  ASSERT_EQ(map_->DeleteEntry(aven), S_OK);  // the chain's head: the next one leads
  EXPECT_EQ(bouquet->pFirstChild, zkv);
  EXPECT_EQ(zkv->pPrev, nullptr);
  EXPECT_EQ(map_->Current(), nullptr);
  EXPECT_EQ(Lines(w).find("Aven"), std::string::npos);
  EXPECT_NE(Lines(w).find("ZKV"), std::string::npos);
}

// While the programme guide loads programme data the list does not tune:
// a click selects the current channel again, and "Advanced" does nothing.
TEST_F(ChannelListWindowTest, NothingTunesWhileTheGuideLoads) {
  CHANNEL_LIST_ENTRY* one = Add(device_, ENTRY_KIND_CHANNEL, "One", 1);
  Add(device_, ENTRY_KIND_CHANNEL, "Two", 2);
  Add(device_, ENTRY_KIND_CHANNEL, "Three", 3);
  ASSERT_EQ(map_->SelectChannel(one, false), S_OK);
  tuner_.tuned.clear();
  CJXEPG store;
  CEPGDlg guide((dir_ / "JX_RecEventList.log").string());
  guide.SetGuide(&store);
  CEPGDlg* before = GetEPGDialog();
  SetEPGDialog(&guide);
  store.RequestRunning = true;
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  CJX_JXTLCView* view = w->TreeList()->GetView();
  Click(w, view->GetNextItem(view->GetFirstItem()));
  EXPECT_TRUE(tuner_.tuned.empty());
  CHANNEL_LIST_ENTRY* selected = nullptr;
  ASSERT_TRUE(w->GetSelectedEntry(&selected));
  EXPECT_EQ(selected, one) << "the current channel selected again";
  RECT narrow{};
  ::GetWindowRect(w->GetSafeHwnd(), &narrow);
  ::SendMessage(w->GetSafeHwnd(), WM_COMMAND, 6775, 0);
  JxPumpMessages();
  RECT after{};
  ::GetWindowRect(w->GetSafeHwnd(), &after);
  EXPECT_EQ(after.right - after.left, narrow.right - narrow.left);
  EXPECT_TRUE(tuner_.pages.empty());
  // Once the data are in, a click tunes.
  store.RequestRunning = false;
  Click(w, view->GetNextItem(view->GetNextItem(view->GetFirstItem())));
  EXPECT_EQ(tuner_.tuned, std::vector<std::string>{"Three"});
  SetEPGDialog(before);
}

TEST_F(ChannelListWindowTest, HelpAndAdvancedActOncePerClick) {
  struct HelpApp : CWinApp {
    using CWinApp::CWinApp;
    void WinHelp(DWORD_PTR helpId, UINT) override { asked.push_back(helpId); }
    std::vector<DWORD_PTR> asked;
  } app{"channelhelp"};
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  HWND help = ::GetDlgItem(w->GetSafeHwnd(), IDC_VCR_CHANNELLIST_HELP);
  ASSERT_NE(help, nullptr);
  RECT r{};
  ::GetClientRect(help, &r);
  JxClickClient(help, POINT{r.right / 2, r.bottom / 2});
  JxPumpMessages();
  EXPECT_EQ(app.asked, std::vector<DWORD_PTR>{137853}) << "once a click";
  // "Advanced" clicked opens the page once, clicked again closes it.
  HWND advanced = ::GetDlgItem(w->GetSafeHwnd(), 6775);
  ASSERT_NE(advanced, nullptr);
  for (size_t pages : {1u, 2u}) {
    ::GetClientRect(advanced, &r);
    JxClickClient(advanced, POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
    EXPECT_EQ(tuner_.pages.size(), pages);
  }
  ASSERT_EQ(tuner_.pages.size(), 2u);
  EXPECT_EQ(tuner_.pages[1].destroy, 1) << "the second click closes the page";
}

// The "Favorite" and "EPG" tags stand at a channel row's right inside the
// row's own picture: one tag alone and two tags one above the other, none
// of them cut by the next row or drawn over the line between two rows.
TEST_F(ChannelListWindowTest, AChannelsTagsStandInsideItsRow) {
  Add(device_, ENTRY_KIND_CHANNEL, "Both", 1, ENTRY_FAVOURITE | ENTRY_EPG);
  Add(device_, ENTRY_KIND_CHANNEL, "Guide", 2, ENTRY_EPG);
  Add(device_, ENTRY_KIND_CHANNEL, "Liked", 3, ENTRY_FAVOURITE);
  Add(device_, ENTRY_KIND_CHANNEL, "Plain", 4);
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  CJX_JXTLCView* view = w->TreeList()->GetView();
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(view->GetControlWindow(), true);
  ASSERT_FALSE(image.isNull());
  // The tags' orange ink: strong red, little blue (the names are white or
  // pale yellow, the rows dark or blue).
  auto tag = [&](int x, int y) {
    const QRgb p = image.pixel(x, y);
    return qRed(p) > 150 && qRed(p) - qBlue(p) > 120;
  };
  const std::vector<std::pair<std::string, int>> rows{{"Both", 2}, {"Guide", 1}, {"Liked", 1}, {"Plain", 0}};
  CJX_JXTLCViewItem* item = view->GetFirstItem();
  for (const auto& [name, lines] : rows) {
    ASSERT_TRUE(item) << name;
    EXPECT_EQ(item->GetText(), name);
    RECT r{};
    ASSERT_TRUE(view->GetItemRect(item, &r)) << name;
    ASSERT_GT(r.bottom - r.top, 20) << name;
    ASSERT_LE(r.bottom, image.height()) << name;
    // The ink's lines in the row, and whether any lies on its outer pixels.
    int runs = 0, first = -1, last = -1;
    bool inked = false;
    for (int y = r.top; y < r.bottom; ++y) {
      bool any = false;
      for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, image.width()) && !any; ++x) any = tag(x, y);
      if (any && !inked) ++runs;
      if (any && first < 0) first = y;
      if (any) last = y;
      inked = any;
    }
    EXPECT_EQ(runs, lines) << name;
    if (lines > 0) {
      EXPECT_GE(first, r.top + 2) << name << ": a tag touches the row's top";
      EXPECT_LE(last, r.bottom - 3) << name << ": a tag is cut at the row's bottom";
    }
    item = view->GetNextItem(item);
  }
}

namespace {

// A part of the tree list in its own window's pixels.
RECT PartOf(CJX_JXTLCView* view, int part) {
  RECT r = view->GetPartRect(part);
  const RECT whole = view->GetPartRect(JXTLP_WHOLE);
  OffsetRect(&r, -whole.left, -whole.top);
  return r;
}

// How many pixels of the part differ from the list's ground.
int InkIn(const QImage& image, const RECT& r) {
  const QRgb ground = qRgb(22, 25, 32);  // the skin's ground of the list
  int ink = 0;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, image.height()); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, image.width()); ++x)
      ink += (image.pixel(x, y) & 0xFFFFFF) != (ground & 0xFFFFFF);
  return ink;
}

}  // namespace

// Beside the channels stands the skin's vertical bar with an arrow button at
// each end and a thumb as long as the part shown. Channels that all fit leave
// it at rest, its thumb filling the track, and a click on its down arrow
// scrolls nothing; more than fit, a click on the down arrow shows the next
// channel and moves the thumb. Nothing scrolls sideways: the horizontal bar
// stands at rest below them in either case.
TEST_F(ChannelListWindowTest, TheTreesBarsStandWithArrowsAndAThumbAsLongAsThePartOfTheChannelsShown) {
  const struct {
    int channels;
    bool scrolls;
  } cases[] = {{3, false}, {30, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channels);
    // The device's channels grow from one case to the next.
    int count = 0;
    for (CHANNEL_LIST_ENTRY* e = device_->pFirstChild; e; e = e->pNext) ++count;
    for (int i = count; i < c.channels; ++i)
      Add(device_, ENTRY_KIND_CHANNEL, ("Channel " + std::to_string(i)).c_str(), i + 1);
    CVCRChannelList* w = Open();
    ASSERT_TRUE(w);
    CJX_JXTLCView* view = w->TreeList()->GetView();
    auto* control = dynamic_cast<JXTreeListCtrl*>(view->GetControl());
    ASSERT_TRUE(control);
    const HWND list = view->GetControlWindow();
    w->SelectEntry(device_->pFirstChild, true);
    ::UpdateWindow(list);
    QImage image = JxReadWindowPixels(list, true);
    ASSERT_FALSE(image.isNull());
    // The column of the vertical bar with its arrows, and the row of the horizontal one.
    RECT column = PartOf(view, JXTLP_VSCROLL), row = PartOf(view, JXTLP_HSCROLL);
    for (int part : {JXTLP_BUTTONUP, JXTLP_BUTTONDOWN}) {
      const RECT r = PartOf(view, part);
      UnionRect(&column, &column, &r);
    }
    for (int part : {JXTLP_BUTTONLEFT, JXTLP_BUTTONRIGHT}) {
      const RECT r = PartOf(view, part);
      UnionRect(&row, &row, &r);
    }
    const treelist_test::SkinnedBar across = treelist_test::ReadSkinnedBar(view, 0);
    const treelist_test::SkinnedBar down = treelist_test::ReadSkinnedBar(view, 1);
    ASSERT_TRUE(across.made && down.made) << "the list wears the skin's bars";
    ASSERT_TRUE(across.shown) << "the horizontal bar stands with nothing to scroll sideways";
    EXPECT_EQ(across.thumbLength, across.Length(false)) << "its thumb fills its track";
    EXPECT_GT(InkIn(image, row), 0) << "the horizontal bar is drawn in its row";
    ASSERT_TRUE(down.shown);
    ASSERT_GT(down.first.bottom - down.first.top, 8);
    ASSERT_GT(down.second.bottom - down.second.top, 8);
    EXPECT_LE(down.first.bottom, down.track.top) << "the up arrow stands at the track's top";
    EXPECT_GE(down.second.top, down.track.bottom) << "the down arrow stands at the track's foot";
    EXPECT_GE(down.first.top, column.top) << "the bar stands in the list's bar column";
    EXPECT_LE(down.second.bottom, column.bottom);
    // Each button shows its arrow: a few pixels lighter than its face.
    for (const RECT& b : {down.first, down.second}) {
      const QRgb face = image.pixel(b.left + 1, b.top + 1);
      int arrow = 0;
      for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) arrow += qGray(image.pixel(x, y)) > qGray(face) + 20;
      EXPECT_GE(arrow, 6) << "a button without its arrow";
    }
    const RECT area = control->GetListArea();
    CJX_JXTLCViewItem* first = view->GetFirstItem();
    RECT before{}, next{};
    ASSERT_TRUE(view->GetItemRect(first, &before));
    ASSERT_TRUE(view->GetItemRect(view->GetNextItem(first), &next));
    const int rows = next.top - before.top;
    ASSERT_GT(rows, 0);
    const int shown = (area.bottom - area.top) / rows, length = down.Length(true);
    EXPECT_EQ(down.thumbFrom, 0) << "the thumb at the track's top while the first channel shows";
    EXPECT_NEAR(down.thumbLength, std::min(length, length * shown / c.channels), 2);
    JxClickClient(list, treelist_test::MiddleOf(down.second));
    JxPumpMessages();
    const int step = c.scrolls ? rows : 0;
    EXPECT_EQ(control->GetScrollY(), step) << (c.scrolls ? "one channel further" : "nothing to scroll");
    RECT after{};
    ASSERT_TRUE(view->GetItemRect(first, &after));
    EXPECT_EQ(after.top, before.top - step);
    const treelist_test::SkinnedBar moved = treelist_test::ReadSkinnedBar(view, 1);
    if (c.scrolls)
      EXPECT_GT(moved.thumbFrom, down.thumbFrom) << "the thumb follows";
    else
      EXPECT_EQ(moved.thumbFrom, 0);
    EXPECT_NEAR(moved.thumbLength, down.thumbLength, 1);
    map_->CloseChannelListWindow();
    JxPumpMessages();
  }
}

// The current channel far down a long folder: the list opens scrolled so
// that its row shows whole inside the list, and a channel chosen from
// outside (the remote control, the guide) near the top scrolls back to it.
TEST_F(ChannelListWindowTest, TheSelectedChannelIsScrolledIntoViewInALongFolder) {
  CHANNEL_LIST_ENTRY* folder = Add(device_, ENTRY_KIND_BOUQUET, "Regional", 0);
  std::vector<CHANNEL_LIST_ENTRY*> channels;
  for (int i = 0; i < 30; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Channel %02d", i);
    channels.push_back(Add(folder, ENTRY_KIND_CHANNEL, name, i + 1));
  }
  CVCRChannelList* w = Open();
  ASSERT_TRUE(w);
  CJX_JXTLCView* view = w->TreeList()->GetView();
  auto* control = dynamic_cast<JXTreeListCtrl*>(view->GetControl());
  ASSERT_TRUE(control);
  for (CHANNEL_LIST_ENTRY* chosen : {channels[27], channels[1]}) {
    SCOPED_TRACE(chosen->szName);
    ASSERT_EQ(map_->SelectChannel(chosen, true), S_OK);
    JxPumpMessages();
    CHANNEL_LIST_ENTRY* selected = nullptr;
    ASSERT_TRUE(w->GetSelectedEntry(&selected));
    EXPECT_EQ(selected, chosen);
    CJX_JXTLCViewItem* item = view->GetFirstItem();
    while (item && item->GetText() != chosen->szName) item = view->GetNextItem(item);
    ASSERT_TRUE(item);
    RECT r{};
    ASSERT_TRUE(view->GetItemRect(item, &r));
    const RECT area = control->GetListArea();
    EXPECT_GE(r.top, area.top);
    EXPECT_LE(r.bottom, area.bottom);
  }
  EXPECT_GT(control->GetScrollY(), 0) << "scrolled back only as far as the channel needs";
}
