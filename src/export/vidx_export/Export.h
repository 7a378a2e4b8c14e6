// The facade every feature runs an export through: it stops a running
// playback of the movie, runs the export engine with the caller's
// parameters and afterwards answers the written files and the exported
// range. One facade serves one export at a time; it shows no message of its
// own (the engine shows the message of its result).
#pragma once

#include <cstdint>

#include "export/vidx_export/ExportEngine.h"
#include "export/vidx_export/ExportParams.h"

class CExport {
 public:
  CExport() = default;
  virtual ~CExport() = default;
  CExport(const CExport&) = delete;
  CExport& operator=(const CExport&) = delete;

  // 0 or a negative HRESULT; on success the record holds the parameters that
  // were used.
  virtual HRESULT Run(ExportParams* params);
  // E_FAIL (and -1) after a failed export.
  virtual HRESULT GetFileCount(LONG* count) const;
  // E_INVALIDARG outside 0 .. count - 1; E_FAIL when the buffer is too short
  // (the name is cut) or the export failed.
  virtual HRESULT GetFileName(LONG index, char* buffer, DWORD length) const;
  virtual HRESULT GetRange(LONGLONG* start, LONGLONG* length) const;

 private:
  CExportEngine m_Engine;
};
