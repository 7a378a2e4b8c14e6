// The export engine's own cost, each beside its anchor in the same run:
// - a 1080p one-minute movie of two clips cross-fading over one second,
//   through the engine into a raw module that takes BGR24 frames, beside the
//   video engine rendering the same frames at the same positions on its own
//   (the difference is the engine's: segment lookup, sound of each frame,
//   checks, progress and the module call);
// - the sound of 8 stereo tracks of 10 minutes exported through the wave
//   module, beside sox mixing the same files (sox -m, every input at volume 1);
// - the same movie exported through the MPEG module (its 1080p MPEG-2
//   content format: 15 Mbit/s, groups of 15, AC-3 sound) and the Windows
//   Media module (wmv2 and wmav2 in ASF), each beside ffmpeg making the same
//   encode from the same clips (their cross-fade by xfade, silent sound from
//   anullsrc, the same encoder settings and muxer).
// Inputs are made once in a temporary folder (in memory where /dev/shm is
// there, so that the page cache holds them for both sides).
#include "../BenchProgram.h"
#include "../CrossFadeMovie.h"
#include "../BenchWave.h"
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/output/AudioEngine.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "core/memory/DitherTable.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export/Export.h"
#include "export/wav/WavExport.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kFrames = 25 * 60;  // one minute at 25 frames a second

// Inputs and outputs of all benchmarks here share this folder. The environment variable is set
// only when it is absent, and on the first call alone.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    auto path = base / "jxstudio-exportbench";
    std::filesystem::create_directories(path / "home");
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (path / "home").c_str(), 1);
    return path;
  }();
  return folder;
}

// A module that takes every picture as BGR24 rows into /dev/null and the
// sound into nothing, as a raw writer does without a disk under it.
class RawSink : public IJXVideoExport {
 public:
  // Only the two interfaces this class really is are answered, and no reference is counted for the
  // pointer given out, in keeping with the fixed counts below.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport)) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constants because the sink is a local variable of the benchmark: its scope ends
  // its life, and no Release may delete it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD) override {
    // The caller's size is saved before the structure is cleared and written back afterwards,
    // since the assignment would otherwise wipe it.
    const DWORD size = info->vsi_Size;
    *info = VideoStreamInfo{};
    info->vsi_Size = size;
    // The mask names the fields that the answer vouches for, so a field added below needs its bit
    // here. The field order is named without being set, which leaves it at the structure's
    // default.
    info->vsi_Mask = VSI_KIND | VSI_FLAGS | VSI_FRAME | VSI_FRAMERATE | VSI_FIELDORDER | VSI_ASPECT;
    info->vsi_Kind = 0x1000;
    info->vsi_Flags = EXPORT_FLAG_VIDEO_ONLY;
    info->vsi_Frame = RECT{0, 0, kWidth, kHeight};
    info->vsi_FrameRate = 25.0;
    info->vsi_AspectRatio = 16.0 / 9;
    return S_OK;
  }
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD) override {
    file_ = std::fopen("/dev/null", "wb");
    row_.resize(3 * kWidth);
    return file_ ? S_OK : E_FAIL;
  }
  // Clearing the pointer makes a second call harmless, as the file is closed only while it is set.
  HRESULT EndWriting() override {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    return S_OK;
  }
  HRESULT WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER* frame, DWORD* written, DWORD) override {
    // The pixels are taken to begin right after the header, which holds for 24-bit pictures
    // without a colour table.
    const BYTE* pixels = reinterpret_cast<const BYTE*>(frame) + frame->biSize;
    const size_t stride = LpbiStride(frame->biWidth, 24);
    // Bitmap rows are stored bottom up, so the loop starts with the last one in memory: with 1,080
    // rows, y = 0 writes row 1,079, the top of the picture. Each write is 3 x 1,920 = 5,760 bytes
    // whatever biWidth says, so frames must be at least as wide as the size promised in
    // GetExportInfo.
    for (LONG y = 0; y < frame->biHeight; ++y)
      std::fwrite(pixels + stride * static_cast<size_t>(frame->biHeight - 1 - y), 1, 3 * kWidth, file_);
    // The benchmark compares this count with kFrames after the run. The bytes reported for each
    // picture are 3 x 1,920 x 1,080 = 6,220,800.
    ++frames;
    *written = 3 * kWidth * kHeight;
    return S_OK;
  }
  // Sound is accepted and dropped, so the engine's work of preparing it remains in the measurement
  // while nothing is reported as written.
  HRESULT WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD, DWORD* written, DWORD) override {
    *written = 0;
    return S_OK;
  }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT PreviewResult() override { return E_NOTIMPL; }
  long frames = 0;

 private:
  std::FILE* file_ = nullptr;
  std::vector<BYTE> row_;
};

// The two clips of the movie, made once.
const std::vector<std::string>& Clips() {
  static const std::vector<std::string> clips = benchmovie::MakeClips(Folder(), kWidth, kHeight);
  return clips;
}

using benchmovie::ReadClip;
using VideoMovie = benchmovie::CrossFadeMovie;

// One movie serves every video benchmark in this file. It is built on first use and never freed,
// so the pointers into it stay valid until the process ends.
VideoMovie& TheVideoMovie() {
  static VideoMovie* movie = new VideoMovie(Clips(), kWidth, kHeight, 16.0 / 9, kRate);
  return *movie;
}

void BM_ExportEngine1080pMinute(benchmark::State& state) {
  VideoMovie& movie = TheVideoMovie();
  if (!movie.ok) {
    state.SkipWithError("the clips could not be made or opened (ffmpeg with libx264)");
    return;
  }
  // The reader is a setting of the whole process. A failure inside the loop therefore uses break,
  // so that the former reader is put back below.
  VideoFrameReader saved = SetVideoFrameReader(&ReadClip);
  for (auto _ : state) {
    // A new sink for each iteration starts its frame count at 0. It is declared before the
    // exporter, so it is destroyed after it and outlives every use the exporter makes of it.
    RawSink sink;
    ExportParams p;
    InitExportParams(&p);
    p.ep_Project = movie.movie;
    p.ep_Exporter = &sink;
    p.ep_Options = EXPORT_OPT_READY_MADE | EXPORT_OPT_SILENT | EXPORT_OPT_NO_TARGET_FILE;
    CExport exporter;
    // A run can report success and still have delivered too few pictures, which would make the
    // rate look better than it is, so exactly 1,500 frames are required as well.
    if (exporter.Run(&p) != S_OK || sink.frames != kFrames) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  SetVideoFrameReader(saved);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_VideoEngine1080pMinute(benchmark::State& state) {
  VideoMovie& movie = TheVideoMovie();
  if (!movie.ok) {
    state.SkipWithError("the clips could not be made or opened (ffmpeg with libx264)");
    return;
  }
  VideoFrameReader saved = SetVideoFrameReader(&ReadClip);
  // One set of buffers serves all frames and is sized before the timed loop.
  CGraphicBuffers buffers;
  buffers.CheckBuffersSize(kWidth, kHeight, __FILE__, __LINE__);
  const RECT rect{0, 0, kWidth, kHeight};
  std::FILE* null = std::fopen("/dev/null", "wb");
  // The bypass is switched on for the whole loop and must be switched off again afterwards, since
  // the call sets a state outside this function. No path between the two calls returns early.
  EnterFrameCacheBypass(true);
  for (auto _ : state) {
    for (int n = 0; n < kFrames; ++n) {
      // One frame lasts 48,000 / 25 = 1,920 positions, so frame 1,499, the last one, is drawn at
      // 2,878,080 of the movie's 2,880,000.
      BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie.movie, n * 1920, nullptr, &rect,
                                                               {kWidth, kHeight}, 16.0 / 9, &buffers, 52);
      if (!frame) {
        state.SkipWithError("a frame was not rendered");
        break;
      }
      // The same rows to the same place as the raw module writes them.
      const BYTE* pixels = GetLpbiPixels(frame);
      const size_t stride = LpbiStride(kWidth, 24);
      // The order and length of these writes have to match RawSink::WriteVideoFrame. Otherwise the
      // difference between the two benchmarks would include their output as well as the engine's
      // own cost.
      for (int y = 0; y < kHeight; ++y) std::fwrite(pixels + stride * (kHeight - 1 - y), 1, 3 * kWidth, null);
    }
  }
  EnterFrameCacheBypass(false);
  std::fclose(null);
  SetVideoFrameReader(saved);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ExportEngine1080pMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_VideoEngine1080pMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The movie through an export module into a file, the way its command runs.
void ExportThroughModule(benchmark::State& state, CreateExporterFunc creator, DWORD moduleOptions, const char* name) {
  VideoMovie& movie = TheVideoMovie();
  if (!movie.ok) {
    state.SkipWithError("the clips could not be made or opened (ffmpeg with libx264)");
    return;
  }
  VideoFrameReader saved = SetVideoFrameReader(&ReadClip);
  const std::string target = (Folder() / name).string();
  for (auto _ : state) {
    // The former target is removed so that every iteration writes a new file. This happens inside
    // the timed loop.
    std::filesystem::remove(target);
    ExportParams p;
    InitExportParams(&p);
    p.ep_Project = movie.movie;
    // Here the export is given a function that creates the module, not a finished one as with the
    // raw sink, so there is no module to configure or release in this function.
    p.ep_CreateExporter = creator;
    p.ep_ConfigureSilently = 1;
    p.ep_ModuleOptions = moduleOptions;
    p.ep_Options = EXPORT_OPT_SILENT;
    SetExportFileName(&p, target.c_str());
    CExport exporter;
    if (exporter.Run(&p) != S_OK) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  SetVideoFrameReader(saved);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

// ffmpeg's encode of the same movie from the same clips.
void FfmpegEncode(benchmark::State& state, const std::vector<std::string>& encoder, const char* name) {
  // Only the clips are needed here, but the movie's ok flag shows that both were made and could be
  // opened, so Clips()[0] and Clips()[1] can be used below.
  if (!TheVideoMovie().ok) {
    state.SkipWithError("the clips could not be made (ffmpeg with libx264)");
    return;
  }
  const std::string target = (Folder() / name).string();
  for (auto _ : state) {
    // The fade begins at 30 seconds and lasts one, so the second clip is seen alone from 31. The
    // silent sound is the third input, hence 2:a, and has no end of its own: -t 60 stops it and
    // sets the length to the 1,500 frames that are counted.
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", Clips()[0], "-i",
                                     Clips()[1], "-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo",
                                     "-filter_complex", "[0:v][1:v]xfade=transition=fade:duration=1:offset=30[v]",
                                     "-map", "[v]", "-map", "2:a", "-t", "60"};
    // The encoder options come after the inputs and right before the target, because ffmpeg
    // applies options to the next file named.
    args.insert(args.end(), encoder.begin(), encoder.end());
    args.push_back(target);
    if (RunBenchProgram(args) != 0) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ExportMpeg2Module1080pMinute(benchmark::State& state) {
  ExportThroughModule(state, &CreateJxMcMpegExporter, 0x100 + 72, "module.mpg");
}
// These settings have to follow the module's own, or the two runs would no longer be the same
// encode. The peak rate of 22,500k is one and a half times the 15M average.
void BM_FfmpegMpeg2Dvd1080pMinute(benchmark::State& state) {
  FfmpegEncode(state,
               {"-c:v", "mpeg2video", "-b:v", "15M", "-maxrate", "22500k", "-bufsize", "9781248", "-g", "15", "-bf",
                "2", "-c:a", "ac3", "-b:a", "448k", "-f", "dvd"},
               "anchor.mpg");
}
void BM_ExportWmvModule1080pMinute(benchmark::State& state) {
  ExportThroughModule(state, &CreateJxExpExporter, 0, "module.wmv");
}
// As with MPEG-2, the rates and the group length here must be kept in step with what the module
// encodes.
void BM_FfmpegWmvAsf1080pMinute(benchmark::State& state) {
  FfmpegEncode(state, {"-c:v", "wmv2", "-b:v", "2M", "-g", "250", "-bf", "0", "-c:a", "wmav2", "-b:a", "128k", "-f", "asf"},
               "anchor.wmv");
}

// A single iteration already encodes the full 1,500 frames.
BENCHMARK(BM_ExportMpeg2Module1080pMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FfmpegMpeg2Dvd1080pMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ExportWmvModule1080pMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FfmpegWmvAsf1080pMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Sound: eight stereo tracks of ten minutes.
constexpr int32_t kTracks = 8;
constexpr int32_t kMinutes = 10;

// The track number decides both the file name and the tone, so the export and sox get the same
// sound for the same track. The length is 48,000 x 60 x 10 = 28,800,000 frames.
std::filesystem::path InputFile(int32_t track) {
  const auto path = Folder() / ("track" + std::to_string(track) + ".WAV");
  const uint32_t frames = static_cast<uint32_t>(kRate) * 60 * kMinutes;
  WriteBenchToneWave(path, kRate, frames, track);
  return path;
}

// Eight tracks, each with one object that plays a whole wave file from the start. The files become
// media projects of their own, and the objects point at the first sample of each.
struct SoundMovie {
  ProjektInfo* movie = nullptr;
  // Set before the constructor's body runs, which uses it for the movie, the sources and the
  // objects. At 28,800,000 it fits well within 32 bits.
  int32_t frames = kRate * 60 * kMinutes;

  SoundMovie() {
    InstallSampleEngineServices();
    InitProgramBase();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = kTracks;
    params.npp_FileName = "sound.vip";
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = frames;
    movie = CreateProjekt(&params, 0);
    movie->pi_Periods = kRate;
    movie->pi_Size = frames;
    movie->pi_FrameRate = 25.0;
    InitProjectMixer(movie);
    // The parameters below keep bare pointers into dir and name, so both strings must live until
    // CreateProjekt has returned.
    const std::string dir = Folder().string() + "/";
    // The node moves on together with t, so the movie must have at least kTracks tracks;
    // npp_TrackCount above asks for that number.
    MinNode* trackNode = movie->pi_SampleInfoList.mlh_Head;
    for (int32_t t = 0; t < kTracks; ++t, trackNode = trackNode->mln_Succ) {
      // InputFile writes the wave first, so it is there before the project that refers to it is
      // created. Only the extension changes: track0.WAV gives the project name track0.HDP.
      const std::string name = InputFile(t).filename().replace_extension(".HDP").string();
      NewProjektParams source;
      InitNewProjektParams(&source);
      source.npp_Type = PROJEKT_MEDIA;
      source.npp_DirName = dir.c_str();
      source.npp_FileName = name.c_str();
      source.npp_SampleRate = kRate;
      source.npp_Sample.sp_Length = frames;
      source.npp_Sample.sp_Bits = 16;
      // The flags and the 16 bits describe the wave that InputFile has written, so a change of its
      // format must be made here too.
      source.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO;
      ProjektInfo* file = CreateProjekt(&source, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
      // The casts from a list node to its record hold only as long as the node is the first member
      // of SampleInfo.
      auto* sample = reinterpret_cast<SampleInfo*>(file->pi_SampleInfoList.mlh_Head);
      auto* track = reinterpret_cast<SampleInfo*>(trackNode);
      track->si_TrackFlags = TRACK_DEFAULT_FLAGS;
      PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
      object->ple_StartZeit = 0;
      object->ple_EndZeit = object->ple_TempEndZeit = frames;
      object->ple_EndSample = frames;
      object->ple_SourceSample = sample;
      object->ple_Volume = 65535;
      LockSample(sample);
      AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    }
  }
};

void BM_ExportWave8x10min(benchmark::State& state) {
  // The movie and its input files are built on the first call, before the timed loop, and are
  // reused if the benchmark is repeated.
  static SoundMovie* bench = new SoundMovie;
  // Dither and sample format are settings of the process, not of the export, so they are made here
  // before the loop. The type is chosen before the table is built.
  DitherType = 1;  // as sox mixes these files: no dither
  BuildDitherTable();
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  const auto out = Folder() / "export-jx.wav";
  for (auto _ : state) {
    ExportParams p;
    InitExportParams(&p);
    p.ep_Project = bench->movie;
    p.ep_CreateExporter = &CreateWAVExport;
    p.ep_ConfigureSilently = 1;
    p.ep_Options = EXPORT_OPT_SILENT;
    SetExportFileName(&p, out.c_str());
    CExport exporter;
    // Leaving by break and not by return lets the lines after the loop still run, which set the
    // dither type and remove the output file.
    if (exporter.Run(&p) != S_OK) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  DitherType = 3;
  std::filesystem::remove(out);
  // The counter is seconds of sound per second of wall time. The movie lasts 28,800,000 / 48,000 =
  // 600 seconds, so three iterations in 6 seconds give 1,800 / 6 = 300.
  state.counters["x_realtime"] =
      benchmark::Counter(double(bench->frames) / kRate * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_SoxMix8x10min(benchmark::State& state) {
  std::vector<std::string> args = {"sox", "-m"};
  // In sox, -v applies to the input file that follows it, so it is repeated for each one. Without
  // it, -m would scale each of the eight inputs to an eighth, and the mix would differ from the
  // exported one. The inputs are written here, outside the timed loop.
  for (int32_t t = 0; t < kTracks; ++t) {
    args.push_back("-v");
    args.push_back("1");
    args.push_back(InputFile(t).string());
  }
  const auto out = Folder() / "mix-sox.wav";
  // The output has to come after all inputs, because sox takes the last file name as its target.
  args.push_back(out.string());
  for (auto _ : state) {
    const int result = RunBenchProgram(args);
    if (result != 0) {
      state.SkipWithError(result < 0 ? "sox not found" : "sox failed");
      break;
    }
  }
  std::filesystem::remove(out);
  // 60 x 10 gives the same 600 seconds that the export benchmark derives from its frame count, so
  // the two rates can be compared directly.
  state.counters["x_realtime"] =
      benchmark::Counter(60.0 * kMinutes * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ExportWave8x10min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SoxMix8x10min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
