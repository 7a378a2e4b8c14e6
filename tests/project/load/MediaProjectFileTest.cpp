/*
 * Writes media projects to real files, loads them back and compares, for both ways of keeping
 * sound: in a separate wave file that the project names, or as sample blocks inside the project
 * file. Most round trips fill a project, save it, delete it and then load, so what is checked
 * afterwards has to come from disk. Two tests build the file bytes by hand instead, others damage
 * a good file or take its wave away and expect a refusal that leaves the program's project list
 * empty. The movie tests check that an object finds its source project and track again through the
 * saved reference.
 */
#include <cstring>
#include <filesystem>

#include "model/records/Markers.h"
#include "model/services/ObjectHelpers.h"
#include "project/wave/WaveChunks.h"
#include "project/load/ProjectLoadFixture.h"
#include "support/ByteWriter.h"
#include "support/ModelServiceSets.h"

// Dress and ExpectDressed are a pair: a value changed in one has to change in the other. The tests
// share the scratch folder dir_ and the fixture's message log, which is cleared before a load
// whose messages matter.
class MediaProjectFileTest : public ProjectLoadTest {
 protected:
  // The length is in frames, not samples: 500 frames with SF_STEREO give one track with an
  // si_Length of 1000, while pi_Size stays 500. A stereo project still has one track per pair of
  // channels, so tracks is not the channel count.
  ProjektInfo* NewMediaProject(const char* name, uint32_t flags, int32_t frames, int32_t tracks) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = tracks;
    // Kept in a named string because npp_DirName takes a bare pointer; a temporary would be gone
    // before CreateProjekt reads it.
    std::string folder = dir_.string() + "/";
    params.npp_FileName = name;
    params.npp_DirName = folder.c_str();
    params.npp_SampleRate = 44100;
    params.npp_Sample.sp_Flags = flags;
    params.npp_Sample.sp_Length = frames;
    return CreateProjekt(&params, CPF_NO_OVERVIEWS);
  }

  // Fields that a media project keeps in its file.
  static void Dress(ProjektInfo* projekt) {
    std::strcpy(projekt->pi_Title, "Voice over");
    std::strcpy(projekt->pi_SourceFileName, "/media/voice.mp3");
    std::strcpy(projekt->pi_OriginalFileNameForHDP, "/media/voice.WAV");
    projekt->pi_BPM = 97.5;
    projekt->pi_KeyLetter = 3;
    // The tempo is held twice, as the double 97.5 and as a whole part with a fraction in
    // hundred-millionths: 97 and 50000000.
    projekt->pi_PiRv.pirv_BPM_Integer = 97;
    projekt->pi_PiRv.pirv_BPM_Fraction = 50000000;
    CursorPosition position{250, "cue"};
    NewCursorEntry(projekt, MARKER_GENERAL, &position, nullptr);
    // This marker is linked by hand, so the list's counter is passed to AddTail along with the
    // list; the checks look at both the counter and the head entry.
    DspMarkerEntry* dsp = CreateDspMarkerEntry(__FILE__, __LINE__);
    dsp->dme_Flags = 0x10;
    dsp->dme_Position = 123;
    AddTail(&projekt->pi_DspMarkerList, &dsp->dme_Node, &projekt->pi_DspMarkers);
    SetProjektInfoText(projekt, RIT_ARTIST, "Narrator");
  }

  // The ASSERT lines leave just this helper, not the calling test. They guard the two list
  // lookups: with a count of 0 there would be no entry behind the head to read.
  static void ExpectDressed(const ProjektInfo* projekt) {
    EXPECT_STREQ("Voice over", projekt->pi_Title);
    EXPECT_STREQ("/media/voice.mp3", projekt->pi_SourceFileName);
    EXPECT_STREQ("/media/voice.WAV", projekt->pi_OriginalFileNameForHDP);
    // An exact comparison is sound here, since 97.5 has an exact binary form and is stored as a
    // double.
    EXPECT_EQ(97.5, projekt->pi_BPM);
    EXPECT_EQ(3, projekt->pi_KeyLetter);
    EXPECT_EQ(50000000, projekt->pi_PiRv.pirv_BPM_Fraction);
    ASSERT_EQ(1, projekt->pi_Cursors);
    // The cast from list node to entry holds only while the node is the first member of the entry.
    EXPECT_EQ(250, reinterpret_cast<MarkerListEntry*>(GetHead(&projekt->pi_CursorList))->mle_StartSample);
    ASSERT_EQ(1, projekt->pi_DspMarkers);
    EXPECT_EQ(123u, reinterpret_cast<DspMarkerEntry*>(GetHead(&projekt->pi_DspMarkerList))->dme_Position);
    EXPECT_STREQ("Narrator", GetProjektInfoText(projekt, RIT_ARTIST));
  }
};

TEST_F(MediaProjectFileTest, HDProjectLoadsBackOverItsWaveFile) {
  ProjektInfo* media = NewMediaProject("voice.HDP", SF_FILE | SF_WAVE | SF_STEREO, 500, 1);
  ASSERT_NE(nullptr, media);
  // The wave has to be on disk before the load below, which opens it and checks that it is long
  // enough for the project.
  FinishWaveFile(media, Track(media, 0));
  Dress(media);
  std::string hdp = Path("voice.HDP");
  ASSERT_EQ(1, SaveProjectFile(media, hdp.c_str(), 0, 0));
  // These readers take single values from the file without loading the project. Selector 1 gives 1
  // here and 0 for the memory project further down; selector 2 gives the sample flags.
  EXPECT_EQ(1, ReadHDProjectField(hdp.c_str(), nullptr, 1, nullptr));
  EXPECT_EQ(static_cast<int32_t>(SF_FILE | SF_WAVE | SF_STEREO), ReadHDProjectField(hdp.c_str(), nullptr, 2, nullptr));
  EXPECT_EQ(44100, ReadProjectFileSampleRate(hdp.c_str()));
  // Deleted before loading, so the checks below cannot be met by the project still in memory.
  DeleteProjekt(media);
  {
    // The wave-chunk reader finds the DSP markers in the HD project file.
    ProjektInfo* probe = NewMediaProject("voice.HDP", SF_MEMORY, 10, 1);
    // The probe carries the saved file's name but no markers of its own, so the one it counts
    // afterwards was read from the file.
    EXPECT_EQ(1, ReadDspMarkerChunks(probe, 0));
    EXPECT_EQ(1, probe->pi_DspMarkers);
    DeleteProjekt(probe);
  }

  ProjektInfo* loaded = LoadProjectFile(hdp.c_str(), kLoadModeMedia, nullptr, 0, 0, -1, 120.0f, nullptr);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_TRUE(OpenedPaths().empty()) << "a project file does not go to the media opener";
  EXPECT_EQ(PROJEKT_MEDIA, loaded->pi_Type);
  EXPECT_STREQ("voice.HDP", loaded->pi_FileName);
  EXPECT_EQ(500, loaded->pi_Size);
  EXPECT_EQ(44100, loaded->pi_Periods);
  ASSERT_EQ(1, loaded->pi_SampleInfos);
  SampleInfo* track = Track(loaded, 0);
  // 500 frames times 2 channels.
  EXPECT_EQ(1000, track->si_Length);
  EXPECT_EQ(2, track->si_Channels);
  ASSERT_NE(nullptr, track->si_Extension);
  // Dress stored /media/voice.WAV as the wave's name, yet the track is bound to the wave beside
  // the project file: that is where the loader turns when the stored name leads nowhere.
  EXPECT_EQ(Path("voice.WAV"), track->si_Extension->fsi_Name);
  ExpectDressed(loaded);
  DeleteProjekt(loaded);

  // Without its wave file (or with a shorter one) the project is refused.
  std::filesystem::resize_file(dir_ / "voice.WAV", 1000);
  // Even at one byte a sample, 500 stereo frames need 1000 bytes after the wave header, so a file
  // of 1000 bytes in all is too short. The log is emptied so that only this load's message can
  // match.
  Messages().clear();
  EXPECT_EQ(nullptr, LoadProjectFileDefault(hdp.c_str(), nullptr));
  EXPECT_TRUE(ShownMessageContaining("cannot be read"));
  std::filesystem::remove(dir_ / "voice.WAV");
  Messages().clear();
  // A missing wave gives another message than a short one, and that message names the file.
  EXPECT_EQ(nullptr, LoadProjectFileDefault(hdp.c_str(), nullptr));
  EXPECT_TRUE(ShownMessageContaining("Cannot open file")) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_TRUE(ShownMessageContaining("voice.WAV"));
  // A refused load has to take its half-built project out of the list again.
  EXPECT_EQ(0, SampleBase->sb_ProjektCount);
}

// An HD project and its wave file byte by byte, from the offsets
// docs/file-formats.md gives: the loader reads every documented field.
TEST_F(MediaProjectFileTest, HDProjectMadeFromTheDocumentedBytesLoads) {
  std::string wave = Path("take.WAV");
  jxtest::ByteWriter w;
  size_t riff = w.BeginList("RIFF", "WAVE");
  // 16-bit stereo PCM: 2 channels of 2 bytes make a 4-byte frame, and 44100 frames a second make
  // 176400 bytes a second.
  w.Chunk("fmt ", jxtest::ByteWriter().U16(1).U16(2).U32(44100).U32(44100 * 4).U16(4).U16(16).bytes());
  // 2000 bytes are 500 frames of 4 bytes, the same length that the project header and pi_Size give
  // below. The three have to agree.
  w.Chunk("data", std::vector<uint8_t>(500 * 4, 0x11));
  w.End(riff);
  jxtest::WriteFileBytes(wave, w.bytes());

  jxtest::ByteWriter p;
  size_t form = p.BeginList("RIFF", "ZYLO");
  // Fields are set at fixed offsets in a block of the full chunk size. The memory project's "SRAP"
  // chunk has its track count, bit depth and length at the same offsets, 784, 796 and 800, which
  // the damage test relies on.
  jxtest::ByteWriter header(812);
  header.TextAt(0, wave.c_str());          // the sound file of the project
  header.TextAt(260, "/media/take.mp3");  // the media source
  header.U32At(780, 1);                    // version
  // One track, although the flags say stereo: both channels belong to it.
  header.I32At(784, 1);                    // tracks
  header.U32At(788, SF_FILE | SF_WAVE | SF_STEREO);
  header.I32At(792, 44100);
  header.U32At(796, 16);
  header.I32At(800, 500);
  p.Chunk("SHDP", header.bytes());
  jxtest::ByteWriter pinf(2274);
  pinf.TextAt(0, "Voice over");          // pi_Title
  pinf.I32At(120, 500);                   // pi_Size
  pinf.I32At(128, 44100);                 // pi_Periods
  pinf.F64At(140, 97.5);                  // pi_BPM
  pinf.TextAt(1350, "/media/take.mp3");  // pi_SourceFileName
  pinf.I32At(1610, 3);                    // pi_KeyLetter
  p.Chunk("pinf", pinf.bytes());
  size_t curl = p.BeginList("LIST", "curl");
  jxtest::ByteWriter mark(66);
  mark.I32At(0, 250);  // mle_StartSample
  mark.I32At(4, MARKER_GENERAL);
  mark.TextAt(8, "cue");
  // Added behind the 66 fixed bytes, which makes the chunk 78 bytes long.
  mark.U32(0).U32(0).U32(0);  // no chapter texts
  p.Chunk("mark", mark.bytes());
  // The inner list is closed before the form, whose size has to cover it.
  p.End(curl);
  p.End(form);
  std::string hdp = Path("take.HDP");
  jxtest::WriteFileBytes(hdp, p.bytes());

  EXPECT_EQ(1, ReadHDProjectField(hdp.c_str(), nullptr, 1, nullptr));
  EXPECT_EQ(static_cast<int32_t>(SF_FILE | SF_WAVE | SF_STEREO), ReadHDProjectField(hdp.c_str(), nullptr, 2, nullptr));
  EXPECT_EQ(44100, ReadProjectFileSampleRate(hdp.c_str()));
  // No project was created in this test, so each value checked below comes from the bytes above.
  ProjektInfo* loaded = LoadProjectFile(hdp.c_str(), kLoadModeMedia, nullptr, 0, 0, -1, 120.0f, nullptr);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_EQ(PROJEKT_MEDIA, loaded->pi_Type);
  EXPECT_EQ(500, loaded->pi_Size);
  EXPECT_EQ(44100, loaded->pi_Periods);
  EXPECT_STREQ("Voice over", loaded->pi_Title);
  EXPECT_STREQ("/media/take.mp3", loaded->pi_SourceFileName);
  EXPECT_EQ(97.5, loaded->pi_BPM);
  EXPECT_EQ(3, loaded->pi_KeyLetter);
  ASSERT_EQ(1, loaded->pi_SampleInfos);
  SampleInfo* track = Track(loaded, 0);
  EXPECT_EQ(1000, track->si_Length);
  EXPECT_EQ(2, track->si_Channels);
  ASSERT_NE(nullptr, track->si_Extension);
  // The full path at offset 0 of the header decides which wave is opened.
  EXPECT_EQ(wave, track->si_Extension->fsi_Name);
  ASSERT_EQ(1, loaded->pi_Cursors);
  auto* marker = reinterpret_cast<MarkerListEntry*>(GetHead(&loaded->pi_CursorList));
  EXPECT_EQ(250, marker->mle_StartSample);
  EXPECT_STREQ("cue", marker->mle_Name);
}

// A file that sets the keep bit (a movie's sub-project that no list holds) still
// gives a project that stands in the program's list, so closing it unlinks it.
TEST_F(MediaProjectFileTest, AProjectFileThatSetsTheKeepBitStillStandsInTheList) {
  std::string wave = Path("kept.WAV");
  jxtest::ByteWriter w;
  size_t riff = w.BeginList("RIFF", "WAVE");
  // Mono this time: a frame is 2 bytes, so a second takes 88200 bytes, and the 200 data bytes
  // below are the 100 frames of the header.
  w.Chunk("fmt ", jxtest::ByteWriter().U16(1).U16(1).U32(44100).U32(44100 * 2).U16(2).U16(16).bytes());
  w.Chunk("data", std::vector<uint8_t>(100 * 2, 0x22));
  w.End(riff);
  jxtest::WriteFileBytes(wave, w.bytes());
  jxtest::ByteWriter p;
  size_t form = p.BeginList("RIFF", "ZYLO");
  jxtest::ByteWriter header(812);
  header.TextAt(0, wave.c_str());
  header.U32At(780, 1);
  header.I32At(784, 1);
  header.U32At(788, SF_FILE | SF_WAVE);
  header.I32At(792, 44100);
  header.U32At(796, 16);
  header.I32At(800, 100);
  p.Chunk("SHDP", header.bytes());
  jxtest::ByteWriter pinf(2274);
  pinf.I32At(120, 100);        // pi_Size
  pinf.I32At(128, 44100);      // pi_Periods
  pinf.U32At(112, PF2_KEEP);   // pi_Flags2
  p.Chunk("pinf", pinf.bytes());
  p.End(form);
  std::string hdp = Path("kept.HDP");
  jxtest::WriteFileBytes(hdp, p.bytes());

  ProjektInfo* loaded = LoadProjectFile(hdp.c_str(), kLoadModeMedia, nullptr, 0, 0, -1, 120.0f, nullptr);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  // The loader drops the bit instead of taking pi_Flags2 over as it stands in the file.
  EXPECT_EQ(0u, loaded->pi_Flags2 & PF2_KEEP);
  ASSERT_EQ(1, SampleBase->sb_ProjektCount);
  // Compares addresses: the loaded project itself is the head of the list, not just some entry
  // that raised the count.
  EXPECT_EQ(&loaded->pi_MinNode, GetHead(&SampleBase->sb_ProjektList));
  DeleteProjekt(loaded);
  EXPECT_EQ(0, SampleBase->sb_ProjektCount);
  EXPECT_EQ(nullptr, GetHead(&SampleBase->sb_ProjektList));
}

TEST_F(MediaProjectFileTest, MemoryProjectKeepsItsSampleData) {
  ProjektInfo* media = NewMediaProject("tape.rap", SF_MEMORY | SF_STEREO, 20000, 2);
  ASSERT_NE(nullptr, media);
  Dress(media);
  for (int32_t t = 0; t < 2; ++t) {
    SampleInfo* track = Track(media, t);
    // With a single block the test would not show whether data is carried on correctly from one
    // block to the next.
    ASSERT_GT(track->si_Blocks, 1);
    uint32_t n = 0;
    // The bound on n stops the walk if the list is broken; 40000 samples stay below it even at two
    // bytes each. The tail sentinel is a bare node, so it is compared before be_Data is read
    // through the cast.
    for (MinNode* node = GetHead(&track->si_BlockEntryList); node && n < 100000; node = GetSucc(node)) {
      auto* block = reinterpret_cast<BlockEntry*>(node);
      if (node == ListTailSentinel(&track->si_BlockEntryList) || !block->be_Data) break;
      // The counter runs on across blocks. Neighbouring bytes differ by 31 and the two tracks by
      // 1, for example 0, 31, 62 against 1, 32, 63, so a shift by one byte or swapped tracks would
      // show.
      for (int32_t i = 0; i < block->be_Length; ++i) block->be_Data[i] = static_cast<uint8_t>(n++ * 31 + t);
    }
  }
  std::string path = Path("tape.rap");
  ASSERT_EQ(1, SaveProjectFile(media, path.c_str(), 0, 0));
  EXPECT_EQ(0, ReadHDProjectField(path.c_str(), nullptr, 1, nullptr)) << "no HD project";
  // The bytes are copied out because the blocks go with the project. They are joined per track, so
  // the loaded project may divide its blocks differently and still match.
  std::vector<std::vector<uint8_t>> data(2);
  for (int32_t t = 0; t < 2; ++t) {
    SampleInfo* track = Track(media, t);
    MinNode* node = GetHead(&track->si_BlockEntryList);
    for (int32_t b = 0; b < track->si_Blocks; ++b, node = GetSucc(node)) {
      auto* block = reinterpret_cast<BlockEntry*>(node);
      data[t].insert(data[t].end(), block->be_Data, block->be_Data + block->be_Length);
    }
  }
  DeleteProjekt(media);

  ProjektInfo* loaded = LoadProjectFileDefault(path.c_str(), nullptr);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  ASSERT_EQ(2, loaded->pi_SampleInfos);
  for (int32_t t = 0; t < 2; ++t) {
    SampleInfo* track = Track(loaded, t);
    EXPECT_EQ(40000, track->si_Length);
    std::vector<uint8_t> got;
    MinNode* node = GetHead(&track->si_BlockEntryList);
    for (int32_t b = 0; b < track->si_Blocks; ++b, node = GetSucc(node)) {
      auto* block = reinterpret_cast<BlockEntry*>(node);
      got.insert(got.end(), block->be_Data, block->be_Data + block->be_Length);
    }
    EXPECT_EQ(data[t], got) << "track " << t;
  }
  ExpectDressed(loaded);
}

TEST_F(MediaProjectFileTest, DamagedProjectFilesAreRefused) {
  ProjektInfo* media = NewMediaProject("tape.rap", SF_MEMORY, 100, 1);
  std::string path = Path("tape.rap");
  ASSERT_EQ(1, SaveProjectFile(media, path.c_str(), 0, 0));
  DeleteProjekt(media);
  std::vector<uint8_t> whole = jxtest::ReadFileBytes(path);
  // The search starts behind the 12 bytes of the RIFF header and gives 0 when the id is not found.
  auto at = [&](const char* id) {
    for (size_t i = 12; i + 4 <= whole.size(); ++i)
      if (std::memcmp(whole.data() + i, id, 4) == 0) return i;
    return size_t{0};
  };
  struct Damage {
    const char* name;
    size_t offset;
    uint32_t value;
    const char* expected;
  };
  // Skips the chunk's id and size to reach its payload, from which the header offsets count.
  size_t header = at("SRAP") + 8;
  // Each case overwrites four bytes. Most hit a header field, such as a length of 101 where the
  // data holds 100 frames; the last one replaces the chunk's id, so no project header is found and
  // the message differs.
  const Damage damages[] = {
      {"track count 0", header + 784, 0, "cannot be read"},
      {"track count past the limit", header + 784, 17, "cannot be read"},
      {"data of another length", header + 800, 101, "cannot be read"},
      {"negative length", header + 800, 0xFFFFFFFFu, "cannot be read"},
      {"odd bit depth", header + 796, 12, "cannot be read"},
      {"not a project", at("SRAP"), 0x4B4E554A, "Not a HD-Project"},  // "JUNK"
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // A fresh copy for each case, so that one damage cannot hide another.
    std::vector<uint8_t> bytes = whole;
    // The value goes in with the machine's byte order: on a little-endian machine 0x4B4E554A lands
    // as 4A 55 4E 4B, which reads "JUNK".
    std::memcpy(bytes.data() + d.offset, &d.value, 4);
    jxtest::WriteFileBytes(dir_ / "bad.rap", bytes);
    Messages().clear();
    EXPECT_EQ(nullptr, LoadProjectFromFile(Path("bad.rap").c_str(), nullptr, 0, nullptr, 0, 0, 1, 0, nullptr));
    EXPECT_TRUE(ShownMessageContaining(d.expected)) << (Messages().empty() ? "no message" : Messages()[0]);
    EXPECT_EQ(0, SampleBase->sb_ProjektCount);
  }
  // Begins with an empty file and stops short of the whole one. The odd step makes cuts at odd and
  // even offsets, inside chunk headers as well as payloads.
  for (size_t cut = 0; cut < whole.size(); cut += 29) {
    SCOPED_TRACE(cut);
    jxtest::WriteFileBytes(dir_ / "cut.rap", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    EXPECT_EQ(nullptr, LoadProjectFromFile(Path("cut.rap").c_str(), nullptr, 0, nullptr, 0, 0, 1, 0, nullptr));
    EXPECT_EQ(0, SampleBase->sb_ProjektCount);
  }
  // cut.rap now holds the longest cut, which lacks at most 29 bytes at the end; even so no rate is
  // given, and the reader returns -1.
  EXPECT_EQ(-1, ReadProjectFileSampleRate(Path("cut.rap").c_str()));
}

TEST_F(MediaProjectFileTest, MediaFilesAreNeverWrittenOver) {
  jxtest::WriteFileText(dir_ / "voice.WAV", "RIFF of somebody else");
  // The project bears the name of the sound file itself, so saving it under its own name would
  // replace the media.
  ProjektInfo* media = NewMediaProject("voice.WAV", SF_MEMORY, 100, 1);
  EXPECT_EQ(0, SaveProjectFile(media, Path("voice.WAV").c_str(), 0, 0));
  EXPECT_TRUE(ShownMessageContaining("Cannot save file"));
  EXPECT_EQ("RIFF of somebody else", jxtest::ReadFileText(dir_ / "voice.WAV"));
  // The model's save of a media project goes to its project file name.
  EXPECT_EQ(1, ProjectStoreServiceSlot().Get().saveProjekt(media));
  EXPECT_EQ("RIFF of somebody else", jxtest::ReadFileText(dir_ / "voice.WAV"));
  // The project went to voice.HDP, the media's name with the extension exchanged, although its
  // samples are held in memory.
  EXPECT_EQ(44100, ReadProjectFileSampleRate(Path("voice.HDP").c_str()));
}

TEST_F(MediaProjectFileTest, MovieSavesAndReloadsTheHDProjectsItUses) {
  ProjektInfo* media = NewMediaProject("voice.HDP", SF_FILE | SF_WAVE | SF_STEREO, 500, 1);
  ASSERT_NE(nullptr, media);
  FinishWaveFile(media, Track(media, 0));
  Dress(media);
  ProjektInfo* movie = NewMovie(1, "Talk.LRF");
  SampleInfo* track = Track(movie, 0);
  AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 400, media, 0);
  // With no such file left, the check after the save can be met only by what the movie's save
  // writes.
  std::filesystem::remove(dir_ / "voice.HDP");
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "voice.HDP")) << "the movie's HD project is saved with it";
  // The movie goes first, since its object still points to the media project.
  DeleteProjekt(movie);
  DeleteProjekt(media);

  ProjektInfo* loaded = LoadMovieFile(Path("Talk.LRF").c_str(), 1, 0, nullptr, 0);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  // The HD project comes back through the project loader, without the media opener.
  EXPECT_TRUE(OpenedPaths().empty());
  PlayListEntry* object = Object(Track(loaded, 0), 0);
  ASSERT_NE(nullptr, object->ple_SourceProjekt);
  EXPECT_STREQ("voice.HDP", object->ple_SourceProjekt->pi_FileName);
  // The object has to point to the track of the project just loaded.
  EXPECT_EQ(Track(object->ple_SourceProjekt, 0), object->ple_SourceSample);
  ExpectDressed(object->ple_SourceProjekt);
}

TEST_F(MediaProjectFileTest, HDProjectReopensTheWaveFileItNames) {
  ProjektInfo* media = NewMediaProject("voice.HDP", SF_FILE | SF_WAVE | SF_STEREO, 500, 1);
  ASSERT_NE(nullptr, media);
  FinishWaveFile(media, Track(media, 0));
  // The wave lives elsewhere, its name written differently from the project's.
  std::filesystem::create_directories(dir_ / "waves");
  std::string wave = (dir_ / "waves" / "Voice take.wav").string();
  // Set before saving, because the file's copy of this name is what leads the loader to the moved
  // wave.
  std::strcpy(media->pi_OriginalFileNameForHDP, wave.c_str());
  std::string hdp = Path("voice.HDP");
  ASSERT_EQ(1, SaveProjectFile(media, hdp.c_str(), 0, 0));
  DeleteProjekt(media);
  // Moved after the project is deleted, so the wave is no longer in use. Nothing is left beside
  // voice.HDP to fall back on.
  std::filesystem::rename(dir_ / "voice.WAV", wave);

  ProjektInfo* loaded = LoadProjectFileDefault(hdp.c_str(), nullptr);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_STREQ("voice.HDP", loaded->pi_FileName);
  ASSERT_EQ(1, loaded->pi_SampleInfos);
  SampleInfo* track = Track(loaded, 0);
  ASSERT_NE(nullptr, track->si_Extension);
  EXPECT_EQ(wave, track->si_Extension->fsi_Name);
  EXPECT_EQ(1000, track->si_Length);
  EXPECT_EQ(500, loaded->pi_Size);
  EXPECT_EQ(wave, loaded->pi_OriginalFileNameForHDP);
  DeleteProjekt(loaded);

  // A named wave too short for the project is refused like one beside it.
  std::filesystem::resize_file(wave, 100);
  // 100 bytes cannot hold 500 stereo frames at any whole number of bytes per sample.
  Messages().clear();
  EXPECT_EQ(nullptr, LoadProjectFileDefault(hdp.c_str(), nullptr));
  EXPECT_TRUE(ShownMessageContaining("cannot be read"));
  EXPECT_EQ(0, SampleBase->sb_ProjektCount);
}

TEST_F(MediaProjectFileTest, HDProjectMissingItsNamedWaveNamesThatWave) {
  ProjektInfo* media = NewMediaProject("voice.HDP", SF_FILE | SF_WAVE | SF_STEREO, 500, 1);
  ASSERT_NE(nullptr, media);
  FinishWaveFile(media, Track(media, 0));
  // Differs from the project's own voice.WAV in case only, which is how the message shows which of
  // the two names it was built from; the searches below are case-sensitive.
  std::string wave = Path("voice.wav");
  std::strcpy(media->pi_OriginalFileNameForHDP, wave.c_str());
  std::strcpy(media->pi_SourceFileName, wave.c_str());
  std::string hdp = Path("voice.HDP");
  ASSERT_EQ(1, SaveProjectFile(media, hdp.c_str(), 0, 0));
  DeleteProjekt(media);
  std::filesystem::remove(dir_ / "voice.WAV");

  EXPECT_EQ(nullptr, LoadProjectFileDefault(hdp.c_str(), nullptr));
  // Exactly one message: the failure is reported once, and the save before it reported nothing.
  ASSERT_EQ(1u, Messages().size());
  EXPECT_NE(std::string::npos, Messages()[0].find(wave)) << Messages()[0];
  EXPECT_EQ(std::string::npos, Messages()[0].find("voice.WAV")) << "no file named after the project";
  EXPECT_EQ(0, SampleBase->sb_ProjektCount);
}

// A video and its sound project share their media file; a movie using both
// must find each again by the project its reference names, whether they are
// open or not.
TEST_F(MediaProjectFileTest, MovieReferencesBindToTheProjectsTheyName) {
  // Open projects must be reused, closed ones must be loaded again from their files; both rounds
  // use the same names.
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "projects open" : "nothing open");
    ProjektInfo* video = Media("trip.avi");
    std::string avi = Path("trip.avi");
    std::strcpy(video->pi_SourceFileName, avi.c_str());
    ProjektInfo* sound = NewMediaProject("trip_avi.HDP", SF_FILE | SF_WAVE | SF_STEREO, 500, 1);
    ASSERT_NE(nullptr, sound);
    FinishWaveFile(sound, Track(sound, 0));
    // Both projects now give the same source file, so that path alone cannot tell them apart.
    std::strcpy(sound->pi_SourceFileName, avi.c_str());
    ProjektInfo* movie = NewMovie(2, "Trip.LRF");
    // The video is used by its second track and the sound by its first, so a reference bound to
    // the wrong project or track fails the checks below.
    AddObject(&Track(movie, 0)->si_PlayListEntryList, &Track(movie, 0)->si_PlayListEntries, 0, 400, video, 1);
    AddObject(&Track(movie, 1)->si_PlayListEntryList, &Track(movie, 1)->si_PlayListEntries, 0, 400, sound, 0);
    // The sound project is not saved separately: this save also writes trip_avi.HDP, which the
    // closed round loads.
    ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
    DeleteProjekt(movie);
    if (!open) {
      DeleteProjekt(sound);
      DeleteProjekt(video);
    }
    Messages().clear();

    ProjektInfo* loaded = LoadMovieFile(Path("Trip.LRF").c_str(), 1, 0, nullptr, 0);
    ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_TRUE(Messages().empty());
    PlayListEntry* film = Object(Track(loaded, 0), 0);
    PlayListEntry* voice = Object(Track(loaded, 1), 0);
    ASSERT_TRUE(film->ple_SourceProjekt && voice->ple_SourceProjekt);
    EXPECT_STREQ("trip.avi", film->ple_SourceProjekt->pi_FileName);
    EXPECT_EQ(Track(film->ple_SourceProjekt, 1), film->ple_SourceSample);
    EXPECT_STREQ("trip_avi.HDP", voice->ple_SourceProjekt->pi_FileName);
    EXPECT_EQ(Track(voice->ple_SourceProjekt, 0), voice->ple_SourceSample);
    // Only in the open round do video and sound still point to living projects; in the other they
    // were deleted, so names have to do.
    if (open) {
      EXPECT_EQ(video, film->ple_SourceProjekt);
      EXPECT_EQ(sound, voice->ple_SourceProjekt);
    }
    DeleteProjekt(loaded);
    // Deletes from the head until the count is 0, so the next round starts with nothing open. The
    // movie went before its sources.
    while (SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  }
}
