/*
 * Puts opening, reading, writing and seeking over one system handle that the object owns. A null
 * m_hFile means closed, and the operations test for it before they reach the system.
 */
#include "platform/mfc/File.h"

#include "platform/win/Files.h"
#include "platform/win/Handles.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::~CFile() { Close(); }

BOOL CFile::Open(const char* path, UINT openFlags) {
  Close();
  if (!path) return FALSE;
  DWORD access = GENERIC_READ;
  if (openFlags & modeWrite) access = GENERIC_WRITE;
  // Read-write wins when both write flags are given.
  if (openFlags & modeReadWrite) access = GENERIC_READ | GENERIC_WRITE;
  // modeCreate empties an existing file; without it the file must already exist.
  const DWORD disposition = (openFlags & modeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
  HANDLE h = CreateFile(path, access, FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
  // The invalid handle value is never stored, so null stays the only closed state.
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return FALSE;
  m_hFile = h;
  return TRUE;
}

void CFile::Close() {
  if (m_hFile) CloseHandle(m_hFile);
  m_hFile = nullptr;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (!m_hFile || !buffer || count == 0) return 0;
  DWORD done = 0;
  if (!ReadFile(m_hFile, buffer, count, &done, nullptr)) return 0;
  return done;
}

BOOL CFile::Write(const void* buffer, UINT count) {
  if (!m_hFile || (!buffer && count)) return FALSE;
  DWORD done = 0;
  // A short write gives FALSE, though some bytes may have been written.
  return WriteFile(m_hFile, buffer, count, &done, nullptr) && done == count;
}

int64_t CFile::Seek(int64_t offset, UINT from) {
  if (!m_hFile) return -1;
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER position{};
  // SeekPosition matches the system's constants: Seek(-4, end) on ten bytes gives 6.
  if (!SetFilePointerEx(m_hFile, distance, &position, from)) return -1;
  return position.QuadPart;
}

int64_t CFile::GetPosition() const {
  if (!m_hFile) return -1;
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT)) return -1;
  return position.QuadPart;
}

int64_t CFile::GetLength() const {
  if (!m_hFile) return -1;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(m_hFile, &size)) return -1;
  return size.QuadPart;
}
