// An export module's complete settings, kept while a disc conversion, a menu
// or a burn changes them and given back afterwards, also after failures.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/win/WinTypes.h"

namespace jx::disc {

class CExporterSettingsBackup {
 public:
  CExporterSettingsBackup() = default;
  virtual ~CExporterSettingsBackup() = default;
  CExporterSettingsBackup(const CExporterSettingsBackup&) = delete;
  CExporterSettingsBackup& operator=(const CExporterSettingsBackup&) = delete;

  // Takes the module's settings; the low byte of the format code is kept to
  // put them back under. A failure (no module, no status interface, a size of
  // 0) leaves the backup empty and answers its code.
  HRESULT Store(IUnknown* module, uint32_t formatCode);
  // Gives the held settings back: 0, 1 when nothing is held, else the failure
  // (which empties the backup). Only freeBlock 1 empties it after success.
  HRESULT Restore(IUnknown* module, uint8_t freeBlock);
  bool Holds() const { return !block_.empty(); }

 private:
  std::vector<BYTE> block_;
  uint32_t formatCode_ = 0;
};

}  // namespace jx::disc
