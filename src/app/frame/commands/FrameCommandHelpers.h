// What the main frame's command families share: the help swallowing of the
// application, the forwards into features reached through their
// registration point, the usage counters and the links of the Help and
// Services menus.
#pragma once

#include <cstdint>
#include <string>

#include "app/document/commands/FeatureForwards.h"
#include "app/frame/FrameCommandTable.h"
#include "platform/win/WinTypes.h"

class CMainFrame;
class CCmdUI;

namespace framecmds {

// True (and the flag cleared) when the application's help-mode flag was set.
bool TakeCommandHelpFlag();
// The guard of rows marked H.
bool HelpGuard(CMainFrame& frame, UINT id);

// The usage counters of the session, counted into the statistics at exit.
void CountUse(const char* counter);
int32_t UsageCount(const char* counter);

// The application's help: a topic (command 1), or its contents (command 3,
// topic 0). Nothing opens without an application.
constexpr UINT kHelpContext = 1, kHelpContents = 3;
void OpenProgramHelp(DWORD topic, UINT command);

// Opens the link stored under the key of the installation configuration's
// "WEB" section; only web and mail addresses open. True when one opened.
bool OpenConfiguredLink(const char* key);
// Whether OpenConfiguredLink would open something for the key.
bool HasConfiguredLink(const char* key);

template <FeatureArea A>
void Forward(CMainFrame&, UINT id);
template <FeatureArea A>
void ForwardUpdate(CMainFrame&, CCmdUI* ui);

// Update handler that leaves the decision to the next command target.
void ContinueRoutingUpdate(CMainFrame& frame, CCmdUI* ui);
void NoEffect(CMainFrame& frame, UINT id);
void EmptyUpdate(CMainFrame& frame, CCmdUI* ui);

}  // namespace framecmds

#include "app/frame/MainFrameAccess.h"
#include "platform/mfc/WinApp.h"

namespace framecmds {

template <FeatureArea A>
void Forward(CMainFrame&, UINT id) {
  features::Run(A, id, GetActiveProjekt());
}

template <FeatureArea A>
void ForwardUpdate(CMainFrame&, CCmdUI* ui) {
  ui->Enable(features::CanRun(A, ui->m_nID, GetActiveProjekt()));
}

}  // namespace framecmds
