// The program's side of the album engine: one short-lived object per album,
// print or services operation. It loads the engine library, checks its
// version, reads the service information of its service mode, answers the
// engine's callbacks, queues the files of a transfer grouped into albums and
// runs the engine's operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/album/AlbumEngine.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PlayListEntry;

// Service modes.
constexpr int kZirModeAlbum = 0;
constexpr int kZirModePrint = 1;
constexpr int kZirModeServices = 2;
constexpr int kZirModeConfiguration = 5;

// Media type codes.
constexpr int kZirTypeNone = 0;
constexpr int kZirTypePicture = 1;
constexpr int kZirTypeMp3 = 2;
constexpr int kZirTypeWma = 3;
constexpr int kZirTypeWmv = 4;
constexpr int kZirTypeMovieVideo = 5;
constexpr int kZirTypeMovieAudio = 6;

// Strings of the connector.
constexpr int kIdsZirNotInstalled = 3835;
constexpr int kIdsZirWrongVersion = 3836;
constexpr int kIdsZirMyPictures = 3837;
constexpr int kIdsZirResourceLibrary = 4390;
constexpr int kIdsZirWmvAlbum = 5746;
constexpr int kIdsZirWmaAlbum = 5748;
constexpr int kIdsZirDownloads = 6358;
constexpr int kIdsZirMyOnlineAlbum = 6435;

// The window message that tells the main frame the services were updated.
constexpr UINT kZirServicesUpdatedMessage = 2069;

struct ZirMediaInfo {
  int64_t durationSeconds = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t reserved[2] = {};
  int32_t sampleRate = 0;
  int32_t frameRate = 0;
  int32_t reserved2 = 0;
  double aspectRatio = 0;
};

// The program option that draws uploaded pictures with their effects, and
// the kind bit of picture objects.
constexpr uint32_t kZirRenderOptionFlag = 0x800000;
constexpr uint32_t kZirPictureObjectKind = 0x2000;

// One queued file.
struct _TExtPicInfo {
  ProjektInfo* movie = nullptr;
  PlayListEntry* object = nullptr;
  std::string sourceFile;
  int32_t render = 0;
  int mediaType = kZirTypeNone;
  std::string uploadFile;
  std::string sideFile;
  std::string albumName;
  std::string fileName;
  ProjektInfo* pictureProject = nullptr;
  ZirMediaInfo mediaInfo;
};

struct _TMandatorInfo {
  BYTE record[kZirMenuBlockSize] = {};
};

// Copies a text out by the engine's rule: a null buffer asks for the size
// (length plus one); a smaller buffer gets the needed size and
// kZirBufferTooSmall.
HRESULT CopyTextOut(char* buffer, int* size, const char* text);
HRESULT CopyBytesOut(void* buffer, int* size, const void* data, int length);

class CKorvaZir : public IJxOFACB_Album,
                  public IJxOFACB_GetProductInfo,
                  public IJxOFACB_GetParentWindow,
                  public IJxOFACB_Log,
                  public IJxOFACB_GetDesiredLanguage,
                  public IJxOFACB_TervanisDownload,
                  public IJxOFACB_SelectResource,
                  public IJxOFACB_DataSink,
                  public IJxOFACB_GetIESize,
                  public IJxOFACB_Impersonation,
                  public IJxOFACB_ExportInfo,
                  public IJxOFACB_PodcastInfo {
 public:
  explicit CKorvaZir(int serviceMode);
  virtual ~CKorvaZir();
  CKorvaZir(const CKorvaZir&) = delete;
  CKorvaZir& operator=(const CKorvaZir&) = delete;

  bool IsAvailable() const { return m_pEngine != nullptr; }
  const std::string& ErrorText() const { return m_errorText; }
  IZirInstance* Engine() const { return m_pEngine; }
  bool IsMediaTypeSupported(int type) const;
  int ClassifyFile(const char* path, bool* unsupportedAudio, bool movieAsVideo) const;
  bool IsFileAccepted(const char* path, int* type) const;

  // The record's movie, object, source file and render flag.
  void AddFile(const _TExtPicInfo& record, bool movieAsVideo);
  void AddFileByPath(const char* path);
  // Bit 23 of the program's option word: uploaded pictures are drawn
  // through the video engine with their effects.
  static bool GetRenderOption();
  // An arrangement object's file, when it is uploadable: a picture's or an
  // MP3 file's.
  void AddObject(ProjektInfo* movie, PlayListEntry* object);
  const _TExtPicInfo* GetQueuedFile(int album, int position) const;
  int QueuedFileCount() const { return static_cast<int>(m_files.size()); }
  int AlbumGroupCount() const { return static_cast<int>(m_groups.size()); }

  HRESULT StartTransfer(int parameter);
  // Asks the engine in the object's mode with the parameter alone (the
  // availability probes); E_FAIL without engine, and nothing is shown.
  HRESULT ProbeRequest(int parameter);
  HRESULT UpdateServices(bool forced);
  HRESULT FetchMandators(std::vector<_TMandatorInfo>* list);
  HRESULT DownloadToMemory(const char* address, std::vector<BYTE>* buffer, HWND parent, bool visible);
  HRESULT ShowServicesConfiguration(HWND parent, int flag);
  HRESULT QueryLanguages(BYTE* list);
  HRESULT GetMenuInfo(BYTE* block) const;
  void SetBrowserSize(int width, int height) {
    m_browserWidth = width;
    m_browserHeight = height;
  }
  void SetExportInfo(int value) { m_exportInfo = value; }
  static bool ReadFileToMemory(const char* path, BYTE** data, int64_t* size);
  // The maker's product page ("WEB" "VDPURL") with the product path and the
  // program's version, in the desktop's browser.
  bool OpenProductPage();

  // IUnknown of every callback interface: the object's life is its owner's.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 0; }

  // IJxOFACB_Album
  HRESULT GetAlbumCount(int* count) override;
  HRESULT GetAlbumName(int album, char* buffer, int* size) override;
  HRESULT Reserved5(intptr_t, intptr_t, intptr_t) override { return E_FAIL; }
  HRESULT Reserved6(intptr_t, intptr_t) override { return S_OK; }
  HRESULT GetFileCount(int album, int* count) override;
  HRESULT GetFileProperty(int album, int file, int property, void* buffer, int* size) override;
  HRESULT PreparePicture(int album, int file, const ZirConversionSettings* settings,
                         ZirFileDataResult* result) override;
  HRESULT FreeFileData(void* data, intptr_t) override;
  HRESULT PrepareFile(int album, int file, const ZirConversionSettings* settings, ZirFileDataResult* result,
                      const char* name, const char* text) override;
  HRESULT GetUserInterface(void** ui) override;
  // IJxOFACB_GetProductInfo
  HRESULT GetProductInfo(BYTE* record) override;
  // IJxOFACB_GetParentWindow
  HRESULT GetParentWindow(HWND* window) override;
  // IJxOFACB_Log
  HRESULT GetLogLevel(int* level) override;
  HRESULT LogMessage(const char* text) override;
  // IJxOFACB_GetDesiredLanguage
  HRESULT AddDesiredLanguage(BYTE* list) override;
  // IJxOFACB_TervanisDownload
  HRESULT GetDownloadRequest(BYTE* request) override;
  HRESULT GetSettingsDownloadRequest(BYTE* request) override;
  // IJxOFACB_SelectResource
  HRESULT GetResourceLibraryName(char* buffer, int size) override;
  // IJxOFACB_DataSink
  HRESULT ResetData() override;
  HRESULT HasDataTarget() override;
  HRESULT WriteData(const BYTE* bytes, int length) override;
  // IJxOFACB_GetIESize
  HRESULT GetBrowserSize(int* width, int* height) override;
  // IJxOFACB_Impersonation
  HRESULT GetImpersonation(char* buffer, int size) override;
  HRESULT SetMandators(const BYTE* records, int count) override;
  // IJxOFACB_ExportInfo
  HRESULT GetExportInfo(int* value) override;
  // IJxOFACB_PodcastInfo
  HRESULT GetPodcastInfo(void*) override { return 1; }

  // The path the engine's download completion reported.
  const std::string& DownloadedFilePath() const { return m_downloadedFile; }
  static void OnDownloadComplete(const char* savedPath, void* context);
  void SetDownload(const char* address, const char* fileName) {
    m_downloadAddress = address ? address : "";
    m_downloadFileName = fileName ? fileName : "";
  }

 protected:
  _TExtPicInfo* FindFile(int album, int file);
  // The delivered bytes of a queued file, unchanged.
  HRESULT DeliverUnchanged(_TExtPicInfo* file, ZirFileDataResult* result);

 private:
  std::string m_errorText;
  int m_serviceMode = 0;
  IZirInstance* m_pEngine = nullptr;
  BYTE m_serviceInfo[kZirServiceInfoSize] = {};
  BYTE m_menuInfo[kZirServiceInfoSize] = {};
  std::vector<_TExtPicInfo> m_files;
  std::vector<std::vector<int>> m_groups;
  std::string m_downloadAddress;
  std::string m_downloadFileName;
  HWND m_parentOverride = nullptr;
  std::string m_downloadedFile;
  std::vector<BYTE>* m_pDataSink = nullptr;
  int m_browserWidth = 0;
  int m_browserHeight = 0;
  std::vector<_TMandatorInfo>* m_pMandators = nullptr;
  int m_exportInfo = 0;
};

// The engine library's instance (null when it is missing or gives none).
IZirInstance* CreateAlbumEngineInstance();
// Releases the instance that keeps the library loaded (program exit).
void ReleaseStaticAlbumEngine();

// Folders of the online services.
bool CreateFolderIfMissing(const std::string& path);
// "<base>/<name>/", made; empty when either step fails.
std::string MakeSubfolder(const std::string& base, const std::string& name);
// The downloads folder in the documents folder ("KORVA downloads"), made the
// program's download folder.
void EnsureDownloadsFolder();
// A folder named by the string below the download folder, made.
std::string GetDownloadSubfolder(int stringId);

// The online product path: "/video/pelli/std", "*" and the mandator, "#" and
// the partner when the redirect values give them.
std::string BuildOnlineProductPath();
// Opens an http or https address with the desktop's handler; any other text
// is refused.
bool OpenWebPage(const char* address);
