// The RIFF kit of the project files: bounded reading of nested chunks, chunk
// payloads built and read field by field (little-endian, fixed widths), and
// crash-safe writing (a new file beside the target, renamed over it at the
// end, the previous file optionally kept as a backup).
//
// Reading never trusts a size in the file: every chunk lies inside its
// parent (the mmio layer refuses the rest), payload reads are capped by the
// caller's limit, and a walk stops at the first header that does not fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/AtomicFile.h"
#include "platform/win/Mmio.h"

constexpr FOURCC RiffId(const char (&id)[5]) { return mmioFOURCC(id[0], id[1], id[2], id[3]); }

// Forms of the program's chunk files.
constexpr FOURCC FORM_ZYLO = mmioFOURCC('Z', 'Y', 'L', 'O');
constexpr FOURCC FORM_WAVE = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC FORM_AUFX = mmioFOURCC('A', 'U', 'F', 'X');

// A payload under construction: fields appended at their documented widths.
class CChunkWriter {
 public:
  void PutU8(uint8_t v) { m_Bytes.push_back(v); }
  void PutU16(uint16_t v);
  void PutU32(uint32_t v);
  void PutI32(int32_t v) { PutU32(static_cast<uint32_t>(v)); }
  void PutU64(uint64_t v);
  void PutF32(float v);
  void PutF64(double v);
  void PutBytes(const void* data, size_t size);
  // Exactly `width` bytes: the text cut to width - 1 characters, zero-filled.
  void PutFixedText(const char* text, size_t width);
  const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

 private:
  std::vector<uint8_t> m_Bytes;
};

// A cursor over a read payload. Fields past the end read as 0, so a shorter
// (older) chunk loads with its missing fields zero.
class CChunkReader {
 public:
  CChunkReader(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}
  explicit CChunkReader(const std::vector<uint8_t>& bytes) : CChunkReader(bytes.data(), bytes.size()) {}
  uint8_t GetU8();
  uint16_t GetU16();
  uint32_t GetU32();
  int32_t GetI32() { return static_cast<int32_t>(GetU32()); }
  uint64_t GetU64();
  float GetF32();
  double GetF64();
  void GetBytes(void* out, size_t size);  // zero-filled past the end
  // `width` bytes into a buffer of `width` + 1 or more, always terminated.
  void GetFixedText(char* out, size_t width);
  size_t Remaining() const { return m_Pos < m_Size ? m_Size - m_Pos : 0; }
  size_t Position() const { return m_Pos; }

 private:
  const uint8_t* m_Data;
  size_t m_Size;
  size_t m_Pos = 0;
};

// Reads a chunk file. A walk:
//   CRiffReader r; r.Open(path); MMCKINFO form;
//   if (r.EnterForm(FORM_ZYLO, &form)) { MMCKINFO ck;
//     while (r.NextChunk(&form, &ck)) { ...r.ReadData(ck, ...)...; r.Leave(ck); } }
class CRiffReader {
 public:
  CRiffReader() = default;
  ~CRiffReader() { Close(); }
  CRiffReader(const CRiffReader&) = delete;
  CRiffReader& operator=(const CRiffReader&) = delete;

  // MMSYSERR_NOERROR or the mmio open error.
  MMRESULT Open(const char* path);
  // Reads through a handle the caller opened and keeps owning.
  void Attach(HMMIO hmmio);
  void Close();
  HMMIO Handle() const { return m_File; }

  // Finds the RIFF form of that type from the start of the file (form 0:
  // whatever form the file has) and enters it.
  bool EnterForm(FOURCC form, MMCKINFO* ck);
  // The next chunk inside parent (null: the file); false at its end or at a
  // header that does not fit. Leave(ck) moves behind it.
  bool NextChunk(const MMCKINFO* parent, MMCKINFO* ck);
  // The next chunk with that id (LIST: of that list type) inside parent.
  bool FindChunk(const MMCKINFO* parent, FOURCC id, MMCKINFO* ck);
  bool FindList(const MMCKINFO* parent, FOURCC listType, MMCKINFO* ck);
  void Leave(MMCKINFO& ck);

  // At most maxBytes of the chunk's payload, read from its start.
  std::vector<uint8_t> ReadData(const MMCKINFO& ck, size_t maxBytes);
  // The payload as text: up to the first zero or maxChars.
  std::string ReadText(const MMCKINFO& ck, size_t maxChars);
  // Whether the chunk's payload holds at least size bytes from its start.
  bool ReadExact(const MMCKINFO& ck, void* out, size_t size);

 private:
  bool SeekToData(const MMCKINFO& ck);
  HMMIO m_File = nullptr;
  bool m_Owned = false;
};

// Writes a chunk file crash-safely (JxAtomicFile): the chunks go to a new file
// beside the target, which Commit() puts in place. Destroying an uncommitted
// writer deletes the new file and leaves the target as it was.
class CRiffWriter {
 public:
  CRiffWriter() = default;
  ~CRiffWriter() { Abandon(); }
  CRiffWriter(const CRiffWriter&) = delete;
  CRiffWriter& operator=(const CRiffWriter&) = delete;

  // Starts the new file and its RIFF form.
  bool Begin(const char* path, FOURCC form);
  // Nested chunks: each Begin* is closed by one End().
  bool BeginList(FOURCC listType);
  bool BeginChunk(FOURCC id);
  bool Write(const void* data, size_t size);
  bool End();
  // A whole chunk at once.
  bool WriteChunk(FOURCC id, const void* data, size_t size);
  bool WriteChunk(FOURCC id, const CChunkWriter& payload) {
    return WriteChunk(id, payload.Bytes().data(), payload.Bytes().size());
  }
  // A text chunk: the text and its terminating zero.
  bool WriteTextChunk(FOURCC id, const char* text);

  // Closes the form and puts the new file in place; with a backup path the
  // previous target stays there too. False (target unchanged) when any step
  // since Begin failed.
  bool Commit(const char* backupPath = nullptr);
  void Abandon();
  bool Failed() const { return m_Failed; }
  HMMIO Handle() const { return m_File; }

 private:
  HMMIO m_File = nullptr;
  JxAtomicFile m_Out;
  std::vector<MMCKINFO> m_Open;
  bool m_Failed = false;
};

// Begins a 16-bit PCM wave file of `channels` at `rate`: the form, its format
// chunk, and the data chunk left open for the samples (closed by one End()).
bool BeginPcm16Wave(CRiffWriter& writer, const char* path, int32_t rate, int32_t channels);

// The text of the nth (from 0) chunk with that id directly inside the file's
// "ZYLO" form; empty when there is no path, file, form or chunk.
std::string ReadRiffChunkText(const char* path, FOURCC id, int32_t occurrence);
// The same for occurrence 0 into `out`; flags are not used.
void ReadRiffInfoText(std::string& out, const char* path, FOURCC id, uint32_t flags);
