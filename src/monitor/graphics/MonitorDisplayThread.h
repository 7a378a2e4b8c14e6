// The thread that shows the running picture in the main monitor while a
// movie plays: playback tells it the position it has reached, from whatever
// thread it runs on, and goes on at once; the thread renders the newest
// position it was told (older ones are dropped), so a slow frame never holds
// up the sound or the user interface.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct ProjektInfo;

class CMonitorDisplayThread {
 public:
  static CMonitorDisplayThread& Instance();
  ~CMonitorDisplayThread();
  void Start();
  // Waits for a frame being rendered to finish.
  void Stop();
  bool IsRunning() const;
  // Shows the project's frame at the position (the newest request wins).
  void Request(ProjektInfo* project, int32_t position);
  // Drops a pending request of the project (a movie that closes).
  void Forget(ProjektInfo* project);
  // Called on the display thread after each frame it showed.
  using ShownListener = void (*)(ProjektInfo* project, int32_t position, bool rendered);
  ShownListener SetShownListener(ShownListener listener);
  int64_t FramesShown() const;

 private:
  CMonitorDisplayThread() = default;
  void Run();
  mutable std::mutex m_Lock;
  std::condition_variable m_Wake;
  std::thread m_Thread;
  bool m_bRunning = false;
  bool m_bStop = false;
  bool m_bPending = false;
  ProjektInfo* m_pProject = nullptr;
  int32_t m_nPosition = 0;
  ProjektInfo* m_pRendering = nullptr;
  ShownListener m_Listener = nullptr;
  int64_t m_nShown = 0;
};
