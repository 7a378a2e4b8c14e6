/*
 * Streams DV frames to disk behind a head of fixed size, then goes back to fill in what was
 * unknown while writing. Open creates the file and resets the state; the first WriteFrame builds
 * the head from that frame, and later ones append chunks and note their offsets. EndRiff turns
 * those offsets into indices when a RIFF fills up or at Close. Put appends and keeps position_ as
 * the end of the file, while Patch overwrites earlier fields without moving position_. A failed
 * write sets failed_, after which both refuse work until the next Open.
 */
#include "capture/dvcontroller/DvAviWriter.h"

#include <cstring>

namespace {

constexpr uint64_t kAvihFrames = 48;
constexpr uint64_t kStrhLength = 140;
constexpr uint64_t kSuperIndex = 204;
// Follows from the super index: 204 + 32 bytes of index header + 256 entries of 16 bytes = 4332.
// Changing kDvAviSuperIndexEntries moves this offset and the two after it.
constexpr uint64_t kOdml = 4332;
constexpr uint64_t kDmlhFrames = 4352;
constexpr uint64_t kFirstMovi = 4600;
constexpr uint32_t kKeyFrame = 0x10;
constexpr size_t kDifBlock = 80;
constexpr size_t kBlocksPerSequence = 150;

// The four bytes after a pack's id, as the format record keeps them.
uint32_t PackWord(const uint8_t* pack) {
  return static_cast<uint32_t>(pack[1]) | static_cast<uint32_t>(pack[2]) << 8 | static_cast<uint32_t>(pack[3]) << 16 |
         static_cast<uint32_t>(pack[4]) << 24;
}

// The DVINFO record of a frame: the sound source and control packs of each
// half of the frame, then the picture's.
void ReadDvInfo(const uint8_t* frame, size_t size, uint32_t info[8]) {
  // Zero marks a slot as not found yet, so the first nonzero pack of each kind wins. Words 6 and 7
  // are never filled and stay zero.
  std::memset(info, 0, 8 * sizeof(uint32_t));
  const size_t sequences = size / (kDifBlock * kBlocksPerSequence);
  for (size_t s = 0; s < sequences; ++s) {
    // A PAL frame has 144000 / 12000 = 12 sequences, so 0 to 5 are the first half and 6 to 11 the
    // second; NTSC has 10 and splits at 5.
    const bool second = s >= sequences / 2;
    for (size_t b = 0; b < kBlocksPerSequence; ++b) {
      const uint8_t* block = frame + (s * kBlocksPerSequence + b) * kDifBlock;
      const int type = block[0] >> 5;
      if (type == 3) {
        const uint8_t* pack = block + 3;
        if (pack[0] == 0x50 && !info[second ? 2 : 0]) info[second ? 2 : 0] = PackWord(pack);
        if (pack[0] == 0x51 && !info[second ? 3 : 1]) info[second ? 3 : 1] = PackWord(pack);
      } else if (type == 2) {
        // Fifteen packs of 5 bytes take up bytes 3 to 77 of the 80-byte block.
        for (int p = 0; p < 15; ++p) {
          const uint8_t* pack = block + 3 + 5 * p;
          if (pack[0] == 0x60 && !info[4]) info[4] = PackWord(pack);
          if (pack[0] == 0x61 && !info[5]) info[5] = PackWord(pack);
        }
      }
    }
  }
}

void Le32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}

}  // namespace

CDvAviWriter::~CDvAviWriter() {
  if (file_) Close();
}

void CDvAviWriter::SetVideoOnly(bool videoOnly) {
  videoOnly_ = videoOnly;
  chunk_ = videoOnly ? "00dc" : "00__";
}

bool CDvAviWriter::Open(const std::string& path) {
  if (file_) Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  // The buffer has to be set before the first read or write on the stream.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  path_ = path;
  position_ = 0;
  frameSize_ = 0;
  frames_ = firstRiffFrames_ = 0;
  failed_ = false;
  riffs_.clear();
  superEntries_.clear();
  return true;
}

bool CDvAviWriter::Put(const void* data, size_t size) {
  if (failed_) return false;
  if (std::fwrite(data, 1, size, file_) != size) {
    failed_ = true;
    return false;
  }
  position_ += size;
  return true;
}

bool CDvAviWriter::PutU32(uint32_t value) {
  uint8_t bytes[4];
  Le32(bytes, value);
  return Put(bytes, 4);
}

// Writes exactly four characters without the terminator, so the string must have at least four.
bool CDvAviWriter::PutFourcc(const char* fourcc) { return Put(fourcc, 4); }

// Leaves the file pointer just behind the patched field; whoever appends afterwards must first
// seek back to the end.
bool CDvAviWriter::Patch(uint64_t offset, uint32_t value) {
  if (failed_) return false;
  uint8_t bytes[4];
  Le32(bytes, value);
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 || std::fwrite(bytes, 1, 4, file_) != 4) {
    failed_ = true;
    return false;
  }
  return true;
}

bool CDvAviWriter::WriteHead(const uint8_t* frame, size_t size) {
  const bool pal = size == kDvPalFrameBytes;
  // A picture stream's format is a bitmap header, 8 bytes longer than the
  // DV format record: everything after it moves on by that much.
  const uint64_t shift = videoOnly_ ? 8 : 0;
  const uint64_t firstMovi = kFirstMovi + shift;
  const uint64_t superIndex = kSuperIndex + shift;
  const uint64_t odml = kOdml + shift;
  std::vector<uint8_t> head(firstMovi + 12, 0);
  auto fourcc = [&](size_t at, const char* f) { std::memcpy(&head[at], f, 4); };
  auto u32 = [&](size_t at, uint32_t v) { Le32(&head[at], v); };
  fourcc(0, "RIFF");
  fourcc(8, "AVI ");
  fourcc(12, "LIST");
  // A list's size counts from behind its own size field: 4600 - 20 = 4580 bytes, up to the movie
  // list.
  u32(16, static_cast<uint32_t>(firstMovi - 20));
  fourcc(20, "hdrl");
  fourcc(24, "avih");
  u32(28, 56);
  // One frame in microseconds: 1/25 s is 40000, and 1001/30000 s is 33366.7, rounded up.
  u32(32, pal ? 40000 : 33367);
  u32(36, pal ? 3600000 : 3596400);
  u32(44, 0x10 | 0x100 | 0x800);  // has an index, interleaved, trust the chunk types
  u32(56, 1);
  u32(60, static_cast<uint32_t>(size + 8));
  u32(64, 720);
  u32(68, pal ? 576 : 480);
  fourcc(88, "LIST");
  u32(92, static_cast<uint32_t>(odml - 96));
  fourcc(96, "strl");
  fourcc(100, "strh");
  u32(104, 56);
  fourcc(108, videoOnly_ ? "vids" : "iavs");
  fourcc(112, "dvsd");
  u32(128, pal ? 1 : 1001);
  u32(132, pal ? 25 : 30000);
  u32(144, static_cast<uint32_t>(size + 8));
  u32(148, 0xFFFFFFFFu);
  head[160] = static_cast<uint8_t>(720 & 0xFF);
  head[161] = static_cast<uint8_t>(720 >> 8);
  head[162] = static_cast<uint8_t>((pal ? 576 : 480) & 0xFF);
  head[163] = static_cast<uint8_t>((pal ? 576 : 480) >> 8);
  fourcc(164, "strf");
  if (videoOnly_) {
    // The bitmap header of DV pictures.
    u32(168, 40);
    u32(172, 40);
    u32(176, 720);
    u32(180, pal ? 576 : 480);
    head[184] = 1;
    head[186] = 24;
    fourcc(188, "dvsd");
    u32(192, static_cast<uint32_t>(size));
  } else {
    u32(168, 32);
    uint32_t info[8];
    ReadDvInfo(frame, size, info);
    for (int i = 0; i < 8; ++i) u32(172 + 4 * i, info[i]);
  }
  fourcc(superIndex, "indx");
  u32(superIndex + 4, 24 + 16 * kDvAviSuperIndexEntries);
  head[superIndex + 8] = 4;  // four 32-bit words an entry, an index of indices
  fourcc(superIndex + 16, chunk_);
  fourcc(odml, "LIST");
  u32(odml + 4, 4 + 8 + 248);
  fourcc(odml + 8, "odml");
  fourcc(odml + 12, "dmlh");
  u32(odml + 16, 248);
  fourcc(firstMovi, "LIST");
  fourcc(firstMovi + 8, "movi");
  if (!Put(head.data(), head.size())) return false;
  // Kept for Close, since both places depend on the format written here. The frame counts in
  // "avih" and "strh" lie before the format and need no shift.
  superIndex_ = superIndex;
  dmlh_ = kDmlhFrames + shift;
  Riff first;
  first.start = 0;
  first.movi = firstMovi;
  riffs_.push_back(first);
  return true;
}

bool CDvAviWriter::StartRiff() {
  Riff riff;
  riff.start = position_;
  // The zero sizes here and in the movie list are placeholders that EndRiff patches.
  if (!PutFourcc("RIFF") || !PutU32(0) || !PutFourcc("AVIX")) return false;
  riff.movi = position_;
  if (!PutFourcc("LIST") || !PutU32(0) || !PutFourcc("movi")) return false;
  riffs_.push_back(riff);
  return true;
}

bool CDvAviWriter::EndRiff(bool last) {
  Riff& riff = riffs_.back();
  const uint32_t count = static_cast<uint32_t>(riff.offsets.size());
  // The standard index of this RIFF, at the end of its movie list.
  const uint64_t ix = position_;
  std::vector<uint8_t> index(32 + 8 * static_cast<size_t>(count), 0);
  std::memcpy(&index[0], "ix00", 4);
  Le32(&index[4], static_cast<uint32_t>(index.size() - 8));
  index[8] = 2;   // two words an entry
  index[11] = 1;  // an index of chunks
  Le32(&index[12], count);
  std::memcpy(&index[16], chunk_, 4);
  Le32(&index[20], static_cast<uint32_t>(riff.movi));
  Le32(&index[24], static_cast<uint32_t>(riff.movi >> 32));
  // The stored offsets point at chunk headers and count from the "movi" word. The first frame's is
  // 4, so its entry is 8 + 4 + 8 = 20, and 4600 + 20 = 4620 is where its data starts. The size's
  // top bit stays clear, which marks a key frame.
  for (uint32_t i = 0; i < count; ++i) {
    // Offsets of the data, from the movie list.
    Le32(&index[32 + 8 * i], static_cast<uint32_t>(8 + riff.offsets[i] + 8));
    Le32(&index[36 + 8 * i], frameSize_);
  }
  if (!Put(index.data(), index.size())) return false;
  // The head has room for only this many entries; one more would make Close write over the "odml"
  // list.
  if (superEntries_.size() < static_cast<size_t>(kDvAviSuperIndexEntries))
    superEntries_.push_back({ix, static_cast<uint32_t>(index.size()), count});
  const uint64_t moviEnd = position_;
  if (riffs_.size() == 1) {
    std::vector<uint8_t> old(8 + 16 * static_cast<size_t>(count), 0);
    std::memcpy(&old[0], "idx1", 4);
    Le32(&old[4], 16 * count);
    for (uint32_t i = 0; i < count; ++i) {
      std::memcpy(&old[8 + 16 * i], chunk_, 4);
      Le32(&old[12 + 16 * i], kKeyFrame);
      // The old index wants the chunk header counted from "movi", which is the stored offset as it
      // stands.
      Le32(&old[16 + 16 * i], riff.offsets[i]);
      Le32(&old[20 + 16 * i], frameSize_);
    }
    if (!Put(old.data(), old.size())) return false;
    firstRiffFrames_ = count;
  }
  const uint64_t riffEnd = position_;
  bool ok = Patch(riff.movi + 4, static_cast<uint32_t>(moviEnd - riff.movi - 8)) &&
            Patch(riff.start + 4, static_cast<uint32_t>(riffEnd - riff.start - 8));
  // Back to the end, where the next RIFF begins.
  if (ok && !last && std::fseek(file_, static_cast<long>(riffEnd), SEEK_SET) != 0) failed_ = true;
  return ok && !failed_;
}

bool CDvAviWriter::WriteFrame(const uint8_t* frame, size_t size) {
  if (!file_ || failed_ || !frame) return false;
  if (frameSize_ == 0) {
    if (size != kDvPalFrameBytes && size != kDvNtscFrameBytes) return false;
    if (!WriteHead(frame, size)) return false;
    frameSize_ = static_cast<uint32_t>(size);
  } else if (size != frameSize_) {
    return false;
  }
  Riff* riff = &riffs_.back();
  // Room for both indices with the new frame: 40 + 24 bytes a frame, and 24 to spare. With the
  // default limit and "iavs" chunks, the first PAL RIFF holds 7454 frames: 4676 + 7454 * 144032
  // still fits under 1 GiB, one more does not. A RIFF without frames takes one whatever the limit.
  const uint64_t indexBytes = 64 + 24 * (riff->offsets.size() + 1);
  if (position_ + 8 + size + indexBytes - riff->start > riffLimit_ && !riff->offsets.empty()) {
    if (!EndRiff(false) || !StartRiff()) return false;
    // StartRiff grows the vector, which may move its elements, so the old pointer must not be
    // used.
    riff = &riffs_.back();
  }
  riff->offsets.push_back(static_cast<uint32_t>(position_ - (riff->movi + 8)));
  // Both frame sizes are even, so the chunks need no pad byte.
  if (!PutFourcc(chunk_) || !PutU32(static_cast<uint32_t>(size)) || !Put(frame, size)) return false;
  ++frames_;
  return true;
}

bool CDvAviWriter::Close() {
  if (!file_) return false;
  bool ok = !failed_;
  // Without a frame there is no head to patch, and the file is closed empty. After a failed write
  // the indices are left out and only the file handle is released.
  if (ok && frameSize_ != 0) {
    ok = EndRiff(true);
    // The frame counts and the super index.
    ok = ok && Patch(kAvihFrames, static_cast<uint32_t>(firstRiffFrames_)) &&
         Patch(kStrhLength, static_cast<uint32_t>(frames_)) && Patch(dmlh_, static_cast<uint32_t>(frames_)) &&
         Patch(superIndex_ + 12, static_cast<uint32_t>(superEntries_.size()));
    for (size_t i = 0; ok && i < superEntries_.size(); ++i) {
      const uint64_t at = superIndex_ + 32 + 16 * i;
      ok = Patch(at, static_cast<uint32_t>(superEntries_[i].offset)) &&
           Patch(at + 4, static_cast<uint32_t>(superEntries_[i].offset >> 32)) &&
           Patch(at + 8, superEntries_[i].size) && Patch(at + 12, superEntries_[i].duration);
    }
  }
  // Buffered data may only reach the disk here, so a failure counts as a failed write.
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  return ok;
}
