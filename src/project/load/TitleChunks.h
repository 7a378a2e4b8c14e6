// The title records of title objects in movie files: a chunk "titl" (the
// 136-byte record, its pointer word 0) and a chunk "ttxt" (the record's
// rich text) inside the object's list; and the effect templates laid on an
// object (chunk "otpl"). The titles library gives and takes the records;
// without it objects are stored and read without them and their chunks
// passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/system/ServiceSlot.h"

struct PlayListEntry;

struct TitleChunkServices {
  // The object's record as the bytes of its "titl" chunk and its text; false
  // for an object without a title record.
  bool (*getObjectTitle)(const PlayListEntry* object, std::string* record, std::string* text) = nullptr;
  // A "titl" chunk into an object not yet in a movie: a fresh record with
  // the chunk's first 136 bytes over it. False when it cannot be had.
  bool (*setObjectTitleRecord)(PlayListEntry* object, const uint8_t* data, size_t size) = nullptr;
  // The "ttxt" chunk as the text of the object's record (made before).
  bool (*setObjectTitleText)(PlayListEntry* object, const uint8_t* data, size_t size) = nullptr;
  // The object's template records as the bytes of its "otpl" chunk (empty:
  // none), and such a chunk into an object not yet in a movie (false: left
  // out, the object is read all the same).
  std::string (*getObjectTemplates)(const PlayListEntry* object) = nullptr;
  bool (*setObjectTemplates)(PlayListEntry* object, const uint8_t* data, size_t size) = nullptr;
};

ServiceSlot<TitleChunkServices>& TitleChunkServiceSlot();
