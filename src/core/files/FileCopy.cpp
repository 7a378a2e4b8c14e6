/*
 * Copies a file, or its first part, in one pass from an opened source to a newly created
 * destination. CopyFileWithProgress fixes the byte count first, lets FcEnsureFreeSpace ask until
 * there is room, and creates the destination only then, so a refusal leaves an existing file as it
 * was. FcTransfer moves each block; larger copies run in a loop with a progress display, smaller
 * ones in a single transfer.
 */
#include "core/files/FileCopy.h"

#include <cstdio>
#include <vector>

#include "core/files/Drives.h"
#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/Progress.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "core/system/Requesters.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"

namespace {

constexpr int32_t kCopyBlockSize = 1024;

bool FcEscapeDown() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

// Asks while the destination lacks room; false when the user gives up.
bool FcEnsureFreeSpace(const char* destination, int64_t size) {
  while (true) {
    const int64_t free = GetFreeDiskSpaceOfPath(destination);
    // Room must exceed the size: 4096 bytes free for 4096 bytes still asks. A free space of -1
    // (unknown) asks as well.
    if (size < free) return true;
    char freeText[64];
    char sizeText[64];
    FormatByteSize(free, nullptr, freeText, 0, 2);
    FormatByteSize(size, nullptr, sizeText, 0, 2);
    char text[1024];
    std::snprintf(text, sizeof(text), GetResString(7178), destination[0], freeText, sizeText);
    // Answer 1 goes round again and measures anew, so room made in the meantime counts.
    if (AskTwoChoices(text, 3976, 1583) != 1) return false;
  }
}

bool FcTransfer(HANDLE from, HANDLE to, uint8_t* buffer, DWORD count) {
  DWORD read = 0;
  // The caller asks only for bytes the source had when it was measured, so a short read is a
  // failure and not the normal end.
  if (!ReadFile(from, buffer, count, &read, nullptr) || read != count) return false;
  DWORD written = 0;
  return WriteFile(to, buffer, count, &written, nullptr) && written == count;
}

}  // namespace

int32_t CopyFileWithProgress(const char* destination, const char* source, uint32_t flags, int64_t limit) {
  if (!destination || !source) return 0;
  HANDLE from = CreateFile(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           (flags & COPY_SEQUENTIAL_SCAN) ? FILE_FLAG_SEQUENTIAL_SCAN : FILE_ATTRIBUTE_NORMAL, nullptr);
  if (from == INVALID_HANDLE_VALUE) {
    TraceLog("Cannot open Source File %s\n", source);
    return 0;
  }
  LARGE_INTEGER fileSize{};
  GetFileSizeEx(from, &fileSize);
  int64_t size = fileSize.QuadPart;
  // A limit past the end has no effect: 5000 on a file of 3000 bytes copies 3000.
  if (limit > 0 && limit < size) size = limit;
  if (!FcEnsureFreeSpace(destination, size)) {
    CloseHandle(from);
    return 0;
  }
  HANDLE to = CreateFile(destination, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (to == INVALID_HANDLE_VALUE) {
    TraceLog("Cannot open Dest File %s\n", destination);
    CloseHandle(from);
    return 0;
  }
  int32_t result = 1;
  // 1024 bytes already take the loop and 1023 the single transfer; 0 takes neither and leaves an
  // empty destination with result 1.
  if (size >= kCopyBlockSize) {
    auto* buffer = static_cast<uint8_t*>(AllocTypedMemory(kCopyBlockSize, MEMTYPE_TEMPORARY));
    if (!buffer) {
      result = 0;
    } else {
      if (flags & COPY_ESCAPE_ABORTS) GetAsyncKeyState(VK_ESCAPE);
      // 2560 bytes give 3 blocks: 1024, 1024 and 512.
      const int64_t blocks = size / kCopyBlockSize + 1;
      StartProgress(0, static_cast<int32_t>(blocks), 1555, 0, 0, 0);
      int64_t left = size;
      for (int64_t block = 1; left > 0; ++block) {
        const DWORD count = static_cast<DWORD>(left < kCopyBlockSize ? left : kCopyBlockSize);
        if (!FcTransfer(from, to, buffer, count)) {
          result = 0;
          break;
        }
        left -= count;
        SetProgress(static_cast<int32_t>(block), 0);
        if ((flags & COPY_ESCAPE_ABORTS) && FcEscapeDown()) {
          result = 0;
          break;
        }
      }
      // Both breaks arrive here too, so a failed or stopped copy also ends the display and frees
      // the buffer.
      EndProgress();
      FreeTypedMemory(buffer, kCopyBlockSize, MEMTYPE_TEMPORARY);
    }
  } else if (size > 0) {
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    if (!FcTransfer(from, to, buffer.data(), static_cast<DWORD>(size))) result = 0;
  }
  CloseHandle(to);
  CloseHandle(from);
  return result;
}
