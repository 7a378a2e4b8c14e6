// The online album as a location of the media explorer ("oa::"): the
// connection to the album service, the scanners of its three levels
// (folders, the albums of a folder, the files of an album) and their entries.
// Thumbnails go into the cache folder, whole files into a mirror of the
// album tree below "My Online Album" in the download folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "explorer/locations/Scanner.h"
#include "online/album/AlbumEngine.h"

class CKorvaZir;
class COAScannerElement;

// Entry kinds.
constexpr int32_t kOAEntryFile = 1;
constexpr int32_t kOAEntryAlbum = 2;
constexpr int32_t kOAEntryFolder = 3;
constexpr int kOAEntryRecordSize = 480;

// The kind and the service's record of that kind.
struct OAEntryRecord {
  BYTE bytes[kOAEntryRecordSize] = {};
  int32_t Kind() const;
  BYTE* Service() { return bytes + 4; }
  const BYTE* Service() const { return bytes + 4; }
  int32_t Id() const;  // folder or album id, file id
  std::string Name() const;
};

class COAScanner : public IJxOFACB_SyncInfo {
 public:
  COAScanner();
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Reserved3(intptr_t, intptr_t, intptr_t) override { return E_NOTIMPL; }
  HRESULT Reserved4(intptr_t, intptr_t, intptr_t) override { return E_NOTIMPL; }
  HRESULT GetMandant(char* buffer, int size) override;
  HRESULT GetUserInterface(void** ui) override;
  HRESULT OnProgress(int position, int maximum) override;
  HRESULT ContinueCheck(intptr_t, intptr_t) override;

  bool HasService() const { return m_pService != nullptr; }
  bool IsLoggedIn() const { return m_bLoggedIn; }
  IScanner* CreateBaseScanner();
  bool Login(const char* address, const char* user, const char* password);
  bool Logout();
  void ClearCache();
  // A folder (no parent) or an album in the parent folder.
  bool CreateFolderOrAlbum(const char* name, const COAScannerElement* parent);
  bool DeleteFile(const COAScannerElement* entry);
  bool UploadFiles(const COAScannerElement* album, const std::vector<std::string>& files);
  const std::string& CacheFolder() const { return m_cacheFolder; }

  static int32_t GetKindByExtension(const std::string& path);
  static bool IsKindAccepted(int32_t type, int32_t kind);

 protected:
  ~COAScanner() override;

 private:
  IZirAlbumService* m_pService = nullptr;
  bool m_bLoggedIn = false;
  std::unique_ptr<CKorvaZir> m_pZir;
  std::atomic<ULONG> m_refs{1};
  std::string m_cacheFolder;
};

class COAAbstractScanner : public IScanner {
 public:
  COAAbstractScanner(const OAEntryRecord* parent, IZirAlbumService* service, std::string cacheFolder,
                     std::string parentFolder, IScanner* parentScanner);
  ~COAAbstractScanner() override;
  IScannerResult* GetFirstResult() override;
  IScannerResult* GetNextResult() override;
  IScanner* CreateParentScanner() override;
  const OAEntryRecord& ParentRecord() const { return m_parent; }

 protected:
  // 1 when entries are ready.
  virtual int Fill() = 0;
  COAScannerElement* NewEntry();
  void Keep(COAScannerElement* entry, const OAEntryRecord& record);
  void DropWaiting();

  OAEntryRecord m_parent;
  IZirAlbumService* m_pService = nullptr;
  std::string m_cacheFolder;
  std::string m_parentFolder;
  std::list<COAScannerElement*> m_waiting;
  IScanner* m_pParentScanner = nullptr;
};

class COABaseScanner : public COAAbstractScanner {
 public:
  using COAAbstractScanner::COAAbstractScanner;

 protected:
  int Fill() override;
};

class COAFolderScanner : public COAAbstractScanner {
 public:
  using COAAbstractScanner::COAAbstractScanner;

 protected:
  int Fill() override;
};

class COAAlbumScanner : public COAAbstractScanner {
 public:
  using COAAbstractScanner::COAAbstractScanner;

 protected:
  int Fill() override;
};

class COAScannerElement : public IScannerResult, public IFileResultBase {
 public:
  COAScannerElement(IZirAlbumService* service, IScanner* scanner, const OAEntryRecord& parent,
                    std::string parentFolder, std::string cacheFolder);
  ~COAScannerElement() override;

  void SetRecord(const OAEntryRecord& record);
  const OAEntryRecord& Record() const { return m_record; }
  const OAEntryRecord& ParentRecord() const { return m_parent; }
  const std::string& LocalPath() const { return m_localPath; }
  bool HasValidLocalCopy() const { return m_bLocalValid; }

  // IScannerResult
  IScanner* CreateScanner() override;
  const char* GetName() override { return m_name.c_str(); }
  CJX_DIB* CreateImage() override;
  // IFileResultBase
  bool GetFileSize(uint64_t* size) override;
  void GetFullPath(std::string* path) override;
  void GetLastWriteTime(FILETIME* time) override;
  bool IsCDROMDrive() override { return false; }
  bool IsDirectory() override;
  bool IsFile() override;
  bool IsFixedDrive() override { return true; }
  bool IsNetworkDrive() override { return true; }
  bool IsRemovableDrive() override { return true; }
  bool IsKind6() override { return true; }
  // Fetches the local copy first when there is none.
  bool IsAvailable() override { return IsAvailableFetch(true); }
  bool GetComment(std::string*) override { return false; }
  bool GetTitle(std::string*) override { return false; }

  bool IsAvailableFetch(bool fetch) override;
  std::string GetRemoteFileName() const;
  std::string DownloadFile();
  std::string DownloadThumbnail();

 private:
  bool RefreshRecord();
  bool ParentHoldsFiles() const;

  std::string m_name;
  std::string m_localPath;
  std::string m_cacheFolder;
  std::string m_parentFolder;
  IZirAlbumService* m_pService = nullptr;
  OAEntryRecord m_record;
  bool m_bHasRecord = false;
  IScanner* m_pScanner = nullptr;
  OAEntryRecord m_parent;
  bool m_bLocalValid = false;
  bool m_bDownloading = false;
};

// The free bytes of a folder's drive; tests put in their own.
using OAFreeSpaceProbe = int64_t (*)(const char* folder);
OAFreeSpaceProbe SetAlbumFreeSpaceProbe(OAFreeSpaceProbe probe);
// The folder of the album's thumbnails: "cache" in the internet cache folder.
std::string GetAlbumCacheFolder();
// "My Online Album" in the download folder (the download folder itself when
// that cannot be made).
std::string GetAlbumMirrorFolder();

// The explorer's album location: one connection for the program, logged in
// on demand (the login dialog asks until a login succeeds or the user
// cancels). A new top-level scanner, or null without service or login.
IScanner* OpenAlbumRootScanner();
// The explorer's album operations on its one connection (false without a session).
bool IsAlbumSessionOpen();
bool CreateAlbumFolder(const char* name, IScannerResult* parent);
bool DeleteAlbumFile(IScannerResult* file);
bool UploadAlbumFiles(IScannerResult* album, const std::vector<std::string>& files);
// Logs out of the album (the explorer left it); the session's user name is forgotten.
void CloseAlbumSession();
// Logs out and drops the connection (program exit).
void CloseAlbumConnection();
