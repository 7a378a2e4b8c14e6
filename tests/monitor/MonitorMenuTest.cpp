// The monitor's menu, opened with the right mouse button: what it offers in
// the normal and the maximised monitor, where it opens, and that a chosen
// item reaches the main window.
#include "monitor/MonitorFixture.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"

namespace {

void CollectIds(HMENU menu, std::vector<UINT>* ids) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i))
      CollectIds(sub, ids);
    else if (GetMenuItemID(menu, i) != 0)
      ids->push_back(GetMenuItemID(menu, i));
  }
}

class MonitorMenu : public OwnerCommandsTest {
 protected:
  void SetUp() override {
    OwnerCommandsTest::SetUp();
    JxOnMenuIdle([this](HWND popup) {
      if (++opened_ > 1) return;  // the second time round: nothing more to do, the menu closes
      ids_.clear();
      if (HMENU menu = JxTrackedMenu(owner_.m_hWnd)) CollectIds(menu, &ids_);
      ::GetWindowRect(popup, &at_);
      if (key_) {
        JxInputKey(std::toupper(key_), true, static_cast<uint32_t>(key_));
        JxInputKey(std::toupper(key_), false);
      }
    });
  }
  void TearDown() override {
    JxOnMenuIdle(nullptr);
    OwnerCommandsTest::TearDown();
  }
  // A right click on the monitor's frame, left of the picture.
  POINT RightClick(CGraphics* monitor) {
    RECT client;
    monitor->GetClientRect(&client);
    POINT at{4, client.bottom / 2};
    monitor->ClientToScreen(&at);
    JxInputMouseButton(at, VK_RBUTTON, true);
    JxInputMouseButton(at, VK_RBUTTON, false);
    JxPumpMessages();
    return at;
  }
  bool Offers(UINT id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

  int opened_ = 0;
  std::vector<UINT> ids_;
  RECT at_{};
  char key_ = 0;
};

TEST_F(MonitorMenu, ARightClickOpensItBesideThePointForTheMainWindow) {
  CGraphics* monitor = OpenMonitor();
  const POINT click = RightClick(monitor);
  ASSERT_EQ(1, opened_);
  EXPECT_EQ(click.x + 10, at_.left);
  EXPECT_EQ(click.y + 10, at_.top);
  EXPECT_TRUE(commands_.empty()) << "closed without a choice";
}

struct OfferCase {
  bool maximised;
  UINT id;
  bool offered;
};

class MonitorMenuOffers : public MonitorMenu, public testing::WithParamInterface<OfferCase> {};

TEST_P(MonitorMenuOffers, ItemsFollowTheMonitorsLayout) {
  CGraphics* monitor = OpenMonitor();
  if (GetParam().maximised) monitor->SetMaximized(true);
  JxPumpMessages();
  RightClick(monitor);
  ASSERT_EQ(1, opened_);
  EXPECT_EQ(GetParam().offered, Offers(GetParam().id)) << GetParam().id;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MonitorMenuOffers,
    testing::Values(OfferCase{false, 34981, true}, OfferCase{false, 34985, true}, OfferCase{false, 34993, true},
                    OfferCase{false, 33207, true}, OfferCase{false, 34263, true}, OfferCase{false, 34265, false},
                    OfferCase{false, 34267, false}, OfferCase{true, 34981, false}, OfferCase{true, 34985, false},
                    OfferCase{true, 33207, true}, OfferCase{true, 34263, true}, OfferCase{true, 34265, true},
                    OfferCase{true, 34267, true}));

TEST_F(MonitorMenu, AChosenItemGoesToTheMainWindow) {
  CGraphics* monitor = OpenMonitor();
  key_ = 'f';  // "&Fullscreen video monitor"
  RightClick(monitor);
  JxPumpMessages();
  ASSERT_EQ(1u, commands_.size());
  EXPECT_EQ(34263u, commands_[0]);
}

// The disc project commands reach the main window, a monitor maximised over
// it restored first; one on a display of its own stays.
TEST_F(MonitorMenu, DiscProjectCommandsGoToTheMainWindowPastAMaximisedMonitor) {
  JxSetScreens({RECT{0, 0, 1280, 1024}, RECT{1280, 0, 2560, 1024}});
  CGraphics* monitor = OpenMonitor();
  struct Case {
    UINT id;
    int left;  // where the monitor stands before it is maximised
    bool staysMaximised;
  };
  for (const Case& c : {Case{33478, 100, false}, Case{34174, 100, false}, Case{33478, 1400, true}}) {
    SCOPED_TRACE(c.id);
    monitor->SetWindowPos(nullptr, c.left, 100, 360, 300, SWP_NOZORDER);
    monitor->SetMaximized(true);
    ASSERT_TRUE(IsVideoMonitorMaximized());
    commands_.clear();
    ::SendMessage(monitor->m_hWnd, WM_COMMAND, MAKEWPARAM(c.id, BN_CLICKED), 0);
    JxPumpMessages();
    EXPECT_EQ(c.staysMaximised, IsVideoMonitorMaximized());
    EXPECT_EQ(std::vector<UINT>{c.id}, commands_);
    monitor->SetMaximized(false);
  }
}

}  // namespace
