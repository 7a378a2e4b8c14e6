// Packing files into zip archives and unpacking them through the zip and
// unzip libraries, loaded at run time. Used by the project backups, the usage
// statistics and the installation of online content packages.
#pragma once

#include "outside/zip/ZipDll.h"
#include "platform/win/WinTypes.h"

class CInfoZip {
 public:
  // Last error codes.
  static constexpr DWORD kErrorLoad = 1;
  static constexpr DWORD kErrorEntryPoint = 2;
  static constexpr DWORD kErrorNotLoaded = 3;

  CInfoZip();
  virtual ~CInfoZip();

  BOOL LoadZipDll();
  BOOL LoadUnzipDll();
  BOOL FreeZipDll();
  BOOL FreeUnzipDll();
  BOOL IsZipDllLoaded() const;
  BOOL IsUnzipDllLoaded() const;

  // True when the library reported no error. More names than a record holds
  // (kZipMaxNames) are refused.
  BOOL AddFilesToArchive(const char* archiveName, const char* const* fileNames, int count);
  // 1 when every file was extracted below the target folder, 0 on failure
  // (also when an entry would land outside it). The working folder stays.
  BOOL ExtractAll(const char* archiveName, const char* targetFolder);
  BOOL ExtractFile(const char* archiveName, const char* fileName, const char* targetFolder);

  const char* GetReportedName(int index) const;
  int GetReportedNameCount() const { return m_iReportedCount; }
  DWORD GetLastErrorCode() const { return m_dwLastError; }

  static LONG ZipCallback(ZipCallbackRecord* record);

 protected:
  // Fills the unzip record: the archive name, the file patterns and the
  // target folder. The copies are freed by the caller after the call.
  virtual void FillUnzipRecord(UnzipCommandRecord& record, const char* archiveName, const char* const* patterns,
                               int count, const char* targetFolder);

 private:
  DWORD GetZipVersion();
  DWORD GetUnzipVersion();
  BOOL RunUnzip(const char* archiveName, const char* pattern, const char* targetFolder, LONG* result);
  void AddReportedName(const char* text);
  void FreeReportedNames();

  DWORD m_dwLastError = 0;
  HMODULE m_hZipDll = nullptr;
  HMODULE m_hUnzipDll = nullptr;
  LONG (*m_pZipDllExec)(ZipCommandRecord*) = nullptr;
  LONG (*m_pUnzDllExec)(UnzipCommandRecord*) = nullptr;
  DWORD (*m_pGetZipDllVersion)() = nullptr;
  DWORD (*m_pGetUnzDllVersion)() = nullptr;
  char* m_pReportedNames = nullptr;  // slots of kZipNameSize bytes
  int m_iReportedCount = 0;
  BOOL m_bZipError = FALSE;
};
