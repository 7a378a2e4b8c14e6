// What the media frame tests stand on: clips written by ffmpeg's encoders,
// a scripted reader that reports chosen stream facts and counts its calls,
// and a program base with movies, media projects and objects made through
// the model's own functions.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/TypedMemory.h"
#include "formats/import/ImportController.h"
#include "formats/support/FfmpegTool.h"
#include "formats/video/VideoStream.h"
#include "model/records/RecordAttachments.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/ModelTestFixture.h"
#include "video/cache/FrameCacheServices.h"
#include "video/media/MediaFrameServices.h"
#include "video/media/MediaFrameTable.h"
#include "video/media/MediaReaders.h"

namespace mediatest {

constexpr int kClipWidth = 96;
constexpr int kClipHeight = 64;
constexpr int kClipRate = 25;
constexpr int kClipSeconds = 4;

// A 96 × 64, 25 frames per second, 4-second MPEG-4 clip in AVI whose
// pictures all differ (ffmpeg's moving test pattern).
inline std::string ClipPath() {
  return readerfix::FfmpegFixture(
      "clip.avi", {"-f", "lavfi", "-i",
                   "testsrc2=size=" + std::to_string(kClipWidth) + "x" + std::to_string(kClipHeight) +
                       ":rate=" + std::to_string(kClipRate) + ":duration=" + std::to_string(kClipSeconds),
                   "-c:v", "mpeg4", "-q:v", "2", "-g", "12"});
}

// A packed DIB's picture as top-down B, G, R rows.
inline std::vector<uint8_t> TopDownPicture(const BITMAPINFOHEADER* dib) {
  std::vector<uint8_t> out;
  if (!dib || dib->biBitCount != 24) return out;
  const int w = dib->biWidth;
  const int h = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  const auto* bits = reinterpret_cast<const uint8_t*>(dib + 1);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = bits + stride * static_cast<size_t>(dib->biHeight > 0 ? h - 1 - y : y);
    out.insert(out.end(), row, row + static_cast<size_t>(w) * 3);
  }
  return out;
}

// A reader that answers scripted stream facts. Its frames are 24-bit (or the
// scripted compression) pictures whose first byte holds the frame index of
// the asked time at the scripted rate.
class ScriptedReader : public IJXVideoStream {
 public:
  ScriptedReader() { info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IJXVideoStream) {
      *ppv = static_cast<IJXVideoStream*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    const ULONG left = --refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Open(LPCSTR, const GUID*, DWORD flags) override {
    ++opens;
    lastOpenFlags = flags;
    return openResult;
  }
  HRESULT Close() override {
    ++closes;
    return S_OK;
  }
  HRESULT BeginFrameRead(DWORD, DWORD, DWORD) override { return S_OK; }
  HRESULT EndFrameRead() override { return S_OK; }
  HRESULT GetStreamInfo(VideoStreamInfo* out) override {
    ++infoCalls;
    if (!out || out->vsi_Size != JX_VIDEOSTREAMINFO_SIZE) return E_INVALIDARG;
    if (infoResult != S_OK) return infoResult;
    *out = info;
    return S_OK;
  }
  HRESULT GetTimeInfo(DWORD kind, DWORD, LONGLONG* value) override {
    if (!value) return E_POINTER;
    *value = kind == JX_TIME_START ? startMs : durationMs;
    return S_OK;
  }
  HRESULT GetFrame(DWORD, LONGLONG position, const GUID* subtype, LONG, IJXVideoFrame** frame) override {
    ++frameCalls;
    asked.push_back(position);
    lastSubtype = subtype ? *subtype : GUID{};
    subtypes.push_back(lastSubtype);
    *frame = nullptr;
    if (frameResult != S_OK) return frameResult;
    // A reader of RGB alone refuses the other subtypes, as the program's do.
    const bool rgb = !subtype || *subtype == MEDIASUBTYPE_RGB24;
    if (onlyRgb && !rgb) return E_INVALIDARG;
    const DWORD compression = onlyRgb ? BI_RGB : frameCompression;
    CVideoFrame* made = CreateReaderVideoFrame(width, height, compression == BI_RGB ? BI_RGB : JX_FOURCC_YUY2, 0,
                                               position);
    if (!made) return E_OUTOFMEMORY;
    made->GetColorLpbi()->biCompression = compression;
    const double rate = info.vsi_FrameRate > 0 ? info.vsi_FrameRate : 25.0;
    made->GetColorBits()[0] = static_cast<BYTE>(static_cast<int64_t>((position + 1) * rate / 1000.0));
    *frame = made;
    return S_OK;
  }

  std::atomic<ULONG> refs{1};
  VideoStreamInfo info{};
  HRESULT openResult = S_OK;
  HRESULT infoResult = S_OK;
  LONGLONG startMs = 0;
  LONGLONG durationMs = 4000;
  LONG width = 16;
  LONG height = 8;
  DWORD frameCompression = BI_RGB;
  bool onlyRgb = false;          // every subtype but RGB24 refused
  HRESULT frameResult = S_OK;    // else every read fails so
  int opens = 0;
  int closes = 0;
  int infoCalls = 0;
  int frameCalls = 0;
  DWORD lastOpenFlags = 0;
  GUID lastSubtype{};
  std::vector<GUID> subtypes;  // asked, in order
  std::vector<LONGLONG> asked;
};

// A model with the media frame services as the program installs them: the
// import controller, and readers released with their projects.
class MediaTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    CreateImportController();
    savedLinks_ = MediaFrameServiceSlot().Exchange(MediaFrameServices{});
    RegisterAttachmentKind(AttachmentKind<ProjektInfo>{kMediaReaderAttachment, nullptr, nullptr,
                                                       [](ProjektInfo* p) { ReleaseProjectReader(p); }});
    savedCache_ = FrameCacheServiceSlot().Get();
    InstallMediaFrameServices();
    // The frame reads' neighbours stay out unless a test puts them in.
    MediaFrameServiceSlot().Exchange(MediaFrameServices{});
  }
  void TearDown() override {
    ModelTest::TearDown();
    MediaFrameServiceSlot().Exchange(savedLinks_);
    FrameCacheServiceSlot().Exchange(savedCache_);
    DestroyImportController();
  }

  // A media project of the kind read through `reader` (one reference taken
  // over), its file named as given; kept for the tear-down.
  ProjektInfo* MediaWithReader(IJXVideoStream* reader, uint32_t kind = SF_VIDEO, const char* folder = "",
                               const char* name = "scripted.avi") {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_FileName = name;
    params.npp_DirName = folder;
    params.npp_Sample.sp_Flags = kind;
    params.npp_Sample.sp_Length = 48000 * 4;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (!media) return nullptr;
    media->pi_Periods = 48000;
    media->pi_MediaReader = reader;
    media->pi_Flags2 |= 0x10000000;  // no file behind it
    projekts_.push_back(media);
    return media;
  }

  // A video object on the track showing the media project from its start.
  PlayListEntry* VideoObject(SampleInfo* track, ProjektInfo* media, int32_t start, int32_t end) {
    return AddObject(track, start, end, FirstTrack(media), media);
  }

  MediaFrameServices savedLinks_;
  FrameCacheServices savedCache_;
};

}  // namespace mediatest
