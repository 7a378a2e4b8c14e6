/*
 * Shows the online album service as a tree of folders, albums and files that an explorer can walk,
 * and mirrors it on disk. One shared COAScanner holds the engine, the service pointer and the
 * login state. The scanners it starts queue the records of one level as COAScannerElement results,
 * and such an element makes the scanner for the level below. Files and thumbnails are fetched only
 * when an element is asked for them. The free functions at the end drive the shared connection; a
 * session has to be opened before folders, uploads or deletions work.
 */
#include "online/album/AlbumScanners.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/files/NameRules.h"
#include "core/files/ProgramFolders.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "gui/controls/dib/CJX_AlphaDIB.h"
#include "online/album/KorvaZir.h"
#include "online/album/ZirLoginDlg.h"
#include "online/album/ZirUnsupportedAudioDialog.h"
#include "online/http/Redirect.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"

namespace fs = std::filesystem;

namespace {

std::string OsLower(std::string text) {
  // tolower is undefined for negative values, so bytes above 0x7F have to pass through unsigned
  // char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int64_t OsDefaultFreeSpace(const char* folder) {
  struct statvfs st {};
  // -1 marks an unknown amount, which OsEnoughSpace treats as too little for any size above 0.
  if (!folder || statvfs(folder, &st) != 0) return -1;
  return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

OAFreeSpaceProbe g_freeSpace = &OsDefaultFreeSpace;




// A name of the service as one path part: no separators, no "." or "..".
std::string OsPathPart(const std::string& name) {
  std::string part;
  for (char c : name) part += (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
  // Without this an empty name would land in the parent folder itself, and ".." one level above
  // it.
  if (part.empty() || part == "." || part == "..") part = "_";
  return part;
}

// The result ends in a slash, because DownloadFile appends the file name directly to it. Creation
// errors are dropped, so a returned path is no proof that the folder exists. An empty parent gives
// an empty path and creates nothing.
std::string OsMakeFolder(const std::string& parent, const std::string& name) {
  if (parent.empty()) return {};
  std::string folder = parent + (parent.back() == '/' ? "" : "/") + OsPathPart(name) + "/";
  std::error_code error;
  fs::create_directories(folder, error);
  return folder;
}

bool OsEnoughSpace(const std::string& folder, int64_t size) {
  // A size of 0 or less passes without asking the probe, so a record with no known size doesn't
  // block a download.
  if (size <= 0) return true;
  int64_t free = g_freeSpace(folder.c_str());
  return free > 0 && free >= size;
}

}  // namespace

OAFreeSpaceProbe SetAlbumFreeSpaceProbe(OAFreeSpaceProbe probe) {
  OAFreeSpaceProbe before = g_freeSpace;
  // Null puts the default probe back, so g_freeSpace can be called without a check. The previous
  // probe is returned for the caller to restore.
  g_freeSpace = probe ? probe : &OsDefaultFreeSpace;
  return before;
}

std::string GetAlbumCacheFolder() { return JxHomeDir() + "/InternetCache/cache/"; }

std::string GetAlbumMirrorFolder() {
  std::string folder = GetDownloadSubfolder(kIdsZirMyOnlineAlbum);
  if (folder.empty()) {
    const char* download = GetDownloadFolder();
    folder = download ? download : "";
  }
  return folder;
}

int32_t OAEntryRecord::Kind() const { return AlbumGet32(bytes, 0); }

int32_t OAEntryRecord::Id() const {
  // The id sits at 359 in a file record but at 34 in folder and album records, so the kind word
  // has to be set before this is called.
  return AlbumGet32(Service(), Kind() == kOAEntryFile ? kFileIdOffset : kAlbumIdOffset);
}

std::string OAEntryRecord::Name() const {
  const char* text = reinterpret_cast<const char*>(Service() + kAlbumNameOffset);
  // The length is bounded because a full name may have no terminator of its own: 30 characters
  // from offset 4 end at 33, right before the id at 34.
  return std::string(text, strnlen(text, Kind() == kOAEntryFile ? kAlbumTitleLimit : kAlbumNameLimit));
}

// --- COAScanner ---

COAScanner::COAScanner() : m_pZir(std::make_unique<CKorvaZir>(kZirModeAlbum)) {
  // Without the engine or its album interface m_pService stays null, and the methods that need the
  // service then fail instead of calling it.
  if (IZirInstance* engine = m_pZir->Engine())
    if (engine->QueryInterface(IID_IZirAlbumService, reinterpret_cast<void**>(&m_pService)) < 0) m_pService = nullptr;
  m_cacheFolder = GetAlbumCacheFolder();
}

COAScanner::~COAScanner() {
  // The session has to end while the service pointer is still held. m_pZir is a member and goes
  // after this body, so the service is released before its engine wrapper.
  Logout();
  if (m_pService) m_pService->Release();
  m_pService = nullptr;
}

HRESULT COAScanner::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_FAIL;
  *object = nullptr;
  if (!IsEqualIID(iid, IID_IJxOFACB_SyncInfo)) return E_FAIL;
  *object = static_cast<IJxOFACB_SyncInfo*>(this);
  AddRef();
  return S_OK;
}

ULONG COAScanner::AddRef() { return ++m_refs; }

ULONG COAScanner::Release() {
  // The count is copied first, since m_refs is gone after the delete. Objects of this class
  // therefore have to come from new.
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT COAScanner::GetMandant(char* buffer, int size) {
  std::string mandant;
  GetRedirectedSetting(&mandant, "web", "zir_mandant", "", kRedirectDefaultsOnly);
  if (mandant.empty()) return E_FAIL;
  // The size must cover the terminator too: a text of 5 characters needs a buffer of 6.
  if (!buffer || size < static_cast<int>(mandant.size()) + 1) return kTypeBufferTooSmall;
  std::memcpy(buffer, mandant.c_str(), mandant.size() + 1);
  return S_OK;
}

HRESULT COAScanner::GetUserInterface(void** ui) {
  if (!ui) return E_FAIL;
  *ui = static_cast<IJXUserInterfaceCallback*>(GetGlobalUserInterface());
  return S_OK;
}

HRESULT COAScanner::OnProgress(int, int) {
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&msg);
  // The || binds tighter than the ?:, so either a closed session or a held Escape key gives
  // E_FAIL. Bit 0x8000 means that the key is down at this moment.
  return !m_bLoggedIn || (GetAsyncKeyState(VK_ESCAPE) & 0x8000) ? E_FAIL : S_OK;
}

HRESULT COAScanner::ContinueCheck(intptr_t, intptr_t) {
  MSG msg;
  // Unlike OnProgress this dispatches every message, so handlers can run in the middle of an
  // engine call. One that closes the session clears m_bLoggedIn, and the return below then reports
  // E_FAIL.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return !m_bLoggedIn || (GetAsyncKeyState(VK_ESCAPE) & 0x8000) ? E_FAIL : S_OK;
}

// The caller owns the scanner. It and its entries borrow the service pointer without a reference,
// so they must not be used once the connection is destroyed.
IScanner* COAScanner::CreateBaseScanner() {
  if (!m_pService) return nullptr;
  return new COABaseScanner(nullptr, m_pService, m_cacheFolder, GetAlbumMirrorFolder(), nullptr);
}

bool COAScanner::Login(const char* address, const char* user, const char* password) {
  // An open session is kept even when other credentials are passed; log out first to change the
  // user.
  if (m_bLoggedIn) return true;
  if (!m_pService) return false;
  // Thumbnails of an earlier session are removed before the new one begins.
  ClearCache();
  m_bLoggedIn = m_pService->Login(this, address ? address : "", user ? user : "", password ? password : "") >= 0;
  return m_bLoggedIn;
}

bool COAScanner::Logout() {
  if (!m_bLoggedIn) return true;
  // The flag falls before the service is called, so callbacks during the logout already see a
  // closed session. It stays false even if the service reports a failure.
  m_bLoggedIn = false;
  return m_pService && m_pService->Logout() >= 0;
}

void COAScanner::ClearCache() {
  m_cacheFolder = GetAlbumCacheFolder();
  std::error_code error;
  if (fs::is_directory(m_cacheFolder, error)) {
    // Empties the folder but keeps the folder itself, subfolders of it included in the removal.
    for (const auto& entry : fs::directory_iterator(m_cacheFolder, error)) fs::remove_all(entry.path(), error);
  } else {
    fs::create_directories(m_cacheFolder, error);
  }
}

// The parent picks what is made: null makes a top-level folder, a folder entry makes an album
// inside it, and other entries are refused. Names are cut to 30 characters.
bool COAScanner::CreateFolderOrAlbum(const char* name, const COAScannerElement* parent) {
  if (!name || !*name || !m_bLoggedIn || !m_pService) return false;
  if (!parent) {
    BYTE record[kAlbumFolderRecordSize] = {};
    AlbumPutText(record, kAlbumNameOffset, name, kAlbumNameLimit);
    return m_pService->CreateFolder(record) >= 0;
  }
  if (parent->Record().Kind() != kOAEntryFolder) return false;
  BYTE record[kAlbumAlbumRecordSize] = {};
  AlbumPutText(record, kAlbumNameOffset, name, kAlbumNameLimit);
  AlbumPut32(record, kAlbumParentOffset, parent->Record().Id());
  // Going by IsKindAccepted, types 1, 2 and 3 admit JPEG, WMV and MP3. FLV needs type 5, so an
  // album made here doesn't take it.
  AlbumPut32(record, kAlbumKindsOffset, 1);
  AlbumPut32(record, kAlbumKindsOffset + 4, 2);
  AlbumPut32(record, kAlbumKindsOffset + 8, 3);
  return m_pService->CreateAlbum(record) >= 0;
}

bool COAScanner::DeleteFile(const COAScannerElement* entry) {
  if (!entry || entry->Record().Kind() != kOAEntryFile || !m_bLoggedIn || !m_pService) return false;
  return m_pService->DeleteAlbumFile(entry->Record().Id()) >= 0;
}

int32_t COAScanner::GetKindByExtension(const std::string& path) {
  const std::string ext = OsLower(fs::path(path).extension().string());
  // The match is exact after lowering: "A.JPG" gives 1, while "a.jpeg" gives 0 and counts as
  // unsupported.
  return ext == ".jpg" ? 1 : ext == ".wmv" ? 4 : ext == ".mp3" ? 2 : ext == ".flv" ? 6 : 0;
}

// Album types and file kinds are numbered differently: type 2 takes kind 4 (WMV) and type 3 takes
// kind 2 (MP3). Don't compare the two directly.
bool COAScanner::IsKindAccepted(int32_t type, int32_t kind) {
  if (kind == 0) return false;
  return (type == 1 && kind == 1) || (type == 2 && kind == 4) || (type == 3 && kind == 2) ||
         (type == 5 && (kind == 4 || kind == 6));
}

// Files go up one after another, and those of a kind the album doesn't take are skipped silently.
// A failed upload ends the run with false, although earlier files are already on the service. An
// empty path ends the list.
bool COAScanner::UploadFiles(const COAScannerElement* album, const std::vector<std::string>& files) {
  if (!album || files.empty() || !m_pService) return false;
  const int32_t kind = album->Record().Kind();
  if ((kind != kOAEntryFolder && kind != kOAEntryAlbum) && !m_bLoggedIn) return false;
  if (kind != kOAEntryAlbum) return false;
  bool result = false;
  for (const std::string& path : files) {
    if (path.empty()) break;
    const int32_t fileKind = GetKindByExtension(path);
    for (int i = 0; i < kAlbumKindCount; ++i) {
      const int32_t type = AlbumGet32(album->Record().Service(), kAlbumKindsOffset + 4 * i);
      if (!IsKindAccepted(type, fileKind)) continue;
      BYTE record[kAlbumFileRecordSize] = {};
      AlbumPut32(record, 0, kAlbumFileRecordSize);
      AlbumPut32(record, kFileKindOffset, fileKind);
      struct stat st {};
      // When stat fails, time and size stay 0 and the upload is still tried.
      if (stat(path.c_str(), &st) == 0) {
        // FILETIME counts 100 ns steps from 1601, so the 11644473600 seconds up to 1970 are added
        // first. A Unix time of 0 becomes 116444736000000000.
        AlbumPut64(record, kFileTimeOffset, (static_cast<int64_t>(st.st_mtime) + 11644473600LL) * 10000000LL);
        AlbumPut64(record, kFileSizeOffset, static_cast<int64_t>(static_cast<int32_t>(st.st_size)));
      }
      // The title carries no extension; GetRemoteFileName adds it again from the kind stored
      // above.
      AlbumPutText(record, kAlbumNameOffset, fs::path(path).stem().string(), kAlbumTitleLimit);
      if (m_pService->UploadAlbumFile(album->Record().Id(), path.c_str(), record) < 0) return false;
      result = true;
      // A file goes up once even if several types match, as WMV does in an album with types 2 and
      // 5.
      break;
    }
  }
  return result;
}

// --- scanners ---

COAAbstractScanner::COAAbstractScanner(const OAEntryRecord* parent, IZirAlbumService* service,
                                       std::string cacheFolder, std::string parentFolder, IScanner* parentScanner)
    : m_pService(service),
      m_cacheFolder(std::move(cacheFolder)),
      m_parentFolder(std::move(parentFolder)),
      m_pParentScanner(parentScanner) {
  if (parent) m_parent = *parent;
}

COAAbstractScanner::~COAAbstractScanner() { DropWaiting(); }

void COAAbstractScanner::DropWaiting() {
  // Entries still in the queue belong to the scanner. Those already handed out belong to the
  // caller and aren't touched.
  for (COAScannerElement* entry : m_waiting) delete entry;
  m_waiting.clear();
}

IScannerResult* COAAbstractScanner::GetFirstResult() {
  // The queue has to be emptied first, because Fill returns at once while entries are waiting and
  // would not ask the service again.
  DropWaiting();
  Fill();
  // Fill's result is not looked at: if the service fails at the third record, the first two are
  // still delivered.
  return GetNextResult();
}

IScannerResult* COAAbstractScanner::GetNextResult() {
  // Null marks the end of the level; only GetFirstResult fills the queue again.
  if (m_waiting.empty()) return nullptr;
  COAScannerElement* entry = m_waiting.front();
  m_waiting.pop_front();
  return entry;
}

// The level above is found by its location; a scanner held elsewhere is not
// handed out as one the caller would own.
IScanner* COAAbstractScanner::CreateParentScanner() { return nullptr; }

COAScannerElement* COAAbstractScanner::NewEntry() {
  return new COAScannerElement(m_pService, this, m_parent, m_parentFolder, m_cacheFolder);
}

void COAAbstractScanner::Keep(COAScannerElement* entry, const OAEntryRecord& record) {
  entry->SetRecord(record);
  m_waiting.push_back(entry);
}

int COABaseScanner::Fill() {
  if (!m_waiting.empty()) return 1;
  int count = 0;
  if (!m_pService || m_pService->GetFolderCount(&count) < 0) return 0;
  // The service counts its records from 1, here and in the other two Fill methods.
  for (int i = 1; i <= count; ++i) {
    OAEntryRecord record;
    AlbumPut32(record.bytes, 0, kOAEntryFolder);
    if (m_pService->GetFolderRecord(i, record.Service()) < 0) return 0;
    Keep(NewEntry(), record);
  }
  return m_waiting.empty() ? 0 : 1;
}

int COAFolderScanner::Fill() {
  if (!m_waiting.empty()) return 1;
  if (!m_pService || m_parent.Kind() != kOAEntryFolder) return 0;
  int count = 0;
  const int32_t folder = m_parent.Id();
  if (m_pService->GetFolderAlbumCount(folder, &count) < 0) return 0;
  // The fresh count goes into this scanner's own copy of the folder record, not into the entry it
  // came from.
  AlbumPut32(m_parent.Service(), kFolderAlbumCountOffset, count);
  for (int i = 1; i <= count; ++i) {
    OAEntryRecord record;
    AlbumPut32(record.bytes, 0, kOAEntryAlbum);
    if (m_pService->GetAlbumRecord(folder, i, record.Service()) < 0) return 0;
    Keep(NewEntry(), record);
  }
  return m_waiting.empty() ? 0 : 1;
}

int COAAlbumScanner::Fill() {
  if (!m_waiting.empty()) return 1;
  const bool album = m_parent.Kind() == kOAEntryAlbum;
  // A folder with id 0 stands for files outside any album. Its files are read through the album
  // calls with id 0.
  const bool looseFiles = m_parent.Kind() == kOAEntryFolder && m_parent.Id() == 0;
  if (!m_pService || (!album && !looseFiles)) return 0;
  int count = 0;
  const int32_t id = m_parent.Id();
  if (m_pService->GetAlbumFileCount(id, &count) < 0) return 0;
  for (int i = 1; i <= count; ++i) {
    OAEntryRecord record;
    AlbumPut32(record.bytes, 0, kOAEntryFile);
    if (m_pService->GetFileRecord(id, i, record.Service()) < 0) return 0;
    Keep(NewEntry(), record);
  }
  return m_waiting.empty() ? 0 : 1;
}

// --- entries ---

COAScannerElement::COAScannerElement(IZirAlbumService* service, IScanner* scanner, const OAEntryRecord& parent,
                                     std::string parentFolder, std::string cacheFolder)
    : m_cacheFolder(std::move(cacheFolder)),
      m_parentFolder(std::move(parentFolder)),
      m_pService(service),
      m_pScanner(scanner),
      m_parent(parent) {}

COAScannerElement::~COAScannerElement() = default;

void COAScannerElement::SetRecord(const OAEntryRecord& record) {
  // Only the first record is taken, so the name and local folder never change afterwards.
  if (m_bHasRecord) return;
  m_record = record;
  m_bHasRecord = true;
  m_name = m_record.Name();
  // Albums are placed below the folder that the scanner passed on, folders directly below the
  // mirror folder. Album "Rome/2" in folder "Trips" gets "Trips/Rome_2/" there, created as soon as
  // the entry is listed.
  if (m_record.Kind() == kOAEntryAlbum) m_localPath = OsMakeFolder(m_parentFolder, m_name);
  if (m_record.Kind() == kOAEntryFolder) m_localPath = OsMakeFolder(GetAlbumMirrorFolder(), m_name);
}

IScanner* COAScannerElement::CreateScanner() {
  // A new scanner that belongs to the caller, as every result's: the
  // explorer keeps it after the result is gone.
  if (!m_bHasRecord) return nullptr;
  const int32_t kind = m_record.Kind();
  // A folder with a real id leads to its albums. Id 0 falls through to the next test and lists
  // files directly.
  if (kind == kOAEntryFolder && m_record.Id() != 0)
    return new COAFolderScanner(&m_record, m_pService, m_cacheFolder, m_localPath, nullptr);
  if (kind == kOAEntryAlbum || kind == kOAEntryFolder)
    return new COAAlbumScanner(&m_record, m_pService, m_cacheFolder, m_localPath, nullptr);
  return nullptr;
}

// The caller owns the picture. Each call fetches the thumbnail again, and a failed download or an
// unreadable file gives null.
CJX_DIB* COAScannerElement::CreateImage() {
  if (m_record.Kind() != kOAEntryFile) return nullptr;
  const std::string path = DownloadThumbnail();
  std::error_code error;
  if (path.empty() || !fs::exists(path, error)) return nullptr;
  auto* picture = new CJX_AlphaDIB;
  if (!picture->LoadFile(path.c_str())) {
    delete picture;
    return nullptr;
  }
  return picture;
}

bool COAScannerElement::RefreshRecord() {
  // The service overwrites its part of the record in place; the kind word in front and m_name stay
  // as they were.
  return m_pService && m_pService->RefreshFileRecord(m_record.Id(), m_record.Service()) >= 0;
}

bool COAScannerElement::GetFileSize(uint64_t* size) {
  if (!size) return false;
  if (m_record.Kind() != kOAEntryFile) {
    *size = 0;
    return true;
  }
  // Size and time both 0 mean that the record was never filled in, so the service is asked once
  // more. An empty file with a time is believed.
  if (AlbumGet64(m_record.Service(), kFileSizeOffset) == 0 && AlbumGet64(m_record.Service(), kFileTimeOffset) == 0 &&
      !RefreshRecord())
    return false;
  *size = static_cast<uint64_t>(AlbumGet64(m_record.Service(), kFileSizeOffset));
  return true;
}

void COAScannerElement::GetFullPath(std::string* path) {
  if (!path) return;
  if (m_record.Kind() != kOAEntryFile)
    *path = m_name;
  else
    *path = m_bLocalValid ? m_localPath : GetRemoteFileName();
}

void COAScannerElement::GetLastWriteTime(FILETIME* time) {
  if (!time) return;
  int64_t value = 0;
  if (m_record.Kind() == kOAEntryFile) {
    // Either half being 0 counts as an unset time. If the refresh fails, the stored value is
    // returned as it is.
    if (AlbumGet32(m_record.Service(), kFileTimeOffset) == 0 || AlbumGet32(m_record.Service(), kFileTimeOffset + 4) == 0)
      RefreshRecord();
    value = AlbumGet64(m_record.Service(), kFileTimeOffset);
  }
  time->dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFF);
  time->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) >> 32);
}

bool COAScannerElement::IsDirectory() {
  return m_bHasRecord && (m_record.Kind() == kOAEntryAlbum || m_record.Kind() == kOAEntryFolder);
}

bool COAScannerElement::IsFile() { return m_bHasRecord && m_record.Kind() == kOAEntryFile; }

bool COAScannerElement::IsAvailableFetch(bool fetch) {
  if (m_record.Kind() != kOAEntryFile) return true;
  if (fetch && !m_bLocalValid) DownloadFile();
  return m_bLocalValid;
}

std::string COAScannerElement::GetRemoteFileName() const {
  const std::string title = m_record.Name();
  const std::string ext = OsLower(fs::path(title).extension().string());
  // A title that already ends in a known extension is kept. Otherwise the kind decides: "song" of
  // kind 2 becomes "song.mp3", and "a.b" of kind 1 becomes "a.b.jpg".
  if (ext == ".jpg" || ext == ".mp3" || ext == ".wmv" || ext == ".flv") return title;
  return title + AlbumKindExtension(AlbumGet32(m_record.Service(), kFileKindOffset));
}

bool COAScannerElement::ParentHoldsFiles() const {
  return m_parent.Kind() == kOAEntryAlbum || (m_parent.Kind() == kOAEntryFolder && m_parent.Id() == 0);
}

// Returns the local path, which stays empty until a download has delivered one. A file that is
// already here, or a call arriving while this entry is downloading, returns at once.
std::string COAScannerElement::DownloadFile() {
  if (m_record.Kind() != kOAEntryFile || !m_pService || m_bDownloading || m_bLocalValid) return m_localPath;
  std::string target = m_parentFolder + OsPathPart(GetRemoteFileName());
  const std::string folder = fs::path(target).parent_path().string();
  // The refresh comes before the space check, which relies on the size in the record.
  const bool refreshed = RefreshRecord();
  if (!refreshed || !OsEnoughSpace(folder, AlbumGet64(m_record.Service(), kFileSizeOffset)) || !ParentHoldsFiles())
    return m_localPath;
  m_bDownloading = true;
  char path[260] = {};
  // The buffer goes in holding the wanted path, and whatever the service leaves in it becomes the
  // local path. It holds 259 characters; longer targets are cut.
  std::snprintf(path, sizeof path, "%s", target.c_str());
  if (m_pService->DownloadAlbumFile(m_parent.Id(), m_record.Id(), folder.c_str(), kAlbumDownloadWhole, path,
                                    sizeof path) >= 0 &&
      path[0])
    m_localPath = path;
  m_bDownloading = false;
  std::error_code error;
  // Whether the file counts as present is decided by the disk, not by the service's result.
  m_bLocalValid = !m_localPath.empty() && fs::is_regular_file(m_localPath, error);
  return m_localPath;
}

// Leaves m_localPath and m_bLocalValid alone, so a thumbnail doesn't make the file itself count as
// available.
std::string COAScannerElement::DownloadThumbnail() {
  if (m_record.Kind() != kOAEntryFile || !m_pService) return {};
  if (!RefreshRecord() || !OsEnoughSpace(m_cacheFolder, AlbumGet64(m_record.Service(), kFileSizeOffset)) ||
      !ParentHoldsFiles())
    return {};
  std::error_code error;
  fs::create_directories(m_cacheFolder, error);
  char path[260] = {};
  if (m_pService->DownloadAlbumFile(m_parent.Id(), m_record.Id(), m_cacheFolder.c_str(), kAlbumDownloadThumbnail,
                                    path, sizeof path) < 0)
    return {};
  return path;
}

namespace {
// The one connection of the program, made at the first open. It survives a logout and goes only in
// CloseAlbumConnection.
COAScanner* g_albumConnection = nullptr;
}  // namespace

IScanner* OpenAlbumRootScanner() {
  if (!g_albumConnection) g_albumConnection = new COAScanner;
  if (!g_albumConnection->HasService()) return nullptr;
  if (!g_albumConnection->IsLoggedIn()) {
    const std::string address = GetAlbumSyncAddress();
    if (address.empty()) return nullptr;
    CJxZIRSyncLoginDlg dialog(nullptr);
    // The dialog returns after each refused login until one succeeds or the user gives up, which
    // yields null.
    for (;;) {
      if (dialog.DoModal() != CJxZIRSyncLoginDlg::kResultLogin) return nullptr;
      const bool in = g_albumConnection->Login(address.c_str(), dialog.Email().c_str(), dialog.Password().c_str());
      // The password is cleared after every attempt, whether it worked or not.
      dialog.ClearPassword();
      if (in) break;
    }
  }
  return g_albumConnection->CreateBaseScanner();
}

bool IsAlbumSessionOpen() { return g_albumConnection && g_albumConnection->IsLoggedIn(); }

bool CreateAlbumFolder(const char* name, IScannerResult* parent) {
  if (!IsAlbumSessionOpen()) return false;
  auto* element = dynamic_cast<COAScannerElement*>(parent);
  // The cast gives null for a null parent and for a foreign result alike. Without this test a
  // foreign parent would create a top-level folder.
  if (parent && !element) return false;
  return g_albumConnection->CreateFolderOrAlbum(name, element);
}

bool DeleteAlbumFile(IScannerResult* file) {
  auto* element = dynamic_cast<COAScannerElement*>(file);
  return IsAlbumSessionOpen() && element && g_albumConnection->DeleteFile(element);
}

bool UploadAlbumFiles(IScannerResult* album, const std::vector<std::string>& files) {
  auto* element = dynamic_cast<COAScannerElement*>(album);
  if (!IsAlbumSessionOpen() || !element) return false;
  // Only the files of a kind the album service takes go up; when none is
  // left the user is told.
  std::vector<std::string> accepted;
  {
    // This wrapper lives only inside the block, so it is gone before the notice or the upload
    // starts.
    CKorvaZir zir(kZirModeAlbum);
    for (const std::string& file : files)
      if (zir.IsAvailable() && zir.IsFileAccepted(file.c_str(), nullptr)) accepted.push_back(file);
  }
  if (accepted.empty()) {
    // The notice appears only when no file at all is left; in a mixed list the unsuitable ones are
    // dropped without a word.
    if (!files.empty()) ShowUnsupportedMediaNotice();
    return false;
  }
  return g_albumConnection->UploadFiles(element, accepted);
}

void CloseAlbumSession() {
  // Only the session ends. The connection object stays, so the next OpenAlbumRootScanner asks for
  // a login again.
  if (g_albumConnection) g_albumConnection->Logout();
  ForgetAlbumSessionUserName();
}

void CloseAlbumConnection() {
  ForgetAlbumSessionUserName();
  // Released rather than deleted, because references may be held elsewhere. The destructor logs
  // out when the last one goes.
  if (g_albumConnection) g_albumConnection->Release();
  g_albumConnection = nullptr;
}
