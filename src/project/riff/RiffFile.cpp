/*
 * Reads and writes nested RIFF chunks on top of the mmio calls. On reading, CRiffReader enters the
 * form, steps from header to header and copies payloads into byte vectors, which CChunkReader
 * decodes. On writing, CChunkWriter collects a payload and CRiffWriter puts it out, keeping a
 * stack of open chunks, with the form at the bottom, and a failure flag that stays set until the
 * next Begin(). A caller may therefore write a whole file and test just Commit(). The functions at
 * the end combine these for text look-ups and wave headers.
 */
#include "project/riff/RiffFile.h"

#include <cstdio>
#include <cstring>

namespace {

// A text chunk longer than this is cut: no text the program stores comes
// near it, and a hostile size must not decide how much memory we take.
constexpr size_t kRiffTextLimit = 65536;

uint64_t RiffDataOffset(const MMCKINFO& ck) {
  // The two halves form a 64-bit offset, so chunks beyond 4 GB are reachable: high 1 and low 0
  // give 4294967296.
  return (static_cast<uint64_t>(ck.dwDataOffsetHigh) << 32) | ck.dwDataOffset;
}

// Payload bytes of a chunk (LIST and RIFF payloads start after the type).
uint64_t RiffPayloadStart(const MMCKINFO& ck) {
  // A LIST whose data begins at 20 has its type in bytes 20 to 23 and its first inner chunk at 24.
  return RiffDataOffset(ck) + ((ck.ckid == FOURCC_RIFF || ck.ckid == FOURCC_LIST) ? 4 : 0);
}

}  // namespace

// ---- CChunkWriter ----

void CChunkWriter::PutU16(uint16_t v) {
  // Shifting puts the low byte first on any host: 0x1234 is stored as 34 12.
  PutU8(static_cast<uint8_t>(v));
  PutU8(static_cast<uint8_t>(v >> 8));
}

void CChunkWriter::PutU32(uint32_t v) {
  for (int i = 0; i < 4; ++i) PutU8(static_cast<uint8_t>(v >> (8 * i)));
}

void CChunkWriter::PutU64(uint64_t v) {
  for (int i = 0; i < 8; ++i) PutU8(static_cast<uint8_t>(v >> (8 * i)));
}

void CChunkWriter::PutF32(float v) {
  uint32_t bits;
  // memcpy takes over the bit pattern unchanged; a cast would convert the value and a pointer cast
  // would break the aliasing rules.
  std::memcpy(&bits, &v, 4);
  PutU32(bits);
}

void CChunkWriter::PutF64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  PutU64(bits);
}

// Null data appends `size` zero bytes, so the fields behind it keep their offsets.
void CChunkWriter::PutBytes(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (p) {
    m_Bytes.insert(m_Bytes.end(), p, p + size);
  } else {
    m_Bytes.insert(m_Bytes.end(), size, 0);
  }
}

void CChunkWriter::PutFixedText(const char* text, size_t width) {
  // "abcdef" at width 4 stores "abc" and a zero. The text is not read beyond width - 1 characters,
  // and width 0 appends nothing.
  size_t len = text ? strnlen(text, width ? width - 1 : 0) : 0;
  PutBytes(text, len);
  m_Bytes.insert(m_Bytes.end(), width - len, 0);
}

// ---- CChunkReader ----

uint8_t CChunkReader::GetU8() {
  uint8_t v = m_Pos < m_Size ? m_Data[m_Pos] : 0;
  // The position moves on even past the end, so a field cut off by the end gets zeros for its
  // missing high bytes, and Position() can exceed the size while Remaining() stays 0.
  ++m_Pos;
  return v;
}

uint16_t CChunkReader::GetU16() {
  uint16_t v = GetU8();
  v |= static_cast<uint16_t>(GetU8() << 8);
  return v;
}

uint32_t CChunkReader::GetU32() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(GetU8()) << (8 * i);
  return v;
}

uint64_t CChunkReader::GetU64() {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(GetU8()) << (8 * i);
  return v;
}

float CChunkReader::GetF32() {
  uint32_t bits = GetU32();
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

double CChunkReader::GetF64() {
  uint64_t bits = GetU64();
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void CChunkReader::GetBytes(void* out, size_t size) {
  uint8_t* o = static_cast<uint8_t*>(out);
  for (size_t i = 0; i < size; ++i) o[i] = GetU8();
}

void CChunkReader::GetFixedText(char* out, size_t width) {
  GetBytes(out, width);
  out[width] = 0;
}

// ---- CRiffReader ----

MMRESULT CRiffReader::Open(const char* path) {
  Close();
  if (!path || !*path) return MMIOERR_CANNOTOPEN;
  MMIOINFO info{};
  m_File = mmioOpen(path, &info, MMIO_READ | MMIO_DENYWRITE);
  // A zero wErrorRet is replaced, so a failed open cannot be mistaken for MMSYSERR_NOERROR.
  if (!m_File) return info.wErrorRet ? info.wErrorRet : MMIOERR_CANNOTOPEN;
  m_Owned = true;
  return MMSYSERR_NOERROR;
}

void CRiffReader::Attach(HMMIO hmmio) {
  Close();
  m_File = hmmio;
  m_Owned = false;
}

void CRiffReader::Close() {
  // A handle taken by Attach() is only forgotten here, because its caller still owns it.
  if (m_File && m_Owned) mmioClose(m_File, 0);
  m_File = nullptr;
  m_Owned = false;
}

bool CRiffReader::EnterForm(FOURCC form, MMCKINFO* ck) {
  // An attached handle may stand anywhere, so the search starts from the beginning of the file.
  if (!m_File || mmioSeek64(m_File, 0, SEEK_SET) != 0) return false;
  std::memset(ck, 0, sizeof(*ck));
  if (mmioDescend(m_File, ck, nullptr, 0) != MMSYSERR_NOERROR) return false;
  if (ck->ckid != FOURCC_RIFF || (form && ck->fccType != form)) return false;
  return true;
}

bool CRiffReader::NextChunk(const MMCKINFO* parent, MMCKINFO* ck) {
  if (!m_File) return false;
  std::memset(ck, 0, sizeof(*ck));
  // Without search flags mmioDescend takes whatever header stands at the current position. The
  // previous chunk must have been left first, or its payload would be read as a header.
  return mmioDescend(m_File, ck, parent, 0) == MMSYSERR_NOERROR;
}

// On success the file stands inside the found chunk; call Leave() on it before searching on, as
// ReadRiffChunkText does.
bool CRiffReader::FindChunk(const MMCKINFO* parent, FOURCC id, MMCKINFO* ck) {
  while (NextChunk(parent, ck)) {
    if (ck->ckid == id) return true;
    Leave(*ck);
  }
  return false;
}

bool CRiffReader::FindList(const MMCKINFO* parent, FOURCC listType, MMCKINFO* ck) {
  while (NextChunk(parent, ck)) {
    if (ck->ckid == FOURCC_LIST && ck->fccType == listType) return true;
    Leave(*ck);
  }
  return false;
}

void CRiffReader::Leave(MMCKINFO& ck) {
  // Ascending works from the offsets kept in `ck`, so it reaches the chunk's end however much of
  // the payload was read.
  if (m_File) mmioAscend(m_File, &ck, 0);
}

bool CRiffReader::SeekToData(const MMCKINFO& ck) {
  int64_t at = static_cast<int64_t>(RiffPayloadStart(ck));
  return m_File && mmioSeek64(m_File, at, SEEK_SET) == at;
}

std::vector<uint8_t> CRiffReader::ReadData(const MMCKINFO& ck, size_t maxBytes) {
  std::vector<uint8_t> out;
  uint64_t size = ck.cksize;
  // The size of a RIFF or LIST chunk includes its 4-byte type, which SeekToData skips: size 12
  // leaves 8 bytes to read.
  if (ck.ckid == FOURCC_RIFF || ck.ckid == FOURCC_LIST) size = size >= 4 ? size - 4 : 0;
  if (size > maxBytes) size = maxBytes;
  if (size == 0 || !SeekToData(ck)) return out;
  out.resize(static_cast<size_t>(size));
  LONG got = mmioRead(m_File, reinterpret_cast<HPSTR>(out.data()), static_cast<LONG>(size));
  // A short read shrinks the result to what arrived, and an error gives an empty vector.
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

std::string CRiffReader::ReadText(const MMCKINFO& ck, size_t maxChars) {
  std::vector<uint8_t> data = ReadData(ck, maxChars);
  size_t len = 0;
  while (len < data.size() && data[len]) ++len;
  return std::string(reinterpret_cast<const char*>(data.data()), len);
}

bool CRiffReader::ReadExact(const MMCKINFO& ck, void* out, size_t size) {
  // Capping the read at `size` lets a longer chunk pass, while a shorter one fails and leaves
  // `out` untouched.
  std::vector<uint8_t> data = ReadData(ck, size);
  if (data.size() != size) return false;
  std::memcpy(out, data.data(), size);
  return true;
}

// ---- CRiffWriter ----

bool CRiffWriter::Begin(const char* path, FOURCC form) {
  // Beginning again drops an unfinished earlier file.
  Abandon();
  m_Failed = false;
  if (!path || !*path) {
    m_Failed = true;
    return false;
  }
  // A movie save must never leave less than the old movie: the chunks go to
  // a fresh file beside it that Commit() puts in place.
  if (!m_Out.Begin(path, 0666)) {
    m_Failed = true;
    return false;
  }
  m_File = JxMmioOpenDescriptor(m_Out.Descriptor(), MMIO_READWRITE);
  if (!m_File) {
    m_Out.Abandon();
    m_Failed = true;
    return false;
  }
  MMCKINFO ck{};
  ck.fccType = form;
  if (mmioCreateChunk(m_File, &ck, MMIO_CREATERIFF) != MMSYSERR_NOERROR) {
    // The handle stays open here, but the flag blocks further writing until Commit() or Abandon()
    // closes it.
    m_Failed = true;
    return false;
  }
  // The stored record holds the chunk's position, which mmioAscend needs to go back and fill in
  // the size.
  m_Open.push_back(ck);
  return true;
}

bool CRiffWriter::BeginList(FOURCC listType) {
  if (!m_File || m_Failed) return false;
  MMCKINFO ck{};
  ck.fccType = listType;
  if (mmioCreateChunk(m_File, &ck, MMIO_CREATELIST) != MMSYSERR_NOERROR) {
    m_Failed = true;
    return false;
  }
  m_Open.push_back(ck);
  return true;
}

bool CRiffWriter::BeginChunk(FOURCC id) {
  if (!m_File || m_Failed) return false;
  MMCKINFO ck{};
  ck.ckid = id;
  if (mmioCreateChunk(m_File, &ck, 0) != MMSYSERR_NOERROR) {
    m_Failed = true;
    return false;
  }
  m_Open.push_back(ck);
  return true;
}

bool CRiffWriter::Write(const void* data, size_t size) {
  if (!m_File || m_Failed) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // mmioWrite takes a signed 32-bit count, so large data goes out in pieces of at most 1 GiB:
    // 2.5 GiB takes three calls.
    LONG part = static_cast<LONG>(size > 0x40000000 ? 0x40000000 : size);
    if (mmioWrite(m_File, p, part) != part) {
      m_Failed = true;
      return false;
    }
    p += part;
    size -= static_cast<size_t>(part);
  }
  return true;
}

bool CRiffWriter::End() {
  // One End() too many also sets the flag, and Commit() then refuses the file.
  if (!m_File || m_Failed || m_Open.size() < 2) {  // the form itself closes in Commit
    m_Failed = true;
    return false;
  }
  MMCKINFO ck = m_Open.back();
  m_Open.pop_back();
  if (mmioAscend(m_File, &ck, 0) != MMSYSERR_NOERROR) {
    m_Failed = true;
    return false;
  }
  return true;
}

bool CRiffWriter::WriteChunk(FOURCC id, const void* data, size_t size) {
  return BeginChunk(id) && (size == 0 || Write(data, size)) && End();
}

bool CRiffWriter::WriteTextChunk(FOURCC id, const char* text) {
  const char* t = text ? text : "";
  // The zero is counted, so null or empty text still writes a one-byte payload.
  return WriteChunk(id, t, std::strlen(t) + 1);
}

bool CRiffWriter::Commit(const char* backupPath) {
  if (!m_File) return false;
  // Just the form may be open now; a chunk or list without its End() makes the commit fail.
  bool ok = !m_Failed && m_Open.size() == 1;
  if (ok) ok = mmioAscend(m_File, &m_Open.front(), 0) == MMSYSERR_NOERROR;
  m_Open.clear();
  // Closing comes before the file is put in place, because buffered bytes may be written only now
  // and a failure here must still stop the replacement.
  if (mmioClose(m_File, 0) != MMSYSERR_NOERROR) ok = false;
  m_File = nullptr;
  if (ok) ok = m_Out.Commit(backupPath ? backupPath : "");
  else m_Out.Abandon();
  m_Failed = !ok;
  return ok;
}

// Also run by Begin() and the destructor, so it must cope with no open file. The failure flag is
// left as it is.
void CRiffWriter::Abandon() {
  if (m_File) {
    mmioClose(m_File, 0);
    m_File = nullptr;
  }
  m_Open.clear();
  m_Out.Abandon();
}

// ---- text look-ups ----

std::string ReadRiffChunkText(const char* path, FOURCC id, int32_t occurrence) {
  if (!path || !*path) return std::string();
  CRiffReader reader;
  if (reader.Open(path) != MMSYSERR_NOERROR) return std::string();
  MMCKINFO form;
  if (!reader.EnterForm(FORM_ZYLO, &form)) return std::string();
  MMCKINFO ck;
  int32_t seen = 0;
  while (reader.FindChunk(&form, id, &ck)) {
    // Counts matches from 0, so occurrence 1 passes over the first; a negative number matches none
    // and gives an empty text.
    if (seen++ == occurrence) return reader.ReadText(ck, kRiffTextLimit);
    reader.Leave(ck);
  }
  return std::string();
}

void ReadRiffInfoText(std::string& out, const char* path, FOURCC id, uint32_t /*flags*/) {
  out = ReadRiffChunkText(path, id, 0);
}

bool BeginPcm16Wave(CRiffWriter& writer, const char* path, int32_t rate, int32_t channels) {
  if (!writer.Begin(path, FORM_WAVE)) return false;
  CChunkWriter format;
  format.PutU16(1);  // PCM
  format.PutU16(static_cast<uint16_t>(channels));
  format.PutU32(static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per sample frame: 44100 Hz stereo gives 176400 and 4.
  format.PutU32(static_cast<uint32_t>(rate * channels * 2));
  format.PutU16(static_cast<uint16_t>(channels * 2));
  format.PutU16(16);
  // After success the caller writes samples, calls End() for the data chunk and then Commit().
  return writer.WriteChunk(RiffId("fmt "), format) && writer.BeginChunk(RiffId("data"));
}
