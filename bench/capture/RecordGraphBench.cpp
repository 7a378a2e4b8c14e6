// 250 pictures of 720 x 576 YUY2 recorded into MPEG-2 (the DVD preset of the
// MPEG export module, 6 Mbit/s): through the record graph's smart tee,
// video statistics filter and writer filter into the capture export proxy;
// beside the proxy called directly with the same pictures (the anchor: the
// graph's own cost is the difference) and beside ffmpeg encoding the same
// raw pictures with mpeg2video at the same bit rate (what a user would run).
// The graph run also counts the allocations made while a picture passes the
// tee, the statistics filter and the writer (an exporter that keeps nothing
// stands at the end there): allocs_per_frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "../BenchProgram.h"
#include "BenchAllocations.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "capture/filters/CaptureExportProxy.h"
#include "capture/filters/CaptureWriter.h"
#include "export/vidx/ModulePool.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/media/dshow/GraphKitClasses.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr int kFrames = 250;
// YUY2 packs two pixels into four bytes, so a picture is 720 * 576 * 2 = 829440 bytes.
constexpr LONG kFrameBytes = kWidth * kHeight * 2;
// Goes to ffmpeg alone. The MPEG module's rate comes from its preset, so a change here does not
// reach the other two runs.
constexpr DWORD kBitrate = 6000000;

struct BenchFolder {
  BenchFolder() : path(std::filesystem::temp_directory_path() / ("jx-record-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
  }
  // The error_code overload reports a failed removal through ec, so it does not throw out of a
  // destructor.
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

const std::filesystem::path& Folder() {
  // Made at the first call and destroyed at process exit, so the output files stay on disk until
  // then.
  static const BenchFolder folder;
  return folder.path;
}

// Moving bars: every picture differs, as a camera's do.
const std::vector<BYTE>& Pictures() {
  // Built once and kept: 829440 * 250 bytes, about 207 MB. The benchmarks first ask for it before
  // their timed loops, so building it is not measured.
  static const std::vector<BYTE> pictures = [] {
    std::vector<BYTE> all(static_cast<size_t>(kFrameBytes) * kFrames);
    for (int f = 0; f < kFrames; ++f) {
      BYTE* p = all.data() + static_cast<size_t>(f) * kFrameBytes;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; x += 2, p += 4) {
          // Eight bars of 90 pixels fill the width and move 4 pixels left a picture: at x = 88
          // picture 0 gives 88 / 90 = bar 0, picture 1 gives 92 / 90 = bar 1.
          const int bar = ((x + 4 * f) / 90) % 8;
          // Byte order is Y, U, Y, V. The brightest value is 40 + 7 * 25 + 15 = 230, so the casts
          // to BYTE do not wrap.
          p[0] = static_cast<BYTE>(40 + bar * 25 + (y & 15));
          p[1] = static_cast<BYTE>(128 + (bar & 1 ? 60 : -60));
          p[2] = static_cast<BYTE>(40 + bar * 25 + (x & 15));
          p[3] = static_cast<BYTE>(128 + (bar & 2 ? 50 : -50));
        }
    }
    return all;
  }();
  return pictures;
}

JxMediaType PictureType() {
  JxMediaType type(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo);
  VIDEOINFOHEADER info{};
  // In units of 100 ns: 400000 is 40 ms, or 25 pictures a second. Push steps its time stamps by
  // the same amount.
  info.AvgTimePerFrame = 400000;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 16;
  info.bmiHeader.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
  info.bmiHeader.biSizeImage = kFrameBytes;
  type.SetFormat(&info, sizeof info);
  type.Get().lSampleSize = kFrameBytes;
  return type;
}

// Describes the same picture as PictureType, for the exporter's InitWriter. Keep the two in step,
// since the graph run opens the file with this one and sends pictures of the other.
BITMAPINFOHEADER PictureHeader() {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = kWidth;
  header.biHeight = kHeight;
  header.biPlanes = 1;
  header.biBitCount = 16;
  header.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
  header.biSizeImage = kFrameBytes;
  return header;
}

// The device: one output pin that the benchmark pushes pictures through.
class PushSource : public CJxBaseFilter {
 public:
  PushSource() : CJxBaseFilter(GUID_NULL) {
    pin_ = AddPin(PINDIR_OUTPUT, u"Capture");
    pin_->AddMediaType(PictureType());
  }
  CJxPin* pin_;
};

// An exporter that takes every picture and keeps nothing.
class NullExport : public IJXVideoExport {
 public:
  // The comma expression clears the caller's pointer before refusing, so a failed query leaves
  // null behind.
  HRESULT QueryInterface(REFIID, void** object) override { return (*object = nullptr), E_NOINTERFACE; }
  // The counts are fixed because the object is a local variable of BM_RecordGraphIntoMpeg, and
  // Release must not delete it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo*, DWORD) override { return S_OK; }
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT EndWriting() override { return S_OK; }
  HRESULT WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD* written, DWORD) override {
    if (written) *written = kFrameBytes;
    return S_OK;
  }
  HRESULT WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return S_OK; }
  HRESULT PreviewResult() override { return S_OK; }
};

// The MPEG module at the DVD preset behind the proxy, video only.
IJXVideoExport* DvdExporter() {
  // Null when there is no module, which both callers turn into a skipped benchmark. Otherwise the
  // caller owns the returned proxy and releases it once per iteration.
  IJXVideoExport* module = CreateJxMcMpegExporter();
  if (!module) return nullptr;
  IJXVideoExport* proxy = CreateCaptureExportProxy(module);
  module->Release();
  JxComPtr<IJXStatus> status;
  if (SUCCEEDED(proxy->QueryInterface(IID_IJXStatus, status.ReceiveVoid())))
    status->SetStatusData(nullptr, 0, 0, 0x100000 | 46);
  return proxy;
}

// One chain, source to tee to statistics to writer, connected once and used for every pass. Only
// the exporter behind the writer is changed, through control. Push needs a Build that returned
// true.
struct Graph {
  JxComPtr<IGraphBuilder> graph;
  JxComPtr<IBaseFilter> tee, statistics, writer;
  JxComPtr<IJXCaptureWriterControl> control;
  PushSource* source = nullptr;
  bool Build() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The classes must be registered before the calls below look them up by class id.
    JxRegisterGraphKitClasses();
    JxRegisterStatisticsClasses();
    JxRegisterCaptureWriterClass();
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                graph.ReceiveVoid())))
      return false;
    source = new PushSource();
    graph->AddFilter(source, u"Device");
    CreateAndAddFilter(graph.Get(), CLSID_SmartTee, tee.Receive(), u"SmartTee Video");
    CreateAndAddFilter(graph.Get(), CLSID_JXStatisticsAvi, statistics.Receive(), u"Statistics AVI");
    CreateAndAddFilter(graph.Get(), CLSID_JXCaptureWriter, writer.Receive(), u"DSCapture",
                       reinterpret_cast<void**>(control.Receive()), IID_IJXCaptureWriterControl);
    // The results of the calls above are not looked at; a pointer still null shows the failure.
    // The destructor tests its pointers too, so a half-built graph can be dropped.
    if (!tee || !statistics || !control) return false;
    return SUCCEEDED(ConnectFilters(graph.Get(), source, tee.Get(), nullptr, TRUE)) &&
           SUCCEEDED(ConnectFilters(graph.Get(), tee.Get(), statistics.Get(), nullptr, TRUE)) &&
           SUCCEEDED(ConnectFilters(graph.Get(), statistics.Get(), writer.Get(), nullptr, TRUE));
  }
  ~Graph() {
    // Runs before the smart pointers let go of the filters, so the writer still exists when it is
    // told to drop its exporter.
    if (control) control->SetExporter(nullptr);
    if (source) source->Release();
  }
};

// Pushes the pictures through the running graph; the allocations counted
// meanwhile, when asked.
int64_t Push(Graph& g, bool count) {
  JxComPtr<IMediaControl> media;
  g.graph->QueryInterface(IID_IMediaControl, media.ReceiveVoid());
  media->Run();
  JxComPtr<IMediaSample> sample;
  // One sample serves all pictures, so the source makes no allocation per picture that would enter
  // the count. Attach takes over the reference from new.
  sample.Attach(new CJxMediaSample(kFrameBytes));
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const std::vector<BYTE>& pictures = Pictures();
  benchalloc::allocations = 0;
  // Switched on only after the graph runs and the sample and pictures exist, and off again before
  // Stop, so starting and stopping stay out of the count.
  benchalloc::counting = count;
  for (int f = 0; f < kFrames; ++f) {
    std::memcpy(data, pictures.data() + static_cast<size_t>(f) * kFrameBytes, kFrameBytes);
    sample->SetActualDataLength(kFrameBytes);
    // Each picture starts where the one before ended: picture 3 runs from 1200000 to 1600000.
    REFERENCE_TIME start = f * 400000LL, end = start + 400000;
    sample->SetTime(&start, &end);
    g.source->pin_->Deliver(sample.Get());
  }
  benchalloc::counting = false;
  media->Stop();
  return benchalloc::allocations.load();
}

void BM_RecordGraphIntoMpeg(benchmark::State& state) {
  Graph g;
  if (!g.Build()) return state.SkipWithError("the graph did not connect");
  const BITMAPINFOHEADER header = PictureHeader();
  const std::string out = (Folder() / "graph.mpg").string();
  NullExport null;
  g.control->SetExporter(&null);
  // Counted once, outside the timed loop and with NullExport at the end, so the encoder's own
  // allocations do not show. A count of 500 would give 2 per frame.
  const int64_t allocations = Push(g, true);
  for (auto _ : state) {
    // Making the exporter, opening the file and closing it are all timed here.
    // BM_ProxyCalledDirectly times the same steps, so they cancel out in the difference.
    IJXVideoExport* exporter = DvdExporter();
    if (!exporter) return state.SkipWithError("no MPEG export module");
    if (FAILED(exporter->InitWriter(out.c_str(), &header, 0, nullptr, 0))) return state.SkipWithError("no file");
    // The order matters: the writer gets the exporter only once its file is open, and loses it
    // after the graph has stopped but before EndWriting, so no picture meets a closed file.
    g.control->SetExporter(exporter);
    Push(g, false);
    g.control->SetExporter(nullptr);
    exporter->EndWriting();
    exporter->Release();
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kFrames;
  state.counters["frames"] = kFrames;
}

void BM_ProxyCalledDirectly(benchmark::State& state) {
  const BITMAPINFOHEADER header = PictureHeader();
  const std::string out = (Folder() / "direct.mpg").string();
  // A packed bitmap, the header directly followed by the pixels. The header is copied once and
  // only the pixels change per picture.
  std::vector<BYTE> frame(sizeof header + kFrameBytes);
  std::memcpy(frame.data(), &header, sizeof header);
  const std::vector<BYTE>& pictures = Pictures();
  for (auto _ : state) {
    IJXVideoExport* exporter = DvdExporter();
    if (!exporter) return state.SkipWithError("no MPEG export module");
    if (FAILED(exporter->InitWriter(out.c_str(), &header, 0, nullptr, 0))) return state.SkipWithError("no file");
    for (int f = 0; f < kFrames; ++f) {
      // Matches the copy that Push makes into its sample, so both runs pay for one copy a picture.
      std::memcpy(frame.data() + sizeof header, pictures.data() + static_cast<size_t>(f) * kFrameBytes, kFrameBytes);
      DWORD written = 0;
      exporter->WriteVideoFrame(EXPORT_UNIT_FRAMES, f, reinterpret_cast<const BITMAPINFOHEADER*>(frame.data()),
                                &written, 0);
    }
    exporter->EndWriting();
    exporter->Release();
  }
  state.counters["frames"] = kFrames;
}

void BM_FfmpegMpeg2video(benchmark::State& state) {
  const std::string raw = (Folder() / "pictures.yuv").string();
  // The temporary stream closes at the end of this statement, so the file is complete before
  // ffmpeg reads it. Writing it is not timed.
  std::ofstream(raw, std::ios::binary)
      .write(reinterpret_cast<const char*>(Pictures().data()), static_cast<std::streamsize>(Pictures().size()));
  const std::string out = (Folder() / "ffmpeg.mpg").string();
  const double before = BenchChildCpuSeconds();
  for (auto _ : state) {
    // Raw video carries no header, so format, size and rate must stand before -i, where they apply
    // to the input. yuyv422 is ffmpeg's name for the YUY2 byte order.
    const int result = RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo",
                                        "-pix_fmt", "yuyv422", "-s", "720x576", "-r", "25", "-i", raw, "-c:v",
                                        "mpeg2video", "-b:v", std::to_string(kBitrate), "-f", "vob", out},
                                       true);
    if (result != 0) return state.SkipWithError(result < 0 ? "ffmpeg not found" : "ffmpeg failed");
  }
  // CPU seconds of the child processes, averaged in milliseconds: 3 s over 2 iterations gives
  // 1500. The max keeps the divisor from being zero.
  state.counters["ffmpeg_cpu_ms"] =
      1000.0 * (BenchChildCpuSeconds() - before) / std::max<int64_t>(1, state.iterations());
  state.counters["frames"] = kFrames;
}

BENCHMARK(BM_RecordGraphIntoMpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ProxyCalledDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Wall time is what counts here, as the encoding happens in a child process whose work this
// process's CPU time would miss.
BENCHMARK(BM_FfmpegMpeg2video)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
