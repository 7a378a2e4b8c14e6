// The capture pin's format record, the capability lists of the capture and
// preview pins, the exact and nearest format searches, the subtype switch
// and the analog video standard.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/memory/ProgramBase.h"
#include "formats/video/FrameAccess.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

JX_DEFINE_GUID(MEDIASUBTYPE_MPEG1Packet, 0xE436EB80, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(MEDIASUBTYPE_MPEG1System, 0xE436EB84, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(MEDIASUBTYPE_MPEG1VideoCD, 0xE436EB85, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7,
               0x70);
JX_DEFINE_GUID(MEDIASUBTYPE_MPEG1Video, 0xE436EB86, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(MEDIASUBTYPE_MPEG1Payload, 0xE436EB82, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7,
               0x70);

constexpr LONGLONG kUnits = 10000000;

// GUID_NULL on the wanted side matches whatever the entry has. The test is one-sided: a null GUID
// in the entry does not match a specific wanted one.
bool Matches(const GUID& wanted, const GUID& have) { return wanted == GUID_NULL || wanted == have; }

// Turns a rate given as a fraction into a frame duration in 100 ns units. The division truncates:
// 30000/1001 gives 333666, 25000/1000 gives 400000. The widening to 64 bits comes before the
// multiplication, because 1001 * 10000000 no longer fits a LONG. A zero or negative numerator
// gives 0 instead of dividing.
LONGLONG IntervalOf(LONG numerator, LONG denominator) {
  return numerator > 0 ? static_cast<LONGLONG>(denominator) * kUnits / numerator : 0;
}

bool Is60Hz(LONG standard) {
  return standard == AnalogVideo_NTSC_M || standard == AnalogVideo_NTSC_M_J || standard == AnalogVideo_NTSC_433 ||
         standard == AnalogVideo_PAL_60;
}

// The block's leading VIDEOINFOHEADER fields copied into the 112-byte form.
void HeaderFromVideoInfo(VIDEOINFOHEADER2* header, const BYTE* block) {
  // The two header forms place bmiHeader at different offsets, so the fields go over one by one.
  // The caller must have checked that the block holds a whole VIDEOINFOHEADER. Fields that exist
  // just in the longer form, such as the aspect ratio, keep what the target had.
  VIDEOINFOHEADER info;
  std::memcpy(&info, block, sizeof info);
  header->rcSource = info.rcSource;
  header->rcTarget = info.rcTarget;
  header->dwBitRate = info.dwBitRate;
  header->dwBitErrorRate = info.dwBitErrorRate;
  header->AvgTimePerFrame = info.AvgTimePerFrame;
  header->bmiHeader = info.bmiHeader;
}

// Leaves the header untouched when there is no block, the format type is not handled or the block
// is too short, so a caller that needs a clean result must zero the header first. With mpegToo the
// MPEG-1 and MPEG-2 blocks count as well, since they begin with a VIDEOINFOHEADER and a
// VIDEOINFOHEADER2; the sequence data after that is not taken.
void HeaderFromBlock(VIDEOINFOHEADER2* header, const AM_MEDIA_TYPE& type, bool mpegToo) {
  if (!type.pbFormat) return;
  const bool info1 = type.formattype == FORMAT_VideoInfo || (mpegToo && type.formattype == FORMAT_MPEGVideo);
  const bool info2 = type.formattype == FORMAT_VideoInfo2 || (mpegToo && type.formattype == FORMAT_MPEG2Video);
  if (info1 && type.cbFormat >= sizeof(VIDEOINFOHEADER)) HeaderFromVideoInfo(header, type.pbFormat);
  else if (info2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2)) std::memcpy(header, type.pbFormat, sizeof *header);
}

// The media type without its block (the record's own copy is separate).
void CopyTypeFields(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE& source) {
  *target = source;
  // The source still owns its block and its pUnk reference, so keeping either pointer here would
  // lead to a double free or a dangling pointer. A block the target already held is dropped
  // without being freed, so the target must not own one when this is called.
  target->pbFormat = nullptr;
  target->cbFormat = 0;
  target->pUnk = nullptr;
}

// The record's frame duration and size into a pin's format block, with the
// image size of rows padded to four bytes.
void TakeSizeAndRate(const CaptureFormat& record, REFERENCE_TIME* interval, BITMAPINFOHEADER* bmi,
                     AM_MEDIA_TYPE* type) {
  // The interval comes in as its own pointer because it sits at a different place in each of the
  // two header forms, which lets one routine serve both. The pin's own bit count is kept; just the
  // size and the rate come from the record.
  const LONG width = record.header.bmiHeader.biWidth;
  const LONG height = record.header.bmiHeader.biHeight;
  *interval = record.header.AvgTimePerFrame;
  bmi->biWidth = width;
  bmi->biHeight = height;
  // Rows are rounded up to four bytes before the height is applied: at 24 bits a width of 90 gives
  // 270 bytes, padded to 272. The height may be negative for top-down images, hence the abs.
  bmi->biSizeImage = static_cast<DWORD>(((bmi->biBitCount * width / 8 + 3) & ~3) * std::abs(height));
  type->lSampleSize = bmi->biSizeImage;
}

}  // namespace

// --- The format record -----------------------------------------------------------

void CDirectShowController::FreeCaptureFormat(CaptureFormat* record) {
  // Frees the format block but not the record, which may be an element of an array. Clearing the
  // pointer and the size makes a second call on the same record harmless. The block has to come
  // from malloc, as CopyFormatBlock allocates it, and not from the COM allocator.
  if (!record) return;
  if (record->mediaType.pbFormat) std::free(record->mediaType.pbFormat);
  record->mediaType.pbFormat = nullptr;
  record->mediaType.cbFormat = 0;
}

// Writes into the shared m_CaptureFormat.header, MPEG blocks included. A block that is not
// understood leaves the former header in place, which is why BuildCapabilities zeroes it before
// each call.
void CDirectShowController::StoreFormatBlock(const AM_MEDIA_TYPE& type) {
  HeaderFromBlock(&m_CaptureFormat.header, type, true);
}

// Gives the record a block of its own, to be released with FreeCaptureFormat. The old pointer is
// overwritten, not freed. If the source has no block or malloc fails, the record ends with a null
// pointer and size 0, so the two fields stay consistent.
void CDirectShowController::CopyFormatBlock(CaptureFormat* record, const AM_MEDIA_TYPE& type) {
  record->mediaType.pbFormat = nullptr;
  record->mediaType.cbFormat = 0;
  if (type.cbFormat == 0 || !type.pbFormat) return;
  auto* block = static_cast<BYTE*>(std::malloc(type.cbFormat));
  if (!block) return;
  std::memcpy(block, type.pbFormat, type.cbFormat);
  record->mediaType.pbFormat = block;
  record->mediaType.cbFormat = type.cbFormat;
}

// Asks the pin for its current format. For the capture pin this also refreshes the media type and
// header in m_CaptureFormat, and the answer carries the caps already stored there. The preview
// branch leaves m_CaptureFormat alone and answers with zero caps. A missing pin, a failed call or
// a DV capture pin gives an all-zero record. The answer holds no format block, so the caller has
// nothing to free.
CaptureFormat* CDirectShowController::GetCaptureFormat(CaptureFormat* record, int32_t which) {
  CaptureFormat answer{};
  if (which == kCapturePin && m_pCapturePin) {
    if (PinOffersDVSubtype(m_pCapturePin) != S_OK) {
      JxComPtr<IAMStreamConfig> config;
      AM_MEDIA_TYPE* type = nullptr;
      if (SUCCEEDED(m_pCapturePin->QueryInterface(IID_IAMStreamConfig, config.ReceiveVoid())) &&
          SUCCEEDED(config->GetFormat(&type)) && type) {
        CopyTypeFields(&m_CaptureFormat.mediaType, *type);
        StoreFormatBlock(*type);
        // GetFormat hands over an allocated media type, so it must be released here, after the
        // header has been read out of its block.
        DeleteMediaType(type);
        answer = m_CaptureFormat;
      }
    }
  } else if (which == kPreviewPin && m_pPreviewPin) {
    JxComPtr<IAMStreamConfig> config;
    AM_MEDIA_TYPE* type = nullptr;
    if (SUCCEEDED(m_pPreviewPin->QueryInterface(IID_IAMStreamConfig, config.ReceiveVoid())) &&
        SUCCEEDED(config->GetFormat(&type)) && type) {
      CopyTypeFields(&answer.mediaType, *type);
      HeaderFromBlock(&answer.header, *type, false);
      DeleteMediaType(type);
    }
  }
  if (record) *record = answer;
  return record;
}

// Combines two sources: the media type is the record's, while the block is built from
// m_CaptureFormat.header. The size and rate sent are therefore those last stored, and
// SetCaptureFormat applies the record's own afterwards.
HRESULT CDirectShowController::ApplyStoredCaptureFormat(const CaptureFormat& record) {
  AM_MEDIA_TYPE type = record.mediaType;
  type.pUnk = nullptr;
  VIDEOINFOHEADER info{};
  VIDEOINFOHEADER2 info2 = m_CaptureFormat.header;
  const VIDEOINFOHEADER2& h = m_CaptureFormat.header;
  if (type.formattype == FORMAT_VideoInfo || type.formattype == FORMAT_MPEGVideo) {
    info.rcSource = h.rcSource;
    info.rcTarget = h.rcTarget;
    info.dwBitRate = h.dwBitRate;
    info.dwBitErrorRate = h.dwBitErrorRate;
    info.AvgTimePerFrame = h.AvgTimePerFrame;
    info.bmiHeader = h.bmiHeader;
    // The block points at a local, which lives until SetFormat returns. This media type must not
    // go to DeleteMediaType, which would try to free stack memory.
    type.pbFormat = reinterpret_cast<BYTE*>(&info);
    type.cbFormat = type.formattype == FORMAT_VideoInfo ? sizeof info : 16;
  } else if (type.formattype == FORMAT_VideoInfo2 || type.formattype == FORMAT_MPEG2Video) {
    type.pbFormat = reinterpret_cast<BYTE*>(&info2);
    type.cbFormat = type.formattype == FORMAT_VideoInfo2 ? sizeof info2 : 16;
  }
  if (!m_pCapturePin) return E_FAIL;
  JxComPtr<IAMStreamConfig> config;
  const HRESULT hr = m_pCapturePin->QueryInterface(IID_IAMStreamConfig, config.ReceiveVoid());
  if (FAILED(hr)) return hr;
  return config->SetFormat(&type);
}

// Stops the graph, sends the stored format, then reads the pin's current format back and changes
// just its size and rate, so that the driver's other fields survive. The graph is not restarted,
// which is left to the caller. The record comes by value but its block pointer is still shared,
// and it is not freed here.
HRESULT CDirectShowController::SetCaptureFormat(CaptureFormat record, int32_t which, int32_t, GUID subtype) {
  if (!m_pCapturePin) return E_FAIL;
  Stop();
  if (m_nStreamKind == 4 || PinOffersDVSubtype(m_pCapturePin) == S_OK) {
    // DV: the size is the decoder's display, not the pin's.
    if (!DVCodec()) return E_FAIL;
    Run();
    const LONG width = record.header.bmiHeader.biWidth;
    // Maps the wanted width to the decoder's size code: 720 gives 1, 360 gives 2, 180 gives 4 and
    // 88 gives 8. Other widths up to 360, such as 320, fall back to 1.
    const int code = width > 360 ? 1 : width == 360 ? 2 : width == 180 ? 4 : width == 88 ? 8 : 1;
    SetDVDecoderResolution(DVCodec(), code);
    return Stop();
  }
  // The result is ignored on purpose of the flow: the pin's format is read again below whether or
  // not this first attempt was taken, and the result returned comes from the later calls.
  ApplyStoredCaptureFormat(record);
  JxComPtr<IAMStreamConfig> config;
  HRESULT hr = m_pCapturePin->QueryInterface(IID_IAMStreamConfig, config.ReceiveVoid());
  if (FAILED(hr)) return hr;
  AM_MEDIA_TYPE* type = nullptr;
  hr = config->GetFormat(&type);
  if (FAILED(hr) || !type) return FAILED(hr) ? hr : E_FAIL;
  const LONG width = record.header.bmiHeader.biWidth;
  const LONG height = record.header.bmiHeader.biHeight;
  // Offers the same type to both pins. The preview pin's refusal is not reported, so the result
  // tells about the capture pin alone.
  auto setBoth = [&](AM_MEDIA_TYPE* t) {
    HRESULT result = config->SetFormat(t);
    JxComPtr<IAMStreamConfig> preview;
    if (m_pPreviewPin && SUCCEEDED(m_pPreviewPin->QueryInterface(IID_IAMStreamConfig, preview.ReceiveVoid())))
      preview->SetFormat(t);
    return result;
  };
  // The block is cast to the header structure, so the format type, the pointer and the size must
  // all be checked first. A longer block passes, since a palette or colour masks may follow the
  // header.
  if (type->majortype == MEDIATYPE_Video && type->formattype == FORMAT_VideoInfo && type->pbFormat &&
      type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
    TakeSizeAndRate(record, &info->AvgTimePerFrame, &info->bmiHeader, type);
    hr = setBoth(type);
    if (subtype == MEDIASUBTYPE_RGB24) {
      // RGB24 is set in a second step, starting from the format the pin reports after the first.
      // The bit count, compression, image size, sample size and subtype have to change together,
      // or the type would contradict itself. The result replaces the one from the first step; if
      // the format can't be read, the first result stands.
      AM_MEDIA_TYPE* rgb = nullptr;
      if (SUCCEEDED(config->GetFormat(&rgb)) && rgb && rgb->pbFormat && rgb->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        auto* r = reinterpret_cast<VIDEOINFOHEADER*>(rgb->pbFormat);
        r->AvgTimePerFrame = record.header.AvgTimePerFrame;
        r->bmiHeader.biWidth = width;
        r->bmiHeader.biHeight = height;
        r->bmiHeader.biCompression = 0;
        r->bmiHeader.biBitCount = 24;
        r->bmiHeader.biPlanes = 1;
        r->bmiHeader.biSizeImage = static_cast<DWORD>(((width * 3 + 3) & ~3) * std::abs(height));
        rgb->subtype = MEDIASUBTYPE_RGB24;
        rgb->bFixedSizeSamples = TRUE;
        rgb->lSampleSize = r->bmiHeader.biSizeImage;
        hr = config->SetFormat(rgb);
      }
      if (rgb) DeleteMediaType(rgb);
    }
    // The local record is dropped. The call is made for its side effect: for the capture pin it
    // brings m_CaptureFormat in line with what the driver actually took.
    CaptureFormat again{};
    GetCaptureFormat(&again, which);
  } else if (type->majortype == MEDIATYPE_Video && type->formattype == FORMAT_VideoInfo2 && type->pbFormat &&
             type->cbFormat == sizeof(VIDEOINFOHEADER2)) {
    auto* info = reinterpret_cast<VIDEOINFOHEADER2*>(type->pbFormat);
    TakeSizeAndRate(record, &info->AvgTimePerFrame, &info->bmiHeader, type);
    hr = setBoth(type);
    CaptureFormat again{};
    GetCaptureFormat(&again, which);
  }
  DeleteMediaType(type);
  return hr;
}

// A record counts as usable when its format type is not FORMAT_None and its caps have nonzero
// frame intervals and a nonzero maximum size. The zeroed record GetCaptureFormat gives on failure
// is turned down by the caps tests.
int32_t CDirectShowController::IsUsableCaptureFormat(CaptureFormat record) {
  return !(record.mediaType.formattype == FORMAT_None) && record.caps.MinFrameInterval != 0 &&
                 record.caps.MaxFrameInterval != 0 && record.caps.MaxOutputSize.cx != 0 &&
                 record.caps.MaxOutputSize.cy != 0
             ? 1
             : 0;
}

int32_t CDirectShowController::IsMpegSubtype(GUID subtype) {
  if (subtype == GUID_NULL) return 0;
  for (const GUID& mpeg : {MEDIASUBTYPE_MPEG2_VIDEO, MEDIASUBTYPE_MPEG2_PROGRAM, MEDIASUBTYPE_MPEG2_TRANSPORT,
                           MEDIASUBTYPE_MPEG1Video, MEDIASUBTYPE_MPEG1VideoCD, MEDIASUBTYPE_MPEG1System,
                           MEDIASUBTYPE_MPEG1Payload})
    if (subtype == mpeg) return 1;
  return 0;
}

// Searches in four steps and stops at the first hit: exact with the subtype, exact with any
// subtype, nearest with the subtype, nearest with any. Size and rate thus weigh more than the
// subtype: for 333667, an entry of another subtype at exactly 333667 wins over one of the wanted
// subtype fixed at 333333.
int32_t CDirectShowController::FindCaptureFormat(LONG rateNumerator, LONG rateDenominator, LONG width, LONG height,
                                                 GUID majorType, GUID subtype, int32_t which, CaptureFormat* record) {
  if (FindExactCaptureFormat(rateNumerator, rateDenominator, width, height, majorType, subtype, which, record) == 1)
    return 1;
  if (FindExactCaptureFormat(rateNumerator, rateDenominator, width, height, majorType, GUID_NULL, which, record) == 1)
    return 1;
  if (FindNearestCaptureFormat(rateNumerator, rateDenominator, width, height, majorType, subtype, which, record) == 1)
    return 1;
  return FindNearestCaptureFormat(rateNumerator, rateDenominator, width, height, majorType, GUID_NULL, which, record);
}

// --- Capability lists -------------------------------------------------------------

void CDirectShowController::FreeCaptureCapabilities() {
  // The entries own their malloc blocks, so these go before the array. The count of 0 left behind
  // also makes the next search build the list anew.
  for (int32_t i = 0; i < m_nCaptureFormatCount; ++i) FreeCaptureFormat(&m_pCaptureFormats[i]);
  delete[] m_pCaptureFormats;
  m_pCaptureFormats = nullptr;
  m_nCaptureFormatCount = 0;
}

void CDirectShowController::FreePreviewCapabilities() {
  for (int32_t i = 0; i < m_nPreviewFormatCount; ++i) FreeCaptureFormat(&m_pPreviewFormats[i]);
  delete[] m_pPreviewFormats;
  m_pPreviewFormats = nullptr;
  m_nPreviewFormatCount = 0;
}

// Returns 0 when there is no pin or it has no IAMStreamConfig, and 1 otherwise, even if no list
// was built. On those early returns the list and count are not written, so the caller must have
// freed and cleared them beforehand. On success the caller owns the array and the blocks in it.
int32_t CDirectShowController::BuildCapabilities(IPin* pin, CaptureFormat** list, int32_t* count) {
  JxComPtr<IAMStreamConfig> config;
  if (!pin || FAILED(pin->QueryInterface(IID_IAMStreamConfig, config.ReceiveVoid()))) return 0;
  int capabilities = 0, size = 0;
  // 128 is the size of VIDEO_STREAM_CONFIG_CAPS, the structure GetStreamCaps fills below. Another
  // size means the pin describes its formats in some other structure, which must not be written
  // into this one.
  if (FAILED(config->GetNumberOfCapabilities(&capabilities, &size)) || size != 128 || capabilities <= 0) return 1;
  const bool dv = PinOffersDVSubtype(pin) == S_OK;
  const int32_t entries = capabilities * (dv ? 2 : 1);
  auto* formats = new (std::nothrow) CaptureFormat[entries]();
  if (!formats) return 1;
  int32_t n = 0;
  // StoreFormatBlock can write to no other place than m_CaptureFormat.header, so the loop borrows
  // it as scratch space. It is saved here and put back after the loop; without that, listing the
  // formats would change the stored current format.
  const VIDEOINFOHEADER2 saved = m_CaptureFormat.header;
  for (int i = 0; i < capabilities; ++i) {
    AM_MEDIA_TYPE* type = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    if (config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps)) != S_OK || !type) continue;
    for (int part = 0; part < (dv ? 2 : 1); ++part) {
      // The index moves on just for capabilities that could be read, so the list has no gaps and
      // may end up shorter than the array.
      CaptureFormat& entry = formats[n++];
      CopyTypeFields(&entry.mediaType, *type);
      CopyFormatBlock(&entry, *type);
      entry.caps = caps;
      // Clears what the previous capability left, since a block that is not understood would
      // otherwise give this entry its neighbour's header.
      std::memset(&m_CaptureFormat.header, 0, sizeof m_CaptureFormat.header);
      StoreFormatBlock(*type);
      entry.header = m_CaptureFormat.header;
      if (dv) {
        // Each DV capability becomes two entries of fixed size, the second a quarter of the first
        // in each direction. With a maximum of 720x480, index 0 gives 720x480 and 180x120, and
        // index 2 gives 360x240 and 90x60.
        const int shift = i / 2 + (part == 0 ? 0 : 2);
        entry.caps.MinOutputSize = {caps.MaxOutputSize.cx >> shift, caps.MaxOutputSize.cy >> shift};
        entry.caps.MaxOutputSize = entry.caps.MinOutputSize;
      }
    }
    DeleteMediaType(type);
  }
  m_CaptureFormat.header = saved;
  *list = formats;
  *count = n;
  return 1;
}

// Finds the formats by trying them: each candidate is set on the device and read back, and the
// ones whose size was kept go into the list. Probing changes the device's current format and stops
// the graph, and the earlier format is not restored here.
int32_t CDirectShowController::ProbeVfwCapabilities() {
  FreeCaptureCapabilities();
  // Room for every candidate: 5 sizes, 3 rates and 4 variants make 60. Adding a size or a rate
  // means raising this number and the bound in the inner loop.
  auto* formats = new (std::nothrow) CaptureFormat[60]();
  if (!formats) return 1;
  int32_t n = 0;
  static const SIZE kSizes[] = {{640, 480}, {704, 480}, {720, 480}, {704, 576}, {720, 576}};
  static const LONG kRates[][2] = {{25000, 1000}, {30000, 1001}, {30000, 1000}};
  for (const SIZE& size : kSizes) {
    for (const auto& rate : kRates) {
      for (int variant = 0; variant < 4 && n < 60; ++variant) {
        // Variants 0 and 1 use the full size, 2 and 3 half of it in each direction; the odd ones
        // halve the rate. For 640x480 at 25000/1000 that gives 640x480 at 400000 and 800000, then
        // 320x240 at the same two intervals.
        const LONG width = variant >= 2 ? size.cx / 2 : size.cx;
        const LONG height = variant >= 2 ? size.cy / 2 : size.cy;
        const LONG numerator = variant % 2 == 1 ? rate[0] / 2 : rate[0];
        CaptureFormat probe{};
        probe.mediaType.majortype = MEDIATYPE_Video;
        probe.mediaType.subtype = MEDIASUBTYPE_RGB24;
        probe.mediaType.formattype = FORMAT_VideoInfo;
        probe.header.bmiHeader.biSize = 40;
        probe.header.bmiHeader.biWidth = width;
        probe.header.bmiHeader.biHeight = height;
        probe.header.bmiHeader.biBitCount = 24;
        probe.header.bmiHeader.biPlanes = 1;
        probe.header.bmiHeader.biSizeImage = static_cast<DWORD>(((width * 3 + 3) & ~3) * height);
        probe.header.AvgTimePerFrame = IntervalOf(numerator, rate[1]);
        if (FAILED(SetCaptureFormat(probe, kCapturePin, 0, MEDIASUBTYPE_RGB24))) continue;
        CaptureFormat got{};
        GetCaptureFormat(&got, kCapturePin);
        // A driver may report success and still keep another size, so the size read back decides.
        if (got.header.bmiHeader.biWidth != width || got.header.bmiHeader.biHeight != height) continue;
        // Missing caps are filled with the probed size and interval as both minimum and maximum.
        // The searches compare against these ranges, and with zeros there the entry would fail the
        // size test.
        if (got.caps.MaxOutputSize.cx == 0) got.caps.MinOutputSize = got.caps.MaxOutputSize = {width, height};
        if (got.caps.MaxFrameInterval == 0)
          got.caps.MinFrameInterval = got.caps.MaxFrameInterval = probe.header.AvgTimePerFrame;
        formats[n++] = got;
      }
    }
  }
  m_pCaptureFormats = formats;
  m_nCaptureFormatCount = n;
  return 1;
}

int32_t CDirectShowController::BuildCaptureCapabilities() {
  // A VfW device is probed instead of being asked for its capabilities. For the others the
  // interface is checked before the old list is freed, so a pin without it returns 0 and leaves
  // the existing list as it was.
  if (IsVfwDevice()) return ProbeVfwCapabilities();
  JxComPtr<IAMStreamConfig> config;
  if (!m_pCapturePin || FAILED(m_pCapturePin->QueryInterface(IID_IAMStreamConfig, config.ReceiveVoid()))) return 0;
  FreeCaptureCapabilities();
  return BuildCapabilities(m_pCapturePin, &m_pCaptureFormats, &m_nCaptureFormatCount);
}

int32_t CDirectShowController::BuildPreviewCapabilities() {
  JxComPtr<IAMStreamConfig> config;
  if (!m_pPreviewPin || FAILED(m_pPreviewPin->QueryInterface(IID_IAMStreamConfig, config.ReceiveVoid()))) return 0;
  FreePreviewCapabilities();
  return BuildCapabilities(m_pPreviewPin, &m_pPreviewFormats, &m_nPreviewFormatCount);
}

// --- Searches ---------------------------------------------------------------------

int32_t CDirectShowController::FindExactCaptureFormat(LONG rateNumerator, LONG rateDenominator, LONG width,
                                                      LONG height, GUID majorType, GUID subtype, int32_t pin,
                                                      CaptureFormat* out) {
  // The lists are built on first use and again while their count is 0. On a VfW device that means
  // probing, so a search can stop the graph and change the format.
  if (m_nPreviewFormatCount == 0 && m_pPreviewPin) BuildPreviewCapabilities();
  if (m_nCaptureFormatCount == 0 && m_pCapturePin) BuildCaptureCapabilities();
  const CaptureFormat* list = nullptr;
  int32_t count = 0;
  // A preview search falls back to the capture list when the preview pin listed nothing.
  if (pin == kCapturePin) list = m_pCaptureFormats, count = m_nCaptureFormatCount;
  else if (pin == kPreviewPin && m_nPreviewFormatCount > 0) list = m_pPreviewFormats, count = m_nPreviewFormatCount;
  else if (pin == kPreviewPin) list = m_pCaptureFormats, count = m_nCaptureFormatCount;
  else return 0;
  LONGLONG interval = IntervalOf(rateNumerator, rateDenominator);
  // IntervalOf truncates 30000/1001 to 333666, which would miss a driver's fixed 333667 in a
  // strict comparison.
  if (interval == 333666) interval = 333667;  // 29.97 as the drivers give it
  for (int32_t i = 0; i < count; ++i) {
    const CaptureFormat& entry = list[i];
    if (!Matches(majorType, entry.mediaType.majortype) || !Matches(subtype, entry.mediaType.subtype)) continue;
    // Fills the caller's record from the entry, with the wanted size and the given interval in the
    // header. A null out makes the search a plain yes or no.
    auto answer = [&](LONGLONG withInterval) {
      if (!out) return;
      *out = entry;
      out->mediaType.pbFormat = nullptr;  // the list keeps its block
      out->mediaType.cbFormat = 0;
      out->header.AvgTimePerFrame = withInterval;
      out->header.bmiHeader.biWidth = width;
      out->header.bmiHeader.biHeight = height;
    };
    // For a wanted MPEG subtype the first entry of the right type wins, without a test of size or
    // rate, and the entry's own frame interval is kept.
    if (IsMpegSubtype(subtype)) {
      answer(entry.header.AvgTimePerFrame);
      return 1;
    }
    if (width < entry.caps.MinOutputSize.cx || width > entry.caps.MaxOutputSize.cx ||
        height < entry.caps.MinOutputSize.cy || height > entry.caps.MaxOutputSize.cy)
      continue;
    const LONGLONG low = entry.caps.MinFrameInterval, high = entry.caps.MaxFrameInterval;
    const bool inRange = interval >= low && interval <= high;
    // Allows for rounding in drivers that offer one fixed interval. Around 333667 the tolerance is
    // about 167 units, so 333666 passes while 333333, which is 30 frames per second, is 334 away
    // and does not.
    const bool nearFixed = low == high && std::llabs(interval - low) < 0.0005 * static_cast<double>(low);
    if (inRange || nearFixed || interval == entry.header.AvgTimePerFrame) {
      answer(interval);
      return 1;
    }
  }
  return 0;
}

// Takes an entry whose range holds the interval at once; otherwise it keeps the closest range
// limit over all entries of fitting type and size. The caller's record is written as candidates
// improve, so it may be filled even when the result is 0, and the return value must be checked.
int32_t CDirectShowController::FindNearestCaptureFormat(LONG rateNumerator, LONG rateDenominator, LONG width,
                                                        LONG height, GUID majorType, GUID subtype, int32_t pin,
                                                        CaptureFormat* out) {
  if (m_nPreviewFormatCount == 0 && m_pPreviewPin) BuildPreviewCapabilities();
  if (m_nCaptureFormatCount == 0 && m_pCapturePin) BuildCaptureCapabilities();
  const CaptureFormat* list = nullptr;
  int32_t count = 0;
  if (pin == kCapturePin) list = m_pCaptureFormats, count = m_nCaptureFormatCount;
  else if (pin == kPreviewPin) list = m_pPreviewFormats, count = m_nPreviewFormatCount;
  else return 0;
  const LONGLONG interval = IntervalOf(rateNumerator, rateDenominator);
  LONGLONG best = 0;
  for (int32_t i = 0; i < count; ++i) {
    const CaptureFormat& entry = list[i];
    if (!Matches(majorType, entry.mediaType.majortype) || !Matches(subtype, entry.mediaType.subtype)) continue;
    if (width < entry.caps.MinOutputSize.cx || width > entry.caps.MaxOutputSize.cx ||
        height < entry.caps.MinOutputSize.cy || height > entry.caps.MaxOutputSize.cy)
      continue;
    auto answer = [&](LONGLONG withInterval, bool changed) {
      if (!out) return;
      *out = entry;
      out->mediaType.pbFormat = nullptr;
      out->mediaType.cbFormat = 0;
      if (!changed) return;
      out->header.AvgTimePerFrame = withInterval;
      out->header.bmiHeader.biWidth = width;
      out->header.bmiHeader.biHeight = height;
    };
    const LONGLONG low = entry.caps.MinFrameInterval, high = entry.caps.MaxFrameInterval;
    if (interval >= low && interval <= high) {
      answer(interval, false);
      return 1;
    }
    for (const LONGLONG bound : {low, high}) {
      // Starting from best = 0, a limit has to lie less than one whole interval away to be taken
      // at all. After that each one must beat the closest so far, so on a tie the earlier entry
      // stays.
      if (std::llabs(interval - bound) < std::llabs(interval - best)) {
        best = bound;
        answer(bound, true);
      }
    }
  }
  // The closest limit counts if it is less than 15 percent off. For 333667 that is about 50050
  // units: a limit of 333333 is accepted, while 400000 is 66333 away and is refused.
  return best != 0 && static_cast<double>(std::llabs(interval - best)) < 0.15 * static_cast<double>(interval) ? 1 : 0;
}

// Switches the capture pin to a subtype at the current preset's size and rate. Returns 0 without
// touching the format when there is no preset or no exact match, and 1 when the pin itself reports
// the new subtype afterwards.
int32_t CDirectShowController::SelectCaptureSubtype(GUID subtype) {
  if (m_nCurrentPreset < 0) return 0;
  // The current preset's format (one set for tests without a table stands in).
  CCapturePresetData pending;
  pending.frameRate = m_PendingPresetFormat.framesPerSecond;
  pending.width = m_PendingPresetFormat.width;
  pending.height = m_PendingPresetFormat.height;
  const CCapturePresetData* preset = CurrentPreset() ? CurrentPreset() : &pending;
  CaptureFormat current{};
  GetCaptureFormat(&current, kCapturePin);
  CaptureFormat found{};
  // The rate is scaled to thousandths to keep its fraction: 29.97 becomes 29970/1000, which
  // IntervalOf turns into 333667. Rounding matters because a value stored slightly below 29.97
  // would otherwise be cut to 29969.
  const LONG rate = static_cast<LONG>(std::lround(preset->frameRate * 1000));
  if (FindExactCaptureFormat(rate, 1000, preset->width, preset->height, GUID_NULL, subtype, kCapturePin,
                             &found) != 1)
    return 0;
  Stop();
  if (SUCCEEDED(SetCaptureFormat(found, kCapturePin, 0, subtype))) {
    // The search result carries no block, so the stored pointer and size are kept across the
    // assignment. What the assignment brings in for good is the list entry's caps; the media type
    // and header are read from the pin again by the next call.
    const AM_MEDIA_TYPE withBlock = m_CaptureFormat.mediaType;
    m_CaptureFormat = found;
    m_CaptureFormat.mediaType.pbFormat = withBlock.pbFormat;
    m_CaptureFormat.mediaType.cbFormat = withBlock.cbFormat;
    GetCaptureFormat(&current, kCapturePin);
    return current.mediaType.subtype == subtype ? 1 : 0;
  }
  return 0;
}

// --- The video standard -----------------------------------------------------------

LONG CDirectShowController::GetVideoStandard() {
  if (!m_pCaptureFilter) return 0;
  if (IsVfwDevice()) {
    CaptureFormat format{};
    GetCaptureFormat(&format, kCapturePin);
    // Derives the standard from the frame duration: multiples of 200000, such as 400000 for 25
    // frames per second or 800000 for 12.5, count as PAL, while 333667 leaves a remainder of
    // 133667 and counts as NTSC.
    m_nVideoStandard = format.header.AvgTimePerFrame % 200000 != 0 ? AnalogVideo_NTSC_M : AnalogVideo_PAL_B;
    return m_nVideoStandard;
  }
  JxComPtr<IAMAnalogVideoDecoder> decoder;
  LONG standard = 0;
  if (SUCCEEDED(m_pCaptureFilter->QueryInterface(IID_IAMAnalogVideoDecoder, decoder.ReceiveVoid())) &&
      SUCCEEDED(decoder->get_TVFormat(&standard)) && standard != m_nVideoStandard)
    m_nVideoStandard = standard;
  // If the filter has no decoder interface or the query fails, this is the standard last known.
  return m_nVideoStandard;
}

// Sets the standard on the decoder first and then fits the capture format to it. A standard of 0
// asks for the one of the user's country. m_nVideoStandard changes after the format has been
// accepted, so a failure leaves the former value.
HRESULT CDirectShowController::SetVideoStandard(LONG standard) {
  if (standard == 0) {
    // The user's country decides; without the country table the program's
    // own NTSC answer does.
    int standards = 0, code = 0;
    char name[128] = {};
    if (capturetv::GetCountryTvStandard(&standards, &code, name) && standards != 0) {
      standard = standards;
    } else {
      standard = ProgramBaseIsNtscCountry() ? AnalogVideo_NTSC_M : AnalogVideo_PAL_B;
    }
  }
  if (!m_pCaptureFilter) return E_POINTER;
  if ((m_nDeviceKind & 0xF) == 1) {
    JxComPtr<IAMAnalogVideoDecoder> decoder;
    if (SUCCEEDED(m_pCaptureFilter->QueryInterface(IID_IAMAnalogVideoDecoder, decoder.ReceiveVoid()))) {
      const HRESULT hr = decoder->put_TVFormat(standard);
      if (FAILED(hr)) return hr;  // the driver refuses it: the standard stays
    }
  }
  CaptureFormat format{};
  GetCaptureFormat(&format, kCapturePin);
  BITMAPINFOHEADER& bmi = format.header.bmiHeader;
  // Frame duration and line count belong together: 333667 with 480 or 240 lines, 400000 with 576
  // or 288. Going from PAL to NTSC turns 720x576 into 720x480 and 288 lines into 240; heights
  // outside these pairs are kept.
  if (Is60Hz(standard)) {
    format.header.AvgTimePerFrame = 333667;
    if (bmi.biHeight == 576) bmi.biHeight = 480;
    else if (bmi.biHeight == 288) bmi.biHeight = 240;
  } else {
    format.header.AvgTimePerFrame = 400000;
    if (bmi.biHeight == 480) bmi.biHeight = 576;
    else if (bmi.biHeight == 240) bmi.biHeight = 288;
  }
  bmi.biSizeImage = static_cast<DWORD>((bmi.biBitCount / 8 * bmi.biWidth * std::abs(bmi.biHeight) + 3) & ~3);
  const HRESULT hr = SetCaptureFormat(format, kCapturePin, 1, MEDIASUBTYPE_RGB24);
  if (SUCCEEDED(hr)) m_nVideoStandard = standard;
  return hr;
}
