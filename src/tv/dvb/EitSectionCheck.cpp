#include "tv/dvb/EitSectionCheck.h"

#include "tv/dvb/TsSections.h"

namespace {

bool IsSchedule(uint8_t tableId) { return tableId >= 0x50 && tableId <= 0x6F; }

}  // namespace

const char* RefusedEitSection(const EitSectionWant& want, const uint8_t* s, size_t count) {
  // Table id, flags and length, the ids and numbers, the segment's last
  // number and last table id, and the CRC.
  constexpr size_t kShortest = 3 + 11 + 4;
  if (count > want.bufferSize) return "larger than its buffer";
  if (!s || count < kShortest) return "shorter than an EIT header";
  const size_t whole = EitSectionBytes(s);
  if (whole > count) return "longer than the bytes that came";
  if (whole < kShortest) return "its length cannot hold an EIT header";
  if (Crc32Mpeg2(s, whole) != 0) return "its CRC is wrong";
  if (s[0] != want.tableId) return "another table";
  if ((s[3] << 8 | s[4]) != want.serviceId) return "another programme";
  const uint8_t number = s[6], last = s[7], segmentLast = EitSegmentLast(want.tableId, s);
  if (number > last) return "its number is beyond the table's last";
  if (segmentLast < number || segmentLast > last || segmentLast / 8 != number / 8)
    return "its segment's last number is outside its segment";
  if (want.lastSection != -1 && last != want.lastSection) return "its table's last number changed";
  // A schedule's tables run from its first table id up to its last one,
  // all of the same kind (this transport stream's or another's).
  if (IsSchedule(want.tableId) && (s[13] < want.tableId || (s[13] & 0xF0) != (want.tableId & 0xF0)))
    return "its last table id is outside its schedule";
  return nullptr;
}

uint8_t EitSegmentLast(uint8_t tableId, const uint8_t* s) { return tableId == 0x4E ? s[7] : s[12]; }

size_t EitSectionBytes(const uint8_t* s) { return 3 + (static_cast<size_t>(s[1] & 0x0F) << 8 | s[2]); }
