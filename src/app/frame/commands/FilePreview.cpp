/*
 * Starts, ends and times the preview of one media file. PlayFilePreview stops what is running,
 * resets the shared IFIRecord, finds the file's type code and hands it to PreviewByType, which
 * plays wave data through the preview playback or passes the path to a feature area. A running
 * preview is known in two ways: g_WavePreviewStarted for the playback, and g_PreviewStart with
 * g_PreviewEnd for previews followed only by the clock. The reset has to come before the type
 * check, and the type check before the dispatch, because the dispatch reads format and length from
 * the shared record.
 */
#include "app/frame/commands/FilePreview.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "app/document/ProjektLife.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/frame/MainFrameAccess.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewServices.h"
#include "core/files/ProgramFolders.h"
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
// A start of 0 means that no timed preview exists. The end time is not cleared with it, so it has
// a meaning only while the start is not 0.
DWORD g_PreviewStart = 0;
DWORD g_PreviewEnd = 0;

constexpr int32_t kDefaultLength = 44100;

void CopyPath(char* target, const char* source) { std::snprintf(target, kPathSize, "%s", source ? source : ""); }

// Whether the preview playback runs a file this function started.
bool g_WavePreviewStarted = false;

// Puts one second of 16-bit mono at 44100 Hz into the record, so that a field the type check
// leaves alone does not keep the value of the file previewed before.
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
  // The position left by the format reader is taken as the start of the sample data. It has to be
  // fetched before the file closes, and the stream opened below is moved to it.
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
  // Remembered so that the next PlayFilePreview stops the playback; after a failed start there is
  // nothing to stop.
  g_WavePreviewStarted = started != 0;
  return true;
}

// Media that the video monitor, the title editor or the MIDI output shows
// or plays; their answer is the preview's.
// The timed preview is kept under the name the caller gave (a streamed
// address, not its play list), so that the next call for it ends it.
const char* g_AskedPath = nullptr;

bool PreviewThroughFeature(FeatureArea area, int32_t code, const char* path) {
  // The clock is read before the feature runs, so the time the feature needs to open the file
  // counts as part of the preview.
  const DWORD now = timeGetTime();
  const bool shown = features::Run(area, static_cast<UINT>(code), GetActiveProjekt(), reinterpret_cast<intptr_t>(path));
  if (shown && (code == 45 || code == 53 || code == 105 || code == 123 || code == 125)) {
    g_PreviewStart = now;
    CopyPath(g_PreviewedFile, g_AskedPath ? g_AskedPath : path);
    // The length counts samples at 44100 Hz, which is 44.1 per millisecond: 441000 samples give an
    // end 10000 ms after the start.
    g_PreviewEnd = now + static_cast<DWORD>(GetIFILength() / 44.1);
  }
  return shown;
}

// Only the monitor's answer reaches the caller; the mixer and arranger codes give true whatever
// the feature answered. Codes 51, 104, 111 and 202 go to the monitor too but start no timed
// preview.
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

bool StartsWithNoCase(const std::string& text, const char* start) {
  const size_t n = std::strlen(start);
  return text.size() >= n && strncasecmp(text.c_str(), start, n) == 0;
}

bool EndsWithNoCase(const std::string& text, const char* end) {
  const size_t n = std::strlen(end);
  // The length test has to come first, since for a shorter text the pointer would lie before its
  // beginning.
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, end) == 0;
}

// The address as XML attribute text: it comes from outside and must not
// change the play list's markup.
std::string XmlAttribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // A control character becomes a numeric reference, a tab for example "&#9;", because an
        // XML reader would turn a raw tab in an attribute into a space. The cast keeps bytes above
        // 127 out of this branch where char is signed.
        if (static_cast<unsigned char>(c) < 0x20) {
          char ref[8];
          std::snprintf(ref, sizeof ref, "&#%d;", c);
          out += ref;
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace

void ResolveStreamedMediaPath(char* path, size_t size) {
  if (!path || size == 0) return;
  const std::string address(path, strnlen(path, size));
  if (!StartsWithNoCase(address, "mms://") && !StartsWithNoCase(address, "http:/")) return;
  if (!EndsWithNoCase(address, ".wma") && !EndsWithNoCase(address, ".wmv")) return;
  char folder[kPathSize] = {};
  if (FAILED(GetProgramFolder(kFolderTemp, nullptr, folder, sizeof folder, 0)) || !folder[0]) return;
  std::string list = folder;
  if (list.back() != '/') list += '/';
  list += "pirv.xml";
  // The buffer must hold the list's path and its terminating zero. Testing this before the file is
  // opened means no list is written that the caller could not be told about.
  if (list.size() >= size) return;
  std::FILE* file = std::fopen(list.c_str(), "wb");
  if (!file) return;
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist>\n  <entry ref=\"" +
                           XmlAttribute(address) + "\"/>\n</playlist>\n";
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The close comes first in the test so that it also happens after a short write. It can fail
  // itself when buffered text does not reach the disk, and the caller's path then stays unchanged.
  if (std::fclose(file) != 0 || !written) return;
  std::snprintf(path, size, "%s", list.c_str());
}

// Rates within 10 Hz of a common one are moved onto it: 44099 becomes 44100, while 44111 stays.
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
  // The signed difference stays right when the millisecond clock wraps to 0: an end of 0x100 seen
  // at 0xFFFFFF00 leaves 0x200, that is 512 ms.
  return static_cast<int32_t>(g_PreviewEnd - timeGetTime()) > 0;
}

void EndTimedFilePreview() { g_PreviewStart = 0; }

bool GetTimedFilePreviewTimes(uint32_t* start, uint32_t* end) {
  if (start) *start = g_PreviewStart;
  if (end) *end = g_PreviewStart ? g_PreviewEnd : 0;
  // The answer rests on the start alone, so a preview past its end still counts until
  // EndTimedFilePreview or the next PlayFilePreview clears it.
  return g_PreviewStart != 0;
}

bool PlayFilePreview(const char* path) {
  if (!path) return false;
  FilePreviewBusy = 1;
  preview::EndFilePreview();
  // This has to be asked before the lines below stop the playback and clear the start time, which
  // would hide that a preview was running.
  const bool running = PlaybackIsPlaying.load() || IsFilePreviewRunning(path);
  if (g_WavePreviewStarted) {
    StopPreviewPlayback();
    g_WavePreviewStarted = false;
  }
  g_PreviewStart = 0;
  // The same file while its preview runs: the preview ends.
  if (running && std::strcmp(path, g_LastPreviewFileName) == 0) {
    // With the name emptied, a third call for the same file starts it again: start, end, start.
    g_LastPreviewFileName[0] = 0;
    FilePreviewBusy = 0;
    return true;
  }
  CloseAllProjekts();
  ResetImportInfo();
  CopyPath(g_LastPreviewFileName, path);
  // A streamed address plays from the play list written for it.
  char media[kPathSize];
  // ResolveStreamedMediaPath writes into its argument, so it gets a copy and the caller's path
  // stays as the name to compare with.
  CopyPath(media, path);
  ResolveStreamedMediaPath(media, sizeof media);
  uint8_t module[16] = {};
  const int32_t code = GetFileTypeAndInfo(media, module);
  IFIRecord.ifi_Type = code;
  g_AskedPath = path;
  const bool result = PreviewByType(code, media);
  // The pointer is only borrowed from the caller and must not outlive this call.
  g_AskedPath = nullptr;
  FilePreviewBusy = 0;
  return result;
}

}  // namespace mainframe
