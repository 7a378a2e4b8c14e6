/*
 * Cuts the active movie into spans that each fit one disc and writes each as a movie and a disc
 * project of its own, stopping at the first failure. The split saves the open disc project, works
 * out the span length from capacity and byte rate, then has the caller's function cut each part,
 * takes the part off the open disc, saves it and closes it. Saving goes through disc library
 * functions looked up by name. Once cutting has begun, the project saved at the start is loaded
 * again at the end, also after a failed part.
 */
#include "disc/discmaker/MultiDisc.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/discmaker/DiscSizes.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/WinTypes.h"

namespace jx::disc {

namespace {

using namespace jx::discmaker;

constexpr int64_t kMiB = 1024 * 1024;
constexpr int32_t kDvdFormatCode = 27;
constexpr int64_t kDvdCapacityMiB = 4400, kCdCapacityMiB = 650, kKeptFreeMiB = 70;

// The samples of one part: the whole seconds that the disc's bytes hold at
// the rates with the estimate's overhead, at the movie's rate.
int64_t MdPartSamples(int64_t capacity, int64_t bytesPerSecond, const ProjektInfo* movie) {
  const int64_t rate = movie->pi_Periods > 0 ? movie->pi_Periods : 44100;
  // The fraction of a second is dropped, so rounding never makes a part too long: 100.9 seconds at
  // a rate of 44100 give 100 * 44100 = 4410000 samples.
  const auto seconds = static_cast<int64_t>(static_cast<double>(capacity) / (bytesPerSecond * kDiscOverheadFactor));
  return seconds * rate;
}

// The part as a disc project of its own beside the one open, which stays:
// its movie saved under the part's name, then the disc project; the part's
// disc is let go again.
bool MdSavePart(ProjektInfo* part, const std::string& name, const std::string& folder) {
  SetProjektFileName(part, (name + ".LRF").c_str());
  std::snprintf(part->pi_DirName, sizeof part->pi_DirName, "%s", folder.c_str());
  SetHasProjektFile(part, true);
  auto create = DiscExport<CreateVideoDiscFn>("CreateVideoDisc");
  auto add = DiscExport<AddMovieToDiscFn>("AddMovieToDisc");
  auto save = DiscExport<SaveVideoDiscFn>("SaveVideoDisc");
  if (!create || !add || !save) return false;
  DiscDescription description{};
  description.cbSize = kDiscDescriptionSize;
  if (auto get = DiscExport<GetVideoDiscPropFn>("GetVideoDiscProp")) {
    DiscDescription open{};
    open.cbSize = kDiscDescriptionSize;
    if (get(GetDiscHandle(GetDiscProjekt()), &open) == 0) description = open;
  }
  // A successful query has replaced the whole description, so the fields that belong to the part
  // are set after it.
  description.cbSize = kDiscDescriptionSize;
  description.leftObject = 0;
  std::snprintf(description.name, sizeof description.name, "%s", name.c_str());
  const DiscHandle handle = create(&description);
  if (!handle) return false;
  if (auto type = DiscExport<SetDiscTypeFn>("SetDiscType")) type(handle, DiscState().discType);
  // Both calls answer 0 for success, and nothing is saved when the movie could not be added.
  const bool saved = add(handle, part) == 0 && save(handle, (folder + name + ".DIP").c_str()) == 0;
  if (auto drop = DiscExport<DeleteVideoDiscFn>("DeleteVideoDisc")) drop(handle, &description);
  return saved;
}

}  // namespace

void MultiDiscNames(std::string* base, std::string* folder) {
  ProjektInfo* disc = GetDiscProjekt();
  if (base) *base = (disc ? std::filesystem::path(disc->pi_FileName).stem().string() : std::string()) + "_disc";
  if (folder) {
    char buffer[MAX_PATH] = {};
    GetProgramFolder(kFolderMovie, nullptr, buffer, sizeof buffer, 0);
    *folder = buffer;
    // Without a project folder the parts go beside the disc project, never
    // into whatever folder the program runs in.
    if (folder->empty() && disc) *folder = GetDiscProjektFolder(disc);
    // An empty folder stays empty, as a lone slash would name the root directory.
    if (!folder->empty() && folder->back() != '/') *folder += '/';
  }
}

int32_t SplitDiscProjektForMultiDisc(int32_t formatCode, int32_t capacityMiB, CutMovieSpanFn cut) {
  ProjektInfo* disc = GetDiscProjekt();
  if (!disc || !IsDiscMakerLoaded() || !cut) return 0;
  char saved[MAX_PATH] = {};
  if (SaveDiscProjekt(disc, false, saved) != 1 || !saved[0]) return 0;
  const std::string reopen = saved;
  ProjektInfo* movie = shell::GetActiveProjekt();
  int64_t bytesPerSecond = -1;
  // A DVD without a given capacity has (4400 - 70) * 1048576 = 4540334080 bytes to fill; a given
  // capacity of 1 to 70 MiB leaves nothing and ends the split below.
  const int64_t capacity =
      ((capacityMiB > 0 ? capacityMiB : formatCode == kDvdFormatCode ? kDvdCapacityMiB : kCdCapacityMiB) -
       kKeptFreeMiB) * kMiB;
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || capacity <= 0 || !GetDiscBytesPerSecond(&bytesPerSecond) ||
      bytesPerSecond <= 0) {
    DiscLog("DiskMaker: no split of the disc project (movie %p, capacity %lld, rate %lld)", static_cast<void*>(movie),
            static_cast<long long>(capacity), static_cast<long long>(bytesPerSecond));
    return 0;
  }
  const int64_t end = GetEndOfLastObject(movie, false);
  const int64_t step = MdPartSamples(capacity, bytesPerSecond, movie);
  // A step of 0 would keep the loop below from advancing, and a movie no longer than one step
  // needs no split.
  if (step <= 0 || end <= step) return 0;
  std::string base, folder;
  MultiDiscNames(&base, &folder);
  int32_t parts = 0;
  // With an end of 1000 and a step of 400 the spans are 0 to 400, 400 to 800 and 800 to 1000.
  for (int64_t from = 0; from < end; from += step) {
    const int64_t to = std::min(end, from + step);
    ProjektInfo* part = cut(movie, static_cast<int32_t>(from), static_cast<int32_t>(to));
    if (!part) break;
    // The part belongs to its own disc project, not to the one open.
    RemoveMovieFromVideoDisc(part);
    const std::string name = base + std::to_string(parts + 1);
    const bool done = MdSavePart(part, name, folder);
    // The part is closed before the result is looked at, so a failed save does not leave it open;
    // parts written earlier stay and are counted.
    shell::CloseProjekt(part);
    if (!done) {
      DiscLog("DiskMaker: the part %s of the disc project could not be saved", name.c_str());
      break;
    }
    ++parts;
  }
  SetProjektChangeCount(disc, 0);
  LoadDiscProjekt(false, reopen.c_str(), 0, nullptr, nullptr);
  return parts;
}

}  // namespace jx::disc
