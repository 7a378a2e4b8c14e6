// Two minutes of PAL DV (3000 frames, cycling 250 distinct ones) with
// 48 kHz stereo sound packed into the outgoing frames by the play-out
// graph's sources and DV multiplexer, beside libavformat's "dv" muxer alone
// on the same frames and sound. And the DV transmitter sending a 20 second
// DV file to the simulated camcorder whose clock runs four times as fast:
// no frame may come late (more than a frame behind its time) or twice.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "../BenchFolder.h"
#include "../BenchProgram.h"
#include "capture/dvcontroller/DVTransmitter.h"
#include "capture/dvcontroller/PlayOutFilters.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/VirtualTape.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/media/dshow/GraphKitClasses.h"
#include "platform/win/Folders.h"

namespace {

constexpr size_t kPalFrame = 144000;
constexpr int kFrames = 3000;
// 48000 samples a second over 25 frames; a sample here is one for each channel.
constexpr int kSamplesPerFrame = 1920;

std::filesystem::path Folder() {
  static const BenchScratchFolder folder("jx-dvxmit-bench-");
  return folder.Path();
}

// Runs ffmpeg with the output path added last, unless the scratch folder already holds that name;
// then the arguments are not looked at.
std::filesystem::path Made(const std::string& name, const std::vector<std::string>& arguments) {
  const std::filesystem::path p = Folder() / name;
  if (std::filesystem::exists(p)) return p;
  std::vector<std::string> command = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  command.push_back(p.string());
  RunBenchProgram(command);
  return p;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 250 distinct frames and two minutes of a stereo tone.
const std::vector<uint8_t>& Frames() {
  static const std::vector<uint8_t> frames = ReadAll(
      Made("frames.dv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=10", "-c:v", "dvvideo",
                         "-pix_fmt", "yuv420p", "-an", "-f", "dv"}));
  return frames;
}
const std::vector<int16_t>& Sound() {
  static const std::vector<int16_t> sound = [] {
    std::vector<int16_t> s(static_cast<size_t>(kFrames) * kSamplesPerFrame * 2);
    // The left channel steps 0.05 radians a sample, about 382 Hz at 48 kHz, the right 0.031, about
    // 237 Hz. The peaks of 12000 and 9000 stay well inside 16 bits.
    for (size_t i = 0; i < s.size() / 2; ++i) {
      s[2 * i] = static_cast<int16_t>(12000 * std::sin(i * 0.05));
      s[2 * i + 1] = static_cast<int16_t>(9000 * std::sin(i * 0.031));
    }
    return s;
  }();
  return sound;
}
// Wraps round the frames on hand: with 250, frame 260 is frame 10 again. There must be at least
// one, or the remainder divides by zero; both packing benchmarks check that before they start
// their loops.
const uint8_t* Frame(int k) {
  const size_t count = Frames().size() / kPalFrame;
  return Frames().data() + static_cast<size_t>(k) % count * kPalFrame;
}

// The end of the graph: counts what the multiplexer sends.
class CountingSink : public CJxBaseFilter {
 public:
  CountingSink() : CJxBaseFilter(GUID_NULL) { AddPin(PINDIR_INPUT, u"In"); }
  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE&) override { return true; }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    bytes += static_cast<uint64_t>(sample->GetActualDataLength());
    ++frames;
    return S_OK;
  }
  uint64_t bytes = 0;
  int64_t frames = 0;
};

// Builds a new graph for each pass with the timer stopped, pushes 3000 frames and their sound
// through it with the timer running, and takes it apart with the timer stopped again. The frame
// count comes from the sink at the far end.
void BM_DvPackPlayOutGraph(benchmark::State& state) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  RegisterDVPlayOutFilters();
  // The frames and the sound are made before the clock runs, for both sides.
  if (Frames().size() < kPalFrame || Sound().empty()) {
    state.SkipWithError("no frames");
    return;
  }
  int64_t out = 0;
  for (auto _ : state) {
    state.PauseTiming();
    JxComPtr<IGraphBuilder> graph;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.ReceiveVoid());
    IBaseFilter *multi = nullptr, *wav = nullptr, *mux = nullptr;
    IRZMultiSourceInput* video = nullptr;
    IRZWavSourceInput* audio = nullptr;
    CreateAndAddFilter(graph.Get(), CLSID_RZMultiSource, &multi, u"Video", reinterpret_cast<void**>(&video),
                       IID_IRZMultiSourceInput);
    CreateAndAddFilter(graph.Get(), CLSID_RZWavSource, &wav, u"Sound", reinterpret_cast<void**>(&audio),
                       IID_IRZWavSourceInput);
    CreateAndAddFilter(graph.Get(), CLSID_DVMux, &mux, u"Mux");
    auto* sink = new CountingSink;
    sink->AddRef();
    graph->AddFilter(sink, u"Sink");
    JxMediaType videoType(MEDIATYPE_Interleaved, MEDIASUBTYPE_dvsd, FORMAT_DvInfo);
    const ALLOCATOR_PROPERTIES videoAllocator{1, static_cast<LONG>(kPalFrame), 1, 0};
    // Both sources get their formats before the connections are made, since pins settle on a media
    // type while connecting.
    video->SetVideoFormat(&videoAllocator, &videoType.Get());
    JxMediaType soundType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    WAVEFORMATEX wave{1, 2, 48000, 192000, 4, 16, 0};
    soundType.SetFormat(&wave, sizeof wave);
    audio->SetAudioFormat(&soundType.Get());
    ConnectFilters(graph.Get(), multi, mux, nullptr, TRUE);
    ConnectFilters(graph.Get(), wav, mux, nullptr, TRUE);
    ConnectFilters(graph.Get(), mux, sink, nullptr, TRUE);
    JxComPtr<IMediaFilter> timing;
    graph->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid());
    // Without a clock no filter can hold a sample back until its time, so the graph runs as fast
    // as it is fed.
    timing->SetSyncSource(nullptr);
    JxComPtr<IMediaControl> control;
    graph->QueryInterface(IID_IMediaControl, control.ReceiveVoid());
    // Paused: the samples flow without being held to a clock.
    control->Pause();
    JxComPtr<IMediaSample> sample;
    sample.Attach(new CJxMediaSample(static_cast<LONG>(kPalFrame)));
    state.ResumeTiming();
    for (int k = 0; k < kFrames; ++k) {
      BYTE* data = nullptr;
      sample->GetPointer(&data);
      std::memcpy(data, Frame(k), kPalFrame);
      sample->SetActualDataLength(static_cast<LONG>(kPalFrame));
      // In units of 100 ns, 400000 to a frame: frame 25 starts at 10000000, one second.
      REFERENCE_TIME start = k * 400000LL, end = start + 400000;
      sample->SetTime(&start, &end);
      video->DeliverSample(sample.Get());
      // The offset counts 16-bit values, 3840 to a frame, while the length counts stereo samples,
      // 1920.
      audio->DeliverAudio(reinterpret_cast<const BYTE*>(Sound().data() + static_cast<size_t>(k) * kSamplesPerFrame * 2),
                          kSamplesPerFrame);
    }
    state.PauseTiming();
    out = sink->frames;
    control->Stop();
    // Connected pins hold references to each other, so the connections are undone before the
    // filters are released.
    DisconnectFilterPins(graph.Get(), multi);
    DisconnectFilterPins(graph.Get(), wav);
    DisconnectFilterPins(graph.Get(), mux);
    video->Release();
    audio->Release();
    multi->Release();
    wav->Release();
    mux->Release();
    sink->Release();
    // The library stops the timer itself when the loop ends, so it has to be running again by
    // then.
    state.ResumeTiming();
  }
  state.counters["frames_out"] = static_cast<double>(out);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * static_cast<int64_t>(kPalFrame));
  CoUninitialize();
}

// Counts what the muxer writes, as the graph's sink counts what reaches it.
int CountWritten(void* opaque, uint8_t*, int size) {
  *static_cast<size_t*>(opaque) += static_cast<size_t>(size);
  return size;
}

// Feeds the muxer the same frames and sound as the graph gets, one frame and then its 1920
// samples, through an output that only counts bytes, so no disk is involved in either measurement.
void BM_DvPackAvformatAlone(benchmark::State& state) {
  if (Frames().size() < kPalFrame || Sound().empty()) {
    state.SkipWithError("no frames");
    return;
  }
  size_t written = 0;
  for (auto _ : state) {
    size_t sink = 0;
    AVFormatContext* format = nullptr;
    avformat_alloc_output_context2(&format, nullptr, "dv", nullptr);
    AVStream* v = avformat_new_stream(format, nullptr);
    AVStream* a = avformat_new_stream(format, nullptr);
    v->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    v->codecpar->codec_id = AV_CODEC_ID_DVVIDEO;
    v->codecpar->width = 720;
    v->codecpar->height = 576;
    v->codecpar->format = AV_PIX_FMT_YUV420P;
    // The packets are stamped in these units: the picture in frames, the sound in samples, so
    // packet 25 has time 25 in one and 48000 in the other, both one second.
    v->time_base = AVRational{1, 25};
    v->avg_frame_rate = AVRational{25, 1};
    a->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    a->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    a->codecpar->sample_rate = 48000;
    av_channel_layout_default(&a->codecpar->ch_layout, 2);
    a->time_base = AVRational{1, 48000};
    // Allocated with av_malloc because libavformat may free or replace the buffer; that is also
    // why it is freed later through the context and not through this pointer.
    auto* buffer = static_cast<unsigned char*>(av_malloc(32768));
    AVIOContext* io = avio_alloc_context(buffer, 32768, 1, &sink, nullptr, &CountWritten, nullptr);
    format->pb = io;
    avformat_write_header(format, nullptr);
    AVPacket* packet = av_packet_alloc();
    for (int k = 0; k < kFrames; ++k) {
      av_new_packet(packet, static_cast<int>(kPalFrame));
      std::memcpy(packet->data, Frame(k), kPalFrame);
      packet->stream_index = 0;
      packet->pts = packet->dts = k;
      // av_write_frame leaves the packet with the caller, which has to drop its data before
      // filling it again, and does no interleaving, so the order here is the order the muxer sees.
      av_write_frame(format, packet);
      av_packet_unref(packet);
      av_new_packet(packet, kSamplesPerFrame * 4);
      std::memcpy(packet->data, Sound().data() + static_cast<size_t>(k) * kSamplesPerFrame * 2, kSamplesPerFrame * 4);
      packet->stream_index = 1;
      packet->pts = packet->dts = static_cast<int64_t>(k) * kSamplesPerFrame;
      av_write_frame(format, packet);
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    av_write_trailer(format);
    // Bytes still in the 32768-byte buffer reach CountWritten only now, so the total is read after
    // this.
    avio_flush(io);
    written = sink;
    av_freep(&io->buffer);
    avio_context_free(&io);
    avformat_free_context(format);
  }
  state.counters["frames_out"] = static_cast<double>(written / kPalFrame);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * static_cast<int64_t>(kPalFrame));
}

// The DV file the transmitter sends: 20 seconds with its own sound.
std::filesystem::path TwentySeconds() {
  // First a raw DV stream, then the same data wrapped in an AVI without encoding it again. 20 s
  // make the 500 frames the benchmark waits for.
  const auto dv = Made("twenty.dv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=20", "-f", "lavfi",
                                     "-i", "sine=sample_rate=48000:duration=20", "-c:v", "dvvideo", "-pix_fmt",
                                     "yuv420p", "-c:a", "pcm_s16le", "-ac", "2", "-f", "dv"});
  return Made("twenty.avi", {"-i", dv.string(), "-c", "copy", "-f", "avi"});
}

void BM_TransmitterAt4x(benchmark::State& state) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  const std::filesystem::path devices = Folder() / "devices";
  std::filesystem::create_directories(devices);
  const std::string file = TwentySeconds().string();
  std::filesystem::copy_file(Made("frames.dv", {}), devices / "tape.dv", std::filesystem::copy_options::overwrite_existing);
  // The stream is a temporary, so the file is closed and complete at the end of this statement,
  // before the simulated devices are installed.
  std::ofstream(devices / "camcorder.ini") << "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
                                              "Media=video/dvsd\nTape=1\nSource=tape.dv\nFrameRate=25\nClockRate=4\n";
  setenv(kDeviceSimulationVariable, devices.c_str(), 1);
  InstallSimulatedDevices();
  const std::string templatePath = JxProgramDir() + "/Default/default.avi";
  int64_t late = 0, repeated = 0, sent = 0;
  for (auto _ : state) {
    HRESULT result = E_FAIL;
    auto* transmitter = new CJXTransmiter("CJXTransmit", nullptr, &result);
    transmitter->AddRef();
    IJXStatus* status = nullptr;
    transmitter->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status));
    transmitter->Open(kDVTransmitPal);
    // Replaces the play-out's sleep with one that returns at once, so waits made through it take
    // no time.
    transmitter->PlayOut()->SetSleep([](DWORD) {});
    int32_t count = 0;
    transmitter->EnumDevices(&count);
    JXVideoDeviceRequest request{};
    request.size = kCaptureDeviceSelectionSize;
    request.flags = 1;
    if (count != 1 || transmitter->Initialize(&request) != 1) {
      state.SkipWithError("no camcorder");
      status->Release();
      transmitter->Release();
      break;
    }
    const auto tape = CurrentVirtualTape();
    std::thread producer(
        [&] { status->SetStatusData(templatePath.c_str(), kDVCommandPointerSize, 0, kDVCommandRunProducer); });
    std::thread playOut([&] { status->SetStatusData(nullptr, 0, 0, kDVCommandRunPlayOut); });
    while (tape->ReceivedFrames().size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Added only once two frames have arrived, so play-out is already running when the file joins.
    status->SetStatusData(file.c_str(), kDVCommandPointerSize, 0, kDVCommandAddFile);
    while (transmitter->Player()->GetFramesRead() < 500) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The file's 500 frames have been read but may not all be sent; 200 ms is 800 ms on the
    // device's clock, time for 20 frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The two threads are joined only after the abort, and the tape's list is taken only after the
    // joins, when neither thread is sending any more.
    transmitter->Abort();
    producer.join();
    playOut.join();
    const auto frames = tape->ReceivedFrames();
    sent = static_cast<int64_t>(frames.size());
    // The device's time at each arrival (its clock runs four times the
    // machine's), against the frame's own time, both from the first frame.
    for (size_t i = 1; i < frames.size(); ++i) {
      // Stamps have to rise from frame to frame; an equal or smaller one counts as a repeat.
      if (frames[i].stamp <= frames[i - 1].stamp) ++repeated;
      // Nanoseconds times 4 over 100 gives device time in 100 ns units: 10 ms of real time is
      // 400000, one frame. A frame stamped 1200000 after the first that arrives 45 ms after it is
      // at 1800000, 600000 behind, and counts as late.
      const int64_t deviceSince = (frames[i].arrivalNs - frames[0].arrivalNs) * 4 / 100;
      if (deviceSince - (frames[i].stamp - frames[0].stamp) > 400000) ++late;
    }
    status->Release();
    transmitter->Release();
  }
  state.counters["frames_sent"] = static_cast<double>(sent);
  state.counters["late"] = static_cast<double>(late);
  state.counters["repeated"] = static_cast<double>(repeated);
  CoUninitialize();
}

}  // namespace

BENCHMARK(BM_DvPackPlayOutGraph)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DvPackAvformatAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
// One pass, since its length is set by the device's clock: 20 s of film take about 5 s at four
// times the speed.
BENCHMARK(BM_TransmitterAt4x)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
