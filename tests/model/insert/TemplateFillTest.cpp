// The template mode: dropped material fills the placeholder chain of a
// template movie, fitted to the placeholder or the movie fitted to it.
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/system/Requesters.h"
#include "model/insert/AddFile.h"
#include "model/insert/AddFileStrategies.h"
#include "model/insert/ImportFixture.h"
#include "model/records/Objects.h"
#include "platform/win/Interlocked.h"

namespace importtest {
namespace templatefill {

using Spans_t = std::vector<std::pair<int32_t, int32_t>>;

// Drops files onto a template movie through the strategy created for CLSID_AddFileToTemplate and
// compares the resulting object spans. A test first lays out ordinary objects with Put, creates a
// placeholder record from a small ini file and attaches it to one or more of them with Carry. Drop
// then hands a path and a position to the strategy, and Spans reads the track back as start and
// end pairs. Records are counted, so each test releases its own use at the end, as it does the
// strategy.
class TemplateFillTest : public ImportTest {
 protected:
  PlayListEntry* Put(ProjektInfo* movie, int32_t track, const std::string& path, int32_t start) {
    return AddFileToArrangement(path.c_str(), path.c_str(), track, start, movie, 2, true, 0, 0x100000, -1);
  }
  // A placeholder record as a template file describes it.
  PlaceholderRecord* Record(const char* fit, uint32_t flags = 0) {
    // Every call overwrites the same template.ini, so the file describes only the record created
    // last.
    std::string ini = Path("template.ini");
    std::FILE* f = std::fopen(ini.c_str(), "w");
    std::fprintf(f, "[Scene]\nDescription=Opening scene\nFit=%s\n", fit);
    std::fclose(f);
    PlaceholderRecord* record = CreatePlaceholderRecord(ini.c_str(), "Scene");
    // The flags do not come from the ini file; they are set on the finished record.
    if (record) record->emo_Flags = flags;
    return record;
  }
  static void Carry(PlayListEntry* object, PlaceholderRecord* record) {
    object->ple_emo = record;
    // The object's pointer counts as a use of its own, separate from the one the test gives back
    // with ReleasePlaceholderRecord. A record carried by two objects is therefore raised twice.
    InterlockedIncrement(&record->emo_RefCount);
  }
  Spans_t Spans(ProjektInfo* movie, int32_t track) {
    Spans_t spans;
    // Pairs come in the track's list order and are not sorted, so a wrongly ordered track fails
    // the comparison too.
    for (int32_t i = 0; i < ObjectCount(movie, track); ++i)
      spans.emplace_back(ObjectAt(movie, track, i)->ple_StartZeit, ObjectAt(movie, track, i)->ple_EndZeit);
    return spans;
  }
  IAddFileToArrangement* Template() {
    IAddFileToArrangement* strategy = nullptr;
    EXPECT_EQ(S_OK, CreateAddFileToArrangement(CLSID_AddFileToTemplate, &strategy));
    return strategy;
  }
  HRESULT Drop(IAddFileToArrangement* strategy, ProjektInfo* movie, const std::string& path, int32_t position) {
    AddFileRecord record;
    record.afr_Path = path;
    return strategy->AddFileAt(&record, movie, position, 0, 0);
  }
};

TEST_F(TemplateFillTest, MaterialIsCutToThePlaceholderOrTheMovieMakesRoom) {
  struct Case {
    const char* fit;
    Spans_t expected;
  };
  // The slot spans 1000 to 3000 and the material is 3000 long. Fitted to the placeholder, it is
  // cut to 2000 and the last object stays at 3000. With the movie fitted to it, it runs from 1000
  // to 4000 and the last object moves by 1000 to 4000..5000.
  const Case cases[] = {
      {"MATERIAL_TO_PLACE_HOLDER", {{0, 1000}, {1000, 3000}, {3000, 4000}}},
      {"PLACE_HOLDER_TO_MATERIAL", {{0, 1000}, {1000, 4000}, {4000, 5000}}},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = NewMovie(2);
    std::string intro = WriteWave("intro.wav", 1, 1000);
    std::string slot = WriteWave("slot.wav", 1, 2000);
    std::string material = WriteWave("material.wav", 1, 3000);
    ASSERT_NE(nullptr, Put(movie, 0, intro, 0));
    PlayListEntry* placeholder = Put(movie, 0, slot, 1000);
    ASSERT_NE(nullptr, Put(movie, 0, intro, 3000));
    PlaceholderRecord* record = Record(c.fit);
    ASSERT_NE(nullptr, record);
    Carry(placeholder, record);

    IAddFileToArrangement* strategy = Template();
    // Position 1500 only picks the placeholder it falls into; the material still starts at the
    // slot's own start, 1000.
    ASSERT_EQ(S_OK, Drop(strategy, movie, material, 1500)) << c.fit;
    EXPECT_EQ(c.expected, Spans(movie, 0)) << c.fit;
    PlayListEntry* filled = ObjectAt(movie, 0, 1);
    EXPECT_NE(nullptr, std::strstr(filled->ple_SourceFileName, "material.wav")) << c.fit;
    EXPECT_EQ(record, filled->ple_emo) << "the material takes over the placeholder";
    // The whole drop is one undo step, also when a following object had to move. The preceding Put
    // calls add none.
    EXPECT_EQ(1, movie->pi_UndoProjekts);
    strategy->Release();
    ReleasePlaceholderRecord(record);
  }
}

TEST_F(TemplateFillTest, RefusalsChangeNothing) {
  ProjektInfo* movie = NewMovie(2);
  std::string plain = WriteWave("plain.wav", 1, 2000);
  ASSERT_NE(nullptr, Put(movie, 0, plain, 0));
  IAddFileToArrangement* strategy = Template();
  // The object spans 0 to 2000, so 500 hits it and 5000 hits nothing. The two refusals have
  // different result codes, and neither may leave an undo step.
  EXPECT_EQ(kNoPlaceholderRecord, Drop(strategy, movie, plain, 500)) << "an object without a placeholder";
  EXPECT_EQ(E_FAIL, Drop(strategy, movie, plain, 5000)) << "no object at the position";
  EXPECT_EQ((Spans_t{{0, 2000}}), Spans(movie, 0));
  EXPECT_EQ(0, movie->pi_UndoProjekts);
  strategy->Release();
}

TEST_F(TemplateFillTest, AVideoLongerThanTheChainAsksFirst) {
  ProjektInfo* movie = NewMovie(2);
  std::string slot = WriteWave("slot.wav", 1, 1000);
  std::string video = WriteVideoWithSound("film.avi");
  PlayListEntry* placeholder = Put(movie, 0, slot, 0);
  ASSERT_NE(nullptr, placeholder);
  PlaceholderRecord* record = Record("MATERIAL_TO_PLACE_HOLDER");
  Carry(placeholder, record);
  IAddFileToArrangement* strategy = Template();

  ScriptedRequesters requesters;
  // Queued before the drop because the requester appears and is answered inside that call. Answers
  // count buttons from 1, so 1 is "OK" and 2 is "Continue".
  requesters.QueueAnswer(1);  // "OK": leave it
  EXPECT_EQ(kClipTooLongRefused, Drop(strategy, movie, video, 0));
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_EQ(0u, requesters.Shown()[0].text.find("The film is to long to be able to sensibly insert it"));
  EXPECT_EQ((std::vector<std::string>{"OK", "Continue"}), requesters.Shown()[0].buttons);
  EXPECT_EQ((Spans_t{{0, 1000}}), Spans(movie, 0)) << "nothing changed";
  // The same pointer shows that the placeholder object was left in place, not removed and rebuilt
  // with an equal span.
  EXPECT_EQ(placeholder, ObjectAt(movie, 0, 0));

  requesters.QueueAnswer(2);  // "Continue": the film is cut to the placeholder
  EXPECT_EQ(S_OK, Drop(strategy, movie, video, 0));
  // The span equals the one after the refusal, so only the source file name below proves that the
  // film went in.
  EXPECT_EQ((Spans_t{{0, 1000}}), Spans(movie, 0));
  EXPECT_NE(nullptr, std::strstr(ObjectAt(movie, 0, 0)->ple_SourceFileName, "film.avi"));
  strategy->Release();
  ReleasePlaceholderRecord(record);
}

TEST_F(TemplateFillTest, KeepFillingPlaceholdersAndTheClosingObjectFollowTheMaterial) {
  ProjektInfo* movie = NewMovie(2);
  std::string slot = WriteWave("slot.wav", 1, 2000);
  std::string closing = WriteWave("closing.wav", 1, 500);
  std::string material = WriteWave("material.wav", 1, 1200);

  // A keep-filling placeholder takes one file after the other.
  PlaceholderRecord* keeps = Record("MATERIAL_TO_PLACE_HOLDER", EMO_KEEPS_FILLING);
  PlayListEntry* open = Put(movie, 0, slot, 0);
  Carry(open, keeps);
  IAddFileToArrangement* strategy = Template();
  ASSERT_EQ(S_OK, Drop(strategy, movie, material, 100));
  // The material takes 0 to 1200 at its full length, and the placeholder moves behind it with its
  // length of 2000 kept, giving 1200 to 3200.
  EXPECT_EQ((Spans_t{{0, 1200}, {1200, 3200}}), Spans(movie, 0));
  EXPECT_EQ(open, ObjectAt(movie, 0, 1)) << "the placeholder waits behind the material";
  // 1300 lies inside the placeholder's new span; 100 would now hit the first material. The second
  // file fills 1200 to 2400 and pushes the placeholder to 2400..4400.
  ASSERT_EQ(S_OK, Drop(strategy, movie, material, 1300));
  EXPECT_EQ((Spans_t{{0, 1200}, {1200, 2400}, {2400, 4400}}), Spans(movie, 0));

  // A chain whose closing object goes back behind the new material with its fade-in passed on.
  ProjektInfo* second = NewMovie(2);
  PlaceholderRecord* record = Record("MATERIAL_TO_PLACE_HOLDER");
  PlayListEntry* body = Put(second, 0, slot, 0);
  PlayListEntry* end = Put(second, 0, closing, 2000);
  Carry(body, record);
  // Sharing one record is what joins the two neighbouring objects into a chain, with the second
  // one closing it.
  Carry(end, record);
  // A recognisable value that is expected on the new material after the drop.
  end->ple_StartOffset = 40;
  ASSERT_EQ(S_OK, Drop(strategy, second, material, 100));
  // The body of 2000 gives way to material of 1200, so the closing object moves from 2000 to 1200
  // and keeps its length of 500, ending at 1700.
  EXPECT_EQ((Spans_t{{0, 1200}, {1200, 1700}}), Spans(second, 0));
  EXPECT_EQ(end, ObjectAt(second, 0, 1));
  EXPECT_EQ(40, ObjectAt(second, 0, 0)->ple_StartOffset);
  strategy->Release();
  ReleasePlaceholderRecord(keeps);
  ReleasePlaceholderRecord(record);
}

}  // namespace templatefill
}  // namespace importtest
