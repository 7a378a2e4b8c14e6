// A plug-in chain as bytes: the snapshot stream kept in a project's chunks
// ("nodx", "tdrx", "mdrx", "q1dx", "q2dx"), in the chain dialog's copy
// buffers, in copies of objects and as the offline editor's saved state.
//
//   0   16  header identifier {13A31AC0-2B0A-11D3-9A35-AAFBE3AD7A1A}
//   16   4  header size, 12
//   20   4  format flags (bit 0 mono, bit 1 left only)
//   24   4  first further value
//   28   4  second further value
//   32      one record per plug-in, in chain order:
//             16 class identifier, 4 data size + 56, 44 window placement,
//             4 mode (1 active, 2 solo, 3 bypassed), 8 data size, data
//   ...  16  end identifier {5FC5E9C0-683F-11D2-9A34-E53AE9126B0A}
//
// Integers little-endian. The older form has no header and no record size.
// A stored block is the chain's reserved size, so zeros may follow the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audiofx/dxplugins/PlugInChain.h"
#include "platform/com/Guid.h"

struct ProjektInfo;

namespace dxp {

JX_DEFINE_GUID(kSnapshotHeaderId, 0x13A31AC0, 0x2B0A, 0x11D3, 0x9A, 0x35, 0xAA, 0xFB, 0xE3, 0xAD, 0x7A, 0x1A);
JX_DEFINE_GUID(kSnapshotEndId, 0x5FC5E9C0, 0x683F, 0x11D2, 0x9A, 0x34, 0xE5, 0x3A, 0xE9, 0x12, 0x6B, 0x0A);

struct SnapshotRecord {
  CLSID clsid{};
  uint8_t placement[kPlacementBytes] = {};
  int32_t mode = kModeActive;
  std::vector<uint8_t> data;
};

struct SnapshotStream {
  bool headerForm = true;
  uint32_t headerSize = 12;
  uint32_t flags = 0, valueA = 0, valueB = 0;
  std::vector<SnapshotRecord> records;
};

std::vector<uint8_t> EncodeSnapshotStream(const SnapshotStream& stream);
// Both forms. False when the bytes end early or a record's size exceeds the
// bytes left (checked before anything is taken); the records read until then
// are kept in `stream`.
bool DecodeSnapshotStream(const uint8_t* data, size_t size, SnapshotStream* stream);

struct PersistGraf {
  ProjektInfo* owner = nullptr;
  std::vector<uint8_t> block;  // the stream, then zeros up to the reserved size
  int64_t size = 0;
};

PersistGraf* TakeChainSnapshot(FilterGraph* chain);
// With at least one plug-in, the chain's current snapshot is taken anew.
void RefreshChainSnapshot(FilterGraph* chain);
PersistGraf* CopyChainSnapshot(const PersistGraf* entry);
int32_t FreeChainSnapshot(PersistGraf** entry);
// Rebuilds the chain's plug-ins from the snapshot (the caller stops the
// chain for the edit). Plug-ins that are not installed are kept as records.
HRESULT RestoreChainFromSnapshot(const PersistGraf* entry, int32_t kind, FilterGraph* chain);

// The chain's chunk: its snapshot taken anew, the block at its reserved size.
std::vector<uint8_t> ChainChunkBytes(FilterGraph* chain);
// One chain from a chunk into an empty slot (a chain made for the owner,
// which may come later); a chain already in the slot is left alone. An empty chain is closed
// again. 1 when the whole chunk was read.
int32_t LoadChainFromBytes(const uint8_t* data, size_t size, ProjektInfo* owner, FilterGraph** slot, int32_t kind,
                           int32_t slotKind);

// The chain dialog's copy buffers (1 and 2).
void CopyChainToBuffer(FilterGraph* chain, int32_t buffer);
HRESULT PasteChainFromBuffer(FilterGraph* chain, int32_t buffer);
bool IsCopyBufferEmpty(int32_t buffer);

// Copying an object's chain: the target gets a new chain holding a copy of
// the source's snapshot (flag 0x10: nothing happens), restored by
// ReapplyChainSnapshot.
int32_t CopyObjectChain(ProjektInfo* owner, FilterGraph* source, FilterGraph** target, int32_t slotKind,
                        uint32_t flags);
int32_t ReapplyChainSnapshot(FilterGraph* chain);

}  // namespace dxp
