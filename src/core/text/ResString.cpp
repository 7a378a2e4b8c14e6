#include "core/text/ResString.h"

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
  std::string& buffer = ResStringBuffer();
  if (!LoadResString(id, buffer) && defaultText) buffer.assign(defaultText);
  return buffer.c_str();
}

int ShowCannotOpenNewProjekt() { return ShowMessageById(1499, 0); }
int ShowEmptyClipboard() { return ShowMessageById(1521, 0); }
int ShowNothingToPaste() { return ShowMessageById(1522, 0); }
int ShowTooManyTracks() { return ShowMessageById(1629, 0); }
