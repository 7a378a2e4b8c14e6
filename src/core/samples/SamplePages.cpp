/*
 * Caches the data of file-based samples in pages of memory and lets pointers walk through them
 * block by block. A pointer looks up the block of its address, takes a page for it, which reads
 * the bytes still lacking, and holds the page by its use count until FreePage. Pages nobody uses
 * keep their data until they are taken again, least recently used first, and dirty ones are
 * written before that. Blocks flagged as in memory bypass the cache. When a sample's pages are
 * given up, WriteAllPagesForSI has to come before FreeAllPagesForSI, which refuses dirty pages.
 */
#include "core/samples/SamplePages.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/files/FileHandles.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/SampleConversions.h"
#include "core/system/Requesters.h"
#include "core/system/ServiceSlot.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

constexpr const char* kPagesSource = "SamplePages.cpp";

ServiceSlot<SampleOverviewServices>& OverviewServicesSlot() {
  static ServiceSlot<SampleOverviewServices> slot;
  return slot;
}

// Gives 0 when no builder is registered; the callers here ignore the result, so pointers work the
// same without overviews.
int32_t BuildOverviewPage(VPointer* pointer) {
  auto build = OverviewServicesSlot().Get().buildSubSampleForPage;
  return build ? build(pointer) : 0;
}

inline bool IsDiskSample(const SampleInfo* sample) { return (sample->si_Kind & SF_FILE) != 0; }
inline bool IsRamBlock(const BlockEntry* block) { return (block->be_Flags & BE_IN_MEMORY) != 0; }

// The list ends in a sentinel node whose own successor is null. A next node without a successor is
// therefore the end of the list and must not be cast to a block.
inline BlockEntry* NextBlockOf(BlockEntry* block) {
  MinNode* next = block->be_Node.mln_Succ;
  return next && next->mln_Succ ? reinterpret_cast<BlockEntry*>(next) : nullptr;
}
inline BlockEntry* PrevBlockOf(BlockEntry* block) {
  MinNode* prev = block->be_Node.mln_Pred;
  return prev && prev->mln_Pred ? reinterpret_cast<BlockEntry*>(prev) : nullptr;
}

// Walks the page list; the body may not unlink pages.
template <typename Body>
void ForEachPage(Body body) {
  // The body returns false to end the walk early. The successor is read after the body has run,
  // which is why the current page has to stay linked.
  if (!SampleBase) return;
  for (MinNode* node = SampleBase->sb_PageList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ)
    if (!body(reinterpret_cast<PageEntry*>(node))) return;
}

// Memory data of 8-bit samples are signed, their files unsigned.
inline bool HasUnsignedFileData(const SampleInfo* sample) { return sample->si_BytesPerElement == 1; }

// The wave header of a written sample file follows the sample's length: the
// "data" chunk's size, and the RIFF size when the data now reach further.
void UpdateSampleFileHeader(ProjektInfo* projekt, SampleInfo* sample) {
  FileSampleRecord* record = sample->si_Extension;
  if (!record || !record->fsi_File || !(sample->si_Kind & SF_WAVE)) return;
  if (sample->si_TrackFlags & TRACK_NO_FILE_DATA) return;
  if (projekt && (projekt->pi_StateFlags & PS_NO_WAVE_HEADER)) return;
  if (record->fsi_DataOffset < 12) return;
  // The size is in file bytes, not memory bytes: a 24-bit sample takes three bytes per element in
  // the file and four in memory.
  int64_t dataSize = sample->si_Length * sample->si_FileBytesPerElement;
  // The header field has 32 bits, so longer data store the largest value instead of a wrapped
  // small one.
  uint32_t dataField = dataSize > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(dataSize);
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(dataField >> (8 * i));
  // The "data" chunk's size field is the four bytes directly before the data.
  if (SeekFileHandle(record->fsi_File, record->fsi_DataOffset - 4, kSeekFromStart) < 0) return;
  WriteFileHandle(record->fsi_File, bytes, 4, record->fsi_Name, FALSE);
  record->fsi_DataChunk.cksize = dataField;

  // The RIFF size leaves out the first 8 bytes of the file and includes the pad byte of odd data.
  // Data of 1001 bytes at offset 44 give 44 + 1001 + 1 - 8 = 1038.
  int64_t riffEnd = record->fsi_DataOffset + dataSize + (dataSize & 1) - 8;
  uint8_t riff[4] = {};
  if (SeekFileHandle(record->fsi_File, 4, kSeekFromStart) != 4) return;
  if (ReadFileHandle(record->fsi_File, riff, 4, record->fsi_Name, FALSE) != 4) return;
  uint32_t stored = riff[0] | (riff[1] << 8) | (riff[2] << 16) | (uint32_t{riff[3]} << 24);
  // The RIFF size only grows here: a larger stored size may cover chunks that follow the data.
  if (riffEnd <= stored) return;
  uint32_t riffField = riffEnd > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(riffEnd);
  for (int i = 0; i < 4; ++i) riff[i] = static_cast<uint8_t>(riffField >> (8 * i));
  if (SeekFileHandle(record->fsi_File, 4, kSeekFromStart) != 4) return;
  WriteFileHandle(record->fsi_File, riff, 4, record->fsi_Name, FALSE);
  record->fsi_RiffChunk.cksize = riffField;
}

// The steady clock does not jump when the system time is set, so the difference of two readings is
// a true duration.
double SamplePagesNowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Passing 0 keeps the page limit in force, so the program base gets false once the cache is full.
bool CreatePageForBase(ProgramBase*) { return CreatePageEntry(0) != nullptr; }
void FreePageForBase(MinNode* entry) { FreePageEntry(reinterpret_cast<PageEntry*>(entry)); }

}  // namespace

ServiceSlot<SampleDecoderServices>& SampleDecoderServiceSlot() {
  static ServiceSlot<SampleDecoderServices> slot;
  return slot;
}

SampleDecoderServices SetSampleDecoderServices(const SampleDecoderServices& services) {
  return SampleDecoderServiceSlot().Exchange(services);
}

// Gives 0, as for a failed opening, when no decoder is registered.
int32_t OpenSampleDecoderReader(ProjektInfo* projekt, SampleInfo* sample, const char* name, void* reserved) {
  auto open = SampleDecoderServiceSlot().Get().openSampleDecoder;
  return open ? open(projekt, sample, name, reserved) : 0;
}

ServiceSlot<SampleOverviewServices>& SampleOverviewServiceSlot() { return OverviewServicesSlot(); }

SampleOverviewServices SetSampleOverviewServices(const SampleOverviewServices& services) {
  return OverviewServicesSlot().Exchange(services);
}

// Sets these two members inside one Update and leaves the other services as they are.
void InstallSamplePageServices() {
  ProgramBaseServiceSlot().Update([](ProgramBaseServices& services) {
    services.createPageEntry = &CreatePageForBase;
    services.freePageEntry = &FreePageForBase;
  });
}

// ---------------------------------------------------------------------------
// Transfer between memory and file

int32_t ReadSampleFileData(SampleInfo* sample, void* buffer, int64_t position, int32_t length, int32_t report) {
  // What lies past the sample's end reads as zeros. With 1000 bytes of data, a read of 200 at
  // position 900 clears the whole buffer, reads 100 bytes and returns at most 100.
  int64_t dataSize = int64_t{sample->si_FileBytesPerElement} * sample->si_Length;
  if (position + length > dataSize) {
    std::memset(buffer, 0, static_cast<size_t>(length));
    int64_t left = dataSize - position;
    length = left < 0 ? 0 : static_cast<int32_t>(left);
  }
  FileSampleRecord* record = sample->si_Extension;
  if (sample->si_Kind & SF_DECODED) {
    const SampleDecoderServices& decoder = SampleDecoderServiceSlot().Get();
    // The decoder is opened by the first read that needs it; later reads find fsi_ReaderState set.
    if (!record->fsi_ReaderState) {
      if (!decoder.openSampleDecoder || !decoder.openSampleDecoder(nullptr, sample, record->fsi_Name, nullptr))
        return 0;
    }
    int32_t width = sample->si_FileBytesPerElement > 0 ? sample->si_FileBytesPerElement : 1;
    int32_t channels = sample->si_Channels > 0 ? sample->si_Channels : 1;
    // Decoders are addressed in frames, not bytes: position 1200 with 2-byte elements and 2
    // channels is frame 300. The two guards above keep a zero width or channel count from dividing
    // by zero.
    int64_t frame = position / width / channels;
    if (!decoder.readSampleDecoder) return 0;
    const double startMs = SamplePagesNowMs();
    int32_t ok = decoder.readSampleDecoder(record->fsi_ReaderState, buffer, frame, static_cast<uint32_t>(length));
    if (decoder.plotCacheTiming) decoder.plotCacheTiming(0xFF00FF, startMs, SamplePagesNowMs());
    // The decoder reports success or failure, not a byte count, so success stands for the full
    // length.
    return ok ? length : 0;
  }
  if (length == 0) return 0;
  // A seek that lands elsewhere counts as nothing read; otherwise data from the wrong place would
  // enter the page.
  if (SeekFileHandle(record->fsi_File, record->fsi_DataOffset + position, kSeekFromStart) !=
      record->fsi_DataOffset + position)
    return 0;
  LONG got = ReadFileHandle(record->fsi_File, buffer, length, record->fsi_Name, report);
  return got < 0 ? 0 : got;
}

// Transfers bytes between the buffer and the sample's file data: type 1 reads, type 2 writes,
// another type moves nothing and succeeds. The position counts file bytes from the start of the
// sample data. The result is 1 only for a complete transfer.
int32_t MovePosition(SampleInfo* sample, void* buffer, int32_t length, int64_t position, int32_t type) {
  if (!sample) {
    ShowInternalError("No SampleInfo in ReadPosition", kPagesSource, __LINE__);
    return 0;
  }
  if (!IsDiskSample(sample)) {
    ShowInternalError("SI is MEM_RAM  MovePosition", kPagesSource, __LINE__);
    return 1;
  }
  FileSampleRecord* record = sample->si_Extension;
  if (!record) {
    ShowInternalError("No SI-Extension in MovePosition", kPagesSource, __LINE__);
    return 0;
  }
  // A decoded sample may come without a file handle, because its data arrive through the decoder's
  // reader.
  if (!record->fsi_File && !(sample->si_Kind & SF_DECODED)) {
    ShowInternalError("No FilePointer in MovePosition", kPagesSource, __LINE__);
    return 0;
  }
  if (type != 1 && type != 2) return 1;
  // Once a transfer has failed, SI2_IO_ERROR turns off the file layer's reports for this sample,
  // so a broken file does not raise a message for each further page.
  const BOOL report = (sample->si_Flags2 & (SI2_IO_ERROR | SI2_IO_SILENT)) ? FALSE : TRUE;
  int64_t moved;
  if (type == 1) {
    moved = ReadSampleFileData(sample, buffer, position, length, report);
  } else {
    moved = WriteProjectSampleData(sample, buffer, position, 0, length, report);
    // The file now differs from the one that was opened.
    record->fsi_LastWriteTime &= 0xFFFFFFFFull;
  }
  if (moved != length) {
    sample->si_Flags2 |= SI2_IO_ERROR;
    return 0;
  }
  return 1;
}

// Length and position count memory bytes. For 24-bit samples, 4096 bytes at position 8192 are 1024
// floats, so 3072 file bytes are read from 6144. They go to buffer + 1024, the place from which
// Unpack24BitToFloat can expand them without a second buffer.
int32_t ReadSamplesConverted(SampleInfo* sample, void* buffer, int32_t length, int64_t position) {
  if (sample && sample->si_Bits == 24) {
    int32_t quarter = length / 4;
    int32_t result = MovePosition(sample, static_cast<uint8_t*>(buffer) + quarter, quarter * 3, position / 4 * 3, 1);
    Unpack24BitToFloat(buffer, quarter);
    return result;
  }
  return MovePosition(sample, buffer, length, position, 1);
}

// The floats are packed into a temporary block, so the caller's buffer stays in memory form and
// can be used on. With convert 0 the buffer, length and position are passed on unchanged.
int32_t WriteSamplesConverted(SampleInfo* sample, void* buffer, int32_t length, int64_t position, int32_t convert) {
  if (sample && sample->si_Bits == 24 && convert) {
    int32_t count = length / 4;
    // The extra byte keeps the size above 0: AllocTypedMemory gives null for a size of 0, which
    // would make an empty write look like a lack of memory.
    int32_t bytes = count * 3 + 1;
    auto* packed = static_cast<uint8_t*>(AllocTypedMemory(bytes, MEMTYPE_TEMPORARY));
    if (!packed) return 0;
    Pack24BitFromFloat(packed, static_cast<const float*>(buffer), 0, 0, count);
    int32_t result = MovePosition(sample, packed, count * 3, position / 4 * 3, 2);
    FreeTypedMemory(packed, bytes, MEMTYPE_TEMPORARY);
    return result;
  }
  return MovePosition(sample, buffer, length, position, 2);
}

// ---------------------------------------------------------------------------
// Pages

PageEntry* CreatePageEntry(int32_t force) {
  if (!SampleBase) return nullptr;
  // Only a forced call may go beyond the limit; TakePageFrom uses that as its last resort.
  if (!force && SampleBase->sb_PageCount >= SampleBase->sb_PageLimit) return nullptr;
  auto* page = static_cast<PageEntry*>(AllocTypedMemory(sizeof(PageEntry), MEMTYPE_PE));
  if (!page) {
    ShowInternalError("No memory for PE", kPagesSource, __LINE__);
    return nullptr;
  }
  // Cleared fields make the page free: no owner, no users, not dirty and an empty valid range.
  std::memset(page, 0, sizeof *page);
  page->pe_Memory = static_cast<uint8_t*>(AllocTypedMemory(MemBlockSize, MEMTYPE_PAGES));
  if (!page->pe_Memory) {
    FreeTypedMemory(page, sizeof(PageEntry), MEMTYPE_PE);
    // An unforced call fails silently, since its caller can still reuse an old page.
    if (force) ShowInternalError("No memory for PageMemory!", kPagesSource, __LINE__);
    return nullptr;
  }
  page->pe_MemorySize = MemBlockSize;
  AddTail(&SampleBase->sb_PageList, &page->pe_Node, &SampleBase->sb_PageCount);
  return page;
}

// Releases memory only. The page list and sb_PageCount are not touched here, so the caller has to
// take the page off the list.
void FreePageEntry(PageEntry* page) {
  if (!page) {
    ShowInternalError("No Page", kPagesSource, __LINE__);
    return;
  }
  if (!page->pe_Memory)
    ShowInternalError("Page has no memory", kPagesSource, __LINE__);
  else
    FreeTypedMemory(page->pe_Memory, page->pe_MemorySize, MEMTYPE_PAGES);
  FreeTypedMemory(page, sizeof(PageEntry), MEMTYPE_PE);
}

PageEntry* FindFreePage() {
  PageEntry* found = nullptr;
  ForEachPage([&](PageEntry* page) {
    if (page->pe_UseCount == 0 && !page->pe_Owner) {
      found = page;
      return false;
    }
    return true;
  });
  return found;
}

// FreePage stamps a page with the clock and then advances the clock, so a released page is below
// it. The strict comparison keeps the first of equal pages.
PageEntry* FindLeastRecentlyUsedPage() {
  PageEntry* found = nullptr;
  const int32_t clock = SampleBase ? SampleBase->sb_PageClock : 0;
  ForEachPage([&](PageEntry* page) {
    if (page->pe_UseCount == 0 && page->pe_LastUse < clock && (!found || page->pe_LastUse < found->pe_LastUse))
      found = page;
    return true;
  });
  return found;
}

namespace {

// The free page that comes first and the least recently used page, seen on
// one walk of the cache.
struct PageCandidates {
  PageEntry* free = nullptr;
  PageEntry* oldest = nullptr;
  // Pages in use are passed over. The first page without an owner is noted as free, the others
  // compete by age: with stamps 5, 3 and 7 and the clock at 8, the page with 3 is kept.
  void See(PageEntry* page, int32_t clock) {
    if (page->pe_UseCount != 0) return;
    if (!page->pe_Owner) {
      if (!free) free = page;
    } else if (page->pe_LastUse < clock && (!oldest || page->pe_LastUse < oldest->pe_LastUse)) {
      oldest = page;
    }
  }
};

int32_t PageClock() { return SampleBase ? SampleBase->sb_PageClock : 0; }

// A free page, else a new one while the cache may grow, else the least
// recently used (written first when dirty), else a new one beyond the limit.
PageEntry* TakePageFrom(const PageCandidates& seen) {
  if (seen.free) return seen.free;
  if (PageEntry* page = CreatePageEntry(0)) return page;
  if (PageEntry* page = seen.oldest) {
    // A dirty page whose write fails keeps its owner and its data, and a page beyond the limit is
    // created instead. Handing it out anyway would lose the changes.
    if (!(page->pe_Flags & PE_DIRTY) || WritePageRun(page)) return page;
  }
  return CreatePageEntry(1);
}

}  // namespace

// The page is chosen but not claimed: until the caller sets an owner or a use count, another call
// may return the same one.
PageEntry* GetPage() {
  PageCandidates seen;
  const int32_t clock = PageClock();
  ForEachPage([&](PageEntry* page) {
    seen.See(page, clock);
    return true;
  });
  return TakePageFrom(seen);
}

PageEntry* FindthisPage(VPointer* pointer) {
  if (!pointer) {
    ShowInternalError("No BP in FindthisPage", kPagesSource, __LINE__);
    return nullptr;
  }
  const BlockEntry* block = pointer->vp_Block;
  // The page the block was last in, when it still holds it: no walk.
  if (PageEntry* last = block->be_Page;
      last && last->pe_Owner == pointer->vp_Sample && last->pe_Start == block->be_Start && last->pe_End == block->be_End)
    return last;
  PageEntry* found = nullptr;
  ForEachPage([&](PageEntry* page) {
    if (page->pe_Owner == pointer->vp_Sample && page->pe_Start == block->be_Start && page->pe_End == block->be_End) {
      found = page;
      return false;
    }
    return true;
  });
  return found;
}

// be_Page is only a hint, because it is not cleared when the page goes to another block. The link
// back from the page and its owner show whether it still belongs to this block.
PageEntry* FindPageEntryOfBlock(BlockEntry* block) {
  if (!block || !block->be_Page) return nullptr;
  PageEntry* page = block->be_Page;
  return page->pe_Block == block && page->pe_Owner ? page : nullptr;
}

namespace {

// Reads bytes [lo, hi) of the block into the same bytes of the page memory.
void ReadPageBytes(PageEntry* page, SampleInfo* sample, const BlockEntry* block, int32_t lo, int32_t hi) {
  // Offsets are relative to the block in memory bytes; ReadSamplesConverted turns them into file
  // bytes.
  if (hi <= lo || (block->be_Flags & BE_NOT_IN_FILE)) return;
  // A failed read has been reported by the transfer itself.
  ReadSamplesConverted(sample, page->pe_Memory + lo, hi - lo, block->be_PhysStart + lo);
  // Flips just the bytes read now. Bytes already in the page are signed, and a second flip would
  // spoil them.
  if (HasUnsignedFileData(sample)) ToggleSign8(page->pe_Memory + lo, hi - lo);
}

// Makes the page hold bytes [lo, hi) of its block, reading only what it
// lacks; the bytes it holds stay one run.
void FillPageRange(PageEntry* page, SampleInfo* sample, const BlockEntry* block, int32_t lo, int32_t hi) {
  const int32_t length = block->be_Length;
  lo = std::clamp(lo, 0, length);
  hi = std::clamp(hi, lo, length);
  // The valid end is cut to the block's length, so the run cannot reach past the block.
  page->pe_ValidEnd = std::min(page->pe_ValidEnd, length);
  if (page->pe_ValidStart >= page->pe_ValidEnd) {
    ReadPageBytes(page, sample, block, lo, hi);
    page->pe_ValidStart = lo;
    page->pe_ValidEnd = hi;
    return;
  }
  // Bytes already held are not read again, so changes made in the page survive. A page holding
  // 4096..8192 that is asked for 2048..12288 reads 2048..4096 and 8192..12288. A request apart
  // from the run also reads the gap between them.
  if (lo < page->pe_ValidStart) {
    ReadPageBytes(page, sample, block, lo, page->pe_ValidStart);
    page->pe_ValidStart = lo;
  }
  if (hi > page->pe_ValidEnd) {
    ReadPageBytes(page, sample, block, page->pe_ValidEnd, hi);
    page->pe_ValidEnd = hi;
  }
}

// Whether a pointer may hold only part of a block: a reading pointer on a
// sample whose file positions are plain byte offsets.
bool TakesWindows(const VPointer* pointer) {
  // A writing pointer needs the complete block, because WritePage writes the whole physical range
  // from the page, including bytes nobody touched.
  return !(pointer->vp_Mode & (VP_WRITE | VP_OVERVIEW)) && !(pointer->vp_Sample->si_Kind & SF_DECODED);
}

// Takes the page of the pointer's block for bytes [lo, hi) of it (a disk
// block), or the block's memory (a RAM block).
int32_t TakePage(VPointer* pointer, int32_t lo, int32_t hi) {
  BlockEntry* block = pointer->vp_Block;
  // be_Data of a RAM block is used as it is; there is no page and no use count, and FreePage skips
  // such blocks in the same way.
  if (IsRamBlock(block)) return 1;
  SampleInfo* sample = pointer->vp_Sample;
  auto holdsBlock = [&](const PageEntry* page) {
    return page->pe_Owner == sample && page->pe_Start == block->be_Start && page->pe_End == block->be_End;
  };
  // The page the block was last in, else one walk that looks for a page
  // holding the block and notes the page to take when none does.
  PageEntry* page = block->be_Page && holdsBlock(block->be_Page) ? block->be_Page : nullptr;
  PageCandidates seen;
  if (!page) {
    const int32_t clock = PageClock();
    ForEachPage([&](PageEntry* entry) {
      if (holdsBlock(entry)) {
        page = entry;
        return false;
      }
      seen.See(entry, clock);
      return true;
    });
  }
  if (!page) {
    // The walk has seen all pages when none held the block, so its candidates are complete and no
    // second walk is needed.
    page = TakePageFrom(seen);
    if (!page) {
      ShowInternalError("No GetPage in AllocPage", kPagesSource, __LINE__);
      return 0;
    }
    page->pe_Flags = 0;
    // Blocks whose data are not in the file yet have nothing to read.
    page->pe_ValidStart = 0;
    page->pe_ValidEnd = (block->be_Flags & BE_NOT_IN_FILE) ? block->be_Length : 0;
    // From here the page answers lookups for this block; the owner, start and end are what
    // holdsBlock compares.
    page->pe_Owner = sample;
    page->pe_Start = block->be_Start;
    page->pe_End = block->be_End;
    page->pe_PhysStart = block->be_PhysStart;
    page->pe_PhysEnd = block->be_PhysEnd;
    page->pe_Block = block;
  }
  FillPageRange(page, sample, block, lo, hi);
  block->be_Page = page;
  block->be_Data = page->pe_Memory;
  // Each successful take of a disk block must be matched by one FreePage, otherwise the page can
  // never be reused.
  page->pe_UseCount++;
  // The pointer's mode bits are merged into the page's flags, the same word in which PE_DIRTY is
  // tested later, so the values of both sets have to be kept in step.
  page->pe_Flags |= pointer->vp_Mode;
  return 1;
}

// The window a moved reading pointer reads: from a little before the
// element on, whole elements of every width.
void ReadWindowAt(int64_t byteOffset, int32_t length, int32_t* lo, int32_t* hi) {
  // Rounds down to a multiple of 512, which 1-, 2- and 4-byte elements all divide evenly: byte
  // offset 5000 starts the window at 4608.
  const int32_t start = static_cast<int32_t>(byteOffset) & ~511;
  *lo = start;
  *hi = std::min(length, start + kPageReadWindow);
}

}  // namespace

// Takes the whole block, so the pointer may move anywhere in it without another read. vp_Block
// must be set before the call.
int32_t AllocPage(VPointer* pointer) {
  if (!pointer) {
    ShowInternalError("No BP in AllocPage", kPagesSource, __LINE__);
    return 0;
  }
  return TakePage(pointer, 0, pointer->vp_Block->be_Length);
}

void FreePage(VPointer* pointer) {
  if (!pointer) {
    ShowInternalError("No BP in FreePage", kPagesSource, __LINE__);
    return;
  }
  BlockEntry* block = pointer->vp_Block;
  // Works on the pointer's current block, so it has to run before vp_Block is changed.
  if (!block || IsRamBlock(block) || !block->be_Page) return;
  PageEntry* page = block->be_Page;
  if (--page->pe_UseCount <= 0) {
    page->pe_UseCount = 0;
    // The stamp is set when the last user leaves, and each release gets a higher one: at clock 41
    // the page gets 41 and the clock becomes 42. The page keeps its owner and data, so a return to
    // the block needs no read.
    if (SampleBase) page->pe_LastUse = SampleBase->sb_PageClock++;
  }
}

// Writes the whole page whether or not it is dirty. The dirty flag is cleared only after success,
// so after a failure the data can be written again later.
int32_t WritePage(PageEntry* page) {
  if (!page) {
    ShowInternalError("No PageEntry in WritePage", kPagesSource, __LINE__);
    return 0;
  }
  SampleInfo* owner = page->pe_Owner;
  if (!owner) return 0;
  const bool toggle = HasUnsignedFileData(owner);
  // The physical range counts memory bytes; WriteSamplesConverted scales it for 24-bit files.
  const int32_t length = static_cast<int32_t>(page->pe_PhysEnd - page->pe_PhysStart);
  // The page itself is flipped to the unsigned file form and flipped back after the write, even a
  // failed one, so that the memory is signed again for its readers.
  if (toggle) ToggleSign8(page->pe_Memory, length);
  int32_t ok = WriteSamplesConverted(owner, page->pe_Memory, length, page->pe_PhysStart, 1);
  if (toggle) ToggleSign8(page->pe_Memory, length);
  if (!ok) {
    ShowInternalError("WritePosition in WritePage", kPagesSource, __LINE__);
    return 0;
  }
  page->pe_Flags &= ~PE_DIRTY;
  // The block's data are now in the file and may be read from it. The flag is left alone when the
  // block has since moved to another page.
  if (page->pe_Block && page->pe_Block->be_Page == page) page->pe_Block->be_Flags &= ~BE_NOT_IN_FILE;
  return 1;
}

// Finds the dirty page of the same sample that ends exactly where this one starts in the file.
// Pages in use are left out, since their pointers may still be changing them.
PageEntry* FindPrecedingDirtyPage(PageEntry* page) {
  PageEntry* found = nullptr;
  ForEachPage([&](PageEntry* other) {
    if (other != page && other->pe_Owner == page->pe_Owner && other->pe_UseCount == 0 &&
        (other->pe_Flags & PE_DIRTY) && other->pe_PhysEnd == page->pe_PhysStart) {
      found = other;
      return false;
    }
    return true;
  });
  return found;
}

PageEntry* FindFollowingDirtyPage(PageEntry* page) {
  PageEntry* found = nullptr;
  ForEachPage([&](PageEntry* other) {
    if (other != page && other->pe_Owner == page->pe_Owner && other->pe_UseCount == 0 &&
        (other->pe_Flags & PE_DIRTY) && other->pe_PhysStart == page->pe_PhysEnd) {
      found = other;
      return false;
    }
    return true;
  });
  return found;
}

// Recurses to the first dirty page of the run before writing anything, so the file is written in
// ascending order. For pages A, B and C lying one after the other, a call with C writes A, then B,
// then C.
int32_t WritePageAfterPredecessors(PageEntry* page) {
  if (PageEntry* before = FindPrecedingDirtyPage(page))
    if (!WritePageAfterPredecessors(before)) return 0;
  return WritePage(page);
}

// Writes the neighbours before the page, the page itself and then those after it. The first
// failure ends the run; what follows stays dirty.
int32_t WritePageRun(PageEntry* page) {
  if (!WritePageAfterPredecessors(page)) return 0;
  for (PageEntry* next = FindFollowingDirtyPage(page); next; next = FindFollowingDirtyPage(next))
    if (!WritePage(next)) return 0;
  return 1;
}

int32_t WriteAllPagesForSI(ProjektInfo* projekt, SampleInfo* sample) {
  if (!sample) {
    ShowInternalError("No SI in WriteAllPagesForSI", kPagesSource, __LINE__);
    return 0;
  }
  if (!IsDiskSample(sample)) return 1;
  int32_t result = 1;
  ForEachPage([&](PageEntry* page) {
    if (page->pe_Owner != sample) return true;
    if (page->pe_UseCount > 0) ShowInternalError("Page used in WriteAllPagesForSI", kPagesSource, __LINE__);
    // A run clears the dirty flag of neighbours too, so the walk skips them when it comes to them.
    // A page still in use is reported above but written all the same.
    if ((page->pe_Flags & PE_DIRTY) && !WritePageRun(page)) {
      result = 0;
      return false;
    }
    return true;
  });
  if (!result) return 0;
  // The header follows only when all pages are written, so it does not announce data that failed
  // to reach the file.
  UpdateSampleFileHeader(projekt ? projekt : FindProjektOfSampleInfo(sample), sample);
  return 1;
}

int32_t FreeAllPagesForSI(SampleInfo* sample) {
  if (!sample) {
    ShowInternalError("No SI in FreeAllPagesForSI", kPagesSource, __LINE__);
    return 0;
  }
  int32_t result = 1;
  ForEachPage([&](PageEntry* page) {
    if (page->pe_Owner != sample) return true;
    if (page->pe_UseCount > 0) {
      ShowInternalError("Page used in FreeAllPagesForSI", kPagesSource, __LINE__);
      page->pe_UseCount = 0;
    }
    // A dirty page stops the release and stays with the sample, so its data are not dropped; pages
    // earlier in the list have already been given up by then.
    if (page->pe_Flags & PE_DIRTY) {
      ShowInternalError("Page not written in FreeAllPagesForSI", kPagesSource, __LINE__);
      result = 0;
      return false;
    }
    // Without an owner the page counts as free and no lookup finds it. Its memory stays in the
    // cache for the next block.
    page->pe_Owner = nullptr;
    page->pe_Block = nullptr;
    page->pe_Flags = 0;
    return true;
  });
  return result;
}

void WriteAllPagesOfProject(ProjektInfo* projekt) {
  if (!projekt || (projekt->pi_Flags & PF_READ_ONLY_DATA)) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    // The result is not used, so a track that cannot be written does not keep the others from
    // being written.
    WriteAllPagesForSI(projekt, track);
    if (track->si_Overview) WriteAllPagesForSI(projekt, track->si_Overview);
  }
}

namespace {

// Position indexes of the samples read last: the blocks in list order, with
// what the list looked like when the index was made. Blocks are only ever
// appended or cut at the end, and the model drops an index when it takes a
// list apart, so an index whose head, tail and count still match is whole.
struct SampleBlockIndex {
  SampleInfo* sample = nullptr;
  MinNode* head = nullptr;
  MinNode* tail = nullptr;
  int32_t blocks = 0;
  std::vector<BlockEntry*> entries;
};

// Below this count FindBlockEntryForAddress goes through the list directly, without the lock.
constexpr int32_t kIndexedBlocksFrom = 8;  // shorter lists are walked

// Guards the indexes and the number of the slot to replace next; both change during plain lookups.
std::mutex g_blockIndexLock;
std::array<SampleBlockIndex, 16> g_blockIndexes;
size_t g_nextBlockIndex = 0;

// Compares only addresses and counts and follows no stored block pointer, so it can be asked about
// an outdated index.
bool BlockIndexCurrent(const SampleBlockIndex& index, const SampleInfo* sample) {
  return index.sample == sample && index.head == sample->si_BlockEntryList.mlh_Head &&
         index.tail == sample->si_BlockEntryList.mlh_TailPred && index.blocks == sample->si_Blocks &&
         static_cast<int32_t>(index.entries.size()) == sample->si_Blocks;
}

// The caller must hold g_blockIndexLock for as long as it uses the reference, because another
// lookup may rebuild the slot. An outdated index is rebuilt in its own slot; a new sample takes
// the slots in turn, so after 16 new samples the next one replaces the first slot.
SampleBlockIndex& BlockIndexOf(SampleInfo* sample) {
  SampleBlockIndex* slot = nullptr;
  for (SampleBlockIndex& index : g_blockIndexes)
    if (index.sample == sample) {
      if (BlockIndexCurrent(index, sample)) return index;
      slot = &index;
      break;
    }
  if (!slot) {
    slot = &g_blockIndexes[g_nextBlockIndex];
    g_nextBlockIndex = (g_nextBlockIndex + 1) % g_blockIndexes.size();
  }
  slot->sample = sample;
  slot->head = sample->si_BlockEntryList.mlh_Head;
  slot->tail = sample->si_BlockEntryList.mlh_TailPred;
  slot->blocks = sample->si_Blocks;
  slot->entries.clear();
  for (MinNode* node = sample->si_BlockEntryList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ)
    slot->entries.push_back(reinterpret_cast<BlockEntry*>(node));
  return *slot;
}

// Relies on the blocks being in ascending order, so that the first one ending past the address is
// the right one.
BlockEntry* WalkToBlock(SampleInfo* sample, uint32_t address) {
  for (MinNode* node = sample->si_BlockEntryList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ) {
    auto* block = reinterpret_cast<BlockEntry*>(node);
    if (block->be_End > address) return block;
  }
  return nullptr;
}

}  // namespace

void ForgetSampleBlockIndex(SampleInfo* sample) {
  std::lock_guard<std::mutex> hold(g_blockIndexLock);
  for (SampleBlockIndex& index : g_blockIndexes)
    if (index.sample == sample) {
      // Lookups never come with a null sample, so a slot emptied this way cannot match until it is
      // filled again.
      index.sample = nullptr;
      index.entries.clear();
    }
}

// Addresses count elements, not bytes; be_Start belongs to the block and be_End does not. With
// blocks 0..100 and 100..250, address 100 is in the second one. An address at or past the sample's
// length gives null.
BlockEntry* FindBlockEntryForAddress(SampleInfo* sample, uint32_t address) {
  if (!sample || int64_t{address} >= sample->si_Length) return nullptr;
  if (sample->si_Blocks < kIndexedBlocksFrom) return WalkToBlock(sample, address);
  std::lock_guard<std::mutex> hold(g_blockIndexLock);
  const std::vector<BlockEntry*>& entries = BlockIndexOf(sample).entries;
  // The first block that ends past the address.
  auto at = std::upper_bound(entries.begin(), entries.end(), address,
                             [](uint32_t a, const BlockEntry* block) { return a < block->be_End; });
  // If the found block starts after the address, the list itself is searched instead.
  if (at != entries.end() && (*at)->be_Start <= address) return *at;
  return WalkToBlock(sample, address);
}

void MarkBlocksNotInFile(SampleInfo* sample, uint32_t first, uint32_t last) {
  if (!sample) return;
  for (MinNode* node = sample->si_BlockEntryList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ) {
    auto* block = reinterpret_cast<BlockEntry*>(node);
    // Only blocks wholly inside the range are marked: for the range 50..200, block 100..200 is
    // marked and block 0..100 is not. Marked blocks are not read from the file until WritePage
    // clears the flag.
    if (block->be_Start >= first && block->be_End <= last) block->be_Flags |= BE_NOT_IN_FILE;
  }
}

void MarkProjektBlocksNotInFile(ProjektInfo* projekt, uint32_t first, uint32_t last) {
  if (!projekt) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    uint32_t channels = static_cast<uint32_t>(track->si_Channels > 0 ? track->si_Channels : 1);
    // The range comes in frames while blocks count elements of all channels, so frame 1000 of a
    // stereo track is element 2000.
    MarkBlocksNotInFile(track, first * channels, last * channels);
  }
}

// ---------------------------------------------------------------------------
// Pointers

ProjektInfo* FindProjektOfSampleInfo(SampleInfo* sample) {
  // Only the tracks themselves are compared, so a sample that is not in a project's track list
  // gives null.
  if (!sample || !SampleBase) return nullptr;
  for (ProjektInfo* projekt : ProjektsIn(&SampleBase->sb_ProjektList))
    for (SampleInfo* track : TracksOf(projekt))
      if (track == sample) return projekt;
  return nullptr;
}

// Opens a pointer on one element and holds the page of its block until FreeVPointer. The file and
// line are the caller's, so that error reports name the place that asked.
VPointer* CreateVPointer(SampleInfo* sample, int32_t address, uint32_t mode, int32_t width, const char* file,
                         long line) {
  if (!sample) return nullptr;
  if (address < 0 || int64_t{address} >= sample->si_Length) {
    // Asking for the end itself is a normal probe, not an error.
    if (int64_t{address} != sample->si_Length) ShowInternalError("AdressError in CreateVPointer", file, line);
    DiagnosticTrace("Adresse in CreateB %ld L\xC3\xA4nge %ld\n", static_cast<long>(address),
             static_cast<long>(sample->si_Length));
    return nullptr;
  }
  auto* pointer = static_cast<VPointer*>(AllocTypedMemory(sizeof(VPointer), MEMTYPE_POINTER));
  if (!pointer) {
    ShowInternalError("No memory for VPointer !", file, line);
    return nullptr;
  }
  // Clearing also sets the error count to 0 and the pointer's progress to inactive, which NextPage
  // and FreeVPointer rely on.
  std::memset(pointer, 0, sizeof *pointer);
  // The pointer is listed in the sample before it is complete, so each failure below has to unlink
  // it before releasing its memory.
  AddTail(&sample->si_PointerList, &pointer->vp_Node, &sample->si_Pointers);
  BlockEntry* block = FindBlockEntryForAddress(sample, static_cast<uint32_t>(address));
  if (!block) {
    ShowInternalError("No FindBlockEntry for adress in CreateVPointer", file, line);
    DiagnosticTrace("Adresse in CreateB %ld L\xC3\xA4nge %ld\n", static_cast<long>(address),
             static_cast<long>(sample->si_Length));
    RemoveNode(&pointer->vp_Node, &sample->si_Pointers);
    FreeTypedMemory(pointer, sizeof(VPointer), MEMTYPE_POINTER);
    return nullptr;
  }
  pointer->vp_Sample = sample;
  pointer->vp_Block = block;
  pointer->vp_Projekt = FindProjektOfSampleInfo(sample);
  pointer->vp_Mode = mode;
  pointer->vp_Width = width;
  if (!AllocPage(pointer)) {
    RemoveNode(&pointer->vp_Node, &sample->si_Pointers);
    FreeTypedMemory(pointer, sizeof(VPointer), MEMTYPE_POINTER);
    return nullptr;
  }
  // Read only after AllocPage, which sets be_Data to the page that was taken.
  pointer->vp_PageStart = block->be_Data;
  pointer->vp_PageEnd = block->be_Data + block->be_Length;
  // Element 250 in a block starting at 200 lies 50 elements in, which is 200 bytes for floats.
  pointer->vp_Current = block->be_Data + int64_t{static_cast<uint32_t>(address) - block->be_Start} * width;
  return pointer;
}

namespace {
VPointer* CreateWidthPointer(SampleInfo* sample, int32_t address, uint32_t mode, int32_t width, const char* refusal,
                             const char* file, long line) {
  // With another width the pointer would step across element borders. A null sample passes this
  // test and is turned away by CreateVPointer without a message.
  if (sample && sample->si_BytesPerElement != width) {
    ShowInternalError(refusal, file, line);
    return nullptr;
  }
  return CreateVPointer(sample, address, mode, width, file, line);
}
}  // namespace

VPointer* CreateBytePointer(SampleInfo* sample, int32_t address, uint32_t mode, const char* file, long line) {
  return CreateWidthPointer(sample, address, mode, 1, "Cannot allocate BytePointer for other sample", file, line);
}
VPointer* CreateShortPointer(SampleInfo* sample, int32_t address, uint32_t mode, const char* file, long line) {
  return CreateWidthPointer(sample, address, mode, 2, "Cannot allocate ShortPointer for other sample", file, line);
}
VPointer* CreateFloatPointer(SampleInfo* sample, int32_t address, uint32_t mode, const char* file, long line) {
  return CreateWidthPointer(sample, address, mode, 4, "Cannot allocate FloatPointer for other sample", file, line);
}
VPointer* CreateSampleVPointer(SampleInfo* sample, int32_t address, uint32_t mode, const char* file, long line) {
  // The width is read from the sample in the call below, so null has to be caught here.
  if (!sample) return nullptr;
  return CreateVPointer(sample, address, mode, sample->si_BytesPerElement, file, line);
}

namespace {
// Takes the new block into the pointer: its page and its bounds.
bool EnterBlock(VPointer* pointer, BlockEntry* block) {
  // The old page must have been released before, because FreePage finds it through vp_Block, which
  // is overwritten here.
  pointer->vp_Block = block;
  if (!AllocPage(pointer)) return false;
  pointer->vp_PageStart = block->be_Data;
  pointer->vp_PageEnd = block->be_Data + block->be_Length;
  return true;
}

// Takes the block into a reading pointer for a window from the byte offset
// on; the pointer's end is where the page's bytes end.
bool EnterBlockWindow(VPointer* pointer, BlockEntry* block, int64_t byteOffset) {
  if (IsRamBlock(block) || !TakesWindows(pointer)) return EnterBlock(pointer, block);
  int32_t lo, hi;
  ReadWindowAt(byteOffset, block->be_Length, &lo, &hi);
  pointer->vp_Block = block;
  if (!TakePage(pointer, lo, hi)) return false;
  pointer->vp_PageStart = block->be_Data;
  // vp_PageStart stays the block's first byte even when the window starts later, so offsets keep
  // counting from the block's start. The end is only as far as the page is filled; on reaching it,
  // NextPage reads more.
  pointer->vp_PageEnd = block->be_Data + block->be_Page->pe_ValidEnd;
  return true;
}
}  // namespace

// Called when vp_Current has reached vp_PageEnd: first extends a partly filled page, and only at
// the block's end goes on to the next block.
int32_t NextPage(VPointer* pointer) {
  if (!pointer) {
    ShowInternalError("No BP in NextPage", kPagesSource, __LINE__);
    return 0;
  }
  BlockEntry* here = pointer->vp_Block;
  PageEntry* held = IsRamBlock(here) ? nullptr : FindPageEntryOfBlock(here);
  if (held && pointer->vp_Current < pointer->vp_PageStart + here->be_Length) {
    // A window of the block: the next window, twice the size of what the
    // page holds, so that reading on reads the block in a few steps.
    const int32_t at = static_cast<int32_t>(pointer->vp_Current - pointer->vp_PageStart);
    const int32_t heldBytes = std::max(held->pe_ValidEnd - held->pe_ValidStart, kPageReadWindow);
    // The request starts where reading stopped and covers twice the bytes held. One window held
    // from offset 0 grows to three and then to nine, cut to the block's length.
    FillPageRange(held, pointer->vp_Sample, here, at, at + 2 * heldBytes);
    pointer->vp_PageEnd = pointer->vp_PageStart + held->pe_ValidEnd;
    if (pointer->vp_Current < pointer->vp_PageEnd) return 1;
  }
  BlockEntry* next = NextBlockOf(here);
  if (!next) {
    // At the end of the sample the pointer steps back one element, so it still points at data; the
    // counted error is judged in FreeVPointer.
    pointer->vp_Current -= pointer->vp_Width;
    pointer->vp_Errors++;
    return 0;
  }
  // The overview is built while the pointer still holds the finished page; after FreePage that
  // page could be given to another block.
  if (pointer->vp_Mode & VP_OVERVIEW) BuildOverviewPage(pointer);
  FreePage(pointer);
  if (!EnterBlock(pointer, next)) return 0;
  if (pointer->vp_Progress.ps_Active) StepPointerProgress(pointer, next);
  pointer->vp_Current = pointer->vp_PageStart;
  return 1;
}

int32_t PrevPage(VPointer* pointer) {
  if (!pointer) {
    ShowInternalError("No BP in PrevPage", kPagesSource, __LINE__);
    return 0;
  }
  BlockEntry* prev = PrevBlockOf(pointer->vp_Block);
  if (!prev) {
    // The mirror of NextPage at the first block: one element forward again, and an error counted.
    pointer->vp_Current += pointer->vp_Width;
    pointer->vp_Errors++;
    return 0;
  }
  if (pointer->vp_Mode & VP_OVERVIEW) BuildOverviewPage(pointer);
  FreePage(pointer);
  // Takes the whole block instead of a window, because reading backwards starts at its last
  // element.
  if (!EnterBlock(pointer, prev)) return 0;
  if (pointer->vp_Progress.ps_Active) StepPointerProgress(pointer, prev);
  pointer->vp_Current = pointer->vp_PageEnd - pointer->vp_Width;
  return 1;
}

int32_t MovePointer(VPointer* pointer, int32_t address) {
  if (!pointer || !pointer->vp_Sample || address < 0 || int64_t{address} > pointer->vp_Sample->si_Length) return 0;
  BlockEntry* block = FindBlockEntryForAddress(pointer->vp_Sample, static_cast<uint32_t>(address));
  if (!block) {
    ShowInternalError("No BlockEntry for adress in MovePointer", kPagesSource, __LINE__);
    return 0;
  }
  // In memory bytes from the block's start, the same measure as the page's valid range.
  const int64_t byteOffset = int64_t{static_cast<uint32_t>(address) - block->be_Start} * pointer->vp_Width;
  // Staying in the block keeps the page and its use count. FindPageEntryOfBlock makes sure that
  // the page has not gone to another block meanwhile.
  if (block == pointer->vp_Block && (IsRamBlock(block) || FindPageEntryOfBlock(block))) {
    // Within the block the pointer holds: the page stays, and a window that
    // does not reach the element grows to it.
    PageEntry* page = IsRamBlock(block) ? nullptr : block->be_Page;
    if (page && (byteOffset < page->pe_ValidStart || byteOffset >= page->pe_ValidEnd)) {
      int32_t lo, hi;
      ReadWindowAt(byteOffset, block->be_Length, &lo, &hi);
      // A pointer that does not take windows must have the complete block.
      if (!TakesWindows(pointer)) lo = 0, hi = block->be_Length;
      FillPageRange(page, pointer->vp_Sample, block, lo, hi);
    }
    // The end is read again even without a fill, because another pointer on the same page may have
    // extended it.
    if (page) pointer->vp_PageEnd = pointer->vp_PageStart + page->pe_ValidEnd;
  } else {
    FreePage(pointer);  // no overview for the block left
    if (!EnterBlockWindow(pointer, block, byteOffset)) return 0;
  }
  pointer->vp_Current = pointer->vp_PageStart + byteOffset;
  return 1;
}

// Places the pointer on the address and returns how many elements lie in one piece from there, at
// most the wanted number; 0 means failure. For address 900 in block 0..1000 with 300 wanted it
// gives 100, and the caller goes on at 1000. A wanted number below 1 counts as 1.
int32_t VPointerBlockAt(VPointer* pointer, int32_t address, int32_t wanted) {
  if (!pointer || !pointer->vp_Sample || address < 0 || int64_t{address} >= pointer->vp_Sample->si_Length) return 0;
  BlockEntry* block = pointer->vp_Block;
  const auto at = static_cast<uint32_t>(address);
  if (!block || at < block->be_Start || at >= block->be_End || (!IsRamBlock(block) && !FindPageEntryOfBlock(block))) {
    if (!MovePointer(pointer, address)) return 0;
    block = pointer->vp_Block;
  }
  const int32_t width = pointer->vp_Width;
  const int64_t byteOffset = int64_t{at - block->be_Start} * width;
  const int64_t bytes = std::min<int64_t>(int64_t{std::max(wanted, 1)} * width, block->be_Length - byteOffset);
  if (!IsRamBlock(block)) {
    PageEntry* page = block->be_Page;
    // Reads only when part of the requested run is lacking, and then no further than the run,
    // unlike the windows of MovePointer.
    if (byteOffset < page->pe_ValidStart || byteOffset + bytes > page->pe_ValidEnd)
      FillPageRange(page, pointer->vp_Sample, block, static_cast<int32_t>(byteOffset),
                    static_cast<int32_t>(byteOffset + bytes));
    pointer->vp_PageEnd = pointer->vp_PageStart + page->pe_ValidEnd;
  }
  pointer->vp_Current = pointer->vp_PageStart + byteOffset;
  return static_cast<int32_t>(bytes / width);
}

// Gives back all that CreateVPointer took, so the sample must still exist. The overview comes
// first, while the page is held.
void FreeVPointer(VPointer* pointer, const char* file, long line) {
  if (!pointer) return;
  if ((pointer->vp_Mode & VP_OVERVIEW) && pointer->vp_Block) BuildOverviewPage(pointer);
  // A few steps past either end are normal, so errors are reported only above the limit.
  if (pointer->vp_Errors > kVPointerErrorLimit) {
    const char* text = (pointer->vp_Mode & VP_WRITE)  ? "WriteErrors in NextPage"
                       : (pointer->vp_Mode & VP_READ) ? "ReadErrors in NextPage"
                                                      : "Bad Mode in NextPage";
    ShowInternalError(text, file, line);
    DiagnosticTrace("errors in NextPage %ld\n", static_cast<long>(pointer->vp_Errors));
  }
  FreePage(pointer);
  SampleInfo* sample = pointer->vp_Sample;
  RemoveNode(&pointer->vp_Node, &sample->si_Pointers);
  // Ends the display only when this pointer ran its own progress, so releasing other pointers
  // leaves a running main progress alone.
  if (pointer->vp_Progress.ps_Active) EndProgressImpl();
  FreeTypedMemory(pointer, sizeof(VPointer), MEMTYPE_POINTER);
}
