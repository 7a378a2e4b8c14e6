#include "online/album/ZirSync.h"

#include <strings.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/files/NameRules.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "online/album/KorvaZir.h"
#include "online/album/ZirLoginDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "online/statistics/UsageSession.h"

namespace fs = std::filesystem;

namespace {


std::string SyFilter(std::string name) {
  RemoveInvalidFileNameChars(name.data());
  name.resize(std::strlen(name.c_str()));
  if (name == "." || name == "..") name.clear();
  return name;
}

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
  if (maximum == 0 || position == 0 || elapsedSeconds == 0 || total == 0) return {};
  const int64_t done = position * total / maximum;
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
  if (m_pService) m_pService->AddRef();
  std::string folder = ReadProgramIniString("ofva", "download_path", "").GetString();
  if (folder.empty()) folder = GetAlbumMirrorFolder();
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
  m_status = FormatTransferStatus(m_fileName, position, maximum, m_totalSize,
                                  static_cast<int64_t>(time(nullptr)) - m_startTime);
  return m_keepGoing ? S_OK : E_FAIL;
}

void CJxZIRSyncSession::BuildRemoteTree() {
  m_roots.clear();
  int folders = 0;
  if (!m_pService || m_pService->GetFolderCount(&folders) != S_OK) return;
  for (int f = 1; f <= folders; ++f) {
    auto folder = std::make_unique<ZirSyncItem>();
    AlbumPut32(folder->record.bytes, 0, kOAEntryFolder);
    if (m_pService->GetFolderRecord(f, folder->record.Service()) != S_OK) return;
    ZirSyncItem* folderItem = folder.get();
    const int32_t folderId = folder->Id();
    const int albums = AlbumGet32(folder->record.Service(), kFolderAlbumCountOffset);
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
  if (item->Kind() == kOAEntryFolder && item->Id() != 0) {
    for (auto& child : item->children) LoadAlbumMedia(child.get());
    return;
  }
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
  for (auto& child : item->children) {
    if (child->Kind() == kOAEntryFile)
      media->push_back(child.get());
    else
      CollectMedia(child.get(), media);
  }
}

std::string CJxZIRSyncSession::BuildTargetPath(const std::string& folderName, const std::string& albumName,
                                               const std::string& mediaName, const char* kindExtension) {
  if (m_downloadFolder.empty() || albumName.empty() || mediaName.empty()) return {};
  const fs::path media(mediaName);
  std::string name = media.stem().string(), extension = media.extension().string();
  static const char* const kMedia[] = {".jpg", ".mp3", ".wmv", ".flv"};
  bool known = false;
  for (const char* e : kMedia) known |= strcasecmp(extension.c_str(), e) == 0;
  if (!(known && kindExtension && strcasecmp(extension.c_str(), kindExtension) == 0)) {
    if (!known) name = mediaName;
    extension = kindExtension ? kindExtension : "";
  }
  if (extension.empty()) return {};
  // Below download folder/folder/album/, each level only when named; a level
  // that cannot be made leaves the file in the download folder itself.
  std::string folder = m_downloadFolder;
  std::error_code error;
  for (const std::string& level : {SyFilter(folderName), SyFilter(albumName)}) {
    if (level.empty()) continue;
    std::string next = folder + level + "/";
    if (!fs::create_directories(next, error) && !fs::is_directory(next, error)) {
      folder = m_downloadFolder;
      break;
    }
    folder = next;
  }
  const std::string file = SyFilter(name + extension);
  if (file.empty()) return {};
  std::string path = folder + file;
  if (!fs::exists(path, error)) return path;
  if (m_ask) {
    m_answer = AskThreeChoices(GetResString(kIdsSyncExisting), kIdsSyncOnlyNew, kIdsSyncOverwrite, kIdsSyncCancel, 0);
    m_ask = false;
  }
  if (m_answer != 2) return {};
  fs::remove(path, error);
  return path;
}

HRESULT CJxZIRSyncSession::DownloadOneMedia(int32_t album, int32_t file, const std::string& path) {
  if (path.empty() || !m_pService) return E_FAIL;
  m_startTime = static_cast<int64_t>(time(nullptr));
  m_fileName = fs::path(path).filename().string();
  char buffer[260] = {};
  std::snprintf(buffer, sizeof buffer, "%s", path.c_str());
  const std::string folder = fs::path(path).parent_path().string();
  HRESULT r = m_pService->DownloadAlbumFile(album, file, folder.c_str(), kAlbumDownloadWhole, buffer, sizeof buffer);
  if (r < 0) {
    if (m_keepGoing) ShowMessageById(kIdsSyncServiceError, 0);
  } else {
    RaiseUsageCounter("ZIRFileDownloads");
  }
  m_fileName.clear();
  m_totalSize = 0;
  m_startTime = 0;
  m_status.clear();
  return r;
}

bool CJxZIRSyncSession::DownloadSelectedMedia(const std::vector<ZirSyncItem*>& selected,
                                              const ZirSyncItem* treeSelection) {
  m_keepGoing = true;
  m_ask = true;
  bool ok = true;
  for (ZirSyncItem* item : selected) {
    if (!m_keepGoing) {
      ok = false;
      break;
    }
    if (!item) {
      ok = false;
      break;
    }
    if (item->Kind() != kOAEntryFile) continue;
    const int32_t fileId = item->Id();
    if (!m_pService || m_pService->RefreshFileRecord(fileId, item->record.Service()) < 0) {
      ok = false;
      break;
    }
    m_totalSize = AlbumGet64(item->record.Service(), kFileSizeOffset);
    if (m_totalSize != 0) {
      const int64_t free = SyFreeSpace(m_downloadFolder);
      if (free < m_totalSize) {
        ShowMessageById(kIdsSyncNoSpace, 0);
        ok = false;
        break;
      }
    }
    ZirSyncItem* album = item->parent;
    if (!album || album->Kind() != kOAEntryAlbum) continue;
    const std::string folderName = album->parent && album->parent->Kind() == kOAEntryFolder ? album->parent->Name() : "";
    const int32_t kind = AlbumGet32(item->record.Service(), kFileKindOffset);
    const std::string path = BuildTargetPath(folderName, album->Name(), item->Name(), AlbumKindExtension(kind));
    if (path.empty()) continue;
    if (DownloadOneMedia(album->Id(), fileId, path) < 0) {
      ok = false;
      break;
    }
  }
  if (!ok) LogPrintf(3, "ERROR...OnDownload()\n");
  m_keepGoing = false;
  if (treeSelection) {
    const char* type = treeSelection->Kind() == kOAEntryFile    ? "media"
                       : treeSelection->Kind() == kOAEntryAlbum ? "album"
                                                                : "folder";
    WriteProgramIniInt("ofva", "id", treeSelection->Id());
    WriteProgramIniString("ofva", "type", type);
  }
  return ok;
}

// --- the dialog ---

IMPLEMENT_DYNAMIC(CJxZIRSyncDlg, CJXPirv_BeautyDialog)

CJxZIRSyncDlg::CJxZIRSyncDlg(IZirInstance* engine, std::string syncAddress, CWnd* parent, std::string user,
                             std::string password)
    : CJXPirv_BeautyDialog(IDD, parent),
      m_pEngine(engine),
      m_syncAddress(std::move(syncAddress)),
      m_user(std::move(user)),
      m_password(std::move(password)) {
  if (m_pEngine) m_pEngine->AddRef();
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  AddControlEntry("IDC_DOWNLOAD", kDownloadId, nullptr, nullptr);
  AddControlEntry("IDC_SELECT_ALL", kSelectAllId, nullptr, nullptr);
  AddControlEntry("IDC_CLOSE", kCloseId, nullptr, nullptr);
}

CJxZIRSyncDlg::~CJxZIRSyncDlg() {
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
    EndDialog(-1);
    return TRUE;
  }
  if (m_syncAddress.empty()) {  // no https address of the installation: no credentials are sent
    EndDialog(-1);
    return TRUE;
  }
  m_session = std::make_unique<CJxZIRSyncSession>(m_pService);
  // The login dialog asks until the service takes the account or the user
  // cancels; the password lives only for the call.
  HRESULT given = E_FAIL;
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
  if (HWND label = ::GetDlgItem(GetSafeHwnd(), kFolderLabelId))
    ::SetWindowText(label, m_session->DownloadFolder().c_str());
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), kSelectAllId)) ::SetWindowText(button, GetResString(6550));
  if (LoadDialogSkin("CJxZIRSyncDlg.ini", false, "Bitmaps/jxgui.4.0/", false))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  m_session->BuildRemoteTree();
  FillTree();
  return TRUE;
}

void CJxZIRSyncDlg::FillTree() {
  HWND tree = ::GetDlgItem(GetSafeHwnd(), kTreeId);
  if (!tree) return;
  ::SendMessage(tree, LB_RESETCONTENT, 0, 0);
  m_treeItems.clear();
  std::function<void(ZirSyncItem*, int)> add = [&](ZirSyncItem* item, int depth) {
    const std::string text = std::string(static_cast<size_t>(depth) * 4, ' ') + item->Name() +
                             (item->Kind() == kOAEntryFile ? AlbumKindExtension(AlbumGet32(item->record.Service(), kFileKindOffset)) : "");
    ::SendMessage(tree, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    m_treeItems.push_back(item);
    for (auto& child : item->children) add(child.get(), depth + 1);
  };
  for (const auto& root : m_session->Roots()) add(root.get(), 0);
}

void CJxZIRSyncDlg::FillMedia() {
  HWND media = ::GetDlgItem(GetSafeHwnd(), kMediaId);
  HWND tree = ::GetDlgItem(GetSafeHwnd(), kTreeId);
  if (!media || !tree) return;
  ::SendMessage(media, LB_RESETCONTENT, 0, 0);
  m_mediaItems.clear();
  const int index = static_cast<int>(::SendMessage(tree, LB_GETCURSEL, 0, 0));
  if (index < 0 || index >= static_cast<int>(m_treeItems.size())) return;
  ZirSyncItem* item = m_treeItems[static_cast<size_t>(index)];
  if (item->Kind() == kOAEntryFile) {
    LogPrintf(3, "PRINT: %s\n", item->Name().c_str());
    return;
  }
  m_session->LoadAlbumMedia(item);
  CJxZIRSyncSession::CollectMedia(item, &m_mediaItems);
  for (ZirSyncItem* file : m_mediaItems) {
    const std::string text = file->Name() + AlbumKindExtension(AlbumGet32(file->record.Service(), kFileKindOffset));
    ::SendMessage(media, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void CJxZIRSyncDlg::OnTreeSelection() { FillMedia(); }

void CJxZIRSyncDlg::OnSelectAll() {
  HWND media = ::GetDlgItem(GetSafeHwnd(), kMediaId);
  if (!media || m_mediaItems.empty()) return;
  m_selectAll = !m_selectAll;
  ::SendMessage(media, LB_SETSEL, m_selectAll ? TRUE : FALSE, static_cast<LPARAM>(-1));
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), kSelectAllId))
    ::SetWindowText(button, GetResString(m_selectAll ? 6551 : 6550));
}

void CJxZIRSyncDlg::OnDownload() {
  HWND media = ::GetDlgItem(GetSafeHwnd(), kMediaId);
  HWND tree = ::GetDlgItem(GetSafeHwnd(), kTreeId);
  if (!media || !m_session) return;
  std::vector<ZirSyncItem*> selected;
  for (size_t i = 0; i < m_mediaItems.size(); ++i)
    if (::SendMessage(media, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) selected.push_back(m_mediaItems[i]);
  const int index = tree ? static_cast<int>(::SendMessage(tree, LB_GETCURSEL, 0, 0)) : -1;
  const ZirSyncItem* treeSelection =
      index >= 0 && index < static_cast<int>(m_treeItems.size()) ? m_treeItems[static_cast<size_t>(index)] : nullptr;
  m_session->DownloadSelectedMedia(selected, treeSelection);
  if (HWND status = ::GetDlgItem(GetSafeHwnd(), kStatusId)) ::SetWindowText(status, m_session->StatusText().c_str());
}

void CJxZIRSyncDlg::OnCancel() {
  // Escape stops a running operation; it does not close the dialog.
  if (m_session) m_session->Stop();
}

BOOL CJxZIRSyncDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kTreeId && code == LBN_SELCHANGE) {
    OnTreeSelection();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kDownloadId:
        OnDownload();
        return TRUE;
      case kSelectAllId:
        OnSelectAll();
        return TRUE;
      case kCloseId:
        EndDialog(0);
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
  CJxZIRSyncDlg dialog(zir.Engine(), GetAlbumSyncAddress(), parent);
  dialog.DoModal();
}
