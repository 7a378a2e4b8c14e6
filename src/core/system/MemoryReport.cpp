#include "core/system/MemoryReport.h"

#include "core/memory/TypedMemory.h"
#include "core/text/TimeFormat.h"
#include "platform/com/ComRuntime.h"

#include <pthread.h>

#include <atomic>
#include <cstring>

namespace memory_report_detail {

struct ReportTable {
  MemoryReportRow rows[kMemoryReportRowCount];
  int count = 0;
  ReportTable() {
    int32_t typeRows = 0;
    const MemTypeReportRow* types = GetMemTypeReportRows(&typeRows);
    for (int32_t i = 0; i < typeRows && count < kMemoryReportRowCount; ++i) {
      rows[count++] = {types[i].type, types[i].label, types[i].tabs};
      // A group's end is marked by a separator row, except after the last group.
      if (types[i].groupEnd && i + 1 < typeRows && count < kMemoryReportRowCount)
        rows[count++] = {kMemoryReportSeparator, "", ""};
    }
  }
};

const ReportTable& Table() {
  static const ReportTable table;
  return table;
}

std::atomic<GuiMemoryBalanceSource> g_guiBalanceSource{nullptr};

// Appends at `pos`; the caller has checked the room.
void AppendText(char* buffer, size_t& pos, const char* text) {
  size_t n = std::strlen(text);
  std::memcpy(buffer + pos, text, n);
  pos += n;
  buffer[pos] = '\0';
}

}  // namespace memory_report_detail

using namespace memory_report_detail;

const MemoryReportRow* GetMemoryReportRows() { return Table().rows; }

GuiMemoryBalanceSource SetGuiMemoryBalanceSource(GuiMemoryBalanceSource source) {
  return g_guiBalanceSource.exchange(source);
}

int64_t GetGuiMemoryBalance() {
  GuiMemoryBalanceSource source = g_guiBalanceSource.load();
  return source ? source() : 0;
}

int32_t CountFreeTlsSlots() {
  CoFreeUnusedLibraries();
  pthread_key_t keys[2000];
  int32_t count = 0;
  while (count < 2000 && pthread_key_create(&keys[count], nullptr) == 0) ++count;
  for (int32_t i = 0; i < count; ++i) pthread_key_delete(keys[i]);
  return count;
}

int32_t FormatMemoryReport(char* buffer, int32_t* size, int32_t flags) {
  if (!size) return 0;
  const ReportTable& table = Table();
  int32_t freeSlots = CountFreeTlsSlots();
  int64_t sum = 0;
  for (int i = 0; i < MEMTYPE_COUNT; ++i) sum += Memory[i].load();
  int64_t capacity = *size;
  int64_t total = 0;
  size_t pos = 0;
  if (buffer && capacity > 0) buffer[0] = '\0';
  for (int r = 0; r < table.count; ++r) {
    const MemoryReportRow& row = table.rows[r];
    bool separator = row.type == kMemoryReportSeparator;
    char value[32] = "";
    if (!separator && row.type >= 0 && row.type < MEMTYPE_COUNT)
      FormatNumberGrouped64(Memory[row.type].load(), value);
    total += static_cast<int64_t>(std::strlen(row.label) + std::strlen(row.tabs) + std::strlen(value) + 4);
    if (!buffer || total >= capacity) continue;
    if (separator) {
      AppendText(buffer, pos, "\r\n");
      continue;
    }
    if (flags & kMemoryReportLabels) {
      AppendText(buffer, pos, row.label);
      AppendText(buffer, pos, ":");
      if (flags & kMemoryReportValues) AppendText(buffer, pos, row.tabs);
    }
    if (flags & kMemoryReportValues) AppendText(buffer, pos, value);
    AppendText(buffer, pos, "\r\n");
  }
  int64_t balance = GetGuiMemoryBalance();
  sum += balance;
  char balanceText[32];
  char sumText[32];
  char slotsText[16];
  FormatNumberGrouped64(balance, balanceText);
  FormatNumberGrouped64(sum, sumText);
  std::snprintf(slotsText, sizeof slotsText, "%ld", static_cast<long>(freeSlots));
  total += static_cast<int64_t>(std::strlen(balanceText) + std::strlen("Sum:") + 2 * std::strlen("\t\t") +
                                std::strlen(sumText) + std::strlen("JXGUI:") + std::strlen("TLS:") +
                                std::strlen("\t\t") + 6);
  if (buffer && capacity >= total) {
    const bool labels = flags & kMemoryReportLabels;
    const bool values = flags & kMemoryReportValues;
    AppendText(buffer, pos, "\r\n");
    struct {
      const char* label;
      const char* value;
      bool inLabelsOnly;
    } tail[] = {{"TLS:", slotsText, true}, {"JXGUI:", balanceText, false}, {"Sum:", sumText, true}};
    for (const auto& line : tail) {
      if (labels && values) {
        AppendText(buffer, pos, line.label);
        AppendText(buffer, pos, "\t\t");
        AppendText(buffer, pos, line.value);
        AppendText(buffer, pos, "\r\n");
      } else if (labels) {
        if (!line.inLabelsOnly) continue;
        AppendText(buffer, pos, line.label);
        AppendText(buffer, pos, "\r\n");
      } else if (values) {
        if (!line.inLabelsOnly) continue;
        AppendText(buffer, pos, line.value);
        AppendText(buffer, pos, "\r\n");
      }
    }
  }
  *size = static_cast<int32_t>(total);
  return 1;
}

void GetMemoryTypeName(int32_t type, char* buffer, int32_t length) {
  if (!buffer || length < 64) return;
  std::strcpy(buffer, "name n.a.");
  const ReportTable& table = Table();
  for (int r = 0; r < table.count; ++r) {
    if (table.rows[r].type != type) continue;
    std::memset(buffer, 0, 64);
    std::strncpy(buffer, table.rows[r].label, 63);
    return;
  }
}
