/*
 * Holds one tag frame in a single malloc block and decodes its text to UTF-8. MakeFrameData lays
 * out the block, the constructor reads id and body size back from it, and the frame then owns it
 * until destruction. GetText finds the string inside the body with Id3EncodedStringLength and
 * passes it to Id3DecodeString, both steered by the encoding byte that opens the body.
 */
#include "formats/tags/ID3V2Frame.h"

#include "formats/tags/TagText.h"

#include <cstdlib>
#include <cstring>

namespace jxid3frame_detail {

// Length of a string of the encoding up to its terminator (which is not
// counted); `terminatorBytes` receives the terminator's size, 0 when the
// string runs to the end.
size_t Id3EncodedStringLength(const BYTE* p, size_t size, BYTE encoding, size_t* terminatorBytes) {
  *terminatorBytes = 0;
  if (encoding == 1 || encoding == 2) {
    // Steps by whole 16-bit units, so two zero bytes that belong to neighbouring units, as in 41
    // 00 00 01, do not end the string.
    for (size_t i = 0; i + 1 < size; i += 2)
      if (p[i] == 0 && p[i + 1] == 0) {
        *terminatorBytes = 2;
        return i;
      }
    // Without a terminator an odd last byte is dropped: 5 bytes count as 4.
    return size & ~size_t{1};
  }
  const void* z = std::memchr(p, 0, size);
  if (!z) return size;
  *terminatorBytes = 1;
  return static_cast<size_t>(static_cast<const BYTE*>(z) - p);
}

std::string Id3DecodeString(const BYTE* p, size_t size, BYTE encoding) {
  switch (encoding) {
    case 0:
      return jxtagtext::Latin1ToUtf8(p, size);
    case 1: {
      bool bigEndian = false;  // without a byte order mark little-endian is the common case
      if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        bigEndian = true;
        p += 2;
        size -= 2;
      } else if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        p += 2;
        size -= 2;
      }
      return jxtagtext::Utf16ToUtf8(p, size, bigEndian);
    }
    case 2:
      return jxtagtext::Utf16ToUtf8(p, size, true);
    case 3:
      return jxtagtext::SanitizeUtf8(p, size);
    default:
      return std::string();
  }
}

}  // namespace jxid3frame_detail

using namespace jxid3frame_detail;

ID3V2Frame::ID3V2Frame(BYTE* frameData, ID3V2Tag* tag, BOOL* ok) : m_data(frameData), m_tag(tag) {
  if (ok) *ok = FALSE;
  if (!m_data) return;
  std::memcpy(m_id, m_data, 4);
  // Must match the byte order MakeFrameData writes: a size of 300 is stored as 2C 01 00 00.
  m_bodySize = static_cast<size_t>(m_data[4]) | (static_cast<size_t>(m_data[5]) << 8) |
               (static_cast<size_t>(m_data[6]) << 16) | (static_cast<size_t>(m_data[7]) << 24);
  if (ok) *ok = TRUE;
}

ID3V2Frame::~ID3V2Frame() { std::free(m_data); }

const BYTE* ID3V2Frame::GetBody() const { return m_data ? m_data + kId3FrameDataHeader : nullptr; }

BYTE* ID3V2Frame::MakeFrameData(const char id[4], const BYTE* body, size_t bodySize, WORD flags) {
  if (bodySize > 0xFFFFFFFFu) return nullptr;
  BYTE* data = static_cast<BYTE*>(std::malloc(kId3FrameDataHeader + bodySize));
  if (!data) return nullptr;
  std::memcpy(data, id, 4);
  for (int i = 0; i < 4; ++i) data[4 + i] = static_cast<BYTE>(bodySize >> (8 * i));
  data[8] = static_cast<BYTE>(flags);
  data[9] = static_cast<BYTE>(flags >> 8);
  // An empty body may come with a null pointer, which memcpy must not be given.
  if (bodySize) std::memcpy(data + kId3FrameDataHeader, body, bodySize);
  return data;
}

std::string ID3V2Frame::GetText() const {
  const BYTE* body = GetBody();
  if (!body || m_bodySize < 1) return std::string();
  BYTE encoding = body[0];
  const BYTE* p = body + 1;
  size_t size = m_bodySize - 1;
  size_t term = 0;
  if (std::strcmp(m_id, "COMM") == 0) {
    // Without this test a short body would make the unsigned size wrap around.
    if (size < 3) return std::string();
    p += 3;  // language
    size -= 3;
    // The description has to be measured to find the comment. After the language, "a", 0, "hi"
    // gives length 1 and terminator 1, leaving the 2 bytes of "hi". An unterminated description
    // leaves no comment.
    size_t descLength = Id3EncodedStringLength(p, size, encoding, &term);
    p += descLength + term;
    size -= descLength + term;
  } else if (m_id[0] != 'T' || std::strcmp(m_id, "TXXX") == 0) {
    return std::string();
  }
  // Stops at the first terminator, so further values in a text frame are ignored.
  size_t length = Id3EncodedStringLength(p, size, encoding, &term);
  return Id3DecodeString(p, length, encoding);
}

CommentFrame::CommentFrame(BYTE* frameData, ID3V2Tag* tag, BOOL* ok) : ID3V2Frame(frameData, tag, ok) {}

CommentFrame::~CommentFrame() {
  std::free(m_data);
  m_data = nullptr;  // the base destructor frees nothing more
}
