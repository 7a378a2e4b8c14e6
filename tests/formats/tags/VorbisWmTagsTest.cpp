/*
 * Checks the readers of Vorbis comments and of Windows Media attributes against files and buffers
 * made here. For exact control over damage and page breaks, CommentPacket and IdentificationPacket
 * build packets that OggStream wraps in pages. Real Ogg Vorbis and Opus files come from the ffmpeg
 * tool, and the ASF file is written through libavformat. The file getters return text that the
 * tests release with free, and null where no tag can be read.
 */
#include "formats/tags/VorbisComments.h"
#include "formats/tags/WmAttributes.h"
#include "formats/support/FfmpegTool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vorbis_wm_test {

typedef std::vector<BYTE> Bytes;

// Lowest byte first, whatever the machine's byte order: 7 becomes 07 00 00 00.
void PutLe32To(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// Ogg pages of one logical stream carrying the packets; `maxSegments` small
// makes packets span pages. The checksum is left 0: the reader does not need
// it to find the comments.
Bytes OggStream(const std::vector<Bytes>& packets, uint32_t serial, int maxSegments = 255) {
  std::vector<BYTE> lacing;
  Bytes data;
  for (const Bytes& p : packets) {
    size_t left = p.size();
    // A packet ends at the first lacing value below 255, so 300 bytes give 255, 45. A packet of
    // exactly 255 bytes needs a closing 0, and an empty one still gets a single 0, which is why
    // the body runs at least once.
    do {
      BYTE lace = static_cast<BYTE>(std::min<size_t>(left, 255));
      lacing.push_back(lace);
      left -= lace;
      if (lace < 255) break;
    } while (true);
    data.insert(data.end(), p.begin(), p.end());
  }
  Bytes out;
  size_t seg = 0, at = 0;
  uint32_t sequence = 0;
  while (seg < lacing.size()) {
    // Pages are cut by lacing values, not by packets. The count must fit the one byte written
    // below, so `maxSegments` has to lie between 1 and 255; with 0 the loop would never advance.
    size_t count = std::min<size_t>(lacing.size() - seg, static_cast<size_t>(maxSegments));
    // Flag 0x02 marks the first page of the stream. The header fields must be appended in this
    // order, as each one's place follows from the bytes before it.
    Bytes page = {'O', 'g', 'g', 'S', 0, static_cast<BYTE>(sequence == 0 ? 0x02 : 0x00)};
    page.resize(page.size() + 8, 0);  // granule position
    PutLe32To(page, serial);
    PutLe32To(page, sequence++);
    PutLe32To(page, 0);
    page.push_back(static_cast<BYTE>(count));
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
      page.push_back(lacing[seg + i]);
      // The lacing values add up to the page's payload, so `at` moves through the data in step
      // with `seg`.
      bytes += lacing[seg + i];
    }
    page.insert(page.end(), data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + bytes));
    at += bytes;
    seg += count;
    out.insert(out.end(), page.begin(), page.end());
  }
  return out;
}

// Type byte 3 and "vorbis", the vendor text, the number of entries, then the entries, each text
// with its length in front. Entries are stored unchecked, so tests can pass ones without an equals
// sign.
Bytes CommentPacket(const std::vector<std::string>& entries) {
  Bytes p = {3, 'v', 'o', 'r', 'b', 'i', 's'};
  std::string vendor = "test vendor";
  PutLe32To(p, static_cast<uint32_t>(vendor.size()));
  p.insert(p.end(), vendor.begin(), vendor.end());
  PutLe32To(p, static_cast<uint32_t>(entries.size()));
  for (const std::string& e : entries) {
    PutLe32To(p, static_cast<uint32_t>(e.size()));
    p.insert(p.end(), e.begin(), e.end());
  }
  return p;
}

// Only the type byte 1 and the name are filled in; the stream parameters stay zero, since the
// tests using it look at comments alone.
Bytes IdentificationPacket() {
  Bytes p = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  p.resize(30, 0);
  return p;
}

TEST(VorbisCommentsTest, TheLastFieldOfEachNameWinsCutTo31Bytes) {
  auto dir = jxtest::ScratchDir();
  std::string longTitle(40, 'x');
  // Names differ in case on purpose: "album" and "ALBUM" are one field, and the later value must
  // win. The entry without an equals sign must be passed over without spoiling the others.
  Bytes comments = CommentPacket({"album=First", "TITLE=" + longTitle, "ALBUM=Second", "Artist=\xC3\xA9t\xC3\xA9",
                                  "no field here", std::string(300, 'p') + "=padding"});
  // Small pages so the 300-byte comment spans pages and uses lacing 255.
  jxtest::WriteFileBytes(dir / "a.ogg", OggStream({IdentificationPacket(), comments, Bytes(50, 9)}, 7, 2));
  std::string path = (dir / "a.ogg").string();

  char* album = GetVorbisAlbum(path.c_str());
  char* title = GetVorbisTitle(path.c_str());
  char* artist = GetVorbisArtist(path.c_str());
  // Stops before the comparisons, since building on a null text would hide which part failed.
  ASSERT_TRUE(album && title && artist);
  EXPECT_STREQ("Second", album);
  // The 40-byte title comes back as its first 31 bytes.
  EXPECT_EQ(std::string(31, 'x'), title);
  EXPECT_STREQ("\xC3\xA9t\xC3\xA9", artist);
  std::free(album);
  std::free(title);
  std::free(artist);
}

TEST(VorbisCommentsTest, OtherStreamsAndDamagedDataAreHandled) {
  // Both packets fit on one page, with the comment packet last, so each cut tried below removes at
  // least the final byte of the title.
  Bytes good = OggStream({IdentificationPacket(), CommentPacket({"TITLE=T"})}, 1);
  VorbisCommentList list;
  ASSERT_TRUE(ReadVorbisCommentsFromMemory(good.data(), good.size(), list));
  ASSERT_EQ(1u, list.size());
  // The entry was written as "TITLE"; the lookup ignores case and gives the value without the
  // name.
  EXPECT_EQ("T", *FindLastVorbisComment(list, "title"));
  EXPECT_EQ(nullptr, FindLastVorbisComment(list, "ALBUM"));

  // Every cut of the stream is refused without reading past the end.
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_FALSE(ReadVorbisCommentsFromMemory(good.data(), cut, list)) << cut;

  // A comment count larger than the packet holds is refused.
  Bytes bad = CommentPacket({"TITLE=T"});
  // Offset 22 is the low byte of the entry count, after 7 bytes of type and name, 4 of vendor
  // length and 11 of vendor text. The count goes from 1 to 255 while one entry is present.
  bad[7 + 4 + 11] = 0xFF;
  Bytes badStream = OggStream({IdentificationPacket(), bad}, 1);
  EXPECT_FALSE(ReadVorbisCommentsFromMemory(badStream.data(), badStream.size(), list));

  // Not Vorbis, or a missing file: null texts.
  Bytes notVorbis = OggStream({Bytes{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd'}, CommentPacket({"TITLE=T"})}, 1);
  // The first packet announces Opus while the second is in Vorbis form; such a mixture is refused.
  EXPECT_FALSE(ReadVorbisCommentsFromMemory(notVorbis.data(), notVorbis.size(), list));
  EXPECT_EQ(nullptr, GetVorbisTitle("/no/such/file.ogg"));
}

// Files made by ffmpeg: Opus keeps its comments as Vorbis does, and the tag
// reader gives both alike.
TEST(VorbisCommentsTest, OggVorbisAndOpusFilesGiveTheirTags) {
  const std::vector<std::string> tags = {"-metadata", "title=Night \xC3\xA9tude", "-metadata", "artist=The Band",
                                         "-metadata", "album=Live"};
  const struct {
    const char* name;
    const char* codec;
  } cases[] = {{"tagged.ogg", "libvorbis"}, {"tagged.opus", "libopus"}, {"tagged-opus.ogg", "libopus"}};
  // The third case holds Opus under an .ogg name, so the extension alone cannot tell the reader
  // which codec it has.
  for (const auto& c : cases) {
    // One second of sine tone at 48 kHz, a rate both encoders accept. The metadata options are
    // added after the input so that they apply to the output.
    std::vector<std::string> arguments = {"-f", "lavfi", "-i", "sine=f=440:d=1:r=48000", "-c:a", c.codec};
    arguments.insert(arguments.end(), tags.begin(), tags.end());
    const std::string path = readerfix::FfmpegFixture(c.name, arguments);
    ASSERT_FALSE(path.empty()) << c.name;
    char* title = GetVorbisTitle(path.c_str());
    char* artist = GetVorbisArtist(path.c_str());
    char* album = GetVorbisAlbum(path.c_str());
    // EXPECT_STREQ accepts a null pointer and reports a mismatch, and free ignores null, so a
    // missing tag fails the case without a crash.
    EXPECT_STREQ(title, "Night \xC3\xA9tude") << c.name;
    EXPECT_STREQ(artist, "The Band") << c.name;
    EXPECT_STREQ(album, "Live") << c.name;
    std::free(title);
    std::free(artist);
    std::free(album);
  }
}

// An ASF file with title, author and album, written by the media library's
// own ASF writer around a short PCM stream.
bool WriteAsfWithAttributes(const std::string& path) {
  AVFormatContext* ctx = nullptr;
  if (avformat_alloc_output_context2(&ctx, nullptr, "asf", path.c_str()) < 0) return false;
  AVStream* st = avformat_new_stream(ctx, nullptr);
  // No encoder is opened, so the muxer learns the format only from these fields, which must agree
  // with each other: one channel of 16 bits gives a block of 2 bytes.
  st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
  st->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
  st->codecpar->sample_rate = 8000;
#if LIBAVUTIL_VERSION_MAJOR >= 58 || (LIBAVUTIL_VERSION_MAJOR == 57 && LIBAVUTIL_VERSION_MINOR >= 24)
  av_channel_layout_default(&st->codecpar->ch_layout, 1);
#else
  st->codecpar->channels = 1;
#endif
  st->codecpar->bits_per_coded_sample = 16;
  st->codecpar->block_align = 2;
  // Must be set before the header is written, because the attributes are stored there.
  av_dict_set(&ctx->metadata, "title", "The Title", 0);
  av_dict_set(&ctx->metadata, "author", "The Author", 0);
  av_dict_set(&ctx->metadata, "album", "The Album", 0);
  // The second call runs only if the file could be opened, as the header is written through `pb`.
  bool ok = avio_open(&ctx->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(ctx, nullptr) >= 0;
  if (ok) {
    std::vector<uint8_t> samples(1600, 0);
    AVPacket* pkt = av_packet_alloc();
    // 1600 bytes are 800 mono samples, a tenth of a second at 8000 Hz.
    av_new_packet(pkt, static_cast<int>(samples.size()));
    pkt->stream_index = 0;
    pkt->pts = pkt->dts = 0;
    // The trailer is written only after the packet went through. av_write_frame leaves the packet
    // with the caller, hence the free below.
    ok = av_write_frame(ctx, pkt) >= 0 && av_write_trailer(ctx) >= 0;
    av_packet_free(&pkt);
  }
  // Runs on failure too: closing a null `pb` does nothing. It must come before the context is
  // freed, since `pb` is a member of it; freeing the context also releases the stream and the
  // metadata.
  avio_closep(&ctx->pb);
  avformat_free_context(ctx);
  return ok;
}

TEST(WmAttributesTest, ReadsAlbumTitleAndAuthorOfAsfFiles) {
  auto dir = jxtest::ScratchDir();
  std::string path = (dir / "song.wma").string();
  ASSERT_TRUE(WriteAsfWithAttributes(path));
  char* album = GetWmAlbum(path.c_str());
  char* title = GetWmTitle(path.c_str());
  char* author = GetWmAuthor(path.c_str());
  ASSERT_TRUE(album && title && author);
  EXPECT_STREQ("The Album", album);
  EXPECT_STREQ("The Title", title);
  EXPECT_STREQ("The Author", author);
  std::free(album);
  std::free(title);
  std::free(author);

  // The right extension on bytes that are not ASF must give null, just like a missing file.
  jxtest::WriteFileBytes(dir / "fake.wma", std::vector<uint8_t>(256, 0x42));
  EXPECT_EQ(nullptr, GetWmTitle((dir / "fake.wma").string().c_str()));
  EXPECT_EQ(nullptr, GetWmTitle((dir / "missing.wma").string().c_str()));
}

}  // namespace vorbis_wm_test
