/*
 * Moves audio between open files and the block lists of tracks, converting sample forms on the
 * way. A block lives either in memory or at be_PhysStart in its track's own file, and BE_IN_MEMORY
 * decides which way its data take. LoadSampleFileByType picks a reader by type code and by the
 * global IFIRecord, which must describe the file being loaded. SaveMediaProjektFile opens the
 * target and calls WriteWaveFile, which builds the chunks and has the tracks written singly or
 * interleaved. Readers and writers go on from the file's current position, so their calls must
 * follow the order of the data.
 */
#include "model/media/SampleData.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/files/FileHandles.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/Progress.h"
#include "core/samples/SampleConversions.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "core/system/ServiceSlot.h"
#include "model/media/ImportFileInfo.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "model/records/ProjectStoreServices.h"

namespace {

ServiceSlot<SampleDataServices>& SampleDataServicesSlot() {
  static ServiceSlot<SampleDataServices> slot;
  return slot;
}

constexpr int32_t kTextLoading = 1554;    // "Loading..."
constexpr int32_t kTextSaving = 1555;     // "Saving..."
constexpr int32_t kTextImporting = 1556;  // "Importing..."
constexpr int32_t kMessageWriteError = 291;  // "Error while writing data!"

// Without an installed service the key counts as not pressed, and in SampleContinueWork the work
// goes on, so loading runs without a user interface.
bool SampleEscapePressed() {
  auto escapePressed = SampleDataServicesSlot().Get().escapePressed;
  return escapePressed && escapePressed();
}
bool SampleContinueWork() {
  auto continueWork = SampleDataServicesSlot().Get().continueWork;
  return !continueWork || continueWork();
}

// A track with a file may still hold single blocks in memory, so the block's own flag has to be
// tested as well.
inline bool IsDiskTrack(const SampleInfo* track) { return (track->si_Kind & SF_FILE) != 0; }

// Calls the body for each block until it returns false. Nothing is returned to the caller, so
// bodies report a failure through a captured variable.
template <typename Body>
void ForEachBlock(SampleInfo* track, Body body) {
  // The list ends in a tail node whose mln_Succ is null. That node is no block and must not be
  // handed to the body.
  for (MinNode* node = track->si_BlockEntryList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ)
    if (!body(reinterpret_cast<BlockEntry*>(node))) return;
}

// Walks the blocks of several tracks side by side, block i of each.
class ParallelBlocks {
 public:
  explicit ParallelBlocks(const std::vector<SampleInfo*>& tracks) {
    for (SampleInfo* track : tracks) nodes_.push_back(track->si_BlockEntryList.mlh_Head);
  }
  // Block i of track t, or null when that track has fewer blocks.
  BlockEntry* Block(size_t t) const {
    MinNode* node = nodes_[t];
    return node && node->mln_Succ ? reinterpret_cast<BlockEntry*>(node) : nullptr;
  }
  // A track that has run out stays on its tail node, so Block goes on returning null for it while
  // longer tracks advance.
  void Step() {
    for (MinNode*& node : nodes_)
      if (node && node->mln_Succ) node = node->mln_Succ;
  }

 private:
  std::vector<MinNode*> nodes_;
};

std::vector<SampleInfo*> ProjektTracks(ProjektInfo* projekt) {
  std::vector<SampleInfo*> tracks;
  for (SampleInfo* track : TracksOf(projekt)) tracks.push_back(track);
  return tracks;
}

// A typed-memory buffer released with its scope.
class SampleTempBuffer {
 public:
  // The allocation can fail, so test the buffer before use. The size is kept because the release
  // needs it again.
  explicit SampleTempBuffer(int32_t size) : size_(size) {
    data_ = static_cast<uint8_t*>(AllocTypedMemory(size, MEMTYPE_TEMPORARY));
  }
  ~SampleTempBuffer() {
    if (data_) FreeTypedMemory(data_, size_, MEMTYPE_TEMPORARY);
  }
  // A copy would release the same memory twice.
  SampleTempBuffer(const SampleTempBuffer&) = delete;
  SampleTempBuffer& operator=(const SampleTempBuffer&) = delete;
  uint8_t* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  uint8_t* data_;
  int32_t size_;
};

// Ends the main progress display with its scope.
struct SampleProgressScope {
  // Declare this directly after StartProgress: each later return then ends the display, and a
  // failure before it does not end one that was never started.
  ~SampleProgressScope() { EndProgress(); }
};

// Bytes a block's data take in the file: 24-bit data are packed.
inline int32_t FileBytesOfBlock(const SampleInfo* track, const BlockEntry* block) {
  // In memory a 24-bit track holds 4-byte floats and be_Length counts those bytes, so 4096 bytes
  // of block are 1024 samples and 3072 bytes in the file.
  return track->si_Bits == 24 ? block->be_Length / 4 * 3 : block->be_Length;
}

// The block's data in the file's own form (8-bit unsigned, 16-bit
// little-endian, 24-bit packed, float): memory of a RAM block converted,
// a disk block's newer page memory converted, else the file bytes.
int32_t BlockInFileForm(SampleInfo* track, BlockEntry* block, uint8_t* out) {
  // Returns the number of bytes put into out, or -1 when the file cannot be read. A dirty page
  // comes before the file because it holds changes the file does not have yet.
  const int32_t fileBytes = FileBytesOfBlock(track, block);
  const uint8_t* memory = nullptr;
  if (block->be_Flags & BE_IN_MEMORY) {
    memory = block->be_Data;
  } else if (PageEntry* page = FindPageEntryOfBlock(block); page && (page->pe_Flags & PE_DIRTY)) {
    memory = page->pe_Memory;
  }
  if (memory) {
    if (track->si_Bits == 24) {
      Pack24BitFromFloat(out, reinterpret_cast<const float*>(memory), 0, 0, block->be_Length / 4);
    } else {
      std::memcpy(out, memory, static_cast<size_t>(block->be_Length));
      // Memory holds 8-bit samples signed and the file unsigned. The sign is turned in the copy,
      // so the block itself stays as it is.
      if (track->si_BytesPerElement == 1) ToggleSign8(out, block->be_Length);
    }
    return fileBytes;
  }
  // be_PhysStart also counts float bytes for 24-bit tracks: position 8192 is sample 2048 and lies
  // at byte 6144 of the packed file.
  const int64_t position = track->si_Bits == 24 ? block->be_PhysStart / 4 * 3 : block->be_PhysStart;
  return MovePosition(track, out, fileBytes, position, 1) ? fileBytes : -1;
}

// The output element forms of the joining writers.
enum class JoinForm { Unsigned8, Signed8, Le16, Be16, Packed24, Float32 };

int32_t JoinFormBytes(JoinForm form) {
  switch (form) {
    case JoinForm::Unsigned8:
    case JoinForm::Signed8: return 1;
    case JoinForm::Le16:
    case JoinForm::Be16: return 2;
    case JoinForm::Packed24: return 3;
    case JoinForm::Float32: return 4;
  }
  return 2;
}

// Interleaves the tracks block by block (block i of every track), frame by
// frame, and writes the result. All tracks share width and channel count.
int32_t WriteTracksJoined(const std::vector<SampleInfo*>& tracks, HMMIO file, const char* path, JoinForm form) {
  // An empty list is a failure. SaveProjektAudioByType relies on this when a project has fewer
  // than two tracks.
  if (tracks.empty()) return 0;
  // One unit is a frame of one track. Two mono 16-bit tracks give units of 2 bytes and output
  // frames of 4; a stereo track's left and right samples move together as one unit.
  const int32_t unit = JoinFormBytes(form) * (tracks[0]->si_Channels == 2 ? 2 : 1);
  for (SampleInfo* track : tracks)
    if (track->si_BytesPerElement != tracks[0]->si_BytesPerElement || track->si_Channels != tracks[0]->si_Channels ||
        track->si_Bits != tracks[0]->si_Bits)
      return 0;
  std::vector<std::unique_ptr<SampleTempBuffer>> owned;
  // Block i of every track is needed at the same time, so each track has its own buffer. A block
  // may not be longer than MemBlockSize.
  for (size_t i = 0; i < tracks.size(); ++i) {
    owned.push_back(std::make_unique<SampleTempBuffer>(MemBlockSize));
    if (!*owned.back()) return 0;
  }
  const int32_t joinedSize = MemBlockSize * static_cast<int32_t>(tracks.size());
  SampleTempBuffer joined(joinedSize);
  if (!joined) return 0;
  SampleTempBuffer silence(MemBlockSize);
  if (!silence) return 0;
  // Silence in unsigned 8-bit data is the midpoint 0x80; in the other forms it is zero.
  std::memset(silence.get(), form == JoinForm::Unsigned8 ? 0x80 : 0, MemBlockSize);

  StartProgress(0, tracks[0]->si_Blocks, kTextSaving, 0, 0, 0);
  SampleProgressScope progressScope;
  ParallelBlocks blocks(tracks);
  // The first track's block count sets the length. Another track that ends earlier is continued
  // with silence.
  for (int32_t index = 0; index < tracks[0]->si_Blocks; ++index, blocks.Step()) {
    // -1 means that no track has delivered a block yet; silence does not set the frame count.
    int32_t frames = -1;
    std::vector<const uint8_t*> sources(tracks.size());
    for (size_t t = 0; t < tracks.size(); ++t) {
      BlockEntry* block = blocks.Block(t);
      if (!block) {
        sources[t] = silence.get();
        continue;
      }
      int32_t got = BlockInFileForm(tracks[t], block, owned[t]->get());
      if (got < 0) return 0;
      int32_t blockFrames = got / unit;
      // The shortest block limits the frames, because the other buffers hold no valid data for
      // this block beyond it: with units of 2 bytes, 4096 and 4000 bytes give 2000 frames.
      frames = frames < 0 ? blockFrames : std::min(frames, blockFrames);
      uint8_t* data = owned[t]->get();
      // BlockInFileForm delivers unsigned 8-bit and little-endian 16-bit data, so the two other
      // forms are made from these here.
      if (form == JoinForm::Signed8) ToggleSign8(data, got);
      if (form == JoinForm::Be16) SwapBytes16(data, got);
      sources[t] = data;
    }
    if (frames <= 0) continue;
    uint8_t* out = joined.get();
    for (int32_t f = 0; f < frames; ++f)
      for (size_t t = 0; t < tracks.size(); ++t) {
        std::memcpy(out, sources[t] + int64_t{f} * unit, static_cast<size_t>(unit));
        out += unit;
      }
    const LONG length = static_cast<LONG>(out - joined.get());
    if (WriteFileHandle(file, joined.get(), length, path, TRUE) != length) return 0;
    SetProgress(-1, 0);
  }
  return 1;
}

// Reads interleaved frames of `channels` elements and spreads channel k into
// track k (mono tracks of one width), block by block.
int32_t LoadTracksSplit(const std::vector<SampleInfo*>& tracks, HMMIO file, const char* path, JoinForm form,
                        bool stopOnShortRead) {
  const size_t channels = tracks.size();
  const int32_t fileBytes = JoinFormBytes(form);
  // The first track's blocks set the frame count for all tracks, so width and number of blocks
  // must agree.
  for (SampleInfo* track : tracks)
    if (track->si_BytesPerElement != tracks[0]->si_BytesPerElement || track->si_Blocks != tracks[0]->si_Blocks)
      return 0;
  const int32_t memoryBytes = tracks[0]->si_BytesPerElement;
  // The input holds one full block for every channel in file form. With blocks of 65536 bytes, two
  // 24-bit channels need 65536 / 4 * 3 * 2 = 98304 bytes.
  SampleTempBuffer input(MemBlockSize / memoryBytes * fileBytes * static_cast<int32_t>(channels));
  SampleTempBuffer part(MemBlockSize);
  if (!input || !part) return 0;
  StartProgress(0, tracks[0]->si_Blocks, kTextImporting, 0, 0, 0);
  SampleProgressScope progressScope;
  ParallelBlocks blocks(tracks);
  for (int32_t index = 0; index < tracks[0]->si_Blocks; ++index, blocks.Step()) {
    BlockEntry* first = blocks.Block(0);
    const int32_t frames = first->be_Length / memoryBytes;
    const LONG want = frames * fileBytes * static_cast<LONG>(channels);
    LONG got = ReadFileHandle(file, input.get(), want, path, TRUE);
    if (got != want) {
      if (stopOnShortRead) return 0;
      // Zeros replace what the file did not deliver, so that data of the previous block are not
      // used again. A negative count from a failed read is taken as 0 bytes.
      std::memset(input.get() + (got > 0 ? got : 0), 0, static_cast<size_t>(want - (got > 0 ? got : 0)));
    }
    for (size_t c = 0; c < channels; ++c) {
      SampleInfo* track = tracks[c];
      BlockEntry* block = blocks.Block(c);
      // Memory blocks are filled in place; disk blocks are collected in part and written to the
      // track's file afterwards.
      uint8_t* target = (block->be_Flags & BE_IN_MEMORY) ? block->be_Data : part.get();
      // Channel c begins c elements into the frame. In 24-bit stereo, channel 1 starts at byte 3
      // and advances 6 bytes per frame.
      const uint8_t* in = input.get() + c * fileBytes;
      const size_t stride = channels * fileBytes;
      for (int32_t f = 0; f < frames; ++f, in += stride) {
        switch (form) {
          // Moves the midpoint to zero: 0 becomes -128, 128 becomes 0 and 255 becomes 127.
          case JoinForm::Unsigned8: target[f] = static_cast<uint8_t>(in[0] - 128); break;
          case JoinForm::Signed8: target[f] = in[0]; break;
          case JoinForm::Le16: std::memcpy(target + 2 * f, in, 2); break;
          case JoinForm::Be16:
            target[2 * f] = in[1];
            target[2 * f + 1] = in[0];
            break;
          case JoinForm::Packed24: Unpack24BitSamples(reinterpret_cast<float*>(target) + f, in, 3, 1); break;
          case JoinForm::Float32: std::memcpy(target + 4 * f, in, 4); break;
        }
      }
      if (!(block->be_Flags & BE_IN_MEMORY)) {
        // Disk tracks keep 8-bit data unsigned in their files.
        if (memoryBytes == 1) ToggleSign8(part.get(), block->be_Length);
        if (!WriteSamplesConverted(track, part.get(), block->be_Length, block->be_PhysStart, 1)) return 0;
        // The flag is cleared only after the write has succeeded, because from then on the file
        // holds the block's data.
        block->be_Flags &= ~BE_NOT_IN_FILE;
      }
    }
    SetProgress(-1, 1);
    // Stopping by key returns 0 like an error; blocks read so far stay in the tracks.
    if (SampleEscapePressed()) return 0;
  }
  return 1;
}

// The join form of a track's file data.
JoinForm FileFormOfTrack(const SampleInfo* track) {
  switch (track->si_Bits) {
    case 8: return JoinForm::Unsigned8;
    case 24: return JoinForm::Packed24;
    case 32: return JoinForm::Float32;
    default: return JoinForm::Le16;
  }
}

// Integer 32-bit file data into floats of full scale 1.0.
int32_t LoadInt32SampleData(SampleInfo* track, HMMIO file, const char* path) {
  SampleTempBuffer buffer(MemBlockSize);
  if (!buffer) return 0;
  StartProgress(0, track->si_Blocks, kTextLoading, 0, 0, 0);
  SampleProgressScope progressScope;
  int32_t result = 1;
  ForEachBlock(track, [&](BlockEntry* block) {
    const bool ram = (block->be_Flags & BE_IN_MEMORY) != 0;
    uint8_t* target = ram ? block->be_Data : buffer.get();
    ReadFileHandle(file, target, block->be_Length, path, TRUE);
    // Integer and float are both 4 bytes wide, so the values are converted in place. The copies
    // through memcpy avoid reading the bytes through a pointer of the wrong type.
    for (int32_t i = 0; i < block->be_Length / 4; ++i) {
      int32_t value;
      std::memcpy(&value, target + 4 * i, 4);
      // Divides by 2 to the power of 31: 1073741824 becomes 0.5 and -2147483648 becomes -1.0.
      float scaled = static_cast<float>(value) * (1.0f / 2147483648.0f);
      std::memcpy(target + 4 * i, &scaled, 4);
    }
    if (!ram) {
      if (!WriteSamplesConverted(track, target, block->be_Length, block->be_PhysStart, 0)) {
        result = 0;
        return false;
      }
      block->be_Flags &= ~BE_NOT_IN_FILE;
    }
    SetProgress(-1, 0);
    return true;
  });
  return result;
}

void TraceWaveChunkError(MMRESULT error, const char* path) {
  DiagnosticTrace("mmio error %u in %s\n", static_cast<unsigned>(error), path ? path : "");
}

}  // namespace

SampleDataServices SetSampleDataServices(const SampleDataServices& services) {
  return SampleDataServicesSlot().Exchange(services);
}

// ---------------------------------------------------------------------------
// Conversions

void SwapBytes16(void* data, int64_t length) {
  // An odd last byte stays where it is. A second call restores the data, which SaveSampleData
  // relies on.
  auto* bytes = static_cast<uint8_t*>(data);
  for (int64_t i = 0; i + 1 < length; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

// The length counts packed bytes, not samples, and is rounded up to whole samples: 3 gives one
// sample, but 4 gives two and reads 6 bytes. Source and target must have room for that.
void Unpack24BitSamples(float* floats, const uint8_t* bytes, int32_t length, int32_t littleEndian) {
  static const float kScale = [] {
    // The scale is set by its bits to be exact. With it 8388607 rounds to exactly 1.0, while
    // -8388608 comes out just below -1.0.
    uint32_t bits = 0x34000001u;  // one unit above 2^-23
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }();
  const int32_t count = (length + 2) / 3;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* p = bytes + 3 * int64_t{i};
    uint32_t raw = littleEndian ? (p[0] | (p[1] << 8) | (uint32_t{p[2]} << 16))
                                : (p[2] | (p[1] << 8) | (uint32_t{p[0]} << 16));
    // Shifting up and back down spreads bit 23 over the top byte: 0xFFFFFF becomes -1 and 0x800000
    // becomes -8388608.
    int32_t value = static_cast<int32_t>(raw << 8) >> 8;
    floats[i] = static_cast<float>(value) * kScale;
  }
}

// Unpack24BitSamples takes a 20-bit value for a 24-bit one, so its full scale of 524288 arrives as
// 0.0625; times 16 it is 1.0.
void ScaleFloatsBy16(float* floats, int32_t count) {
  for (int32_t i = 0; i < count; ++i) floats[i] *= 16.0f;
}

void SplitStereoBytes(const uint8_t* interleaved, uint8_t* left, uint8_t* right, int32_t frames) {
  for (int32_t i = 0; i < frames; ++i) {
    left[i] = interleaved[2 * i];
    right[i] = interleaved[2 * i + 1];
  }
}

// byteCount is the length of the interleaved input, 4 bytes per frame; each output takes half of
// it. The input bytes 12 34 56 78 give 34 12 on the left and 78 56 on the right.
void SplitStereoShortsSwapped(const uint8_t* interleaved, uint8_t* left, uint8_t* right, int32_t byteCount) {
  for (int32_t i = 0; i < byteCount / 4; ++i) {
    left[2 * i] = interleaved[4 * i + 1];
    left[2 * i + 1] = interleaved[4 * i];
    right[2 * i] = interleaved[4 * i + 3];
    right[2 * i + 1] = interleaved[4 * i + 2];
  }
}

void JoinStereoBytes(const uint8_t* left, const uint8_t* right, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
}

// Adds the midpoint back for unsigned files: -128 becomes 0 and 0 becomes 128. The count is in
// samples per side, so out needs twice as many bytes.
void JoinStereoBytesUnsigned(const uint8_t* left, const uint8_t* right, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    out[2 * i] = static_cast<uint8_t>(left[i] - 128);
    out[2 * i + 1] = static_cast<uint8_t>(right[i] - 128);
  }
}

// Here byteCount is the length of one side, not of the output, which takes twice as much. The last
// parameter is ignored.
void JoinStereoShorts(const uint8_t* left, const uint8_t* right, uint8_t* out, int32_t byteCount, int32_t) {
  for (int32_t i = 0; i < byteCount / 2; ++i) {
    std::memcpy(out + 4 * i, left + 2 * i, 2);
    std::memcpy(out + 4 * i + 2, right + 2 * i, 2);
  }
}

// Unlike in JoinStereoShorts, the length counts 16-bit values per side, so out needs four bytes
// for each.
void JoinStereoShortsSwapped(uint8_t* out, const uint8_t* left, const uint8_t* right, int32_t valueCount) {
  for (int32_t i = 0; i < valueCount; ++i) {
    out[4 * i] = left[2 * i + 1];
    out[4 * i + 1] = left[2 * i];
    out[4 * i + 2] = right[2 * i + 1];
    out[4 * i + 3] = right[2 * i];
  }
}

// ---------------------------------------------------------------------------
// Reading into tracks

int32_t LoadSampleData(SampleInfo* track, HMMIO file, const char* path, int32_t conversion) {
  if (!track) return 0;
  const bool disk = IsDiskTrack(track);
  // A track without a file is read straight into its blocks, so one byte is enough to keep the
  // buffer a plain local object.
  SampleTempBuffer buffer(disk ? MemBlockSize : 1);
  if (disk && !buffer) return 0;
  StartProgress(0, track->si_Blocks, kTextLoading, 0, 0, 0);
  SampleProgressScope progressScope;
  ForEachBlock(track, [&](BlockEntry* block) {
    if (!disk || (block->be_Flags & BE_IN_MEMORY)) {
      // Short reads are reported by the file layer.
      ReadFileHandle(file, block->be_Data, block->be_Length, path, TRUE);
      // Memory blocks hold signed 8-bit samples, so the unsigned bytes of the file are turned
      // after reading.
      if (conversion == kSampleConvertUnsigned8) ToggleSign8(block->be_Data, block->be_Length);
      if (conversion == kSampleConvertSwap16) SwapBytes16(block->be_Data, block->be_Length);
    } else {
      // No sign change is made on this path, even for kSampleConvertUnsigned8, because disk tracks
      // keep 8-bit data unsigned in their files.
      ReadFileHandle(file, buffer.get(), block->be_Length, path, TRUE);
      if (conversion == kSampleConvertSwap16) SwapBytes16(buffer.get(), block->be_Length);
      if (WriteSamplesConverted(track, buffer.get(), block->be_Length, block->be_PhysStart, 0))
        block->be_Flags &= ~BE_NOT_IN_FILE;  // the file holds the block's data now
    }
    SetProgress(-1, 0);
    return true;
  });
  return 1;
}

int32_t Import24BitSampleData(SampleInfo* track, HMMIO file, const char* path, int32_t bits, int32_t littleEndian) {
  if (!track) return 0;
  // Three packed bytes become one 4-byte float, so three quarters of a block is enough input for a
  // whole one.
  SampleTempBuffer packed(MemBlockSize / 4 * 3);
  if (!packed) return 0;
  const bool disk = IsDiskTrack(track);
  SampleTempBuffer floats(disk ? MemBlockSize : 4);
  if (!floats) return 0;
  StartProgress(0, track->si_Blocks, kTextImporting, 0, 0, 0);
  SampleProgressScope progressScope;
  int32_t result = 1;
  ForEachBlock(track, [&](BlockEntry* block) {
    if (!SampleContinueWork()) return false;
    const LONG want = block->be_Length / 4 * 3;
    // Unlike in LoadSampleData, a short read ends the import with 0, and the incomplete block is
    // not unpacked.
    if (ReadFileHandle(file, packed.get(), want, path, TRUE) != want) {
      result = 0;
      return false;
    }
    const bool ram = (block->be_Flags & BE_IN_MEMORY) != 0;
    auto* target = reinterpret_cast<float*>(ram ? block->be_Data : floats.get());
    Unpack24BitSamples(target, packed.get(), want, littleEndian);
    // The values of 20-bit files lie in the low bits of the three bytes and need the extra factor.
    if (bits == 20) ScaleFloatsBy16(target, block->be_Length / 4);
    if (!ram) {
      if (!WriteSamplesConverted(track, target, block->be_Length, block->be_PhysStart, 1)) {
        result = 0;
        return false;
      }
      // Reached only after a successful write, so a block that failed keeps its mark.
      block->be_Flags &= ~BE_NOT_IN_FILE;
    }
    SetProgress(-1, 0);
    return true;
  });
  return result;
}

int32_t LoadSampleFileByType(ProjektInfo* projekt, HMMIO file, int32_t typeCode, const char* path) {
  if (!projekt) return 0;
  std::vector<SampleInfo*> tracks = ProjektTracks(projekt);
  if (tracks.empty()) return 0;
  SampleInfo* first = tracks[0];
  // A wave file of more than two channels into as many mono tracks.
  const bool waveCode = typeCode == FT_WAVE_16_STEREO || typeCode == FT_WAVE_16_MONO ||
                        typeCode == FT_WAVE_8_STEREO || typeCode == FT_WAVE_8_MONO ||
                        typeCode == FT_WAVE_32_STEREO || typeCode == FT_WAVE_32_MONO ||
                        typeCode == FT_WAVE_24_STEREO || typeCode == FT_WAVE_24_MONO;
  if (waveCode && IFIRecord.ifi_Channels > 2) {
    // A file of 6 channels needs at least 6 tracks, all of the first 6 mono. Further tracks are
    // left untouched.
    if (static_cast<int32_t>(tracks.size()) < IFIRecord.ifi_Channels) return 0;
    tracks.resize(static_cast<size_t>(IFIRecord.ifi_Channels));
    for (SampleInfo* track : tracks)
      if (track->si_Channels != 1) return 0;
    JoinForm form = FileFormOfTrack(first);
    // LoadTracksSplit copies 32-bit elements bit by bit and has no conversion from integers, so
    // only files tagged as float are accepted here.
    if (form == JoinForm::Float32 && IFIRecord.ifi_FormatTag != kWaveFormatFloat) return 0;
    return LoadTracksSplit(tracks, file, path, form, false);
  }
  switch (typeCode) {
    case FT_RAW_2:
    case FT_RAW_6:
    case FT_RAW_13:
    case FT_WAVE_16_STEREO:
    case FT_WAVE_16_MONO: return LoadSampleData(first, file, path, kSampleConvertNone);
    case FT_TWO_TRACKS:
      if (tracks.size() < 2) return 0;
      // The file holds the whole first track and then the second. Both calls read on from the
      // current position, so their order must not change.
      LoadSampleData(first, file, path, kSampleConvertNone);
      return LoadSampleData(tracks[1], file, path, kSampleConvertNone);
    case FT_8_SIGNED_STEREO:
      if (tracks.size() < 2) return 0;
      return LoadTracksSplit({first, tracks[1]}, file, path, JoinForm::Signed8, false);
    case FT_16_BIG_STEREO:
      if (tracks.size() < 2) return 0;
      // Tracks in memory give up on a short read, while disk tracks are filled up with zeros and
      // go on.
      return LoadTracksSplit({first, tracks[1]}, file, path, JoinForm::Be16, !IsDiskTrack(first));
    case FT_16_BIG: return LoadSampleData(first, file, path, kSampleConvertSwap16);
    case FT_WAVE_8_STEREO:
    case FT_WAVE_8_MONO: return LoadSampleData(first, file, path, kSampleConvertUnsigned8);
    case FT_WAVE_32_STEREO:
    case FT_WAVE_32_MONO:
      // Float data are the tracks' own form; 32-bit integers become floats.
      if (first->si_BytesPerElement != 4) return 0;
      // Both kinds are 4 bytes wide and share the type codes, so only the format tag tells
      // integers from floats.
      if (IFIRecord.ifi_FormatTag == kWaveFormatPcm) return LoadInt32SampleData(first, file, path);
      return LoadSampleData(first, file, path, kSampleConvertNone);
    case FT_WAVE_24_STEREO:
    case FT_WAVE_24_MONO: return Import24BitSampleData(first, file, path, 24, 1);
    case FT_WAVE_20_STEREO:
    case FT_WAVE_20_MONO: return Import24BitSampleData(first, file, path, 20, 1);
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Writing from tracks

int32_t SaveSampleData(SampleInfo* track, HMMIO file, const char* path, int32_t conversion) {
  if (!track) return 0;
  SampleTempBuffer buffer(MemBlockSize);
  if (!buffer) return 0;
  StartProgress(0, track->si_Blocks, kTextSaving, 0, 0, 0);
  SampleProgressScope progressScope;
  int32_t result = 1;
  ForEachBlock(track, [&](BlockEntry* block) {
    LONG length = block->be_Length;
    const bool ram = (block->be_Flags & BE_IN_MEMORY) != 0;
    if (track->si_Bits == 24) {
      // 24-bit tracks hold floats; the file takes them packed.
      length = BlockInFileForm(track, block, buffer.get());
      if (length < 0 || WriteFileHandle(file, buffer.get(), length, path, TRUE) != length) result = 0;
    } else if (ram) {
      // The block is converted in place, written and converted back. Both conversions undo
      // themselves when repeated, and the way back must also run after a failed write, or the
      // track would keep the file's form in memory.
      if (conversion == kSampleConvertUnsigned8) ToggleSign8(block->be_Data, length);
      if (conversion == kSampleConvertSwap16) SwapBytes16(block->be_Data, length);
      if (WriteFileHandle(file, block->be_Data, length, path, TRUE) != length) result = 0;
      if (conversion == kSampleConvertUnsigned8) ToggleSign8(block->be_Data, length);
      if (conversion == kSampleConvertSwap16) SwapBytes16(block->be_Data, length);
    } else {
      // 8-bit data arrive in the file's unsigned form.
      if (!ReadSamplesConverted(track, buffer.get(), length, block->be_PhysStart)) result = 0;
      if (conversion == kSampleConvertSwap16) SwapBytes16(buffer.get(), length);
      // After a failed read the buffer does not hold the block's data, so it is not written.
      if (result && WriteFileHandle(file, buffer.get(), length, path, TRUE) != length) result = 0;
    }
    SetProgress(-1, 0);
    // The first failure ends the walk, so the file may hold only part of the track.
    return result != 0;
  });
  return result;
}

int32_t SaveProjektAudioByType(ProjektInfo* projekt, HMMIO file, int32_t typeCode, const char* path) {
  if (!projekt) return 0;
  std::vector<SampleInfo*> tracks = ProjektTracks(projekt);
  if (tracks.empty()) return 0;
  SampleInfo* first = tracks[0];
  // Fewer than two tracks give an empty list, which WriteTracksJoined answers with 0.
  auto firstTwo = [&]() -> std::vector<SampleInfo*> {
    if (tracks.size() < 2) return {};
    return {tracks[0], tracks[1]};
  };
  switch (typeCode) {
    // These codes write the first track as it is stored. A single track that is itself stereo also
    // goes this way, because its samples are already interleaved.
    case FT_RAW_3:
    case FT_RAW_4:
    case FT_RAW_6:
    case FT_RAW_13:
    case FT_WAVE_16_MONO:
    case FT_WAVE_32_MONO:
    case FT_WAVE_24_MONO:
    case FT_WAVE_20_MONO: return SaveSampleData(first, file, path, kSampleConvertNone);
    case FT_TWO_TRACKS:
      if (tracks.size() < 2 || !SaveSampleData(first, file, path, kSampleConvertNone)) return 0;
      return SaveSampleData(tracks[1], file, path, kSampleConvertNone);
    case FT_16_BIG: return SaveSampleData(first, file, path, kSampleConvertSwap16);
    case FT_WAVE_8_MONO: return SaveSampleData(first, file, path, kSampleConvertUnsigned8);
    case FT_WAVE_16_STEREO: return WriteTracksJoined(firstTwo(), file, path, JoinForm::Le16);
    case FT_8_SIGNED_STEREO: return WriteTracksJoined(firstTwo(), file, path, JoinForm::Signed8);
    case FT_16_BIG_STEREO: return WriteTracksJoined(firstTwo(), file, path, JoinForm::Be16);
    case FT_WAVE_8_STEREO: return WriteTracksJoined(firstTwo(), file, path, JoinForm::Unsigned8);
    case FT_WAVE_24_STEREO: return WriteTracksJoined(firstTwo(), file, path, JoinForm::Packed24);
    case FT_WAVE_32_STEREO: return WriteTracksJoined(firstTwo(), file, path, JoinForm::Float32);
    // Only an unknown type code shows the message here; the other branches just return 0.
    default: ShowMessageById(kMessageWriteError, RequesterBox::kOk); return 0;
  }
}

namespace {

// The bytes are stored one by one, so the order does not depend on the machine: 44100 is 0xAC44
// and is stored as 44 AC. Higher bits are dropped.
void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The type code that writes a media project's tracks: by track count and
// element width (24 and 32 bits included). 0 when no layout fits.
int32_t WaveWriteCode(const std::vector<SampleInfo*>& tracks) {
  // The list must not be empty. More than two tracks also get a mono code here, but WriteWaveFile
  // writes those through WriteTracksJoined and does not use it.
  const SampleInfo* first = tracks[0];
  const bool two = tracks.size() == 2;
  switch (first->si_BytesPerElement) {
    case 1: return two ? FT_WAVE_8_STEREO : FT_WAVE_8_MONO;
    case 2: return two ? FT_WAVE_16_STEREO : FT_WAVE_16_MONO;
    case 4:
      // 24-bit tracks are 4 bytes wide in memory too, so the bit count has to separate them from
      // float tracks.
      if (first->si_Bits == 24) return two ? FT_WAVE_24_STEREO : FT_WAVE_24_MONO;
      return two ? FT_WAVE_32_STEREO : FT_WAVE_32_MONO;
    default: return 0;
  }
}

}  // namespace

int32_t WriteWaveFile(ProjektInfo* projekt, HMMIO file, const char* path) {
  if (!projekt || !file) return 0;
  std::vector<SampleInfo*> tracks = ProjektTracks(projekt);
  // Chunks are nested: the format, data and info chunks are created and closed while the RIFF
  // chunk is open. mmioAscend enters the final sizes, which is why none is needed for the data in
  // advance.
  MMCKINFO riff = {};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (MMRESULT error = mmioCreateChunk(file, &riff, MMIO_CREATERIFF)) {
    TraceWaveChunkError(error, path);
    return 0;
  }
  MMCKINFO format = {};
  format.ckid = mmioFOURCC('f', 'm', 't', ' ');
  format.cksize = 16;
  if (MMRESULT error = mmioCreateChunk(file, &format, 0)) {
    TraceWaveChunkError(error, path);
    return 0;
  }
  uint16_t tag = kWaveFormatPcm;
  uint32_t channels;
  uint32_t bits;
  uint32_t blockAlign;
  int32_t code = 0;
  const uint32_t rate = static_cast<uint32_t>(projekt->pi_Periods);
  // Other projects, and media without tracks, get a 16-bit format and an empty data chunk.
  const bool media = projekt->pi_Type == PROJEKT_MEDIA && !tracks.empty();
  if (media) {
    SampleInfo* first = tracks[0];
    const uint32_t trackChannels = first->si_Channels == 2 ? 2 : 1;
    // Every track is written; none is dropped.
    channels = trackChannels * static_cast<uint32_t>(tracks.size() > 1 ? tracks.size() : 1);
    bits = static_cast<uint32_t>(first->si_Bits);
    // The width in the file counts, not the width in memory. Two mono tracks of 3 file bytes each
    // give 6 bytes per frame.
    blockAlign = channels * static_cast<uint32_t>(first->si_FileBytesPerElement);
    // A 24-bit track keeps the PCM tag although it holds floats, because it is packed into
    // integers on writing.
    if (first->si_BytesPerElement == 4 && first->si_Bits == 32) tag = kWaveFormatFloat;
    code = WaveWriteCode(tracks);
  } else {
    bits = 16;
    channels = tracks.size() <= 1 ? 1 : 2;
    blockAlign = 2 * channels;
  }
  uint8_t fields[16];
  PutLe16(fields, tag);
  PutLe16(fields + 2, channels);
  PutLe32(fields + 4, rate);
  // The byte rate follows from the frame size: 44100 frames of 4 bytes are 176400 bytes per
  // second.
  PutLe32(fields + 8, rate * blockAlign);
  PutLe16(fields + 12, blockAlign);
  PutLe16(fields + 14, bits);
  if (WriteFileHandle(file, fields, 16, path, TRUE) != 16) return 0;
  if (MMRESULT error = mmioAscend(file, &format, 0)) {
    TraceWaveChunkError(error, path);
    return 0;
  }
  MMCKINFO data = {};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (MMRESULT error = mmioCreateChunk(file, &data, 0)) {
    TraceWaveChunkError(error, path);
    return 0;
  }
  // A failure of the audio is only noted, so that the chunks are still closed with matching sizes;
  // the return value reports it.
  int32_t written = 1;
  if (media) {
    if (tracks.size() > 2)
      written = WriteTracksJoined(tracks, file, path, FileFormOfTrack(tracks[0]));
    else
      written = code ? SaveProjektAudioByType(projekt, file, code, path) : 0;
  }
  if (MMRESULT error = mmioAscend(file, &data, 0)) {
    TraceWaveChunkError(error, path);
    return 0;
  }
  // This must come after the data chunk is closed and before the RIFF chunk is, so that the info
  // chunks lie inside the RIFF chunk beside the data.
  if (!projectfiles::WriteWaveInfoChunks(projekt, file)) written = 0;
  if (MMRESULT error = mmioAscend(file, &riff, 0)) {
    TraceWaveChunkError(error, path);
    return 0;
  }
  // A file whose audio could not be written is no copy of the project.
  return written ? 1 : 0;
}

int32_t SaveMediaProjektFile(const char* path, ProjektInfo* projekt) {
  if (!projekt || !path) return 0;
  // Writing over a file that one of the tracks reads from would empty it
  // before it is read.
  struct stat target = {};
  // A target that does not exist yet cannot be a track's source. Device and inode are compared
  // instead of names, so a different spelling or a link to the same file is found too. This must
  // happen before the file is opened with MMIO_CREATE, which empties it.
  if (stat(path, &target) == 0) {
    for (SampleInfo* track : ProjektTracks(projekt)) {
      struct stat own = {};
      if (track->si_Extension && stat(track->si_Extension->fsi_Name, &own) == 0 && own.st_dev == target.st_dev &&
          own.st_ino == target.st_ino)
        return 0;
    }
  }
  // Pages changed in memory go back to the tracks' own files before those are read for the copy.
  WriteAllPagesOfProject(projekt);
  HMMIO file = OpenFileHandle(path, kOpenReadWrite | MMIO_CREATE, TRUE);
  if (!file) return 0;
  int32_t result = WriteWaveFile(projekt, file, path);
  // The file is closed whatever the result. A partly written file stays on disk, and removing it
  // is up to the caller, as MovieBackup does through its journal.
  CloseFileHandle(file);
  return result;
}
