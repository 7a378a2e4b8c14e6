// Scrubbing H.264 decodes stand-ins for the reference pictures before a
// frame that nothing up to it uses. Every frame fetched in random order is
// held, byte for byte, to the full decode of the file read from its start,
// over streams whose pictures use their references in many ways: reference
// B pictures in a pyramid (normal and strict), P pictures with several
// references (that may be such B pictures), weighted prediction over a fade,
// several slices a picture, variable-length entropy coding, open groups of
// pictures (key pictures that are no refresh), interlaced coding, and no B
// pictures at all (order counts from the frame numbers).
#include "formats/support/FfmpegTool.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "formats/video/H264ReferenceUse.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace {

enum class Expect { Some, None, Either };  // stand-ins decoded

struct StandInCase {
  const char* name;
  std::vector<std::string> x264;  // ffmpeg's codec arguments
  Expect standIns;
  const char* filter = nullptr;
};

std::vector<std::string> Arguments(const StandInCase& c) {
  std::vector<std::string> a = {"-f", "lavfi", "-i", "testsrc2=size=192x108:rate=25:duration=8"};
  if (c.filter) {
    a.push_back("-vf");
    a.push_back(c.filter);
  }
  a.insert(a.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25"});
  a.insert(a.end(), c.x264.begin(), c.x264.end());
  return a;
}

const StandInCase kCases[] = {
    {"pyramid.mp4", {"-preset", "veryfast", "-bf", "3"}, Expect::Some},
    {"refs4.mp4", {"-preset", "medium", "-bf", "3", "-x264-params", "ref=4:b-pyramid=normal"}, Expect::Either},
    {"strict.mp4", {"-preset", "fast", "-bf", "3", "-x264-params", "ref=2:b-pyramid=strict"}, Expect::Some},
    {"weighted.mp4",
     {"-preset", "medium", "-bf", "3", "-x264-params", "ref=1:weightp=2:weightb=1"},
     Expect::Some,
     "fade=t=in:st=0:d=3,fade=t=out:st=5:d=3"},
    {"slices.mp4", {"-preset", "veryfast", "-bf", "3", "-slices", "4"}, Expect::Some},
    {"cavlc.mkv", {"-preset", "fast", "-bf", "2", "-coder", "0", "-x264-params", "ref=1"}, Expect::Some},
    {"cavlc2.mkv", {"-preset", "fast", "-bf", "2", "-coder", "0", "-x264-params", "ref=2"}, Expect::Either},
    {"opengop.mkv", {"-preset", "veryfast", "-bf", "3", "-x264-params", "open-gop=1"}, Expect::Either},
    {"interlaced.mp4", {"-preset", "veryfast", "-bf", "3", "-flags", "+ildct+ilme", "-x264-params", "tff=1"}, Expect::None},
    {"nob.mp4", {"-preset", "veryfast", "-bf", "0", "-x264-params", "ref=3"}, Expect::Either},
};

class ReferenceStandIns : public ::testing::TestWithParam<StandInCase> {};

IJXVideoStream* OpenReader(const std::string& path) {
  IJXVideoImportPlugIn* module = CreateDllAviReader();
  if (!module) return nullptr;
  IJXVideoStream* stream = nullptr;
  module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
  module->Release();
  if (stream && stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0) != S_OK) {
    stream->Release();
    stream = nullptr;
  }
  return stream;
}

std::vector<uint8_t> Picture(IJXVideoStream* stream, int64_t n) {
  IJXVideoFrame* frame = nullptr;
  if (stream->GetFrame(JX_SEEK_FRAME, n, &MEDIASUBTYPE_RGB24, 0, &frame) != S_OK || !frame) return {};
  LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(dib + 1);
  std::vector<uint8_t> out(bits, bits + dib->biSizeImage);
  frame->Release();
  return out;
}

TEST_P(ReferenceStandIns, EveryFrameScrubbedToIsTheFullDecodesPicture) {
  const StandInCase& c = GetParam();
  const std::string path = readerfix::FfmpegFixture(c.name, Arguments(c));
  ASSERT_FALSE(path.empty()) << "ffmpeg could not write " << c.name;

  IJXVideoStream* sequential = OpenReader(path);
  ASSERT_NE(sequential, nullptr);
  LONGLONG count = 0;
  ASSERT_EQ(sequential->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_FRAMES, &count), S_OK);
  ASSERT_GE(count, 150);
  std::vector<std::vector<uint8_t>> reference;
  for (int64_t n = 0; n < count; ++n) {
    reference.push_back(Picture(sequential, n));
    ASSERT_FALSE(reference.back().empty()) << c.name << " frame " << n;
  }
  sequential->Release();
  // The pattern moves each frame: a neighbour's picture would be seen.
  for (int64_t n = 1; n < count; ++n) ASSERT_NE(reference[n], reference[n - 1]) << c.name << " frame " << n;

  // Jumps only, as a scrubbing pointer makes them: every frame of one group
  // of pictures and the last of each group, then random ones.
  std::vector<int64_t> order;
  for (int64_t n = 50; n < 75; ++n) {
    order.push_back(count - 1 - n);
    order.push_back(n);
  }
  for (int64_t k = 24; k < count; k += 25) {
    order.push_back(0);
    order.push_back(k);
  }
  std::mt19937 random(5656);
  std::uniform_int_distribution<int64_t> pick(0, count - 1);
  while (order.size() < 260) order.push_back(pick(random));

  const int64_t before = FfmpegVideoStandInsDecoded();
  IJXVideoStream* scrub = OpenReader(path);
  ASSERT_NE(scrub, nullptr);
  for (size_t i = 0; i < order.size(); ++i) {
    const int64_t n = order[i];
    EXPECT_TRUE(Picture(scrub, n) == reference[static_cast<size_t>(n)])
        << c.name << " frame " << n << ", fetch " << i << " after frame " << (i ? order[i - 1] : -1);
  }
  scrub->Release();
  const int64_t standIns = FfmpegVideoStandInsDecoded() - before;
  if (c.standIns == Expect::Some) EXPECT_GT(standIns, 0) << c.name;
  if (c.standIns == Expect::None) EXPECT_EQ(standIns, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, ReferenceStandIns, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StandInCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// The first group of pictures of a stream (its packets in decoding order)
// and its decoder configuration record.
struct Span {
  std::vector<uint8_t> record;
  std::vector<std::vector<uint8_t>> packets;
  std::vector<int64_t> pts;
};

Span FirstPackets(const std::string& path, size_t count) {
  Span span;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return span;
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) {
      const AVCodecParameters* par = format->streams[video]->codecpar;
      span.record.assign(par->extradata, par->extradata + par->extradata_size);
      AVPacket* packet = av_packet_alloc();
      while (span.packets.size() < count && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
          span.packets.emplace_back(packet->data, packet->data + packet->size);
          span.pts.push_back(packet->pts);
        }
        av_packet_unref(packet);
      }
      av_packet_free(&packet);
    }
  }
  avformat_close_input(&format);
  return span;
}

std::vector<H264PacketView> Views(const Span& span, const std::vector<std::vector<uint8_t>>& packets) {
  std::vector<H264PacketView> views;
  for (size_t i = 0; i < packets.size(); ++i)
    views.push_back({packets[i].data(), static_cast<int>(packets[i].size()), span.pts[i]});
  return views;
}

// Packets damaged anywhere (bytes changed, cut short) are read only within
// their bytes: the span then stands in for nothing or for what its headers
// still tell, never reads past a packet.
TEST(H264ReferenceUse, DamagedPacketsAreReadOnlyWithinTheirBytes) {
  const std::string path = readerfix::FfmpegFixture(kCases[0].name, Arguments(kCases[0]));
  ASSERT_FALSE(path.empty());
  const Span span = FirstPackets(path, 20);
  ASSERT_EQ(span.packets.size(), 20u);
  CH264ReferenceUse use;
  ASSERT_TRUE(use.Open(span.record.data(), static_cast<int>(span.record.size())));
  // Undamaged, the span up to its last picture stands in for some.
  const std::vector<bool> whole = use.Unused(Views(span, span.packets), span.pts.back());
  EXPECT_NE(std::find(whole.begin(), whole.end(), true), whole.end());

  std::mt19937 random(56);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::vector<uint8_t>> packets = span.packets;
    std::vector<uint8_t>& hit = packets[random() % packets.size()];
    if (round % 3 == 0) {
      hit.resize(random() % (hit.size() + 1));
      hit.shrink_to_fit();
    } else {
      for (int k = 0; k < 4 && !hit.empty(); ++k) hit[random() % std::min<size_t>(hit.size(), 64)] = uint8_t(random());
    }
    const std::vector<H264PacketView> views = Views(span, packets);
    const std::vector<bool> unused = use.Unused(views, span.pts.back());
    ASSERT_EQ(unused.size(), packets.size());
    for (size_t i = 0; i < unused.size(); ++i) {
      std::vector<uint8_t> out;
      if (unused[i]) EXPECT_TRUE(use.StandIn(i, views[i], &out));
    }
  }
  // A record that is no configuration record, or is cut short.
  CH264ReferenceUse other;
  EXPECT_FALSE(other.Open(span.record.data(), 5));
  std::vector<uint8_t> annexB = {0, 0, 0, 1, 0x67, 0x64, 0, 0x1f};
  EXPECT_FALSE(other.Open(annexB.data(), static_cast<int>(annexB.size())));
  EXPECT_EQ(other.Unused(Views(span, span.packets), span.pts.back()), std::vector<bool>(span.packets.size(), false));
}

}  // namespace
