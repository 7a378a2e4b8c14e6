// The scene notice queue of a DV capture and how its scenes go into the
// parts of a recording.
#include <gtest/gtest.h>

#include <vector>

#include "capture/dvrecord/SceneFinderProxy.h"

namespace {

// The notice lives on this stack frame and is gone once Tell returns, so what the proxy queues
// can't be a pointer to it. The value in the fourth word is a mark that the first test looks for
// again after distribution.
HRESULT Tell(CSceneFinderProxy& proxy, DWORD kind, int64_t ms) {
  SceneMarkerInfo n{};
  n.smi_Kind = kind;
  n.smi_TimeMs = ms;
  n.smi_Words[3] = 0xABCD;
  return proxy.Notify(&n);
}

std::vector<int64_t> Times(CPhysFile& part) {
  std::vector<int64_t> times;
  for (const auto& m : part.Markers()) times.push_back(m->smi_TimeMs);
  return times;
}

// Three parts in list order (AddPart puts each at the head).
RecordItem* ThreeParts() {
  // The item is handed over holding one reference, and each test that takes it ends with Release.
  auto* item = new RecordItem;
  item->AddRef();
  item->AddPart("c.avi", 0);
  item->AddPart("b.avi", 0);
  item->AddPart("a.avi", 0);
  return item;
}

TEST(SceneFinderProxy, FileChangesMoveTheScenesOnToTheNextPart) {
  CSceneFinderProxy proxy;
  // Kind 0 is a scene and kind 8 moves on to the next part: 100 and 200 go to a.avi, 400 to b.avi
  // after the 8 at 300, and 600 to c.avi after the 8 at 500. Kind 5 is accepted with S_OK too, and
  // only disappears on distribution.
  for (const auto& [kind, ms] : std::vector<std::pair<DWORD, int64_t>>{
           {0, 100}, {0, 200}, {8, 300}, {0, 400}, {8, 500}, {0, 600}, {5, 650}})
    ASSERT_EQ(Tell(proxy, kind, ms), S_OK);
  RecordItem* item = ThreeParts();
  proxy.DistributeToParts(item);
  std::vector<std::vector<int64_t>> got;
  for (const auto& part : item->Files()) got.push_back(Times(*part));
  EXPECT_EQ(got, (std::vector<std::vector<int64_t>>{{100, 200}, {400}, {600}}));
  // The other words travel with the notice; other kinds are dropped.
  EXPECT_EQ(item->Files().front()->Markers().front()->smi_Words[3], 0xABCDu);
  EXPECT_EQ(proxy.QueuedCount(), 0);
  item->Release();
}

TEST(SceneFinderProxy, AFileEndFirstSkipsAPartAndLeftoversStayQueued) {
  CSceneFinderProxy proxy;
  // The 8 at 0 passes over a.avi, so 40 lands in b.avi. The 8 at 80 is used up as well, and with
  // no part left the notices at 90 and 120 remain, which gives the count of 2.
  Tell(proxy, 8, 0);
  Tell(proxy, 0, 40);
  Tell(proxy, 8, 80);
  Tell(proxy, 8, 90);
  Tell(proxy, 0, 120);
  auto* item = new RecordItem;
  item->AddRef();
  item->AddPart("b.avi", 0);
  item->AddPart("a.avi", 0);
  proxy.DistributeToParts(item);
  EXPECT_TRUE(item->Files().front()->Markers().empty());
  EXPECT_EQ(Times(*item->Files().back()), (std::vector<int64_t>{40}));
  EXPECT_EQ(proxy.QueuedCount(), 2);
  proxy.RemoveLast();
  EXPECT_EQ(proxy.QueuedCount(), 1);
  proxy.ClearQueue();
  EXPECT_EQ(proxy.QueuedCount(), 0);
  item->Release();
}

TEST(SceneFinderProxy, InterfacesWithoutCounting) {
  CSceneFinderProxy proxy;
  void* out = nullptr;
  EXPECT_EQ(proxy.QueryInterface(IID_IDANotifyEvent, &out), S_OK);
  EXPECT_EQ(out, static_cast<IDANotifyEvent*>(&proxy));
  // A refused interface must also clear the pointer, which still holds the result of the call
  // before.
  EXPECT_EQ(proxy.QueryInterface(IID_IJXRecordItem, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(proxy.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(proxy.Notify(nullptr), E_FAIL);
}

}  // namespace
