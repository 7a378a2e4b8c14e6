// Shots of the plug-in host's chain dialog on the offline chain: the
// installed plug-ins beside a chain of three mono plug-ins (the first made
// the chain mono), the second muted (its box empty) and the third selected.
#include "Shots.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audiofx/dialogs/ChainDialog.h"
#include "audiofx/dialogs/EchoDialog.h"
#include "audiofx/dialogs/PlugInProperties.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"

namespace shots {
namespace {

// Each shot silences plug-in errors, scans the installed plug-ins, replaces the hook that would
// open property windows, and builds its chains by looking names up in the fresh catalogue. It then
// sets up a dialog on those chains, pumps messages and grabs it. The error sink, the window hooks
// and the offline chain are shared by the whole program, so each shot ends by closing its chains
// and resetting the sink and hooks, after its dialog has gone.
class ChainShotDialog : public CDirectEdDlg {
 public:
  using CDirectEdDlg::CDirectEdDlg;
  void PostNcDestroy() override {}
};

// Exact, case-sensitive search; the first match wins and a missing name gives -1. The index is a
// position in the current catalogue, so look it up after the scan.
int32_t CatalogueIndex(const char* name) {
  const auto& c = dxp::PlugInManager().catalogue;
  for (size_t i = 0; i < c.size(); ++i)
    if (std::strcmp(c[i].name, name) == 0) return static_cast<int32_t>(i);
  return -1;
}

void ChainDialogShot(ShotFixture& f, ShotRun& run) {
  const dxp::PlugInErrorSink before = dxp::SetPlugInErrorSink([](const std::string&) {});
  dxp::PlugInManager().initialised = true;
  dxp::ScanDxPlugIns(dxp::ScanInstalledPlugIns());
  InstallPlugInWindows();
  // The property windows the insertions open stay shut here.
  dxp::WindowHooks().openProperties = [](dxp::PInNode*) {};
  // Drops any offline chain left open earlier, so the rows start from an empty chain.
  dxp::CloseOfflineChain();
  dxp::CreateChain(&dxp::OfflineChain(), nullptr, dxp::kChainOffline, dxp::kSlotOffline, false);
  dxp::FilterGraph* chain = dxp::OfflineChain();
  ASSERT_NE(chain, nullptr);
  const char* names[3] = {"Simple Low Pass Filter", "Simple Delay Line", "Simple Amplifier"};
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t index = CatalogueIndex(names[i]);
    ASSERT_GE(index, 0) << names[i];
    // The first argument is the position to insert behind: -1, 0 and 1 for the three names, which
    // keeps them in array order.
    ASSERT_EQ(chain->InsertPlugIn(i - 1, index, nullptr, true), 0) << names[i];
  }
  // Positions count from zero, so this mutes "Simple Delay Line".
  chain->ToggleBypass(1);
  {
    // The dialog lives on the stack, which is why its class overrides PostNcDestroy to do nothing.
    // The block ends it before the chain it points to is closed.
    ChainShotDialog dialog(&f.owner, &dxp::OfflineChain(), nullptr);
    ASSERT_TRUE(dialog.Create(CDirectEdDlg::IDD, &f.owner));
    dialog.SelectRow(2);
    dialog.SelectInstalled(CatalogueIndex("Stereo Amplifier"));
    dialog.ShowWindow(SW_SHOW);
    ::SetFocus(::GetDlgItem(dialog.m_hWnd, CDirectEdDlg::kActive));
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
  }
  dxp::CloseOfflineChain();
  dxp::WindowHooks() = dxp::PlugInWindowHooks{};
  dxp::SetPlugInErrorSink(before);
  JxPumpMessages();
}

// A track's chain dialog in its two chains' form: "Pre" and "Post" rows,
// two plug-ins before and one after, the post chain's selected.
void PrePostChainDialogShot(ShotFixture& f, ShotRun& run) {
  const dxp::PlugInErrorSink before = dxp::SetPlugInErrorSink([](const std::string&) {});
  dxp::PlugInManager().initialised = true;
  dxp::ScanDxPlugIns(dxp::ScanInstalledPlugIns());
  InstallPlugInWindows();
  dxp::WindowHooks().openProperties = [](dxp::PInNode*) {};
  dxp::FilterGraph* pre = nullptr;
  dxp::FilterGraph* post = nullptr;
  dxp::CreateChain(&pre, nullptr, dxp::kChainRealtime, dxp::kSlotTrack, false);
  dxp::CreateChain(&post, nullptr, dxp::kChainRealtime, dxp::kSlotTrack, false);
  ASSERT_TRUE(pre && post);
  ASSERT_EQ(pre->InsertPlugIn(-1, CatalogueIndex("Stereo Amplifier"), nullptr, true), 0);
  ASSERT_EQ(pre->InsertPlugIn(0, CatalogueIndex("Stereo Amplifier"), nullptr, true), 0);
  pre->ToggleBypass(1);
  ASSERT_EQ(post->InsertPlugIn(-1, CatalogueIndex("Stereo Amplifier"), nullptr, true), 0);
  CDirectEdDlg* dialog = OpenChainDialog(&f.owner, &pre, &post, nullptr);
  ASSERT_NE(dialog, nullptr);
  // The heading rows count too: 0 is "Pre", 1 and 2 its plug-ins, 3 is "Post" and 4 the post
  // chain's plug-in.
  dialog->SelectRow(4);
  dialog->SelectInstalled(CatalogueIndex("Stereo Amplifier"));
  ::SetFocus(::GetDlgItem(dialog->m_hWnd, CDirectEdDlg::kActive));
  JxPumpMessages();
  run.Grab(dialog->m_hWnd);
  // The dialog frees itself.
  ::SendMessage(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  // SendMessage returns only after the cancel has been handled, so the chains close once the
  // dialog is done with these two local pointers.
  dxp::CloseChain(&pre, true);
  dxp::CloseChain(&post, true);
  dxp::WindowHooks() = dxp::PlugInWindowHooks{};
  dxp::SetPlugInErrorSink(before);
  JxPumpMessages();
}

std::vector<Shot> PlugInHostShotTable() {
  return {
      {"plugin-chain", "Plug-in chain: three plug-ins of the offline chain, the second muted, the third selected",
       ChainDialogShot},
      {"plugin-chain-pre-post",
       "Plug-in chain of a track with a post chain: the Pre and Post rows, the second plug-in muted, the post chain's "
       "plug-in selected",
       PrePostChainDialogShot},
  };
}

}  // namespace

const ShotGroup kPlugInHostShots("62-plugin-host", PlugInHostShotTable);

}  // namespace shots
