// The album tests' ground: the engine's stand-in (loaded from the program
// folder like the engine) set up over a local album folder that the test
// fills with real pictures and clips.
#pragma once

#include "core/settings/ProgramProfile.h"
#include "online/album/AlbumEngine.h"
#include "online/album/KorvaZir.h"
#include "online/statistics/UsageSession.h"
#include "platform/win/Library.h"
#include "support/TestSupport.h"
#include "support/albumengine/AlbumEngineStandIn.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace jxtest {

// On a fixture of its own (the uploads of real movies stand on the import
// tests' ground), or on nothing.
template <class Base = testing::Test>
class AlbumTestOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    WriteFileText(HomeDir() / kProgramIniName, "");
    album_ = ScratchDir("album");
    module_ = LoadLibrary(kAlbumEngineLibrary);
    ASSERT_NE(module_, nullptr) << "the stand-in lies in the program folder";
    setup_ = reinterpret_cast<ZirStandInSetupProc>(GetProcAddress(module_, kZirStandInSetup));
    journal_ = reinterpret_cast<ZirStandInJournalProc>(GetProcAddress(module_, kZirStandInJournal));
    ASSERT_TRUE(setup_ && journal_);
    config_.root = rootText_.assign(album_.string()).c_str();
    config_.user = "anna@example.org";
    config_.password = "correct horse";
    Configure();
    ResetUsageCounters();
  }
  void TearDown() override {
    // The instance the first connector keeps for the program's run.
    ReleaseStaticAlbumEngine();
    ZirStandInConfig empty;
    if (setup_) setup_(&empty);
    ResetUsageCounters();
    if (module_) FreeLibrary(module_);
    Base::TearDown();
  }
  void Configure() { setup_(&config_); }
  std::string Journal() const {
    int size = journal_(nullptr, 0);
    std::string text(static_cast<size_t>(size), '\0');
    journal_(text.data(), size);
    text.resize(text.size() - 1);
    return text;
  }
  // A real picture of the size, one colour (JPEG unless the name says PNG).
  static std::filesystem::path Picture(const std::filesystem::path& path, int width, int height,
                                       QColor colour = QColor(200, 120, 40)) {
    std::filesystem::create_directories(path.parent_path());
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), path.extension() == ".png" ? "PNG" : "JPEG", 90));
    return path;
  }
  static std::filesystem::path Bytes(const std::filesystem::path& path, size_t count) {
    std::filesystem::create_directories(path.parent_path());
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 31 + 7);
    WriteFileText(path, bytes);
    return path;
  }

  std::filesystem::path album_;
  std::string rootText_;
  HMODULE module_ = nullptr;
  ZirStandInSetupProc setup_ = nullptr;
  ZirStandInJournalProc journal_ = nullptr;
  ZirStandInConfig config_;
};

class AlbumTest : public AlbumTestOn<> {};

}  // namespace jxtest
