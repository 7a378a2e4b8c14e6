/*
 * One worker thread renders the single request slot that Request overwrites. Run copies the slot
 * under m_Lock, renders without the lock and then signals m_Wake, on which Forget may be waiting.
 * Requests before Start or after Stop are dropped, and a project must go through Forget before it
 * is deleted.
 */
#include "monitor/graphics/MonitorDisplayThread.h"

#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"

CMonitorDisplayThread& CMonitorDisplayThread::Instance() {
  static CMonitorDisplayThread thread;
  return thread;
}

// Destroying a std::thread that is still joinable ends the program, so it is joined first.
CMonitorDisplayThread::~CMonitorDisplayThread() { Stop(); }

void CMonitorDisplayThread::Start() {
  std::lock_guard<std::mutex> hold(m_Lock);
  if (m_bRunning) return;
  m_bStop = false;
  m_bPending = false;
  m_bRunning = true;
  m_Thread = std::thread([this] { Run(); });
}

void CMonitorDisplayThread::Stop() {
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (!m_bRunning) return;
    m_bStop = true;
  }
  m_Wake.notify_all();
  // Joined without the lock, because Run has to take m_Lock again before it can see m_bStop and
  // leave.
  if (m_Thread.joinable()) m_Thread.join();
  std::lock_guard<std::mutex> hold(m_Lock);
  m_bRunning = false;
  m_bPending = false;
  m_pProject = nullptr;
}

bool CMonitorDisplayThread::IsRunning() const {
  std::lock_guard<std::mutex> hold(m_Lock);
  return m_bRunning;
}

void CMonitorDisplayThread::Request(ProjektInfo* project, int32_t position) {
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (!m_bRunning || !project) return;
    m_pProject = project;
    m_nPosition = position;
    m_bPending = true;
  }
  m_Wake.notify_one();
}

void CMonitorDisplayThread::Forget(ProjektInfo* project) {
  std::unique_lock<std::mutex> hold(m_Lock);
  if (m_pProject == project) {
    m_bPending = false;
    m_pProject = nullptr;
  }
  // A frame of the project being rendered finishes before the project goes.
  m_Wake.wait(hold, [&] { return m_pRendering != project || project == nullptr; });
}

CMonitorDisplayThread::ShownListener CMonitorDisplayThread::SetShownListener(ShownListener listener) {
  std::lock_guard<std::mutex> hold(m_Lock);
  ShownListener before = m_Listener;
  m_Listener = listener;
  return before;
}

int64_t CMonitorDisplayThread::FramesShown() const {
  std::lock_guard<std::mutex> hold(m_Lock);
  return m_nShown;
}

void CMonitorDisplayThread::Run() {
  std::unique_lock<std::mutex> hold(m_Lock);
  while (true) {
    m_Wake.wait(hold, [this] { return m_bStop || m_bPending; });
    if (m_bStop) break;
    ProjektInfo* project = m_pProject;
    const int32_t position = m_nPosition;
    // Cleared before rendering, so a request that arrives meanwhile sets it again and is served in
    // the next round.
    m_bPending = false;
    m_pRendering = project;
    ShownListener listener = m_Listener;
    hold.unlock();
    const bool rendered = DrawRealTimeBMPandAVI(project, position, DRBAA_WHILE_PLAYING) != nullptr;
    // The lock is free here, so the listener may call Request. m_pRendering is still set, though:
    // Forget for this project would wait forever, and Stop would join its own thread.
    if (listener) listener(project, position, rendered);
    hold.lock();
    ++m_nShown;
    m_pRendering = nullptr;
    m_Wake.notify_all();
  }
}
