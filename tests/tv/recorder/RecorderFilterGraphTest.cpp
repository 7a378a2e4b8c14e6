// The recorder window learns when the capture graph of a digital receiver
// starts and stops: a graph that shows a programme (a PID mapped) tells it
// as it runs and again when it stops; a graph that only collects the
// guide's sections does not; without the window nothing is told.
#include <gtest/gtest.h>

#include <memory>

#include "tv/dvb/BdaCaptureController.h"
#include "tv/dvb/BdaFixture.h"
#include "tv/recorder/RecorderFixture.h"

namespace {

constexpr int32_t kMux = 177500;

// The receiver's own fixture, driven from inside the recorder's.
struct ReceiverRig : dvbfix::BdaTest {
  void TestBody() override {}
  using dvbfix::BdaTest::SetUp;
  using dvbfix::BdaTest::TearDown;
  CBDACaptureCtrl& OnAir() {
    Receiver("3", {{3, kMux, dvbfix::MuxFile(1, 6)}});
    CBDACaptureCtrl& c = *controller_;
    c.m_eNetType = 3;
    auto t = std::make_unique<DVB_STREAM_INFO>();
    t->nNetworkType = 3;
    t->lFrequency = kMux;
    t->nModulation = 21;
    auto p = std::make_unique<DVB_PROGRAM>();
    p->nProgramNumber = 101;
    p->strServiceName = "One";
    p->wVideoPid = 0x100;
    p->wAudioPid = 0x101;
    p->Streams.push_back({1, 2, 0x100, 101, 0x100, 0});
    p->Streams.push_back({2, 3, 0x101, 101, 0x101, 0});
    t->Programs.push_back(std::move(p));
    c.m_Streams.push_back(std::move(t));
    c.m_ChannelOrder = {{0, 0}};
    c.m_nActiveTransponder = 0;
    c.m_nActiveProgram = 0;
    static_cast<DVB_TUNING&>(c.m_Tuning) = *c.m_Streams[0];
    return c;
  }
};

class RecorderFilterGraph : public recordertest::RecorderTest {};

TEST_F(RecorderFilterGraph, TheReceiversGraphTellsTheWindowWhenItRunsAndStops) {
  // No window: nothing to tell, nothing happens.
  vrec::StartRecorderFilterGraph();
  vrec::StopRecorderFilterGraph();

  ReceiverRig bda;
  bda.SetUp();
  CBDACaptureCtrl& receiver = bda.OnAir();
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  EXPECT_FALSE(recorder->IsFilterGraphRunning());

  // Only the guide's sections: the window hears nothing.
  ASSERT_EQ(receiver.BuildPreviewGraph(GRAPH_EPG_ONLY), S_OK);
  ASSERT_EQ(receiver.Run(), S_OK);
  EXPECT_FALSE(recorder->IsFilterGraphRunning());
  EXPECT_EQ(receiver.StopPreview(), S_OK);
  EXPECT_FALSE(recorder->IsFilterGraphRunning());

  // A programme on screen: running, then stopped.
  ASSERT_EQ(receiver.BuildPreviewGraph(1), S_OK);
  ASSERT_EQ(receiver.Run(), S_OK);
  EXPECT_EQ(receiver.MappedVideoPid(), 0x100);
  EXPECT_TRUE(recorder->IsFilterGraphRunning());
  EXPECT_EQ(receiver.Stop(), S_OK);
  EXPECT_FALSE(recorder->IsFilterGraphRunning());
  EXPECT_EQ(receiver.StopPreview(), S_OK);

  CloseVideoRecorderWindow();
  bda.TearDown();
}

}  // namespace
