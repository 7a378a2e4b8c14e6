// The host object that the export module libraries are handed through their
// JXSetHost: one object for the whole process. Through IJXHostComm a module
// asks for the active movie and for a movie's video format (the defaults of
// the country without a movie); through IJXParameter it reads and writes the
// host's typed parameters (PAI_HOST_*): the program's name and folders, log
// levels, a line for the log, a file for the program's file lists, a
// requester, a help topic and the Escape-key cancel check.
#pragma once

#include <atomic>

#include "formats/jxv/ExportHostInterfaces.h"
#include "formats/jxv/ExportModuleInterfaces.h"

class CJXHostCommExport : public IJXHostComm, public IJXParameter {
 public:
  CJXHostCommExport() = default;
  virtual ~CJXHostCommExport() = default;
  CJXHostCommExport(const CJXHostCommExport&) = delete;
  CJXHostCommExport& operator=(const CJXHostCommExport&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  // The count only counts: the object is never freed by Release.
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetHostObject(DWORD kind, void** object) override;
  HRESULT GetVideoFormat(void* movie, HostVideoFormat* format) override;

  HRESULT GetParameter(DWORD id, DWORD* type, void* value, DWORD* size, DWORD flags) override;
  HRESULT SetParameter(DWORD id, DWORD type, const void* value, DWORD size, DWORD flags) override;

 private:
  std::atomic<ULONG> refs_{1};
};

// The process's host object, made on first use and kept to the end.
CJXHostCommExport& ExportHostObject();

// 1 PAL, 2 NTSC, 0 when the frame size belongs to neither.
int VideoNormFromFrameSize(int width, int height);
