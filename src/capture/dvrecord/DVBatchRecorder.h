// The recordings of the DV recording dialog and its batch recorder: planned
// tape ranges are marked (a start mark, then an end mark at a later tape
// position) and then recorded one after the other, oldest first, on a
// worker thread; the user's stop cancels the range that runs.
#pragma once

#include <atomic>
#include <thread>

#include "capture/dvcontroller/DVController.h"
#include "capture/dvrecord/RecordItemList.h"
#include "capture/dvrecord/SceneFinderProxy.h"
#include "formats/jxv/ExportModuleInterfaces.h"

// States of a planned recording.
constexpr DWORD kRecordPlannedStart = 17;
constexpr DWORD kRecordPlannedRange = 18;
// The list notification of SetMode(2, record, 12): a marked or recorded
// range (first word 0 marked, 1 recorded) and its recording.
constexpr DWORD kListNotifyMode = 2;
constexpr DWORD kListNotifySize = 12;
struct DVListNotification {
  DWORD recorded;
  DWORD reserved;
  RecordItem* recording;
};

class CDVBatchRecorder {
 public:
  CDVBatchRecorder(CDVController* controller, IJXUserInterfaceCallback* listener);
  virtual ~CDVBatchRecorder();
  CDVBatchRecorder(const CDVBatchRecorder&) = delete;
  CDVBatchRecorder& operator=(const CDVBatchRecorder&) = delete;

  CRecordItemList& Recordings() { return m_recordings; }
  // A planned recording from the tape position on (only when no range is
  // open); the new recording, or null.
  RecordItem* MarkStart(DWORD options, const char* video, const char* sound);
  // Ends the open range at the tape position; false (with the reason shown)
  // without a start or when the position is not after it, or when a
  // lettered part of the video name exists.
  bool MarkEnd(DWORD options, const char* video, const char* sound, const char* tapeLabel);
  static bool IsReadyToRecord(const RecordItem* recording);
  // Records every ready range, oldest first, until done or stopped.
  void RecordAll(DWORD options);
  // Cancels the running range and ends the batch.
  void StopAll();
  // RecordAll then StopAll on a thread of their own; false while one runs.
  bool StartBatchThread(DWORD options);
  void JoinBatchThread();
  bool Running() const { return m_running; }
  bool AwaitingStart() const { return m_awaitingStart; }
  // A removed recording leaves no range open.
  void SetAwaitingStart() { m_awaitingStart = true; }
  CDVController* GetDVController() const { return m_pDVController; }

 private:
  DWORD TapePosition();

  CRecordItemList m_recordings;
  CDVController* m_pDVController;
  bool m_awaitingStart = true;
  std::atomic<RecordItem*> m_pCurrent{nullptr};
  IJXUserInterfaceCallback* m_pListener;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_batchActive{false};
  std::thread m_worker;
};
