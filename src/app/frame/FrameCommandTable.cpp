/*
 * Finds the table row for a command id and runs its guard, handler or update rule. The first row
 * in family order whose range holds the id wins, so order decides between overlapping ranges.
 */
#include "app/frame/FrameCommandTable.h"

#include "app/frame/CMainFrame.h"
#include "platform/mfc/WinApp.h"

const FrameCommand* FindFrameCommand(UINT nID) {
  for (const FrameCommandFamily& family : FrameCommandFamilies())
    for (const FrameCommand& row : family.rows)
      if (nID >= row.nFirstID && nID <= row.nLastID) return &row;
  return nullptr;
}

BOOL DispatchFrameCommand(CMainFrame& frame, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const FrameCommand* row = FindFrameCommand(nID);
  if (!row) return FALSE;
  if (nCode == CN_UPDATE_COMMAND_UI) {
    if (!row->update) return FALSE;  // the entry follows whether a handler exists
    CCmdUI* ui = static_cast<CCmdUI*>(pExtra);
    if (!ui) return FALSE;
    // Cleared first, so that a rule calling ContinueRouting sets it again and the answer becomes
    // FALSE.
    ui->m_bContinueRouting = FALSE;
    row->update(frame, ui);
    return !ui->m_bContinueRouting;
  }
  if (nCode != CN_COMMAND || !row->handler) return FALSE;
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = &frame;
    pHandlerInfo->pmf = nullptr;
    return TRUE;
  }
  // A refused command still counts as taken, which ends its routing here.
  if (row->guard && !row->guard(frame, nID)) return TRUE;
  row->handler(frame, nID);
  return TRUE;
}
