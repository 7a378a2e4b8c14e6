// The filter graph kit that stands in for the media runtime's streaming
// graphs: media types and their GUIDs, pins, filters, the filter graph with
// its control, events and seeking, a reference clock on steady_clock, the
// capture graph builders and the sample interfaces. The kit's own classes
// (graph, builders, stock filters, the device enumerator) are COM classes of
// the platform's class table, entered by JxRegisterGraphKitClasses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/com/Unknown.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

typedef LONGLONG REFERENCE_TIME;  // 100 ns units
typedef LONG_PTR OAEVENT;
typedef LONG_PTR OAHWND;
typedef LONG OAFilterState;

// --- Media types -------------------------------------------------------------

#define JX_FOURCC_GUID(name, fourcc) \
  JX_DEFINE_GUID(name, fourcc, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71)

JX_FOURCC_GUID(MEDIATYPE_Video, 0x73646976);
JX_FOURCC_GUID(MEDIATYPE_Audio, 0x73647561);
JX_FOURCC_GUID(MEDIATYPE_Interleaved, 0x73766169);
JX_DEFINE_GUID(MEDIATYPE_Stream, 0xE436EB83, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(MEDIATYPE_AnalogAudio, 0x0482DEE1, 0x7817, 0x11CF, 0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65);
JX_DEFINE_GUID(MEDIATYPE_AnalogVideo, 0x0482DDE1, 0x7817, 0x11CF, 0x8A, 0x03, 0x00, 0xAA, 0x00, 0x6E, 0xCB, 0x65);

JX_FOURCC_GUID(MEDIASUBTYPE_PCM, 0x00000001);
JX_FOURCC_GUID(MEDIASUBTYPE_MPEG1AudioPayload, 0x00000050);
JX_FOURCC_GUID(MEDIASUBTYPE_dvsd, 0x64737664);
JX_FOURCC_GUID(MEDIASUBTYPE_dvhd, 0x64687664);
JX_FOURCC_GUID(MEDIASUBTYPE_dvsl, 0x6C737664);
JX_FOURCC_GUID(MEDIASUBTYPE_YUY2, 0x32595559);
JX_FOURCC_GUID(MEDIASUBTYPE_UYVY, 0x59565955);
JX_FOURCC_GUID(MEDIASUBTYPE_I420, 0x30323449);
JX_FOURCC_GUID(MEDIASUBTYPE_YV12, 0x32315659);
JX_FOURCC_GUID(MEDIASUBTYPE_MJPG, 0x47504A4D);
JX_DEFINE_GUID(MEDIASUBTYPE_RGB24, 0xE436EB7D, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(MEDIASUBTYPE_RGB32, 0xE436EB7E, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(MEDIASUBTYPE_MPEG2_VIDEO, 0xE06D8026, 0xDB46, 0x11CF, 0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA);
JX_DEFINE_GUID(MEDIASUBTYPE_MPEG2_PROGRAM, 0xE06D8022, 0xDB46, 0x11CF, 0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA);
JX_DEFINE_GUID(MEDIASUBTYPE_MPEG2_TRANSPORT, 0xE06D8023, 0xDB46, 0x11CF, 0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB,
               0xEA);
JX_DEFINE_GUID(MEDIASUBTYPE_MPEG2_AUDIO, 0xE06D802B, 0xDB46, 0x11CF, 0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA);

JX_DEFINE_GUID(FORMAT_None, 0x0F6417D6, 0xC318, 0x11D0, 0xA4, 0x3F, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96);
JX_DEFINE_GUID(FORMAT_VideoInfo, 0x05589F80, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);
JX_DEFINE_GUID(FORMAT_WaveFormatEx, 0x05589F81, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);
JX_DEFINE_GUID(FORMAT_MPEGVideo, 0x05589F82, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);
JX_DEFINE_GUID(FORMAT_DvInfo, 0x05589F84, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);
JX_DEFINE_GUID(FORMAT_VideoInfo2, 0xF72A76A0, 0xEB0A, 0x11D0, 0xAC, 0xE4, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA);
JX_DEFINE_GUID(FORMAT_MPEG2Video, 0xE06D80E3, 0xDB46, 0x11CF, 0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA);

// Pin categories and the look-up directions of FindInterface and FindPin.
JX_DEFINE_GUID(PIN_CATEGORY_CAPTURE, 0xFB6C4281, 0x0353, 0x11D1, 0x90, 0x5F, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA);
JX_DEFINE_GUID(PIN_CATEGORY_PREVIEW, 0xFB6C4282, 0x0353, 0x11D1, 0x90, 0x5F, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA);
JX_DEFINE_GUID(PIN_CATEGORY_VIDEOPORT, 0xFB6C4285, 0x0353, 0x11D1, 0x90, 0x5F, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA);
JX_DEFINE_GUID(KSCATEGORY_AUDIO, 0x6994AD04, 0x93EF, 0x11D0, 0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96);
// The category of a TV card's sound output pin.
JX_DEFINE_GUID(KSCATEGORY_TVAUDIO, 0xA799A802, 0xA46D, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0x24, 0x01, 0xDC, 0xD4);
JX_DEFINE_GUID(KSCATEGORY_VIDEO, 0x6994AD05, 0x93EF, 0x11D0, 0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96);
JX_DEFINE_GUID(LOOK_UPSTREAM_ONLY, 0xAC798BE0, 0x98E3, 0x11D1, 0xB3, 0xF1, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5);
JX_DEFINE_GUID(LOOK_DOWNSTREAM_ONLY, 0xAC798BE1, 0x98E3, 0x11D1, 0xB3, 0xF1, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5);

// Property sets of IKsPropertySet: the pin's category, the tuner.
JX_DEFINE_GUID(AMPROPSETID_Pin, 0x9B00F101, 0x1567, 0x11D1, 0xB3, 0xF1, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5);
JX_DEFINE_GUID(PROPSETID_TUNER, 0x6A2E0605, 0x28E4, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56);
constexpr DWORD AMPROPERTY_PIN_CATEGORY = 0;
constexpr DWORD KSPROPERTY_TUNER_MODE_CAPS = 1;
constexpr DWORD KSPROPERTY_TUNER_FREQUENCY = 4;
constexpr DWORD KSPROPERTY_TUNER_STATUS = 6;
constexpr DWORD KSPROPERTY_SUPPORT_GET = 1;
constexpr DWORD KSPROPERTY_SUPPORT_SET = 2;

// Seeking time formats.
JX_DEFINE_GUID(TIME_FORMAT_NONE, 0x00000000, 0x0000, 0x0000, 0, 0, 0, 0, 0, 0, 0, 0);
JX_DEFINE_GUID(TIME_FORMAT_FRAME, 0x7B785570, 0x8C82, 0x11CF, 0xBC, 0x0C, 0x00, 0xAA, 0x00, 0xAC, 0x74, 0xF6);
JX_DEFINE_GUID(TIME_FORMAT_MEDIA_TIME, 0x7B785574, 0x8C82, 0x11CF, 0xBC, 0x0C, 0x00, 0xAA, 0x00, 0xAC, 0x74, 0xF6);

struct AM_MEDIA_TYPE {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;  // CoTaskMemAlloc
};

// The format block's leading part of FORMAT_VideoInfo and FORMAT_MPEGVideo.
struct VIDEOINFOHEADER {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  BITMAPINFOHEADER bmiHeader;
};
static_assert(offsetof(VIDEOINFOHEADER, AvgTimePerFrame) == 40 && offsetof(VIDEOINFOHEADER, bmiHeader) == 48);

// The format block of FORMAT_VideoInfo2 and the leading part of
// FORMAT_MPEG2Video.
struct VIDEOINFOHEADER2 {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  DWORD dwInterlaceFlags;
  DWORD dwCopyProtectFlags;
  DWORD dwPictAspectRatioX;
  DWORD dwPictAspectRatioY;
  DWORD dwControlFlags;
  DWORD dwReserved2;
  BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER2) == 112 && offsetof(VIDEOINFOHEADER2, bmiHeader) == 72);

// What a capture pin can deliver for one of its types (128 bytes).
struct VIDEO_STREAM_CONFIG_CAPS {
  GUID guid;
  ULONG VideoStandard;
  SIZE InputSize;
  SIZE MinCroppingSize;
  SIZE MaxCroppingSize;
  int CropGranularityX;
  int CropGranularityY;
  int CropAlignX;
  int CropAlignY;
  SIZE MinOutputSize;
  SIZE MaxOutputSize;
  int OutputGranularityX;
  int OutputGranularityY;
  int StretchTapsX;
  int StretchTapsY;
  int ShrinkTapsX;
  int ShrinkTapsY;
  LONGLONG MinFrameInterval;
  LONGLONG MaxFrameInterval;
  LONG MinBitsPerSecond;
  LONG MaxBitsPerSecond;
};
static_assert(sizeof(VIDEO_STREAM_CONFIG_CAPS) == 128);

// What a stream's allocator is asked for.
struct ALLOCATOR_PROPERTIES {
  LONG cBuffers;
  LONG cbBuffer;
  LONG cbAlign;
  LONG cbPrefix;
};
static_assert(sizeof(ALLOCATOR_PROPERTIES) == 16);

// Frees the format block and the format object; the record stays.
void FreeMediaType(AM_MEDIA_TYPE& type);
// FreeMediaType, then the record itself (CoTaskMemFree).
void DeleteMediaType(AM_MEDIA_TYPE* type);
// A deep copy into target (its old content is not freed).
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// A deep copy in task memory (DeleteMediaType), or null.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);

// --- Pins and filters --------------------------------------------------------

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

struct IBaseFilter;
struct IFilterGraph;
struct IPin;
struct IReferenceClock;

constexpr int MAX_PIN_NAME = 128;
constexpr int MAX_FILTER_NAME = 128;
struct PIN_INFO {
  IBaseFilter* pFilter;  // one reference, released by the caller
  PIN_DIRECTION dir;
  WCHAR achName[MAX_PIN_NAME];
};
struct FILTER_INFO {
  WCHAR achName[MAX_FILTER_NAME];
  IFilterGraph* pGraph;  // one reference, released by the caller
};

// Results of the kit.
constexpr HRESULT VFW_S_STATE_INTERMEDIATE = 0x00040237;
constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204u);
constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = static_cast<HRESULT>(0x80040207u);
constexpr HRESULT VFW_E_INVALIDDIRECTION = static_cast<HRESULT>(0x80040208u);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022Au);
constexpr HRESULT VFW_E_CANNOT_CONNECT = static_cast<HRESULT>(0x80040217u);
constexpr HRESULT VFW_E_NOT_IN_GRAPH = static_cast<HRESULT>(0x8004025Fu);
constexpr HRESULT VFW_E_DUPLICATE_NAME = static_cast<HRESULT>(0x8004023Au);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_NOT_STOPPED = static_cast<HRESULT>(0x80040224u);
constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
constexpr HRESULT VFW_E_NO_CLOCK = static_cast<HRESULT>(0x80040213u);
constexpr HRESULT E_PROP_ID_UNSUPPORTED = static_cast<HRESULT>(0x80070490u);
constexpr HRESULT E_PROP_SET_UNSUPPORTED = static_cast<HRESULT>(0x80070492u);

JX_DEFINE_GUID(IID_IPersist, 0x0000010C, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
JX_DEFINE_GUID(IID_IEnumMediaTypes, 0x89C31040, 0x846B, 0x11CE, 0x97, 0xD3, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);
JX_DEFINE_GUID(IID_IPin, 0x56A86891, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IEnumPins, 0x56A86892, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IEnumFilters, 0x56A86893, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IBaseFilter, 0x56A86895, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IReferenceClock, 0x56A86897, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IMediaFilter, 0x56A86899, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IMediaSample, 0x56A8689A, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IMemInputPin, 0x56A8689D, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IFilterGraph, 0x56A8689F, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IMediaEventSink, 0x56A868A2, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IGraphBuilder, 0x56A868A9, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IMediaControl, 0x56A868B1, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IMediaEvent, 0x56A868B6, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IMediaEventEx, 0x56A868C0, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IMediaSeeking, 0x36B73880, 0xC2C8, 0x11CF, 0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60);
JX_DEFINE_GUID(IID_IKsPropertySet, 0x31EFAC30, 0x515C, 0x11D0, 0xA9, 0xAA, 0x00, 0xAA, 0x00, 0x61, 0xBE, 0x93);
JX_DEFINE_GUID(IID_IFileSinkFilter, 0xA2104830, 0x7C70, 0x11CF, 0x8B, 0xCE, 0x00, 0xAA, 0x00, 0xA3, 0xF1, 0xA6);
JX_DEFINE_GUID(IID_ICaptureGraphBuilder, 0xBF87B6E0, 0x8C27, 0x11D0, 0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5);
JX_DEFINE_GUID(IID_ICaptureGraphBuilder2, 0x93E5A4E0, 0x2D50, 0x11D2, 0xAB, 0xFA, 0x00, 0xA0, 0xC9, 0xC6, 0xE3, 0x8D);
JX_DEFINE_GUID(IID_ISampleGrabber, 0x6B652FFF, 0x11FE, 0x4FCE, 0x92, 0xAD, 0x02, 0x66, 0xB5, 0xD7, 0xC7, 0x8F);
JX_DEFINE_GUID(IID_ISampleGrabberCB, 0x0579154A, 0x2B53, 0x4994, 0xB0, 0xD0, 0xE7, 0x73, 0x14, 0x8E, 0xFF, 0x85);

struct IEnumMediaTypes : IUnknown {
  // Each type in task memory (DeleteMediaType); S_FALSE when fewer came.
  virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumMediaTypes** out) = 0;
};

struct IPin : IUnknown {
  // Output pins: connects to the input pin, with that type or one both
  // accept. Input pins: the output pin's offer.
  virtual HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT Disconnect() = 0;  // S_FALSE when not connected
  virtual HRESULT ConnectedTo(IPin** pin) = 0;  // VFW_E_NOT_CONNECTED and null when not
  virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
  virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
  virtual HRESULT QueryId(LPWSTR* id) = 0;  // CoTaskMemFree
  virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* type) = 0;  // S_OK or S_FALSE
  virtual HRESULT EnumMediaTypes(IEnumMediaTypes** types) = 0;
  virtual HRESULT EndOfStream() = 0;
};

struct IEnumPins : IUnknown {
  virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumPins** out) = 0;
};

struct IPersist : IUnknown {
  virtual HRESULT GetClassID(CLSID* classId) = 0;
};

struct IMediaFilter : IPersist {
  virtual HRESULT Stop() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Run(REFERENCE_TIME start) = 0;
  virtual HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) = 0;
  virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
  virtual HRESULT GetSyncSource(IReferenceClock** clock) = 0;
};

struct IBaseFilter : IMediaFilter {
  virtual HRESULT EnumPins(IEnumPins** pins) = 0;
  virtual HRESULT FindPin(LPCWSTR id, IPin** pin) = 0;
  virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
  // The graph tells a filter it joined (graph and name) or left (null).
  virtual HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;
  virtual HRESULT QueryVendorInfo(LPWSTR* info) = 0;
};

struct IEnumFilters : IUnknown {
  virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFilters** out) = 0;
};

struct IReferenceClock : IUnknown {
  virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
};

struct IMediaSample : IUnknown {
  virtual HRESULT GetPointer(BYTE** buffer) = 0;
  virtual LONG GetSize() = 0;
  virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;  // VFW_E_NOT_FOUND... without
  virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  virtual LONG GetActualDataLength() = 0;
  virtual HRESULT SetActualDataLength(LONG length) = 0;
};

struct IMemInputPin : IUnknown {
  virtual HRESULT Receive(IMediaSample* sample) = 0;
};

struct IFilterGraph : IUnknown {
  virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
  virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
  virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
  virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
  virtual HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT Reconnect(IPin* pin) = 0;
  virtual HRESULT Disconnect(IPin* pin) = 0;
  virtual HRESULT SetDefaultSyncSource() = 0;
};

struct IGraphBuilder : IFilterGraph {
  // Directly, else through the kit's converter filters.
  virtual HRESULT Connect(IPin* output, IPin* input) = 0;
  virtual HRESULT Render(IPin* output) = 0;
};

struct IMediaControl : IUnknown {
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT GetState(LONG timeoutMs, OAFilterState* state) = 0;
  virtual HRESULT StopWhenReady() = 0;
};

// Event codes the graph delivers.
constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG EC_USERABORT = 0x02;
constexpr LONG EC_ERRORABORT = 0x03;
constexpr LONG EC_TIME = 0x04;
constexpr LONG EC_REPAINT = 0x05;
constexpr LONG EC_STREAM_ERROR_STOPPED = 0x06;
constexpr LONG EC_STREAM_ERROR_STILLPLAYING = 0x07;
constexpr LONG EC_ERROR_STILLPLAYING = 0x08;
constexpr LONG EC_VIDEO_SIZE_CHANGED = 0x0A;
constexpr LONG EC_QUALITY_CHANGE = 0x0B;
constexpr LONG EC_SHUTTING_DOWN = 0x0C;
constexpr LONG EC_CLOCK_CHANGED = 0x0D;
constexpr LONG EC_PAUSED = 0x0E;
constexpr LONG EC_OPENING_FILE = 0x10;
constexpr LONG EC_BUFFERING_DATA = 0x11;
constexpr LONG EC_ACTIVATE = 0x13;
constexpr LONG EC_DISPLAY_CHANGED = 0x16;
constexpr LONG EC_OLE_EVENT = 0x18;
constexpr LONG EC_END_OF_SEGMENT = 0x1C;
constexpr LONG EC_SEGMENT_STARTED = 0x1D;
constexpr LONG EC_DEVICE_LOST = 0x1F;
constexpr LONG EC_STEP_COMPLETE = 0x24;
constexpr LONG EC_TIMECODE_AVAILABLE = 0x30;
constexpr LONG EC_EXTDEVICE_MODE_CHANGE = 0x31;
constexpr LONG EC_STATE_CHANGE = 0x32;
constexpr LONG EC_GRAPH_CHANGED = 0x50;
constexpr LONG EC_USER = 0x8000;


struct IMediaEvent : IUnknown {
  virtual HRESULT GetEventHandle(OAEVENT* handle) = 0;
  // The oldest event; E_ABORT when none came within the time-out (ms, or
  // INFINITE).
  virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) = 0;
  virtual HRESULT WaitForCompletion(LONG timeoutMs, LONG* code) = 0;
  virtual HRESULT CancelDefaultHandling(LONG code) = 0;
  virtual HRESULT RestoreDefaultHandling(LONG code) = 0;
  virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

struct IMediaEventEx : IMediaEvent {
  // Posts the message (with the instance data as its lParam) to the window
  // whenever an event is queued; a null window stops the posts.
  virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) = 0;
  virtual HRESULT SetNotifyFlags(LONG flags) = 0;
  virtual HRESULT GetNotifyFlags(LONG* flags) = 0;
};

struct IMediaEventSink : IUnknown {
  virtual HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

struct IMediaSeeking : IUnknown {
  virtual HRESULT IsFormatSupported(const GUID* format) = 0;
  virtual HRESULT SetTimeFormat(const GUID* format) = 0;
  virtual HRESULT GetTimeFormat(GUID* format) = 0;
  virtual HRESULT GetDuration(LONGLONG* duration) = 0;
  virtual HRESULT GetCurrentPosition(LONGLONG* position) = 0;
};

struct IKsPropertySet : IUnknown {
  virtual HRESULT Set(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize) = 0;
  virtual HRESULT Get(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize,
                      DWORD* returned) = 0;
  virtual HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* support) = 0;
};

struct IFileSinkFilter : IUnknown {
  virtual HRESULT SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT GetCurFile(LPWSTR* fileName, AM_MEDIA_TYPE* type) = 0;
};

struct ISampleGrabberCB : IUnknown {
  virtual HRESULT SampleCB(double time, IMediaSample* sample) = 0;
  virtual HRESULT BufferCB(double time, BYTE* buffer, LONG length) = 0;
};

struct ISampleGrabber : IUnknown {
  virtual HRESULT SetOneShot(BOOL oneShot) = 0;
  // The type its input accepts (major type, subtype and format type, each
  // GUID_NULL for any).
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT SetBufferSamples(BOOL buffer) = 0;
  virtual HRESULT GetCurrentBuffer(LONG* size, LONG* buffer) = 0;
  virtual HRESULT GetCurrentSample(IMediaSample** sample) = 0;
  // which: 0 SampleCB, 1 BufferCB.
  virtual HRESULT SetCallback(ISampleGrabberCB* callback, LONG which) = 0;
};

struct ICaptureGraphBuilder2 : IUnknown {
  virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
  // Makes a filter graph when none was set.
  virtual HRESULT GetFiltergraph(IGraphBuilder** graph) = 0;
  virtual HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                                    IFileSinkFilter** sink) = 0;
  // The interface on the filter, else on its pins (of the category), else
  // up- or downstream of it.
  virtual HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid,
                                void** out) = 0;
  // Connects the source's pin of the category and type through the
  // intermediate filter (may be null) to the sink; a null sink renders.
  virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                               IBaseFilter* sink) = 0;
  virtual HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter, REFERENCE_TIME* start,
                                REFERENCE_TIME* stop, WORD startCookie, WORD stopCookie) = 0;
  virtual HRESULT AllocCapFile(LPCOLESTR file, DWORDLONG size) = 0;
  virtual HRESULT CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort, IUnknown* callback) = 0;
  // The index-th pin of the direction (and category and type, each may be
  // null) of the source: S_OK, or E_FAIL without one.
  virtual HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                          BOOL unconnected, int index, IPin** pin) = 0;
};

// The older builder: the same without FindPin, its graph as an IGraphBuilder.
struct ICaptureGraphBuilder : IUnknown {
  virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
  virtual HRESULT GetFiltergraph(IGraphBuilder** graph) = 0;
  virtual HRESULT FindInterface(const GUID* category, IBaseFilter* filter, REFIID riid, void** out) = 0;
  virtual HRESULT RenderStream(const GUID* category, IUnknown* source, IBaseFilter* intermediate,
                               IBaseFilter* sink) = 0;
};

// The window a video renderer draws into. The filter graph answers it for
// the first renderer in it that has one. Visibility is OATRUE (-1) or
// OAFALSE (0); positions are in the owner's client coordinates.
constexpr LONG OATRUE = -1;
constexpr LONG OAFALSE = 0;
JX_DEFINE_GUID(IID_IVideoWindow, 0x56A868B4, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
struct IVideoWindow : IUnknown {
  virtual HRESULT put_WindowStyle(LONG style) = 0;
  virtual HRESULT get_WindowStyle(LONG* style) = 0;
  virtual HRESULT put_Visible(LONG visible) = 0;
  virtual HRESULT get_Visible(LONG* visible) = 0;
  virtual HRESULT put_Left(LONG left) = 0;
  virtual HRESULT put_Top(LONG top) = 0;
  virtual HRESULT put_Width(LONG width) = 0;
  virtual HRESULT put_Height(LONG height) = 0;
  virtual HRESULT put_Owner(OAHWND owner) = 0;
  virtual HRESULT get_Owner(OAHWND* owner) = 0;
  virtual HRESULT put_MessageDrain(OAHWND drain) = 0;
  virtual HRESULT get_MessageDrain(OAHWND* drain) = 0;
  virtual HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
};

// The renderers of the platform's class ids; the video output modes enter
// their own filters under them.
JX_DEFINE_GUID(CLSID_VideoRenderer, 0x70E102B0, 0x5556, 0x11CE, 0x97, 0xC0, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);
JX_DEFINE_GUID(CLSID_OverlayMixer, 0xCD8743A1, 0x3736, 0x11D0, 0x9E, 0x69, 0x00, 0xC0, 0x4F, 0xD7, 0xC1, 0x5B);
JX_DEFINE_GUID(CLSID_VideoMixingRenderer9, 0x51B4ABF3, 0x748F, 0x4E3B, 0xA2, 0x76, 0xC8, 0x28, 0x33, 0x0E, 0x92,
               0x6A);

// A capture pin's formats: its capability list and the format it delivers.
JX_DEFINE_GUID(IID_IAMStreamConfig, 0xC6E13340, 0x30AC, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56);
struct IAMStreamConfig : IUnknown {
  virtual HRESULT SetFormat(const AM_MEDIA_TYPE* type) = 0;
  // The current format in task memory (DeleteMediaType).
  virtual HRESULT GetFormat(AM_MEDIA_TYPE** type) = 0;
  virtual HRESULT GetNumberOfCapabilities(int* count, int* size) = 0;
  // The index-th type (DeleteMediaType) and its VIDEO_STREAM_CONFIG_CAPS.
  virtual HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) = 0;
};

// The analog video standards (AnalogVideoStandard).
constexpr LONG AnalogVideo_NTSC_M = 0x1;
constexpr LONG AnalogVideo_NTSC_M_J = 0x2;
constexpr LONG AnalogVideo_NTSC_433 = 0x4;
constexpr LONG AnalogVideo_PAL_B = 0x10;
constexpr LONG AnalogVideo_PAL_60 = 0x800;
constexpr LONG AnalogVideo_SECAM_L = 0x80000;
// A capture device's video decoder: the standard it decodes.
JX_DEFINE_GUID(IID_IAMAnalogVideoDecoder, 0xC6E13350, 0x30AC, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56);
struct IAMAnalogVideoDecoder : IUnknown {
  virtual HRESULT get_AvailableTVFormats(LONG* standards) = 0;
  virtual HRESULT put_TVFormat(LONG standard) = 0;
  virtual HRESULT get_TVFormat(LONG* standard) = 0;
};

// A capture card's crossbar: which physical input (tuner, composite,
// S-Video, tuner or line sound) reaches each of its outputs (the video and
// the audio decoder).
constexpr LONG PhysConn_Video_Tuner = 1;
constexpr LONG PhysConn_Video_Composite = 2;
constexpr LONG PhysConn_Video_SVideo = 3;
constexpr LONG PhysConn_Video_VideoDecoder = 12;
constexpr LONG PhysConn_Audio_Tuner = 0x1000;
constexpr LONG PhysConn_Audio_Line = 0x1001;
constexpr LONG PhysConn_Audio_AudioDecoder = 0x1009;
JX_DEFINE_GUID(IID_IAMCrossbar, 0xC6E13380, 0x30AC, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56);
struct IAMCrossbar : IUnknown {
  virtual HRESULT get_PinCounts(LONG* outputs, LONG* inputs) = 0;
  virtual HRESULT CanRoute(LONG output, LONG input) = 0;
  virtual HRESULT Route(LONG output, LONG input) = 0;
  // S_FALSE and -1 when nothing is routed to the output.
  virtual HRESULT get_IsRoutedTo(LONG output, LONG* input) = 0;
  virtual HRESULT get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* relatedIndex, LONG* physicalType) = 0;
};

// A TV card's tuner: channels within its range, the country and tuning
// space whose channel plan turns channels into frequencies, and whether the
// tuned channel carries a picture.
constexpr LONG AMTUNER_MODE_DEFAULT = 0;
constexpr LONG AMTUNER_MODE_TV = 0x1;
constexpr LONG AMTUNER_SUBCHAN_DEFAULT = -1;
constexpr LONG AMTUNER_HASNOSIGNALSTRENGTH = -1;
constexpr LONG AMTUNER_NOSIGNAL = 0;
constexpr LONG AMTUNER_SIGNALPRESENT = 1;
constexpr LONG TunerInputCable = 0;
constexpr LONG TunerInputAntenna = 1;
JX_DEFINE_GUID(IID_IAMTuner, 0x211A8761, 0x03AC, 0x11D1, 0x8D, 0x13, 0x00, 0xAA, 0x00, 0xBD, 0x83, 0x39);
JX_DEFINE_GUID(IID_IAMTVTuner, 0x211A8766, 0x03AC, 0x11D1, 0x8D, 0x13, 0x00, 0xAA, 0x00, 0xBD, 0x83, 0x39);
struct IAMTuner : IUnknown {
  virtual HRESULT put_Channel(LONG channel, LONG videoSubChannel, LONG audioSubChannel) = 0;
  virtual HRESULT get_Channel(LONG* channel, LONG* videoSubChannel, LONG* audioSubChannel) = 0;
  virtual HRESULT ChannelMinMax(LONG* minimum, LONG* maximum) = 0;
  virtual HRESULT put_CountryCode(LONG code) = 0;
  virtual HRESULT get_CountryCode(LONG* code) = 0;
  virtual HRESULT put_TuningSpace(LONG space) = 0;
  virtual HRESULT get_TuningSpace(LONG* space) = 0;
  // AMTUNER_SIGNALPRESENT, AMTUNER_NOSIGNAL or AMTUNER_HASNOSIGNALSTRENGTH.
  virtual HRESULT SignalPresent(LONG* strength) = 0;
  virtual HRESULT put_Mode(LONG mode) = 0;
  virtual HRESULT get_Mode(LONG* mode) = 0;
  virtual HRESULT GetAvailableModes(LONG* modes) = 0;
};
struct IAMTVTuner : IAMTuner {
  virtual HRESULT get_AvailableTVFormats(LONG* standards) = 0;
  virtual HRESULT get_TVFormat(LONG* standard) = 0;
  // Searches around the channel's frequency; found 1 when a picture came.
  virtual HRESULT AutoTune(LONG channel, LONG* found) = 0;
  virtual HRESULT StoreAutoTune() = 0;
  virtual HRESULT get_NumInputConnections(LONG* count) = 0;
  virtual HRESULT put_InputType(LONG index, LONG type) = 0;
  virtual HRESULT get_InputType(LONG index, LONG* type) = 0;
  virtual HRESULT put_ConnectInput(LONG index) = 0;
  virtual HRESULT get_ConnectInput(LONG* index) = 0;
  // In Hz.
  virtual HRESULT get_VideoFrequency(LONG* frequency) = 0;
  virtual HRESULT get_AudioFrequency(LONG* frequency) = 0;
};

// A TV card's sound decoder: mono or stereo.
constexpr LONG AMTVAUDIO_MODE_MONO = 0x1;
constexpr LONG AMTVAUDIO_MODE_STEREO = 0x2;
JX_DEFINE_GUID(IID_IAMTVAudio, 0x83EC1C30, 0x23D1, 0x11D1, 0x99, 0xE6, 0x00, 0xA0, 0xC9, 0x56, 0x02, 0x66);
struct IAMTVAudio : IUnknown {
  virtual HRESULT GetHardwareSupportedTVAudioModes(LONG* modes) = 0;
  virtual HRESULT GetAvailableTVAudioModes(LONG* modes) = 0;
  virtual HRESULT get_TVAudioMode(LONG* mode) = 0;
  virtual HRESULT put_TVAudioMode(LONG mode) = 0;
};

// A capture pin's count of the pictures its device dropped (that never
// came) and of those it delivered since the graph last started running.
JX_DEFINE_GUID(IID_IAMDroppedFrames, 0xC6E13344, 0x30AC, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56);
struct IAMDroppedFrames : IUnknown {
  virtual HRESULT GetNumDropped(LONG* dropped) = 0;
  virtual HRESULT GetNumNotDropped(LONG* delivered) = 0;
  // The numbers (counted from 0 at the start) of up to `size` of the
  // dropped pictures, the first ones; `copied` says how many were written.
  virtual HRESULT GetDroppedInfo(LONG size, LONG* frames, LONG* copied) = 0;
  // The mean bytes of a delivered picture (0 before the first).
  virtual HRESULT GetAverageFrameSize(LONG* bytes) = 0;
};

// A capture device's own settings (brightness, contrast, white balance,
// exposure ...), as its driver lists them, for a generic property page.
constexpr LONG JxDeviceControl_Integer = 1;
constexpr LONG JxDeviceControl_Boolean = 2;
constexpr LONG JxDeviceControl_Menu = 3;
constexpr LONG JxDeviceControl_Button = 4;
// Flags of a control.
constexpr DWORD JxDeviceControl_ReadOnly = 0x1;
constexpr DWORD JxDeviceControl_Inactive = 0x2;  // another setting makes it ineffective now
constexpr DWORD JxDeviceControl_Busy = 0x4;      // another program holds it now
struct JxDeviceControlInfo {
  LONG id = 0;
  LONG kind = 0;
  char name[32] = {};
  LONG minimum = 0, maximum = 0, step = 1, defaultValue = 0;
  DWORD flags = 0;
};
JX_DEFINE_GUID(IID_IJxDeviceControls, 0x8E3B5A20, 0x41C7, 0x4D6E, 0x9F, 0x02, 0x7A, 0x1D, 0xC4, 0x58, 0xB3, 0x6E);
struct IJxDeviceControls : IUnknown {
  virtual HRESULT GetControlCount(LONG* count) = 0;
  // The index-th control; S_FALSE past the last.
  virtual HRESULT GetControlInfo(LONG index, JxDeviceControlInfo* info) = 0;
  // The name of a menu control's entry (UTF-8, cut to `size` bytes with its
  // terminator); E_INVALIDARG for a control or entry that is not there.
  virtual HRESULT GetMenuEntry(LONG id, LONG value, char* name, LONG size) = 0;
  // The control's value now; E_INVALIDARG for a control that is not there.
  virtual HRESULT GetValue(LONG id, LONG* value) = 0;
  // E_INVALIDARG for a control that is not there or a value outside its
  // range (or between its steps); E_ACCESSDENIED for a read-only or busy
  // control; E_FAIL when the device refuses it.
  virtual HRESULT SetValue(LONG id, LONG value) = 0;
};

// A device's filters that stand before it without being joined to it by
// pins in the graph (a TV card's crossbars and its tuner, which the capture
// graph builder reaches when it looks upstream of the device).
JX_DEFINE_GUID(IID_IJxUpstreamFilters, 0x5D0E4C61, 0x2B7A, 0x4F93, 0x8C, 0x1D, 0x64, 0xA2, 0x0F, 0x9E, 0x37, 0xB8);
struct IJxUpstreamFilters : IUnknown {
  // The filter at the index with a reference; S_FALSE past the last.
  virtual HRESULT GetUpstreamFilter(LONG index, IBaseFilter** filter) = 0;
};

// --- The kit's classes -------------------------------------------------------

JX_DEFINE_GUID(CLSID_FilterGraph, 0xE436EBB3, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(CLSID_SystemClock, 0xE436EBB1, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(CLSID_CaptureGraphBuilder, 0xBF87B6E0, 0x8C27, 0x11D0, 0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5);
JX_DEFINE_GUID(CLSID_CaptureGraphBuilder2, 0xBF87B6E1, 0x8C27, 0x11D0, 0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37, 0x61,
               0xC5);
JX_DEFINE_GUID(CLSID_SmartTee, 0xCC58E280, 0x8AA1, 0x11D1, 0xB3, 0xF1, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5);
JX_DEFINE_GUID(CLSID_InfTee, 0xF8388A40, 0xD5BB, 0x11D0, 0xBE, 0x5A, 0x00, 0x80, 0xC7, 0x06, 0x56, 0x8E);
JX_DEFINE_GUID(CLSID_NullRenderer, 0xC1F400A4, 0x3F08, 0x11D3, 0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37);
JX_DEFINE_GUID(CLSID_SampleGrabber, 0xC1F400A0, 0x3F08, 0x11D3, 0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37);
// The video converter intelligent connect puts between two video pins
// whose types differ: it takes any uncompressed video and offers the types
// its output is asked for.
JX_DEFINE_GUID(CLSID_Colour, 0x1643E180, 0x90F5, 0x11CE, 0x97, 0xD5, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);

// Enters the graph, the clock, the builders, the stock filters and the
// device enumerator in the class table (again is harmless).
void JxRegisterGraphKitClasses();

// The steady clock every graph runs on when no filter gives one.
IReferenceClock* JxCreateSystemClock();
