#include "app/frame/commands/FilePreview.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/document/ProjektLife.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/frame/MainFrameAccess.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewServices.h"
#include "model/media/ImportFileInfo.h"
#include "platform/win/Mmio.h"
#include "platform/win/Time.h"

namespace mainframe {

uint8_t FilePreviewBusy = 0;

namespace {

constexpr int kPathSize = 260;
char g_LastPreviewFileName[kPathSize] = {};
// The timed preview: its file, the clock at its start and at its end.
char g_PreviewedFile[kPathSize] = {};
DWORD g_PreviewStart = 0;
DWORD g_PreviewEnd = 0;

constexpr int32_t kDefaultLength = 44100;

void CopyPath(char* target, const char* source) { std::snprintf(target, kPathSize, "%s", source ? source : ""); }

// Whether the preview playback runs a file this function started.
bool g_WavePreviewStarted = false;

void ResetImportInfo() {
  IFIRecord.ifi_Type = 0;
  IFIRecord.ifi_Channels = 1;
  IFIRecord.ifi_Bits = 16;
  IFIRecord.ifi_BytesPerSample = 2;
  IFIRecord.ifi_SampleRate = 44100;
  SetIFILength(kDefaultLength);
}

// A wave file plays through the preview playback from its data on.
bool PreviewWaveFile(const char* path) {
  HMMIO file = mmioOpen(path, nullptr, MMIO_READ);
  if (!file) return true;  // the requester of the file opener has spoken
  const bool readable = ReadWaveFormatChunk(file) == FT_WAVE;
  const LONG dataStart = mmioSeek(file, 0, SEEK_CUR);
  mmioClose(file, 0);
  if (!readable) return true;
  const int32_t channels = IFIRecord.ifi_Channels;
  const int32_t bits = IFIRecord.ifi_Bits;
  if (bits > 16) return false;
  IFIRecord.ifi_Type = WaveFormatKind(channels, bits);
  IFIRecord.ifi_SampleRate = SnapPreviewSampleRate(IFIRecord.ifi_SampleRate);
  IFIRecord.ifi_BytesPerSample = ImportBytesForBits(bits);
  std::FILE* stream = std::fopen(path, "rb");
  if (!stream) return false;
  if (dataStart < 0 || std::fseek(stream, dataStart, SEEK_SET) != 0) {
    std::fclose(stream);
    return false;
  }
  std::FILE* files[1] = {stream};
  HWND frame = GetMainFrameHwnd();
  const int32_t started = StartPreviewPlayback(nullptr, frame, PLAY_MODE_FILES, channels, bits, files, 1,
                                               IFIRecord.ifi_SampleRate, IFIRecord.ifi_Length, nullptr);
  // The play unit owns the file once it took it.
  if (!started && PlayUnits[0].pu_PreviewFile[0] != stream) std::fclose(stream);
  g_WavePreviewStarted = started != 0;
  return true;
}

// Media that the video monitor, the title editor or the MIDI output shows
// or plays; their answer is the preview's.
bool PreviewThroughFeature(FeatureArea area, int32_t code, const char* path) {
  const DWORD now = timeGetTime();
  const bool shown = features::Run(area, static_cast<UINT>(code), GetActiveProjekt(), reinterpret_cast<intptr_t>(path));
  if (shown && (code == 45 || code == 53 || code == 105 || code == 123 || code == 125)) {
    g_PreviewStart = now;
    CopyPath(g_PreviewedFile, path);
    g_PreviewEnd = now + static_cast<DWORD>(GetIFILength() / 44.1);
  }
  return shown;
}

bool PreviewByType(int32_t code, const char* path) {
  switch (code) {
    case 0:
      return false;
    case FT_WAVE:
      return PreviewWaveFile(path);
    case 45: case 51: case 53: case 104: case 105: case 111: case 123: case 125: case 202:
      return PreviewThroughFeature(FeatureArea::Monitor, code, path);
    case 48: case 49: case 50: case 124:
      PreviewThroughFeature(FeatureArea::Mixer, code, path);
      return true;
    case 103: case 200: case 201: case 203:
      PreviewThroughFeature(FeatureArea::Arranger, code, path);
      return true;
    default:
      return true;
  }
}

}  // namespace

int32_t SnapPreviewSampleRate(int32_t rate) {
  if (rate >= 44090 && rate <= 44110) return 44100;
  if (rate >= 47990 && rate <= 48010) return 48000;
  if (rate >= 22040 && rate <= 22060) return 22050;
  if (rate >= 23990 && rate <= 24010) return 24000;
  return rate;
}

int32_t WaveFormatKind(int32_t channels, int32_t bits) {
  if (channels == 1 && bits == 16) return FT_WAVE_16_MONO;
  if (channels == 1 && bits == 8) return FT_WAVE_8_MONO;
  if (channels == 2 && bits == 16) return FT_WAVE_16_STEREO;
  if (channels == 2 && bits == 8) return FT_WAVE_8_STEREO;
  return FT_WAVE;
}

const char* GetLastPreviewFileName() { return g_LastPreviewFileName; }

bool IsFilePreviewRunning(const char* path) {
  if (!path || !g_PreviewStart || std::strcmp(path, g_PreviewedFile) != 0) return false;
  return static_cast<int32_t>(g_PreviewEnd - timeGetTime()) > 0;
}

void EndTimedFilePreview() { g_PreviewStart = 0; }

bool PlayFilePreview(const char* path) {
  if (!path) return false;
  FilePreviewBusy = 1;
  preview::EndFilePreview();
  const bool running = PlaybackIsPlaying.load() || IsFilePreviewRunning(path);
  if (g_WavePreviewStarted) {
    StopPreviewPlayback();
    g_WavePreviewStarted = false;
  }
  g_PreviewStart = 0;
  // The same file while its preview runs: the preview ends.
  if (running && std::strcmp(path, g_LastPreviewFileName) == 0) {
    g_LastPreviewFileName[0] = 0;
    FilePreviewBusy = 0;
    return true;
  }
  CloseAllProjekts();
  ResetImportInfo();
  CopyPath(g_LastPreviewFileName, path);
  uint8_t module[16] = {};
  const int32_t code = GetFileTypeAndInfo(path, module);
  IFIRecord.ifi_Type = code;
  const bool result = PreviewByType(code, path);
  FilePreviewBusy = 0;
  return result;
}

}  // namespace mainframe
