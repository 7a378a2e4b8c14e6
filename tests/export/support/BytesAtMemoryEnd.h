// Bytes that are the last ones of their memory: the page behind them may not
// be touched, so a read past their end faults.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace exporttest {

class BytesAtMemoryEnd {
 public:
  BytesAtMemoryEnd(const void* bytes, size_t count) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_ = (count + page - 1) / page * page + page;
    void* memory = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    base_ = static_cast<unsigned char*>(memory);
    if (mprotect(base_ + size_ - page, page, PROT_NONE) != 0) return;
    data_ = base_ + size_ - page - count;
    std::memcpy(data_, bytes, count);
  }
  ~BytesAtMemoryEnd() {
    if (base_) munmap(base_, size_);
  }
  BytesAtMemoryEnd(const BytesAtMemoryEnd&) = delete;
  BytesAtMemoryEnd& operator=(const BytesAtMemoryEnd&) = delete;
  // Null when the memory could not be made.
  unsigned char* Data() const { return data_; }

 private:
  size_t size_ = 0;
  unsigned char* base_ = nullptr;
  unsigned char* data_ = nullptr;
};

}  // namespace exporttest
