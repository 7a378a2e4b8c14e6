// A movie the smart preview plays into, or holds as its previewed
// arrangement, can be freed without the preview being told first (a window
// closed, a fixture torn down). The preview then lets go of it at once: a new
// movie made later, at whatever address, is never taken for the freed one.
#include <gtest/gtest.h>

#include "audio/MovieFixture.h"
#include "audio/preview/SmartPreviewObject.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"

namespace audiotest {
namespace {

class SmartPreviewFreedMovieTest : public MovieTest {
 protected:
  void TearDown() override {
    DeleteSmartPreviewObject();
    MovieTest::TearDown();
  }
  // Frees the movie the way the program frees one.
  void Free(ProjektInfo* movie) {
    FreeProjectMixer(movie);
    DeleteProjekt(movie);
    if (movie_ == movie) movie_ = nullptr;
  }
};

TEST_F(SmartPreviewFreedMovieTest, AFreedTargetMovieIsForgottenAndANewMovieIsNotTakenForIt) {
  CSmartPreviewObject* smart = GetOrCreateSmartPreviewObject();
  ProjektInfo* target = NewMovie(2, 200000);
  ASSERT_TRUE(target);
  smart->m_TargetProject = target;
  smart->m_TargetTrack = Track(0);
  smart->m_InsertPosition = 1000;

  Free(target);
  ASSERT_EQ(nullptr, smart->m_TargetProject);
  EXPECT_EQ(nullptr, smart->m_TargetTrack);
  EXPECT_EQ(nullptr, smart->m_PreviewObject);

  // A new movie, often at the freed one's address, is no target of the
  // preview: stopping playback ends the preview without touching it.
  ProjektInfo* next = NewMovie(2, 200000);
  ASSERT_TRUE(next);
  EXPECT_EQ(nullptr, smart->m_TargetProject);
  EXPECT_FALSE(SetSmartPreviewPlaybackState(false));
  EXPECT_EQ(nullptr, smart->m_TargetProject);
  EXPECT_TRUE(IsLoadedProjekt(next));
}

TEST_F(SmartPreviewFreedMovieTest, AFreedPreviewedArrangementIsForgottenAndTheTargetStays) {
  CSmartPreviewObject* smart = GetOrCreateSmartPreviewObject();
  ProjektInfo* target = NewMovie(2, 200000);
  ProjektInfo* held = NewMovie(2, 200000);
  ASSERT_TRUE(target && held);
  movie_ = target;
  smart->SetPreviewMediaProject(held);
  smart->m_TargetProject = target;
  smart->m_TargetTrack = Track(1);

  Free(held);
  ASSERT_EQ(nullptr, smart->m_PreviewProject);
  EXPECT_EQ(target, smart->m_TargetProject);
  EXPECT_EQ(Track(1), smart->m_TargetTrack);

  // A new movie is not released as the held arrangement when the preview
  // takes the next one: it stays open.
  ProjektInfo* next = NewMovie(2, 200000);
  ASSERT_TRUE(next);
  movie_ = target;
  smart->SetPreviewMediaProject(nullptr);
  EXPECT_TRUE(IsLoadedProjekt(next));
  EXPECT_FALSE(next->pi_StateFlags & PS_MARKED_FOR_CLOSE);
  FreeProjectMixer(next);
  DeleteProjekt(next);
}

}  // namespace
}  // namespace audiotest
