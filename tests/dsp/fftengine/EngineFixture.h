// Engines with their buffers, an input effect whose pending input is a
// prepared stream, and a denoiser effect with the denoiser's parameters.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include <cstdint>
#include <cstring>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"
#include "dsp/fftengine/FftEngine.h"

extern "C" char** environ;

namespace dsptest {


// Runs a program with an argument vector, its output to /dev/null; true
// when it exited with 0.
inline bool RunTool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}


// The stream the input pull hands out, interleaved values as bytes.
struct InputStream {
  std::vector<uint8_t> bytes;
  size_t position = 0;
};
inline InputStream*& CurrentStream() {
  static InputStream* stream = nullptr;
  return stream;
}
inline int32_t PullFromStream(CAudioEffect*, uint8_t* buffer, int32_t bytes, bool) {
  InputStream* s = CurrentStream();
  std::memset(buffer, 0, static_cast<size_t>(bytes));
  if (!s) return bytes;
  const size_t n = std::min<size_t>(static_cast<size_t>(bytes), s->bytes.size() - std::min(s->position, s->bytes.size()));
  if (n) std::memcpy(buffer, s->bytes.data() + s->position, n);
  s->position += static_cast<size_t>(bytes);
  return bytes;
}

// A plain effect carrying the given parameter ids (0..100 each).
class ParameterEffect : public CAudioEffect {
 public:
  ParameterEffect(std::initializer_list<int32_t> ids, int32_t typeId = 200)
      : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON) {
    SetTypeId(typeId);
    for (int32_t id : ids) AddParameter(id, "p", -100.0f, 100.0f, 0.0f, 0);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { m_oldPull = SetSpectralInputPull(&PullFromStream); }
  void TearDown() override {
    SetSpectralInputPull(m_oldPull);
    CurrentStream() = nullptr;
    for (CAudioEffect* e : m_effects) e->CloseEffect();
  }
  template <class T>
  T* Keep(T* effect) {
    m_effects.push_back(effect);
    return effect;
  }
  // A compound engine set for real-time blocks of `frames` frames in the
  // window/overlap code of `filterMode`.
  static void SetUpRealTime(CFFTMBFX& engine, int32_t filterMode, int32_t channels, int32_t frames, bool asFloat) {
    engine.m_pFrameSetup->frameLength = 2048;
    engine.m_pFrameSetup->windowCode = MapLatencyType(filterMode);
    engine.m_pNoiseFrameSetup->frameLength = 2048;
    engine.AllocateBuffers();
    SpectralRunState* rs = engine.m_pRunState;
    rs->realTime = 1;
    rs->restart = 1;
    rs->valuesPerCall = channels * frames;
    rs->sourceIsFloat = asFloat ? 1 : 0;
    rs->outputAsFloat = asFloat ? 1 : 0;
    rs->inputLayout = 2;
  }
  static void RunCall(CFFTMBFX& engine, int32_t channels, int16_t* d16, float* dF) {
    SpectralRunState* rs = engine.m_pRunState;
    rs->dest16.resize(1);
    rs->destFloat.resize(1);
    rs->dest16[0] = d16;
    rs->destFloat[0] = dF;
    engine.ProcessSpectralBlocks(nullptr, nullptr, 3, 1, nullptr, 0, channels, 0, 0, 0, channels, channels, 0, 2, 0,
                                 nullptr);
  }

 private:
  SpectralInputPull m_oldPull = nullptr;
  std::vector<CAudioEffect*> m_effects;
};

}  // namespace dsptest
