// One frame of an ID3 version 2 tag, and the comment frame.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <string>

class ID3V2Tag;

// The frame data a tag reader hands to a frame: one block from malloc that
// the frame takes over. It holds the frame in the form of version 2.3/2.4
// with its body already freed of unsynchronisation, group bytes and data
// length indicators: 4 bytes id (version 2.2 ids are mapped, see
// ID3V2Tag), 4 bytes body size (little-endian), 2 bytes flags, the body.
constexpr size_t kId3FrameDataHeader = 10;

class ID3V2Frame {
 public:
  // Takes over `frameData`; *ok (when given) tells whether the block held a
  // usable frame. The frame frees the block in every case.
  ID3V2Frame(BYTE* frameData, ID3V2Tag* tag, BOOL* ok);
  virtual ~ID3V2Frame();
  ID3V2Frame(const ID3V2Frame&) = delete;
  ID3V2Frame& operator=(const ID3V2Frame&) = delete;

  // The 4-character id, zero-terminated ("TIT2", "COMM", ...).
  const char* GetId() const { return m_id; }
  const BYTE* GetBody() const;
  size_t GetBodySize() const { return m_bodySize; }
  ID3V2Tag* GetTag() const { return m_tag; }

  // The frame's text in UTF-8: for text frames ("T..." except "TXXX") the
  // first value; for comment frames ("COMM") the comment itself (after the
  // language and the short description). Empty for other frames.
  std::string GetText() const;

  // Builds the frame data block (see kId3FrameDataHeader) from malloc; null
  // when out of memory.
  static BYTE* MakeFrameData(const char id[4], const BYTE* body, size_t bodySize, WORD flags);

 protected:
  BYTE* m_data = nullptr;  // the frame data block, freed with free

 private:
  ID3V2Tag* m_tag;
  char m_id[5] = {};
  size_t m_bodySize = 0;
};

// The comment frame ("COMM"); the tag reader makes one for every comment
// frame of a tag of major version 3 or 4.
class CommentFrame : public ID3V2Frame {
 public:
  CommentFrame(BYTE* frameData, ID3V2Tag* tag, BOOL* ok);
  ~CommentFrame() override;
};
