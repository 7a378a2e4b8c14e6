/*
 * Builds an MD5 digest from a file's length, its first 1024 bytes and up to 1024 bytes from its
 * end, so the cost does not grow with the file; a change in the middle that keeps the length goes
 * unnoticed.
 */
#include "core/files/Digests.h"

#include "core/files/FileHandles.h"

#include <algorithm>
#include <cstdint>
#include <md5.h>

HRESULT ComputeFileFingerprint(HMMIO file, BYTE digest[kDigestSize]) {
  if (!file || !digest) return E_FAIL;
  // Positions are 64-bit all through: video files past 4 GiB are normal.
  LONGLONG position = SeekFileHandle(file, 0, kSeekFromCurrent);
  LONGLONG length = SeekFileHandle(file, 0, kSeekFromEnd);
  if (position < 0 || length < 0) return E_FAIL;
  BYTE input[8 + 1024 + 1024];
  // Lowest byte first on any machine: length 258 becomes 2, 1 and six zeros.
  for (int b = 0; b < 8; ++b) input[b] = static_cast<BYTE>(static_cast<uint64_t>(length) >> (8 * b));
  LONG head = static_cast<LONG>(std::min<LONGLONG>(length, 1024));
  // The tail never overlaps the head: 1500 bytes give a head of 1024 and a tail of 476.
  LONG tail = length > 1024 ? static_cast<LONG>(std::min<LONGLONG>(length - 1024, 1024)) : 0;
  if (tail > 0) {
    if (SeekFileHandle(file, -tail, kSeekFromEnd) != length - tail) return E_FAIL;
    if (ReadFileHandle(file, input + 8 + head, tail, nullptr, FALSE) != tail) return E_FAIL;
  }
  if (head > 0) {
    if (SeekFileHandle(file, 0, kSeekFromStart) != 0) return E_FAIL;
    if (ReadFileHandle(file, input + 8, head, nullptr, FALSE) != head) return E_FAIL;
  }
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, input, static_cast<size_t>(8 + head + tail));
  MD5Final(digest, &context);
  SeekFileHandle(file, position, kSeekFromStart);
  return S_OK;
}
