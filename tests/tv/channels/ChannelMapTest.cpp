/*
 * Exercises the channel map against a scratch configuration folder: attaching devices, linking and
 * sorting entries, saving, loading, and cutting channel logos from a bitmap grid. MapFile builds
 * the expected or damaged map file by hand from plain records, independent of the code under test,
 * and the fixture's Write puts such bytes where the map looks for them. The fixture redirects the
 * process-wide configuration folders for the length of a test and puts the old ones back
 * afterwards. Entries form a tree through raw pointers in memory and through record indices in the
 * file, so several tests check the translation between the two.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/ConfigFiles.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"
#include "capture/common/CaptureTvServices.h"
#include "tv/channels/ChannelMap.h"
#include "video/bitmaps/dib/CDIB.h"
#include "tv/services/TvServices.h"

namespace {

namespace fs = std::filesystem;

// Positions in the file's record list, with -1 for no link. A record written with {} therefore
// stands alone, with neither parent nor siblings.
struct Link {
  int32_t firstChild = -1, prev = -1, next = -1, parent = -1;
};

struct Record {
  int32_t device, channel, type;
  uint32_t flags;
  int32_t logo;
  const char* name;
  Link link;
};

// "devicemanager.dat" by hand: RIFF "dmhd" (u16 version), LIST "chhd" (count,
// then a RIFF "chnl" of 296 bytes per entry), LIST "dehd" (count, then a RIFF
// "devc" of 1976 bytes per settings row).
std::vector<uint8_t> MapFile(const std::vector<Record>& records, const std::vector<TSettings>& rows) {
  // Sizes add up from the layout: a list or form header takes 12 bytes and a count 4. Three
  // channel records and two settings rows give 14 + (16 + 3 * 308) + (16 + 2 * 1988) = 4946 bytes.
  jxtest::ByteWriter w;
  size_t form = w.BeginList("RIFF", "dmhd");
  w.U16(1);
  w.End(form);
  size_t list = w.BeginList("LIST", "chhd");
  w.I32(static_cast<int32_t>(records.size()));
  for (const Record& r : records) {
    size_t chunk = w.BeginList("RIFF", "chnl");
    // The offsets are written out instead of copying a struct, so a changed member order or
    // padding in the program shows up as a byte difference. The name has the 260 bytes from 20 to
    // 280, where the four links begin.
    jxtest::ByteWriter data(296);
    data.I32At(0, r.device);
    data.I32At(4, r.channel);
    data.I32At(8, r.type);
    data.U32At(12, r.flags);
    data.I32At(16, r.logo);
    data.TextAt(20, r.name);
    data.I32At(280, r.link.firstChild);
    data.I32At(284, r.link.prev);
    data.I32At(288, r.link.next);
    data.I32At(292, r.link.parent);
    w.Raw(data.bytes());
    w.End(chunk);
  }
  w.End(list);
  list = w.BeginList("LIST", "dehd");
  w.I32(static_cast<int32_t>(rows.size()));
  for (const TSettings& row : rows) {
    size_t chunk = w.BeginList("RIFF", "devc");
    // The gaps in the offsets are alignment: nY ends at 1684 but the double must start on a
    // multiple of 8, hence 1688, and the last field ends at 1972 while the row is rounded up to
    // 1976. The gaps have to be zero in a saved file too for the byte comparison to hold.
    jxtest::ByteWriter data(1976);
    data.I32At(0, row.nId);
    data.TextAt(4, row.szVideoDriver);
    data.TextAt(264, row.szAudioDriver);
    data.TextAt(524, row.szDeviceDescription);
    data.TextAt(1548, row.szTVInputLine);
    data.I32At(1676, row.nX);
    data.I32At(1680, row.nY);
    data.F64At(1688, row.dFrameRate);
    data.I32At(1696, row.nQuality);
    data.I32At(1700, row.nTimeLimit);
    data.U32At(1704, row.dwFlags);
    data.TextAt(1708, row.szChannelListFile);
    data.I32At(1968, row.nAntiInterlace);
    w.Raw(data.bytes());
    w.End(chunk);
  }
  w.End(list);
  return w.bytes();
}

// Id 0 yields the flags and zero frame rate of the placeholder row; any other id gets 0x10 and
// 25.0. A test that passes id 0 for a device to attach gets the placeholder's values unless it
// overwrites them. The strings are copied unchecked and must fit their fields.
TSettings Row(int id, const char* driver, const char* description, const std::string& list) {
  TSettings row{};
  row.nId = id;
  std::strcpy(row.szVideoDriver, driver);
  std::strcpy(row.szAudioDriver, driver);
  std::strcpy(row.szDeviceDescription, description);
  std::strcpy(row.szTVInputLine, driver);
  row.dwFlags = id == 0 ? 0xFFFF0000u : 0x10;
  row.dFrameRate = id == 0 ? 0 : 25.0;
  std::strcpy(row.szChannelListFile, list.c_str());
  return row;
}

class ChannelMapFile : public testing::Test {
 protected:
  void SetUp() override {
    root_ = jxtest::ScratchDir("channel-map");
    ConfigFolders folders;
    // Folder settings end in a slash because file names are appended to them directly.
    folders.programFolder = (root_ / "program").string() + "/";
    folders.userFolder = (root_ / "user").string() + "/";
    fs::create_directories(root_ / "user");
    // SetConfigFolders hands back the folders in force until now; TearDown needs them, since the
    // setting outlives the fixture.
    before_ = SetConfigFolders(folders);
    file_ = (root_ / "user" / "devicemanager.dat").string();
  }
  void TearDown() override { SetConfigFolders(before_); }
  void Write(const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(file_.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  fs::path root_;
  ConfigFolders before_;
  std::string file_;
  // Only the addresses of these two ints matter, as two distinct tuner identities. No COM object
  // lies behind them, so a call through A() or B(), AddRef included, would take the int's bytes
  // for a vtable pointer.
  int tunerA_ = 0, tunerB_ = 0;
  IUnknown* A() { return reinterpret_cast<IUnknown*>(&tunerA_); }
  IUnknown* B() { return reinterpret_cast<IUnknown*>(&tunerB_); }
};

TEST_F(ChannelMapFile, AnEmptyMapHoldsThePlaceholderAndTheFirstDeviceIsOne) {
  CChannelMap map;  // no file yet: the user folder's devicemanager.dat
  EXPECT_EQ(map.FileName(), file_);
  ASSERT_EQ(map.Settings().size(), 1u);
  const TSettings& placeholder = map.Settings()[0];
  EXPECT_EQ(placeholder.nId, 0);
  EXPECT_STREQ(placeholder.szVideoDriver, "dummy");
  EXPECT_STREQ(placeholder.szAudioDriver, "dummy");
  EXPECT_STREQ(placeholder.szDeviceDescription, "dummy");
  EXPECT_STREQ(placeholder.szTVInputLine, "dummy");
  EXPECT_EQ(placeholder.dwFlags, 0xFFFF0000u);
  // The row comes in with id 0, which the placeholder already holds; attaching stores it under the
  // next id, 1, and derives the channel list's file name from that id.
  TSettings row = Row(0, "tuner", "DVB-T stick", "");
  ASSERT_EQ(map.AttachDevice(A(), &row, "DVB-T stick"), 0);
  ASSERT_EQ(map.Settings().size(), 2u);
  EXPECT_EQ(map.Settings()[1].nId, 1);
  EXPECT_EQ(fs::path(map.Settings()[1].szChannelListFile).filename(), "ChannelList1.dat");
  EXPECT_EQ(map.GetChannelListFileName(&row), map.Settings()[1].szChannelListFile);
  EXPECT_EQ(map.GetCurrentDevice(), map.FindDeviceById(1));
  EXPECT_EQ(map.GetCurrentDeviceTuner(), A());
  // A second device of the same name gets a number.
  TSettings other = Row(0, "tuner2", "DVB-T stick", "");
  ASSERT_EQ(map.AttachDevice(B(), &other, "DVB-T stick"), 0);
  EXPECT_STREQ(map.GetCurrentDevice()->szName, "DVB-T stick (2)");
  EXPECT_EQ(map.FindDeviceById(1)->pBinding, 0);  // the previous device is unbound
  EXPECT_EQ(map.FindDeviceByTuner(A()), nullptr);
  // Detaching the current device does not fall back to the first one, which is still listed but
  // unbound.
  map.DetachDevice(B());
  EXPECT_EQ(map.GetCurrentDevice(), nullptr);
}

// The map written by the program equals the file built here byte for byte,
// and a map read from that file writes it back unchanged.
TEST_F(ChannelMapFile, WrittenAndReadBackByteForByte) {
  // The settings row stores the list's full path, so the expected bytes depend on the scratch
  // folder and are worked out at run time.
  const std::string list1 = GetConfigFolder(0xF0000) + "ChannelList1.dat";
  {
    CChannelMap map;
    TSettings row = Row(0, "bda", "Receiver", "");
    // The expected file uses Row(1, ...), with 25.0 and 0x10, while Row(0, ...) gave 0 and
    // 0xFFFF0000; without these two lines the files would differ.
    row.dFrameRate = 25.0;
    row.dwFlags = 0x10;
    map.AttachDevice(A(), &row, "Receiver");
    CHANNEL_LIST_ENTRY* device = map.GetCurrentDevice();
    CHANNEL_LIST_ENTRY* one = CChannelMap::NewEntry();
    one->nType = ENTRY_KIND_CHANNEL;
    one->nChannel = 0x00010002;
    one->dwFlags = ENTRY_ACTIVE;
    std::strcpy(one->szName, "Dachsfunk");
    ASSERT_EQ(map.AddEntry(one, device, 0), one);
    CHANNEL_LIST_ENTRY* two = CChannelMap::NewEntry();
    two->nType = ENTRY_KIND_CHANNEL;
    two->nChannel = 0x00010003;
    two->dwFlags = ENTRY_RADIO;
    std::strcpy(two->szName, "Radio Eins");
    ASSERT_EQ(map.AddEntry(two, device, 0), two);
    // The test ties the tree together itself, in both directions: the device points at its first
    // child, the children at the device and at one another.
    device->pFirstChild = one;
    one->pParent = two->pParent = device;
    one->pNext = two;
    two->pPrev = one;
    ASSERT_EQ(map.SaveChannelMap(), 0);
  }
  // The device is record 0, so both channels name 0 as parent, and the siblings refer to each
  // other as 1 and 2. Neither channel was given a logo, yet 1 is expected for the TV channel and 2
  // for the radio one.
  const std::vector<uint8_t> expected = MapFile(
      {{1, 0, ENTRY_KIND_DEVICE, 0, 0, "Receiver", {1, -1, -1, -1}},
       {0, 0x00010002, ENTRY_KIND_CHANNEL, ENTRY_ACTIVE, 1, "Dachsfunk", {-1, -1, 2, 0}},
       {0, 0x00010003, ENTRY_KIND_CHANNEL, ENTRY_RADIO, 2, "Radio Eins", {-1, 1, -1, 0}}},
      {Row(0, "dummy", "dummy", ""), Row(1, "bda", "Receiver", list1)});
  const std::vector<uint8_t> written = jxtest::ReadFileBytes(file_);
  // The size is checked first because a bare true or false says little; comparing with EXPECT_EQ
  // would print thousands of bytes on a mismatch.
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
  {
    CChannelMap map;
    ASSERT_EQ(map.Entries().size(), 3u);
    const CHANNEL_LIST_ENTRY* device = map.EntryAt(0);
    EXPECT_EQ(device->pFirstChild, map.EntryAt(1));
    EXPECT_EQ(map.EntryAt(1)->pNext, map.EntryAt(2));
    EXPECT_EQ(map.EntryAt(2)->pPrev, map.EntryAt(1));
    EXPECT_EQ(map.EntryAt(2)->pParent, device);
    EXPECT_EQ(map.Current(), map.EntryAt(1));
    EXPECT_EQ(map.Settings().size(), 2u);
    // A key carries the device id in its top byte and the channel number below: device 1 and
    // number 0x00010003 give 0x01010003. The channel's own record has device 0, so the id comes
    // from its parent.
    EXPECT_EQ(map.GetChannelKey(map.EntryAt(2)), 0x01010003u);
    EXPECT_EQ(map.FindChannelByKey(0x01010003u, 0), map.EntryAt(2));
    EXPECT_EQ(map.FindChannelByKey(0x02010003u, 0), nullptr);
    // The second argument narrows the search to entries with those flags, and this channel is
    // marked radio, not active.
    EXPECT_EQ(map.FindChannelByKey(0x01010003u, ENTRY_ACTIVE), nullptr);
  }  // saved again on destruction
  EXPECT_TRUE(jxtest::ReadFileBytes(file_) == expected);
}

// Links from the file point anywhere: out of range, in circles. Loading and
// every walk end.
TEST_F(ChannelMapFile, LinkCyclesAndBadIndicesLoadWithoutAHang) {
  // A and B name each other in all four links, a circle of two. C points at itself as next, and
  // its other links lie outside the three records.
  Write(MapFile({{0, 1, ENTRY_KIND_CHANNEL, 0, 12, "A", {1, 1, 1, 1}},
                 {0, 2, ENTRY_KIND_CHANNEL, 0, 5, "B", {0, 0, 0, 0}},
                 {0, 3, ENTRY_KIND_CHANNEL, 0, 0, "C", {99, -7, 2, 12345}}},
                {Row(0, "dummy", "dummy", "")}));
  CChannelMap map(file_);
  ASSERT_EQ(map.Entries().size(), 3u);
  const CHANNEL_LIST_ENTRY* c = map.EntryAt(2);
  EXPECT_EQ(c->pFirstChild, nullptr);
  EXPECT_EQ(c->pPrev, nullptr);
  // An index in range is taken as it is, even when it makes an entry its own successor; the
  // out-of-range ones become null.
  EXPECT_EQ(c->pNext, c);
  EXPECT_EQ(c->pParent, nullptr);
  EXPECT_EQ(map.GetDeviceOfEntry(map.EntryAt(0)), nullptr);
  EXPECT_EQ(map.EntryAt(0)->nLogo, 12);  // kept
  EXPECT_EQ(map.EntryAt(2)->nLogo, 1);   // none: the TV default
  // No order is expected here. What counts is that sorting returns when the sibling chain never
  // reaches null.
  map.SortSiblings(map.EntryAt(0), 3);
  map.SortSiblings(map.EntryAt(2), 1);
  // Three channel records are loaded, but no device stands above them, so the map counts as empty
  // and A's number 1 is not found as a key either.
  EXPECT_TRUE(map.HasNoChannels(false));
  EXPECT_EQ(map.FindChannelByKey(1, 0), nullptr);
}

TEST_F(ChannelMapFile, DamagedFilesGiveWhatCanBeRead) {
  std::vector<uint8_t> bytes = MapFile({{0, 1, ENTRY_KIND_CHANNEL, 0, 0, "A", {}}}, {Row(0, "dummy", "dummy", "")});
  // A count far beyond the records (the "chhd" count at 26: after the
  // 14-byte "dmhd" form and the list's id, size and type).
  ASSERT_EQ(bytes[26], 1);
  // The count is little-endian, so 0x10 in its third byte turns 1 into 0x00100001, or 1048577.
  bytes[28] = 0x10;
  Write(bytes);
  {
    // This map has to be gone before the next Write, since its destructor saves and would replace
    // the cut file.
    CChannelMap map(file_);
    EXPECT_EQ(map.Entries().size(), 1u);
  }
  // Cut inside the first record: no entries, the placeholder row.
  bytes.resize(60);
  Write(bytes);
  CChannelMap cut(file_);
  EXPECT_TRUE(cut.Entries().empty());
  EXPECT_EQ(cut.Settings().size(), 1u);
}

TEST_F(ChannelMapFile, KeysEntriesAndSorting) {
  // A top byte of 0xFD widens to 0xFFFD, which is 65533, whereas 0x07 stays 7. The channel number
  // is the lower 24 bits.
  EXPECT_EQ(CChannelMap::GetDeviceIdOfKey(0xFD000005u), 65533);
  EXPECT_EQ(CChannelMap::GetDeviceIdOfKey(0x07000005u), 7);
  EXPECT_EQ(CChannelMap::GetChannelNumberOfKey(0xFD123456u), 0x123456);
  CChannelMap map(file_);
  TSettings row = Row(0, "bda", "Receiver", "");
  map.AttachDevice(A(), &row, "Receiver");
  CHANNEL_LIST_ENTRY* device = map.GetCurrentDevice();
  auto channel = [&](const char* name, int number, uint32_t flags) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    e->nChannel = number;
    e->dwFlags = flags;
    std::strcpy(e->szName, name);
    e->pParent = device;
    return e;
  };
  CHANNEL_LIST_ENTRY* zkv = channel("zkv", 2, 0);
  CHANNEL_LIST_ENTRY* radio = channel("Anfunke", 3, ENTRY_RADIO);
  CHANNEL_LIST_ENTRY* avb = channel("AVB", 1, 0);
  for (CHANNEL_LIST_ENTRY* e : {zkv, radio, avb}) ASSERT_EQ(map.AddEntry(e, device, 0), e);
  // An equal channel is the existing one.
  std::unique_ptr<CHANNEL_LIST_ENTRY> again(channel("AVB", 1, 0));
  EXPECT_EQ(map.AddEntry(again.get(), device, 0), avb);
  device->pFirstChild = zkv;
  zkv->pNext = radio;
  radio->pPrev = zkv;
  radio->pNext = avb;
  avb->pPrev = radio;
  // By name alone "Anfunke" would come before "zkv"; the radio flag outranks the name. The sort
  // also moves the device's first-child pointer to the new head.
  map.SortSiblings(zkv, 3);  // by name, radio last
  EXPECT_EQ(device->pFirstChild, avb);
  EXPECT_EQ(avb->pNext, zkv);
  EXPECT_EQ(zkv->pNext, radio);
  EXPECT_EQ(radio->pNext, nullptr);
  EXPECT_FALSE(map.HasNoChannels(true));
  map.ResetChannelCursor();
  EXPECT_EQ(map.GetNextChannel(ENTRY_RADIO), radio);
  EXPECT_EQ(map.GetNextChannel(ENTRY_RADIO), nullptr);
  // Automatic names count from 2.
  CHANNEL_LIST_ENTRY* named = channel("", 9, 0);
  ASSERT_EQ(map.AddEntry(named, device, 1), named);
  EXPECT_STREQ(named->szName, "Channel 2");
  EXPECT_EQ(map.ClearDeviceChannels(B()), E_FAIL);
  // The unnamed channel was never put in the sibling chain above, yet it goes as well; the device
  // entry alone remains.
  EXPECT_EQ(map.ClearDeviceChannels(A()), 0);
  EXPECT_EQ(map.Entries().size(), 1u);
  EXPECT_TRUE(map.HasNoChannels(false));
}

// The capture engine reaches its map through capture's service set.
TEST_F(ChannelMapFile, CaptureReachesTheMapThroughItsServices) {
  // A copy, not a reference: the service slot is shared by the whole process, and the old set is
  // put back at the end.
  const CaptureTvServices before = CaptureTvServiceSlot().Get();
  InstallTvServices();
  const CaptureTvServices& tv = CaptureTvServiceSlot().Get();
  ASSERT_NE(tv.createChannelMap, nullptr);
  CChannelMap* map = tv.createChannelMap();
  TSettings row = Row(0, "bda", "Receiver", "");
  EXPECT_EQ(tv.attachDevice(map, A(), &row), 0);
  CHANNEL_LIST_ENTRY* device = tv.findDeviceEntry(map, A());
  ASSERT_NE(device, nullptr);
  EXPECT_STREQ(device->szName, "Receiver");
  CHANNEL_LIST_ENTRY* entry = CChannelMap::NewEntry();
  entry->nType = ENTRY_KIND_CHANNEL;
  entry->dwFlags = ENTRY_ACTIVE;
  entry->pParent = device;
  std::strcpy(entry->szName, "One");
  EXPECT_EQ(tv.addChannelEntry(map, entry, device, 0), entry);
  EXPECT_EQ(tv.refreshCurrentChannel(map), entry);
  EXPECT_EQ(tv.saveChannels(map), 0);
  EXPECT_EQ(tv.unregisterTuner(map, A()), 0);
  EXPECT_EQ(tv.findDeviceEntry(map, A()), nullptr);
  // The map came from the service set's factory, so it goes back through the matching service.
  tv.deleteChannelMap(map);
  EXPECT_TRUE(fs::exists(file_));
  CaptureTvServiceSlot().Update([&](CaptureTvServices& s) { s = before; });
}

}  // namespace

namespace {

// A 24-bit bottom-up BMP of `columns` x `rows` cells of 4 x 4 pixels, each
// cell's blue the column, green the row.
std::vector<uint8_t> GridBmp(int columns, int rows) {
  const int width = columns * 4, height = rows * 4;
  // Bitmap rows are padded to a multiple of 4 bytes. With cells 4 pixels wide a row is columns *
  // 12 bytes, so the padding is zero here.
  const int stride = (width * 3 + 3) & ~3;
  jxtest::ByteWriter w;
  // The pixels start at 54, after the 14-byte file header and the 40-byte info header.
  w.Id("BM").U32(static_cast<uint32_t>(54 + stride * height)).U32(0).U32(54);
  w.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(static_cast<uint32_t>(stride * height)).I32(0).I32(0)
      .U32(0).U32(0);
  for (int y = height - 1; y >= 0; --y) {
    // Bytes go out as blue, green, red. Cell (3, 7) gets blue 30 and green 70; an index above 25
    // would wrap past 255 and no longer identify its cell.
    for (int x = 0; x < width; ++x) w.U8(static_cast<uint8_t>(x / 4 * 10)).U8(static_cast<uint8_t>(y / 4 * 10)).U8(7);
    w.Zeros(static_cast<size_t>(stride - width * 3));
  }
  return w.bytes();
}

TEST_F(ChannelMapFile, LogosAreCutFromTheGridByTheirKeys) {
  EXPECT_EQ(CChannelMap::LogoKey(3, 7), "ChannelID0307");
  EXPECT_EQ(CChannelMap::LogoKey(12, 0), "ChannelID1200");
  const fs::path folder = root_ / "program" / "Bitmaps" / "Default";
  fs::create_directories(folder);
  const std::vector<uint8_t> bmp = GridBmp(4, 8);
  FILE* f = fopen((folder / "dvblogo.bmp").string().c_str(), "wb");
  fwrite(bmp.data(), 1, bmp.size(), f);
  fclose(f);
  std::ofstream((folder / "logo.ini").string())
      << "[Base]\nCountX=4\nCountY=8\nLastLine=8\nDimX=4\nDimY=4\nChannelID0000=1\nChannelID0001=2\n"
         "ChannelID0307=42\nChannelID0307sz=Dachsfunk\nChannelID0102=12\nChannelID0102sz=Aven\n";
  // One channel saved with logo id 12, one with 5, one radio.
  Write(MapFile({{0, 1, ENTRY_KIND_CHANNEL, 0, 12, "Kept", {}},
                 {0, 2, ENTRY_KIND_CHANNEL, 0, 5, "dachsfunk", {}},
                 {0, 3, ENTRY_KIND_CHANNEL, ENTRY_RADIO, 5, "Radio", {}}},
                {Row(0, "dummy", "dummy", "")}));
  CChannelMap map(file_);
  // The ini assigns four ids, but 1 and 2, the TV and radio defaults, are not listed among the
  // logos.
  ASSERT_EQ(map.Logos().size(), 2u);
  const DVB_LOGO* first = &map.Logos()[0];
  EXPECT_EQ(first->nId, 12);  // column 1 comes before column 3
  EXPECT_STREQ(first->szName, "Aven");
  const DVB_LOGO& dachs = map.Logos()[1];
  EXPECT_EQ(dachs.nId, 42);
  ASSERT_NE(dachs.pDib, nullptr);
  EXPECT_EQ(dachs.pDib->GetWidth(), 4);
  const BYTE* pixel = dachs.pDib->GetPixelAddress(1, 1);
  EXPECT_EQ(pixel[0], 30);  // column 3
  EXPECT_EQ(pixel[1], 70);  // row 7
  // An id that has a logo is kept. Id 5 has none, so the second channel is matched by name,
  // ignoring case, and the radio channel, whose name matches nothing, gets default 2.
  EXPECT_EQ(map.EntryAt(0)->nLogo, 12);
  EXPECT_EQ(map.EntryAt(1)->nLogo, 42);  // found by its name
  EXPECT_EQ(map.EntryAt(2)->nLogo, 2);
  EXPECT_EQ(map.GetChannelLogo(map.EntryAt(1)), dachs.pDib.get());
  EXPECT_NE(map.GetChannelLogo(map.EntryAt(2)), nullptr);  // the radio default
  EXPECT_EQ(map.GetChannelLogo(nullptr), nullptr);

  // The last column reads only its first LastLine rows.
  std::ofstream((folder / "logo.ini").string())
      << "[Base]\nCountX=2\nCountY=3\nLastLine=1\nDimX=4\nDimY=4\nChannelID0000=10\nChannelID0001=11\n"
         "ChannelID0002=12\nChannelID0100=13\nChannelID0101=14\n";
  // Loading replaces the earlier list, so first and dachs must not be used from here on. With two
  // columns and LastLine 1, column 0 gives rows 0 to 2 and column 1 just row 0: 13 is read, 14 is
  // not.
  map.LoadLogos();
  std::vector<int> ids;
  for (const DVB_LOGO& logo : map.Logos()) ids.push_back(logo.nId);
  EXPECT_EQ(ids, (std::vector<int>{10, 11, 12, 13}));
}

}  // namespace
