#include "core/memory/TypedMemory.h"

#include <malloc.h>

#include <cstdlib>
#include <string>

#include "core/memory/DiagnosticOutput.h"
#include "core/system/FastMemory.h"
#include "core/system/Requesters.h"

std::atomic<int32_t> Memory[MEMTYPE_COUNT];
std::atomic<int32_t> MemoryBlockCount{0};

namespace {

const MemTypeReportRow kMemTypeReportRows[] = {
    {MEMTYPE_BASE, "Base", "\t\t", false},
    {MEMTYPE_PE, "PE", "\t\t", false},
    {MEMTYPE_PAGES, "Pages", "\t\t", true},
    {MEMTYPE_PI, "PI", "\t\t", false},
    {MEMTYPE_SI, "SI", "\t\t", false},
    {MEMTYPE_FSI, "FSI", "\t\t", true},
    {MEMTYPE_BLOCKS, "Blocks", "\t\t", false},
    {MEMTYPE_TEMPORARY, "Temporary", "\t", false},
    {MEMTYPE_BE, "BE", "\t\t", false},
    {MEMTYPE_PLE, "PLE", "\t\t", false},
    {MEMTYPE_BE_POOL, "BE Pool", "\t\t", false},
    {MEMTYPE_PLE_POOL, "PLE Pool", "\t\t", false},
    {MEMTYPE_WHDR, "wHdr/inst", "\t", false},
    {MEMTYPE_GRAPHICS, "Graphics", "\t\t", false},
    {MEMTYPE_VIDEO, "Video", "\t\t", true},
    {MEMTYPE_VIDEO_CACHE, "Video Cache", "\t", false},
    {MEMTYPE_SI_DISPLAY_CACHE, "SI Display Cache", "\t", false},
    {MEMTYPE_PLE_DISPLAY_CACHE, "PLE Display Cache", "\t", true},
    {MEMTYPE_BUFFER, "Buffer", "\t\t", false},
    {MEMTYPE_POINTER, "Pointer", "\t\t", true},
    {MEMTYPE_TITLE, "Title", "\t\t", false},
    {MEMTYPE_VARNEK, "Varnek", "\t\t", false},
    {MEMTYPE_VARNEK_ZERO, "Varnek_Zero", "\t\t", false},
    {MEMTYPE_VARNEK_ZERO_DYN, "Varnek_Zero_Dyn", "\t\t", false},
    {MEMTYPE_VARNEK_DYN, "Varnek_Dyn", "\t\t", false},
    {MEMTYPE_OLBRIN, "Olbrin", "\t\t", false},
    {MEMTYPE_SEDRIK, "Sedrik", "\t\t", false},
    {MEMTYPE_PPE, "PPE", "\t\t", true},
    {MEMTYPE_VIDEO_MONITOR, "Video Monitor", "\t", false},
    {MEMTYPE_MALLOC, "malloc/free", "\t", false},
    {MEMTYPE_DIB, "DIB", "\t\t", false},
    {MEMTYPE_FRAME_CACHE, "Frame Cache", "\t", true},
};

const char* AllocationErrorLine(int32_t code) {
  switch (code) {
    case ALLOCATION_ERROR_BAD_MEMTYPE: return "Error: ALLOCATION_ERROR_BAD_MEMTYPE";
    case ALLOCATION_ERROR_NULL_POINTER: return "Error: ALLOCATION_ERROR_NULL_POINTER";
    case ALLOCATION_ERROR_ZERO_SIZE: return "Error: ALLOCATION_ERROR_ZERO_SIZE";
    case ALLOCATION_ERROR_NEGATIVE_SIZE: return "Error: ALLOCATION_ERROR_NEGATIVE_SIZE";
    default: return "";
  }
}

constexpr int kNoTimeStamp = 0x01;

// The loud report of a failed allocation or release: the message box, then
// the block in the log with the usage report and the call stack.
void ReportTypedMemoryFailure(bool allocation, int32_t code, int32_t size, int32_t type) {
  ShowMessageById(allocation ? 3822 : 3824, RequesterBox::kOk);
  DiagnosticLog(5, 0, "%s", allocation ? "****** ALLOCATION FAILURE ******\r\n" : "****** DEALLOCATION FAILURE ******");
  DiagnosticLog(5, kNoTimeStamp, "Len:\t\t%d\r\nType:\t\t%d(%s)", size, type, GetMemTypeLabel(type));
  DiagnosticLog(5, kNoTimeStamp, "%s", AllocationErrorLine(code));
  std::string report = DiagnosticMemoryUsageReport();
  DiagnosticLog(5, kNoTimeStamp, "\r\n");
  if (!report.empty()) DiagnosticLog(5, kNoTimeStamp, "%s", report.c_str());
  std::string stack = DiagnosticStackDump();
  if (!stack.empty()) DiagnosticLog(5, kNoTimeStamp, "%s", stack.c_str());
  DiagnosticLog(5, 0, "%s",
                allocation ? "****** ALLOCATION FAILURE END ******" : "****** DEALLOCATION FAILURE END ******");
}

bool IsCountedMemType(int32_t type) { return type >= 0 && type < MEMTYPE_COUNT; }

}  // namespace

bool IsZeroedMemType(int32_t type) {
  switch (type) {
    case 0: case 5: case 7: case 8: case 9: case 10: case 16: case 33: case 37: case 39:
      return true;
    default:
      return false;
  }
}

void KeepLargeBlocksInHeap() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void* AllocTypedMemory(int32_t size, int32_t type) {
  if (size <= 0) {
    ReportTypedMemoryFailure(true, size == 0 ? ALLOCATION_ERROR_ZERO_SIZE : ALLOCATION_ERROR_NEGATIVE_SIZE, size,
                             type);
    return nullptr;
  }
  void* block = std::malloc(static_cast<size_t>(size));
  if (!block) {
    ReportTypedMemoryFailure(true, ALLOCATION_ERROR_NULL_POINTER, size, type);
    return nullptr;
  }
  ++MemoryBlockCount;
  bool counted = IsCountedMemType(type);
  if (counted) Memory[type] += size;
  if (IsZeroedMemType(type)) ZeroMemoryFast(block, static_cast<size_t>(size));
  if (!counted) ReportTypedMemoryFailure(true, ALLOCATION_ERROR_BAD_MEMTYPE, size, type);
  return block;
}

int32_t FreeTypedMemory(void* block, int32_t size, int32_t type) {
  int32_t code = 0;
  if (size == 0)
    code = ALLOCATION_ERROR_ZERO_SIZE;
  else if (size < 0)
    code = ALLOCATION_ERROR_NEGATIVE_SIZE;
  else if (!block)
    code = ALLOCATION_ERROR_NULL_POINTER;
  if (code) {
    ReportTypedMemoryFailure(false, code, size, type);
    return IsCountedMemType(type) ? Memory[type].load() : 0;
  }
  std::free(block);
  --MemoryBlockCount;
  if (!IsCountedMemType(type)) {
    ReportTypedMemoryFailure(false, ALLOCATION_ERROR_BAD_MEMTYPE, size, type);
    return 0;
  }
  return Memory[type] -= size;
}

uint32_t GetTypedMemorySize(void* block, int32_t) {
  return block ? static_cast<uint32_t>(malloc_usable_size(block)) : 0;
}

const MemTypeReportRow* GetMemTypeReportRows(int32_t* count) {
  if (count) *count = static_cast<int32_t>(sizeof kMemTypeReportRows / sizeof kMemTypeReportRows[0]);
  return kMemTypeReportRows;
}

const char* GetMemTypeLabel(int32_t type) {
  for (const MemTypeReportRow& row : kMemTypeReportRows)
    if (row.type == type) return row.label;
  return "name n.a.";
}
