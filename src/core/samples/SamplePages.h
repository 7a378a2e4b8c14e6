// Sample pages and virtual sample pointers. A sample's data is cut into
// blocks; a RAM block is always in memory, a disk block is brought into one
// page of a global cache when a pointer reaches it. Every read and write of
// sample data goes through a VPointer, which takes, releases and writes back
// pages as it crosses block edges.
//
// A block is found through a position index of its sample, not by walking
// the list. A reading pointer moved with MovePointer reads only a window of
// the block from where it lands (the rest follows when it reads on); a
// pointer made with CreateVPointer, and every writing pointer, holds the
// whole block. Loops take the elements a run at a time (VPointerRun,
// VPointerSkip) rather than one by one.
//
// File positions are 64-bit throughout, so sample files beyond 4 GiB read
// and write where they should.
#pragma once

#include "core/system/ServiceSlot.h"
#include <cstdint>

#include "core/memory/MinList.h"
#include "core/samples/Progress.h"
#include "records/Sample.h"

struct ProjektInfo;

// PageEntry flags: the OR of the modes of the pointers that took the page.
constexpr uint32_t PE_DIRTY = 0x2;  // page memory newer than the file

// One page of the cache.
struct PageEntry {
  MinNode pe_Node;
  uint8_t* pe_Memory;
  int32_t pe_MemorySize;
  SampleInfo* pe_Owner;  // null for a free page
  uint32_t pe_Flags;
  int32_t pe_UseCount;
  uint32_t pe_Start;  // addresses of the held block (copies)
  uint32_t pe_End;
  int32_t pe_LastUse;  // use clock when the use count last fell to 0
  BlockEntry* pe_Block;
  int64_t pe_PhysStart;
  int64_t pe_PhysEnd;
  // The bytes of the block that the page memory holds: one run, the whole
  // block once a writing or creating pointer took the page.
  int32_t pe_ValidStart;
  int32_t pe_ValidEnd;
};

// Pages the cache grows to: enough for a pointer on each of several tracks
// while scrubbing, with room for the pages around each.
constexpr int32_t kSamplePageLimit = 64;
// Bytes a moved reading pointer reads around where it lands; reading on
// past them reads windows that double in size.
constexpr int32_t kPageReadWindow = 1024;

// Pointer modes.
constexpr uint32_t VP_READ = 0x1;
constexpr uint32_t VP_WRITE = 0x2;     // the page becomes dirty when taken
constexpr uint32_t VP_OVERVIEW = 0x4;  // build the overview of each block left

struct VPointer {
  MinNode vp_Node;  // link in the sample's si_PointerList
  SampleInfo* vp_Sample;
  BlockEntry* vp_Block;
  int32_t vp_Width;  // element width in bytes: 1, 2 or 4
  uint8_t* vp_Current;
  uint8_t* vp_PageStart;
  uint8_t* vp_PageEnd;  // page start + block length
  uint32_t vp_Mode;
  ProgressState vp_Progress;
  int32_t vp_Errors;  // runs against the first or last block
  ProjektInfo* vp_Projekt;
};

// I/O error bits of a sample in si_Flags2: after the first failed transfer
// (or with the silencing bit) the file layer reports nothing more.
constexpr uint32_t SI2_IO_ERROR = 0x4;
constexpr uint32_t SI2_IO_SILENT = 0x8;

// A pointer whose error count passes this is shown as an internal error.
constexpr int32_t kVPointerErrorLimit = 200;

// The decoding reader of samples without file data of their own (import
// modules) and the frame cache's timing plot (video engine); each subsystem
// fills its member at start-up. Without a reader a decoder sample reads
// nothing.
struct SampleDecoderServices {
  // Opens the decoding reader for the sample's file and keeps it in the
  // sample's file record; 1 on success.
  int32_t (*openSampleDecoder)(ProjektInfo* projekt, SampleInfo* sample, const char* name, void* reserved) = nullptr;
  // Nonzero when the reader delivered byteCount bytes at the frame position.
  int32_t (*readSampleDecoder)(void* reader, void* buffer, int64_t framePosition, uint32_t byteCount) = nullptr;
  // Plots a read's start and end (milliseconds) in the cache diagnostics.
  int32_t (*plotCacheTiming)(uint32_t colour, double startMs, double endMs) = nullptr;
};
ServiceSlot<SampleDecoderServices>& SampleDecoderServiceSlot();
SampleDecoderServices SetSampleDecoderServices(const SampleDecoderServices& services);
// Opens the decoding reader through the installed reader; 0 without one.
int32_t OpenSampleDecoderReader(ProjektInfo* projekt, SampleInfo* sample, const char* name, void* reserved);

// The waveform overview (model) builds the overview data of a page that an
// overview pointer maps; without it such a page holds what was read.
struct SampleOverviewServices {
  int32_t (*buildSubSampleForPage)(VPointer* pointer) = nullptr;
};
ServiceSlot<SampleOverviewServices>& SampleOverviewServiceSlot();
SampleOverviewServices SetSampleOverviewServices(const SampleOverviewServices& services);

// Fills the program base's page services, so that start-up makes the first
// two pages and exit frees them.
void InstallSamplePageServices();

// Transfer between memory and file (disk samples). Positions are relative to
// the data start; type 1 reads, 2 writes.
int32_t MovePosition(SampleInfo* sample, void* buffer, int32_t length, int64_t position, int32_t type);
int32_t ReadSampleFileData(SampleInfo* sample, void* buffer, int64_t position, int32_t length, int32_t report);
// Length and position in memory format; 24-bit file data become floats.
int32_t ReadSamplesConverted(SampleInfo* sample, void* buffer, int32_t length, int64_t position);
// With the convert flag, floats of a 24-bit sample are packed to 3 bytes.
int32_t WriteSamplesConverted(SampleInfo* sample, void* buffer, int32_t length, int64_t position, int32_t convert);

// Pages.
int32_t AllocPage(VPointer* pointer);
void FreePage(VPointer* pointer);
PageEntry* FindthisPage(VPointer* pointer);
PageEntry* GetPage();
PageEntry* CreatePageEntry(int32_t force);
void FreePageEntry(PageEntry* page);
int32_t WritePage(PageEntry* page);
int32_t WritePageRun(PageEntry* page);
int32_t WritePageAfterPredecessors(PageEntry* page);
PageEntry* FindPrecedingDirtyPage(PageEntry* page);
PageEntry* FindFollowingDirtyPage(PageEntry* page);
PageEntry* FindFreePage();
PageEntry* FindLeastRecentlyUsedPage();
int32_t WriteAllPagesForSI(ProjektInfo* projekt, SampleInfo* sample);
int32_t FreeAllPagesForSI(SampleInfo* sample);
void WriteAllPagesOfProject(ProjektInfo* projekt);
BlockEntry* FindBlockEntryForAddress(SampleInfo* sample, uint32_t address);
// Drops the position index of a sample whose block list was taken apart or
// is about to be freed; an index also notices appended blocks by itself.
void ForgetSampleBlockIndex(SampleInfo* sample);
void MarkBlocksNotInFile(SampleInfo* sample, uint32_t first, uint32_t last);
void MarkProjektBlocksNotInFile(ProjektInfo* projekt, uint32_t first, uint32_t last);
// The page of a block whose page still holds it, or null.
PageEntry* FindPageEntryOfBlock(BlockEntry* block);

// Pointers.
VPointer* CreateVPointer(SampleInfo* sample, int32_t address, uint32_t mode, int32_t width, const char* file,
                         long line);
VPointer* CreateBytePointer(SampleInfo* sample, int32_t address, uint32_t mode, const char* file, long line);
VPointer* CreateShortPointer(SampleInfo* sample, int32_t address, uint32_t mode, const char* file, long line);
VPointer* CreateFloatPointer(SampleInfo* sample, int32_t address, uint32_t mode, const char* file, long line);
VPointer* CreateSampleVPointer(SampleInfo* sample, int32_t address, uint32_t mode, const char* file, long line);
void FreeVPointer(VPointer* pointer, const char* file, long line);
int32_t NextPage(VPointer* pointer);
int32_t PrevPage(VPointer* pointer);
int32_t MovePointer(VPointer* pointer, int32_t address);
ProjektInfo* FindProjektOfSampleInfo(SampleInfo* sample);

// The element address the pointer stands on.
inline int64_t VPointerAddress(const VPointer* pointer) {
  return int64_t{pointer->vp_Block->be_Start} + (pointer->vp_Current - pointer->vp_PageStart) / pointer->vp_Width;
}

// Run access: the elements from the pointer's position that lie in memory
// without a page step, and the step over `count` of them (at most the run);
// a step that ends the run goes on to the next page as an element read does.
inline int32_t VPointerRun(const VPointer* pointer) {
  return static_cast<int32_t>((pointer->vp_PageEnd - pointer->vp_Current) / pointer->vp_Width);
}
template <typename T>
inline T* VPointerData(const VPointer* pointer) {
  return reinterpret_cast<T*>(pointer->vp_Current);
}
inline void VPointerSkip(VPointer* pointer, int32_t count) {
  pointer->vp_Current += int64_t{count} * pointer->vp_Width;
  if (pointer->vp_Current >= pointer->vp_PageEnd) NextPage(pointer);
}

// Block access: moves the pointer to `address` and makes the elements from
// there to `address + wanted` that lie in the same block readable in place at
// VPointerData; returns how many are (at least 1 for an address inside the
// sample, 0 outside it). A disk page reads only what it lacks of them, so a
// loop that reads spread elements of a range asks once per block instead of
// once per element.
int32_t VPointerBlockAt(VPointer* pointer, int32_t address, int32_t wanted);

// Element access: each call advances by the width and steps to the next page
// at the page end.
inline void VPointerAdvance(VPointer* pointer) {
  pointer->vp_Current += pointer->vp_Width;
  if (pointer->vp_Current >= pointer->vp_PageEnd) NextPage(pointer);
}

inline float ReadVPointerSampleAsFloat(VPointer* pointer) {
  if (!pointer) return 0.0f;
  float value;
  switch (pointer->vp_Width) {
    case 1: value = static_cast<float>(*reinterpret_cast<int8_t*>(pointer->vp_Current)); break;
    case 2: value = static_cast<float>(*reinterpret_cast<int16_t*>(pointer->vp_Current)); break;
    case 4: value = *reinterpret_cast<float*>(pointer->vp_Current); break;
    default: return 0.0f;
  }
  VPointerAdvance(pointer);
  return value;
}

inline int32_t ReadVPointerSampleAsShort(VPointer* pointer) {
  if (!pointer) return 0;
  int32_t value;
  switch (pointer->vp_Width) {
    case 1: value = int32_t{*reinterpret_cast<int8_t*>(pointer->vp_Current)} * 256; break;
    case 2: value = *reinterpret_cast<int16_t*>(pointer->vp_Current); break;
    case 4: value = static_cast<int32_t>(*reinterpret_cast<float*>(pointer->vp_Current) * 32768.0f); break;
    default: return 0;
  }
  VPointerAdvance(pointer);
  return value;
}

inline void WriteVPointerSample(VPointer* pointer, float value) {
  if (!pointer) return;
  switch (pointer->vp_Width) {
    case 1:
      value = value < -128.0f ? -128.0f : (value > 127.0f ? 127.0f : value);
      *reinterpret_cast<int8_t*>(pointer->vp_Current) = static_cast<int8_t>(value);
      break;
    case 2:
      value = value < -32768.0f ? -32768.0f : (value > 32767.0f ? 32767.0f : value);
      *reinterpret_cast<int16_t*>(pointer->vp_Current) = static_cast<int16_t>(value);
      break;
    case 4: *reinterpret_cast<float*>(pointer->vp_Current) = value; break;
    default: return;
  }
  VPointerAdvance(pointer);
}

inline void WriteVPointerSampleRounded(VPointer* pointer, float value) {
  if (!pointer) return;
  if (pointer->vp_Width == 2) {
    float rounded = value < 0 ? value - 0.5f : value + 0.5f;
    rounded = rounded < -32768.0f ? -32768.0f : (rounded > 32767.0f ? 32767.0f : rounded);
    *reinterpret_cast<int16_t*>(pointer->vp_Current) = static_cast<int16_t>(rounded);
    VPointerAdvance(pointer);
    return;
  }
  WriteVPointerSample(pointer, value);
}
