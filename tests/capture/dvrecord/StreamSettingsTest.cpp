// The stream settings record: classified from a reader, filled from a
// recording, kept in the "vdpr" chunk of a "ZYLO" description file at its
// documented offsets, and read back bounded by the chunk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture/dvrecord/StreamSettings.h"
#include "core/memory/ProgramBase.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "formats/video/VideoStream.h"
#include "project/avd/ProjektDescription.h"
#include "project/avd/VideoDescription.h"
#include "records/Projekt.h"

namespace {

// A reader that reports a kind and a frame, and hands out a private block.
class FakeReader : public IJXVideoStream, public IJXStatus {
 public:
  // The block is what GetStatusData hands out, and an empty one reports size 0. With status false
  // the reader denies having IJXStatus, which plays a reader that can't take settings.
  FakeReader(DWORD kind, LONG width, LONG height, LONG subKind, std::vector<BYTE> block, bool status = true)
      : kind_(kind), width_(width), height_(height), subKind_(subKind), block_(std::move(block)), status_(status) {}
  // Pointers are handed out without counting, because the readers are stack objects that no
  // Release may destroy. AddRef and Release therefore return fixed numbers.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown) {
      *object = static_cast<IJXVideoStream*>(this);
      return S_OK;
    }
    if (riid == IID_IJXStatus && status_) {
      *object = static_cast<IJXStatus*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Open(LPCSTR, const GUID*, DWORD) override { return S_OK; }
  HRESULT Close() override { return S_OK; }
  HRESULT BeginFrameRead(DWORD, DWORD, DWORD) override { return S_OK; }
  HRESULT EndFrameRead() override { return S_OK; }
  HRESULT GetStreamInfo(VideoStreamInfo* info) override {
    // The caller has to fill in the structure's size before it asks, and a wrong one fails the
    // test from in here.
    EXPECT_EQ(info->vsi_Size, 608u);
    info->vsi_Kind = kind_;
    info->vsi_Frame = {0, 0, width_, height_};
    info->vsi_SubKind = subKind_;
    return S_OK;
  }
  HRESULT GetTimeInfo(DWORD, DWORD, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetFrame(DWORD, LONGLONG, const GUID*, LONG, IJXVideoFrame**) override { return E_NOTIMPL; }
  // Works in two calls: a null data pointer asks for the size, and a second call copies at most
  // the size the caller passes, so a short buffer is not overrun.
  HRESULT GetStatusData(void* data, DWORD* size, DWORD code) override {
    EXPECT_EQ(code, 0u);
    if (!data) {
      *size = static_cast<DWORD>(block_.size());
      return S_OK;
    }
    std::memcpy(data, block_.data(), std::min<size_t>(*size, block_.size()));
    return S_OK;
  }
  // Keeps a copy of the bytes, since the record that supplies them may be freed before the test
  // compares. The length is taken from the low word alone, and the high word is only noted.
  HRESULT SetStatusData(const void* data, DWORD low, DWORD high, DWORD code) override {
    sent.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + low);
    sentHigh = high;
    sentCode = code;
    return S_OK;
  }
  HRESULT SetStatusRecord(void* record) override {
    std::memcpy(callback, record, sizeof callback);
    ++callbacks;
    return S_OK;
  }
  std::vector<BYTE> sent;
  // Both start at 99, a value the tests don't expect, so a 0 found later proves that SetStatusData
  // was called.
  DWORD sentHigh = 99, sentCode = 99;
  BYTE callback[56] = {};
  int callbacks = 0;

 private:
  DWORD kind_;
  LONG width_, height_, subKind_;
  std::vector<BYTE> block_;
  bool status_;
};

// Reads little-endian and checks no bounds, so at + 3 must lie inside the vector. The top byte is
// cast before its shift because a byte from 0x80 up, promoted to int, would not fit after moving
// 24 bits.
uint32_t U32(const std::vector<BYTE>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint64_t U64(const std::vector<BYTE>& b, size_t at) { return U32(b, at) | static_cast<uint64_t>(U32(b, at + 4)) << 32; }

TEST(StreamSettings, ReadersAreClassifiedByKindAndFrame) {
  // Kind 1 is decided by the frame: 720x576 gives classes 2 and 8, 352x288 gives 1 and 1. Kind
  // 0x2000 is decided by the sub-kind at one and the same frame size, and its records keep a
  // recordSize of 0. Kind 4 gets 1 and 1 even at 720x576, and shares the MPEG reader's class id
  // with 0x2000.
  const struct {
    DWORD kind;
    LONG width, height, subKind;
    uint32_t streamClass, formatClass, recordSize;
    bool mpegReader;
  } cases[] = {
      {1, 720, 576, 0, 2, 8, 1472, false},     {1, 352, 288, 0, 1, 1, 1472, false},
      {0x400, 720, 480, 0, 2, 8, 1472, false}, {0x2000, 720, 576, 2, 4, 8, 0, true},
      {0x2000, 720, 576, 1, 2, 8, 0, true},    {0x2000, 720, 576, 3, 1, 1, 0, true},
      {4, 720, 576, 0, 1, 1, 1472, true},      {8, 720, 576, 0, 4, 8, 1472, false},
      {0x40, 720, 576, 0, 1, 1, 1472, false},
  };
  for (const auto& c : cases) {
    FakeReader reader(c.kind, c.width, c.height, c.subKind, {});
    StreamSettingsRecord* record = nullptr;
    EXPECT_TRUE(CreateExportSettingsFromStream(&record, &reader)) << c.kind;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->streamClass, c.streamClass) << c.kind << " " << c.subKind;
    EXPECT_EQ(record->formatClass, c.formatClass) << c.kind << " " << c.subKind;
    EXPECT_EQ(record->recordSize, c.recordSize) << c.kind;
    EXPECT_EQ(record->readerClassId == CLSID_JxMpegReader, c.mpegReader) << c.kind;
    if (!c.mpegReader) EXPECT_TRUE(record->readerClassId == GUID_NULL);
    // Freeing takes the pointer's address and sets it to null, so the next call would start a new
    // record instead of adding to a freed one.
    FreeExportSettingsFromStream(&record);
    EXPECT_EQ(record, nullptr);
  }
  EXPECT_FALSE(CreateExportSettingsFromStream(nullptr, nullptr));
}

TEST(StreamSettings, ASecondCallReplacesThePrivateBlockOnlyByALargerOne) {
  FakeReader small(1, 720, 576, 0, {1, 2, 3});
  StreamSettingsRecord* record = nullptr;
  ASSERT_TRUE(CreateExportSettingsFromStream(&record, &small));
  ASSERT_EQ(record->privateSize, 3u);
  EXPECT_EQ(record->privateData[2], 3);
  // The same size again: nothing new.
  EXPECT_FALSE(CreateExportSettingsFromStream(&record, &small));
  // Taken as a first reader, this one would give stream class 4 and the MPEG reader's id, as in
  // the table above. Since the record exists already, only its block changes, from 3 bytes to 4.
  FakeReader larger(0x2000, 720, 576, 2, {9, 8, 7, 6});
  EXPECT_TRUE(CreateExportSettingsFromStream(&record, &larger));
  EXPECT_EQ(record->privateSize, 4u);
  EXPECT_EQ(record->streamClass, 2u);  // not classified again
  EXPECT_TRUE(record->readerClassId == GUID_NULL);
  uint32_t words[2] = {};
  // The words come out as 8 and 2, the same values the first table gives as format class and
  // stream class for a 720x576 reader of kind 1.
  ASSERT_TRUE(StreamSettingsOptionWords(record, words));
  EXPECT_EQ(words[0], 8u);
  EXPECT_EQ(words[1], 2u);

  // Handed back: the block, then the project's size and tempo.
  FakeReader target(1, 720, 576, 0, {});
  EXPECT_EQ(ApplyStreamSettingsBlob(static_cast<IJXVideoStream*>(&target), nullptr, record), S_OK);
  EXPECT_EQ(target.sent, (std::vector<BYTE>{9, 8, 7, 6}));
  EXPECT_EQ(target.sentHigh, 0u);
  // With a null second argument no callback record is sent, though the block still is.
  EXPECT_EQ(target.callbacks, 0);
  // Without IJXStatus there is nowhere to send the block, so the call fails. A null reader fails
  // as well, whereas a null record further down counts as nothing to do and succeeds.
  FakeReader none(1, 720, 576, 0, {}, false);
  EXPECT_EQ(ApplyStreamSettingsBlob(static_cast<IJXVideoStream*>(&none), nullptr, record), E_FAIL);
  EXPECT_EQ(ApplyStreamSettingsBlob(nullptr, nullptr, record), E_FAIL);
  FreeExportSettingsFromStream(&record);
  FakeReader quiet(1, 720, 576, 0, {});
  EXPECT_EQ(ApplyStreamSettingsBlob(static_cast<IJXVideoStream*>(&quiet), nullptr, nullptr), S_OK);  // nothing sent
  EXPECT_TRUE(quiet.sent.empty());
}

TEST(StreamSettings, TheDVOptionsKeepFiveBitsOfTheSettingsWord) {
  // The settings are global to the program, so the old word is put back at the end. The checks in
  // between are all EXPECT, which go on after a failure and so can't skip that.
  const uint32_t before = InitialSettings.flags3;
  InitialSettings.flags3 = 0x02A00F90u;  // as every start reads it
  // 0x790 has five bits, and all of them are set in 0xF90, so all five options show: 0x2F is bits
  // 0 to 3 and bit 5.
  EXPECT_EQ(GetDVRecordOptions(), 0x2Fu);
  SetDVRecordOptions(0);
  EXPECT_EQ(GetDVRecordOptions(), 0u);
  // Clearing the options may touch those five bits only: 0x02A00F90 becomes 0x02A00800, with 0x800
  // and the high bits kept.
  EXPECT_EQ(InitialSettings.flags3, 0x02A00F90u & ~0x790u);
  SetDVRecordOptions(0x3F);
  EXPECT_EQ(GetDVRecordOptions(), 0x2Fu);  // 0x10 and higher bits are not kept
  InitialSettings.flags3 = before;
}

TEST(StreamSettings, FreeSpaceIsWhatTheCallerMayUse) {
  // An empty, null or unknown folder gives 0, so a caller can't tell a bad path from a full disk
  // by this value.
  EXPECT_EQ(GetDiskFreeBytes(""), 0u);
  EXPECT_EQ(GetDiskFreeBytes(nullptr), 0u);
  EXPECT_EQ(GetDiskFreeBytes("/no/such/folder/here"), 0u);
  EXPECT_GT(GetDiskFreeBytes(std::getenv("JXSTUDIO_HOME")), 0u);
}

TEST(StreamSettings, LetteredPartFilesAreFoundFromAToX) {
  // JXSTUDIO_HOME must be set, as building a string from a null pointer is undefined. The files
  // made here stay in that folder.
  const std::string folder = std::getenv("JXSTUDIO_HOME");
  const std::string video = folder + "/Tape.avi";
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // next line looks for it.
  std::ofstream(video) << "x";  // the unsuffixed name does not count
  EXPECT_FALSE(AnyLetteredFileExists(video.c_str()));
  // Y is just past the last letter searched. It has to be tried before TapeB.avi exists, because
  // from then on the answer is true whatever else is there.
  std::ofstream(folder + "/TapeY.avi") << "x";
  EXPECT_FALSE(AnyLetteredFileExists(video.c_str()));
  std::ofstream(folder + "/TapeB.avi") << "x";
  EXPECT_TRUE(AnyLetteredFileExists(video.c_str()));
}

// A recording's record through the description file: the bytes at their
// offsets, read without the writer, then loaded back.
TEST(StreamSettings, ARecordingsSettingsSurviveTheDescriptionFile) {
  StreamSettingsRecord* record = nullptr;
  // Five bytes make the chunk's length odd, which brings the padding to an even length into play.
  FakeReader dv(1, 720, 576, 0, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE});
  ASSERT_TRUE(CreateExportSettingsFromStream(&record, &dv));
  // StoreRecordingInfo's fields, as the recording import sets them.
  RecordingTapeData tape;
  tape.fileName = "/rec/CaptureA.avi";
  tape.tapeLabel = "Holiday 2026";
  tape.start = 2400;
  tape.stop = 98400;
  tape.partFiles = 3;
  tape.options = 0x40F;
  // The media project holds the record; only its record is touched here.
  auto* holder = static_cast<ProjektInfo*>(std::calloc(1, sizeof(ProjektInfo)));
  // The holder is raw zeroed memory without a constructor run, so it is released with free. It
  // doesn't own the record, which outlives it and is freed at the end of the test.
  ASSERT_NE(holder, nullptr);
  holder->pi_ExifData = record;
  StoreRecordingInfo(&tape, holder);
  // Three part files set 0x10 beside 0x01, while the single file below leaves only 0x01. Storing
  // again must therefore also clear the bit.
  EXPECT_EQ(record->recordingFlags, 0x11u);
  RecordingTapeData single = tape;
  single.partFiles = 1;
  single.tapeLabel.clear();  // an empty label leaves the field as it was
  StoreRecordingInfo(&single, holder);
  EXPECT_EQ(record->recordingFlags, 1u);
  EXPECT_STREQ(record->tapeLabel, "Holiday 2026");
  // Puts the three-part values back, since these are what the file is checked against. The null
  // tape after it must change nothing, which the 0x11 and the file name read from the chunk
  // confirm.
  StoreRecordingInfo(&tape, holder);
  StoreRecordingInfo(nullptr, holder);
  std::free(holder);

  VideoDescription description;
  description.HasStreamSettings = true;
  // Copies the record byte for byte, including the address in privateData. That address means
  // nothing in a file, so the writer has to blank it, and the block it points to is passed
  // separately.
  description.StreamSettings.assign(reinterpret_cast<BYTE*>(record), reinterpret_cast<BYTE*>(record) + 1472);
  description.PrivateData.assign(record->privateData, record->privateData + record->privateSize);
  const std::string media = std::string(std::getenv("JXSTUDIO_HOME")) + "/CaptureA.avi";
  const std::string avd = std::string(std::getenv("JXSTUDIO_HOME")) + "/CaptureA.AVD";
  ASSERT_TRUE(WriteVideoDescriptionFile(avd.c_str(), description));

  std::ifstream in(avd, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "ZYLO");
  // Walks the chunks from behind the 12-byte RIFF header. Each step skips the 8-byte chunk header
  // and the data rounded up to an even length, so 1477 bytes of data would take 1478.
  size_t at = 12;
  while (at + 8 <= bytes.size() && std::string(bytes.begin() + at, bytes.begin() + at + 4) != "vdpr")
    at += 8 + ((U32(bytes, at + 4) + 1) & ~1u);
  // Also catches a missing chunk: the walk then stops with fewer than 8 bytes left, and this sum
  // goes past the end. Without it the reads below could leave the vector.
  ASSERT_LE(at + 8 + 1472 + 5, bytes.size());
  EXPECT_EQ(U32(bytes, at + 4), 1472u + 5u);  // chunk size: the record and its block
  const std::vector<BYTE> chunk(bytes.begin() + at + 8, bytes.begin() + at + 8 + 1477);
  EXPECT_EQ(U32(chunk, 4), 1472u);
  EXPECT_EQ(U32(chunk, 320), 0x11u);
  EXPECT_EQ(U32(chunk, 324), 2u);
  EXPECT_EQ(U32(chunk, 328), 8u);
  EXPECT_EQ(U32(chunk, 844), 0x40Fu);
  // Reads up to the first zero byte, so the text must be terminated inside its field.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&chunk[848])), "/rec/CaptureA.avi");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&chunk[1108])), "Holiday 2026");
  EXPECT_EQ(U32(chunk, 1364), 2400u);
  EXPECT_EQ(U32(chunk, 1368), 98400u);
  EXPECT_EQ(U64(chunk, 1456), 5u);
  EXPECT_EQ(U64(chunk, 1464), 0u);  // no address reaches the file
  EXPECT_EQ(chunk[1472], 0xAA);
  EXPECT_EQ(chunk[1476], 0xEE);
  EXPECT_EQ(U32(chunk, 48), 0xB9C7DA5Cu);

  // Loaded back as a media project holds it.
  auto* loaded = static_cast<StreamSettingsRecord*>(LoadStreamSettingsRecord(media.c_str()));
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->fileName, "/rec/CaptureA.avi");
  EXPECT_STREQ(loaded->tapeLabel, "Holiday 2026");
  EXPECT_EQ(loaded->firstTapePosition, 2400);
  EXPECT_EQ(loaded->lastTapePosition, 98400);
  EXPECT_EQ(loaded->recordingOptions, 0x40Fu);
  ASSERT_EQ(loaded->privateSize, 5u);
  EXPECT_EQ(loaded->privateData[4], 0xEE);
  // The two records come from different functions, and each goes back to the one that belongs to
  // its origin.
  FreeStreamSettingsRecord(loaded);
  FreeExportSettingsFromStream(&record);
}

// A chunk that claims a private block far larger than itself: only what
// the chunk holds is read, and no memory of the claimed size is taken.
TEST(StreamSettings, AnOversizedPrivateSizeIsBoundedByTheChunk) {
  std::vector<BYTE> record(1472, 0);
  // One tebibyte, which doesn't fit in 32 bits. Of the eight bytes written from 1456 on, only the
  // one at 1461 is not zero, so a loader that looked at the low half alone would see 0.
  const uint64_t claimed = 1ull << 40;
  for (int i = 0; i < 8; ++i) record[1456 + i] = static_cast<BYTE>(claimed >> (8 * i));
  std::vector<BYTE> chunk = record;
  // Three bytes really follow the record, so the chunk is 1475 bytes long and 1475 - 1472 = 3 is
  // all that may be read as the block.
  chunk.insert(chunk.end(), {1, 2, 3});
  auto put32 = [](std::vector<BYTE>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  std::vector<BYTE> file{'R', 'I', 'F', 'F'};
  // Counts what follows this field: 4 for the form type, 8 for the chunk header, 1475 of data and
  // 1 of padding, 1488 in all. The chunk's own size below leaves the padding out.
  put32(file, static_cast<uint32_t>(4 + 8 + chunk.size() + 1));
  file.insert(file.end(), {'Z', 'Y', 'L', 'O', 'v', 'd', 'p', 'r'});
  put32(file, static_cast<uint32_t>(chunk.size()));
  file.insert(file.end(), chunk.begin(), chunk.end());
  file.push_back(0);  // pad
  const std::string media = std::string(std::getenv("JXSTUDIO_HOME")) + "/Odd.avi";
  std::ofstream(std::string(std::getenv("JXSTUDIO_HOME")) + "/Odd.AVD", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  auto* loaded = static_cast<StreamSettingsRecord*>(LoadStreamSettingsRecord(media.c_str()));
  ASSERT_NE(loaded, nullptr);
  // The size is cut down to the bytes found, so code that later walks privateData by privateSize
  // stays inside the block.
  EXPECT_EQ(loaded->privateSize, 3u);
  ASSERT_NE(loaded->privateData, nullptr);
  EXPECT_EQ(loaded->privateData[2], 3);
  FreeStreamSettingsRecord(loaded);
}

}  // namespace

namespace {

// The capture engine's settings block as the module hands it out.
class FakeEngineStatus : public IJXStatus {
 public:
  // Offers no interface at all, so saving and loading have to work through the IJXStatus pointer
  // they are given.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetStatusData(void* data, DWORD* size, DWORD code) override {
    // The engine's block is reached under code 3, whereas the readers above expect code 0. Any
    // other code is refused, so a wrong one makes the save or load fail.
    if (code != 3) return E_INVALIDARG;
    if (!data) {
      *size = static_cast<DWORD>(block.size());
      return S_OK;
    }
    std::memcpy(data, block.data(), std::min<size_t>(*size, block.size()));
    return S_OK;
  }
  HRESULT SetStatusData(const void* data, DWORD low, DWORD, DWORD code) override {
    if (code != 3) return E_INVALIDARG;
    taken.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + low);
    return S_OK;
  }
  HRESULT SetStatusRecord(void*) override { return S_OK; }
  // What the module hands out, its length being the size it reports. What it receives goes to
  // taken, kept apart so that a test can tell the two from each other.
  std::vector<BYTE> block;
  std::vector<BYTE> taken;
};

TEST(DV2MPEGSettings, AStoredBlockReachesTheModuleOnlyInTheModulesSize) {
  FakeEngineStatus engine;
  engine.block = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(SaveDV2MPEGSettings(&engine));
  EXPECT_NE(DV2MPEGSettingsKey().find("\\DV2MPEGSettings"), std::string::npos);
  FakeEngineStatus same;
  // Filled with zeros of the right size, so the values found in taken can only have come from the
  // store.
  same.block.assign(8, 0);
  ASSERT_TRUE(LoadDV2MPEGSettings(&same));
  EXPECT_EQ(same.taken, engine.block);
  // A module whose block has another size is not handed the stored one.
  FakeEngineStatus other;
  // The module reports 12 bytes against the 8 stored. The load has to fail before SetStatusData is
  // called, which the empty taken shows, rather than cut or pad the block.
  other.block.assign(12, 0);
  EXPECT_FALSE(LoadDV2MPEGSettings(&other));
  EXPECT_TRUE(other.taken.empty());
  EXPECT_FALSE(LoadDV2MPEGSettings(nullptr));
  FakeEngineStatus empty;
  // A module that reports a size of 0 has nothing to store, and saving says so by returning false.
  EXPECT_FALSE(SaveDV2MPEGSettings(&empty));
}

}  // namespace
