#include "core/text/ResString.h"

#include <mutex>
#include <unordered_set>
#include <utility>

#include "core/system/Requesters.h"
#include "platform/win/StringTable.h"

namespace {

// One buffer per thread: a worker's look-up never overwrites the text the
// user-interface thread is still reading.
std::string& ResStringBuffer() {
  thread_local std::string buffer;
  return buffer;
}

}  // namespace

bool LoadResString(int id, std::string& out) {
  if (id < 0 || !JxLoadString(static_cast<UINT>(id), out)) {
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
  std::string text;
  if (!LoadResString(id, text)) text = defaultText ? defaultText : "";
  // A set's elements never move, so the pointer outlives every later look-up;
  // the table and the defaults hold a bounded number of distinct texts.
  static std::mutex keptLock;
  static std::unordered_set<std::string> kept;
  std::lock_guard<std::mutex> hold(keptLock);
  return kept.insert(std::move(text)).first->c_str();
}

int ShowCannotOpenNewProjekt() { return ShowMessageById(1499, 0); }
int ShowEmptyClipboard() { return ShowMessageById(1521, 0); }
int ShowNothingToPaste() { return ShowMessageById(1522, 0); }
int ShowTooManyTracks() { return ShowMessageById(1629, 0); }
