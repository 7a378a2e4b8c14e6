// The clean-up wizard: the user chooses to delete specific files with what
// belongs to them or to search for superfluous files (page 1), the search
// runs (page 2), the files offered are listed with a check box each and a
// comment on why a file should rather be kept (page 3), or nothing was found
// (page 4). "Delete" removes the checked files for good after the user
// confirmed them, reports by name any file that could not be deleted, and
// closes the wizard when the clean-up was complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListboxListener.h"
#include "settings/cleaning/CleanupFileList.h"
#include "settings/cleaning/HardDiskCleaner.h"
#include "wizards/base/CWizardDlg.h"

class CJX_ProgressCtrl;
class CJXControlTemplateCacheEntry;

// What the advanced settings dialog edits in place.
struct HDCleaningSettings {
  std::vector<std::string> chosenFiles;
  std::vector<std::string> searchFolders;
  std::vector<std::string> defaultFolders;
  uint32_t options = 0;  // 0x01 search subfolders; 0x02 the chosen files came from the file dialog of page 1
  int mode = kCleanSuperfluousFiles;
};
constexpr uint32_t kHDCSearchSubfolders = 0x01;
constexpr uint32_t kHDCFilesFromDialog = 0x02;

// Pages by index.
constexpr int kHDCPageChoose = 0, kHDCPageSearch = 1, kHDCPageFiles = 2, kHDCPageNothing = 3;
// The name a page skin gives the file list; the list is always made on the
// page that holds its place (static 5322).
constexpr const char* kHDCFileListName = "IDC_HDC_FILELIST_JXTLC";

class CHardDiskCleaningDlg : public CWizardDlg, public CHDCleanerListener, public CJX_JXTLCBaseListboxListener {
  DECLARE_DYNAMIC(CHardDiskCleaningDlg)
 public:
  CHardDiskCleaningDlg(const WizardDescription& description, CWnd* parent);
  ~CHardDiskCleaningDlg() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  bool InitDialogSkin() override;
  void UpdateButtons(int index) override;
  void OnPageActivated(int index) override;
  bool CanActivatePage(int index) override;
  int GetPrevPageIndex() override;
  virtual void InitFolderLists();
  virtual void InitPageTexts();
  // The list's look from the tree-list template `name` of `templates`: its
  // colours, the check boxes it places, the looks of files to keep, the
  // columns; the list then lies over its place. False without template,
  // name or list.
  virtual bool SetupFileList(CJXControlTemplateCacheEntry* templates, const char* name);

  // ---- the file list as a page skin declares it
  // For the list's name: a new list becomes the wizard's and is handed out.
  bool CreateControlObject(const std::string& name, CWnd** object);
  // For the list's name: its window on the page of its place, set up from
  // the template; the new id and the window are handed out.
  bool CreateControlWindow(const std::string& name, CJXControlTemplateCacheEntry* templates,
                           const std::string& templateName, int* id, CWnd** window);
  // For the list's name: the list and its tip go.
  bool DestroyControlObject(const std::string& name);
  void OnCreateUnknownControlObject(CJX_Sender*, std::string name, RECT, bool, CWnd** control) override;
  void OnCreateUnknownControl(CJX_Sender*, std::string name, std::string templateName, RECT, bool, CWnd** control,
                              int* id, CJXControlTemplateCacheEntry* owner) override;
  void OnReleaseUnknownControl(CJX_Sender*, std::string name, RECT, bool) override;
  // The page whose skin is about to be read tells the wizard, so that the
  // list its skin declares is made through the wizard.
  void ListenToPage(CWizardPage* page);

  HDCleaningSettings& Settings() { return m_settings; }
  CHardDiskCleaner& Cleaner() { return m_cleaner; }
  CHDCleaningJXTLCListBox* FileList() const { return m_list.get(); }
  CJX_ProgressCtrl* Progress() const { return m_progress.get(); }
  // The files the last deletion could not remove.
  const std::vector<std::string>& FailedDeletions() const { return m_failed; }

  bool BuildComment(std::string& out, const char* prefix, IDelFile* record, bool withName);
  std::string BuildAllComments();
  void SetCommentText(const std::string& text);
  void UpdateSummary();
  bool ChooseFilesToDelete();
  void StartSearch();
  void DeleteCheckedFiles();

  // ---- the cleaner's events, carried to this window's thread
  void OnFileOffered(CHardDiskCleaner*, IDelFile* record) override;
  void OnFileWithdrawn(CHardDiskCleaner*, IDelFile* record) override;
  void OnResultsCleared(CHardDiskCleaner*) override;
  void OnProgressRange(CHardDiskCleaner*, int32_t low, int32_t high) override;
  void OnProgressStep(CHardDiskCleaner*) override;
  void OnFinished(CHardDiskCleaner*) override;
  void OnCurrentItem(CHardDiskCleaner*, const char* path) override;
  void OnPhase(CHardDiskCleaner*, int phase) override;

  // ---- the list's events
  void OnSelectionChanged(CJX_Sender*, int) override { OnListSelectionChanged(); }
  void OnItemSelectionChanged(CJX_Sender*, CJX_JXTLCViewItem* item, bool select, bool) override;
  void OnItemCheck(CJX_Sender*, CJX_JXTLCViewItem* item, bool, bool) override;
  // A path that does not fit its column shows whole in a tip over its line.
  void OnItemHover(CJX_Sender*, CJX_JXTLCViewItem* item) override;
  void OnMouseMoved(CJX_Sender*, POINT screen) override;
  void OnListSelectionChanged();
  CJXPirv_ToolTip* ToolTip() const { return m_toolTip.get(); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAdvanced();
  void OnModeClicked();
  void OnDetails();
  void OnContinue();
  void OnStop();
  void OnRefresh();
  void OnDestroy();
  // A click beside the list clears its selection, and the comment box speaks of all files.
  void OnLButtonDown(UINT flags, CPoint point);
  void OnNcLButtonDown(UINT hitTest, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void DeselectList();
  enum class Event { Offered, Withdrawn, Cleared, Range, Step, Finished, Item, Phase };
  struct EventData {
    Event kind;
    IDelFile* record = nullptr;
    int32_t a = 0, b = 0;
    const char* text = nullptr;
  };
  void Carry(const EventData& event);
  void Handle(const EventData& event);
  CHDCleaningJXTLCItem* LineOf(IDelFile* record);
  void CreateProgressBar();
  void InsetCommentBox();
  // The page of the list's place, also while the pages are still being made.
  CWizardPage* ListPage() const;

  CHardDiskCleaner m_cleaner;
  HDCleaningSettings m_settings;
  std::unique_ptr<CHDCleaningJXTLCListBox> m_list;
  std::unique_ptr<CJX_ProgressCtrl> m_progress;
  std::unique_ptr<CJXPirv_ToolTip> m_toolTip;
  std::vector<std::string> m_failed;
  HBITMAP m_checkImages = nullptr;
  HBITMAP m_fileIcons = nullptr;  // the 16 x 16 icon strip of the lines
  DWORD m_uiThread = 0;
  CWizardPage* m_listPage = nullptr;  // the page that asked for the list; not owned
};

#define DECLARE_HDC_PAGE(name)  \
  class name : public CWizardPage { \
    DECLARE_DYNCREATE(name)         \
   public:                          \
    bool InitPageSkin() override;   \
  };
DECLARE_HDC_PAGE(CHardDiskCleaningPage1)
DECLARE_HDC_PAGE(CHardDiskCleaningPage2)
DECLARE_HDC_PAGE(CHardDiskCleaningPage4)
#undef DECLARE_HDC_PAGE

// The file list page; its skin declares the list, which the wizard makes.
class CHardDiskCleaningPage3 : public CWizardPage {
  DECLARE_DYNCREATE(CHardDiskCleaningPage3)
 public:
  bool InitPageSkin() override;

 protected:
  // In the wizard's skin folder.
  virtual std::string SkinFileName() const { return "CHardDiskCleaningPage3.ini"; }
};

// The wizard's description: template 5299, frame 5298, pages 5300, 5303, 5330, 5344.
WizardDescription HardDiskCleaningDescription();
// Runs the wizard modally over the main frame; true when it ended with files deleted.
bool OpenHardDiskCleaningWizard();
