// Private messages to the main frame, sent as other threads and subsystems
// send them: a message that carries a pointer acts only on a pointer that a
// sender of this process handed in.
#include "CommandShell.h"

#include "app/frame/commands/FrameMessages.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/HandedPointers.h"

namespace cmdtest {
namespace {

class FrameMessages : public CommandShell {
 protected:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = frame->SendMessage(message, wParam, lParam);
    app->Pump();
    return result;
  }
  static inline std::vector<ProjektInfo*> saved_;
};

TEST_F(FrameMessages, ASavedProjectMustBeHandedInAndLoaded) {
  ProjectStoreServices store = ProjectStoreServiceSlot().Get();
  store.saveVirtualProject = [](ProjektInfo* p, int32_t) {
    saved_.push_back(p);
    return true;
  };
  ProjectStoreServiceSlot().Exchange(store);
  saved_.clear();
  SetProjektChangeCount(movie, 3);
  // The project's address alone, from no sender that handed it in.
  EXPECT_EQ(0, Send(kMsgSaveLoadedProject, 0, reinterpret_cast<LPARAM>(movie)));
  EXPECT_TRUE(saved_.empty());
  EXPECT_EQ(3, GetProjektChangeCount(movie));
  int notAProject = 0;
  {
    JxHandedPointer handed(&notAProject);
    Send(kMsgSaveLoadedProject, 0, reinterpret_cast<LPARAM>(&notAProject));
  }
  EXPECT_TRUE(saved_.empty());
  {
    JxHandedPointer handed(movie);
    Send(kMsgSaveLoadedProject, 0, reinterpret_cast<LPARAM>(movie));
  }
  ASSERT_EQ(1u, saved_.size());
  EXPECT_EQ(movie, saved_[0]);
  EXPECT_EQ(0, GetProjektChangeCount(movie));
}

TEST_F(FrameMessages, ARequesterRunsOnlyWhenItsSenderHandedItIn) {
  CFlexReq req;
  // A made-up address gets no requester run.
  EXPECT_EQ(-1, Send(kMsgRunCallback, reinterpret_cast<WPARAM>(&req), 0));
  LRESULT answer = 0;
  {
    JxHandedPointer handed(&req);
    answer = Send(kMsgRunCallback, reinterpret_cast<WPARAM>(&req), 0);
  }
  EXPECT_NE(-1, answer);
}

TEST_F(FrameMessages, StatusCodesAndTheQueueOfStateChanges) {
  const std::pair<long, long> codes[] = {{0, 5263}, {5, 5263}, {-11, 5263}, {-10, 6554}, {-9, 6553}, {-3, 5265}};
  for (auto [code, id] : codes) EXPECT_EQ(id, StatusMessageIdOfCode(code)) << code;
  ScriptedRequesters requesters;
  Send(kMsgShowStatusMessage, 0, -10);  // wParam 0 shows nothing
  EXPECT_TRUE(requesters.Shown().empty());
  Send(kMsgShowStatusMessage, 1, -10);
  EXPECT_EQ(1u, requesters.Shown().size());
  // Two queued notices: the first takes the second with it.
  ::PostMessage(frame->GetSafeHwnd(), kMsgPreviewStateChanged, 0, 0);
  ::PostMessage(frame->GetSafeHwnd(), kMsgPreviewStateChanged, 0, 0);
  MSG msg;
  ASSERT_TRUE(::PeekMessage(&msg, frame->GetSafeHwnd(), kMsgPreviewStateChanged, kMsgPreviewStateChanged, PM_REMOVE));
  ::DispatchMessage(&msg);
  EXPECT_FALSE(::PeekMessage(&msg, frame->GetSafeHwnd(), kMsgPreviewStateChanged, kMsgPreviewStateChanged, PM_NOREMOVE));
  EXPECT_EQ(1, Send(kMsgMixerRefresh, 0, 0));
}

}  // namespace
}  // namespace cmdtest
