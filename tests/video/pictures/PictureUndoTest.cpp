// Photos and clips of a movie through split, delete, move, undo and redo:
// every copy of a photo object (on the timeline and in each undo step) keeps
// a picture project of its own alive, however the user orders the edits and
// however often unused media projects are closed in between.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/edit/SplitDelete.h"
#include "model/objects/ArrangementFixture.h"
#include "model/records/Undo.h"
#include "model/records/VideoEngineServices.h"
#include "model/services/ObjectHelpers.h"
#include "records/Ranges.h"
#include "video/pictures/PictureFixtures.h"
#include "video/pictures/PictureObject.h"
#include "video/pictures/PictureProjects.h"

using namespace picturetest;

namespace {

class PictureUndo : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    savedVideo_ = VideoEngineServiceSlot().Get();
    InstallPictureServices();
    movie_ = NewMovie(2);
    movie_->pi_Size = 100000;
    DWORD flags = 0;
    const std::string path = WriteTo(folder_, "photo.bmp", Bmp24(16, 12));
    ProjektInfo* photo = CreatePictureProjekt(path.c_str(), movie_, &flags);
    ASSERT_NE(photo, nullptr);
    PlayListEntry* still = AddObject(Track(movie_, 0), 0, 4000, FirstTrack(photo));
    still->ple_SourceProjekt = photo;
    AddObject(Track(movie_, 1), 0, 6000, NewSource(SF_VIDEO, 100000));
  }
  void TearDown() override {
    ArrangementTest::TearDown();  // ends with the movie, then frees the program base
    VideoEngineServiceSlot().Exchange(savedVideo_);
  }

  // What the program does between edits: media projects no object uses go.
  static void CloseUnusedMediaProjekts() {
    for (bool closed = true; closed;) {
      closed = false;
      for (ProjektInfo* media : NodesOf<ProjektInfo>(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount))
        if (!IsAnyTrackInUse(media)) {
          DeleteProjekt(media);
          closed = true;
          break;
        }
    }
  }

  // Every photo object of the movie and of its undo steps reads a live
  // picture project of its own, through that project's track.
  void ExpectSound(const std::string& where) {
    SCOPED_TRACE(where);
    std::set<const ProjektInfo*> media;
    for (ProjektInfo* m : NodesOf<ProjektInfo>(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount)) media.insert(m);
    std::set<const ProjektInfo*> owners;
    int32_t photos = 0;
    auto check = [&](ProjektInfo* projekt) {
      for (int32_t t = 0; t < projekt->pi_SampleInfos; ++t)
        for (PlayListEntry* object : ObjectsOf(Track(projekt, t))) {
          if (!object->ple_SourceProjekt) continue;
          ++photos;
          ASSERT_TRUE(media.count(object->ple_SourceProjekt)) << "a photo object reads a closed picture project";
          EXPECT_EQ(object->ple_SourceSample, FirstTrack(object->ple_SourceProjekt));
          EXPECT_TRUE(owners.insert(object->ple_SourceProjekt).second) << "two objects share one picture project";
          EXPECT_NE(GetProjectPictureObject(object->ple_SourceProjekt), nullptr);
        }
    };
    check(movie_);
    for (ProjektInfo* step : NodesOf<ProjektInfo>(&movie_->pi_UndoProjektList, &movie_->pi_UndoProjekts)) check(step);
    EXPECT_GT(photos, 0);
  }

  // The objects of both tracks as start-end pairs.
  std::string Shape() {
    std::string shape;
    for (int32_t t = 0; t < 2; ++t) {
      for (PlayListEntry* object : ObjectsOf(Track(movie_, t)))
        shape += std::to_string(object->ple_StartZeit) + "-" + std::to_string(object->ple_EndZeit) + " ";
      shape += "| ";
    }
    return shape;
  }

  VideoEngineServices savedVideo_;
  std::filesystem::path folder_ = jxtest::ScratchDir("picture-undo");
  ProjektInfo* movie_ = nullptr;
};

TEST_F(PictureUndo, PhotoCopiesOutliveEveryOrderOfEditsUndoAndRedo) {
  // S: split the first object of both tracks in its middle; D: delete the
  // last object of the photo track; M: move the photo track's first object;
  // U / R: undo / redo. Each edit leaves an undo step.
  const char* orders[] = {"SDUR", "SDUURR", "SUSDUR", "SDURUR", "MSDUUURRR", "SSDDUUUURRRR", "SDUUSDUR"};
  for (const char* order : orders) {
    SCOPED_TRACE(order);
    ASSERT_NE(CreateUndoProjekt(movie_), nullptr);
    CloseUnusedMediaProjekts();
    std::vector<std::string> states{Shape()};  // the movie after each edit
    size_t at = 0;
    for (const char* op = order; *op; ++op) {
      SampleInfo* photos = Track(movie_, 0);
      switch (*op) {
        case 'S':
          for (int32_t t = 0; t < 2; ++t) {
            PlayListEntry* first = ObjectAt(Track(movie_, t), 0);
            ASSERT_NE(SplitObjectOnTrack(Track(movie_, t), first, (first->ple_StartZeit + first->ple_EndZeit) / 2),
                      nullptr);
          }
          break;
        case 'D':
          ASSERT_GT(photos->si_PlayListEntries, 1);
          DeleteObject(movie_, ObjectAt(photos, photos->si_PlayListEntries - 1));
          break;
        case 'M': {
          PlayListEntry* first = ObjectAt(photos, 0);
          first->ple_StartZeit += 100;
          first->ple_EndZeit += 100;
          first->ple_TempEndZeit = first->ple_EndZeit;
          break;
        }
        case 'U': UndoProjekt(movie_); break;
        case 'R': RedoProjekt(movie_); break;
      }
      if (*op == 'U') {
        ASSERT_GT(at, 0u);
        --at;
      } else if (*op == 'R') {
        ASSERT_LT(at + 1, states.size());
        ++at;
      } else {
        ASSERT_NE(CreateUndoProjekt(movie_), nullptr);
        states.resize(++at);
        states.push_back(Shape());
      }
      EXPECT_EQ(Shape(), states[at]);
      CloseUnusedMediaProjekts();
      ExpectSound(std::string(order, op + 1));
      if (HasFatalFailure()) return;
    }
    DeleteAllUndoSteps(movie_);
    CloseUnusedMediaProjekts();
  }
}

}  // namespace
