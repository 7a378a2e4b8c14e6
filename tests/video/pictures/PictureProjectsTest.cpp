// Picture media projects as the model and disc authoring reach them: made
// from files, copied, freed with their projects; slide lengths from the
// settings; quarter turns; JPEG stills written at a size.
#include "video/pictures/PictureProjects.h"

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/VideoEngineServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/pictures/PictureFixtures.h"
#include "video/pictures/PictureLoaders.h"
#include "video/pictures/PictureObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace picturetest;

namespace {

// Takes picture projects through their life, from a file to a copy to deletion, and checks the
// small conversions around them: slide lengths, quarter turns, portrait format and exported JPEG
// sizes. The fixture starts the program base and installs the picture services in a program-wide
// slot, whose former content it keeps for the way back. Projects made by a test are linked into
// the program's list, so a test need not delete them itself. Playlist entries are plain local
// records that merely point to a project.
class PictureProjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitProgramBase(), 1);
    saved_ = VideoEngineServiceSlot().Get();
    InstallPictureServices();
  }
  void TearDown() override {
    while (SampleBase->sb_ProjektCount > 0) DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    VideoEngineServiceSlot().Exchange(saved_);
    FreeProgramBase();
  }
  std::filesystem::path folder_ = jxtest::ScratchDir("projects");
  VideoEngineServices saved_;
};

TEST_F(PictureProjects, SlideLengthsComeFromTheSettings) {
  ProjektInfo movie{};
  movie.pi_Periods = 48000;
  movie.pi_FrameRate = 25.0;
  movie.pi_Type = PROJEKT_MOVIE;
  // Positive settings are seconds, negative ones frames, and 0 gives 20 seconds. At 25 frames per
  // second and 48000 samples, -5 becomes 5 * 48000 / 25 = 9600 samples. Without a movie the rate
  // is 44100.
  struct Case {
    int setting;  // 99: not set
    bool withMovie;
    int32_t samples;
  } cases[] = {
      {99, true, 10 * 48000}, {99, false, 10 * 44100}, {0, true, 20 * 48000},
      {3, true, 3 * 48000},   {-25, true, 48000},      {-5, true, 5 * 48000 / 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + (c.withMovie ? " with movie" : " without"));
    // A written setting stays for the following cases, so the two that need it unset have to come
    // first in the table.
    if (c.setting != 99) {
      ASSERT_TRUE(WriteAppIniInt("Project", "DefaultSlideLength", c.setting));
    }
    EXPECT_EQ(GetDefaultPictureLength(c.withMovie ? &movie : nullptr), c.samples);
  }
}

TEST_F(PictureProjects, AnglesBecomeQuarterTurns) {
  // Each quarter reaches 45 degrees to both sides, and the upper limit still belongs to it: 135 is
  // turn 1, 135.5 is turn 2. Angles outside the circle are wrapped first, so -45 counts as 315 and
  // gives 3, and 450 counts as 90 and gives 1.
  struct Case {
    double degrees;
    int code;
  } cases[] = {{0, 0},     {45, 0},    {46, 1},   {90, 1},    {135, 1}, {135.5, 2}, {225, 2},
               {226, 3},   {315, 3},   {316, 0},  {-90, 3},   {-45, 3}, {450, 1},   {359.9, 0}};
  for (const Case& c : cases) EXPECT_EQ(AngleToQuarterRotation(c.degrees), c.code) << c.degrees;
  const double degrees[] = {0, 90, 180, 270};
  // Only the two lowest bits name the turn. Rotation 5 with 0x100 set is 0x105, whose low bits are
  // 1, so the result is 90 degrees.
  for (uint32_t rotation = 0; rotation < 8; ++rotation)
    EXPECT_EQ(RotationCodeToDegrees(rotation | 0x100), degrees[rotation & 3]);
}

TEST_F(PictureProjects, PortraitDependsOnTheQuarterTurn) {
  PlayListEntry object{};
  // An odd turn swaps the sides before they are compared: 480 × 640 with turn 1 is shown as 640 ×
  // 480 and is no portrait, while 640 × 480 with turn 3 is one.
  struct Case {
    LONG width, height;
    uint32_t rotation;
    bool portrait;
  } cases[] = {
      {480, 640, 0, true},  {640, 480, 0, false}, {480, 640, 1, false}, {640, 480, 3, true},
      {700, 799, 0, false},  // 700 × 8/7 = 800: wider than 799
      {700, 800, 0, true},   // ... but not than 800   {640, 480, 2, false}, {640, 480, 5, false},
  };
  for (const Case& c : cases) {
    object.ple_Rotation = c.rotation;
    EXPECT_EQ(IsDisplayedPortrait(c.width, c.height, &object), c.portrait) << c.width << "x" << c.height << " r" << c.rotation;
  }
  EXPECT_FALSE(IsDisplayedPortrait(480, 640, nullptr));
}

TEST_F(PictureProjects, ProjectsAreMadeFromPictureFilesAndFreedWithTheirPictures) {
  const std::string path = WriteTo(folder_, "slide.bmp", Bmp24(32, 24));
  // Project count and picture memory are noted before anything is made; after the copy and the
  // original are deleted, both must be back at these values.
  const int32_t projects = SampleBase->sb_ProjektCount;
  const int32_t pictureMemory = Memory[MEMTYPE_GRAPHICS].load();
  DWORD flags = 0;
  ProjektInfo* project = CreatePictureProjekt(path.c_str(), nullptr, &flags);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(SampleBase->sb_ProjektCount, projects + 1);
  EXPECT_EQ(project->pi_Type, PROJEKT_MEDIA);
  EXPECT_TRUE(project->pi_CreateFlags & SF_PICTURE);
  EXPECT_STREQ(project->pi_FileName, "slide.bmp");
  EXPECT_STREQ(project->pi_SourceFileName, path.c_str());
  EXPECT_EQ(project->pi_Periods, 48000);
  SIZE size = GetPictureProjectResolution(project);
  EXPECT_EQ(size.cx, 32);
  EXPECT_EQ(size.cy, 24);

  DuplicateProjektResult result{};
  ProjektInfo* copy = DuplicateBMPProject(project, &result);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(result.dpr_Projekt, copy);
  EXPECT_NE(copy->pi_PictureObject, project->pi_PictureObject);
  EXPECT_STREQ(copy->pi_SourceFileName, path.c_str());
  EXPECT_EQ(GetProjectPictureObject(copy)->GetVariantCount(), 0);  // primary variants flushed
  // The size is still known although the copy holds no variant, so it does not depend on a cached
  // frame.
  EXPECT_EQ(GetPictureProjectResolution(copy).cx, 32);
  DeleteProjekt(copy);
  DeleteProjekt(project);
  EXPECT_EQ(SampleBase->sb_ProjektCount, projects);
  EXPECT_EQ(Memory[MEMTYPE_GRAPHICS].load(), pictureMemory);

  // A missing file and a file that is no picture both give null, and the unchanged count shows
  // that no half-made project stays in the list.
  EXPECT_EQ(CreatePictureProjekt((folder_ / "none.bmp").string().c_str(), nullptr, &flags), nullptr);
  EXPECT_EQ(CreatePictureProjekt(WriteTo(folder_, "text.txt", Bytes{'x'}).c_str(), nullptr, &flags), nullptr);
  EXPECT_EQ(SampleBase->sb_ProjektCount, projects);
  ProjektInfo plain{};
  EXPECT_EQ(DuplicateBMPProject(&plain, nullptr), nullptr);
}

TEST_F(PictureProjects, QuarterTurnsFlushTheStaticEffectResults) {
  DWORD flags = 0;
  ProjektInfo* project = CreatePictureProjekt(WriteTo(folder_, "t.bmp", Bmp24(8, 8)).c_str(), nullptr, &flags);
  ASSERT_NE(project, nullptr);
  CBMP* picture = GetProjectPictureObject(project);
  CVideoFrame* frame = CreateVideoFrame(4, 4, 24, false, MEMTYPE_GRAPHICS);
  // Kind 0x15 contains the static effects bit 0x10, so it is the variant a new turn must drop,
  // while the loaded source 0x1 survives.
  picture->InsertVariant(frame, -1.0, 0x15, SIZE{0, 0}, -1.0, -1, 0);
  frame->Release();
  PlayListEntry object{};
  object.ple_SourceProjekt = project;
  // The turn is in the low bits and 0x100 is kept beside it: changing turn 1 to 2 makes 0x101 into
  // 0x102.
  object.ple_Rotation = 0x101;
  EXPECT_FALSE(SetPLEQuarterRotation(&object, 1));  // same turn: nothing flushed
  EXPECT_EQ(picture->GetVariantCount(), 2);
  EXPECT_EQ(object.ple_Flags, 0u);
  EXPECT_TRUE(SetPLEQuarterRotation(&object, 2));
  EXPECT_EQ(object.ple_Rotation, 0x102u);
  EXPECT_EQ(picture->GetVariantCount(), 1);
  EXPECT_TRUE(object.ple_Flags & 0x800);
  EXPECT_EQ(SetPictureObjectQualityLevel(&object, 3), 5);
  EXPECT_EQ(GetPictureObjectResolution(&object).cx, 8);
  // An entry without a source project has no picture to ask, so the calls answer with fixed
  // values: level 5, an empty size and false.
  PlayListEntry none{};
  EXPECT_EQ(SetPictureObjectQualityLevel(&none, 3), 5);
  EXPECT_EQ(GetPictureObjectResolution(&none).cx, 0);
  EXPECT_FALSE(FlushPictureObjectCache(&none, 2));
}

TEST_F(PictureProjects, StillsAreWrittenAtTheirOwnOrAFittedSize) {
  // One pixel too wide on purpose: 640 × 480 can be written as it is, while 641 has to be scaled
  // to fit.
  QImage white(641, 480, QImage::Format_RGB888);
  white.fill(Qt::white);
  const std::string odd = WriteTo(folder_, "odd.png", QtPicture(white, "png"));
  const std::string even = WriteTo(folder_, "even.png", QtPicture(white.copy(0, 0, 640, 480), "png"));
  const std::string target = (folder_ / "still.jpg").string();

  // The requested 320 × 240 is ignored, because the picture's own size is usable and the 0 before
  // it sets no maximum.
  ASSERT_EQ(ExportPictureAsJpeg(even.c_str(), target.c_str(), 0, 320, 240, nullptr, -1), 1);
  EXPECT_EQ(QImage(QString::fromStdString(target)).size(), QSize(640, 480));

  ASSERT_EQ(ExportPictureAsJpeg(odd.c_str(), target.c_str(), 0, 640, 480, nullptr, -1), 1);
  const QImage still(QString::fromStdString(target));
  ASSERT_EQ(still.size(), QSize(640, 480));
  // 640 × 476, centred: two black rows above and below.
  EXPECT_LT(qGray(still.pixel(320, 0)), 40);
  // Scaling 641 to 640 makes the height about 479.2, which is brought down to 476, a multiple of
  // 4. The checked rows 4 and 475 lie slightly inside the picture, away from the edge that JPEG
  // compression blurs.
  EXPECT_GT(qGray(still.pixel(320, 4)), 215);
  EXPECT_GT(qGray(still.pixel(320, 475)), 215);
  EXPECT_LT(qGray(still.pixel(320, 479)), 40);

  // Too large for the maximum: fitted into the requested size.
  ASSERT_EQ(ExportPictureAsJpeg(even.c_str(), target.c_str(), 1000, 322, 242, nullptr, -1), 1);
  // The request of 322 × 242 is not met exactly: the result keeps the 4:3 shape with sides that
  // are multiples of 4, which gives 320 × 240.
  EXPECT_EQ(QImage(QString::fromStdString(target)).size(), QSize(320, 240));
  EXPECT_EQ(ExportPictureAsJpeg("", target.c_str(), 0, 320, 240, nullptr, -1), 0);
  EXPECT_EQ(ExportPictureAsJpeg((folder_ / "none.png").string().c_str(), target.c_str(), 0, 320, 240, nullptr, -1), 0);
}

}  // namespace
