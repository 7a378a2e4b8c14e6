// A movie holding an H.264 clip in MP4 (reordered pictures, the container's
// own time base), saved to its file and loaded again with nothing open: the
// clip's object reads the clip's own pictures through the program's readers,
// in RGB and in the YUY2 a playback mode of the clip's size asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "formats/import/ImportController.h"
#include "formats/support/FfmpegTool.h"
#include "formats/support/ReaderFixtures.h"
#include "model/edit/Tracks.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MediaFileOpen.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/Objects.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/ShellServices.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "support/ModelServiceSets.h"
#include "support/TestSupport.h"
#include "video/media/MediaFrameServices.h"
#include "video/media/ObjectFrames.h"

namespace {

constexpr int kWidth = 160, kHeight = 90, kFrames = 50;

class MovieVideoReload : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = jxtest::ScratchDir("video-reload");
    savedModel_ = CurrentModelServiceSets();
    InstallServices(kSampleEngineServices);
    ASSERT_EQ(1, InitProgramBase());
    savedInsert_ = SetInsertServices(InsertServices{});
    savedImport_ = ImportControllerServiceSlot().Get();
    savedDecoder_ = SampleDecoderServiceSlot().Get();
    InstallServices(kFormatServices | kArrangementServices | kImportServices | kProjectFileServices);
    ShellServiceSlot().Update([](ShellServices& shell) { shell.getActiveProjekt = []() { return active_; }; });
  }
  void TearDown() override {
    active_ = nullptr;
    CloseAll();
    FreeProgramBase();
    DestroyImportController();
    ForgetFileTypeCache();
    ImportControllerServiceSlot().Exchange(savedImport_);
    SampleDecoderServiceSlot().Exchange(savedDecoder_);
    SetInsertServices(savedInsert_);
    ExchangeModelServiceSets(savedModel_);
  }

  static void CloseAll() {
    if (!SampleBase) return;
    for (auto* list : {&SampleBase->sb_PLProjektList, &SampleBase->sb_ProjektList})
      while (void* head = GetHead(list)) {
        DeleteProjekt(reinterpret_cast<ProjektInfo*>(head));
        if (GetHead(list) == head) break;
      }
  }

  ProjektInfo* NewMovie() {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 2;
    const std::string dir = folder_.string() + "/";
    params.npp_FileName = "holiday.LRF";
    params.npp_DirName = dir.c_str();
    params.npp_SampleRate = 48000;
    params.npp_Sample.sp_Length = 8 * 48000;
    active_ = CreateProjekt(&params, 0);
    return active_;
  }

  // The clip laid on the movie's first track from its start, `samples` long.
  static PlayListEntry* LayClip(ProjektInfo* movie, ProjektInfo* media, int32_t samples) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = 0;
    object->ple_EndZeit = samples;
    object->ple_EndSample = samples;
    object->ple_SourceProjekt = media;
    object->ple_SourceSample = FirstTrack(media);
    LockSample(object->ple_SourceSample);
    SampleInfo* track = FirstTrack(movie);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    return object;
  }

  // The names of the files in the folder, sorted.
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The video object of the movie's first track.
  static PlayListEntry* FirstVideoObject(ProjektInfo* movie) {
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track))
        if (object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_VIDEO)) return object;
    return nullptr;
  }

  // The picture the object shows at frame n of the clip, top-down B, G, R.
  static std::vector<uint8_t> PictureAt(PlayListEntry* object, int n) {
    const int32_t local = (n * 40 + 20) * 48;
    IJXVideoFrame* frame = GetVideoFrameFromPhysicalPI(object->ple_SourceProjekt, local, local, object);
    std::vector<uint8_t> out;
    const BITMAPINFOHEADER* dib = frame ? frame->GetColorLpbi() : nullptr;
    if (dib && dib->biBitCount == 24) {
      const int h = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
      const size_t stride = (static_cast<size_t>(dib->biWidth) * 3 + 3) & ~size_t{3};
      const auto* bits = reinterpret_cast<const uint8_t*>(dib + 1);
      for (int y = 0; y < h; ++y) {
        const uint8_t* row = bits + stride * static_cast<size_t>(dib->biHeight > 0 ? h - 1 - y : y);
        out.insert(out.end(), row, row + static_cast<size_t>(dib->biWidth) * 3);
      }
    }
    if (frame) frame->Release();
    return out;
  }

  static inline ProjektInfo* active_ = nullptr;
  std::filesystem::path folder_;
  ModelServiceSets savedModel_;
  InsertServices savedInsert_;
  ImportControllerServices savedImport_;
  SampleDecoderServices savedDecoder_;
};

TEST_F(MovieVideoReload, AnH264ClipInMp4ShowsItsOwnPicturesAfterTheMovieIsLoadedAgain) {
  readerfix::VideoRecipe recipe;
  recipe.container = "mp4";
  recipe.codec = "libx264";
  recipe.width = kWidth;
  recipe.height = kHeight;
  recipe.frames = kFrames;
  recipe.gop = 25;
  recipe.bFrames = 2;
  recipe.beach = true;  // the sun moves from frame to frame
  recipe.audioCodec = "aac";
  const std::string clip = (folder_ / "trip.mp4").string();
  ASSERT_TRUE(readerfix::WriteVideo(clip, recipe));
  readerfix::DecodedPictures decoded;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(clip, kWidth, kHeight, decoded));
  ASSERT_GE(decoded.pictures.size(), 40u);

  ProjektInfo* movie = NewMovie();
  ASSERT_NE(nullptr, movie);
  ProjektInfo* media = OpenMediaFileAsProjekt(clip.c_str(), 0, movie, true, 0, 0, -1);
  ASSERT_NE(nullptr, media);
  ASSERT_NE(nullptr, media->pi_MediaReader);
  LayClip(movie, media, 2 * 48000);
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));

  // A later run: nothing of the first is open.
  CloseAll();
  ASSERT_EQ(0, SampleBase->sb_ProjektCount);
  ForgetFileTypeCache();
  active_ = LoadProjectFile((folder_ / "holiday.LRF").c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, nullptr);
  ASSERT_NE(nullptr, active_);
  PlayListEntry* loaded = FirstVideoObject(active_);
  ASSERT_NE(nullptr, loaded);
  for (int n : {0, 25}) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const std::vector<uint8_t> shown = PictureAt(loaded, n);
    ASSERT_EQ(decoded.pictures[n].size(), shown.size());
    EXPECT_GT(readerfix::Psnr(shown.data(), decoded.pictures[n].data(), shown.size()), 35.0);
    // Another picture of the clip is told apart.
    const size_t other = n + 12;
    EXPECT_LT(readerfix::Psnr(shown.data(), decoded.pictures[other].data(), shown.size()), 35.0);
  }

  // The monitor's playback mode of a movie in the clip's size: YUY2, its line
  // in pixels.
  static MediaWorkingFormat format;
  format = MediaWorkingFormat{kWidth, kHeight, kWidth, JX_FOURCC_YUY2, 16};
  const MediaFrameServices saved = MediaFrameServiceSlot().Get();
  MediaFrameServiceSlot().Update([](MediaFrameServices& links) {
    links.getWorkingFormat = [](MediaWorkingFormat* out) {
      *out = format;
      return true;
    };
    links.resetWorkingFormat = [] { format = MediaWorkingFormat{}; };
  });
  const int32_t local = (25 * 40 + 20) * 48;
  IJXVideoFrame* frame = GetVideoFrameFromPhysicalPI(loaded->ple_SourceProjekt, local, local, loaded);
  MediaFrameServiceSlot().Exchange(saved);
  ASSERT_NE(nullptr, frame);
  const BITMAPINFOHEADER* yuy2 = frame->GetColorLpbi();
  EXPECT_EQ(JX_FOURCC_YUY2, yuy2->biCompression);
  // Its luma is that of the decoded picture (B, G, R; both top-down, Y at
  // every even byte).
  double difference = 0;
  const std::vector<uint8_t>& rgb = decoded.pictures[25];
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * kWidth + x) * 3;
      const double luma = 16 + 0.257 * p[2] + 0.504 * p[1] + 0.098 * p[0];
      difference += std::abs(luma - frame->GetColorBits()[static_cast<size_t>(y) * 2 * kWidth + 2 * x]);
    }
  EXPECT_LT(difference / (kWidth * kHeight), 6.0);
  frame->Release();
}

// A movie's save writes the movie file and nothing beside its clip and its
// photo: their projects are their media files, which the movie names; a file
// of the user's own under the clip's name with ".HDP" stays as it was. Loaded
// again, the movie shows the clip where it lay, and the photo.
TEST_F(MovieVideoReload, SavingAMovieWritesNoProjectFileBesideItsVideoClip) {
  const std::string photo = (folder_ / "beach.jpg").string();
  ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48", "-frames:v", "1", photo}));
  readerfix::VideoRecipe recipe;
  recipe.width = kWidth;
  recipe.height = kHeight;
  recipe.frames = kFrames;
  recipe.beach = true;
  const std::string clip = (folder_ / "trip.avi").string();
  ASSERT_TRUE(readerfix::WriteVideo(clip, recipe));
  readerfix::DecodedPictures decoded;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(clip, kWidth, kHeight, decoded));
  ASSERT_GE(decoded.pictures.size(), 40u);
  const std::string own = "the user's own notes, no project file";
  for (bool ownFile : {false, true}) {
    SCOPED_TRACE(ownFile ? "with the user's own trip.HDP" : "a folder of the clip alone");
    std::filesystem::remove(folder_ / "holiday.LRF");
    if (ownFile) std::ofstream(folder_ / "trip.HDP", std::ios::binary) << own;
    ProjektInfo* movie = NewMovie();
    ASSERT_NE(nullptr, movie);
    ProjektInfo* media = OpenMediaFileAsProjekt(clip.c_str(), 0, movie, true, 0, 0, -1);
    ASSERT_NE(nullptr, media);
    LayClip(movie, media, 2 * 48000)->ple_StartZeit = 24000;
    ProjektInfo* still = OpenMediaFileAsProjekt(photo.c_str(), 0, movie, true, 0, 0, -1);
    ASSERT_NE(nullptr, still);
    LayClip(movie, still, 3 * 48000)->ple_StartZeit = 2 * 48000;
    ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));

    const std::vector<std::string> expected =
        ownFile ? std::vector<std::string>{"beach.jpg", "holiday.LRF", "trip.HDP", "trip.avi"}
                : std::vector<std::string>{"beach.jpg", "holiday.LRF", "trip.avi"};
    EXPECT_EQ(expected, FilesInFolder());
    if (ownFile) {
      std::ifstream in(folder_ / "trip.HDP", std::ios::binary);
      EXPECT_EQ(own, std::string(std::istreambuf_iterator<char>(in), {}));
    }

    CloseAll();
    ForgetFileTypeCache();
    active_ = LoadProjectFile((folder_ / "holiday.LRF").c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(nullptr, active_);
    PlayListEntry* loaded = FirstVideoObject(active_);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(24000, loaded->ple_StartZeit);
    EXPECT_EQ(2 * 48000, loaded->ple_EndZeit);
    EXPECT_STREQ("trip.avi", loaded->ple_SourceProjekt->pi_FileName);
    std::vector<std::string> sources;
    for (PlayListEntry* object : ObjectsOf(FirstTrack(active_)))
      if (object->ple_SourceProjekt) sources.push_back(object->ple_SourceProjekt->pi_FileName);
    EXPECT_EQ((std::vector<std::string>{"trip.avi", "beach.jpg"}), sources);
    const std::vector<uint8_t> shown = PictureAt(loaded, 25);
    ASSERT_EQ(decoded.pictures[25].size(), shown.size());
    EXPECT_GT(readerfix::Psnr(shown.data(), decoded.pictures[25].data(), shown.size()), 35.0);
    EXPECT_EQ(expected, FilesInFolder()) << "the load writes nothing either";
    active_ = nullptr;
    CloseAll();
  }
}

// An edit of a clip's or a photo's own media project (a track added, as the
// track commands add one) keeps the project saved as the model does after
// every edit: that writes nothing beside the media file, and a file of the
// user's own under its name with ".HDP" stays as it was.
TEST_F(MovieVideoReload, AnEditOfAClipsMediaProjectWritesNoProjectFileBesideTheClip) {
  readerfix::VideoRecipe recipe;
  recipe.width = kWidth;
  recipe.height = kHeight;
  recipe.frames = kFrames;
  ASSERT_TRUE(readerfix::WriteVideo((folder_ / "trip.avi").string(), recipe));
  ASSERT_TRUE(readerfix::RunFfmpeg(
      {"-f", "lavfi", "-i", "testsrc2=size=64x48", "-frames:v", "1", (folder_ / "beach.jpg").string()}));
  const std::string own = "the user's own notes, no project file";
  for (const char* media : {"trip.avi", "beach.jpg"}) {
    const std::string title = std::filesystem::path(media).stem().string();
    for (bool ownFile : {false, true}) {
      SCOPED_TRACE(std::string(media) + (ownFile ? " with the user's own .HDP" : " alone"));
      for (const char* side : {"trip.HDP", "beach.HDP"}) std::filesystem::remove(folder_ / side);
      if (ownFile) std::ofstream(folder_ / (title + ".HDP"), std::ios::binary) << own;
      ProjektInfo* movie = NewMovie();
      ASSERT_NE(nullptr, movie);
      ProjektInfo* project = OpenMediaFileAsProjekt((folder_ / media).c_str(), 0, movie, true, 0, 0, -1);
      ASSERT_NE(nullptr, project);
      const int32_t tracks = project->pi_SampleInfos;
      ASSERT_NE(nullptr, InsertTracks(project, 0, 1));
      ASSERT_EQ(tracks + 1, project->pi_SampleInfos);
      // The edit's save writes nothing for it and still counts as done: the
      // project is its media file, and its changes are not left counted.
      EXPECT_EQ(0, project->pi_ChangeCount);

      std::vector<std::string> expected{"beach.jpg", "trip.avi"};
      if (ownFile) expected.push_back(title + ".HDP");
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(expected, FilesInFolder());
      if (ownFile) {
        std::ifstream in(folder_ / (title + ".HDP"), std::ios::binary);
        EXPECT_EQ(own, std::string(std::istreambuf_iterator<char>(in), {}));
      }
      CloseAll();
    }
  }
}

}  // namespace
