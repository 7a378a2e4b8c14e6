/*
 * Reads an ID3 version 2 tag into a list of owned frames and looks up texts in it. ReadFile loads
 * no more than the file holds and hands it to Parse, which clears the old frames, undoes
 * unsynchronisation, skips the extended header and walks the frames. AddFrame copies each usable
 * body into a block of its own, so the tag bytes can go afterwards. The album, title and artist
 * functions each build a temporary tag and return a separate copy of the text.
 */
#include "formats/tags/ID3V2Tag.h"

#include "formats/tags/TagText.h"

#include <cstdio>
#include <cstring>

#include "platform/win/Files.h"

namespace jxid3tag_detail {

bool Id3SyncSafe(const BYTE* p) { return ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0; }

uint32_t Id3SyncSafe32(const BYTE* p) {
  // Each byte carries 7 bits: 00 00 02 01 is 2 * 128 + 1 = 257.
  return (uint32_t{p[0]} << 21) | (uint32_t{p[1]} << 14) | (uint32_t{p[2]} << 7) | p[3];
}

uint32_t Id3Be32(const BYTE* p) { return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]; }

uint32_t Id3Be24(const BYTE* p) { return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; }

// Undoes unsynchronisation: every 0xFF 0x00 becomes 0xFF.
std::vector<BYTE> Id3Resynchronise(const BYTE* p, size_t size) {
  std::vector<BYTE> out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(p[i]);
    // Skips just one zero, so FF 00 00 becomes FF 00; an FF at the very end is kept as it is.
    if (p[i] == 0xFF && i + 1 < size && p[i + 1] == 0x00) ++i;
  }
  return out;
}

bool Id3ValidIdChar(BYTE c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Version 2.2 ids of the frames the program reads, in their later names.
struct Id3Id22Map {
  const char* from;
  const char* to;
};
// Ids not listed here keep their three characters and a zero as the fourth byte.
constexpr Id3Id22Map kId3Id22Map[] = {{"TAL", "TALB"}, {"TT2", "TIT2"}, {"TP1", "TPE1"}, {"COM", "COMM"},
                                {"TP2", "TPE2"}, {"TYE", "TYER"}, {"TCO", "TCON"}, {"TRK", "TRCK"}};

}  // namespace jxid3tag_detail

using namespace jxid3tag_detail;

ID3V2Tag::~ID3V2Tag() { Clear(); }

void ID3V2Tag::Clear() {
  for (ID3V2Frame* f : m_frames) delete f;
  m_frames.clear();
  m_majorVersion = 0;
}

size_t ID3V2Tag::TagSize(const BYTE* h, size_t size) {
  if (!h || size < 10 || std::memcmp(h, "ID3", 3) != 0) return 0;
  if (h[3] < 2 || h[3] > 4 || h[4] == 0xFF || !Id3SyncSafe(h + 6)) return 0;
  // Counts the header as well: a size field of 257 gives 267, or 277 with a footer. A valid tag is
  // thus at least 10 bytes, which leaves 0 free to mean no tag.
  size_t total = 10 + Id3SyncSafe32(h + 6);
  if (h[3] == 4 && (h[5] & 0x10)) total += 10;  // footer
  return total;
}

void ID3V2Tag::AddFrame(const char id[4], const BYTE* body, size_t bodySize, WORD flags) {
  BYTE* data = ID3V2Frame::MakeFrameData(id, body, bodySize, flags);
  if (!data) return;
  BOOL ok = FALSE;
  ID3V2Frame* frame = nullptr;
  // Relies on Parse having set m_majorVersion before the first frame is added.
  if (std::memcmp(id, "COMM", 4) == 0 && m_majorVersion >= 3)
    frame = new CommentFrame(data, this, &ok);
  else
    frame = new ID3V2Frame(data, this, &ok);
  // The frame has taken over the block either way, so deleting the frame is enough to free it.
  if (ok)
    m_frames.push_back(frame);
  else
    delete frame;
}

bool ID3V2Tag::Parse(const BYTE* data, size_t size) {
  Clear();
  // Also guarantees at least 10 bytes, so the subtraction of the header size below cannot wrap
  // around.
  if (TagSize(data, size) == 0) return false;
  const int major = data[3];
  const BYTE tagFlags = data[5];
  m_majorVersion = major;
  size_t bodySize = Id3SyncSafe32(data + 6);
  if (bodySize > size - 10) bodySize = size - 10;  // cut short: keep what is whole

  std::vector<BYTE> resynced;
  const BYTE* body = data + 10;
  // Up to version 3 the whole body is restored before any size in it is used. In version 4 the
  // frame sizes count the bytes as stored, so each frame is restored on its own further down.
  if ((tagFlags & 0x80) && major <= 3) {
    resynced = Id3Resynchronise(body, bodySize);
    body = resynced.data();
    bodySize = resynced.size();
  }
  size_t pos = 0;
  if (major == 2 && (tagFlags & 0x40)) return true;  // compressed 2.2 tags have no defined form
  if (tagFlags & 0x40) {
    if (bodySize < 4) return true;
    // The version 3 size leaves out its own 4 bytes, the version 4 size includes them: a stored 6
    // means 10 bytes in the first and 6 in the second.
    size_t extSize = major == 3 ? size_t{Id3Be32(body)} + 4 : size_t{Id3SyncSafe32(body)};
    if (extSize > bodySize) return true;
    pos = extSize;
  }

  const size_t headerSize = major == 2 ? 6 : 10;
  while (pos + headerSize <= bodySize) {
    const BYTE* h = body + pos;
    if (h[0] == 0) break;  // padding
    char id[4] = {0, 0, 0, 0};
    size_t frameSize = 0;
    WORD flags = 0;
    if (major == 2) {
      // A bad id character ends the walk but keeps the frames found so far.
      for (int i = 0; i < 3; ++i)
        if (!Id3ValidIdChar(h[i])) return true;
      std::memcpy(id, h, 3);
      for (const Id3Id22Map& m : kId3Id22Map)
        if (std::memcmp(h, m.from, 3) == 0) std::memcpy(id, m.to, 4);
      frameSize = Id3Be24(h + 3);
    } else {
      for (int i = 0; i < 4; ++i)
        if (!Id3ValidIdChar(h[i])) return true;
      std::memcpy(id, h, 4);
      // Some writers put plain sizes into 2.4 frames; a size that is not
      // sync-safe can only be plain.
      frameSize = (major == 4 && Id3SyncSafe(h + 4)) ? Id3SyncSafe32(h + 4) : Id3Be32(h + 4);
      flags = static_cast<WORD>((h[8] << 8) | h[9]);
    }
    pos += headerSize;
    // The loop condition keeps pos within bodySize here, so the subtraction cannot wrap around.
    if (frameSize > bodySize - pos) break;  // runs past the tag
    const BYTE* frameBody = body + pos;
    size_t frameBodySize = frameSize;
    // Moves on before the flags are examined, so a skipped frame does not stop the ones after it.
    pos += frameSize;

    bool skip = false;
    std::vector<BYTE> frameResynced;
    if (major == 3) {
      if (flags & 0x00C0) skip = true;  // compressed or encrypted
      if (flags & 0x0020) {             // group byte
        if (frameBodySize < 1) skip = true;
        else { ++frameBody; --frameBodySize; }
      }
    } else if (major == 4) {
      if (flags & 0x000C) skip = true;  // compressed or encrypted
      // The order matters: the group byte comes before the 4-byte data length, and both must be
      // gone before the body is restored. A stored body of 15 bytes with both leaves 10.
      if (!skip && (flags & 0x0040)) {
        if (frameBodySize < 1) skip = true;
        else { ++frameBody; --frameBodySize; }
      }
      if (!skip && (flags & 0x0001)) {  // data length indicator
        if (frameBodySize < 4) skip = true;
        else { frameBody += 4; frameBodySize -= 4; }
      }
      if (!skip && ((flags & 0x0002) || (tagFlags & 0x80))) {
        frameResynced = Id3Resynchronise(frameBody, frameBodySize);
        // frameBody now points into frameResynced, which therefore has to live until AddFrame has
        // copied the bytes.
        frameBody = frameResynced.data();
        frameBodySize = frameResynced.size();
      }
    }
    if (!skip) AddFrame(id, frameBody, frameBodySize, flags);
  }
  return true;
}

bool ID3V2Tag::ReadFile(LPCSTR path) {
  Clear();
  if (!path) return false;
  std::FILE* f = std::fopen(JxToNativePath(path).c_str(), "rb");
  if (!f) return false;
  BYTE header[10];
  bool ok = false;
  if (std::fread(header, 1, 10, f) == 10) {
    size_t total = TagSize(header, 10);
    // A hostile header may claim far more than the file holds.
    long fileSize = (std::fseek(f, 0, SEEK_END) == 0) ? std::ftell(f) : -1;
    // Finding the size moved the file position, so it is set back to just after the header already
    // read.
    if (fileSize < 0 || std::fseek(f, 10, SEEK_SET) != 0) total = 0;
    if (total > static_cast<size_t>(fileSize)) total = static_cast<size_t>(fileSize);
    if (total >= 10) {
      std::vector<BYTE> tag(total);
      std::memcpy(tag.data(), header, 10);
      size_t got = std::fread(tag.data() + 10, 1, total - 10, f);
      // Passes on only the bytes really read, so a short read is handled like a tag cut short.
      ok = Parse(tag.data(), 10 + got);
    }
  }
  std::fclose(f);
  return ok;
}

const ID3V2Frame* ID3V2Tag::FindFrame(const char* id) const {
  if (!id) return nullptr;
  // The frame still belongs to the tag; the pointer ends with the next Parse or ReadFile, or with
  // the tag itself.
  for (const ID3V2Frame* f : m_frames)
    if (std::strcmp(f->GetId(), id) == 0) return f;
  return nullptr;
}

bool HasId3v2Tag(LPCSTR path) {
  if (!path) return false;
  std::FILE* f = std::fopen(JxToNativePath(path).c_str(), "rb");
  if (!f) return false;
  BYTE header[10];
  bool has = std::fread(header, 1, 10, f) == 10 && ID3V2Tag::TagSize(header, 10) > 0;
  std::fclose(f);
  return has;
}

namespace jxid3tag_detail {

char* Id3FrameTextOfFile(LPCSTR path, const char* id) {
  ID3V2Tag tag;
  if (!tag.ReadFile(path)) return nullptr;
  const ID3V2Frame* frame = tag.FindFrame(id);
  // The text is copied out here because the frame dies with the local tag on return.
  return frame ? jxtagtext::NewText(frame->GetText()) : nullptr;
}

}  // namespace jxid3tag_detail

char* GetId3Album(LPCSTR path) { return Id3FrameTextOfFile(path, "TALB"); }
char* GetId3Title(LPCSTR path) { return Id3FrameTextOfFile(path, "TIT2"); }
char* GetId3Artist(LPCSTR path) { return Id3FrameTextOfFile(path, "TPE1"); }
