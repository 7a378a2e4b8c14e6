/*
 * Drives the zip and unzip libraries, which are loaded on first use, by filling a command record
 * and handing it to the library's single exec function. While that call runs, the library reports
 * back through a static callback, which finds its object through the record's wrapper field, notes
 * errors and collects reported names. A run counts as good only if no error was reported and the
 * returned number is acceptable. Reported names pile up over successive runs until the unzip
 * library is freed.
 */
#include "core/files/InfoZip.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A zero-filled name buffer of the record's size holding the text (cut to fit).
char* InfoZipMakeZipNameCopy(const char* text) {
  // At most kZipNameSize - 1 characters are copied, so the last byte stays zero and ends the text.
  // A null text gives an empty name, and the caller releases the buffer with free().
  char* copy = static_cast<char*>(calloc(1, kZipNameSize));
  if (copy && text) strncpy(copy, text, kZipNameSize - 1);
  return copy;
}

}  // namespace

CInfoZip::CInfoZip() = default;

CInfoZip::~CInfoZip() {
  FreeZipDll();
  FreeUnzipDll();
}

// A handle without both entry points counts as not loaded, so the next load call looks them up
// again.
BOOL CInfoZip::IsZipDllLoaded() const { return m_hZipDll && m_pZipDllExec && m_pGetZipDllVersion; }

BOOL CInfoZip::IsUnzipDllLoaded() const { return m_hUnzipDll && m_pUnzDllExec && m_pGetUnzDllVersion; }

BOOL CInfoZip::LoadZipDll() {
  if (IsZipDllLoaded()) return TRUE;
  // A handle kept from an attempt that failed at the entry points is reused, so one free call
  // still balances one load.
  if (!m_hZipDll) m_hZipDll = ZipDllLoadLibrary("ZIPDLL.DLL");
  if (!m_hZipDll) {
    m_dwLastError = kErrorLoad;
    return FALSE;
  }
  m_pGetZipDllVersion = reinterpret_cast<DWORD (*)()>(ZipDllGetProcAddress(m_hZipDll, "GetZipDllVersion"));
  m_pZipDllExec = reinterpret_cast<LONG (*)(ZipCommandRecord*)>(ZipDllGetProcAddress(m_hZipDll, "ZipDllExec"));
  if (!m_pGetZipDllVersion || !m_pZipDllExec) {
    m_dwLastError = kErrorEntryPoint;
    return FALSE;
  }
  return TRUE;
}

BOOL CInfoZip::LoadUnzipDll() {
  if (IsUnzipDllLoaded()) return TRUE;
  if (!m_hUnzipDll) m_hUnzipDll = ZipDllLoadLibrary("UNZDLL.DLL");
  if (!m_hUnzipDll) {
    m_dwLastError = kErrorLoad;
    return FALSE;
  }
  m_pGetUnzDllVersion = reinterpret_cast<DWORD (*)()>(ZipDllGetProcAddress(m_hUnzipDll, "GetUnzDllVersion"));
  m_pUnzDllExec = reinterpret_cast<LONG (*)(UnzipCommandRecord*)>(ZipDllGetProcAddress(m_hUnzipDll, "UnzDllExec"));
  if (!m_pGetUnzDllVersion || !m_pUnzDllExec) {
    m_dwLastError = kErrorEntryPoint;
    return FALSE;
  }
  return TRUE;
}

BOOL CInfoZip::FreeZipDll() {
  if (m_hZipDll) ZipDllFreeLibrary(m_hZipDll);
  m_hZipDll = nullptr;
  m_pZipDllExec = nullptr;
  m_pGetZipDllVersion = nullptr;
  return 1;
}

BOOL CInfoZip::FreeUnzipDll() {
  if (m_hUnzipDll) ZipDllFreeLibrary(m_hUnzipDll);
  m_hUnzipDll = nullptr;
  m_pUnzDllExec = nullptr;
  m_pGetUnzDllVersion = nullptr;
  // This also drops names collected while zipping, and pointers obtained from GetReportedName
  // become invalid.
  FreeReportedNames();
  return 1;
}

DWORD CInfoZip::GetZipVersion() {
  if (!IsZipDllLoaded()) {
    m_dwLastError = kErrorNotLoaded;
    return 0;
  }
  return m_pGetZipDllVersion();
}

DWORD CInfoZip::GetUnzipVersion() {
  if (!IsUnzipDllLoaded()) {
    m_dwLastError = kErrorNotLoaded;
    return 0;
  }
  return m_pGetUnzDllVersion();
}

BOOL CInfoZip::AddFilesToArchive(const char* archiveName, const char* const* fileNames, int count) {
  // The upper limit keeps the loop below inside the record's name array. A null list is accepted
  // when count is 0.
  if (!archiveName || count < 0 || count > kZipMaxNames || (count > 0 && !fileNames)) return FALSE;
  if (!LoadZipDll()) return FALSE;
  auto record = std::make_unique<ZipCommandRecord>();
  record->wrapper = this;
  record->version = GetZipVersion();
  record->callback = &CInfoZip::ZipCallback;
  record->field44 = 1;
  record->field60 = 9;
  record->field76 = 1;
  record->field80 = 1;
  record->nameCount = static_cast<DWORD>(count);
  record->archiveName = strdup(archiveName);
  record->field128 = 7;
  for (int i = 0; i < count; ++i) record->names[i] = InfoZipMakeZipNameCopy(fileNames[i]);
  // The callback only ever sets this flag, so an error from an earlier run must be cleared here.
  m_bZipError = FALSE;
  LONG result = m_pZipDllExec(record.get());
  for (int i = 0; i < count; ++i) free(record->names[i]);
  free(record->archiveName);
  return !m_bZipError && result >= 0;
}

// The target folder is stored as a bare pointer and must outlive the library call, while the
// archive name and patterns are heap copies that RunUnzip frees.
void CInfoZip::FillUnzipRecord(UnzipCommandRecord& record, const char* archiveName, const char* const* patterns,
                               int count, const char* targetFolder) {
  record.wrapper = this;
  record.version = GetUnzipVersion();
  record.callback = &CInfoZip::ZipCallback;
  record.targetFolder = targetFolder;
  record.field56 = 1;
  record.field60 = 1;
  record.patternCount = static_cast<DWORD>(count);
  record.archiveName = strdup(archiveName);
  record.field72 = 7;
  for (int i = 0; i < count; ++i) record.patterns[i] = InfoZipMakeZipNameCopy(patterns[i]);
}

BOOL CInfoZip::RunUnzip(const char* archiveName, const char* pattern, const char* targetFolder, LONG* result) {
  *result = -1;
  if (!archiveName || !pattern || !targetFolder) return FALSE;
  if (!LoadUnzipDll()) return FALSE;
  auto record = std::make_unique<UnzipCommandRecord>();
  FillUnzipRecord(*record, archiveName, &pattern, 1, targetFolder);
  m_bZipError = FALSE;
  *result = m_pUnzDllExec(record.get());
  // The loop trusts the record's own count, so an override of FillUnzipRecord must set it to match
  // the patterns it allocated with malloc or calloc.
  for (DWORD i = 0; i < record->patternCount; ++i) free(record->patterns[i]);
  free(record->archiveName);
  return !m_bZipError && *result >= 0;
}

BOOL CInfoZip::ExtractAll(const char* archiveName, const char* targetFolder) {
  LONG result = 0;
  return RunUnzip(archiveName, "*.*", targetFolder, &result) ? 1 : 0;
}

BOOL CInfoZip::ExtractFile(const char* archiveName, const char* fileName, const char* targetFolder) {
  LONG result = 0;
  // Unlike ExtractAll, this needs a positive result: a return of 0 without an error is success
  // there but failure here.
  return RunUnzip(archiveName, fileName, targetFolder, &result) && result > 0;
}

const char* CInfoZip::GetReportedName(int index) const {
  if (!m_pReportedNames || index < 0 || index >= m_iReportedCount) return nullptr;
  return m_pReportedNames + static_cast<size_t>(index) * kZipNameSize;
}

// Grows the block by one slot: with 2 names held it becomes 3 slots, and the new name goes to
// index 2. The block may move, so earlier GetReportedName pointers don't survive this.
void CInfoZip::AddReportedName(const char* text) {
  size_t newSize = static_cast<size_t>(m_iReportedCount + 1) * kZipNameSize;
  char* grown = static_cast<char*>(realloc(m_pReportedNames, newSize));
  if (!grown) return;  // the count stays as it was
  m_pReportedNames = grown;
  char* slot = grown + static_cast<size_t>(m_iReportedCount) * kZipNameSize;
  // realloc leaves the added bytes undefined, and strncpy adds no terminator to a text that is
  // cut.
  memset(slot, 0, kZipNameSize);
  if (text) strncpy(slot, text, kZipNameSize - 1);
  ++m_iReportedCount;
}

void CInfoZip::FreeReportedNames() {
  free(m_pReportedNames);
  m_pReportedNames = nullptr;
  m_iReportedCount = 0;
}

LONG CInfoZip::ZipCallback(ZipCallbackRecord* record) {
  if (!record) return 0;
  auto* self = static_cast<CInfoZip*>(record->wrapper);
  // An error takes precedence: a record carrying one sets the flag, and its text is not stored as
  // a name.
  if (record->error != 0) {
    if (self) self->m_bZipError = TRUE;
  } else if (record->action == kZipActionFileName && self) {
    self->AddReportedName(record->text);
  }
  return 0;
}
