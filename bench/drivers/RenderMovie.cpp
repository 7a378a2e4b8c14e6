// A movie rendered as a whole process, the way the program's own renders
// pull their frames: the movie file loaded with its media projects (the
// import's readers and the frame caches in the path), each frame of the
// movie rendered through the render entry at the size asked and written as
// BGR24 rows to standard output. The benchmarks start it beside other
// programs doing the same work on the same files.
//
//   jx_render_movie make CLIP_A CLIP_B MOVIE.LRF
//       CLIP_B after CLIP_A on one track, cross-fading over one second,
//       saved as the movie file MOVIE
//   jx_render_movie render MOVIE FRAMES WIDTH HEIGHT
//       frames 0 .. FRAMES-1 at WIDTH × HEIGHT to standard output
//
// Exits with 0 when every step worked; a message on standard error says
// what did not.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "model/insert/AddFile.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/Presenter.h"
#include "platform/win/Profile.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "videofx/transitions/TransitionInfo.h"

namespace {

constexpr int32_t kRate = 48000;

int Fail(const std::string& what) {
  std::fprintf(stderr, "jx_render_movie: %s\n", what.c_str());
  return 1;
}

bool WriteAll(const unsigned char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes, length);
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

int Make(const char* first, const char* second, const char* path) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 1;
  params.npp_FileName = "movie.vip";
  params.npp_DirName = "";
  params.npp_Sample.sp_Length = kRate;
  ProjektInfo* movie = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  if (!movie) return Fail("no movie could be made");
  movie->pi_Periods = kRate;
  PlayListEntry* a = AddFileToArrangement(first, first, 0, 0, movie, 2, true, 0, ADD_QUIET | ADD_NO_REDRAW, -1);
  if (!a) return Fail(std::string("cannot add ") + first);
  PlayListEntry* b =
      AddFileToArrangement(second, second, 0, a->ple_EndZeit, movie, 2, true, 0, ADD_QUIET | ADD_NO_REDRAW, -1);
  if (!b) return Fail(std::string("cannot add ") + second);
  if (b == a) return Fail("the second clip did not become an object of its own");
  // A one-second crossfade after the first clip, as its object menu makes it.
  WriteProgramIniInt("Video Settings", "PreviewTransitions", 0);
  CTransitionInfo fade;
  if (!fade.SetStandardType(1)) return Fail("no crossfade");
  if (!SetObjectTransition(movie, a, &fade, false) || !SetObjectTransitionLength(movie, a, kRate, false) ||
      a->ple_EndZeit - b->ple_StartZeit != kRate)
    return Fail("the crossfade could not be set (objects " + std::to_string(a->ple_StartZeit) + "-" +
                std::to_string(a->ple_EndZeit) + " and " + std::to_string(b->ple_StartZeit) + "-" +
                std::to_string(b->ple_EndZeit) + ")");
  const std::filesystem::path target = std::filesystem::absolute(path);
  std::snprintf(movie->pi_DirName, kProjektPathSize, "%s/", target.parent_path().c_str());
  std::snprintf(movie->pi_FileName, kProjektPathSize, "%s", target.filename().c_str());
  if (!SaveVirtualProject(movie, kSaveMovieProjectReferences)) return Fail(std::string("cannot save ") + path);
  return 0;
}

int Render(const char* path, int frames, int width, int height) {
  ProjektInfo* movie = LoadProjectFile(path, kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, nullptr);
  if (!movie) return Fail(std::string("cannot load ") + path);
  CGraphicBuffers buffers;
  buffers.CheckBuffersSize(width, height, __FILE__, __LINE__);
  const RECT rect{0, 0, width, height};
  const double frameRate = movie->pi_FrameRate > 0 ? movie->pi_FrameRate : 25.0;
  const double samplesPerFrame = movie->pi_Periods / frameRate;
  const double aspect = static_cast<double>(width) / height;
  for (int n = 0; n < frames; ++n) {
    const int32_t position = static_cast<int32_t>(n * samplesPerFrame + 0.5);
    BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie, position, nullptr, &rect, {width, height}, aspect,
                                                             &buffers, DRBAA_OFFLINE);
    if (!frame) return Fail("frame " + std::to_string(n) + " was not rendered");
    // Rows bottom-up as the frame holds them, packed without padding: the
    // bytes a raw BGR24 writer gets.
    const BYTE* bits = GetLpbiPixels(frame);
    const size_t row = static_cast<size_t>(width) * 3;
    const size_t stride = (row + 3) & ~static_cast<size_t>(3);
    for (int y = height - 1; y >= 0; --y)
      if (!WriteAll(bits + static_cast<size_t>(y) * stride, row)) return Fail("standard output refused the frames");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool make = argc == 5 && std::strcmp(argv[1], "make") == 0;
  const bool render = argc == 6 && std::strcmp(argv[1], "render") == 0;
  if (!make && !render) {
    std::fprintf(stderr,
                 "usage: %s make CLIP_A CLIP_B MOVIE.LRF\n"
                 "       %s render MOVIE FRAMES WIDTH HEIGHT\n",
                 argv[0], argv[0]);
    return 2;
  }
  if (InitProgramBase() != 1) return Fail("the program base could not be made");
  JxUsePresenter(JxPresenterKind::Null);
  InstallServices();
  const int result = make ? Make(argv[2], argv[3], argv[4])
                          : Render(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  std::fflush(stdout);
  // The process ends here: what the movie holds goes with it.
  std::_Exit(result);
}
