// The programme guide's timer dialog ("Timer", template 5270): the
// programmes of the tuned channel for today and the next six days, a guide
// update, a programme's details, and beside them the planned recordings,
// which are added from a programme or by hand, edited and removed. Cancel
// brings the list back as it was when the window opened.
//
// One object lives from start-up to shut-down and owns the planned
// recordings (its CExtRecCtrl base); its window exists only while the user
// has it open, and only while the video recorder is open.
#pragma once

#include <memory>
#include <string>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListboxListener.h"
#include "gui/controls/treelist/CJX_JXTLCViewItem.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "tv/epg/EpgDrawing.h"
#include "tv/epg/ExtRecCtrl.h"

class CJXEPG;
class CJX_ProgressCtrl;
class CEPGManualEditDlg;
struct EventListEntry;
struct CHANNEL_LIST_ENTRY;

constexpr UINT IDD_EPG_TIMER = 5270;
constexpr int IDC_EPG_CHANNEL = 5269;
constexpr int IDC_EPG_CHANNEL_LIST = 409;
constexpr int IDC_EPG_TODAY = 5429;  // 5430-5435: the next six days
constexpr int IDC_EPG_PROGRAMM = 5270;
constexpr int IDC_EPG_RECORD = 5292;
constexpr int IDC_EPG_MORE_INFO = 408;
constexpr int IDC_EPG_TV_MAGAZINE = 5293;
constexpr int IDC_EPG_UPDATE_DATA = 416;
constexpr int IDC_EPG_UPDATE_PROGRESS = 5401;
constexpr int IDC_EPG_PROGRESS_TEXT = 7133;
constexpr int IDC_EPG_RECORD_LIST = 5271;
constexpr int IDC_EPG_MANUAL = 415;
constexpr int IDC_EPG_REMOVE = 413;
constexpr int IDC_EPG_EDIT = 414;
constexpr int IDC_EPG_HELP = 57670;
constexpr UINT IDR_EPG_PROGRAMME_MENU = 7356;
constexpr UINT ID_EPG_MENU_RECORD = 35215;
constexpr UINT ID_EPG_MENU_MORE_INFO = 35216;
// Posted to the dialog with the step the edit dialog was left with.
constexpr UINT WM_EPG_STEP_RECORD = 1800;
constexpr UINT TIMER_EPG_UPDATE = 34706;
constexpr UINT TIMER_EPG_LOAD = 34707;
constexpr int kEpgDialogDays = 7;
// Planned recordings are drawn 60 pixels high.
constexpr int kEpgRecordItemHeight = 60;

// An item of either list: a programme of the guide or a planned recording.
class CEPGListItem : public CJX_JXTLCViewItem {
 public:
  CEPGListItem(std::string text, EventListEntry* entry, struct_ExtendedRecordList* record)
      : CJX_JXTLCViewItem(std::move(text)), m_pEntry(entry), m_pRecord(record) {}
  EventListEntry* Entry() const { return m_pEntry; }
  struct_ExtendedRecordList* Record() const { return m_pRecord; }

 private:
  EventListEntry* m_pEntry;
  struct_ExtendedRecordList* m_pRecord;
};

class CEPGDlg : public CRemoteControlDialog<CJXPirv_BeautyDialog>,
                public CExtRecCtrl,
                public CJX_JXTLCBaseListboxListener,
                public CEPGDrawing {
 public:
  // The record events file of the program folder.
  CEPGDlg();
  // Tests and tools: the list kept in `recordListFile`.
  explicit CEPGDlg(const std::string& recordListFile);
  ~CEPGDlg() override;

  // The guide data manager the dialog shows (not owned); null: no
  // programmes and no requests.
  void SetGuide(CJXEPG* guide) { m_pGuide = guide; }
  CJXEPG* Guide() const { return m_pGuide; }
  CJXEPG* GuideData() const override { return m_pGuide; }

  // Opens or brings up the window beside the recorder; 0 without the
  // recorder window.
  int ShowDialog() override;
  DWORD ShowGuideOverview(CWnd* parent) override;
  // Closes an open window as OK does, a running update stopped first.
  void CloseDialog();
  bool IsWindowOpen() const { return m_hWnd != nullptr; }
  // The recorder tuned another channel.
  void OnChannelChanged();
  // The channel map of the recorder's capture engine, which the dialog and
  // its guide data use while the engine lives; null gives them back the map
  // they had before.
  void SetEngineChannelMap(CChannelMap* map);
  void RemoveRecordsWithTimes(const CTime& start, const CTime& end) override;
  void FillRecordList(struct_ExtendedRecordList* select) override;
  // Plans a programme of the guide: refused when it starts within ten
  // seconds, asked about when it overlaps a planned recording, confirmed
  // when the window is not open. The list is saved at once.
  void AddRecordFromProgramme(EventListEntry* entry, CHANNEL_LIST_ENTRY* channel, const char* channelName,
                              CWnd* parent);
  // The details of a programme, modal; IDOK when its "Record" was chosen.
  // `*channel` is preselected where the user may choose one and holds the
  // channel chosen afterwards.
  virtual int RunProgrammeDetails(CWnd* parent, EventListEntry* entry, CHANNEL_LIST_ENTRY** channel);
  void MarkListEdited() { m_bListEdited = 1; }
  // A recording entered by hand (the manual entry dialog for a new record).
  void OnNewManualRecording();

  // ---- state, for the recorder and tests
  int SelectedDay() const { return m_nSelectedDay; }
  bool IsListEdited() const { return m_bListEdited != 0; }
  bool IsUpdateRunning() const { return m_nUpdateRunning != 0; }
  CJX_JXTLCBaseListbox* ProgrammeList() const { return m_pProgrammeList.get(); }
  CJX_JXTLCBaseListbox* RecordList() const { return m_pRecordList.get(); }
  CEPGManualEditDlg* OpenEditDialog() const { return m_pEditDialog; }
  // The programme list's selected entry, or null.
  EventListEntry* SelectedProgramme() const;
  struct_ExtendedRecordList* SelectedRecord() const;
  // The placement of a dialog of width `width` beside the parent's window
  // rectangle inside the virtual screen: its top-left corner.
  static POINT PlaceBeside(const RECT& parent, int width, int height, const RECT& screen);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The lists' events.
  bool OnMeasureItem(CJX_Sender* sender, JXTLMeasureRecord* record) override;
  bool OnDrawItem(CJX_Sender* sender, HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) override;
  void OnSelectionChanged(CJX_Sender* sender, int type) override;
  void OnItemActivated(CJX_Sender* sender, CJX_JXTLCViewItem* item, const POINT* point) override;
  void OnKeyNotify(CJX_Sender* sender, const JXTLKeyRecord* record) override;
  int OnDrop(CJX_Sender* sender, CDropContainer* container) override;
  void OnTreeListOk(TreeBox* box) override;

  void DrawRecordItem(CDC* dc, const RECT& rect, bool selected, const struct_ExtendedRecordList* record) const;
  // The skin's text insets of a planned recording: left the date column's
  // width, right the repetition column's.
  const RECT& RecordTextInsets() const { return m_rcRecordText; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The question of an overlap or of Cancel; 1 for "Yes". Tests answer.
  virtual int Ask(UINT messageId);
  // The video and audio devices the recorder captures from; false when it
  // has none to name.
  virtual bool GetCaptureDevices(std::string* video, std::string* audio) const;

 private:
  bool LoadSkin();
  bool CreateLists();
  std::unique_ptr<CJX_JXTLCBaseListbox> CreateList(int id, int* columnWidth);
  void LoadRecordItemSkin(CJXControlTemplateCacheEntry* entry);
  void CreateProgressBar();
  void SetProgress(int percent);
  void SetProgressRange(int upper);
  bool HasUsableChannel() const;
  CHANNEL_LIST_ENTRY* CurrentChannel() const;
  void OnDayButton(int id);
  void FillProgrammeList();
  void UpdateProgrammeButtons();
  void UpdateRecordButtons();
  void EnableGuideControls(bool on);
  void OnUpdateGuide();
  int StartGuideUpdate(bool internet, bool keepRunning);
  void StopGuideUpdate();
  int FinishGuideUpdate();
  void OnTimer(UINT_PTR id);
  void OnChannelList();
  void OnRecord();
  void OnMoreInfo();
  void OnRemove();
  void OnEdit();
  void OnManualProgramming();
  void OnStepRecordSelection(int step);
  void OpenProgrammeMenu(POINT screen);
  void OnDestroyWindow();
  void SetItemText(int id, const std::string& text);
  void EnableItem(int id, bool on);
  std::string CurrentChannelName() const;

  CEPGManualEditDlg* m_pEditDialog = nullptr;
  std::unique_ptr<CJX_JXTLCBaseListbox> m_pProgrammeList;
  std::unique_ptr<CJX_JXTLCBaseListbox> m_pRecordList;
  std::unique_ptr<CJX_ProgressCtrl> m_pProgress;
  CJX_DIB m_dibRecord, m_dibRecordSelected, m_dibRecordConflict, m_dibRecordConflictSelected;
  RECT m_rcRecordBorders{}, m_rcRecordText{};
  int m_nProgrammColumnWidth = 400;
  int m_nRecordColumnWidth = 400;
  CJXEPG* m_pGuide = nullptr;
  CChannelMap* m_pEngineChannelMap = nullptr;
  CChannelMap* m_pOwnChannelMap = nullptr;
  int m_nSelectedDay = 0;
  int m_nUpdateRunning = 0;
  int m_nProgressUpper = 1;
  int m_bListEdited = 0;
  bool m_bKeepProgrammes = false;
  const EventListEntry* m_pSelectedBeforeUpdate = nullptr;
  bool m_bDragFromProgrammes = false;
};

// Sets a control's text; skinned controls keep a copy of their own, the
// window's text stays the one shown for every reader.
void SetControlText(HWND item, const char* text);

// The one timer dialog of the program (null before start-up made it).
CEPGDlg* GetEPGDialog();
void SetEPGDialog(CEPGDlg* dialog);
bool IsEPGDialogWindow();

// Start-up: the capture engine hands its channel map to the timer dialog.
void InstallProgrammeGuideServices();

// Shows a programme's details for the grid and the search page and plans
// its recording when asked to at once or when the details end with
// "Record".
void ShowProgrammeInfoDialog(CWnd* parent, CJXEPG* guide, DWORD channelKey, EventListEntry* entry, bool recordAtOnce);
