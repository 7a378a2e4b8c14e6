#include "formats/audio/AudioReaders.h"
#include "formats/services/VideoSoundImport.h"
#include "formats/support/ReaderFixtures.h"
#include "support/ModelServiceSets.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace video_sound_test {

namespace fs = std::filesystem;

// Stand-ins of the loader and the saver: the loader makes an empty project
// of the wave file unless told to fail; the saver counts.
struct StandIns {
  // Owns the projects handed out by Load; the pointers the tests receive stay valid until the next
  // SetUp clears the list.
  static inline std::vector<std::unique_ptr<ProjektInfo>> made;
  static inline std::vector<std::string> loaded;
  static inline int saves = 0;
  static inline bool loaderFails = false;
  static inline bool saverFails = false;

  static ProjektInfo* Load(const char* path, int32_t, ProjektInfo*, uint32_t options, uint32_t, int32_t, float,
                           const CFileType*) {
    // The path is noted before the failure switch is looked at, so a failing load is recorded too.
    loaded.push_back(path);
    EXPECT_EQ(options, 0x40u);
    if (loaderFails) return nullptr;
    made.push_back(std::make_unique<ProjektInfo>());
    made.back()->pi_Type = PROJEKT_MEDIA;
    return made.back().get();
  }
  static int32_t Save(ProjektInfo*) {
    ++saves;
    return saverFails ? 0 : 1;
  }
};

class VideoSoundImport : public ::testing::Test {
 protected:
  void SetUp() override {
    StandIns::made.clear();
    StandIns::loaded.clear();
    StandIns::saves = 0;
    StandIns::loaderFails = StandIns::saverFails = false;
    // Starting from the current set keeps the other services as they are; only loading and saving
    // are replaced.
    ModelServiceSets services = CurrentModelServiceSets();
    services.projectFiles.loadProjectFile = &StandIns::Load;
    services.projectFiles.saveProjekt = &StandIns::Save;
    previous_ = ExchangeModelServiceSets(services);
    dir_ = jxtest::ScratchDir("video");
    video_ = (dir_ / "clip.avi").string();
    readerfix::VideoRecipe recipe;
    // The recipe has no sound unless a codec is named, which is how the silent video further down
    // is made.
    recipe.audioCodec = "pcm_s16le";
    ASSERT_TRUE(readerfix::WriteVideo(video_, recipe));
  }
  void TearDown() override { ExchangeModelServiceSets(previous_); }

  // The sample frames of the video's sound.
  LONGLONG SoundFramesOf(const std::string& path) {
    IJXVovorAudioReader* reader = JxCreateDecodingReader();
    JXAudioInfo info{};
    info.cbSize = JX_AUDIOINFO_SIZE;
    // Stays -1 when the file can't be opened or described, so a missing file can't pass for one
    // with zero frames.
    LONGLONG frames = -1;
    if (reader->Open(path.c_str(), 0, 0, nullptr) == S_OK && reader->GetAudioInfo(&info) == S_OK)
      frames = info.llLength;
    reader->Release();
    return frames;
  }

  ModelServiceSets previous_;
  fs::path dir_;
  std::string video_;
};

TEST_F(VideoSoundImport, TheSoundBecomesASavedHdProjectThatTheVideoPointsAt) {
  const fs::path out = jxtest::ScratchDir("hd");
  auto video = std::make_unique<ProjektInfo>();
  // Two recognisable values, so that the check of pi_OldRangeInfo below shows they were copied
  // from the current range.
  video->pi_RangeInfo.ri_Left = 10;
  video->pi_RangeInfo.ri_Right = 900;
  ProjektInfo* sound = nullptr;
  ASSERT_EQ(ImportVideoSoundToHDP(video_.c_str(), 0, 0, nullptr, video.get(), &sound, 1, out.string().c_str(),
                                  nullptr),
            JX_VIDEO_SOUND_IMPORTED);
  ASSERT_NE(sound, nullptr);

  const std::string wav = (out / "clip_avi.WAV").string();
  EXPECT_EQ(StandIns::loaded, std::vector<std::string>{wav});
  // Both files are measured through the same reader, so the wave file must hold as many frames as
  // the video's sound.
  EXPECT_EQ(SoundFramesOf(wav), SoundFramesOf(video_));
  EXPECT_STREQ(sound->pi_DirName, (out.string() + "/").c_str());
  EXPECT_STREQ(sound->pi_FileName, "clip_avi.HDP");
  EXPECT_STREQ(sound->pi_OriginalFileNameForHDP, wav.c_str());
  EXPECT_STREQ(sound->pi_SourceFileName, video_.c_str());
  EXPECT_STREQ(sound->pi_ParentVideoFilePath, video_.c_str());
  EXPECT_NE(sound->pi_Flags & PF_EXTRACTED_AUDIO, 0u);
  EXPECT_EQ(StandIns::saves, 1);
  // After a save that returned 1 the project counts as unmodified; the next test shows the other
  // outcome.
  EXPECT_EQ(sound->pi_StateFlags & PS_MODIFIED, 0u);

  EXPECT_STREQ(video->pi_RecordedAudioFilePath, wav.c_str());
  EXPECT_EQ(video->pi_OldRangeInfo.ri_Left, 10);
  EXPECT_EQ(video->pi_OldRangeInfo.ri_Right, 900);
  EXPECT_NE(video->pi_Flags & PF_SPLIT_PART, 0u);
}

TEST_F(VideoSoundImport, AnExistingProjectIsTakenAndAFailedSaveLeavesItModified) {
  // A project passed in by the caller is filled in and returned itself, so the loader must not be
  // called, though the wave file is still written.
  auto existing = std::make_unique<ProjektInfo>();
  StandIns::saverFails = true;
  ProjektInfo* sound = nullptr;
  // Without a folder the project goes beside the video (no sample folder is set).
  ASSERT_EQ(ImportVideoSoundToHDP(video_.c_str(), 0, 0, nullptr, nullptr, &sound, 1, nullptr, existing.get()),
            JX_VIDEO_SOUND_IMPORTED);
  EXPECT_EQ(sound, existing.get());
  EXPECT_TRUE(StandIns::loaded.empty());
  EXPECT_TRUE(fs::exists(dir_ / "clip_avi.WAV"));
  EXPECT_STREQ(sound->pi_FileName, "clip_avi.HDP");
  EXPECT_NE(sound->pi_StateFlags & PS_MODIFIED, 0u);
}

TEST_F(VideoSoundImport, ALongSoundIsWrittenInPartsWithoutAProject) {
  const fs::path out = jxtest::ScratchDir("parts");
  const LONGLONG frames = SoundFramesOf(video_);
  ASSERT_GT(frames, 0);
  // Half the frames plus one makes the first part the longer one and leaves a shorter rest: 1000
  // frames give parts of 501 and 499. The limit is passed in bytes, hence the factor 4 in the
  // call.
  const LONGLONG perPart = frames / 2 + 1;  // two parts: 4 bytes per stereo frame
  auto video = std::make_unique<ProjektInfo>();
  // A pointer that is neither null nor valid shows that the call itself sets the result to null.
  // It must not be dereferenced.
  ProjektInfo* sound = reinterpret_cast<ProjektInfo*>(1);
  EXPECT_EQ(ImportVideoSoundToHDPInParts(video_.c_str(), nullptr, video.get(), &sound, out.string().c_str(), nullptr,
                                         perPart * 4),
            JX_VIDEO_SOUND_IN_PARTS);
  EXPECT_EQ(sound, nullptr);
  EXPECT_TRUE(StandIns::loaded.empty());
  EXPECT_EQ(SoundFramesOf((out / "clip_avi.WAV").string()), perPart);
  EXPECT_EQ(SoundFramesOf((out / "clip_avi_001.WAV").string()), frames - perPart);
  // The first part has no number and the second is 001, so a file 002 would mean a third part.
  EXPECT_FALSE(fs::exists(out / "clip_avi_002.WAV"));
  EXPECT_STREQ(video->pi_RecordedAudioFilePath, (out / "clip_avi.WAV").string().c_str());
}

TEST_F(VideoSoundImport, FailuresDeliverNoProjectAndLeaveNoWaveFile) {
  // The cases share this folder, and it must be empty after each one. In the last case the sound
  // can be extracted and only the loader fails, so a wave file already written has to be removed
  // again.
  const fs::path out = jxtest::ScratchDir("fail");
  const std::string silent = (dir_ / "silent.avi").string();
  ASSERT_TRUE(readerfix::WriteVideo(silent, readerfix::VideoRecipe{}));
  struct Case {
    std::string video;
    bool loaderFails;
  } cases[] = {
      {silent, false},                              // no sound
      {(dir_ / "gone.avi").string(), false},        // no file
      {"", false},
      {video_, true},                               // the loader makes nothing
  };
  for (const Case& c : cases) {
    StandIns::loaderFails = c.loaderFails;
    auto video = std::make_unique<ProjektInfo>();
    // Set anew for each case, so a null left by the case before can't hide a result that was not
    // written.
    ProjektInfo* sound = reinterpret_cast<ProjektInfo*>(1);
    EXPECT_EQ(ImportVideoSoundToHDP(c.video.c_str(), 0, 0, nullptr, video.get(), &sound, 1, out.string().c_str(),
                                    nullptr),
              JX_VIDEO_SOUND_FAILED)
        << c.video;
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(video->pi_Flags & PF_SPLIT_PART, 0u);
    EXPECT_TRUE(fs::is_empty(out)) << c.video;
  }
  // Without a place to deliver the project the import fails, even for a video that has sound.
  EXPECT_EQ(ImportVideoSoundToHDP(video_.c_str(), 0, 0, nullptr, nullptr, nullptr, 1, nullptr, nullptr),
            JX_VIDEO_SOUND_FAILED);
}

}  // namespace video_sound_test
