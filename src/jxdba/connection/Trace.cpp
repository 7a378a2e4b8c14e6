#include "jxdba/connection/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>

namespace jxdba {

namespace {

std::atomic<int> g_level{0};
std::mutex g_lock;
std::unique_ptr<std::ofstream> g_stream;

}  // namespace

int TraceLevel() { return g_level.load(); }
void SetTraceLevel(int level) { g_level.store(level); }
bool TraceWanted(int threshold) { return g_level.load() > threshold; }

bool OpenTrace(const char* path, bool overwrite) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_stream) return false;
  g_stream = std::make_unique<std::ofstream>();
  if (!path) return true;
  // The trace names folders and files of the user's catalogue: it is the
  // owner's only, and a link put in its place is not followed.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_APPEND), 0600);
  if (fd < 0) return true;
  const bool own = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  if (own) g_stream->open(path, overwrite ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
  return true;
}

void CloseTrace() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_stream.reset();
}

void Trace(int threshold, const std::string& text) {
  if (!TraceWanted(threshold)) return;
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_stream || !g_stream->good() || !g_stream->is_open()) return;
  *g_stream << text << "\n";
  g_stream->flush();
}

}  // namespace jxdba
