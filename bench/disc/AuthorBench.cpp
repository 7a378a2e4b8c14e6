// The disc maker library's own cost of authoring a two-movie DVD folder from
// movies already converted, beside dvdauthor run by hand on the same files
// with the same description (a video manager without a menu and one title set
// a movie). The library is the program folder's, loaded here with a callback
// table whose conversion hands over the prepared MPEG file (a symbolic link)
// instead of encoding, so that what is timed is the library's description,
// its tool run and its clean-up. Imaging the folder is timed in BurnBench.
#include "../BenchProgram.h"
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/Folders.h"

namespace {

namespace fs = std::filesystem;
using namespace jx::discmaker;

fs::path Folder() {
  static const fs::path folder = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path path = base / "jxstudio-authorbench";
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

// Two 20-second PAL DVD streams, made once; empty when ffmpeg is missing.
const std::vector<std::string>& Titles() {
  static const std::vector<std::string> titles = [] {
    std::vector<std::string> made;
    const char* sources[] = {"testsrc2", "smptebars"};
    for (int i = 0; i < 2; ++i) {
      const std::string mpg = (Folder() / ("movie" + std::to_string(i + 1) + ".mpg")).string();
      if (!fs::exists(mpg) &&
          RunBenchProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                           std::string(sources[i]) + "=size=720x576:rate=25:duration=20", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=48000:duration=20", "-target", "pal-dvd", mpg},
                          true) != 0)
        return std::vector<std::string>{};
      made.push_back(mpg);
    }
    return made;
  }();
  return titles;
}

// The "movies" handed to the library are indices into Titles().
int g_movieIds[2] = {0, 1};

int32_t HandOverTitle(void* movie, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                      ConvertInfo* info, ContentFormat*, ProgressFunction, void*, MessageFunction) {
  const std::string& source = Titles()[*static_cast<int*>(movie)];
  if (info->sizeQuery) {
    info->size = static_cast<int64_t>(fs::file_size(source));
    info->sizeValid = 1;
    return kCbDone;
  }
  std::error_code ec;
  fs::create_symlink(source, info->targetPath, ec);
  return ec ? kCbFailed : kCbDone;
}

int32_t NoChapter(void*, int32_t, ChapterInfo*) { return 1; }

struct Library {
  void* handle = nullptr;
  CallbackTable table{};
  template <class Fn>
  Fn Get(const char* name) const {
    return handle ? reinterpret_cast<Fn>(dlsym(handle, name)) : nullptr;
  }
};

// The program folder's library with the handing-over table; null when it is missing.
const Library* TheLibrary() {
  static const Library* library = []() -> const Library* {
    auto* l = new Library;
    const std::string path = JxProgramDir() + "/vorivedi.so";
    l->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!l->handle) return nullptr;
    l->table.cbSize = kCallbackTableSize;
    l->table.slot[kSlotConvertMovie] = reinterpret_cast<void*>(&HandOverTitle);
    l->table.slot[kSlotGetChapterInfo] = reinterpret_cast<void*>(&NoChapter);
    const InitRecord init{kInitRecordSize, &l->table, nullptr, kDiscMakerText, 0, kInitFlags};
    auto start = l->Get<InitDMDLLFn>("InitDMDLL");
    if (!start || start(&init) != 0) return nullptr;
    const std::string work = (Folder() / "work").string();
    fs::create_directories(work);
    if (auto temp = l->Get<SetTempDirFn>("SetTempDir")) temp(work.c_str());
    return l;
  }();
  return library;
}

void BM_LibraryAuthorsTheDvdFolder(benchmark::State& state) {
  const Library* library = TheLibrary();
  if (Titles().empty() || !library) {
    state.SkipWithError(Titles().empty() ? "ffmpeg is missing" : "the disc maker library is missing");
    return;
  }
  DiscDescription description{};
  description.cbSize = kDiscDescriptionSize;
  const DiscHandle disc = library->Get<CreateVideoDiscFn>("CreateVideoDisc")(&description);
  auto add = library->Get<AddMovieToDiscFn>("AddMovieToDisc");
  for (int& id : g_movieIds) add(disc, &id);
  auto author = library->Get<AuthorVideoDiscFn>("AuthorVideoDisc");
  const fs::path dvd = Folder() / "library-dvd";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dvd);
    state.ResumeTiming();
    if (author(disc, dvd.c_str()) != 0) {
      state.SkipWithError("the library failed to author the disc");
      break;
    }
  }
  library->Get<DeleteVideoDiscFn>("DeleteVideoDisc")(disc, &description);
}

void BM_DvdauthorByHand(benchmark::State& state) {
  if (Titles().empty()) {
    state.SkipWithError("ffmpeg is missing");
    return;
  }
  const fs::path dvd = Folder() / "hand-dvd";
  const std::string xml = (Folder() / "hand.xml").string();
  std::string text = "<dvdauthor dest=\"" + dvd.string() + "\">\n <vmgm />\n";
  for (const std::string& title : Titles())
    text += " <titleset>\n  <titles>\n   <video format=\"pal\" />\n   <pgc>\n    <vob file=\"" + title +
            "\" />\n   </pgc>\n  </titles>\n </titleset>\n";
  text += "</dvdauthor>\n";
  FILE* f = std::fopen(xml.c_str(), "w");
  if (!f) {
    state.SkipWithError("the description cannot be written");
    return;
  }
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  setenv("VIDEO_FORMAT", "PAL", 1);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dvd);
    state.ResumeTiming();
    if (RunBenchProgram({"dvdauthor", "-x", xml}, true) != 0) {
      state.SkipWithError("dvdauthor failed");
      break;
    }
  }
}

}  // namespace

BENCHMARK(BM_LibraryAuthorsTheDvdFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DvdauthorByHand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
