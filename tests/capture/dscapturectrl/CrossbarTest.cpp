// A TV card's inputs through the capture controller: counted and routed by
// connector type, stepped through together with the tuner's channels, and
// published as channels of the channel map.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "ControllerFixture.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "outside/devices/sim/SimulatedTvCard.h"
#include "platform/com/ComPtr.h"

namespace {

using capturefix::SimulatedCaptureTest;

// A channel map of the test's own: one device entry, the entries added
// under it (the same channel and name twice is the entry already there).
struct FakeMap {
  // The parent of the published entries; its pFirstChild is checked against the first of them.
  CHANNEL_LIST_ENTRY device{};
  std::vector<std::unique_ptr<CHANNEL_LIST_ENTRY>> entries;
  // Set to false, the map knows no entry for the device and findDeviceEntry answers null.
  bool hasDevice = true;
  int saves = 0;
};
// The service functions capture nothing, so they reach the running test's map through this
// pointer. SetUp sets it and TearDown clears it.
FakeMap* g_map = nullptr;

// A new entry passes into the map's ownership and is freed with it, so it must come from new. The
// returned pointer is the entry that is in the map, which for a duplicate is the older one and not
// the argument.
CHANNEL_LIST_ENTRY* AddEntry(CChannelMap*, CHANNEL_LIST_ENTRY* entry, CHANNEL_LIST_ENTRY*, int32_t) {
  for (const auto& e : g_map->entries)
    if (e->nChannel == entry->nChannel && std::string(e->szName) == entry->szName) return e.get();
  g_map->entries.emplace_back(entry);
  return entry;
}

class CrossbarTest : public SimulatedCaptureTest {
 protected:
  void SetUp() override {
    SimulatedCaptureTest::SetUp();
    g_map = &map_;
    // The services as they were are kept, so that TearDown can give them back after the controller
    // is gone.
    before_ = CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
      s.addChannelEntry = AddEntry;
      s.findDeviceEntry = [](CChannelMap*, IUnknown*) { return g_map->hasDevice ? &g_map->device : nullptr; };
      s.saveChannels = [](CChannelMap*) -> HRESULT {
        ++g_map->saves;
        return S_OK;
      };
    });
  }
  // The controller goes first, while the services, the map and the simulated card it may still use
  // are in place. Restoring the services before clearing g_map keeps the fake functions from
  // running with a null map.
  void TearDown() override {
    if (controller_) {
      controller_->Shutdown();
      controller_->Release();
    }
    CaptureTvServiceSlot().Exchange(before_);
    g_map = nullptr;
    SimulatedCaptureTest::TearDown();
  }
  // Describes the card, then binds the plain controller to it with one reference held in
  // controller_. A second call overwrites that pointer, so a test that opens several cards has to
  // shut down and release the previous controller itself.
  CDirectShowController* OpenCard(const std::string& card) {
    DescribeCamera("card", "Simulated TV Card", card);
    controller_ = capturefix::BindFirstVideoDevice(CreateCaptureController(nullptr, 0));
    return controller_;
  }
  // A token rather than a real CChannelMap: the fake services ignore the argument and use g_map.
  // It must not be dereferenced, and it serves because it is not null.
  static CChannelMap* Map() { return reinterpret_cast<CChannelMap*>(g_map); }
  // Reads the channel from the tuner itself, so a step is checked by what the device was told.
  // Without a tuner the answer is 0.
  LONG Channel() {
    JxComPtr<IAMTVTuner> tuner;
    tuner.Attach(controller_->GetTVTuner());
    LONG channel = 0, video = 0, audio = 0;
    if (tuner) tuner->get_Channel(&channel, &video, &audio);
    return channel;
  }

  FakeMap map_;
  CDirectShowController* controller_ = nullptr;
  CaptureTvServices before_;
};

// The channel range is kept to four so that the stepping test reaches both ends quickly. Tests
// append further keys such as TvAudio, which is why the text ends with a line break.
constexpr const char* kTvCard =
    "Inputs=tuner,composite,svideo\nAudioInputs=tuner,line\nChannels=2-5\n";

TEST_F(CrossbarTest, InputsAreCountedAndRoutedByTheirConnectorType) {
  CDirectShowController* c = OpenCard(std::string(kTvCard) + "TvAudio=1\n");
  EXPECT_EQ(1, c->CountCrossbarInputs(PhysConn_Video_Tuner));
  EXPECT_EQ(1, c->CountCrossbarInputs(PhysConn_Video_SVideo));
  EXPECT_EQ(1, c->CountCrossbarInputs(PhysConn_Audio_Line));
  // A connector type that the card does not have counts as 0.
  EXPECT_EQ(0, c->CountCrossbarInputs(0x1003));
  EXPECT_EQ(PhysConn_Video_Tuner, c->GetCurrentVideoInputType());
  EXPECT_EQ(1, c->SelectVideoInput(PhysConn_Video_SVideo, 0));
  EXPECT_EQ(PhysConn_Video_SVideo, c->GetCurrentVideoInputType());
  // The line input exists, as counted above, but it is a sound connector and is refused as a
  // picture source. The composite input is refused in the same way as a sound source at the end of
  // this test.
  EXPECT_EQ(0, c->SelectVideoInput(PhysConn_Audio_Line, 0));
  // Nothing reaches the audio decoder yet: the caller's default.
  EXPECT_EQ(77, c->GetCurrentAudioInputType(77));
  EXPECT_EQ(1, c->SelectAudioInput(PhysConn_Audio_Tuner));
  EXPECT_EQ(PhysConn_Audio_Tuner, c->GetCurrentAudioInputType(77));
  // Tuner sound on a card whose TV sound offers only mono.
  EXPECT_EQ(AMTVAUDIO_MODE_MONO, SimulatedTvAudioMode());
  EXPECT_EQ(0, c->SelectAudioInput(PhysConn_Video_Composite));
}

// A Video4Linux card: its node's inputs are the crossbar the controller
// counts and routes.
TEST_F(CrossbarTest, AVideo4LinuxCardsInputsAreCountedAndRoutedOnItsNode) {
  CDirectShowController* c =
      OpenCard("V4l2=1\nFormats=160x120@30/YUYV\nInputs=tuner,composite,svideo\nAudioInputs=tuner,line\n");
  // The same counts and routes as for the simulated crossbar card, now answered from the node's
  // own inputs.
  EXPECT_EQ(1, c->CountCrossbarInputs(PhysConn_Video_Tuner));
  EXPECT_EQ(1, c->CountCrossbarInputs(PhysConn_Video_Composite));
  EXPECT_EQ(1, c->CountCrossbarInputs(PhysConn_Audio_Line));
  EXPECT_EQ(PhysConn_Video_Tuner, c->GetCurrentVideoInputType());
  EXPECT_EQ(1, c->SelectVideoInput(PhysConn_Video_SVideo, 0));
  EXPECT_EQ(PhysConn_Video_SVideo, c->GetCurrentVideoInputType());
  EXPECT_EQ(1, c->SelectAudioInput(PhysConn_Audio_Line));
  EXPECT_EQ(PhysConn_Audio_Line, c->GetCurrentAudioInputType(77));
}

// The OEM's USB sound grabber has no crossbar joined to its capture filter:
// its driver lists the crossbar as a device of its own, which is found by
// its name among the crossbar devices and added to the graph.
TEST_F(CrossbarTest, TheOemSoundGrabbersCrossbarIsTakenFromTheCrossbarDevicesAndAddedToTheGraph) {
  // The part that all three crossbar devices share. It carries the grabber's own vendor and
  // product, so ids cannot tell them apart and the friendly name and inputs have to.
  const char* crossbar = "Category=crossbar\nBus=usb\nVendor=2c4a\nProduct=0031\nInterface=02\nMedia=video/yuy2\n"
                         "Width=8\nHeight=8\nSource=camera.yuv\n";
  // Described without inputs, so the capture filter itself offers no crossbar.
  DescribeCamera("grabber", "Vemmlast AV USB", "Vendor=2c4a\nProduct=0031\n");
  // Passed over: a crossbar of another name, and one that is no crossbar.
  Describe("a-other", std::string("[Device]\nFriendlyName=Other Card, Crossbar\nInputs=composite\n") + crossbar);
  Describe("b-silent", std::string("[Device]\nFriendlyName=Vemmlast AV USB, Crossbar 2\n") + crossbar);
  Describe("c-xbar", std::string("[Device]\nFriendlyName=Vemmlast AV USB, Crossbar\nInputs=composite,svideo\n"
                                  "AudioInputs=line\n") +
                          crossbar);
  controller_ = capturefix::BindFirstVideoDevice(CreateCaptureController(nullptr, 0));
  ASSERT_NE(controller_, nullptr);
  // The search among the crossbar devices is meant for this device class, so the rest of the test
  // says nothing unless the predicate holds.
  ASSERT_TRUE(IsUsbAudioCaptureDevice(controller_->DeviceMoniker()));
  // Counts the filters in the controller's graph. Next hands out a reference with each filter,
  // which is released at once so that counting does not keep filters alive.
  auto filters = [&] {
    int count = 0;
    JxComPtr<IEnumFilters> all;
    if (SUCCEEDED(controller_->Graph()->EnumFilters(all.Receive())) && all) {
      IBaseFilter* filter = nullptr;
      while (all->Next(1, &filter, nullptr) == S_OK) {
        ++count;
        filter->Release();
      }
    }
    return count;
  };
  // Taken after binding and before the first question about inputs. The count grows by one only
  // after CountCrossbarInputs, so the crossbar is looked up on first use and not while the device
  // is bound.
  const int before = filters();
  EXPECT_EQ(controller_->CountCrossbarInputs(PhysConn_Video_SVideo), 1);
  EXPECT_EQ(filters(), before + 1) << "the crossbar device joined the graph, the others left it";
  EXPECT_EQ(controller_->SelectVideoInput(PhysConn_Video_SVideo, 0), 1);
  EXPECT_EQ(controller_->GetCurrentVideoInputType(), PhysConn_Video_SVideo);
  EXPECT_EQ(filters(), before + 1) << "found again in the graph, not added twice";
}

// Routing the tuner's sound also sets the TV sound mode. The first test gets mono from TvAudio=1;
// the same card with TvAudio=3 must get stereo.
TEST_F(CrossbarTest, TunerSoundIsStereoWhereTheCardOffersIt) {
  CDirectShowController* c = OpenCard(std::string(kTvCard) + "TvAudio=3\n");
  ASSERT_EQ(1, c->SelectAudioInput(PhysConn_Audio_Tuner));
  EXPECT_EQ(AMTVAUDIO_MODE_STEREO, SimulatedTvAudioMode());
}

TEST_F(CrossbarTest, ASoundCrossbarBeforeTheVideoCrossbarIsRoutedToo) {
  CDirectShowController* c = OpenCard(std::string(kTvCard) + "AudioCrossbar=1\n");
  JxComPtr<IAMCrossbar> audio;
  // Attach takes over the reference that the getter hands out. Finding this crossbar first makes
  // sure that the routing below runs over two crossbars and not one.
  audio.Attach(c->GetAudioCrossbar());
  ASSERT_TRUE(audio);
  EXPECT_EQ(1, c->SelectAudioInput(PhysConn_Audio_Line));
  EXPECT_EQ(PhysConn_Audio_Line, c->GetCurrentAudioInputType(77));
}

// What callers get when there is nothing to route: null interfaces, 0 for counts, selections and
// the picture input, and the caller's own default for the sound input.
TEST_F(CrossbarTest, ADeviceWithoutCrossbarSelectsNothing) {
  CDirectShowController* c = OpenCard("");
  EXPECT_EQ(nullptr, c->GetVideoCrossbar());
  EXPECT_EQ(0, c->CountCrossbarInputs(PhysConn_Video_Composite));
  EXPECT_EQ(0, c->SelectVideoInput(PhysConn_Video_Composite, 0));
  EXPECT_EQ(0, c->SelectAudioInput(PhysConn_Audio_Line));
  EXPECT_EQ(0, c->GetCurrentVideoInputType());
  EXPECT_EQ(77, c->GetCurrentAudioInputType(77));
  EXPECT_EQ(nullptr, c->GetTVTuner());
}

// The channels and inputs form a ring: the tuner's channels 2 to 5, then composite, then S-Video,
// then channel 2 again. Leaving the tuner does not retune it, so its channel stays at 5 or 2 while
// an outside input is shown. Coming back upwards tunes the lowest channel, coming back downwards
// the highest.
TEST_F(CrossbarTest, ChannelUpAndDownStepThroughTheTunersChannelsAndTheInputs) {
  CDirectShowController* c = OpenCard(kTvCard);
  ASSERT_EQ(S_OK, c->SetChannel(4));
  struct Step {
    // Names the row in a failure message.
    const char* what;
    int direction;
    LONG input;
    LONG channel;
    // The sound input expected after the step, or -1 where it is not checked. The first row stays
    // within the tuner's channels and no sound has been selected before it.
    LONG sound;
  };
  // Each row starts from the state the row before it left, beginning at channel 4, so rows cannot
  // be reordered or removed on their own.
  const Step steps[] = {
      {"up within the range", 1, PhysConn_Video_Tuner, 5, -1},
      {"up at the highest channel goes to composite, untuned", 1, PhysConn_Video_Composite, 5, PhysConn_Audio_Line},
      {"up to S-Video", 1, PhysConn_Video_SVideo, 5, PhysConn_Audio_Line},
      {"up from S-Video to the tuner's lowest channel", 1, PhysConn_Video_Tuner, 2, PhysConn_Audio_Tuner},
      {"down at the lowest channel to S-Video", -1, PhysConn_Video_SVideo, 2, PhysConn_Audio_Line},
      {"down to composite", -1, PhysConn_Video_Composite, 2, PhysConn_Audio_Line},
      {"down from composite to the tuner's highest channel", -1, PhysConn_Video_Tuner, 5, PhysConn_Audio_Tuner},
      {"down within the range", -1, PhysConn_Video_Tuner, 4, PhysConn_Audio_Tuner},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Both directions answer 1 when a step was made.
    EXPECT_EQ(1, s.direction > 0 ? c->NextInputOrChannel() : c->PreviousInputOrChannel());
    EXPECT_EQ(s.input, c->GetCurrentVideoInputType());
    EXPECT_EQ(s.channel, Channel());
    if (s.sound >= 0) {
      EXPECT_EQ(s.sound, c->GetCurrentAudioInputType(-1));
    }
  }
}

TEST_F(CrossbarTest, ACardWithoutTunerStepsBetweenItsInputsOnly) {
  CDirectShowController* c = OpenCard("Inputs=composite,svideo\nAudioInputs=line\n");
  // Fixes the starting point, so that the first step up has to land on S-Video.
  ASSERT_EQ(1, c->SelectVideoInput(PhysConn_Video_Composite, 0));
  // With two inputs and no channels, stepping up simply alternates, and the third step shows that
  // it wraps around more than once.
  for (LONG expected : {PhysConn_Video_SVideo, PhysConn_Video_Composite, PhysConn_Video_SVideo}) {
    EXPECT_EQ(1, c->NextInputOrChannel());
    EXPECT_EQ(expected, c->GetCurrentVideoInputType());
  }
  EXPECT_EQ(1, c->PreviousInputOrChannel());
  EXPECT_EQ(PhysConn_Video_Composite, c->GetCurrentVideoInputType());
}

// S-Video inputs are numbered from 10002 and composite inputs from 10012. Where a type occurs
// several times, the last one keeps the bare name and those before it count from 2: three
// composite inputs become 10012 "Composite (2)", 10013 "Composite (3)" and 10014 "Composite".
TEST_F(CrossbarTest, TheSVideoAndCompositeInputsArePublishedAsChannels) {
  struct Case {
    const char* inputs;
    std::vector<std::pair<int32_t, std::string>> channels;
  };
  const Case cases[] = {
      {"Inputs=tuner,svideo,composite\n", {{10002, "S-VHS"}, {10012, "Composite"}}},
      {"Inputs=svideo,svideo,composite,composite,composite\n",
       {{10002, "S-VHS (2)"}, {10003, "S-VHS"}, {10012, "Composite (2)"}, {10013, "Composite (3)"},
        {10014, "Composite"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.inputs);
    // Frees the entries of the case before. The assignment leaves map_ at its address, so g_map
    // stays valid.
    map_ = FakeMap{};
    // OpenCard is about to overwrite controller_, so the controller of the previous case is ended
    // here.
    if (controller_) {
      controller_->Shutdown();
      controller_->Release();
    }
    CDirectShowController* c = OpenCard(k.inputs);
    ASSERT_EQ(S_OK, c->SetChannelMap(Map()));
    EXPECT_EQ(static_cast<int32_t>(k.channels.size()), c->m_Tuner.m_nInputChannelCount);
    // The loop below indexes the entries by the expected count, so a difference has to stop the
    // test.
    ASSERT_EQ(k.channels.size(), map_.entries.size());
    for (size_t i = 0; i < k.channels.size(); ++i) {
      const CHANNEL_LIST_ENTRY& e = *map_.entries[i];
      EXPECT_EQ(k.channels[i].first, e.nChannel);
      EXPECT_EQ(k.channels[i].second, e.szName);
      EXPECT_EQ(ENTRY_KIND_CHANNEL, e.nType);
      // 10010 separates the two number ranges: 10003 must carry the S-VHS flag, 10012 the
      // composite flag.
      EXPECT_EQ((e.nChannel < 10010 ? ENTRY_INPUT_SVHS : ENTRY_INPUT_COMPOSITE) | ENTRY_ACTIVE, e.dwFlags);
      EXPECT_EQ(&map_.device, e.pParent);
      // Siblings are linked backwards in the order they were added; the first has none before it.
      EXPECT_EQ(i == 0 ? nullptr : map_.entries[i - 1].get(), e.pPrev);
    }
    EXPECT_EQ(map_.entries[0].get(), map_.device.pFirstChild);
    // Published again, the map keeps the entries it has.
    ASSERT_EQ(S_OK, c->SetChannelMap(Map()));
    EXPECT_EQ(k.channels.size(), map_.entries.size());
  }
  // Without a map, or with a map that has no entry for the device, there is nothing to publish
  // under. Both are refused, even though this controller published successfully just before.
  EXPECT_EQ(E_FAIL, controller_->SetChannelMap(nullptr));
  map_.hasDevice = false;
  EXPECT_EQ(E_FAIL, controller_->SetChannelMap(Map()));
}

}  // namespace
