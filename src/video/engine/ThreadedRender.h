// Rendering beside the main road: a worker thread that draws the movie's
// frame at the cursor for the user-interface thread (only the newest request
// counts; a command waits for a running render first), and the drawing of
// one object alone for previews, effect dialogs, the storyboard and disc
// authoring.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;
struct VideoOutputDevice;
class CGraphicBuffers;

class CThreadedDRBAA {
 public:
  CThreadedDRBAA();
  ~CThreadedDRBAA();
  CThreadedDRBAA(const CThreadedDRBAA&) = delete;
  CThreadedDRBAA& operator=(const CThreadedDRBAA&) = delete;

  bool Start(int priority);
  void Request(ProjektInfo* vip, int32_t position, uint32_t flags, int priority);
  // Waits up to 2000 ms for the end of the running render; false on time-out
  // (logged).
  bool WaitForReady();
  // Asks the worker to end and waits for it; a worker still rendering is
  // waited for (never killed), up to the engine mutex's time-out.
  void Stop();
  bool IsBusy() const { return m_bBusy.load(); }
  bool IsRunning();
  // Milliseconds without a request after which the worker ends (5 minutes).
  static void SetIdleTimeout(uint32_t ms);

 private:
  void Run();

  std::mutex m_Lock;
  std::condition_variable m_Wake;
  std::condition_variable m_ReadyCv;
  ProjektInfo* m_pVIP = nullptr;
  int32_t m_nPosition = 0;
  uint32_t m_nFlags = 0;
  bool m_bRequest = false;
  bool m_bQuit = false;
  bool m_bReady = false;
  bool m_bDone = true;
  std::thread m_Thread;
  int m_nPriority = 0;
  std::atomic<bool> m_bBusy{false};
};

// The process-wide worker.
CThreadedDRBAA& GetThreadedDRBAA();
// Through the worker when threaded refresh is on for cursor positioning,
// else drawn at once.
void DrawVIPFrameThreaded(ProjektInfo* vip, int32_t position, uint32_t flags);
// The hook that makes commands wait for a busy worker.
LRESULT WaitForRenderBeforeCommand(int code, WPARAM wParam, LPARAM lParam);

// Draws an object again on the main monitor when the frame it asked the
// media frame cache for has arrived; owns the object copy and the entry.
class CVideoListEntry;
class CDrawRealtimeBMPandAviForObjectCB;
CDrawRealtimeBMPandAviForObjectCB* CreateObjectFrameCallback(PlayListEntry* object, CVideoListEntry* entry);

BITMAPINFOHEADER* DrawObjectFrame(PlayListEntry* object, int32_t position, VideoOutputDevice* device,
                                  const RECT* paintRect, SIZE frameSize, double aspectRatio, CGraphicBuffers* buffers,
                                  uint32_t effectMode, uint32_t flags);
BITMAPINFOHEADER* DrawObjectFrameOnMonitor(PlayListEntry* object, int32_t position, uint32_t effectMode,
                                           uint32_t flags);
BITMAPINFOHEADER* DrawObjectFrameOnMonitorEx(PlayListEntry* object, int32_t position, uint32_t effectMode,
                                             uint32_t flags);
