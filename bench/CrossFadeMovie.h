// The export and disc benchmarks' movie: two clips of 31 seconds, made once
// by ffmpeg in the benchmark's folder, the second starting at 30 s, so that
// the movie is one minute with a second of cross-fade. The clips are read
// through the program's video reader, handed to the engine by ReadClip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "audio/output/MixerStrips.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"

namespace benchmovie {

// Clips "a.mp4" (testsrc2) and "b.mp4" (smptebars) of the size in the folder.
inline std::vector<std::string> MakeClips(const std::filesystem::path& folder, int width, int height) {
  std::vector<std::string> clips;
  const std::string size = "size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=25";
  const char* sources[] = {"testsrc2=", "smptebars="};
  for (int i = 0; i < 2; ++i) {
    const std::string path = (folder / (std::string(i ? "b" : "a") + ".mp4")).string();
    // A clip already in the folder is taken by its name alone, and the name doesn't hold the size,
    // so a folder serves one width and height. The path is added whatever ffmpeg returned; a clip
    // that can't be opened shows up later, when the constructor's Open fails and ok stays false.
    if (!std::filesystem::exists(path))
      RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", sources[i] + size, "-t",
                       "31", "-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p", path});
    clips.push_back(path);
  }
  return clips;
}

// The constructor fills this map and ReadClip looks streams up in it. The keys are the addresses
// of the movie's own media elements, so a CrossFadeMovie has to stay where it was built while
// frames are read.
inline std::map<ProjektInfo*, IJXVideoStream*>& Streams() {
  static std::map<ProjektInfo*, IJXVideoStream*> streams;
  return streams;
}

// The engine's frame reader for the movie's two media projects.
inline IJXVideoFrame* ReadClip(ProjektInfo* media, int32_t local, int32_t, PlayListEntry*) {
  auto it = Streams().find(media);
  if (it == Streams().end()) return nullptr;
  IJXVideoFrame* frame = nullptr;
  // The division turns samples at 48 kHz into milliseconds: 96000 / 48 = 2000. The divisor is
  // fixed, so it fits a movie built with a rate of 48000.
  if (ReaderGetVideoFrame(it->second, local / 48, &frame, 0, __FILE__, __LINE__) != S_OK) return nullptr;
  return frame;
}

// Clip a over [0, 31 s), clip b over [30 s, 61 s) trimmed to the minute.
struct CrossFadeMovie {
  ProjektInfo* movie = nullptr;
  ProjektInfo media[2]{};
  // Set as the constructor's last step; each early return leaves it false, with the movie possibly
  // half built, so check it before use.
  bool ok = false;

  CrossFadeMovie(const std::vector<std::string>& clips, int width, int height, double aspect, int32_t rate) {
    InstallSampleEngineServices();
    InitProgramBase();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = "bench.vip";
    params.npp_DirName = "";
    params.npp_SampleRate = rate;
    params.npp_Sample.sp_Length = 60 * rate;
    movie = CreateProjekt(&params, 0);
    if (!movie || clips.size() != 2) return;
    movie->pi_Periods = rate;
    movie->pi_Size = 60 * rate;
    movie->pi_FrameRate = 25.0;
    movie->pi_AspectRatio = aspect;
    movie->pi_Res[0] = width;
    movie->pi_Res[1] = height;
    InitProjectMixer(movie);
    SampleInfo* track = TrackOfNode(GetNthNode(&movie->pi_SampleInfoList, movie->pi_SampleInfos, 0));
    track->si_Volume = 32767;
    for (int i = 0; i < 2; ++i) {
      media[i].pi_Type = PROJEKT_MEDIA;
      media[i].pi_Res[0] = width;
      media[i].pi_Res[1] = height;
      media[i].pi_AspectRatio = aspect;
      IJXVideoImportPlugIn* module = CreateDllAviReader();
      IJXVideoStream* stream = nullptr;
      // The query gives the stream pointer a reference of its own, so the module's can be released
      // at once.
      module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
      module->Release();
      if (!stream || stream->Open(clips[static_cast<size_t>(i)].c_str(), &MEDIASUBTYPE_RGB24, 0) != S_OK) return;
      Streams()[&media[i]] = stream;
      SampleParams sp;
      InitSampleParams(&sp);
      sp.sp_Flags = SF_MOVIE_TRACK;
      sp.sp_Length = 10;
      SampleInfo* source = CreateSample(nullptr, &sp, nullptr, false);
      source->si_Kind = MEDIA_KIND_VIDEO;
      // Far beyond what the objects use: at 48 kHz the longer one ends at source sample 1488000.
      source->si_Length = 100000000;
      PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
      // At 48 kHz clip a covers 0 to 1488000 and clip b 1440000 to 2880000, so they share 48000
      // samples, one second.
      o->ple_StartZeit = i * 30 * rate;
      o->ple_EndZeit = o->ple_TempEndZeit = i == 0 ? 31 * rate : 60 * rate;
      o->ple_StartSample = o->ple_OrigStartSample = 0;
      // Both objects read their source from its start, so the end is the object's length: 31
      // seconds of a, but 30 of b's 31.
      o->ple_EndSample = o->ple_OrigEndSample = o->ple_EndZeit - o->ple_StartZeit;
      o->ple_SourceSample = source;
      LockSample(source);
      o->ple_SourceProjekt = &media[i];
      o->ple_Volume = 65535;
      o->ple_VideoMixFlags = VMF_STAMP;
      ResetPLESizePosition(o);
      // The fade is described from both sides, at the end of a and the start of b. Each offset
      // equals the one-second overlap and must change with the start and end times above.
      if (i == 0) {
        o->ple_Flags |= PLE_OVERLAP_END;
        o->ple_TempEndOffset = rate;
      } else {
        o->ple_Flags |= PLE_OVERLAP_START;
        o->ple_TempStartOffset = rate;
      }
      AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
    }
    ok = true;
  }
};

}  // namespace benchmovie
