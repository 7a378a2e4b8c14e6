/*
 * Walks the pages of an Ogg stream, rebuilds its first two packets from their segments, and parses
 * the second into name and value pairs. The first packet only decides between Vorbis and Opus,
 * which changes the signature expected before the comments. All input comes through a callback
 * that takes absolute offsets, so memory and files share one reader, and a short read ends it with
 * false. The getters at the end run the whole chain for one field: open, read, search from the
 * back, copy.
 */
#include "formats/tags/VorbisComments.h"

#include "formats/tags/TagText.h"
#include "platform/win/Files.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace jxvorbis_detail {

// Bounds on what a damaged or hostile file can make the reader collect.
constexpr size_t kVorbisMaxCommentPacket = 64u << 20;
// Pages of other logical streams count towards this limit too, so the walk ends even if the chosen
// stream never continues.
constexpr int kVorbisMaxPages = 100000;

uint32_t VorbisLe32(const BYTE* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24); }

// The stream's coding, told by its first packet; Opus keeps the same
// comments after a header of its own.
enum class OggCoding { Vorbis, Opus };

bool OggIdentifyCoding(const std::vector<BYTE>& packet, OggCoding& coding) {
  if (packet.size() >= 7 && packet[0] == 1 && std::memcmp(packet.data() + 1, "vorbis", 6) == 0) {
    coding = OggCoding::Vorbis;
    return true;
  }
  // A shorter packet is refused even when its signature matches.
  if (packet.size() >= 19 && std::memcmp(packet.data(), "OpusHead", 8) == 0) {
    coding = OggCoding::Opus;
    return true;
  }
  return false;
}

bool VorbisParseCommentPacket(const std::vector<BYTE>& packet, OggCoding coding, VorbisCommentList& comments) {
  const BYTE* p = packet.data();
  size_t size = packet.size();
  size_t pos = 0;
  if (coding == OggCoding::Vorbis) {
    if (size < 7 || p[0] != 3 || std::memcmp(p + 1, "vorbis", 6) != 0) return false;
    pos = 7;
  } else {
    if (size < 8 || std::memcmp(p, "OpusTags", 8) != 0) return false;
    pos = 8;
  }
  // Reads a little-endian length and moves past it. Since pos never exceeds size, size - pos
  // cannot wrap; the lengths read are compared with that remainder too, rather than added to pos
  // first.
  auto take32 = [&](uint32_t& v) {
    if (size - pos < 4) return false;
    v = VorbisLe32(p + pos);
    pos += 4;
    return true;
  };
  uint32_t vendorLength = 0, count = 0;
  if (!take32(vendorLength) || vendorLength > size - pos) return false;
  pos += vendorLength;
  if (!take32(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    // A count larger than the entries present ends here, with the pairs already parsed left in the
    // list.
    if (!take32(length) || length > size - pos) return false;
    const BYTE* entry = p + pos;
    pos += length;
    const void* eq = std::memchr(entry, '=', length);
    if (!eq) continue;  // not a field: ignored as the format asks
    // The first "=" divides the entry, so later ones belong to the value: "TITLE=a=b" gives
    // "TITLE" and "a=b". The name is kept as its raw bytes; only the value is made valid UTF-8.
    size_t nameLength = static_cast<size_t>(static_cast<const BYTE*>(eq) - entry);
    comments.emplace_back(std::string(reinterpret_cast<const char*>(entry), nameLength),
                          jxtagtext::SanitizeUtf8(entry + nameLength + 1, length - nameLength - 1));
  }
  return true;
}

}  // namespace jxvorbis_detail

using namespace jxvorbis_detail;

bool ReadVorbisComments(const std::function<size_t(uint64_t, void*, size_t)>& read, VorbisCommentList& comments) {
  comments.clear();
  uint64_t offset = 0;
  bool haveSerial = false;
  uint32_t serial = 0;
  int packetIndex = 0;
  OggCoding coding = OggCoding::Vorbis;
  // Lives outside the page loop because a packet may run over several pages.
  std::vector<BYTE> packet;
  BYTE segmentTable[255];
  std::vector<BYTE> body;
  for (int page = 0; page < kVorbisMaxPages; ++page) {
    BYTE h[27];
    if (read(offset, h, 27) != 27 || std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) return false;
    uint32_t pageSerial = VorbisLe32(h + 14);
    int segments = h[26];
    if (read(offset + 27, segmentTable, static_cast<size_t>(segments)) != static_cast<size_t>(segments)) return false;
    size_t bodySize = 0;
    for (int i = 0; i < segments; ++i) bodySize += segmentTable[i];
    uint64_t bodyOffset = offset + 27 + static_cast<uint64_t>(segments);
    // Set before the serial check, so that skipping a foreign page still moves on to the next one.
    offset = bodyOffset + bodySize;
    if (!haveSerial) {
      if (!(h[5] & 0x02)) return false;  // the first page must begin a stream
      serial = pageSerial;
      haveSerial = true;
    } else if (pageSerial != serial) {
      continue;  // another logical stream interleaved
    }
    body.resize(bodySize);
    if (read(bodyOffset, body.data(), bodySize) != bodySize) return false;
    size_t at = 0;
    for (int i = 0; i < segments; ++i) {
      size_t lace = segmentTable[i];
      // Checked before the insert, so the packet never grows past the limit however many pages
      // continue it.
      if (packet.size() + lace > kVorbisMaxCommentPacket) return false;
      packet.insert(packet.end(), body.begin() + static_cast<ptrdiff_t>(at),
                    body.begin() + static_cast<ptrdiff_t>(at + lace));
      at += lace;
      // A segment below 255 bytes ends a packet: 600 bytes are laced as 255, 255, 90, and 510
      // bytes as 255, 255, 0.
      if (lace == 255) continue;  // the packet goes on
      if (packetIndex == 0) {
        if (!OggIdentifyCoding(packet, coding)) return false;
      } else {
        // The second packet settles the result, so nothing after it is read.
        return VorbisParseCommentPacket(packet, coding, comments);
      }
      ++packetIndex;
      packet.clear();
    }
  }
  return false;
}

bool ReadVorbisCommentsFromMemory(const BYTE* data, size_t size, VorbisCommentList& comments) {
  if (!data) return false;
  return ReadVorbisComments(
      [data, size](uint64_t offset, void* buffer, size_t bytes) -> size_t {
        if (offset >= size) return 0;
        // Clamping to what is left gives a short count at the end of the data, which the reader
        // takes as failure.
        size_t n = std::min<uint64_t>(bytes, size - offset);
        if (n > 0) std::memcpy(buffer, data + offset, n);
        return n;
      },
      comments);
}

bool ReadVorbisCommentsFromFile(LPCSTR path, VorbisCommentList& comments) {
  // Done before the early returns, so a path that is null or cannot be opened leaves an empty
  // list.
  comments.clear();
  if (!path) return false;
  std::FILE* f = std::fopen(JxToNativePath(path).c_str(), "rb");
  if (!f) return false;
  bool ok = ReadVorbisComments(
      [f](uint64_t offset, void* buffer, size_t bytes) -> size_t {
        // Every call seeks, since the reader jumps over the bodies of foreign pages.
        if (offset > static_cast<uint64_t>(INT64_MAX) || fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
        return std::fread(buffer, 1, bytes, f);
      },
      comments);
  std::fclose(f);
  return ok;
}

// The result points into the list and holds only while the list is unchanged.
const std::string* FindLastVorbisComment(const VorbisCommentList& comments, const char* field) {
  if (!field) return nullptr;
  for (auto it = comments.rbegin(); it != comments.rend(); ++it)
    if (strcasecmp(it->first.c_str(), field) == 0) return &it->second;
  return nullptr;
}

namespace jxvorbis_detail {

char* VorbisVorbisFieldOfFile(LPCSTR path, const char* field) {
  VorbisCommentList comments;
  if (!ReadVorbisCommentsFromFile(path, comments)) return nullptr;
  const std::string* value = FindLastVorbisComment(comments, field);
  // The value must be copied, as the local list is destroyed on return.
  return value ? jxtagtext::NewText(*value, 32) : nullptr;
}

}  // namespace jxvorbis_detail

char* GetVorbisAlbum(LPCSTR path) { return VorbisVorbisFieldOfFile(path, "ALBUM"); }
char* GetVorbisTitle(LPCSTR path) { return VorbisVorbisFieldOfFile(path, "TITLE"); }
char* GetVorbisArtist(LPCSTR path) { return VorbisVorbisFieldOfFile(path, "ARTIST"); }
