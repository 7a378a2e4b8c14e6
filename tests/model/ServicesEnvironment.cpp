// The model's media projects read wave chunks, project files and side-file
// names through the project files' service set; in these tests they read as
// in the program, whatever else a fixture installs.
#include <gtest/gtest.h>

#include "app/services/InstallServices.h"

namespace {

class ProjectFileReadersEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InstallServices(kProjectFileReaders); }
};

[[maybe_unused]] ::testing::Environment* const kReadersEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProjectFileReadersEnvironment);

}  // namespace
