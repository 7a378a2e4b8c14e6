#include "disc/cdrburn/DiscBurn.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>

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
#include "disc/discmaker/DiscHostServices.h"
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

// A burn that did not come about says why; false.
bool ImageNotWritten(const std::string& text) {
  DiscLog("DiscMaker: no disc image: %s", text.c_str());
  ShowMessage(text.c_str());
  return false;
}

// What the library's authoring answered, for the user.
bool AuthoringFailed(int32_t code, uint32_t type, const std::string& target) {
  if (code == 2) return ImageNotWritten("Discs of this type cannot be written as an image.");
  if (code == 3) {
    using MissingPackageFn = const char* (*)(uint32_t);
    auto missing = DiscExport<MissingPackageFn>("GetMissingAuthoringPackage");
    const char* package = missing ? missing(type) : nullptr;
    return ImageNotWritten(package ? std::string("This disc type needs the package \"") + package +
                                         "\", which is not installed."
                                   : std::string("A program this disc type needs is not installed."));
  }
  return ImageNotWritten("The disc could not be authored into \"" + target + "\". No image was written.");
}

// The authoring's progress window, fed through the library's progress record:
// the step's text on its line, the share done on its bar; from the user's
// Cancel on every answer is 1, which stops the library's work.
class AuthoringProgress {
 public:
  AuthoringProgress() {
    if (auto open = DiscHostServiceSlot().Get().openProgressWindow) window_ = open("Burn disc project");
  }
  ~AuthoringProgress() {
    auto close = DiscHostServiceSlot().Get().closeProgressWindow;
    if (window_ && close) close(window_);
  }
  AuthoringProgress(const AuthoringProgress&) = delete;
  AuthoringProgress& operator=(const AuthoringProgress&) = delete;

  discmaker::ProgressParms Parms() { return {discmaker::kProgressParmsSize, &OnProgress, &OnMessage, this}; }

 private:
  static int32_t OnProgress(int32_t percent, void* user) {
    auto* self = static_cast<AuthoringProgress*>(user);
    if (self->window_ && !self->cancelled_) {
      self->window_->SetPercent(percent);
      self->cancelled_ = self->window_->Cancelled();
    }
    return self->cancelled_ ? 1 : 0;
  }
  static int32_t OnMessage(const discmaker::ProgressMessage* message, void* user) {
    auto* self = static_cast<AuthoringProgress*>(user);
    if (self->window_ && message && message->text) self->window_->SetText(message->text);
    return 0;
  }

  DiscProgressWindow* window_ = nullptr;
  bool cancelled_ = false;
};

// The library's authoring of the disc into the target, shown in the progress
// window while it runs when the library tells its progress; its answer.
int32_t AuthorDisc(ProjektInfo* disc, const char* target) {
  if (auto author = DiscExport<AuthorVideoDiscWithProgressFn>("AuthorVideoDiscWithProgress")) {
    AuthoringProgress progress;
    const discmaker::ProgressParms parms = progress.Parms();
    return author(GetDiscHandle(disc), target, &parms);
  }
  auto author = DiscExport<AuthorVideoDiscFn>("AuthorVideoDisc");
  return author ? author(GetDiscHandle(disc), target) : 1;
}

// A burn the user cancelled while the disc was authored ends without a word.
bool AuthoringCancelled() {
  DiscLog("DiscMaker: the burn to an image was cancelled");
  return false;
}

// The disc's movies as the library holds them, in disc order; -1 without the export.
int32_t DiscMovieCount(ProjektInfo* disc) {
  auto get = DiscExport<GetDiscMoviesFn>("GetDiscMovies");
  return get ? get(GetDiscHandle(disc), nullptr, 0) : -1;
}

}  // namespace

std::string DefaultDiscImagePath() { return ProgramTempFolder() + "/DiscImage.iso"; }

bool BurnDiscProjektToImage(const char* imagePath) {
  ProjektInfo* disc = GetDiscProjekt();
  if (!disc || !GetDiscHandle(disc)) return false;
  if (!DiscExport<AuthorVideoDiscFn>("AuthorVideoDisc") &&
      !DiscExport<AuthorVideoDiscWithProgressFn>("AuthorVideoDiscWithProgress"))
    return ImageNotWritten("The disc maker library cannot author discs.");
  const std::string image = imagePath && *imagePath ? std::string(imagePath) : DefaultDiscImagePath();
  if (!IsBurnerText(image) || image[0] != '/') {
    std::string message = GetResStringOrDefault(kRefusedBurnTextString, "%s");
    const size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, image);
    ShowMessage(message.c_str());
    return false;
  }
  const uint32_t type = GetCurrentDiscType();
  if (DiscMovieCount(disc) == 0)
    return ImageNotWritten("The disc project holds no movies, so there is nothing to write as an image.");
  // The library writes the image of a VCD, an SVCD and a data disc of Windows
  // Media files (WMV HD, multi-disc) itself.
  if (type == discmaker::kDiscVcd || type == discmaker::kDiscSvcd || type == discmaker::kDiscWmvHd ||
      type == discmaker::kDiscMultiDisc) {
    const int32_t code = AuthorDisc(disc, image.c_str());
    if (code == discmaker::kCbCancelled) return AuthoringCancelled();
    return code == 0 || AuthoringFailed(code, type, image);
  }

  // The picture discs: the disc's movies' pictures as JPEG files, burned as a data image.
  if (type == discmaker::kDiscTvJpeg || type == discmaker::kDiscPcJpeg) {
    auto get = DiscExport<GetDiscMoviesFn>("GetDiscMovies");
    const int32_t count = DiscMovieCount(disc);
    if (count < 0) return ImageNotWritten("The disc maker library cannot list the disc's movies.");
    std::vector<void*> found(static_cast<size_t>(count));
    get(GetDiscHandle(disc), found.data(), count);
    std::vector<ProjektInfo*> movies;
    for (void* movie : found)
      if (IsLoadedProjekt(movie)) movies.push_back(static_cast<ProjektInfo*>(movie));
    if (movies.empty())
      return ImageNotWritten("The disc project holds no movies, so there is nothing to write as an image.");
    return BurnPictureDiscOf(movies, image);
  }

  std::error_code ec;
  if (!LastVideoFolder().empty()) fs::remove_all(LastVideoFolder(), ec);
  LastVideoFolder().clear();
  std::string pattern = ProgramTempFolder() + "/jx-disc-XXXXXX";
  std::vector<char> made(pattern.begin(), pattern.end());
  made.push_back(0);
  if (!mkdtemp(made.data()))
    return ImageNotWritten("No folder for the disc could be made in \"" + ProgramTempFolder() + "\": " +
                           std::strerror(errno) + ".");
  LastVideoFolder() = made.data();
  const std::string folder = LastVideoFolder() + "/DVD";
  if (const int32_t code = AuthorDisc(disc, folder.c_str()); code != 0) {
    if (code != discmaker::kCbCancelled) return AuthoringFailed(code, type, folder);
    // Nothing of the cancelled disc's folder stays.
    fs::remove_all(LastVideoFolder(), ec);
    LastVideoFolder().clear();
    return AuthoringCancelled();
  }
  BurnFileList list;
  list.AddBack(folder.c_str());
  std::vector<std::string> switches;
  AppendBurnerSwitches(switches, kBurnVip);
  switches.push_back("/image=" + image);
  return RunBurnerProgramForImage(&list, switches, image);
}

}  // namespace jx::disc
