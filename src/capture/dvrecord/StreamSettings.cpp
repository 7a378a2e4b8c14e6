/*
 * Builds, fills, applies and frees the heap record that hangs on a media project as pi_ExifData,
 * and keeps capture options in InitialSettings, the ini file and the registry.
 * CreateExportSettingsFromStream classifies a stream and fetches its private block,
 * StoreRecordingInfo adds the tape data, and ApplyStreamSettingsBlob hands the block back to a
 * stream. InstallStreamSettingsServices puts this code into the media readers' service slot and
 * registers the function that frees the record, so it has to run before either is relied on.
 */
#include "capture/dvrecord/StreamSettings.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "capture/common/CaptureSettingsServices.h"
#include "capture/common/ProgramPaths.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/ProgramVersion.h"
#include "core/system/Requesters.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "formats/video/VideoStream.h"
#include "model/records/RecordAttachments.h"
#include "model/records/VideoEngineServices.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "platform/win/Registry.h"
#include "project/avd/ProjektDescription.h"
#include "records/Projekt.h"
#include "video/media/MediaReaderServices.h"

namespace {

constexpr uint32_t kStreamSettingsSize = sizeof(StreamSettingsRecord);
// A DV-to-MPEG block larger than this is not the module's.
constexpr DWORD kDV2MPEGSettingsLimit = 1u << 20;

// The five options and their bits of the settings word ("Factors" "Flags3").
constexpr struct {
  uint32_t option;
  uint32_t settingsBit;
} kDVOptionBits[] = {{DVREC_VIDEO_PREVIEW, 0x80},
                     {DVREC_AUDIO_PREVIEW, 0x100},
                     {DVREC_SEPARATE_SOUND, 0x200},
                     {DVREC_SCENE_DETECTION, 0x10},
                     {DVREC_START_DEVICE, 0x400}};

StreamSettingsRecord* SetKind(StreamSettingsRecord* record, uint32_t streamClass, uint32_t formatClass) {
  if (!record) return record;
  record->recordSize = kStreamSettingsSize;
  record->streamClass = streamClass;
  record->formatClass = formatClass;
  return record;
}

// The reader class is set just for kinds 0x2000 and 4 and otherwise stays as it was. Kind 4 then
// falls through to the last branch and gets classes 1 and 1.
void Classify(StreamSettingsRecord* record, const VideoStreamInfo& info) {
  const DWORD kind = info.vsi_Kind;
  if (kind == 0x2000 || kind == 4) record->readerClassId = CLSID_JxMpegReader;
  if (kind == 0x2000) {
    // These three leave the record size as it is.
    if (info.vsi_SubKind == 1) record->streamClass = 2, record->formatClass = 8;
    else if (info.vsi_SubKind == 2) record->streamClass = 4, record->formatClass = 8;
    else record->streamClass = 1, record->formatClass = 1;
  } else if (kind == 8) {
    SetStreamKind4(record);
  } else if (kind == 1 || kind == 0x400) {
    // A frame from 0 to 576 has height 576 and gets classes 2 and 8; one from 0 to 288 gets 1 and
    // 1.
    const LONG height = info.vsi_Frame.bottom - info.vsi_Frame.top;
    if (height >= 480) SetStreamKind2(record);
    else SetStreamKind1(record);
  } else {
    SetStreamKind1(record);
  }
}

}  // namespace

uint64_t GetDiskFreeBytes(const char* path) {
  if (!path || !*path) return 0;
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceEx(path, &available, nullptr, nullptr)) return 0;
  return available.QuadPart;
}

StreamSettingsRecord* SetStreamKind1(StreamSettingsRecord* record) { return SetKind(record, 1, 1); }
StreamSettingsRecord* SetStreamKind2(StreamSettingsRecord* record) { return SetKind(record, 2, 8); }
StreamSettingsRecord* SetStreamKind4(StreamSettingsRecord* record) { return SetKind(record, 4, 8); }

// True means that a new record was classified or a private block was taken over. An existing
// record whose block is already large enough gives false although it stays valid, so callers must
// look at the pointer as well as the result.
bool CreateExportSettingsFromStream(StreamSettingsRecord** pointer, IJXVideoStream* stream) {
  if (!pointer) return false;
  bool result = false;
  StreamSettingsRecord* record = *pointer;
  if (!record) {
    // Zeroed memory gives the new record a private size of 0 and a null block, so the first
    // non-empty block counts as larger and freeing works at once.
    record = static_cast<StreamSettingsRecord*>(std::calloc(1, kStreamSettingsSize));
    *pointer = record;
    if (!record) return false;
    if (stream) {
      VideoStreamInfo info{};
      info.vsi_Size = kVideoStreamInfoSize;
      if (SUCCEEDED(stream->GetStreamInfo(&info))) {
        Classify(record, info);
        result = true;
      }
    }
  }
  if (!stream) return result;
  JxComPtr<IJXStatus> status;
  if (SUCCEEDED(stream->QueryInterface(IID_IJXStatus, status.ReceiveVoid())) && status) {
    DWORD size = 0;
    // A private block is only ever replaced by a larger one.
    if (SUCCEEDED(status->GetStatusData(nullptr, &size, 0)) && size > record->privateSize) {
      // With 100 bytes held, a stream that reports 80 changes nothing, while one that reports 120
      // gets here and the old block goes first.
      FreeStreamSettingsData(record);
      if (size != 0) {
        if (auto* block = static_cast<uint8_t*>(std::malloc(size))) {
          // The second call gets its own length variable, so size remains the allocated length
          // that is stored in the record.
          DWORD filled = size;
          if (SUCCEEDED(status->GetStatusData(block, &filled, 0))) {
            // The record owns the block from here on; until the fetch succeeds it belongs to this
            // function, which frees it on failure.
            record->privateData = block;
            record->privateSize = size;
            result = true;
          } else {
            std::free(block);
          }
        }
      }
    }
  }
  return result;
}

void StoreRecordingInfo(const RecordingTapeData* recording, ProjektInfo* media) {
  if (!recording || !media) return;
  auto* record = static_cast<StreamSettingsRecord*>(media->pi_ExifData);
  if (!record && media->pi_MediaReader) {
    // A false result can still come with an allocated record. Both branches therefore attach it to
    // the project, whose attachment kind frees it later.
    if (CreateExportSettingsFromStream(&record, static_cast<IJXVideoStream*>(media->pi_MediaReader))) {
      media->pi_ExifData = record;
      SaveVideoDescriptionFile(media);
    } else {
      media->pi_ExifData = record;
    }
  }
  if (!record) return;
  // The whole field is cleared so that no rest of a longer earlier name remains. Copying one byte
  // less than the field keeps the closing zero, which cuts names at 259 bytes.
  std::memset(record->fileName, 0, sizeof record->fileName);
  std::strncpy(record->fileName, recording->fileName.c_str(), sizeof record->fileName - 1);
  record->firstTapePosition = recording->start;
  record->lastTapePosition = recording->stop;
  record->readerClassId = CLSID_JXAviReader;
  // A recording in one file gives 1, one in three part files gives 0x11.
  record->recordingFlags = 1 | (recording->partFiles > 1 ? 0x10 : 0);
  record->recordingOptions = recording->options;
  // An empty label leaves the label already in the record, unlike the file name, which is replaced
  // on each call.
  if (!recording->tapeLabel.empty()) {
    std::memset(record->tapeLabel, 0, sizeof record->tapeLabel);
    std::strncpy(record->tapeLabel, recording->tapeLabel.c_str(), sizeof record->tapeLabel - 1);
  }
}

void* GetStatusUserInterface() { return capturesettings::GlobalUserInterface(); }

// The private block goes first, and if the stream refuses it the status record is not sent.
// Without a block that step is skipped, and without a project the function ends after it.
HRESULT ApplyStreamSettingsBlob(IUnknown* stream, ProjektInfo* project, StreamSettingsRecord* record) {
  if (!stream) return E_FAIL;
  JxComPtr<IJXStatus> status;
  if (FAILED(stream->QueryInterface(IID_IJXStatus, status.ReceiveVoid())) || !status) return E_FAIL;
  HRESULT hr = S_OK;
  if (record && record->privateData && record->privateSize != 0) {
    // The 64-bit size is passed as its low and high 32-bit halves.
    hr = status->SetStatusData(record->privateData, static_cast<DWORD>(record->privateSize),
                               static_cast<DWORD>(record->privateSize >> 32), 0);
    if (FAILED(hr)) return hr;
  }
  if (!project) return hr;
  // The resolution record (40 bytes) and the status callback record (56).
  alignas(8) uint8_t resolution[40] = {};
  std::memcpy(resolution + 4, &project->pi_Res[0], 4);
  std::memcpy(resolution + 8, &project->pi_Res[1], 4);
  alignas(8) uint8_t callback[56] = {};
  callback[0] = 7;
  void* resolutionAddress = resolution;
  // The callback record holds the address of the local array, which is valid only until this
  // function returns.
  std::memcpy(callback + 32, &resolutionAddress, sizeof resolutionAddress);
  const int32_t tempo = static_cast<int32_t>(project->pi_BPM);
  std::memcpy(callback + 48, &tempo, 4);
  // Byte 52 names the user interface object the stream reports to, a
  // 32-bit word of the record: a 64-bit address has no room there, so it
  // stays 0 and the stream reports to no object.
  return status->SetStatusRecord(callback);
}

void FreeStreamSettingsData(StreamSettingsRecord* record) {
  if (!record) return;
  // Pointer and size must be set together, since a block recorded with size 0 is not freed here.
  if (record->privateData && record->privateSize) std::free(record->privateData);
  record->privateData = nullptr;
  record->privateSize = 0;
}

// The private block has to go before the record that holds its address. The caller's pointer is
// cleared, so a second call does nothing.
void FreeExportSettingsFromStream(StreamSettingsRecord** record) {
  if (!record || !*record) return;
  FreeStreamSettingsData(*record);
  std::free(*record);
  *record = nullptr;
}

bool StreamSettingsOptionWords(const StreamSettingsRecord* record, uint32_t words[2]) {
  if (!record || !words) return false;
  words[0] = record->formatClass;
  words[1] = record->streamClass;
  return true;
}

// Only the settings bits in the table change; the rest of flags3 is kept. Options 0x5 set 0x80 and
// 0x200 and clear 0x100, 0x10 and 0x400, and GetDVRecordOptions then returns 0x5. An option
// without a table row is ignored.
void SetDVRecordOptions(uint32_t options) {
  for (const auto& bit : kDVOptionBits) {
    if (options & bit.option) InitialSettings.flags3 |= bit.settingsBit;
    else InitialSettings.flags3 &= ~bit.settingsBit;
  }
}

uint32_t GetDVRecordOptions() {
  uint32_t options = 0;
  for (const auto& bit : kDVOptionBits)
    if (InitialSettings.flags3 & bit.settingsBit) options |= bit.option;
  return options;
}

// A null argument leaves its ini entry alone, while an empty string is written.
void SaveDVRecordSettings(const char* captureFile, const char* recordPath, const char* tapeLabel) {
  if (captureFile) WriteProgramIniString("DVRECORDVIDEO", "Capfile", captureFile);
  if (recordPath) WriteProgramIniString("DVRECORDVIDEO", "RecPath", recordPath);
  if (tapeLabel) WriteProgramIniString("DVRECORDVIDEO", "TapeLabel", tapeLabel);
}

bool AnyLetteredFileExists(const char* videoPath) {
  if (!videoPath) return false;
  for (int32_t i = 0; i < 24; ++i) {
    // Each round starts from a fresh copy, because the suffix is added to the buffer itself and
    // would otherwise pile up. The search ends at the first file found, so the message appears
    // once.
    char path[MAX_PATH] = {};
    std::strncpy(path, videoPath, MAX_PATH - 1);
    if (!AppendLetterSuffix(path, MAX_PATH, i)) continue;
    if (::access(path, F_OK) == 0) {
      ShowMessageById(125, MB_OK);
      return true;
    }
  }
  return false;
}

std::string DV2MPEGSettingsKey() {
  return "Software\\" + GetVersionInfoString("CompanyName") + "\\" + GetVersionInfoString("InternalName") +
         "\\DV2MPEGSettings";
}

bool LoadDV2MPEGSettings(IJXStatus* engine) {
  if (!engine) return false;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, DV2MPEGSettingsKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // This first query asks for type and length alone, so an entry of another type, an empty one or
  // one over the limit is turned down before memory is taken for it.
  DWORD type = 0, size = 0;
  bool ok = RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY &&
            size != 0 && size <= kDV2MPEGSettingsLimit;
  // A failed check gives an empty vector instead of an early return, so the key is closed in one
  // place.
  std::vector<BYTE> block(ok ? size : 0);
  if (ok) ok = RegQueryValueEx(key, nullptr, nullptr, &type, block.data(), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  // The block goes to the module only when it has the module's own size.
  DWORD wanted = 0;
  if (!ok || FAILED(engine->GetStatusData(nullptr, &wanted, 3)) || wanted != size) return false;
  return SUCCEEDED(engine->SetStatusData(block.data(), size, 0, 3));
}

bool SaveDV2MPEGSettings(IJXStatus* engine) {
  if (!engine) return false;
  DWORD size = 0;
  // These are the same size limits that LoadDV2MPEGSettings applies, so a block it would refuse
  // for its length is not stored.
  if (FAILED(engine->GetStatusData(nullptr, &size, 3)) || size == 0 || size > kDV2MPEGSettingsLimit) return false;
  std::vector<BYTE> block(size);
  if (FAILED(engine->GetStatusData(block.data(), &size, 3))) return false;
  // The key is opened only once the module has delivered its block; a failure before that leaves
  // the registry as it was.
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, DV2MPEGSettingsKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                     nullptr) != ERROR_SUCCESS)
    return false;
  // The null name stands for the key's default value, the one LoadDV2MPEGSettings reads.
  const bool ok = RegSetValueEx(key, nullptr, 0, REG_BINARY, block.data(), size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

void InstallStreamSettingsAttachment() {
  // In place of the description file's own kind of this name: the record
  // and its private block are this code's, whoever filled them.
  AttachmentKind<ProjektInfo> kind;
  kind.name = kCaptureSettingsAttachment;
  kind.free = [](ProjektInfo* media) {
    auto* record = static_cast<StreamSettingsRecord*>(media->pi_ExifData);
    // This clears just the local copy of the pointer, so the project's own field is reset
    // separately.
    FreeExportSettingsFromStream(&record);
    media->pi_ExifData = nullptr;
  };
  RegisterAttachmentKind(kind);
}

void InstallStreamSettingsServices() {
  InstallStreamSettingsAttachment();
  // The slot's functions take untyped record pointers, so each lambda only casts and passes the
  // call on.
  MediaReaderServiceSlot().Update([](MediaReaderServices& s) {
    s.createExportSettingsFromStream = [](void** record, IJXVideoStream* reader) {
      return CreateExportSettingsFromStream(reinterpret_cast<StreamSettingsRecord**>(record), reader);
    };
    s.applyStreamSettingsBlob = [](IUnknown* reader, ProjektInfo* project, const void* record) {
      // The const can be cast away because ApplyStreamSettingsBlob reads the record's fields
      // without writing them.
      return ApplyStreamSettingsBlob(reader, project,
                                     const_cast<StreamSettingsRecord*>(static_cast<const StreamSettingsRecord*>(record)));
    };
    s.streamSettingsOptionWords = [](const void* record, uint32_t words[2]) {
      return StreamSettingsOptionWords(static_cast<const StreamSettingsRecord*>(record), words);
    };
  });
}
