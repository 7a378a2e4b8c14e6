// The HDV preview decoder between a source that hands it an HDV tape's
// transport stream in pieces and two sinks: every picture it gives is one of
// the tape's (against ffmpeg's, at half of 1280 x 720), however the pieces
// are cut, and a jump in the tape (a seek while it plays) shows no picture
// made of two places; its sound comes as 48 kHz stereo PCM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "capture/filters/MpegDecoders.h"
#include "formats/support/FfmpegTool.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

JX_DEFINE_GUID(CLSID_HdvTestSource, 0x3C1D2E80, 0x5A4B, 0x4F10, 0x8E, 0x21, 0x6B, 0x0A, 0x44, 0x19, 0x72, 0x01);
JX_DEFINE_GUID(CLSID_HdvTestSink, 0x3C1D2E81, 0x5A4B, 0x4F10, 0x8E, 0x21, 0x6B, 0x0A, 0x44, 0x19, 0x72, 0x01);

constexpr int kWidth = 640, kHeight = 360;
constexpr size_t kPicture = static_cast<size_t>(kWidth) * kHeight * 3;
constexpr size_t kPiece = 188 * 64;

class CTapeSource : public CJxBaseFilter {
 public:
  CTapeSource() : CJxBaseFilter(CLSID_HdvTestSource) {
    out_ = AddPin(PINDIR_OUTPUT, u"Out");
    out_->AddMediaType(JxMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT));
  }
  void Send(const uint8_t* bytes, size_t size) {
    JxComPtr<IMediaSample> sample;
    sample.Attach(new CJxMediaSample(static_cast<LONG>(size)));
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::memcpy(data, bytes, size);
    sample->SetActualDataLength(static_cast<LONG>(size));
    out_->Deliver(sample.Get());
  }

 private:
  CJxPin* out_ = nullptr;
};

// Keeps what arrives: pictures (turned top-down) or sound bytes.
class CKeepSink : public CJxBaseFilter {
 public:
  explicit CKeepSink(const GUID& major) : CJxBaseFilter(CLSID_HdvTestSink), major_(major) {
    AddPin(PINDIR_INPUT, u"In");
  }
  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) override { return type.majortype == major_; }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const size_t size = static_cast<size_t>(sample->GetActualDataLength());
    if (major_ != MEDIATYPE_Video) {
      sound.insert(sound.end(), data, data + size);
      return S_OK;
    }
    if (size != kPicture) return S_OK;
    std::vector<uint8_t> rows(kPicture);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&rows[static_cast<size_t>(y) * kWidth * 3], data + static_cast<size_t>(kHeight - 1 - y) * kWidth * 3,
                  kWidth * 3);
    pictures.push_back(std::move(rows));
    return S_OK;
  }
  std::vector<std::vector<uint8_t>> pictures;
  std::vector<uint8_t> sound;

 private:
  GUID major_;
};

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return out;
}

// The likeness (PSNR) of the picture to the tape's frame nearest it: the
// frame found on every 61st byte, the likeness measured on all.
double BestMatch(const std::vector<uint8_t>& picture, const std::vector<uint8_t>& frames) {
  size_t nearest = 0;
  double least = -1;
  for (size_t at = 0; at + picture.size() <= frames.size(); at += picture.size()) {
    double sum = 0;
    for (size_t i = 0; i < picture.size(); i += 61) {
      const double d = static_cast<double>(picture[i]) - frames[at + i];
      sum += d * d;
    }
    if (least < 0 || sum < least) least = sum, nearest = at;
  }
  return least < 0 ? 0 : readerfix::Psnr(picture.data(), frames.data() + nearest, picture.size());
}

class HdvPreviewDecoder : public testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    JxRegisterMpegDecoderClasses();
    tape_ = readerfix::FfmpegFixture(
        "hdv-decoder-tape.m2t",
        {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=48000", "-t", "4", "-c:v", "mpeg2video", "-g", "12", "-b:v", "4M", "-c:a",
         "mp2", "-ac", "2", "-f", "mpegts"});
    const std::string frames = readerfix::FfmpegFixture(
        "hdv-decoder-tape.bgr", {"-i", tape_, "-vf", "scale=640:360", "-pix_fmt", "bgr24", "-f", "rawvideo"});
    frames_ = ReadBytes(frames);
    stream_ = ReadBytes(tape_);
    ASSERT_EQ(frames_.size(), 100 * kPicture);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph_.ReceiveVoid()),
              S_OK);
    source_ = new CTapeSource;
    pictures_ = new CKeepSink(MEDIATYPE_Video);
    sound_ = new CKeepSink(MEDIATYPE_Audio);
    ASSERT_EQ(graph_->AddFilter(source_, u"Tape"), S_OK);
    ASSERT_EQ(CreateAndAddFilter(graph_.Get(), CLSID_JxHdvPreviewDecoder, decoder_.Receive(), u"HDV Decoder"), S_OK);
    ASSERT_EQ(graph_->AddFilter(pictures_, u"Pictures"), S_OK);
    ASSERT_EQ(graph_->AddFilter(sound_, u"Sound"), S_OK);
    ASSERT_EQ(ConnectFilters(graph_.Get(), source_, decoder_.Get(), nullptr, TRUE), S_OK);
    ASSERT_EQ(ConnectFilters(graph_.Get(), decoder_.Get(), pictures_, nullptr, TRUE), S_OK);
    ASSERT_EQ(ConnectFilters(graph_.Get(), decoder_.Get(), sound_, nullptr, TRUE), S_OK);
    ASSERT_EQ(graph_.QueryInterface(IID_IMediaControl, &control_), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
  }
  void TearDown() override {
    if (control_) control_->Stop();
    control_.Release();
    decoder_.Release();
    graph_.Release();
    for (CJxBaseFilter* filter : {static_cast<CJxBaseFilter*>(source_), static_cast<CJxBaseFilter*>(pictures_),
                                  static_cast<CJxBaseFilter*>(sound_)})
      if (filter) filter->Release();
    CoUninitialize();
  }
  // Each picture given is one of the tape's.
  void ExpectTapePictures(size_t atLeast) {
    EXPECT_GE(pictures_->pictures.size(), atLeast);
    for (size_t i = 0; i < pictures_->pictures.size(); ++i)
      EXPECT_GT(BestMatch(pictures_->pictures[i], frames_), 25.0) << "picture " << i;
  }
  std::string tape_;
  std::vector<uint8_t> frames_, stream_;
  JxComPtr<IGraphBuilder> graph_;
  JxComPtr<IMediaControl> control_;
  JxComPtr<IBaseFilter> decoder_;
  CTapeSource* source_ = nullptr;
  CKeepSink* pictures_ = nullptr;
  CKeepSink* sound_ = nullptr;
};

TEST_F(HdvPreviewDecoder, ThePiecesOfTheTapeGiveItsPicturesAndItsSound) {
  for (size_t at = 0; at + kPiece <= stream_.size(); at += kPiece) source_->Send(&stream_[at], kPiece);
  // All but the few the decoder still holds at the end.
  ExpectTapePictures(95);
  // Four seconds of 48 kHz stereo, but the last frames held back.
  EXPECT_GT(sound_->sound.size(), 48000u * 4 * 7 / 2);
  EXPECT_LE(sound_->sound.size(), 48000u * 4 * 4);
}

TEST_F(HdvPreviewDecoder, PiecesCutAcrossPacketsGiveTheSamePictures) {
  for (size_t at = 0; at < stream_.size(); at += 1000)
    source_->Send(&stream_[at], std::min<size_t>(1000, stream_.size() - at));
  ExpectTapePictures(95);
}

TEST_F(HdvPreviewDecoder, AJumpInTheTapeShowsNoPictureMadeOfTwoPlaces) {
  // A second and a half, then on from the middle of the third second, as a
  // seek while the tape plays gives.
  const size_t pieces = stream_.size() / kPiece;
  for (size_t p = 0; p < pieces * 3 / 8; ++p) source_->Send(&stream_[p * kPiece], kPiece);
  for (size_t p = pieces * 5 / 8 + 3; p < pieces; ++p) source_->Send(&stream_[p * kPiece], kPiece);
  ExpectTapePictures(50);
}

}  // namespace
