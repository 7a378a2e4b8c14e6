// "Open recording...": the recording archive of the TV & Media Center. It
// lists the movies (".LRF") of the recording folder with their date of
// recording and channel, shows the folder and the free space of its drive,
// shows a recording's programme details, deletes a recording with its own
// files, and hands the chosen movie to the recorder, which plays it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "gui/controls/treelist/CJX_JXTLCViewItem.h"
#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "platform/mfc/Time.h"
#include "project/avd/VideoDescription.h"

class CRecorder;

constexpr UINT IDD_RECORD_ARCHIVE = 6343;
constexpr int IDC_RECARC_DELETE = 6344;
constexpr int IDC_RECARC_PLACE = 6345;
constexpr int IDC_RECARC_MORE_INFO = 6346;
constexpr int IDC_RECARC_FOLDER = 6347;
constexpr int IDC_RECARC_SPACE = 6348;
constexpr int IDC_RECARC_MEDIA_PROGRAM = 6349;
// The main window's command that starts the outside media management program.
constexpr UINT kStartMediaManagementCommand = 34633;
constexpr int IDC_RECARC_SEARCH = 4175;
constexpr int IDC_RECARC_CAPTION = 5831;

// The list's columns by their keys.
enum RecordArchiveColumn {
  RECARC_COLUMN_TREE = 0,
  RECARC_COLUMN_FILE,
  RECARC_COLUMN_DATE,
  RECARC_COLUMN_CHANNEL,
};

// One recording: its movie, the media file the recorder wrote, when it was
// recorded and what the programme guide knew of it.
class CRecordArchiveJXTLCItem : public CJX_JXTLCViewItem {
 public:
  CRecordArchiveJXTLCItem(const std::string& moviePath, const std::string& mediaPath, const CTime& recorded);
  bool GetColumnText(LPARAM column, char* buffer, int size) override;

  const EpgProgrammeInfo& Info() const { return m_Info; }
  const std::string& MoviePath() const { return m_MoviePath; }
  const std::string& MediaPath() const { return m_MediaPath; }
  const CTime& RecordingTime() const { return m_Time; }
  bool HasDetails() const { return m_bHasDetails; }
  bool IsOpen() const { return m_bOpen; }
  const std::string& ChannelName() const;

 private:
  EpgProgrammeInfo m_Info;
  std::string m_MoviePath;
  std::string m_MediaPath;
  CTime m_Time;
  bool m_bHasDetails = false;
  bool m_bOpen = false;
};

class CRecordArchiveJXTLC : public CJX_JXTLCBaseListbox {
 public:
  int CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int key, int direction) override;
};

class CVideoRecorderRecordArchive : public CRemoteControlDialog<CJXPirv_BeautyDialog>,
                                    public CJX_BeautyDialogDesignerListener,
                                    public CJX_JXTLCBaseListboxListener {
 public:
  CVideoRecorderRecordArchive(const char* folder, CWnd* parent);
  ~CVideoRecorderRecordArchive() override;

  // The movie chosen with OK; empty before.
  const std::string& ChosenMovie() const { return m_ChosenMovie; }
  CRecordArchiveJXTLC* List() const { return m_pList.get(); }
  CRecordArchiveJXTLCItem* FocusedItem() const;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The designer makes the recordings list in the skin's place of it.
  void OnCreateUnknownControlObject(CJX_Sender*, std::string name, RECT rect, bool create, CWnd** control) override;
  void OnCreateUnknownControl(CJX_Sender*, std::string name, std::string templateName, RECT rect, bool create,
                              CWnd** control, int* id, CJXControlTemplateCacheEntry* owner) override;
  // The list's focus follows the buttons; an activated item is OK.
  void OnSelectionChanged(CJX_Sender*, int type) override;
  void OnItemSelectionChanged(CJX_Sender*, CJX_JXTLCViewItem* item, bool select, bool additive) override;
  void OnKeyNotify(CJX_Sender*, const JXTLKeyRecord* record) override;
  void OnItemActivated(CJX_Sender*, CJX_JXTLCViewItem* item, const POINT*) override;

  void ShowFolderAndSpace();
  void FillRecordingList();
  void UpdateButtons();
  void FitScrollBars();
  void DeleteRecording();
  // The files "Delete recording" removes for a recording: its movie, the
  // media file the recorder wrote and their companions, each inside the
  // folder; what else the movie names stays.
  static std::vector<std::string> RecordingFileSet(const std::string& folder, const std::string& moviePath);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::unique_ptr<CRecordArchiveJXTLC> m_pList;
  char m_Folder[256] = {};
  std::string m_ChosenMovie;
};

// The TV bar's "Open recording..." (4177): the archive of the folder; a
// chosen movie plays in the recorder.
void OpenRecordingArchive(CRecorder* recorder, const char* folder);
// "Load video" (4175) and the archive's "Search...": a file of the
// recording folder chosen in the media file dialog plays in the recorder.
void LoadVideoFromFile(CRecorder* recorder);
// The text of the free space of a folder's drive: "1.500 MB".
std::string RecordArchiveSpaceText(uint64_t freeBytes);
