// Data that higher subsystems hang on the model's records (a movie's mixer,
// an object's effect chains, a media project's readers, a chapter marker's
// disc data), made, copied and freed by the model without knowing its type.
//
// A subsystem registers a kind per record type at start-up, in one call:
//
//   RegisterAttachmentKind<PlayListEntry>({"video effect", nullptr, CopyEffect, FreeEffect});
//
// and the model runs every registered kind where it makes, copies or frees a
// record: `CreateAttachments` when a project is made (CreateProjekt),
// `CopyAttachments` when an object is copied (CopyPlayListEntry) or a marker
// is copied into another project, `FreeAttachments` when a project, track,
// object or marker is freed (DeleteProjekt, DeleteSample, FreePlayListEntry,
// ReleaseMarker). A kind keeps its data in the record member the record has
// for it (`ple_AudioFXChains`, `pi_ExifData`, `mle_ChapterData` …) or, when it
// has none, in the side table below, keyed by the record; the records stay
// plain structs with their stored layouts.
//
// Order: kinds are made and copied in the order they were registered and
// freed in the reverse order, so a kind registered later (a higher library)
// is freed before the kinds it may build on. A kind without a copy leaves the
// copy without its data; a kind without a create makes nothing. A kind that
// is not registered (its subsystem is not built) makes, copies and frees
// nothing and says nothing.
//
// Threads: register and unregister at start-up or in a test's set-up and
// tear-down (any thread; the table is published in one step, and a call in
// flight runs with the table it took). Create, copy and free run on the
// thread where the model makes, copies and frees the record (the UI thread,
// or a worker that owns the record it made), with no lock of the registry
// held; a kind's functions must be callable there. The side table's calls may
// come from any thread; it is guarded by a leaf lock held only inside them.
#pragma once

#include <array>
#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;
struct MarkerListEntry;

template <class Record>
struct AttachmentKind {
  // Names the kind: registering a name again replaces that kind in its place.
  const char* name = nullptr;
  // Optional: sets the data up on a record the model has just made.
  void (*create)(Record* record) = nullptr;
  // Optional: gives `to`, the model's copy of `from` (its own members already
  // copied, this kind's member cleared where the model clears it), its own copy
  // of the data. `copyFlags` are the model's copy flags (COPY_… of the record).
  void (*copy)(const Record* from, Record* to, uint32_t copyFlags) = nullptr;
  // Frees the data of a record the model is about to free; must cope with a
  // record that has none (one whose making failed half-way).
  void (*free)(Record* record) = nullptr;
};

// A kind's place among the kinds of its record type; -1 is none.
using AttachmentId = int32_t;

// Every kind of one record type in its order, as the registry holds it; a
// test takes it with ExchangeAttachmentKinds to start from none and puts it
// back in its tear-down.
template <class Record>
struct AttachmentKindTable {
  struct Entry {
    AttachmentId id = -1;
    char name[48] = {};
    AttachmentKind<Record> kind;
  };
  std::array<Entry, 32> entries{};
  int count = 0;
  AttachmentId nextId = 0;
};

// Registers `kind` (or replaces the kind of the same name) and returns its id;
// -1 when the name is empty or the table is full.
template <class Record>
AttachmentId RegisterAttachmentKind(const AttachmentKind<Record>& kind);
// Takes the kind of that name out; its records' data is no longer freed.
template <class Record>
void UnregisterAttachmentKind(const char* name);
// The id of the kind of that name, or -1.
template <class Record>
AttachmentId FindAttachmentKind(const char* name);

// The table as installed now.
template <class Record>
AttachmentKindTable<Record> CurrentAttachmentKinds();
// Installs a whole table; returns the one before.
template <class Record>
AttachmentKindTable<Record> ExchangeAttachmentKinds(const AttachmentKindTable<Record>& table);

template <class Record>
void CreateAttachments(Record* record);
template <class Record>
void CopyAttachments(const Record* from, Record* to, uint32_t copyFlags = 0);
template <class Record>
void FreeAttachments(Record* record);

// One kind alone (for code that moves one kind's data from record to record);
// false when the kind is not registered or has no such function.
template <class Record>
bool CopyAttachment(AttachmentId kind, const Record* from, Record* to, uint32_t copyFlags = 0);
template <class Record>
bool FreeAttachment(AttachmentId kind, Record* record);

// The side table: one pointer per kind and record, for a kind whose record has
// no member for it. The kind owns what it stores: its free takes it out
// (`TakeAttachmentData`) and frees it; FreeAttachments forgets the record's
// row after every kind was freed.
template <class Record>
void* GetAttachmentData(const Record* record, AttachmentId kind);
// Stores `data` (null clears) and returns what was stored before.
template <class Record>
void* SetAttachmentData(const Record* record, AttachmentId kind, void* data);
template <class Record>
void* TakeAttachmentData(const Record* record, AttachmentId kind);

#define JX_ATTACHMENT_RECORD(Record)                                                              \
  extern template AttachmentId RegisterAttachmentKind<Record>(const AttachmentKind<Record>&);     \
  extern template void UnregisterAttachmentKind<Record>(const char*);                             \
  extern template AttachmentId FindAttachmentKind<Record>(const char*);                           \
  extern template AttachmentKindTable<Record> CurrentAttachmentKinds<Record>();                   \
  extern template AttachmentKindTable<Record> ExchangeAttachmentKinds<Record>(                    \
      const AttachmentKindTable<Record>&);                                                        \
  extern template void CreateAttachments<Record>(Record*);                                        \
  extern template void CopyAttachments<Record>(const Record*, Record*, uint32_t);                 \
  extern template void FreeAttachments<Record>(Record*);                                          \
  extern template bool CopyAttachment<Record>(AttachmentId, const Record*, Record*, uint32_t);    \
  extern template bool FreeAttachment<Record>(AttachmentId, Record*);                             \
  extern template void* GetAttachmentData<Record>(const Record*, AttachmentId);                   \
  extern template void* SetAttachmentData<Record>(const Record*, AttachmentId, void*);            \
  extern template void* TakeAttachmentData<Record>(const Record*, AttachmentId);
JX_ATTACHMENT_RECORD(ProjektInfo)
JX_ATTACHMENT_RECORD(SampleInfo)
JX_ATTACHMENT_RECORD(PlayListEntry)
JX_ATTACHMENT_RECORD(MarkerListEntry)
#undef JX_ATTACHMENT_RECORD
