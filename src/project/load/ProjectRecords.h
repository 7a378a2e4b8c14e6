// The model records as the program's project files store them: each record
// kind has one table of its kept fields in file order, and the chunk payload
// is those fields one after the other at their widths, little-endian. What a
// record holds only while the program runs (list links, pointers, caches,
// window and meter state) has no place in a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "project/riff/RiffFile.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;
struct MarkerListEntry;
struct PiRvRecord;
struct RubberBand;
struct RubberPoint;

enum class RecordFieldType : uint8_t { I32, U32, U8, F32, F64, I64, Text };

// One kept field: `count` values of the type (a text is one value of
// `width` bytes, zero-filled, its last byte always zero).
struct RecordField {
  const char* name;
  RecordFieldType type;
  uint32_t offset;
  uint16_t count;
  uint16_t width;
};

struct RecordLayout {
  const RecordField* fields;
  size_t count;
};

// The tables: the project fields ("pinf"), the tempo record ("pirv"), a
// track ("trhd"), an object or range entry ("plhd" after its source
// reference), a marker ("mark" before its texts), an envelope ("rubb" before
// its points) and an envelope point.
const RecordLayout& ProjektFieldLayout();
const RecordLayout& PiRvFieldLayout();
const RecordLayout& TrackFieldLayout();
const RecordLayout& ObjectFieldLayout();
const RecordLayout& MarkerFieldLayout();
const RecordLayout& RubberBandFieldLayout();
const RecordLayout& RubberPointFieldLayout();

// The bytes a table takes in a file.
size_t RecordLayoutSize(const RecordLayout& layout);

// The documented sizes of the stored records (docs/file-formats.md); the
// tables are checked against them when they are compiled.
constexpr size_t kProjektRecordBytes = 2278;     // "pinf"
// A "pinf" of an older program ends before pi_AntiCropping; it still loads,
// the field reading 0.
constexpr size_t kProjektRecordOlderBytes = 2274;
constexpr size_t kPiRvRecordBytes = 176;         // "pirv"
constexpr size_t kTrackRecordBytes = 466;        // "trhd"
constexpr size_t kObjectRecordBytes = 1016;      // "plhd" after its two reference words
constexpr size_t kMarkerRecordBytes = 66;        // "mark" before its texts
constexpr size_t kRubberBandRecordBytes = 12;    // "rubb" before its point count
constexpr size_t kRubberPointRecordBytes = 56;   // an envelope point

void WriteRecordFields(CChunkWriter& out, const RecordLayout& layout, const void* record);
// Reads the fields into the record; the record's other members stay. A
// short payload leaves its missing fields 0.
void ReadRecordFields(CChunkReader& in, const RecordLayout& layout, void* record);

// The longest text the chunk files keep beside the fixed fields (object and
// marker info texts, placeholder descriptions); longer ones are refused.
constexpr uint32_t kProjectFileTextLimit = 65535;

// A text with its byte count in front (32-bit), no terminator; null is
// written as an empty text.
void PutCountedText(CChunkWriter& out, const char* text);
// False when the count runs past the payload or over the limit.
bool GetCountedText(CChunkReader& in, std::string* text);

// Object side records ("plen" list) and markers ("mark"): write and read.
// Reading builds an unattached object or marker; false (nothing kept) when
// the chunks are damaged.
struct ObjectSourceRef {
  int32_t mediaIndex = -1;  // into the movie's "phys" list, -1 none
  int32_t trackIndex = -1;  // track of that media project
  bool title = false;       // read: the list held a title record
};
class CRiffWriter;
// `withTitle`: a title object's record and text go into the list ("titl",
// "ttxt"); template files keep them beside it.
bool WriteObjectList(CRiffWriter& writer, const PlayListEntry* object, const ObjectSourceRef& ref,
                     bool withTitle = true);
PlayListEntry* ReadObjectList(CRiffReader& reader, const MMCKINFO& list, ObjectSourceRef* ref);
// Whether a band of the object's equaliser has a gain (then its bands are
// stored, "teq1" to "teq3").
bool ObjectEqualiserIsOn(const PlayListEntry* object);
// Frees an object that ReadObjectList built and that no track holds.
void FreeUnattachedObject(PlayListEntry* object);
void WriteMarkerRecord(CChunkWriter& out, const MarkerListEntry* marker);
MarkerListEntry* ReadMarkerRecord(const std::vector<uint8_t>& payload);
