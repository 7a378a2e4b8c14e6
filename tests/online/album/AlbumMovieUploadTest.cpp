// A movie to the album as one file: exported when the engine asks for it
// (Windows Media video at the engine's size, or MP3 sound), the export kept
// so that it can be sent again without a new export, the movie's sound as
// MP3 beside its pictures, and the records the exporters receive, pinned by
// their bytes.
#include "online/album/AlbumUpload.h"
#include "online/album/KorvaZir.h"
#include "online/album/OnlineCommands.h"
#include "model/objects/EffectTable.h"
#include "video/pictures/PictureProjects.h"

#include "app/services/InstallServices.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportFixture.h"
#include "online/album/AlbumFixture.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks exports from two ends. Some tests run the program's online commands, which carry a movie
// all the way into album_, and others fill a CKorvaZir queue themselves and then prepare the
// queued entry with explicit settings. What comes out is read back with ffprobe, Qt, the journal
// and the "zir" profile entries. SetUp() has to install the services and redirect the export and
// temporary folders before a movie is exported, because the tests look for the files there by
// name. The record test needs no fixture and reads raw bytes through At().
class AlbumMovieUploadTest : public jxtest::AlbumTestOn<importtest::ImportTest> {
 protected:
  void SetUp() override {
    AlbumTestOn::SetUp();
    InstallServices(kPictureServices | kVideoEngineServices | kPlaybackServices | kAudioEffectServices);
    exports_ = jxtest::ScratchDir("exports");
    temp_ = jxtest::ScratchDir("temp");
    // Both folders are passed with a closing slash. exports_ is where finished exports are looked
    // for, and temp_ is where the MP3 that travels with the pictures must be gone after the
    // transfer.
    SetProgramFolder(kFolderExport, nullptr, (exports_.string() + "/").c_str());
    SetProgramFolder(kFolderTemp, nullptr, (temp_.string() + "/").c_str());
  }
  // A saved movie "Holiday.LRF" with a clip of pictures and sound.
  ProjektInfo* ClipMovie() {
    // The names set here show up in the results: "Holiday.LRF" becomes Holiday.wmv or Holiday.mp3
    // in an album folder Holiday. Folder and file name together spell MoviePath(), which the
    // profile is compared with later. The checks are EXPECT because gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    ProjektInfo* movie = NewMovie(2);
    EXPECT_NE(movie, nullptr);
    std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "Holiday.LRF");
    std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s/", folder_.c_str());
    const std::string clip = WriteVideoWithSound("clip.avi");
    EXPECT_NE(AddFileToArrangement(clip.c_str(), clip.c_str(), 0, 0, movie, 2, true, 0, 0x100000, -1), nullptr);
    return movie;
  }
  std::string MoviePath() const { return folder_ + "/Holiday.LRF"; }
  // A missing key reads as an empty string, which lets a test show that no export was recorded.
  static std::string Ini(const char* key) { return ReadProgramIniString("zir", key, "").GetString(); }

  fs::path exports_, temp_;
};

template <class T>
T At(const std::vector<uint8_t>& record, size_t offset) {
  // The bytes are copied rather than read through a cast pointer because a field need not be
  // aligned for its type: the double at offset 132 does not lie on a multiple of 8. The caller
  // must make sure that offset plus the size of T fits into the record.
  T value{};
  std::memcpy(&value, record.data() + offset, sizeof value);
  return value;
}

TEST_F(AlbumMovieUploadTest, TheMovieGoesAsVideoAtTheEnginesSizeOrAsMp3Sound) {
  ProjektInfo* movie = ClipMovie();
  ASSERT_NE(movie, nullptr);
  struct Case {
    UINT command;
    const char* file;
    const char* stream;
    std::vector<std::string> probe;
  } cases[] = {
      {kCmdUploadMovieVideo, "Holiday.wmv", "v:0", {"wmv2", "320", "240"}},
      {kCmdUploadMovieAudio, "Holiday.mp3", "a:0", {"mp3", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(CanRunOnlineCommand(c.command, movie));
    EXPECT_TRUE(RunOnlineCommand(c.command, movie, 0));
    const fs::path sent = album_ / "Uploads" / "Holiday" / c.file;
    ASSERT_TRUE(fs::exists(sent)) << Journal();
    // The number of expected values picks the question for ffprobe: three are codec, width and
    // height of a video stream, two are codec and channels of a sound stream. The entries must
    // stay in that order to match the probe list.
    const std::string entries = c.probe.size() == 3 ? "stream=codec_name,width,height" : "stream=codec_name,channels";
    EXPECT_EQ(readerfix::FfprobeStream(sent.string(), c.stream, entries), c.probe);
    // What the album received is the export kept in the export folder.
    EXPECT_EQ(fs::file_size(sent), fs::file_size(exports_ / c.file));
    // Each export replaces this pair of entries, so after the second case LastExportedFile names
    // Holiday.mp3 and no longer Holiday.wmv.
    EXPECT_EQ(Ini("LastExportedProject"), MoviePath());
    EXPECT_EQ(Ini("LastExportedFile"), (exports_ / c.file).string());
  }
  EXPECT_NE(Journal().find("run 0 3145728"), std::string::npos) << Journal();
  // The video file holds the clip's sound too.
  EXPECT_EQ(readerfix::FfprobeStream((exports_ / "Holiday.wmv").string(), "a:0", "stream=codec_name"),
            std::vector<std::string>{"wmav2"});
}

TEST_F(AlbumMovieUploadTest, AMediaFileIsConvertedThroughATemporaryMovie) {
  const std::string clip = Path("walk.wmv");
  // One second of a 320 by 240 test picture with a 440 Hz tone. It is twice the size asked for
  // below, so a file that was merely copied would fail the check for 160 by 120.
  ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                                    "sine=frequency=440:duration=1", "-c:v", "wmv2", "-c:a", "wmav2", clip}));
  CKorvaZir zir(kZirModeAlbum);
  zir.AddFileByPath(clip.c_str());
  ASSERT_EQ(zir.QueuedFileCount(), 1);
  EXPECT_EQ(zir.GetQueuedFile(0, 0)->mediaType, kZirTypeWmv);
  ZirConversionSettings settings;
  settings.kind = 4;
  settings.maxWidth = 160;
  settings.maxHeight = 120;
  settings.videoFrameRate = 25;
  settings.videoBitRate = 200000;
  settings.audioBitRate = 64000;
  settings.audioChannels = 2;
  ZirFileDataResult result;
  ASSERT_EQ(zir.PrepareFile(0, 0, &settings, &result, "walk-small.wmv", ""), S_OK);
  // This gives back the bytes held in the result and not the export: walk-small.wmv is still
  // expected on disk afterwards.
  zir.FreeFileData(result.data, 0);
  const fs::path made = exports_ / "walk-small.wmv";
  ASSERT_TRUE(fs::exists(made));
  EXPECT_EQ(result.dataSize, static_cast<int64_t>(fs::file_size(made)));
  EXPECT_EQ(readerfix::FfprobeStream(made.string(), "v:0", "stream=codec_name,width,height"),
            (std::vector<std::string>{"wmv2", "160", "120"}));
  // The temporary movie went with the export, and no movie counts as exported.
  EXPECT_EQ(Ini("LastExportedFile"), "");
  for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_PLProjektList)) EXPECT_STRNE(p->pi_FileName, kZirExportMovieName);
}

TEST_F(AlbumMovieUploadTest, AnExportedMovieIsSentAgainAsItsFileOrExportedAnew) {
  ProjektInfo* movie = ClipMovie();
  ASSERT_NE(movie, nullptr);
  // This first run makes the export that the later runs are asked about. The presenter is
  // installed after it, so asked records later questions only.
  ASSERT_TRUE(RunOnlineCommand(kCmdUploadMovieVideo, movie, 0));
  const fs::path exported = exports_ / "Holiday.wmv";
  ASSERT_TRUE(fs::exists(exported));
  std::vector<RequesterRequest> asked;
  int answer = 0;
  // The lambda holds asked and answer by reference. Each case can therefore change the reply by
  // assigning answer before it runs the command.
  RequesterPresenter before = SetRequesterPresenter([&](const RequesterRequest& r) {
    asked.push_back(r);
    return answer;
  });
  // An answer is the button's position counted from 1: 1 is "Export movie..." and 2 is "Upload
  // film...". The journal tells the two ways apart by the target folder and the type the file is
  // prepared with.
  struct Case {
    int answer;
    const char* journal;  // what the engine was asked to prepare
  } cases[] = {
      {2, "prepare My videos/Holiday.wmv type 4"},  // "Upload film...": the file as it is
      {1, "prepare Holiday/Holiday.wmv type 5"},    // "Export movie...": exported again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    answer = c.answer;
    // Questions and journal both start empty for each case. Otherwise an entry left by an earlier
    // run could satisfy the search for c.journal.
    asked.clear();
    Configure();  // a fresh journal
    EXPECT_TRUE(RunOnlineCommand(kCmdUploadMovieVideo, movie, 0));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, RequesterKind::TwoChoices);
    // rfind() with position 0 can only match at the start, so this compares the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(asked[0].text.rfind("This film has already been exported! Please click \"Upload movie...\"", 0), 0u);
    EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"Export movie...", "Upload film..."}));
    EXPECT_NE(Journal().find(c.journal), std::string::npos) << Journal();
  }
  // Another movie of another name is not asked about.
  std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "Other.LRF");
  asked.clear();
  EXPECT_TRUE(RunOnlineCommand(kCmdUploadMovieVideo, movie, 0));
  EXPECT_TRUE(asked.empty());
  // Nor is the movie when its export is gone.
  std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "Holiday.LRF");
  WriteProgramIniString("zir", "LastExportedFile", (exports_ / "gone.wmv").c_str());
  EXPECT_TRUE(RunOnlineCommand(kCmdUploadMovieVideo, movie, 0));
  EXPECT_TRUE(asked.empty());
  // The presenter must be put back before the function returns, because the lambda refers to local
  // variables that end with it.
  SetRequesterPresenter(before);
}

TEST_F(AlbumMovieUploadTest, TheMoviesSoundGoesAsMp3BesideItsSelectedPicturesAndIsDeletedAfter) {
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(movie, nullptr);
  // The name gives both the album folder Trip and the sound file Trip.mp3.
  std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "Trip.LRF");
  const std::string picture = Path("beach.jpg");
  ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "1", picture}));
  const std::string wave = WriteWave("music.wav", 2, 96000);
  PlayListEntry* shot = AddFileToArrangement(picture.c_str(), picture.c_str(), 0, 0, movie, 2, true, 0, 0x100000, -1);
  ASSERT_NE(AddFileToArrangement(wave.c_str(), wave.c_str(), 1, 0, movie, 2, true, 0, 0x100000, -1), nullptr);
  ASSERT_NE(shot, nullptr);
  // The whole movie: its pictures and the sound of every track.
  ASSERT_TRUE(CanRunOnlineCommand(kCmdUploadMoviePictures, movie));
  EXPECT_TRUE(RunOnlineCommand(kCmdUploadMoviePictures, movie, 0));
  EXPECT_TRUE(fs::exists(album_ / "Uploads" / "Trip" / "beach.jpg")) << Journal();
  const fs::path sound = album_ / "Uploads" / "Trip" / "Trip.mp3";
  ASSERT_TRUE(fs::exists(sound)) << Journal();
  EXPECT_EQ(readerfix::FfprobeStream(sound.string(), "a:0", "stream=codec_name,channels"),
            (std::vector<std::string>{"mp3", "2"}));
  // The album's copy has been found by now, so a missing file here cannot simply mean that no
  // sound was ever exported.
  EXPECT_FALSE(fs::exists(temp_ / "Trip.mp3")) << "the sound's export goes after the transfer";
}

TEST_F(AlbumMovieUploadTest, TheMovieCommandsAreEnabledByTheKindsOfItsObjects) {
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(movie, nullptr);
  std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "Kinds.LRF");
  // An empty movie has nothing to send.
  for (UINT id : {kCmdUploadMovieVideo, kCmdUploadMovieAudio, kCmdUploadMovieVideoUpdate, kCmdUploadMovieAudioMenu})
    EXPECT_FALSE(CanRunOnlineCommand(id, movie)) << id;
  const std::string wave = WriteWave("voice.wav", 1, 48000);
  // With sound as its only object the movie enables the three audio commands, while the three
  // video commands stay disabled.
  ASSERT_NE(AddFileToArrangement(wave.c_str(), wave.c_str(), 1, 0, movie, 2, true, 0, 0x100000, -1), nullptr);
  struct Case {
    UINT id;
    bool enabled;
  } cases[] = {{kCmdUploadMovieVideo, false},        {kCmdUploadMovieVideoPrompted, false},
               {kCmdUploadMovieVideoUpdate, false},  {kCmdUploadMovieAudio, true},
               {kCmdUploadMovieAudioPrompted, true}, {kCmdUploadMovieAudioMenu, true}};
  for (const Case& c : cases) EXPECT_EQ(CanRunOnlineCommand(c.id, movie), c.enabled) << c.id;
  // Being served and being runnable are separate answers: this command is recognised as one of the
  // album's although it is disabled for the movie.
  EXPECT_TRUE(IsOnlineServedCommand(kCmdUploadMovieVideoUpdate));
  // The update-only entry runs nothing.
  EXPECT_FALSE(RunOnlineCommand(kCmdUploadMovieVideoUpdate, movie, 0));
}

TEST_F(AlbumMovieUploadTest, AStillPictureOfTheMovieIsItsFirstFrameThatIsNotBlack) {
  // In the first source the frames with t below 0.4 are painted black. At 25 frames a second these
  // are frames 0 to 9 (9 / 25 = 0.36), so frame 10 is the first that can be used. Limits of 0 keep
  // the source's 160 by 120, and limits of 320 by 240 enlarge it. A clip that is black throughout
  // has no usable frame and fails.
  struct Case {
    const char* source;  // what ffmpeg draws for one second
    int maxWidth, maxHeight;
    HRESULT result;
    int width, height;
  } cases[] = {
      {"testsrc=size=160x120:rate=25:duration=1,drawbox=enable='lt(t,0.4)':c=black:t=fill", 0, 0, S_OK, 160, 120},
      {"testsrc=size=160x120:rate=25:duration=1", 320, 240, S_OK, 320, 240},
      {"color=c=black:size=160x120:rate=25:duration=1", 0, 0, E_FAIL, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // The counter gives every case its own clip and its own movie name, so the file checked at the
    // end of a round, such as Still2.jpg, belongs to that round alone.
    const std::string clip = Path("still" + std::to_string(++n) + ".avi");
    ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", c.source, "-c:v", "mjpeg", "-q:v", "2", clip}));
    ProjektInfo* movie = NewMovie(2);
    ASSERT_NE(movie, nullptr);
    std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "Still%d.LRF", n);
    ASSERT_NE(AddFileToArrangement(clip.c_str(), clip.c_str(), 0, 0, movie, 2, true, 0, 0x100000, -1), nullptr);
    CKorvaZir zir(kZirModeAlbum);
    _TExtPicInfo record;
    record.movie = movie;
    record.sourceFile = folder_ + "/" + movie->pi_FileName;
    zir.AddFile(record, true);
    ASSERT_EQ(zir.QueuedFileCount(), 1);
    ZirConversionSettings settings;
    settings.kind = 1;
    settings.maxWidth = c.maxWidth;
    settings.maxHeight = c.maxHeight;
    ZirFileDataResult result;
    ASSERT_EQ(zir.PreparePicture(0, 0, &settings, &result), c.result);
    // The all-black case ends here, as it has no picture to decode or give back.
    if (c.result != S_OK) continue;
    EXPECT_EQ(result.width, c.width);
    EXPECT_EQ(result.height, c.height);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(result.data, static_cast<int>(result.dataSize), "JPEG"));
    EXPECT_EQ(picture.size(), QSize(c.width, c.height));
    // Not the black frames of the start.
    int64_t sum = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) sum += qGray(picture.pixel(x, y));
    // This is the mean grey of all pixels on a scale from 0 to 255. A black frame would come out
    // at about 0, so a mean above 35 shows that a later frame was taken.
    EXPECT_GT(sum / (picture.width() * picture.height()), 35);
    zir.FreeFileData(result.data, 0);
    // The picture file went once it was read.
    EXPECT_FALSE(fs::exists(exports_ / ("Still" + std::to_string(n) + ".jpg")));
  }
}

TEST_F(AlbumMovieUploadTest, AnExportNameOfTheEngineStaysInTheExportFolder) {
  ProjektInfo* movie = ClipMovie();
  ASSERT_NE(movie, nullptr);
  CKorvaZir zir(kZirModeAlbum);
  ASSERT_TRUE(zir.IsAvailable());
  _TExtPicInfo record;
  record.movie = movie;
  record.sourceFile = MoviePath();
  zir.AddFile(record, true);
  ASSERT_EQ(zir.QueuedFileCount(), 1);
  ZirConversionSettings settings;
  settings.kind = 4;
  settings.maxWidth = 160;
  settings.maxHeight = 120;
  settings.videoFrameRate = 25;
  settings.videoBitRate = 300000;
  settings.audioBitRate = 64000;
  settings.audioChannels = 2;
  // Only the last part of the engine's name is used: "../../escape.wmv" is written as escape.wmv
  // inside exports_. The name ".." leaves no file name at all and is refused with E_INVALIDARG, so
  // that case has nothing to land.
  struct Case {
    const char* name;
    HRESULT result;
    const char* lands;
  } cases[] = {{"../../escape.wmv", S_OK, "escape.wmv"}, {"..", E_INVALIDARG, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZirFileDataResult result;
    const HRESULT hr = zir.PrepareFile(0, 0, &settings, &result, c.name, "");
    EXPECT_EQ(hr, c.result);
    if (c.lands) {
      ASSERT_TRUE(fs::exists(exports_ / c.lands));
      EXPECT_EQ(result.dataSize, static_cast<int64_t>(fs::file_size(exports_ / c.lands)));
      EXPECT_EQ(result.width, 160);
      EXPECT_EQ(result.height, 120);
    }
    // The refused name can leave the result without data, hence the test before freeing.
    if (result.data) zir.FreeFileData(result.data, 0);
  }
  // The name climbs two levels, so the folder directly above exports_ and the one above that are
  // both searched for a stray file.
  EXPECT_FALSE(fs::exists(exports_.parent_path() / "escape.wmv"));
  EXPECT_FALSE(fs::exists(exports_.parent_path().parent_path() / "escape.wmv"));
}

TEST(AlbumExportRecords, TheExportersRecordsHoldTheConversionAtTheirOffsets) {
  ZirConversionSettings s;
  s.kind = 4;
  s.maxWidth = 320;
  s.maxHeight = 240;
  s.videoFrameRate = 25;
  s.videoBitRate = 450000;
  s.audioBitRate = 128000;
  s.audioChannels = 2;
  // The second argument is the sample rate and comes back at offset 24. The record starts with its
  // own length, 1472, so a change of layout has to keep the vector's size and that field equal.
  const std::vector<uint8_t> video = MakeZirMediaExportRecord(s, 44100);
  ASSERT_EQ(video.size(), 1472u);
  EXPECT_EQ(At<int32_t>(video, 0), 1472);
  EXPECT_EQ(At<int32_t>(video, 20), 0);
  EXPECT_EQ(At<int32_t>(video, 24), 44100);
  EXPECT_EQ(At<int32_t>(video, 28), 2);
  EXPECT_EQ(At<int32_t>(video, 32), 16);
  EXPECT_EQ(At<int32_t>(video, 64), 128000);
  EXPECT_EQ(At<int32_t>(video, 80), 320);
  EXPECT_EQ(At<int32_t>(video, 84), 240);
  EXPECT_DOUBLE_EQ(At<double>(video, 88), 25.0);
  // The picture's proportions follow from the size limits: 320 / 240 = 4 / 3. The 6.0 at offset
  // 132 equals what ZirVideoQualityFactor() gives for the same 450000 in the table below.
  EXPECT_DOUBLE_EQ(At<double>(video, 120), 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(At<double>(video, 132), 6.0);
  EXPECT_EQ(At<int32_t>(video, 152), 450000);
  s.kind = 3;
  const std::vector<uint8_t> sound = MakeZirMediaExportRecord(s, 22050);
  EXPECT_EQ(At<int32_t>(sound, 20), 2);
  EXPECT_EQ(At<int32_t>(sound, 24), 22050);
  // s still carries 320 by 240 from the video record, so the zero is the work of kind 3 and not of
  // empty settings.
  EXPECT_EQ(At<int32_t>(sound, 80), 0) << "sound alone has no picture size";
  s.kind = 2;
  const std::vector<uint8_t> mp3 = MakeZirAudioExportRecord(s, 48000);
  ASSERT_EQ(mp3.size(), 20u);
  // Five 32-bit fields fill the 20 bytes, the first being the record's own length. The first
  // element names std::pair so that the bare braces after it get the same type.
  for (auto [offset, value] : {std::pair{0, 20}, {4, 48000}, {8, 128000}, {12, 2}, {16, 1}})
    EXPECT_EQ(At<int32_t>(mp3, static_cast<size_t>(offset)), value) << offset;

  // Over these points the factor never rises as the bit rate grows: 8.0 at 0 and at 22000, 6.0 at
  // 450000, and 3.0 at both 2000000 and 5000000.
  struct Factor {
    int32_t rate;
    double factor;
  } factors[] = {{0, 8.0}, {22000, 8.0}, {161000, 7.5}, {300000, 7.0}, {450000, 6.0}, {1300000, 4.0},
                 {2000000, 3.0}, {5000000, 3.0}};
  for (const Factor& f : factors) EXPECT_DOUBLE_EQ(ZirVideoQualityFactor(f.rate), f.factor) << f.rate;

  // This format takes no settings, so its values are fixed. Fields of two and four bytes are
  // mixed, and each must be read at its own width: a four-byte read at offset 0 would join the 85
  // with the 2 behind it.
  const std::vector<uint8_t> format = CreateMp3UploadFormat();
  ASSERT_EQ(format.size(), 30u);
  EXPECT_EQ(At<uint16_t>(format, 0), 85u);
  EXPECT_EQ(At<uint16_t>(format, 2), 2u);
  EXPECT_EQ(At<uint32_t>(format, 4), 22050u);
  EXPECT_EQ(At<uint32_t>(format, 8), 7000u);
  EXPECT_EQ(At<uint16_t>(format, 12), 1u);
  EXPECT_EQ(At<uint16_t>(format, 14), 0u);
  EXPECT_EQ(At<uint16_t>(format, 16), 0u);
}

TEST_F(AlbumMovieUploadTest, WithTheRenderOptionAPictureWithEffectsGoesAsTheMovieShowsIt) {
  InstallServices(kVideoEffectServices);
  // The flags are shared program settings. They are saved here and written back in the last line,
  // so that the render option does not carry over into other tests.
  const uint32_t options = InitialSettings.flags;
  const std::string file = folder_ + "/red.jpg";
  QImage red(400, 300, QImage::Format_RGB888);
  red.fill(QColor(220, 40, 40));
  ASSERT_TRUE(red.save(QString::fromStdString(file), "JPEG", 95));
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(movie, nullptr);
  PlayListEntry* object = AddFileToArrangement(file.c_str(), file.c_str(), 0, 0, movie, 2, true, 0, 0x100000, -1);
  ASSERT_NE(object, nullptr);
  const int32_t length = object->ple_EndZeit - object->ple_StartZeit;
  // With more than 4 units the fade of length / 4 is at least 1. A shorter object would round it
  // down to 0 and turn the fade cases into cases without any effect.
  ASSERT_GT(length, 4);
  // The picture's colours turned over, and it fades in.
  const struct {
    bool option, inverse;
    int32_t fadeIn;
    int32_t render;  // the flag the queued picture gets
    bool inverted;   // what the album receives
  } cases[] = {
      {false, false, 0, 0, false}, {false, true, 0, 0, false}, {true, false, 0, 0, false},
      {true, true, 0, 1, true},    {true, false, length / 4, 1, false}, {true, true, length / 4, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << c.inverse << c.fadeIn);
    // Only the option's bit is changed, and the other saved flags stay as they were.
    InitialSettings.flags = c.option ? (options | kZirRenderOptionFlag) : (options & ~kZirRenderOptionFlag);
    if (c.inverse) object->ple_GraphicFlags3.Set(FX_INVERSE);
    else object->ple_GraphicFlags3.Clear(FX_INVERSE);
    object->ple_StartOffset = c.fadeIn;
    // As an effect's change does, the picture's drawn frames go.
    FlushPictureObjectCache(object, 1);
    CKorvaZir zir(kZirModeAlbum);
    zir.AddObject(movie, object);
    ASSERT_EQ(zir.QueuedFileCount(), 1);
    // The flag is already settled when the object is queued, so option, inversion and fade must
    // all be set before AddObject().
    EXPECT_EQ(zir.GetQueuedFile(0, 0)->render, c.render);
    ZirConversionSettings settings;
    settings.kind = 1;
    settings.sizeClass = 1;
    ZirFileDataResult result;
    ASSERT_EQ(zir.PreparePicture(0, 0, &settings, &result), S_OK);
    // Size class 1: into 120 by 120.
    EXPECT_EQ(result.width, 120);
    // The 400 by 300 picture is scaled by 0.3 to fit, which gives 120 by 90 and keeps its
    // proportions.
    EXPECT_EQ(result.height, 90);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(result.data, static_cast<int>(result.dataSize), "JPEG"));
    zir.FreeFileData(result.data, 0);
    // The source colour is (220, 40, 40), and inverted it is (35, 215, 215). The limits 80 and 170
    // lie well between these values, which leaves room for JPEG losses. The fade cases must pass
    // the same limits, so the still has to show the picture at full strength and not dimmed by its
    // fade.
    const QRgb middle = picture.pixel(picture.width() / 2, picture.height() / 2);
    if (c.inverted) {
      EXPECT_LT(qRed(middle), 80);
      EXPECT_GT(qGreen(middle), 170);
    } else {
      EXPECT_GT(qRed(middle), 170);
      EXPECT_LT(qGreen(middle), 80);
    }
  }
  // A file given without a movie is drawn in a project of its own, which
  // goes again.
  InitialSettings.flags = options | kZirRenderOptionFlag;
  const int32_t projects = SampleBase->sb_PLProjektCount;
  CKorvaZir zir(kZirModeAlbum);
  zir.AddFileByPath(file.c_str());
  ASSERT_EQ(zir.QueuedFileCount(), 1);
  // Unlike an object of a movie, this file has no effect, and with the option on it is still
  // marked for rendering.
  EXPECT_EQ(zir.GetQueuedFile(0, 0)->render, 1);
  ZirConversionSettings settings;
  settings.kind = 1;
  settings.sizeClass = 2;
  ZirFileDataResult result;
  ASSERT_EQ(zir.PreparePicture(0, 0, &settings, &result), S_OK);
  // Size class 2 enlarges here: 400 by 300 doubles to 800 by 600, so the pixel read below at (400,
  // 300) is the middle.
  EXPECT_EQ(result.width, 800);
  EXPECT_EQ(result.height, 600);
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(result.data, static_cast<int>(result.dataSize), "JPEG"));
  zir.FreeFileData(result.data, 0);
  EXPECT_GT(qRed(picture.pixel(400, 300)), 170);
  // The count matches the one taken before the file was queued, which shows that the extra project
  // is gone once the picture is prepared.
  EXPECT_EQ(SampleBase->sb_PLProjektCount, projects);
  InitialSettings.flags = options;
}

}  // namespace
