// The export capture proxy: any export module as the writer of a capture.
// The capture side hands frames and sound from its own threads, at irregular
// times, with gaps and with clocks that drift apart; the module wants them in
// order and in step. The proxy is itself an export module: it copies every
// frame and every frame-long piece of sound into buffers made when the
// capture starts, queues them, and its worker hands them to the module in
// pairs of the same frame number, dropping or doubling frames so that the
// pictures follow the sound (CCaptureTimer). At the end of a capture it
// writes what is still queued and the last, partly filled piece of sound
// before it closes the module.
//
// The capture threads never wait for the module and allocate nothing. The
// video lock is always taken before the audio lock.
#pragma once

#include "core/log/LoggerRegistry.h"
#include "formats/jxv/ExportModuleInterfaces.h"

class CCaptureTimer;
struct ICaptureClock;

JX_DEFINE_GUID(IID_IJXCaptureVideoExportProxy, 0xD426C69D, 0x1CFA, 0x4085, 0x9A, 0x1A, 0x7C, 0x77, 0x5F, 0x3A, 0x53,
               0x30);

// The proxy's own interface, in slot order after IUnknown's.
struct IJXCaptureVideoExportProxy : IUnknown {
  // Binds the real module (one reference; null only lets go); only while no
  // capture runs, else E_FAIL.
  virtual HRESULT SetExporter(IJXVideoExport* exporter, DWORD reserved) = 0;
  // The measured rates, the nominal ones while nothing is measured.
  virtual HRESULT GetSampleRate(double* rate) = 0;
  virtual HRESULT GetFrameRate(double* rate) = 0;
  virtual HRESULT GetSkippedFrames(LONGLONG* frames) = 0;
  virtual HRESULT GetAverageBufferFill(LONGLONG* fill) = 0;
  // Only while no capture runs; a negative count becomes 0.
  virtual HRESULT SetBufferCounts(int video, int audio, DWORD reserved) = 0;
  virtual HRESULT GetBufferCounts(int* video, int* audio, DWORD reserved) = 0;
};

// The module option of InitWriter that keeps the start offset apart from the
// running correction.
constexpr DWORD kExportCaptureStartOffsetMode = 0x400;
// Buffers made at the start of a capture unless SetBufferCounts says others.
constexpr int kExportCaptureVideoBuffers = 50;
constexpr int kExportCaptureAudioBuffers = 100;

// "Capture: ExporterProxy", default level 1; its lines begin with the prefix.
CLoggerRegistryItem& ExportCaptureProxyLogCategory();
inline constexpr const char* kExportCaptureProxyLogPrefix = "ECP:";

// A new proxy with one reference (null when out of memory). Its timer reads
// the clock given, the performance counter without one; the clock outlives
// the proxy.
IJXVideoExport* CreateExportCaptureProxy(ICaptureClock* clock = nullptr);
// The same with a clock that the proxy owns and deletes with itself.
IJXVideoExport* CreateExportCaptureProxyOwningClock(ICaptureClock* clock);

// What a capture through a proxy came to, read once it ended (for tests and
// the closing statistics).
struct ExportCaptureStatistics {
  LONGLONG videoIn = 0, videoOut = 0, videoSkipped = 0;
  LONGLONG audioIn = 0, audioOut = 0, audioSkipped = 0;
  LONGLONG videoDroppedForSync = 0, videoDoubled = 0;
  int videoQueued = 0, audioQueued = 0;  // waiting for the worker now
  LONGLONG videoReceived = 0, audioReceived = 0;  // frames and samples the capture side handed in
};
// False for an exporter that is no proxy.
bool GetExportCaptureStatistics(IJXVideoExport* proxy, ExportCaptureStatistics* out);
