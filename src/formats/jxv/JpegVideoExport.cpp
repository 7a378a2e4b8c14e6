/*
 * Writes JXV files from raw pictures and PCM sound. InitWriter takes the formats and opens a file,
 * the write calls append chunks, and EndWriting adds the frame table. m_settings holds what the
 * caller asked for; m_fileInfo holds a copy made when a file is opened, which rules what goes into
 * it. Pictures pass the pacing, the JPEG encoder and the split check before WriteChunk. Chunks go
 * to the file position, header fields and the table to explicit offsets. m_lock must allow a
 * thread to take it twice, since InitWriter and EndWriting call methods that lock again.
 */
#include "formats/jxv/JpegVideoExport.h"

#include "outside/jpeg/JpegCodec.h"
#include "platform/win/Files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace jxvexport_detail {

HRESULT JxvErrnoResult(int error) { return error == ENOSPC ? VID_E_EXP_DISK_FULL : E_FAIL; }

// Repeats short and interrupted writes until all is written. pwrite leaves the file position
// alone, so header fields can be patched between chunks that writev appends.
bool JxvPWriteAll(int fd, const BYTE* data, size_t size, uint64_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Writes the pieces at the end of the file in one call where the system
// allows, so that a frame reaches the file whole or not at all as far as we
// can help it.
bool JxvWriteVectorAll(int fd, iovec* parts, int count) {
  while (count > 0) {
    ssize_t n = ::writev(fd, parts, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    size_t done = static_cast<size_t>(n);
    // A short write may end inside a part. With parts of 16, 100 and 4 bytes and 50 written, the
    // first is dropped and the second goes on 34 bytes in, with 66 left. Parts of length 0 are
    // dropped too.
    while (count > 0 && done >= parts->iov_len) {
      done -= parts->iov_len;
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<BYTE*>(parts->iov_base) + done;
      parts->iov_len -= done;
    }
  }
  return true;
}

bool JxvFileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The next name of a split target: "clip.jxv" continues in "clip_001.jxv",
// "clip_001.jxv" in "clip_002.jxv". An existing file is removed to make room;
// false when no number up to 1000 can be used.
bool JxvNextSplitFileName(std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) dot = path.size();
  std::string folder = path.substr(0, nameStart);
  std::string name = path.substr(nameStart, dot - nameStart);
  std::string ext = path.substr(dot);
  int first = 1;
  // Takes an existing number off: "clip_009" gives first = 10 and name "clip", so the result is
  // "clip_010". A name of only "_009" has nothing before the number and is kept whole, giving
  // "_009_001".
  if (name.size() > 4 && name[name.size() - 4] == '_' && std::isdigit(static_cast<unsigned char>(name[name.size() - 3])) &&
      std::isdigit(static_cast<unsigned char>(name[name.size() - 2])) &&
      std::isdigit(static_cast<unsigned char>(name[name.size() - 1]))) {
    first = std::atoi(name.c_str() + name.size() - 3) + 1;
    name.resize(name.size() - 4);
  }
  for (int n = first; n <= 1000; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "_%.3d", n);
    path = folder + name + number + ext;
    if (!JxvFileExists(path) || ::unlink(path.c_str()) == 0) return true;
  }
  return false;
}

bool JxvValidFrameRate(double rate) { return rate >= 0.00001 && rate <= 100.0; }
bool JxvValidAspect(double aspect) { return aspect >= 0.1 && aspect <= 10.0; }
// The width must be even for RGB sources as well; the reader cannot decode a picture of odd width
// into YUY2.
bool JxvValidSize(LONG width, LONG height) {
  return width > 0 && height > 0 && width <= kJpegMaxSide && height <= kJpegMaxSide && (width % 2) == 0;
}

}  // namespace jxvexport_detail

using namespace jxvexport_detail;

CJpegVideoExport::CJpegVideoExport() {
  InitJxvSettingsRecord(&m_settings);
}

// A writer released without EndWriting still gets its frame table and sizes.
CJpegVideoExport::~CJpegVideoExport() { CloseFile(); }

HRESULT CJpegVideoExport::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_IJXVideoExport)
    *ppv = static_cast<IJXVideoExport*>(this);
  else if (riid == IID_IJXStatus)
    *ppv = static_cast<IJXStatus*>(this);
  else if (riid == IID_IJXExportSettings)
    *ppv = static_cast<IJXExportSettings*>(this);
  else if (riid == IID_IJXExportFileSplitter)
    *ppv = static_cast<IJXExportFileSplitter*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CJpegVideoExport::AddRef() { return ++m_refs; }

ULONG CJpegVideoExport::Release() {
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

// A steady clock, so that setting the system time during a recording does not disturb the pacing.
double CJpegVideoExport::NowSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// --- IJXVideoExport ---

HRESULT CJpegVideoExport::Configure(void* data, DWORD dataSize, DWORD, DWORD, void*) {
  // With a wave format the writer takes it; a movie record is taken as it is
  // (the writer keeps its own picture settings).
  if (data && dataSize == sizeof(WAVEFORMATEX)) return SetAudioFormat(static_cast<const WAVEFORMATEX*>(data), 0);
  return S_OK;
}

HRESULT CJpegVideoExport::SetAudioFormat(const WAVEFORMATEX* format, DWORD) {
  if (!format) return E_POINTER;
  if (format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels == 0 || format->nSamplesPerSec == 0 ||
      format->nBlockAlign == 0 || (format->wBitsPerSample != 8 && format->wBitsPerSample != 16))
    return E_INVALIDARG;
  std::lock_guard hold(m_lock);
  m_audio = *format;
  m_haveAudio = true;
  return S_OK;
}

HRESULT CJpegVideoExport::GetExportInfo(VideoStreamInfo* info, DWORD) {
  if (!info) return E_POINTER;
  if (info->vsi_Size != kVideoStreamInfoSize) return E_INVALIDARG;
  std::lock_guard hold(m_lock);
  // vsi_Mask works both ways: the caller sets the fields it wants and gets back those that were
  // filled. The others stay as they were, and VSI_AUDIO comes back unset without a sound format.
  DWORD wanted = info->vsi_Mask;
  DWORD filled = 0;
  if (wanted & VSI_KIND) {
    info->vsi_Kind = JXV_EXPORT_KIND;
    filled |= VSI_KIND;
  }
  if (wanted & VSI_FLAGS) {
    info->vsi_Flags = 0;
    filled |= VSI_FLAGS;
  }
  if (wanted & VSI_FRAME) {
    info->vsi_Frame = RECT{0, 0, m_settings.js_Width, m_settings.js_Height};
    filled |= VSI_FRAME;
  }
  if (wanted & VSI_FRAMERATE) {
    info->vsi_FrameRate = m_settings.js_FrameRate;
    filled |= VSI_FRAMERATE;
  }
  if (wanted & VSI_ASPECT) {
    info->vsi_AspectRatio = m_settings.js_AspectRatio;
    filled |= VSI_ASPECT;
  }
  if (wanted & VSI_FIELDORDER) {
    info->vsi_FieldOrder = m_settings.js_FieldOrder;
    filled |= VSI_FIELDORDER;
  }
  if (wanted & VSI_NAME) {
    std::snprintf(info->vsi_Name, sizeof info->vsi_Name, "%s", "JXV");
    filled |= VSI_NAME;
  }
  if (wanted & VSI_EXTENSION) {
    std::snprintf(info->vsi_Extension, sizeof info->vsi_Extension, "%s", "jxv");
    filled |= VSI_EXTENSION;
  }
  if ((wanted & VSI_AUDIO) && m_haveAudio) {
    info->vsi_AudioFormatTag = m_audio.wFormatTag;
    info->vsi_AudioChannels = m_audio.nChannels;
    info->vsi_AudioSampleRate = m_audio.nSamplesPerSec;
    info->vsi_AudioBytesPerSec = m_audio.nAvgBytesPerSec;
    info->vsi_AudioBlockAlign = m_audio.nBlockAlign;
    info->vsi_AudioBits = m_audio.wBitsPerSample;
    filled |= VSI_AUDIO;
  }
  info->vsi_Mask = filled;
  return S_OK;
}

HRESULT CJpegVideoExport::InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG, 
                                     const WAVEFORMATEX* audioFormat, DWORD moduleOptions) {
  std::lock_guard hold(m_lock);
  // Set before the arguments are checked, since an analysis pass may come without file name or
  // picture; the write calls then accept data and drop it until EndWriting clears the flag.
  m_analysisPass = (moduleOptions & (EXPORT_OPTION_VIDEO_ANALYSIS | EXPORT_OPTION_AUDIO_ANALYSIS)) != 0;
  if (m_analysisPass) return S_OK;  // an analysis pass writes nothing
  if (!fileName || !picture) return E_POINTER;
  if (m_fd >= 0) return E_UNEXPECTED;
  LONG height = picture->biHeight < 0 ? -picture->biHeight : picture->biHeight;
  bool rgb = picture->biCompression == BI_RGB && (picture->biBitCount == 24 || picture->biBitCount == 32);
  bool yuy2 = picture->biCompression == JXV_BI_YUY2 && picture->biBitCount == 16;
  if (picture->biSize < sizeof(BITMAPINFOHEADER) || (!rgb && !yuy2) || !JxvValidSize(picture->biWidth, height))
    return E_INVALIDARG;
  // The format given here decides: without one the file has no sound, even if SetAudioFormat was
  // called before.
  if (audioFormat) {
    HRESULT hr = SetAudioFormat(audioFormat, 0);
    if (FAILED(hr)) return hr;
  } else {
    m_haveAudio = false;
  }
  m_settings.js_Width = picture->biWidth;
  m_settings.js_Height = height;
  m_settings.js_SourceFormat = yuy2 ? JXV_SOURCE_YUY2 : JXV_SOURCE_RGB;
  m_settings.js_AudioFormatTag = m_haveAudio ? m_audio.wFormatTag : 0;
  m_settings.js_AudioChannels = m_haveAudio ? m_audio.nChannels : 0;
  m_settings.js_AudioSampleRate = m_haveAudio ? m_audio.nSamplesPerSec : 0;
  m_settings.js_AudioBytesPerSec = m_haveAudio ? m_audio.nAvgBytesPerSec : 0;
  m_settings.js_AudioBlockAlign = m_haveAudio ? m_audio.nBlockAlign : 0;
  m_settings.js_AudioBits = m_haveAudio ? m_audio.wBitsPerSample : 0;
  m_settings.js_MaxFileSize = GetMaxFileSizeValue();
  m_frameCompression = picture->biCompression;
  m_frameBits = picture->biBitCount;
  return OpenFile(JxToNativePath(fileName));
}

HRESULT CJpegVideoExport::OpenFile(const std::string& path) {
  using namespace jxv;
  DWORD error = 0;
  bool existed = false;
  int fd = JxOpenFileDescriptor(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, &error, &existed);
  if (fd < 0) return HRESULT_FROM_WIN32(error ? error : ERROR_CANTWRITE);
  // Sizes stay 0 until the file is closed: a reader then knows to walk the
  // frames instead of trusting a frame table.
  BYTE head[kFirstFrameOffset] = {};
  std::memcpy(head, kFormId, kIdBytes);
  std::memcpy(head + 16, kFormType, kIdBytes);
  std::memcpy(head + 24, kHeaderId, kIdBytes);
  JxvPutLe64(head + 32, kJxvSettingsRecordSize);
  StoreJxvSettingsRecord(m_settings, head + kHeaderDataOffset);
  std::memcpy(head + kMovieListOffset, kListId, kIdBytes);
  std::memcpy(head + kMovieListOffset + kChunkHeaderBytes, kMovieListType, kIdBytes);
  // This write does not move the file position, so the seek below is needed to put the first chunk
  // behind the header.
  if (!JxvPWriteAll(fd, head, sizeof head, 0)) {
    // Taken before close and unlink, which may change errno.
    HRESULT hr = JxvErrnoResult(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return hr;
  }
  ::lseek(fd, static_cast<off_t>(sizeof head), SEEK_SET);
  // The coding threads start with the first file, not for a writer that is
  // only asked about its settings.
  if (!m_encoder) m_encoder = std::make_unique<CJpegParallelEncoder>();
  m_fd = fd;
  m_path = path;
  m_fileSize = sizeof head;
  m_fileInfo.Reset();
  // The file gets its own copy. Settings changed by SetStatusData or DoWithSettings while it is
  // open take effect with the next file, which may be the next part of a split.
  m_fileInfo.SetSettings(m_settings);
  // WriteVideoFrame and SplitIfFull rely on this: without it NumVideoFrames would be -1 instead of
  // 0 and FrameTableSize would be 0.
  m_fileInfo.SetHasFrameTable(true);  // kept in memory while the file is written
  AddFile(path.c_str(), nullptr);
  return S_OK;
}

HRESULT CJpegVideoExport::CloseFile() {
  using namespace jxv;
  if (m_fd < 0) return S_OK;
  const std::vector<JxvFrameEntry>& frames = m_fileInfo.GetFrames();
  uint64_t tableBytes = 8 + kJxvFrameEntryBytes * frames.size();
  std::vector<BYTE> table(kChunkHeaderBytes + tableBytes);
  std::memcpy(table.data(), kIndexId, kIdBytes);
  JxvPutLe64(table.data() + 8, tableBytes);
  JxvPutLe64(table.data() + 16, frames.size());
  BYTE* e = table.data() + 24;
  for (const JxvFrameEntry& f : frames) {
    JxvPutLe64(e, f.fe_Offset);
    JxvPutLe32(e + 8, f.fe_Size);
    JxvPutLe32(e + 12, f.fe_Kind);
    e += kJxvFrameEntryBytes;
  }
  // The table first, then the sizes that make a reader trust it.
  uint64_t listSize = m_fileSize - kMovieListOffset - kChunkHeaderBytes;
  // listSize leaves out the table, so that a reader finds it right behind the list. The form size
  // leaves out its own first 16 bytes: with m_fileSize 10000 and a table of 500 bytes, end is
  // 10500 and the form size 10484.
  uint64_t end = m_fileSize + table.size();
  BYTE size[8];
  bool ok = JxvPWriteAll(m_fd, table.data(), table.size(), m_fileSize);
  JxvPutLe64(size, listSize);
  ok = ok && JxvPWriteAll(m_fd, size, 8, kMovieListSizeOffset);
  // Last, because a form size of 0 alone makes the reader treat the file as unfinished: if writing
  // stops before this, the frames are still found by walking.
  JxvPutLe64(size, end - 16);
  ok = ok && JxvPWriteAll(m_fd, size, 8, kFormSizeOffset);
  int error = errno;
  ok = (::close(m_fd) == 0) && ok;
  m_fd = -1;
  m_fileSize = 0;
  return ok ? S_OK : JxvErrnoResult(error);
}

HRESULT CJpegVideoExport::EndWriting() {
  std::lock_guard hold(m_lock);
  if (m_analysisPass) {
    m_analysisPass = false;
    return S_OK;
  }
  // Before the file is closed, so the time for writing the table does not lower the measured rate.
  if (m_timingActive) StopTiming();
  return CloseFile();
}

HRESULT CJpegVideoExport::WriteChunk(const char* id, DWORD kind, const BYTE* data, size_t size) {
  using namespace jxv;
  if (size > 0xFFFFFFFFu) return E_INVALIDARG;
  BYTE header[kChunkHeaderBytes];
  std::memcpy(header, id, kIdBytes);
  JxvPutLe64(header + 8, size);
  static const BYTE kPad[8] = {};
  size_t pad = static_cast<size_t>(Padded(size) - size);
  iovec parts[3] = {{header, sizeof header}, {const_cast<BYTE*>(data), size}, {const_cast<BYTE*>(kPad), pad}};
  if (!JxvWriteVectorAll(m_fd, parts, pad ? 3 : 2)) {
    HRESULT hr = JxvErrnoResult(errno);
    // Cut off a partial chunk so that the frames before it stay readable.
    if (::ftruncate(m_fd, static_cast<off_t>(m_fileSize)) == 0) ::lseek(m_fd, static_cast<off_t>(m_fileSize), SEEK_SET);
    return hr;
  }
  // Entered only after the chunk is written whole, so the table never names a missing frame. The
  // offset is that of the chunk header, not of the data.
  m_fileInfo.AddFrame(JxvFrameEntry{m_fileSize, static_cast<DWORD>(size), kind});
  m_fileSize += kChunkHeaderBytes + Padded(size);
  return S_OK;
}

HRESULT CJpegVideoExport::SplitIfFull(size_t nextChunkData) {
  ULONGLONG limit = GetMaxFileSizeValue();
  // A first chunk goes in whatever its size; otherwise one above the limit would leave an empty
  // file behind.
  if (limit == 0 || m_fileInfo.GetFrames().empty()) return S_OK;
  // Counts what the file would be once closed: the frames, this chunk, the table so far and one
  // more entry. With a limit of 1000000, a file at 900000, a table of 20000 including the new
  // entry and a chunk of 90000 in all, 1010000 is too much and a new file begins.
  uint64_t after = m_fileSize + jxv::kChunkHeaderBytes + jxv::Padded(nextChunkData) + m_fileInfo.FrameTableSize() +
                   kJxvFrameEntryBytes;
  return after > limit ? SplitFileLocked() : S_OK;
}

HRESULT CJpegVideoExport::SplitFile() {
  std::lock_guard hold(m_lock);
  return SplitFileLocked();
}

HRESULT CJpegVideoExport::SplitFileLocked() {
  if (m_fd < 0) return E_FAIL;
  std::string next = m_path;
  // The old part is finished with its table before the next is opened. If this or a later step
  // fails, no file is open and further writes return E_FAIL.
  HRESULT hr = CloseFile();
  if (FAILED(hr)) return hr;
  if (!JxvNextSplitFileName(next)) return E_FAIL;
  return OpenFile(next);
}

bool CJpegVideoExport::FrameMatches(const BITMAPINFOHEADER* f) const {
  // Only the size counts, not the sign: bottom-up and top-down frames may alternate, because
  // EncodeFrame looks at each one.
  LONG height = f->biHeight < 0 ? -f->biHeight : f->biHeight;
  return f->biSize >= sizeof(BITMAPINFOHEADER) && f->biWidth == m_fileInfo.GetSettings().js_Width &&
         height == m_fileInfo.GetSettings().js_Height && f->biCompression == m_frameCompression &&
         f->biBitCount == m_frameBits;
}

HRESULT CJpegVideoExport::EncodeFrame(const BITMAPINFOHEADER* f) {
  const BYTE* bits = reinterpret_cast<const BYTE*>(f) + f->biSize;
  LONG width = f->biWidth;
  LONG height = f->biHeight < 0 ? -f->biHeight : f->biHeight;
  ptrdiff_t stride = static_cast<ptrdiff_t>(LpbiStride(width, f->biBitCount));
  const BYTE* top = bits;
  JpegPixelLayout layout = JpegPixelLayout::Yuy2;
  if (f->biCompression == BI_RGB) {
    layout = f->biBitCount == 24 ? JpegPixelLayout::Bgr24 : JpegPixelLayout::Bgrx32;
    // The encoder gets the top row first. At 480 rows of 1920 bytes it lies at bits + 919680, and
    // a stride of -1920 leads back from there. YUY2 pictures are taken as top-down whatever the
    // sign of their height.
    if (f->biHeight > 0) {  // bottom-up
      top = bits + stride * (height - 1);
      stride = -stride;
    }
  }
  return m_encoder->Encode(top, stride, width, height, layout, m_fileInfo.GetSettings().js_Quality, m_jpeg) ? S_OK
                                                                                                          : E_FAIL;
}

HRESULT CJpegVideoExport::WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER* frame, DWORD* written,
                                          DWORD options) {
  if (written) *written = 0;
  std::lock_guard hold(m_lock);
  if (m_analysisPass || (options & EXPORT_OPTION_VIDEO_ANALYSIS)) return S_OK;
  if (!frame) return E_POINTER;
  if (m_fd < 0) return E_FAIL;
  if (!FrameMatches(frame)) return E_INVALIDARG;

  // How many times this picture goes into the file: once, none when the
  // source runs ahead of the clock, more when it falls behind and repeating
  // is allowed, and the frames to insert before the very first one.
  LONGLONG copies = 1;
  double now = NowSeconds();
  if (m_timingActive) {
    // The clock starts with the first frame, not with SetFrameTiming, so waiting for the source
    // does not count as falling behind.
    if (!m_timingStarted) {
      m_timingStarted = true;
      m_timingStart = now;
    }
    // Frames that should be in the file by now, the first included. At 25 frames a second and 0.21
    // s, due is 6. One frame ahead is tolerated, so the picture is left out only when 7 or more
    // were counted. With 3 counted and repeating on, extra is 2 and the picture is written 3
    // times, which brings the count to 6.
    LONGLONG due = static_cast<LONGLONG>(std::floor((now - m_timingStart) * m_timingRate)) + 1;
    if (m_timedFrames >= due + 1) {
      ++m_llFramesLeftOut;
      return S_OK;
    }
    if ((m_timingFlags & JXV_TIMING_REPEAT_FRAMES) && m_timedFrames + 1 < due) {
      LONGLONG extra = due - (m_timedFrames + 1);
      m_llFramesRepeated += extra;
      copies += extra;
    }
  }
  // Inserted frames shift the video against the sound; they are not counted
  // by the timing, which would otherwise leave the next frames out again.
  LONGLONG inserted = 0;
  // exchange takes the number once, even if another thread sets it at this moment; the max covers
  // a value that turned negative since the test. Sound already written does not matter.
  if (m_fileInfo.NumVideoFrames() == 0 && m_nFramesToInsert.load() > 0) {
    inserted = std::max<LONGLONG>(0, m_nFramesToInsert.exchange(0));
    copies += inserted;
  }

  HRESULT hr = EncodeFrame(frame);
  if (FAILED(hr)) return hr;
  uint64_t bytes = 0;
  for (LONGLONG i = 0; i < copies; ++i) {
    // Asked for each copy, so a run of repeated frames may be spread over two files.
    hr = SplitIfFull(m_jpeg.size());
    if (SUCCEEDED(hr)) hr = WriteChunk(jxv::kVideoFrameId, JXV_FRAME_VIDEO, m_jpeg.data(), m_jpeg.size());
    if (FAILED(hr)) return hr;
    bytes += jxv::kChunkHeaderBytes + jxv::Padded(m_jpeg.size());
  }
  if (m_timingActive) m_timedFrames += copies - inserted;
  // Counts headers and padding too, unlike WriteAudioBuffer, which reports the sound bytes alone.
  if (written) *written = static_cast<DWORD>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));

  // Disk use: the time this frame took against the time it lasts.
  double rate = m_timingRate > 0 ? m_timingRate : m_fileInfo.GetSettings().js_FrameRate;
  if (rate > 0) {
    // A share of the frame's duration: 0.01 s at 25 frames a second adds 0.25. Encoding, all
    // copies and a split are in it.
    m_loadSum += (NowSeconds() - now) * rate;
    ++m_loadCount;
    ++m_eventCount;
  }
  return S_OK;
}

HRESULT CJpegVideoExport::WriteAudioBuffer(DWORD, LONGLONG, const void* samples, DWORD count, DWORD* written,
                                           DWORD options) {
  if (written) *written = 0;
  std::lock_guard hold(m_lock);
  if (m_analysisPass || (options & EXPORT_OPTION_AUDIO_ANALYSIS)) return S_OK;
  if (!samples) return E_POINTER;
  if (m_fd < 0 || m_fileInfo.GetSettings().js_AudioBlockAlign == 0) return E_FAIL;
  if (count == 0) return S_OK;
  // count is in sample frames. The alignment comes from the file's own settings, by which a reader
  // divides the sound: 1024 at 4 bytes give a chunk of 4096 bytes.
  uint64_t bytes = static_cast<uint64_t>(count) * m_fileInfo.GetSettings().js_AudioBlockAlign;
  if (bytes > 0xFFFFFFFFu) return E_INVALIDARG;
  HRESULT hr = SplitIfFull(static_cast<size_t>(bytes));
  if (SUCCEEDED(hr))
    hr = WriteChunk(jxv::kAudioFrameId, JXV_FRAME_AUDIO, static_cast<const BYTE*>(samples), static_cast<size_t>(bytes));
  if (SUCCEEDED(hr) && written) *written = static_cast<DWORD>(bytes);
  return hr;
}

HRESULT CJpegVideoExport::WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) { return E_NOTIMPL; }

HRESULT CJpegVideoExport::PreviewResult() { return E_NOTIMPL; }

// --- IJXStatus ---

HRESULT CJpegVideoExport::GetStatusData(void* data, DWORD* size, DWORD) {
  if (!size) return E_POINTER;
  std::lock_guard hold(m_lock);
  if (data) {
    // size points at two DWORDs, the low half first, so a nonzero high half is large enough
    // whatever the low half says. With data null only the size is told.
    if (size[0] < kJxvSettingsRecordSize && size[1] == 0) return E_INVALIDARG;
    StoreJxvSettingsRecord(m_settings, static_cast<BYTE*>(data));
  }
  size[0] = kJxvSettingsRecordSize;
  size[1] = 0;
  return S_OK;
}

HRESULT CJpegVideoExport::SetStatusData(const void* data, DWORD sizeLow, DWORD sizeHigh, DWORD flags) {
  std::lock_guard hold(m_lock);
  if (!data) {
    if (!(flags & 0x100000)) return E_POINTER;
    InitJxvSettingsRecord(&m_settings);
    return S_OK;
  }
  if (sizeHigh != 0 || sizeLow != kJxvSettingsRecordSize) return E_INVALIDARG;
  // Checked in a local record, so that a refused one leaves m_settings as it was.
  JxvSettingsRecord record;
  if (!LoadJxvSettingsRecord(static_cast<const BYTE*>(data), sizeLow, &record)) return E_INVALIDARG;
  if (!JxvValidSize(record.js_Width, record.js_Height) || !JxvValidFrameRate(record.js_FrameRate) ||
      !JxvValidAspect(record.js_AspectRatio) || record.js_Quality < 1 || record.js_Quality > 100)
    return E_INVALIDARG;
  m_settings = record;
  return S_OK;
}

HRESULT CJpegVideoExport::SetStatusRecord(void*) {
  return S_FALSE;  // accepted; the engine keeps showing the progress itself
}

// --- IJXExportSettings ---

HRESULT CJpegVideoExport::DoWithSettings(ExportSettingsRecord* r, DWORD code) {
  if (!r) return E_POINTER;
  if (r->esr_Size != kExportSettingsRecordSize) return E_INVALIDARG;
  std::lock_guard hold(m_lock);
  // The low byte says what to do, the rest which settings. The groups that can be changed test the
  // operations in the same order: read wins over correct, correct adjusts the caller's record
  // without storing it, and otherwise the value is checked and stored only with ESO_SET.
  const DWORD op = code & 0xFF;
  const DWORD kinds = code & ~DWORD{0xFF};
  DWORD answered = 0;
  bool unsupported = false;

  if (kinds & ESK_CAPABILITIES) {
    r->esr_FlagState = 0;
    r->esr_SwitchableFlags = 0;
    r->esr_FixedSettings = 0;
    answered |= ESK_CAPABILITIES;
  }
  if (kinds & ESK_SIZE) {
    if (op & ESO_READ) {
      r->esr_Width = m_settings.js_Width;
      r->esr_Height = m_settings.js_Height;
    } else if (op & ESO_CORRECT) {
      // A width of 721 becomes 720; 1 becomes 0 and is then raised to 2.
      r->esr_Width = std::clamp<LONG>(r->esr_Width & ~1, 2, kJpegMaxSide);
      r->esr_Height = std::clamp<LONG>(r->esr_Height, 1, kJpegMaxSide);
    } else if (!JxvValidSize(r->esr_Width, r->esr_Height)) {
      unsupported = true;
    } else if (op & ESO_SET) {
      m_settings.js_Width = r->esr_Width;
      m_settings.js_Height = r->esr_Height;
    }
    answered |= ESK_SIZE;
  }
  if (kinds & ESK_FRAMERATE) {
    if (op & ESO_READ)
      r->esr_FrameRate = m_settings.js_FrameRate;
    else if (op & ESO_CORRECT)
      r->esr_FrameRate = std::clamp(r->esr_FrameRate, 0.00001, 100.0);
    else if (!JxvValidFrameRate(r->esr_FrameRate))
      unsupported = true;
    else if (op & ESO_SET)
      m_settings.js_FrameRate = r->esr_FrameRate;
    answered |= ESK_FRAMERATE;
  }
  if (kinds & ESK_ASPECT) {
    if (op & ESO_READ)
      r->esr_AspectRatio = m_settings.js_AspectRatio;
    else if (op & ESO_CORRECT)
      r->esr_AspectRatio = std::clamp(r->esr_AspectRatio, 0.1, 10.0);
    else if (!JxvValidAspect(r->esr_AspectRatio))
      unsupported = true;
    else if (op & ESO_SET)
      m_settings.js_AspectRatio = r->esr_AspectRatio;
    answered |= ESK_ASPECT;
  }
  if (kinds & ESK_INTERLACE) {
    if (op & ESO_READ)
      r->esr_Interlace = m_settings.js_FieldOrder;
    else if (op & ESO_CORRECT)
      r->esr_Interlace = std::clamp<LONG>(r->esr_Interlace, 0, 2);
    else if (r->esr_Interlace < 0 || r->esr_Interlace > 2)
      unsupported = true;
    else if (op & ESO_SET)
      m_settings.js_FieldOrder = r->esr_Interlace;
    answered |= ESK_INTERLACE;
  }
  r->esr_Answered = answered;
  if (answered == 0) return S_FALSE;
  // A mere query answers S_FALSE for a bad value. When several settings are set in one call, the
  // good ones are stored even if this returns E_INVALIDARG.
  if (unsupported) return (op & ESO_SET) ? E_INVALIDARG : S_FALSE;
  return S_OK;
}

HRESULT CJpegVideoExport::ShowSettingsDialog(HWND, void*, DWORD, DWORD) { return E_NOTIMPL; }

// --- Capture's side ---

void CJpegVideoExport::SetAndRewriteSampleRate(int rate) {
  std::lock_guard hold(m_lock);
  if (rate <= 0) return;
  m_settings.js_AudioSampleRate = static_cast<DWORD>(rate);
  m_settings.js_AudioBytesPerSec = static_cast<DWORD>(rate) * m_settings.js_AudioBlockAlign;
  if (m_fd < 0) return;
  // The file's own copy is changed and not replaced by m_settings, which may differ from it by
  // now.
  JxvSettingsRecord fileSettings = m_fileInfo.GetSettings();
  fileSettings.js_AudioSampleRate = m_settings.js_AudioSampleRate;
  fileSettings.js_AudioBytesPerSec = static_cast<DWORD>(rate) * fileSettings.js_AudioBlockAlign;
  m_fileInfo.SetSettings(fileSettings);
  // The two fields lie side by side in the header and are overwritten in place; chunks go on being
  // appended where they were. With 44100 and 4 bytes a sample frame they hold 44100 and 176400.
  BYTE fields[8];
  jxv::JxvPutLe32(fields, fileSettings.js_AudioSampleRate);
  jxv::JxvPutLe32(fields + 4, fileSettings.js_AudioBytesPerSec);
  JxvPWriteAll(m_fd, fields, sizeof fields, jxv::kHeaderDataOffset + jxv::kSampleRateFieldOffset);
}

void CJpegVideoExport::SetFrameTiming(DWORD flags, double framesPerSecond) {
  std::lock_guard hold(m_lock);
  m_llFramesLeftOut = 0;
  m_llFramesRepeated = 0;
  m_timingFlags = flags;
  m_timingRate = framesPerSecond;
  // A rate of 0 or less turns the pacing off; pictures are then written as they come.
  m_timingActive = framesPerSecond > 0;
  m_timingStarted = false;
  m_timedFrames = 0;
  m_timedFrameRate = 0;
}

void CJpegVideoExport::StopTiming() {
  std::lock_guard hold(m_lock);
  if (!m_timingActive) return;
  m_timingActive = false;
  double seconds = m_timingStarted ? NowSeconds() - m_timingStart : 0;
  // Repeated frames are in m_timedFrames, inserted and left-out ones are not: 250 in 10 s give 25.
  m_timedFrameRate = seconds > 0 ? static_cast<double>(m_timedFrames) / seconds : 0;
}

void CJpegVideoExport::SetRateCorrectionFlags(DWORD flags) {
  std::lock_guard hold(m_lock);
  m_rateCorrectionFlags = flags;
  // Starts the counts afresh as SetFrameTiming does, but leaves the pacing itself running.
  m_llFramesLeftOut = 0;
  m_llFramesRepeated = 0;
}

int CJpegVideoExport::TakeAveragedValue() {
  std::lock_guard hold(m_lock);
  // The average load in percent, cut to a whole number: 1.5 over 4 frames gives 37. Above 100 the
  // writing takes longer than the frames last.
  int value = m_loadCount > 0 ? static_cast<int>(m_loadSum / m_loadCount * 100.0) : 0;
  m_loadSum = 0;
  m_loadCount = 0;
  return value;
}

int CJpegVideoExport::TakeEventCount() {
  std::lock_guard hold(m_lock);
  int count = m_eventCount;
  m_eventCount = 0;
  return count;
}
