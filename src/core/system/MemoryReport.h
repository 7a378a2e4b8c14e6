// The memory usage report: the typed memory's per-type byte counters as a
// text table, the free thread-local storage slots, the GUI library's byte
// balance and the total.
#pragma once

#include <cstdint>

constexpr int32_t kMemoryReportLabels = 0x1;
constexpr int32_t kMemoryReportValues = 0x2;
// The type number of the rows that separate the groups.
constexpr int32_t kMemoryReportSeparator = 2147483647;
constexpr int kMemoryReportRowCount = 38;

// On entry *size is the buffer's capacity; on return the length the whole
// report needs, terminating zero included (an upper bound). Rows that do not
// fit are left out whole, and the tail only comes when everything fits. A
// null buffer only measures. 0 for a null size, else 1.
int32_t FormatMemoryReport(char* buffer, int32_t* size, int32_t flags);

// The label of a memory type, or "name n.a."; nothing for a null buffer or a
// length below 64.
void GetMemoryTypeName(int32_t type, char* buffer, int32_t length);

// How many more thread-local storage keys the process could allocate (at most 2000).
int32_t CountFreeTlsSlots();

// The report's rows in order: 32 memory types and 6 group separators.
struct MemoryReportRow {
  int32_t type;
  const char* label;
  const char* tabs;
};
const MemoryReportRow* GetMemoryReportRows();

// The GUI library's byte balance comes from the dialog framework, which
// registers its source at start-up; until then it counts as 0.
using GuiMemoryBalanceSource = int64_t (*)();
GuiMemoryBalanceSource SetGuiMemoryBalanceSource(GuiMemoryBalanceSource source);
int64_t GetGuiMemoryBalance();
