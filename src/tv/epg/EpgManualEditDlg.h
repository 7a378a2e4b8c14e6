// One planned recording entered or changed by hand (template 6581, " Edit
// manually"): channel, repetition, start and end day and time, an end
// correction, title, the recording's file and the timeshift mark. The record
// it was given changes only when the user confirms and every check passes;
// ">" and "<" confirm too and tell the caller to go on with the next or the
// previous recording.
#pragma once

#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "platform/mfc/Time.h"
#include "tv/epg/ExtRecCtrl.h"

constexpr UINT IDD_EPG_MANUAL_EDIT = 6581;
constexpr int IDC_MANUAL_CHANNEL = 261;
constexpr int IDC_MANUAL_CONTINUITY = 262;
constexpr int IDC_MANUAL_START_DAY = 189;
constexpr int IDC_MANUAL_END_DAY = 194;
constexpr int IDC_MANUAL_TIMESHIFT = 5988;
constexpr int IDC_MANUAL_START_HOUR = 4145;
constexpr int IDC_MANUAL_START_MINUTE = 4146;
constexpr int IDC_MANUAL_END_HOUR = 195;
constexpr int IDC_MANUAL_END_MINUTE = 4147;
constexpr int IDC_MANUAL_TITLE = 542;
constexpr int IDC_MANUAL_PATH = 192;
constexpr int IDC_MANUAL_CORRECTION = 5680;
constexpr int IDC_MANUAL_START_CALENDAR = 4139;
constexpr int IDC_MANUAL_END_CALENDAR = 4141;
constexpr int IDC_MANUAL_FOLDER = 4140;
constexpr int IDC_MANUAL_NEXT = 5566;
constexpr int IDC_MANUAL_PREVIOUS = 5678;
// A channel the timeshift cannot be used on (a radio station).
constexpr uint32_t kChannelNoTimeshift = 0x80000;

// The text of a day button: the locale's abbreviated weekday and "%d.%m.".
std::string FormatRecordDay(const CTime& time);

class CEPGManualEditDlg : public CRemoteControlDialog<CJXPirv_BeautyDialog> {
 public:
  // `list` holds the planned recordings (the channel map, the default
  // folder, the file names in use); the record is not owned.
  CEPGManualEditDlg(struct_ExtendedRecordList* record, CWnd* parent, CExtRecCtrl* list);
  ~CEPGManualEditDlg() override;

  // 5566 (">"), 5678 ("<") or 0: the step button that closed the dialog.
  int GetStepCommand() const { return m_nStepCommand; }
  void SetOpenedForNew(bool on) { m_bOpenedForNew = on; }
  bool IsNewRecord() const { return m_bNewRecord; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The move of all planned recordings to a new folder; true for "Yes".
  virtual bool AskMoveRecordings();

 private:
  bool ValidateAndStore();
  void RefuseWithMessage(UINT messageId);
  void OnDayButton(bool start);
  void CloseCalendars();
  void OnCalendarSelect(bool start);
  void OnTitleChanged();
  void OnPathChanged();
  void OnFolderButton();
  std::string DefaultFolder() const;
  CTime CalendarDay(int id) const;
  void SetCalendarDay(int id, const CTime& day);
  int ReadNumber(int id) const;
  std::string ItemText(int id) const;

  struct_ExtendedRecordList* m_pRecord;
  CExtRecCtrl* m_pList;
  bool m_bNewRecord = false;
  bool m_bOpenedForNew = false;
  int m_nStepCommand = 0;
  bool m_bFolderChanged = false;
  std::string m_LastFolder;
  bool m_bUpdatingPath = false;
  bool m_bDigital = false;
};
