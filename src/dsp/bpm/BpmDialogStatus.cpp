#include "dsp/bpm/BpmDialogStatus.h"

#include "dsp/bpm/BpmFinderDialog.h"
#include "dsp/bpm/BpmWizard.h"
#include "dsp/tempo/TempoCore.h"
#include "gui/legacy/WR_Status.h"
#include "platform/ui/User.h"

CWnd* GetOpenBPMDialog() {
  if (CFindBPMNew* finder = GetOpenBPMFinder(); finder && finder->GetSafeHwnd()) return finder;
  if (CDlgBPMWizzard* wizard = GetOpenBPMWizard(); wizard && wizard->GetSafeHwnd()) return wizard;
  return nullptr;
}

WR_Status* GetBPMDialogStatusLine() {
  if (CFindBPMNew* finder = GetOpenBPMFinder(); finder && finder->GetSafeHwnd())
    return finder->StatusLine().GetSafeHwnd() ? &finder->StatusLine() : nullptr;
  if (CDlgBPMWizzard* wizard = GetOpenBPMWizard(); wizard && wizard->GetSafeHwnd())
    return wizard->StatusLine().GetSafeHwnd() ? &wizard->StatusLine() : nullptr;
  return nullptr;
}

void SetBPMDialogStatusRange(int32_t from, int32_t to, int32_t position) {
  if (WR_Status* line = GetBPMDialogStatusLine()) {
    line->SetRange(from, to);
    line->SetPos(position);
  }
}

void SetBPMDialogStatusPosition(int32_t position) {
  WR_Status* line = GetBPMDialogStatusLine();
  if (!line) return;
  if (TempoCoreBusyFlag().load() != 0 && (::GetAsyncKeyState(VK_ESCAPE) & 0x8000)) TempoCoreContinueFlag().store(0);
  line->SetPos(position);
}

void SetBPMDialogStatusText(const char* text) {
  if (WR_Status* line = GetBPMDialogStatusLine()) line->SetText(text);
}

void StopBPMDialogStatus() {
  if (WR_Status* line = GetBPMDialogStatusLine()) {
    line->Reset();
    line->Invalidate(TRUE);
  }
}
