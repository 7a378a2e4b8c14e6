/*
 * Keeps two stores for each record type: a table of registered kinds with their functions, and a
 * side map of plain pointers. Registration edits the kind table through its ServiceSlot, while the
 * create, copy and free calls read it and run the kinds' functions in turn. The id that
 * registration hands out is also the key of a kind's cell in the side map. Rows there hang on the
 * record's address, so FreeAttachments has to run before that address can serve another record.
 */
#include "model/records/RecordAttachments.h"

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/system/ServiceSlot.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

template <class Record>
using RaKindEntry = typename AttachmentKindTable<Record>::Entry;
template <class Record>
using RaKindTable = AttachmentKindTable<Record>;
// Must match the length of `entries` in AttachmentKindTable; registration relies on it to stay
// inside the array.
constexpr int kRaMaxKinds = 32;
// The name array does not depend on the record type, so the entry of ProjektInfo gives the size
// for all of them.
constexpr size_t kRaNameSize = sizeof(RaKindEntry<ProjektInfo>::name);

// Searches by id because an id is not an index: removing a kind moves the later entries down but
// leaves their ids as they were.
template <class Record>
const RaKindEntry<Record>* RaFind(const RaKindTable<Record>& table, AttachmentId id) {
  for (int i = 0; i < table.count; ++i)
    if (table.entries[i].id == id) return &table.entries[i];
  return nullptr;
}

template <class Record>
int RaIndexOf(const RaKindTable<Record>& table, const char* name) {
  for (int i = 0; i < table.count; ++i)
    if (std::strncmp(table.entries[i].name, name, kRaNameSize) == 0) return i;
  return -1;
}

// A function-local static is built on first use, so a kind may be registered from another file's
// static initialiser.
template <class Record>
ServiceSlot<RaKindTable<Record>>& RaKinds() {
  static ServiceSlot<RaKindTable<Record>> slot;
  return slot;
}

template <class Record>
struct RaSideTable {
  std::mutex mutex;  // a leaf: held only inside the side table's calls
  std::unordered_map<const Record*, std::vector<std::pair<AttachmentId, void*>>> rows;
};

template <class Record>
RaSideTable<Record>& RaSide() {
  static RaSideTable<Record> table;
  return table;
}

// At most 47 characters, which leaves room for the terminator in the 48-byte name. A longer name
// is refused, not cut, so two long names cannot fall together.
bool RaNameUsable(const char* name) { return name && *name && std::strlen(name) < kRaNameSize; }

}  // namespace

template <class Record>
AttachmentId RegisterAttachmentKind(const AttachmentKind<Record>& kind) {
  if (!RaNameUsable(kind.name)) return -1;
  // Stays -1 when the table is full and the update below returns early.
  AttachmentId id = -1;
  RaKinds<Record>().Update([&](RaKindTable<Record>& table) {
    int at = RaIndexOf(table, kind.name);
    if (at < 0) {
      if (table.count >= kRaMaxKinds) return;
      at = table.count++;
      table.entries[at].id = table.nextId++;
      std::strncpy(table.entries[at].name, kind.name, kRaNameSize - 1);
    }
    // A known name keeps its place and its id, so pointers already stored in the side table under
    // that id can still be found.
    table.entries[at].kind = kind;
    table.entries[at].kind.name = nullptr;  // the entry keeps its own copy
    id = table.entries[at].id;
  });
  return id;
}

template <class Record>
void UnregisterAttachmentKind(const char* name) {
  if (!RaNameUsable(name)) return;
  RaKinds<Record>().Update([&](RaKindTable<Record>& table) {
    int at = RaIndexOf(table, name);
    if (at < 0) return;
    // Closes the gap so that the order of registration survives. With ids 0, 1, 2, removing 1
    // leaves 0, 2, and the next new kind gets 3, since nextId does not go back.
    for (int i = at; i + 1 < table.count; ++i) table.entries[i] = table.entries[i + 1];
    table.entries[--table.count] = typename RaKindTable<Record>::Entry{};
  });
}

template <class Record>
AttachmentId FindAttachmentKind(const char* name) {
  if (!RaNameUsable(name)) return -1;
  const RaKindTable<Record>& table = RaKinds<Record>().Get();
  int at = RaIndexOf(table, name);
  return at < 0 ? -1 : table.entries[at].id;
}

template <class Record>
AttachmentKindTable<Record> CurrentAttachmentKinds() {
  return RaKinds<Record>().Get();
}

// The table brings its own nextId along, so ids count from 0 again after a default table is
// installed. The side map is not part of the exchange.
template <class Record>
AttachmentKindTable<Record> ExchangeAttachmentKinds(const AttachmentKindTable<Record>& table) {
  return RaKinds<Record>().Exchange(table);
}

template <class Record>
void CreateAttachments(Record* record) {
  if (!record) return;
  const RaKindTable<Record>& table = RaKinds<Record>().Get();
  for (int i = 0; i < table.count; ++i)
    if (auto* create = table.entries[i].kind.create) create(record);
}

template <class Record>
void CopyAttachments(const Record* from, Record* to, uint32_t copyFlags) {
  if (!from || !to) return;
  const RaKindTable<Record>& table = RaKinds<Record>().Get();
  for (int i = 0; i < table.count; ++i)
    if (auto* copy = table.entries[i].kind.copy) copy(from, to, copyFlags);
}

template <class Record>
void FreeAttachments(Record* record) {
  if (!record) return;
  const RaKindTable<Record>& table = RaKinds<Record>().Get();
  for (int i = table.count - 1; i >= 0; --i)
    if (auto* free = table.entries[i].kind.free) free(record);
  RaSideTable<Record>& side = RaSide<Record>();
  // Locked only after the free functions have run: they may call TakeAttachmentData, which locks
  // this same non-recursive mutex. Erasing the row drops the pointers without freeing what they
  // point to.
  std::lock_guard<std::mutex> lock(side.mutex);
  side.rows.erase(record);
}

// True means that the kind's copy function was called, not that there was data to copy.
template <class Record>
bool CopyAttachment(AttachmentId kind, const Record* from, Record* to, uint32_t copyFlags) {
  if (!from || !to) return false;
  const RaKindEntry<Record>* entry = RaFind(RaKinds<Record>().Get(), kind);
  if (!entry || !entry->kind.copy) return false;
  entry->kind.copy(from, to, copyFlags);
  return true;
}

template <class Record>
bool FreeAttachment(AttachmentId kind, Record* record) {
  if (!record) return false;
  const RaKindEntry<Record>* entry = RaFind(RaKinds<Record>().Get(), kind);
  if (!entry || !entry->kind.free) return false;
  entry->kind.free(record);
  return true;
}

template <class Record>
void* GetAttachmentData(const Record* record, AttachmentId kind) {
  RaSideTable<Record>& side = RaSide<Record>();
  std::lock_guard<std::mutex> lock(side.mutex);
  auto row = side.rows.find(record);
  if (row == side.rows.end()) return nullptr;
  for (const auto& [id, data] : row->second)
    if (id == kind) return data;
  return nullptr;
}

// Null is not stored, and a row that loses its last cell is erased, so the map holds only records
// with data and a null from GetAttachmentData means that nothing is there.
template <class Record>
void* SetAttachmentData(const Record* record, AttachmentId kind, void* data) {
  if (!record || kind < 0) return nullptr;
  RaSideTable<Record>& side = RaSide<Record>();
  std::lock_guard<std::mutex> lock(side.mutex);
  auto row = side.rows.find(record);
  if (row == side.rows.end()) {
    if (data) side.rows[record].emplace_back(kind, data);
    return nullptr;
  }
  auto& cells = row->second;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].first != kind) continue;
    void* before = cells[i].second;
    if (data) {
      cells[i].second = data;
    } else {
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(i));
      // `cells` lives inside the row and is gone after this, which is why the old pointer was
      // saved first.
      if (cells.empty()) side.rows.erase(row);
    }
    return before;
  }
  if (data) cells.emplace_back(kind, data);
  return nullptr;
}

// Reads and clears under one lock, so of two threads that take the same cell only one gets the
// pointer.
template <class Record>
void* TakeAttachmentData(const Record* record, AttachmentId kind) {
  return SetAttachmentData(record, kind, nullptr);
}

#define JX_ATTACHMENT_RECORD(Record)                                                       \
  template AttachmentId RegisterAttachmentKind<Record>(const AttachmentKind<Record>&);     \
  template void UnregisterAttachmentKind<Record>(const char*);                             \
  template AttachmentId FindAttachmentKind<Record>(const char*);                           \
  template AttachmentKindTable<Record> CurrentAttachmentKinds<Record>();                    \
  template AttachmentKindTable<Record> ExchangeAttachmentKinds<Record>(const AttachmentKindTable<Record>&); \
  template void CreateAttachments<Record>(Record*);                                        \
  template void CopyAttachments<Record>(const Record*, Record*, uint32_t);                 \
  template void FreeAttachments<Record>(Record*);                                          \
  template bool CopyAttachment<Record>(AttachmentId, const Record*, Record*, uint32_t);    \
  template bool FreeAttachment<Record>(AttachmentId, Record*);                             \
  template void* GetAttachmentData<Record>(const Record*, AttachmentId);                   \
  template void* SetAttachmentData<Record>(const Record*, AttachmentId, void*);            \
  template void* TakeAttachmentData<Record>(const Record*, AttachmentId);
// The templates are defined only in this file, so a further record type needs a line here and one
// in the header's matching list.
JX_ATTACHMENT_RECORD(ProjektInfo)
JX_ATTACHMENT_RECORD(SampleInfo)
JX_ATTACHMENT_RECORD(PlayListEntry)
JX_ATTACHMENT_RECORD(MarkerListEntry)
#undef JX_ATTACHMENT_RECORD
