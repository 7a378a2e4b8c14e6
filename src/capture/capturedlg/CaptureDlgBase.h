// What the capture runner knows of a recording dialog: it names the movie
// the recordings are for, runs the dialog, then walks the recordings it made
// (the newest first) and brings the finished ones into the movie. The
// analog capture dialog and the DV recording dialog both answer it.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

class RecordItem;
struct ProjektInfo;

class CCaptureDlgBase {
 public:
  virtual ~CCaptureDlgBase() = default;
  // The movie that receives the recordings; may be null.
  virtual void SetTargetProject(ProjektInfo* movie) = 0;
  // Runs the dialog; IDOK is 1.
  virtual INT_PTR DoModal() = 0;
  // The command identifier the caller opened the dialog with.
  virtual int32_t GetCallerCommand() = 0;
  // The capture flags of the last recording started in this run, -1 when none.
  virtual int32_t GetCurrentCaptureFlags() = 0;
  virtual int32_t GetRecordItemCount() = 0;
  // True when the run's recordings join the movie without asking.
  virtual bool IsAutomaticRecording() = 0;
  // Index 0 is the newest recording; no reference is added. False (and
  // *item untouched) outside 0 .. count - 1.
  virtual bool GetRecordItem(int32_t index, RecordItem** item) = 0;
  // True when the item's state flags are exactly "finished with parts".
  virtual bool IsRecordItemFinished(RecordItem* item) = 0;
  virtual bool IsBurnAfterRecording() = 0;
  // The disc type chosen for burning after recording.
  virtual int32_t GetDirectBurnType() = 0;
};
