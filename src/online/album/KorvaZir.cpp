/*
 * Queues media files, groups them by album name and lets an engine from a loaded library transfer
 * them. Files are added first; a Run call then hands this object to the engine, which calls back
 * for names, properties, file bytes and download requests by group and position. Targets such as
 * the data sink and the mandator list are set just before Run and cleared after it, so their
 * callbacks work only during that operation. File bytes go out in malloc buffers that the engine
 * gives back through FreeFileData. Without a usable engine the operations fail, and the error text
 * says why.
 */
#include "online/album/KorvaZir.h"
#include "online/album/AlbumUpload.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ShellHelpers.h"
#include "core/system/ProgramVersion.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "core/memory/ProgramBase.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "export/vidx_segmenter/ExportSegmenter.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Lookups.h"
#include "online/http/Redirect.h"
#include "online/statistics/UsageSession.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Library.h"
#include "platform/win/Profile.h"
#include "project/names/FileType.h"
#include "records/Projekt.h"

namespace fs = std::filesystem;

namespace {

// The instance kept from the first connector to the program's end: it keeps
// the library loaded between operations.
IZirInstance* g_staticEngine = nullptr;
// The log category of the engine's messages.
int g_zirLogLevel = 1;


std::string KzLower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be in a signed char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The dot stays in the result, so "Photo.JPG" gives ".jpg" and comparisons must include it.
std::string KzExtension(const std::string& path) { return KzLower(fs::path(path).extension().string()); }

std::string KzString(int id, const char* fallback) {
  std::string text;
  return LoadResString(id, text) ? text : std::string(fallback);
}

// Writes text into a fixed field of a byte record. The room counts the closing zero, so a room of
// 128 keeps at most 127 characters; it must be at least 1, or the subtraction wraps around.
void KzCopyCut(BYTE* record, int offset, const std::string& text, size_t room) {
  size_t n = std::min(text.size(), room - 1);
  std::memcpy(record + offset, text.data(), n);
  record[offset + n] = 0;
}

// A folder of the same name does not count, because the mode must be that of a regular file.
bool KzFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The last folder name of a path.
std::string KzLastFolder(const std::string& path) {
  // "/photos/Summer/a.jpg" gives "Summer"; a bare file name has no parent and gives an empty text,
  // for which AddFile has a substitute.
  fs::path folder = fs::path(path).parent_path();
  std::string name = folder.filename().string();
  return name == "/" ? std::string() : name;
}

}  // namespace

// The engine asks twice: with a null buffer it learns the size, then it fetches the text. Sizes
// include the closing zero, so "abc" needs 4. A buffer that is too small stays untouched and the
// needed size is written back; a null text counts as an empty one.
HRESULT CopyTextOut(char* buffer, int* size, const char* text) {
  if (!size) return E_POINTER;
  const int needed = text ? static_cast<int>(std::strlen(text)) + 1 : 1;
  if (!buffer) {
    *size = needed;
    return S_OK;
  }
  if (*size < needed) {
    *size = needed;
    return kZirBufferTooSmall;
  }
  if (text)
    std::memcpy(buffer, text, static_cast<size_t>(needed));
  else
    buffer[0] = 0;
  return S_OK;
}

// Follows the same two-step protocol for binary values, but also writes the real length back on
// success, since bytes have no terminator to end them.
HRESULT CopyBytesOut(void* buffer, int* size, const void* data, int length) {
  if (!size || length < 0) return E_POINTER;
  if (!buffer) {
    *size = length;
    return S_OK;
  }
  if (*size < length) {
    *size = length;
    return kZirBufferTooSmall;
  }
  if (length > 0) std::memcpy(buffer, data, static_cast<size_t>(length));
  *size = length;
  return S_OK;
}

// Returns an instance whose one reference belongs to the caller, or null when the library, its
// entry or the instance itself is missing.
IZirInstance* CreateAlbumEngineInstance() {
  // The library lies in the program folder only (the platform's loader takes
  // no other folder); a library already loaded is used again.
  HMODULE module = LoadLibrary(kAlbumEngineLibrary);
  if (!module) return nullptr;
  auto create = reinterpret_cast<CreateZIRInstanceProc>(GetProcAddress(module, kAlbumEngineEntry));
  IZirInstance* instance = create ? create() : nullptr;
  // The instance keeps its own reference to the library's code; the static
  // instance holds the library for the process.
  if (!instance) FreeLibrary(module);
  return instance;
}

// Clearing the pointer makes a second call harmless and lets a later connector create the static
// instance anew.
void ReleaseStaticAlbumEngine() {
  if (g_staticEngine) g_staticEngine->Release();
  g_staticEngine = nullptr;
}

// Accepts the engine in three steps: service record, version, menu block. A failure at any of them
// releases the engine, so a non-null m_pEngine afterwards means all three succeeded.
CKorvaZir::CKorvaZir(int serviceMode) : m_serviceMode(serviceMode) {
  EnsureDownloadsFolder();
  if (!g_staticEngine) g_staticEngine = CreateAlbumEngineInstance();
  m_pEngine = CreateAlbumEngineInstance();
  auto release = [this] {
    if (m_pEngine) m_pEngine->Release();
    m_pEngine = nullptr;
  };
  if (m_pEngine) {
    IZirInformation* information = nullptr;
    if (m_pEngine->QueryInterface(IID_IZirInformation, reinterpret_cast<void**>(&information)) < 0 || !information) {
      release();
    } else {
      const BYTE* block = nullptr;
      if (information->GetServiceInfo(m_serviceMode, &block) >= 0 && block) {
        // The block begins with its own size in bytes. Clamping it to the member's size keeps a
        // longer record from overrunning m_serviceInfo and turns a negative size into 0.
        int32_t size = std::clamp(AlbumGet32(block, 0), 0, kZirServiceInfoSize);
        std::memcpy(m_serviceInfo, block, static_cast<size_t>(size));
      } else {
        release();
      }
      information->Release();
    }
  }
  if (m_pEngine) {
    BYTE version[kZirVersionRecordSize] = {};
    m_pEngine->GetVersion(version);
    int32_t v[4];
    for (int i = 0; i < 4; ++i) v[i] = AlbumGet32(version, kZirVersionMajorOffset + 4 * i);
    // The major number must be exactly 2 and the minor at least 1: 2.1 and 2.7 pass, 2.0 and 3.0
    // are refused.
    if (v[0] != 2 || v[1] < 1) {
      char text[512];
      // The resource text is itself the format, so a translation must keep its six %ld in this
      // order: four for the installed version, two for the required one.
      std::snprintf(text, sizeof text,
                    KzString(kIdsZirWrongVersion, "The installed version of KORVA Online Album cannot be used.\n\n"
                                                  "Installed version:\t%ld.%ld.%ld.%ld\nRequired version:\t%ld.%ld.x.x "
                                                  "or higher.")
                        .c_str(),
                    static_cast<long>(v[0]), static_cast<long>(v[1]), static_cast<long>(v[2]),
                    static_cast<long>(v[3]), 2L, 1L);
      m_errorText = text;
      release();
    }
  } else {
    // Reached when no instance could be made and also when the service record was refused above;
    // both give the same message.
    m_errorText = KzString(kIdsZirNotInstalled, "KORVA Online Album is not installed. ");
  }
  if (m_pEngine) {
    // The menu block is read after the version check, so an engine of the wrong version is never
    // asked for it.
    IZirInformation* information = nullptr;
    BYTE menu[kZirMenuBlockSize] = {};
    if (m_pEngine->QueryInterface(IID_IZirInformation, reinterpret_cast<void**>(&information)) >= 0 && information &&
        information->GetMenuBlock(menu) >= 0) {
      int32_t size = std::clamp(AlbumGet32(menu, 0), 0, kZirMenuBlockSize);
      std::memcpy(m_menuInfo, menu, static_cast<size_t>(size));
    } else {
      release();
    }
    if (information) information->Release();
  }
  // A failed menu query arrives here without a text; the texts set for a missing engine or a wrong
  // version are kept.
  if (!m_pEngine && m_errorText.empty()) m_errorText = KzString(kIdsZirNotInstalled, "KORVA Online Album is not installed. ");
}

// Gives back this connector's own instance; the static one stays, so the library is not unloaded
// and loaded again between operations.
CKorvaZir::~CKorvaZir() {
  if (m_pEngine) m_pEngine->Release();
  m_pEngine = nullptr;
}

bool CKorvaZir::IsMediaTypeSupported(int type) const {
  if (!m_pEngine) return false;
  // The count comes from the engine's record, so it is limited to the number of 4-byte codes that
  // fit behind the offset; the loop cannot read past the record.
  const int32_t count = std::clamp(AlbumGet32(m_serviceInfo, kZirServiceTypeCountOffset), 0,
                                   (kZirServiceInfoSize - kZirServiceTypesOffset) / 4);
  for (int i = 0; i < count; ++i)
    if (AlbumGet32(m_serviceInfo, kZirServiceTypesOffset + 4 * i) == type) return true;
  return false;
}

// The extension decides first for the three sound and video formats, then the program's own file
// type, then the picture's content. A movie counts as video or sound as the caller asks.
int CKorvaZir::ClassifyFile(const char* path, bool* unsupportedAudio, bool movieAsVideo) const {
  if (!path || !*path) return kZirTypeNone;
  const std::string ext = KzExtension(path);
  if (ext == ".mp3") return kZirTypeMp3;
  if (ext == ".wmv") return kZirTypeWmv;
  if (ext == ".wma") return kZirTypeWma;
  CFileType type(path);
  if (type.GetType() == 100) return movieAsVideo ? kZirTypeMovieVideo : kZirTypeMovieAudio;
  if (type.GetType() == 51) return kZirTypePicture;
  // Before the import modules are up the file's content still says whether
  // it is a picture.
  if (type.GetType() == 0 && !QImageReader::imageFormat(QString::fromStdString(path)).isEmpty()) return kZirTypePicture;
  // Other sound files are no album media; the caller may explain why.
  static const char* const kSound[] = {".wav", ".ogg", ".flac", ".aac", ".m4a", ".aif", ".aiff"};
  // The flag is only ever raised, never cleared, so one variable can collect the answer over many
  // files; the caller must start it at false.
  if (unsupportedAudio)
    for (const char* s : kSound)
      if (ext == s) *unsupportedAudio = true;
  return kZirTypeNone;
}

// The type is written even when the service refuses it, so a caller can tell an unsupported kind
// from an unknown file. Movies are judged as video.
bool CKorvaZir::IsFileAccepted(const char* path, int* type) const {
  int code = ClassifyFile(path, nullptr, true);
  if (type) *type = code;
  return code != kZirTypeNone && IsMediaTypeSupported(code);
}

// Objects that cannot be uploaded, or whose source has no path, are skipped without a message; the
// caller sees that only in what is queued.
void CKorvaZir::AddObject(ProjektInfo* movie, PlayListEntry* object) {
  if (!IsUploadableObject(movie, object, nullptr)) return;
  char path[kProjektPathSize] = {};
  GetMediaProjektPath(object->ple_SourceProjekt, path, sizeof(path));
  // The source path is a fallback, used when the media path comes back empty.
  if (!path[0]) GetProjektSourcePath(object->ple_SourceProjekt, path, sizeof(path));
  if (!path[0]) return;
  _TExtPicInfo record;
  record.movie = movie;
  record.object = object;
  record.sourceFile = path;
  // A picture with effects goes as the movie shows it.
  if (movie && GetRenderOption() && (ObjectKind(object) & kZirPictureObjectKind) &&
      CheckPictureObjectEffects(movie, object, object->ple_StartZeit, object->ple_EndZeit, true) != EFFECT_KIND_NONE)
    record.render = 1;
  AddFile(record, true);
}

bool CKorvaZir::GetRenderOption() { return (InitialSettings.flags & kZirRenderOptionFlag) != 0; }

// Takes over just the movie, object, source path and render mark; the other fields are derived
// here, so whatever the caller put into them is ignored. An empty path or an unknown kind queues
// nothing.
void CKorvaZir::AddFile(const _TExtPicInfo& record, bool movieAsVideo) {
  _TExtPicInfo file;
  file.movie = record.movie;
  file.object = record.object;
  file.sourceFile = record.sourceFile;
  file.render = record.render;
  file.uploadFile = record.sourceFile;
  if (file.uploadFile.empty()) return;
  file.mediaType = ClassifyFile(file.uploadFile.c_str(), nullptr, movieAsVideo);
  // The movie's own file is the movie, exported when the engine asks for it.
  if (file.movie && !file.object && file.movie->pi_FileName[0] &&
      fs::path(file.uploadFile).filename() == file.movie->pi_FileName)
    file.mediaType = movieAsVideo ? kZirTypeMovieVideo : kZirTypeMovieAudio;
  if (file.mediaType == kZirTypeNone) return;
  if (file.mediaType == kZirTypePicture) {
    // The settings lie beside the picture under the same name: beach.jpg looks for beach.jpx.
    // GetFileProperty later reads the description from there.
    std::string side = fs::path(file.uploadFile).replace_extension(".jpx").string();
    if (KzFileExists(side)) file.sideFile = side;
  }
  file.fileName = fs::path(file.uploadFile).filename().string();
  // A movie's title names the album; files without a movie are sorted by the folder they lie in.
  if (file.movie && file.movie->pi_FileName[0])
    file.albumName = fs::path(file.movie->pi_FileName).stem().string();
  else
    file.albumName = KzLastFolder(file.uploadFile);
  if (file.albumName.empty()) file.albumName = KzString(kIdsZirMyPictures, "My pictures");
  // Windows Media files override the name found so far, so those from different folders or movies
  // still share one album per kind.
  if (file.mediaType == kZirTypeWma) file.albumName = KzString(kIdsZirWmaAlbum, "My music");
  if (file.mediaType == kZirTypeWmv) file.albumName = KzString(kIdsZirWmvAlbum, "My videos");
  m_files.push_back(file);
  // Groups hold indexes into m_files instead of pointers, because indexes stay right while the
  // queue grows.
  const int index = static_cast<int>(m_files.size()) - 1;
  bool matched = false;
  for (auto& group : m_groups) {
    // The comparison ignores case, so "Summer" and "summer" become one album under the spelling
    // that came first.
    if (!group.empty() && strcasecmp(m_files[group.front()].albumName.c_str(), file.albumName.c_str()) == 0) {
      group.push_back(index);
      matched = true;
    }
  }
  if (!matched) m_groups.push_back({index});
}

// A null path becomes an empty one, which AddFile drops. The render mark follows the option alone,
// since there is no movie object whose effects could be checked.
void CKorvaZir::AddFileByPath(const char* path) {
  _TExtPicInfo record;
  record.sourceFile = path ? path : "";
  record.render = GetRenderOption() ? 1 : 0;
  AddFile(record, true);
}

// The position counts inside the group, not in m_files: with groups {0, 2} and {1}, album 0
// position 1 is m_files[2]. Indexes come from the engine, so anything out of range gives null.
const _TExtPicInfo* CKorvaZir::GetQueuedFile(int album, int position) const {
  if (album < 0 || album >= static_cast<int>(m_groups.size())) return nullptr;
  const auto& group = m_groups[album];
  if (position < 0 || position >= static_cast<int>(group.size())) return nullptr;
  return &m_files[group[position]];
}

// Reuses the range checks of the const version; dropping const is allowed because this method is
// itself called on a non-const connector.
_TExtPicInfo* CKorvaZir::FindFile(int album, int file) { return const_cast<_TExtPicInfo*>(GetQueuedFile(album, file)); }

// The queue must be complete before this call, because the engine reads it through the callbacks
// while Run is working.
HRESULT CKorvaZir::StartTransfer(int parameter) {
  int n = 0;
  for (const auto& group : m_groups) n += static_cast<int>(group.size());
  if (!m_pEngine) {
    if (!m_errorText.empty()) ShowMessage(m_errorText.c_str());
    return E_FAIL;
  }
  // The counters rise by the number of queued files before the engine runs, so cancelled and
  // failed transfers are counted too.
  if (m_serviceMode == kZirModeAlbum) RaiseUsageCounter("ZIRExports", n);
  if (m_serviceMode == kZirModePrint) RaiseUsageCounter("ODEExports", n);
  HRESULT r = m_pEngine->Run(static_cast<IJxOFACB_Album*>(this), m_serviceMode, parameter);
  // A cancelled transfer also leads to an update check, while other failures do not. The check is
  // unforced, so the stored times decide whether anything is fetched.
  if (m_serviceMode == kZirModeAlbum && (r >= 0 || r == kZirCancelled)) UpdateServices(false);
  return r;
}

// Runs the engine like StartTransfer, but without messages, usage counters or a services update,
// which suits a silent question.
HRESULT CKorvaZir::ProbeRequest(int parameter) {
  if (!m_pEngine) return E_FAIL;
  return m_pEngine->Run(static_cast<IJxOFACB_Album*>(this), m_serviceMode, parameter);
}

// Returns 1 when no update is due; that is not negative, so callers do not take it for a failure.
HRESULT CKorvaZir::UpdateServices(bool forced) {
  if (!m_pEngine) return E_FAIL;
  const long failedWait = ReadProgramIniInt("Services", "UpdateTimeFailed", 300);
  const long okWait = ReadProgramIniInt("Services", "UpdateTimeOk", 43200);
  const long lastOk = ReadProgramIniInt("Services", "LastUpdateOk", 0);
  const long lastFailed = ReadProgramIniInt("Services", "LastUpdateFailed", 0);
  const long now = static_cast<long>(time(nullptr));
  HRESULT r = 1;
  // Times are in seconds and both waits must be over. With the defaults, a success 10 hours ago
  // (36000) blocks the update; after 13 hours (46800) it runs, unless an attempt failed within the
  // last 300 seconds.
  if (forced || (now - lastOk > okWait && now - lastFailed > failedWait)) {
    // The probe comes first. If it fails, the method leaves before either time is written, so the
    // waits are not restarted.
    r = m_pEngine->Run(static_cast<IJxOFACB_Album*>(this), kZirRunServicesUpdate, kZirProbeParameter);
    if (r < 0) return r;
    r = m_pEngine->Run(static_cast<IJxOFACB_Album*>(this), kZirRunServicesUpdate, 0);
    WriteProgramIniInt("Services", r >= 0 ? "LastUpdateOk" : "LastUpdateFailed", static_cast<int>(now));
  }
  // Posted even when no update was due, but not after a failed probe. PostMessage does not wait,
  // so the main window handles it later.
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) PostMessage(main->m_hWnd, kZirServicesUpdatedMessage, 0, 0);
  return r;
}

// The engine delivers the records by calling SetMandators during Run. The pointer is cleared
// afterwards, so a late call cannot write into a list that may be gone.
HRESULT CKorvaZir::FetchMandators(std::vector<_TMandatorInfo>* list) {
  if (!m_pEngine) {
    if (!m_errorText.empty()) ShowMessage(m_errorText.c_str());
    return E_FAIL;
  }
  m_pMandators = list;
  HRESULT r = m_pEngine->Run(static_cast<IJxOFACB_Album*>(this), m_serviceMode, kZirMandatorParameter);
  m_pMandators = nullptr;
  return r;
}

// The bytes arrive through WriteData while Run is working. After a failure the buffer can hold the
// part received so far, so the result must be checked before it is used.
HRESULT CKorvaZir::DownloadToMemory(const char* address, std::vector<BYTE>* buffer, HWND parent, bool visible) {
  if (!m_pEngine || !buffer) return E_FAIL;
  buffer->clear();
  m_pDataSink = buffer;
  m_downloadAddress = address ? address : "";
  // This name also supplies the extension and the filter that GetDownloadRequest reports.
  m_downloadFileName = "result.xml";
  m_downloadedFile.clear();
  if (parent) m_parentOverride = parent;
  HRESULT r = m_pEngine->Run(static_cast<IJxOFACB_Album*>(this), kZirRunDownloadToMemory, visible ? 7 : 6);
  m_parentOverride = nullptr;
  m_pDataSink = nullptr;
  return r;
}

// A null parent is allowed: GetParentWindow then falls back to the main window.
HRESULT CKorvaZir::ShowServicesConfiguration(HWND parent, int flag) {
  if (!m_pEngine) return E_FAIL;
  m_downloadedFile.clear();
  m_parentOverride = parent;
  HRESULT r = m_pEngine->Run(static_cast<IJxOFACB_Album*>(this), kZirRunConfiguration, flag);
  m_parentOverride = nullptr;
  return r;
}

// Without an engine or a list the answer is 1, which passes a test for negative values; a caller
// must also look at the count in the list.
HRESULT CKorvaZir::QueryLanguages(BYTE* list) {
  if (!m_pEngine || !list) return 1;
  return m_pEngine->GetLanguages(static_cast<IJxOFACB_Album*>(this), list);
}

HRESULT CKorvaZir::GetMenuInfo(BYTE* block) const {
  // The leading size serves as the mark of validity: a block that was kept shorter than full size,
  // or never filled, is refused instead of being copied with gaps.
  if (!block || AlbumGet32(m_menuInfo, 0) != kZirMenuBlockSize) return E_FAIL;
  std::memcpy(block, m_menuInfo, kZirMenuBlockSize);
  return S_OK;
}

// On success the caller owns a malloc buffer and must release it with free. The outputs are
// cleared before any check, so after a failure there is nothing to free.
bool CKorvaZir::ReadFileToMemory(const char* path, BYTE** data, int64_t* size) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  if (!path || !data || !size) return false;
  // Opening at the end lets tellg give the length at once; the position has to go back to 0 before
  // reading.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff length = in.tellg();
  if (length < 0) return false;
  // An empty file still gets one byte, because malloc(0) may return null and would look like a
  // lack of memory. The reported size stays 0.
  BYTE* buffer = static_cast<BYTE*>(std::malloc(length > 0 ? static_cast<size_t>(length) : 1));
  if (!buffer) return false;
  in.seekg(0);
  if (length > 0 && !in.read(reinterpret_cast<char*>(buffer), length)) {
    std::free(buffer);
    return false;
  }
  *data = buffer;
  *size = length;
  return true;
}

bool CKorvaZir::OpenProductPage() {
  const std::string page = ReadConfigFileString(kConfigInstallOverridden, "WEB", "VDPURL", "https://www.korva.invalid/");
  BYTE record[kZirVersionRecordSize] = {};
  if (GetProductInfo(record) != S_OK) return false;
  char address[2048];
  // Reads the record that GetProductInfo filled: the product path as text from byte 0, then the
  // four version numbers at 128, 132, 136 and 140.
  std::snprintf(address, sizeof address, "%s?prodid=%s&version=%ld.%ld.%ld.%ld", page.c_str(),
                reinterpret_cast<const char*>(record), static_cast<long>(AlbumGet32(record, 128)),
                static_cast<long>(AlbumGet32(record, 132)), static_cast<long>(AlbumGet32(record, 136)),
                static_cast<long>(AlbumGet32(record, 140)));
  return OpenWebPage(address);
}

// Each cast selects that interface's own base inside the object. With several bases these
// addresses differ, so handing out a plain this would give the engine the wrong function table. A
// new callback interface must be added to this chain to be found.
HRESULT CKorvaZir::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IJxOFACB_Album)) *object = static_cast<IJxOFACB_Album*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_GetProductInfo)) *object = static_cast<IJxOFACB_GetProductInfo*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_GetParentWindow)) *object = static_cast<IJxOFACB_GetParentWindow*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_Log)) *object = static_cast<IJxOFACB_Log*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_GetDesiredLanguage)) *object = static_cast<IJxOFACB_GetDesiredLanguage*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_TervanisDownload)) *object = static_cast<IJxOFACB_TervanisDownload*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_SelectResource)) *object = static_cast<IJxOFACB_SelectResource*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_DataSink)) *object = static_cast<IJxOFACB_DataSink*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_GetIESize)) *object = static_cast<IJxOFACB_GetIESize*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_Impersonation)) *object = static_cast<IJxOFACB_Impersonation*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_ExportInfo)) *object = static_cast<IJxOFACB_ExportInfo*>(this);
  else if (IsEqualIID(iid, IID_IJxOFACB_PodcastInfo)) *object = static_cast<IJxOFACB_PodcastInfo*>(this);
  return *object ? S_OK : E_NOINTERFACE;
}

HRESULT CKorvaZir::GetAlbumCount(int* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int>(m_groups.size());
  return S_OK;
}

// All files of a group share one name apart from case, so the first one speaks for the album.
HRESULT CKorvaZir::GetAlbumName(int album, char* buffer, int* size) {
  const _TExtPicInfo* first = GetQueuedFile(album, 0);
  if (!first) return E_INVALIDARG;
  return CopyTextOut(buffer, size, first->albumName.c_str());
}

HRESULT CKorvaZir::GetFileCount(int album, int* count) {
  if (!count) return E_POINTER;
  if (album < 0 || album >= static_cast<int>(m_groups.size())) return E_INVALIDARG;
  *count = static_cast<int>(m_groups[album].size());
  return S_OK;
}

// Values go out through CopyTextOut or CopyBytesOut, so a null buffer asks for the size here too.
// A property the file does not have gives E_FAIL, an index outside the queue E_INVALIDARG.
HRESULT CKorvaZir::GetFileProperty(int album, int file, int property, void* buffer, int* size) {
  _TExtPicInfo* m = FindFile(album, file);
  if (!m) return E_INVALIDARG;
  struct stat st {};
  switch (property) {
    case kZirPropertyName:
    case kZirPropertyName2:
      return CopyTextOut(static_cast<char*>(buffer), size, m->fileName.c_str());
    case kZirPropertyPath:
      return CopyTextOut(static_cast<char*>(buffer), size, m->uploadFile.c_str());
    case kZirPropertyTime: {
      if (stat(m->uploadFile.c_str(), &st) != 0) return E_FAIL;
      // Converts Unix seconds into the Windows file time, which counts 100-nanosecond steps from
      // 1601; 11644473600 seconds lie between both starts. A time of 0 becomes 116444736000000000.
      int64_t filetime = (static_cast<int64_t>(st.st_mtime) + 11644473600LL) * 10000000LL;
      return CopyBytesOut(buffer, size, &filetime, 8);
    }
    case kZirPropertySize: {
      if (stat(m->uploadFile.c_str(), &st) != 0) return E_FAIL;
      int64_t bytes = st.st_size;
      return CopyBytesOut(buffer, size, &bytes, 8);
    }
    case kZirPropertyBitmapHeader: {
      if (m->mediaType != kZirTypePicture) return E_FAIL;
      // The reader takes the size from the file's header, so the picture need not be decoded for
      // this question.
      QImageReader reader(QString::fromStdString(m->uploadFile));
      QSize pictureSize = reader.size();
      // Laid out as a Windows BITMAPINFOHEADER: its size, width and height, then one plane and 24
      // bits per pixel. The last two are 16-bit fields whose high bytes stay 0 from the
      // initialization.
      BYTE header[40] = {};
      AlbumPut32(header, 0, 40);
      AlbumPut32(header, 4, pictureSize.width());
      AlbumPut32(header, 8, pictureSize.height());
      header[12] = 1;
      header[14] = 24;
      return CopyBytesOut(buffer, size, header, 40);
    }
    case kZirPropertyDescription: {
      if (m->sideFile.empty()) return E_FAIL;
      // Holds 1024 characters and the closing zero; a longer comment is cut. A missing or empty
      // comment is reported as a failure, not as an empty text.
      char comment[1025] = {};
      GetPrivateProfileString("Description", "Comment", "", comment, sizeof comment, m->sideFile.c_str());
      if (!comment[0]) return E_FAIL;
      return CopyTextOut(static_cast<char*>(buffer), size, comment);
    }
    case kZirPropertyType: {
      int32_t type = m->mediaType;
      return CopyBytesOut(buffer, size, &type, 4);
    }
    case kZirPropertyMediaInfo: {
      // A movie kind has media data only with its movie. The other kinds are tested as a range, so
      // this depends on the numeric order of the type codes.
      if (m->mediaType == kZirTypeMovieVideo || m->mediaType == kZirTypeMovieAudio) {
        if (!m->movie) return E_FAIL;
      } else if (m->mediaType < kZirTypeMp3 || m->mediaType > kZirTypeWmv) {
        return E_FAIL;
      }
      return CopyBytesOut(buffer, size, &m->mediaInfo, static_cast<int>(sizeof m->mediaInfo));
    }
    default:
      return E_FAIL;
  }
}

// Hands over the file's own bytes. The buffer passes to the result and is later released by
// FreeFileData.
HRESULT CKorvaZir::DeliverUnchanged(_TExtPicInfo* file, ZirFileDataResult* result) {
  BYTE* data = nullptr;
  int64_t size = 0;
  if (!ReadFileToMemory(file->uploadFile.c_str(), &data, &size)) return E_FAIL;
  result->data = data;
  result->dataSize = size;
  if (file->mediaType == kZirTypePicture) {
    QImageReader reader(QString::fromStdString(file->uploadFile));
    QSize pictureSize = reader.size();
    // A picture whose size cannot be read is refused; the buffer is freed and the result cleared,
    // so the engine gets no dangling pointer.
    if (pictureSize.isEmpty()) {
      std::free(data);
      result->data = nullptr;
      result->dataSize = 0;
      return E_FAIL;
    }
    result->width = pictureSize.width();
    result->height = pictureSize.height();
  } else {
    // Sound and video take their size from the queued media data, since no picture reader could
    // supply it.
    result->width = file->mediaInfo.width;
    result->height = file->mediaInfo.height;
  }
  return S_OK;
}

// A limit of 0 or less leaves that side open; with both open, the first encoding at the asked
// quality is kept. On success the caller owns the malloc buffer.
HRESULT EncodeJpegToMemory(const QImage& picture, int quality, int minBytes, int maxBytes, BYTE** data,
                           int64_t* size) {
  if (!data || !size || picture.isNull()) return E_FAIL;
  QByteArray bytes;
  int low = 1, high = 100, q = std::clamp(quality, 1, 100);
  // A window of byte sizes: a short search over the quality, at most seven
  // encodings, the last one kept.
  for (int step = 0; step < 7; ++step) {
    bytes.clear();
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (!picture.save(&out, "JPEG", q)) return E_FAIL;
    const bool tooSmall = minBytes > 0 && bytes.size() < minBytes;
    const bool tooLarge = maxBytes > 0 && bytes.size() > maxBytes;
    if (!tooSmall && !tooLarge) break;
    // Halves the remaining range. Starting at 85 and too large, high becomes 84 and the next try
    // is 42; if that is too small, low becomes 43 and 63 follows. When the range runs out, the
    // last encoding is kept even if it misses the window.
    if (tooLarge) high = q - 1; else low = q + 1;
    if (low > high) break;
    q = (low + high) / 2;
  }
  // The bytes are copied out of the QByteArray because the array frees its own memory on return,
  // while the engine's release goes through free.
  BYTE* buffer = static_cast<BYTE*>(std::malloc(static_cast<size_t>(bytes.size())));
  if (!buffer) return E_OUTOFMEMORY;
  std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
  *data = buffer;
  *size = bytes.size();
  return S_OK;
}

// Sorts out the cases that need no new picture first, then works out limits and a scale, draws or
// scales, and encodes as JPEG. The result is filled at the very end, so a failed encoding leaves
// it as it was.
HRESULT CKorvaZir::PreparePicture(int album, int file, const ZirConversionSettings* settings,
                                  ZirFileDataResult* result) {
  _TExtPicInfo* m = FindFile(album, file);
  if (!m || !settings || !result) return E_INVALIDARG;
  // A movie to go as video, or a Windows Media file, is asked for as a still picture.
  if ((m->mediaType == kZirTypeWmv || m->mediaType == kZirTypeMovieVideo) && settings->kind == 1)
    return PrepareStillPicture(m, settings, result);
  // Past this line the file is a picture that is wanted as one; everything else goes out with its
  // own bytes.
  if (m->mediaType != kZirTypePicture || settings->kind != 1) return DeliverUnchanged(m, result);
  // A picture to be rendered is drawn through the video engine as it shows;
  // the others are read from their files.
  std::unique_ptr<CZirPictureRender> render;
  QByteArray format;
  QImage picture;
  int sourceWidth = 0, sourceHeight = 0;
  if (m->render) {
    render = std::make_unique<CZirPictureRender>(m);
    // A rendered picture reports the size at which it shows. That is 0 by 0 when there is no
    // picture object, and the size check below then ends the call.
    const SIZE shown = render->SourceSize();
    sourceWidth = shown.cx, sourceHeight = shown.cy;
  } else {
    QImageReader reader(QString::fromStdString(m->uploadFile));
    format = reader.format();
    picture = reader.read();
    if (picture.isNull()) return E_FAIL;
    sourceWidth = picture.width(), sourceHeight = picture.height();
  }
  if (sourceWidth <= 0 || sourceHeight <= 0) return E_FAIL;
  // A quality above 99 without a size class means the original is wanted. A picture to be rendered
  // is excluded, because its file lacks the effects.
  if (settings->jpegQuality > 99 && !m->render && settings->sizeClass < 1) return DeliverUnchanged(m, result);
  if (settings->jpegQuality < 1 && !m->render && settings->sizeClass == 3 && KzExtension(m->uploadFile) == ".jpg")
    return DeliverUnchanged(m, result);
  // The limits start at the source's own size, so a side without a limit does not shrink the
  // picture.
  int limitWidth = sourceWidth, limitHeight = sourceHeight;
  if (settings->sizeClass == 1) {
    if (settings->maxWidth <= 0) limitWidth = 120;
    if (settings->maxHeight <= 0) limitHeight = 120;
  } else if (settings->sizeClass == 2) {
    if (settings->maxWidth <= 0) limitWidth = 800;
    if (settings->maxHeight <= 0) limitHeight = 600;
  }
  // A maximum counts only when the source reaches it: with a maximum of 1024 a source 800 wide
  // keeps its limit of 800 and is not enlarged.
  if (settings->maxWidth > 0 && sourceWidth >= settings->maxWidth) limitWidth = settings->maxWidth;
  if (settings->maxHeight > 0 && sourceHeight >= settings->maxHeight) limitHeight = settings->maxHeight;
  const int minWidth = settings->minWidth > 0 ? settings->minWidth : 1;
  const int minHeight = settings->minHeight > 0 ? settings->minHeight : 1;
  const int quality = settings->jpegQuality > 0 ? std::min(settings->jpegQuality, 100) : 85;
  // The format was read from the content, not the extension, and stays empty for a rendered
  // picture.
  const bool jpeg = format == "jpeg" || format == "jpg";
  // A JPEG that already lies within all limits goes out as it is, which spares it the loss of a
  // second encoding. The asked quality and the byte window are not consulted in this case.
  if (jpeg && !m->render && sourceWidth >= minWidth && sourceHeight >= minHeight && sourceWidth <= limitWidth &&
      sourceHeight <= limitHeight)
    return DeliverUnchanged(m, result);
  // The smaller ratio wins so that both sides fit: 4000 by 3000 within 800 by 600 gives 0.2.
  double s = std::min(static_cast<double>(limitHeight) / sourceHeight, static_cast<double>(limitWidth) / sourceWidth);
  const double m0 = std::max(static_cast<double>(minWidth) / sourceWidth, static_cast<double>(minHeight) / sourceHeight);
  // When the limits and the minimum size contradict each other, the scale halfway between is
  // taken. A 1000 by 100 picture with a width limit of 800 and a minimum height of 100 has 0.8
  // against 1.0, so 0.9 gives 900 by 90.
  if (s < m0) s = (s + m0) / 2;
  const int newHeight = std::max(1, static_cast<int>(std::lround(sourceHeight * s)));
  // The width is rounded to a multiple of four and is at least 4: 1023 at scale 0.5 becomes 512.
  // The height needs no such step and is at least 1.
  const int newWidth = std::max(4, static_cast<int>(std::lround(sourceWidth * s / 4.0)) * 4);
  // The aspect ratio is ignored in scaling because both sides are already worked out; keeping it
  // would undo the rounding of the width.
  const QImage scaled = render ? render->Render(newWidth, newHeight)
                               : picture.convertToFormat(QImage::Format_RGB888)
                                     .scaled(newWidth, newHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (scaled.isNull()) return E_OUTOFMEMORY;
  BYTE* data = nullptr;
  int64_t size = 0;
  HRESULT r = EncodeJpegToMemory(scaled, quality, settings->minJpegBytes, settings->maxJpegBytes, &data, &size);
  if (r < 0) return r;
  result->data = data;
  result->dataSize = size;
  result->width = newWidth;
  result->height = newHeight;
  return S_OK;
}

// Counterpart of the buffers made in DeliverUnchanged and EncodeJpegToMemory. Whatever is handed
// over as file data must come from malloc, or this call breaks.
HRESULT CKorvaZir::FreeFileData(void* data, intptr_t) {
  std::free(data);
  return S_OK;
}

// Chooses the way a file goes out by its type and the asked kind. The name and the text may be
// empty but not null.
HRESULT CKorvaZir::PrepareFile(int album, int file, const ZirConversionSettings* settings, ZirFileDataResult* result,
                               const char* name, const char* text) {
  _TExtPicInfo* m = FindFile(album, file);
  if (!m || !name || !text || !settings || !result) return E_INVALIDARG;
  // Kind 0 asks for the bytes as they are. A Windows Media video is turned into a still picture
  // for kind 1 alone; for other kinds it can go to the export below.
  if ((m->mediaType == kZirTypePicture && settings->kind != 0) || (m->mediaType == kZirTypeWmv && settings->kind == 1))
    return PreparePicture(album, file, settings, result);
  // An export needs at least one of the two texts to be filled; with both empty the file goes out
  // unchanged.
  if (settings->kind != 0 && (*name || *text)) {
    return ExportQueuedFileForUpload(m, settings, name, result);
  }
  return DeliverUnchanged(m, result);
}

HRESULT CKorvaZir::GetUserInterface(void** ui) {
  if (!ui) return E_FAIL;
  *ui = static_cast<IJXUserInterfaceCallback*>(GetGlobalUserInterface());
  return S_OK;
}

HRESULT CKorvaZir::GetProductInfo(BYTE* record) {
  if (!record) return E_POINTER;
  const std::string path = BuildOnlineProductPath();
  // The path occupies the first 128 bytes, closing zero included; the version numbers follow
  // directly behind it.
  KzCopyCut(record, 0, path, 128);
  int major = 0, minor = 0, third = 0, fourth = 0;
  // Parts missing from the version text keep their 0, so "17.2" is reported as 17.2.0.0.
  std::sscanf(GetProductVersion().c_str(), "%d.%d.%d.%d", &major, &minor, &third, &fourth);
  AlbumPut32(record, 128, major);
  AlbumPut32(record, 132, minor);
  AlbumPut32(record, 136, third);
  AlbumPut32(record, 140, fourth);
  return path.empty() ? 1 : S_OK;
}

// A window set for the current operation comes before the main window. If there is neither, the
// call fails with a null handle.
HRESULT CKorvaZir::GetParentWindow(HWND* window) {
  if (!window) return E_FAIL;
  *window = m_parentOverride;
  if (!*window)
    if (CWnd* main = AfxGetMainWnd()) *window = main->m_hWnd;
  return *window ? S_OK : E_FAIL;
}

HRESULT CKorvaZir::GetLogLevel(int* level) {
  if (!level) return E_POINTER;
  *level = g_zirLogLevel >= 5 ? 3 : g_zirLogLevel == 4 ? 2 : g_zirLogLevel >= 1 ? 1 : 0;
  return S_OK;
}

HRESULT CKorvaZir::LogMessage(const char* text) {
  // The message goes through "%s", because a percent sign in the engine's text would otherwise be
  // read as a format.
  LogPrintf(g_zirLogLevel, "%s", text ? text : "");
  return S_OK;
}

// The list holds 16 codes of 4 bytes and their number at byte 64. With 3 entries the new code goes
// to byte 12 and the number becomes 4; a full list stays unchanged and still counts as success.
HRESULT CKorvaZir::AddDesiredLanguage(BYTE* list) {
  if (!list) return E_POINTER;
  int32_t count = AlbumGet32(list, 64);
  if (count >= 0 && count < 16) {
    AlbumPut32(list, 4 * count, GetVersionInfoLanguage());
    AlbumPut32(list, 64, count + 1);
  }
  return S_OK;
}

// Static, because the request carries a plain function pointer; the context is the connector that
// GetDownloadRequest stored beside it, so it must still exist when the download ends.
void CKorvaZir::OnDownloadComplete(const char* savedPath, void* context) {
  if (auto* self = static_cast<CKorvaZir*>(context)) self->m_downloadedFile = savedPath ? savedPath : "";
}

// Answers only after DownloadToMemory has set the address and the file name; before that there is
// nothing to request.
HRESULT CKorvaZir::GetDownloadRequest(BYTE* request) {
  if (!request || m_downloadAddress.empty() || m_downloadFileName.empty()) return E_FAIL;
  KzCopyCut(request, kZirRequestAddress, m_downloadAddress, 1024);
  KzCopyCut(request, kZirRequestTarget, m_downloadFileName, 260);
  std::string ext = fs::path(m_downloadFileName).extension().string();
  // The record wants the extension without its dot: "result.xml" gives "xml", which also goes into
  // the filter below.
  if (!ext.empty()) ext.erase(0, 1);
  KzCopyCut(request, kZirRequestExtension, ext, 256);
  request[kZirRequestFlag] = 1;
  char filter[1024];
  std::snprintf(filter, sizeof filter, "OCL Files (*.%s)|*.%s|All files|*.*||", ext.c_str(), ext.c_str());
  KzCopyCut(request, kZirRequestFilter, filter, 1024);
  KzCopyCut(request, kZirRequestPattern, m_downloadFileName, 260);
  void (*completion)(const char*, void*) = &CKorvaZir::OnDownloadComplete;
  void* context = this;
  // The function pointer and its context lie directly behind each other in the record. They are
  // copied as bytes because a byte array gives no guarantee of pointer alignment.
  std::memcpy(request + kZirRequestCompletion, &completion, sizeof completion);
  std::memcpy(request + kZirRequestCompletion + sizeof completion, &context, sizeof context);
  return S_OK;
}

// Describes the download of the services' settings into setting.ini in the program's home folder.
// Unlike the other request it writes no completion function.
HRESULT CKorvaZir::GetSettingsDownloadRequest(BYTE* request) {
  if (!request) return E_FAIL;
  const std::string target = JxHomeDir() + "/setting.ini";
  std::string link;
  GetRedirectedSetting(&link, "WEB", "ServicesSettingLink", "", kRedirectBothFiles);
  BYTE languages[kZirLanguageListSize] = {};
  // Both tests are needed: QueryLanguages can return 1 without filling the list, and then the
  // zeroed count keeps the plain link. Only the first language is sent, as eight hex digits, so
  // 0x407 becomes 00000407.
  if (QueryLanguages(languages) >= 0 && AlbumGet32(languages, 64) >= 1) {
    char address[2200];
    std::snprintf(address, sizeof address, "%s?langid=%.8x&zir=%i&oed=%i&qdl=%i", link.c_str(),
                  static_cast<unsigned>(AlbumGet32(languages, 0)), 1, 1, 1);
    link = address;
  }
  KzCopyCut(request, kZirRequestAddress, link, 1024);
  request[kZirRequestFlag] = 0;
  KzCopyCut(request, kZirRequestTarget, target, 260);
  KzCopyCut(request, kZirRequestExtension, "ini", 256);
  KzCopyCut(request, kZirRequestPattern, "*.ini", 260);
  KzCopyCut(request, kZirRequestFilter, "KORVA Setting (*.txt)|*.xml|*.ini|All Files (*.*)|*.*||", 1024);
  return S_OK;
}

HRESULT CKorvaZir::GetResourceLibraryName(char* buffer, int size) {
  std::string name = KzString(kIdsZirResourceLibrary, "");
  // A missing name is no error: 1 says that there is no library to select, and it is reported
  // before the buffer is looked at.
  if (name.empty()) return 1;
  if (!buffer || size <= 0) return E_POINTER;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", name.c_str());
  return S_OK;
}

HRESULT CKorvaZir::ResetData() {
  if (!m_pDataSink) return E_FAIL;
  // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity of
  // an abandoned download.
  std::vector<BYTE>().swap(*m_pDataSink);
  return S_OK;
}

// True only while DownloadToMemory is running, since that is where the sink is set and cleared.
HRESULT CKorvaZir::HasDataTarget() { return m_pDataSink ? S_OK : E_FAIL; }

// Appends, so the pieces must come in order, and a restarted download has to call ResetData first.
// An empty piece is accepted even with a null pointer.
HRESULT CKorvaZir::WriteData(const BYTE* bytes, int length) {
  if (!m_pDataSink) return E_FAIL;
  if (length <= 0) return length == 0 ? S_OK : E_INVALIDARG;
  if (!bytes) return E_POINTER;
  m_pDataSink->insert(m_pDataSink->end(), bytes, bytes + length);
  return S_OK;
}

HRESULT CKorvaZir::GetBrowserSize(int* width, int* height) {
  // Both sides must be above 0; otherwise the outputs stay untouched and the engine gets no size.
  if (!width || !height || m_browserWidth <= 0 || m_browserHeight <= 0) return E_FAIL;
  *width = m_browserWidth;
  *height = m_browserHeight;
  return S_OK;
}

HRESULT CKorvaZir::GetImpersonation(char* buffer, int size) {
  // An empty or absent setting is answered with a failure, which tells the engine that no value is
  // configured.
  CString value = ReadProgramIniString("zir", "impersonate", "");
  if (!value.GetString()[0] || !buffer || size <= 0) return E_FAIL;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", value.GetString());
  return S_OK;
}

// Replaces the list that FetchMandators lent for this run. Outside such a run there is no list and
// the call fails; a count of 0 leaves the list empty.
HRESULT CKorvaZir::SetMandators(const BYTE* records, int count) {
  if (!m_pMandators) return E_FAIL;
  m_pMandators->clear();
  const BYTE* p = records;
  for (int i = 0; i < count && p; ++i) {
    int32_t size = AlbumGet32(p, 0);
    // A record must at least cover its own 4-byte size field. A size of 0 would keep the pointer
    // on the same record, and a negative one would move it backwards.
    if (size < 4) break;
    _TMandatorInfo info;
    std::memcpy(info.record, p, static_cast<size_t>(std::min(size, kZirMenuBlockSize)));
    // The stored copy always has full length, so its size field is set to that, whatever the
    // engine's record said.
    AlbumPut32(info.record, 0, kZirMenuBlockSize);
    m_pMandators->push_back(info);
    // Steps by the record's own size, not by the number of bytes copied, so records longer than
    // the copy do not shift the next one.
    p += size;
  }
  return S_OK;
}

HRESULT CKorvaZir::GetExportInfo(int* value) {
  if (!value) return E_POINTER;
  *value = m_exportInfo;
  return S_OK;
}

// Creates the last level only; the parent must already exist. The error code variants keep a file
// system problem from becoming an exception.
bool CreateFolderIfMissing(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  if (fs::is_directory(path, error)) return true;
  return fs::create_directory(path, error);
}

std::string MakeSubfolder(const std::string& base, const std::string& name) {
  // The name must be a single folder: a slash or ".." could lead outside the base, and an empty
  // name would mean the base itself. An empty result stands for failure.
  if (base.empty() || name.empty() || name.find('/') != std::string::npos || name == "..") return {};
  std::string folder = base;
  if (folder.back() != '/') folder += '/';
  if (!CreateFolderIfMissing(folder)) return {};
  // The closing slash is part of the result, so a file name can be appended directly.
  std::string sub = folder + name + "/";
  return CreateFolderIfMissing(sub) ? sub : std::string();
}

void EnsureDownloadsFolder() {
  std::string folder = MakeSubfolder(GetUserDocumentsFolder(), KzString(kIdsZirDownloads, "KORVA downloads"));
  // If the folder cannot be made, the download folder set earlier stays in force.
  if (!folder.empty()) SetDownloadFolder(folder.c_str());
}

// The main folder is set up first because the subfolder is built from the current download folder.
// A string without a text gives an empty name, which MakeSubfolder refuses.
std::string GetDownloadSubfolder(int stringId) {
  EnsureDownloadsFolder();
  const char* download = GetDownloadFolder();
  std::string base = download ? download : "";
  return MakeSubfolder(base, KzString(stringId, ""));
}

std::string BuildOnlineProductPath() {
  std::string path = "/video/pelli/std";
  std::string mandant, partner;
  GetRedirectedSetting(&mandant, "web", "zir_mandant", "", kRedirectDefaultsOnly);
  GetRedirectedSetting(&partner, "web", "zir_partner", "", kRedirectDefaultsOnly);
  // The marks tell the two optional parts apart: "abc" and "x" give "/video/pelli/std*abc#x", and
  // a missing part leaves out its mark too.
  if (!mandant.empty()) path += "*" + mandant;
  if (!partner.empty()) path += "#" + partner;
  return path;
}

// Mail addresses are refused although they are links, because a web page is meant here; the
// comparison ignores case, so "MAILTO:" is caught as well.
bool OpenWebPage(const char* address) {
  // The desktop's handler takes http and https addresses as one argument;
  // nothing is ever put together into a command line.
  if (!address || !IsOpenableWebAddress(address) || strncasecmp(address, "mailto:", 7) == 0) return false;
  return OpenWebLink(address);
}
