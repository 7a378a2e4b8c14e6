// A keyed object keys again after its movie went through a file: the mix
// mode and the key ranges are saved with the object at their places in its
// record, and the loaded movie renders the frame the saved one rendered.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "project/load/LoadSupport.h"
#include "project/load/ProjectFiles.h"
#include "project/load/ProjectRecords.h"
#include "video/engine/EngineFixture.h"

namespace {

constexpr LONG kW = 64, kH = 48;

// The picture of each clip, by its file name: the keyed clip is green on the
// left half (inside the key) and orange on the right; the background flat.
std::array<int, 3> ClipPixel(const std::string& name, int x, int y) {
  if (name == "keyed.avi") return x < kW / 2 ? std::array<int, 3>{20, 200 + y % 8, 10} : std::array<int, 3>{10, 100, 230};
  return {90, 60, 30};
}

IJXVideoFrame* ReadByName(ProjektInfo* media, int32_t, int32_t, PlayListEntry*) {
  if (!media) return nullptr;
  const std::string name = media->pi_FileName;
  CVideoFrame* frame = CreateVideoFrame(kW, kH, 24, false, MEMTYPE_GRAPHICS);
  if (!frame) return nullptr;
  const size_t stride = LpbiStride(kW, 24);
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) {
      const std::array<int, 3> c = ClipPixel(name, x, y);
      BYTE* p = frame->GetColorBits() + stride * static_cast<size_t>(kH - 1 - y) + 3 * x;
      for (int i = 0; i < 3; ++i) p[i] = static_cast<BYTE>(c[i]);
    }
  return frame;
}

// A video media project of one track for a file that exists.
ProjektInfo* OpenVideo(const char* path, int32_t, ProjektInfo*, bool, int32_t, uint32_t, int32_t) {
  const std::string folder = ProjectPathFolder(path), name = ProjectPathName(path);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = name.c_str();
  params.npp_DirName = folder.c_str();
  params.npp_Sample.sp_Flags = SF_MEMORY;
  params.npp_Sample.sp_Length = 441000;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  if (!media) return nullptr;
  media->pi_Res[0] = kW;
  media->pi_Res[1] = kH;
  media->pi_AspectRatio = static_cast<double>(kW) / kH;
  // A video track whose samples stay in memory, so that closing frees them.
  TrackOfNode(GetHead(&media->pi_SampleInfoList))->si_Kind |= MEDIA_KIND_VIDEO;
  return media;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// Offsets inside an object's "plhd" payload (its 8-byte source reference,
// the 30-byte name ...): the three mix words, the colour
// key's six bounds, then the white, black, blue and green box pairs.
constexpr size_t kPlhdMixWords = 452;
constexpr size_t kPlhdColourKey = 464;
constexpr size_t kPlhdBoxKeys = 488;

}  // namespace

class KeyedObjectSave : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InstallProjectFileServices();
    savedOpener_ = SetMediaFileOpener(&OpenVideo);
    SetVideoFrameReader(&ReadByName);
    dir_ = jxtest::ScratchDir("keyed");
  }
  void TearDown() override {
    // Movies first: their objects hold the media projects' tracks.
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    while (SampleBase && SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    SetMediaFileOpener(savedOpener_);
    EngineTest::TearDown();
  }

  ProjektInfo* Media(const char* name) {
    const std::filesystem::path file = dir_ / name;
    jxtest::WriteFileText(file, "media");
    return OpenVideo(file.c_str(), 0, nullptr, true, 0, 0, -1);
  }

  PlayListEntry* Clip(ProjektInfo* movie, int32_t track, ProjektInfo* media) {
    SampleInfo* t = Track(movie, track);
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    o->ple_StartZeit = 0;
    o->ple_EndZeit = o->ple_TempEndZeit = 44100;
    o->ple_StartSample = 0;
    o->ple_EndSample = 44100;
    o->ple_SourceProjekt = media;
    o->ple_SourceSample = TrackOfNode(GetHead(&media->pi_SampleInfoList));
    LockSample(o->ple_SourceSample);
    ResetPLESizePosition(o);
    AddTail(&t->si_PlayListEntryList, &o->ple_MinNode, &t->si_PlayListEntries);
    return o;
  }

  ProjektInfo* NewMovie() {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 2;
    const std::string folder = dir_.string() + "/";
    params.npp_FileName = "Keyed.LRF";
    params.npp_DirName = folder.c_str();
    params.npp_Sample.sp_Length = 441000;
    ProjektInfo* movie = CreateProjekt(&params, 0);
    for (int32_t i = 0; movie && i < 2; ++i) Track(movie, i)->si_Volume = 32767;
    return movie;
  }

  std::vector<int> Frame(ProjektInfo* movie, int32_t position) {
    BITMAPINFOHEADER* frame = Render(movie, position, {kW, kH});
    std::vector<int> out;
    if (!frame) return out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int v : Pixel(frame, x, y)) out.push_back(v);
    return out;
  }

  std::filesystem::path dir_;
  MediaFileOpener savedOpener_ = nullptr;
};

TEST_F(KeyedObjectSave, AColourKeyedObjectKeysAgainAfterItsMovieIsSavedAndLoaded) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  Clip(movie, 0, Media("back.avi"));
  PlayListEntry* keyed = Clip(movie, 1, Media("keyed.avi"));
  keyed->ple_VideoMixFlags = VMF_TRANSPARENT;
  const int32_t key[6] = {0, 40, 180, 220, 0, 40};  // red, green, blue: the green half
  std::memcpy(keyed->ple_TransparentRange, key, sizeof key);

  const std::vector<int> before = Frame(movie, 22050);
  ASSERT_EQ(before.size(), static_cast<size_t>(kW * kH * 3));
  // The key shows: the background through the left half, the clip on the right.
  const auto at = [&](const std::vector<int>& f, int x, int y) {
    const size_t i = 3 * (static_cast<size_t>(y) * kW + x);
    return std::vector<int>{f[i], f[i + 1], f[i + 2]};
  };
  EXPECT_EQ(at(before, 5, 5), (std::vector<int>{90, 60, 30}));
  EXPECT_EQ(at(before, 50, 5), (std::vector<int>{10, 100, 230}));

  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
  const std::string path = (dir_ / "Keyed.LRF").string();
  DeleteProjekt(movie);

  ProjektInfo* loaded = LoadMovieFile(path.c_str(), 1, 0, nullptr, 0);
  ASSERT_NE(loaded, nullptr);
  PlayListEntry* back = ObjectAt(Track(loaded, 1), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(VMF_TRANSPARENT, back->ple_VideoMixFlags & VMF_MODES);
  EXPECT_EQ(0, std::memcmp(key, back->ple_TransparentRange, sizeof key));
  EXPECT_EQ(before, Frame(loaded, 22050)) << "the loaded movie renders the frame the saved one did";
}

// The keys lie in the object's record at their documented places.
TEST_F(KeyedObjectSave, TheMixModeAndTheKeyRangesLieAtTheirPlacesInTheObjectRecord) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  PlayListEntry* keyed = Clip(movie, 0, Media("keyed.avi"));
  std::strcpy(keyed->ple_Name, "Keyed clip");
  keyed->ple_VideoMixFlags = VMF_GREEN_BOX | 0x8000;
  keyed->ple_VideoMixFlags2 = VMF2_KEEP_ASPECT;
  keyed->ple_VideoWarpFlags = 0;
  const int32_t colour[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(keyed->ple_TransparentRange, colour, sizeof colour);
  const int32_t boxes[4][2] = {{11, 12}, {21, 22}, {31, 32}, {41, 42}};
  std::memcpy(keyed->ple_WhiteBoxRange, boxes[0], 8);
  std::memcpy(keyed->ple_BlackBoxRange, boxes[1], 8);
  std::memcpy(keyed->ple_BlueBoxRange, boxes[2], 8);
  std::memcpy(keyed->ple_GreenBoxRange, boxes[3], 8);
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
  const std::vector<uint8_t> bytes = ReadBytes((dir_ / "Keyed.LRF").string());
  size_t plhd = std::string::npos;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (std::memcmp(&bytes[i], "plhd", 4) == 0) {
      plhd = i + 8;
      break;
    }
  ASSERT_NE(plhd, std::string::npos);
  ASSERT_EQ(0, std::memcmp(&bytes[plhd + 8], "Keyed clip", 11)) << "the name after the source reference";
  EXPECT_EQ(static_cast<int32_t>(VMF_GREEN_BOX | 0x8000), Le32(bytes, plhd + kPlhdMixWords));
  EXPECT_EQ(static_cast<int32_t>(VMF2_KEEP_ASPECT), Le32(bytes, plhd + kPlhdMixWords + 4));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(colour[i], Le32(bytes, plhd + kPlhdColourKey + 4 * i)) << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(boxes[i / 2][i % 2], Le32(bytes, plhd + kPlhdBoxKeys + 4 * i)) << i;
}
