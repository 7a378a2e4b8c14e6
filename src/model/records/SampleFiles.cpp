/*
 * Ties a sample to its file on disk: makes or opens the file, lays out the block entries that
 * cover it, and completes the wave header at the end. FileSampleInfo writes a new header and
 * OpenSampleInfo reads an existing one; both start with SampleFilePrepare, which hangs a
 * FileSampleRecord on the sample, and undo their work when a later step fails. That record carries
 * the handle, the chunk positions and the data offset from call to call. FinishWaveFile needs them
 * and the open handle, so it must run before CloseSampleFile.
 */
#include "model/records/SampleFiles.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "core/files/FileHandles.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/memory/TypedMemory.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "records/Projekt.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/services/ObjectHelpers.h"
#include "model/records/ProjectStoreServices.h"
#include "platform/win/Mmio.h"

namespace {

constexpr char kSampleFileUnit[] = "Intern_SI";
constexpr FOURCC kWaveForm = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmtChunk = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kDataChunk = mmioFOURCC('d', 'a', 't', 'a');


// Opens a sample file through the file layer, which reports a file that
// cannot be opened (message 1485) when asked.
HMMIO OpenSampleFileHandle(const char* name, DWORD flags, bool report) {
  return OpenFileHandle(name, flags, report ? TRUE : FALSE);
}

void ReportSampleFileError(MMRESULT result) {
  char text[64];
  std::snprintf(text, sizeof(text), "File error %u", static_cast<unsigned>(result));
  ShowMessage(text);
}

FileSampleRecord* SampleFileNewRecord(const char* name, const char* noRecordText, long line) {
  auto* record = static_cast<FileSampleRecord*>(AllocTypedMemory(sizeof(FileSampleRecord), MEMTYPE_FSI));
  if (!record) {
    ShowInternalError(noRecordText, kSampleFileUnit, line);
    return nullptr;
  }
  // Zeroed so that a file that was not opened reads as a null handle and the data offset starts at
  // 0; SampleFileDropRecord and the wave code depend on both.
  std::memset(static_cast<void*>(record), 0, sizeof(FileSampleRecord));
  if (name) {
    std::strncpy(record->fsi_Name, name, kSampleNameSize - 1);
    record->fsi_Name[kSampleNameSize - 1] = 0;
  }
  return record;
}

// Copes with a sample that has no record, or a record without an open file, so the failure paths
// can call it at any stage.
void SampleFileDropRecord(SampleInfo* sample) {
  if (sample->si_Extension) {
    if (sample->si_Extension->fsi_File) CloseFileHandle(sample->si_Extension->fsi_File);
    FreeTypedMemory(sample->si_Extension, sizeof(FileSampleRecord), MEMTYPE_FSI);
  }
  sample->si_Extension = nullptr;
}

// Block entries for the elements, with no data in memory yet: the file holds
// their data (a new file's length is set to cover them), so pages read it.
bool AllocSampleFileBlocks(SampleInfo* sample, int64_t elements) {
  // The width is used as a divisor below, so it must be at least 1.
  int32_t width = sample->si_BytesPerElement > 0 ? sample->si_BytesPerElement : 1;
  int64_t remaining = elements * width;
  int64_t position = 0, physical = 0;
  while (remaining > 0) {
    BlockEntry* block = CreateBlockEntry();
    // The blocks made so far stay in the list; the callers free them.
    if (!block) return false;
    int32_t bytes = static_cast<int32_t>(remaining < MemBlockSize ? remaining : MemBlockSize);
    block->be_Length = bytes;
    block->be_Flags = 0;
    block->be_Start = static_cast<uint32_t>(position);
    // Start and End count elements, PhysStart and PhysEnd count bytes. 1000 elements of 2 bytes
    // that fit in one block give End 1000 and PhysEnd 2000. The counts line up as long as a full
    // block holds whole elements.
    position += bytes / width;
    block->be_End = static_cast<uint32_t>(position);
    block->be_PhysStart = physical;
    physical += bytes;
    block->be_PhysEnd = physical;
    AddTail(&sample->si_BlockEntryList, &block->be_Node, &sample->si_Blocks);
    remaining -= bytes;
  }
  sample->si_Length = position;
  return true;
}

// Tag 3 is IEEE float and tag 1 is integer PCM. An element is the value of one channel, so stereo
// at 48000 Hz with 3 file bytes gives a block align of 6 and 288000 bytes per second.
void SampleFileFillFormat(const SampleInfo* sample, int32_t channels, WaveFormatRecord* format) {
  int32_t bytes = sample->si_FileBytesPerElement;
  format->wFormatTag = sample->si_Bits == 32 ? 3 : 1;
  format->nChannels = static_cast<uint16_t>(channels);
  format->nSamplesPerSec = static_cast<uint32_t>(sample->si_SampleRate);
  format->nAvgBytesPerSec = static_cast<uint32_t>(channels * sample->si_SampleRate * bytes);
  format->nBlockAlign = static_cast<uint16_t>(channels * bytes);
  format->wBitsPerSample = static_cast<uint16_t>(sample->si_Bits);
}

// Puts the fields out byte by byte, low byte first, so the file does not depend on struct padding
// or the host's byte order. A short write counts as failure.
bool SampleFileWriteFormat(HMMIO file, const WaveFormatRecord& format) {
  uint8_t bytes[16];
  auto put16 = [&](int at, uint16_t v) { bytes[at] = v & 0xFF; bytes[at + 1] = v >> 8; };
  auto put32 = [&](int at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + i] = (v >> (8 * i)) & 0xFF; };
  put16(0, format.wFormatTag);
  put16(2, format.nChannels);
  put32(4, format.nSamplesPerSec);
  put32(8, format.nAvgBytesPerSec);
  put16(12, format.nBlockAlign);
  put16(14, format.wBitsPerSample);
  return mmioWrite(file, reinterpret_cast<const char*>(bytes), 16) == 16;
}

// Reads 16 bytes whatever the chunk held, so the caller must pass a buffer of that size.
void SampleFileReadFormat(const uint8_t* bytes, WaveFormatRecord* format) {
  auto get16 = [&](int at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); };
  auto get32 = [&](int at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
  };
  format->wFormatTag = get16(0);
  format->nChannels = get16(2);
  format->nSamplesPerSec = get32(4);
  format->nAvgBytesPerSec = get32(8);
  format->nBlockAlign = get16(12);
  format->wBitsPerSample = get16(14);
}

// Joins the two halves of the offset, for files past 4 GB: high 1 and low 16 give 4294967312.
int64_t SampleFileChunkOffset(const MMCKINFO& chunk) {
  return static_cast<int64_t>(chunk.dwDataOffset) | (static_cast<int64_t>(chunk.dwDataOffsetHigh) << 32);
}

// Counts units of 100 ns from the Unix epoch: 2 s and 500 ns give 20000005. 0 means that the file
// could not be queried.
uint64_t SampleFileWriteTime(const char* name) {
  struct stat st {};
  if (stat(name, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000ull + st.st_mtim.tv_nsec / 100;
}

// In bytes, with the header in front: data offset 44 and 1000 elements of 2 bytes give 2044. The
// data offset must be known before this is called.
int64_t SampleFileTargetLength(const SampleInfo* sample, int64_t elements) {
  return sample->si_Extension->fsi_DataOffset + elements * sample->si_FileBytesPerElement;
}

// Sets the file's length and opens it again for reading and writing.
bool SampleFileSetLength(SampleInfo* sample, int64_t length) {
  FileSampleRecord* record = sample->si_Extension;
  ProjektSampleFile file;
  std::snprintf(file.psf_Name, sizeof(file.psf_Name), "%s", record->fsi_Name);
  file.psf_Handle = record->fsi_File;
  LONGLONG reached = ReopenFileHandle(&file, length, record->fsi_Name);
  // Taken back even when the length was missed, so that a later close works on the handle that the
  // reopen left behind.
  record->fsi_File = file.psf_Handle;
  return reached == length && record->fsi_File;
}

// Common start of both file modes: the record, the file, the blocks.
bool SampleFilePrepare(SampleInfo* sample, const char* name, uint32_t flags, const SampleParams* params, DWORD openFlags,
                       bool report, const char* noRecordText, long line, bool* hasFileData) {
  FileSampleRecord* record = SampleFileNewRecord(name, noRecordText, line);
  if (!record) return false;
  // Attached before the file is opened, because SampleFileDropRecord reaches the record through
  // the sample.
  sample->si_Extension = record;
  *hasFileData = !(flags & SF_DECODED);
  // Decoded samples get a record but no handle. The track flag set here makes FinishWaveFile and
  // ResizeSampleFile return early for them.
  if (!*hasFileData) {
    sample->si_TrackFlags |= TRACK_NO_FILE_DATA;
    if (params && params->sp_Reference1) {
      record->fsi_ReaderState = params->sp_Reference1;
      record->fsi_ReaderValue = params->sp_Reference2;
    }
  } else {
    record->fsi_File = OpenSampleFileHandle(record->fsi_Name, openFlags, report);
    if (!record->fsi_File) {
      SampleFileDropRecord(sample);
      return false;
    }
  }
  return true;
}

}  // namespace

void TraceSampleNote(const char* text) {
  DiagnosticOutput output = GetDiagnosticOutput();
  if (output.trace) output.trace(text);
}

// Sets the sample up on a new file, or on an existing wave whose header is written afresh. The
// steps build on each other: the element width cuts the blocks, the header yields the data offset,
// and the data offset goes into the file length.
bool FileSampleInfo(ProjektInfo* projekt, SampleInfo* sample, int64_t elements, int32_t bits, const char* name,
                    uint32_t flags, const SampleParams* params) {
  bool existingWave = (flags & SF_WAVE_EXISTS) && (flags & SF_WAVE);
  // MMIO_CREATE empties a file that is already there, so it is left out when the wave exists.
  DWORD openFlags = existingWave ? MMIO_READWRITE : (MMIO_READWRITE | MMIO_CREATE);
  bool hasFileData = false;
  if (!SampleFilePrepare(sample, name, flags, params, openFlags, false, "Error in FileSampleInfo", 457, &hasFileData))
    return false;
  FileSampleRecord* record = sample->si_Extension;
  // Read before the header is written, which would change the file's time.
  if (existingWave) record->fsi_LastWriteTime = SampleFileWriteTime(record->fsi_Name);
  sample->si_Kind = flags & ~SF_EXISTING;
  sample->si_Channels = (flags & SF_STEREO) ? 2 : 1;
  sample->si_BytesPerElement = BytesPerSampleForBits(bits);
  if (sample->si_BytesPerElement < 1) sample->si_BytesPerElement = 1;
  if (!AllocSampleFileBlocks(sample, elements)) {
    FreeBlockEntryList(&sample->si_BlockEntryList, &sample->si_Blocks);
    SampleFileDropRecord(sample);
    return false;
  }
  SetSampleFormat(sample, bits, BytesPerSampleForBits(bits));
  record->fsi_DataOffset = 0;
  record->fsi_Position = 0;
  if (projekt) sample->si_SampleRate = projekt->pi_Periods;
  if ((flags & SF_WAVE) && hasFileData) {
    // A provisional header: the tag is set to 1 below and the channel count may be 0.
    // FinishWaveFile overwrites these fields from the sample.
    int32_t channels = (flags & SF_STEREO) ? 2 : ((flags & SF_MONO) ? 1 : 0);
    SampleFileFillFormat(sample, channels, &record->fsi_Format);
    record->fsi_Format.wFormatTag = 1;
    record->fsi_RiffChunk.fccType = kWaveForm;
    MMRESULT result = mmioCreateChunk(record->fsi_File, &record->fsi_RiffChunk, MMIO_CREATERIFF);
    if (result == MMSYSERR_NOERROR) {
      record->fsi_FmtChunk.ckid = kFmtChunk;
      record->fsi_FmtChunk.cksize = 16;
      result = mmioCreateChunk(record->fsi_File, &record->fsi_FmtChunk, 0);
    }
    if (result == MMSYSERR_NOERROR && !SampleFileWriteFormat(record->fsi_File, record->fsi_Format)) result = MMIOERR_CANNOTWRITE;
    // Only the format chunk is closed here. The RIFF and data chunks stay open, since their sizes
    // are not known until FinishWaveFile ascends from them.
    if (result == MMSYSERR_NOERROR) result = mmioAscend(record->fsi_File, &record->fsi_FmtChunk, 0);
    if (result == MMSYSERR_NOERROR) {
      record->fsi_DataChunk.ckid = kDataChunk;
      result = mmioCreateChunk(record->fsi_File, &record->fsi_DataChunk, 0);
    }
    // 44 for a header written from the start of the file: 12 bytes of RIFF header, 8 + 16 of
    // format chunk and 8 of data chunk header.
    if (result == MMSYSERR_NOERROR) record->fsi_DataOffset = SampleFileChunkOffset(record->fsi_DataChunk);
    else ReportSampleFileError(result);
  }
  if (hasFileData && !SampleFileSetLength(sample, SampleFileTargetLength(sample, elements))) {
    FreeBlockEntryList(&sample->si_BlockEntryList, &sample->si_Blocks);
    SampleFileDropRecord(sample);
    return false;
  }
  return true;
}

// Opens a file that must exist and takes the data offset from its header. The blocks are laid out
// from the caller's element count, not from the size of the data chunk.
bool OpenSampleInfo(SampleInfo* sample, int64_t elements, int32_t bits, const char* name, uint32_t flags, bool report,
                    const SampleParams* params) {
  bool hasFileData = false;
  if (!SampleFilePrepare(sample, name, flags, params, MMIO_READWRITE, report, "No SI->si_Extension", 551, &hasFileData))
    return false;
  FileSampleRecord* record = sample->si_Extension;
  sample->si_Kind = flags & ~SF_EXISTING;
  sample->si_Channels = (flags & SF_STEREO) ? 2 : 1;
  sample->si_BytesPerElement = BytesPerSampleForBits(bits);
  if (sample->si_BytesPerElement < 1) sample->si_BytesPerElement = 1;
  // Frees the record, so `record` dangles afterwards; each use returns at once.
  auto fail = [&]() {
    FreeBlockEntryList(&sample->si_BlockEntryList, &sample->si_Blocks);
    SampleFileDropRecord(sample);
    return false;
  };
  if (!AllocSampleFileBlocks(sample, elements)) return fail();
  SetSampleFormat(sample, bits, BytesPerSampleForBits(bits));
  record->fsi_Position = 0;
  // A raw or decoded sample is done here, with the data offset still 0 from the zeroed record.
  if (!(flags & SF_WAVE) || !hasFileData) return true;
  HMMIO file = record->fsi_File;
  SeekFileHandle(file, 0, kSeekFromStart);
  // A RIFF size that runs past the end of the file (writers that count the
  // 8 header bytes in it) is cut to the file, as the import reads it.
  record->fsi_RiffChunk.fccType = kWaveForm;
  MMRESULT result = JxMmioDescendFormToFileEnd(file, &record->fsi_RiffChunk);
  if (result != MMSYSERR_NOERROR) {
    ReportSampleFileError(result);
    return fail();
  }
  record->fsi_FmtChunk.ckid = kFmtChunk;
  if (mmioDescend(file, &record->fsi_FmtChunk, &record->fsi_RiffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
    ShowMessageById(1493, 0);
    return fail();
  }
  uint8_t bytes[16] = {};
  // Takes the 16 common bytes of a longer chunk, such as one of 40, and all of a shorter one. With
  // a size of 14 the last two bytes stay zero and the bit depth reads as 0.
  LONG want = record->fsi_FmtChunk.cksize < 16 ? static_cast<LONG>(record->fsi_FmtChunk.cksize) : 16;
  if (mmioRead(file, reinterpret_cast<HPSTR>(bytes), want) != want) {
    ShowMessageById(1602, 0);
    return fail();
  }
  SampleFileReadFormat(bytes, &record->fsi_Format);
  // Integer PCM and float pass; any other tag, the extensible one (65534) included, is refused.
  if (record->fsi_Format.wFormatTag != 1 && record->fsi_Format.wFormatTag != 3) {
    ShowMessageById(1552, 0);
    return fail();
  }
  // Jumps over what was not read of the format chunk, so the search for the data chunk starts at a
  // chunk header. Other chunks in between are passed over.
  mmioAscend(file, &record->fsi_FmtChunk, 0);
  record->fsi_DataChunk.ckid = kDataChunk;
  if (mmioDescend(file, &record->fsi_DataChunk, &record->fsi_RiffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
    ShowMessageById(1601, 0);
    return fail();
  }
  record->fsi_DataOffset = SampleFileChunkOffset(record->fsi_DataChunk);
  if (record->fsi_DataChunk.cksize == 0) {
    ShowMessageById(1553, 0);
    return fail();
  }
  return true;
}

// Returns 1 when the file is complete and also when there is nothing to finish; 0 means that a
// write or an ascend failed.
int32_t FinishWaveFile(ProjektInfo* projekt, SampleInfo* sample) {
  if (!sample) return 1;
  FileSampleRecord* record = sample->si_Extension;
  if ((projekt && (projekt->pi_StateFlags & PS_NO_WAVE_HEADER)) || !(sample->si_Kind & SF_WAVE) ||
      (sample->si_TrackFlags & TRACK_NO_FILE_DATA) || !record || !record->fsi_File)
    return 1;
  HMMIO file = record->fsi_File;
  // mmioAscend takes the current position as the end of a created chunk, so the file must stand
  // right behind the last element. Offset 44 and 1001 elements of 3 bytes give 3047; the size
  // becomes 3003 and a pad byte follows.
  int64_t end = record->fsi_DataOffset + sample->si_Length * sample->si_FileBytesPerElement;
  if (SeekFileHandle(file, end, kSeekFromStart) != end) ShowMessage("Seek error");
  MMRESULT result = mmioAscend(file, &record->fsi_DataChunk, 0);
  if (result != MMSYSERR_NOERROR) {
    ReportSampleFileError(result);
    return 0;
  }
  // Written after the data chunk is closed and before the RIFF chunk is, so that the RIFF size
  // covers these chunks and the extra ones below.
  if (projekt && !projectfiles::WriteWaveInfoChunks(projekt, file)) return 0;
  // The extra bytes go out as they stand, with no chunk header added.
  if (record->fsi_ExtraChunks && record->fsi_ExtraChunksSize > 0 &&
      mmioWrite(file, reinterpret_cast<const char*>(record->fsi_ExtraChunks), record->fsi_ExtraChunksSize) !=
          record->fsi_ExtraChunksSize)
    return 0;
  result = mmioAscend(file, &record->fsi_RiffChunk, 0);
  if (result != MMSYSERR_NOERROR) {
    ReportSampleFileError(result);
    return 0;
  }
  // The format as the data really are: float for 32 bits, packed 24 bits.
  WaveFormatRecord format{};
  SampleFileFillFormat(sample, sample->si_Channels, &format);
  int64_t fmtData = SampleFileChunkOffset(record->fsi_FmtChunk);
  // Overwrites the same 16 bytes in place, at offset 20 when the RIFF header starts the file, so
  // the chunk sizes written above stay right.
  if (fmtData <= 0 || SeekFileHandle(file, fmtData, kSeekFromStart) != fmtData || !SampleFileWriteFormat(file, format))
    return 0;
  record->fsi_Format = format;
  mmioFlush(file, 0);
  return 1;
}

// Keeps the record and clears the handle, so that dropping the record later does not close the
// file twice.
void CloseSampleFile(SampleInfo* sample) {
  if (!sample || !sample->si_Extension || !sample->si_Extension->fsi_File) return;
  CloseFileHandle(sample->si_Extension->fsi_File);
  sample->si_Extension->fsi_File = nullptr;
}

// `length` counts elements. Only the file changes; the block entries and si_Length are left to the
// caller. A sample without file data has nothing to resize and succeeds.
bool ResizeSampleFile(SampleInfo* sample, int64_t length) {
  if (!sample || !sample->si_Extension || (sample->si_TrackFlags & TRACK_NO_FILE_DATA)) return true;
  return SampleFileSetLength(sample, SampleFileTargetLength(sample, length));
}

bool CheckOverviewFileLength(SampleInfo* sample, const char* name, uint32_t flags) {
  if (!sample || !name) return false;
  HMMIO file = OpenFileHandle(name, kOpenRead, FALSE);
  if (!file) return false;
  int64_t size = SeekFileHandle(file, 0, kSeekFromEnd);
  CloseFileHandle(file);
  // Even an overview taken unchecked must exist and open, which is why this comes after the file
  // was opened.
  if (flags & CPF_TAKE_OVERVIEW_UNCHECKED) return true;
  int32_t bytes = sample->si_FileBytesPerElement > 0 ? sample->si_FileBytesPerElement : 1;
  int32_t channels = sample->si_Channels > 0 ? sample->si_Channels : 1;
  // An overview holds one frame for 128 sample frames. With 2560000 stereo elements that is
  // 1280000 / 128 = 10000, matched by a file of 40000 bytes at 2 bytes and 2 channels. The
  // divisions round down, so a last group of fewer than 128 frames does not count.
  return size / bytes / channels == sample->si_Length / channels / 128;
}
