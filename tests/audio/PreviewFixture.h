// The previews in a program without the windows above them: a movie that is
// the active project, generated media files, and a stand-in monitor whose
// play-wave preview plays a file as a media project through the play units
// (an audio file) or only marks a video preview as running. The log is
// captured, so that a test reads the state changes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/PlaybackFixture.h"
#include "audio/playback/PlaybackInstall.h"
#include "audio/preview/PreviewFileFacts.h"
#include "audio/preview/PreviewPoints.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/SmartPreviewObject.h"
#include "audio/preview/SmartPreviewRange.h"
#include "audio/preview/TransportCommands.h"
#include "core/log/LoggerRegistry.h"
#include "core/log/Logger.h"
#include "core/system/SystemFunctions.h"
#include "formats/preview/SoundOutput.h"
#include "model/insert/InsertServices.h"
#include "model/records/MixerServices.h"
#include "model/records/PlaybackServices.h"
#include "video/cache/FrameCacheServices.h"
#include "formats/services/FormatServices.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "project/load/ProjectFiles.h"
#include "video/engine/EngineServices.h"

namespace audiotest {

// The global logger writing into a file of the test's home; Text() answers
// what was written so far.
class PreviewLog {
 public:
  PreviewLog() : file_((jxtest::HomeDir() / "preview.log").string()) {
    GetGlobalLogger()->SetFileName(file_.c_str());
    level_ = GetLogLevel();
    trace_ = TraceCategory().GetLevel();
    SetLogLevel(2);
    TraceCategory().SetLevel(2);
    StateLines();  // what an earlier capture left in the file does not count
  }
  ~PreviewLog() {
    SetLogLevel(0);
    SetLogLevel(level_);
    TraceCategory().SetLevel(trace_);
    GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
  }
  // The state-change lines written since the last call, without their time.
  std::vector<std::string> StateLines() {
    SetLogLevel(0);  // writes what is queued
    const std::string text = jxtest::ReadFileText(file_);
    SetLogLevel(2);
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = text.find("PREVIEW StateChangeRequest ", at)) != std::string::npos) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at + 27, end - at - 27));
      at = end;
    }
    std::vector<std::string> fresh(lines.begin() + static_cast<long>(std::min(seen_, lines.size())), lines.end());
    seen_ = lines.size();
    return fresh;
  }

 private:
  std::string file_;
  int level_ = 0;
  int trace_ = 0;
  size_t seen_ = 0;
};

struct PreviewWorld {
  ProjektInfo* active = nullptr;
  ProjektInfo* monitorProject = nullptr;  // the monitor's preview project
  std::string playWaveFile;               // the file of the monitor's play-wave preview
  bool videoPreview = false;              // a play-wave preview of a video runs
  int32_t points[3] = {-1, -1, -1};
  std::vector<std::string> calls;
};
inline PreviewWorld& World() {
  static PreviewWorld world;
  return world;
}

class PreviewTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    InstallFormatServices();
    InstallProjectFileReaders();
    ForgetFileTypeCache();
    ForgetPreviewFileFacts();
    World() = PreviewWorld{};
    savedMixer_ = MixerServiceSlot().Get();
    savedPlayback_ = PlaybackServiceSlot().Get();
    savedFrameCache_ = FrameCacheServiceSlot().Get();
    savedSound_ = GetSoundOutputServices();
    savedInsert_ = GetInsertServices();
    savedPreviews_ = SetPreviewAndProjectServices({});
    SetPreviewAndProjectServices(savedPreviews_);
    InstallPlaybackServices();
    savedShell_ = ShellServiceSlot().Update([](ShellServices& s) {
      s.getActiveProjekt = [] { return World().active; };
    });
    savedVideo_ = SetVideoOutputServices([] {
      VideoOutputServices v = GetVideoOutputServices();
      v.isFilePreviewActive = [] { return World().videoPreview; };
      return v;
    }());
    savedPreview_ = PreviewServiceSlot().Update([](PreviewServices& s) {
      s.playFilePreview = [](const char* name) { PlayWave(name); };
      s.endFilePreview = [] {
        World().calls.push_back("EndFilePreview");
        World().videoPreview = false;
        World().playWaveFile.clear();
      };
      s.getPreviewProject = [] { return World().monitorProject; };
      s.setPreviewProject = [](ProjektInfo* p) {
        World().monitorProject = p;
        return true;
      };
      s.clearPreviewProject = [] { World().monitorProject = nullptr; };
      s.getPreviewPoint = [](ProjektInfo*, int32_t kind) { return World().points[kind]; };
      s.setPreviewPoint = [](ProjektInfo*, int32_t kind, int32_t value) {
        const int32_t old = World().points[kind];
        World().points[kind] = value;
        return old;
      };
    });
    savedParameters_[0] = ProgramSettings.PreviewParameter[0];
    savedParameters_[1] = ProgramSettings.PreviewParameter[1];
    savedParameters_[2] = ProgramSettings.PreviewParameter[2];
    ResetPreviewGlobals();
  }
  void TearDown() override {
    StopPlayback(3);
    Pump();
    ResetPreviewGlobals();
    DeleteSmartPreviewObject();
    DeleteSmartPreviewRange();
    if (ProjektInfo* smart = FindSmartPrvProject()) DeleteProjekt(smart);
    for (ProjektInfo* media : loaded_)
      if (IsKnownProjekt(media)) DeleteProjekt(media);
    // A pointer kept for a later test could name that test's own project.
    loaded_.clear();
    ClearCurrentProject();
    PreviewServiceSlot().Exchange(savedPreview_);
    SetVideoOutputServices(savedVideo_);
    ShellServiceSlot().Exchange(savedShell_);
    MixerServiceSlot().Exchange(savedMixer_);
    PlaybackServiceSlot().Exchange(savedPlayback_);
    FrameCacheServiceSlot().Exchange(savedFrameCache_);
    SetSoundOutputServices(savedSound_);
    SetInsertServices(savedInsert_);
    SetPreviewAndProjectServices(savedPreviews_);
    for (int i = 0; i < 3; ++i) ProgramSettings.PreviewParameter[i] = savedParameters_[i];
    PlaybackTest::TearDown();
  }

  // The stand-in monitor's play-wave preview: an audio file plays as a
  // media project through the play units; another file only shows.
  static void PlayWave(const char* name) {
    World().calls.push_back(std::string("PlayFilePreview ") + name);
    World().playWaveFile = name;
    ProjektInfo* media = LoadProjectFile(name, kLoadModeMedia, nullptr, 1, 0, -1, 120.0f, nullptr);
    if (media && media->pi_Type == PROJEKT_MEDIA && !(FirstTrack(media)->si_Kind & SF_VIDEO)) {
      Loaded().push_back(media);
      StartPlayback(media, 0, 0);
    } else {
      World().videoPreview = true;
    }
  }
  static std::vector<ProjektInfo*>& Loaded() {
    static std::vector<ProjektInfo*> loaded;
    return loaded;
  }

  // A movie of two tracks that is the active project, with START and END.
  ProjektInfo* ActiveMovie(int32_t frames) {
    if (!ToneMovie(frames, 2)) return nullptr;
    World().active = movie_;
    SetCursorEntry(movie_, nullptr, MARKER_START, 0);
    SetCursorEntry(movie_, nullptr, MARKER_END, frames);
    return movie_;
  }

  // A stereo wave file of `frames` frames of a tone that never is 0.
  std::string WaveFile(const std::string& name, int32_t frames) {
    std::vector<int16_t> samples;
    for (int32_t f = 0; f < frames; ++f)
      for (int32_t c = 0; c < 2; ++c) samples.push_back(static_cast<int16_t>(Tone(f, c) / 2 + (c ? 11 : -11)));
    const std::filesystem::path file = folder_ / name;
    WriteWave(file, samples, 2);
    return file.string();
  }

  std::vector<ProjektInfo*>& loaded_ = Loaded();

 private:
  ShellServices savedShell_;
  MixerServices savedMixer_;
  PlaybackServices savedPlayback_;
  FrameCacheServices savedFrameCache_;
  JxSoundOutputServices savedSound_;
  InsertServices savedInsert_;
  PreviewAndProjectServices savedPreviews_;
  VideoOutputServices savedVideo_;
  PreviewServices savedPreview_;
  int32_t savedParameters_[3] = {};
};

}  // namespace audiotest
