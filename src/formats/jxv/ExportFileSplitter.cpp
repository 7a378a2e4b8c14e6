/*
 * Holds one 64-bit size limit and a list of file entries that AddFile extends, GetFileCount and
 * GetFile read by zero-based index, and ClearFiles empties without touching the limit.
 */
#include "formats/jxv/ExportFileSplitter.h"

#include <cstring>

HRESULT CExportFileSplitter::SetMaxFileSize(DWORD sizeLow, DWORD sizeHigh, DWORD options) {
  // Widening before the shift matters, as a 32-bit value can't be shifted by 32; high 1 with low 0
  // gives 4294967296.
  m_maxFileSize = (static_cast<ULONGLONG>(sizeHigh) << 32) | sizeLow;
  m_maxFileSizeOptions = options;
  return S_OK;
}

HRESULT CExportFileSplitter::ClearFiles() {
  m_files.clear();
  return S_OK;
}

HRESULT CExportFileSplitter::QueryMaxFileSize(ULONGLONG* size) {
  if (!size) return E_POINTER;
  *size = m_maxFileSize;
  return S_OK;
}

HRESULT CExportFileSplitter::GetFileCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(m_files.size());
  return S_OK;
}

HRESULT CExportFileSplitter::GetFile(LONG index, ULONGLONG* value, LPSTR name, DWORD* length) {
  if (index < 0 || static_cast<size_t>(index) >= m_files.size()) return E_INVALIDARG;
  const Entry& e = m_files[static_cast<size_t>(index)];
  if (value) *value = e.value;
  if (name && length) {
    if (*length > 0) {
      // The zero check above keeps this subtraction from wrapping. With *length 4, "movie" becomes
      // "mov" plus terminator, and *length stays 4.
      size_t n = std::min<size_t>(e.name.size(), *length - 1);
      std::memcpy(name, e.name.data(), n);
      name[n] = '\0';
    }
  } else if (length) {
    *length = static_cast<DWORD>(e.name.size() + 1);
  }
  return S_OK;
}

HRESULT CExportFileSplitter::AddFile(LPCSTR name, const ULONGLONG* value) {
  if (!name) return E_POINTER;
  if (!*name) return E_INVALIDARG;
  // Duplicate names get separate entries, and a null value is stored as 0.
  m_files.push_back(Entry{name, value ? *value : 0});
  return S_OK;
}
