// Preview, recording and channel switches of the digital TV controller on
// the simulated receiver: the multiplex writer's branch and modes, the
// files it records, the PID re-map on one transponder against the re-tune
// to another, and the stream box text.

#include <chrono>
#include <fstream>

#include "capture/capturebase/RecordItem.h"
#include "capture/filters/MuxWriterFilter.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "formats/support/FfmpegTool.h"
#include "support/Deadline.h"
#include "tv/dvb/BdaFixture.h"

namespace {

using dvbfix::FilterNames;

// Both are in kHz, the unit of the frequencyKHz that the tuner reports back.
constexpr int32_t kMux1 = 177500, kMux2 = 184500;

// The programmes of the two transponders as ffmpeg lays them out: the
// streams get PIDs from 0x100 on in their order.
void AddProgrammes(CBDACaptureCtrl& c) {
  // The returned pointer stays valid when a second transponder is appended: m_Streams holds
  // unique_ptrs, so a growing vector moves the pointers and not the structures.
  auto transponder = [&c](int32_t frequency) {
    auto t = std::make_unique<DVB_STREAM_INFO>();
    t->nNetworkType = 3;
    t->lFrequency = frequency;
    t->nModulation = 21;
    c.m_Streams.push_back(std::move(t));
    return c.m_Streams.back().get();
  };
  // A video PID of 0 makes a radio programme: it gets no picture entry in Streams, just its sound.
  auto programme = [](DVB_STREAM_INFO* t, int id, const char* name, uint16_t video, uint16_t audio) {
    auto p = std::make_unique<DVB_PROGRAM>();
    p->nProgramNumber = id;
    p->strServiceName = name;
    p->wVideoPid = video;
    p->wAudioPid = audio;
    if (video) p->Streams.push_back({1, 2, video, id, video, 0});
    p->Streams.push_back({2, 3, audio, id, audio, 0});
    t->Programs.push_back(std::move(p));
  };
  DVB_STREAM_INFO* one = transponder(kMux1);
  programme(one, 101, "One", 0x100, 0x101);
  programme(one, 102, "Two", 0x102, 0x103);
  programme(one, 103, "Radio Three", 0, 0x104);
  DVB_STREAM_INFO* two = transponder(kMux2);
  programme(two, 201, "Four", 0x100, 0x101);
  // Each pair is a transponder index and a programme index. SwitchChannel takes a position in this
  // list, so 1 leads to "Two" at {0, 1} and 3 to "Four" at {1, 0}.
  c.m_ChannelOrder = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
}

class BdaTuningTest : public dvbfix::BdaTest {
 protected:
  // The length applies to the first transponder's file; the second uses MuxFile's default. The
  // network type 3 has to agree between the receiver, the controller and the transponders of
  // AddProgrammes.
  TsFileTuner* OnAir(double seconds = 6) {
    TsFileTuner* tuner = Receiver("3", {{3, kMux1, dvbfix::MuxFile(1, seconds)}, {3, kMux2, dvbfix::MuxFile(2)}});
    controller_->m_eNetType = 3;
    AddProgrammes(*controller_);
    return tuner;
  }
  // Puts the controller in the state of a chosen programme without tuning or building anything;
  // the next build call works from it. The cast limits the assignment to the DVB_TUNING part of
  // the transponder, leaving its programme list out.
  void Select(int transponder, int program) {
    controller_->m_nActiveTransponder = transponder;
    controller_->m_nActiveProgram = program;
    static_cast<DVB_TUNING&>(controller_->m_Tuning) = *controller_->m_Streams[static_cast<size_t>(transponder)];
  }
  // Compares the start of each line. The whole log is searched, so a line left by an earlier step
  // of the same test counts as well.
  bool Logged(const std::string& prefix) const {
    for (const std::string& line : controller_->LogLines())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(BdaTuningTest, PreviewBuildsTheWriterBranchOnlyForAProgramme) {
  OnAir();
  // No programme has been selected at this point, which is why the writer filter is missing. The
  // last case below passes the same flag with a programme selected and does get the filter.
  ASSERT_EQ(controller_->BuildPreviewGraph(GRAPH_EPG_ONLY), S_OK);
  EXPECT_FALSE(Contains(FilterNames(controller_->Graph()), "DSCapture"));
  EXPECT_EQ(controller_->GraphState(), 1);

  // The modes read best in hex. Programme 0 with flag 1 gives 320 = 0x140, and without the flag
  // 832 = 0x340, so flag 1 takes 0x200 away. The radio programme gives 384 = 0x180: 0x80 takes the
  // place of 0x40, and the graph mode becomes 2.
  struct Case {
    int program;
    DWORD flags;
    DWORD mode;
    int graphMode;
  } cases[] = {{0, 1, 320, 1}, {0, 0, 832, 1}, {2, 1, 384, 2}, {0, GRAPH_EPG_ONLY | 1, 320, 1}};
  for (const Case& c : cases) {
    // Programme and flags in one number: the radio case shows up as 2 * 100 + 1 = 201.
    SCOPED_TRACE(c.program * 100 + static_cast<int>(c.flags));
    Select(0, c.program);
    // There is no StopPreview between the cases, so each build has to replace the graph of the one
    // before.
    ASSERT_EQ(controller_->BuildPreviewGraph(c.flags), S_OK);
    EXPECT_TRUE(Contains(FilterNames(controller_->Graph()), "DSCapture"));
    EXPECT_EQ(controller_->WriterMode(), c.mode);
    EXPECT_EQ(controller_->m_nGraphMode, c.graphMode);
    ASSERT_NE(controller_->Writer(), nullptr);
  }
  // Preview on: the programme's streams reach the writer.
  ASSERT_EQ(controller_->BuildPreviewGraph(1), S_OK);
  ASSERT_EQ(controller_->Run(), S_OK);
  // Programme 0, "One", is still selected from the last case, hence its two PIDs.
  EXPECT_EQ(controller_->MappedVideoPid(), 0x100);
  EXPECT_EQ(controller_->MappedAudioPid(), 0x101);
  // The pointer is used while the graph stands; StopPreview below empties the graph.
  IMuxWriterInvite* writer = controller_->MuxWriterControl();
  EXPECT_TRUE(jxtest::WaitFor("both streams at the writer",
                              [writer] { return writer->BytesWritten(0) > 0 && writer->BytesWritten(1) > 0; }));
  EXPECT_EQ(controller_->StopPreview(), S_OK);
  EXPECT_TRUE(FilterNames(controller_->Graph()).empty());
}

TEST_F(BdaTuningTest, RecordingNamesTheFileAndTheWriterModeByKind) {
  OnAir();
  // Option bit 1 takes 0x200 out of the mode, and bit 0x100 beside it keeps 0x200 in: 0 gives
  // 0x240, 1 gives 0x40, 0x101 gives 0x240 again. Radio has 0x80 where television has 0x40. The
  // preview modes carry a further 0x100 that recording lacks.
  struct Case {
    int program;
    DWORD options;
    const char* extension;
    DWORD mode;
  } cases[] = {{0, 0, ".MPG", 0x240}, {0, 1, ".MPG", 0x40}, {0, 0x101, ".MPG", 0x240},
               {2, 0, ".MPA", 0x280}, {2, 1, ".MPA", 0x80}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    Select(0, c.program);
    auto* item = new RecordItem();
    item->AddRef();
    // A new name for each case keeps the existence check below from being met by an earlier case's
    // file. The ".avi" is there to be replaced: "take0.avi" is recorded as "take0.MPG".
    const std::string base = parent_ + "/take" + std::to_string(n++) + ".avi";
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", base.c_str());
    item->rib_CaptureFlags = c.options;
    ASSERT_EQ(controller_->BuildRecordGraph(item), S_OK);
    EXPECT_EQ(controller_->GraphState(), 2);
    EXPECT_EQ(controller_->RecordFileName(), base.substr(0, base.size() - 4) + c.extension);
    EXPECT_EQ(controller_->WriterMode(), c.mode);
    // The item is marked as started by the build itself, before any Run.
    EXPECT_TRUE(item->rib_StateFlags & kRecordItemStarted);
    controller_->StopRecordGraph();
    // The graph was never run, yet the file exists, and its name can still be asked for after the
    // stop.
    EXPECT_TRUE(std::filesystem::exists(controller_->RecordFileName()));
    item->Release();
  }
}

TEST_F(BdaTuningTest, SwitchOnOneTransponderRemapsAndToAnotherRetunes) {
  TsFileTuner* tuner = OnAir();
  Select(0, 0);
  ASSERT_EQ(controller_->BuildPreviewGraph(1), S_OK);
  ASSERT_EQ(controller_->Run(), S_OK);
  // The baseline is taken after the build and Run, so the tuning they cause is not counted against
  // the switches.
  const size_t tunes = tuner->Calls().size();

  controller_->SwitchChannel(1, false);
  EXPECT_EQ(controller_->m_nActiveProgram, 1);
  EXPECT_EQ(controller_->MappedVideoPid(), 0x102);
  EXPECT_EQ(controller_->MappedAudioPid(), 0x103);
  EXPECT_EQ(tuner->Calls().size(), tunes) << "a switch on the same transponder tuned the receiver";
  EXPECT_TRUE(Logged("UpdateDeviceSettings needs: "));
  EXPECT_TRUE(Logged("tuningend  :("));

  controller_->SwitchChannel(3, false);
  EXPECT_EQ(controller_->m_nActiveTransponder, 1);
  const std::vector<std::string> calls = tuner->Calls();
  ASSERT_GT(calls.size(), tunes);
  // The 3, 184500 and 21 are the network type, frequency and modulation that AddProgrammes gave
  // the second transponder.
  EXPECT_EQ(calls.back(), "tune 3 184500 0 21 0 -1");
  // PIDs count within one transponder: "Four" has the same 0x100 as "One". The value still proves
  // a new mapping, since "Two" had left 0x102 here.
  EXPECT_EQ(controller_->MappedVideoPid(), 0x100);
  ASSERT_NE(tuner->Tuned(), nullptr);
  EXPECT_EQ(tuner->Tuned()->frequencyKHz, 184500u);

  // To the radio programme: the graph is built anew for sound alone.
  controller_->SwitchChannel(2, false);
  EXPECT_TRUE(Logged("reinit for radio channel"));
  EXPECT_EQ(controller_->m_nGraphMode, 2);
  EXPECT_EQ(controller_->WriterMode(), 384u);
  // No picture is reported as -1, although the programme itself stores a video PID of 0.
  EXPECT_EQ(controller_->MappedVideoPid(), -1);
  EXPECT_EQ(controller_->MappedAudioPid(), 0x104);
  controller_->StopPreview();
}

// The receiver on a channel map: its device may mark favourites and guide
// requests and gets the channels of its programmes (logo ids the service
// ids) when it has none; a channel entry tunes its programme, unless a
// search runs or no programme has its number; an entry's favourite or
// guide mark that the programme lacks goes to the programme, favourite
// first, and the tree is built anew.
TEST_F(BdaTuningTest, TheChannelMapsEntriesTuneAndMarkTheirProgrammes) {
  OnAir();
  CBDACaptureCtrl& c = *controller_;
  EXPECT_EQ(c.AttachChannelMap(nullptr, TunerId()), E_FAIL);
  map_ = std::make_unique<CChannelMap>(parent_ + "/devicemanager.dat");
  TSettings row{};
  std::snprintf(row.szVideoDriver, sizeof row.szVideoDriver, "bda");
  std::snprintf(row.szDeviceDescription, sizeof row.szDeviceDescription, "Glue");
  // The device must be in the map before the controller is attached; both calls name it by the
  // same tuner id.
  map_->AttachDevice(TunerId(), &row, "Glue");
  ASSERT_EQ(c.AttachChannelMap(map_.get(), TunerId()), S_OK);
  CHANNEL_LIST_ENTRY* device = map_->FindDeviceByTuner(TunerId());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->dwFlags & (ENTRY_CAN_FAVOURITE | ENTRY_CAN_EPG), ENTRY_CAN_FAVOURITE | ENTRY_CAN_EPG);
  // Looks an entry up by name at each use. Building the tree anew replaces the entries, so a
  // pointer kept across SyncFavouriteFlags could dangle.
  auto channel = [this](const char* name) -> CHANNEL_LIST_ENTRY* {
    for (CHANNEL_LIST_ENTRY* e : map_->Entries())
      if (e->nType == ENTRY_KIND_CHANNEL && std::string(e->szName) == name) return e;
    return nullptr;
  };
  // A channel number holds the transponder index in its upper 16 bits and the programme index in
  // the lower ones: "Four", programme 0 of transponder 1, is 1 << 16.
  const struct {
    const char* name;
    int32_t number, logo;
  } made[] = {{"One", 0, 101}, {"Two", 1, 102}, {"Radio Three", 2, 103}, {"Four", 1 << 16, 201}};
  for (const auto& m : made) {
    SCOPED_TRACE(m.name);
    CHANNEL_LIST_ENTRY* e = channel(m.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nChannel, m.number);
    EXPECT_EQ(e->nLogo, m.logo);
  }

  Select(0, 0);
  ASSERT_EQ(c.BuildPreviewGraph(1), S_OK);
  ASSERT_EQ(c.Run(), S_OK);
  EXPECT_EQ(c.Tune(nullptr), E_FAIL);
  EXPECT_EQ(c.Tune(channel("Four")), S_OK);
  EXPECT_EQ(c.m_nActiveTransponder, 1);
  EXPECT_EQ(c.m_nActiveProgram, 0);
  // A copy is altered so that the map's own entry keeps its number. 5 << 16 names transponder 5,
  // and there are just two.
  CHANNEL_LIST_ENTRY stray = *channel("Two");
  stray.nChannel = 5 << 16;
  EXPECT_EQ(c.Tune(&stray), E_FAIL);
  ASSERT_EQ(c.StartScan(), S_OK);
  EXPECT_EQ(c.Tune(channel("Two")), E_FAIL);
  ASSERT_EQ(c.StopScan(), S_OK);
  // The refused call left the programme as it was; the same entry tunes once the scan has stopped.
  EXPECT_EQ(c.m_nActiveTransponder, 1);
  EXPECT_EQ(c.Tune(channel("Two")), S_OK);
  EXPECT_EQ(c.m_nActiveTransponder, 0);
  EXPECT_EQ(c.m_nActiveProgram, 1);
  EXPECT_EQ(c.MappedVideoPid(), 0x102);

  DVB_PROGRAM* two = nullptr;
  ASSERT_TRUE(c.GetProgram(&two, 0, 1));
  // The marks are set on the entry alone; SyncFavouriteFlags has to carry them to the programme.
  channel("Two")->dwFlags |= ENTRY_FAVOURITE | ENTRY_EPG;
  c.SyncFavouriteFlags(channel("Two"));
  EXPECT_TRUE(two->dwFlags & kProgramFavourite);
  bool folder = false;
  for (const CHANNEL_LIST_ENTRY* e : map_->Entries()) folder |= e->nType == ENTRY_KIND_FAVOURITES;
  EXPECT_TRUE(folder);
  // The favourite took the guide request along; a guide mark alone follows.
  EXPECT_TRUE(two->dwFlags & kProgramEpgRequested);
  DVB_PROGRAM* four = nullptr;
  ASSERT_TRUE(c.GetProgram(&four, 1, 0));
  channel("Four")->dwFlags |= ENTRY_EPG;
  c.SyncFavouriteFlags(channel("Four"));
  EXPECT_FALSE(four->dwFlags & kProgramFavourite);
  EXPECT_TRUE(four->dwFlags & kProgramEpgRequested);
  EXPECT_TRUE(channel("Four")->dwFlags & ENTRY_EPG);
  c.StopPreview();
}

TEST_F(BdaTuningTest, StreamBoxCountsTheProgrammesStreams) {
  OnAir();
  Select(0, 0);
  DVB_PROGRAM* p = nullptr;
  ASSERT_TRUE(controller_->GetProgram(&p, 0, 0));
  // GetProgram hands out the controller's own programme, so this stream shows up in the text. It
  // counts as sound with stream type 6, its kind being 2.
  p->Streams.push_back({2, 6, 0x1FF, 101, 0x100, 0});
  // Makes the added stream the current one, which turns the sound part into the second of two,
  // "2/2".
  p->wAudioPid = 0x1FF;
  EXPECT_EQ(controller_->StreamInfoText(), "VideoChannel: 1/1\r\nAudioChannel: 2/2");
  Select(0, 2);
  EXPECT_EQ(controller_->StreamInfoText(), "VideoChannel: 0/0\r\nAudioChannel: 1/1");
}

}  // namespace
