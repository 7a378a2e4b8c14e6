// CFile: a binary file read and written at a movable position, on the
// platform's file handles. Failures answer FALSE or a short count; nothing
// throws.
#pragma once

#include "platform/mfc/Object.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  ~CFile() override;

  BOOL Open(const char* path, UINT openFlags);
  void Close();
  bool IsOpen() const { return m_hFile != nullptr; }

  // Bytes actually read; 0 at the end or on a failure.
  UINT Read(void* buffer, UINT count);
  // FALSE unless every byte was written.
  BOOL Write(const void* buffer, UINT count);
  // The new position, or -1 (the position unchanged) when it cannot be moved.
  int64_t Seek(int64_t offset, UINT from);
  int64_t GetPosition() const;
  int64_t GetLength() const;

 private:
  HANDLE m_hFile = nullptr;
};
