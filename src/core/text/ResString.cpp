#include "core/text/ResString.h"

#include <atomic>

#include "gui/legacy/Requesters.h"

namespace {

bool NoStringTable(int, std::string&) { return false; }

std::atomic<ResStringSource>& InstalledResStringSource() {
  static std::atomic<ResStringSource> source{&NoStringTable};
  return source;
}

// One buffer per thread: a worker's look-up never overwrites the text the
// user-interface thread is still reading.
std::string& ResStringBuffer() {
  thread_local std::string buffer;
  return buffer;
}

}  // namespace

ResStringSource SetResStringSource(ResStringSource source) {
  return InstalledResStringSource().exchange(source ? source : &NoStringTable);
}

bool LoadResString(int id, std::string& out) {
  out.clear();
  if (!InstalledResStringSource().load()(id, out)) {
    out.clear();
    return false;
  }
  return !out.empty();
}

const char* GetResString(int id) {
  std::string& buffer = ResStringBuffer();
  LoadResString(id, buffer);
  return buffer.c_str();
}

const char* GetResStringOrDefault(int id, const char* defaultText) {
  std::string& buffer = ResStringBuffer();
  if (!LoadResString(id, buffer) && defaultText) buffer.assign(defaultText);
  return buffer.c_str();
}

int ShowCannotOpenNewProjekt() { return ShowMessageById(1499, 0); }
int ShowEmptyClipboard() { return ShowMessageById(1521, 0); }
int ShowNothingToPaste() { return ShowMessageById(1522, 0); }
int ShowTooManyTracks() { return ShowMessageById(1629, 0); }
