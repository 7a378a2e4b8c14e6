/*
 * Checks how the DVB controller stores its channel list, reads networks from ini files and shows
 * its programmes in the channel map, without a receiver or a graph. ChannelFile writes an archive
 * byte by byte; the tests load it with LoadSettings and compare what SaveSettings writes against
 * it. The network tests write small ini files and step through them with NextTransponder and
 * NextLnb. The tree tests fill m_Streams directly, build the entries and toggle their marks. The
 * fixture points the program's configuration folders at a scratch directory meanwhile and puts the
 * former ones back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/ConfigFiles.h"
#include "platform/ui/UiTest.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/DvbCaptureController.h"

namespace {

namespace fs = std::filesystem;

class DvbChannelList : public testing::Test {
 protected:
  // SetConfigFolders returns the folders in force until now, which TearDown needs to restore them.
  // The two subfolders must exist before Text writes into them, because an ofstream creates no
  // directories and would fail silently.
  void SetUp() override {
    root_ = jxtest::ScratchDir("dvb-channel-list");
    ConfigFolders folders;
    folders.programFolder = (root_ / "program").string() + "/";
    folders.userFolder = (root_ / "user").string() + "/";
    before_ = SetConfigFolders(folders);
    fs::create_directories(root_ / "program" / "Bitmaps" / "Default" / "SatFiles");
    fs::create_directories(root_ / "program" / "Bitmaps" / "Default" / "TerFiles");
    archive_ = (root_ / "ChannelList1.dat").string();
  }
  void TearDown() override { SetConfigFolders(before_); }
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // controller reads it.
  void Text(const std::string& relative, const std::string& text) {
    std::ofstream((root_ / "program" / relative).string()) << text;
  }
  // Opening with "wb" empties the file first, so a test can put several archives in the same place
  // one after another.
  void Bytes(const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(archive_.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  fs::path root_;
  ConfigFolders before_;
  std::string archive_;
};

// The short form of a string: one length byte, then the characters. It holds for names below 255
// bytes; LongNamesTakeTheWiderLengthForms writes the wider forms itself.
jxtest::ByteWriter& Str(jxtest::ByteWriter& w, const std::string& s) {
  w.U8(static_cast<uint8_t>(s.size()));
  for (char c : s) w.U8(static_cast<uint8_t>(c));
  return w;
}

// The file by hand: "JXArchive", version, transponders (31 int32 and one
// int16 of tuning, then programmes with their streams), channel order,
// favourites; the last channel of a version below 257 from two int32.
std::vector<uint8_t> ChannelFile(uint16_t version, uint32_t flags, bool componentTags) {
  jxtest::ByteWriter w;
  // The header takes 12 bytes: a length byte, nine characters and the 16-bit version. From version
  // 257 on the transponder count therefore starts at offset 12.
  Str(w, "JXArchive").U16(version);
  if (version < 257) w.I32(0).I32(0);  // active programme, active transponder
  w.I32(1);                            // transponders
  // These 21 values, the 16-bit one and the ten after it make up the tuning. Most differ from
  // zero, so that a field read from the wrong place is noticed.
  const int32_t tuning[21] = {2, 11954000, 1, 3, 20, 0, 0, 27500, 0, 0, 192, 1, 1, 0, 0, 0, 0, 1, 9750000, 10600000,
                              11700000};
  for (int32_t v : tuning) w.I32(v);
  w.U16(0x1234);
  for (int32_t v : {0, 0, 0, 0x100, 0x101, 1, 1, 1101, 28006, 0}) w.I32(v);
  w.I32(1);  // programmes
  // Free CA mode, two guide flags, then the programme's own flags, the part in which the versions
  // differ on loading.
  w.I32(0).I32(1).I32(1).U32(flags);
  Str(w, "AVB");
  Str(w, "Dachsfunk");
  // The sound PID stands before the picture PID, followed by the PMT PID and the programme number.
  w.U16(0x101).U16(0x100).I32(0x100).I32(28006);
  w.I32(2);  // streams
  w.I32(1).I32(2).I32(0x100).I32(0x100).I32(28006);
  // The tag byte belongs to version 259. A stream takes 5 * 4 = 20 bytes without it and 21 with
  // it, so a wrong choice for the version would shift all that follows.
  if (componentTags) w.U8(1);
  w.I32(2).I32(3).I32(0x100).I32(0x101).I32(28006);
  if (componentTags) w.U8(2);
  // In the file a pair has the programme first and the transponder second, the reverse of
  // m_ChannelOrder: 7, 9 is programme 7 of transponder 9.
  w.I32(2).I32(0).I32(0).I32(7).I32(9);  // order: (0,0) and one naming no programme
  w.I32(1).I32(0).I32(0);                // favourites
  return w.bytes();
}

TEST_F(DvbChannelList, SavedFileIsPinnedByBytesAndReadsBack) {
  Bytes(ChannelFile(259, kProgramFavourite | kProgramEpgRequested, true));
  CDVBCaptureController reader;
  reader.m_eNetType = kDvbNetworkSatellite;
  reader.m_szArchive = archive_;
  reader.LoadSettings();
  ASSERT_EQ(reader.m_Streams.size(), 1u);
  const DVB_STREAM_INFO& t = *reader.m_Streams[0];
  EXPECT_EQ(t.lFrequency, 11954000);
  EXPECT_EQ(t.bWestPosition, 1);
  EXPECT_EQ(t.lHighOscillator, 10600000);
  EXPECT_EQ(t.wReserved, 0x1234);
  EXPECT_EQ(t.nSid, 28006);
  ASSERT_EQ(t.Programs.size(), 1u);
  const DVB_PROGRAM& p = *t.Programs[0];
  EXPECT_EQ(p.strProviderName, "AVB");
  EXPECT_EQ(p.strServiceName, "Dachsfunk");
  EXPECT_EQ(p.wAudioPid, 0x101);
  EXPECT_EQ(p.wVideoPid, 0x100);
  ASSERT_EQ(p.Streams.size(), 2u);
  EXPECT_EQ(p.Streams[1].nPid, 0x101);
  EXPECT_EQ(p.Streams[1].bComponentTag, 2);
  EXPECT_EQ(reader.m_ChannelOrder.size(), 1u);  // the item naming no programme is dropped
  EXPECT_EQ(reader.m_Favourites.size(), 1u);
  EXPECT_EQ(reader.GetProgramCount(), 1);

  // Written back: the same bytes, but the order item that named nothing.
  const std::string copy = (root_ / "copy.dat").string();
  reader.m_szArchive = copy;
  // Loading dropped this item, so it is put back for the bytes to match. SaveSettings writes it
  // although it names no programme; the check is made on loading.
  reader.m_ChannelOrder.push_back({9, 7});  // transponder 9, programme 7
  reader.SaveSettings();
  EXPECT_TRUE(jxtest::ReadFileBytes(copy) == ChannelFile(259, kProgramFavourite | kProgramEpgRequested, true));
}

// Names of every length take the archive's three length forms: a byte below
// 255, else 0xFF and 16 bits below 0xFFFE, else 0xFF, 0xFFFF and 32 bits.
TEST_F(DvbChannelList, LongNamesTakeTheWiderLengthForms) {
  // 255 is the first length that no longer fits the single byte, and 70000 is beyond what 16 bits
  // can hold.
  const std::string provider(255, 'p'), service(70000, 's');
  CDVBCaptureController writer;
  writer.m_szArchive = archive_;
  auto transponder = std::make_unique<DVB_STREAM_INFO>();
  auto program = std::make_unique<DVB_PROGRAM>();
  program->strProviderName = provider;
  program->strServiceName = service;
  program->nProgramNumber = 7;
  transponder->Programs.push_back(std::move(program));
  writer.m_Streams.push_back(std::move(transponder));
  writer.SaveSettings();

  jxtest::ByteWriter w;
  Str(w, "JXArchive").U16(259).I32(1);
  // The transponder was left at its defaults, so its whole tuning is written as zeros.
  for (int i = 0; i < 21; ++i) w.I32(0);  // tuning up to the LNB switch
  w.U16(0);                               // reserved
  for (int i = 0; i < 10; ++i) w.I32(0);  // reserved, PIDs, LNB, ids
  w.I32(1).I32(0).I32(0).I32(0).U32(0);   // one programme: CA, EIT flags, flags
  w.U8(0xFF).U16(255);
  for (char c : provider) w.U8(static_cast<uint8_t>(c));
  // 0xFF announces 16 bits, and 0xFFFF in those announces the 32 bits that hold the length.
  w.U8(0xFF).U16(0xFFFF).U32(70000);
  for (char c : service) w.U8(static_cast<uint8_t>(c));
  w.U16(0).U16(0).I32(0).I32(7).I32(0);  // PIDs, PMT PID, number, no streams
  w.I32(0).I32(0);                       // order, favourites
  EXPECT_TRUE(jxtest::ReadFileBytes(archive_) == w.bytes());

  // A second controller does the reading, so nothing can be left over from the one that wrote.
  CDVBCaptureController reader;
  reader.m_szArchive = archive_;
  reader.LoadSettings();
  ASSERT_EQ(reader.m_Streams.size(), 1u);
  ASSERT_EQ(reader.m_Streams[0]->Programs.size(), 1u);
  EXPECT_EQ(reader.m_Streams[0]->Programs[0]->strProviderName, provider);
  EXPECT_EQ(reader.m_Streams[0]->Programs[0]->strServiceName, service);
  EXPECT_EQ(reader.m_Streams[0]->Programs[0]->nProgramNumber, 7);
}

TEST_F(DvbChannelList, OlderVersionsAndDamagedFiles) {
  // Up to version 257 a favourite gains the guide request on loading; from 258 on the two flags
  // are independent and stay as stored.
  struct Case {
    const char* what;
    uint16_t version;
    uint32_t flags;
    uint32_t flagsRead;
  } cases[] = {
      {"256: last channel in the file", 256, kProgramFavourite, kProgramFavourite | kProgramEpgRequested},
      {"257: a favourite is asked for its guide", 257, kProgramFavourite, kProgramFavourite | kProgramEpgRequested},
      {"258: flags as they stand", 258, kProgramFavourite, kProgramFavourite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No version here is above 258, so the streams are written without tag bytes, and both must
    // still be found.
    Bytes(ChannelFile(c.version, c.flags, c.version > 258));
    CDVBCaptureController reader;
    reader.m_szArchive = archive_;
    reader.LoadSettings();
    ASSERT_EQ(reader.m_Streams.size(), 1u);
    ASSERT_EQ(reader.m_Streams[0]->Programs.size(), 1u);
    EXPECT_EQ(reader.m_Streams[0]->Programs[0]->dwFlags, c.flagsRead);
    EXPECT_EQ(reader.m_Streams[0]->Programs[0]->Streams.size(), 2u);
    if (c.version < 257) {
      EXPECT_EQ(reader.m_nActiveProgram, 0);
      EXPECT_EQ(reader.m_nActiveTransponder, 0);
    }
  }
  // A foreign file is not read; a cut one keeps what was read before the cut.
  std::vector<uint8_t> foreign = ChannelFile(259, 0, true);
  // Byte 0 is the length, so this changes the first letter and the name reads "XXArchive".
  foreign[1] = 'X';
  Bytes(foreign);
  CDVBCaptureController reader;
  reader.m_szArchive = archive_;
  reader.LoadSettings();
  EXPECT_TRUE(reader.m_Streams.empty());
  std::vector<uint8_t> cut = ChannelFile(259, 0, true);
  // 42 = 32 + 10: the second stream keeps 11 of its 21 bytes. The incomplete stream is dropped,
  // while its programme and the first stream stay.
  cut.resize(cut.size() - 42);  // the two lists (32 bytes) and half the second stream
  Bytes(cut);
  reader.LoadSettings();
  ASSERT_EQ(reader.m_Streams.size(), 1u);
  ASSERT_EQ(reader.m_Streams[0]->Programs.size(), 1u);
  EXPECT_EQ(reader.m_Streams[0]->Programs[0]->Streams.size(), 1u);
  EXPECT_TRUE(reader.m_ChannelOrder.empty());
  // A count far beyond the file.
  std::vector<uint8_t> huge = ChannelFile(259, 0, true);
  // The count at offset 12 is little-endian and becomes 0x7FFFFFFF. Loading has to stop at the end
  // of the file rather than trust the count.
  huge[12] = 0xFF;
  huge[13] = 0xFF;
  huge[14] = 0xFF;
  huge[15] = 0x7F;
  Bytes(huge);
  reader.LoadSettings();
  // The bytes of the order and favourites are taken for the start of a second transponder. The
  // count also shows that loading replaces the list: the reader still held one transponder from
  // the cut file.
  EXPECT_EQ(reader.m_Streams.size(), 2u);  // the one written, then a cut one
}

TEST_F(DvbChannelList, NetworksAndTranspondersForSatelliteTerrestrialAndCable) {
  // Count=7 lists the sections 0 to 6, and those without a name, or absent, still take a place.
  // Section 7 lies beyond the list but can be reached as an LNB input.
  Text("Bitmaps/Default/DVB_S.ini",
       "[Base]\nCount=7\n[NETWORK_0]\nNetworkName=Aster 19.2E\nFile=aster.ini\n[NETWORK_1]\nFile=multi.ini\n"
       "[NETWORK_5]\nNetworkName=Heliata 13.0E\nFile=heliata.ini\n[NETWORK_7]\nFile=aster.ini\n");
  // Key 0 is the number of lines. A line holds the frequency in MHz, polarisation, symbol rate and
  // error correction rate: "11954,H,27500,34" becomes 11954000 kHz, polarisation 1, 27500 and rate
  // 3.
  Text("Bitmaps/Default/SatFiles/aster.ini", "[DVB]\n0=2\n1=11954,H,27500,34\n2=12000,V,22000,99\n");
  Text("Bitmaps/Default/SatFiles/heliata.ini", "[DVB]\n0=1\n1=10971,H,29700,23\n");
  // This file has no transponders of its own. Its LNB section names a network for each input: 5, 7
  // and none.
  Text("Bitmaps/Default/SatFiles/multi.ini", "[DVB]\n0=0\n[LNB]\n0=3\n1=5\n2=7\n3=-1\n[SPECIAL]\nTYPE=1\n");
  CDVBCaptureController s;
  s.m_eNetType = kDvbNetworkSatellite;
  const std::vector<std::string> names = s.ReadNetworkNames();
  ASSERT_EQ(names.size(), 7u);
  EXPECT_EQ(names[0], "Aster 19.2E");
  EXPECT_EQ(names[1], "-- ??? --");
  s.LoadNetworkList(0);
  ASSERT_EQ(s.GetTransponderCount(), 2);
  EXPECT_EQ(s.NextTransponder(), 0);  // the search has not started
  // Setting the index to 0 starts the search. From then on NextTransponder fills m_Tuning and
  // returns 1, and it returns 0 once the list is used up.
  s.m_nTransponderIndex = 0;
  ASSERT_EQ(s.NextTransponder(), 1);
  EXPECT_EQ(s.m_Tuning.lFrequency, 11954000);
  EXPECT_EQ(s.m_Tuning.nPolarisation, 1);
  EXPECT_EQ(s.m_Tuning.lSymbolRate, 27500);
  EXPECT_EQ(s.m_Tuning.nInnerFecRate, 3);
  ASSERT_EQ(s.NextTransponder(), 1);
  EXPECT_EQ(s.m_Tuning.nPolarisation, 2);
  EXPECT_EQ(s.m_Tuning.nInnerFecRate, 3);  // "99" is no rate: the previous one stays
  EXPECT_EQ(s.NextTransponder(), 0);
  // Multi-LNB: the first input's network is loaded, the second is kept.
  s.LoadNetworkList(1);
  EXPECT_EQ(s.m_nNetwork, 5);
  EXPECT_EQ(s.m_nLnb2, 7);
  EXPECT_EQ(s.m_nLnb3, -1);
  ASSERT_EQ(s.GetTransponderCount(), 1);
  // The rate "23" is read as 2, which shows that the transponder comes from network 5.
  EXPECT_EQ(s.m_Transponders[0].nFecRate, 2);
  EXPECT_TRUE(s.NextLnb());  // input 2: network 7
  EXPECT_EQ(s.m_nNetwork, 7);
  // The third input is -1, so there is nothing left to move on to.
  EXPECT_FALSE(s.NextLnb());

  Text("Bitmaps/Default/DVB_T.ini", "[Base]\nCount=1\n[NETWORK_0]\nNetworkName=Berlin\nFile=berlin.ini\n");
  // Terrestrial frequencies are in kHz already and are taken as they stand. A bandwidth of 8 is
  // stored as 3 and one of 7 as 2.
  Text("Bitmaps/Default/TerFiles/berlin.ini", "[DVB]\n0=3\n1=506000,8\n2=514000\n3=522000,7\n");
  CDVBCaptureController t;
  t.m_eNetType = kDvbNetworkTerrestrial;
  t.LoadNetworkList(0);
  ASSERT_EQ(t.GetTransponderCount(), 3);
  EXPECT_EQ(t.m_Transponders[1].lFrequency, 514000);
  EXPECT_EQ(t.m_Transponders[1].nBandwidth, 3);  // kept from the line before
  EXPECT_EQ(t.m_Transponders[2].nBandwidth, 2);
  t.m_nTransponderIndex = 0;
  t.NextTransponder();
  EXPECT_EQ(t.m_Tuning.lFrequency, 506000);
  // The ini line names no modulation; the value comes from the controller.
  EXPECT_EQ(t.m_Tuning.nModulation, 21);

  // Cable has no list of networks here: the transponders stand in DVB_C.ini itself, and
  // LoadNetworkList(0) reads them from there.
  Text("Bitmaps/Default/DVB_C.ini", "[Base]\nCount=0\n[DVB]\n0=2\n1=346000,6900,0,3,1\n2=354000,,1,9\n");
  CDVBCaptureController c;
  c.m_eNetType = kDvbNetworkCable;
  EXPECT_TRUE(c.ReadNetworkNames().empty());
  c.LoadNetworkList(0);
  ASSERT_EQ(c.GetTransponderCount(), 2);
  // The third field is stored two higher: 0 gives inversion 2, and 1 in the second line gives 3.
  EXPECT_EQ(c.m_Transponders[0].nInversion, 2);
  EXPECT_EQ(c.m_Transponders[0].nModulation, 7);
  EXPECT_EQ(c.m_Transponders[0].nBandwidth, 2);
  EXPECT_EQ(c.m_Transponders[1].lSymbolRate, 6900);  // an empty field gives nothing
  EXPECT_EQ(c.m_Transponders[1].nInversion, 3);
  // Unlike the empty symbol rate, which keeps the previous 6900, the unknown modulation 9 does not
  // keep the previous 7 but becomes -1.
  EXPECT_EQ(c.m_Transponders[1].nModulation, -1);
}

// A multi-LNB file that names itself ends after a bounded number of hops.
TEST_F(DvbChannelList, ASelfNamingMultiLnbFileEnds) {
  Text("Bitmaps/Default/DVB_S.ini", "[Base]\nCount=1\n[NETWORK_0]\nFile=loop.ini\n");
  // The single input names network 0, whose file is this one, so following it leads back here each
  // time.
  Text("Bitmaps/Default/SatFiles/loop.ini", "[DVB]\n0=0\n[LNB]\n0=1\n1=0\n");
  CDVBCaptureController s;
  s.m_eNetType = kDvbNetworkSatellite;
  s.LoadNetworkList(0);
  EXPECT_EQ(s.GetTransponderCount(), 0);
}

// Each programme gets a sound stream, and a picture stream just for television. A programme
// without a picture is what the tree marks as radio.
std::unique_ptr<DVB_PROGRAM> Programme(int number, const char* provider, const char* name, bool tv) {
  auto p = std::make_unique<DVB_PROGRAM>();
  p->nProgramNumber = number;
  p->strProviderName = provider;
  p->strServiceName = name;
  DVB_SERVICE audio;
  audio.nKind = 2;
  audio.nStreamType = 3;
  p->Streams.push_back(audio);
  if (tv) {
    DVB_SERVICE video;
    video.nKind = 1;
    video.nStreamType = 2;
    p->Streams.push_back(video);
  }
  return p;
}

// The device's channels in the map: the favourites folder first, then a
// bouquet per provider, each programme a channel under its bouquet.
TEST_F(DvbChannelList, ChannelTreeOfFavouritesAndBouquets) {
  CDVBCaptureController dvb;
  dvb.m_Streams.push_back(std::make_unique<DVB_STREAM_INFO>());
  dvb.m_Streams.push_back(std::make_unique<DVB_STREAM_INFO>());
  dvb.m_Streams[0]->Programs.push_back(Programme(28106, "AVB", "Dachsfunk", true));
  dvb.m_Streams[0]->Programs.push_back(Programme(28107, "AVB", "Radio Eins", false));
  dvb.m_Streams[1]->Programs.push_back(Programme(28006, "ZKV", "ZKV", true));
  // Transponder 1, programme 0: "ZKV". The programme's own flags stay unset, so the folder is
  // filled from this list and not from the flags.
  dvb.m_Favourites.push_back({1, 0});
  CChannelMap map((root_ / "devicemanager.dat").string());
  int tuner = 0;
  // The address of a local variable serves merely as an identity by which the map finds the device
  // again; there is no object behind it.
  IUnknown* id = reinterpret_cast<IUnknown*>(&tuner);
  TSettings row{};
  std::strcpy(row.szVideoDriver, "bda");
  std::strcpy(row.szDeviceDescription, "Receiver");
  map.AttachDevice(id, &row, "Receiver");
  dvb.SetChannelMap(&map, id);
  for (int round = 0; round < 2; ++round) {  // built twice: the second replaces the first
    SCOPED_TRACE(round);
    ASSERT_EQ(dvb.BuildChannelTree(false, false), 0);
    // Eight entries: the device, the favourites folder, its copy of "ZKV", two bouquets, two
    // channels under "AVB" and one under "ZKV". A second build that added instead of replacing
    // would give more.
    EXPECT_EQ(map.Entries().size(), 1u + 1 + 1 + 2 + 2 + 1);
    CHANNEL_LIST_ENTRY* d = map.GetCurrentDevice();
    CHANNEL_LIST_ENTRY* favourites = d->pFirstChild;
    ASSERT_NE(favourites, nullptr);
    EXPECT_EQ(favourites->nType, ENTRY_KIND_FAVOURITES);
    EXPECT_STREQ(favourites->szName, "Favorite");
    ASSERT_NE(favourites->pFirstChild, nullptr);
    EXPECT_STREQ(favourites->pFirstChild->szName, "ZKV");
    EXPECT_EQ(favourites->pFirstChild->dwFlags, ENTRY_FAVOURITE);
    CHANNEL_LIST_ENTRY* avb = favourites->pNext;
    ASSERT_NE(avb, nullptr);
    EXPECT_STREQ(avb->szName, "AVB");
    ASSERT_NE(avb->pFirstChild, nullptr);
    EXPECT_EQ(avb->pFirstChild->nChannel, 0x00000000);
    ASSERT_NE(avb->pFirstChild->pNext, nullptr);
    EXPECT_EQ(avb->pFirstChild->pNext->nChannel, 0x00000001);
    EXPECT_EQ(avb->pFirstChild->pNext->dwFlags, ENTRY_RADIO);
    CHANNEL_LIST_ENTRY* zkv = avb->pNext;
    ASSERT_NE(zkv, nullptr);
    EXPECT_STREQ(zkv->szName, "ZKV");
    ASSERT_NE(zkv->pFirstChild, nullptr);
    // Transponder 1 in the upper half, programme 0 in the lower.
    EXPECT_EQ(zkv->pFirstChild->nChannel, 0x00010000);
    EXPECT_EQ(map.GetDeviceOfEntry(zkv->pFirstChild), d);
  }
  // The guide request on a programme marks each of its channels.
  CHANNEL_LIST_ENTRY* zkv = dvb.FindChannelByServiceId(28006);
  ASSERT_NE(zkv, nullptr);
  EXPECT_EQ(dvb.GetServiceIdOfEntry(zkv), 28006);
  EXPECT_EQ(dvb.ToggleEpgRequest(zkv), 2);
  int marked = 0;
  for (const CHANNEL_LIST_ENTRY* e : map.Entries()) marked += (e->dwFlags & ENTRY_EPG) ? 1 : 0;
  // "ZKV" has two entries, one in its bouquet and the copy in the favourites folder.
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(dvb.ToggleEpgRequest(zkv), 0);
  EXPECT_EQ(dvb.FindChannelByServiceId(4242), nullptr);

  // Dachsfunk becomes a favourite: a copy in the favourites folder, marked
  // for the guide; then no longer one.
  CHANNEL_LIST_ENTRY* dachs = dvb.FindChannelByServiceId(28106);
  ASSERT_NE(dachs, nullptr);
  EXPECT_EQ(dvb.ToggleFavourite(dachs), 1);
  EXPECT_EQ(dvb.m_Favourites.size(), 2u);
  CHANNEL_LIST_ENTRY* folder = map.GetCurrentDevice()->pFirstChild;
  ASSERT_EQ(folder->nType, ENTRY_KIND_FAVOURITES);
  // The new favourite is appended behind "ZKV", so the folder keeps the order in which favourites
  // were added.
  ASSERT_NE(folder->pFirstChild->pNext, nullptr);
  EXPECT_STREQ(folder->pFirstChild->pNext->szName, "Dachsfunk");
  EXPECT_EQ(folder->pFirstChild->pNext->dwFlags, ENTRY_FAVOURITE | ENTRY_EPG);
  EXPECT_TRUE(dachs->dwFlags & ENTRY_EPG);
  EXPECT_EQ(dvb.ToggleFavourite(dachs), 0);
  EXPECT_EQ(dvb.m_Favourites.size(), 1u);
  DVB_PROGRAM* program = dvb.ProgramOfChannel(dachs->nChannel);
  ASSERT_NE(program, nullptr);
  // Dropping the favourite also takes back the guide request that came with it.
  EXPECT_EQ(program->dwFlags, 0u);
  // The folder is captured by reference, so after the rebuild below the same lambda walks the new
  // folder.
  auto copies = [&] {
    std::vector<std::string> names;
    for (CHANNEL_LIST_ENTRY* c = folder->pFirstChild; c; c = c->pNext) names.push_back(c->szName);
    return names;
  };
  // Without the channel list window its copy stays until the tree is built
  // again; with the window open only the copy goes.
  EXPECT_EQ(copies(), (std::vector<std::string>{"ZKV", "Dachsfunk"}));
  ASSERT_EQ(dvb.BuildChannelTree(false, false), 0);
  // The rebuild replaced the entries, so both pointers have to be fetched again before use.
  folder = map.GetCurrentDevice()->pFirstChild;
  dachs = dvb.FindChannelByServiceId(28106);
  ASSERT_NE(dachs, nullptr);
  map.ShowChannelListWindow(true);
  // Lets the window handle its pending messages before its handle is checked and the toggles rely
  // on it.
  JxPumpMessages();
  ASSERT_TRUE(map.ChannelListWindow() && map.ChannelListWindow()->GetSafeHwnd());
  const size_t entries = map.Entries().size();
  EXPECT_EQ(dvb.ToggleFavourite(dachs), 1);
  EXPECT_EQ(copies(), (std::vector<std::string>{"ZKV", "Dachsfunk"}));
  EXPECT_EQ(dvb.ToggleFavourite(dachs), 0);
  EXPECT_EQ(copies(), (std::vector<std::string>{"ZKV"}));
  EXPECT_EQ(map.Entries().size(), entries);
  // The same pointer as before: with the window open the toggles change the tree in place, and the
  // bouquet's entry survives.
  EXPECT_EQ(dvb.FindChannelByServiceId(28106), dachs);
  // Closed while the map still exists, as the map is a local of this test.
  map.CloseChannelListWindow();
}

}  // namespace

namespace {

// The channel order's items: their sound and picture streams as the stream
// types and kinds count them, and their free CA mode.
TEST_F(DvbChannelList, StreamCountsAndScramblingOfTheChannelOrder) {
  CDVBCaptureController dvb;
  dvb.m_Streams.push_back(std::make_unique<DVB_STREAM_INFO>());
  // Starts with one sound stream of type 3 and one picture stream, to which the three below are
  // added.
  auto tv = Programme(1, "P", "TV", true);
  DVB_SERVICE dolby, teletext, mpeg2Audio;
  dolby.nKind = 2;  // AC-3 in a private stream
  dolby.nStreamType = 6;
  teletext.nKind = -1;
  teletext.nStreamType = 6;
  // Counted as sound by its type 4 although its kind is -1. The AC-3 stream counts by its kind,
  // and teletext by neither, which makes three sound streams in all.
  mpeg2Audio.nKind = -1;
  mpeg2Audio.nStreamType = 4;
  tv->Streams.push_back(dolby);
  tv->Streams.push_back(teletext);
  tv->Streams.push_back(mpeg2Audio);
  auto radio = Programme(2, "P", "Radio", false);
  radio->nFreeCaMode = 1;
  dvb.m_Streams[0]->Programs.push_back(std::move(tv));
  dvb.m_Streams[0]->Programs.push_back(std::move(radio));
  // Radio comes first, so index 0 is programme 1. The last pair names a programme that does not
  // exist.
  dvb.m_ChannelOrder = {{0, 1}, {0, 0}, {0, 5}};
  // The last three cases give zeros throughout: index 2 leads to no programme, and -1 and 3 lie
  // just outside the order.
  struct Case {
    int index, audio, video, scrambled;
  } cases[] = {{0, 1, 0, 1}, {1, 3, 1, 0}, {2, 0, 0, 0}, {-1, 0, 0, 0}, {3, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(dvb.GetAudioStreamCount(c.index), c.audio);
    EXPECT_EQ(dvb.GetVideoStreamCount(c.index), c.video);
    EXPECT_EQ(dvb.IsScrambled(c.index), c.scrambled);
  }
}

}  // namespace
