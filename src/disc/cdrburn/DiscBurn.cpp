#include "disc/cdrburn/DiscBurn.h"

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "disc/cdrburn/BurnContent.h"
#include "disc/cdrburn/Burner.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "model/records/Lookups.h"
#include "outside/discmaker/DiscMakerApi.h"

namespace jx::disc {

namespace {

namespace fs = std::filesystem;


// The DVD folder of the last burn, made by this program; it goes before the
// next one is authored.
std::string& LastVideoFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

std::string DefaultDiscImagePath() { return ProgramTempFolder() + "/DiscImage.iso"; }

bool BurnDiscProjektToImage(const char* imagePath) {
  ProjektInfo* disc = GetDiscProjekt();
  auto author = DiscExport<AuthorVideoDiscFn>("AuthorVideoDisc");
  if (!disc || !author || !GetDiscHandle(disc)) return false;
  const std::string image = imagePath && *imagePath ? std::string(imagePath) : DefaultDiscImagePath();
  if (!IsBurnerText(image) || image[0] != '/') {
    std::string message = GetResStringOrDefault(kRefusedBurnTextString, "%s");
    const size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, image);
    ShowMessage(message.c_str());
    return false;
  }
  const uint32_t type = GetCurrentDiscType();
  // The library writes the image of a VCD, an SVCD and a WMV HD data disc itself.
  if (type == discmaker::kDiscVcd || type == discmaker::kDiscSvcd || type == discmaker::kDiscWmvHd)
    return author(GetDiscHandle(disc), image.c_str()) == 0;

  // The picture discs: the disc's movies' pictures as JPEG files, burned as a data image.
  if (type == discmaker::kDiscTvJpeg || type == discmaker::kDiscPcJpeg) {
    auto get = DiscExport<GetDiscMoviesFn>("GetDiscMovies");
    const int32_t count = get ? get(GetDiscHandle(disc), nullptr, 0) : -1;
    if (count <= 0) return false;
    std::vector<void*> found(static_cast<size_t>(count));
    get(GetDiscHandle(disc), found.data(), count);
    std::vector<ProjektInfo*> movies;
    for (void* movie : found)
      if (IsLoadedProjekt(movie)) movies.push_back(static_cast<ProjektInfo*>(movie));
    return !movies.empty() && BurnPictureDiscOf(movies, image);
  }

  std::error_code ec;
  if (!LastVideoFolder().empty()) fs::remove_all(LastVideoFolder(), ec);
  LastVideoFolder().clear();
  std::string pattern = ProgramTempFolder() + "/jx-disc-XXXXXX";
  std::vector<char> made(pattern.begin(), pattern.end());
  made.push_back(0);
  if (!mkdtemp(made.data())) return false;
  LastVideoFolder() = made.data();
  const std::string folder = LastVideoFolder() + "/DVD";
  if (author(GetDiscHandle(disc), folder.c_str()) != 0) return false;
  BurnFileList list;
  list.AddBack(folder.c_str());
  std::vector<std::string> switches;
  AppendBurnerSwitches(switches, kBurnVip);
  switches.push_back("/image=" + image);
  return RunBurnerProgram(&list, switches, 0);
}

}  // namespace jx::disc
