/*
 * Decodes an MP3 file into a numbered wave file beside it and reports through the caller's record,
 * which is cleared first so that an early return reads as not done.
 */
#include "formats/services/DecodedAudio.h"

#include "formats/audio/AudioReaders.h"
#include "model/media/ImportFileInfo.h"
#include "project/names/SideFileNames.h"

#include <cstring>
#include <strings.h>

DecodeAudioResult* DecodeAudioFileToWav(DecodeAudioResult* result, const char* path, ProjektInfo*) {
  if (!result) return nullptr;
  std::memset(result, 0, sizeof *result);
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  if (!dot || strcasecmp(dot, ".MP3") != 0 || std::strpbrk(dot, "/\\")) return result;

  IJXVovorAudioReader* reader = nullptr;
  JxImportFileInfo info;
  if (!OpenMP3ReaderForFile(path, &reader, &info, nullptr, 0)) return result;
  char wav[MAX_PATH] = {};
  if (info.lengthBytes > 0 && MakeNumberedFileName(wav, path, ".WAV", true)) {
    IFIRecord.ifi_Length = info.lengthBytes;
    IFIRecord.ifi_SampleRate = info.sampleRate ? static_cast<int32_t>(info.sampleRate) : 48000;
    // Says only that writing was tried: a failure shows in dar_Result, and the path is filled in
    // either way.
    result->dar_Done = true;
    result->dar_Result = JxWriteReaderToWavFile(reader, wav, info.lengthBytes);
    std::memcpy(result->dar_WavPath, wav, sizeof wav);
  }
  reader->Release();
  return result;
}
