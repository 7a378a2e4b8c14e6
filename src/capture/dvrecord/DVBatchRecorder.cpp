/*
 * Plans tape ranges in two steps and then records them from the tape. A start mark adds a record,
 * the matching end mark completes the record at the head of the list, and the batch walks from the
 * tail so that the oldest range runs first. m_awaitingStart tells which of the two marks is due,
 * while m_running lets another thread end the walk between two ranges. The worker finishes by
 * calling StopAll itself, so the listener's CloseProgress also comes after a batch that ran to its
 * end.
 */
#include "capture/dvrecord/DVBatchRecorder.h"

#include <cstdio>

#include "capture/common/ProgramPaths.h"
#include "capture/dvrecord/StreamSettings.h"
#include "core/system/Requesters.h"
#include "platform/com/ComRuntime.h"

CDVBatchRecorder::CDVBatchRecorder(CDVController* controller, IJXUserInterfaceCallback* listener)
    : m_recordings(this), m_pDVController(controller), m_pListener(listener) {}

CDVBatchRecorder::~CDVBatchRecorder() {
  // Destroying a std::thread that is still joinable terminates the program, so the worker is
  // stopped and joined first.
  if (m_worker.joinable()) {
    StopAll();
    m_worker.join();
  }
}

DWORD CDVBatchRecorder::TapePosition() {
  DWORD atn = 0;
  if (!m_pDVController || FAILED(m_pDVController->GetAtn(&atn))) return 0;
  return atn;
}

RecordItem* CDVBatchRecorder::MarkStart(DWORD options, const char* video, const char* sound) {
  const DWORD position = TapePosition();
  if (!m_awaitingStart) return nullptr;
  auto* item = new RecordItem;
  item->AddRef();
  item->rib_TapeStart = position;
  item->rib_StateFlags = kRecordPlannedStart;
  item->rib_CaptureFlags = options;
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", video ? video : "");
  std::snprintf(item->rib_SoundFileName, sizeof item->rib_SoundFileName, "%s",
                (options & 0x4) && sound ? sound : "");
  m_recordings.AddRecordItem(item);
  // The item is used below and returned without a reference of the caller's own, so the list's
  // reference has to keep it alive.
  item->Release();
  m_awaitingStart = false;
  if (m_pListener) {
    DVListNotification notice{0, 0, item};
    m_pListener->SetMode(kListNotifyMode, &notice, kListNotifySize);
  }
  return item;
}

bool CDVBatchRecorder::MarkEnd(DWORD options, const char* video, const char* sound, const char* tapeLabel) {
  const DWORD position = TapePosition();
  if (m_awaitingStart) {
    ShowMessageById(148, RequesterBox::kOk);
    return false;
  }
  if (AnyLetteredFileExists(video)) return false;
  RecordItem* newest = m_recordings.IsEmpty() ? nullptr : m_recordings.GetHead();
  // The end must lie after the start: a start at 5000 needs 5001 or more. A position of 0 from a
  // failed read is refused here too.
  if (!newest || newest->rib_TapeStart >= position) {
    ShowMessageById(147, RequesterBox::kOk);
    return false;
  }
  std::snprintf(newest->rib_Text, sizeof newest->rib_Text, "%s", tapeLabel ? tapeLabel : "");
  newest->rib_TapeStop = position;
  std::snprintf(newest->rib_FileName, sizeof newest->rib_FileName, "%s", video ? video : "");
  std::snprintf(newest->rib_SoundFileName, sizeof newest->rib_SoundFileName, "%s",
                (options & 0x4) && sound ? sound : "");
  newest->rib_StateFlags = kRecordPlannedRange;
  m_awaitingStart = true;
  if (m_pListener) m_pListener->SetMode(kListNotifyMode, nullptr, 0);
  return true;
}

bool CDVBatchRecorder::IsReadyToRecord(const RecordItem* recording) {
  return recording && recording->rib_TapeStop >= recording->rib_TapeStart && recording->rib_FileName[0] != '\0' &&
         !(recording->rib_StateFlags & kRecordItemFinished);
}

void CDVBatchRecorder::RecordAll(DWORD options) {
  m_running = true;
  for (POSITION position = m_recordings.GetTailPosition(); position && m_running;) {
    RecordItem* recording = m_recordings.GetPrev(position);
    if (!recording) continue;
    // This reference keeps the record alive if the dialog removes it from the list while its range
    // is being recorded.
    static_cast<IJXRecordItem*>(recording)->AddRef();
    m_pCurrent = recording;
    if (IsReadyToRecord(recording)) {
      const uint64_t free = GetDiskFreeBytes(recording->rib_FileName);
      // The 64-bit figure is split over two fields: 5 GB (0x140000000) gives low 0x40000000 and
      // high 1.
      recording->rib_FreeDiskLow = static_cast<DWORD>(free);
      recording->rib_FreeDiskHigh = static_cast<DWORD>(free >> 32);
      recording->rib_CaptureFlags = options | 0x4;
      if (m_pDVController) m_pDVController->RecordRange(recording, 0, 0);
      if (m_pListener) {
        DVListNotification notice{1, 0, recording};
        m_pListener->SetMode(kListNotifyMode, &notice, kListNotifySize);
      }
      if (m_pDVController) m_pDVController->SetStatusData(nullptr, 0, 0, 6);
    }
    m_pCurrent = nullptr;
    static_cast<IJXRecordItem*>(recording)->Release();
  }
}

// Clearing m_running takes effect only between ranges; the range in progress is ended through
// m_rangeActive and Notify.
void CDVBatchRecorder::StopAll() {
  m_running = false;
  if (m_pDVController) {
    m_pDVController->m_rangeActive = false;
    m_pDVController->Notify(0);
  }
  if (m_pListener) m_pListener->CloseProgress();
}

bool CDVBatchRecorder::StartBatchThread(DWORD options) {
  // Test and set are one step, so two calls cannot both start a worker. The join below collects an
  // earlier thread that has already finished its batch.
  if (m_batchActive.exchange(true)) return false;
  if (m_worker.joinable()) m_worker.join();
  m_running = true;
  m_worker = std::thread([this, options] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    RecordAll(options);
    StopAll();
    CoUninitialize();
    m_batchActive = false;
  });
  return true;
}

void CDVBatchRecorder::JoinBatchThread() {
  if (m_worker.joinable()) m_worker.join();
}
