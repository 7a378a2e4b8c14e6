// The main frame's command table: rows of (command ids, guard, handler,
// update rule), gathered from families that each live in a file of their
// own under app/frame/commands/. The frame looks a command up by id after
// its own message map and before the application, so a family adds commands
// without touching the frame.
#pragma once

#include <cstddef>
#include <span>

#include "platform/win/WinTypes.h"

class CMainFrame;
class CCmdUI;
struct AFX_CMDHANDLERINFO;

struct FrameCommand {
  UINT nFirstID;
  UINT nLastID;  // equal to nFirstID for a single command
  // Null: the command always runs. False: it is refused (the guard has told
  // the user why, when there is anything to tell).
  bool (*guard)(CMainFrame& frame, UINT nID);
  // Null for a row that only keeps a menu entry up to date.
  void (*handler)(CMainFrame& frame, UINT nID);
  // Null: the entry is enabled when the row has a handler. A rule that
  // leaves the decision to the next target calls pCmdUI->ContinueRouting().
  void (*update)(CMainFrame& frame, CCmdUI* pCmdUI);
};

struct FrameCommandFamily {
  const char* name;  // for traces and tests
  std::span<const FrameCommand> rows;
};

// Every family of the frame, in look-up order (app/frame/commands/
// FrameCommandFamilies.cpp lists them).
std::span<const FrameCommandFamily> FrameCommandFamilies();

// The first row that answers nID, or null.
const FrameCommand* FindFrameCommand(UINT nID);

// One step of the frame's command routing: a command (nCode CN_COMMAND)
// runs its row's guard and handler; an update (CN_UPDATE_COMMAND_UI, pExtra
// the CCmdUI) runs its update rule. With pHandlerInfo set only the presence
// of a handler is answered. TRUE when a row took it.
BOOL DispatchFrameCommand(CMainFrame& frame, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
