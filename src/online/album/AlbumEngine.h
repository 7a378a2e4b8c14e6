// The interfaces of the album engine library ("korvaofa"), loaded at run time
// from the program folder through its entry "CreateZIRInstance": the engine
// instance, its information interface, the album service, and the callback
// interfaces the program hands to it. Negative results mean failure. The
// record layouts below bind whatever library takes the engine's place.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

// The library's file in the program folder and its entry.
constexpr const char* kAlbumEngineLibrary = "korvaofa.so";
constexpr const char* kAlbumEngineEntry = "CreateZIRInstance";

// Results the engine and the program exchange.
constexpr HRESULT kZirCancelled = 1223;
constexpr HRESULT kZirBufferTooSmall = static_cast<HRESULT>(0xE1350000u);
constexpr HRESULT kTypeBufferTooSmall = static_cast<HRESULT>(0x80028016u);

// The version record: 272 bytes, the four numbers at 128, 132, 136, 140.
constexpr int kZirVersionRecordSize = 272;
constexpr int kZirVersionMajorOffset = 128;
// The language list: 16 identifiers, then their count.
constexpr int kZirLanguageListSize = 68;
// The service information: its size word, the accepted types' count at 265
// and the codes from 269.
constexpr int kZirServiceInfoSize = 525;
constexpr int kZirServiceTypeCountOffset = 265;
constexpr int kZirServiceTypesOffset = 269;
// The menu block: size word 516, two 256-byte texts at 4 and 260.
constexpr int kZirMenuBlockSize = 516;

// The album service's records (single-byte texts, zero-terminated).
constexpr int kAlbumFolderRecordSize = 313;
constexpr int kAlbumAlbumRecordSize = 357;
constexpr int kAlbumFileRecordSize = 475;
constexpr int kAlbumNameOffset = 4;          // folder and album name, file title
constexpr int kAlbumNameLimit = 30;          // characters of a folder's or album's name
constexpr int kAlbumTitleLimit = 100;        // characters of a file's title
constexpr int kAlbumIdOffset = 34;           // folder id, album id
constexpr int kFolderInfoOffset = 38;
constexpr int kFolderAlbumCountOffset = 309;
constexpr int kAlbumParentOffset = 38;       // an album's folder id
constexpr int kAlbumInfoOffset = 42;
constexpr int kAlbumKindsOffset = 297;       // ten accepted media types
constexpr int kAlbumKindCount = 10;
constexpr int kAlbumFileCountOffset = 353;
constexpr int kFileInfoOffset = 104;
constexpr int kFileIdOffset = 359;
constexpr int kFileKindOffset = 367;         // 1 JPEG, 2 MP3, 4 WMV, 6 FLV
constexpr int kFileTimeOffset = 371;         // FILETIME
constexpr int kFileSizeOffset = 379;         // 64-bit

// Reading and writing the records' fields at their byte offsets.
inline int32_t AlbumGet32(const BYTE* record, int offset) {
  int32_t value;
  std::memcpy(&value, record + offset, 4);
  return value;
}
inline int64_t AlbumGet64(const BYTE* record, int offset) {
  int64_t value;
  std::memcpy(&value, record + offset, 8);
  return value;
}
inline void AlbumPut32(BYTE* record, int offset, int32_t value) { std::memcpy(record + offset, &value, 4); }
inline void AlbumPut64(BYTE* record, int offset, int64_t value) { std::memcpy(record + offset, &value, 8); }
// A text of at most `limit` characters and its terminator.
inline void AlbumPutText(BYTE* record, int offset, const std::string& text, size_t limit) {
  const std::string cut = text.substr(0, limit);
  std::memcpy(record + offset, cut.c_str(), cut.size() + 1);
}
// The extension of a file kind (1 ".jpg", 2 ".mp3", 4 ".wmv", 6 ".flv").
inline const char* AlbumKindExtension(int32_t kind) {
  switch (kind) {
    case 1: return ".jpg";
    case 2: return ".mp3";
    case 4: return ".wmv";
    case 6: return ".flv";
    default: return "";
  }
}

// Operations of the engine's Run (operation, parameter).
constexpr int kZirRunAlbum = 0;              // 0x300000 upload, 17 the mandator list
constexpr int kZirRunPrint = 1;
constexpr int kZirRunServices = 2;
constexpr int kZirRunServicesUpdate = 3;     // 0x10000 probe, then 0
constexpr int kZirRunDownloadToMemory = 4;   // 7 visible, 6 hidden
constexpr int kZirRunConfiguration = 5;
constexpr int kZirUploadParameter = 0x300000;
constexpr int kZirMandatorParameter = 17;
constexpr int kZirProbeParameter = 0x10000;

// DownloadAlbumFile modes.
constexpr int kAlbumDownloadThumbnail = 1;
constexpr int kAlbumDownloadWhole = 5;

// {454C96C2-4E1A-4F10-9B55-828471D4019F}
JX_DEFINE_GUID(IID_IZirInformation, 0x454C96C2, 0x4E1A, 0x4F10, 0x9B, 0x55, 0x82, 0x84, 0x71, 0xD4, 0x01, 0x9F);
// {FABA3977-0A3A-4D05-A055-D8078D282A04}
JX_DEFINE_GUID(IID_IZirAlbumService, 0xFABA3977, 0x0A3A, 0x4D05, 0xA0, 0x55, 0xD8, 0x07, 0x8D, 0x28, 0x2A, 0x04);
// {D46B20C7-D855-43BF-AAA8-13E58064EB1C}
JX_DEFINE_GUID(IID_IZirNewsFeed, 0xD46B20C7, 0xD855, 0x43BF, 0xAA, 0xA8, 0x13, 0xE5, 0x80, 0x64, 0xEB, 0x1C);
// {D8466031-69A2-400A-A061-A474E3DFC847}
JX_DEFINE_GUID(IID_IJxOFACB_SyncInfo, 0xD8466031, 0x69A2, 0x400A, 0xA0, 0x61, 0xA4, 0x74, 0xE3, 0xDF, 0xC8, 0x47);

// The callback interfaces a connector offers the engine during Run.
JX_DEFINE_GUID(IID_IJxOFACB_Album, 0xADFC5CA8, 0x8102, 0x4028, 0xBB, 0x56, 0xA1, 0x52, 0xE9, 0x49, 0x3A, 0x38);
JX_DEFINE_GUID(IID_IJxOFACB_GetProductInfo, 0x40441B95, 0x1F6B, 0x487D, 0x94, 0x87, 0x88, 0x67, 0x6B, 0x97, 0x93, 0xDC);
JX_DEFINE_GUID(IID_IJxOFACB_GetParentWindow, 0x2613C53E, 0x0E92, 0x4243, 0xB3, 0xE2, 0x91, 0x46, 0x6C, 0x8E, 0x32, 0x30);
JX_DEFINE_GUID(IID_IJxOFACB_Log, 0xBE4F0673, 0x680C, 0x4729, 0xB5, 0x27, 0xD4, 0x97, 0x52, 0xE7, 0x8A, 0x23);
JX_DEFINE_GUID(IID_IJxOFACB_GetDesiredLanguage, 0xE92C6E69, 0x1B03, 0x45F7, 0x98, 0xDD, 0x5A, 0xF1, 0xE8, 0x4D, 0xB7, 0xBA);
JX_DEFINE_GUID(IID_IJxOFACB_TervanisDownload, 0x59A8B4AA, 0x1812, 0x4346, 0xB5, 0xA4, 0x7C, 0x58, 0xEA, 0x7E, 0x07, 0x99);
JX_DEFINE_GUID(IID_IJxOFACB_SelectResource, 0x613418B2, 0x6CC0, 0x408F, 0xA3, 0x0D, 0xF5, 0x1A, 0xC2, 0xC1, 0x26, 0x4D);
JX_DEFINE_GUID(IID_IJxOFACB_DataSink, 0x7E58B7C6, 0x9F2D, 0x4361, 0xBA, 0x48, 0x01, 0x75, 0x7D, 0x77, 0x26, 0x3A);
JX_DEFINE_GUID(IID_IJxOFACB_GetIESize, 0xFABCEAB4, 0xCEF6, 0x42CC, 0x9B, 0x00, 0x55, 0xAA, 0x41, 0xE0, 0x64, 0x48);
JX_DEFINE_GUID(IID_IJxOFACB_Impersonation, 0x1FF63793, 0x09A3, 0x4948, 0xAC, 0x8A, 0x02, 0x84, 0x65, 0x39, 0x2A, 0x28);
JX_DEFINE_GUID(IID_IJxOFACB_ExportInfo, 0x644D5A6E, 0x7C42, 0x4295, 0xB3, 0x06, 0xAB, 0x8C, 0xD6, 0x04, 0x60, 0x3C);
JX_DEFINE_GUID(IID_IJxOFACB_PodcastInfo, 0xB41BD3CA, 0xF749, 0x412E, 0xBF, 0x57, 0xB8, 0x9F, 0xF0, 0xCE, 0x9C, 0x06);

// The engine's conversion wishes for one file (72 bytes, byte offsets in the
// comments) and the delivered data.
struct ZirConversionSettings {
  int32_t size = 72;            // 0
  int32_t kind = 0;             // 4: 0 none, 1 picture, 2 MP3, 3 WMA, 4 WMV
  int32_t sizeClass = 0;        // 8: 1 small, 2 large, 3 unchanged JPEG allowed
  int32_t minWidth = 0;         // 12
  int32_t maxWidth = 0;         // 16
  int32_t minHeight = 0;        // 20
  int32_t maxHeight = 0;        // 24
  int32_t minJpegBytes = 0;     // 28
  int32_t maxJpegBytes = 0;     // 32
  int32_t jpegQuality = 0;      // 36
  int32_t reserved40 = 0;       // 40
  int32_t audioBitRate = 0;     // 44
  int32_t audioChannels = 0;    // 48
  int32_t audioSampleRate = 0;  // 52
  int32_t videoFrameRate = 0;   // 56
  int32_t videoBitRate = 0;     // 60
  int32_t reserved64 = 0;
  int32_t reserved68 = 0;
};
static_assert(sizeof(ZirConversionSettings) == 72, "the engine's record");

struct ZirFileDataResult {
  int32_t size = 0;
  uint8_t* data = nullptr;      // C heap, released through FreeFileData
  int64_t dataSize = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Properties of GetFileProperty.
constexpr int kZirPropertyName = 0;
constexpr int kZirPropertyPath = 1;
constexpr int kZirPropertyTime = 2;
constexpr int kZirPropertySize = 3;
constexpr int kZirPropertyBitmapHeader = 5;
constexpr int kZirPropertyName2 = 6;
constexpr int kZirPropertyDescription = 7;
constexpr int kZirPropertyType = 8;
constexpr int kZirPropertyMediaInfo = 9;

struct IJxOFACB_SyncInfo : IUnknown {
  virtual HRESULT Reserved3(intptr_t, intptr_t, intptr_t) = 0;
  virtual HRESULT Reserved4(intptr_t, intptr_t, intptr_t) = 0;
  virtual HRESULT GetMandant(char* buffer, int size) = 0;
  virtual HRESULT GetUserInterface(void** ui) = 0;
  virtual HRESULT OnProgress(int position, int maximum) = 0;
  virtual HRESULT ContinueCheck(intptr_t, intptr_t) = 0;
};

struct IJxOFACB_Album : IUnknown {
  virtual HRESULT GetAlbumCount(int* count) = 0;
  virtual HRESULT GetAlbumName(int album, char* buffer, int* size) = 0;
  virtual HRESULT Reserved5(intptr_t, intptr_t, intptr_t) = 0;
  virtual HRESULT Reserved6(intptr_t, intptr_t) = 0;
  virtual HRESULT GetFileCount(int album, int* count) = 0;
  virtual HRESULT GetFileProperty(int album, int file, int property, void* buffer, int* size) = 0;
  virtual HRESULT PreparePicture(int album, int file, const ZirConversionSettings* settings,
                                 ZirFileDataResult* result) = 0;
  virtual HRESULT FreeFileData(void* data, intptr_t) = 0;
  virtual HRESULT PrepareFile(int album, int file, const ZirConversionSettings* settings, ZirFileDataResult* result,
                              const char* name, const char* text) = 0;
  virtual HRESULT GetUserInterface(void** ui) = 0;
};

struct IJxOFACB_GetProductInfo : IUnknown {
  virtual HRESULT GetProductInfo(BYTE* record) = 0;  // 272 bytes
};
struct IJxOFACB_GetParentWindow : IUnknown {
  virtual HRESULT GetParentWindow(HWND* window) = 0;
};
struct IJxOFACB_Log : IUnknown {
  virtual HRESULT GetLogLevel(int* level) = 0;
  virtual HRESULT LogMessage(const char* text) = 0;
};
struct IJxOFACB_GetDesiredLanguage : IUnknown {
  virtual HRESULT AddDesiredLanguage(BYTE* list) = 0;  // 68 bytes
};
struct IJxOFACB_TervanisDownload : IUnknown {
  virtual HRESULT GetDownloadRequest(BYTE* request) = 0;
  virtual HRESULT GetSettingsDownloadRequest(BYTE* request) = 0;
};
struct IJxOFACB_SelectResource : IUnknown {
  virtual HRESULT GetResourceLibraryName(char* buffer, int size) = 0;
};
struct IJxOFACB_DataSink : IUnknown {
  virtual HRESULT ResetData() = 0;
  virtual HRESULT HasDataTarget() = 0;
  virtual HRESULT WriteData(const BYTE* bytes, int length) = 0;
};
struct IJxOFACB_GetIESize : IUnknown {
  virtual HRESULT GetBrowserSize(int* width, int* height) = 0;
};
struct IJxOFACB_Impersonation : IUnknown {
  virtual HRESULT GetImpersonation(char* buffer, int size) = 0;
  virtual HRESULT SetMandators(const BYTE* records, int count) = 0;
};
struct IJxOFACB_ExportInfo : IUnknown {
  virtual HRESULT GetExportInfo(int* value) = 0;
};
struct IJxOFACB_PodcastInfo : IUnknown {
  virtual HRESULT GetPodcastInfo(void* info) = 0;
};

// The download request record's offsets.
constexpr int kZirRequestSize = 2840;
constexpr int kZirRequestAddress = 4;        // 1024
constexpr int kZirRequestFlag = 1028;
constexpr int kZirRequestTarget = 1029;      // 260
constexpr int kZirRequestExtension = 1289;   // 256
constexpr int kZirRequestPattern = 1545;     // 260
constexpr int kZirRequestFilter = 1805;      // 1024
constexpr int kZirRequestCompletion = 2829;
constexpr int kZirRequestContext = 2833;

// The engine instance.
struct IZirInstance : IUnknown {
  virtual HRESULT GetVersion(BYTE* record) = 0;  // 272 bytes
  virtual HRESULT Run(IUnknown* callback, int operation, int parameter) = 0;
  virtual HRESULT Reserved5() = 0;
  virtual HRESULT GetLanguages(IUnknown* callback, BYTE* list) = 0;  // 68 bytes
};

struct IZirInformation : IUnknown {
  virtual HRESULT Reserved3() = 0;
  virtual HRESULT Reserved4() = 0;
  // A block owned by the engine; its first word is its size.
  virtual HRESULT GetServiceInfo(int mode, const BYTE** block) = 0;
  virtual HRESULT GetMenuBlock(BYTE* block) = 0;  // 516 bytes
};

struct IZirAlbumService : IUnknown {
  virtual HRESULT Login(IJxOFACB_SyncInfo* info, const char* address, const char* user, const char* password) = 0;
  virtual HRESULT Logout() = 0;
  virtual HRESULT GetFolderCount(int* count) = 0;
  virtual HRESULT GetFolderRecord(int index, BYTE* record) = 0;
  virtual HRESULT GetAlbumFileCount(int album, int* count) = 0;
  virtual HRESULT GetAlbumRecord(int folder, int index, BYTE* record) = 0;
  virtual HRESULT GetFileRecord(int album, int index, BYTE* record) = 0;
  virtual HRESULT Reserved10() = 0;
  virtual HRESULT DownloadAlbumFile(int album, int file, const char* nameOrFolder, int mode, char* path, int size) = 0;
  virtual HRESULT UploadAlbumFile(int album, const char* path, BYTE* record) = 0;
  virtual HRESULT DeleteAlbumFile(int file) = 0;
  virtual HRESULT Reserved14() = 0;
  virtual HRESULT CreateAlbum(BYTE* record) = 0;
  virtual HRESULT CreateFolder(BYTE* record) = 0;
  virtual HRESULT RefreshFileRecord(int file, BYTE* record) = 0;
  virtual HRESULT GetWebsiteAddress(char* buffer, int size) = 0;
  virtual HRESULT GetFolderAlbumCount(int folder, int* count) = 0;
};

using CreateZIRInstanceProc = IZirInstance* (*)();

// One news message as the news feed service delivers it: 3372 bytes, texts
// single-byte and zero-terminated.
constexpr int kNewsRecordSize = 3372;
constexpr int kNewsKindOffset = 4;         // 1 offers, 2 tips, 3 support
constexpr int kNewsActionOffset = 8;       // 1 open the address, 2 start the program's update
constexpr int kNewsStartRuleOffset = 12;   // 2 absolute, 1 relative
constexpr int kNewsStartOffset = 16;       // FILETIME, or base and days (32 bits each)
constexpr int kNewsEndRuleOffset = 24;
constexpr int kNewsEndOffset = 28;
constexpr int kNewsTitleOffset = 36;
constexpr int kNewsTitleSize = 256;
constexpr int kNewsTextOffset = 292;
constexpr int kNewsTextSize = 1024;
constexpr int kNewsAddressOffset = 1316;
constexpr int kNewsAddressSize = 2048;
constexpr int kNewsIdOffset = 3364;
constexpr int kNewsUnreadOffset = 3368;
// The short texts of the service (slots 5 and 9).
constexpr int kNewsServiceTextSize = 16;

// {745543A0-C96C-4DE6-86FE-DF54ADBF2EA4}
JX_DEFINE_GUID(IID_IJxOFACB_NewsFeedListener, 0x745543A0, 0xC96C, 0x4DE6, 0x86, 0xFE, 0xDF, 0x54, 0xAD, 0xBF, 0x2E, 0xA4);

// What the news feed service calls when a delivery is there: the number of
// messages and the delivery's flags (bit 0: count them).
struct IJxOFACB_NewsFeedListener : IUnknown {
  virtual HRESULT OnNewsFeed(int count, int flags) = 0;
};

// The news feed service. A start (2 asked for by the user, 3 otherwise)
// delivers through the connected listener; the messages are then read one
// record at a time. ReadNewsText hands out the feed text of the address (a
// null buffer asks for the size, the terminator included).
struct IZirNewsFeed : IUnknown {
  virtual HRESULT ConnectNewsFeed(IUnknown* listener, const char* address, int reserved) = 0;  // 3
  virtual HRESULT StartNewsFeed(int mode) = 0;                                                   // 4
  virtual HRESULT GetServiceText(char* buffer, int size) = 0;                                    // 5
  virtual HRESULT Reserved6() = 0;                                                               // 6
  virtual HRESULT GetFirstMessage(BYTE* record) = 0;                                             // 7
  virtual HRESULT GetNextMessage(BYTE* record) = 0;                                              // 8
  virtual HRESULT GetServiceText2(char* buffer, int size) = 0;                                   // 9
  virtual HRESULT ReadNewsText(const char* address, char* buffer, int* size) = 0;
};
