// The size estimate of a movie whose MPEG-2 sources the disc exporter copies
// instead of encoding them again: the longest copied file counts at its own
// rate with an overhead that shrinks as the copy covers more of the file, the
// rest at the exporter's rate; where no such file is found or it cannot be
// read, the plain estimate stands.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscMakerState.h"
#include "export/support/FakeModules.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "model/objects/ArrangementFixture.h"
#include "support/TestSupport.h"

namespace {

using namespace jx::disc;
using exporttest::FakeModule;
using exporttest::FakeReader;

constexpr int32_t kRate = 48000;
constexpr uint32_t kVideoKind = 0x10;

// A disc exporter that copies MPEG-2 sources, with its bit rates and the
// parameter 34 (0: the copy does not bind the bit rate).
class CopyingDiscModule : public FakeModule, public IJXParameter, public IJXBitrateInfoAndControl {
 public:
  CopyingDiscModule() {
    info.vsi_Kind = EXPORT_KIND_MPEG2_DISC;
    info.vsi_Flags = EXPORT_FLAG_DV_SMART_COPY;
  }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IJXParameter)) {
      *out = static_cast<IJXParameter*>(this);
    } else if (IsEqualGUID(iid, IID_IJXBitrateInfoAndControl)) {
      *out = static_cast<IJXBitrateInfoAndControl*>(this);
    } else {
      return FakeModule::QueryInterface(iid, out);
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return FakeModule::AddRef(); }
  ULONG Release() override { return FakeModule::Release(); }
  HRESULT GetParameter(DWORD id, DWORD*, void* value, DWORD*, DWORD) override {
    if (id != 34 || !value) return E_INVALIDARG;
    std::memset(value, 0, 4);
    return S_OK;
  }
  HRESULT SetParameter(DWORD, DWORD, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT GetBitrate(DWORD* value, DWORD*, DWORD*, DWORD*, DWORD kind) override {
    if (value) *value = kind == 2 ? 6000000 : 224000;
    return S_OK;
  }
  HRESULT SetBitrate(const DWORD*, DWORD) override { return E_NOTIMPL; }
};

class DiscSmartEstimateTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    movie_ = NewMovie(2);
    ASSERT_NE(movie_, nullptr);
    movie_->pi_Periods = kRate;
    dir_ = jxtest::ScratchDir("smart-estimate");
    saved_ = DiscState().exporter;
    DiscState().exporter = &module_;
    DiscState().estimates.clear();
  }
  void TearDown() override {
    DiscState().exporter = saved_;
    DiscState().estimates.clear();
    media_.clear();
    ArrangementTest::TearDown();
  }

  // A media project over a file of `bytes` bytes read through `reader`.
  ProjektInfo* Media(FakeReader* reader, const std::string& name, size_t bytes) {
    jxtest::WriteFileText(dir_ / name, std::string(bytes, 'm'));
    auto media = std::make_unique<ProjektInfo>();
    media->pi_Type = PROJEKT_MEDIA;
    media->pi_MediaReader = static_cast<IJXVideoStream*>(reader);
    media->pi_AspectRatio = 4.0 / 3.0;
    std::snprintf(media->pi_DirName, sizeof media->pi_DirName, "%s/", dir_.c_str());
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", name.c_str());
    media_.push_back(std::move(media));
    return media_.back().get();
  }
  PlayListEntry* Add(int32_t start, int32_t end, ProjektInfo* media) {
    PlayListEntry* o = AddObject(Track(movie_, 0), start, end, NewSource(kVideoKind, 10000000));
    o->ple_Volume = 65535;
    o->ple_SourceProjekt = media;
    return o;
  }
  static FakeReader Mpeg2(LONGLONG durationMs) {
    FakeReader reader;
    reader.info.vsi_Kind = VIDS_KIND_MPEG2;
    reader.durationMs = durationMs;
    return reader;
  }

  ProjektInfo* movie_ = nullptr;
  std::filesystem::path dir_;
  CopyingDiscModule module_;
  IJXVideoExport* saved_ = nullptr;
  std::vector<std::unique_ptr<ProjektInfo>> media_;
};

// The exporter writes 778,000 bytes a second (6,000,000 + 224,000 bits).
// The segmenter copies each MPEG-2 object from its second frame to its last
// whole group of pictures: of an object over samples 0 to 479,999 it copies
// 1,921 to 476,158, that is 474,237 samples.
TEST_F(DiscSmartEstimateTest, TheLongestCopiedFileCountsAtItsOwnRateAndTheRestAtTheExporters) {
  // 10 s of a 10 s file of 5,000,000 bytes, 5 s of another file, 5 s of
  // something rendered.
  FakeReader ten = Mpeg2(10000), five = Mpeg2(5000);
  Add(0, 10 * kRate - 1, Media(&ten, "ten.mpg", 5000000));
  Add(10 * kRate, 15 * kRate - 1, Media(&five, "five.mpg", 2000000));
  Add(15 * kRate, 20 * kRate - 1, nullptr);
  const int64_t plain = EstimateMovieSize(movie_);
  ASSERT_EQ(plain, 16804800);  // 1.08 x 778,000 x 20 s
  const int64_t estimate = EstimateMovieSizeEx(movie_);
  // The file: 5,000,000 / 10,000 ms x 1,000 = 500,000 bytes a second. The
  // copy: 474,237 samples = 9.8799375 s; factor 1.08 - 9.8799375 / 10.5 x
  // 0.08 = 1.0047243; 500,000 x 9 x 1.0047243 = 4,521,259. The rest: 959,999
  // - 474,237 samples, 10 s at 1.08 x 778,000 = 8,402,400.
  EXPECT_EQ(estimate, 4521259 + 8402400);
  const EstimateRecord& record = DiscState().estimates.at(movie_);
  EXPECT_DOUBLE_EQ(record.smartSeconds, 474237.0 / kRate);
  EXPECT_EQ(record.smartBytes, 4521259);
  EXPECT_EQ(record.seconds, 19.0);  // whole seconds of the end of the last object
}

TEST_F(DiscSmartEstimateTest, OfEquallyLongCopiesTheFirstPathCountsAndAFileUsedTwiceKeepsTheFullOverhead) {
  // "a.mpg" and "b.mpg" copied 234,237 samples each: "a.mpg" (1,000,000
  // bytes in 5 s, 200,000 a second) counts.
  FakeReader a = Mpeg2(5000), b = Mpeg2(5000);
  Add(0, 5 * kRate - 1, Media(&b, "b.mpg", 3000000));
  Add(5 * kRate, 10 * kRate - 1, Media(&a, "a.mpg", 1000000));
  // 4.8799375 s: factor 1.08 - 4.8799375 / 5.5 x 0.08 = 1.0090191;
  // 200,000 x 4 x 1.0090191 = 807,215. The rest: 5 s at 1.08 x 778,000.
  EXPECT_EQ(EstimateMovieSizeEx(movie_), 807215 + 4201200);

  // A 2 s file copied twice, 180,474 samples (3.76 s): the factor would fall
  // below 1, so the full 1.08 holds: 400,000 x 3 x 1.08 = 1,296,000; the
  // rest 6 s.
  TearDown();
  SetUp();
  FakeReader twice = Mpeg2(2000);
  ProjektInfo* shortFile = Media(&twice, "short.mpg", 800000);
  Add(0, 2 * kRate - 1, shortFile);
  Add(2 * kRate, 4 * kRate - 1, shortFile);
  Add(4 * kRate, 10 * kRate - 1, nullptr);
  const int64_t estimate = EstimateMovieSizeEx(movie_);
  const EstimateRecord& record = DiscState().estimates.at(movie_);
  EXPECT_EQ(record.smartBytes, 1296000);
  EXPECT_EQ(estimate, 1296000 + 5041440);  // 6 s x 778,000 x 1.08
}

TEST_F(DiscSmartEstimateTest, WithoutAReadableCopiedFileThePlainEstimateStands) {
  struct Case {
    const char* what;
    LONGLONG durationMs;
    bool fileThere;
    bool copies;
  } const cases[] = {
      {"the exporter copies nothing of the reader", 10000, true, false},
      {"the reader gives no duration", -1, true, true},
      {"a duration of 0", 0, true, true},
      {"the file is gone", 10000, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    FakeReader reader = Mpeg2(c.durationMs);
    module_.compatibility = c.copies ? S_OK : E_FAIL;
    ProjektInfo* media = Media(&reader, "ten.mpg", 5000000);
    if (!c.fileThere) std::filesystem::remove(dir_ / "ten.mpg");
    Add(0, 10 * kRate - 1, media);
    EXPECT_EQ(EstimateMovieSizeEx(movie_), EstimateMovieSize(movie_));
    EXPECT_EQ(DiscState().estimates.at(movie_).smartBytes, 0);
  }
  // An exporter that copies nothing (no smart rendering) is never segmented.
  module_.info.vsi_Flags = 0;
  module_.compatibilityOptions.clear();
  EXPECT_EQ(EstimateMovieSizeEx(movie_), EstimateMovieSize(movie_));
  EXPECT_TRUE(module_.compatibilityOptions.empty());
}

}  // namespace
