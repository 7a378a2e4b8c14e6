// Movies for the video style tests: the model's import fixture with the
// style, effects, transitions and music folders in the test's scratch
// folder, pictures and clips laid one after the other on the first track,
// and style folders written from "style.ini" text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/DocumentHelpers.h"
#include "core/settings/ProgramSettings.h"
#include "formats/support/ReaderFixtures.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportFixture.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"
#include "wizards/styles/StyleQueries.h"
#include "wizards/styles/VideoStyles.h"

namespace styletest {

// The style, effects, transitions and style music folders below `root`.
inline void SetStyleFolders(const std::string& root) {
  std::snprintf(ProgramSettings.StyleDirectory, MAX_PATH, "%s/VideoEffects/Styles/", root.c_str());
  std::snprintf(ProgramSettings.IFXDirectory, MAX_PATH, "%s/VideoEffects/", root.c_str());
  std::snprintf(ProgramSettings.SlideDirectory, MAX_PATH, "%s/Plugins/", root.c_str());
  std::snprintf(ProgramSettings.AudioDirectoryForStyles, MAX_PATH, "%s/Music/", root.c_str());
}

class StyleMovieTest : public importtest::ImportTest {
 protected:
  void SetUp() override {
    importtest::ImportTest::SetUp();
    kept_ = ProgramSettings;
    SetStyleFolders(folder_);
    // The wizard shows the movie afresh as the program does.
    ShellServiceSlot().Update([](ShellServices& s) { s.resetProjektDisplay = ResetProjektDisplay; });
  }
  void TearDown() override {
    ShellServiceSlot().Update([](ShellServices& s) { s.resetProjektDisplay = nullptr; });
    FreeAllVideoStyles();
    importtest::ImportTest::TearDown();
    ProgramSettings = kept_;
  }
  // A style loaded from the text, selected, every entry enabled.
  VideoStyle* LoadStyleText(ProjektInfo* movie, const std::string& ini, const std::string& name = "s") {
    std::string folder = std::string(ProgramSettings.StyleDirectory) + name;
    jxtest::WriteFileText(folder + "/style.ini", ini);
    EXPECT_EQ(1, EnsureStyleLoaded(movie, folder.c_str()));
    VideoStyle* style = nullptr;
    for (MinNode* node = GetHead(StyleList()); node; node = GetSucc(node))
      if (std::string(reinterpret_cast<VideoStyle*>(node)->vs_Folder) == folder) style = reinterpret_cast<VideoStyle*>(node);
    FOR_EACH_STYLE_ENTRY(style, entry) entry->vse_Flags |= VSE_ENABLED;
    return style;
  }
  // `count` pictures one after the other on track 0, each marked as part
  // of the style range when `inRange`.
  std::vector<PlayListEntry*> LayPictures(ProjektInfo* movie, int count, bool inRange = true) {
    std::string picture = WritePicture("p.bmp");
    std::vector<PlayListEntry*> objects;
    int32_t at = 0;
    for (int i = 0; i < count; ++i) {
      PlayListEntry* object =
          AddFileToArrangement(picture.c_str(), picture.c_str(), 0, at, movie, 2, true, 0, 0x100000, -1);
      EXPECT_NE(object, nullptr);
      if (!object) break;
      if (inRange) object->ple_WizardFlags |= WIZ_IN_RANGE;
      at = object->ple_EndZeit;
      objects.push_back(object);
    }
    return objects;
  }
  // A clip of `seconds` seconds (with sound when asked) laid at `at` on track 0.
  PlayListEntry* LayClip(ProjektInfo* movie, const std::string& name, int seconds, int32_t at, bool sound = false) {
    readerfix::VideoRecipe recipe;
    if (sound) recipe.audioCodec = "pcm_s16le";
    recipe.frames = 25 * seconds;
    const std::string path = Path(name);
    EXPECT_TRUE(readerfix::WriteVideo(path, recipe));
    return AddFileToArrangement(path.c_str(), path.c_str(), 0, at, movie, 2, true, 0, 0x100000, -1);
  }
  // A song of `seconds` seconds at 44100 Hz in the style music folder.
  void StyleSong(const std::string& name, int seconds) {
    const std::string music = ProgramSettings.AudioDirectoryForStyles;
    std::filesystem::create_directories(music);
    std::filesystem::copy_file(WriteWave("source-" + name, 2, int64_t{seconds} * 44100, 16, 44100), music + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // A picture file in a style's folder.
  void StylePicture(const std::string& style, const std::string& name) {
    const std::string folder = std::string(ProgramSettings.StyleDirectory) + style;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(WritePicture("source-" + name), folder + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The objects of a track in list order.
  static std::vector<PlayListEntry*> TrackObjects(ProjektInfo* movie, int32_t track) {
    std::vector<PlayListEntry*> objects;
    for (int32_t i = 0; i < ObjectCount(movie, track); ++i) objects.push_back(ObjectAt(movie, track, i));
    return objects;
  }
  ProgramSettingsRecord kept_;
};

}  // namespace styletest
