// Feeds arbitrary bytes to the video reader over FFmpeg (AVI, MPEG, DV,
// Windows Media, MP4 …): open, describe, deliver pictures in both colour
// formats by time and by number, and read raw samples. The bytes live in an
// anonymous in-memory file opened by its /proc path.
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/VideoStream.h"
#include "platform/media/dshow/DShow.h"

#include "../FuzzMemoryFile.h"

#include <cstdint>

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
      DWORD value = 0;
      if (samples->Open(path, &value, 1) == S_OK) {
        for (DWORD index : {0u, 1u}) {
          ALLOCATOR_PROPERTIES allocator{};
          LONG kind = JX_SAMPLE_FORMAT_ALLOCATOR;
          samples->GetStreamFormat(index, &kind, &allocator, 0);
          AM_MEDIA_TYPE type{};
          kind = JX_SAMPLE_FORMAT_MEDIA_TYPE;
          if (samples->GetStreamFormat(index, &kind, &type, 0) == S_OK) FreeMediaType(type);
          const BYTE* sample = nullptr;
          LONG got = 0;
          for (LONGLONG at : {LONGLONG{0}, LONGLONG{80}, LONGLONG{40}, duration + 40}) {
            // What a read gives is there to read, to its last byte.
            if (samples->ReadSample(index, JX_SEEK_MS, at, &sample, 0, &got) == S_OK && sample && got > 0) {
              volatile BYTE last = sample[got - 1];
              (void)last;
            }
          }
          samples->ReadSample(index, JX_SEEK_MS, 0, &sample, JX_SAMPLE_NEXT, &got);
        }
      }
      samples->Release();
    }
    stream->Close();
  }
  stream->Release();
  return 0;
}
