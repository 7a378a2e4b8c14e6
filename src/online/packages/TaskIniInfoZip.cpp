/*
 * Connects the unzip library's reports to a progress window: filling the unzip record installs the
 * callback and, with progress on, opens the window; each report then moves the bar, and the
 * destructor closes the window.
 */
#include "online/packages/TaskIniInfoZip.h"

#include <cstdint>

#include "core/text/ResString.h"
#include "online/http/OnlineProgress.h"

CTaskIniInfoZip::CTaskIniInfoZip(bool progress) : m_progress(progress) {}

CTaskIniInfoZip::~CTaskIniInfoZip() { CloseOnlineProgressWindow(m_window); }

void CTaskIniInfoZip::FillUnzipRecord(UnzipCommandRecord& record, const char* archiveName,
                                      const char* const* patterns, int count, const char* targetFolder) {
  CInfoZip::FillUnzipRecord(record, archiveName, patterns, count, targetFolder);
  record.callback = &CTaskIniInfoZip::ProgressCallback;
  // Asked for once per object, even if no window came, so a second extraction goes on with the
  // same one.
  if (m_progress && !m_windowAsked) {
    m_windowAsked = true;
    m_window = OpenOnlineProgressWindow(kTitleId, nullptr);
    m_step = 0;
    int64_t lastStep = kStepCount - 1;
    if (m_window) m_window->StartProgress(GetResString(kTitleId), 0, lastStep);
  }
}

LONG CTaskIniInfoZip::ProgressCallback(ZipCallbackRecord* record) {
  if (!record) return 0;
  // The record carries the extractor as the zip layer's object.
  if (auto* self = static_cast<CTaskIniInfoZip*>(static_cast<CInfoZip*>(record->wrapper))) self->Advance();
  return CInfoZip::ZipCallback(record);
}

void CTaskIniInfoZip::Advance() {
  // Step 99 is followed by (99 + 1) % 100 = 0.
  m_step = (m_step + 1) % kStepCount;
  if (m_window) m_window->SetProgress(m_step);
}
