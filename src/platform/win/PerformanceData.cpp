/*
 * Builds a binary snapshot of per-processor idle time and serves it as a registry value. A query
 * for the value runs the builder, which samples idle times and clocks, then appends header,
 * object, counter definition, instances and machine name to one byte vector. Lengths and offsets
 * not known in advance are written as zero and patched once the bytes behind them exist. Nothing
 * is cached, so every successful query carries fresh readings.
 */
#include "platform/win/PerformanceData.h"

#include "platform/win/Time.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr DWORD kBlockHeaderBytes = 88;
constexpr DWORD kObjectHeaderBytes = 64;
constexpr DWORD kCounterDefinitionBytes = 40;
constexpr DWORD kInstanceHeaderBytes = 24;
constexpr DWORD kDetailNovice = 100;
// A 64-bit timer in 100 ns units, shown inverted as a percentage: its raw
// value counts the time the processor was not busy.
constexpr DWORD kInverse100nsTimer = 0x21510500;
constexpr DWORD kProcessorTimeHelpIndex = 7;
constexpr DWORD kProcessorHelpIndex = 239;
constexpr ULONGLONG kUnitsPerSecond = 10000000ull;

// Appends little-endian fields to a vector it only references, so the vector must outlive the
// writer. Positions count from the start of that vector; they equal block offsets because the
// block is cleared before writing.
class BlockWriter {
 public:
  explicit BlockWriter(std::vector<BYTE>& out) : out_(out) {}
  size_t Here() const { return out_.size(); }
  void U16(uint16_t v) { Bytes(v, 2); }
  void U32(uint32_t v) { Bytes(v, 4); }
  void I32(int32_t v) { Bytes(static_cast<uint32_t>(v), 4); }
  void U64(uint64_t v) { Bytes(v, 8); }
  void Name(const std::u16string& name) {
    for (char16_t c : name) U16(c);
    U16(0);
  }
  // Pads by the total size, not by the size of the current record, so a record comes out a
  // multiple of 8 long only if it also started on such a boundary.
  void PadTo8() {
    while (out_.size() % 8) out_.push_back(0);
  }
  // Overwrites four bytes already written; it never grows the vector, so the placeholder must have
  // been appended first.
  void PutU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<BYTE>(v >> (8 * i));
  }

 private:
  void Bytes(uint64_t v, int count) {
    for (int i = 0; i < count; ++i) out_.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  std::vector<BYTE>& out_;
};

// Works byte by byte: a two-byte UTF-8 letter becomes two question marks.
std::u16string Utf16Of(const std::string& text) {
  std::u16string out;
  for (unsigned char c : text) out += static_cast<char16_t>(c < 0x80 ? c : u'?');
  return out;
}

std::u16string MachineName() {
  char name[256] = {};
  // The last byte is held back and stays zero, so the name is terminated even when it is cut
  // short.
  if (gethostname(name, sizeof name - 1) != 0) return u"";
  return Utf16Of(name);
}

// One instance with its name and its counter block holding the idle time.
void WriteInstance(BlockWriter& w, const std::u16string& name, ULONGLONG idle) {
  const size_t start = w.Here();
  // Counts the terminator but not the padding: "0" gives 4 bytes, and 24 + 4 is then padded to an
  // instance length of 32. The counter block that follows is not part of that length.
  const DWORD nameBytes = static_cast<DWORD>((name.size() + 1) * 2);
  w.U32(0);  // its length, once known
  w.U32(0);  // no parent object
  w.U32(0);
  w.I32(-1);  // no unique id: the name tells the instances apart
  w.U32(kInstanceHeaderBytes);
  w.U32(nameBytes);
  w.Name(name);
  w.PadTo8();
  w.PutU32(start, static_cast<uint32_t>(w.Here() - start));
  w.U32(16);  // the counter block: its length, then the counter at offset 8
  w.U32(0);
  w.U64(idle);
}

class SystemPerformanceData final : public JxRegistryRootProvider {
 public:
  LONG OpenKey(const std::string&, uintptr_t*) override { return static_cast<LONG>(ERROR_FILE_NOT_FOUND); }
  LONG QueryValue(uintptr_t key, const std::string& valueName, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize) override {
    if (key != 0 || valueName != "238") return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    if (data && !dataSize) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    std::vector<BYTE> block;
    if (!JxWriteProcessorPerformanceData(block)) return static_cast<LONG>(ERROR_CANTREAD);
    if (type) *type = REG_BINARY;
    const DWORD needed = static_cast<DWORD>(block.size());
    if (!data) {
      if (dataSize) *dataSize = needed;
      return ERROR_SUCCESS;
    }
    // The caller's size is read before it is replaced by the needed one. A buffer that is too
    // small is left untouched and the caller learns the size to retry with.
    const DWORD room = *dataSize;
    *dataSize = needed;
    if (room < needed) return static_cast<LONG>(ERROR_MORE_DATA);
    std::memcpy(data, block.data(), needed);
    return ERROR_SUCCESS;
  }
  LONG CloseKey(uintptr_t key) override {
    return key == 0 ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_INVALID_HANDLE);
  }
};

}  // namespace

bool JxWriteProcessorPerformanceData(std::vector<BYTE>& block) {
  ULONGLONG machineIdle = 0;
  std::vector<std::pair<unsigned, ULONGLONG>> processors;
  // Fails before the block is cleared, so the caller's vector keeps its contents.
  if (!JxGetProcessorIdleTimes(&machineIdle, &processors)) return false;
  // An average rather than a sum keeps the total on the scale of one processor: idle gains of
  // 7,500,000 and 2,500,000 units in a second average 5,000,000, which reads as 50% busy.
  const ULONGLONG meanIdle = processors.empty() ? machineIdle : machineIdle / processors.size();

  SYSTEMTIME now{};
  GetSystemTime(&now);
  LARGE_INTEGER counter{}, frequency{};
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  FILETIME fileTime{};
  GetSystemTimeAsFileTime(&fileTime);
  const ULONGLONG time100ns = JxFileTimeValue(fileTime);

  block.clear();
  BlockWriter w(block);
  // The string object leaves out the literal's terminator; an extra character would shift the
  // fixed offsets 20, 80 and 84 patched below.
  for (char16_t c : std::u16string(u"PERF")) w.U16(c);
  w.U32(1);  // little-endian
  w.U32(1);  // version
  w.U32(1);  // revision
  w.U32(0);  // total length, once known
  w.U32(kBlockHeaderBytes);
  w.U32(1);  // one object
  w.I32(static_cast<int32_t>(kJxProcessorObjectIndex));
  for (WORD field : {now.wYear, now.wMonth, now.wDayOfWeek, now.wDay, now.wHour, now.wMinute, now.wSecond,
                     now.wMilliseconds})
    w.U16(field);
  w.U32(0);  // to the 8-byte boundary
  w.U64(static_cast<uint64_t>(counter.QuadPart));
  w.U64(static_cast<uint64_t>(frequency.QuadPart));
  w.U64(time100ns);
  w.U32(0);  // system name length and offset, once known
  w.U32(0);

  const size_t object = w.Here();
  w.U32(0);  // total length, once known
  w.U32(kObjectHeaderBytes + kCounterDefinitionBytes);
  w.U32(kObjectHeaderBytes);
  w.U32(kJxProcessorObjectIndex);
  w.U32(0);
  w.U32(kProcessorHelpIndex);
  w.U32(0);
  w.U32(kDetailNovice);
  w.U32(1);  // one counter
  w.I32(0);
  // One more than the processors, for the _Total instance written last; with an empty list it is
  // the only one.
  w.I32(static_cast<int32_t>(processors.size() + 1));
  w.U32(0);  // names in 16-bit characters
  w.U64(time100ns);
  w.U64(kUnitsPerSecond);

  w.U32(kCounterDefinitionBytes);
  w.U32(kJxProcessorTimeCounterIndex);
  w.U32(0);
  w.U32(kProcessorTimeHelpIndex);
  w.U32(0);
  w.I32(0);
  w.U32(kDetailNovice);
  w.U32(kInverse100nsTimer);
  w.U32(8);
  // Offset of the value inside each counter block, past its length and four filler bytes; it must
  // match what WriteInstance writes.
  w.U32(8);

  for (const auto& [number, idle] : processors) WriteInstance(w, Utf16Of(std::to_string(number)), idle);
  WriteInstance(w, u"_Total", meanIdle);
  w.PutU32(object, static_cast<uint32_t>(w.Here() - object));

  const std::u16string machine = MachineName();
  w.PutU32(80, static_cast<uint32_t>((machine.size() + 1) * 2));
  w.PutU32(84, static_cast<uint32_t>(w.Here()));
  w.Name(machine);
  w.PadTo8();
  // Patched last, so that the total covers the machine name and its padding.
  w.PutU32(20, static_cast<uint32_t>(w.Here()));
  return true;
}

JxRegistryRootProvider* JxSystemPerformanceData() {
  static SystemPerformanceData* provider = new SystemPerformanceData;  // outlives static destructors
  return provider;
}
