/*
 * Creates, resizes and deletes samples, whose data is a list of blocks held in memory or backed by
 * a file, and builds the file names that go with them. CreateSample picks the storage from the
 * flags; after that SF_MEMORY in si_Kind decides which path resizing and freeing take. Block
 * starts and ends count elements while the physical positions count bytes, and the block list must
 * stay in step with si_Length. A sample may carry a chain of two overviews, each 128 times shorter
 * than the level before, which SetSampleSize resizes along with it and DeleteOneSample deletes
 * with it.
 */
#include "model/records/Samples.h"
#include "model/records/RecordAttachments.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <cstdlib>
#include <string>

#include "core/memory/MinList.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "core/samples/SamplePages.h"
#include "model/media/SampleEngineServices.h"
#include "model/media/WaveformOverview.h"
#include "model/records/Objects.h"
#include "records/Projekt.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/SampleFiles.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/Traversal.h"
#include "model/records/Lookups.h"
#include "records/Ranges.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"

namespace {

constexpr char kSampleUnit[] = "Intern_SI";

// The cast holds only while be_Node is the first member of BlockEntry, since the lists link that
// member.
BlockEntry* SampleBlockAt(MinNode* node) { return reinterpret_cast<BlockEntry*>(node); }

// The block whose elements hold the address, or, for an address at the
// sample's end, the last block.
BlockEntry* SampleBlockForAddress(SampleInfo* sample, int64_t address) {
  MinNode* node = GetHead(&sample->si_BlockEntryList);
  BlockEntry* last = nullptr;
  for (int32_t i = 0; node && i < sample->si_Blocks; ++i, node = GetSucc(node)) {
    BlockEntry* block = SampleBlockAt(node);
    // Ranges are half open, so an address on a boundary belongs to the later block: with blocks 0
    // to 1000 and 1000 to 2000, address 1000 finds the second one.
    if (address >= block->be_Start && address < block->be_End) return block;
    last = block;
  }
  if (last && address == static_cast<int64_t>(last->be_End)) return last;
  return nullptr;
}

BlockEntry* SampleLastBlock(SampleInfo* sample) {
  if (sample->si_Blocks <= 0) return nullptr;
  MinNode* tail = sample->si_BlockEntryList.mlh_TailPred;
  // In an empty list the tail pointer refers back to the list head itself, which must not be taken
  // for a block.
  if (!tail || tail == ListHeadSentinel(&sample->si_BlockEntryList)) return nullptr;
  return SampleBlockAt(tail);
}

bool SampleIsMemory(const SampleInfo* sample) { return (sample->si_Kind & SF_MEMORY) != 0; }

// Appends blocks of at most MemBlockSize bytes for `elements` more elements
// from the sample's present end; memory blocks get their data.
bool AppendSampleBlocks(SampleInfo* sample, int64_t elements, bool memory, const char* noEntryText, long noEntryLine) {
  // A width of 0 would break the divisions below, so an unset format counts as one byte per
  // element.
  int32_t width = sample->si_BytesPerElement > 0 ? sample->si_BytesPerElement : 1;
  // From here remaining and physical count bytes, position counts elements. With 2-byte elements a
  // block of 2000 bytes moves physical by 2000 and position by 1000.
  int64_t remaining = elements * width;
  BlockEntry* last = SampleLastBlock(sample);
  int64_t position = last ? static_cast<int64_t>(last->be_End) : 0;
  int64_t physical = last ? last->be_PhysEnd : 0;
  while (remaining > 0) {
    BlockEntry* block = CreateBlockEntry();
    if (!block) {
      ShowInternalError(noEntryText, kSampleUnit, noEntryLine);
      return false;
    }
    // Blocks join without gaps only if MemBlockSize is a multiple of the width, because the
    // element count below is a whole-number division.
    int32_t bytes = static_cast<int32_t>(remaining < MemBlockSize ? remaining : MemBlockSize);
    if (memory) {
      block->be_Data = static_cast<uint8_t*>(AllocTypedMemory(bytes, MEMTYPE_BLOCKS));
      if (!block->be_Data) {
        FreeBlockEntry(block);
        // Blocks appended in earlier rounds stay in the list, so the caller has to undo them:
        // AllocSampleMem frees the data, SetSampleSizeAdd cuts back to the earlier length.
        return false;
      }
      block->be_Flags = BE_IN_MEMORY;
    } else {
      block->be_Flags = BE_NOT_IN_FILE;
    }
    block->be_Length = bytes;
    block->be_Start = static_cast<uint32_t>(position);
    position += bytes / width;
    block->be_End = static_cast<uint32_t>(position);
    block->be_PhysStart = physical;
    physical += bytes;
    block->be_PhysEnd = physical;
    AddTail(&sample->si_BlockEntryList, &block->be_Node, &sample->si_Blocks);
    // The length follows block by block, so it still matches the list when a later allocation
    // fails.
    sample->si_Length = position;
    remaining -= bytes;
  }
  return true;
}

// Frees the buffer, the list entry and the record of one block. be_Length must still be the size
// the buffer was allocated with, because it is handed to FreeTypedMemory.
void ReleaseSampleBlock(SampleInfo* sample, BlockEntry* block) {
  if ((block->be_Flags & BE_IN_MEMORY) && block->be_Data)
    FreeTypedMemory(block->be_Data, block->be_Length, MEMTYPE_BLOCKS);
  block->be_Data = nullptr;
  ForgetSampleBlockIndex(sample);
  RemoveNode(&block->be_Node, &sample->si_Blocks);
  FreeBlockEntry(block);
}

bool AllocSampleMem(SampleInfo* sample, int64_t elements, int32_t bits, uint32_t flags) {
  sample->si_Kind = flags & ~SF_EXISTING;
  sample->si_Channels = (flags & SF_STEREO) ? 2 : 1;
  // The width has to be set before the blocks are appended, as AppendSampleBlocks converts
  // elements to bytes with it.
  sample->si_BytesPerElement = BytesPerSampleForBits(bits);
  sample->si_Length = 0;
  if (sample->si_BytesPerElement <= 0) return false;
  if (!AppendSampleBlocks(sample, elements, true, "No BE in AllocSampleMem", 382)) {
    FreeSampleData(nullptr, sample);
    return false;
  }
  SetSampleFormat(sample, bits, BytesPerSampleForBits(bits));
  return true;
}

}  // namespace

// Sets the defaults: a mono 16-bit sample in memory with length 0. A null pointer is ignored.
void InitSampleParams(SampleParams* params) {
  if (!params) return;
  std::memset(params, 0, sizeof(SampleParams));
  params->sp_Bits = 16;
  params->sp_Flags = SF_MEMORY;
}

// Sets the width in memory, the width in the file and the value range. The bytes argument holds
// for both widths except at 24 bits.
void SetSampleFormat(SampleInfo* sample, int32_t bits, int32_t bytes) {
  if (!sample) return;
  sample->si_Bits = bits;
  sample->si_BytesPerElement = bytes;
  sample->si_FileBytesPerElement = bytes;
  // 32-bit samples get the 24-bit range. The shift formula below serves smaller depths, where it
  // stays within an int: 16 bits give -32768 to 32767.
  if (bits == 32) {
    sample->si_MinValue = -8388608;
    sample->si_MaxValue = 8388607;
  } else if (bits > 0 && bits < 32) {
    sample->si_MinValue = -(1 << (bits - 1));
    sample->si_MaxValue = (1 << (bits - 1)) - 1;
  } else {
    sample->si_MinValue = sample->si_MaxValue = 0;
  }
  // A 24-bit element takes 4 bytes in memory but 3 in the file, whatever the caller passed, so
  // byte counts for the two must not be mixed.
  if (bits == 24) {
    sample->si_BytesPerElement = 4;
    sample->si_FileBytesPerElement = 3;
  }
}

// Allocates a zeroed record, sets its lists and defaults, then lets the mode's helper provide the
// data. Returns null on failure, and the caller owns the result.
SampleInfo* CreateSample(ProjektInfo* projekt, SampleParams* params, const char* name, bool report) {
  auto* sample = static_cast<SampleInfo*>(AllocTypedMemory(sizeof(SampleInfo), MEMTYPE_SI));
  if (!sample) {
    ShowInternalError("No SI in CreateSample", kSampleUnit, 1090);
    return nullptr;
  }
  std::memset(static_cast<void*>(sample), 0, sizeof(SampleInfo));
  if (!params) {
    FreeTypedMemory(sample, sizeof(SampleInfo), MEMTYPE_SI);
    return nullptr;
  }
  for (auto& b : sample->si_MixBytes) b = 255;
  sample->si_MixChannel.mc_Volume = 0x7FFF;
  // Zeroed memory is not yet a valid empty list, so the lists must be initialised before a helper
  // appends blocks.
  InitList(&sample->si_BlockEntryList, &sample->si_Blocks);
  InitList(&sample->si_PlayListEntryList, &sample->si_PlayListEntries);
  InitList(&sample->si_TempPlayListEntryList, &sample->si_TempPlayListEntries);
  InitList(&sample->si_PointerList, &sample->si_Pointers);
  InitList(&sample->si_CutPointEntryList, &sample->si_CutPointEntries);
  sample->si_Length = 0;
  sample->si_RFXActive.Reset();
  sample->si_TrackTempDataStruct.ttd_Value = -1;
  sample->si_TrackTempDataStruct.ttd_Value2 = 4;
  sample->si_TrackFlags = TRACK_DEFAULT_FLAGS;

  uint32_t flags = params->sp_Flags;
  int64_t elements = params->sp_Length;
  // sp_Length counts per channel, si_Length counts the elements of both: a stereo sample of length
  // 1000 gets 2000 elements.
  if (flags & SF_STEREO) elements *= 2;
  bool made = true;
  switch (SampleMode(flags)) {
    case SAMPLE_MODE_MEMORY:
      made = AllocSampleMem(sample, elements, params->sp_Bits, flags);
      break;
    case SAMPLE_MODE_NEW_FILE:
      made = FileSampleInfo(projekt, sample, elements, params->sp_Bits, name, flags, params);
      break;
    case SAMPLE_MODE_EXISTING_FILE:
      made = OpenSampleInfo(sample, elements, params->sp_Bits, name, flags, report, params);
      break;
    // Other modes give a record with format and length but no blocks and no file.
    default:
      sample->si_Kind = flags;
      sample->si_Channels = (flags & SF_STEREO) ? 2 : 1;
      SetSampleFormat(sample, params->sp_Bits, BytesPerSampleForBits(params->sp_Bits));
      sample->si_Length = elements;
      CreateAttachments(sample);
      return sample;
  }
  if (!made) {
    // Only the record itself is freed here, so a helper must have released whatever it obtained
    // before it returns false, as AllocSampleMem does.
    FreeTypedMemory(sample, sizeof(SampleInfo), MEMTYPE_SI);
    return nullptr;
  }
  // Attachments come last, so the failure path above has none to free.
  CreateAttachments(sample);
  return sample;
}

// Empties a sample but keeps its record, with length 0 and no blocks. DeleteSample uses it, and so
// do failed allocations.
void FreeSampleData(ProjektInfo* projekt, SampleInfo* sample) {
  if (!sample) return;
  if (SampleIsMemory(sample)) {
    // This loop frees just the buffers; the entries stay linked for the walk and go with
    // FreeBlockEntryList at the end.
    MinNode* node = GetHead(&sample->si_BlockEntryList);
    for (int32_t i = 0; node && i < sample->si_Blocks; ++i, node = GetSucc(node)) {
      BlockEntry* block = SampleBlockAt(node);
      if ((block->be_Flags & BE_IN_MEMORY) && block->be_Data) FreeTypedMemory(block->be_Data, block->be_Length, MEMTYPE_BLOCKS);
      block->be_Data = nullptr;
    }
  } else if (sample->si_Extension) {
    // The wave file is finished while it is still open, then closed. The extension record is freed
    // last because the steps before it work on the sample's file.
    FinishWaveFile(projekt, sample);
    CloseSampleFile(sample);
    FreeAttachment(FindAttachmentKind<SampleInfo>(kFileReaderStateAttachment), sample);
    FreeTypedMemory(sample->si_Extension, sizeof(FileSampleRecord), MEMTYPE_FSI);
    sample->si_Extension = nullptr;
  }
  sample->si_Length = 0;
  // The block index is dropped before the entries it may refer to are freed.
  ForgetSampleBlockIndex(sample);
  FreeBlockEntryList(&sample->si_BlockEntryList, &sample->si_Blocks);
}

// Deletes one record with its objects, data and attachments. It leaves si_Overview alone;
// DeleteOneSample handles that chain.
void DeleteSample(ProjektInfo* projekt, SampleInfo* sample) {
  if (!sample) {
    ShowInternalError("No SampleInfo in DeleteSample", kSampleUnit, 994);
    return;
  }
  if (!SampleIsMemory(sample) && sample->si_Extension) {
    // Pages are written before they are freed, and both happen before FreeSampleData closes the
    // file; otherwise changes held in pages would be lost. TRACK_NO_FILE_DATA skips the writing.
    if (!(sample->si_TrackFlags & TRACK_NO_FILE_DATA)) WriteAllPagesForSI(nullptr, sample);
    FreeAllPagesForSI(sample);
  }
  FreeObjectList(&sample->si_PlayListEntryList, &sample->si_PlayListEntries);
  // This block must come from malloc, unlike the typed memory around it; null is allowed.
  std::free(sample->si_OwnedBlock);
  sample->si_OwnedBlock = nullptr;
  FreeSampleData(projekt, sample);
  // What the higher subsystems hang on the track (its pictures, effect
  // instance …),
  // after its objects and its data.
  FreeAttachments(sample);
  FreeTypedMemory(sample, sizeof(SampleInfo), MEMTYPE_SI);
}

// Deletes a track with both overview levels, the coarsest first, because the pointer to each level
// is stored in the record above it.
void DeleteOneSample(ProjektInfo* projekt, SampleInfo* track) {
  if (!track) {
    ShowInternalError("List Error in DeleteOneSample", kSampleUnit, 1105);
    return;
  }
  if (SampleInfo* overview = track->si_Overview) {
    if (overview->si_Overview) DeleteSample(projekt, overview->si_Overview);
    DeleteSample(projekt, overview);
  }
  DeleteSample(projekt, track);
}

// Shortens a sample to the given length in elements: finds the block at the new end, trims it if
// the cut falls inside, and releases the blocks after it. A length beyond the last block is
// reported and refused.
bool SetSampleSizeSub(SampleInfo* sample, int64_t length) {
  if (!sample) return false;
  if (sample->si_Blocks > 0) {
    BlockEntry* block = SampleBlockForAddress(sample, length);
    if (!block) {
      ShowInternalError("No FindBlockEntry in SetSampleSizeSub", kSampleUnit, 766);
      return false;
    }
    int32_t width = sample->si_BytesPerElement > 0 ? sample->si_BytesPerElement : 1;
    BlockEntry* keepLast = block;
    if (length > block->be_Start && length < block->be_End) {
      // For a block starting at 1000 with 2-byte elements, a new length of 1500 keeps (1500 -
      // 1000) * 2 = 1000 bytes.
      int32_t keptBytes = static_cast<int32_t>((length - block->be_Start) * width);
      if (block->be_Flags & BE_IN_MEMORY) {
        auto* data = static_cast<uint8_t*>(AllocTypedMemory(keptBytes, MEMTYPE_BLOCKS));
        if (data) {
          std::memcpy(data, block->be_Data, keptBytes);
          FreeTypedMemory(block->be_Data, block->be_Length, MEMTYPE_BLOCKS);
          block->be_Data = data;
          // be_Length changes together with the buffer, because it is also the size given when the
          // buffer is freed.
          block->be_Length = keptBytes;
        }
      } else {
        // The new length is stored first, since ShortenBlockPage gets nothing but the block.
        block->be_Length = keptBytes;
        ShortenBlockPage(block);
      }
      block->be_End = static_cast<uint32_t>(length);
      block->be_PhysEnd = block->be_PhysStart + keptBytes;
    } else if (length == block->be_Start) {
      // The cut lies exactly before this block, so it goes too and its predecessor becomes the
      // last. At length 0 there is none, and the release starts at the list head.
      MinNode* pred = GetPred(&block->be_Node);
      keepLast = pred ? SampleBlockAt(pred) : nullptr;
    } else if (length == static_cast<int64_t>(block->be_End)) {
      keepLast = block;
    }
    // Release every block after the kept last one.
    MinNode* node = keepLast ? GetSucc(&keepLast->be_Node) : GetHead(&sample->si_BlockEntryList);
    while (node) {
      // The successor is fetched first because the entry is freed in this round.
      MinNode* next = GetSucc(node);
      BlockEntry* gone = SampleBlockAt(node);
      // A page has to be let go while its block entry still exists.
      if (!(gone->be_Flags & BE_IN_MEMORY)) ForgetBlockPage(gone);
      ReleaseSampleBlock(sample, gone);
      node = next;
    }
  }
  if (!SampleIsMemory(sample) && !ResizeSampleFile(sample, length)) return false;
  sample->si_Length = length;
  return true;
}

// Lengthens a sample to a total of length elements, not by that many. It first fills up the last
// block, then appends new blocks, and for file samples sets the file length at the end.
bool SetSampleSizeAdd(ProjektInfo* projekt, SampleInfo* sample, int64_t length) {
  (void)projekt;
  if (!sample) return false;
  int32_t width = sample->si_BytesPerElement > 0 ? sample->si_BytesPerElement : 1;
  int64_t toAdd = (length - sample->si_Length) * width;
  bool memory = SampleIsMemory(sample);
  BlockEntry* last = SampleLastBlock(sample);
  if (last) {
    if (last->be_Length >= MemBlockSize) {
      TraceSampleNote("LastBlockEntry ==MemBlockSize\n");
    } else if (toAdd > 0) {
      // With 600 bytes of room, 1000 bytes to add and 2-byte elements, the block grows by 600
      // bytes, be_End rises by 300, and 400 bytes remain for new blocks.
      int32_t room = MemBlockSize - last->be_Length;
      int32_t grow = static_cast<int32_t>(toAdd < room ? toAdd : room);
      bool grown = true;
      if (memory) {
        auto* data = static_cast<uint8_t*>(AllocTypedMemory(last->be_Length + grow, MEMTYPE_BLOCKS));
        if (data) {
          std::memcpy(data, last->be_Data, last->be_Length);
          FreeTypedMemory(last->be_Data, last->be_Length, MEMTYPE_BLOCKS);
          last->be_Data = data;
        } else {
          // The block stays as it is; the rest goes into new blocks.
          TraceSampleNote("KopierSpeicher fehlt, gebe Rest nicht frei\n");
          grown = false;
        }
      } else if (!DetachBlockPage(last)) {
        return false;
      }
      if (grown) {
        last->be_Length += grow;
        last->be_End += grow / width;
        last->be_PhysEnd += grow;
        sample->si_Length += grow / width;
        toAdd -= grow;
      }
    }
  } else {
    TraceSampleNote("Kein LastBlockEntry in SetSampleSizeAdd\n");
  }
  // The point to fall back to if appending fails; the growth of the last block is kept.
  int64_t lengthAfterFill = sample->si_Length;
  if (toAdd > 0) {
    if (!AppendSampleBlocks(sample, toAdd / width, memory, "No BE in SetSampleSizeAdd", 876)) {
      if (memory) {
        ShowInternalError("Not enough memory in SetSampleSizeAdd", kSampleUnit, 856);
        // Cuts off the blocks that were appended before memory ran out. The call still fails,
        // though the sample may now be longer than before by what fitted into its last block.
        SetSampleSizeSub(sample, lengthAfterFill);
      } else {
        // A file sample is not cut back: its data is freed and its file closed, which leaves
        // length 0.
        FreeSampleData(projekt, sample);
      }
      return false;
    }
  }
  if (!memory && !ResizeSampleFile(sample, length)) return false;
  sample->si_Length = length;
  return true;
}

// Sets a new length and brings both overview levels in line, even when the sample's own length is
// unchanged. The result speaks for the sample alone, not for its overviews.
bool SetSampleSize(ProjektInfo* projekt, SampleInfo* sample, int64_t length) {
  if (!sample) return false;
  if (length < 0) {
    ShowInternalError("NewSize<0 in SetSampleSize", kSampleUnit, 915);
    return false;
  }
  bool result = true;
  if (length < sample->si_Length)
    result = SetSampleSizeSub(sample, length);
  else if (length > sample->si_Length)
    result = SetSampleSizeAdd(projekt, sample, length);
  if (SampleInfo* overview = sample->si_Overview) {
    // Whole-number division at both levels: 1000000 elements give 7812 at the first and 61 at the
    // second.
    int64_t level1 = length / 128;
    if (level1 != overview->si_Length) {
      if (level1 < overview->si_Length) SetSampleSizeSub(overview, level1);
      else SetSampleSizeAdd(projekt, overview, level1);
    }
    if (SampleInfo* level2 = overview->si_Overview) {
      int64_t length2 = level1 / 128;
      if (length2 < level2->si_Length) SetSampleSizeSub(level2, length2);
      else if (length2 > level2->si_Length) SetSampleSizeAdd(projekt, level2, length2);
    }
  }
  return result;
}

void LockSample(SampleInfo* sample) {
  if (sample) ++sample->si_Users;
}

// Counterpart of LockSample. Too many calls are reported, but the count is not set back to 0.
void UnLockSample(SampleInfo* sample) {
  if (!sample) return;
  if (--sample->si_Users < 0) ShowInternalError("Negative SI->si_Users in UnLockSample", kSampleUnit, 1163);
}

// Builds the two overview levels of a sample and links them below it. True does not promise an
// overview: some modes, and a reuse that finds no fitting file, succeed without one.
bool CreateOverviewSamples(ProjektInfo* projekt, SampleInfo* sample, SampleParams* params, const char* name,
                           uint32_t createFlags, bool compute) {
  if (!projekt || !sample || !params) return false;
  uint32_t mode = params->sp_Flags & (SF_MEMORY | SF_FILE | SF_EXISTING);
  if (!mode) return true;
  if (createFlags & CPF_REUSE_OVERVIEWS) {
    // With CPF_REUSE_OVERVIEWS a missing or unfitting file is not replaced; the sample is marked
    // with SI2_OVERVIEW_MISSING instead. A pure memory sample ends up there too.
    bool fits = (params->sp_Flags & (SF_FILE | SF_EXISTING)) && CheckOverviewFileLength(sample, name, createFlags);
    if (!fits) {
      sample->si_Overview = nullptr;
      sample->si_Flags2 |= SI2_OVERVIEW_MISSING;
      return true;
    }
  }
  sample->si_Flags2 &= ~SI2_OVERVIEW_MISSING;
  SampleParams level = *params;
  // The overview keeps the storage mode of its sample but is not itself a wave or decoded file.
  level.sp_Flags = params->sp_Flags & ~(SF_WAVE | SF_DECODED);
  // This is still a length per channel; CreateSample doubles it for stereo.
  level.sp_Length = params->sp_Length / 128;
  bool report = !(createFlags & CPF_NO_REPORT);
  bool computeLevel1 = compute;
  SampleInfo* level1 = nullptr;
  if (mode == 1 || mode == 2) {
    level1 = CreateSample(projekt, &level, name, report);
    if (!level1) return false;
  } else if (mode == 6) {
    // Opened without a report, because a failure here is not final: a new file is made below.
    if (CheckOverviewFileLength(sample, name, createFlags)) level1 = CreateSample(projekt, &level, name, false);
    if (!level1) {
      SampleParams fresh = level;
      fresh.sp_Flags &= ~SF_EXISTING;
      level1 = CreateSample(projekt, &fresh, name, report);
      if (!level1) return false;
      // A newly made file holds no overview values yet, so they are computed even if the caller
      // asked for no computing.
      computeLevel1 = true;
    }
  } else {
    return true;
  }
  SampleParams second = level;
  // The second level lives in memory whatever the first one uses, so it needs no file name and is
  // computed on each creation.
  second.sp_Flags = (level.sp_Flags & ~(SF_FILE | SF_EXISTING)) | SF_MEMORY;
  second.sp_Length = params->sp_Length / 128 / 128;
  SampleInfo* level2 = CreateSample(projekt, &second, nullptr, report);
  if (!level2) {
    // Nothing is linked to the sample yet, so deleting the first level leaves no dangling pointer.
    DeleteSample(projekt, level1);
    return false;
  }
  level1->si_OverviewLevel = 1;
  level2->si_OverviewLevel = 2;
  // The links must be set before the updates, which are given just the finer sample and no target.
  level1->si_Overview = level2;
  sample->si_Overview = level1;
  bool progress = !(createFlags & CPF_NO_PROGRESS);
  // The first level must hold its values before the second is derived from it.
  if (computeLevel1) UpdateSampleOverview(sample, 0, sample->si_Length, progress ? 1 : 0);
  UpdateSampleOverview(level1, 0, level1->si_Length, progress ? 1 : 0);
  return true;
}

// Walks the objects of the movie's tracks and gives their source samples overviews where they have
// none. The first failure ends the walk with false, and overviews already made stay.
bool CreateMissingOverviews(ProjektInfo* movie) {
  if (!movie || !IsProjektOpenInView(movie)) return false;
  for (SampleInfo* track : TracksOf(movie)) {
    for (PlayListEntry* object : ObjectsOf(track)) {
      SampleInfo* source = object->ple_SourceSample;
      // Once a source has its overview, further objects that use it are skipped here.
      if (!source || !(source->si_Kind & (SF_MEMORY | SF_FILE | SF_WAVE)) || source->si_Overview) continue;
      SampleParams params;
      std::memset(&params, 0, sizeof(params));
      params.sp_Bits = source->si_Bits;
      // Undoes the channel doubling of CreateSample: 2000 stored stereo elements become a length
      // of 1000.
      params.sp_Length = static_cast<int32_t>(source->si_Length / (source->si_Channels > 0 ? source->si_Channels : 1));
      params.sp_Flags = source->si_Kind | SF_EXISTING;
      char name[kSampleNameSize] = {};
      if (ProjektInfo* sourceProjekt = object->ple_SourceProjekt)
        BuildSampleHFileName(sourceProjekt->pi_DirName, sourceProjekt->pi_FileName, 0, name, false);
      // With compute false, a fitting overview file is taken as it is and only a newly made one is
      // filled. An object without a source project makes this call fail.
      if (!CreateOverviewSamples(object->ple_SourceProjekt, source, &params, name, 0, false)) return false;
    }
  }
  return true;
}

// Points the link at the embedded data on each call and returns that data. It is part of the track
// record, so it must not be freed and ends with the track.
TrackTempEmbedded* GetTrackTempData(SampleInfo* track) {
  if (!track) return nullptr;
  TrackTempData& data = track->si_TrackTempDataStruct;
  data.ttd_Link = &data.ttd_Embedded;
  return &data.ttd_Embedded;
}

// File names.
namespace {

// The folder part of a path with its trailing separator ("" without one).
std::string SampleNameFolder(const char* path) {
  std::string text = path ? path : "";
  // Both separators count, so paths in either style are split: "a/b.wav" gives "a/".
  size_t slash = text.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

// The file name of a path without its extension.
std::string SampleNameBase(const char* path) {
  std::string text = path ? path : "";
  size_t slash = text.find_last_of("/\\");
  if (slash != std::string::npos) text = text.substr(slash + 1);
  // Only the last extension goes: "take.1.wav" becomes "take.1".
  size_t dot = text.find_last_of('.');
  if (dot != std::string::npos) text = text.substr(0, dot);
  return text;
}

// Cuts the text to kSampleNameSize - 1 bytes and ends it with a zero, so result must have room for
// kSampleNameSize bytes. A long path can lose its extension this way.
void CopySampleName(char* result, const std::string& text) {
  size_t length = text.size() < kSampleNameSize - 1 ? text.size() : kSampleNameSize - 1;
  std::memcpy(result, text.data(), length);
  result[length] = 0;
}

// Returns the extension without its dot. A wave takes the given extension if allowed, then "WAV"
// for a single track, else "WA" and the index, so index 10 gives "WAa". Other files get "S", the
// index and a degree sign in UTF-8.
std::string SampleFileExtension(int32_t index, uint32_t flags, int32_t trackCount, const char* extension, bool allowGiven) {
  char buffer[32];
  if (flags & SF_WAVE) {
    if (allowGiven && extension) return extension;
    if (trackCount == 1) return "WAV";
    std::snprintf(buffer, sizeof(buffer), "WA%1x", static_cast<unsigned>(index));
    return buffer;
  }
  std::snprintf(buffer, sizeof(buffer), "S%1x\xC2\xB0", static_cast<unsigned>(index));
  return buffer;
}

}  // namespace

// Takes the folder from one path and the base name from another: "/a/x.p" and "/b/song.q" with
// index 2 and no SF_WAVE give "/a/song.S2" plus the degree sign. A fullName replaces all of this.
void BuildSampleFileName(const char* folderPath, const char* namePath, int32_t index, char* result, uint32_t flags,
                         int32_t trackCount, const char* extension, const char* fullName) {
  if (!result) return;
  if (fullName) {
    CopySampleName(result, fullName);
    return;
  }
  CopySampleName(result, SampleNameFolder(folderPath) + SampleNameBase(namePath) + "." +
                             SampleFileExtension(index, flags, trackCount, extension, true));
}

// Here folder and base name come from the same path, and no extension can be given.
void BuildSampleFileNameFromPath(const char* path, int32_t index, char* result, uint32_t flags, int32_t trackCount) {
  if (!result) return;
  CopySampleName(result, SampleNameFolder(path) + SampleNameBase(path) + "." +
                             SampleFileExtension(index, flags, trackCount, nullptr, false));
}

// Unlike in BuildSampleFileName, folder is used whole, so its last part is not cut off as a file
// name; a separator is added if it lacks one.
void BuildSampleHFileName(const char* folder, const char* namePath, int32_t index, char* result, bool alternative) {
  if (!result) return;
  std::string dir = folder ? folder : "";
  bool endsWithSeparator = !dir.empty() && (dir.back() == '/' || dir.back() == '\\');
  char extension[32];
  std::snprintf(extension, sizeof(extension), alternative ? "H%1x\xC2\xB0" : "H%1x", static_cast<unsigned>(index));
  CopySampleName(result, dir + (endsWithSeparator ? "" : "/") + SampleNameBase(namePath) + "." + extension);
}

void SetSampleHFileExtension(const char* path, int32_t index, char* result, bool alternative) {
  if (!result) return;
  std::string text = path ? path : "";
  size_t slash = text.find_last_of("/\\");
  size_t dot = text.find_last_of('.');
  // A dot counts only after the last separator, so "dir.v2/take" keeps its folder and becomes
  // "dir.v2/take.H1" for index 1.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) text.resize(dot);
  char extension[32];
  std::snprintf(extension, sizeof(extension), alternative ? "H%1x\xC2\xB0" : "H%1x", static_cast<unsigned>(index));
  CopySampleName(result, text + "." + extension);
}
