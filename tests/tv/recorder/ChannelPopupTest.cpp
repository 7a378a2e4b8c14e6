// The channel popup of the TV & Media Center's TV bar: the tuner's channels
// in a list just above the channel button, the tuned one chosen; a click on
// another tunes it (after a playback the live picture comes back first) and
// closes the popup; "Channel list..." opens the channel list window; losing
// the activation closes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/dscapturectrl/AnalogTuner.h"
#include "core/DialogScript.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/VideoRecorderChannelList.h"

#include "RecorderFixture.h"

namespace recordertest {
namespace {

struct PopupSeen {
  std::vector<std::string> rows;
  int selected = -1;
  RECT window{};
  bool ran = false;
};

PopupSeen LookAt(HWND popup) {
  PopupSeen seen;
  seen.ran = true;
  HWND list = ::GetDlgItem(popup, IDC_CHANNEL_POPUP_LIST);
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    seen.rows.emplace_back(text);
  }
  seen.selected = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
  ::GetWindowRect(popup, &seen.window);
  return seen;
}

// A click with the left button on a row of the list.
void ClickRow(HWND popup, int row) {
  HWND list = ::GetDlgItem(popup, IDC_CHANNEL_POPUP_LIST);
  RECT r{};
  ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ::SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessage(list, WM_LBUTTONUP, 0, at);
}

class ChannelPopupTest : public RecorderTest {
 protected:
  // The bar's channel button opens the popup; `script` runs on it.
  void OpenPopup(const std::function<void(HWND)>& script) {
    PostClick(IDC_BAR_CHANNEL);
    dialogtest::ModalScript run(script);
    JxPumpMessages();
    EXPECT_TRUE(run.Ran());
    ran_ = run.Ran();
  }
  static RECT ChannelButtonRect() {
    RECT r{};
    ::GetWindowRect(GetRecorderWindow()->FindControl(IDC_BAR_CHANNEL), &r);
    return r;
  }
  bool ran_ = false;
};

// Three channels: listed in order with the tuned one chosen, the popup 300
// pixels high (its least) ending where the channel button begins; a click on
// the third tunes it, names it on the bar and closes the popup.
TEST_F(ChannelPopupTest, ListsTheChannelsAboveTheButtonAndTunesTheOneClicked) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  IRecorderCapture* capture = recorder->Capture();
  ASSERT_NE(capture, nullptr);
  PopupSeen seen;
  bool open = true;
  HWND popup = nullptr;
  OpenPopup([&](HWND d) {
    popup = d;
    seen = LookAt(d);
    ClickRow(d, 2);
    JxPumpMessages();
    open = ::IsWindowVisible(d) != FALSE;
  });
  ASSERT_TRUE(seen.ran);
  EXPECT_EQ((std::vector<std::string>{"Channel 1", "Channel 2", "Channel 3"}), seen.rows);
  EXPECT_EQ(0, seen.selected);
  const RECT button = ChannelButtonRect();
  EXPECT_EQ(button.left, seen.window.left);
  EXPECT_EQ(button.top, seen.window.bottom) << "the popup ends where the button begins";
  EXPECT_EQ(kChannelPopupMinHeight, seen.window.bottom - seen.window.top);
  EXPECT_FALSE(open);
  EXPECT_FALSE(::IsWindow(popup));
  EXPECT_EQ(2, capture->CurrentChannel());
  EXPECT_EQ("Channel 3", recorder->BottomBar()->ShownChannelName());
}

// A tuner of the channel map that tells what it was asked to tune.
struct MapTuner : IJXTuner {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY* entry) override {
    tuned.push_back(entry->szName);
    return S_OK;
  }
  HRESULT SetScanState(JXScanState*, LONG) override { return S_OK; }
  HRESULT GetTuningState(JXScanState*, LONG) override { return S_OK; }
  HRESULT ShowChannelPage(JXChannelPageRequest*) override { return S_OK; }
  std::vector<std::string> tuned;
};

// An entry below `parent`, after the ones already there.
CHANNEL_LIST_ENTRY* AddBelow(CChannelMap& map, CHANNEL_LIST_ENTRY* device, CHANNEL_LIST_ENTRY* parent,
                             int32_t kind, const char* name, uint32_t flags, int32_t number,
                             std::unique_ptr<CHANNEL_LIST_ENTRY>* stray = nullptr) {
  CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
  e->nType = kind;
  e->dwFlags = flags;
  e->nChannel = number;
  std::snprintf(e->szName, sizeof e->szName, "%s", name);
  // The map keeps (and frees) the entries it takes; a copy of one it has
  // already is the caller's.
  if (map.AddEntry(e, device, 0) != e && stray) stray->reset(e);
  e->pParent = parent;
  e->pNext = nullptr;
  CHANNEL_LIST_ENTRY** link = &parent->pFirstChild;
  CHANNEL_LIST_ENTRY* before = nullptr;
  while (*link) {
    before = *link;
    link = &(*link)->pNext;
  }
  *link = e;
  e->pPrev = before;
  return e;
}

// On a receiver with its channel map the popup lists the active group's
// channels (those marked as favourites), or the device's first favourites
// group when it has one; a click tunes the entry through the map.
TEST_F(ChannelPopupTest, AReceiversMapGivesTheActiveGroupOrItsFavouritesGroup) {
  UseReceiver(3);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  auto* receiver = dynamic_cast<CSimulatedRecorderCapture*>(recorder->Capture());
  ASSERT_NE(receiver, nullptr);
  // Goes after the map, which its group's entry points to.
  std::unique_ptr<CHANNEL_LIST_ENTRY> copy;
  CChannelMap map(Path("devicemanager.dat"));
  MapTuner tuner;
  TSettings row{};
  std::strcpy(row.szVideoDriver, "sim");
  ASSERT_EQ(map.AttachDevice(&tuner, &row, "Receiver"), 0);
  CHANNEL_LIST_ENTRY* device = map.GetCurrentDevice();
  ASSERT_NE(device, nullptr);
  AddBelow(map, device, device, ENTRY_KIND_CHANNEL, "Aven", ENTRY_FAVOURITE, 1);
  AddBelow(map, device, device, ENTRY_KIND_CHANNEL, "Radio X", 0, 2);
  CHANNEL_LIST_ENTRY* pirolin = AddBelow(map, device, device, ENTRY_KIND_CHANNEL, "Pirolin", ENTRY_FAVOURITE, 3);
  receiver->SetChannelMap(&map);

  PopupSeen seen;
  OpenPopup([&](HWND d) {
    seen = LookAt(d);
    ClickRow(d, 1);
    JxPumpMessages();
  });
  EXPECT_EQ((std::vector<std::string>{"Aven", "Pirolin"}), seen.rows);
  EXPECT_EQ((std::vector<std::string>{"Pirolin"}), tuner.tuned);
  EXPECT_EQ(pirolin, map.RefreshCurrentChannel());

  CHANNEL_LIST_ENTRY* group = AddBelow(map, device, device, ENTRY_KIND_FAVOURITES, "Evening", ENTRY_FAVOURITE, 0);
  AddBelow(map, device, group, ENTRY_KIND_CHANNEL, "Radio X", 0, 2, &copy);
  OpenPopup([&](HWND d) {
    seen = LookAt(d);
    ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ((std::vector<std::string>{"Radio X"}), seen.rows);
  receiver->SetChannelMap(nullptr);
}

// With the receiver's channel map, "Channel list..." of the popup (7355)
// opens the map's own channel list window through message 2074; lParam 1
// closes it again. A shown window goes with the minimised recorder and
// comes back with it; one closed before stays closed.
TEST_F(ChannelPopupTest, ChannelListOpensTheMapsWindowWhichGoesWithTheMinimisedRecorder) {
  UseReceiver(3);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  auto* receiver = dynamic_cast<CSimulatedRecorderCapture*>(recorder->Capture());
  ASSERT_NE(receiver, nullptr);
  CChannelMap map(Path("devicemanager.dat"));
  MapTuner tuner;
  TSettings row{};
  std::strcpy(row.szVideoDriver, "sim");
  ASSERT_EQ(map.AttachDevice(&tuner, &row, "Receiver"), 0);
  CHANNEL_LIST_ENTRY* device = map.GetCurrentDevice();
  ASSERT_NE(device, nullptr);
  AddBelow(map, device, device, ENTRY_KIND_CHANNEL, "Aven", ENTRY_FAVOURITE, 1);
  receiver->SetChannelMap(&map);
  struct Detach {
    CSimulatedRecorderCapture* receiver;
    CChannelMap& map;
    ~Detach() {
      map.CloseChannelListWindow();
      receiver->SetChannelMap(nullptr);
    }
  } detach{receiver, map};

  OpenPopup([&](HWND d) { dialogtest::Click(d, IDC_CHANNEL_POPUP_WINDOW); });
  JxPumpMessages();
  CVCRChannelList* list = map.ChannelListWindow();
  ASSERT_NE(list, nullptr) << "the map's window opened";
  ASSERT_TRUE(list->GetSafeHwnd());
  EXPECT_TRUE(::IsWindowVisible(list->GetSafeHwnd()));
  EXPECT_TRUE(recorder->IsChannelListShown());
  EXPECT_EQ(list->GetSafeHwnd(), recorder->ChannelListWindow());

  ::SendMessage(recorder->m_hWnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  EXPECT_FALSE(::IsWindowVisible(list->GetSafeHwnd())) << "it goes with the minimised window";
  EXPECT_FALSE(recorder->IsChannelListShown());
  ::SendMessage(recorder->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(900, 760));
  EXPECT_TRUE(::IsWindowVisible(list->GetSafeHwnd())) << "and comes back with it";

  ::SendMessage(recorder->m_hWnd, WM_RECORDER_CHANNEL_LIST, 0, 1);
  JxPumpMessages();
  EXPECT_EQ(nullptr, map.ChannelListWindow());
  EXPECT_FALSE(recorder->IsChannelListShown());
  ::SendMessage(recorder->m_hWnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  ::SendMessage(recorder->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(900, 760));
  EXPECT_EQ(nullptr, map.ChannelListWindow()) << "closed before, it stays closed";
}

// The right button over the channel button opens the popup as well; over
// another button it does not.
TEST_F(ChannelPopupTest, TheRightButtonOverTheChannelButtonOpensThePopup) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  // A press of the right button as the program's loop hands it to the
  // bar's message filter; true when the filter took it.
  auto rightPress = [](int id) -> bool {
    HWND button = GetRecorderWindow()->FindControl(id);
    if (!button) return false;
    RECT r{};
    ::GetClientRect(button, &r);
    MSG m{};
    m.hwnd = button;
    m.message = WM_RBUTTONDOWN;
    m.wParam = MK_RBUTTON;
    m.lParam = MAKELPARAM(r.right / 2, r.bottom / 2);
    return GetRecorderWindow()->BottomBar()->PreTranslateMessage(&m) != FALSE;
  };
  PopupSeen seen;
  {
    dialogtest::ModalScript run([&](HWND d) {
      seen = LookAt(d);
      ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(rightPress(IDC_BAR_CHANNEL));
    EXPECT_TRUE(run.Ran());
  }
  EXPECT_EQ((std::vector<std::string>{"Channel 1", "Channel 2", "Channel 3"}), seen.rows);
  // Over another button no popup opens: no modal loop runs the script.
  dialogtest::ModalScript none([](HWND) {});
  rightPress(IDC_BAR_CHANNEL_UP);
  EXPECT_FALSE(none.Ran());
}

// Choosing a channel while a recording plays back shows the live picture
// first; "Channel list..." opens the channel list window.
TEST_F(ChannelPopupTest, PlaybackGivesWayAndTheButtonOpensTheChannelListWindow) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_RECORD);
  Advance(5);
  Click(ID_RECORDER_RECORD);
  const std::vector<std::string> movies = MoviesIn(Path("tv"));
  ASSERT_EQ(1u, movies.size());
  ASSERT_NE(nullptr, recorder->OpenFileForPlayback(movies[0].c_str(), 0));
  recorder->SetRecorderState(RECSTATE_PLAYBACK);
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  // While playing back the bar's tuner controls rest: the popup opens from
  // the code the button runs.
  CVideoRecorderChannelList popup(recorder);
  dialogtest::ModalScript choose([&](HWND d) { ClickRow(d, 1); });
  popup.DoModal();
  EXPECT_TRUE(choose.Ran());
  EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_EQ(1, recorder->Capture()->CurrentChannel());

  EXPECT_FALSE(recorder->IsChannelListShown());
  OpenPopup([&](HWND d) { dialogtest::Click(d, IDC_CHANNEL_POPUP_WINDOW); });
  JxPumpMessages();
  EXPECT_TRUE(recorder->IsChannelListShown());
  EXPECT_EQ(1, recorder->Capture()->CurrentChannel()) << "no channel chosen";
}

// Another window taking the activation closes the popup without a choice.
TEST_F(ChannelPopupTest, LosingTheActivationCloses) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  bool open = true;
  HWND popup = nullptr;
  HWND other = ::CreateWindow("Static", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                              nullptr);
  OpenPopup([&](HWND d) {
    popup = d;
    ::SetActiveWindow(other);
    JxPumpMessages();
    open = ::IsWindow(d) && ::IsWindowVisible(d);
    if (open) ::EndDialog(d, IDCANCEL);
  });
  ::DestroyWindow(other);
  EXPECT_FALSE(open);
  EXPECT_FALSE(::IsWindow(popup));
  EXPECT_EQ(0, recorder->Capture()->CurrentChannel());
}

// Thirty pixels a channel with the button below, at least 300, at most as
// high as the anchor's bottom.
TEST(ChannelPopupHeight, RowsButtonLeastAndAnchor) {
  const struct {
    int items, button, anchorBottom, height;
  } cases[] = {{3, 20, 1000, 300}, {0, 20, 1000, 300}, {20, 20, 1000, 620}, {40, 20, 500, 500}};
  for (const auto& c : cases)
    EXPECT_EQ(c.height, CVideoRecorderChannelList::PopupHeight(c.items, c.button, RECT{0, 0, 100, c.anchorBottom}))
        << c.items;
}

}  // namespace
}  // namespace recordertest
