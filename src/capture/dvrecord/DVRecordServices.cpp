/*
 * Carries the DV recording's requests to whatever functions the application has put into the one
 * service slot. Each function fetches its member from the slot at the time of the call, so a
 * service exchanged later takes effect at once. A missing member makes the call a silent no-op,
 * except for file names, which then go through a search of the folder itself.
 */
#include "capture/dvrecord/DVRecordServices.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <strings.h>

#include "core/memory/ProgramBase.h"

ServiceSlot<DVRecordServices>& DVRecordServiceSlot() {
  static ServiceSlot<DVRecordServices> slot;
  return slot;
}

namespace dvrecord {
namespace {

// Without the program's own rule: the trailing number counts up until no
// file of the folder begins with the name.
bool FreeAmongFiles(char* result, int32_t size, const char* path, bool raiseOnce) {
  const std::filesystem::path whole(path);
  const std::string folder = whole.has_parent_path() ? whole.parent_path().string() + "/" : "";
  const std::string ext = whole.extension().string();
  std::string name = whole.stem().string();
  // For "clip07.avi" the stem is "clip" and the number 7. If that name is taken the next candidate
  // is "clip8", since leading zeros are not kept.
  size_t digitsAt = name.size();
  while (digitsAt > 0 && std::isdigit(static_cast<unsigned char>(name[digitsAt - 1]))) --digitsAt;
  const std::string stem = name.substr(0, digitsAt);
  long number = digitsAt < name.size() ? std::strtol(name.c_str() + digitsAt, nullptr, 10) : 0;
  auto isFree = [&](const std::string& candidate) {
    // The error code keeps a folder that cannot be opened from throwing; it then lists nothing and
    // the name counts as free.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error))
      if (strncasecmp(entry.path().filename().string().c_str(), candidate.c_str(), candidate.size()) == 0)
        return false;
    return true;
  };
  std::string candidate = name;
  for (int round = 0; round < 1000; ++round) {
    // With raiseOnce the first round skips the test, so "clip7" becomes at least "clip8".
    if (!(raiseOnce && round == 0) && isFree(candidate)) {
      std::snprintf(result, static_cast<size_t>(size), "%s", (folder + candidate + ext).c_str());
      return true;
    }
    candidate = stem + std::to_string(++number);
  }
  return false;
}

}  // namespace

bool MakeUniqueFileName(char* result, int32_t size, const char* path, bool checkMovies, bool checkFiles,
                        bool raiseOnce) {
  if (!result || size <= 0 || !path) return false;
  if (auto* call = DVRecordServiceSlot().Get().makeUniqueFileName)
    return call(result, size, path, checkMovies, checkFiles, raiseOnce);
  return FreeAmongFiles(result, size, path, raiseOnce);
}

void SetExplorerRecordingState(int32_t state) {
  if (auto* call = DVRecordServiceSlot().Get().setExplorerRecordingState) call(state);
}

void BeginBurnAfterRecording() {
  auto* call = DVRecordServiceSlot().Get().beginBurnAfterRecording;
  if (!call) return;
  // Without a SampleBase the count is 0, which takes the one-movie flags just as a count of 1
  // does.
  const int32_t movies = SampleBase ? SampleBase->sb_PLProjektCount : 0;
  call(movies >= 2 ? kBurnAfterRecordingMovies : kBurnAfterRecordingOneMovie);
}

}  // namespace dvrecord
