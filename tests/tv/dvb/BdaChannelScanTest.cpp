// Section reads and the channel search of the digital TV controller on the
// simulated receiver: the section file's bytes, one section into memory,
// the table dumps, and the search over three transponders (and one that
// does not lock) into programmes, bouquets and channels of the channel map.

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/settings/ConfigFiles.h"
#include "gui/legacy/requester/CReq.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/BdaFixture.h"
#include "tv/dvb/SectionWriter.h"

namespace {

using dvbfix::Bytes;

// A file that cannot be opened gives an empty result, which the size checks in the tests then
// catch.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BdaChannelScanTest : public dvbfix::BdaTest {
 protected:
  // The frequency is set before the graph is built, and the graph is built before it runs. The
  // counter gives the receiver a new name on each call within a test.
  void Tune(const std::string& file) {
    Receiver("3", {{3, 177500, file}}, "Scanner" + std::to_string(++devices_));
    controller_->m_eNetType = 3;
    controller_->m_Tuning.lFrequency = 177500;
    ASSERT_EQ(controller_->BuildPreviewGraph(GRAPH_EPG_ONLY), S_OK);
    ASSERT_EQ(controller_->Run(), S_OK);
  }
  int devices_ = 0;
};

TEST_F(BdaChannelScanTest, SectionFileHoldsTableIdHeaderAndSectionBytes) {
  // A bouquet section of 17 bytes after its header: 5 header bytes, 8 of
  // its own, the CRC.
  uint8_t counter = 0;
  const Bytes bat = dvbfix::LongSection(0x4A, 0x1234, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8});
  // 3 bytes of table id and length, 5 more of header, 8 of payload and 4 of CRC make 20; the
  // length field counts what follows it, 17.
  ASSERT_EQ(bat.size(), 20u);
  // The same section goes on the air thirty times, yet the file read and the memory read below
  // each return one copy of 20 bytes.
  std::vector<Bytes> packets;
  for (int i = 0; i < 30; ++i)
    for (const Bytes& p : dvbfix::Packetize(0x11, {bat}, counter)) packets.push_back(p);
  Tune(dvbfix::LayInPackets(dvbfix::MuxFile(1), "mux1-bat.ts", packets, 50));

  // The name spells PID and table id in decimal: 0x11 is 17 and 0x4A is 74.
  const std::string path = controller_->SectionFileName("", 0x11, 0x4A);
  EXPECT_NE(path.find("Bitmaps/Default/SatFiles/DVB_wegschreibe_PID(17)_TID(74)_"), std::string::npos) << path;
  EXPECT_TRUE(path.ends_with(".ts"));
  ASSERT_EQ(controller_->ReadTable(path, 0x11, 0x4A), 20u);
  const Bytes file = ReadBytes(path);
  ASSERT_EQ(file.size(), 20u);
  EXPECT_EQ(file[0], 0x4A);
  // The section length has 12 bits, the upper four in the low half of byte 1 and the rest in byte
  // 2.
  EXPECT_EQ(file[1] & 0x0F, 0);
  EXPECT_EQ(file[2], 17);
  EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 16), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(file, bat);

  std::vector<uint8_t> one;
  EXPECT_EQ(controller_->ReadOneSection(&one, 0x11, 0x4A, nullptr, 5000), 20u);
  EXPECT_EQ(one, bat);
  // Nothing of a table that is not on the air.
  EXPECT_EQ(controller_->ReadOneSection(&one, 0x11, 0x4B, nullptr, 300), 0u);
}

TEST_F(BdaChannelScanTest, TableDumpsKeepWhatCameAndDropEmptyFiles) {
  Tune(dvbfix::MuxFile(1));
  const std::string folder = GetConfigFolder(0) + "Bitmaps/Default/SatFiles/";
  // The folder is emptied first because the test counts what the dumps leave in it.
  std::filesystem::remove_all(folder);
  controller_->DumpServiceDescriptionTable();
  controller_->DumpNetworkInformationTable();
  std::vector<std::string> kept;
  for (const auto& e : std::filesystem::directory_iterator(folder)) kept.push_back(e.path().filename().string());
  // A directory is listed in no fixed order; sorted, the name starting with "2" comes before those
  // starting with "D".
  std::sort(kept.begin(), kept.end());
  ASSERT_EQ(kept.size(), 3u) << testing::PrintToString(kept);
  EXPECT_EQ(kept[0].rfind("2DVB_wegschreibe_PID(16)_TID(64)_", 0), 0u) << kept[0];
  EXPECT_EQ(kept[1].rfind("DVB_wegschreibe_PID(16)_TID(64)_", 0), 0u) << kept[1];
  EXPECT_EQ(kept[2].rfind("DVB_wegschreibe_PID(17)_TID(66)_", 0), 0u) << kept[2];
  // The network table (id 64) is dumped into two files with the same 16 bytes, the service table
  // (id 66) into one. Dumps of tables that never arrived leave no file behind.
  EXPECT_EQ(ReadBytes(folder + kept[0]), ReadBytes(folder + kept[1]));
  EXPECT_EQ(ReadBytes(folder + kept[0]).size(), 3u + 9 + 4);
  const Bytes sdt = ReadBytes(folder + kept[2]);
  ASSERT_GT(sdt.size(), 3u);
  EXPECT_EQ(sdt[0], 0x42);
  // The size must agree with the length in the section's own header, so the dump holds exactly one
  // whole section.
  EXPECT_EQ(sdt.size(), 3u + ((sdt[1] & 0x0F) << 8 | sdt[2]));
}

TEST_F(BdaChannelScanTest, SearchTurnsTheTranspondersIntoChannelsAndNamesTheOneThatFailed) {
  Receiver("3",
           {{3, 177500, dvbfix::MuxFile(1)},
            {3, 184500, dvbfix::MuxFile(2)},
            {3, 191500, dvbfix::MuxFile(3)},
            {3, 198500, dvbfix::MuxFile(3), 0, false}},
           "Searcher");
  CBDACaptureCtrl& c = *controller_;
  c.m_eNetType = 3;
  c.SetSettleTime(50);
  // The order given here is the order of the search: 198500, the one without a lock, comes second,
  // which is why the second count below is 0.
  CChannelMap& map = *AttachChannelMap("Searcher", {177500, 198500, 184500, 191500});
  IUnknown* id = TunerId();
  ASSERT_EQ(c.BuildPreviewGraph(GRAPH_EPG_ONLY), S_OK);
  ASSERT_EQ(c.StartScan(), S_OK);
  ASSERT_EQ(c.StartChannelSearch(false), S_OK);
  std::vector<int> found;
  for (;;) {
    CBDACaptureCtrl::TuningState state;
    // Starting from -1 tells a count that was never written from a true zero.
    int32_t count = -1;
    state.newPrograms = &count;
    ASSERT_EQ(c.GetTuningState(&state, 1), S_OK);
    EXPECT_EQ(state.state, 2);
    found.push_back(count);
    // False means the transponder just read was the last, so the loop runs four times and the
    // failed one does not end it early.
    if (!c.NextTransponder()) break;
  }
  c.StopScan();
  EXPECT_EQ(found, (std::vector<int>{3, 0, 2, 2}));
  EXPECT_EQ(c.FailedTransponders(), (std::vector<int32_t>{198500}));
  // The failed transponder gets no stream entry, so 184500 moves up to index 1. The channel order
  // holds 3 + 2 + 2 = 7 programmes.
  ASSERT_EQ(c.m_Streams.size(), 3u);
  EXPECT_EQ(c.m_Streams[1]->lFrequency, 184500);
  ASSERT_EQ(c.m_ChannelOrder.size(), 7u);

  // The device's bouquets by provider, their channels as the SDTs name them.
  CHANNEL_LIST_ENTRY* device = map.FindDeviceByTuner(id);
  ASSERT_NE(device, nullptr);
  std::vector<std::string> tree;
  // The tree has two levels below the device, bouquets and then channels. "Network A" ends up with
  // five channels, more than any single transponder gave, so a bouquet gathers across
  // transponders.
  for (CHANNEL_LIST_ENTRY* b = device->pFirstChild; b; b = b->pNext) {
    tree.push_back(std::string("[") + b->szName + "]");
    EXPECT_EQ(b->nType, ENTRY_KIND_BOUQUET);
    for (CHANNEL_LIST_ENTRY* ch = b->pFirstChild; ch; ch = ch->pNext)
      tree.push_back(std::string(ch->szName) + ((ch->dwFlags & ENTRY_RADIO) ? " (radio)" : ""));
  }
  EXPECT_EQ(tree, (std::vector<std::string>{"[Network A]", "One", "Two", "Radio Three (radio)", "Four", "Five",
                                            "[Network B]", "Six", "Seven"}));
  // The upper 16 bits select the stream and the lower 16 the programme in it: stream 0, programme
  // 2, the third of the first transponder.
  DVB_PROGRAM* radio = c.ProgramOfChannel(0 << 16 | 2);
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(radio->nProgramNumber, 103);
  // A radio programme is one with an audio PID and no video PID.
  EXPECT_EQ(radio->wVideoPid, 0);
  EXPECT_NE(radio->wAudioPid, 0);

  // The same transponder again: nothing new, the programmes stay.
  c.StartScan();
  c.m_nTransponderIndex = 0;
  c.NextTransponder();
  CBDACaptureCtrl::TuningState state;
  int32_t count = -1;
  state.newPrograms = &count;
  ASSERT_EQ(c.GetTuningState(&state, 1), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(c.m_Streams.size(), 3u);
  EXPECT_TRUE(c.FailedTransponders().size() == 1u);
  c.StopScan();
  c.StopPreview();
}

// A search over a device that has channels asks whether to keep them, with
// "Appy", "Delete" and "Abort" (its cancel): "Appy" keeps them, "Abort" and
// closing the question end the search and keep them, "Delete" empties the
// lists and the channel that was current becomes the previous one, none
// current.
TEST_F(BdaChannelScanTest, ASearchOverExistingChannelsAsksWhetherToKeepThem) {
  struct Case {
    const char* answer;
    int command;  // the button's command, as the requester lays them out
    HRESULT result;
    bool kept;
  } cases[] = {{"Appy", 197, S_OK, true},
               {"Delete", 399, S_OK, false},
               {"Abort", 834, E_FAIL, true},
               {"Escape", IDCANCEL, E_FAIL, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Receiver("3", {{3, 177500, dvbfix::MuxFile(1)}}, "Keeper");
    CBDACaptureCtrl& controller = *controller_;
    controller.m_eNetType = 3;
    controller.SetSettleTime(50);
    CChannelMap& map = *AttachChannelMap("Keeper", {177500});
    ASSERT_EQ(controller.BuildPreviewGraph(GRAPH_EPG_ONLY), S_OK);
    ASSERT_EQ(controller.StartScan(), S_OK);
    // The first search passes false and so runs without a question; it supplies the channel that
    // the second one, with true, asks about.
    ASSERT_EQ(controller.StartChannelSearch(false), S_OK);
    CBDACaptureCtrl::TuningState state;
    ASSERT_EQ(controller.GetTuningState(&state, 1), S_OK);
    ASSERT_EQ(controller.m_Streams.size(), 1u);
    CHANNEL_LIST_ENTRY* device = map.FindDeviceByTuner(TunerId());
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->pFirstChild, nullptr);
    CHANNEL_LIST_ENTRY* channel = device->pFirstChild->pFirstChild;
    ASSERT_NE(channel, nullptr);
    // The active flag is what makes the refresh pick this channel as the current one, which the
    // later checks on Current() and Previous() depend on.
    channel->dwFlags |= ENTRY_ACTIVE;
    ASSERT_EQ(channel, map.RefreshCurrentChannel());

    std::vector<std::string> buttons;
    const int command = c.command;
    // The hook runs while the requester is open, notes the button texts and posts the answer.
    // Posting rather than sending lets the hook return before the requester handles the command.
    const CReqOpenedHook previous = SetCReqOpenedHook([&buttons, command](CReq& req) {
      for (int id : {197, 399, 834}) {
        char text[64] = {};
        ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), id), text, sizeof text);
        buttons.emplace_back(text);
      }
      ::PostMessage(req.GetSafeHwnd(), WM_COMMAND, command, 0);
    });
    // This call does not return until the question is answered, so the hook has to be in place
    // beforehand.
    const HRESULT result = controller.StartChannelSearch(true);
    // The hook refers to the local button list and must be taken out before that list goes out of
    // scope.
    SetCReqOpenedHook(previous);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ((std::vector<std::string>{"Appy", "Delete", "Abort"}), buttons);
    EXPECT_EQ(c.kept ? 1u : 0u, controller.m_Streams.size());
    // After "Delete" the old channel is still reported as the previous one, so its pointer is
    // compared but not followed.
    EXPECT_EQ(c.kept ? channel : nullptr, map.Current());
    if (!c.kept) EXPECT_EQ(channel, map.Previous());
    // Only "Delete" leaves the sort flag set; the three answers that keep the channels leave it at
    // 0.
    EXPECT_EQ(c.kept ? 0 : 1, controller.m_bSortOnBuild);
    controller.StopScan();
    // The next case sets up a receiver of the same name, so this graph is taken down first.
    controller.TearDownGraph();
  }
}

}  // namespace
