/*
 * Moves one effect's envelope between an object's in-memory point list and a byte buffer that
 * mirrors the file, and turns recorded slider samples into points. Saving walks the linked list
 * with First and Next into the buffer and writes it in one go. Loading reads the whole file and
 * checks it before the object is touched, then rebuilds the list point by point. Both ways of
 * changing an object end by setting PLE_CHANGED.
 */
#include "titles/dynamicfx/CurveFiles.h"

#include <algorithm>
#include <cstring>

#include "model/objects/RubberBands.h"
#include "platform/win/Files.h"
#include "records/Envelope.h"
#include "records/PlayListEntry.h"

namespace {

constexpr uint32_t kCurveFileVersion = 1;
// Bounds the buffer ReadWholeFile allocates: 20 + 8 * 1048576 = 8388628 bytes is the largest file
// accepted.
constexpr uint32_t kMaxCurvePoints = 1u << 20;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The list ends in a sentinel node whose successor is null, so an empty list has a head that is no
// point. The cast relies on rp_Node lying at the start of RubberPoint.
RubberPoint* First(RubberBand* band) {
  MinNode* n = band ? band->rb_PointList.mlh_Head : nullptr;
  return n && n->mln_Succ ? reinterpret_cast<RubberPoint*>(n) : nullptr;
}

RubberPoint* Next(RubberPoint* p) {
  MinNode* n = p ? p->rp_Node.mln_Succ : nullptr;
  return n && n->mln_Succ ? reinterpret_cast<RubberPoint*>(n) : nullptr;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  HANDLE file = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  // The size is tested before the resize, so an oversized file costs no memory. INVALID_FILE_SIZE
  // is the failure value of GetFileSize.
  bool ok = size != INVALID_FILE_SIZE && size <= kCurveFileHeaderSize + kCurveFilePointSize * kMaxCurvePoints;
  if (ok) {
    bytes->resize(size);
    DWORD read = 0;
    ok = size == 0 || (ReadFile(file, bytes->data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  return ok;
}

}  // namespace

bool SaveCurveFile(const PlayListEntry* object, int32_t effectId, const std::string& path) {
  RubberBand* band = object ? FindRubberBand(const_cast<PlayListEntry*>(object), effectId, false) : nullptr;
  if (!band) return false;
  std::vector<uint8_t> bytes = {'M', 'O', 'K', ' '};
  PutU32(bytes, kCurveFileVersion);
  PutU32(bytes, static_cast<uint32_t>(effectId));
  PutU32(bytes, band->rb_Flags & RB_KEEP_RELATIVE);
  // The points are collected first because their count stands in front of them in the file.
  std::vector<const RubberPoint*> points;
  for (RubberPoint* p = First(band); p; p = Next(p)) points.push_back(p);
  PutU32(bytes, static_cast<uint32_t>(points.size()));
  for (const RubberPoint* p : points) {
    PutU32(bytes, static_cast<uint32_t>(p->rp_Position));
    PutU32(bytes, static_cast<uint32_t>(p->rp_Value));
  }
  HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

bool LoadCurveFile(PlayListEntry* object, int32_t effectId, bool option, const std::string& path) {
  if (!object) return false;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes) || bytes.size() < kCurveFileHeaderSize) return false;
  if (std::memcmp(bytes.data(), "MOK ", 4) != 0 || GetU32(&bytes[4]) != kCurveFileVersion) return false;
  const uint32_t count = GetU32(&bytes[16]);
  // The count must account for the whole file, no more and no less.
  if (count > kMaxCurvePoints || bytes.size() != kCurveFileHeaderSize + kCurveFilePointSize * count) return false;
  // From here on the object changes, so every check of the file has to stay above. The old points
  // are then deleted from the head until First finds none.
  RubberBand* band = FindRubberBand(object, effectId, true);
  if (!band) return false;
  while (RubberPoint* p = First(band)) DeleteRubberPoint(p, band);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = &bytes[kCurveFileHeaderSize + kCurveFilePointSize * i];
    // Values outside the curve's range are pulled to its limits rather than refused.
    const int32_t value = std::clamp(static_cast<int32_t>(GetU32(p + 4)), kRubberValueMin, kRubberValueMax);
    InsertRubberPoint(band, static_cast<int32_t>(GetU32(p)), value, 0);
  }
  if (option)
    band->rb_Flags |= RB_KEEP_RELATIVE;
  else
    band->rb_Flags &= ~RB_KEEP_RELATIVE;
  object->ple_Flags |= PLE_CHANGED;
  return true;
}

void LayOutCurveRecording(PlayListEntry* object, int32_t effectId, const std::vector<uint32_t>& times,
                          const std::vector<int32_t>& positions) {
  // Samples without a partner in the other vector are ignored.
  const size_t n = std::min(times.size(), positions.size());
  if (!object || n == 0) return;
  const int32_t first = object->ple_StartSample, last = object->ple_EndSample;
  DeletePointsInRange(object, effectId, first, last + 10);
  // Unsigned differences stay right when the millisecond clock wraps between two samples.
  const uint32_t t0 = times.front(), span = times[n - 1] - t0;
  for (size_t i = 0; i < n; ++i) {
    // Times scale linearly onto the object: with first 0, last 88200 and times 1000, 1500, 2000
    // the middle sample lands at 500 * 88200 / 1000 = 44100. The product needs 64 bits; a span of
    // 0 puts all samples on the first position.
    const int64_t offset = span ? static_cast<int64_t>(times[i] - t0) * (static_cast<int64_t>(last) - first) / span : 0;
    const int32_t value = std::clamp(32767 - positions[i], kRubberValueMin, kRubberValueMax);
    AddRubberPoint(object, effectId, static_cast<int32_t>(first + offset), value, 0, true);
  }
  object->ple_Flags |= PLE_CHANGED;
}
