// The capture export proxy: an MPEG export module as the record exporter of
// a capture. The module encodes 24-bit pictures; the proxy takes the
// device's YUY2, YV12 or I420 pictures, turns them into such pictures in a
// buffer made when the file opens, and hands every call on. The proxy
// reports the export kind of MPEG capture (0x2000000); every other
// interface of the module (settings, status, bit rates, file splitter) is
// the module's own.
#pragma once

#include "formats/jxv/ExportModuleInterfaces.h"

constexpr DWORD kCaptureExportProxyKind = 0x2000000;

// A proxy around the module, with one reference for the caller (the proxy
// keeps its own on the module).
IJXVideoExport* CreateCaptureExportProxy(IJXVideoExport* module);
// The module behind a proxy (no reference), null for any other exporter.
IJXVideoExport* CaptureExportProxyModule(IJXVideoExport* exporter);
