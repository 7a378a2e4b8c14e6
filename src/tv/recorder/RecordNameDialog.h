// "Change file name": after a recording made at once has ended, the TV &
// Media Center asks for the name of its movie. OK names the movie as typed
// (without the characters no file name may hold, in the recording's own
// folder), Cancel keeps it under the proposed name, Delete removes the
// recording at once.
#pragma once

#include <string>

#include "gui/controls/edit/CJX_Edit.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"

class CRecorder;

constexpr UINT IDD_RECORD_NAME = 4176;
constexpr int IDC_RECORD_NAME_EDIT = 4232;
constexpr int IDC_RECORD_NAME_DELETE = 3;
constexpr int IDC_RECORD_NAME_CAPTION = 5831;

class CVideoRecorderRecordName : public CRemoteControlDialog<CJXPirv_BeautyDialog> {
 public:
  explicit CVideoRecorderRecordName(CWnd* parent);

  void SetRecorder(CRecorder* recorder) { m_pRecorder = recorder; }
  const std::string& ProposedName() const { return m_ProposedName; }
  // The movie's file name for a typed name: the characters no file name may
  // hold removed, ".LRF" appended; empty when nothing is left.
  static std::string MovieNameOf(const std::string& typed);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DeleteRecording();

  CJX_Edit m_Edit;
  CRecorder* m_pRecorder = nullptr;
  std::string m_ProposedName;
};
