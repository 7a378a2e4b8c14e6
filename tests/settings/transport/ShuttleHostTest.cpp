// The program's own shuttle host: a wound start marker leaves the views where
// they are (their follow-the-cursor option is off for the move and back
// afterwards), a repositioned one scrolls them after it; the idle pass after
// a move is the application's.
#include "settings/transport/TransportShuttle.h"

#include "core/settings/ProgramSettings.h"
#include "model/objects/ArrangementFixture.h"
#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/WinApp.h"
#include "records/Projekt.h"
#include "records/Sample.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t>* g_scrolls = nullptr;

class ShuttleHost : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    g_scrolls = &scrolls_;
    saved_ = ViewServiceSlot().Get();
    ViewServiceSlot().Update([](ViewServices& views) {
      views.scrollActiveViewLeft = [](ProjektInfo*, int32_t edge) { g_scrolls->push_back(edge); };
    });
    flags_ = InitialSettings.flags;
    InitialSettings.flags |= 0x1;
  }
  void TearDown() override {
    InitialSettings.flags = flags_;
    ViewServiceSlot().Exchange(saved_);
    g_scrolls = nullptr;
    ArrangementTest::TearDown();
  }

  std::vector<int32_t> scrolls_;
  ViewServices saved_;
  uint32_t flags_ = 0;
};

TEST_F(ShuttleHost, AWoundStartMarkerLeavesTheViewsWhereTheyAre) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Size = 480000;
  AddRangeMarkers(movie, 0, 0);
  SampleInfoView& view = Track(movie, 0)->si_View[0];
  view.siv_StartSample = 0;
  view.siv_EndSample = 48000;
  const TransportShuttleHost& host = DefaultTransportShuttleHost();
  host.moveStartMarker(movie, 47000, true);
  EXPECT_EQ(47000, host.startMarker(movie));
  EXPECT_TRUE(scrolls_.empty());
  EXPECT_EQ(0x1u, InitialSettings.flags & 0x1) << "the option is back";
  host.moveStartMarker(movie, 47500, false);
  EXPECT_EQ(47500, host.startMarker(movie));
  EXPECT_EQ(1u, scrolls_.size()) << "a plain move scrolls the view after the marker";
}

// The idle pass after a move runs the application's idle handler once, with
// the count 0; without an application it does nothing.
class IdleCountingApp : public CWinApp {
 public:
  std::vector<LONG> counts;
  BOOL OnIdle(LONG count) override {
    counts.push_back(count);
    return FALSE;
  }
};

TEST_F(ShuttleHost, TheIdlePassRunsTheApplicationsIdleHandlerOnce) {
  const TransportShuttleHost& host = DefaultTransportShuttleHost();
  {
    IdleCountingApp app;
    host.idle();
    EXPECT_EQ(std::vector<LONG>{0}, app.counts);
  }
  host.idle();  // no application
}

}  // namespace
