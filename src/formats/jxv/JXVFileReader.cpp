/*
 * Opens a JXV file from disk or memory and turns it into lists of video and sound chunks that can
 * be read by index. Both ways of opening end in OpenSource, which checks the fixed header and then
 * fills m_info from the frame table, or by walking the chunks when there is no usable table.
 * IndexFrames splits that list into m_video and m_audio, on which the read calls work, fetching
 * each chunk afresh through Source. The decoding calls and ReadAudio share m_scratch, so calls on
 * one reader must not overlap.
 */
#include "formats/jxv/JXVFileReader.h"

#include "outside/jpeg/JpegCodec.h"
#include "platform/win/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

// Hides whether the bytes lie in memory or in a file. Size may be a remembered value, so a growing
// file shows its new length only after UpdateSize.
class CJXVFileReader::Source {
 public:
  virtual ~Source() = default;
  virtual uint64_t Size() const = 0;
  // True when all `bytes` were read.
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t bytes) = 0;
  // Takes the current size of a file that may have grown.
  virtual void UpdateSize() {}
};

namespace jxvreader_detail {

class JxvMemorySource : public CJXVFileReader::Source {
 public:
  JxvMemorySource(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
  uint64_t Size() const override { return m_size; }
  bool ReadAt(uint64_t offset, void* buffer, size_t bytes) override {
    // Compared by subtraction, so that a huge offset or length from a damaged file cannot wrap
    // round: with 100 bytes, offset 90 and length 20, the 20 exceed the 10 left and the read is
    // refused.
    if (offset > m_size || bytes > m_size - offset) return false;
    // An empty vector may hand in a null buffer, which memcpy must not get even for 0 bytes.
    if (bytes > 0) std::memcpy(buffer, m_data + offset, bytes);
    return true;
  }

 private:
  const BYTE* m_data;
  size_t m_size;
};

class JxvFileSource : public CJXVFileReader::Source {
 public:
  JxvFileSource(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
  ~JxvFileSource() override { ::close(m_fd); }
  uint64_t Size() const override { return m_size; }
  void UpdateSize() override {
    off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (end >= 0) m_size = static_cast<uint64_t>(end);
  }
  bool ReadAt(uint64_t offset, void* buffer, size_t bytes) override {
    if (offset > m_size || bytes > m_size - offset) return false;
    BYTE* p = static_cast<BYTE*>(buffer);
    while (bytes > 0) {
      // pread may be interrupted or return less than asked for; the loop goes on from where it
      // stopped, and 0 (the end of the file) counts as failure.
      ssize_t n = ::pread(m_fd, p, bytes, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      offset += static_cast<uint64_t>(n);
      bytes -= static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int m_fd;
  uint64_t m_size;
};

bool JxvIdIs(const BYTE* p, const char* id) { return std::memcmp(p, id, jxv::kIdBytes) == 0; }

}  // namespace jxvreader_detail

using namespace jxvreader_detail;

CJXVFileReader::CJXVFileReader() : m_decoder(std::make_unique<CJpegDecoder>()) {}
CJXVFileReader::~CJXVFileReader() = default;

void CJXVFileReader::Close() {
  m_source.reset();
  m_info.Reset();
  m_video.clear();
  m_audio.clear();
  m_audioStart.clear();
  // Refresh and IndexFrames go on from this sum, m_scanOffset and m_indexedFrames, so these must
  // go back to zero with the lists, or frames of the next file would be skipped.
  m_audioSamples = 0;
  m_openEnded = false;
  m_scanOffset = 0;
  m_indexedFrames = 0;
}

HRESULT CJXVFileReader::Open(LPCSTR path) {
  if (!path) return E_POINTER;
  // The old file is closed before the new one is tried, so a failed open leaves the reader closed;
  // a null path leaves it as it was.
  Close();
  DWORD error = 0;
  bool existed = false;
  int fd = JxOpenFileDescriptor(JxToNativePath(path), GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, &error, &existed);
  if (fd < 0) return E_FAIL;
  off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) {
    ::close(fd);
    return E_FAIL;
  }
  return OpenSource(std::make_unique<JxvFileSource>(fd, static_cast<uint64_t>(end)));
}

HRESULT CJXVFileReader::OpenMemory(const BYTE* data, size_t size) {
  if (!data) return E_POINTER;
  Close();
  return OpenSource(std::make_unique<JxvMemorySource>(data, size));
}

HRESULT CJXVFileReader::OpenSource(std::unique_ptr<Source> source) {
  using namespace jxv;
  const uint64_t fileSize = source->Size();
  BYTE head[kFirstFrameOffset];
  if (fileSize < kFirstFrameOffset || !source->ReadAt(0, head, sizeof head)) return E_FAIL;
  if (!JxvIdIs(head, kFormId) || !JxvIdIs(head + 16, kFormType) || !JxvIdIs(head + 24, kHeaderId) ||
      JxvGetLe64(head + 32) != kJxvSettingsRecordSize || !JxvIdIs(head + kMovieListOffset, kListId) ||
      !JxvIdIs(head + kMovieListOffset + kChunkHeaderBytes, kMovieListType))
    return E_FAIL;
  JxvSettingsRecord settings;
  if (!LoadJxvSettingsRecord(head + kHeaderDataOffset, kJxvSettingsRecordSize, &settings)) return E_FAIL;
  if (settings.js_Width <= 0 || settings.js_Height <= 0 || settings.js_Width > kJpegMaxSide ||
      settings.js_Height > kJpegMaxSide)
    return E_FAIL;
  if (settings.js_AudioFormatTag != 0 && settings.js_AudioBlockAlign == 0) return E_FAIL;
  // Kept only once the header is accepted; until then IsOpen stays false and a failure frees the
  // source.
  m_source = std::move(source);
  m_info.SetSettings(settings);

  // A form or list size of 0, or one running past the end of the file, means
  // the writing never ended: the frames are found by walking the chunks.
  uint64_t formSize = JxvGetLe64(head + kFormSizeOffset);
  uint64_t listSize = JxvGetLe64(head + kMovieListSizeOffset);
  bool closed = formSize != 0 && formSize <= fileSize - 16 && listSize >= kIdBytes &&
                listSize <= fileSize - kMovieListOffset - kChunkHeaderBytes;
  uint64_t movieEnd = closed ? kMovieListOffset + kChunkHeaderBytes + listSize : fileSize;
  bool haveTable = false;
  if (closed) {
    uint64_t indexOffset = kMovieListOffset + kChunkHeaderBytes + Padded(listSize);
    BYTE chunk[kChunkHeaderBytes];
    if (indexOffset <= fileSize - kChunkHeaderBytes && m_source->ReadAt(indexOffset, chunk, sizeof chunk) &&
        JxvIdIs(chunk, kIndexId))
      haveTable = ReadFrameTable(indexOffset + kChunkHeaderBytes, JxvGetLe64(chunk + 8), movieEnd);
  }
  m_scanOffset = kFirstFrameOffset;
  m_openEnded = !closed;
  if (!haveTable) ScanMovie(movieEnd, !closed);
  m_info.SetHasFrameTable(haveTable);
  IndexFrames();
  return S_OK;
}

bool CJXVFileReader::ReadFrameTable(uint64_t offset, uint64_t size, uint64_t movieEnd) {
  using namespace jxv;
  BYTE countBytes[8];
  // The size is checked against the file before anything is allocated for it.
  if (size < 8 || offset > m_source->Size() || size > m_source->Size() - offset ||
      !m_source->ReadAt(offset, countBytes, 8))
    return false;
  uint64_t count = JxvGetLe64(countBytes);
  // The division comes first so that the multiplication after it cannot overflow; then the size
  // must match exactly, as 8 bytes of count plus the entries.
  if (count > (size - 8) / kJxvFrameEntryBytes || 8 + count * kJxvFrameEntryBytes != size) return false;
  std::vector<BYTE> table(static_cast<size_t>(count * kJxvFrameEntryBytes));
  if (!table.empty() && !m_source->ReadAt(offset + 8, table.data(), table.size())) return false;
  // Entries gather here first, so that one bad entry rejects the table without leaving half of it
  // in m_info, where the walk that follows would add the same frames again.
  std::vector<JxvFrameEntry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    const BYTE* e = table.data() + i * kJxvFrameEntryBytes;
    JxvFrameEntry entry{JxvGetLe64(e), JxvGetLe32(e + 8), JxvGetLe32(e + 12)};
    if (entry.fe_Kind != JXV_FRAME_VIDEO && entry.fe_Kind != JXV_FRAME_AUDIO) return false;
    // The whole chunk, header included, must lie between the first frame and the end of the list;
    // the order of the tests keeps the subtraction from wrapping.
    if (entry.fe_Offset < kFirstFrameOffset || entry.fe_Offset > movieEnd ||
        movieEnd - entry.fe_Offset < kChunkHeaderBytes + uint64_t{entry.fe_Size})
      return false;
    entries.push_back(entry);
  }
  for (const JxvFrameEntry& entry : entries) m_info.AddFrame(entry);
  return true;
}

void CJXVFileReader::ScanMovie(uint64_t movieEnd, bool openEnded) {
  using namespace jxv;
  uint64_t offset = m_scanOffset;
  BYTE chunk[kChunkHeaderBytes];
  // The last chunk's padding may not be written yet, which puts offset past movieEnd; the first
  // test catches that before the subtraction wraps.
  while (offset <= movieEnd && movieEnd - offset >= kChunkHeaderBytes && m_source->ReadAt(offset, chunk, sizeof chunk)) {
    uint64_t size = JxvGetLe64(chunk + 8);
    // offset stays on the unfinished chunk, so the next Refresh tries it again when more of it has
    // been written.
    if (size > movieEnd - offset - kChunkHeaderBytes || size > 0xFFFFFFFFu) break;  // cut short
    DWORD kind = JxvIdIs(chunk, kVideoFrameId) ? JXV_FRAME_VIDEO : JxvIdIs(chunk, kAudioFrameId) ? JXV_FRAME_AUDIO : 0;
    // This also stops at the frame table of a file whose writer has finished meanwhile; in a
    // closed file unknown chunks are stepped over.
    if (kind == 0 && openEnded) break;  // past the frames, or damaged
    if (kind != 0) m_info.AddFrame(JxvFrameEntry{offset, static_cast<DWORD>(size), kind});
    offset += kChunkHeaderBytes + Padded(size);
  }
  m_scanOffset = offset;
}

HRESULT CJXVFileReader::Refresh() {
  if (!m_source) return E_FAIL;
  if (!m_openEnded) return S_FALSE;
  size_t before = m_info.GetFrames().size();
  m_source->UpdateSize();
  ScanMovie(m_source->Size(), true);
  IndexFrames();
  return m_info.GetFrames().size() > before ? S_OK : S_FALSE;
}

void CJXVFileReader::IndexFrames() {
  const JxvSettingsRecord& s = m_info.GetSettings();
  LONGLONG samples = m_audioSamples;
  const std::vector<JxvFrameEntry>& frames = m_info.GetFrames();
  // Takes up only frames added since the last call. A sound chunk starts where the one before
  // ended: chunks of 400 and 600 bytes with 4 bytes per sample frame start at 0 and 100, and
  // m_audioSamples becomes 250.
  for (; m_indexedFrames < frames.size(); ++m_indexedFrames) {
    const JxvFrameEntry& e = frames[m_indexedFrames];
    if (e.fe_Kind == JXV_FRAME_VIDEO) {
      m_video.push_back(e);
    } else if (e.fe_Kind == JXV_FRAME_AUDIO && s.js_AudioBlockAlign != 0) {
      m_audio.push_back(e);
      m_audioStart.push_back(samples);
      samples += e.fe_Size / s.js_AudioBlockAlign;
    }
  }
  m_audioSamples = samples;
}

bool CJXVFileReader::ReadChunkData(const JxvFrameEntry& entry, const char* id, std::vector<BYTE>& data) {
  using namespace jxv;
  BYTE chunk[kChunkHeaderBytes];
  if (!m_source || !m_source->ReadAt(entry.fe_Offset, chunk, sizeof chunk)) return false;
  // The chunk's own header must agree with the entry, so a table pointing at the wrong place gives
  // a failure instead of wrong data.
  if (!JxvIdIs(chunk, id) || JxvGetLe64(chunk + 8) != entry.fe_Size) return false;
  data.resize(entry.fe_Size);
  return m_source->ReadAt(entry.fe_Offset + kChunkHeaderBytes, data.data(), data.size());
}

HRESULT CJXVFileReader::ReadVideoFrameData(LONGLONG index, std::vector<BYTE>& jpeg) {
  if (!m_source) return E_FAIL;
  if (index < 0 || index >= GetVideoFrameCount()) return E_INVALIDARG;
  return ReadChunkData(m_video[static_cast<size_t>(index)], jxv::kVideoFrameId, jpeg) ? S_OK : E_FAIL;
}

HRESULT CJXVFileReader::ReadVideoFrame(LONGLONG index, BITMAPINFOHEADER* header, BYTE* bits, DWORD bufferSize) {
  if (!header || !bits) return E_POINTER;
  if (!m_source) return E_FAIL;
  if (index < 0 || index >= GetVideoFrameCount()) return E_INVALIDARG;
  const JxvSettingsRecord& s = m_info.GetSettings();
  DWORD stride = LpbiStride(s.js_Width, 24);
  uint64_t needed = static_cast<uint64_t>(stride) * static_cast<uint64_t>(s.js_Height);
  if (needed > bufferSize) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  HRESULT hr = ReadVideoFrameData(index, m_scratch);
  if (FAILED(hr)) return hr;
  // The decoder works from the top row down, but a bottom-up DIB keeps that row last: at 6 x 4
  // pixels the stride is 20, decoding starts at bits + 60 and goes back 20 bytes a row.
  BYTE* top = bits + static_cast<size_t>(stride) * static_cast<size_t>(s.js_Height - 1);
  if (!m_decoder->DecodeBgr24(m_scratch.data(), m_scratch.size(), top, -static_cast<ptrdiff_t>(stride), s.js_Width,
                              s.js_Height))
    return E_FAIL;
  std::memset(header, 0, sizeof *header);
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = s.js_Width;
  header->biHeight = s.js_Height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  header->biSizeImage = static_cast<DWORD>(needed);
  return S_OK;
}

HRESULT CJXVFileReader::ReadVideoFrameYuy2(LONGLONG index, BYTE* bits, DWORD bufferSize) {
  if (!bits) return E_POINTER;
  if (!m_source) return E_FAIL;
  if (index < 0 || index >= GetVideoFrameCount()) return E_INVALIDARG;
  const JxvSettingsRecord& s = m_info.GetSettings();
  uint64_t stride = static_cast<uint64_t>(s.js_Width) * 2;
  if (stride * static_cast<uint64_t>(s.js_Height) > bufferSize) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  HRESULT hr = ReadVideoFrameData(index, m_scratch);
  if (FAILED(hr)) return hr;
  return m_decoder->DecodeYuy2(m_scratch.data(), m_scratch.size(), bits, static_cast<ptrdiff_t>(stride), s.js_Width,
                               s.js_Height)
             ? S_OK
             : E_FAIL;
}

HRESULT CJXVFileReader::ReadAudio(LONGLONG firstSample, void* buffer, DWORD sampleFrames, DWORD* delivered) {
  if (!buffer || !delivered) return E_POINTER;
  *delivered = 0;
  if (!m_source) return E_FAIL;
  // Passing this test means some sound was indexed, so align is not 0 and m_audioStart begins with
  // 0.
  if (firstSample < 0 || firstSample >= m_audioSamples) return E_INVALIDARG;
  const DWORD align = m_info.GetSettings().js_AudioBlockAlign;
  // Finds the last chunk starting at or before firstSample: with starts 0, 100 and 250, sample 120
  // stops at 250, so chunk is 1 and skip is 20. Among equal starts it takes the last, passing over
  // empty chunks.
  auto it = std::upper_bound(m_audioStart.begin(), m_audioStart.end(), firstSample);
  size_t chunk = static_cast<size_t>(it - m_audioStart.begin()) - 1;
  BYTE* out = static_cast<BYTE*>(buffer);
  LONGLONG at = firstSample;
  while (*delivered < sampleFrames && chunk < m_audio.size()) {
    if (!ReadChunkData(m_audio[chunk], jxv::kAudioFrameId, m_scratch)) return E_FAIL;
    LONGLONG inChunk = static_cast<LONGLONG>(m_scratch.size() / align);
    LONGLONG skip = at - m_audioStart[chunk];
    LONGLONG take = std::min<LONGLONG>(inChunk - skip, sampleFrames - *delivered);
    if (take > 0) {
      std::memcpy(out + static_cast<size_t>(*delivered) * align, m_scratch.data() + static_cast<size_t>(skip) * align,
                  static_cast<size_t>(take) * align);
      *delivered += static_cast<DWORD>(take);
      at += take;
    }
    ++chunk;
  }
  return S_OK;
}
