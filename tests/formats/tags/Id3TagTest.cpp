/*
 * Builds ID3 tags byte by byte in memory and checks what the two tag readers make of them. Frame
 * bodies from TextBody go into Frame, frames are joined with Append, and Tag puts the header in
 * front and padding behind. Most ID3v2 cases hand the result to ID3V2Tag::Parse, largely through
 * TitleOf, while the file functions and the ID3v1 reader get it from a scratch directory. Expected
 * texts are UTF-8 whatever encoding the tag used.
 */
#include "formats/tags/ID3V2Tag.h"
#include "formats/tags/Id3v1Tag.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace id3_tag_test {

typedef std::vector<BYTE> Bytes;

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Spreads a number over four bytes of seven bits, the top bit of each left clear: 200 becomes 00
// 00 01 48, as 200 = 1 * 128 + 72. Bits from 28 upward are dropped.
Bytes SyncSafeBytes(uint32_t v) {
  return {static_cast<BYTE>((v >> 21) & 0x7F), static_cast<BYTE>((v >> 14) & 0x7F), static_cast<BYTE>((v >> 7) & 0x7F),
          static_cast<BYTE>(v & 0x7F)};
}

Bytes Be32Bytes(uint32_t v) {
  return {static_cast<BYTE>(v >> 24), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v)};
}

// One frame in the header form of the major version.
Bytes Frame(int major, const std::string& id, const Bytes& body, WORD flags = 0) {
  // The id goes in as given, so it must have three characters for version 2 and four for 3 and 4.
  // That makes the header 6 or 10 bytes long.
  Bytes out = Str(id);
  if (major == 2) {
    out.push_back(static_cast<BYTE>(body.size() >> 16));
    out.push_back(static_cast<BYTE>(body.size() >> 8));
    out.push_back(static_cast<BYTE>(body.size()));
  } else {
    // Versions 3 and 4 differ in how they write the size: a 200-byte body is 00 00 00 C8 in 2.3
    // but 00 00 01 48 in 2.4. Version 2 has no flag bytes, so `flags` has no effect there.
    Append(out, major == 4 ? SyncSafeBytes(static_cast<uint32_t>(body.size())) : Be32Bytes(static_cast<uint32_t>(body.size())));
    out.push_back(static_cast<BYTE>(flags >> 8));
    out.push_back(static_cast<BYTE>(flags));
  }
  Append(out, body);
  return out;
}

Bytes Tag(int major, const Bytes& frames, BYTE flags = 0) {
  Bytes out = Str("ID3");
  out.push_back(static_cast<BYTE>(major));
  out.push_back(0);
  out.push_back(flags);
  // The size counts the frames and the 16 padding bytes but not the 10-byte header itself, so it
  // must stay in step with the resize below.
  Append(out, SyncSafeBytes(static_cast<uint32_t>(frames.size() + 16)));
  Append(out, frames);
  out.resize(out.size() + 16, 0);  // padding
  return out;
}

Bytes TextBody(BYTE encoding, const Bytes& text) {
  Bytes out{encoding};
  Append(out, text);
  return out;
}

// Gives distinct marker texts for a refused tag and for a missing frame, so a failed comparison
// shows which step went wrong. The text is returned as a string of its own because the tag ends
// with this function.
std::string TitleOf(const Bytes& tagBytes, const char* id = "TIT2") {
  ID3V2Tag tag;
  if (!tag.Parse(tagBytes.data(), tagBytes.size())) return "<no tag>";
  const ID3V2Frame* f = tag.FindFrame(id);
  return f ? f->GetText() : "<no frame>";
}

struct TextCase {
  const char* name;
  Bytes tag;
  const char* id;
  std::string expected;
};

TEST(Id3v2TagTest, TextFramesOfEveryVersionAndEncodingBecomeUtf8) {
  // Byte order mark, S, U+00E9, then the surrogate pair D83D DE00 for U+1F600, which must join
  // into one four-byte UTF-8 sequence. The closing 16-bit zero must not reach the text.
  const Bytes utf16le = {0xFF, 0xFE, 'S', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0};  // "Sé😀"
  const Bytes utf16be = {0, 'S', 0, 0xE9};
  const std::string expected16 = "S\xC3\xA9\xF0\x9F\x98\x80";
  // Encoding bytes are 0 Latin-1, 1 UTF-16 with a mark, 2 big-endian UTF-16 without one, 3 UTF-8.
  // The "A\0B" text needs its explicit length 3, or the string would end at the zero and hold no
  // second value.
  const TextCase cases[] = {
      {"2.3 latin-1", Tag(3, Frame(3, "TIT2", TextBody(0, {'C', 'a', 'f', 0xE9}))), "TIT2", "Caf\xC3\xA9"},
      {"2.3 utf-16 with BOM", Tag(3, Frame(3, "TPE1", TextBody(1, utf16le))), "TPE1", expected16},
      {"2.4 utf-16be", Tag(4, Frame(4, "TALB", TextBody(2, utf16be))), "TALB", "S\xC3\xA9"},
      {"2.4 utf-8, first of several values", Tag(4, Frame(4, "TIT2", TextBody(3, Str(std::string("A\0B", 3))))), "TIT2", "A"},
      {"2.4 invalid utf-8 replaced", Tag(4, Frame(4, "TIT2", TextBody(3, {'x', 0xFF}))), "TIT2", "x\xEF\xBF\xBD"},
      {"2.2 ids mapped", Tag(2, Frame(2, "TAL", TextBody(0, Str("Old")))), "TALB", "Old"},
      {"second frame found", Tag(3, [] {
         // The album comes first, so finding the title means stepping over a whole frame by its
         // size.
         Bytes b = Frame(3, "TALB", TextBody(0, Str("Album")));
         Append(b, Frame(3, "TIT2", TextBody(0, Str("Song"))));
         return b;
       }()), "TIT2", "Song"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(c.expected, TitleOf(c.tag, c.id)) << c.name;
}

TEST(Id3v2TagTest, UnsynchronisationExtendedHeaderAndFrameFlagsAreUndone) {
  // 2.3: the whole tag is unsynchronised; 0xFF 0x00 stands for 0xFF.
  Bytes frames23 = Frame(3, "TIT2", TextBody(0, {'a', 0xFF, 0x00, 'b'}));
  // The literal is split because a hex escape takes every hex digit after it, and 'b' is one.
  EXPECT_EQ("a\xC3\xBF" "b", TitleOf(Tag(3, frames23, 0x80)));

  // 2.3 extended header: its size excludes the 4 size bytes.
  Bytes ext23 = Be32Bytes(6);
  // 4 size bytes plus the 6 they announce make 10; the first frame must start right after them.
  ext23.resize(10, 0);
  Append(ext23, Frame(3, "TIT2", TextBody(0, Str("Ext"))));
  EXPECT_EQ("Ext", TitleOf(Tag(3, ext23, 0x40)));

  // 2.4 extended header: its sync-safe size includes itself.
  Bytes ext24 = SyncSafeBytes(6);
  // One flag byte follows, and it is empty: 4 + 1 + 1 gives the 6 written above.
  ext24.push_back(1);
  ext24.push_back(0);
  Append(ext24, Frame(4, "TIT2", TextBody(0, Str("Ext4"))));
  EXPECT_EQ("Ext4", TitleOf(Tag(4, ext24, 0x40)));

  // 2.4 frame with unsynchronisation and a data length indicator.
  Bytes body = SyncSafeBytes(4);
  // The indicator holds the length after decoding: encoding byte, q, 0xFF and r are 4 bytes,
  // though 5 are stored. In the flags 0x0003, bit 0x0002 means unsynchronised and 0x0001 means the
  // indicator is present.
  Append(body, TextBody(0, {'q', 0xFF, 0x00, 'r'}));
  EXPECT_EQ("q\xC3\xBFr", TitleOf(Tag(4, Frame(4, "TIT2", body, 0x0003))));

  // Compressed and encrypted frames are passed over.
  Bytes skipped = Frame(4, "TIT2", TextBody(0, Str("zip")), 0x0008);
  // The body above is really plain text, so a reader that ignored the compression flag 0x0008
  // would return "zip". The second frame shows that the skipped one is still stepped over by its
  // size.
  Append(skipped, Frame(4, "TALB", TextBody(0, Str("plain"))));
  EXPECT_EQ("<no frame>", TitleOf(Tag(4, skipped)));
  EXPECT_EQ("plain", TitleOf(Tag(4, skipped), "TALB"));
}

TEST(Id3v2TagTest, CommentFramesOfVersions3And4AreCommentFrameObjects) {
  // Encoding, language "eng", description "desc" with its zero, then the comment. Only the last
  // part is expected from GetText.
  Bytes comm = {0, 'e', 'n', 'g', 'd', 'e', 's', 'c', 0, 'H', 'i'};
  for (int major : {2, 3, 4}) {
    ID3V2Tag tag;
    Bytes bytes = Tag(major, Frame(major, major == 2 ? "COM" : "COMM", comm));
    ASSERT_TRUE(tag.Parse(bytes.data(), bytes.size()));
    const ID3V2Frame* f = tag.FindFrame("COMM");
    ASSERT_NE(nullptr, f) << major;
    // The 2.2 frame is found under its mapped id COMM too, but is not a CommentFrame.
    EXPECT_EQ(major >= 3, dynamic_cast<const CommentFrame*>(f) != nullptr) << major;
    EXPECT_EQ("Hi", f->GetText());
    EXPECT_EQ(&tag, f->GetTag());
  }
}

TEST(Id3v2TagTest, HostileSizesStayInsideTheData) {
  Bytes good = Tag(3, Frame(3, "TIT2", TextBody(0, Str("Title"))));
  // A frame that claims more than the tag holds ends the frame list.
  Bytes overlong = Tag(3, Frame(3, "TIT2", TextBody(0, Str("T"))));
  // Offset 14 is the highest byte of the frame size, after the 10-byte tag header and the 4-byte
  // id. The size goes from 2 to 0x7F000002.
  overlong[10 + 4] = 0x7F;
  EXPECT_EQ("<no frame>", TitleOf(overlong));
  // A tag cut short keeps whole frames only.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    ID3V2Tag tag;
    bool parsed = tag.Parse(good.data(), cut);
    // The 10 header bytes are enough for Parse to succeed, even when the frames they announce are
    // cut off.
    EXPECT_EQ(cut >= 10, parsed) << cut;
    // Tag header 10, frame header 10, body 6 (encoding byte and "Title"): below 26 bytes the frame
    // is incomplete and must not be found.
    if (cut < 10 + 10 + 6) {
      EXPECT_EQ(nullptr, tag.FindFrame("TIT2")) << cut;
    }
  }
  // Header sizes that are not sync-safe and unknown versions are no tag.
  Bytes bad = good;
  // Sets the top bit of the first size byte, which a sync-safe number never has.
  bad[6] = 0x80;
  EXPECT_EQ("<no tag>", TitleOf(bad));
  bad = good;
  bad[3] = 5;
  EXPECT_EQ("<no tag>", TitleOf(bad));
}

TEST(Id3v2TagTest, FileFunctionsGiveNewTextsOrNull) {
  auto dir = jxtest::ScratchDir();
  Bytes frames = Frame(3, "TALB", TextBody(0, Str("Album")));
  Append(frames, Frame(3, "TIT2", TextBody(0, Str("Title"))));
  Append(frames, Frame(3, "TPE1", TextBody(0, Str("Artist"))));
  Bytes file = Tag(3, frames);
  Append(file, Bytes(1000, 0xAA));  // audio
  jxtest::WriteFileBytes(dir / "a.mp3", file);
  // A header that claims 256 MB in a small file.
  Bytes huge = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
  // The title must still be read, so the claimed size is limited to what the file holds and is no
  // reason to refuse the tag.
  Append(huge, Frame(3, "TIT2", TextBody(0, Str("Big"))));
  jxtest::WriteFileBytes(dir / "huge.mp3", huge);
  jxtest::WriteFileBytes(dir / "none.mp3", Bytes(100, 0));
  const std::string a = (dir / "a.mp3").string();

  EXPECT_TRUE(HasId3v2Tag(a.c_str()));
  EXPECT_FALSE(HasId3v2Tag((dir / "none.mp3").string().c_str()));
  EXPECT_FALSE(HasId3v2Tag((dir / "missing.mp3").string().c_str()));
  struct {
    char* (*get)(LPCSTR);
    const char* expected;
  } getters[] = {{GetId3Album, "Album"}, {GetId3Title, "Title"}, {GetId3Artist, "Artist"}};
  for (auto& g : getters) {
    char* text = g.get(a.c_str());
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(g.expected, text);
    // The getters hand over text the caller must release with free, not delete.
    std::free(text);
    EXPECT_EQ(nullptr, g.get((dir / "none.mp3").string().c_str()));
  }
  char* big = GetId3Title((dir / "huge.mp3").string().c_str());
  ASSERT_NE(nullptr, big);
  EXPECT_STREQ("Big", big);
  std::free(big);
}

TEST(Id3v1TagTest, ReadsTheLast128BytesWithThirtyCharacterFields) {
  auto dir = jxtest::ScratchDir();
  // Fields sit at fixed offsets: "TAG" at 0, title at 3, artist at 33, album at 63, the last three
  // 30 bytes each.
  Bytes tag(128, 0);
  std::memcpy(tag.data(), "TAG", 3);
  // Fills its field completely, so no zero separates it from the artist; the reader has to stop at
  // 30 characters by itself.
  std::string title(30, 'T');
  std::memcpy(tag.data() + 3, title.data(), 30);
  // The trailing spaces are padding that must be gone from the result.
  std::memcpy(tag.data() + 33, "Artist   ", 9);
  tag[63] = 0xC4;  // "Ä" in ISO-8859-1
  std::memcpy(tag.data() + 64, "lbum", 4);
  Bytes file(500, 0x11);
  Append(file, tag);
  jxtest::WriteFileBytes(dir / "v1.mp3", file);
  // One file is too short to hold 128 bytes of tag; the next is long enough but lacks the "TAG"
  // mark.
  jxtest::WriteFileBytes(dir / "short.mp3", Bytes(20, 0));
  jxtest::WriteFileBytes(dir / "plain.mp3", Bytes(300, 0));

  Id3v1Texts texts;
  ASSERT_TRUE(ReadId3v1Tag((dir / "v1.mp3").string().c_str(), &texts));
  EXPECT_EQ(title, texts.t1_Title);
  EXPECT_STREQ("Artist", texts.t1_Artist);
  EXPECT_STREQ("\xC3\x84lbum", texts.t1_Album);
  EXPECT_FALSE(ReadId3v1Tag((dir / "short.mp3").string().c_str(), &texts));
  EXPECT_FALSE(ReadId3v1Tag((dir / "plain.mp3").string().c_str(), &texts));
  EXPECT_FALSE(ReadId3v1Tag((dir / "missing.mp3").string().c_str(), &texts));
}

}  // namespace id3_tag_test
