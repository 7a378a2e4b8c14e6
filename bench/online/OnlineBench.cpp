// The download client and the package extraction beside what a user would
// use instead, in the same run: 200 MB from the local server through
// CKorvaHttpTransfer against "curl -s -o" of the same address, a 100 MB
// package extracted through the zip layer against "unzip -q", and a content
// library page of 1,000 items read into the result list's items against
// "xmllint --xpath" picking the same names out of the same recorded answer.

#include "../BenchProgram.h"

#include "core/files/InfoZip.h"
#include "online/contentlib/ContentLibrary.h"
#include "online/http/KorvaHttpTransfer.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The shift makes this 209,715,200 bytes. The same constant sizes the served body and the
// throughput figures, so both download rows stay comparable when it changes.
constexpr long long kDownloadBytes = 200LL << 20;
constexpr size_t kPackageBytes = 100u << 20;

// The folder is made on the first call and then reused. The process ID in its name keeps two runs
// at the same time from overwriting each other's files.
fs::path Scratch() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("jx-online-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The tests' local server answering the routes of a scenario (JSON).
class Server {
 public:
  // Writes the scenario file, starts the Python server on it and waits until the child reports its
  // port on standard output. When the pipe cannot be made, no child is started and the port stays
  // 0.
  explicit Server(const std::string& name, const std::string& routes) {
    fs::path scenario = Scratch() / (name + ".json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the child can open it.
    std::ofstream(scenario) << "{\"routes\": " << routes << "}";
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<std::string> args = {"python3", JX_ONLINE_SERVER, scenario.string(), (Scratch() / (name + ".log")).string()};
    // These pointers refer into the strings of args, which must stay unchanged until the spawn
    // call has returned.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, a child that exits early gives end of file
    // at once instead of using up the 20 second wait.
    close(fds[1]);
    char buffer[32] = {};
    pollfd p{fds[0], POLLIN, 0};
    // At most 31 bytes are read, so the zeroed buffer keeps a terminator for atoi. A timeout or an
    // empty read leaves the port at 0.
    if (poll(&p, 1, 20000) > 0 && read(fds[0], buffer, sizeof buffer - 1) > 0) port_ = std::atoi(buffer);
    close(fds[0]);
  }
  ~Server() {
    // The guard matters because kill with -1 would signal every process this user may signal.
    // Waiting afterwards reaps the child.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string Url(const char* path = "/big") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// One generated body of kDownloadBytes.
Server& TheServer() {
  static Server server("download", "[{\"path\": \"/big\", \"repeat\": [65, " + std::to_string(kDownloadBytes) + "]}]");
  return server;
}

void BM_DownloadKorvaHttpTransfer(benchmark::State& state) {
  const std::string target = (Scratch() / "dl.bin").string();
  // Starts the server before the loop, so that Python's start-up is not counted in the first
  // iteration.
  TheServer();
  for (auto _ : state) {
    fs::remove(target);
    CKorvaHttpTransfer transfer;
    transfer.m_bInteractive = FALSE;
    if (!transfer.Download(TheServer().Url().c_str(), 0, target.c_str(), 0)) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(state.iterations() * kDownloadBytes);
}
// Wall time is needed because the body is produced in another process, whose work this process's
// CPU time would not show.
BENCHMARK(BM_DownloadKorvaHttpTransfer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DownloadCurlProgram(benchmark::State& state) {
  const std::string target = (Scratch() / "curl.bin").string();
  TheServer();
  for (auto _ : state) {
    if (RunBenchProgram({"curl", "-s", "-o", target, TheServer().Url()}) != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(state.iterations() * kDownloadBytes);
}
BENCHMARK(BM_DownloadCurlProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Twenty files of 5 MB of text-like bytes (compressing about 2:1).
const std::string& Package() {
  static std::string path = [] {
    std::string file = (Scratch() / "package.zip").string();
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    std::mt19937 random(7);
    // libzip is given these buffers without copying them (last argument 0) and reads them only in
    // zip_close, so they must outlive the loop. Growth of the vector moves the strings, and bodies
    // of this size keep their heap storage when moved.
    static std::vector<std::string> bodies;
    for (int i = 0; i < 20; ++i) {
      std::string body(kPackageBytes / 20, ' ');
      // Sixteen equally likely letters carry 4 bits in each 8-bit byte, hence the ratio of about
      // 2:1. The fixed seed gives the same package in every run.
      for (char& c : body) c = static_cast<char>('a' + random() % 16);
      bodies.push_back(std::move(body));
      zip_source_t* source = zip_source_buffer(archive, bodies.back().data(), bodies.back().size(), 0);
      zip_file_add(archive, ("media/file" + std::to_string(i) + ".dat").c_str(), source, 0);
    }
    // Compression and writing happen here, so the path is returned only once the archive is on
    // disk.
    zip_close(archive);
    return file;
  }();
  return path;
}

// An empty target folder for the next run, outside the timing.
void EmptyFolder(benchmark::State& state, const fs::path& folder) {
  state.PauseTiming();
  fs::remove_all(folder);
  fs::create_directories(folder);
  state.ResumeTiming();
}

void BM_ExtractPackageZipLayer(benchmark::State& state) {
  const fs::path target = Scratch() / "x1";
  Package();
  for (auto _ : state) {
    EmptyFolder(state, target);
    CInfoZip zip;
    if (!zip.LoadUnzipDll() || !zip.ExtractAll(Package().c_str(), target.c_str())) state.SkipWithError("unzip failed");
  }
  // Counts the unpacked size, 20 × 5,242,880 = 104,857,600 bytes, not the smaller size of the
  // archive.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPackageBytes));
}
BENCHMARK(BM_ExtractPackageZipLayer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExtractPackageUnzipProgram(benchmark::State& state) {
  const fs::path target = Scratch() / "x2";
  Package();
  for (auto _ : state) {
    EmptyFolder(state, target);
    // The -o switch makes unzip overwrite without asking, as a prompt would stall the run.
    if (RunBenchProgram({"unzip", "-q", "-o", Package(), "-d", target.string()}) != 0) state.SkipWithError("unzip failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPackageBytes));
}
BENCHMARK(BM_ExtractPackageUnzipProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A recorded catalogue page of 1,000 items, as a file and served.
const std::string& RecordedPage() {
  static std::string path = [] {
    std::string file = (Scratch() / "page.xml").string();
    std::ofstream out(file);
    out << "<qdl><OCL><NUM_ITEMS total=\"1000\" in_list=\"1000\"/>";
    // The index keeps names and ids distinct: item 7 is "Clip 7" with the ids I7 and D7. The count
    // must match the totals in the header above and the 1000 expected by BM_ContentPageIntoItems.
    for (int i = 0; i < 1000; ++i)
      out << "<ITEM name=\"Clip " << i << "\" description=\"A clip for holiday films number " << i
          << "\" id=\"I" << i << "\"><ICON type=\"video:Holiday\"/><DOWNLOAD href=\"http://x/c" << i
          << ".wmv\" filesize=\"2400000\" formattext=\"WMV\" id=\"D" << i << "\">WMV</DOWNLOAD>"
          << "<PRICE>1,00</PRICE></ITEM>";
    out << "</OCL></qdl>";
    return file;
  }();
  return path;
}

Server& PageServer() {
  // Building the route calls RecordedPage, so the page file exists before the server starts.
  static Server server("page", "[{\"path\": \"/ocl.php\", \"body_file\": \"" + RecordedPage() + "\"}]");
  return server;
}

void BM_ContentPageIntoItems(benchmark::State& state) {
  COnlineContentLibToJxtlc library;
  library.Init(PageServer().Url("/ocl.php"), "UK");
  OclQuery query;
  query.category = "20";
  query.hasCategory = true;
  for (auto _ : state) {
    // A new vector in each iteration makes every pass pay for filling the list from empty.
    std::vector<COclItem> items;
    if (library.RequestContent(&items, query, 1, 1000) != 1000) state.SkipWithError("page not read");
    benchmark::DoNotOptimize(items.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ContentPageIntoItems)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_ContentPageXmllintProgram(benchmark::State& state) {
  for (auto _ : state) {
    if (RunBenchProgram({"xmllint", "--xpath", "//ITEM/@name", RecordedPage()}, true) != 0)
      state.SkipWithError("xmllint failed");
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ContentPageXmllintProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
