// The chapters as the library asks for them through its callback table (the
// scripted library): a movie's facts, each chapter's text, place and length,
// a chapter set by the library, the chapter data handle, and the numbered
// requests with the unknown one answered 2. Then the chapter data the real
// library keeps, made, copied with its marker and released with it, and the
// markers kept in step with the objects of the first track.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "disc/discmaker/DiscChapters.h"
#include "disc/discmaker/DiscHostServices.h"
#include "disc/discmaker/DiscMakerEdit.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/discmaker/DiscTime.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "platform/win/Folders.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"

namespace {

using namespace jx::disc;
using namespace jx::discmaker;

constexpr int32_t kSecond = 48000;

class DiscChaptersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 2;
    params.npp_FileName = "Holiday.LRF";
    params.npp_DirName = "/films/";
    params.npp_Sample.sp_Length = 48000;
    params.npp_SampleRate = kSecond;
    movie_ = CreateProjekt(&params, 0);
    ASSERT_NE(movie_, nullptr);
    movie_->pi_AspectRatio = 16.0 / 9.0;
  }
  void TearDown() override {
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    ExitDiscMaker();
    UnloadDiscMakerLibrary();
    DiscState() = DiscMakerState{};
    SetDiscMakerLibraryName("");
    if (script_) dlclose(script_);
    FreeProgramBase();
  }
  void StartScripted() {
    script_ = dlopen((JxProgramDir() + "/discmaker-script.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(script_, nullptr) << dlerror();
    reinterpret_cast<void (*)()>(dlsym(script_, "ScriptReset"))();
    SetDiscMakerLibraryName("discmaker-script.so");
    ASSERT_TRUE(InitDiscMaker(nullptr));
    table_ = *reinterpret_cast<const CallbackTable* (*)()>(dlsym(script_, "ScriptCallbacks"))();
  }
  template <class F>
  F Slot(int slot) {
    return reinterpret_cast<F>(table_.slot[slot]);
  }
  PlayListEntry* Add(int32_t start, int32_t end, const char* name, int32_t id) {
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    o->ple_StartZeit = start;
    o->ple_EndZeit = o->ple_TempEndZeit = end;
    o->ple_ObjectId = id;
    std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", name);
    SampleInfo* track = FirstTrack(movie_);
    AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
    return o;
  }
  MarkerListEntry* Marker(int32_t type, int32_t position, const char* name = "") {
    CursorPosition where{position, nullptr};
    MarkerListEntry* m = NewCursorEntry(movie_, type, &where, nullptr);
    if (m) std::snprintf(m->mle_Name, sizeof m->mle_Name, "%s", name);
    return m;
  }

  ProjektInfo* movie_ = nullptr;
  void* script_ = nullptr;
  CallbackTable table_{};
};

TEST_F(DiscChaptersTest, TheLibraryReadsTheMoviesFactsAndItsChapters) {
  ASSERT_NO_FATAL_FAILURE(StartScripted());
  Add(0, 20 * kSecond, "Beach.avi", 1);
  Add(20 * kSecond, 50 * kSecond, "Harbour.avi", 2);
  Marker(MARKER_POSITION, 5 * kSecond, "not a chapter");
  Marker(MARKER_CHAPTER, 0, "Beach");
  MarkerListEntry* second = Marker(MARKER_CHAPTER, 20 * kSecond, "Harbour");
  second->mle_ChapterTitle = static_cast<char*>(std::calloc(1, 8));
  std::strcpy(second->mle_ChapterTitle, "Song");  // a title without an album
  second->mle_ChapterData = 0;

  // Slot 1: a record too small is refused untouched; a larger one gets 120 bytes.
  auto info = Slot<GetMovieInfoCallback>(kSlotGetMovieInfo);
  std::vector<uint8_t> record(200, 0xAB);
  uint32_t size = 119;
  std::memcpy(record.data(), &size, 4);
  EXPECT_EQ(info(movie_, reinterpret_cast<MovieInfoRecord*>(record.data())), 3);
  EXPECT_EQ(record[4], 0xAB);
  size = 200;
  std::memcpy(record.data(), &size, 4);
  ASSERT_EQ(info(movie_, reinterpret_cast<MovieInfoRecord*>(record.data())), 0);
  uint32_t word = 0;
  std::memcpy(&word, record.data(), 4);
  EXPECT_EQ(word, 120u);
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 4), "Holiday");
  std::memcpy(&word, record.data() + 68, 4);
  EXPECT_EQ(word, 2u);
  int64_t ticks = 0;
  std::memcpy(&ticks, record.data() + 80, 8);
  EXPECT_EQ(ticks, 50 * 48000);
  float aspect = 0;
  std::memcpy(&aspect, record.data() + 116, 4);
  EXPECT_FLOAT_EQ(aspect, 16.0f / 9.0f);
  EXPECT_EQ(record[120], 0xAB);
  int notAMovie = 0;
  EXPECT_EQ(info(&notAMovie, reinterpret_cast<MovieInfoRecord*>(record.data())), 5);

  // Slot 11: chapters only count, the last runs to the movie's end.
  auto get = Slot<ChapterInfoCallback>(kSlotGetChapterInfo);
  ChapterInfo chapter{};
  chapter.cbSize = kChapterInfoSize;
  ASSERT_EQ(get(movie_, 0, &chapter), 0);
  EXPECT_STREQ(chapter.text, "Beach");
  EXPECT_EQ(chapter.relPosition.value, 0);
  EXPECT_EQ(chapter.length.value, 20 * 48000);
  ASSERT_EQ(get(movie_, 1, &chapter), 0);
  EXPECT_STREQ(chapter.text, "Harbour");
  EXPECT_EQ(chapter.relPosition.value, 20 * 48000);
  EXPECT_EQ(chapter.length.value, 30 * 48000);
  EXPECT_EQ(get(movie_, 2, &chapter), 5);
  EXPECT_EQ(get(movie_, 9, &chapter), 6);

  // Slot 10: the library renames and moves a chapter; 29 characters are kept.
  std::snprintf(chapter.text, sizeof chapter.text, "%s", std::string(40, 'x').c_str());
  chapter.relPosition = SamplesToTimeRecord(30 * kSecond, kSecond);
  chapter.flag = 1;
  const int32_t changes = movie_->pi_ChangeCount;
  ASSERT_EQ(Slot<ChapterInfoCallback>(kSlotSetChapterInfo)(movie_, 0, &chapter), 0);
  EXPECT_EQ(movie_->pi_ChangeCount, changes + 1);
  MarkerListEntry* moved = nullptr;
  ASSERT_EQ(FindChapterMarker(movie_, 1, &moved), 0);  // now after Harbour
  EXPECT_EQ(std::string(moved->mle_Name), std::string(29, 'x'));
  EXPECT_EQ(moved->mle_StartSample, 30 * kSecond);
  EXPECT_EQ(moved->mle_Flags & 1u, 1u);
  EXPECT_EQ(FindChapterMarker(movie_, 0, nullptr), 1);

  // Slot 12: without chapter data, 0.
  EXPECT_EQ(Slot<GetChapterDataCallback>(kSlotGetChapterData)(movie_, 0), 0u);
}

TEST_F(DiscChaptersTest, NumberedRequestsAnswerTheirCodesAndAnUnknownOneTwo) {
  ASSERT_NO_FATAL_FAILURE(StartScripted());
  auto call = Slot<CallFuncNrCallback>(kSlotCallFuncNr);
  EXPECT_EQ(call(17, nullptr), 2);
  EXPECT_EQ(call(14, nullptr), 0);
  // The media pool: the record handed on as it is; 0 when something was chosen.
  uint32_t pool[77] = {308, 7};
  const DiscHostServices host = DiscHostServiceSlot().Exchange(DiscHostServices{});
  EXPECT_EQ(call(12, pool), 1) << "without the dialog nothing is chosen";
  static uint32_t* handed = nullptr;
  static int answer = 0;
  DiscHostServiceSlot().Update([](DiscHostServices& s) {
    s.chooseFromMediaPool = [](void* request) {
      handed = static_cast<uint32_t*>(request);
      return answer;
    };
  });
  for (int chosen : {0, 1}) {
    answer = chosen;
    handed = nullptr;
    EXPECT_EQ(call(12, pool), chosen ? 0 : 1);
    EXPECT_EQ(handed, pool);
  }
  pool[0] = 300;
  handed = nullptr;
  EXPECT_EQ(call(12, pool), 3);
  EXPECT_EQ(call(12, nullptr), 3);
  EXPECT_EQ(handed, nullptr);
  // The capture mode reset reaches the capture dialog once; 0 either way.
  static int resets = 0;
  DiscHostServiceSlot().Update([](DiscHostServices& s) { s.resetCaptureModeFlags = [] { ++resets; }; });
  EXPECT_EQ(call(14, nullptr), 0);
  EXPECT_EQ(resets, 1);
  DiscHostServiceSlot().Exchange(host);
  // Usage: a disc and menu event with all three flags.
  uint8_t usage[256] = {};
  const int32_t event = 1, kind = 4, one = 1;
  std::memcpy(usage, &event, 4);
  std::memcpy(usage + 8, &kind, 4);
  for (size_t at : {16, 20, 24, 28}) std::memcpy(usage + at, &one, 4);
  EXPECT_EQ(call(11, usage), 0);

  // The photo editor's path: without the program's own search, the one the
  // settings name while its file is there, else the program folder's
  // stand-in; a wrong record or a buffer too small is refused.
  const DiscHostServices beforeEditor = DiscHostServiceSlot().Exchange(DiscHostServices{});
  const std::string editor = (jxtest::ScratchDir("photoeditor") / "editor").string();
  std::ofstream(editor) << "#!/bin/sh\n";
  const std::string standIn = JxProgramDir() + "/Default/qvdummy.exe";
  struct PathCase {
    const char* settings;
    uint32_t cbSize, bufferSize;
    int32_t result;
    std::string path;
  };
  const PathCase cases[] = {
      {"", 12, 260, 0, standIn},
      {editor.c_str(), 12, 260, 0, editor},
      {"/nowhere/editor", 12, 260, 0, standIn},
      {"", 11, 260, 3, ""},
      {editor.c_str(), 12, static_cast<uint32_t>(editor.size()), 3, ""},
  };
  const std::string savedEditor = ProgramSettings.PhotoEditorPath;
  for (const PathCase& c : cases) {
    std::snprintf(ProgramSettings.PhotoEditorPath, sizeof ProgramSettings.PhotoEditorPath, "%s", c.settings);
    char buffer[260] = {};
    jx::discmaker::PathRequest request{c.cbSize, buffer, c.bufferSize};
    EXPECT_EQ(call(13, &request), c.result) << c.settings << " " << c.cbSize << " " << c.bufferSize;
    EXPECT_EQ(std::string(buffer), c.path) << c.settings;
  }
  EXPECT_EQ(call(13, nullptr), 3);

  // With the program's search the editor is asked for first: its answer
  // decides, and the path it found (the installation's) is the one handed on.
  static int version = 0;
  static std::string found;
  static int asked = 0;
  DiscHostServiceSlot().Update([](DiscHostServices& s) {
    s.installedPhotoEditorVersion = [] {
      ++asked;
      if (!found.empty())
        std::snprintf(ProgramSettings.PhotoEditorPath, sizeof ProgramSettings.PhotoEditorPath, "%s", found.c_str());
      return version;
    };
  });
  const std::string installed = (jxtest::ScratchDir("photoeditor") / "installed").string();
  struct SearchCase {
    const char* settings;
    int version;
    std::string found, path;
  };
  const SearchCase searches[] = {
      {editor.c_str(), 0, "", standIn},      // the settings' file is no editor the program knows
      {"", 50, installed, installed},        // the installation's editor fills the empty setting
      {editor.c_str(), 1, "", editor},       // an editor without a known release
      {"/nowhere/editor", 60, installed, installed},
  };
  for (const SearchCase& c : searches) {
    std::snprintf(ProgramSettings.PhotoEditorPath, sizeof ProgramSettings.PhotoEditorPath, "%s", c.settings);
    version = c.version;
    found = c.found;
    asked = 0;
    char buffer[260] = {};
    jx::discmaker::PathRequest request{12, buffer, 260};
    EXPECT_EQ(call(13, &request), 0) << c.settings << " " << c.version;
    EXPECT_EQ(std::string(buffer), c.path) << c.settings << " " << c.version;
    EXPECT_EQ(asked, 1);
  }
  asked = 0;
  EXPECT_EQ(call(13, nullptr), 3);
  EXPECT_EQ(asked, 0) << "a wrong record is refused before the search";
  DiscHostServiceSlot().Exchange(beforeEditor);
  std::snprintf(ProgramSettings.PhotoEditorPath, sizeof ProgramSettings.PhotoEditorPath, "%s", savedEditor.c_str());
}

TEST_F(DiscChaptersTest, ChapterDataIsMadeCopiedWithItsMarkerAndReleasedWithIt) {
  SetDiscMakerLibraryName("");
  ASSERT_TRUE(InitDiscMaker(nullptr));
  ASSERT_TRUE(IsDiscMakerLoaded());
  RegisterChapterDataKind();
  Add(0, 20 * kSecond, "Beach.avi", 1);
  MarkerListEntry* marker = Marker(MARKER_CHAPTER, 0, "Beach");
  MarkerListEntry* other = Marker(MARKER_POSITION, kSecond);
  EXPECT_EQ(EnsureChapterData(movie_, other), 1);
  EXPECT_EQ(other->mle_ChapterData, 0u);
  ASSERT_EQ(EnsureChapterData(movie_, marker), 1);
  const uint32_t handle = marker->mle_ChapterData;
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(CBGetChapterData(movie_, 0), handle);

  // Copied into another movie: a block of its own.
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 1;
  params.npp_FileName = "Copy.LRF";
  params.npp_DirName = "";
  params.npp_SampleRate = kSecond;
  ProjektInfo* copy = CreateProjekt(&params, 0);
  ASSERT_NE(copy, nullptr);
  CopyMarkersOfRange(movie_, copy, 0, 10 * kSecond);
  MarkerListEntry* copied = nullptr;
  ASSERT_EQ(FindChapterMarker(copy, 0, &copied), 0);
  EXPECT_NE(copied->mle_ChapterData, 0u);
  EXPECT_NE(copied->mle_ChapterData, handle);

  // Freed with its marker: the library no longer knows the block.
  auto duplicate = DiscExport<DuplicateChapterDataFn>("DuplicateChapterData");
  ASSERT_NE(duplicate, nullptr);
  DeleteCursorEntry(movie_, marker);
  EXPECT_EQ(duplicate(handle), 0u);
  UnregisterAttachmentKind<MarkerListEntry>("chapter data");
}

// A RIFF file "TEST" holding one chunk, written byte by byte.
std::vector<uint8_t> RiffWithChunk(const char* id, const std::vector<uint8_t>& payload) {
  auto le32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::vector<uint8_t> chunk(id, id + 4);
  le32(chunk, static_cast<uint32_t>(payload.size()));
  chunk.insert(chunk.end(), payload.begin(), payload.end());
  if (payload.size() % 2) chunk.push_back(0);
  std::vector<uint8_t> file{'R', 'I', 'F', 'F'};
  le32(file, static_cast<uint32_t>(4 + chunk.size()));
  file.insert(file.end(), {'T', 'E', 'S', 'T'});
  file.insert(file.end(), chunk.begin(), chunk.end());
  return file;
}

TEST_F(DiscChaptersTest, ChapterDataTravelsInTheMarkersMcinChunk) {
  SetDiscMakerLibraryName("");
  ASSERT_TRUE(InitDiscMaker(nullptr));
  MarkerListEntry* marker = Marker(MARKER_CHAPTER, 0, "Beach");
  ASSERT_EQ(EnsureChapterData(movie_, marker), 1);
  const std::string folder = jxtest::ScratchDir("mcin").string();
  const std::string in = folder + "/in.riff", out = folder + "/out.riff";

  // Read from a chunk made by hand: the version 1, the count 3, the bytes.
  const std::vector<uint8_t> payload{1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
  auto readInto = [&](const std::vector<uint8_t>& riff, MarkerListEntry* into) {
    jxtest::WriteFileBytes(in, riff);
    HMMIO file = mmioOpen(in.c_str(), nullptr, MMIO_READ);
    if (!file) return false;
    MMCKINFO parent{}, chunk{};
    parent.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    chunk.ckid = kChapterDataChunk;
    bool read = mmioDescend(file, &parent, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR &&
                mmioDescend(file, &chunk, &parent, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
                ReadMarkerChapterChunk(file, chunk, into);
    mmioClose(file, 0);
    return read;
  };
  auto writeOut = [&](const MarkerListEntry* from) {
    HMMIO file = mmioOpen(out.c_str(), nullptr, MMIO_CREATE | MMIO_WRITE);
    if (!file) return std::vector<uint8_t>{};
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    mmioCreateChunk(file, &riff, MMIO_CREATERIFF);
    const bool written = WriteMarkerChapterChunk(file, from);
    mmioAscend(file, &riff, 0);
    mmioClose(file, 0);
    return written ? jxtest::ReadFileBytes(out) : std::vector<uint8_t>{};
  };
  ASSERT_TRUE(readInto(RiffWithChunk("mcin", payload), marker));
  // Written again: the same chunk at offset 12 of the file.
  EXPECT_EQ(writeOut(marker), RiffWithChunk("mcin", payload));

  // A marker loaded from a file gets its data made first.
  MarkerListEntry* fresh = Marker(MARKER_CHAPTER, kSecond, "Harbour");
  ASSERT_EQ(fresh->mle_ChapterData, 0u);
  ASSERT_TRUE(readInto(RiffWithChunk("mcin", payload), fresh));
  EXPECT_NE(fresh->mle_ChapterData, 0u);
  EXPECT_NE(fresh->mle_ChapterData, marker->mle_ChapterData);

  // A count beyond the chunk and a later version are refused; the data stays.
  for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{1, 0, 0, 0, 100, 0, 0, 0, 'x'},
                                          std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 'x'},
                                          std::vector<uint8_t>{1, 0, 0}}) {
    EXPECT_FALSE(readInto(RiffWithChunk("mcin", bad), marker));
    EXPECT_EQ(writeOut(marker), RiffWithChunk("mcin", payload));
  }

  // Markers without data, and other kinds, write no chunk.
  MarkerListEntry* plain = Marker(MARKER_POSITION, 2 * kSecond);
  const std::vector<uint8_t> empty{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'T', 'E', 'S', 'T'};
  EXPECT_EQ(writeOut(plain), empty);
  ExitDiscMaker();
  UnloadDiscMakerLibrary();
  EXPECT_EQ(WriteChapterData(nullptr, 1), 0);
  HMMIO file = mmioOpen(out.c_str(), nullptr, MMIO_CREATE | MMIO_WRITE);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(WriteChapterData(file, fresh->mle_ChapterData), 0) << "without the library nothing is written";
  mmioClose(file, 0);
}

TEST_F(DiscChaptersTest, TheMarkersFollowTheObjectsOfTheFirstTrack) {
  PlayListEntry* beach = Add(0, 20 * kSecond, "Beach.avi", 1);
  PlayListEntry* harbour = Add(20 * kSecond, 50 * kSecond, "Harbour.avi", 2);
  PlayListEntry* credits = Add(50 * kSecond, 60 * kSecond, "Credits.avi", 3);
  credits->ple_Flags |= 0x10000;  // carries no chapter
  MarkerListEntry* orphan = Marker(MARKER_CHAPTER, 55 * kSecond, "Gone");
  orphan->mle_SourceObjectId = 99;
  MarkerListEntry* late = Marker(MARKER_CHAPTER, 25 * kSecond, "Harbour");
  late->mle_SourceObjectId = 2;
  harbour->ple_StartOffset = kSecond;
  EXPECT_EQ(SyncChapterMarkers(movie_), 1);
  std::vector<std::pair<int32_t, int32_t>> chapters;
  for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie_->pi_CursorList, &movie_->pi_Cursors))
    if (m->mle_Type == MARKER_CHAPTER) chapters.emplace_back(m->mle_StartSample, m->mle_SourceObjectId);
  EXPECT_EQ(chapters, (std::vector<std::pair<int32_t, int32_t>>{{0, beach->ple_ObjectId}, {21 * kSecond, 2}}));
}

// A marker whose object is gone goes, unless the movie has no objects at all,
// or it was restored from a disc and the marker is one to keep.
TEST_F(DiscChaptersTest, AChapterWithoutItsObjectStaysOnlyWhereItIsKept) {
  auto names = [this] {
    std::vector<std::string> kept;
    for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie_->pi_CursorList, &movie_->pi_Cursors))
      if (m->mle_Type == MARKER_CHAPTER) kept.emplace_back(m->mle_Name);
    return kept;
  };
  MarkerListEntry* intro = Marker(MARKER_CHAPTER, 5 * kSecond, "Intro");
  intro->mle_SourceObjectId = 7;
  MarkerListEntry* finale = Marker(MARKER_CHAPTER, 40 * kSecond, "Finale");
  finale->mle_SourceObjectId = 8;
  finale->mle_Flags |= kChapterMarkerKeptFlag;
  // No objects: every chapter stays.
  EXPECT_EQ(SyncChapterMarkers(movie_), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Intro", "Finale"}));
  // A movie restored from a disc keeps the flagged one.
  Add(0, 20 * kSecond, "Beach.avi", 1);
  movie_->pi_StateFlags |= PS_DISC_MAKER;
  EXPECT_EQ(SyncChapterMarkers(movie_), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Beach.avi", "Finale"}));
  // Any other movie keeps only chapters of its objects.
  movie_->pi_StateFlags &= ~PS_DISC_MAKER;
  EXPECT_EQ(SyncChapterMarkers(movie_), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Beach.avi"}));
  EXPECT_FALSE(IsChapterMarkerKept(nullptr, finale));
}

// A movie restored from a disc keeps a chapter whose object is gone while it
// lies inside an object the movie was restored with; inside an object added
// since, or outside every object, it goes.
TEST_F(DiscChaptersTest, ARestoredMovieKeepsAChapterInsideAnObjectItWasRestoredWith) {
  Add(0, 20 * kSecond, "Beach.avi", 1);
  Add(20 * kSecond, 40 * kSecond, "Pier.avi", 2);
  movie_->pi_StateFlags |= PS_DISC_MAKER;
  RestoredMovie note;
  note.objectIds = {1};  // as the restore noted it: Pier came later
  DiscState().restored[movie_] = note;
  const std::pair<int32_t, const char*> cases[] = {{10 * kSecond, "InBeach"}, {30 * kSecond, "InPier"},
                                                   {50 * kSecond, "Beyond"}};
  for (const auto& [at, name] : cases) Marker(MARKER_CHAPTER, at, name)->mle_SourceObjectId = 77;
  EXPECT_EQ(SyncChapterMarkers(movie_), 1);
  std::vector<std::string> kept;
  for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie_->pi_CursorList, &movie_->pi_Cursors))
    if (m->mle_Type == MARKER_CHAPTER) kept.emplace_back(m->mle_Name);
  EXPECT_EQ(kept, (std::vector<std::string>{"Beach.avi", "InBeach", "Pier.avi"}));
  // Without the restore's note nothing is kept by place.
  DiscState().restored.clear();
  EXPECT_EQ(SyncChapterMarkers(movie_), 1);
  kept.clear();
  for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie_->pi_CursorList, &movie_->pi_Cursors))
    if (m->mle_Type == MARKER_CHAPTER) kept.emplace_back(m->mle_Name);
  EXPECT_EQ(kept, (std::vector<std::string>{"Beach.avi", "Pier.avi"}));
}

// Before the burn screen shows the disc, every loaded movie's chapters are
// made: after its objects, or by the generator when the mode asks for it.
TEST_F(DiscChaptersTest, TheBurnScreenPreparesTheChaptersOfEveryLoadedMovie) {
  ASSERT_NO_FATAL_FAILURE(StartScripted());
  Add(0, 20 * kSecond, "Beach.avi", 1);
  PlayListEntry* harbour = Add(20 * kSecond, 50 * kSecond, "Harbour.avi", 2);
  auto chapters = [this] {
    std::vector<int32_t> at;
    for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie_->pi_CursorList, &movie_->pi_Cursors))
      if (m->mle_Type == MARKER_CHAPTER) at.push_back(m->mle_StartSample);
    return at;
  };
  EXPECT_EQ(ShowDiscMakerLayout(true, 0x88, 0), 1);
  EXPECT_EQ(chapters(), (std::vector<int32_t>{0, 20 * kSecond}));
  // An object moved: the chapters follow it at the next showing.
  harbour->ple_StartZeit = 25 * kSecond;
  EXPECT_EQ(ShowDiscMakerWindow(true), 1);
  EXPECT_EQ(chapters(), (std::vector<int32_t>{0, 25 * kSecond}));
  // Without the library nothing is prepared or shown.
  ExitDiscMaker();
  UnloadDiscMakerLibrary();
  EXPECT_EQ(ShowDiscMakerLayout(true, 0x100, 0), 0);
}

}  // namespace
