// Small global commands of the main frame: help, the web links of the Help
// and Services menus, the online update, backups and logging, the tool tip
// switch, and the update handlers that leave the decision to the movie's
// document.
#include <array>

#include "app/frame/CMainFrame.h"
#include "app/frame/bars/CJXGUIToolBar.h"
#include "app/frame/bars/CToolDialogBar.h"
#include "app/frame/commands/FrameCommandHelpers.h"
#include "app/frame/commands/FrameFamilies.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/ShellHelpers.h"

using namespace framecmds;

namespace {

constexpr const char* kHelpCounter = "Help";

constexpr DWORD kHelpTopic = 100063;

void OnHelpContents(CMainFrame&, UINT) {
  CountUse(kHelpCounter);
  OpenProgramHelp(0, kHelpContents);
}

void OnHelpTopic(CMainFrame&, UINT) {
  CountUse(kHelpCounter);
  OpenProgramHelp(kHelpTopic, kHelpContext);
}

struct LinkCommand {
  UINT id;
  const char* key;
};
// The maker's home page, three partner pages, the photo program's download
// page and the online tutorials, one key each of the "WEB" section.
constexpr LinkCommand kLinks[] = {
    {33409, "KorvaHome"},    {33410, "PartnerLink1"}, {33411, "PartnerLink2"},
    {33589, "PartnerLink3"}, {5817, "PhotoProgramDownload"}, {34502, "OnlineWorkshop"},
};

void OnServiceLink(CMainFrame&, UINT id) {
  for (const LinkCommand& link : kLinks)
    if (link.id == id) OpenConfiguredLink(link.key);
}

void OnOnlineUpdate(CMainFrame&, UINT) {
  if (auto* call = ShellHelperServiceSlot().Get().runOnlineUpdateCheck) call();
}

void OnLoadBackupMovie(CMainFrame& frame, UINT id) {
  if (PlaybackIsPlaying.load()) StopPlaybackAndSetCursor(GetActiveProjekt(), false);
  if (frame.GetSafeHwnd()) frame.SetFocus();
  features::Run(FeatureArea::Arranger, id, GetActiveProjekt());
}

// Bit 3 of the display options: tool tips shown.
constexpr uint32_t kToolTipsBit = 0x8;

void OnToggleToolTips(CMainFrame& frame, UINT id) {
  ProgramSettings.Flags2 ^= kToolTipsBit;
  const intptr_t on = (ProgramSettings.Flags2 & kToolTipsBit) != 0;
  if (frame.GetSafeHwnd()) frame.EnableToolTips(on ? TRUE : FALSE);
  if (CJXGUIToolBar* bar = frame.GetMainToolBar()) bar->EnableToolTips(on ? TRUE : FALSE);
  if (CToolDialogBar* bar = frame.GetBottomToolbar(); bar && bar->m_hWnd) bar->EnableToolTips(on ? TRUE : FALSE);
  // The monitor, the tempo finder, the explorer and the views follow.
  for (FeatureArea area : {FeatureArea::Monitor, FeatureArea::AudioTools, FeatureArea::Explorer, FeatureArea::Arranger})
    features::Run(area, id, nullptr, on);
}

void UpdateToolTips(CMainFrame&, CCmdUI* ui) { ui->SetCheck((ProgramSettings.Flags2 & kToolTipsBit) != 0); }

constexpr auto kDisc = &Forward<FeatureArea::Disc>;
constexpr auto kDiscUpdate = &ForwardUpdate<FeatureArea::Disc>;
constexpr auto kSettings = &Forward<FeatureArea::Settings>;
constexpr auto kSettingsUpdate = &ForwardUpdate<FeatureArea::Settings>;

const FrameCommand kRows[] = {
    {57666, 57666, nullptr, OnHelpContents, nullptr},
    {57671, 57671, nullptr, OnHelpContents, nullptr},
    {34527, 34527, nullptr, OnHelpTopic, nullptr},
    {33409, 33411, nullptr, OnServiceLink, nullptr},
    {33589, 33589, nullptr, OnServiceLink, nullptr},
    {5817, 5817, nullptr, OnServiceLink, nullptr},
    {34502, 34502, nullptr, OnServiceLink, nullptr},
    {34181, 34181, nullptr, OnOnlineUpdate, nullptr},
    {34745, 34745, nullptr, kDisc, kDiscUpdate},
    {33496, 33496, HelpGuard, OnLoadBackupMovie, nullptr},
    {33599, 33599, nullptr, kSettings, kSettingsUpdate},
    {34229, 34229, nullptr, kSettings, kSettingsUpdate},
    {33261, 33261, nullptr, OnToggleToolTips, UpdateToolTips},
    // The movie's view or document decides these.
    {5820, 5823, nullptr, nullptr, ContinueRoutingUpdate},
    {5825, 5827, nullptr, nullptr, ContinueRoutingUpdate},
    {32827, 32827, nullptr, nullptr, ContinueRoutingUpdate},
    {32980, 32980, nullptr, nullptr, ContinueRoutingUpdate},
    {33116, 33116, nullptr, nullptr, ContinueRoutingUpdate},
    {33134, 33135, nullptr, nullptr, ContinueRoutingUpdate},
    {33310, 33310, nullptr, nullptr, ContinueRoutingUpdate},
    {33582, 33582, nullptr, nullptr, ContinueRoutingUpdate},
    {34178, 34178, nullptr, nullptr, ContinueRoutingUpdate},
    {34217, 34217, nullptr, nullptr, ContinueRoutingUpdate},
    {34408, 34408, nullptr, nullptr, ContinueRoutingUpdate},
    {34411, 34411, nullptr, nullptr, ContinueRoutingUpdate},
    // Enabled wherever they appear, and doing nothing.
    {34832, 34841, nullptr, NoEffect, EmptyUpdate},
};

}  // namespace

const FrameCommandFamily kServiceCommandFamily = {"services", kRows};
