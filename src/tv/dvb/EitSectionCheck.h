// The checks a guide collection makes on each EIT section it is handed
// before the section counts or reaches a table: the event thread and the
// EPG wrapper's foreground collection refuse the same sections.
#pragma once

#include <cstddef>
#include <cstdint>

struct EitSectionWant {
  uint8_t tableId = 0;
  uint16_t serviceId = 0;
  // The table's last section number as its first section gave it; -1
  // before a section was taken.
  int lastSection = -1;
  // The collection's buffer for one section.
  size_t bufferSize = 4096;
};

// Why a section cannot serve the collection (damaged, of another table or
// programme, numbered outside its table or segment), or null.
const char* RefusedEitSection(const EitSectionWant& want, const uint8_t* section, size_t count);
// The last section number of the segment a section belongs to. The present
// and following table is not cut into segments: its sections count up to
// the table's last number, whatever segment number they carry.
uint8_t EitSegmentLast(uint8_t tableId, const uint8_t* section);
// The bytes of a section by its header: three and its section length.
size_t EitSectionBytes(const uint8_t* section);
