/*
 * Checks that bar and beat positions are read from Ogg Vorbis comments into a project's markers,
 * and that MP3 files are decoded into numbered wave files. The list parser is tested on its own
 * with a table. The other tests share a fixture that starts the program base, puts an empty set of
 * model services in place and undoes both at the end. Marker tests write a small file, pass it to
 * ReadOggBeatMarkers with a project and read the outcome back from that project's cursor list.
 */
#include "core/memory/ProgramBase.h"
#include "formats/audio/AudioReaders.h"
#include "formats/services/DecodedAudio.h"
#include "formats/services/OggBeatMarkers.h"
#include "formats/support/ReaderFixtures.h"
#include "model/media/ImportFileInfo.h"
#include "records/Marker.h"
#include "support/ModelServiceSets.h"
#include "model/records/ProjektFunctions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace beat_markers_test {

namespace fs = std::filesystem;

TEST(BeatMarkerList, PositionsParseOrTheWholeValueIsRefused) {
  // Blanks around a number are accepted, empty entries are not. 2147483647 is the largest int32_t,
  // so the value one above it is refused rather than wrapped.
  struct Case {
    const char* value;
    bool ok;
    std::vector<int32_t> positions;
  } cases[] = {
      {"0", true, {0}},
      {"100,2000, 30000 ,2147483647", true, {100, 2000, 30000, 2147483647}},
      {" 7 ", true, {7}},
      {"", false, {}},
      {"1,,2", false, {}},
      {"1,2,", false, {}},
      {"-5", false, {}},
      {"2147483648", false, {}},
      {"99999999999999999999", false, {}},
      {"12a", false, {}},
      {"1;2", false, {}},
  };
  for (const Case& c : cases) {
    // The -1 already in the vector shows that parsed positions are appended, and that a refused
    // value leaves the vector as it was, without the numbers read before the error.
    std::vector<int32_t> positions{-1};
    EXPECT_EQ(JxParseBeatMarkerList(c.value, positions), c.ok) << c.value;
    std::vector<int32_t> expected{-1};
    expected.insert(expected.end(), c.positions.begin(), c.positions.end());
    EXPECT_EQ(positions, expected) << c.value;
  }
}

class BeatMarkersAndDecoding : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    saved_ = ExchangeModelServiceSets(ModelServiceSets{});
    dir_ = jxtest::ScratchDir("music");
  }
  void TearDown() override {
    // The projects go first, while the program base they were created under is still running.
    for (ProjektInfo* p : projekts_) DeleteProjekt(p);
    ExchangeModelServiceSets(saved_);
    FreeProgramBase();
  }
  ProjektInfo* NewProject(int32_t type) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = type;
    params.npp_FileName = "music.ogg";
    params.npp_DirName = "";
    // Shorter than some marker positions used below: a marker at 5000 is still expected on a
    // project created with this length.
    params.npp_Sample.sp_Length = 1000;
    ProjektInfo* p = CreateProjekt(&params, type == PROJEKT_MEDIA ? CPF_NO_OVERVIEWS : 0);
    if (p) projekts_.push_back(p);
    return p;
  }
  static std::vector<std::pair<int32_t, int32_t>> Markers(ProjektInfo* p) {
    // Keeps the order of the list, so a comparison also checks how the markers are sorted. Markers
    // of other types are left out.
    std::vector<std::pair<int32_t, int32_t>> out;
    for (MinNode* n = GetHead(&p->pi_CursorList); n; n = GetSucc(n)) {
      auto* m = reinterpret_cast<MarkerListEntry*>(n);
      if (m->mle_Type == MARKER_BPM_BAR || m->mle_Type == MARKER_BPM_QUARTER)
        out.emplace_back(m->mle_StartSample, m->mle_Type);
    }
    return out;
  }

  ModelServiceSets saved_;
  fs::path dir_;
  std::vector<ProjektInfo*> projekts_;
};

TEST_F(BeatMarkersAndDecoding, BarAndBeatMarkersComeFromTheFilesComments) {
  const std::string ogg = (dir_ / "music.ogg").string();
  // Keys match in either case and may occur more than once, each adding its positions. The last
  // list contains a word, so it is dropped whole and 8000 must not appear.
  ASSERT_TRUE(readerfix::WriteOggVorbis(ogg, 1, 22050, 3000,
                                        {"TITLE=Song", "JXSTUDIO_BARS=0, 4000", "jxstudio_beats=1000,2000,3000",
                                         "JXSTUDIO_BEATS=5000", "JXSTUDIO_BARS=8000,oops"}));
  ProjektInfo* media = NewProject(PROJEKT_MEDIA);
  ASSERT_NE(media, nullptr);
  EXPECT_NE(ReadOggBeatMarkers(media, ogg.c_str()), 0);
  using P = std::pair<int32_t, int32_t>;
  // Bars and beats end up in one list ordered by position, although the comments gave them
  // separately: the bar at 4000 stands between the beats at 3000 and 5000.
  EXPECT_EQ(Markers(media), (std::vector<P>{{0, MARKER_BPM_BAR},
                                            {1000, MARKER_BPM_QUARTER},
                                            {2000, MARKER_BPM_QUARTER},
                                            {3000, MARKER_BPM_QUARTER},
                                            {4000, MARKER_BPM_BAR},
                                            {5000, MARKER_BPM_QUARTER}}));
}

TEST_F(BeatMarkersAndDecoding, NoMarkersFromOtherFilesOrProjects) {
  const std::string plain = (dir_ / "plain.ogg").string();
  ASSERT_TRUE(readerfix::WriteOggVorbis(plain, 1, 22050, 3000, {"JXSTUDIO_BARS=x"}));
  const std::string marked = (dir_ / "marked.ogg").string();
  // A file with a valid list, used with the null and the movie project, so that a 0 there comes
  // from the project and not from the file.
  ASSERT_TRUE(readerfix::WriteOggVorbis(marked, 1, 22050, 3000, {"JXSTUDIO_BARS=10"}));
  const std::string wav = (dir_ / "take.wav").string();
  readerfix::WriteWav(wav, readerfix::WavRecipe{});
  ProjektInfo* media = NewProject(PROJEKT_MEDIA);
  ProjektInfo* movie = NewProject(PROJEKT_MOVIE);
  EXPECT_EQ(ReadOggBeatMarkers(media, plain.c_str()), 0);
  EXPECT_EQ(ReadOggBeatMarkers(media, wav.c_str()), 0);
  EXPECT_EQ(ReadOggBeatMarkers(media, (dir_ / "gone.ogg").string().c_str()), 0);
  EXPECT_EQ(ReadOggBeatMarkers(media, nullptr), 0);
  EXPECT_EQ(ReadOggBeatMarkers(nullptr, marked.c_str()), 0);
  EXPECT_EQ(ReadOggBeatMarkers(movie, marked.c_str()), 0);
  EXPECT_TRUE(Markers(media).empty());
  EXPECT_TRUE(Markers(movie).empty());
}

TEST_F(BeatMarkersAndDecoding, Mp3FilesDecodeIntoTheNextNumberedWaveFile) {
  const std::string mp3 = (dir_ / "Song.Mp3").string();
  ASSERT_TRUE(readerfix::WriteMp3(mp3, 2, 44100, 8000));
  // The record is global; clearing it makes sure the values checked below come from this decode.
  IFIRecord = ImportFileInfo{};
  DecodeAudioResult result;
  ASSERT_EQ(DecodeAudioFileToWav(&result, mp3.c_str(), nullptr), &result);
  EXPECT_TRUE(result.dar_Done);
  EXPECT_EQ(result.dar_Result, S_OK);
  // The extension gives way to a three-digit number, counted from 000, and the file lands beside
  // its source.
  EXPECT_EQ(fs::path(result.dar_WavPath), dir_ / "Song000.WAV");
  EXPECT_EQ(IFIRecord.ifi_SampleRate, 44100);
  EXPECT_GT(IFIRecord.ifi_Length, 0);

  IJXVovorAudioReader* reader = JxCreateWaveReader();
  ASSERT_EQ(reader->Open(result.dar_WavPath, 0, 0, nullptr), S_OK);
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  ASSERT_EQ(reader->GetAudioInfo(&info), S_OK);
  // The import length is the stream's announced one; the file holds what decoded.
  EXPECT_NEAR(static_cast<double>(info.llLength), 8000.0, 1152.0);
  // Compares bytes: frames times block size against the announced length.
  EXPECT_LE(info.llLength * info.dwBlockAlign, IFIRecord.ifi_Length);
  EXPECT_EQ(info.dwChannels, 2u);
  reader->Release();

  // Song000.WAV exists by now, so the second decode takes the next number and does not overwrite
  // it.
  ASSERT_EQ(DecodeAudioFileToWav(&result, mp3.c_str(), nullptr), &result);
  EXPECT_EQ(fs::path(result.dar_WavPath), dir_ / "Song001.WAV");
}

TEST_F(BeatMarkersAndDecoding, OtherFilesLeaveTheResultEmpty) {
  const std::string ogg = (dir_ / "music.ogg").string();
  ASSERT_TRUE(readerfix::WriteOggVorbis(ogg, 1, 22050, 3000));
  const std::string broken = (dir_ / "broken.mp3").string();
  jxtest::WriteFileText(broken, std::string(3000, 'x'));
  // Has "mp3" in its name but not as its extension.
  const std::string named = (dir_ / "mp3.folder").string();
  for (const std::string& path : {ogg, broken, (dir_ / "gone.mp3").string(), named, std::string()}) {
    DecodeAudioResult result;
    // Set beforehand, to show that the call resets the result even when it decodes nothing.
    result.dar_Done = true;
    ASSERT_EQ(DecodeAudioFileToWav(&result, path.c_str(), nullptr), &result);
    EXPECT_FALSE(result.dar_Done) << path;
    EXPECT_STREQ(result.dar_WavPath, "") << path;
  }
  EXPECT_EQ(DecodeAudioFileToWav(nullptr, ogg.c_str(), nullptr), nullptr);
  // A failed decode must not leave a wave file behind, not even for broken.mp3, which has the
  // right extension.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
    EXPECT_NE(entry.path().extension(), ".WAV") << entry.path();
}

}  // namespace beat_markers_test
