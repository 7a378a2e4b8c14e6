// jx_desktop_scan: the desktop scenario's stand-in for the media management
// programs that fill the media database apart from jxstudio.
//   jx_desktop_scan <file>...
//       enters the files into the media database of the program home that
//       JXSTUDIO_HOME names (making the database when there is none), as a
//       person's photo or music scan would have done before jxstudio starts,
//       and gives their extensions the media kinds by which the program's
//       reads pick audio, video and pictures, as those programs do. Prints
//       "entered <id> <file>" a file and "kind <extension> <bits>" an
//       extension; ends with 1 when one could not be entered.
#include <cstdio>
#include <map>
#include <string>

#include "jxdba/connection/DBAccess.h"
#include "jxdba/read/Extensions.h"
#include "jxdba/write/Write.h"

namespace {

// The media kinds' bits: 1 audio, 2 video, 4 picture.
const std::map<std::string, int32_t> kKinds = {{"mp3", 1}, {"wav", 1}, {"mp4", 2}, {"mpg", 2}, {"avi", 2},
                                               {"jpg", 4}, {"png", 4}};

// Gives each extension of the database that is a known kind its bits.
bool SetKinds() {
  using namespace jxdba;
  IJXDBExtensions* list = nullptr;
  if (CreateExtensions(&list) != kJxdbOk || list->Open() != kJxdbOk) {
    if (list) list->Release();
    return false;
  }
  bool ok = true;
  IJXDBExtension* extension = nullptr;
  while (list->GetNext(&extension) == kJxdbOk) {
    std::string name;
    extension->GetName(name);
    auto kind = kKinds.find(name);
    if (kind != kKinds.end()) {
      const bool set = extension->SetMediatypeFlags(kind->second) == kJxdbOk && extension->Commit() == kJxdbOk;
      std::printf("kind %s %d%s\n", name.c_str(), static_cast<int>(kind->second), set ? "" : " not set");
      ok = ok && set;
    }
    extension->Release();
  }
  list->Release();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace jxdba;
  if (argc < 2) {
    std::fprintf(stderr, "usage: jx_desktop_scan <file>...\n");
    return 2;
  }
  if (LoginDatabaseWithTrace(0, nullptr, 1) != kJxdbOk) {
    std::fprintf(stderr, "the media database could not be started\n");
    return 1;
  }
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    IJXDBWrite* write = nullptr;
    int32_t id = 0;
    const bool entered = CreateWrite(&write) == kJxdbOk && write->SetPath(argv[i]) == kJxdbOk &&
                         write->Execute() == kJxdbOk && write->GetFileID(&id) == kJxdbOk &&
                         write->Commit() == kJxdbOk;
    if (write) write->Release();
    if (entered) {
      std::printf("entered %d %s\n", static_cast<int>(id), argv[i]);
    } else {
      std::fprintf(stderr, "could not enter %s\n", argv[i]);
      failed = 1;
    }
  }
  if (!SetKinds()) {
    std::fprintf(stderr, "the media kinds could not be set\n");
    failed = 1;
  }
  ReleaseDatabaseAccess();
  return failed;
}
