// The video reader interfaces of the import layer: the stream a media
// project reads its pictures through, the decoded frame, the 608-byte stream
// information record, and the side interfaces a reader may answer.
#pragma once

#include "formats/video/DibHeader.h"
#include "video/bitmaps/VideoFrame.h"
#include "platform/com/Unknown.h"
#include "platform/gdi/Gdi.h"
#include "platform/media/dshow/DShow.h"
#include "platform/win/Rect.h"

#include <cstddef>

JX_DEFINE_GUID(IID_IJXVideoStream, 0xC128C7C3, 0xFFD2, 0x4E82, 0x98, 0x37, 0x5E, 0x8E, 0x6C, 0x4F, 0x67, 0xC2);
JX_DEFINE_GUID(IID_IJXVideoImportPlugIn, 0xABE74954, 0x06A8, 0x4516, 0xB2, 0x7F, 0x2C, 0x94, 0x2A, 0x0D, 0xCE, 0x1E);
JX_DEFINE_GUID(IID_IJXAviSampleReader, 0x0ECE4FE1, 0x5D76, 0x4D23, 0xB7, 0xB0, 0xFD, 0x8D, 0x68, 0xB0, 0x83, 0x6D);
JX_DEFINE_GUID(IID_IJXColorFormatSupport, 0x6A1D52E1, 0x3B7C, 0x4C55, 0x9E, 0x1A, 0x4D, 0x2F, 0x71, 0x0B, 0x86, 0x11);
JX_DEFINE_GUID(IID_IJXVideoStreamMainConceptOffset, 0x6A1D52E2, 0x3B7C, 0x4C55, 0x9E, 0x1A, 0x4D, 0x2F, 0x71, 0x0B,
               0x86, 0x11);
JX_DEFINE_GUID(IID_IJXVideoStreamOutputSize, 0x6A1D52E3, 0x3B7C, 0x4C55, 0x9E, 0x1A, 0x4D, 0x2F, 0x71, 0x0B, 0x86,
               0x11);
JX_DEFINE_GUID(IID_IJXImportThumbnail, 0x6A1D52E4, 0x3B7C, 0x4C55, 0x9E, 0x1A, 0x4D, 0x2F, 0x71, 0x0B, 0x86, 0x11);
JX_DEFINE_GUID(IID_IIPDVDec, 0xB8E8BD60, 0x0BFE, 0x11D0, 0xAF, 0x91, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42);
// The AVI reader module's class.
JX_DEFINE_GUID(CLSID_JXAviReader, 0xB9C7DA5C, 0x0ADE, 0x459A, 0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26);

// Media subtypes a reader can deliver frames in: RGB24 and YUY2 (the graph
// kit's MEDIASUBTYPE_ GUIDs) and their FOURCCs.
constexpr DWORD JX_FOURCC_YUY2 = MAKEFOURCC('Y', 'U', 'Y', '2');

constexpr DWORD JX_VIDEOSTREAMINFO_SIZE = 608;

// The stream information record (608 bytes) is shared with the export
// modules, whose interface header declares it. The caller sets vsi_Size
// (608) and, when it wants only some members, vsi_Mask; the reader sets in
// vsi_Mask what it filled.
#include "formats/jxv/ExportModuleInterfaces.h"
static_assert(sizeof(VideoStreamInfo) == JX_VIDEOSTREAMINFO_SIZE, "the stream information record is 608 bytes");
static_assert(offsetof(VideoStreamInfo, vsi_Kind) == 8 && offsetof(VideoStreamInfo, vsi_Frame) == 16);
static_assert(offsetof(VideoStreamInfo, vsi_AspectRatio) == 56 && offsetof(VideoStreamInfo, vsi_FieldOrder) == 64);

// The second rectangle (vsi_Frame2: the picture as decoded) is valid.
constexpr DWORD VSI_FRAME2 = 0x400;
// Format kinds (vsi_Kind).
constexpr DWORD VIDS_KIND_OTHER = 0x1;
constexpr DWORD VIDS_KIND_MPEG = 0x4;
constexpr DWORD VIDS_KIND_DV = 0x8;
constexpr DWORD VIDS_KIND_WINDOWSMEDIA = 0x2000;
constexpr DWORD VIDS_KIND_MJPEG = 0x10000;
constexpr DWORD VIDS_KIND_MPEG2 = 0x2000000;
// Flags (vsi_Flags).
constexpr DWORD VIDS_FLAGS_SUPPRESS_SMART = 0x10000;
// Field order (vsi_FieldOrder).
constexpr LONG VIDS_FIELDS_PROGRESSIVE = 0;
constexpr LONG VIDS_FIELDS_TOP_FIRST = 1;
constexpr LONG VIDS_FIELDS_BOTTOM_FIRST = 2;

// Time kinds and units of GetTimeInfo.
constexpr DWORD JX_TIME_START = 1;     // earliest time that can be read
constexpr DWORD JX_TIME_DURATION = 2;
constexpr DWORD JX_UNIT_FRAMES = 1;
constexpr DWORD JX_UNIT_MS = 2;
constexpr DWORD JX_UNIT_100NS = 3;

// Seek modes of GetFrame.
constexpr DWORD JX_SEEK_FRAME = 1;  // position is a frame number
constexpr DWORD JX_SEEK_MS = 2;     // position is a time in milliseconds

// Readers hand out their pictures as video frames (video/bitmaps/VideoFrame.h)
// made by CreateReaderVideoFrame, which carry the frame's own time.

struct IJXVideoStream : IUnknown {
  // Opens the file for frames in `subtype` (RGB24 or YUY2; null: RGB24).
  virtual HRESULT Open(LPCSTR path, const GUID* subtype, DWORD flags) = 0;
  virtual HRESULT Close() = 0;
  // Bracket a run of frame reads (mode 2: by time).
  virtual HRESULT BeginFrameRead(DWORD mode, DWORD reserved, DWORD reserved2) = 0;
  virtual HRESULT EndFrameRead() = 0;
  virtual HRESULT GetStreamInfo(VideoStreamInfo* info) = 0;
  // kind JX_TIME_START or JX_TIME_DURATION, unit JX_UNIT_*.
  virtual HRESULT GetTimeInfo(DWORD kind, DWORD unit, LONGLONG* value) = 0;
  // The frame shown at `position` (seekMode JX_SEEK_MS or JX_SEEK_FRAME), in
  // `subtype` (null: the stream's) with rows `pitch` bytes apart (0: packed
  // DIB rows). S_OK with one reference in *frame; E_INVALIDARG for a subtype
  // or pitch the reader does not give (its frames can then be asked in RGB24).
  virtual HRESULT GetFrame(DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch,
                           IJXVideoFrame** frame) = 0;
};

// Switches a reader's frames to another colour format (YUY2 for the engine).
struct IJXColorFormatSupport : IUnknown {
  virtual HRESULT SetColorFormat(REFGUID subtype) = 0;
};

// Readers that hand a frame out smaller than decoded: the picture is reduced
// while it is converted (each pixel the average of the area it covers), which
// costs less than converting it whole and reducing the result.
struct IJXVideoStreamOutputSize : IUnknown {
  // GetFrame's frame at `width` × `height` (a YUY2 frame's width made even).
  // 0 for either, or a size larger than the picture either way: the
  // picture's own size.
  virtual HRESULT GetFrameAtSize(DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch, LONG width,
                                 LONG height, IJXVideoFrame** frame) = 0;
};

// Import modules that make the small picture of a file which the media
// explorer's lists show.
struct IJXImportThumbnail : IUnknown {
  // The file's first picture fitted into width × height (its aspect kept,
  // centred) on `background`, as a bitmap compatible with `dc` (null: the
  // screen), which the caller deletes. S_OK with *bitmap set; an error and
  // no bitmap when the module cannot picture the file.
  virtual HRESULT CreateThumbnail(LPCSTR path, HDC dc, LONG width, LONG height, COLORREF background,
                                  HBITMAP* bitmap) = 0;
};

// MPEG-2 readers: the frame number of the file's first picture.
struct IJXVideoStreamMainConceptOffset : IUnknown {
  virtual HRESULT GetFrameOffset(LONG* offset) = 0;
};

// The display resolution of a DV decoder.
constexpr int DVRESOLUTION_FULL = 1000;
constexpr int DVRESOLUTION_HALF = 1001;
constexpr int DVRESOLUTION_QUARTER = 1002;
constexpr int DVRESOLUTION_DC = 1003;
struct IIPDVDec : IUnknown {
  virtual HRESULT get_IPDisplay(int* displayPix) = 0;
  virtual HRESULT put_IPDisplay(int displayPix) = 0;
};

// Raw samples of a DV file, stream 0 the DV frames and stream 1 their sound,
// as the live DV player sends them on. Opening it opens the reader's video
// stream on the same file.
constexpr DWORD JX_SAMPLES_VIDEO_ONLY = 1;
constexpr DWORD JX_SAMPLES_WITH_SOUND = 2;  // Open's value: sound is read with the video
constexpr LONG JX_SAMPLE_FORMAT_ALLOCATOR = sizeof(ALLOCATOR_PROPERTIES);
constexpr LONG JX_SAMPLE_FORMAT_MEDIA_TYPE = sizeof(AM_MEDIA_TYPE);
constexpr DWORD JX_SAMPLE_NEXT = 1;  // ReadSample's flag: the read follows the last one
struct IJXAviSampleReader : IUnknown {
  // 0 on success; *value (when given) JX_SAMPLES_WITH_SOUND when the file
  // has a sound stream and `flags` is not 0, else JX_SAMPLES_VIDEO_ONLY.
  virtual HRESULT Open(LPCSTR path, DWORD* value, DWORD flags) = 0;
  // *size JX_SAMPLE_FORMAT_ALLOCATOR fills an ALLOCATOR_PROPERTIES (one
  // buffer of the stream's largest sample), JX_SAMPLE_FORMAT_MEDIA_TYPE an
  // AM_MEDIA_TYPE (a copy; FreeMediaType frees it).
  virtual HRESULT GetStreamFormat(DWORD stream, LONG* size, void* buffer, DWORD reserved) = 0;
  // The sample shown at `position` (mode JX_SEEK_MS): *data points into the
  // reader's memory until the stream's next read. VFW_E_NOT_FOUND past the end.
  virtual HRESULT ReadSample(DWORD stream, DWORD mode, LONGLONG position, const BYTE** data, DWORD flags,
                             LONG* size) = 0;
};

// Information of an import module or reader. The first word is the module's
// type code, bytes 4 to 19 its class id.
constexpr DWORD JX_PLUGININFO_EXTENSIONS = 260;
#pragma pack(push, 4)
struct JXPlugInInfo {
  LONG lTypeCode;
  GUID clsid;
  DWORD dwFlags;
  char szExtensions[JX_PLUGININFO_EXTENSIONS];  // "avi|mpg|…"
  char szName[64];
};
#pragma pack(pop)
static_assert(offsetof(JXPlugInInfo, clsid) == 4 && offsetof(JXPlugInInfo, dwFlags) == 20);

struct IJXVideoImportPlugIn : IUnknown {
  virtual HRESULT GetPlugInInfo(JXPlugInInfo* info) = 0;
};
