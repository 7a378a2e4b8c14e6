// The archive extractor of a package's "Deflate" task: the zip layer's
// extractor that, with progress on, shows "Unzipping files..." in the
// program's progress window and moves its bar one step for each report of
// the unzip library (0 to 99, then round again). A report with an error
// code fails the extraction, as for any extraction.
#pragma once

#include "core/files/InfoZip.h"

class CUserInterfaceCallback;

class CTaskIniInfoZip : public CInfoZip {
 public:
  static constexpr int kTitleId = 7297;
  // The bar's steps, 0 to 99; after the last it starts again.
  static constexpr int kStepCount = 100;

  explicit CTaskIniInfoZip(bool progress);
  ~CTaskIniInfoZip() override;
  CTaskIniInfoZip(const CTaskIniInfoZip&) = delete;
  CTaskIniInfoZip& operator=(const CTaskIniInfoZip&) = delete;

  int GetStep() const { return m_step; }

 protected:
  void FillUnzipRecord(UnzipCommandRecord& record, const char* archiveName, const char* const* patterns, int count,
                       const char* targetFolder) override;

 private:
  static LONG ProgressCallback(ZipCallbackRecord* record);
  void Advance();

  bool m_progress;
  CUserInterfaceCallback* m_window = nullptr;
  bool m_windowAsked = false;
  int m_step = 0;
};
