/*
 * Drives the JXV writer directly and checks its return codes, counters and settings, and in places
 * the file on disk. A file is opened with InitWriter, fed with WriteVideoFrame and closed with
 * EndWriting; outside that span a write fails. The timing tests go through TimedWriter, which sets
 * the writer's clock by hand, so frames are left out or repeated by exact arithmetic and not by
 * the speed of the machine. The remaining tests cover the interfaces, the settings record, the
 * status block and the list of written files.
 */
#include "formats/jxv/JXVFileReader.h"
#include "formats/jxv/JpegVideoExport.h"
#include "formats/jxv/JxvTestFrames.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace jxvtest;

namespace jpeg_video_export_test {

const int kW = 32, kH = 16;

// An opened writer without sound whose clock stands still until At moves it. The same picture is
// delivered each time, because these tests look at the number of frames and not at their content.
struct TimedWriter {
  Held<ClockedJpegVideoExport> w{new ClockedJpegVideoExport};
  std::vector<BYTE> frame = MakeFrame(kW, kH, 1);
  std::string path;

  explicit TimedWriter(const std::filesystem::path& dir) {
    path = (dir / "timed.jxv").string();
    EXPECT_EQ(S_OK, w->InitWriter(path.c_str(), Header(frame), 0, nullptr, 0));
  }
  // Delivers a frame at the time and answers how many frames the file holds.
  LONGLONG At(double seconds) {
    // Times count from 1000 s on the fake clock, so a test that sets now itself has to add the
    // same 1000.
    w->now = 1000.0 + seconds;
    // A frame left out by the timing still answers S_OK; only the frame count shows the
    // difference.
    EXPECT_EQ(S_OK, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, 0, Header(frame), nullptr, 0));
    return w->GetFileInfo()->NumVideoFrames();
  }
};

TEST(JpegVideoExportTest, FrameTimingLeavesOutAndRepeatsFramesToStayInTime) {
  auto dir = jxtest::ScratchDir();
  TimedWriter t(dir);
  t.w->m_llFramesLeftOut = 9;  // reset by the timing
  t.w->SetFrameTiming(JXV_TIMING_REPEAT_FRAMES, 10.0);
  EXPECT_EQ(0, t.w->m_llFramesLeftOut);
  EXPECT_EQ(1, t.At(0.00));
  EXPECT_EQ(2, t.At(0.01));  // one frame ahead is tolerated
  EXPECT_EQ(2, t.At(0.02));  // two ahead: left out
  EXPECT_EQ(1, t.w->m_llFramesLeftOut);
  // At 10 frames per second, frames fall due at 0.0, 0.1 and so on to 0.5, six in all by 0.55. The
  // file holds 2, the delivered frame makes 3, and 3 repeats bring it to 6.
  EXPECT_EQ(6, t.At(0.55));  // due: 6 frames; 3 repeated to catch up
  EXPECT_EQ(3, t.w->m_llFramesRepeated);
  t.w->now = 1002.0;
  t.w->StopTiming();
  // The rate is measured, not the 10.0 that was set: 6 frames from 1000.0 to 1002.0 give 3 per
  // second.
  EXPECT_DOUBLE_EQ(6 / 2.0, t.w->GetTimedFrameRate());
  EXPECT_EQ(7, t.At(5.0));  // timing stopped: every frame is written once

  // Without the repeat flag a late source is not caught up.
  TimedWriter u(jxtest::ScratchDir("second"));
  u.w->SetFrameTiming(0, 10.0);
  EXPECT_EQ(1, u.At(0.0));
  // By 1.0 s eleven frames are due, yet just the delivered one is added.
  EXPECT_EQ(2, u.At(1.0));
  EXPECT_EQ(0, u.w->m_llFramesRepeated);
  u.w->SetRateCorrectionFlags(1);
  EXPECT_EQ(1u, u.w->GetRateCorrectionFlags());
}

TEST(JpegVideoExportTest, FramesToInsertGoBeforeTheFirstFrame) {
  auto dir = jxtest::ScratchDir();
  TimedWriter t(dir);
  t.w->m_nFramesToInsert = 4;
  // Four inserted frames and the delivered one make 5. The counter drops to 0, so the next call
  // adds a single frame.
  EXPECT_EQ(5, t.At(0));
  EXPECT_EQ(0, t.w->m_nFramesToInsert);
  EXPECT_EQ(6, t.At(0));

  // With timing, inserted frames do not make the next ones look early.
  TimedWriter u(jxtest::ScratchDir("timed"));
  u.w->SetFrameTiming(0, 10.0);
  u.w->m_nFramesToInsert = 3;
  EXPECT_EQ(4, u.At(0.0));
  // Two frames are due by 0.1 s and the file already holds 4. If the 3 inserted ones counted, this
  // frame would be far ahead and left out.
  EXPECT_EQ(5, u.At(0.1));
  EXPECT_EQ(0, u.w->m_llFramesLeftOut);
}

TEST(JpegVideoExportTest, DiskUseAndEventCountResetByReading) {
  auto dir = jxtest::ScratchDir();
  TimedWriter t(dir);
  EXPECT_EQ(0, t.w->TakeAveragedValue());
  t.w->SetFrameTiming(0, 25.0);
  t.At(0);
  // 0.04 s is exactly one frame at 25 per second, so this frame is on time.
  t.At(0.04);
  // The fake clock does not move while a frame is written: no load.
  EXPECT_EQ(0, t.w->TakeAveragedValue());
  EXPECT_EQ(2, t.w->TakeEventCount());
  EXPECT_EQ(0, t.w->TakeEventCount());
}

TEST(JpegVideoExportTest, SampleRateIsRewrittenInTheOpenFile) {
  auto dir = jxtest::ScratchDir();
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  auto f = MakeFrame(kW, kH, 0);
  WAVEFORMATEX pcm = StereoPcm(48000);
  std::string path = (dir / "rate.jxv").string();
  ASSERT_EQ(S_OK, w->InitWriter(path.c_str(), Header(f), 0, &pcm, 0));
  ASSERT_EQ(S_OK, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, 0, Header(f), nullptr, 0));
  w->SetAndRewriteSampleRate(47993);
  CJXVFileReader live;
  // Opened before EndWriting, so the new rate must already be in the file and not just in the
  // writer's memory. The byte rate follows it: 47993 * 4 = 191972 for 16-bit stereo.
  ASSERT_EQ(S_OK, live.Open(path.c_str()));
  EXPECT_EQ(47993u, live.GetFileInfo().GetSettings().js_AudioSampleRate);
  EXPECT_EQ(47993u * 4, live.GetFileInfo().GetSettings().js_AudioBytesPerSec);
  ASSERT_EQ(S_OK, w->EndWriting());
}

TEST(JpegVideoExportTest, AnswersItsInterfacesAndExportInformation) {
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  const IID* iids[] = {&IID_IUnknown, &IID_IJXVideoExport, &IID_IJXStatus, &IID_IJXExportSettings,
                       &IID_IJXExportFileSplitter};
  for (const IID* iid : iids) {
    IUnknown* p = nullptr;
    ASSERT_EQ(S_OK, w->QueryInterface(*iid, reinterpret_cast<void**>(&p)));
    // A successful QueryInterface adds a reference, which has to be given back for each interface.
    p->Release();
  }
  // Starts as a non-null value to show that a refused QueryInterface clears the pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, w->QueryInterface(IID_IClassFactory, &none));
  EXPECT_EQ(nullptr, none);

  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  // The mask works both ways: it names the fields wanted and comes back with those filled in. With
  // every bit set, VSI_AUDIO is still missing below until Configure has given a sound format.
  info.vsi_Mask = 0xFFFFFFFFu;
  ASSERT_EQ(S_OK, w->GetExportInfo(&info, 0));
  EXPECT_EQ(JXV_EXPORT_KIND, info.vsi_Kind);
  EXPECT_EQ(720, info.vsi_Frame.right);
  EXPECT_EQ(576, info.vsi_Frame.bottom);
  EXPECT_EQ(25.0, info.vsi_FrameRate);
  EXPECT_STREQ("jxv", info.vsi_Extension);
  EXPECT_EQ(0u, info.vsi_Mask & VSI_AUDIO);  // no sound format yet
  WAVEFORMATEX pcm = StereoPcm(44100);
  ASSERT_EQ(S_OK, w->Configure(&pcm, sizeof pcm, 1, 0, nullptr));
  info.vsi_Mask = VSI_AUDIO | VSI_EXTENSION;
  ASSERT_EQ(S_OK, w->GetExportInfo(&info, 0));
  EXPECT_EQ(VSI_AUDIO | VSI_EXTENSION, info.vsi_Mask);
  EXPECT_EQ(44100u, info.vsi_AudioSampleRate);
  info.vsi_Size = 600;
  EXPECT_EQ(E_INVALIDARG, w->GetExportInfo(&info, 0));
  WAVEFORMATEX adpcm = pcm;
  // Only the format tag differs from the PCM format accepted above.
  adpcm.wFormatTag = 2;
  EXPECT_EQ(E_INVALIDARG, w->SetAudioFormat(&adpcm, 0));
}

TEST(JpegVideoExportTest, SettingsThroughDoWithSettingsAndTheStatusBlock) {
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  ExportSettingsRecord r{};
  r.esr_Size = kExportSettingsRecordSize;
  r.esr_Width = 640;
  r.esr_Height = 480;
  r.esr_FrameRate = 29.97;
  // The ESK_ bits choose the fields and the ESO_ bit the action. esr_Answered returns the field
  // bits alone.
  EXPECT_EQ(S_OK, w->DoWithSettings(&r, ESK_SIZE | ESK_FRAMERATE | ESO_SET));
  EXPECT_EQ(ESK_SIZE | ESK_FRAMERATE, r.esr_Answered);
  EXPECT_EQ(640, w->GetSettings()->js_Width);
  EXPECT_EQ(29.97, w->GetSettings()->js_FrameRate);

  r.esr_FrameRate = 500;
  // One value out of range, three outcomes: a query answers S_FALSE, a set is refused, and a
  // correction succeeds and writes the nearest limit, 100, into the record.
  EXPECT_EQ(S_FALSE, w->DoWithSettings(&r, ESK_FRAMERATE | ESO_QUERY));
  EXPECT_EQ(E_INVALIDARG, w->DoWithSettings(&r, ESK_FRAMERATE | ESO_SET));
  EXPECT_EQ(S_OK, w->DoWithSettings(&r, ESK_FRAMERATE | ESO_CORRECT));
  EXPECT_EQ(100.0, r.esr_FrameRate);
  r.esr_AspectRatio = 0;
  EXPECT_EQ(S_OK, w->DoWithSettings(&r, ESK_ASPECT | ESO_READ));
  EXPECT_DOUBLE_EQ(4.0 / 3.0, r.esr_AspectRatio);
  EXPECT_EQ(S_OK, w->DoWithSettings(&r, ESK_CAPABILITIES | ESO_QUERY));
  EXPECT_EQ(S_FALSE, w->DoWithSettings(&r, ESK_NORM | ESO_READ));
  r.esr_Size = 60;
  EXPECT_EQ(E_INVALIDARG, w->DoWithSettings(&r, ESK_SIZE | ESO_READ));

  // The status block is the 136-byte settings record, stored and taken back.
  DWORD size[2] = {0, 0};
  // Without a block the call just reports the size needed; the second call fills the block.
  ASSERT_EQ(S_OK, w->GetStatusData(nullptr, size, 0));
  EXPECT_EQ(kJxvSettingsRecordSize, size[0]);
  BYTE block[kJxvSettingsRecordSize];
  ASSERT_EQ(S_OK, w->GetStatusData(block, size, 0));
  Held<CJpegVideoExport> other(new CJpegVideoExport);
  ASSERT_EQ(S_OK, other->SetStatusData(block, sizeof block, 0, 0));
  EXPECT_EQ(640, other->GetSettings()->js_Width);
  EXPECT_EQ(29.97, other->GetSettings()->js_FrameRate);
  // This is the low byte of the width: 640 is 0x0280, so the width becomes 0x0283 = 643.
  block[8] = 3;  // odd width
  EXPECT_EQ(E_INVALIDARG, other->SetStatusData(block, sizeof block, 0, 0));
  EXPECT_EQ(E_INVALIDARG, other->SetStatusData(block, 100, 0, 0));
  // Without a block, this call puts the default settings back, hence the width of 720.
  ASSERT_EQ(S_OK, other->SetStatusData(nullptr, 0, 0, 0x100000));
  EXPECT_EQ(720, other->GetSettings()->js_Width);
}

TEST(JpegVideoExportTest, AnalysisPassesAndBadInputWriteNothing) {
  auto dir = jxtest::ScratchDir();
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  auto f = MakeFrame(kW, kH, 0);
  std::string path = (dir / "a.jxv").string();
  ASSERT_EQ(S_OK, w->InitWriter(path.c_str(), Header(f), 0, nullptr, EXPORT_OPTION_VIDEO_ANALYSIS));
  // The analysis option goes to both calls; they succeed, but no file appears.
  EXPECT_EQ(S_OK, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, 0, Header(f), nullptr, EXPORT_OPTION_VIDEO_ANALYSIS));
  EXPECT_EQ(S_OK, w->EndWriting());
  EXPECT_FALSE(std::filesystem::exists(path));

  auto odd = MakeFrame(kW + 1, kH, 0);
  EXPECT_EQ(E_INVALIDARG, w->InitWriter(path.c_str(), Header(odd), 0, nullptr, 0));
  EXPECT_EQ(E_POINTER, w->InitWriter(nullptr, Header(f), 0, nullptr, 0));
  // EndWriting closed the writer and both later InitWriter calls were refused, so there is nothing
  // to write to.
  EXPECT_EQ(E_FAIL, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, 0, Header(f), nullptr, 0));
  EXPECT_TRUE(FAILED(w->InitWriter((dir / "no/such/folder/a.jxv").string().c_str(), Header(f), 0, nullptr, 0)));
  EXPECT_EQ(E_FAIL, w->SplitFile());
}

TEST(ExportFileSplitterTest, KeepsTheListOfWrittenFiles) {
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  CExportFileSplitter* s = w.p;
  ULONGLONG limit = 0;
  ASSERT_EQ(S_OK, s->SetMaxFileSize(0x10, 0x2, 0));
  ASSERT_EQ(S_OK, s->QueryMaxFileSize(&limit));
  // The limit comes as a low and a high half: 2 * 2^32 + 0x10.
  EXPECT_EQ(0x200000010ull, limit);
  EXPECT_EQ(E_POINTER, s->QueryMaxFileSize(nullptr));
  EXPECT_EQ(E_POINTER, s->AddFile(nullptr, nullptr));
  EXPECT_EQ(E_INVALIDARG, s->AddFile("", nullptr));
  ULONGLONG value = 77;
  ASSERT_EQ(S_OK, s->AddFile("/tmp/first.jxv", &value));
  LONG count = 0;
  ASSERT_EQ(S_OK, s->GetFileCount(&count));
  EXPECT_EQ(1, count);
  DWORD length = 0;
  ASSERT_EQ(S_OK, s->GetFile(0, nullptr, nullptr, &length));
  // The length includes the closing zero: 14 characters and 1.
  EXPECT_EQ(15u, length);
  char cut[6];
  length = sizeof cut;
  ULONGLONG got = 0;
  ASSERT_EQ(S_OK, s->GetFile(0, &got, cut, &length));
  // A short buffer is no error: 6 bytes take 5 characters and the zero, while the stored value
  // comes back whole.
  EXPECT_STREQ("/tmp/", cut);
  EXPECT_EQ(77u, got);
  EXPECT_EQ(E_INVALIDARG, s->GetFile(1, &got, cut, &length));
  EXPECT_EQ(E_INVALIDARG, s->GetFile(-1, &got, cut, &length));
  ASSERT_EQ(S_OK, s->ClearFiles());
  ASSERT_EQ(S_OK, s->GetFileCount(&count));
  EXPECT_EQ(0, count);
}

}  // namespace jpeg_video_export_test
