// Title templates as files: one made byte by byte from the documented
// offsets is read back field by field, the writer puts each field at its
// offset, a title saved as a template comes back through the editor as the
// same title, a template applied onto a title gives it the template's look,
// and damaged files put nothing into the movie.
#include "titles/ttl/TitleTemplates.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <functional>
#include <iterator>

#include "TitleDialogFixture.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/ObjectDrawing.h"
#include "core/files/NameRules.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/insert/AddFile.h"
#include "model/insert/InsertServices.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/media/MediaProjekts.h"
#include "model/insert/FileKinds.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "model/services/Traversal.h"
#include "project/load/ProjectFiles.h"
#include "project/load/TemplateFiles.h"
#include "model/insert/MasterPlaceholder.h"
#include "records/Ranges.h"
#include "support/ByteWriter.h"
#include "titles/dialogs/TitleArrangement.h"
#include "titles/dialogs/TitleEditorDialog.h"
#include "titles/ttl/TitleFiles.h"
#include "titles/ttl/TitleRender.h"
#include "titles/ttl/VideoEffectPresets.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/EngineServices.h"

#include <QImage>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = 48000;
// The ground of a title object on the timeline: the skin's title colour
// (OBJECT_BACKGROUND_COLOR_TTL), which the default skin leaves at its amber.
constexpr COLORREF kTitleGround = RGB(0xFF, 0xD1, 0x5E);
// The object record "plhd" with its two reference words, and the offsets in it.
constexpr size_t kObjectRecord = 1024;
constexpr size_t kName = 8, kStartZeit = 322, kEndZeit = 326, kGroupId = 386, kEffectValues = 552;
constexpr size_t kMixFlags = 452, kPictureSettings = 520, kGraphicFlags3 = 536;
constexpr size_t kTitleRecord = 136;
constexpr size_t kTitleFlags = 40, kShadowColour = 100;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 | uint32_t{b.at(at + 3)} << 24;
}
std::string Id(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// One object of a hand-made template.
struct HandObject {
  int32_t track = 0;
  uint32_t motion = 0;
  int32_t start = 0, end = kRate;
  int32_t mediaIndex = -1;
  const char* name = "Hello";
  bool title = true;
  size_t titleSize = kTitleRecord;
  bool textWithoutTitle = false;
  bool placeFirst = true;
};
// What a hand-made template gets wrong (nothing by default).
struct HandTemplate {
  const char* name = "sound";
  const char* kind = "STFX";
  uint32_t version = 1;
  int32_t start = 0, end = 4 * kRate;
  int32_t declared = -1;  // -1: as many as written
  int32_t combined = -2;  // -2: "SCOI" when several objects, -1 none, else that count
  std::vector<HandObject> objects{HandObject{}};
  size_t cutBy = 0;  // bytes taken off the end
};

std::vector<uint8_t> TemplateBytes(const HandTemplate& t) {
  jxtest::ByteWriter w;
  const size_t riff = w.BeginList("RIFF", "ZYLO");
  const int32_t count = t.declared >= 0 ? t.declared : static_cast<int32_t>(t.objects.size());
  const size_t head = w.BeginChunk(t.kind);
  w.U32(t.version).I32(t.start).I32(t.end).U32(kRate).U32(static_cast<uint32_t>(count));
  w.End(head);
  const int32_t combined = t.combined == -2 ? (t.objects.size() > 1 ? static_cast<int32_t>(t.objects.size()) : -1)
                                            : t.combined;
  if (combined >= 0) {
    const size_t scoi = w.BeginChunk("SCOI");
    w.U32(static_cast<uint32_t>(combined));
    w.End(scoi);
  }
  for (const HandObject& o : t.objects) {
    const size_t tobj = w.BeginList("LIST", "tobj");
    auto place = [&] {
      const size_t tobh = w.BeginChunk("tobh");
      w.I32(o.track).U32(o.motion);
      w.End(tobh);
    };
    if (o.placeFirst) place();
    const size_t plen = w.BeginList("LIST", "plen");
    jxtest::ByteWriter record(kObjectRecord);
    record.I32At(0, o.mediaIndex);
    record.I32At(4, o.mediaIndex);
    record.TextAt(kName, o.name);
    record.I32At(kStartZeit, o.start);
    record.I32At(kEndZeit, o.end);
    record.I32At(kGroupId, 7);
    record.I32At(kEffectValues + 4 * 6, 9000);  // the title's x position
    w.Chunk("plhd", record.bytes());
    w.End(plen);
    if (!o.placeFirst) place();
    if (o.title) {
      jxtest::ByteWriter titl(o.titleSize);
      titl.U32At(0, kTitleRecord);
      titl.U32At(kTitleFlags, 0x100);  // shadow
      if (o.titleSize >= kShadowColour + 4) titl.U32At(kShadowColour, 0x0000FF);
      w.Chunk("titl", titl.bytes());
    }
    if (o.title || o.textWithoutTitle) {
      const std::string rtf = std::string("{\\rtf1 ") + o.name + "}";
      w.Chunk("ttxt", std::vector<uint8_t>(rtf.begin(), rtf.end()));
    }
    w.End(tobj);
  }
  w.End(riff);
  std::vector<uint8_t> bytes = w.bytes();
  bytes.resize(bytes.size() - t.cutBy);
  return bytes;
}

std::string TextOfTitle(PlayListEntry* title) {
  HWND edit = LoadTitleIntoMainRichEdit(title);
  char text[256] = {};
  ::GetWindowText(edit, text, sizeof text);
  return text;
}

class TitleTemplateFileTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    std::memcpy(savedFolder_, ProgramSettings.TitleDirectory, sizeof savedFolder_);
    folder_ = jxtest::HomeDir() / "Titles";
    fs::create_directories(folder_);
    std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/", folder_.c_str());
    savedInsert_ = GetInsertServices();
    InstallTitleTemplateServices();
    // New titles take the look of the title last edited; here none was.
    ForgetLastTitleStyle();
    movie_ = NewMovie(3);
    movie_->pi_Periods = kRate;
    JxClearFileDialogLog();
  }
  void TearDown() override {
    // The title media projects the templates made go with the test's own.
    for (SampleInfo* track : TracksOf(movie_))
      for (PlayListEntry* o : ObjectsOf(track))
        if (ProjektInfo* media = o->ple_SourceProjekt)
          if (std::find(projekts_.begin(), projekts_.end(), media) == projekts_.end()) projekts_.push_back(media);
    SetTitleEditorOpenedHook(nullptr);
    JxClearFileDialogLog();
    SetInsertServices(savedInsert_);
    std::memcpy(ProgramSettings.TitleDirectory, savedFolder_, sizeof savedFolder_);
    TitleDialogTest::TearDown();
  }
  void AnswerEditor(int button, std::function<void(CVideoTitle&)> before = {}) {
    SetTitleEditorOpenedHook([this, button, before](CVideoTitle& editor) {
      ++edits_;
      if (before) before(editor);
      Click(&editor, button);
    });
  }
  int32_t ObjectCount() const {
    int32_t n = 0;
    for (int i = 0; i < movie_->pi_SampleInfos; ++i) n += Track(movie_, i)->si_PlayListEntries;
    return n;
  }
  ProjektInfo* movie_ = nullptr;
  fs::path folder_;
  int edits_ = 0;
  InsertServices savedInsert_;
  char savedFolder_[sizeof ProgramSettings.TitleDirectory] = {};
};

TEST_F(TitleTemplateFileTest, ATemplateMadeByteByByteReadsFieldByField) {
  HandTemplate t;
  t.objects = {HandObject{}, HandObject{}};
  t.objects[1] = HandObject{1, kTitleMovesVertically, kRate, 3 * kRate, -1, "World"};
  const fs::path path = folder_ / "two.tfx";
  WriteBytes(path, TemplateBytes(t));
  TemplateFile file;
  ASSERT_TRUE(ReadTemplateFile(path.c_str(), &file));
  EXPECT_EQ(file.kind, kChunkTitleTemplate);
  EXPECT_EQ(file.end, 4 * kRate);
  EXPECT_EQ(file.rate, static_cast<uint32_t>(kRate));
  ASSERT_EQ(file.objects.size(), 2u);
  const TemplateObject& second = file.objects[1];
  EXPECT_EQ(second.trackOffset, 1);
  EXPECT_EQ(second.titleMotion, kTitleMovesVertically);
  EXPECT_STREQ(second.object->ple_Name, "World");
  EXPECT_EQ(second.object->ple_StartZeit, kRate);
  EXPECT_EQ(second.object->ple_EndZeit, 3 * kRate);
  EXPECT_EQ(second.object->ple_EffectValues[6], 9000);
  ASSERT_TRUE(second.title);
  EXPECT_EQ(second.titleRecord.size(), kTitleRecord);
  EXPECT_EQ(second.titleText, "{\\rtf1 World}");
  EXPECT_TRUE(TemplateHasCombinedObjects(path.c_str()));
  EXPECT_EQ(GetTemplateObjectCount(path.c_str()), 2);
  FreeTemplateFile(&file);

  // Into the movie: both titles, a group of their own, each with its media.
  AnswerEditor(IDOK);
  PlayListEntry* last = InsertTitleFromTemplate(movie_, 2 * kRate, "two.tfx", true, 0);
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(Track(movie_, 0)->si_PlayListEntries, 1);
  ASSERT_EQ(Track(movie_, 1)->si_PlayListEntries, 1);
  PlayListEntry* a = FirstObject(Track(movie_, 0));
  PlayListEntry* b = FirstObject(Track(movie_, 1));
  EXPECT_EQ(a->ple_StartZeit, 2 * kRate);
  EXPECT_EQ(b->ple_StartZeit, 3 * kRate);
  EXPECT_EQ(b->ple_EndZeit, 5 * kRate);
  EXPECT_EQ(b->ple_TitleScrollFlags, kTitleMovesVertically);
  EXPECT_NE(a->ple_GroupId, 0);
  EXPECT_NE(a->ple_GroupId, 7);
  EXPECT_EQ(a->ple_GroupId, b->ple_GroupId);
  ASSERT_NE(a->ple_SourceProjekt, nullptr);
  EXPECT_NE(a->ple_SourceProjekt, b->ple_SourceProjekt);
  EXPECT_EQ(a->ple_SourceSample->si_Kind, SF_TITLE);
  ASSERT_NE(GetTitleRecord(a), nullptr);
  EXPECT_TRUE(GetTitleRecord(a)->tr_Flags & kTitleShadow);
  EXPECT_EQ(GetTitleRecord(a)->tr_ShadowColor, 0x0000FFu);
  EXPECT_EQ(TextOfTitle(b), "World");
  EXPECT_EQ(edits_, 1);
}

TEST_F(TitleTemplateFileTest, TheWriterPutsEachFieldAtItsOffset) {
  PlayListEntry* title = NewTitle(movie_, kRate, 3 * kRate);
  SetText(title, "Hi");
  title->ple_TitleScrollFlags = kTitleMovesHorizontally;
  GetTitleRecord(title)->tr_Flags |= kTitleOutline;
  std::snprintf(title->ple_Name, sizeof title->ple_Name, "Hi");
  const fs::path path = folder_ / "written.tfx";
  ASSERT_TRUE(WriteObjectsAsTemplate(movie_, {title}, path.c_str(), false));
  const std::vector<uint8_t> b = ReadBytes(path);
  ASSERT_GE(b.size(), 100u);
  EXPECT_EQ(Id(b, 0), "RIFF");
  EXPECT_EQ(U32(b, 4), b.size() - 8);
  EXPECT_EQ(Id(b, 8), "ZYLO");
  EXPECT_EQ(Id(b, 12), "STFX");
  EXPECT_EQ(U32(b, 16), 20u);
  EXPECT_EQ(U32(b, 20), 1u);                               // version
  EXPECT_EQ(U32(b, 24), static_cast<uint32_t>(kRate));      // start
  EXPECT_EQ(U32(b, 28), static_cast<uint32_t>(3 * kRate));  // end
  EXPECT_EQ(U32(b, 32), static_cast<uint32_t>(kRate));      // rate
  EXPECT_EQ(U32(b, 36), 1u);                                // objects; one object: no "SCOI"
  EXPECT_EQ(Id(b, 40), "ISBJ");                             // the name the browser shows
  EXPECT_EQ(U32(b, 44), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[48])), "Hi");
  EXPECT_EQ(Id(b, 52), "LIST");
  EXPECT_EQ(Id(b, 60), "tobj");
  EXPECT_EQ(Id(b, 64), "tobh");
  EXPECT_EQ(U32(b, 68), 8u);
  EXPECT_EQ(U32(b, 72), 0u);                       // track offset
  EXPECT_EQ(U32(b, 76), kTitleMovesHorizontally);  // motion
  EXPECT_EQ(Id(b, 80), "LIST");
  EXPECT_EQ(Id(b, 88), "plen");
  EXPECT_EQ(Id(b, 92), "plhd");
  EXPECT_EQ(U32(b, 96), kObjectRecord);
  const size_t record = 100;
  EXPECT_EQ(U32(b, record), 0xFFFFFFFFu);  // no media
  EXPECT_EQ(U32(b, record + 4), 0xFFFFFFFFu);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[record + kName])), "Hi");
  EXPECT_EQ(U32(b, record + kStartZeit), static_cast<uint32_t>(kRate));
  // After the object list: the title record and its text.
  const size_t plenEnd = 80 + 8 + U32(b, 84);
  EXPECT_EQ(Id(b, plenEnd), "titl");
  EXPECT_EQ(U32(b, plenEnd + 4), kTitleRecord);
  EXPECT_TRUE(U32(b, plenEnd + 8 + kTitleFlags) & kTitleOutline);
  EXPECT_EQ(Id(b, plenEnd + 8 + kTitleRecord), "ttxt");
  const size_t textSize = U32(b, plenEnd + 12 + kTitleRecord);
  const std::string text(b.begin() + static_cast<long>(plenEnd + 16 + kTitleRecord),
                         b.begin() + static_cast<long>(plenEnd + 16 + kTitleRecord + textSize));
  EXPECT_EQ(text.rfind("{\\rtf", 0), 0u) << text;
  EXPECT_NE(text.find("Hi"), std::string::npos);
}

TEST_F(TitleTemplateFileTest, ATitleSavedAsTemplateComesBackThroughTheEditor) {
  PlayListEntry* title = NewTitle(movie_, 0, 2 * kRate);
  SetText(title, "Holiday");
  std::snprintf(title->ple_Name, sizeof title->ple_Name, "Holiday");
  title->ple_TitleScrollFlags = kTitleMovesVertically;
  GetTitleRecord(title)->tr_Flags |= kTitle3D;
  GetTitleRecord(title)->tr_3DColor = 0x00FF00;
  SetTitlePosX(title, 0.25f);
  // A name that is taken is asked about; "Cancel" asks for another name.
  jxtest::WriteFileText(folder_ / "taken.tfx", "kept");
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder_ / "taken").string()}, 0},
                             JxFileDialogAnswer{true, {(folder_ / "mine").string()}, 0}});
  ScriptedRequesters requesters;
  requesters.QueueAnswer(2);
  std::string written;
  ASSERT_TRUE(SaveObjectAsTemplate(movie_, title, &written, nullptr));
  EXPECT_EQ(written, (folder_ / "mine.tfx").string());
  ASSERT_EQ(JxFileDialogLog().size(), 2u);
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_EQ(JxFileDialogLog()[0].file, "Holiday.tfx");
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("already exists! Overwrite?"), std::string::npos);
  EXPECT_EQ(jxtest::ReadFileText(folder_ / "taken.tfx"), "kept");

  AnswerEditor(IDOK);
  PlayListEntry* copy = InsertTitleFromTemplate(movie_, 5 * kRate, "mine.tfx", true, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Track(movie_, 2)->si_PlayListEntries, 1);
  EXPECT_EQ(copy->ple_StartZeit, 5 * kRate);
  EXPECT_EQ(copy->ple_EndZeit, 7 * kRate);
  EXPECT_EQ(copy->ple_TitleScrollFlags, kTitleMovesVertically);
  EXPECT_NEAR(GetTitlePosX(copy), 0.25, 1e-3);
  ASSERT_NE(GetTitleRecord(copy), nullptr);
  EXPECT_TRUE(GetTitleRecord(copy)->tr_Flags & kTitle3D);
  EXPECT_EQ(GetTitleRecord(copy)->tr_3DColor, 0x00FF00u);
  EXPECT_EQ(TextOfTitle(copy), "Holiday");
  EXPECT_EQ(edits_, 1);
}

TEST_F(TitleTemplateFileTest, ATemplateOnATitleGivesItsLookAndKeepsTheUsersText) {
  PlayListEntry* source = NewTitle(movie_, 0, kRate);
  SetText(source, "Styled");
  GetTitleRecord(source)->tr_Flags |= kTitleShadow;
  GetTitleRecord(source)->tr_ShadowOffsetX = 5;
  source->ple_TitleScrollFlags = kTitleMovesHorizontally;
  const fs::path path = folder_ / "style.tfx";
  ASSERT_TRUE(WriteObjectsAsTemplate(movie_, {source}, path.c_str(), false));
  for (bool userText : {false, true}) {
    PlayListEntry* target = NewTitle(movie_, 2 * kRate, 3 * kRate);
    SetText(target, "Mine");
    if (userText) GetTitleRecord(target)->tr_Flags |= kTitleUserText;
    EXPECT_EQ(ApplyEffectTemplateFile(target, path.c_str()), 1);
    EXPECT_TRUE(GetTitleRecord(target)->tr_Flags & kTitleShadow) << userText;
    EXPECT_EQ(GetTitleRecord(target)->tr_ShadowOffsetX, 5);
    EXPECT_EQ(target->ple_TitleScrollFlags, kTitleMovesHorizontally);
    EXPECT_EQ(TextOfTitle(target), userText ? "Mine" : "Styled");
  }
  // Without an object a template is a new title; another file is none.
  EXPECT_EQ(ApplyEffectTemplateFile(nullptr, path.c_str()), 2);
  EXPECT_EQ(ApplyEffectTemplateFile(nullptr, (folder_ / "a.tpt").c_str()), 0);
}

// A style's effect file dropped on a title leaves the title the movie's only
// selection; dropped on nothing it asks for an object; the effect file of a
// transition pair goes to the pair's transition.
TEST_F(TitleTemplateFileTest, AStyleFileOnATitleLeavesItTheOnlySelection) {
  PlayListEntry* source = NewTitle(movie_, 0, kRate);
  SetText(source, "Styled");
  const fs::path path = folder_ / "style.tfx";
  ASSERT_TRUE(WriteObjectsAsTemplate(movie_, {source}, path.c_str(), false));
  static ProjektInfo* active = nullptr;
  active = movie_;
  const ShellServices savedShell =
      ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return active; }; });
  InsertServices insert = GetInsertServices();
  insert.isStyleOrUserEffectFile = [](const char*) { return true; };
  SetInsertServices(insert);
  PlayListEntry* target = NewTitle(movie_, 2 * kRate, 3 * kRate);
  source->ple_Flags |= PLE_SELECTED;
  EXPECT_EQ(ApplyEffectTemplateFile(target, path.c_str()), 1);
  EXPECT_FALSE(source->ple_Flags & PLE_SELECTED);
  EXPECT_TRUE(target->ple_Flags & PLE_SELECTED);
  ScriptedRequesters requesters;
  EXPECT_EQ(ApplyEffectTemplateFile(nullptr, path.c_str()), 1);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("Drop a video effect"), std::string::npos);
  // The effect file of a transition pair goes to the pair's transition and
  // leaves the object's look alone.
  static std::vector<std::pair<PlayListEntry*, std::string>> transitions;
  transitions.clear();
  insert.hasStyleCompanionFile = [](const char*) { return true; };
  insert.applyStyleTransitionFile = [](PlayListEntry* object, const char* file) {
    transitions.emplace_back(object, file);
    return true;
  };
  SetInsertServices(insert);
  PlayListEntry* plain = NewTitle(movie_, 4 * kRate, 5 * kRate);
  SetText(plain, "Plain");
  EXPECT_EQ(ApplyEffectTemplateFile(plain, path.c_str()), 1);
  ASSERT_EQ(transitions.size(), 1u);
  EXPECT_EQ(transitions[0].first, plain);
  EXPECT_EQ(transitions[0].second, path.string());
  EXPECT_EQ(TextOfTitle(plain), "Plain");
  ShellServiceSlot().Exchange(savedShell);
}

TEST_F(TitleTemplateFileTest, DamagedTemplatesPutNothingIntoTheMovie) {
  auto with = [](auto change) {
    HandTemplate t;
    change(t);
    return t;
  };
  const HandTemplate cases[] = {
      with([](HandTemplate& t) { t.name = "no template header first", t.kind = "SVIP"; }),
      with([](HandTemplate& t) { t.name = "a later version", t.version = 2; }),
      with([](HandTemplate& t) { t.name = "an empty span", t.end = 0; }),
      with([](HandTemplate& t) { t.name = "fewer objects than declared", t.declared = 2; }),
      with([](HandTemplate& t) { t.name = "no objects", t.declared = 0, t.objects.clear(); }),
      with([](HandTemplate& t) { t.name = "a combined count for one object", t.combined = 1; }),
      with([](HandTemplate& t) {
        t.name = "several objects without their count", t.combined = -1, t.objects.resize(2);
      }),
      with([](HandTemplate& t) { t.name = "a media reference", t.objects[0].mediaIndex = 0; }),
      with([](HandTemplate& t) { t.name = "the object before its place", t.objects[0].placeFirst = false; }),
      with([](HandTemplate& t) { t.name = "a negative track", t.objects[0].track = -1; }),
      with([](HandTemplate& t) { t.name = "a motion word out of range", t.objects[0].motion = 0x100; }),
      with([](HandTemplate& t) { t.name = "a title record too long", t.objects[0].titleSize = kTitleRecord + 1; }),
      with([](HandTemplate& t) {
        t.name = "a text without a title record", t.objects[0].title = false, t.objects[0].textWithoutTitle = true;
      }),
      with([](HandTemplate& t) { t.name = "an object outside the span", t.objects[0].end = 5 * kRate; }),
      with([](HandTemplate& t) { t.name = "cut short", t.cutBy = 40; }),
  };
  AnswerEditor(IDOK);
  ScriptedRequesters requesters;
  for (const HandTemplate& c : cases) {
    WriteBytes(folder_ / "damaged.tfx", TemplateBytes(c));
    TemplateFile file;
    EXPECT_FALSE(ReadTemplateFile((folder_ / "damaged.tfx").c_str(), &file)) << c.name;
    EXPECT_TRUE(file.objects.empty()) << c.name;
    const int32_t changes = movie_->pi_ChangeCount;
    EXPECT_EQ(InsertTitleFromTemplate(movie_, 0, "damaged.tfx", true, 0), nullptr) << c.name;
    EXPECT_EQ(ObjectCount(), 0) << c.name;
    EXPECT_EQ(movie_->pi_ChangeCount, changes) << c.name;
    EXPECT_EQ(FindProjektByFileName("damaged.tfx", PROJEKT_LIST_MEDIA), nullptr) << c.name;
    PlayListEntry* title = NewTitle(movie_, 0, kRate);
    SetText(title, "Mine");
    EXPECT_EQ(ApplyTemplateFileToObject(title, (folder_ / "damaged.tfx").c_str(), true), 0) << c.name;
    EXPECT_EQ(TextOfTitle(title), "Mine") << c.name;
    EXPECT_FALSE(GetTitleRecord(title)->tr_Flags & kTitleShadow) << c.name;
    DeleteObject(movie_, title);
  }
  EXPECT_EQ(edits_, 0);
  // The table's own template, undamaged, is read.
  WriteBytes(folder_ / "sound.tfx", TemplateBytes(HandTemplate{}));
  TemplateFile file;
  EXPECT_TRUE(ReadTemplateFile((folder_ / "sound.tfx").c_str(), &file));
  FreeTemplateFile(&file);
}

// A template of two titles onto a title: the title moves down a track
// where an object above would be in the way, takes the lower title's look
// and text, and the upper title comes above it in one group.
TEST_F(TitleTemplateFileTest, ACombinedTemplateMakesRoomAndPutsItsOtherTitleAbove) {
  HandTemplate t;
  t.objects = {HandObject{0, 0, 0, kRate, -1, "Top"}, HandObject{1, 0, 0, kRate, -1, "Bottom"}};
  const fs::path path = folder_ / "pair.tfx";
  WriteBytes(path, TemplateBytes(t));
  PlayListEntry* blocker = NewTitle(movie_, 0, 3 * kRate);  // track 0
  SetText(blocker, "In the way");
  PlayListEntry* title = AddVideo(Track(movie_, 1), 0, 2 * kRate, nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(title), 1);
  SetText(title, "Mine");
  EXPECT_EQ(ApplyEffectTemplateFile(title, path.c_str()), 1);
  ASSERT_EQ(Track(movie_, 2)->si_PlayListEntries, 1);
  EXPECT_EQ(FirstObject(Track(movie_, 2)), title);
  EXPECT_EQ(TextOfTitle(title), "Bottom");
  ASSERT_EQ(Track(movie_, 1)->si_PlayListEntries, 1);
  PlayListEntry* top = FirstObject(Track(movie_, 1));
  EXPECT_EQ(TextOfTitle(top), "Top");
  EXPECT_EQ(top->ple_StartZeit, title->ple_StartZeit);
  EXPECT_NE(title->ple_GroupId, 0);
  EXPECT_EQ(top->ple_GroupId, title->ple_GroupId);
  EXPECT_EQ(Track(movie_, 0)->si_PlayListEntries, 1);
}

// A title's length changed through the adjuster: a title of a template of
// one title only gets its new length; one of a combined template goes back
// to the track its file belongs on, takes the file's effects again and
// keeps its own text and look.
TEST_F(TitleTemplateFileTest, TheLengthAdjusterKeepsTheRecordOfACombinedTemplatesTitle) {
  struct Case {
    const char* name;
    std::vector<HandObject> objects;
  };
  const Case cases[] = {
      {"single.tfx", {HandObject{0, 0, 0, kRate, -1, "Alone"}}},
      {"pair.tfx", {HandObject{0, 0, 0, kRate, -1, "Top"}, HandObject{1, 0, 0, kRate, -1, "Bottom"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandTemplate t;
    t.objects = c.objects;
    const fs::path path = folder_ / c.name;
    WriteBytes(path, TemplateBytes(t));
    const bool combined = c.objects.size() > 1;
    const int32_t wanted = GetTargetTrackForFile(movie_, path.c_str());
    // The lower title lies a track away from its file's track.
    const int32_t first = combined ? (wanted == 0 ? 1 : wanted - 2 < 0 ? 0 : wanted - 2) : 0;
    PlayListEntry* title =
        ReadTemplateIntoMovie(path.c_str(), movie_, Track(movie_, first), 10 * kRate * (combined ? 1 : 0), 0);
    ASSERT_NE(title, nullptr);
    const double filePosition = GetTitlePosX(title);
    SetText(title, "Mine");
    TitleObjectRecord* own = GetTitleRecord(title);
    own->tr_ShadowColor = RGB(1, 2, 3);
    own->tr_Flags |= kTitle3D;
    SetTitlePosX(title, 0.3f);
    const std::string record = WriteTitleChunk(*own);
    TitleLengthAdjuster adjuster;
    adjuster.Prepare(movie_, title);
    adjuster.Apply(kRate);  // as long as it is: nothing happens
    EXPECT_EQ(WriteTitleChunk(*GetTitleRecord(title)), record);
    adjuster.Apply(3 * kRate);
    EXPECT_EQ(title->ple_EndZeit - title->ple_StartZeit, 3 * kRate);
    EXPECT_EQ(TextOfTitle(title), "Mine");
    EXPECT_EQ(GetTitleRecord(title)->tr_ShadowColor, RGB(1, 2, 3));
    EXPECT_TRUE(GetTitleRecord(title)->tr_Flags & kTitle3D);
    if (combined) {
      EXPECT_EQ(GetTrackIndexOfObject(movie_, title), wanted);
      EXPECT_DOUBLE_EQ(GetTitlePosX(title), filePosition);  // the file's effects again
    } else {
      EXPECT_NEAR(GetTitlePosX(title), 0.3, 1e-4);
    }
  }
}

// A ticker description makes a title of the ticker template at the
// object's start, with the description's text and shadow; a second one for
// the same object and one without a Comment make none.
TEST_F(TitleTemplateFileTest, ATickerDescriptionMakesOneTitleOverItsObject) {
  fs::copy_file(jxtest::Fixture("../../data/Titles/title.tfx"), folder_ / "ticker1.tfx");
  PlayListEntry* clip = AddVideo(Track(movie_, 0), 2 * kRate, 6 * kRate, nullptr, VMF_STAMP, MEDIA_KIND_VIDEO);
  const fs::path ini = folder_ / "ticker.ini", empty = folder_ / "empty.ini";
  std::ofstream(ini) << "[Description]\nComment=Good morning\nFont=DejaVu Sans\nColor=ff\nShadowOffsetHOR=3\n";
  std::ofstream(empty) << "[Description]\nFont=DejaVu Sans\n";
  const int32_t before = ObjectCount();
  EXPECT_EQ(CreateTickerTitle(clip, empty.c_str(), 0), 0);
  EXPECT_EQ(ObjectCount(), before);
  ASSERT_EQ(CreateTickerTitle(clip, ini.c_str(), 0x100), 1);
  EXPECT_EQ(edits_, 0);  // no editor for a text the description gives
  ASSERT_EQ(ObjectCount(), before + 1);
  PlayListEntry* title = FindObjectUnderVisualObject(clip, Track(movie_, 0), SF_TITLE, 0);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->ple_StartZeit, clip->ple_StartZeit);
  EXPECT_EQ(TextOfTitle(title), "Good morning");
  EXPECT_EQ(title->ple_TitleScrollFlags, 0);  // short: a centred still title
  const TitleObjectRecord* r = GetTitleRecord(title);
  EXPECT_EQ(r->tr_Flags & (kTitleShadow | kTitleUserText), kTitleShadow | kTitleUserText);
  EXPECT_EQ(r->tr_ShadowOffsetX, 3);
  EXPECT_TRUE(title->ple_Flags & 0x100);
  EXPECT_EQ(CreateTickerTitle(clip, ini.c_str(), 0), 0);  // a title lies under it now
  EXPECT_EQ(ObjectCount(), before + 1);
}

// A duplicated title has a title media project of its own, named and timed
// as the first one's: the picture size a title's render gives its project
// is then its own. A title made without a file is named after its movie;
// a project of another kind is not duplicated as a title's.
TEST_F(TitleTemplateFileTest, ADuplicatedTitleMediaProjectIsOneOfItsOwn) {
  HandTemplate t;
  const fs::path path = folder_ / "one.tfx";
  WriteBytes(path, TemplateBytes(t));
  PlayListEntry* title = ReadTemplateIntoMovie(path.c_str(), movie_, Track(movie_, 1), 0, 0);
  ASSERT_NE(title, nullptr);
  ProjektInfo* own = title->ple_SourceProjekt;
  ProjektInfo* other = DuplicateTTLProject(own);
  ASSERT_NE(other, nullptr);
  projekts_.push_back(other);
  EXPECT_NE(other, own);
  EXPECT_STREQ(other->pi_FileName, own->pi_FileName);
  EXPECT_STREQ(other->pi_DirName, own->pi_DirName);
  EXPECT_EQ(other->pi_Periods, own->pi_Periods);
  EXPECT_EQ(FirstTrack(other)->si_Length, FirstTrack(own)->si_Length);
  EXPECT_TRUE(FirstTrack(other)->si_Kind & SF_TITLE);
  EXPECT_EQ(other->pi_ChangeCount, 0);

  ProjektInfo* named = CreateTitleMediaProject(nullptr, movie_);
  ASSERT_NE(named, nullptr);
  projekts_.push_back(named);
  EXPECT_STREQ(named->pi_FileName, movie_->pi_FileName[0] ? movie_->pi_FileName : "Title");
  EXPECT_EQ(named->pi_Periods, kRate);
  EXPECT_TRUE(FirstTrack(named)->si_Kind & SF_TITLE);
  EXPECT_EQ(DuplicateTTLProject(movie_), nullptr);
}

// A template put into a movie brings its picture as well as its title, in
// one group: the picture is named beside the template and opens from there.
TEST_F(TitleTemplateFileTest, ATemplatePutIntoAMovieBringsThePictureBesideIt) {
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(QColor(20, 60, 220));
  ASSERT_TRUE(image.save(QString::fromStdString((folder_ / "frame.bmp").string()), "BMP"));
  ProjektInfo* maker = NewMovie(2);
  maker->pi_Periods = kRate;
  PlayListEntry* picture = AddFileToArrangement((folder_ / "frame.bmp").c_str(), nullptr, 0, 0, maker, 0, true, 0,
                                                ADD_QUIET_LOAD | ADD_NO_ADAPT, -1);
  ASSERT_NE(picture, nullptr);
  projekts_.push_back(picture->ple_SourceProjekt);
  PlayListEntry* caption = AddVideo(Track(maker, 1), 0, kRate, nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(caption), 1);
  const fs::path path = folder_ / "framed.cfx";
  ASSERT_TRUE(WriteObjectsAsTemplate(maker, {picture, caption}, path.c_str(), true));

  ASSERT_NE(ReadTemplateIntoMovie(path.c_str(), movie_, Track(movie_, 1), 2 * kRate, 0), nullptr);
  PlayListEntry* put = FirstObject(Track(movie_, 1));
  PlayListEntry* title = FirstObject(Track(movie_, 2));
  ASSERT_NE(put, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(ObjectKind(put) & SF_PICTURE);
  EXPECT_EQ(put->ple_SourceProjekt, picture->ple_SourceProjekt) << "the file's media project, shared";
  EXPECT_EQ(put->ple_StartZeit, 2 * kRate);
  EXPECT_EQ(put->ple_EndZeit - put->ple_StartZeit, picture->ple_EndZeit - picture->ple_StartZeit);
  EXPECT_TRUE(ObjectKind(title) & SF_TITLE);
  EXPECT_NE(put->ple_GroupId, 0);
  EXPECT_EQ(put->ple_GroupId, title->ple_GroupId);

  // Without the picture beside it the template brings its title alone.
  const fs::path elsewhere = jxtest::ScratchDir("template-alone");
  fs::copy_file(path, elsewhere / "framed.cfx");
  ASSERT_NE(ReadTemplateIntoMovie((elsewhere / "framed.cfx").c_str(), movie_, Track(movie_, 1), 10 * kRate, 0),
            nullptr);
  EXPECT_EQ(Track(movie_, 1)->si_PlayListEntries, 1);
  EXPECT_EQ(Track(movie_, 2)->si_PlayListEntries, 2);
}

// The program folder's default title ("title.tfx", which a new title and
// the title editor's command start from) is what the writer makes of a
// default title: white words with a shadow, centred, five seconds long, on
// the ground a title object has in the arranger.
// JX_UPDATE_DATA=1 writes it into data/ again.
TEST_F(TitleTemplateFileTest, TheProgramsDefaultTitleIsWhatTheWriterMakesOfADefaultTitle) {
  PlayListEntry* title = NewTitle(movie_, 0, GetDefaultTitleLength(movie_));
  title->ple_Color = kTitleGround;
  SetText(title, "Title", 960, RGB(255, 255, 255));
  std::memset(title->ple_Name, 0, sizeof title->ple_Name);
  std::snprintf(title->ple_Name, sizeof title->ple_Name, "Title");
  std::memset(title->ple_SourceFileName, 0, sizeof title->ple_SourceFileName);
  title->ple_ObjectId = 0;
  title->ple_Flags = PLE_LOOPED;
  title->ple_VideoMixFlags |= kTitleBlackBackground;
  TitleObjectRecord* record = GetTitleRecord(title);
  record->tr_Flags |= kTitleShadow;
  record->tr_ShadowColor = 0;
  record->tr_ShadowOffsetX = record->tr_ShadowOffsetY = 2;
  const fs::path made = folder_ / "title.tfx";
  ASSERT_TRUE(WriteObjectsAsTemplate(movie_, {title}, made.c_str(), false));
  const fs::path shipped = jxtest::Fixture("../../data/Titles/title.tfx");
  if (std::getenv("JX_UPDATE_DATA")) {
    fs::create_directories(shipped.parent_path());
    fs::copy_file(made, shipped, fs::copy_options::overwrite_existing);
  }
  EXPECT_EQ(jxtest::CompareFiles(made, shipped), "");
  TemplateFile file;
  ASSERT_TRUE(ReadTemplateFile(shipped.c_str(), &file));
  EXPECT_EQ(file.subject, "Title");
  EXPECT_EQ(file.end - file.start, 5 * kRate);
  FreeTemplateFile(&file);
}

// The title editor's command on a clip of a movie whose title folder holds
// the program's default title: a new title at the clip's start, through
// the editor, on the track the template asks for.
TEST_F(TitleTemplateFileTest, TheEditorCommandOnAClipPutsTheDefaultTitleAtItsStart) {
  fs::copy_file(jxtest::Fixture("../../data/Titles/title.tfx"), folder_ / "title.tfx");
  static PlayListEntry* current = nullptr;
  const ShellServices savedShell = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& s) { s.getCurrentObject = [] { return current; }; });
  current = AddVideo(Track(movie_, 0), 2 * kRate, 12 * kRate, nullptr, VMF_STAMP);
  std::string text;
  AnswerEditor(IDOK, [&](CVideoTitle& editor) {
    char buffer[64] = {};
    ::GetWindowText(editor.m_RichEdit.GetSafeHwnd(), buffer, sizeof buffer);
    text = buffer;
  });
  EXPECT_TRUE(CanRunTitleCommand(33289, movie_));
  EXPECT_TRUE(RunTitleCommand(33289, movie_, 0));
  ShellServiceSlot().Update([&](ShellServices& s) { s = savedShell; });
  EXPECT_EQ(edits_, 1);
  EXPECT_EQ(text, "Title");
  PlayListEntry* title = nullptr;
  for (int i = 0; i < movie_->pi_SampleInfos; ++i)
    for (PlayListEntry* o : ObjectsOf(Track(movie_, i)))
      if (ObjectKind(o) & SF_TITLE) title = o;
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->ple_StartZeit, 2 * kRate);
  EXPECT_EQ(title->ple_EndZeit - title->ple_StartZeit, 5 * kRate);
}

// The default title put into a movie by the editor's command draws on the
// timeline as a title object: its ground in the title colour, its name band
// of that ground lightened, and the template's file name written on the band.
TEST_F(TitleTemplateFileTest, TheDefaultTitleDrawsOnTheTimelineOnTheTitleGroundUnderItsNameBand) {
  fs::copy_file(jxtest::Fixture("../../data/Titles/title.tfx"), folder_ / "title.tfx");
  static PlayListEntry* current = nullptr;
  const ShellServices savedShell = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& s) { s.getCurrentObject = [] { return current; }; });
  current = AddVideo(Track(movie_, 0), 0, 12 * kRate, nullptr, VMF_STAMP);
  AnswerEditor(IDOK);
  ASSERT_TRUE(RunTitleCommand(33289, movie_, 0));
  ShellServiceSlot().Update([&](ShellServices& s) { s = savedShell; });
  SampleInfo* track = nullptr;
  PlayListEntry* title = nullptr;
  for (SampleInfo* each : TracksOf(movie_))
    for (PlayListEntry* o : ObjectsOf(each))
      if (ObjectKind(o) & SF_TITLE) track = each, title = o;
  ASSERT_NE(title, nullptr);
  title->ple_Flags &= ~PLE_SELECTED;  // drawn as the timeline shows it once another object is chosen
  // The title's track, 60 pixels high, showing the title's span over 200 pixels.
  constexpr int kW = 200, kH = 60;
  SampleInfoView& view = track->si_View[0];
  view = SampleInfoView{};
  view.siv_Width = kW;
  view.siv_Height = kH;
  view.siv_StartSample = title->ple_StartZeit - 1;
  view.siv_EndSample = title->ple_TempEndZeit + 1;
  view.siv_TopValue = 32767;
  view.siv_BottomValue = -32768;
  movie_->pi_DrawMode = 0;
  const uint32_t savedFlags = ProgramSettings.DrawModes[0].flags;
  ProgramSettings.DrawModes[0].flags = 0x15;  // content, the file's name, the object's ground
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kW, kH);
  HDC memory = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  const RECT all{0, 0, kW, kH};
  ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  DrawObject(nullptr, &view, memory, &all, movie_, track, title, 0, 0);
  ProgramSettings.DrawModes[0].flags = savedFlags;
  std::vector<COLORREF> ground, band;
  for (int x = 20; x < kW - 40; ++x) {
    ground.push_back(::GetPixel(memory, x, kH / 3));
    for (int y = kH - kTitleBandHeight + 1; y < kH - 1; ++y) band.push_back(::GetPixel(memory, x, y));
  }
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(bitmap);
  ::ReleaseDC(nullptr, screen);
  const COLORREF lightened = BlendColors(kTitleGround, RGB(255, 255, 255), 40);
  EXPECT_EQ(std::count(ground.begin(), ground.end(), kTitleGround), static_cast<long>(ground.size()))
      << "the ground is " << std::hex << ground.front();
  EXPECT_GT(std::count(band.begin(), band.end(), lightened), static_cast<long>(band.size()) / 2);
  EXPECT_GT(std::count_if(band.begin(), band.end(), [&](COLORREF c) { return c != lightened; }), 10)
      << "the name written on the band";
}

// The current title saved as a title template and that template loaded onto
// another title, which takes its look as one undo step; without a title the
// commands say that one has to be selected.
TEST_F(TitleTemplateFileTest, TheCurrentTitleSavesItsTemplateAndAnotherTitleLoadsIt) {
  static PlayListEntry* current = nullptr;
  const ShellServices savedShell = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& s) { s.getCurrentObject = [] { return current; }; });
  PlayListEntry* shadowed = NewTitle(movie_, 0, 5 * kRate);
  SetText(shadowed, "Shadowed");
  GetTitleRecord(shadowed)->tr_Flags |= kTitleShadow;
  GetTitleRecord(shadowed)->tr_ShadowOffsetX = 7;
  PlayListEntry* plain = NewTitle(movie_, 6 * kRate, 9 * kRate);
  SetText(plain, "Plain");
  current = shadowed;
  EXPECT_TRUE(CanRunTitleCommand(33371, movie_));
  const fs::path target = folder_ / "shadowed.tfx";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  EXPECT_TRUE(RunTitleCommand(33371, movie_, 0));
  ASSERT_TRUE(fs::exists(target));

  current = plain;
  const int32_t changes = movie_->pi_ChangeCount;
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  EXPECT_TRUE(RunTitleCommand(33381, movie_, 0));
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_FALSE(JxFileDialogLog()[0].save);
  EXPECT_TRUE(GetTitleRecord(plain)->tr_Flags & kTitleShadow);
  EXPECT_EQ(GetTitleRecord(plain)->tr_ShadowOffsetX, 7);
  EXPECT_GT(movie_->pi_ChangeCount, changes);

  current = AddVideo(Track(movie_, 1), 0, 4 * kRate, nullptr, VMF_STAMP);
  EXPECT_FALSE(CanRunTitleCommand(33371, movie_));
  JxClearFileDialogLog();
  for (unsigned int id : {33380u, 33381u}) {
    ScriptedRequesters requesters;
    EXPECT_FALSE(RunTitleCommand(id, movie_, 0));
    ASSERT_EQ(requesters.Shown().size(), 1u) << id;
    EXPECT_EQ(requesters.Shown()[0].text.rfind("No title object has been selected.", 0), 0u) << id;
  }
  EXPECT_TRUE(JxFileDialogLog().empty());
  ShellServiceSlot().Update([&](ShellServices& s) { s = savedShell; });
}

// In a storyboard a template chosen in the editor's browser takes the title
// to the track the template asks for.
TEST_F(TitleTemplateFileTest, InAStoryboardATemplateTakesTheTitleToItsTrack) {
  WriteBytes(folder_ / "plain.tfx", TemplateBytes(HandTemplate{}));
  const ViewServices savedViews = ViewServiceSlot().Get();
  ViewServiceSlot().Update([](ViewServices& v) {
    v.viewModeFlags = [](int32_t mode) -> uint64_t { return mode == 2 ? DRAWMODE_STORYBOARD : 0; };
  });
  movie_->pi_DrawMode = 2;
  PlayListEntry* title = NewTitle(movie_, 0, 2 * kRate);
  SetText(title, "Mine");
  const int32_t wanted = GetTargetTrackForFile(movie_, (folder_ / "plain.tfx").c_str());
  int32_t track = -1;
  SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
    EXPECT_TRUE(editor.ApplyTemplate((folder_ / "plain.tfx").string()));
    track = GetTrackIndexOfObject(movie_, editor.m_pCurrent);
    Click(&editor, IDCANCEL);
  });
  PlayListEntry* object = title;
  OpenTitleEditor(&object, movie_);
  movie_->pi_DrawMode = 0;
  ViewServiceSlot().Update([&](ViewServices& v) { v = savedViews; });
  EXPECT_NE(wanted, 0);
  EXPECT_EQ(track, wanted);
}

}  // namespace

namespace {

// Video effect presets (".ifx"): the current video's effects saved into the
// video effect folder, pinned at their offsets, loaded onto another video
// and dropped onto a picture; a title or a sound takes nothing it should not.
class VideoEffectPresetTest : public TitleTemplateFileTest {
 protected:
  void SetUp() override {
    TitleTemplateFileTest::SetUp();
    std::memcpy(savedIfx_, ProgramSettings.IFXDirectory, sizeof savedIfx_);
    ifx_ = jxtest::HomeDir() / "VideoEffects";
    fs::create_directories(ifx_);
    std::snprintf(ProgramSettings.IFXDirectory, sizeof ProgramSettings.IFXDirectory, "%s/", ifx_.c_str());
  }
  void TearDown() override {
    std::memcpy(ProgramSettings.IFXDirectory, savedIfx_, sizeof savedIfx_);
    TitleTemplateFileTest::TearDown();
  }
  // Contrast 15 and sharpen 26 on, a picture setting, black keying.
  static void GiveEffects(PlayListEntry* o) {
    o->ple_GraphicFlags3.Set(15);
    o->ple_GraphicFlags3.Set(26);
    o->ple_EffectValues[15] = 1234;
    o->ple_EffectValues[26] = -777;
    o->ple_PictureSettings[2] = 55;
    o->ple_VideoMixFlags = GRAPHIC_BLACK_KEYING;
  }
  static void ExpectEffects(const PlayListEntry* o, const char* what) {
    EXPECT_TRUE(o->ple_GraphicFlags3.Test(15)) << what;
    EXPECT_TRUE(o->ple_GraphicFlags3.Test(26)) << what;
    EXPECT_EQ(o->ple_EffectValues[15], 1234) << what;
    EXPECT_EQ(o->ple_EffectValues[26], -777) << what;
    EXPECT_EQ(o->ple_PictureSettings[2], 55) << what;
    EXPECT_EQ(o->ple_VideoMixFlags, static_cast<uint32_t>(GRAPHIC_BLACK_KEYING)) << what;
  }
  fs::path ifx_;
  char savedIfx_[sizeof ProgramSettings.IFXDirectory] = {};
};

TEST_F(VideoEffectPresetTest, SavedEffectsSitAtTheirOffsetsAndLoadOntoAnotherVideo) {
  PlayListEntry* source = AddVideo(Track(movie_, 0), kRate, 3 * kRate, nullptr, VMF_STAMP);
  std::snprintf(source->ple_Name, sizeof source->ple_Name, "Beach");
  GiveEffects(source);
  const fs::path target = ifx_ / "beach";  // the dialog's name without its extension
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  ASSERT_TRUE(SaveObjectVideoEffects(movie_, source));
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  const fs::path written = ifx_ / "beach.ifx";
  ASSERT_TRUE(fs::exists(written));

  const std::vector<uint8_t> b = ReadBytes(written);
  // No "ISBJ": the object's record begins right after its list headers.
  const size_t record = 88;
  ASSERT_EQ(b.size(), record + kObjectRecord);
  EXPECT_EQ(Id(b, 0), "RIFF");
  EXPECT_EQ(U32(b, 4), b.size() - 8);
  EXPECT_EQ(Id(b, 8), "ZYLO");
  EXPECT_EQ(Id(b, 12), "SIFX");
  EXPECT_EQ(U32(b, 16), 20u);
  EXPECT_EQ(U32(b, 20), 1u);                                // version
  EXPECT_EQ(U32(b, 24), static_cast<uint32_t>(kRate));       // the object's span
  EXPECT_EQ(U32(b, 28), static_cast<uint32_t>(3 * kRate));
  EXPECT_EQ(U32(b, 36), 1u);                                 // one object
  EXPECT_EQ(Id(b, 40), "LIST");
  EXPECT_EQ(Id(b, 48), "tobj");
  EXPECT_EQ(Id(b, 52), "tobh");
  EXPECT_EQ(Id(b, 68), "LIST");
  EXPECT_EQ(Id(b, 76), "plen");
  EXPECT_EQ(Id(b, 80), "plhd");
  EXPECT_EQ(U32(b, record), 0xFFFFFFFFu);  // no media
  EXPECT_EQ(U32(b, record + kMixFlags), static_cast<uint32_t>(GRAPHIC_BLACK_KEYING));
  EXPECT_EQ(U32(b, record + kGraphicFlags3), (1u << 15) | (1u << 26));
  EXPECT_EQ(U32(b, record + kEffectValues + 4 * 15), 1234u);
  EXPECT_EQ(static_cast<int32_t>(U32(b, record + kEffectValues + 4 * 26)), -777);
  EXPECT_EQ(U32(b, record + kPictureSettings + 4 * 2), 55u);

  PlayListEntry* other = AddVideo(Track(movie_, 1), 5 * kRate, 6 * kRate, nullptr, VMF_STAMP);
  const int32_t start = other->ple_StartZeit, end = other->ple_EndZeit;
  const int32_t changes = movie_->pi_ChangeCount;
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {written.string()}, 0}});
  ASSERT_TRUE(LoadObjectVideoEffects(movie_, other));
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_FALSE(JxFileDialogLog()[0].save);
  ExpectEffects(other, "loaded");
  // Only its effects: the object keeps its place.
  EXPECT_EQ(other->ple_StartZeit, start);
  EXPECT_EQ(other->ple_EndZeit, end);
  EXPECT_GT(movie_->pi_ChangeCount, changes);

  // Cancelled, the dialog loads nothing.
  PlayListEntry* third = AddVideo(Track(movie_, 2), 0, kRate, nullptr, VMF_STAMP);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  EXPECT_FALSE(LoadObjectVideoEffects(movie_, third));
  EXPECT_FALSE(third->ple_GraphicFlags3.Test(15));
}

TEST_F(VideoEffectPresetTest, APresetDroppedOntoAPictureGivesItTheEffectsAndOntoNothingSaysWhereItGoes) {
  PlayListEntry* source = AddVideo(Track(movie_, 0), 0, kRate, nullptr, VMF_STAMP);
  GiveEffects(source);
  const fs::path preset = ifx_ / "look.ifx";
  ASSERT_TRUE(WriteVideoEffectPreset(movie_, source, preset.c_str()));
  PlayListEntry* picture = AddVideo(Track(movie_, 1), 2 * kRate, 4 * kRate, nullptr, VMF_STAMP, MEDIA_KIND_PICTURE);
  const int32_t changes = movie_->pi_ChangeCount;
  ScriptedRequesters requesters;
  EXPECT_EQ(AddFileToArrangement(preset.c_str(), preset.c_str(), 1, 3 * kRate, movie_, 0, true, 0, 0, -1), nullptr);
  ExpectEffects(picture, "dropped");
  EXPECT_GT(movie_->pi_ChangeCount, changes);
  EXPECT_TRUE(requesters.Shown().empty());
  // Where no picture lies the user is told what the preset is for.
  EXPECT_EQ(AddFileToArrangement(preset.c_str(), preset.c_str(), 2, 3 * kRate, movie_, 0, true, 0, 0, -1), nullptr);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text.rfind("Drop a video effect onto a video, bitmap or title object.", 0), 0u)
      << requesters.Shown()[0].text;
  EXPECT_EQ(ObjectCount(), 2);
}

TEST_F(VideoEffectPresetTest, SavingWithoutAVideoOrPictureSaysSoAndAsksForNoFile) {
  PlayListEntry* title = NewTitle(movie_, 0, kRate);
  for (PlayListEntry* object : {static_cast<PlayListEntry*>(nullptr), title}) {
    ScriptedRequesters requesters;
    EXPECT_FALSE(SaveObjectVideoEffects(movie_, object));
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_EQ(requesters.Shown()[0].text, "Select the video or picture object whose video effects are to be saved.");
  }
  EXPECT_TRUE(JxFileDialogLog().empty());
}

TEST_F(VideoEffectPresetTest, DamagedOrForeignPresetsLeaveTheObjectAsItWas) {
  auto with = [](auto change) {
    HandTemplate t;
    t.kind = "SIFX";
    t.objects[0].title = false;
    t.objects[0].name = "Look";
    change(t);
    return t;
  };
  const HandTemplate cases[] = {
      with([](HandTemplate& t) { t.name = "an effect template", t.kind = "SCFX"; }),
      with([](HandTemplate& t) { t.name = "a title template", t.kind = "STFX"; }),
      with([](HandTemplate& t) { t.name = "two objects", t.objects.resize(2); }),
      with([](HandTemplate& t) { t.name = "a later version", t.version = 2; }),
      with([](HandTemplate& t) { t.name = "a media reference", t.objects[0].mediaIndex = 0; }),
      with([](HandTemplate& t) { t.name = "cut short", t.cutBy = 40; }),
  };
  PlayListEntry* video = AddVideo(Track(movie_, 0), 0, kRate, nullptr, VMF_STAMP);
  video->ple_EffectValues[15] = 42;
  const int32_t changes = movie_->pi_ChangeCount;
  for (const HandTemplate& c : cases) {
    const fs::path path = ifx_ / "damaged.ifx";
    WriteBytes(path, TemplateBytes(c));
    EXPECT_FALSE(LoadVideoEffectPreset(path.c_str(), video)) << c.name;
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {path.string()}, 0}});
    EXPECT_FALSE(LoadObjectVideoEffects(movie_, video)) << c.name;
    EXPECT_EQ(video->ple_EffectValues[15], 42) << c.name;
    EXPECT_EQ(video->ple_EffectValues[6], 0) << c.name;
  }
  EXPECT_EQ(movie_->pi_ChangeCount, changes);
  // The table's own preset, undamaged, loads.
  const fs::path sound = ifx_ / "sound.ifx";
  WriteBytes(sound, TemplateBytes(with([](HandTemplate&) {})));
  EXPECT_TRUE(LoadVideoEffectPreset(sound.c_str(), video));
  EXPECT_EQ(video->ple_EffectValues[6], 9000);
}


// A movie with a title saved and opened again: the title keeps its record,
// text and motion in the movie file, in chunks of its object list at their
// offsets, opens with them when the template it came from is gone and
// renders as before.
class TitleMovieFileTest : public TitleTemplateFileTest {};

TEST_F(TitleMovieFileTest, AMovieSavedWithATitleOpensWithItsTitleWhenTheTemplateIsGone) {
  fs::copy_file(jxtest::Fixture("../../data/Titles/title.tfx"), folder_ / "title.tfx");
  AnswerEditor(IDOK);
  PlayListEntry* title = InsertTitleFromTemplate(movie_, kRate, "title.tfx", true, 1);
  ASSERT_NE(title, nullptr);
  SetText(title, "Holiday", 480, RGB(255, 255, 255));  // on the template's black
  title->ple_TitleScrollFlags = kTitleMovesVertically;
  GetTitleRecord(title)->tr_Flags |= kTitle3D;
  const std::string record = WriteTitleChunk(*GetTitleRecord(title));
  const std::string text(GetTitleRecord(title)->tr_Text, GetTitleRecord(title)->tr_TextLength);
  ASSERT_NE(text.find("Holiday"), std::string::npos);

  const fs::path folder = jxtest::ScratchDir("titlemovie");
  InstallProjectFileServices();
  std::snprintf(movie_->pi_DirName, kProjektPathSize, "%s/", folder.c_str());
  std::snprintf(movie_->pi_FileName, kProjektPathSize, "holiday.LRF");
  ASSERT_TRUE(SaveVirtualProject(movie_, kSaveMovieProjectReferences));
  const fs::path path = folder / "holiday.LRF";

  // The record, its text and the motion lie in the object's list, read here
  // from the documented offsets: the record's size word, its pointer word 0.
  const std::vector<uint8_t> bytes = ReadBytes(path);
  // A chunk id with its size word (the media file's name holds "titl" too).
  const auto find = [&](const char* id, uint32_t size) {
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), id, id + 4)) != bytes.end(); ++at) {
      const auto offset = static_cast<size_t>(at - bytes.begin());
      if (offset + 8 <= bytes.size() && U32(bytes, offset + 4) == size) return offset;
    }
    return std::string::npos;
  };
  const size_t titl = find("titl", kTitleRecord), ttxt = find("ttxt", static_cast<uint32_t>(text.size()));
  const size_t tmot = find("tmot", 4);
  ASSERT_NE(titl, std::string::npos);
  ASSERT_NE(ttxt, std::string::npos);
  ASSERT_NE(tmot, std::string::npos);
  // Inside the list "plen" of the object that comes last before them.
  const std::string plenId = "plen";
  const auto plen = static_cast<size_t>(
      std::find_end(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(titl), plenId.begin(), plenId.end()) -
      bytes.begin());
  ASSERT_LT(plen, titl);
  ASSERT_GE(plen, 8u);
  EXPECT_EQ(Id(bytes, plen - 8), "LIST");
  EXPECT_GE(plen - 4 + 4 + U32(bytes, plen - 4), tmot + 12);
  EXPECT_EQ(U32(bytes, titl + 4), kTitleRecord);
  EXPECT_EQ(U32(bytes, titl + 8), kTitleRecord);  // tr_Size
  EXPECT_EQ(U32(bytes, titl + 8 + 4), 0u);        // the text pointer
  EXPECT_EQ(U32(bytes, titl + 8 + 8), text.size());
  EXPECT_TRUE(U32(bytes, titl + 8 + kTitleFlags) & kTitle3D);
  EXPECT_EQ(ttxt, titl + 8 + kTitleRecord);
  EXPECT_EQ(U32(bytes, ttxt + 4), text.size());
  EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(ttxt + 8),
                        bytes.begin() + static_cast<std::ptrdiff_t>(ttxt + 8 + text.size())),
            text);
  EXPECT_EQ(U32(bytes, tmot + 4), 4u);
  EXPECT_EQ(U32(bytes, tmot + 8), kTitleMovesVertically);

  fs::remove(folder_ / "title.tfx");
  ProjektInfo* again = LoadProjectFile(path.c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, nullptr);
  ASSERT_NE(again, nullptr);
  projekts_.push_back(again);
  PlayListEntry* loaded = nullptr;
  for (SampleInfo* track : TracksOf(again))
    for (PlayListEntry* o : ObjectsOf(track)) {
      if (o->ple_SourceProjekt) projekts_.push_back(o->ple_SourceProjekt);
      if (GetTitleRecord(o)) loaded = o;
    }
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(ObjectKind(loaded) & SF_TITLE);
  EXPECT_NE(loaded->ple_SourceProjekt, title->ple_SourceProjekt);
  EXPECT_EQ(loaded->ple_StartZeit, title->ple_StartZeit);
  EXPECT_EQ(loaded->ple_TitleScrollFlags, kTitleMovesVertically);
  EXPECT_EQ(WriteTitleChunk(*GetTitleRecord(loaded)), record);
  EXPECT_EQ(TextOfTitle(loaded), "Holiday");
  // The loaded title renders as the one saved: the same size, and each pixel
  // the same coverage and colour. Tolerance: 2 levels of coverage, and 2
  // levels of colour times coverage (a pixel the antialiasing barely covers
  // may come out a level apart, which the premultiplication's removal
  // enlarges in its colour).
  struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> colour;
    std::vector<int> alpha;
  };
  auto render = [](PlayListEntry* object) {
    Picture p;
    IJXVideoFrame* frame = TitleHQRender(object, {720, 576}, 4.0 / 3, nullptr);
    if (!frame) return p;
    BITMAPINFOHEADER* c = frame->GetColorLpbi();
    const BYTE* cb = frame->GetColorBits();
    const BYTE* ab = frame->GetAlphaBits();
    p.width = c->biWidth;
    p.height = c->biHeight;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const BYTE* q = cb + LpbiStride(p.width, 24) * static_cast<size_t>(y) + 3 * x;
        p.colour.push_back(RGB(q[2], q[1], q[0]));
        p.alpha.push_back(ab[LpbiStride(p.width, 8) * static_cast<size_t>(y) + x]);
      }
    frame->Release();
    return p;
  };
  const Picture saved = render(title), opened = render(loaded);
  ASSERT_FALSE(opened.alpha.empty());
  EXPECT_GT(std::count(opened.alpha.begin(), opened.alpha.end(), 255), 100);
  ASSERT_EQ(saved.width, opened.width);
  ASSERT_EQ(saved.height, opened.height);
  int apart = 0;
  for (size_t i = 0; i < saved.alpha.size(); ++i) {
    const int a = saved.alpha[i], b = opened.alpha[i];
    bool same = std::abs(a - b) <= 2;
    for (int shift : {0, 8, 16}) {
      const int ca = (saved.colour[i] >> shift) & 0xFF, cb = (opened.colour[i] >> shift) & 0xFF;
      same = same && std::abs(ca * a - cb * b) <= 2 * 255;
    }
    apart += !same;
  }
  EXPECT_EQ(apart, 0);
  if (ProjektInfo* placeholder = FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA))
    projekts_.push_back(placeholder);
}

}  // namespace
