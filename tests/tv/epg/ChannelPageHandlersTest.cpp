// The channel pages' "Up": a page lying in the channel list window moves
// the chosen channel before its previous sibling; nothing happens for a
// page in another window, without a chosen channel, or for the first one.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capture/dscapturectrl/AnalogTuner.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/ChannelPageHandlers.h"

namespace {

// Stands in for tuner hardware. Release does not count and does not delete, so the object can live
// on the test's stack.
struct QuietTuner : IJXTuner {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY*) override { return S_OK; }
  HRESULT SetScanState(JXScanState*, LONG) override { return S_OK; }
  // The record is filled in as well, so a caller that reads it after S_OK finds the idle state.
  HRESULT GetTuningState(JXScanState* record, LONG) override {
    record->state = kScanIdle;
    return S_OK;
  }
  HRESULT ShowChannelPage(JXChannelPageRequest*) override { return S_OK; }
};

// Follows pNext alone, so the result is the forward order of the chain; a null start gives an
// empty string. The back links need checks of their own.
std::string Names(const CHANNEL_LIST_ENTRY* first) {
  std::string s;
  for (const CHANNEL_LIST_ENTRY* e = first; e; e = e->pNext) s += std::string(s.empty() ? "" : " ") + e->szName;
  return s;
}

}  // namespace

TEST(ChannelPageHandlers, UpMovesTheChosenChannelOnlyInTheChannelList) {
  const auto dir = jxtest::ScratchDir("channel-page-up");
  // Declared before the map, so it is destroyed after the map that was given its address.
  QuietTuner tuner;
  CChannelMap map((dir / "devicemanager.dat").string());
  TSettings row{};
  std::strcpy(row.szVideoDriver, "sim");
  ASSERT_EQ(map.AttachDevice(&tuner, &row, "Receiver"), 0);
  CHANNEL_LIST_ENTRY* device = map.GetCurrentDevice();
  CHANNEL_LIST_ENTRY* bouquet = CChannelMap::NewEntry();
  bouquet->nType = ENTRY_KIND_BOUQUET;
  std::strcpy(bouquet->szName, "Public");
  map.AddEntry(bouquet, device, 0);
  // The tree is linked by hand: device, then bouquet, then the channels as siblings below the
  // bouquet.
  bouquet->pParent = device;
  device->pFirstChild = bouquet;
  std::vector<CHANNEL_LIST_ENTRY*> channels;
  for (const char* name : {"Aven", "News", "Sport"}) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    // The size is read before the push_back below, which gives the numbers 1, 2 and 3.
    e->nChannel = static_cast<int32_t>(channels.size()) + 1;
    std::strcpy(e->szName, name);
    map.AddEntry(e, device, 0);
    e->pParent = bouquet;
    if (channels.empty()) {
      bouquet->pFirstChild = e;
    } else {
      channels.back()->pNext = e;
      e->pPrev = channels.back();
    }
    channels.push_back(e);
  }
  map.ShowChannelListWindow(true);
  JxPumpMessages();
  CVCRChannelList* list = map.ChannelListWindow();
  ASSERT_TRUE(list && list->TreeList());

  // The page in the list window, and one in a window of its own.
  CWnd page, elsewhere, stray;
  // The two child windows differ in their ancestors: this one lies in the list window, stray in a
  // popup without a parent.
  ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, list->GetSafeHwnd(), nullptr));
  ASSERT_TRUE(elsewhere.CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 60, 60, nullptr, nullptr));
  ASSERT_TRUE(stray.CreateEx(0, nullptr, "stray", WS_CHILD, 0, 0, 20, 20, elsewhere.GetSafeHwnd(), nullptr));

  // The cases share one list and each starts from the order the last one left: News moves before
  // Aven, then Sport moves before Aven. They can't be reordered alone. The channels vector keeps
  // the creation order, so channels[2] is Sport throughout.
  const struct {
    const char* what;
    CWnd* from;
    CHANNEL_LIST_ENTRY* chosen;  // null: no row chosen
    const char* order;
  } cases[] = {
      {"no row chosen", &page, nullptr, "Aven News Sport"},
      {"a page elsewhere", &stray, channels[1], "Aven News Sport"},
      {"the first channel", &page, channels[0], "Aven News Sport"},
      {"the second channel", &page, channels[1], "News Aven Sport"},
      {"the last channel", &page, channels[2], "News Sport Aven"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.chosen) {
      list->SelectEntry(c.chosen, true);
    } else {
      list->TreeList()->SelectAll(false);
    }
    OnChannelUp(c.from);
    JxPumpMessages();
    EXPECT_EQ(Names(bouquet->pFirstChild), c.order);
    // When News becomes the head, its back link to Aven must be cleared.
    EXPECT_EQ(bouquet->pFirstChild->pPrev, nullptr);
    CHANNEL_LIST_ENTRY* selected = nullptr;
    // The choice must survive the call, whether the channel moved or stayed.
    EXPECT_EQ(list->GetSelectedEntry(&selected), c.chosen != nullptr);
    if (c.chosen) {
      EXPECT_EQ(selected, c.chosen);
    }
  }
  // Children go before the windows they lie in.
  stray.DestroyWindow();
  elsewhere.DestroyWindow();
  page.DestroyWindow();
  map.CloseChannelListWindow();
}
