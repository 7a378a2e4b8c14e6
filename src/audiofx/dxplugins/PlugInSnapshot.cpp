/*
 * Turns a plug-in chain into a byte stream and builds a chain from one again, for projects, copy
 * and paste, and copying objects. TakeChainSnapshot gathers a record per node and encodes them
 * into a PersistGraf; decoding yields a SnapshotStream, which ApplyStream replays into a chain.
 * The entries made here are listed in the plug-in manager's snapshots and are released through
 * FreeChainSnapshot, which takes them off that list. A chain may hold one entry as its current
 * snapshot, and while it does, TakeChainSnapshot copies that entry instead of reading the nodes,
 * so RefreshChainSnapshot must run first when fresh state is wanted.
 */
#include "audiofx/dxplugins/PlugInSnapshot.h"

#include <algorithm>
#include <cstring>

#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"

namespace dxp {
namespace {

// Writes the first three fields low byte first and Data4 as it stands, so Data1 0x01020304 becomes
// 04 03 02 01. Reader::Guid reverses exactly this order.
void PutGuid(std::vector<uint8_t>* out, const GUID& g) {
  uint8_t bytes[16];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(g.Data1 >> (8 * i));
  bytes[4] = static_cast<uint8_t>(g.Data2);
  bytes[5] = static_cast<uint8_t>(g.Data2 >> 8);
  bytes[6] = static_cast<uint8_t>(g.Data3);
  bytes[7] = static_cast<uint8_t>(g.Data3 >> 8);
  std::memcpy(bytes + 8, g.Data4, 8);
  out->insert(out->end(), bytes, bytes + 16);
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU64(std::vector<uint8_t>* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A bounds-checked cursor over bytes it does not own, so the buffer must outlive it. at_ never
// passes size_, which keeps the subtraction in Left from wrapping.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Left() const { return size_ - at_; }
  // Comparing with what is left, not adding n to the position, keeps a huge n from overflowing. A
  // failed read moves nothing, but U64 may already have consumed its low half when the high half
  // fails.
  bool Bytes(void* to, size_t n) {
    if (Left() < n) return false;
    std::memcpy(to, data_ + at_, n);
    at_ += n;
    return true;
  }
  bool U32(uint32_t* v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    *v = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
  }
  bool U64(uint64_t* v) {
    uint32_t lo, hi;
    if (!U32(&lo) || !U32(&hi)) return false;
    *v = uint64_t{lo} | uint64_t{hi} << 32;
    return true;
  }
  bool Guid(GUID* g) {
    uint8_t b[16];
    if (!Bytes(b, 16)) return false;
    g->Data1 = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    g->Data2 = static_cast<WORD>(b[4] | b[5] << 8);
    g->Data3 = static_cast<WORD>(b[6] | b[7] << 8);
    std::memcpy(g->Data4, b + 8, 8);
    return true;
  }
  // Restores the position whether or not the read worked, so the caller can look at the first
  // identifier and still read it as a record's.
  bool PeekGuid(GUID* g) {
    const size_t at = at_;
    const bool ok = Guid(g);
    at_ = at;
    return ok;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The tail of a record after its identifier (and record size): placement,
// mode, a size bounded by what is left, the data.
bool ReadRecordBody(Reader& in, SnapshotRecord* record) {
  uint32_t mode = 0;
  uint64_t size = 0;
  if (!in.Bytes(record->placement, kPlacementBytes) || !in.U32(&mode) || !in.U64(&size)) return false;
  // Checked before the resize, so a damaged length cannot demand a huge allocation: with 10 bytes
  // left, a length of 4096 fails here.
  if (size > in.Left()) return false;
  record->mode = static_cast<int32_t>(mode);
  record->data.resize(static_cast<size_t>(size));
  return in.Bytes(record->data.data(), record->data.size());
}

// Reads the show command at byte 8 of the stored window placement; memcpy because the byte array
// need not be aligned for an int32_t.
int32_t ShowState(const uint8_t* placement) {
  int32_t show;
  std::memcpy(&show, placement + 8, 4);
  return show;
}

bool AnyByte(const uint8_t* bytes, size_t n) {
  return std::any_of(bytes, bytes + n, [](uint8_t b) { return b != 0; });
}

// The records into the chain, after its flags. Plug-ins that are not in the
// catalogue stay as kept records, in their place.
HRESULT ApplyStream(const SnapshotStream& stream, int32_t kind, FilterGraph* chain, bool* missing) {
  // Chains of kind 2 to 4 never take the mono flag from a stream, whatever was saved.
  uint32_t flags = stream.flags;
  if (kind >= 2 && kind <= 4) flags &= ~kFormatMono;
  chain->SetFormatFlags(flags, stream.valueA, stream.valueB);
  RefreshChainDialog(chain);
  for (const SnapshotRecord& record : stream.records) {
    int32_t value = 0;
    // Values below 2 are not catalogue plug-ins, so they take the same path as an identifier that
    // was not found.
    if (FindPlugInByClsid(record.clsid, &value) != 0 || value < 2) {
      chain->AppendKeptRecord(record.clsid, record.mode, record.placement, record.data.data(), record.data.size());
      if (missing) *missing = true;
      continue;
    }
    const int32_t before = chain->Count();
    // The new plug-in goes after the last node, and the catalogue index is the value less 2: with
    // 3 nodes and value 5, plug-in 3 goes in behind node 2. Node(before) is only the new node if
    // the count grew by exactly one, hence the second test.
    if (chain->InsertPlugIn(before - 1, value - 2, nullptr, false) != 0 || chain->Count() != before + 1) continue;
    PInNode* node = chain->Node(before);
    // An all-zero placement means none was saved, so the node's own is left alone.
    if (AnyByte(record.placement, kPlacementBytes)) {
      std::memcpy(node->placement, record.placement, kPlacementBytes);
      node->hasPlacement = true;
    }
    chain->SetNodeMode(before, record.mode);
    // A rejected state ends the replay; the nodes added so far stay in the chain.
    if (!node->instance->LoadState(record.data.data(), record.data.size())) return E_FAIL;
    // The estimate moves by the difference only, since the old size is already counted: 100 bytes
    // before and 130 now add 30.
    chain->GrowSnapshotEstimate(static_cast<int64_t>(record.data.size()) - static_cast<int64_t>(node->persistedSize));
    node->persistedSize = record.data.size();
    const int32_t show = ShowState(record.placement);
    // Reopens the properties of plug-ins whose window was saved as shown (SW_SHOWNORMAL or
    // SW_SHOW).
    if (show == 1 || show == 5) OpenNodeProperties(node);
  }
  return S_OK;
}

PersistGraf* AppendEntry(PersistGraf* entry) {
  PlugInManager().snapshots.push_back(entry);
  return entry;
}

}  // namespace

// Always writes the header form, with a size before each record body. The end identifier is what
// lets a reader stop ahead of any padding.
std::vector<uint8_t> EncodeSnapshotStream(const SnapshotStream& stream) {
  std::vector<uint8_t> out;
  PutGuid(&out, kSnapshotHeaderId);
  PutU32(&out, stream.headerSize);
  PutU32(&out, stream.flags);
  PutU32(&out, stream.valueA);
  PutU32(&out, stream.valueB);
  for (const SnapshotRecord& r : stream.records) {
    PutGuid(&out, r.clsid);
    PutU32(&out, static_cast<uint32_t>(r.data.size() + 56));
    out.insert(out.end(), r.placement, r.placement + kPlacementBytes);
    PutU32(&out, static_cast<uint32_t>(r.mode));
    PutU64(&out, r.data.size());
    out.insert(out.end(), r.data.begin(), r.data.end());
  }
  PutGuid(&out, kSnapshotEndId);
  return out;
}

// Returns true only when the end identifier is reached. On false, the records read in full before
// the break remain in the stream, and callers here still use them. Null data counts as empty and
// fails.
bool DecodeSnapshotStream(const uint8_t* data, size_t size, SnapshotStream* stream) {
  *stream = SnapshotStream{};
  Reader in(data, data ? size : 0);
  GUID id{};
  if (!in.PeekGuid(&id)) return false;
  // Without the header identifier, the first GUID already belongs to a record, and records carry
  // no size field.
  stream->headerForm = id == kSnapshotHeaderId;
  if (stream->headerForm) {
    in.Guid(&id);
    if (!in.U32(&stream->headerSize) || !in.U32(&stream->flags) || !in.U32(&stream->valueA) ||
        !in.U32(&stream->valueB))
      return false;
  }
  for (;;) {
    SnapshotRecord record;
    if (!in.Guid(&record.clsid)) return false;
    if (record.clsid == kSnapshotEndId) return true;
    uint32_t recordSize = 0;
    // Read only to step over it; the length inside the body governs how much data is taken.
    if (stream->headerForm && !in.U32(&recordSize)) return false;
    if (!ReadRecordBody(in, &record)) return false;
    stream->records.push_back(std::move(record));
  }
}

PersistGraf* TakeChainSnapshot(FilterGraph* chain) {
  if (!chain) return nullptr;
  // The caller gets its own entry, so freeing it leaves the chain's snapshot intact.
  if (chain->CurrentSnapshot()) return CopyChainSnapshot(chain->CurrentSnapshot());
  std::lock_guard<std::recursive_mutex> lock(chain->Lock());
  SnapshotStream stream;
  stream.flags = chain->GetFormatFlags(&stream.valueA, &stream.valueB);
  for (int32_t i = 0; i < chain->Count(); ++i) {
    PInNode* node = chain->Node(i);
    SnapshotRecord record;
    record.clsid = node->clsid;
    record.mode = node->mode;
    // A plug-in that is not installed has no instance to ask, so its stored bytes are passed on
    // unchanged and survive another save.
    if (node->kept) {
      std::memcpy(record.placement, node->placement, kPlacementBytes);
      record.data = node->keptData;
    } else {
      SaveNodePlacement(node);
      if (node->hasPlacement) std::memcpy(record.placement, node->placement, kPlacementBytes);
      // The state as big as it is now, not as it was when the plug-in came.
      record.data = node->instance->SaveState();
      chain->GrowSnapshotEstimate(static_cast<int64_t>(record.data.size()) - static_cast<int64_t>(node->persistedSize));
      node->persistedSize = record.data.size();
    }
    stream.records.push_back(std::move(record));
  }
  auto* entry = new PersistGraf;
  entry->owner = chain->Owner();
  entry->block = EncodeSnapshotStream(stream);
  entry->size = std::max<int64_t>(chain->SnapshotEstimate(), static_cast<int64_t>(entry->block.size()));
  // Pads with zeros up to the estimate: 260 encoded bytes under an estimate of 300 gain 40.
  // Decoding stops at the end identifier and never sees them.
  entry->block.resize(static_cast<size_t>(entry->size), 0);
  return AppendEntry(entry);
}

// An empty chain keeps the snapshot it has. CopyObjectChain relies on this, as its target holds a
// snapshot before any plug-in exists.
void RefreshChainSnapshot(FilterGraph* chain) {
  if (!chain || chain->Count() == 0) return;
  // Must come first, or TakeChainSnapshot would merely copy the old entry.
  FreeChainSnapshot(&chain->CurrentSnapshot());
  chain->CurrentSnapshot() = TakeChainSnapshot(chain);
}

PersistGraf* CopyChainSnapshot(const PersistGraf* entry) {
  if (!entry) return nullptr;
  return AppendEntry(new PersistGraf(*entry));
}

// Deletes the entry and clears the caller's pointer. Returns 0 when something was freed and 1 when
// there was nothing to free.
int32_t FreeChainSnapshot(PersistGraf** entry) {
  auto& list = PlugInManager().snapshots;
  if (!entry || !*entry || list.empty()) return 1;
  list.erase(std::remove(list.begin(), list.end(), *entry), list.end());
  delete *entry;
  *entry = nullptr;
  return 0;
}

// Adds the records behind whatever the chain already holds; nothing is removed first. Returns 1
// when there is nothing to restore or the header is absent, and E_FAIL for a cut-off stream even
// though its readable records were applied.
HRESULT RestoreChainFromSnapshot(const PersistGraf* entry, int32_t kind, FilterGraph* chain) {
  if (PlugInManager().snapshots.empty() || !entry || !chain) return 1;
  SnapshotStream stream;
  const bool whole = DecodeSnapshotStream(entry->block.data(), entry->block.size(), &stream);
  if (!stream.headerForm) return 1;
  const HRESULT result = ApplyStream(stream, kind, chain, nullptr);
  if (result != S_OK) return result;
  return whole ? S_OK : E_FAIL;
}

std::vector<uint8_t> ChainChunkBytes(FilterGraph* chain) {
  if (!chain) return {};
  RefreshChainSnapshot(chain);
  const PersistGraf* entry = chain->CurrentSnapshot();
  return entry ? entry->block : std::vector<uint8_t>{};
}

int32_t LoadChainFromBytes(const uint8_t* data, size_t size, ProjektInfo* owner, FilterGraph** slot, int32_t kind,
                           int32_t slotKind) {
  // Loads only into an empty slot; an existing chain is never replaced.
  if (!slot || *slot) return 0;
  CreateChain(slot, owner, kind, slotKind, false);
  FilterGraph* chain = *slot;
  if (!chain) return 0;
  SnapshotStream stream;
  const bool whole = DecodeSnapshotStream(data, size, &stream);
  bool missing = false;
  chain->StopChainForEdit();
  const HRESULT applied = ApplyStream(stream, kind, chain, &missing);
  chain->RestartChainAfterEdit();
  if (missing)
    ShowPlugInError(
        "Error loading DirectX filter graph !\nOne or more DirectX Plugins saved with this project are not installed "
        "or initialization failed !");
  // Kept records count as nodes, so a chain made up solely of uninstalled plug-ins stays open. A
  // valid stream without records closes the chain yet still returns 1.
  if (chain->Count() == 0) CloseChain(slot, true);
  return whole && applied == S_OK ? 1 : 0;
}

// Any buffer number other than 2 means the first buffer. A null chain leaves the buffer empty.
void CopyChainToBuffer(FilterGraph* chain, int32_t buffer) {
  PersistGraf*& target = buffer == 2 ? PlugInManager().copyBuffer2 : PlugInManager().copyBuffer1;
  FreeChainSnapshot(&target);
  RefreshChainSnapshot(chain);
  target = TakeChainSnapshot(chain);
}

HRESULT PasteChainFromBuffer(FilterGraph* chain, int32_t buffer) {
  const PersistGraf* source = buffer == 2 ? PlugInManager().copyBuffer2 : PlugInManager().copyBuffer1;
  if (!chain || !source) return 1;
  return RestoreChainFromSnapshot(source, chain->Kind(), chain);
}

// Tells whether an entry exists, not whether it has plug-ins: copying a chain without any still
// fills the buffer.
bool IsCopyBufferEmpty(int32_t buffer) {
  return (buffer == 2 ? PlugInManager().copyBuffer2 : PlugInManager().copyBuffer1) == nullptr;
}

// Gives the target a snapshot marked kEditCopied instead of live plug-ins; ReapplyChainSnapshot
// builds them and clears the mark. Flag 0x10 leaves the target untouched and returns 0.
int32_t CopyObjectChain(ProjektInfo* owner, FilterGraph* source, FilterGraph** target, int32_t slotKind,
                        uint32_t flags) {
  if (flags & 0x10) return 0;
  PersistGraf* copy = nullptr;
  // A source that is itself an unbuilt copy has no nodes, so the flag is tested as well as the
  // count.
  if (source && ((source->EditFlags() & kEditCopied) || source->Count() > 0)) {
    RefreshChainSnapshot(source);
    copy = CopyChainSnapshot(source->CurrentSnapshot());
  }
  // Runs after the copy is taken, and also when there is nothing to copy, so an empty source
  // empties the target.
  CloseChain(target, true);
  if (copy) {
    CreateChain(target, owner, kChainRealtime, slotKind, false);
    if (!*target) {
      FreeChainSnapshot(&copy);
      return 1;
    }
    (*target)->CurrentSnapshot() = copy;
    (*target)->SetEditFlag(kEditCopied, true);
  }
  return 1;
}

// Returns 1 also when the chain has no snapshot, as nothing failed. The chain is restarted and the
// copied mark cleared even after a failed restore.
int32_t ReapplyChainSnapshot(FilterGraph* chain) {
  if (!chain) return 0;
  chain->StopChainForEdit();
  HRESULT result = S_OK;
  if (PersistGraf* snapshot = chain->CurrentSnapshot()) {
    // Restoring rebuilds from the stored bytes; the snapshot is taken anew later.
    PersistGraf* held = snapshot;
    chain->CurrentSnapshot() = nullptr;
    result = RestoreChainFromSnapshot(held, chain->Kind(), chain);
    chain->CurrentSnapshot() = held;
  }
  chain->RestartChainAfterEdit();
  chain->SetEditFlag(kEditCopied, false);
  return result == S_OK ? 1 : 0;
}

}  // namespace dxp
