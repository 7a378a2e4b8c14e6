/*
 * Shows the folders, albums and files of an online album account as a tree and as tiles, and
 * downloads the chosen files to a local folder. The session owns the tree of items; the lists and
 * the thumbnail map hold plain pointers into it, so it has to outlive the views. After the login,
 * the tree, the thumbnails and the downloads are each fetched on threads of their own, which
 * report to the dialog by window messages. A download run also sends work to the dialog's thread
 * and waits for it, so the dialog must keep serving sent messages while it waits for a run.
 */
#include "online/album/ZirSync.h"

#include <strings.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <filesystem>
#include <string>
#include <system_error>

#include <QImage>
#include <QString>

#include "core/files/NameRules.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/controls/treelist/CJX_JXTLCSkinnedBars.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "gui/layout/CDirDialog.h"
#include "online/album/KorvaZir.h"
#include "online/album/ZirLoginDlg.h"
#include "online/contentlib/TreeListViews.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "online/statistics/UsageSession.h"

namespace fs = std::filesystem;

namespace {


std::string SyFilter(std::string name) {
  RemoveInvalidFileNameChars(name.data());
  // The call above works on the raw characters and cannot change the string's length, so the
  // length is taken anew from the ending zero.
  name.resize(std::strlen(name.c_str()));
  // These two names would mean the folder itself or its parent. Empty, they count as no name: a
  // folder level is skipped and a file is not downloaded.
  if (name == "." || name == "..") name.clear();
  return name;
}

// f_bavail counts the blocks an ordinary user may still take, in units of f_frsize. On failure the
// result is -1, which is less than any file size, so RunDownload treats the folder as full.
int64_t SyFreeSpace(const std::string& folder) {
  struct statvfs st {};
  if (statvfs(folder.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

}  // namespace


std::string FormatByteSize(int64_t bytes) {
  static const char* const kUnits[] = {"%.2f KB", "%.2f MB", "%.2f GB", "%.2f TB"};
  double value = static_cast<double>(bytes);
  int divisions = 0;
  // Each division moves one unit up: 1536 is divided once and gives "1.50 KB", 1048576 twice and
  // gives "1.00 MB". 1023 is not divided and stands as a plain number.
  while (divisions < 5 && value / 1024.0 >= 1.0) {
    value /= 1024.0;
    ++divisions;
  }
  char text[64];
  if (divisions >= 1 && divisions <= 4)
    std::snprintf(text, sizeof text, kUnits[divisions - 1], value);
  else
    std::snprintf(text, sizeof text, "%d", static_cast<int>(bytes));
  return text;
}

std::string FormatTransferStatus(const std::string& name, int64_t position, int64_t maximum, int64_t total,
                                 int64_t elapsedSeconds) {
  // Without these values there is no rate to work with: maximum and the elapsed time are divisors,
  // and a position or total of 0 means nothing is done yet. The status is empty then.
  if (maximum == 0 || position == 0 || elapsedSeconds == 0 || total == 0) return {};
  // The service's position is scaled to bytes. Position 25 of 100 with a total of 4194304 gives
  // 1048576 done; after 5 seconds the rest of 3145728 bytes needs 15 seconds, shown as "00:00:15".
  const int64_t done = position * total / maximum;
  // The integer division can still give 0, as position 1 of 100 with a total of 50 does. The rate
  // would then be 0 and could not serve as a divisor.
  if (done == 0) return {};
  const double rate = static_cast<double>(done) / static_cast<double>(elapsedSeconds);
  const int64_t remaining = static_cast<int64_t>(static_cast<double>(total - done) / rate);
  char time[32];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(remaining / 3600),
                static_cast<int>(remaining / 60 % 60), static_cast<int>(remaining % 60));
  char text[512];
  std::snprintf(text, sizeof text, GetResStringOrDefault(kIdsSyncStatus, "%s %s of %s; %s remaining"), name.c_str(),
                FormatByteSize(done).c_str(), FormatByteSize(total).c_str(), time);
  return text;
}

CJxZIRSyncSession::CJxZIRSyncSession(IZirAlbumService* service) : m_pService(service) {
  // The session holds a reference of its own until its destructor, whatever the dialog does with
  // its pointer.
  if (m_pService) m_pService->AddRef();
  std::string folder = ReadProgramIniString("ofva", "download_path", "").GetString();
  if (folder.empty()) folder = GetAlbumMirrorFolder();
  // The folder is kept with a slash at its end, because the target path is built by appending
  // names directly to it.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::error_code error;
  if (!folder.empty()) fs::create_directories(folder, error);
  m_downloadFolder = folder;
}

CJxZIRSyncSession::~CJxZIRSyncSession() {
  if (m_pService) m_pService->Release();
}

HRESULT CJxZIRSyncSession::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_FAIL;
  *object = nullptr;
  if (!IsEqualIID(iid, IID_IJxOFACB_SyncInfo)) return E_FAIL;
  *object = static_cast<IJxOFACB_SyncInfo*>(this);
  return S_OK;
}

HRESULT CJxZIRSyncSession::GetMandant(char* buffer, int size) { return CopyAlbumMandant(buffer, size); }

HRESULT CJxZIRSyncSession::GetUserInterface(void** ui) {
  if (!ui) return E_FAIL;
  *ui = static_cast<IJXUserInterfaceCallback*>(GetGlobalUserInterface());
  return S_OK;
}

HRESULT CJxZIRSyncSession::OnProgress(int position, int maximum) {
  if (maximum < position) return E_FAIL;
  {
    // The name, size and start time are written by the download run under the same lock, so the
    // status is made from values that belong together.
    std::lock_guard<std::mutex> hold(m_statusLock);
    m_status = FormatTransferStatus(m_fileName, position, maximum, m_totalSize,
                                    static_cast<int64_t>(time(nullptr)) - m_startTime);
  }
  // Called after the lock is released: a sink that asks for StatusText takes the same mutex, which
  // one thread cannot lock twice.
  if (m_progressSink) m_progressSink(position, maximum);
  // Once m_keepGoing is false the caller gets E_FAIL instead of S_OK; this is how a stop reaches a
  // transfer under way.
  return m_keepGoing ? S_OK : E_FAIL;
}

std::string CJxZIRSyncSession::StatusText() const {
  // The text is copied under the lock, since a run may rewrite it while the dialog's thread reads
  // it.
  std::lock_guard<std::mutex> hold(m_statusLock);
  return m_status;
}

// Without a hook the work runs on the calling thread. The dialog's hook sends it to the window and
// returns when it is done, so the work may refer to the caller's locals in both cases.
void CJxZIRSyncSession::OnUi(const std::function<void()>& work) {
  if (m_uiCall)
    m_uiCall(work);
  else
    work();
}

void CJxZIRSyncSession::BuildRemoteTree() {
  // Frees all items of an earlier tree. Rows or map entries that still point to them must be gone
  // before this is called again.
  m_roots.clear();
  int folders = 0;
  if (!m_pService || m_pService->GetFolderCount(&folders) != S_OK) return;
  // The service counts folders, albums and files from 1. A folder that cannot be read ends the
  // whole reading, an album that fails ends its folder, and a file that fails ends its album; what
  // was read before is kept, except for a record that failed.
  for (int f = 1; f <= folders; ++f) {
    auto folder = std::make_unique<ZirSyncItem>();
    // The kind is written at the start of the entry's record, while the service fills the part
    // that Service() gives.
    AlbumPut32(folder->record.bytes, 0, kOAEntryFolder);
    if (m_pService->GetFolderRecord(f, folder->record.Service()) != S_OK) return;
    ZirSyncItem* folderItem = folder.get();
    const int32_t folderId = folder->Id();
    const int albums = AlbumGet32(folder->record.Service(), kFolderAlbumCountOffset);
    // The albums wait here until the folder's id decides where they belong. Moving a unique_ptr
    // does not move the item, so the parent pointers already set in the files stay valid.
    std::vector<std::unique_ptr<ZirSyncItem>> placed;
    for (int a = 1; a <= albums; ++a) {
      auto album = std::make_unique<ZirSyncItem>();
      AlbumPut32(album->record.bytes, 0, kOAEntryAlbum);
      if (m_pService->GetAlbumRecord(folderId, a, album->record.Service()) != S_OK) break;
      int files = 0;
      if (m_pService->GetAlbumFileCount(album->Id(), &files) == S_OK) {
        AlbumPut32(album->record.Service(), kAlbumFileCountOffset, files);
        for (int i = 1; i <= files; ++i) {
          auto file = std::make_unique<ZirSyncItem>();
          AlbumPut32(file->record.bytes, 0, kOAEntryFile);
          if (m_pService->GetFileRecord(album->Id(), i, file->record.Service()) != S_OK) break;
          file->parent = album.get();
          album->children.push_back(std::move(file));
        }
      }
      placed.push_back(std::move(album));
    }
    if (folderId != 0) {
      for (auto& album : placed) {
        album->parent = folderItem;
        folder->children.push_back(std::move(album));
      }
      m_roots.push_back(std::move(folder));
    } else {
      // The albums of folder 0 stand at the top themselves.
      for (auto& album : placed) m_roots.push_back(std::move(album));
    }
  }
}

void CJxZIRSyncSession::LoadAlbumMedia(ZirSyncItem* item) {
  if (!item || item->Kind() == kOAEntryFile || !m_pService) return;
  // An ordinary folder holds albums, so the call goes on to each of them.
  if (item->Kind() == kOAEntryFolder && item->Id() != 0) {
    for (auto& child : item->children) LoadAlbumMedia(child.get());
    return;
  }
  // Children mean that the files were read before, and reading again would append them twice. An
  // album that turned out empty is asked again at the next call.
  if (!item->children.empty()) return;
  int files = 0;
  if (m_pService->GetAlbumFileCount(item->Id(), &files) != S_OK) return;
  AlbumPut32(item->record.Service(), kAlbumFileCountOffset, files);
  for (int i = 1; i <= files; ++i) {
    auto file = std::make_unique<ZirSyncItem>();
    AlbumPut32(file->record.bytes, 0, kOAEntryFile);
    if (m_pService->GetFileRecord(item->Id(), i, file->record.Service()) != S_OK) break;
    file->parent = item;
    item->children.push_back(std::move(file));
  }
}

void CJxZIRSyncSession::CollectMedia(ZirSyncItem* item, std::vector<ZirSyncItem*>* media) {
  if (!item || !media) return;
  // Goes through the tree depth first and appends to the list without clearing it. The pointers
  // stay the property of the tree.
  for (auto& child : item->children) {
    if (child->Kind() == kOAEntryFile)
      media->push_back(child.get());
    else
      CollectMedia(child.get(), media);
  }
}

std::string CJxZIRSyncSession::BuildTargetPath(const std::string& folderName, const std::string& albumName,
                                               const std::string& mediaName, const char* kindExtension) {
  return BuildTargetPathIn(DownloadFolder(), folderName, albumName, mediaName, kindExtension);
}

std::string CJxZIRSyncSession::BuildTargetPathIn(const std::string& downloadFolder, const std::string& folderName,
                                                 const std::string& albumName, const std::string& mediaName,
                                                 const char* kindExtension) {
  if (downloadFolder.empty() || albumName.empty() || mediaName.empty()) return {};
  const fs::path media(mediaName);
  std::string name = media.stem().string(), extension = media.extension().string();
  static const char* const kMedia[] = {".jpg", ".mp3", ".wmv", ".flv"};
  bool known = false;
  for (const char* e : kMedia) known |= strcasecmp(extension.c_str(), e) == 0;
  // The service's kind decides the extension. With kind ".jpg", "beach.jpg" stays as it is, and
  // "Trip 3.5" becomes "Trip 3.5.jpg", because ".5" is no media extension and belongs to the name.
  // With kind ".flv", "clip.wmv" becomes "clip.flv".
  if (!(known && kindExtension && strcasecmp(extension.c_str(), kindExtension) == 0)) {
    if (!known) name = mediaName;
    extension = kindExtension ? kindExtension : "";
  }
  if (extension.empty()) return {};
  // Below download folder/folder/album/, each level only when named; a level
  // that cannot be made leaves the file in the download folder itself.
  std::string folder = downloadFolder;
  std::error_code error;
  for (const std::string& level : {SyFilter(folderName), SyFilter(albumName)}) {
    if (level.empty()) continue;
    std::string next = folder + level + "/";
    // create_directories also returns false when the folder exists already, so only a path that is
    // no directory afterwards counts as a failure.
    if (!fs::create_directories(next, error) && !fs::is_directory(next, error)) {
      folder = downloadFolder;
      break;
    }
    folder = next;
  }
  const std::string file = SyFilter(name + extension);
  if (file.empty()) return {};
  std::string path = folder + file;
  if (!fs::exists(path, error)) return path;
  if (m_ask) {
    // A stopped run asks nothing and takes no existing file.
    if (!m_keepGoing) return {};
    int answer = 0;
    // The question appears on the dialog's thread while this one waits, which keeps the reference
    // to the local answer good.
    OnUi([&answer] {
      answer = AskThreeChoices(GetResString(kIdsSyncExisting), kIdsSyncOnlyNew, kIdsSyncOverwrite, kIdsSyncCancel, 0);
    });
    m_answer = answer;
    // RunDownload sets m_ask at its start, so one answer holds for all existing files of that run.
    m_ask = false;
  }
  // Only answer 2 replaces the file: the old one is removed and its path given back. With any
  // other answer the empty path makes RunDownload pass over this file and go on with the next.
  if (m_answer != 2) return {};
  fs::remove(path, error);
  return path;
}

HRESULT CJxZIRSyncSession::DownloadOneMedia(int32_t album, int32_t file, const std::string& path) {
  if (path.empty() || !m_pService) return E_FAIL;
  {
    std::lock_guard<std::mutex> hold(m_statusLock);
    // OnProgress works out the rate from this moment and shows the file's name; the total size was
    // set by RunDownload before the call.
    m_startTime = static_cast<int64_t>(time(nullptr));
    m_fileName = fs::path(path).filename().string();
  }
  char buffer[260] = {};
  std::snprintf(buffer, sizeof buffer, "%s", path.c_str());
  // The service gets the folder on its own and the whole path in the buffer.
  const std::string folder = fs::path(path).parent_path().string();
  HRESULT r = m_pService->DownloadAlbumFile(album, file, folder.c_str(), kAlbumDownloadWhole, buffer, sizeof buffer);
  if (r < 0) {
    // A run the user stopped ends without the message.
    if (m_keepGoing) OnUi([this] {
        // Asked again here, because a stop can come between the first test and the moment the
        // dialog's thread gets to this work.
        if (m_keepGoing) ShowMessageById(kIdsSyncServiceError, 0);
      });
  } else {
    RaiseUsageCounter("ZIRFileDownloads");
  }
  {
    std::lock_guard<std::mutex> hold(m_statusLock);
    m_fileName.clear();
    // With a total of 0 a late progress call gives an empty status instead of one for the finished
    // file.
    m_totalSize = 0;
    m_startTime = 0;
    m_status.clear();
  }
  // A maximum of 0 tells the dialog to set the bar back to its start.
  if (m_progressSink) m_progressSink(0, 0);
  return r;
}

// Does the whole run on the calling thread and then saves the tree's selection, whether or not the
// run succeeded.
bool CJxZIRSyncSession::DownloadSelectedMedia(const std::vector<ZirSyncItem*>& selected,
                                              const ZirSyncItem* treeSelection) {
  const bool ok = RunDownload(selected);
  OnUi([treeSelection] { SaveLastSelection(treeSelection); });
  return ok;
}

bool CJxZIRSyncSession::RunDownload(const std::vector<ZirSyncItem*>& selected) {
  // One run works at a time; a second one waits here until the first has ended. The folder and the
  // flags below belong to a single run and are therefore set only with the lock held.
  std::lock_guard<std::mutex> run(m_runLock);
  m_runFolder = DownloadFolder();
  m_keepGoing = true;
  m_ask = true;
  bool ok = true;
  for (ZirSyncItem* item : selected) {
    if (!m_keepGoing) {
      ok = false;
      break;
    }
    // A null entry, a failed refresh, too little space, a failed download and a stop seen before
    // the next file end the run with false. Entries that are merely passed over leave the result
    // true.
    if (!item) {
      ok = false;
      break;
    }
    if (item->Kind() != kOAEntryFile) continue;
    const int32_t fileId = item->Id();
    // The item's record is the dialog's; the refresh goes into a copy that
    // is handed back.
    OAEntryRecord refreshed = item->record;
    // The refresh comes before the size and kind are used, so the space test, the status and the
    // extension go by the service's present values and not by those read with the tree.
    if (!m_pService || m_pService->RefreshFileRecord(fileId, refreshed.Service()) < 0) {
      ok = false;
      break;
    }
    // The dialog's thread reads the records when it draws, so the copy is written back on that
    // thread.
    OnUi([item, &refreshed] { item->record = refreshed; });
    const int64_t size = AlbumGet64(refreshed.Service(), kFileSizeOffset);
    {
      std::lock_guard<std::mutex> hold(m_statusLock);
      m_totalSize = size;
    }
    // A size of 0 gives nothing to compare, so the space test is left out and the download is
    // tried.
    if (size != 0) {
      const int64_t free = SyFreeSpace(m_runFolder);
      if (free < size) {
        OnUi([] { ShowMessageById(kIdsSyncNoSpace, 0); });
        ok = false;
        break;
      }
    }
    ZirSyncItem* album = item->parent;
    // The album supplies the id for the download and a level of the path, so a file outside an
    // album is passed over.
    if (!album || album->Kind() != kOAEntryAlbum) continue;
    // Albums at the top of the tree have no folder above them. The empty name then drops that
    // level from the path.
    const std::string folderName = album->parent && album->parent->Kind() == kOAEntryFolder ? album->parent->Name() : "";
    const int32_t kind = AlbumGet32(refreshed.Service(), kFileKindOffset);
    // A run keeps the folder it started with.
    const std::string path =
        BuildTargetPathIn(m_runFolder, folderName, album->Name(), item->Name(), AlbumKindExtension(kind));
    if (path.empty()) continue;
    if (DownloadOneMedia(album->Id(), fileId, path) < 0) {
      ok = false;
      break;
    }
  }
  if (!ok) LogPrintf(3, "ERROR...OnDownload()\n");
  m_keepGoing = false;
  return ok;
}

void CJxZIRSyncSession::SaveLastSelection(const ZirSyncItem* treeSelection) {
  // No selection leaves the saved one as it is.
  if (!treeSelection) return;
  const char* type = treeSelection->Kind() == kOAEntryFile    ? "media"
                     : treeSelection->Kind() == kOAEntryAlbum ? "album"
                                                              : "folder";
  // The id is saved together with the kind, and RestoreLastSelection needs both to find the entry
  // again.
  WriteProgramIniInt("ofva", "id", treeSelection->Id());
  WriteProgramIniString("ofva", "type", type);
}

std::string ZirSyncTipText(const ZirSyncItem* item, bool mediaList) {
  if (!item) return {};
  const BYTE* record = item->record.Service();
  auto text = [record](int at, size_t room) {
    const char* start = reinterpret_cast<const char*>(record + at);
    return std::string(start, strnlen(start, room));
  };
  const int32_t kind = item->Kind();
  // Each kind of record keeps its information text at an offset of its own, so the kind has to be
  // known before the text is read.
  const int info = kind == kOAEntryFile ? kFileInfoOffset : kind == kOAEntryAlbum ? kAlbumInfoOffset : kFolderInfoOffset;
  // The first line is the name and the second the information text. A file adds its size, so a tip
  // may read "beach", "At the sea" and "1.50 KB" on three lines.
  std::string tip = item->Name() + "\n" + text(info, 255);
  if (kind == kOAEntryFile) {
    const int64_t size = AlbumGet64(record, kFileSizeOffset);
    if (size != 0)
      tip += "\n" + FormatByteSize(size);
    else if (mediaList)
      tip += "\n";
  }
  if (tip.size() > 1023) tip.resize(1023);
  return tip;
}

// --- the dialog ---

namespace {

// A picture file as a thumbnail at its own size, made smaller to fit the
// tile's picture area when it is larger; rows bottom-up as the drawing
// takes them. The tile's own ground shows around it.
bool SyThumbnail(const std::string& path, OclThumbnail* out) {
  QImage picture(QString::fromStdString(path));
  // A file that cannot be read as a picture gives false, and its tile shows the icon of its kind
  // instead.
  if (picture.isNull()) return false;
  if (picture.width() > CJxZIRSyncDlg::kThumbWidth || picture.height() > CJxZIRSyncDlg::kThumbHeight)
    picture = picture.scaled(CJxZIRSyncDlg::kThumbWidth, CJxZIRSyncDlg::kThumbHeight, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
  const QImage scaled = picture.convertToFormat(QImage::Format_RGB888);
  const int w = scaled.width(), h = scaled.height();
  if (w <= 0 || h <= 0) return false;
  // Rows of a 24-bit bitmap are padded to a multiple of four bytes: a width of 50 has 150 bytes of
  // pixels and a stride of 152.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  out->width = w;
  out->height = h;
  out->bits.assign(stride * h, 0);
  for (int y = 0; y < h; ++y) {
    const uchar* row = scaled.constScanLine(y);
    // The rows are stored upside down: in a picture of 3 rows, row 0 goes to place 2.
    BYTE* target = &out->bits[static_cast<size_t>(h - 1 - y) * stride];
    for (int x = 0; x < w; ++x) {
      BYTE* p = target + static_cast<size_t>(x) * 3;
      // Qt's RGB888 has red first, while the bitmap wants blue first, so the outer two bytes
      // change places.
      p[0] = row[x * 3 + 2], p[1] = row[x * 3 + 1], p[2] = row[x * 3];
    }
  }
  return true;
}

// The lists stand on the skin's field ground in its text colour, as the
// program's other lists do.
COLORREF SyListGround() { return GetSysColor(COLOR_WINDOW); }
COLORREF SyListText() { return GetSysColor(COLOR_WINDOWTEXT); }
constexpr int kSyScrollBarWidth = 16;

std::string SyMediaText(const ZirSyncItem* item) {
  if (item->Kind() != kOAEntryFile) return item->Name();
  return item->Name() + AlbumKindExtension(AlbumGet32(item->record.Service(), kFileKindOffset));
}

}  // namespace

IMPLEMENT_DYNAMIC(CJxZIRSyncDlg, CJXPirv_BeautyDialog)

CJxZIRSyncDlg::CJxZIRSyncDlg(IZirInstance* engine, std::string syncAddress, CWnd* parent, std::string user,
                             std::string password)
    : CJXPirv_BeautyDialog(IDD, parent),
      m_pEngine(engine),
      m_syncAddress(std::move(syncAddress)),
      m_user(std::move(user)),
      m_password(std::move(password)) {
  // The reference is given back as the last step of the destructor, after everything that came
  // from the engine is gone.
  if (m_pEngine) m_pEngine->AddRef();
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  AddControlEntry("IDC_DOWNLOAD", kDownloadId, nullptr, nullptr);
  AddControlEntry("IDC_SELECT_ALL", kSelectAllId, nullptr, nullptr);
  AddControlEntry("IDC_CLOSE", kCloseId, nullptr, nullptr);
  AddControlEntry("IDC_OFVA_UPDATE_PROGRESS", kProgressId, &m_progress, nullptr);
  AddControlEntry("IDC_TITLE_MAXIMIZE", kMaximizeId, nullptr, nullptr);
  AddControlEntry("IDC_TITLE_RESTORE", kRestoreId, nullptr, nullptr);
}

CJxZIRSyncDlg::~CJxZIRSyncDlg() {
  // The worker threads use the session and the album service.
  m_closing = true;
  // Threads end first, because they use the session and the service. The views follow, since their
  // rows point into the session's tree, then the service, the session and the engine.
  if (m_session) m_session->Stop();
  WaitForDownloads();
  // The tree and thumbnail threads post their messages and do not wait for the dialog, so a plain
  // join is enough for them. Download runs send messages and need the wait above.
  if (m_treeThread.joinable()) m_treeThread.join();
  for (std::thread& thread : m_thumbnailThreads)
    if (thread.joinable()) thread.join();
  // Detached before the picture it draws is deleted and before the list's window is destroyed.
  m_busy.Detach();
  delete m_waitPicture;
  m_waitPicture = nullptr;
  if (m_toolTip) {
    if (m_toolTip->GetSafeHwnd()) m_toolTip->DestroyWindow();
    delete m_toolTip;
  }
  DestroyViews();
  if (m_pService) {
    m_pService->Logout();
    m_pService->Release();
  }
  m_session.reset();
  if (m_pEngine) m_pEngine->Release();
}

BOOL CJxZIRSyncDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!m_pEngine || m_pEngine->QueryInterface(IID_IZirAlbumService, reinterpret_cast<void**>(&m_pService)) < 0) {
    m_pService = nullptr;
    // Each early way out ends the dialog with -1. Members that were not made yet are null by then,
    // and the destructor tests for that.
    EndDialog(-1);
    return TRUE;
  }
  if (m_syncAddress.empty()) {  // no https address of the installation: no credentials are sent
    EndDialog(-1);
    return TRUE;
  }
  m_session = std::make_unique<CJxZIRSyncSession>(m_pService);
  m_icons = std::make_unique<CJxZIRSyncIcons>();
  // The thumbnails of a run live in a folder of the user's own, emptied at
  // each start.
  m_cacheFolder = JxHomeDir() + "/AlbumCache/";
  // File errors are collected here and passed over: without the cache folder the dialog still
  // works and the tiles show icons.
  std::error_code error;
  if (fs::is_directory(m_cacheFolder, error)) {
    for (const auto& entry : fs::directory_iterator(m_cacheFolder, error))
      if (entry.is_regular_file(error)) fs::remove(entry.path(), error);
  } else {
    fs::create_directories(m_cacheFolder, error);
  }
  // Replace sets exactly the owner's rights, also on a folder that existed before with wider ones.
  fs::permissions(m_cacheFolder, fs::perms::owner_all, fs::perm_options::replace, error);
  // The login dialog asks until the service takes the account or the user
  // cancels; the password lives only for the call.
  HRESULT given = E_FAIL;
  // A name and password given to the constructor get one try without a dialog. Otherwise the
  // result stays E_FAIL and the loop below opens the login dialog.
  if (!m_user.empty() && !m_password.empty())
    given = m_pService->Login(m_session.get(), m_syncAddress.c_str(), m_user.c_str(), m_password.c_str());
  volatile char* wipe = m_password.data();
  for (size_t i = 0; i < m_password.size(); ++i) wipe[i] = 0;
  m_password.clear();
  CJxZIRSyncLoginDlg login(this);
  while (given != S_OK) {
    if (login.DoModal() != CJxZIRSyncLoginDlg::kResultLogin) {
      EndDialog(-1);
      return TRUE;
    }
    const HRESULT r = m_pService->Login(m_session.get(), m_syncAddress.c_str(), login.Email().c_str(),
                                        login.Password().c_str());
    login.ClearPassword();
    given = r;
  }
  ShowDownloadFolder();
  if (LoadDialogSkin("CJxZIRSyncDlg.ini", false, "Bitmaps/jxgui.4.0/", false))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  if (!CreateViews()) {
    EndDialog(-1);
    return TRUE;
  }
  // Has to come before the window may grow: WM_SIZE places the controls relative to these first
  // rectangles and does nothing while none are recorded.
  RecordLayout();
  {
    // A template smaller than the least size grows to it.
    RECT frame{};
    ::GetWindowRect(GetSafeHwnd(), &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (width < kMinWidth || height < kMinHeight)
      ::SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, std::max(width, kMinWidth), std::max(height, kMinHeight),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (HWND restore = ::GetDlgItem(GetSafeHwnd(), kRestoreId)) ::ShowWindow(restore, SW_HIDE);
  // The folder button carries the program's folder icon.
  if (HICON folder = ::LoadIcon(nullptr, MAKEINTRESOURCE(kFolderIconId)))
    ::SendDlgItemMessage(GetSafeHwnd(), kChooseFolderId, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(folder));
  m_toolTip = new CJXPirv_ToolTip;
  if (m_toolTip->Create(this, 0x1803, "TT_DEFAULT_STYLE")) {
    m_toolTip->SetDelay(1000);
  } else {
    delete m_toolTip;
    // The users of the tool tip test for null, so the dialog goes on without tips when it cannot
    // be made.
    m_toolTip = nullptr;
  }
  UpdateSelectAllLabel();
  if (m_progress.GetSafeHwnd()) {
    m_progress.SetRange32(0, 100);
    m_progress.SetPos(0);
  }
  // A download run goes on a thread of its own: what it asks and shows is
  // done here, its progress comes as messages.
  {
    const HWND dialog = GetSafeHwnd();
    // The address of the function travels in the message. That works only because SendMessage
    // returns after WindowProc has called it; a posted message could arrive after the function is
    // gone.
    m_session->SetUiCall([dialog](const std::function<void()>& work) {
      ::SendMessage(dialog, kUiCallMessage, 0, reinterpret_cast<LPARAM>(&work));
    });
    // Progress is posted, so the transfer does not wait for the drawing. Position and maximum fit
    // into the two message parameters.
    m_session->SetProgressSink([dialog](int position, int maximum) {
      ::PostMessage(dialog, kProgressMessage, static_cast<WPARAM>(position), static_cast<LPARAM>(maximum));
    });
  }
  // The album's tree is read on a thread of its own; the wait picture
  // pulses over the media list meanwhile.
  m_waitPicture = LoadWaitForServerPicture();
  if (m_list) m_busy.Attach(m_list->GetSafeHwnd());
  StartBusyAnimation();
  // Set before the thread starts, because OnTreeBuilt ignores its message while the flag is off.
  m_buildingTree = true;
  // The thread gets the session and the window handle instead of the dialog, and the destructor
  // joins it before the session goes.
  CJxZIRSyncSession* session = m_session.get();
  const HWND window = GetSafeHwnd();
  m_treeThread = std::thread([session, window] {
    session->BuildRemoteTree();
    ::PostMessage(window, kTreeBuiltMessage, 0, 0);
  });
  return TRUE;
}

void CJxZIRSyncDlg::OnTreeBuilt() {
  if (!m_buildingTree) return;
  // Posting the message is the thread's last act, so this join hardly waits.
  if (m_treeThread.joinable()) m_treeThread.join();
  m_buildingTree = false;
  FillTree();
  RestoreLastSelection();
  // Restoring the selection can start a thumbnail run, and then the animation goes on until that
  // run is done.
  if (m_thumbnailRuns == 0) StopBusyAnimation();
}

bool CJxZIRSyncDlg::RestoreLastSelection() {
  if (!m_tree) return false;
  const std::string type = ReadProgramIniString("ofva", "type", "").GetString();
  const int32_t kind = type == "media" ? kOAEntryFile : type == "album" ? kOAEntryAlbum : type == "folder" ? kOAEntryFolder : 0;
  if (kind == 0) return false;
  const int32_t id = ReadProgramIniInt("ofva", "id", 0);
  // Searches depth first, so the first match in the tree's order wins. Kind and id are both
  // compared, as a folder, an album and a file might carry the same number.
  std::function<HJXTLITEM(HJXTLITEM)> find = [&](HJXTLITEM parent) -> HJXTLITEM {
    for (HJXTLITEM i = m_tree->GetChildItem(parent); i; i = m_tree->GetNextSiblingItem(i)) {
      const ZirSyncItem* item = ItemOf(m_tree, i);
      if (item && item->Kind() == kind && item->Id() == id) return i;
      if (HJXTLITEM below = find(i)) return below;
    }
    return 0;
  };
  const HJXTLITEM found = find(JXTLI_ROOT);
  if (!found) return false;
  // The parents are opened up to the root, since the selected row would otherwise stay hidden in a
  // closed branch.
  for (HJXTLITEM parent = m_tree->GetParentItem(found); parent && parent != JXTLI_ROOT;
       parent = m_tree->GetParentItem(parent))
    m_tree->Expand(parent, 2, FALSE);
  m_tree->SelectItem(found);
  // The tiles are filled directly here, without relying on a notice of the changed selection.
  FillMedia();
  return true;
}

void CJxZIRSyncDlg::StartBusyAnimation() {
  // A count below 0 means that the animation is off. The timer is set only then, so overlapping
  // starts share one timer and merely begin the count again.
  if (m_busyTicks < 0) SetTimer(kBusyTimerId, 50, nullptr);
  m_busyTicks = 0;
}

void CJxZIRSyncDlg::StopBusyAnimation() {
  m_busyTicks = -1;
  KillTimer(kBusyTimerId);
  m_busy.SetWaitPicture(nullptr, 0, 0, 1.0);
  // The list is drawn anew so that the last wait picture disappears from it.
  if (m_list) ::InvalidateRect(m_list->GetSafeHwnd(), nullptr, TRUE);
}

void CJxZIRSyncDlg::OnBusyTick() {
  // KillTimer does not take back a timer message that is already queued, so a late tick ends here.
  if (m_busyTicks < 0) return;
  ++m_busyTicks;
  m_busy.SetWaitPicture(m_waitPicture, RGB(255, 0, 255), SyListGround(), WaitPictureOpacity(m_busyTicks));
  m_busy.RedrawWaitPicture();
}

// The dialog template holds a plain control where the list shall stand. That control is hidden and
// lends its rectangle to the list; null is returned when either is missing.
CJXTreeListBaseV1_13* CJxZIRSyncDlg::MakeView(UINT message, int placeholder) {
  HWND place = ::GetDlgItem(GetSafeHwnd(), placeholder);
  if (!place) return nullptr;
  ::ShowWindow(place, SW_HIDE);
  CJXTreeListBaseV1_13* view = CreateTreeListView(m_libraryModule, GetSafeHwnd(), message);
  if (!view) return nullptr;
  PlaceView(view, placeholder);
  ::ShowWindow(view->GetSafeHwnd(), SW_SHOW);
  return view;
}

void CJxZIRSyncDlg::PlaceView(CJXTreeListBaseV1_13* view, int placeholder) {
  HWND place = ::GetDlgItem(GetSafeHwnd(), placeholder);
  if (!view || !place) return;
  RECT r{};
  ::GetWindowRect(place, &r);
  ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&r.left));
  ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&r.right));
  // The items fill the control but for the skin's scroll bar on the right:
  // its arrow buttons at the ends and the track with the thumb between them.
  const RECT vscroll{r.right - kSyScrollBarWidth, r.top, r.right, r.bottom};
  // The scroll bar takes 16 pixels at the right: a placeholder from 10 to 310 gives items from 10
  // to 294 and the bar from 294 to 310.
  const RECT items{r.left, r.top, r.right - kSyScrollBarWidth, r.bottom};
  view->SetPartRect(JXTLP_WHOLE, &r);
  view->SetPartRect(JXTLP_VSCROLL, &vscroll);
  view->SetPartRect(JXTLP_LISTAREA, &items);
  // Each view has a scroll bar object of its own, picked by the placeholder's id.
  std::unique_ptr<CJX_ScrollBar>& bar = placeholder == kTreeId ? m_treeBar : m_listBar;
  SkinTreeListScrollBar(view, 1, ShippedTreeListScrollBarTemplate(true), bar);
}

void CJxZIRSyncDlg::RecordLayout() {
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  // The first client size and the first rectangles are the fixed base for Relayout. It starts from
  // them each time, so repeated resizing does not add up any drift.
  m_width0 = client.right;
  m_height0 = client.bottom;
  m_layout.clear();
  static const int kIds[] = {6092, kTreeId,   6093,          kMediaId,   kFolderLabelId, kChooseFolderId, kStatusId,
                             kProgressId, kSelectAllId, kDownloadId, kCloseId, kMaximizeId, kRestoreId};
  for (int id : kIds) {
    HWND control = ::GetDlgItem(GetSafeHwnd(), id);
    if (!control) continue;
    RECT r{};
    ::GetWindowRect(control, &r);
    ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&r.right));
    m_layout.push_back({id, r});
  }
}

void CJxZIRSyncDlg::Relayout(int width, int height) {
  // The differences may be negative. When the client area goes from 800 by 600 to 900 by 650, dx
  // is 100 and dy 50: the tree gets 50 taller, the tile area 100 wider and 50 taller, and the
  // buttons move by both.
  const int dx = width - m_width0, dy = height - m_height0;
  for (const Placed& placed : m_layout) {
    RECT r = placed.rect;
    switch (placed.id) {
      case 6092:
      case kTreeId:  // the tree grows downwards
        r.bottom += dy;
        break;
      case 6093:
      case kMediaId:  // the tiles take the rest
        r.right += dx;
        r.bottom += dy;
        break;
      case kFolderLabelId:
      case kStatusId:
        r.right += dx;
        OffsetRect(&r, 0, dy);
        break;
      case kMaximizeId:
      case kRestoreId:
        OffsetRect(&r, dx, 0);
        break;
      default:  // the progress bar and the buttons keep to the lower right corner
        OffsetRect(&r, dx, dy);
        break;
    }
    if (HWND control = ::GetDlgItem(GetSafeHwnd(), placed.id))
      ::MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  // The views take their place from the placeholders, so they can follow only after those have
  // moved.
  PlaceView(m_tree, kTreeId);
  PlaceView(m_list, kMediaId);
  ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
}

bool CJxZIRSyncDlg::CreateViews() {
  // The library is loaded once for both views and given back in DestroyViews.
  if (!m_libraryModule) m_libraryModule = JXTLCLoadLibrary("JXTLC.dll");
  if (!m_libraryModule) return false;
  m_tree = MakeView(kTreeMessage, kTreeId);
  m_list = MakeView(kMediaMessage, kMediaId);
  // One view may exist already when the other fails; it stays in its member and goes with
  // DestroyViews.
  if (!m_tree || !m_list) return false;
  LOGFONT lf{};
  lf.lfHeight = 15;
  lf.lfWeight = 500;
  lf.lfQuality = ANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(lf.lfFaceName, "Arial");
  m_tree->SetStyle(JXTLS_HASBUTTONS | JXTLS_HASLINES | JXTLS_ROOTINDENT | JXTLS_VSCROLL);
  m_tree->SetFont(&lf);
  m_tree->SetBkColor(SyListGround());
  m_tree->SetTextColor(SyListText());
  m_tree->SetIndent(kTreeIndent);
  // The same font record is used again for the tiles, only bolder.
  lf.lfWeight = 700;
  m_list->SetStyle(JXTLS_MULTISELECT | JXTLS_VSCROLL);
  m_list->SetFont(&lf);
  m_list->SetBkColor(SyListGround());
  m_list->SetTextColor(SyListText());
  m_list->SetTileLayout(1, TRUE);
  m_list->SetArrangement(JXTLA_ROWS);
  m_list->SetItemSize(nullptr, kTileWidth, kTileHeight);
  return true;
}

void CJxZIRSyncDlg::DestroyViews() {
  // The bars' windows go with the lists'.
  m_treeBar.reset();
  m_listBar.reset();
  DestroyTreeListViews(&m_libraryModule, {&m_list, &m_tree});
}

// The row's data is a plain pointer to an item of the session's tree, so it is good as long as
// that tree is not built anew. A missing view or row gives null.
ZirSyncItem* CJxZIRSyncDlg::ItemOf(CJXTreeListBaseV1_13* view, HJXTLITEM item) const {
  return view && item ? reinterpret_cast<ZirSyncItem*>(view->GetItemData(item)) : nullptr;
}

void CJxZIRSyncDlg::FillTree() {
  if (!m_tree) return;
  m_tree->DeleteAllItems();
  std::function<void(ZirSyncItem*, HJXTLITEM)> add = [&](ZirSyncItem* item, HJXTLITEM parent) {
    HJXTLITEM made = m_tree->InsertItem(SyMediaText(item).c_str(), reinterpret_cast<LPARAM>(item), parent, JXTLI_LAST);
    // Without its row an entry has nothing to hang its children on, so the whole branch is left
    // out.
    if (!made) return;
    for (auto& child : item->children) add(child.get(), made);
    // Folders are opened after their children are in. Albums stay closed, which keeps the files
    // out of sight at first.
    if (item->Kind() == kOAEntryFolder) m_tree->Expand(made, 2, FALSE);
  };
  for (const auto& root : m_session->Roots()) add(root.get(), JXTLI_ROOT);
}

void CJxZIRSyncDlg::FetchThumbnails(const std::vector<ZirSyncItem*>& media) {
  // The ids are taken here; the thread touches no item.
  struct Wanted {
    const ZirSyncItem* item;
    int32_t album;
    int32_t file;
  };
  std::vector<Wanted> wanted;
  for (ZirSyncItem* item : media)
    if (item->parent && item->parent->Kind() == kOAEntryAlbum)
      wanted.push_back({item, item->parent->Id(), AlbumGet32(item->record.Service(), kFileIdOffset)});
  // Without work no thread starts, and the run must not be counted, because no message would come
  // to count it down again.
  if (wanted.empty() || !m_pService) return;
  // Counted up once for each thread and down once in OnThumbnailsFetched. The thread posts its
  // message even when it breaks off early.
  ++m_thumbnailRuns;
  StartBusyAnimation();
  IZirAlbumService* service = m_pService;
  const std::string cache = m_cacheFolder;
  const HWND window = GetSafeHwnd();
  m_thumbnailThreads.emplace_back([this, service, cache, window, wanted = std::move(wanted)] {
    for (const Wanted& w : wanted) {
      // Looked at before each file, so on closing the join waits for one download of each thread
      // at most.
      if (m_closing) break;
      char path[MAX_PATH] = {};
      if (service->DownloadAlbumFile(w.album, w.file, cache.c_str(), kAlbumDownloadThumbnail, path, sizeof path) < 0 ||
          !path[0])
        continue;
      // The lock is taken after the download and held only for the append, so the dialog's thread
      // does not wait for the network. A failed file was skipped above and keeps its icon.
      std::lock_guard<std::mutex> hold(m_fetchedLock);
      m_fetched.emplace_back(w.item, path);
    }
    ::PostMessage(window, kThumbnailsMessage, 0, 0);
  });
}

void CJxZIRSyncDlg::OnThumbnailsFetched() {
  std::vector<std::pair<const ZirSyncItem*, std::string>> fetched;
  {
    std::lock_guard<std::mutex> hold(m_fetchedLock);
    // The swap empties the shared list in a moment, and the slow reading of the pictures follows
    // without the lock. With several runs under way, one message may also collect files of another
    // run; that run's message then simply finds fewer.
    fetched.swap(m_fetched);
  }
  for (auto& [item, path] : fetched) {
    OclThumbnail thumbnail;
    // A picture that cannot be read stays out of the map, so it counts as missing and is fetched
    // again at a later selection.
    if (SyThumbnail(path, &thumbnail)) m_thumbnails[item] = std::move(thumbnail);
  }
  if (m_thumbnailRuns > 0) --m_thumbnailRuns;
  // The threads are joined when the last run has reported; by then each has posted its message and
  // is at its end.
  if (m_thumbnailRuns == 0) {
    for (std::thread& thread : m_thumbnailThreads)
      if (thread.joinable()) thread.join();
    m_thumbnailThreads.clear();
    if (!m_buildingTree) StopBusyAnimation();
  }
  if (m_list) ::InvalidateRect(m_list->GetSafeHwnd(), nullptr, TRUE);
}

void CJxZIRSyncDlg::AddMediaItems(ZirSyncItem* item) {
  // Goes down through folders and albums, so a selected folder shows the files of all its albums
  // in one list. Files without a thumbnail are noted for the caller to fetch.
  for (auto& child : item->children) {
    if (child->Kind() != kOAEntryFile) {
      AddMediaItems(child.get());
      continue;
    }
    if (!m_thumbnails.count(child.get())) m_missingThumbnails.push_back(child.get());
    m_list->InsertItem(SyMediaText(child.get()).c_str(), reinterpret_cast<LPARAM>(child.get()), JXTLI_ROOT,
                       JXTLI_LAST);
  }
}

void CJxZIRSyncDlg::FillMedia() {
  if (!m_tree || !m_list) return;
  // Clearing the media list stops a download run.
  if (m_session) m_session->Stop();
  m_list->DeleteAllItems();
  m_selectAll = false;
  UpdateSelectAllLabel();
  ZirSyncItem* item = ItemOf(m_tree, m_tree->GetFirstSelectedItem());
  if (!item) return;
  // A single file has nothing below it to show, so the tile list stays empty.
  if (item->Kind() == kOAEntryFile) {
    LogPrintf(3, "PRINT: %s\n", item->Name().c_str());
    return;
  }
  // Remembers whether the files were known before the loading: those are in the tree already, and
  // inserting them again would show them twice.
  const bool had = !item->children.empty();
  m_session->LoadAlbumMedia(item);
  // The media read now go below the album in the tree as well.
  if (!had && !item->children.empty()) {
    HJXTLITEM at = m_tree->GetFirstSelectedItem();
    for (auto& child : item->children)
      m_tree->InsertItem(SyMediaText(child.get()).c_str(), reinterpret_cast<LPARAM>(child.get()), at, JXTLI_LAST);
  }
  m_missingThumbnails.clear();
  AddMediaItems(item);
  FetchThumbnails(m_missingThumbnails);
  m_missingThumbnails.clear();
  ::InvalidateRect(m_list->GetSafeHwnd(), nullptr, TRUE);
}

void CJxZIRSyncDlg::DrawTile(const JXTLDrawRecord* d) {
  const ZirSyncItem* item = ItemOf(m_list, d->item);
  if (!d->hdc || !item) return;
  HDC dc = d->hdc;
  const bool selected = (d->flags & JXTLDF_SELECTED) != 0;
  RECT f = d->rc;
  HBRUSH ground = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : SyListGround());
  FillRect(dc, &f, ground);
  DeleteObject(ground);
  const int left = f.left + (f.right - f.left - kThumbWidth) / 2;
  // The picture's place is centred across the tile with 4 pixels above it; the name gets the strip
  // that remains below.
  const RECT thumb{left, f.top + 4, left + kThumbWidth, f.top + 4 + kThumbHeight};
  auto found = m_thumbnails.find(item);
  if (found != m_thumbnails.end()) {
    const OclThumbnail& picture = found->second;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    // A positive height means rows from the bottom up, which is how SyThumbnail stored them.
    info.bmiHeader.biHeight = picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // At its own size, centred in the picture's place.
    StretchDIBits(dc, thumb.left + (kThumbWidth - picture.width) / 2, thumb.top + (kThumbHeight - picture.height) / 2,
                  picture.width, picture.height, 0, 0, picture.width, picture.height, picture.bits.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
  } else if (m_icons && item->Kind() == kOAEntryFile) {
    // No picture of the album: the file kind's icon, centred in the
    // picture's place and a little lower.
    const int kind = AlbumGet32(item->record.Service(), kFileKindOffset);
    m_icons->DrawKindIcon(dc, ZirSyncKindIcon(kind), thumb.left + (kThumbWidth - kZirKindIconWidth) / 2,
                          thumb.top + (kThumbHeight - kZirKindIconHeight) / 2 + 6);
  }
  RECT text{f.left + 2, thumb.bottom + 1, f.right - 2, f.bottom};
  const std::string name = SyMediaText(item);
  ::SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : SyListText());
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, name.c_str(), static_cast<int>(name.size()), &text, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void CJxZIRSyncDlg::DrawTreeRow(const JXTLDrawRecord* d) {
  const ZirSyncItem* item = ItemOf(m_tree, d->item);
  if (!item || !m_icons) return;
  DrawTreeIconRow(m_tree, d, *m_icons, ZirSyncTreeIconOf(item), SyMediaText(item).c_str(),
                  {GetSysColor(COLOR_HIGHLIGHT), SyListText(), GetSysColor(COLOR_HIGHLIGHTTEXT)});
}

LRESULT CJxZIRSyncDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTreeBuiltMessage) {
    OnTreeBuilt();
    return 0;
  }
  if (message == kThumbnailsMessage) {
    OnThumbnailsFetched();
    return 0;
  }
  if (message == kUiCallMessage) {
    // The sending thread is blocked until this returns, so the function it owns is still there
    // when it is called.
    if (lParam) (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 1;
  }
  if (message == kProgressMessage) {
    OnProgress(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
  }
  if (message == kDownloadDoneMessage) {
    OnDownloadDone();
    return 0;
  }
  if (message == WM_TIMER && wParam == kBusyTimerId) {
    OnBusyTick();
    return 0;
  }
  if (message == WM_GETMINMAXINFO && lParam) {
    auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
    limits->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
    // Maximised the dialog fills the work area, its frame too.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfo(::MonitorFromWindow(GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &monitor)) {
      limits->ptMaxPosition = POINT{0, 0};
      limits->ptMaxSize = POINT{monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
    }
    return 0;
  }
  if (message == WM_SIZE) {
    const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
    // A minimised window has no useful size, and before RecordLayout there is nothing to place.
    if (wParam != SIZE_MINIMIZED && !m_layout.empty()) {
      Relayout(LOWORD(lParam), HIWORD(lParam));
      // The label's width has changed, so the path has to be shortened to fit again.
      ShowDownloadFolder();
    }
    return result;
  }
  if (message == WM_SHOWWINDOW) {
    const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
    if (wParam) ShowDownloadFolder();
    return result;
  }
  if (message == WM_CLOSE) {
    // The close box closes, as Close does; Escape only stops.
    Close();
    return 0;
  }
  if ((message == kTreeMessage || message == kMediaMessage) && wParam == JXTLCN_HOVER) {
    OnHover(message == kTreeMessage ? m_tree : m_list, static_cast<HJXTLITEM>(lParam));
    return 0;
  }
  if (message == kTreeMessage) {
    if (wParam == JXTLCN_DRAWITEM && lParam) {
      DrawTreeRow(reinterpret_cast<const JXTLDrawRecord*>(lParam));
      return 0;
    }
    if (wParam == JXTLCN_SELCHANGE) OnTreeSelection();
    return wParam == JXTLCN_DRAWITEM || wParam == JXTLCN_DRAWBACKGROUND ? static_cast<LRESULT>(-1) : 0;
  }
  if (message == kMediaMessage) {
    if (wParam == JXTLCN_DRAWITEM && lParam) {
      DrawTile(reinterpret_cast<const JXTLDrawRecord*>(lParam));
      return 0;
    }
    if (wParam == JXTLCN_SELCHANGE && m_list) {
      // A choice of the user's own: the button offers what comes next.
      bool any = false;
      for (HJXTLITEM i = m_list->GetChildItem(JXTLI_ROOT); i && !any; i = m_list->GetNextSiblingItem(i))
        any = (m_list->GetItemState(i) & JXTLIS_SELECTED) != 0;
      // True with even one selected tile, so the next press of the button clears the selection;
      // with none selected it selects all.
      m_selectAll = any;
      UpdateSelectAllLabel();
    }
    return wParam == JXTLCN_DRAWBACKGROUND ? static_cast<LRESULT>(-1) : 0;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

void CJxZIRSyncDlg::OnTreeSelection() { FillMedia(); }

void CJxZIRSyncDlg::OnHover(CJXTreeListBaseV1_13* view, HJXTLITEM item) {
  const ZirSyncItem* entry = ItemOf(view, item);
  if (!entry) {
    m_tipText.clear();
    if (m_toolTip) m_toolTip->Deactivate();
    return;
  }
  // Kept in a member, so the characters handed to the tool tip outlast this call.
  m_tipText = ZirSyncTipText(entry, view == m_list);
  POINT at{};
  ::GetCursorPos(&at);
  if (m_toolTip) m_toolTip->ShowText(m_tipText.c_str(), &at, 0);
}

void CJxZIRSyncDlg::UpdateSelectAllLabel() {
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), kSelectAllId))
    ::SetWindowText(button, GetResString(m_selectAll ? 6551 : 6550));
}

void CJxZIRSyncDlg::OnSelectAll() {
  // While a download runs the button stops it.
  if (IsDownloading() && m_session && m_session->KeepsGoing()) {
    m_session->Stop();
    UpdateSelectAllLabel();
    return;
  }
  // With an empty list the button changes nothing, neither the state nor its label.
  if (!m_list || !m_list->GetChildItem(JXTLI_ROOT)) return;
  m_selectAll = !m_selectAll;
  // One argument carries the bits to set and the other the bits to clear, so every tile ends in
  // the same state whatever it had before.
  for (HJXTLITEM i = m_list->GetChildItem(JXTLI_ROOT); i; i = m_list->GetNextSiblingItem(i))
    m_list->SetItemState(i, m_selectAll ? JXTLIS_SELECTED : 0, m_selectAll ? 0 : JXTLIS_SELECTED);
  m_list->RefreshSelection();
  ::InvalidateRect(m_list->GetSafeHwnd(), nullptr, TRUE);
  UpdateSelectAllLabel();
}

void CJxZIRSyncDlg::OnDownload() {
  if (!m_list || !m_session) return;
  // The choice is gathered here because the list belongs to the dialog's thread. The run gets only
  // the items, which the session's tree keeps alive.
  std::vector<ZirSyncItem*> selected;
  for (HJXTLITEM i = m_list->GetChildItem(JXTLI_ROOT); i; i = m_list->GetNextSiblingItem(i))
    if (m_list->GetItemState(i) & JXTLIS_SELECTED) selected.push_back(ItemOf(m_list, i));
  // Each press starts a run of its own; the session takes them in turn.
  ++m_downloadRuns;
  CJxZIRSyncSession* session = m_session.get();
  const HWND dialog = GetSafeHwnd();
  m_downloadThreads.emplace_back([this, session, dialog, selected = std::move(selected)] {
    session->RunDownload(selected);
    // The tree's choice at the run's end is kept, read where the tree lives.
    const std::function<void()> keep = [this] {
      CJxZIRSyncSession::SaveLastSelection(m_tree ? ItemOf(m_tree, m_tree->GetFirstSelectedItem()) : nullptr);
    };
    ::SendMessage(dialog, kUiCallMessage, 0, reinterpret_cast<LPARAM>(&keep));
    // Must follow the SendMessage above. WaitForDownloads stops serving sent messages when the
    // count reaches 0, and a run that sent its message after that would wait for the dialog while
    // the dialog waits in join.
    --m_downloadRuns;
    ::PostMessage(dialog, kDownloadDoneMessage, 0, 0);
  });
}

void CJxZIRSyncDlg::OnProgress(int position, int maximum) {
  if (m_progress.GetSafeHwnd()) {
    // The session reports 0 of 0 after each file, which clears the bar.
    if (maximum <= 0) {
      m_progress.SetPos(0);
    } else {
      int lower = 0, upper = 0;
      m_progress.GetRange(lower, upper);
      // The range starts at 0 to 100 and grows when needed: a maximum of 500 makes it 0 to 500.
      if (upper < maximum) m_progress.SetRange32(lower, maximum);
      m_progress.SetPos(position);
    }
  }
  // The text is asked for when the message is handled, so it may be newer than the position that
  // came with it.
  if (HWND status = ::GetDlgItem(GetSafeHwnd(), kStatusId)) {
    ::SetWindowText(status, m_session ? m_session->StatusText().c_str() : "");
    ::UpdateWindow(status);
  }
}

void CJxZIRSyncDlg::OnDownloadDone() {
  // Other runs are still working or waiting for their turn; the message of the last one does the
  // tidying.
  if (m_downloadRuns > 0) return;
  for (std::thread& thread : m_downloadThreads)
    if (thread.joinable()) thread.join();
  m_downloadThreads.clear();
  OnProgress(0, 0);
  UpdateSelectAllLabel();
}

void CJxZIRSyncDlg::WaitForDownloads() {
  // A run may be waiting in SendMessage for this thread, so joining at once could block both for
  // good. The loop serves such messages and looks at the count again after 20 milliseconds at the
  // latest.
  while (m_downloadRuns > 0) {
    // A peek does the work the runs send; posted messages stay queued.
    MSG message;
    ::PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
  }
  // With the count at 0 the threads have nothing left but a posted message, so the joins are
  // short.
  for (std::thread& thread : m_downloadThreads)
    if (thread.joinable()) thread.join();
  m_downloadThreads.clear();
}

void CJxZIRSyncDlg::Close() {
  // A running download stops first and is waited for.
  if (m_session) m_session->Stop();
  // The window has to exist until the runs have ended, because they still send their work to it.
  WaitForDownloads();
  EndDialog(0);
}

void CJxZIRSyncDlg::ShowDownloadFolder() {
  HWND label = ::GetDlgItem(GetSafeHwnd(), kFolderLabelId);
  if (!label || !m_session) return;
  RECT r{};
  ::GetClientRect(label, &r);
  // Reckons with 6 pixels for a character: a label 300 pixels wide takes 50 characters. Very
  // narrow labels still get 8.
  std::string text = AbbreviatePath(m_session->DownloadFolder().c_str(), std::max<int>(8, (r.right - r.left) / 6),
                                    false)
                         .GetString();
  // A single "&" would underline the next character.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (i + 1 < text.size() && text[i + 1] == '&') {
      ++i;
      continue;
    }
    text.insert(i, 1, '&');
    break;
  }
  ::SetWindowText(label, text.c_str());
}

void CJxZIRSyncDlg::OnChooseDownloadFolder() {
  if (!m_session) return;
  const std::string start = GetDownloadSubfolder(6356);
  CDirDialog chooser(start.c_str(), nullptr, DIRDLG_FOLDER_EDIT, this);
  chooser.m_strTitle = GetResString(4380);
  if (chooser.DoModal() != IDOK) return;
  std::string chosen = chooser.m_strFolder.GetString();
  std::error_code error;
  // A folder that does not exist changes nothing, and the former one stays in use.
  if (chosen.empty() || !fs::is_directory(chosen, error)) return;
  if (chosen.back() != '/') chosen += '/';
  // A run already under way goes on with the folder it copied at its start; the new one counts
  // from the next run.
  m_session->SetDownloadFolder(chosen);
  // Stored under the key that the session's constructor reads, so the choice is there again when
  // the dialog is next opened.
  WriteProgramIniString("ofva", "download_path", chosen.c_str());
  ShowDownloadFolder();
}

void CJxZIRSyncDlg::OnMaximize() {
  // The maximise and restore buttons take turns, so only the one that fits the window's state is
  // visible.
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), kMaximizeId)) ::ShowWindow(button, SW_HIDE);
  ::ShowWindow(GetSafeHwnd(), SW_MAXIMIZE);
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), kRestoreId)) ::ShowWindow(button, SW_SHOW);
  ShowDownloadFolder();
}

void CJxZIRSyncDlg::OnRestore() {
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), kRestoreId)) ::ShowWindow(button, SW_HIDE);
  ::ShowWindow(GetSafeHwnd(), SW_RESTORE);
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), kMaximizeId)) ::ShowWindow(button, SW_SHOW);
  ShowDownloadFolder();
}

void CJxZIRSyncDlg::OnCancel() {
  // Escape stops a running operation; it does not close the dialog.
  if (m_session) m_session->Stop();
}

BOOL CJxZIRSyncDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word of wParam holds the control's id and the high word its notification code.
  // Anything but a click on one of the buttons below goes to the base class.
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kDownloadId:
        OnDownload();
        return TRUE;
      case kSelectAllId:
        OnSelectAll();
        return TRUE;
      case kCloseId:
        Close();
        return TRUE;
      case kChooseFolderId:
        OnChooseDownloadFolder();
        return TRUE;
      case kMaximizeId:
        OnMaximize();
        return TRUE;
      case kRestoreId:
        OnRestore();
        return TRUE;
      default:
        break;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

void OpenAlbumSyncDialog(CWnd* parent) {
  CKorvaZir zir(kZirModeAlbum);
  if (!zir.IsAvailable()) return;
  // Declared after the engine object and so destroyed before it: the engine is still there while
  // the dialog's destructor logs out.
  CJxZIRSyncDlg dialog(zir.Engine(), GetAlbumSyncAddress(), parent);
  dialog.DoModal();
}
