/*
 * Serves the pictures and the PCM sound of one JXV file from a single COM object, with the file
 * reader doing the decoding. The picture Open checks the file and sets the default pixel format;
 * GetFrame then turns a frame number or a time into an index and hands out a newly created frame,
 * while GetAudioBuffer copies sound by sample position. Both sides share the reader, the path and
 * one non-recursive mutex, so the helpers ending in Locked expect their caller to hold it. Calls
 * that need the file fail with VFW_E_WRONG_STATE while none is open.
 */
#include "formats/jxv/JpegVideoStream.h"

#include "formats/audio/AudioReader.h"
#include "formats/import/ImportController.h"
#include "video/bitmaps/VideoFrame.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

HRESULT CJpegVideoStream::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // IUnknown is reached through several bases, so one of them must answer for it each time: COM
  // compares IUnknown pointers to tell whether two interfaces belong to the same object.
  if (riid == IID_IUnknown || riid == IID_IJXVideoStream) *ppv = static_cast<IJXVideoStream*>(this);
  else if (riid == IID_IJXColorFormatSupport) *ppv = static_cast<IJXColorFormatSupport*>(this);
  else if (riid == IID_IJXVideoImportPlugIn) *ppv = static_cast<IJXVideoImportPlugIn*>(this);
  else if (riid == IID_IJXVovorAudioReader) *ppv = static_cast<IJXVovorAudioReader*>(this);
  else return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CJpegVideoStream::Release() {
  // The result comes from the decrement itself, so just one thread sees zero and m_refs is not
  // read after the delete.
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

// The previous file is closed before the arguments are checked, so a failed call leaves no file
// open. A null subtype selects RGB24.
HRESULT CJpegVideoStream::Open(LPCSTR path, const GUID* subtype, DWORD) {
  std::lock_guard lock(m_lock);
  m_reader.Close();
  m_path.clear();
  m_reading = false;
  if (!path || !*path) return E_INVALIDARG;
  if (subtype && *subtype != MEDIASUBTYPE_RGB24 && *subtype != MEDIASUBTYPE_YUY2) return E_INVALIDARG;
  m_subtype = subtype ? *subtype : MEDIASUBTYPE_RGB24;
  HRESULT hr = m_reader.Open(path);
  if (hr != S_OK) {
    m_reader.Close();
    return hr;
  }
  const JxvSettingsRecord& s = m_reader.GetFileInfo().GetSettings();
  // A file whose pictures have no size cannot give frames.
  if (s.js_Width <= 0 || s.js_Height <= 0 || m_reader.GetVideoFrameCount() <= 0) {
    m_reader.Close();
    return VFW_E_INVALID_FILE_FORMAT;
  }
  // Stored only once the file is accepted, because the sound Open compares against it to decide
  // whether the file can stay open.
  m_path = path;
  return S_OK;
}

HRESULT CJpegVideoStream::Close() {
  std::lock_guard lock(m_lock);
  m_reader.Close();
  m_path.clear();
  m_reading = false;
  return S_OK;
}

HRESULT CJpegVideoStream::BeginFrameRead(DWORD, DWORD, DWORD) {
  std::lock_guard lock(m_lock);
  if (!m_reader.IsOpen()) return VFW_E_WRONG_STATE;
  // A file still being written may have grown since it was opened.
  m_reader.Refresh();
  m_reading = true;
  return S_OK;
}

HRESULT CJpegVideoStream::EndFrameRead() {
  std::lock_guard lock(m_lock);
  m_reading = false;
  return S_OK;
}

// A stored rate that is NaN, infinite, zero or negative becomes 25, so callers can divide by the
// result.
double CJpegVideoStream::FrameRateLocked() const {
  const double rate = m_reader.GetFileInfo().GetSettings().js_FrameRate;
  return std::isfinite(rate) && rate > 0.0 ? rate : 25.0;
}

HRESULT CJpegVideoStream::GetStreamInfo(VideoStreamInfo* info) {
  std::lock_guard lock(m_lock);
  if (!info) return E_POINTER;
  if (info->vsi_Size != JX_VIDEOSTREAMINFO_SIZE) return E_INVALIDARG;
  if (!m_reader.IsOpen()) return VFW_E_WRONG_STATE;
  const JxvSettingsRecord& s = m_reader.GetFileInfo().GetSettings();
  // Clearing starts after the first four bytes, which keep what the caller put there.
  std::memset(reinterpret_cast<BYTE*>(info) + 4, 0, sizeof *info - 4);
  info->vsi_Kind = VIDS_KIND_JXV;
  info->vsi_Frame = RECT{0, 0, s.js_Width, s.js_Height};
  info->vsi_Frame2 = info->vsi_Frame;
  info->vsi_FrameRate = FrameRateLocked();
  // The mask tells the caller which fields are filled. Aspect ratio, field order and sound add
  // their bits below only when the file holds usable values.
  DWORD mask = VSI_KIND | VSI_FLAGS | VSI_FRAME | VSI_FRAME2 | VSI_FRAMERATE | VSI_NAME | VSI_EXTENSION;
  if (std::isfinite(s.js_AspectRatio) && s.js_AspectRatio > 0.0) {
    info->vsi_AspectRatio = s.js_AspectRatio;
    mask |= VSI_ASPECT;
  }
  if (s.js_FieldOrder >= VIDS_FIELDS_PROGRESSIVE && s.js_FieldOrder <= VIDS_FIELDS_BOTTOM_FIRST) {
    info->vsi_FieldOrder = s.js_FieldOrder;
    mask |= VSI_FIELDORDER;
  }
  if (s.js_AudioFormatTag != 0 && m_reader.GetAudioSampleCount() > 0) {
    info->vsi_AudioFormatTag = s.js_AudioFormatTag;
    info->vsi_AudioChannels = s.js_AudioChannels;
    info->vsi_AudioSampleRate = s.js_AudioSampleRate;
    info->vsi_AudioBytesPerSec = s.js_AudioBytesPerSec;
    info->vsi_AudioBlockAlign = s.js_AudioBlockAlign;
    info->vsi_AudioBits = s.js_AudioBits;
    mask |= VSI_AUDIO;
  }
  std::snprintf(info->vsi_Name, sizeof info->vsi_Name, "%s", "JXV Video");
  std::snprintf(info->vsi_Extension, sizeof info->vsi_Extension, "%s", "jxv");
  info->vsi_Mask = mask;
  return S_OK;
}

// The start is always 0 and the duration follows from the frame count: 250 frames at 25 per second
// give 10 s, so 10000 in milliseconds or 100000000 in 100 ns units.
HRESULT CJpegVideoStream::GetTimeInfo(DWORD kind, DWORD unit, LONGLONG* value) {
  std::lock_guard lock(m_lock);
  if (!value) return E_POINTER;
  *value = 0;
  if (!m_reader.IsOpen()) return VFW_E_WRONG_STATE;
  if (kind != JX_TIME_START && kind != JX_TIME_DURATION) return E_INVALIDARG;
  const LONGLONG frames = kind == JX_TIME_START ? 0 : m_reader.GetVideoFrameCount();
  const double seconds = static_cast<double>(frames) / FrameRateLocked();
  switch (unit) {
    case JX_UNIT_FRAMES: *value = frames; return S_OK;
    case JX_UNIT_MS: *value = static_cast<LONGLONG>(std::llround(seconds * 1000.0)); return S_OK;
    case JX_UNIT_100NS: *value = static_cast<LONGLONG>(std::llround(seconds * 1e7)); return S_OK;
    default: return E_INVALIDARG;
  }
}

HRESULT CJpegVideoStream::GetFrame(DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch,
                                   IJXVideoFrame** frame) {
  if (!frame) return E_POINTER;
  *frame = nullptr;
  std::lock_guard lock(m_lock);
  if (!m_reader.IsOpen()) return VFW_E_WRONG_STATE;
  if (position < 0) return E_INVALIDARG;
  const double rate = FrameRateLocked();
  LONGLONG index = 0;
  // A time selects the frame showing at that moment: at 25 frames per second, 79 ms gives 1.975
  // and so frame 1, and 80 ms gives frame 2. The small addition keeps a product that rounding left
  // just under a whole number from dropping to the frame before.
  if (seekMode == JX_SEEK_FRAME) index = position;
  else if (seekMode == JX_SEEK_MS) index = static_cast<LONGLONG>(std::floor(static_cast<double>(position) * rate / 1000.0 + 1e-6));
  else return E_INVALIDARG;
  if (index >= m_reader.GetVideoFrameCount()) return VFW_E_NOT_FOUND;
  // A subtype passed here applies to this call alone; m_subtype is left as it was.
  const GUID wanted = subtype ? *subtype : m_subtype;
  if (wanted != MEDIASUBTYPE_RGB24 && wanted != MEDIASUBTYPE_YUY2) return E_INVALIDARG;
  const JxvSettingsRecord& s = m_reader.GetFileInfo().GetSettings();
  const bool yuy2 = wanted == MEDIASUBTYPE_YUY2;
  // The file reader writes packed rows only.
  const LONG packed = yuy2 ? s.js_Width * 2 : (s.js_Width * 3 + 3) & ~3;
  // The pitch is only checked, not applied: zero accepts the packed size and another value must
  // equal it. A width of 721 needs 2163 bytes in RGB24, padded to 2164, or 1442 in YUY2.
  if (pitch != 0 && pitch != packed) return E_INVALIDARG;
  // The time is computed from the index, not from the position asked for, so a seek to 79 ms at 25
  // frames per second returns a frame stamped 40 ms.
  const LONGLONG timeMs = static_cast<LONGLONG>(std::llround(static_cast<double>(index) * 1000.0 / rate));
  CVideoFrame* out = CreateReaderVideoFrame(s.js_Width, s.js_Height, yuy2 ? JX_FOURCC_YUY2 : BI_RGB, 0, timeMs);
  if (!out) return E_OUTOFMEMORY;
  HRESULT hr;
  LPBITMAPINFOHEADER header = out->GetColorLpbi();
  const DWORD bytes = header->biSizeImage;
  if (yuy2) {
    hr = m_reader.ReadVideoFrameYuy2(index, out->GetColorBits(), bytes);
  } else {
    // The reader fills this header, but it is dropped: the frame already has its own.
    BITMAPINFOHEADER decoded{};
    hr = m_reader.ReadVideoFrame(index, &decoded, out->GetColorBits(), bytes);
  }
  if (hr != S_OK) {
    out->Release();
    return hr;
  }
  *frame = out;
  return S_OK;
}

// Opening a file for pictures sets the format again, so a choice made here lasts only until the
// next such Open.
HRESULT CJpegVideoStream::SetColorFormat(REFGUID subtype) {
  std::lock_guard lock(m_lock);
  if (subtype != MEDIASUBTYPE_RGB24 && subtype != MEDIASUBTYPE_YUY2) return E_INVALIDARG;
  m_subtype = subtype;
  return S_OK;
}

HRESULT CJpegVideoStream::GetPlugInInfo(JXPlugInInfo* info) {
  if (!info) return E_POINTER;
  std::memset(info, 0, sizeof *info);
  info->lTypeCode = JX_TYPE_VIDEO;
  info->clsid = CLSID_JpegVideoStream;
  info->dwFlags = 0x4;  // files with pictures
  std::snprintf(info->szExtensions, sizeof info->szExtensions, "%s", "jxv");
  std::snprintf(info->szName, sizeof info->szName, "%s", "JXV Import");
  return S_OK;
}

// Only format tag 1, PCM, counts as sound. The block alignment and sample rate must not be zero
// because the sound methods divide by them.
bool CJpegVideoStream::HasSoundLocked() const {
  const JxvSettingsRecord& s = m_reader.GetFileInfo().GetSettings();
  return m_reader.IsOpen() && s.js_AudioFormatTag == 1 && s.js_AudioBlockAlign > 0 && s.js_AudioChannels > 0 &&
         s.js_AudioSampleRate > 0;
}

HRESULT CJpegVideoStream::Open(LPCSTR path, DWORD, DWORD, void*) {
  {
    std::lock_guard lock(m_lock);
    if (m_reader.IsOpen() && path && m_path == path) return HasSoundLocked() ? S_OK : VFW_E_UNSUPPORTED_AUDIO;
  }
  const HRESULT hr = Open(path, nullptr, 0);
  if (hr != S_OK) return hr;
  std::lock_guard lock(m_lock);
  return HasSoundLocked() ? S_OK : VFW_E_UNSUPPORTED_AUDIO;
}

HRESULT CJpegVideoStream::GetAudioInfo(JXAudioInfo* info) {
  if (!info) return E_POINTER;
  if (info->cbSize != JX_AUDIOINFO_SIZE) return E_INVALIDARG;
  std::lock_guard lock(m_lock);
  if (!m_reader.IsOpen()) return VFW_E_WRONG_STATE;
  if (!HasSoundLocked()) return VFW_E_UNSUPPORTED_AUDIO;
  const JxvSettingsRecord& s = m_reader.GetFileInfo().GetSettings();
  std::memset(reinterpret_cast<BYTE*>(info) + 4, 0, sizeof *info - 4);
  JxFillAudioInfoFormat(*info, 1, s.js_AudioSampleRate, s.js_AudioChannels, s.js_AudioBits);
  info->dwSourceFormatTag = 1;
  info->llLength = m_reader.GetAudioSampleCount();
  // Whole milliseconds, rounded down: 96000 samples at 48000 per second give 2000.
  info->llDurationMs = info->llLength * 1000 / s.js_AudioSampleRate;
  return S_OK;
}

HRESULT CJpegVideoStream::GetAudioBuffer(LONGLONG position, void* destination, DWORD byteCount, DWORD* bytesRead) {
  if (bytesRead) *bytesRead = 0;
  if (!destination) return E_POINTER;
  std::lock_guard lock(m_lock);
  if (!m_reader.IsOpen() || !HasSoundLocked()) return VFW_E_WRONG_STATE;
  if (position < 0) return E_INVALIDARG;
  const JxvSettingsRecord& s = m_reader.GetFileInfo().GetSettings();
  const DWORD align = s.js_AudioBlockAlign;
  // Only whole sample blocks are read. With 4-byte blocks, a request for 4098 bytes reads 1024
  // blocks; the last 2 bytes become silence and the call returns S_FALSE.
  const DWORD frames = byteCount / align;
  DWORD delivered = 0;
  // A position at or past the end is no error: the whole buffer is filled with silence and zero
  // bytes are reported.
  if (frames > 0 && position < m_reader.GetAudioSampleCount()) {
    const HRESULT hr = m_reader.ReadAudio(position, destination, frames, &delivered);
    if (hr != S_OK) return E_FAIL;
  }
  const DWORD got = delivered * align;
  if (got < byteCount) JxFillSilence(static_cast<BYTE*>(destination) + got, byteCount - got, s.js_AudioBits, false);
  if (bytesRead) *bytesRead = got;
  return got == byteCount ? S_OK : S_FALSE;
}

// The caller owns the one reference the object starts with. Returns null when memory runs out.
IUnknown* JxCreateJpegVideoStream() {
  CJpegVideoStream* stream = new (std::nothrow) CJpegVideoStream();
  return stream ? static_cast<IJXVideoStream*>(stream) : nullptr;
}
