// The marker name dialog as the position markers past the tenth ask it: the
// edit starts with "Cursor" and has the focus, the name typed and OK name the
// marker, Abort leaves it without a name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/application/AppHooks.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/services/DiscServices.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "disc/chaptermarkergenerator/CursorName.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/Ranges.h"

namespace {

using namespace jx::disc;

// Sets up a one-minute movie and the disc services, through which SetPositionMarker comes to ask
// for a name. The test puts its own runner in place of the dialog's usual run.
class CursorNameTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    // Both service slots are global. They are saved before InstallDiscServices changes them, so
    // that TearDown can put the earlier state back.
    savedShell_ = ShellServiceSlot().Get();
    savedFeatures_ = FeatureCommandServiceSlot().Get();
    InstallDiscServices();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = "Holiday.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    params.npp_SampleRate = 48000;
    movie_ = CreateProjekt(&params, 0);
    ASSERT_NE(movie_, nullptr);
    movie_->pi_Size = 48000 * 60;
  }
  void TearDown() override {
    // The runner is global too and would otherwise still be there for the next test.
    SetCursorNameRunner(nullptr);
    ShellServiceSlot().Exchange(savedShell_);
    FeatureCommandServiceSlot().Update([this](FeatureCommandServices& s) { s = savedFeatures_; });
    ClearAppHooks();
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    FreeProgramBase();
  }
  std::vector<std::string> PositionNames() {
    std::vector<std::string> out;
    for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie_->pi_CursorList, &movie_->pi_Cursors))
      if (m->mle_Type == MARKER_POSITION) out.emplace_back(m->mle_Name);
    return out;
  }
  // Clicks the middle of the control in screen coordinates, as the mouse would. The messages have
  // to be pumped before the click's effect can be checked.
  static void Click(HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
  }

  ShellServices savedShell_;
  FeatureCommandServices savedFeatures_;
  ProjektInfo* movie_ = nullptr;
};

// One pass of the test: the text typed, the button pressed after it and the name the marker must
// then have.
struct NameCase {
  const char* typed;
  int button;
  const char* named;
};

// The runner captures nothing, so it reads its case from these globals and leaves there what it
// saw.
std::string g_started;
bool g_focused = false;
const NameCase* g_case = nullptr;

TEST_F(CursorNameTest, TheNameTypedAndOkNameTheMarkerAndAbortLeavesItNameless) {
  const NameCase cases[] = {{"Intro", IDOK, "Intro"}, {"Finale", IDCANCEL, ""}};
  for (const NameCase& c : cases) {
    g_case = &c;
    // Cleared for each pass, so that a runner that is not called cannot pass on the values of the
    // pass before.
    g_started.clear();
    g_focused = false;
    SetCursorNameRunner([](CCursorName& dialog) -> INT_PTR {
      if (!dialog.Create(CCursorName::IDD, nullptr)) return -1;
      dialog.ShowWindow(SW_SHOW);
      JxPumpMessages();
      HWND edit = ::GetDlgItem(dialog.GetSafeHwnd(), CCursorName::kNameEditId);
      char text[64] = {};
      ::GetWindowText(edit, text, sizeof text);
      g_started = text;
      g_focused = ::GetFocus() == edit;
      ::SendMessage(edit, EM_SETSEL, 0, -1);
      JxTypeText(g_case->typed);
      JxPumpMessages();
      Click(::GetDlgItem(dialog.GetSafeHwnd(), g_case->button));
      // Asked before DestroyWindow, since afterwards the window is gone in any case and a button
      // that failed to close it would go unnoticed.
      const bool closed = !::IsWindowVisible(dialog.GetSafeHwnd());
      dialog.DestroyWindow();
      return closed ? g_case->button : -1;
    });
    // Number 11 is the first past the ten that name themselves, so this call runs the runner above
    // before it returns.
    SetPositionMarker(movie_, 11, false);
    EXPECT_EQ(g_started, "Cursor") << c.typed;
    EXPECT_TRUE(g_focused) << c.typed;
    const std::vector<std::string> names = PositionNames();
    // Counts the name instead of looking at one place in the list, because in the second pass the
    // "Intro" marker is still there beside the nameless one.
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string(c.named)), 1) << c.typed;
  }
  // The first ten are named by their number and ask nothing.
  SetCursorNameRunner([](CCursorName&) -> INT_PTR {
    // Reached only if a name is asked for, which fails the test; IDCANCEL then lets the call go
    // on.
    ADD_FAILURE() << "asked";
    return IDCANCEL;
  });
  SetPositionMarker(movie_, 3, false);
  // The two markers of the loop and this one.
  EXPECT_EQ(PositionNames().size(), 3u);
}

}  // namespace
