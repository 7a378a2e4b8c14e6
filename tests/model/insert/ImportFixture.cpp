/*
 * Builds a fresh program state for each import test, takes it down again, and writes the small
 * media files the tests insert. SetUp keeps the service sets it finds, installs the program's own
 * and points the active movie and the view modes at variables of the fixture. TearDown deletes the
 * movies while those services are still in place and only then puts the old sets back. The file
 * writers put the bytes together in memory, save them under the scratch folder and answer the
 * path, which a test hands to the insert functions.
 */
#include "model/insert/ImportFixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "app/services/InstallServices.h"
#include "core/files/ProgramFolders.h"
#include "formats/audio/AudioReaders.h"
#include "formats/import/ImportController.h"
#include "formats/services/FormatServices.h"
#include "formats/video/VideoStream.h"
#include "model/insert/ImportMedia.h"
#include "model/media/ImportFileInfo.h"
#include "model/media/SampleEngineServices.h"
#include "model/objects/ArrangementRegistration.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"

// The media writers the format tests use: videos through FFmpeg's encoders.
#include "formats/support/ReaderFixtures.cpp"

namespace importtest {
namespace {

// Writes the lowest byte first and drops whatever doesn't fit: 0x1234 in 2 bytes becomes 34 12.
// Negative samples rely on this cut.
void PutBytesLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// Copies exactly four characters without the closing zero, so the tag must have at least four;
// "fmt " needs its blank.
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Creates no folders. A test that writes to "Drums/kick.wav" has to create Drums first.
void SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void ImportTest::SetUp() {
  folder_ = jxtest::ScratchDir("media").string();
  // Setting answers the set that was there before, so an empty set goes in to read the current
  // one, and the next line puts it back.
  savedBase_ = SetProgramBaseServices({});
  SetProgramBaseServices(savedBase_);
  savedModel_ = CurrentModelServiceSets();
  InstallServices(kSampleEngineServices);
  ASSERT_EQ(1, InitProgramBase());
  SampleBase->sb_EditMode = 0;
  // The program's own readers: the model's insert services as the media
  // formats fill them.
  savedInsert_ = SetInsertServices(InsertServices{});
  InstallServices(kFormatServices | kArrangementServices | kImportServices);
  // Reads active_ at the time of each call, so NewMovie only has to assign it.
  ShellServiceSlot().Update([](ShellServices& shell) { shell.getActiveProjekt = []() { return active_; }; });
  ViewServiceSlot().Update([](ViewServices& views) {
    // A mode outside the four entries answers 0 instead of reading past the table.
    views.viewModeFlags = [](int32_t mode) -> uint64_t { return mode >= 0 && mode < 4 ? viewModeFlags_[mode] : 0; };
  });
  savedArrangement_ = SetArrangementServices(ArrangementServices{});
  active_ = nullptr;
  for (auto& flags : viewModeFlags_) flags = 0;
  SetProgramFolder(kFolderSampleData, nullptr, folder_.c_str());
  SetSlideFolder("");
  SetBorderFolder("");
  // Tests use the same file names again, so a kind remembered for a path must not carry over.
  ForgetFileTypeCache();
  SetImportSource(nullptr);
}

void ImportTest::TearDown() {
  active_ = nullptr;
  SetImportSource(nullptr);
  // TearDown also runs when SetUp stopped at its ASSERT, and then there may be no program base to
  // clear.
  if (SampleBase) {
    // The movies first, then the media projects they held; each list until it
    // is empty or a deletion leaves its head (a project still in use) in place.
    for (auto* list : {&SampleBase->sb_PLProjektList, &SampleBase->sb_ProjektList})
      while (void* head = GetHead(list)) {
        DeleteProjekt(reinterpret_cast<ProjektInfo*>(head));
        if (GetHead(list) == head) break;
      }
  }
  FreeProgramBase();
  DestroyImportController();
  ForgetFileTypeCache();
  SetInsertServices(savedInsert_);
  SetArrangementServices(savedArrangement_);
  ExchangeModelServiceSets(savedModel_);
  SetProgramBaseServices(savedBase_);
}

ProjektInfo* ImportTest::NewMovie(int32_t tracks, int32_t rate) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = tracks;
  params.npp_FileName = "movie.LRF";
  params.npp_DirName = folder_.c_str();
  params.npp_SampleRate = rate;
  // Eight seconds at the given rate, for example 352800 samples at 44100.
  params.npp_Sample.sp_Length = 8 * rate;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  if (movie) movie->pi_DrawMode = 0;  // the view mode the tests' view-mode table describes
  // Set even when creation failed, so that no earlier movie stays active.
  active_ = movie;
  return movie;
}

std::string ImportTest::WriteWave(const std::string& name, int channels, int64_t frames, int bits, int rate,
                                  bool oddChunk) {
  const int bytes = bits / 8;
  std::vector<uint8_t> data;
  // Frames outside, channels inside: the samples of one frame lie side by side, as WAVE data needs
  // them.
  for (int64_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      int32_t v = WaveValue(f, c);
      // WAVE stores 8-bit samples unsigned around 128, so -256 becomes 127. The wider formats are
      // signed, and the value moves to the top bytes: in 24 bits 1 is stored as 00 01 00.
      if (bits == 8) PutBytesLe(data, static_cast<uint8_t>(128 + v / 256), 1);
      else if (bits == 16) PutBytesLe(data, static_cast<uint16_t>(v), 2);
      else if (bits == 24) PutBytesLe(data, static_cast<uint32_t>(v) << 8, 3);
      else PutBytesLe(data, static_cast<uint32_t>(v) << 16, 4);
    }
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // Holds the place of the size, which is known only at the end.
  PutBytesLe(out, 0, 4);
  PutTag(out, "WAVE");
  if (oddChunk) {  // a 3-byte chunk, then its pad byte
    PutTag(out, "junk");
    PutBytesLe(out, 3, 4);
    out.insert(out.end(), {'a', 'b', 'c', 0});
  }
  PutTag(out, "fmt ");
  PutBytesLe(out, 16, 4);
  PutBytesLe(out, 1, 2);
  PutBytesLe(out, static_cast<uint64_t>(channels), 2);
  PutBytesLe(out, static_cast<uint64_t>(rate), 4);
  PutBytesLe(out, static_cast<uint64_t>(rate) * channels * bytes, 4);
  PutBytesLe(out, static_cast<uint64_t>(channels * bytes), 2);
  PutBytesLe(out, static_cast<uint64_t>(bits), 2);
  PutTag(out, "data");
  // The size leaves out the pad byte added below. Three 8-bit mono frames give size 3 but take up
  // 4 bytes.
  PutBytesLe(out, data.size(), 4);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  // The RIFF size doesn't count the tag and the size field themselves. Ten 16-bit mono frames make
  // a file of 12 + 24 + 8 + 20 = 64 bytes, so 56 goes into bytes 4 to 7.
  uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  std::string path = Path(name);
  SaveBytes(path, out);
  return path;
}

std::string ImportTest::WritePicture(const std::string& name) {
  // A 2 x 2 pixel 24-bit bitmap.
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  // 14 bytes of file header and 40 of picture header come before the pixels, which take 2 rows of
  // 8 bytes.
  PutBytesLe(out, 54 + 16, 4);
  PutBytesLe(out, 0, 4);
  PutBytesLe(out, 54, 4);
  PutBytesLe(out, 40, 4);
  PutBytesLe(out, 2, 4);
  PutBytesLe(out, 2, 4);
  PutBytesLe(out, 1, 2);
  PutBytesLe(out, 24, 2);
  for (int i = 0; i < 6; ++i) PutBytesLe(out, 0, 4);
  for (int row = 0; row < 2; ++row) {
    // Colours are stored blue, green, red, so this is a red and a green pixel. Six bytes make a
    // row, and the two zeros below fill it up to a multiple of four.
    out.insert(out.end(), {0, 0, 255, 0, 255, 0});
    out.insert(out.end(), {0, 0});
  }
  std::string path = Path(name);
  SaveBytes(path, out);
  return path;
}

std::string ImportTest::WriteMidi(const std::string& name) {
  // The smallest complete file: format 0, one track, 96 ticks to the quarter note, and a track of
  // 4 bytes that holds only its end mark. MIDI numbers have the high byte first, so PutBytesLe is
  // no help here.
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                              'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
  std::string path = Path(name);
  SaveBytes(path, out);
  return path;
}

std::string ImportTest::WriteTitle(const std::string& name) {
  std::string path = Path(name);
  std::ofstream(path) << "Title\n";
  return path;
}

std::string ImportTest::WriteVideoWithSound(const std::string& name) {
  readerfix::VideoRecipe recipe;
  recipe.container = "avi";
  recipe.audioCodec = "pcm_s16le";
  recipe.frames = 25;
  std::string path = Path(name);
  // An empty string says that encoding failed, so a test doesn't go on with a file that isn't
  // there.
  return readerfix::WriteVideo(path, recipe) ? path : std::string();
}

SampleInfo* ImportTest::Track(ProjektInfo* projekt, int32_t index) { return GetTrackAtIndex(projekt, index); }

PlayListEntry* ImportTest::ObjectAt(ProjektInfo* projekt, int32_t track, int32_t index) {
  SampleInfo* t = Track(projekt, track);
  if (!t || index >= t->si_PlayListEntries) return nullptr;
  // The leading :: picks the free function; without it the name would mean this member, which
  // takes other arguments.
  return ::ObjectAt(t, index);
}

int32_t ImportTest::ObjectCount(ProjektInfo* projekt, int32_t track) {
  SampleInfo* t = Track(projekt, track);
  // A missing track counts as 0 objects, so a wrong track index looks the same as an empty track.
  return t ? t->si_PlayListEntries : 0;
}

uint32_t ImportTest::KindOf(const PlayListEntry* object) { return ObjectKind(object); }

}  // namespace importtest
