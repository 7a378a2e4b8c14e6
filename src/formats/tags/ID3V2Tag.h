// The ID3 version 2 tag reader (major versions 2, 3 and 4) and the tag
// functions of the import: whether a file has a tag, and its album, title and
// artist texts.
#pragma once

#include "formats/tags/ID3V2Frame.h"

#include <memory>
#include <vector>

class ID3V2Tag {
 public:
  ID3V2Tag() = default;
  ~ID3V2Tag();
  ID3V2Tag(const ID3V2Tag&) = delete;
  ID3V2Tag& operator=(const ID3V2Tag&) = delete;

  // Reads a tag from memory that begins with the tag header. False when the
  // data holds no tag of a known version; a tag cut short keeps the frames
  // that were whole. Replaces what an earlier call read.
  bool Parse(const BYTE* data, size_t size);

  // Reads the tag at the start of a file; false when the file cannot be read
  // or does not begin with a tag.
  bool ReadFile(LPCSTR path);

  int GetMajorVersion() const { return m_majorVersion; }
  size_t GetFrameCount() const { return m_frames.size(); }
  const ID3V2Frame* GetFrame(size_t index) const { return index < m_frames.size() ? m_frames[index] : nullptr; }
  // The first frame with the id (version 2.2 ids are mapped: "TAL" is
  // "TALB", "TT2" "TIT2", "TP1" "TPE1", "COM" "COMM").
  const ID3V2Frame* FindFrame(const char* id) const;

  // Bytes of the whole tag from its header (10 + the size in the header, + 10
  // with a footer); 0 when the data does not begin with a tag header.
  static size_t TagSize(const BYTE* header, size_t size);

 private:
  void Clear();
  void AddFrame(const char id[4], const BYTE* body, size_t bodySize, WORD flags);

  int m_majorVersion = 0;
  std::vector<ID3V2Frame*> m_frames;
};

// True when the file begins with an ID3 version 2 tag.
bool HasId3v2Tag(LPCSTR path);

// A new text (from malloc; free it with free) with the text of the frame
// "TALB", "TIT2" or "TPE1" of the file's ID3 version 2 tag in UTF-8; null
// when the file has no tag or the tag has no such frame.
char* GetId3Album(LPCSTR path);
char* GetId3Title(LPCSTR path);
char* GetId3Artist(LPCSTR path);
