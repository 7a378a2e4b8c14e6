// Feeds arbitrary bytes to the video reader over FFmpeg (AVI, MPEG, DV,
// Windows Media, MP4 …): open, describe, deliver pictures in both colour
// formats by time and by number, and read raw samples. The bytes live in an
// anonymous in-memory file opened by its /proc path.
#include "formats/video/FfmpegVideoStream.h"

#include "../FuzzMemoryFile.h"

#include <cstdint>
#include <vector>

namespace {

void TakeFrame(IJXVideoStream* stream, DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch) {
  IJXVideoFrame* frame = nullptr;
  if (stream->GetFrame(seekMode, position, subtype, pitch, &frame) != S_OK || !frame) return;
  if (BITMAPINFOHEADER* lpbi = frame->GetColorLpbi()) {
    // The last byte of the picture is there to read.
    const BYTE* bits = frame->GetColorBits();
    volatile BYTE last = lpbi->biSizeImage && bits ? bits[lpbi->biSizeImage - 1] : 0;
    (void)last;
  }
  frame->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = JxFuzzMemoryFilePath("jx-video-fuzz", data, size);
  if (!path) return 0;
  IJXVideoImportPlugIn* module = CreateDllAviReader();
  if (!module) return 0;
  IJXVideoStream* stream = nullptr;
  module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
  module->Release();
  if (!stream) return 0;
  if (stream->Open(path, nullptr, 0) == S_OK) {
    VideoStreamInfo info{};
    info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
    LONGLONG duration = 0;
    stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &duration);
    // Keep each run short: a header may still describe a huge picture.
    const bool small = stream->GetStreamInfo(&info) == S_OK &&
                       int64_t{info.vsi_Frame.right - info.vsi_Frame.left} *
                               (info.vsi_Frame.bottom - info.vsi_Frame.top) <= 1024 * 1024;
    if (small && stream->BeginFrameRead(2, 0, 0) == S_OK) {
      TakeFrame(stream, JX_SEEK_MS, 0, nullptr, 0);
      TakeFrame(stream, JX_SEEK_MS, duration / 2, &MEDIASUBTYPE_YUY2, 0);
      TakeFrame(stream, JX_SEEK_FRAME, 3, &MEDIASUBTYPE_RGB24, 4096);
      TakeFrame(stream, JX_SEEK_MS, duration + 40, nullptr, 0);
      stream->EndFrameRead();
    }
    IJXAviSampleReader* samples = nullptr;
    if (stream->QueryInterface(IID_IJXAviSampleReader, reinterpret_cast<void**>(&samples)) == S_OK && samples) {
      if (samples->OpenSampleStream(0) == S_OK) {
        LONG need = 0;
        samples->GetStreamFormat(nullptr, &need);
        if (need > 0 && need < (1 << 20)) {
          std::vector<BYTE> format(static_cast<size_t>(need));
          samples->GetStreamFormat(format.data(), &need);
        }
        std::vector<BYTE> buffer(1 << 16);
        LONG got = 0;
        for (LONG at : {0, 2, 1})
          samples->ReadSample(at, buffer.data(), static_cast<LONG>(buffer.size()), &got);
      }
      samples->Release();
    }
    stream->Close();
  }
  stream->Release();
  return 0;
}
