// The object bar's title line: typing makes a title over the object half a
// second after the last key, in the style of the nearest title without a
// group before the object; clearing the line deletes it as late; and the
// neighbour buttons and the length edit by the object's kind.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "EasyFxFixture.h"
#include "core/settings/ProgramSettings.h"
#include "model/insert/InsertServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "titles/dialogs/TitleEditorDialog.h"
#include "titles/ttl/TitleRecord.h"
#include "core/system/Requesters.h"
#include "model/objects/EffectTable.h"
#include "titles/easyfx/EasyFxFunContent.h"
#include "titles/easyfx/EasyFxOptimize.h"
#include "titles/easyfx/EasyFxTemplates.h"
#include "titles/ttl/TitleTemplates.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "project/load/ProjectFiles.h"
#include "project/load/TemplateFiles.h"
#include "outside/jpeg/JpegCodec.h"
#include "model/objects/ObjectEditServices.h"
#include "model/objects/StaticEffects.h"
#include "video/pictures/PictureProjects.h"
#include "platform/win/Folders.h"

#include <QImage>

namespace fs = std::filesystem;

namespace {

class EasyFxTitleLineTest : public EasyFxTest {
 protected:
  void SetUp() override {
    EasyFxTest::SetUp();
    std::memcpy(savedFolder_, ProgramSettings.TitleDirectory, sizeof savedFolder_);
    const fs::path folder = jxtest::HomeDir() / "Titles";
    fs::create_directories(folder);
    std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/", folder.c_str());
    jxtest::WriteFileText(folder / "title.tfx", "template");
    self_ = this;
    savedInsert_ = GetInsertServices();
    InsertServices insert = savedInsert_;
    // The project files' part: a template becomes a new title read from it.
    insert.applyTitleTemplateToObject = [](PlayListEntry*, const char*) { return 2; };
    insert.readObjectFileIntoProjekt = [](const char*, ProjektInfo*, SampleInfo* track, int32_t position,
                                          int32_t) -> PlayListEntry* {
      PlayListEntry* title =
          self_->AddVideo(track, position, position + self_->Samples(2.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
      CreateTitleRecord(title);
      SetText(title, "Template");
      ++self_->made_;
      return title;
    };
    SetInsertServices(insert);
  }
  void TearDown() override {
    SetInsertServices(savedInsert_);
    std::memcpy(ProgramSettings.TitleDirectory, savedFolder_, sizeof savedFolder_);
    EasyFxTest::TearDown();
  }
  // New titles as the program's standard title file gives them: a text of
  // the template's, not the user's.
  void UseStandardTitle() {
    InsertServices insert = GetInsertServices();
    insert.readObjectFileIntoProjekt = [](const char*, ProjektInfo*, SampleInfo* track, int32_t position,
                                          int32_t) -> PlayListEntry* {
      PlayListEntry* title =
          self_->AddVideo(track, position, position + self_->Samples(2.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
      CreateTitleRecord(title);
      SetText(title, "Title");
      GetTitleRecord(title)->tr_Flags &= ~kTitleUserText;
      ++self_->made_;
      return title;
    };
    SetInsertServices(insert);
  }
  // Titles go to the first empty track after the pictures; the model title
  // lies on the third.
  int32_t Tracks() const override { return 3; }
  static inline EasyFxTitleLineTest* self_ = nullptr;
  int made_ = 0;
  InsertServices savedInsert_;
  char savedFolder_[sizeof ProgramSettings.TitleDirectory] = {};
};

TEST_F(EasyFxTitleLineTest, TypingMakesOneTitleAfterTheLastKeyAndClearingDeletesIt) {
  // The object after an earlier clip with a title over it.
  PlayListEntry* object = AddVideo(Track(movie_, 0), Samples(3.0), Samples(6.0), media_);
  PlayListEntry* styleTitle = AddVideo(Track(movie_, 2), 0, Samples(2.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(styleTitle), 1);
  SetText(styleTitle, "Model", 480, 0x0000FF);
  // The model was made from a template that turns the contrast up.
  ProjektInfo* maker = NewMovie(1);
  PlayListEntry* bright = AddVideo(Track(maker, 0), 0, Samples(1.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(bright), 1);
  SetEffectSliderValue(bright, RFX_CONTRAST, 70);
  const std::string model = (jxtest::ScratchDir("easyfx-model") / "bright.tfx").string();
  ASSERT_TRUE(WriteObjectsAsTemplate(maker, {bright}, model.c_str(), false));
  SetObjectTemplatePath(styleTitle, model);
  SetCurrentObject(movie_, object, false);
  CEasyFxDialog* editor = Open(0);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->m_pObject, object);
  EXPECT_EQ(editor->GetTitleOverObject(), nullptr);

  HWND line = ::GetDlgItem(editor->m_hWnd, 4438);
  ::SetFocus(line);
  JxPumpMessages();
  for (const char* key : {"S", "u", "n"}) {
    JxTypeText(key);
    JxPumpMessages();
    Tick(4);  // 200 ms between the keys
    EXPECT_EQ(made_, 0);
  }
  Tick(6);  // 500 ms after the last key
  EXPECT_EQ(made_, 1);
  PlayListEntry* title = editor->GetTitleOverObject();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(std::string(editor->GetTitleText().GetString()), "Sun");
  EXPECT_EQ(GetStartMarkerPos(movie_), (title->ple_StartZeit + title->ple_EndZeit) / 2);
  EXPECT_EQ(editor->m_pStyleTitle, styleTitle);
  EXPECT_EQ(GetEffectSliderValue(title, RFX_CONTRAST), 70) << "the model's template";
  Tick(20);
  EXPECT_EQ(made_, 1) << "one title for the three keys";

  // Clearing the line deletes the title half a second later.
  ::SendMessage(line, EM_SETSEL, 0, -1);
  JxPressKey(VK_DELETE);
  JxPumpMessages();
  EXPECT_NE(editor->GetTitleOverObject(), nullptr);
  Tick(10);
  EXPECT_EQ(editor->GetTitleOverObject(), nullptr);
}

TEST_F(EasyFxTitleLineTest, TheBarStepsBetweenObjectsAndTakesLengthsOnlyForPictures) {
  PlayListEntry* picture = AddVideo(Track(movie_, 0), Samples(3.0), Samples(7.0), media_, VMF_STAMP, MEDIA_KIND_PICTURE);
  CEasyFxDialog* editor = Open(0);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(Enabled(editor, 4448));
  EXPECT_TRUE(Enabled(editor, 4449));
  EXPECT_FALSE(Enabled(editor, 4436)) << "no length for a video";
  Click(editor, 4449);
  EXPECT_EQ(editor->m_pObject, picture);
  EXPECT_FALSE(Enabled(editor, 4449)) << "no step past the track's last object";
  EXPECT_TRUE(Enabled(editor, 4436));
}

}  // namespace

// The decoration page lays fun content over the object: a fun title is a
// title over the object that takes the template with its companions as one
// group; a decoration is an effect template whose objects hang on the object.
namespace {

class EasyFxFunApplyTest : public EasyFxTitleLineTest {
 protected:
  void TearDown() override {
    KeepMedia();
    // The title media projects the templates made go with the test's own.
    for (ProjektInfo* media : made_media_)
      if (std::find(projekts_.begin(), projekts_.end(), media) == projekts_.end()) projekts_.push_back(media);
    EasyFxTitleLineTest::TearDown();
  }
  // Notes the media projects of the titles a template put into the movie.
  void KeepMedia(ProjektInfo* movie = nullptr) {
    for (SampleInfo* track : TracksOf(movie ? movie : movie_))
      for (PlayListEntry* o : ObjectsOf(track))
        if (o->ple_SourceProjekt && o->ple_SourceProjekt != media_) made_media_.insert(o->ple_SourceProjekt);
  }
  std::set<ProjektInfo*> made_media_;
  // The decorations' tab, then the program's gold frame on it; false when the
  // tab does not hold it.
  static bool LayGoldFrame(CEasyFxDialog* editor) {
    Click(editor, 4585);
    const std::vector<EasyFxFunContentItem>& tab = editor->m_fun.tabs.at(1);
    const auto gold =
        std::find_if(tab.begin(), tab.end(), [](const EasyFxFunContentItem& i) { return i.name == "Gold frame"; });
    if (gold == tab.end()) return false;
    Click(editor, static_cast<int>(4600 + (gold - tab.begin())));
    return true;
  }
  void SetUp() override {
    EasyFxTitleLineTest::SetUp();
    folder_ = jxtest::ScratchDir("easyfx-fun");
    ProjektInfo* maker = NewMovie(3);
    maker->pi_Periods = kRate;
    // The template's lowest title is the one over the object; its companion
    // lies above it.
    PlayListEntry* balloon = AddVideo(Track(maker, 1), 0, Samples(2.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
    PlayListEntry* place = AddVideo(Track(maker, 0), Samples(1.0), Samples(2.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
    std::snprintf(place->ple_Name, sizeof place->ple_Name, "POS frame");
    for (PlayListEntry* t : {balloon, place}) ASSERT_EQ(CreateTitleRecord(t), 1);
    ASSERT_TRUE(WriteObjectsAsTemplate(maker, {balloon, place}, FunTitle().c_str(), false));
    PlayListEntry* framed = AddVideo(Track(maker, 0), Samples(4.0), Samples(7.0), media_);
    SetEffectSliderValue(framed, RFX_CONTRAST, 70);
    PlayListEntry* star = AddVideo(Track(maker, 1), Samples(4.0), Samples(5.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
    ASSERT_EQ(CreateTitleRecord(star), 1);
    ASSERT_TRUE(WriteObjectsAsTemplate(maker, {framed, star}, Decoration().c_str(), true));
  }
  std::string FunTitle() const { return (folder_ / "party.tfx").string(); }
  std::string Decoration() const { return (folder_ / "star.cfx").string(); }
  CEasyFxDialog* OpenWith(const std::string& file) {
    CEasyFxDialog* editor = Open(4);
    if (!editor) return nullptr;
    EasyFxFunContentItem item;
    item.name = "Party";
    item.file = file;
    editor->m_fun.tabs = {{item}};
    editor->m_nFunTab = 0;
    editor->UpdateControls();
    return editor;
  }
  fs::path folder_;
};

TEST_F(EasyFxFunApplyTest, AFunTitleCoversTheObjectAsOneGroupAndResetTakesItOff) {
  CEasyFxDialog* editor = OpenWith(FunTitle());
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(Enabled(editor, 4588));
  Click(editor, 4600);
  EXPECT_EQ(made_, 1);
  const std::vector<PlayListEntry*> group = CollectFunTitleGroup(movie_, video_);
  ASSERT_EQ(group.size(), 2u);
  EXPECT_TRUE(HasFunTitle(movie_, video_));
  EXPECT_EQ(group[0]->ple_GroupId, group[1]->ple_GroupId);
  PlayListEntry* title = FirstObject(Track(movie_, 2));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->ple_StartZeit, video_->ple_StartZeit);
  EXPECT_EQ(title->ple_EndZeit, video_->ple_EndZeit) << "the title covers the object";
  // The play cursor goes to the middle of the group's place.
  PlayListEntry* place = FindFunTitlePosObject(group);
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(std::string(place->ple_Name), "POS frame");
  EXPECT_EQ(GetStartMarkerPos(movie_), place->ple_StartZeit + (place->ple_EndZeit - place->ple_StartZeit) / 2);
  EXPECT_TRUE(Enabled(editor, 4588));
  EXPECT_TRUE(Enabled(editor, 4612));
  EXPECT_TRUE(Checked(editor, 4600));
  EXPECT_EQ(GetFunContentFile(movie_, video_), FunTitle()) << "the file of the group's title";

  // The group's title as the title line's model (the title editor run on
  // it makes it so) is forgotten with the group.
  editor->m_pStyleTitle = title;
  KeepMedia();
  Click(editor, 4588);
  EXPECT_FALSE(HasFunTitle(movie_, video_));
  EXPECT_EQ(editor->GetTitleOverObject(), nullptr);
  EXPECT_EQ(editor->m_pStyleTitle, nullptr);
  EXPECT_FALSE(Enabled(editor, 4588));
}

TEST_F(EasyFxFunApplyTest, ATitleOnTheTitleTrackIsKeptWhenTheUserSaysSo) {
  PlayListEntry* own = AddVideo(Track(movie_, 2), 0, Samples(3.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(own), 1);
  CEasyFxDialog* editor = OpenWith(FunTitle());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->GetTitleOverObject(), own);
  KeepMedia();
  {
    ScriptedRequesters requesters;
    requesters.QueueAnswer(2);  // "Keep title"
    Click(editor, 4600);
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_NE(requesters.Shown()[0].text.find("already a title object"), std::string::npos);
  }
  EXPECT_EQ(made_, 0);
  EXPECT_EQ(editor->GetTitleOverObject(), own);
  // "Delete title" makes room for the fun title (a click of its own, not
  // the second of a double click, which would lay it again).
  Tick(20);
  ScriptedRequesters requesters;
  Click(editor, 4600);
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(requesters.Shown().size(), 1u);
  EXPECT_TRUE(HasFunTitle(movie_, video_));
  EXPECT_EQ(Track(movie_, 2)->si_PlayListEntries, 1) << "the fun title in the old title's place";
}

TEST_F(EasyFxFunApplyTest, ADecorationHangsOnTheObjectUntilReset) {
  CEasyFxDialog* editor = OpenWith(Decoration());
  ASSERT_NE(editor, nullptr);
  Click(editor, 4600);
  EXPECT_TRUE(HasDecoration(video_));
  EXPECT_EQ(GetDecorationFile(video_), Decoration());
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_CONTRAST), 70);
  const std::vector<PlayListEntry*> objects = CollectDecorationObjects(movie_, video_);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->ple_StartZeit, video_->ple_StartZeit);
  EXPECT_TRUE(Enabled(editor, 4588));
  double start = -1, end = -1;
  ASSERT_TRUE(GetDecorationRange(movie_, video_, &start, &end));
  EXPECT_DOUBLE_EQ(start, 0.0);
  EXPECT_DOUBLE_EQ(end, 1.0) << "the decoration covers the object";
  // The duration selector lays it over another part.
  ASSERT_TRUE(ChangeDecorationRange(movie_, video_, 0.25, 0.5));
  KeepMedia();
  const std::vector<PlayListEntry*> moved = CollectDecorationObjects(movie_, video_);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0]->ple_StartZeit, video_->ple_StartZeit + Samples(0.75));
  EXPECT_EQ(moved[0]->ple_EndZeit, video_->ple_StartZeit + Samples(1.5));
  // The play cursor comes back into the object at the decoration's middle.
  MarkerListEntry* cursor = FindCursorEntry(movie_, MARKER_START, nullptr);
  ASSERT_NE(cursor, nullptr);
  cursor->mle_StartSample = cursor->mle_SetPosition = Samples(10.0);
  editor->KeepCursorInObject();
  EXPECT_EQ(GetStartMarkerPos(movie_), moved[0]->ple_StartZeit + (moved[0]->ple_EndZeit - moved[0]->ple_StartZeit) / 2);

  KeepMedia();
  Click(editor, 4588);
  EXPECT_FALSE(HasDecoration(video_));

  // An object that runs into the next one is decorated up to where the next begins.
  PlayListEntry* next = AddVideo(Track(movie_, 0), Samples(2.5), Samples(6.0), media_);
  video_->ple_Flags |= PLE_OVERLAP_END;
  Tick(20);
  Click(editor, 4600);
  const std::vector<PlayListEntry*> laid = CollectDecorationObjects(movie_, video_);
  ASSERT_EQ(laid.size(), 1u);
  EXPECT_EQ(laid[0]->ple_EndZeit, next->ple_StartZeit);
  KeepMedia();
  Click(editor, 4588);
  EXPECT_FALSE(HasDecoration(video_));
  EXPECT_TRUE(CollectDecorationObjects(movie_, video_).empty());
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_CONTRAST), 50);
  EXPECT_FALSE(Enabled(editor, 4588));
}

// The title a decoration lays over the object brings the template's text.
// Laying it leaves the title line as it was (only a fun title sets the line);
// once the editor comes to the object again, the line shows that text.
TEST_F(EasyFxFunApplyTest, TheTitleLineShowsTheTextOfADecorationsTitle) {
  ProjektInfo* maker = NewMovie(2);
  maker->pi_Periods = kRate;
  PlayListEntry* framed = AddVideo(Track(maker, 0), 0, Samples(3.0), media_);
  PlayListEntry* star = AddVideo(Track(maker, 1), 0, Samples(1.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(star), 1);
  SetText(star, "Stars");
  const std::string file = (folder_ / "stars.cfx").string();
  ASSERT_TRUE(WriteObjectsAsTemplate(maker, {framed, star}, file.c_str(), true));
  PlayListEntry* next = AddVideo(Track(movie_, 0), Samples(3.0), Samples(6.0), media_);
  CEasyFxDialog* editor = OpenWith(file);
  ASSERT_NE(editor, nullptr);
  Click(editor, 4600);
  ASSERT_TRUE(HasDecoration(video_));
  KeepMedia();
  ASSERT_NE(editor->GetTitleOverObject(), nullptr);
  EXPECT_TRUE(Enabled(editor, 4440)) << "a title lies over the object";
  EXPECT_EQ(TextOf(editor, 4438), "");
  Click(editor, 4449);
  ASSERT_EQ(editor->m_pObject, next);
  Click(editor, 4448);
  ASSERT_EQ(editor->m_pObject, video_);
  EXPECT_EQ(TextOf(editor, 4438), "Stars");
}

// A decoration goes into the movie file with its object: opened again, the
// object still has it (its file, its objects, the effects from before it),
// so that Reset takes it off; a damaged record costs only the record.
TEST_F(EasyFxFunApplyTest, AMovieSavedWithADecorationOpensWithItAndResetTakesItOff) {
  const fs::path folder = jxtest::ScratchDir("easyfx-decorated");
  const fs::path photo = folder / "photo.bmp";
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(QColor(30, 90, 150));
  ASSERT_TRUE(image.save(QString::fromStdString(photo.string()), "BMP"));
  ProjektInfo* movie = NewMovie(3);
  movie->pi_Periods = kRate;
  PlayListEntry* picture =
      AddFileToArrangement(photo.c_str(), nullptr, 0, 0, movie, 0, true, 0, ADD_QUIET_LOAD | ADD_NO_ADAPT, -1);
  ASSERT_NE(picture, nullptr);
  ASSERT_GT(picture->ple_EndZeit, picture->ple_StartZeit);
  SetEffectSliderValue(picture, RFX_SATURATION, 60);
  const int32_t contrastBefore = picture->ple_EffectValues[RFX_CONTRAST];
  SetCursorEntry(movie, "START", MARKER_START, 0);
  SetCurrentObject(movie, picture, false);
  active_ = movie;
  CEasyFxDialog* editor = OpenWith(Decoration());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->m_pObject, picture);
  Click(editor, 4600);
  ASSERT_TRUE(HasDecoration(picture));
  ASSERT_EQ(CollectDecorationObjects(movie, picture).size(), 1u);
  KeepMedia(movie);
  easyfx::CloseEasyFxDialog();
  JxPumpMessages();

  InstallProjectFileServices();
  InstallEasyFxServices();
  std::snprintf(movie->pi_DirName, kProjektPathSize, "%s/", folder.c_str());
  std::snprintf(movie->pi_FileName, kProjektPathSize, "decorated.LRF");
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
  const fs::path path = folder / "decorated.LRF";

  // The records, read at their offsets: version, flags (a ".CFX" that is the
  // decoration), the file's name, then the effects from before it.
  std::vector<uint8_t> bytes = jxtest::ReadFileBytes(path);
  const auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                 static_cast<uint32_t>(bytes[at + 3]) << 24);
  };
  const std::string id = "otpl";
  const auto found = std::search(bytes.begin(), bytes.end(), id.begin(), id.end());
  ASSERT_NE(found, bytes.end());
  const size_t chunk = static_cast<size_t>(found - bytes.begin());
  const std::string file = Decoration();
  constexpr size_t kEffects = 4 * (4 + 4 + 3 + 3 + 1);  // the two flag sets, mix words, picture settings
  EXPECT_EQ(u32(chunk + 4), 4 + 4 + 4 + file.size() + kEffects + 4 * kEffectSlotCount);
  EXPECT_EQ(u32(chunk + 8), 1u);
  EXPECT_EQ(u32(chunk + 12), 1u | 4u);
  ASSERT_EQ(u32(chunk + 16), file.size());
  EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(chunk + 20),
                        bytes.begin() + static_cast<std::ptrdiff_t>(chunk + 20 + file.size())),
            file);
  const size_t values = chunk + 20 + file.size() + kEffects;
  EXPECT_EQ(static_cast<int32_t>(u32(values + 4 * RFX_CONTRAST)), contrastBefore);

  const auto open = [&](const fs::path& from) {
    ProjektInfo* again = LoadProjectFile(from.c_str(), kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, nullptr);
    if (!again) return static_cast<PlayListEntry*>(nullptr);
    projekts_.push_back(again);
    KeepMedia(again);
    return FirstObject(Track(again, 0));
  };
  PlayListEntry* loaded = open(path);
  ASSERT_NE(loaded, nullptr);
  ProjektInfo* again = projekts_.back();
  EXPECT_TRUE(HasDecoration(loaded));
  EXPECT_EQ(GetDecorationFile(loaded), file);
  ASSERT_EQ(CollectDecorationObjects(again, loaded).size(), 1u);
  EXPECT_EQ(GetEffectSliderValue(loaded, RFX_CONTRAST), 70);
  RemoveObjectCfxTemplate(again, loaded);
  EXPECT_FALSE(HasDecoration(loaded));
  EXPECT_TRUE(CollectDecorationObjects(again, loaded).empty());
  EXPECT_EQ(loaded->ple_EffectValues[RFX_CONTRAST], contrastBefore);
  EXPECT_EQ(GetEffectSliderValue(loaded, RFX_SATURATION), 60);

  // A name longer than its chunk: the object opens without the record.
  for (size_t i = 0; i < 4; ++i) bytes[chunk + 16 + i] = 0xFF;
  const fs::path damaged = folder / "damaged.LRF";
  jxtest::WriteFileBytes(damaged, bytes);
  PlayListEntry* plain = open(damaged);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(HasDecoration(plain));
  EXPECT_EQ(GetObjectCfxTemplateName(plain), "");
  EXPECT_EQ(GetEffectSliderValue(plain, RFX_CONTRAST), 70);
}

// A decoration brings its pictures as well as its titles: the template names
// a picture beside it by the picture's name, so the two can be copied
// anywhere together; Reset takes the picture off with the rest. A name that
// climbs out of the template's folder is not followed.
TEST_F(EasyFxFunApplyTest, ADecorationBringsThePictureBesideItsTemplate) {
  const fs::path made = jxtest::ScratchDir("easyfx-frame");
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  ASSERT_TRUE(image.save(QString::fromStdString((made / "frame.bmp").string()), "BMP"));
  ProjektInfo* maker = NewMovie(3);
  maker->pi_Periods = kRate;
  PlayListEntry* base = AddVideo(Track(maker, 0), 0, Samples(3.0), media_);
  SetEffectSliderValue(base, RFX_CONTRAST, 70);
  PlayListEntry* frame = AddFileToArrangement((made / "frame.bmp").c_str(), nullptr, 1, 0, maker, 0, true, 0,
                                              ADD_QUIET_LOAD | ADD_NO_ADAPT, -1);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(ObjectKind(frame) & SF_PICTURE);
  const std::string ownName = frame->ple_SourceFileName;
  PlayListEntry* star = AddVideo(Track(maker, 2), 0, Samples(1.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(star), 1);
  ASSERT_TRUE(WriteObjectsAsTemplate(maker, {base, frame, star}, (made / "framed.cfx").c_str(), true));
  KeepMedia(maker);
  EXPECT_EQ(frame->ple_SourceFileName, ownName) << "the movie's picture keeps its own name";
  {
    TemplateFile file;
    ASSERT_TRUE(ReadTemplateFile((made / "framed.cfx").c_str(), &file));
    ASSERT_EQ(file.objects.size(), 3u);
    EXPECT_STREQ(file.objects[1].object->ple_SourceFileName, "frame.bmp");
    // The same template naming its picture out of a sibling folder.
    std::snprintf(file.objects[1].object->ple_SourceFileName, kObjectPathSize, "../easyfx-frame/frame.bmp");
    const fs::path shipped = jxtest::ScratchDir("easyfx-shipped");
    ASSERT_TRUE(WriteTemplateFile((shipped / "climbing.cfx").c_str(), file));
    FreeTemplateFile(&file);
    fs::copy_file(made / "framed.cfx", shipped / "framed.cfx");
    fs::copy_file(made / "frame.bmp", shipped / "frame.bmp");
    folder_ = shipped;
  }

  CEasyFxDialog* editor = OpenWith((folder_ / "framed.cfx").string());
  ASSERT_NE(editor, nullptr);
  Click(editor, 4600);
  KeepMedia();
  ASSERT_TRUE(HasDecoration(video_));
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_CONTRAST), 70);
  const std::vector<PlayListEntry*> objects = CollectDecorationObjects(movie_, video_);
  ASSERT_EQ(objects.size(), 2u);
  PlayListEntry* picture = ObjectKind(objects[0]) & SF_PICTURE ? objects[0] : objects[1];
  ASSERT_TRUE(ObjectKind(picture) & SF_PICTURE);
  char media[kProjektPathSize] = {};
  GetMediaProjektPath(picture->ple_SourceProjekt, media, static_cast<int32_t>(sizeof media));
  EXPECT_EQ(fs::path(media), folder_ / "frame.bmp");
  EXPECT_EQ(FirstObject(Track(movie_, 1)), picture);
  EXPECT_EQ(picture->ple_StartZeit, video_->ple_StartZeit);
  EXPECT_EQ(picture->ple_EndZeit, video_->ple_EndZeit) << "the picture covers the object too";
  EXPECT_STREQ(picture->ple_SourceFileName, "");

  Click(editor, 4588);
  EXPECT_FALSE(HasDecoration(video_));
  EXPECT_EQ(FirstObject(Track(movie_, 1)), nullptr) << "the picture goes with Reset";

  editor->m_fun.tabs[0][0].file = (folder_ / "climbing.cfx").string();
  editor->UpdateControls();
  Tick(20);
  Click(editor, 4600);
  KeepMedia();
  ASSERT_TRUE(HasDecoration(video_));
  const std::vector<PlayListEntry*> titleOnly = CollectDecorationObjects(movie_, video_);
  ASSERT_EQ(titleOnly.size(), 1u);
  EXPECT_TRUE(ObjectKind(titleOnly[0]) & MEDIA_KIND_TITLE);
  EXPECT_EQ(FirstObject(Track(movie_, 1)), nullptr);
}

// Another part of the object for a decoration lays it there again: its
// objects get back what was made of them (here a picture's saturation and
// a title's place), found by name, and the object keeps what was made of it
// since, all in one undo step. A renamed object is reported; a template gone
// since leaves the decoration trimmed to the part.
TEST_F(EasyFxFunApplyTest, AnotherPartLaysTheDecorationAgainWithWhatWasMadeOfItsObjects) {
  const fs::path frame = folder_ / "frame.bmp";
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(QColor(40, 200, 40));
  ASSERT_TRUE(image.save(QString::fromStdString(frame.string()), "BMP"));
  ProjektInfo* maker = NewMovie(3);
  maker->pi_Periods = kRate;
  PlayListEntry* base = AddVideo(Track(maker, 0), 0, Samples(3.0), media_);
  PlayListEntry* picture =
      AddFileToArrangement(frame.c_str(), nullptr, 1, 0, maker, 0, true, 0, ADD_QUIET_LOAD | ADD_NO_ADAPT, -1);
  ASSERT_NE(picture, nullptr);
  std::snprintf(picture->ple_Name, sizeof picture->ple_Name, "frame");
  PlayListEntry* star = AddVideo(Track(maker, 2), 0, Samples(1.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  std::snprintf(star->ple_Name, sizeof star->ple_Name, "POS star");
  ASSERT_EQ(CreateTitleRecord(star), 1);
  const std::string file = (folder_ / "framed.cfx").string();
  ASSERT_TRUE(WriteObjectsAsTemplate(maker, {base, picture, star}, file.c_str(), true));
  KeepMedia(maker);

  CEasyFxDialog* editor = OpenWith(file);
  ASSERT_NE(editor, nullptr);
  Click(editor, 4600);
  KeepMedia();
  const auto named = [&](const char* name) -> PlayListEntry* {
    for (PlayListEntry* o : CollectDecorationObjects(movie_, video_))
      if (std::string(o->ple_Name) == name) return o;
    return nullptr;
  };
  ASSERT_NE(named("frame"), nullptr);
  ASSERT_NE(named("POS star"), nullptr);
  SetEffectSliderValue(named("frame"), RFX_SATURATION, 90);
  SetTitlePosX(named("POS star"), 0.25);
  SetEffectSliderValue(video_, RFX_BRIGHTNESS, 30);
  const double place = GetTitlePosX(named("POS star"));
  const COLORREF colour = named("frame")->ple_Color;
  named("frame")->ple_Color = colour ^ 0xFFFFFF;  // not carried over: tells a new object from the old
  const int32_t steps = movie_->pi_UndoProjekts;

  ASSERT_TRUE(ChangeDecorationRange(movie_, video_, 0.5, 1.0));
  KeepMedia();
  EXPECT_EQ(movie_->pi_UndoProjekts, steps + 1);
  PlayListEntry* again = named("frame");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ple_Color, colour) << "laid again, not trimmed";
  EXPECT_EQ(again->ple_StartZeit, video_->ple_StartZeit + Samples(1.5));
  EXPECT_EQ(again->ple_EndZeit, video_->ple_EndZeit);
  EXPECT_EQ(GetEffectSliderValue(again, RFX_SATURATION), 90);
  ASSERT_NE(named("POS star"), nullptr);
  EXPECT_DOUBLE_EQ(GetTitlePosX(named("POS star")), place);
  EXPECT_NEAR(place, 0.25, 1e-4);
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_BRIGHTNESS), 30) << "the object keeps what was made of it";
  EXPECT_EQ(GetDecorationFile(video_), file);

  std::snprintf(named("frame")->ple_Name, kObjectNameSize, "renamed");
  EXPECT_FALSE(ChangeDecorationRange(movie_, video_, 0.0, 0.5)) << "a name the template does not give";
  KeepMedia();
  EXPECT_EQ(CollectDecorationObjects(movie_, video_).size(), 2u);

  fs::remove(file);
  ASSERT_TRUE(ChangeDecorationRange(movie_, video_, 0.25, 0.5));
  for (PlayListEntry* o : CollectDecorationObjects(movie_, video_)) {
    EXPECT_EQ(o->ple_StartZeit, video_->ple_StartZeit + Samples(0.75));
    EXPECT_EQ(o->ple_EndZeit, video_->ple_StartZeit + Samples(1.5));
  }
  EXPECT_TRUE(HasDecoration(video_));
}

// The editor set to an object finds the content on it: the item of its file
// becomes the chosen one, with its tab and the page of twelve it is on; an
// object without content chooses nothing.
TEST_F(EasyFxFunApplyTest, TheEditorFindsTheObjectsDecorationOnItsTabAndPage) {
  CEasyFxDialog* editor = OpenWith(Decoration());
  ASSERT_NE(editor, nullptr);
  Click(editor, 4600);
  KeepMedia();
  ASSERT_TRUE(HasDecoration(video_));
  EasyFxFunContentItem item = editor->m_fun.tabs[0][0];
  item.name = "Star";
  item.minContentMs = 1200;
  EasyFxFunContentItem other;
  other.name = "Other";
  other.file = (folder_ / "other.cfx").string();
  std::vector<EasyFxFunContentItem> second(13, other);
  second.push_back(item);
  editor->m_fun.tabs = {{other}, second};
  PlayListEntry* plain = AddVideo(Track(movie_, 0), Samples(3.0), Samples(6.0), media_);
  editor->SetTarget(movie_, plain);
  EXPECT_EQ(editor->m_currentFun.file, "");
  EXPECT_EQ(editor->m_currentFun.name, "");
  editor->SetTarget(movie_, video_);
  EXPECT_EQ(editor->m_nFunTab, 1);
  EXPECT_EQ(editor->m_nFunScroll, 12);
  EXPECT_EQ(editor->m_currentFun.name, "Star");
  EXPECT_EQ(editor->m_currentFun.minContentMs, 1200);
  EXPECT_FALSE(Checked(editor, 4600));
  EXPECT_TRUE(Checked(editor, 4601));
}

}  // namespace

// The program's own fun titles, as its skin names their folder: the first tab
// takes the folder's name and each title its own and its picture, and a
// title's button lays its two lines over the object.
TEST_F(EasyFxFunApplyTest, TheProgramsFunTitlesFillTheFirstTabAndCoverTheObject) {
  UseStandardTitle();
  CEasyFxDialog* editor = Open(4);
  ASSERT_NE(editor, nullptr);
  const std::string folder = JxProgramDir() + "/Content/Fun titles";
  ASSERT_FALSE(editor->m_fun.tabs.empty());
  EXPECT_EQ(TextOf(editor, 4584), "Fun titles");
  const std::vector<EasyFxFunContentItem>& tab = editor->m_fun.tabs[0];
  ASSERT_EQ(tab.size(), 5u);
  const std::set<std::string> names{"Happy birthday", "Holidays", "Just married", "Welcome", "The end"};
  size_t birthday = tab.size();
  for (size_t k = 0; k < tab.size(); ++k) {
    EXPECT_TRUE(names.count(tab[k].name)) << tab[k].name;
    if (tab[k].name == "Happy birthday") birthday = k;
    // Each shows its picture, the size of a button's.
    const std::string thumb = GetFunContentThumb(editor->m_fun, 0, tab[k]);
    std::ifstream in(thumb, std::ios::binary);
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CJpegDecoder decoder;
    int width = 0, height = 0;
    EXPECT_TRUE(!bytes.empty() && decoder.ReadSize(bytes.data(), bytes.size(), &width, &height)) << thumb;
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 60);
  }
  ASSERT_LT(birthday, tab.size());
  EXPECT_EQ(tab[birthday].file, folder + "/birthday.tfx");

  int editors = 0;
  SetTitleEditorOpenedHook([&editors](CVideoTitle& opened) {
    ++editors;
    opened.EndDialog(IDCANCEL);
  });
  Click(editor, static_cast<int>(4600 + birthday));
  SetTitleEditorOpenedHook(nullptr);
  KeepMedia();
  EXPECT_EQ(editors, 0) << "the fun title comes with its text; no title editor asks for one";
  EXPECT_TRUE(HasFunTitle(movie_, video_));
  EXPECT_EQ(GetFunContentFile(movie_, video_), folder + "/birthday.tfx");
  // Its two lines lie over the object as one group: the main line takes the
  // template's text, font, colour, outline and shadow (nobody typed its
  // text), the second line comes with its own text half a second in.
  const std::vector<PlayListEntry*> group = CollectFunTitleGroup(movie_, video_);
  ASSERT_EQ(group.size(), 2u);
  std::map<std::string, PlayListEntry*> byText;
  for (PlayListEntry* title : group) {
    TitleTextInfo info;
    ASSERT_EQ(GetTitleTextInfo(title, &info), 1);
    byText[info.text.substr(0, info.text.find_last_not_of("\r\n") + 1)] = title;
    EXPECT_EQ(title->ple_EndZeit, video_->ple_EndZeit);
  }
  ASSERT_EQ(byText.size(), 2u);
  ASSERT_TRUE(byText.count("Happy Birthday!") && byText.count("All the best"));
  PlayListEntry* main = byText["Happy Birthday!"];
  EXPECT_EQ(main->ple_StartZeit, video_->ple_StartZeit);
  EXPECT_EQ(byText["All the best"]->ple_StartZeit, video_->ple_StartZeit + Samples(0.5));
  // Each line has the template's look, the main line its outline and shadow.
  const auto expectTemplateLook = [&](PlayListEntry* title, const char* when) {
    TitleTextInfo info;
    ASSERT_EQ(GetTitleTextInfo(title, &info), 1);
    EXPECT_EQ(info.faceName, "Liberation Sans") << when;
    EXPECT_EQ(info.textColour, RGB(255, 204, 40)) << when;
    const TitleObjectRecord* look = GetTitleRecord(title);
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->tr_Flags & kTitleOutline) << when;
    EXPECT_EQ(look->tr_OutlineColor, RGB(150, 20, 40)) << when;
    EXPECT_TRUE(look->tr_Flags & kTitleShadow) << when;
  };
  PlayListEntry* second = byText["All the best"];
  expectTemplateLook(main, "laid");
  expectTemplateLook(second, "laid");
  EXPECT_TRUE(Checked(editor, static_cast<int>(4600 + birthday)));
  EXPECT_EQ(made_, 1) << "one standard title";
  // The title line shows the first line over the object, the one above the
  // main line; typing there gives it the user's text in the template's look.
  HWND line = ::GetDlgItem(editor->m_hWnd, 4438);
  EXPECT_EQ(TextOf(editor, 4438), "All the best");
  ::SetFocus(line);
  ::SendMessage(line, EM_SETSEL, 0, -1);
  JxTypeText("Anna");
  JxPumpMessages();
  Tick(11);
  const auto textOf = [](PlayListEntry* title) {
    TitleTextInfo info;
    GetTitleTextInfo(title, &info);
    return info.text.substr(0, info.text.find_last_not_of("\r\n") + 1);
  };
  EXPECT_EQ(textOf(second), "Anna");
  EXPECT_EQ(textOf(main), "Happy Birthday!");
  expectTemplateLook(second, "typed");
  EXPECT_EQ(made_, 1);
}

// The program's own decorations on the second tab: each lays its picture
// beside its template over the object, its black keyed out, and Reset takes
// it off again.
TEST_F(EasyFxFunApplyTest, TheProgramsDecorationsFillTheSecondTabAndLayTheirPicture) {
  CEasyFxDialog* editor = Open(4);
  ASSERT_NE(editor, nullptr);
  const std::string folder = JxProgramDir() + "/Content/Decorations";
  ASSERT_GE(editor->m_fun.tabs.size(), 2u);
  EXPECT_EQ(TextOf(editor, 4585), "Decorations");
  Click(editor, 4585);
  ASSERT_EQ(editor->m_nFunTab, 1);
  const std::vector<EasyFxFunContentItem>& tab = editor->m_fun.tabs[1];
  ASSERT_EQ(tab.size(), 3u);
  size_t gold = tab.size();
  for (size_t k = 0; k < tab.size(); ++k) {
    EXPECT_TRUE(tab[k].name == "Gold frame" || tab[k].name == "Film strip" || tab[k].name == "Stars") << tab[k].name;
    if (tab[k].name == "Gold frame") gold = k;
    EXPECT_TRUE(fs::exists(GetFunContentThumb(editor->m_fun, 1, tab[k]))) << tab[k].name;
  }
  ASSERT_LT(gold, tab.size());

  Click(editor, static_cast<int>(4600 + gold));
  KeepMedia();
  ASSERT_TRUE(HasDecoration(video_));
  EXPECT_EQ(GetFunContentFile(movie_, video_), folder + "/gold-frame.cfx");
  const std::vector<PlayListEntry*> objects = CollectDecorationObjects(movie_, video_);
  ASSERT_EQ(objects.size(), 1u);
  PlayListEntry* picture = objects[0];
  EXPECT_TRUE(ObjectKind(picture) & SF_PICTURE);
  char media[kProjektPathSize] = {};
  GetMediaProjektPath(picture->ple_SourceProjekt, media, static_cast<int32_t>(sizeof media));
  EXPECT_EQ(std::string(media), folder + "/gold-frame.png");
  EXPECT_TRUE(picture->ple_VideoMixFlags & VMF_BLACK_BOX);
  EXPECT_EQ(picture->ple_StartZeit, video_->ple_StartZeit);
  EXPECT_EQ(picture->ple_EndZeit, video_->ple_EndZeit);
  EXPECT_TRUE(Checked(editor, static_cast<int>(4600 + gold)));

  Click(editor, 4588);  // "Reset"
  EXPECT_FALSE(HasDecoration(video_));
  EXPECT_TRUE(CollectDecorationObjects(movie_, video_).empty());
}

// Pictures read their files as the program reads them while it lives; the
// object edits are given back afterwards.
struct ProgramPictures {
  ProgramPictures() { InstallPictureServices(); }
  ~ProgramPictures() {
    ObjectEditServiceSlot().Update([this](ObjectEditServices& edits) { edits = saved; });
  }
  ObjectEditServices saved = ObjectEditServiceSlot().Get();
};

// What the movie shows with the gold frame laid over the object: its picture
// file, read as the program reads pictures, draws a golden border round the
// object's own picture, whose middle comes through where the frame is black;
// Reset gives back the object's picture alone.
TEST_F(EasyFxFunApplyTest, TheGoldFrameDrawsItsBorderRoundTheObjectsPicture) {
  const ProgramPictures pictures;
  sources_[media_] = FlatSource{200, 40, 20, 64, 48};  // the object's picture: blue, unlike the gold
  CEasyFxDialog* editor = Open(4);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(LayGoldFrame(editor));
  KeepMedia();
  ASSERT_TRUE(HasDecoration(video_));
  // The frame lies on the track above the object; the span it shows is the
  // one the arranger's views set.
  for (PlayListEntry* o : CollectDecorationObjects(movie_, video_)) {
    EXPECT_EQ(GetTrackOfObject(movie_, o), Track(movie_, 1)) << o->ple_Name;
    o->ple_TempEndZeit = o->ple_EndZeit;
  }
  const auto isGold = [](const std::vector<int>& p) { return p[0] < 90 && p[1] > 100 && p[2] > 140 && p[2] > p[1]; };
  const std::vector<int> blue{200, 40, 20};
  BITMAPINFOHEADER* frame = Render(movie_, Samples(1.0));
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->biWidth, 64);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {0, 24}, {63, 24}, {32, 0}, {32, 47}, {63, 47}})
    EXPECT_TRUE(isGold(Pixel(frame, x, y))) << "border at " << x << "," << y << ": "
                                            << ::testing::PrintToString(Pixel(frame, x, y));
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{32, 24}, {8, 8}, {55, 40}})
    EXPECT_EQ(Pixel(frame, x, y), blue) << "the object's picture at " << x << "," << y;

  Click(editor, 4588);  // "Reset"
  frame = Render(movie_, Samples(1.0));
  ASSERT_NE(frame, nullptr);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {0, 24}, {32, 24}})
    EXPECT_EQ(Pixel(frame, x, y), blue) << "without the frame at " << x << "," << y;
}

// How far each channel of a pixel went from `base` towards white, 0 to 1: the
// least of the three.
static double Lightened(const std::vector<int>& pixel, const std::vector<int>& base) {
  double least = 1.0;
  for (size_t c = 0; c < 3; ++c) least = std::min(least, (pixel[c] - base[c]) / (255.0 - base[c]));
  return least;
}

// "Lighten edges", the program's own one-click template: a white picture laid
// over the object on the track above through its own alpha leaves the
// middle of the object's picture as it was and lightens it towards the edges,
// the corners most; Reset takes the picture off again.
TEST_F(EasyFxFunApplyTest, LightenEdgesLightensTheObjectsPictureTowardsItsEdges) {
  const ProgramPictures programPictures;
  sources_[media_] = FlatSource{200, 40, 20, 64, 48};
  // A longer object behind it, which "Apply to all" gives the light as well.
  PlayListEntry* longer = AddVideo(Track(movie_, 0), video_->ple_EndZeit, video_->ple_EndZeit + Samples(8.0), media_);
  CEasyFxDialog* editor = Open(3);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(Enabled(editor, 4480));
  Click(editor, 4480);
  KeepMedia();
  EXPECT_EQ(GetObjectCfxTemplateName(video_), JxProgramDir() + "/Bitmaps/easyfx/oneclick/lighten-edges.cfx");
  EXPECT_TRUE(Checked(editor, 4480));
  int32_t pictures = 0;
  for (PlayListEntry* o : ObjectsOf(Track(movie_, 1))) {
    ++pictures;
    EXPECT_TRUE(ObjectKind(o) & SF_PICTURE);
    EXPECT_TRUE(o->ple_VideoMixFlags & VMF_OWN_ALPHA);
    EXPECT_EQ(o->ple_AttachmentId, video_->ple_AttachmentId);
    EXPECT_EQ(o->ple_StartZeit, video_->ple_StartZeit);
    EXPECT_EQ(o->ple_EndZeit, video_->ple_EndZeit);
    o->ple_TempEndZeit = o->ple_EndZeit;
  }
  ASSERT_EQ(pictures, 1) << "the picture lies on the track above the object";
  {
    ScriptedRequesters requesters;
    Click(editor, 4469);  // "Apply to all"
    ASSERT_EQ(requesters.Shown().size(), 1u);
  }
  KeepMedia();
  EXPECT_EQ(GetObjectCfxTemplateName(longer), GetObjectCfxTemplateName(video_));
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (PlayListEntry* o : ObjectsOf(Track(movie_, 1))) {
    spans.emplace_back(o->ple_StartZeit, o->ple_EndZeit);
    o->ple_TempEndZeit = o->ple_EndZeit;
  }
  EXPECT_EQ(spans, (std::vector<std::pair<int32_t, int32_t>>{{video_->ple_StartZeit, video_->ple_EndZeit},
                                                             {longer->ple_StartZeit, longer->ple_EndZeit}}))
      << "each light lies over its own object, whatever its length";

  const std::vector<int> blue{200, 40, 20};
  const auto lightened = [&](const std::vector<int>& p) { return Lightened(p, blue); };
  BITMAPINFOHEADER* frame = Render(movie_, Samples(1.0));
  ASSERT_NE(frame, nullptr);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{32, 24}, {28, 21}, {36, 27}})
    EXPECT_EQ(Pixel(frame, x, y), blue) << "the middle at " << x << "," << y;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {63, 0}, {0, 47}, {63, 47}})
    EXPECT_GT(lightened(Pixel(frame, x, y)), 0.5) << "corner " << x << "," << y << ": "
                                                   << ::testing::PrintToString(Pixel(frame, x, y));
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 24}, {63, 24}, {32, 0}, {32, 47}}) {
    const double edge = lightened(Pixel(frame, x, y));
    EXPECT_GT(edge, 0.25) << "edge " << x << "," << y;
    EXPECT_LT(edge, lightened(Pixel(frame, 0, 0))) << "edge " << x << "," << y << " against the corner";
  }
  // Towards the edge the picture grows lighter step by step.
  EXPECT_LT(lightened(Pixel(frame, 16, 24)), lightened(Pixel(frame, 8, 24)));
  EXPECT_LT(lightened(Pixel(frame, 8, 24)), lightened(Pixel(frame, 0, 24)));

  Click(editor, 4470);  // "Reset"
  EXPECT_EQ(GetObjectCfxTemplateName(video_), "");
  ASSERT_NE(FirstObject(Track(movie_, 1)), nullptr);
  EXPECT_EQ(FirstObject(Track(movie_, 1))->ple_StartZeit, longer->ple_StartZeit) << "only the object's own light goes";
  frame = Render(movie_, Samples(1.0));
  ASSERT_NE(frame, nullptr);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {0, 24}, {32, 24}})
    EXPECT_EQ(Pixel(frame, x, y), blue) << "without the light at " << x << "," << y;
}

// A 16:9 movie of 64 x 36 whose object's picture is flat blue; pictures read
// their files as the program reads them.
class EasyFxWideMovieTest : public EasyFxFunApplyTest {
 protected:
  void SetUp() override {
    EasyFxFunApplyTest::SetUp();
    pictures_.emplace();
    sources_[media_] = FlatSource{200, 40, 20, 64, 36};  // blue_
    movie_->pi_Res[0] = 64;
    movie_->pi_Res[1] = 36;
    movie_->pi_AspectRatio = 16.0 / 9.0;
  }
  void TearDown() override {
    pictures_.reset();
    EasyFxFunApplyTest::TearDown();
  }
  BITMAPINFOHEADER* RenderWide() { return Render(movie_, Samples(1.0), SIZE{64, 36}); }
  std::optional<ProgramPictures> pictures_;
  const std::vector<int> blue_{200, 40, 20};
};

// In a movie of other proportions than the light's picture the picture is
// stretched to the movie's, so that the light reaches every edge of the frame
// instead of leaving bands of the object untouched beside it.
TEST_F(EasyFxWideMovieTest, TheLightReachesEveryEdge) {
  CEasyFxDialog* editor = Open(3);
  ASSERT_NE(editor, nullptr);
  Click(editor, 4480);
  KeepMedia();
  PlayListEntry* light = FirstObject(Track(movie_, 1));
  ASSERT_NE(light, nullptr);
  light->ple_TempEndZeit = light->ple_EndZeit;
  EXPECT_TRUE(SFXIsActive(light, RFX_WIDTH));
  BITMAPINFOHEADER* frame = RenderWide();
  ASSERT_NE(frame, nullptr);
  const std::vector<int>& blue = blue_;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 18}, {63, 18}, {2, 18}, {61, 18}})
    EXPECT_GT(Lightened(Pixel(frame, x, y), blue), 0.25) << "the side at " << x << "," << y;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {63, 0}, {0, 35}, {63, 35}})
    EXPECT_GT(Lightened(Pixel(frame, x, y), blue), 0.5) << "corner " << x << "," << y;
  EXPECT_EQ(Pixel(frame, 32, 18), blue) << "the middle";
  // The top and bottom are lightened as in a movie of the picture's own proportions.
  EXPECT_GT(Lightened(Pixel(frame, 32, 0), blue), 0.25);
  EXPECT_GT(Lightened(Pixel(frame, 32, 35), blue), 0.25);
}

// A decoration's picture fills a wide movie's frame as well: the gold frame's
// border lies at the frame's edges, not an eighth of the width inside them.
TEST_F(EasyFxWideMovieTest, TheGoldFrameLiesAtTheFramesEdges) {
  CEasyFxDialog* editor = Open(4);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(LayGoldFrame(editor));
  KeepMedia();
  for (PlayListEntry* o : CollectDecorationObjects(movie_, video_)) o->ple_TempEndZeit = o->ple_EndZeit;
  BITMAPINFOHEADER* frame = RenderWide();
  ASSERT_NE(frame, nullptr);
  const std::vector<int>& blue = blue_;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 18}, {63, 18}, {32, 0}, {32, 35}, {0, 0}})
    EXPECT_NE(Pixel(frame, x, y), blue) << "the border at " << x << "," << y;
  // Stretched, the keyed black may leave a level of difference.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{32, 18}, {6, 18}, {57, 18}})
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(Pixel(frame, x, y)[c], blue[c], 2) << "the object's picture at " << x << "," << y;
}
