/*
 * Writes a small JXV clip with the export writer and reads it back through the stream object, its
 * audio reader and the import controller. The object from JxCreateJpegVideoStream is asked for an
 * interface and then released, since that interface holds its own reference. Frames are read
 * between Open with BeginFrameRead and EndFrameRead with Close; before a successful Open and after
 * Close the calls answer VFW_E_WRONG_STATE. Pictures and samples carry known values, so a wrong
 * position shows up as wrong content.
 */
#include "formats/import/ImportController.h"
#include "formats/jxv/JXVFileReader.h"
#include "formats/jxv/JpegVideoStream.h"
#include "formats/jxv/JxvTestFrames.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace jxvtest;

namespace jxv_stream_test {

const int kW = 64, kH = 48;

// Four pictures at 25 frames per second, each with 1920 sample frames.
std::string WriteStreamClip(const std::filesystem::path& dir) {
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  const std::string path = (dir / "stream.jxv").string();
  auto first = MakeFrame(kW, kH, 0);
  WAVEFORMATEX pcm = StereoPcm();
  EXPECT_EQ(S_OK, w->InitWriter(path.c_str(), Header(first), 4, &pcm, 0));
  std::vector<int16_t> silence(1920 * 2, 0);
  for (int i = 0; i < 4; ++i) {
    // Despite its name the buffer holds a ramp that runs on from picture to picture: 1920 stereo
    // sample frames are 3840 values, so picture 1 starts at 3840. The last value, 15359, still
    // fits in 16 bits.
    for (size_t k = 0; k < silence.size(); ++k) silence[k] = static_cast<int16_t>(i * 3840 + k);
    auto f = MakeFrame(kW, kH, i);
    DWORD written = 0;
    EXPECT_EQ(S_OK, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, Header(f), &written, 0));
    // At 48000 Hz and 25 pictures per second, 1920 sample frames last exactly one picture, so
    // sound and picture stay in step.
    EXPECT_EQ(S_OK, w->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, i * 1920, silence.data(), 1920, &written, 0));
  }
  EXPECT_EQ(S_OK, w->EndWriting());
  return path;
}

// Releases the stream even when a failed ASSERT leaves the test early.
struct StreamHolder {
  IJXVideoStream* s = nullptr;
  ~StreamHolder() {
    if (s) s->Release();
  }
};

TEST(JpegVideoStreamTest, ReadsInformationTimesAndFramesOfTheFile) {
  const std::string path = WriteStreamClip(jxtest::ScratchDir());
  StreamHolder h;
  IUnknown* object = JxCreateJpegVideoStream();
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(S_OK, object->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&h.s)));
  object->Release();
  ASSERT_EQ(S_OK, h.s->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0));
  ASSERT_EQ(S_OK, h.s->BeginFrameRead(2, 0, 0));

  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  ASSERT_EQ(S_OK, h.s->GetStreamInfo(&info));
  EXPECT_EQ(VIDS_KIND_JXV, info.vsi_Kind);
  EXPECT_EQ(kW, info.vsi_Frame.right);
  EXPECT_EQ(kH, info.vsi_Frame.bottom);
  EXPECT_DOUBLE_EQ(25.0, info.vsi_FrameRate);
  EXPECT_EQ(48000u, info.vsi_AudioSampleRate);
  EXPECT_TRUE(info.vsi_Mask & VSI_AUDIO);

  LONGLONG ms = -1;
  ASSERT_EQ(S_OK, h.s->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &ms));
  // Four pictures of 40 ms each.
  EXPECT_EQ(160, ms);
  ASSERT_EQ(S_OK, h.s->GetTimeInfo(JX_TIME_START, JX_UNIT_MS, &ms));
  EXPECT_EQ(0, ms);

  // The frame at 85 ms is the third picture, as the file reader decodes it.
  IJXVideoFrame* frame = nullptr;
  // 85 / 40 gives picture 2, counted from 0, and its time is the start of that picture, 80 ms, not
  // the time asked for.
  ASSERT_EQ(S_OK, h.s->GetFrame(JX_SEEK_MS, 85, nullptr, 0, &frame));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(80, dynamic_cast<CVideoFrame&>(*frame).GetFrameTime());
  LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(kW, dib->biWidth);
  EXPECT_EQ(24, dib->biBitCount);
  CJXVFileReader reader;
  ASSERT_EQ(S_OK, reader.Open(path.c_str()));
  std::vector<BYTE> expected(dib->biSizeImage);
  BITMAPINFOHEADER eh{};
  ASSERT_EQ(S_OK, reader.ReadVideoFrame(2, &eh, expected.data(), static_cast<DWORD>(expected.size())));
  // The pixels follow the header directly, as a 24-bit picture here has no colour table. The
  // reader's own decoding is the reference.
  EXPECT_EQ(0, std::memcmp(expected.data(), reinterpret_cast<BYTE*>(dib) + dib->biSize, expected.size()));
  frame->Release();

  // YUY2 for the engine, through the colour format switch.
  IJXColorFormatSupport* colour = nullptr;
  ASSERT_EQ(S_OK, h.s->QueryInterface(IID_IJXColorFormatSupport, reinterpret_cast<void**>(&colour)));
  EXPECT_EQ(S_OK, colour->SetColorFormat(MEDIASUBTYPE_YUY2));
  colour->Release();
  // No format is passed, so the frame comes in the one set last: RGB24 from Open before, YUY2 now.
  ASSERT_EQ(S_OK, h.s->GetFrame(JX_SEEK_FRAME, 3, nullptr, 0, &frame));
  EXPECT_EQ(JX_FOURCC_YUY2, frame->GetColorLpbi()->biCompression);
  frame->Release();

  // Past the end, and with an unsupported row pitch.
  EXPECT_EQ(VFW_E_NOT_FOUND, h.s->GetFrame(JX_SEEK_FRAME, 4, nullptr, 0, &frame));
  EXPECT_EQ(nullptr, frame);
  // A row of 64 pixels at 24 bits needs 192 bytes, far more than a pitch of 7.
  EXPECT_EQ(E_INVALIDARG, h.s->GetFrame(JX_SEEK_FRAME, 0, &MEDIASUBTYPE_RGB24, 7, &frame));
  EXPECT_EQ(S_OK, h.s->EndFrameRead());
  EXPECT_EQ(S_OK, h.s->Close());
  EXPECT_EQ(VFW_E_WRONG_STATE, h.s->GetStreamInfo(&info));
}

TEST(JpegVideoStreamTest, RefusesWhatIsNotAJxvFile) {
  const auto dir = jxtest::ScratchDir();
  const std::string bad = (dir / "bad.jxv").string();
  std::ofstream(bad, std::ios::binary) << "JXRIFF64 but nothing more";
  StreamHolder h;
  IUnknown* object = JxCreateJpegVideoStream();
  ASSERT_EQ(S_OK, object->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&h.s)));
  object->Release();
  // Any failure code will do for a damaged or missing file. What matters is that the object stays
  // closed, which BeginFrameRead confirms.
  EXPECT_NE(S_OK, h.s->Open(bad.c_str(), nullptr, 0));
  EXPECT_NE(S_OK, h.s->Open((dir / "missing.jxv").string().c_str(), nullptr, 0));
  EXPECT_EQ(VFW_E_WRONG_STATE, h.s->BeginFrameRead(2, 0, 0));
}

TEST(JpegVideoStreamTest, GivesTheFilesSoundThroughTheAudioReader) {
  const std::string path = WriteStreamClip(jxtest::ScratchDir());
  IJXVovorAudioReader* audio = nullptr;
  IUnknown* object = JxCreateJpegVideoStream();
  ASSERT_EQ(S_OK, object->QueryInterface(IID_IJXVovorAudioReader, reinterpret_cast<void**>(&audio)));
  object->Release();
  ASSERT_EQ(S_OK, audio->Open(path.c_str(), 0, 0, nullptr));
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  ASSERT_EQ(S_OK, audio->GetAudioInfo(&info));
  EXPECT_EQ(48000u, info.dwSampleRate);
  EXPECT_EQ(2u, info.dwChannels);
  EXPECT_EQ(4 * 1920, LONGLONG{info.llLength});
  // Sample value k of the whole sound is k (as 16 bits); the end reads as silence.
  int16_t buffer[8];
  // Starts one sample frame before the second picture's sound, so the read crosses two written
  // buffers. The 16 bytes hold 4 stereo sample frames, values 3838 to 3845.
  ASSERT_EQ(S_OK, audio->GetAudioBuffer(1919, buffer, sizeof buffer, nullptr));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(static_cast<int16_t>(1919 * 2 + k), buffer[k]);
  DWORD got = 0;
  // Only the last sample frame, 7679, is left: 4 bytes of sound, then silence from buffer[2] on.
  // S_FALSE marks the short read.
  EXPECT_EQ(S_FALSE, audio->GetAudioBuffer(4 * 1920 - 1, buffer, sizeof buffer, &got));
  EXPECT_EQ(4u, got);
  EXPECT_EQ(0, buffer[2]);
  audio->Release();
}

// The import controller takes JXV files with the JXV module, and still gives
// the general video module for other video files of the same type code.
TEST(JpegVideoStreamTest, ImportControllerChoosesTheJxvModule) {
  const std::string path = WriteStreamClip(jxtest::ScratchDir());
  iFileImportController* controller = CreateImportController();
  ASSERT_NE(controller, nullptr);
  GUID module{};
  EXPECT_EQ(JX_TYPE_VIDEO, controller->FindModuleForFile(path.c_str(), &module, 0));
  // The type code is shared with other video files, so the class id is what tells the modules
  // apart.
  EXPECT_TRUE(module == CLSID_JpegVideoStream);
  IJXVideoImportPlugIn* plugIn = nullptr;
  ASSERT_EQ(S_OK, controller->CreateReaderForFile(path.c_str(), JX_TYPE_VIDEO, IID_IJXVideoImportPlugIn,
                                                  reinterpret_cast<void**>(&plugIn)));
  JXPlugInInfo info{};
  ASSERT_EQ(S_OK, plugIn->GetPlugInInfo(&info));
  EXPECT_TRUE(info.clsid == CLSID_JpegVideoStream);
  // Given back before the controller that created it is destroyed.
  plugIn->Release();
  EXPECT_NE(std::string::npos, controller->GetExtensionFilter(JX_MODULE_VIDEO, 0).find("*.jxv"));
  DestroyImportController();
}

}  // namespace jxv_stream_test
