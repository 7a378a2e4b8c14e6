// The HDV preview: ten seconds of an HDV camcorder's 1280 x 720 MPEG-2
// transport stream (250 pictures, with its MPEG sound) handed in camcorder
// pieces to the preview decoder, which gives each picture at half size as
// 24-bit RGB and the sound as 48 kHz PCM; beside ffmpeg decoding the same
// stream and scaling it the same way (ffmpeg -i tape.m2t -vf scale=640:360
// -pix_fmt bgr24 -f null -), what a user would run to look at the tape. To
// keep up with a camcorder the decoder needs under 40 ms a picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../BenchFolder.h"
#include "../BenchProgram.h"
#include "capture/filters/MpegDecoders.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

JX_DEFINE_GUID(CLSID_HdvBenchSource, 0x3C1D2E82, 0x5A4B, 0x4F10, 0x8E, 0x21, 0x6B, 0x0A, 0x44, 0x19, 0x72, 0x01);
JX_DEFINE_GUID(CLSID_HdvBenchSink, 0x3C1D2E83, 0x5A4B, 0x4F10, 0x8E, 0x21, 0x6B, 0x0A, 0x44, 0x19, 0x72, 0x01);

constexpr size_t kPiece = 188 * 64;

std::filesystem::path Folder() {
  static const BenchScratchFolder folder("jx-hdv-bench-");
  return folder.Path();
}

const std::filesystem::path& Tape() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = Folder() / "tape.m2t";
    RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc2=size=1280x720:rate=25:duration=10", "-f", "lavfi", "-i",
                     "sine=sample_rate=48000:duration=10", "-c:v", "mpeg2video", "-b:v", "19M", "-c:a", "mp2",
                     "-ac", "2", "-f", "mpegts", p.string()});
    return p;
  }();
  return path;
}

class CBenchSource : public CJxBaseFilter {
 public:
  CBenchSource() : CJxBaseFilter(CLSID_HdvBenchSource) {
    out_ = AddPin(PINDIR_OUTPUT, u"Out");
    out_->AddMediaType(JxMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT));
  }
  void Send(const uint8_t* bytes, size_t size) {
    JxComPtr<IMediaSample> sample;
    sample.Attach(new CJxMediaSample(static_cast<LONG>(size)));
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::memcpy(data, bytes, size);
    sample->SetActualDataLength(static_cast<LONG>(size));
    out_->Deliver(sample.Get());
  }

 private:
  CJxPin* out_ = nullptr;
};

class CCountSink : public CJxBaseFilter {
 public:
  explicit CCountSink(const GUID& major) : CJxBaseFilter(CLSID_HdvBenchSink), major_(major) {
    AddPin(PINDIR_INPUT, u"In");
  }
  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) override { return type.majortype == major_; }
  HRESULT ReceiveSample(CJxPin*, IMediaSample*) override {
    ++received;
    return S_OK;
  }
  int64_t received = 0;

 private:
  GUID major_;
};

void BM_HdvPreviewDecoder(benchmark::State& state) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  JxRegisterMpegDecoderClasses();
  std::ifstream in(Tape(), std::ios::binary);
  const std::vector<uint8_t> stream{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  JxComPtr<IGraphBuilder> graph;
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.ReceiveVoid());
  auto* source = new CBenchSource;
  auto* pictures = new CCountSink(MEDIATYPE_Video);
  auto* sound = new CCountSink(MEDIATYPE_Audio);
  JxComPtr<IBaseFilter> decoder;
  graph->AddFilter(source, u"Tape");
  CreateAndAddFilter(graph.Get(), CLSID_JxHdvPreviewDecoder, decoder.Receive(), u"HDV Decoder");
  graph->AddFilter(pictures, u"Pictures");
  graph->AddFilter(sound, u"Sound");
  JxComPtr<IMediaControl> control;
  if (ConnectFilters(graph.Get(), source, decoder.Get(), nullptr, TRUE) != S_OK ||
      ConnectFilters(graph.Get(), decoder.Get(), pictures, nullptr, TRUE) != S_OK ||
      ConnectFilters(graph.Get(), decoder.Get(), sound, nullptr, TRUE) != S_OK ||
      FAILED(graph.QueryInterface(IID_IMediaControl, &control))) {
    state.SkipWithError("graph");
  } else {
    for (auto _ : state) {
      control->Run();
      for (size_t at = 0; at + kPiece <= stream.size(); at += kPiece) source->Send(&stream[at], kPiece);
      control->Stop();  // the decoder starts afresh for the next run
    }
    state.counters["pictures"] = static_cast<double>(pictures->received) / static_cast<double>(state.iterations());
  }
  control.Release();
  decoder.Release();
  graph.Release();
  source->Release();
  pictures->Release();
  sound->Release();
  CoUninitialize();
}

void BM_HdvDecodeAndScaleFfmpeg(benchmark::State& state) {
  const std::string tape = Tape().string();
  const double before = BenchChildCpuSeconds();
  for (auto _ : state) {
    // Arg 1: one decoding thread, as the preview decodes; 0: ffmpeg's own choice.
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-threads", std::to_string(state.range(0)), "-i", tape, "-vf",
                         "scale=640:360:flags=bilinear", "-pix_fmt", "bgr24", "-f", "null", "-"}) != 0)
      state.SkipWithError("ffmpeg failed");
  }
  state.counters["child_cpu_s"] = BenchChildCpuSeconds() - before;
}

}  // namespace

BENCHMARK(BM_HdvPreviewDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HdvDecodeAndScaleFfmpeg)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
