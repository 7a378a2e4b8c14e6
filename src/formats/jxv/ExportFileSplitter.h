// The shared implementation of IJXExportFileSplitter for modules that split
// their target into several files themselves: the size limit the engine sets
// and the list of files written. The module implements SplitFile.
#pragma once

#include "formats/jxv/ExportModuleInterfaces.h"

#include <string>
#include <vector>

class CExportFileSplitter : public IJXExportFileSplitter {
 public:
  CExportFileSplitter() = default;

  HRESULT SetMaxFileSize(DWORD sizeLow, DWORD sizeHigh, DWORD options) override;
  HRESULT ClearFiles() override;
  HRESULT QueryMaxFileSize(ULONGLONG* size) override;
  HRESULT GetFileCount(LONG* count) override;
  // With a name buffer, copies the name cut to fit `*length` bytes with its
  // terminator; without one, *length receives the name's length plus one.
  HRESULT GetFile(LONG index, ULONGLONG* value, LPSTR name, DWORD* length) override;

  virtual ~CExportFileSplitter() = default;
  // Appends a written file: E_POINTER for a null name, E_INVALIDARG for an
  // empty one.
  virtual HRESULT AddFile(LPCSTR name, const ULONGLONG* value);

 protected:
  ULONGLONG GetMaxFileSizeValue() const { return m_maxFileSize; }

 private:
  struct Entry {
    std::string name;
    ULONGLONG value;
  };
  std::vector<Entry> m_files;
  ULONGLONG m_maxFileSize = 0;
  DWORD m_maxFileSizeOptions = 0;
};
