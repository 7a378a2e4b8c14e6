/*
 * Fills one global audio format record from sound files and tells the program's own project and
 * effect files apart by their RIFF chunks. A loader resets the record with InitIFIFormat, lets
 * ReadWaveFormatChunk overwrite it from the wave's header, then has GetIFILengthByType turn the
 * byte length into frames, in that order. Type queries go through a replaceable service slot to
 * the import controller, and the last path and answer are remembered. The record and the
 * remembered answer are globals without a lock, so a second file's header replaces the first's.
 */
#include "model/media/ImportFileInfo.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/FileHandles.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/memory/TypedMemory.h"
#include "core/system/Requesters.h"
#include "core/system/ServiceSlot.h"
#include "platform/win/Mmio.h"

ImportFileInfo IFIRecord = {};

// The slot is built on the first call, so a service may be registered during static initialisation
// whatever the order of the source files.
ServiceSlot<ImportControllerServices>& ImportControllerServiceSlot() {
  static ServiceSlot<ImportControllerServices> slot;
  return slot;
}

namespace {

// The last type query: path and answer.
std::string g_lastTypePath;
int32_t g_lastTypeCode = 0;
uint8_t g_lastTypeModule[16] = {};
// Tells "nothing asked yet" from a remembered answer of 0, which is reused like any other.
bool g_haveLastType = false;

constexpr FOURCC kFormWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFormZylo = mmioFOURCC('Z', 'Y', 'L', 'O');
constexpr FOURCC kFormAufx = mmioFOURCC('A', 'U', 'F', 'X');

uint16_t ImportReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, as a top byte of 0x80 or more shifted by 24 would not fit
// an int. The bytes 80 BB 00 00 give 48000.
uint32_t ImportReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

struct ProjectChunkKind {
  FOURCC id;
  int32_t type;
};
// The first known chunk of a ZYLO form decides the type.
const ProjectChunkKind kProjectChunkKinds[] = {
    {mmioFOURCC('S', 'O', 'B', 'J'), FT_OBJECT_FILE},   {mmioFOURCC('S', 'R', 'A', 'P'), FT_PROJECT_SRAP},
    {mmioFOURCC('S', 'H', 'D', 'P'), FT_PROJECT_SHDP},  {mmioFOURCC('S', 'V', 'I', 'P'), FT_PROJECT_SVIP},
    {mmioFOURCC('S', '3', 'F', 'X'), FT_S3FX_FILE},     {mmioFOURCC('M', 'A', 'F', 'X'), FT_EFFECT_FILE},
    {mmioFOURCC('S', 'A', 'F', 'X'), FT_EFFECT_FILE},   {mmioFOURCC('S', 'I', 'F', 'X'), FT_SIFX_FILE},
    {mmioFOURCC('t', 'r', 'n', 's'), FT_TRANSITION_FILE},
};
// The ids FindProjectChunkType answers.
const FOURCC kProjectChunkIds[] = {
    mmioFOURCC('S', 'O', 'B', 'J'), mmioFOURCC('S', 'R', 'A', 'P'), mmioFOURCC('S', 'H', 'D', 'P'),
    mmioFOURCC('S', 'V', 'I', 'P'), mmioFOURCC('S', '3', 'F', 'X'), mmioFOURCC('M', 'A', 'F', 'X'),
    mmioFOURCC('S', 'A', 'F', 'X'), mmioFOURCC('S', 'C', 'F', 'X'), mmioFOURCC('S', 'I', 'F', 'X'),
    mmioFOURCC('S', 'T', 'F', 'X'), mmioFOURCC('t', 'r', 'n', 's'),
};

// The dot has to follow the last slash, so "/disc.dip/track" does not count as having the
// extension.
bool PathHasDipExtension(const char* path) {
  if (!path) return false;
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  return dot && (!slash || dot > slash) && strcasecmp(dot, ".DIP") == 0;
}

}  // namespace

ImportControllerServices SetImportControllerServices(const ImportControllerServices& services) {
  return ImportControllerServiceSlot().Exchange(services);
}

// Sizes in memory, not in the file: 20 and 24 bits both give 4. GetIFILengthByType therefore
// treats packed 24-bit data on its own.
int32_t ImportBytesForBits(int32_t bits) {
  if (bits <= 0 || bits > 32) return 0;
  if (bits <= 8) return 1;
  if (bits <= 16) return 2;
  return 4;
}

// The whole record is cleared before the defaults go in, so a header read that gives up early
// leaves 16-bit mono at 44100 and nothing of the previous file.
void InitIFIFormat(int32_t typeCode, int64_t length) {
  IFIRecord = {};
  IFIRecord.ifi_Type = typeCode;
  IFIRecord.ifi_Length = length;
  IFIRecord.ifi_Bits = 16;
  IFIRecord.ifi_BytesPerSample = 2;
  IFIRecord.ifi_Channels = 1;
  IFIRecord.ifi_SampleRate = 44100;
  IFIRecord.ifi_Flags = 0;
  IFIRecord.ifi_FormatTag = kWaveFormatPcm;
}

void SetIFILength(int64_t length) {
  IFIRecord.ifi_Length = length;
  if (length == 44100) DiagnosticTrace("SetIFILength %ld\n", static_cast<long>(length));
}

int64_t GetIFILength() {
  DiagnosticTrace("GetIFILength %ld\n", static_cast<long>(IFIRecord.ifi_Length));
  return IFIRecord.ifi_Length;
}

// Not a pure query: it writes missing sizes, and the 24-bit type code, back into the record. With
// 16-bit stereo, 176400 bytes / (2 * 2) gives 44100 frames.
int64_t GetIFILengthByType() {
  ImportFileInfo& info = IFIRecord;
  if (info.ifi_Type < 10 || info.ifi_Type > 40) return info.ifi_Length;
  // Zero sizes are replaced here and for the channels below, since both are divisors.
  if (info.ifi_BytesPerSample == 0) {
    info.ifi_BytesPerSample = ImportBytesForBits(info.ifi_Bits);
    if (info.ifi_BytesPerSample == 0) info.ifi_BytesPerSample = 2;
  }
  if (info.ifi_Channels == 0) info.ifi_Channels = 2;
  // Three bytes per sample in the file, although the record may say 4: 264600 bytes of stereo / 6
  // give 44100 frames. The new code 27 or 28 still lies in 10..40, so a repeated call gives the
  // same result.
  if (info.ifi_Bits == 24) {
    info.ifi_Type = FT_WAVE_24_STEREO + (info.ifi_Channels == 1 ? 1 : 0);
    return info.ifi_Length / (int64_t{info.ifi_Channels} * 3);
  }
  return info.ifi_Length / (int64_t{info.ifi_BytesPerSample} * info.ifi_Channels);
}

namespace {

// The RIFF chunk of a wave file at the start of the file. Writers often
// give a RIFF size that runs past the end of the file (by 8 bytes: the header
// counted twice); the size is then cut to the file, as all sound readers do.
// Position after the form type.
bool DescendWaveRiff(HMMIO file, MMCKINFO* riff) {
  *riff = MMCKINFO{};
  riff->fccType = kFormWave;
  return JxMmioDescendFormToFileEnd(file, riff) == MMSYSERR_NOERROR;
}

}  // namespace

// The record is touched only once the format is accepted as PCM or float. Another tag, or a file
// without a WAVE form, gives 0 without a message, while a missing or damaged chunk is reported.
int32_t ReadWaveFormatChunk(HMMIO file) {
  MMCKINFO riff = {};
  if (!DescendWaveRiff(file, &riff)) return 0;
  MMCKINFO format = {};
  format.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &format, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
    ShowMessageById(1493, RequesterBox::kOk);
    return 0;
  }
  // A format chunk is small; anything beyond 64 KiB is not one.
  if (format.cksize < 16 || format.cksize > 0x10000) {
    ShowMessageById(1602, RequesterBox::kOk);
    return 0;
  }
  const int32_t size = static_cast<int32_t>(format.cksize);
  auto* bytes = static_cast<uint8_t*>(AllocTypedMemory(size, MEMTYPE_TEMPORARY));
  if (!bytes) return 0;
  if (mmioRead(file, reinterpret_cast<HPSTR>(bytes), size) != size) {
    FreeTypedMemory(bytes, size, MEMTYPE_TEMPORARY);
    ShowMessageById(1602, RequesterBox::kOk);
    return 0;
  }
  uint16_t tag = ImportReadLe16(bytes);
  const uint16_t channels = ImportReadLe16(bytes + 2);
  const uint32_t rate = ImportReadLe32(bytes + 4);
  const uint16_t bits = ImportReadLe16(bytes + 14);
  // An extensible format names its real tag in the first word of its
  // sub-format.
  if (tag == kWaveFormatExtensible && size >= 40) tag = ImportReadLe16(bytes + 24);
  // The fields are copied out by now, so the buffer is released ahead of the early return for
  // other tags.
  FreeTypedMemory(bytes, size, MEMTYPE_TEMPORARY);
  if (tag != kWaveFormatPcm && tag != kWaveFormatFloat) return 0;
  IFIRecord.ifi_Bits = bits;
  IFIRecord.ifi_BytesPerSample = ImportBytesForBits(bits);
  IFIRecord.ifi_Channels = channels;
  IFIRecord.ifi_SampleRate = static_cast<int32_t>(rate);
  IFIRecord.ifi_FormatTag = tag;
  IFIRecord.ifi_Flags = IFI_WAVE_HEADER | (channels == 1 ? IFI_MONO : 0) | (channels == 2 ? IFI_STEREO : 0);
  // Leaves the format chunk first, so that the search for "data" starts at a chunk header and not
  // inside the format bytes.
  mmioAscend(file, &format, 0);
  MMCKINFO data = {};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
    ShowMessageById(1601, RequesterBox::kOk);
    return 0;
  }
  // Length and type are stored before the empty check, so a wave without data returns 0 but leaves
  // length 0 and FT_WAVE in the record.
  SetIFILength(data.cksize);
  IFIRecord.ifi_Type = FT_WAVE;
  if (data.cksize == 0) {
    ShowMessageById(1553, RequesterBox::kOk);
    return 0;
  }
  return FT_WAVE;
}

// Tries the ZYLO form, then AUFX, then the extension. A ZYLO form without a known chunk ends in 0
// at once and never reaches the later tests.
int32_t RecognizeProjectFile(HMMIO file, const char* path) {
  MMCKINFO riff = {};
  riff.fccType = kFormZylo;
  SeekFileHandle(file, 0, kSeekFromStart);
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
    MMCKINFO chunk = {};
    while (mmioDescend(file, &chunk, &riff, 0) == MMSYSERR_NOERROR) {
      for (const ProjectChunkKind& kind : kProjectChunkKinds) {
        if (kind.id != chunk.ckid) continue;
        if (kind.type == FT_OBJECT_FILE) {
          // Stays 0 when no service is installed or it writes nothing, and the file still counts
          // as an object file.
          int32_t length = 0;
          if (auto readObjectFileLength = ImportControllerServiceSlot().Get().readObjectFileLength)
            readObjectFileLength(file, path, &length);
          SetIFILength(length);
          IFIRecord.ifi_Type = FT_OBJECT_FILE;
        }
        return kind.type;
      }
      if (mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR) break;
    }
    return 0;
  }
  // The failed search has moved the file position, so the next one starts over from the beginning.
  SeekFileHandle(file, 0, kSeekFromStart);
  MMCKINFO effects = {};
  effects.fccType = kFormAufx;
  if (mmioDescend(file, &effects, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) return FT_EFFECT_FILE;
  SeekFileHandle(file, 0, kSeekFromStart);
  return PathHasDipExtension(path) ? FT_DISC_PROJECT : 0;
}

// Its table also holds SCFX and STFX, which RecognizeProjectFile passes over, so the two can
// settle on different chunks of one file.
FOURCC FindProjectChunkType(const char* path) {
  HMMIO file = OpenFileHandle(path, kOpenRead, FALSE);
  if (!file) return 0;
  FOURCC found = 0;
  MMCKINFO riff = {};
  riff.fccType = kFormZylo;
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
    MMCKINFO chunk = {};
    while (!found && mmioDescend(file, &chunk, &riff, 0) == MMSYSERR_NOERROR) {
      for (FOURCC id : kProjectChunkIds)
        if (id == chunk.ckid) found = id;
      if (!found && mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR) break;
    }
  }
  CloseFileHandle(file);
  return found;
}

// Failure codes are remembered like successes. A query with FILETYPE_GIVEN_MODULE skips the
// remembered answer but replaces it, so a later plain query for that path gets the newer code.
int32_t GetFileTypeCached(const char* path, uint8_t* module, uint32_t flags) {
  if (!path) return 0;
  if (!(flags & FILETYPE_GIVEN_MODULE) && g_haveLastType && strcasecmp(g_lastTypePath.c_str(), path) == 0) {
    if (g_lastTypeCode > 0 && module) std::memcpy(module, g_lastTypeModule, 16);
    return g_lastTypeCode;
  }
  g_lastTypePath = path;
  g_haveLastType = true;
  uint8_t identity[16] = {};
  if (module && (flags & FILETYPE_GIVEN_MODULE)) std::memcpy(identity, module, 16);
  auto findModuleForFile = ImportControllerServiceSlot().Get().findModuleForFile;
  g_lastTypeCode = findModuleForFile ? findModuleForFile(path, identity, flags) : 0;
  std::memcpy(g_lastTypeModule, identity, 16);
  if (g_lastTypeCode > 0 && module) std::memcpy(module, identity, 16);
  return g_lastTypeCode;
}

int32_t GetFileType(const char* path) { return GetFileTypeCached(path, nullptr, 0); }

int32_t GetFileTypeAndInfo(const char* path, uint8_t* module) { return GetFileTypeCached(path, module, 0); }

// Goes past the remembered answer and leaves it unchanged; `information` is written even when the
// code reports a failure.
int32_t QueryFileImportInfo(const char* path, uint8_t* information) {
  auto findModuleForFile = ImportControllerServiceSlot().Get().findModuleForFile;
  if (!findModuleForFile) return 0;
  uint8_t identity[16] = {};
  int32_t code = findModuleForFile(path, identity, 1);
  if (information) std::memcpy(information, identity, 16);
  return code;
}

int32_t QueryImportModuleFlag(const uint8_t* module) {
  auto getModuleFlags = ImportControllerServiceSlot().Get().getModuleFlags;
  if (!getModuleFlags || !module) return 0;
  uint32_t firstWord = 0;
  uint32_t flags = 0;
  if (getModuleFlags(module, &firstWord, &flags) != 0) return 0;
  return (flags & IMPORT_MODULE_SOUND) ? 1 : 0;
}

void ForgetFileTypeCache() {
  g_haveLastType = false;
  g_lastTypePath.clear();
  g_lastTypeCode = 0;
}
