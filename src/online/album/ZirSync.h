// The copying of the online album's media to the local disk behind the
// album download dialog: the album's tree (folders, their albums, the
// albums' media) read from the album service, and the download run that puts
// the selected media below the download folder, sorted into sub-folders
// named after folder and album, asking once whether existing files are
// overwritten.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "online/album/AlbumEngine.h"
#include "online/album/AlbumScanners.h"
#include "online/album/ZirSyncIcons.h"
#include "online/contentlib/ContentLibrary.h"
#include "online/contentlib/TWDBDialog.h"
#include "outside/jxtlc/JXTreeList.h"

// One item of the album's tree.
struct ZirSyncItem {
  OAEntryRecord record;
  ZirSyncItem* parent = nullptr;
  std::vector<std::unique_ptr<ZirSyncItem>> children;
  bool selected = false;
  int32_t Kind() const { return record.Kind(); }
  int32_t Id() const { return record.Id(); }
  std::string Name() const { return record.Name(); }
};

// Strings of the run.
constexpr int kIdsSyncExisting = 6089;
constexpr int kIdsSyncOverwrite = 6090;
constexpr int kIdsSyncOnlyNew = 6091;
constexpr int kIdsSyncCancel = 1583;
constexpr int kIdsSyncServiceError = 6436;
constexpr int kIdsSyncNoSpace = 5412;
constexpr int kIdsSyncStatus = 6562;

class CJxZIRSyncSession : public IJxOFACB_SyncInfo {
 public:
  // The engine's album service; the session takes a reference.
  explicit CJxZIRSyncSession(IZirAlbumService* service);
  ~CJxZIRSyncSession() override;
  CJxZIRSyncSession(const CJxZIRSyncSession&) = delete;
  CJxZIRSyncSession& operator=(const CJxZIRSyncSession&) = delete;

  // IJxOFACB_SyncInfo (the session lives as long as its owner).
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 0; }
  HRESULT Reserved3(intptr_t, intptr_t, intptr_t) override { return E_NOTIMPL; }
  HRESULT Reserved4(intptr_t, intptr_t, intptr_t) override { return E_NOTIMPL; }
  HRESULT GetMandant(char* buffer, int size) override;
  HRESULT GetUserInterface(void** ui) override;
  HRESULT OnProgress(int position, int maximum) override;
  HRESULT ContinueCheck(intptr_t, intptr_t) override { return m_keepGoing ? S_OK : E_FAIL; }

  // The folders of the download folder's setting ("ofva" "download_path"),
  // else "My Online Album"; ends in "/".
  // A folder chosen while a run goes on takes the files from the next run on.
  void SetDownloadFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(m_statusLock);
    m_downloadFolder = folder;
  }
  std::string DownloadFolder() const {
    std::lock_guard<std::mutex> hold(m_statusLock);
    return m_downloadFolder;
  }
  // Folders with their albums and the albums' media; what was read stays on
  // a failure.
  void BuildRemoteTree();
  const std::vector<std::unique_ptr<ZirSyncItem>>& Roots() const { return m_roots; }
  // The media of an album (or of every album of a folder) when not read yet.
  void LoadAlbumMedia(ZirSyncItem* item);
  // Every media item below the item, in order.
  static void CollectMedia(ZirSyncItem* item, std::vector<ZirSyncItem*>* media);
  // Downloads the selected media items; false on an error or a stop. The
  // last selected item is kept as "ofva" "id" and "type". Runs are taken
  // one after the other; a run may go on any thread.
  bool DownloadSelectedMedia(const std::vector<ZirSyncItem*>& selected, const ZirSyncItem* treeSelection);
  // The run alone, without keeping the selection.
  bool RunDownload(const std::vector<ZirSyncItem*>& selected);
  static void SaveLastSelection(const ZirSyncItem* treeSelection);
  // What a run off the user interface thread hands back to it and waits
  // for: its questions and messages, the settings and the records it
  // refreshed. Without one the work is done where the run is.
  using UiCall = std::function<void(const std::function<void()>& work)>;
  void SetUiCall(UiCall call) { m_uiCall = std::move(call); }
  // Told of each progress of the engine (position and maximum) and with
  // 0, 0 once a file is done; called on the run's thread.
  using ProgressSink = std::function<void(int position, int maximum)>;
  void SetProgressSink(ProgressSink sink) { m_progressSink = std::move(sink); }
  // Empty when no path can be made or an existing file is not to be
  // overwritten.
  std::string BuildTargetPath(const std::string& folderName, const std::string& albumName,
                              const std::string& mediaName, const char* kindExtension);
  void Stop() { m_keepGoing = false; }
  bool KeepsGoing() const { return m_keepGoing; }
  std::string StatusText() const;

 private:
  HRESULT DownloadOneMedia(int32_t album, int32_t file, const std::string& path);
  std::string BuildTargetPathIn(const std::string& downloadFolder, const std::string& folderName,
                                const std::string& albumName, const std::string& mediaName, const char* kindExtension);
  void OnUi(const std::function<void()>& work);

  IZirAlbumService* m_pService = nullptr;
  std::vector<std::unique_ptr<ZirSyncItem>> m_roots;
  std::string m_downloadFolder;
  std::string m_runFolder;  // the download folder of the run going on
  std::atomic<bool> m_keepGoing{false};
  bool m_ask = true;
  int m_answer = 0;  // the overwrite question's answer for the run
  std::string m_fileName;
  int64_t m_totalSize = 0;
  int64_t m_startTime = 0;
  mutable std::mutex m_statusLock;
  std::string m_status;
  std::mutex m_runLock;  // one download run at a time
  UiCall m_uiCall;
  ProgressSink m_progressSink;
};

// "%.2f KB" … "%.2f TB" after as many divisions by 1024 as leave at least 1;
// below 1024 the plain number.
std::string FormatByteSize(int64_t bytes);
// String 6562 with the name, done, total and the remaining time; empty when
// any of the values is 0.
std::string FormatTransferStatus(const std::string& name, int64_t position, int64_t maximum, int64_t total,
                                 int64_t elapsedSeconds);


// The album download dialog "KORVA Online Album": the album's tree on the
// left (folders with their albums, the albums with their media), the media
// below the chosen item on the right as tiles with their thumbnails, and the
// download of the chosen media. It logs in when it starts (the login dialog
// asks); DoModal gives -1 when that fails or is cancelled, 0 after Close.
class CJxZIRSyncDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CJxZIRSyncDlg)

 public:
  static constexpr UINT IDD = 6073;
  static constexpr int kTreeId = 6074;
  static constexpr int kMediaId = 6075;
  static constexpr int kDownloadId = 6077;
  static constexpr int kCloseId = 6079;
  static constexpr int kSelectAllId = 6080;
  static constexpr int kFolderLabelId = 6088;
  static constexpr int kChooseFolderId = 6083;
  // The program's icon of folder buttons.
  static constexpr UINT kFolderIconId = 874;
  static constexpr int kStatusId = 6561;
  static constexpr int kProgressId = 6087;
  // The title line's buttons: one maximises, the other restores.
  static constexpr int kMaximizeId = 4856;
  static constexpr int kRestoreId = 4857;
  // The dialog is never made smaller than this.
  static constexpr int kMinWidth = 600;
  static constexpr int kMinHeight = 550;
  // The two tree-lists' notifications.
  static constexpr UINT kTreeMessage = WM_APP + 74;
  static constexpr UINT kMediaMessage = WM_APP + 75;
  // Posted by the tree thread once the album's tree has been read.
  static constexpr UINT kTreeBuiltMessage = WM_APP + 76;
  // Posted by a thumbnail thread when its pictures have been fetched.
  static constexpr UINT kThumbnailsMessage = WM_APP + 77;
  // Posted by a download thread at the end of its run.
  static constexpr UINT kDownloadDoneMessage = WM_APP + 78;
  // Posted by a download thread with the engine's progress.
  static constexpr UINT kProgressMessage = WM_APP + 79;
  // Sent by a download thread with work for the dialog's thread.
  static constexpr UINT kUiCallMessage = WM_APP + 80;
  // The busy animation's 50 ms timer.
  static constexpr UINT_PTR kBusyTimerId = 1;
  // A tile of the media list: a 70 by 52 picture with 12 pixels around it.
  static constexpr int kTileWidth = 94;
  static constexpr int kTileHeight = 76;
  static constexpr int kThumbWidth = 70;
  static constexpr int kThumbHeight = 52;
  // The tree's step per level.
  static constexpr int kTreeIndent = 16;

  // With an e-mail address and a password the first login needs no dialog.
  CJxZIRSyncDlg(IZirInstance* engine, std::string syncAddress, CWnd* parent, std::string user = {},
                std::string password = {});
  ~CJxZIRSyncDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;
  void OnTreeSelection();
  void OnSelectAll();
  void OnDownload();
  // The folder chooser (string 4380) from the album's picture folder; a
  // chosen folder that exists takes the downloads from now on.
  void OnChooseDownloadFolder();
  // The download folder in its label, shortened to the label's width.
  void ShowDownloadFolder();
  // The title line's buttons: each hides itself, maximises or restores
  // the dialog, shows the other one and shows the download folder again.
  void OnMaximize();
  void OnRestore();
  CJxZIRSyncSession* Session() { return m_session.get(); }
  CJXTreeListBaseV1_13* TreeView() const { return m_tree; }
  CJXTreeListBaseV1_13* MediaView() const { return m_list; }
  // The album item a view's item shows (for the media list: its source).
  ZirSyncItem* ItemOf(CJXTreeListBaseV1_13* view, HJXTLITEM item) const;
  // Whether the media list's tile shows the album's thumbnail.
  bool HasThumbnail(const ZirSyncItem* item) const { return m_thumbnails.count(item) != 0; }
  // The tip shown for the item under the pointer (empty: none).
  const std::string& TipText() const { return m_tipText; }
  // While the tree thread reads the album the tree stays empty.
  bool IsBuildingTree() const { return m_buildingTree; }
  // While thumbnails of the media shown are being fetched.
  bool IsFetchingThumbnails() const { return m_thumbnailRuns > 0; }
  // The pulsing wait picture over the media list (-1: stopped).
  int BusyTicks() const { return m_busyTicks; }
  CSubclRightControlWnd& BusyAnimation() { return m_busy; }
  // While a download run goes on its thread.
  bool IsDownloading() const { return m_downloadRuns > 0; }
  CJX_ProgressCtrl& ProgressBar() { return m_progress; }
  // The tree's icons and the file kinds' large icons.
  const CJxZIRSyncIcons* Icons() const { return m_icons.get(); }

 private:
  bool CreateViews();
  void DestroyViews();
  CJXTreeListBaseV1_13* MakeView(UINT message, int placeholder);
  // Lays a view over its placeholder's rectangle.
  void PlaceView(CJXTreeListBaseV1_13* view, int placeholder);
  // The controls' places at the first size, then moved with each new size:
  // the lists grow with the dialog, the rows below them go down and the
  // buttons on the right go with the right edge.
  void RecordLayout();
  void Relayout(int width, int height);
  void FillTree();
  void FillMedia();
  void AddMediaItems(ZirSyncItem* item);
  void DrawTile(const JXTLDrawRecord* record);
  // A row of the tree: its icon at the left, the name after it.
  void DrawTreeRow(const JXTLDrawRecord* record);
  void UpdateSelectAllLabel();
  void OnHover(CJXTreeListBaseV1_13* view, HJXTLITEM item);
  void StartBusyAnimation();
  void StopBusyAnimation();
  void OnBusyTick();
  void OnTreeBuilt();
  // The tree item saved by the last download run ("ofva" "id" and "type")
  // is chosen again with its media; false when there is none.
  bool RestoreLastSelection();
  // Fetches the thumbnails of the tiles on a thread; they show as they come.
  void FetchThumbnails(const std::vector<ZirSyncItem*>& media);
  void OnThumbnailsFetched();
  void OnProgress(int position, int maximum);
  void OnDownloadDone();
  // Waits for the download threads, doing the work they send meanwhile.
  void WaitForDownloads();
  void Close();

  IZirInstance* m_pEngine = nullptr;
  IZirAlbumService* m_pService = nullptr;
  std::unique_ptr<CJxZIRSyncSession> m_session;
  std::string m_syncAddress;
  std::string m_user;
  std::string m_password;
  std::string m_cacheFolder;
  void* m_libraryModule = nullptr;
  CJXTreeListBaseV1_13* m_tree = nullptr;
  CJXTreeListBaseV1_13* m_list = nullptr;
  // The skin's bars on the two lists (their windows go with the lists').
  std::unique_ptr<CJX_ScrollBar> m_treeBar, m_listBar;
  std::map<const ZirSyncItem*, OclThumbnail> m_thumbnails;
  std::unique_ptr<CJxZIRSyncIcons> m_icons;
  bool m_selectAll = false;
  CJXPirv_ToolTip* m_toolTip = nullptr;
  std::string m_tipText;
  std::thread m_treeThread;
  bool m_buildingTree = false;
  int m_busyTicks = -1;
  CSubclRightControlWnd m_busy;
  CJX_DIB* m_waitPicture = nullptr;
  // The thumbnail threads and what they fetched (the item and its file).
  std::vector<std::thread> m_thumbnailThreads;
  int m_thumbnailRuns = 0;
  std::atomic<bool> m_closing{false};
  std::mutex m_fetchedLock;
  std::vector<std::pair<const ZirSyncItem*, std::string>> m_fetched;
  std::vector<ZirSyncItem*> m_missingThumbnails;
  CJX_ProgressCtrl m_progress;
  std::vector<std::thread> m_downloadThreads;
  std::atomic<int> m_downloadRuns{0};
  struct Placed {
    int id;
    RECT rect;
  };
  std::vector<Placed> m_layout;
  int m_width0 = 0;
  int m_height0 = 0;
};

// The tip of an album item: title and information, with the size of a
// file that has one ("%s\n%s\n%s"); the media list's tiles end a file
// without a size with a line break. At most 1023 characters.
std::string ZirSyncTipText(const ZirSyncItem* item, bool mediaList);

// Command 34960: the dialog over a new album connector when the engine is there.
void OpenAlbumSyncDialog(CWnd* parent);
