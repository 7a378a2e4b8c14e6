/*
 * Turns end signals into window messages by way of a pipe and a watcher thread. The handler has no
 * object to work on, so the pipe's write end and the first caught signal live in file-wide
 * atomics, which is why one watch can run at a time. A second pipe wakes the watcher when it has
 * to stop. The watcher closes the signal pipe itself, while Stop closes the stop pipe after
 * joining it.
 */
#include "app/application/EndSignals.h"

#include "core/log/Logger.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe the handler writes into; -1 while no watch runs.
std::atomic<int> g_signalWrite{-1};
// Earlier handling, stored under the same index as the signal in kSignals.
struct sigaction g_before[std::size(kSignals)];
std::atomic<int> g_caught{0};

void OnEndSignal(int signal) {
  // The handler may interrupt code that is about to read errno, so its own write must not change
  // it.
  const int saved = errno;
  const int fd = g_signalWrite.load();
  if (fd >= 0) {
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t written = write(fd, &number, 1);
  }
  errno = saved;
}

bool MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  // With a non-blocking write end, a full pipe drops the byte instead of stalling the handler.
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  return true;
}

void ClosePipe(int fds[2]) {
  for (int i = 0; i < 2; ++i)
    if (fds[i] >= 0) {
      close(fds[i]);
      fds[i] = -1;
    }
}

}  // namespace

UINT EndSignalMessage() {
  static const UINT message = RegisterWindowMessage("JxStudioEndSignal");
  return message;
}

UINT EndSignalNotice() {
  static const UINT message = RegisterWindowMessage("JxStudioEndSignalNotice");
  return message;
}

CEndSignalWatch::~CEndSignalWatch() { Stop(); }

bool CEndSignalWatch::Start(HWND window, UINT message, UINT notice) {
  // The second test refuses a start while another object's watch holds the pipe.
  if (Running() || g_signalWrite.load() >= 0) return false;
  int signalPipe[2] = {-1, -1};
  if (!MakePipe(signalPipe)) return false;
  if (!MakePipe(m_stopPipe)) {
    ClosePipe(signalPipe);
    return false;
  }
  m_window.store(window);
  m_message = message;
  m_notice = notice;
  g_caught.store(0);
  // The write end is published before the handlers are installed, so the very first signal already
  // finds it.
  g_signalWrite.store(signalPipe[1]);
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &g_before[i]);
  const int readEnd = signalPipe[0], writeEnd = signalPipe[1], stopEnd = m_stopPipe[0];
  m_thread = std::thread([=, this] {
    for (;;) {
      pollfd fds[2] = {{readEnd, POLLIN, 0}, {stopEnd, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      // Stop is looked at first; signal bytes still queued then stay unread.
      if (fds[1].revents) break;
      unsigned char number = 0;
      if ((fds[0].revents & POLLIN) && read(readEnd, &number, 1) == 1) {
        TraceLog("Signal %d: the program ends as with its Exit command\n", static_cast<int>(number));
        int none = 0;
        // Stores only over 0, so the first signal stays: SIGINT after SIGTERM leaves SIGTERM's
        // number.
        g_caught.compare_exchange_strong(none, number);
        if (HWND target = m_window.load()) {
          if (notice) SendNotifyMessage(target, notice, number, 0);
          PostMessage(target, message, number, 0);
        }
      }
    }
    close(readEnd);
    close(writeEnd);
  });
  return true;
}

void CEndSignalWatch::SetWindow(HWND window) {
  if (!Running()) return;
  // A signal the watcher reads from now on goes to the window itself; one
  // caught before is posted here, unless the watcher posted it meanwhile.
  if (m_window.exchange(window) || !window) return;
  // The watcher notes the signal before it loads the window, and this side sets the window before
  // it loads the note, so a signal cannot slip between the two.
  const int before = g_caught.load();
  if (!before) return;
  if (m_notice) SendNotifyMessage(window, m_notice, before, 0);
  PostMessage(window, m_message, before, 0);
}

int CaughtEndSignal() { return g_caught.load(); }

void CEndSignalWatch::Stop() {
  if (!Running()) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_before[i], nullptr);
  g_signalWrite.store(-1);
  const unsigned char stop = 0;
  [[maybe_unused]] ssize_t written = write(m_stopPipe[1], &stop, 1);
  // The watcher polls the stop pipe until it ends, so the join has to precede closing it.
  // Afterwards Running() is false and a second Stop does nothing.
  m_thread.join();
  ClosePipe(m_stopPipe);
  m_window.store(nullptr);
  g_caught.store(0);
}
