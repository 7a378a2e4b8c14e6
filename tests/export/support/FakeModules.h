// Stand-ins for what the export code talks to: an export module whose
// format, optional interfaces and answers a test sets, and a media reader
// with stream information, a frame offset and a colour format answer.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "formats/video/VideoStream.h"

namespace exporttest {

// Reference counting that never frees: the test owns the object.
#define EXPORTTEST_UNKNOWN_COUNTING                           \
  ULONG AddRef() override { return ++refs; }                  \
  ULONG Release() override { return refs > 0 ? --refs : 0; } \
  ULONG refs = 1;

// Plays both ends of an export without touching any media: FakeReader answers as the source,
// FakeModule as the target. Both answer from public fields that the constructors fill with a
// 720x576, 25 frames a second, 48 kHz stereo format, so a test changes the fields first and then
// hands the object over. The support flags are read at each QueryInterface, so clearing one makes
// the object look as if it lacked that interface. FakeModule also keeps the segment records,
// compatibility options and close options it receives, for the test to compare afterwards.
class FakeReader : public IJXVideoStream, public IJXColorFormatSupport, public IJXVideoStreamMainConceptOffset {
 public:
  FakeReader() {
    info.vsi_Kind = VIDS_KIND_DV;
    info.vsi_Frame = RECT{0, 0, 720, 576};
    info.vsi_FrameRate = 25.0;
    info.vsi_AudioSampleRate = 48000;
    info.vsi_AudioChannels = 2;
  }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoStream)) {
      *out = static_cast<IJXVideoStream*>(this);
    } else if (IsEqualGUID(iid, IID_IJXColorFormatSupport) && colourSupport) {
      *out = static_cast<IJXColorFormatSupport*>(this);
    } else if (IsEqualGUID(iid, IID_IJXVideoStreamMainConceptOffset) && offsetSupport) {
      *out = static_cast<IJXVideoStreamMainConceptOffset*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // Only an answered query takes a reference; the refusal above returns with a null pointer and
    // leaves the count alone.
    AddRef();
    return S_OK;
  }
  // One pair of counting methods overrides those of all the bases. The count starts at 1 and stops
  // at 0, so a surplus Release does not wrap it round.
  EXPORTTEST_UNKNOWN_COUNTING
  HRESULT Open(LPCSTR, const GUID*, DWORD) override { return S_OK; }
  HRESULT Close() override { return S_OK; }
  HRESULT BeginFrameRead(DWORD, DWORD, DWORD) override { return S_OK; }
  HRESULT EndFrameRead() override { return S_OK; }
  HRESULT GetStreamInfo(VideoStreamInfo* out) override {
    // Any result other than S_OK, even another success code, goes back before the record is
    // touched.
    if (streamInfoResult != S_OK) return streamInfoResult;
    // The caller's size has to survive the copy, which would overwrite it with the one in info
    // that the constructor does not set.
    const DWORD size = out->vsi_Size;
    *out = info;
    out->vsi_Size = size;
    // Set after the copy, so a mask that a test puts into info does not reach the caller.
    out->vsi_Mask = VSI_KIND | VSI_FLAGS | VSI_FRAME | VSI_FRAMERATE | VSI_AUDIO;
    return S_OK;
  }
  HRESULT GetTimeInfo(DWORD kind, DWORD, LONGLONG* value) override {
    // A negative duration makes a stream that cannot tell its length; 0 is still answered as a
    // length.
    if (kind != JX_TIME_DURATION || durationMs < 0) return E_FAIL;
    *value = durationMs;
    return S_OK;
  }
  HRESULT GetFrame(DWORD, LONGLONG, const GUID*, LONG, IJXVideoFrame**) override { return E_NOTIMPL; }
  HRESULT SetColorFormat(REFGUID subtype) override {
    // The conditional binds last: the subtype must match and yuy2 must be set, otherwise the
    // answer is E_FAIL.
    return IsEqualGUID(subtype, MEDIASUBTYPE_YUY2) && yuy2 ? S_OK : E_FAIL;
  }
  HRESULT GetFrameOffset(LONG* value) override {
    *value = frameOffset;
    return S_OK;
  }

  VideoStreamInfo info{};
  HRESULT streamInfoResult = S_OK;
  // 600000 ms are ten minutes.
  LONGLONG durationMs = 600000;
  bool colourSupport = true;
  bool yuy2 = true;
  bool offsetSupport = true;
  LONG frameOffset = 0;
};

// One call the module received, for tests that check the order.
struct ModuleCall {
  std::string name;
  LONGLONG position = 0;
  DWORD count = 0;
  DWORD options = 0;
};

// A module whose write calls succeed and store nothing. IUnknown is answered through the
// IJXVideoExport base, so both queries give the same pointer, as COM identity wants.
class FakeModule : public IJXVideoExport,
                   public IJXCompressedVideoExport,
                   public IJXExportSegmentList,
                   public IJXColorFormatSupport {
 public:
  FakeModule() {
    info.vsi_Kind = EXPORT_KIND_DV;
    info.vsi_Flags = 0;
    info.vsi_Frame = RECT{0, 0, 720, 576};
    info.vsi_FrameRate = 25.0;
    info.vsi_AspectRatio = 4.0 / 3.0;
    info.vsi_FieldOrder = 0;
    info.vsi_AudioFormatTag = 1;
    info.vsi_AudioChannels = 2;
    info.vsi_AudioSampleRate = 48000;
    // These depend on each other: 2 channels of 16 bits make a block of 4 bytes, and 48000 blocks
    // make 192000 bytes a second. A test that changes one sets the others too.
    info.vsi_AudioBytesPerSec = 192000;
    info.vsi_AudioBlockAlign = 4;
    info.vsi_AudioBits = 16;
  }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport)) {
      *out = static_cast<IJXVideoExport*>(this);
    } else if (IsEqualGUID(iid, IID_IJXCompressedVideoExport) && compressedSupport) {
      *out = static_cast<IJXCompressedVideoExport*>(this);
    } else if (IsEqualGUID(iid, IID_IJXExportSegmentList) && segmentListSupport) {
      *out = static_cast<IJXExportSegmentList*>(this);
    } else if (IsEqualGUID(iid, IID_IJXColorFormatSupport) && colourSupport) {
      *out = static_cast<IJXColorFormatSupport*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  EXPORTTEST_UNKNOWN_COUNTING
  // IJXVideoExport
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo* out, DWORD) override {
    const DWORD size = out->vsi_Size;
    *out = info;
    out->vsi_Size = size;
    out->vsi_Mask = VSI_KIND | VSI_FLAGS | VSI_FRAME | VSI_FRAMERATE | VSI_FIELDORDER | VSI_AUDIO | VSI_ASPECT;
    return S_OK;
  }
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT EndWriting() override { return S_OK; }
  HRESULT WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT PreviewResult() override { return E_NOTIMPL; }
  // IJXCompressedVideoExport
  HRESULT WriteCompressed(const CompressedSegmentRecord*, DWORD*) override { return EXPORT_S_NOT_TAKEN; }
  HRESULT CheckReaderCompatibility(IUnknown*, DWORD options) override {
    // Noted before the answer, so calls that are refused are listed as well.
    compatibilityOptions.push_back(options);
    return compatibility;
  }
  HRESULT SetReferenceSource(DWORD, void*, DWORD) override { return E_NOTIMPL; }
  HRESULT EndCompressed() override { return S_OK; }
  // IJXExportSegmentList
  HRESULT Open(void*, DWORD) override {
    // Opening starts a new list, so segmentRecords holds the last one only, while closeOptions
    // goes on growing over all lists.
    segmentRecords.clear();
    return S_OK;
  }
  HRESULT AddSegment(const void* record, DWORD) override {
    // Takes a copy of exactly 112 bytes, so the record must be at least that long, and the caller
    // may reuse its memory afterwards.
    std::vector<BYTE> bytes(112);
    std::memcpy(bytes.data(), record, bytes.size());
    segmentRecords.push_back(bytes);
    return S_OK;
  }
  HRESULT Close(DWORD options) override {
    closeOptions.push_back(options);
    return S_OK;
  }
  // IJXColorFormatSupport
  HRESULT SetColorFormat(REFGUID subtype) override {
    return IsEqualGUID(subtype, MEDIASUBTYPE_YUY2) && yuy2 ? S_OK : E_FAIL;
  }

  VideoStreamInfo info{};
  bool compressedSupport = true;
  bool segmentListSupport = true;
  // Off from the start, unlike in FakeReader: yuy2 matters to a caller that queries for the
  // interface only once this is set.
  bool colourSupport = false;
  bool yuy2 = true;
  HRESULT compatibility = S_OK;
  std::vector<DWORD> compatibilityOptions;
  std::vector<std::vector<BYTE>> segmentRecords;
  std::vector<DWORD> closeOptions;
};

}  // namespace exporttest
