#include "capture/common/ClickSound.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/media/WaveOut.h"
#include "platform/win/Folders.h"

namespace {

// One sound at a time: the output is the sound's until it has played.
std::atomic<bool> g_playing{false};

// A click is short; a longer file is no click.
constexpr std::streamsize kLargestWave = 4 << 20;

uint32_t CsLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t CsLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct CsClip {
  WAVEFORMATEX format{};
  std::vector<uint8_t> samples;
  WAVEHDR header{};
  HWAVEOUT output = nullptr;
};

// The format and the sample bytes of a RIFF WAVE file of plain PCM, each
// chunk checked against what the file holds.
bool CsReadPcmWave(const std::string& path, CsClip* clip) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamsize size = in.tellg();
  if (size < 12 || size > kLargestWave) return false;
  in.seekg(0);
  std::vector<uint8_t> file(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(file.data()), size)) return false;
  if (std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  while (at + 8 <= file.size() && !(haveFormat && haveData)) {
    const uint8_t* chunk = file.data() + at;
    const size_t length = CsLe32(chunk + 4);
    if (length > file.size() - at - 8) return false;
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) return false;
      WAVEFORMATEX& f = clip->format;
      f.wFormatTag = CsLe16(body);
      f.nChannels = CsLe16(body + 2);
      f.nSamplesPerSec = CsLe32(body + 4);
      f.nAvgBytesPerSec = CsLe32(body + 8);
      f.nBlockAlign = CsLe16(body + 12);
      f.wBitsPerSample = CsLe16(body + 14);
      f.cbSize = 0;
      if (f.wFormatTag != 1 || f.nChannels < 1 || f.nChannels > 2 || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) ||
          f.nSamplesPerSec < 8000 || f.nSamplesPerSec > 192000 ||
          f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8)
        return false;
      f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      clip->samples.assign(body, body + length);
      haveData = true;
    }
    at += 8 + length + (length & 1);
  }
  if (!haveFormat || !haveData) return false;
  clip->samples.resize(clip->samples.size() / clip->format.nBlockAlign * clip->format.nBlockAlign);
  return !clip->samples.empty();
}

// At the program's end a sound still playing is waited for (a little), so
// that its thread is done with the output before the sound system goes.
struct CsEndWait {
  ~CsEndWait() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (g_playing.load() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
};

void CsClose(CsClip& clip) {
  waveOutReset(clip.output);
  waveOutUnprepareHeader(clip.output, &clip.header, sizeof clip.header);
  waveOutClose(clip.output);
}

}  // namespace

bool PlayWaveFileAsync(const std::string& path) {
  auto clip = std::make_shared<CsClip>();
  if (!CsReadPcmWave(path, clip.get())) return false;
  if (g_playing.exchange(true)) return false;
  if (waveOutOpen(&clip->output, WAVE_MAPPER, &clip->format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR ||
      !clip->output) {
    g_playing = false;
    return false;
  }
  // Made once an output has opened, after what the sound system makes, so
  // that it goes before it.
  static CsEndWait endWait;
  clip->header.lpData = reinterpret_cast<LPSTR>(clip->samples.data());
  clip->header.dwBufferLength = static_cast<DWORD>(clip->samples.size());
  if (waveOutPrepareHeader(clip->output, &clip->header, sizeof clip->header) != MMSYSERR_NOERROR ||
      waveOutWrite(clip->output, &clip->header, sizeof clip->header) != MMSYSERR_NOERROR) {
    CsClose(*clip);
    g_playing = false;
    return false;
  }
  // The output is closed once the sound has come back from it, or when it
  // has had twice the sound's time and a second more.
  const auto played = std::chrono::milliseconds(
      static_cast<int64_t>(clip->samples.size()) * 2000 / clip->format.nAvgBytesPerSec + 1000);
  try {
    std::thread([clip, played] {
      const auto end = std::chrono::steady_clock::now() + played;
      while (!(JxWaveOutHeaderFlags(clip->output, &clip->header) & WHDR_DONE) &&
             std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      CsClose(*clip);
      g_playing = false;
    }).detach();
  } catch (const std::system_error&) {
    CsClose(*clip);
    g_playing = false;
    return false;
  }
  return true;
}

bool IsWaveFilePlaying() { return g_playing.load(); }

bool PlayClickSound() { return PlayWaveFileAsync(JxProgramDir() + "/Default/click.wav"); }
