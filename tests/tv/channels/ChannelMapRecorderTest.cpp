// The channel map and the open recorder window: a channel chosen through the
// map shows its name in the recorder's bar, also when it is chosen again;
// the kind of tuner the guide names channels by; another device made current
// reopens the recorder's device with that device's row; a planned
// recording's channel key tunes its channel on its own device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "capture/dscapturectrl/AnalogTuner.h"
#include "tv/channels/ChannelMap.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/ProgrammeInfo.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderFixture.h"

namespace {

// Stands in for the tuner and keeps a log of the names it is asked to tune. It does no reference
// counting, since each instance is a local or a fixture member and ends with its scope, not with a
// last Release.
struct NamingTuner : IJXTuner {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY* entry) override {
    // Logged before the refusal is decided, so a failed attempt counts as a tune request too.
    tuned.push_back(entry->szName);
    return refuse ? E_FAIL : S_OK;
  }
  HRESULT SetScanState(JXScanState*, LONG) override { return S_OK; }
  HRESULT GetTuningState(JXScanState*, LONG) override { return S_OK; }
  HRESULT ShowChannelPage(JXChannelPageRequest*) override { return S_OK; }
  std::vector<std::string> tuned;
  bool refuse = false;
};

class ChannelMapRecorder : public recordertest::RecorderTest {};

TEST_F(ChannelMapRecorder, AChosenChannelShowsItsNameInTheRecorder) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->BottomBar(), nullptr);
  CChannelMap map(Path("devicemanager.dat"));
  NamingTuner tuner;
  TSettings row{};
  std::strcpy(row.szVideoDriver, "sim");
  std::strcpy(row.szDeviceDescription, "Receiver");
  // The row and the device name are compared nowhere in this test; attaching matters because it
  // makes the device current and gives the map a tuner to send its channels to.
  ASSERT_EQ(map.AttachDevice(&tuner, &row, "Receiver"), 0);
  CHANNEL_LIST_ENTRY* device = map.GetCurrentDevice();
  CHANNEL_LIST_ENTRY* first = nullptr;
  CHANNEL_LIST_ENTRY* last = nullptr;
  // The sibling chain is linked by hand: Aven gets number 1 and becomes the device's first child,
  // Pirolin gets number 2 and hangs behind it. NextChannel below depends on that order.
  for (const char* name : {"Aven", "Pirolin"}) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    e->nChannel = last ? 2 : 1;
    std::strcpy(e->szName, name);
    map.AddEntry(e, device, 0);
    e->pParent = device;
    if (last) {
      last->pNext = e;
      e->pPrev = last;
    } else {
      device->pFirstChild = e;
      first = e;
    }
    last = e;
  }
  ASSERT_EQ(map.SelectChannel(first, false), S_OK);
  EXPECT_EQ(recorder->BottomBar()->ShownChannelName(), "Aven");
  ASSERT_EQ(map.NextChannel(), S_OK);
  EXPECT_EQ(recorder->BottomBar()->ShownChannelName(), "Pirolin");
  // Chosen again: not tuned, but named.
  recorder->ShowChannelName("...");
  // The bar was overwritten with dots first, so finding the name there again proves it was written
  // anew and not merely left over.
  ASSERT_EQ(map.SelectChannel(last, false), S_OK);
  EXPECT_EQ(recorder->BottomBar()->ShownChannelName(), "Pirolin");
  // A channel the tuner refuses is not named.
  tuner.refuse = true;
  EXPECT_EQ(map.SelectChannel(first, false), E_FAIL);
  EXPECT_EQ(recorder->BottomBar()->ShownChannelName(), "Pirolin");
  // The second choice of Pirolin adds no entry, while the refused Aven at the end does, because
  // the tuner was really asked.
  EXPECT_EQ(tuner.tuned, (std::vector<std::string>{"Aven", "Pirolin", "Aven"}));
}

// Two devices of the map: the test's receiver "Stick" (current, bound to the
// test's tuner) and the recorder's receiver "Box", unbound, whose channels
// carry the simulated receiver's names.
class RecorderDevices : public recordertest::RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    map_ = std::make_unique<CChannelMap>(Path("devicemanager.dat"));
    TSettings stick{}, box{};
    std::strcpy(stick.szVideoDriver, "sim");
    std::strcpy(stick.szDeviceDescription, "Stick");
    std::strcpy(box.szVideoDriver, "sim");
    std::strcpy(box.szDeviceDescription, "Box");
    // Box is attached first and Stick second, because attaching moves both the binding and the
    // current device to the newcomer. Swapping the two calls would leave Box current and break the
    // tests that start from Stick.
    ASSERT_EQ(map_->AttachDevice(&other_, &box, "Box"), 0);
    box_ = map_->GetCurrentDevice();
    ASSERT_EQ(map_->AttachDevice(&tuner_, &stick, "Stick"), 0);
    stick_ = map_->GetCurrentDevice();
    ASSERT_NE(box_, stick_);
    ASSERT_EQ(box_->pBinding, 0) << "one device is bound at a time";
    stickChannel_ = Add(stick_, "Aven", 1);
    // Leaves exactly one name in the log of tuner_, which the reopening test later counts to show
    // that the stick was left alone.
    ASSERT_EQ(map_->SelectChannel(stickChannel_, false), S_OK);
    Add(box_, "Channel 1", 1);
    // The receiver reports channels by a zero-based index, so the tests expect 2 for this entry,
    // although its number in the map is 3.
    boxChannel_ = Add(box_, "Channel 3", 3);
    UseMappedReceiver(2, true);
  }
  void TearDown() override {
    // The window goes first because its capture holds a plain pointer to the map. The map is
    // released last, while the tuners attached to it still exist as members.
    CloseVideoRecorderWindow();
    RecorderTest::TearDown();
    map_.reset();
  }
  CHANNEL_LIST_ENTRY* Add(CHANNEL_LIST_ENTRY* device, const char* name, int number) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    e->nChannel = number;
    std::strcpy(e->szName, name);
    map_->AddEntry(e, device, 0);
    e->pParent = device;
    // Follows the address of the pointer to patch, so an empty list needs no special case. For the
    // first channel the loop does not run, the device's first child is set and the previous entry
    // is null. Adding Channel 3 after Channel 1 takes one step and patches the pNext of Channel 1.
    CHANNEL_LIST_ENTRY** link = &device->pFirstChild;
    CHANNEL_LIST_ENTRY* before = nullptr;
    while (*link) before = *link, link = &(*link)->pNext;
    *link = e;
    e->pPrev = before;
    return e;
  }
  void UseMappedReceiver(int32_t networkType, bool hasTuner) {
    // Local copies let the lambda capture values instead of the fixture. The map is still captured
    // as a bare pointer, so it has to outlive each capture the factory makes.
    const std::string source = source_;
    CChannelMap* map = map_.get();
    SetRecorderCaptureFactory([source, networkType, hasTuner, map] {
      auto capture = std::make_unique<CSimulatedRecorderCapture>(source, networkType);
      capture->SetChannelMap(map);
      capture->SetHasTvTuner(hasTuner);
      return capture;
    });
  }
  // Looks the capture up afresh on each call and gives null when no window is open or the capture
  // is of another type.
  static CSimulatedRecorderCapture* Receiver() {
    CRecorder* recorder = GetRecorderWindow();
    return recorder ? dynamic_cast<CSimulatedRecorderCapture*>(recorder->Capture()) : nullptr;
  }
  // A recording of `channelKey` planned `lead` seconds from now, a minute long.
  void Plan(int32_t channelKey, int lead, const char* file) {
    auto* entry = new struct_ExtendedRecordList;
    entry->pStartTime = new CTime(now_ + lead);
    entry->pEndTime = new CTime(now_ + lead + 60);
    // The key carries the device as well as the channel; -1 stands for no particular channel.
    entry->nChannel = channelKey;
    entry->pszFileName = JxDupRecordString((Path("tv") + "/" + file).c_str());
    ASSERT_GE(guide_->InsertRecord(entry), 0);
  }

  std::unique_ptr<CChannelMap> map_;
  NamingTuner tuner_, other_;
  CHANNEL_LIST_ENTRY* stick_ = nullptr;
  CHANNEL_LIST_ENTRY* box_ = nullptr;
  CHANNEL_LIST_ENTRY* stickChannel_ = nullptr;
  CHANNEL_LIST_ENTRY* boxChannel_ = nullptr;
};

TEST_F(RecorderDevices, TheTunerKindFollowsTheRecordersDevice) {
  EXPECT_EQ(CChannelMap::GetRecorderTunerKind(), kTunerKindNone) << "no recorder window";
  // Only network type 0 depends on the tuner flag: with a tuner the kind is analogue, without one
  // there is none. Type 3 gives the same kind either way.
  struct Case {
    int32_t network;
    bool tuner;
    unsigned kind;
  } cases[] = {{0, true, kTunerKindAnalog},  {0, false, kTunerKindNone}, {1, true, kTunerKindDvbC},
               {2, true, kTunerKindDvbS},    {3, true, kTunerKindDvbT},  {3, false, kTunerKindDvbT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "network " << c.network << " tuner " << c.tuner);
    // The factory has to be replaced before the window opens, and the window closed at the end of
    // each round, so that every case gets a capture of its own.
    UseMappedReceiver(c.network, c.tuner);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(CChannelMap::GetRecorderTunerKind(), c.kind);
    CloseVideoRecorderWindow();
  }
  // The guide keeps the kinds as 16-bit device ids, -7 to -3.
  EXPECT_EQ(static_cast<int16_t>(kTunerKindDvbC), -7);
  // The cast keeps the low 16 bits, so a kind ending in 0xFFFD reads as -3 and one ending in
  // 0xFFF9 as -7.
  EXPECT_EQ(static_cast<int16_t>(kTunerKindNone), -3);
}

TEST_F(RecorderDevices, AnotherDeviceReopensTheRecordersDeviceWithItsRow) {
  // Without the recorder window nothing changes.
  EXPECT_EQ(map_->ActivateDevice(box_), 0);
  EXPECT_EQ(map_->GetCurrentDevice(), stick_);
  // A null device is an error even with no window open, whereas a valid one is quietly accepted
  // without effect.
  EXPECT_EQ(map_->ActivateDevice(nullptr), E_FAIL);

  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CSimulatedRecorderCapture* receiver = Receiver();
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(map_->ActivateDevice(stick_), 0) << "already current";
  // No row was handed over, so activating the current device did not reopen anything.
  EXPECT_EQ(receiver->SelectedDeviceSettings(), nullptr);

  // The flag decides which channel comes back after the reopening; Channel 1 stands before this
  // one in the list and must not be taken instead.
  boxChannel_->dwFlags |= ENTRY_ACTIVE;  // the box's channel when it was used last
  ASSERT_EQ(map_->ActivateDevice(box_), 0);
  ASSERT_NE(receiver->SelectedDeviceSettings(), nullptr);
  EXPECT_STREQ(receiver->SelectedDeviceSettings()->szDeviceDescription, "Box");
  EXPECT_EQ(map_->GetCurrentDevice(), box_) << "the reopened device bound itself to its entry";
  EXPECT_EQ(recorder->GetRecorderState(), RECSTATE_DIGITAL_LIVE);
  EXPECT_TRUE(receiver->IsPreviewing());
  EXPECT_EQ(map_->RefreshCurrentChannel(), boxChannel_);
  EXPECT_EQ(receiver->CurrentChannel(), 2) << "\"Channel 3\" tuned";
  // The single entry is the selection made in SetUp.
  EXPECT_TRUE(tuner_.tuned.size() == 1) << "the stick was not tuned again";
}

TEST_F(RecorderDevices, APlannedRecordingTunesItsChannelOnItsDevice) {
  const uint32_t key = map_->GetChannelKey(boxChannel_);
  // The top byte of a key is the device id. The key is held unsigned so that the shift cannot drag
  // a sign bit down.
  ASSERT_EQ(key >> 24, static_cast<uint32_t>(box_->nDeviceId));
  Plan(static_cast<int32_t>(key), 90, "Planned.MPG");
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(Receiver(), nullptr);
  // 70 seconds remain, so the channel must not be tuned yet.
  Advance(20);
  EXPECT_TRUE(Receiver()->TunedEntries().empty()) << "more than a minute ahead";
  // 59 seconds remain, which is inside the last minute: the device is switched and the channel
  // tuned, well before recording starts.
  Advance(11);
  EXPECT_EQ(map_->GetCurrentDevice(), box_);
  EXPECT_EQ(Receiver()->TunedEntries(), std::vector<std::string>{"Channel 3"});
  EXPECT_EQ(Receiver()->CurrentChannel(), 2);
  Advance(50);
  EXPECT_FALSE(recorder->IsRecording()) << "9 s ahead";
  // Going from 9 to 8 seconds ahead is the step that starts the recording, and it must not tune a
  // second time.
  Advance(1);
  EXPECT_EQ(Receiver()->TunedEntries().size(), 1u) << "tuned once";
  EXPECT_TRUE(recorder->IsRecording()) << "started 8 s ahead on the box";
}

TEST_F(RecorderDevices, APlannedChannelTheMapNoLongerHoldsIsNotRecorded) {
  // By the key's layout this names device 5, which has no such channel in the map.
  Plan(static_cast<int32_t>(0x05000009), 30, "Gone.MPG");
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  // Ten seconds past the planned start and still within the planned minute, so a recording would
  // be running if the channel had been found.
  Advance(40);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_EQ(map_->GetCurrentDevice(), stick_);
  // A recording of no particular channel records what is tuned.
  guide_->RemoveRecord(guide_->GetFirstRecordEntry());
  Plan(-1, 30, "Any.MPG");
  // The plan was exchanged while the window was open, so the recorder is told to pick its next
  // recording again.
  recorder->ArmNextScheduledRecording();
  // Five seconds remain, inside the 8 seconds by which a recording starts early.
  Advance(25);
  EXPECT_TRUE(recorder->IsRecording());
  EXPECT_EQ(map_->GetCurrentDevice(), stick_);
}

// A planned recording keeps the programme it made: the guide's event that
// overlaps its time the most, and the tuned channel's name, go with the
// recorded file.
TEST_F(RecorderDevices, APlannedRecordingKeepsTheProgrammeItMade) {
  CJXEPG store;
  CEPGDlg guide(Path("JX_RecEventList-guide.log"));
  guide.SetGuide(&store);
  const DWORD key = map_->GetChannelKey(stickChannel_);
  // The plan below runs from 30 to 90 seconds. The news, 20 to 80, shares 50 seconds with it and
  // the weather, 80 to 200, only 10, so the news must win although it ends before the recording
  // does.
  for (auto [start, end, title] : {std::tuple{now_ + 20, now_ + 80, "Evening news"},
                                   std::tuple{now_ + 80, now_ + 200, "Weather"}}) {
    auto* entry = new EventListEntry;
    entry->Event->start = start;
    entry->Event->end = end;
    entry->Event->text[EPG_TEXT_TITLE] = title;
    ASSERT_TRUE(store.InsertEvent("Aven", key, entry, -1));
  }
  auto* plan = new struct_ExtendedRecordList;
  // No channel key is set here, so the recording takes what is tuned, the stick's Aven, under
  // whose key the events were stored.
  plan->pStartTime = new CTime(now_ + 30);
  plan->pEndTime = new CTime(now_ + 90);
  plan->pszFileName = JxDupRecordString((Path("tv") + "/News.MPG").c_str());
  ASSERT_GE(guide.InsertRecord(plan), 0);
  // Set before the window opens, so that the recorder works from this guide and not from the
  // fixture's.
  SetRecorderGuide(&guide);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  // Runs 20 seconds past the planned end, so the recording is complete and listed as finished.
  Advance(110);
  ASSERT_EQ(recorder->FinishedRecordings().size(), 1u);
  PlayListEntry* object = FindFirstVideoObject(recorder->FinishedRecordings()[0]);
  ASSERT_NE(object, nullptr);
  // The programme is attached to the source projekt of the first video object, not read from the
  // finished projekt itself.
  const EpgProgrammeInfo* info = GetProjectEpgInfo(object->ple_SourceProjekt);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Texts[PROGRAMME_TITLE], "Evening news");
  EXPECT_EQ(info->Texts[PROGRAMME_CHANNEL], "Aven");
  // Fetched while the recorder still exists; the finished projekt outlives the window and is
  // deleted here by the test.
  ProjektInfo* movie = recorder->FinishedRecordings()[0];
  CloseVideoRecorderWindow();
  DeleteProjekt(movie);
  // The local guide and its store end with this test, so the recorder is pointed back at the
  // fixture's guide before they go.
  SetRecorderGuide(guide_.get());
}

}  // namespace
