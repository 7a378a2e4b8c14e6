// The digital receiver's ring buffer as the TV & Media Center sees it: the
// simulated receiver's multiplex writer fills it with the packets of a real
// transport stream as the recorder's clock goes on; the window waits for it
// to hold enough before it tries its live movie, starts it anew when the
// buffer's reader fell behind, moves it when the reader ran ahead, and shows
// the buffer in its "VCR Status" window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RecorderFixture.h"
#include "core/events/UiMailbox.h"
#include "core/memory/ProgramBase.h"
#include "export/vidx_MPEGMux/DVBRingBuffer.h"
#include "export/vidx_MPEGMux/MPEGMuxExport.h"
#include "model/insert/AddFile.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/NewMovies.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/Deadline.h"
#include "tv/recorder/RecorderInfoWindow.h"
#include "tv/recorder/RecorderLiveBuffer.h"

namespace {

class RecorderLiveBufferTest : public recordertest::RecorderTest {
 protected:
  // The receiver's ring buffer now: its first byte's position and its fill.
  static bool Ring(CRecorder* recorder, uint64_t* base, uint64_t* fill, CDVBRingBuffer** which = nullptr) {
    CDVBRingBuffer* ring = AcquireRecorderRing(RecorderMuxWriter(recorder->Capture()));
    if (!ring) return false;
    *base = ring->Base();
    *fill = ring->Fill();
    if (which) *which = ring;
    ring->Release();
    return true;
  }
};

// The live movie waits until the ring buffer holds the pre-buffer's bytes,
// then opens; a ring buffer the placeholder's reader cannot play leaves no
// movie behind and keeps the receiver's picture.
TEST_F(RecorderLiveBufferTest, TheLiveMovieWaitsUntilTheRingBufferHoldsEnough) {
  UseReceiver(2);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  EXPECT_TRUE(recorder->IsPreBufferMarked());
  EXPECT_FALSE(recorder->MarkPreBuffer()) << "marked once";
  uint64_t base = 0, fill = 0;
  ASSERT_TRUE(Ring(recorder, &base, &fill));
  EXPECT_EQ(0u, base);
  const int32_t projects = SampleBase->sb_ProjektCount;
  uint64_t before = 0;
  int seconds = 0;
  // Below the 500000 bytes nothing is tried.
  for (; seconds < 60; ++seconds) {
    Advance(1);
    ASSERT_TRUE(Ring(recorder, &base, &fill));
    EXPECT_GE(fill, before) << "the buffer grows with the clock";
    before = fill;
    if (fill > LivePreBufferBytes(false)) break;
    EXPECT_TRUE(recorder->IsPreBufferMarked()) << fill;
  }
  ASSERT_GT(fill, LivePreBufferBytes(false)) << "a minute of the stream fills the pre-buffer";
  EXPECT_GT(seconds, 0);
  // The poll that found enough opened the live movie.
  Advance(1);
  EXPECT_FALSE(recorder->IsPreBufferMarked());
  EXPECT_NE(nullptr, recorder->DigitalLiveProject());
  EXPECT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  // A ring buffer that holds nothing to play: the placeholder's reader
  // refuses it, no movie is kept, and the receiver's picture stays.
  CMPEGMuxExport* writer = RecorderMuxWriter(recorder->Capture());
  ASSERT_NE(writer, nullptr);
  writer->ResetRingBuffer();
  EXPECT_FALSE(recorder->OpenDigitalLiveProject());
  EXPECT_EQ(nullptr, recorder->DigitalLiveProject());
  EXPECT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  RecorderPicture picture;
  EXPECT_TRUE(recorder->Capture()->CurrentPicture(&picture));
  // An analog device has no ring buffer and nothing waits.
  CloseVideoRecorderWindow();
  EXPECT_LE(SampleBase->sb_ProjektCount, projects + 1) << "only the placeholder's media stays loaded";
  UseReceiver(0);
  recorder = Open();
  ASSERT_NE(recorder, nullptr);
  EXPECT_FALSE(recorder->IsPreBufferMarked());
  EXPECT_FALSE(Ring(recorder, &base, &fill));
}

// A reader that fell behind the buffer's window has the live picture start
// anew half a second later: a new empty buffer that fills from the present,
// and the wait for the pre-buffer begins again. A reader ahead of the writer
// has the live movie moved. Both are counted in the status window.
TEST_F(RecorderLiveBufferTest, TheBuffersReaderFallingBehindStartsTheLivePictureAnew) {
  const DvbRecorderServices before = DvbRecorderServiceSlot().Get();
  InstallRecorderLiveBufferServices();
  // The buffer's calls come to the window through the UI thread's mailbox.
  ASSERT_TRUE(CreateUiMailbox());
  UseReceiver(2);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderINFO* info = OpenRecorderInfoWindow();
  ASSERT_NE(info, nullptr);
  Advance(1);
  EXPECT_EQ("0", info->Field(IDC_INFO_FUTURE_COUNT));
  EXPECT_EQ("0", info->Field(IDC_INFO_PAST_COUNT));
  EXPECT_EQ(" -- ", info->Field(IDC_INFO_PAST_TIME));
  CDVBRingBuffer* first = nullptr;
  uint64_t base = 0, fill = 0;
  ASSERT_TRUE(Ring(recorder, &base, &fill, &first));
  // Kept while the writer makes its next one.
  first->AddRef();
  // More than the buffer's 16 MiB: its older half went.
  std::vector<uint8_t> chunk(0x400000, 0x47);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(S_OK, first->AddData(0, chunk.data(), static_cast<DWORD>(chunk.size())));
  ASSERT_TRUE(Ring(recorder, &base, &fill));
  ASSERT_GT(base, 0u);
  // A read before the window, and one past the written end, as the live
  // movie's reader would make them.
  uint8_t read[16] = {};
  EXPECT_EQ(DVB_S_DROPPED, first->GetData(0, read, static_cast<LONGLONG>(base) - 188, sizeof read));
  EXPECT_EQ(DVB_S_NOT_YET, first->GetData(0, read, static_cast<LONGLONG>(base + fill), sizeof read));
  ASSERT_TRUE(jxtest::WaitFor("the buffer's calls", [&] {
    JxPumpMessages();
    return recorder->LiveMoves() == 1 && recorder->LiveResets() == 1;
  }));
  Advance(1);
  EXPECT_EQ("1", info->Field(IDC_INFO_FUTURE_COUNT));
  EXPECT_EQ("1", info->Field(IDC_INFO_PAST_COUNT));
  EXPECT_NE(" -- ", info->Field(IDC_INFO_PAST_TIME));
  // The reset's timer: the writer's buffer is made anew and the wait for
  // the pre-buffer begins again.
  ::SendMessage(recorder->m_hWnd, WM_TIMER, TIMER_RESET_STREAM, 0);
  CDVBRingBuffer* second = nullptr;
  ASSERT_TRUE(Ring(recorder, &base, &fill, &second));
  EXPECT_NE(first, second);
  EXPECT_EQ(0u, base);
  EXPECT_EQ(0u, fill);
  EXPECT_TRUE(recorder->IsPreBufferMarked());
  Advance(2);
  ASSERT_TRUE(Ring(recorder, &base, &fill));
  EXPECT_GT(fill, 0u) << "the new buffer fills from the present";
  EXPECT_LT(fill, 0x400000u);
  first->Release();
  info->Close();
  JxPumpMessages();
  DestroyUiMailbox();
  DvbRecorderServiceSlot().Exchange(before);
}

// The status window's ring buffer fields: the first byte's position, the
// position behind the last, the bytes the live picture waits for, and the
// fill bar with its wait line.
TEST_F(RecorderLiveBufferTest, TheStatusWindowShowsTheRingBuffer) {
  UseReceiver(2);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderINFO* info = OpenRecorderInfoWindow();
  ASSERT_NE(info, nullptr);
  Advance(3);
  uint64_t base = 0, fill = 0;
  ASSERT_TRUE(Ring(recorder, &base, &fill));
  ASSERT_GT(fill, 0u);
  recorder->FillInfoWindow();
  EXPECT_EQ(std::to_string(base), info->Field(IDC_INFO_RING_POS));
  EXPECT_EQ(std::to_string(base + fill), info->Field(IDC_INFO_RING_FILL));
  EXPECT_EQ("500000", info->Field(IDC_INFO_RING_REQUIRED));
  EXPECT_TRUE(info->RingFigures().valid);
  EXPECT_EQ(fill, info->RingFigures().fill);
  EXPECT_EQ("0", info->Field(IDC_INFO_RING_AV)) << "nothing read yet";
  // "A - V": the sound's last read position less the picture's.
  {
    CDVBRingBuffer* ring = AcquireRecorderRing(RecorderMuxWriter(recorder->Capture()));
    ASSERT_NE(ring, nullptr);
    uint8_t bytes[188];
    ring->GetData(0, bytes, static_cast<LONGLONG>(base + 188 * 10), sizeof bytes);
    ring->GetData(1, bytes, static_cast<LONGLONG>(base + 188 * 3), sizeof bytes);
    ring->Release();
  }
  recorder->FillInfoWindow();
  EXPECT_EQ("-1316", info->Field(IDC_INFO_RING_AV));

  // The bar: blue up to the fill's share of 16 MiB, black after it, green
  // where the wait ends.
  RingBufferFigures figures;
  figures.valid = true;
  figures.fill = kLiveRingBytes / 2;
  figures.required = kLiveRingBytes / 4;
  info->SetRingFigures(figures);
  const RECT area{0, 0, 200, 10};
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, area.right, area.bottom);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  info->DrawRingBar(dc, area);
  EXPECT_EQ(RGB(40, 90, 220), ::GetPixel(dc, 20, 5));
  EXPECT_EQ(RGB(40, 90, 220), ::GetPixel(dc, 98, 5));
  EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(dc, 102, 5));
  EXPECT_EQ(RGB(0, 200, 0), ::GetPixel(dc, 50, 5));
  EXPECT_EQ(RGB(0, 200, 0), ::GetPixel(dc, 51, 5));
  EXPECT_EQ(RGB(40, 90, 220), ::GetPixel(dc, 52, 5));
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);

  // A radio station waits for 5 % of the pre-buffer.
  EXPECT_EQ(25000u, LivePreBufferBytes(true));
  // An analog device has no ring buffer.
  info->Close();
  JxPumpMessages();
  CloseVideoRecorderWindow();
  UseReceiver(0);
  recorder = Open();
  ASSERT_NE(recorder, nullptr);
  info = OpenRecorderInfoWindow();
  ASSERT_NE(info, nullptr);
  Advance(1);
  for (int id : {IDC_INFO_RING_POS, IDC_INFO_RING_FILL, IDC_INFO_RING_REQUIRED, IDC_INFO_RING_AV})
    EXPECT_EQ(" -- ", info->Field(id)) << id;
  EXPECT_FALSE(info->RingFigures().valid);
  info->Close();
  JxPumpMessages();
}

// The live movie's first video object moves later or earlier by the time
// asked, as long as it still starts before its end and not before 0.
TEST_F(RecorderLiveBufferTest, LiveObjectsMoveOnlyWhileTheyStillStartBeforeTheirEnd) {
  ProjektInfo* movie = CreateNewProjekt(nullptr, 0);
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(nullptr, AddFileToArrangement(source_.c_str(), source_.c_str(), 0, 0, movie, 14, true, 0, ADD_QUIET, -1));
  PlayListEntry* object = FindFirstVideoObject(movie);
  ASSERT_NE(object, nullptr);
  ASSERT_GT(movie->pi_Periods, 0);
  const int32_t start = object->ple_StartZeit;
  const int32_t length = object->ple_EndZeit - start;
  ASSERT_GT(length, 2 * movie->pi_Periods);
  EXPECT_TRUE(CRecorder::ShiftLiveObjectsOf(movie, 500));
  EXPECT_EQ(start + movie->pi_Periods / 2, object->ple_StartZeit);
  EXPECT_TRUE(CRecorder::ShiftLiveObjectsOf(movie, -500));
  EXPECT_EQ(start, object->ple_StartZeit);
  const int32_t tooFar = static_cast<int32_t>(static_cast<int64_t>(length) * 1000 / movie->pi_Periods + 1000);
  EXPECT_FALSE(CRecorder::ShiftLiveObjectsOf(movie, tooFar));
  EXPECT_FALSE(CRecorder::ShiftLiveObjectsOf(movie, -1000 - start * 1000LL / movie->pi_Periods));
  EXPECT_EQ(start, object->ple_StartZeit);
  EXPECT_FALSE(CRecorder::ShiftLiveObjectsOf(nullptr, 500));
  DeleteProjekt(movie);
}

}  // namespace
