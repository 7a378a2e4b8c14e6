// The program's end leaves nothing of its run behind in the process: the
// disc project it made at its start goes with it, so that what runs after
// the end (a computer shut-down's saving of the open movies) and a program
// started again find no disc of the last run.
#include "RunningProgram.h"

#include "app/progress/ShutDownComputer.h"
#include "disc/discmaker/DiscProjekt.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ProgramEnd : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  void TearDown() override { EndProgram(); }
};

TEST_F(ProgramEnd, TheEndTakesTheDiscProjectAndTheNextStartMakesItsOwn) {
  ASSERT_NO_FATAL_FAILURE(StartProgram("program-end"));
  ProjektInfo* disc = jx::disc::GetDiscProjekt();
  ASSERT_NE(nullptr, disc) << "the start makes the first disc project";
  const std::string folder = (media_ / "discs").string();
  jx::disc::SetDiscProjektFolder(disc, (folder + "/Holiday.DIP").c_str());
  SetHasProjektFile(disc, true);
  ASSERT_EQ(0, EndProgram());

  EXPECT_EQ(nullptr, jx::disc::GetDiscProjekt());
  const ShutDownServices& shutDown = ShutDownServiceSlot().Get();
  ASSERT_TRUE(shutDown.discProjectExists);
  EXPECT_FALSE(shutDown.discProjectExists()) << "a shut-down after the end saves the movies, not a disc";

  ASSERT_NO_FATAL_FAILURE(StartProgram("program-end"));
  disc = jx::disc::GetDiscProjekt();
  ASSERT_NE(nullptr, disc);
  EXPECT_FALSE(HasProjektFile(disc));
  EXPECT_NE(folder, jx::disc::GetDiscProjektFolder(disc).substr(0, folder.size()))
      << "the second start's disc project is its own, not the last run's";
}

}  // namespace
