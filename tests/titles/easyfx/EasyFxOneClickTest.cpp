// The optimisation page's one-click buttons and "Auto": a button loads its
// effect template into the object as one undo step and shows itself checked;
// a template whose extra objects would lie over others is taken back whole
// with a message; "Reset" takes the template off with the objects it brought;
// "Apply to all" carries the template along; "Auto" sets gamma and contrast
// from the picture at the play cursor.
#include <algorithm>
#include <filesystem>
#include <set>

#include "EasyFxFixture.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/services/VideoEffectServices.h"
#include "arranger/draw/ObjectDrawing.h"
#include "core/events/ProjectChanged.h"
#include "formats/video/VideoFrameConverter.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/PictureSettingsServices.h"
#include "support/ScopedServiceSet.h"
#include "video/engine/EngineServices.h"
#include "video/media/MediaFrameServices.h"
#include "core/system/Requesters.h"
#include "model/objects/EffectTable.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "titles/easyfx/EasyFxOptimize.h"
#include "titles/easyfx/EasyFxTemplates.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleTemplates.h"
#include "titles/ttl/VideoEffectPresets.h"
#include "videofx/kernels/ColorTables.h"
#include "video/engine/FrameSources.h"
#include "video/bitmaps/VideoFrame.h"
#include "core/memory/TypedMemory.h"
#include "platform/win/Folders.h"
#include "model/objects/StaticEffects.h"

namespace fs = std::filesystem;

namespace {

class EasyFxOneClickTest : public EasyFxTest {
 protected:
  void TearDown() override {
    KeepMedia();
    // The title media projects the templates made go with the test's own.
    for (ProjektInfo* media : made_media_)
      if (std::find(projekts_.begin(), projekts_.end(), media) == projekts_.end()) projekts_.push_back(media);
    EasyFxTest::TearDown();
  }
  // Notes the media projects of the titles a template put into the movie.
  void KeepMedia() {
    for (SampleInfo* track : TracksOf(movie_))
      for (PlayListEntry* o : ObjectsOf(track))
        if (o->ple_SourceProjekt && o->ple_SourceProjekt != media_) made_media_.insert(o->ple_SourceProjekt);
  }
  std::set<ProjektInfo*> made_media_;
  void SetUp() override {
    EasyFxTest::SetUp();
    folder_ = jxtest::ScratchDir("easyfx-oneclick");
    // The templates are made from objects of a movie of their own.
    ProjektInfo* maker = NewMovie(2);
    maker->pi_Periods = kRate;
    PlayListEntry* vivid = AddVideo(Track(maker, 0), 0, Samples(3.0), media_);
    SetEffectSliderValue(vivid, RFX_SATURATION, 80);
    ASSERT_TRUE(WriteObjectsAsTemplate(maker, {vivid}, Vivid().c_str(), true));
    PlayListEntry* framed = AddVideo(Track(maker, 0), Samples(4.0), Samples(7.0), media_);
    SetEffectSliderValue(framed, RFX_CONTRAST, 70);
    PlayListEntry* caption = AddVideo(Track(maker, 1), Samples(4.0), Samples(5.0), nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
    ASSERT_EQ(CreateTitleRecord(caption), 1);
    ASSERT_TRUE(WriteObjectsAsTemplate(maker, {framed, caption}, Framed().c_str(), true));
  }
  std::string Vivid() const { return (folder_ / "vivid.cfx").string(); }
  std::string Framed() const { return (folder_ / "framed.cfx").string(); }
  CEasyFxDialog* OpenWithFiles() {
    CEasyFxDialog* editor = Open(3);
    if (!editor) return nullptr;
    // Only the test's templates, not the program's.
    for (CString& file : editor->m_strOneClickFile) file.Empty();
    editor->m_strOneClickFile[1] = Vivid().c_str();
    editor->m_strOneClickFile[2] = Framed().c_str();
    editor->UpdateControls();
    return editor;
  }
  static int32_t Count(SampleInfo* track) {
    int32_t n = 0;
    for (PlayListEntry* o : ObjectsOf(track)) n += o != nullptr;
    return n;
  }
  fs::path folder_;
};

TEST_F(EasyFxOneClickTest, AButtonLoadsItsTemplateAndResetTakesItOffWithItsObjects) {
  CEasyFxDialog* editor = OpenWithFiles();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(Enabled(editor, 4475)) << "a button without a file";
  EXPECT_TRUE(Enabled(editor, 4476));
  EXPECT_FALSE(Checked(editor, 4476));
  EXPECT_FALSE(Enabled(editor, 4470));
  const int32_t steps = movie_->pi_UndoProjekts;

  Click(editor, 4476);
  EXPECT_EQ(GetObjectCfxTemplateName(video_), Vivid());
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_SATURATION), 80);
  EXPECT_GT(movie_->pi_UndoProjekts, steps);
  EXPECT_TRUE(Checked(editor, 4476));
  EXPECT_TRUE(Enabled(editor, 4470));

  // Another one-click template replaces the first and brings its title.
  Click(editor, 4477);
  KeepMedia();
  EXPECT_EQ(GetObjectCfxTemplateName(video_), Framed());
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_SATURATION), 50);
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_CONTRAST), 70);
  EXPECT_FALSE(Checked(editor, 4476));
  EXPECT_TRUE(Checked(editor, 4477));
  ASSERT_EQ(Count(Track(movie_, 1)), 1);
  PlayListEntry* brought = FirstObject(Track(movie_, 1));
  EXPECT_EQ(brought->ple_StartZeit, video_->ple_StartZeit);
  EXPECT_EQ(brought->ple_AttachmentId, video_->ple_AttachmentId);

  KeepMedia();
  Click(editor, 4470);
  EXPECT_EQ(GetObjectCfxTemplateName(video_), "");
  EXPECT_EQ(Count(Track(movie_, 1)), 0) << "the template's title goes with it";
  for (const EasyFxOptimizeRow& row : kEasyFxOptimizeRows) EXPECT_EQ(GetEffectSliderValue(video_, row.effect), 50);
  EXPECT_FALSE(Enabled(editor, 4470));
}

// A one-click button may carry a video effect preset (".IFX"): it gives the
// object the preset's effects and is recorded as its ".IFX" template, which
// "Apply to all" carries along, another one-click template replaces and
// "Reset" takes off again.
TEST_F(EasyFxOneClickTest, AVideoEffectPresetOnAButtonIsTheObjectsIfxTemplateUntilReset) {
  PlayListEntry* second = AddVideo(Track(movie_, 0), Samples(3.0), Samples(6.0), media_);
  ProjektInfo* maker = NewMovie(1);
  maker->pi_Periods = kRate;
  PlayListEntry* sharp = AddVideo(Track(maker, 0), 0, Samples(2.0), media_);
  SetEffectSliderValue(sharp, RFX_CONTRAST, 65);
  const std::string preset = (folder_ / "sharp.IFX").string();
  ASSERT_TRUE(WriteVideoEffectPreset(maker, sharp, preset.c_str()));
  CEasyFxDialog* editor = OpenWithFiles();
  ASSERT_NE(editor, nullptr);
  editor->m_strOneClickFile[3] = preset.c_str();
  editor->UpdateControls();
  ASSERT_TRUE(Enabled(editor, 4478));

  Click(editor, 4478);
  EXPECT_EQ(GetObjectIfxTemplateName(video_), preset);
  EXPECT_EQ(GetObjectCfxTemplateName(video_), "");
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_CONTRAST), 65);
  EXPECT_TRUE(Checked(editor, 4478));

  {
    ScriptedRequesters requesters;
    Click(editor, 4469);  // "Apply to all"
    ASSERT_EQ(requesters.Shown().size(), 1u);
  }
  EXPECT_EQ(GetObjectIfxTemplateName(second), preset);
  EXPECT_EQ(GetEffectSliderValue(second, RFX_CONTRAST), 65);

  // An effect template on another button takes the preset's place.
  Click(editor, 4476);
  EXPECT_EQ(GetObjectIfxTemplateName(video_), "");
  EXPECT_EQ(GetObjectCfxTemplateName(video_), Vivid());
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_CONTRAST), 50);
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_SATURATION), 80);
  EXPECT_FALSE(Checked(editor, 4478));
  EXPECT_TRUE(Checked(editor, 4476));
  Click(editor, 4478);
  EXPECT_EQ(GetObjectCfxTemplateName(video_), "") << "a one-click template goes for another";
  EXPECT_EQ(GetObjectIfxTemplateName(video_), preset);

  Click(editor, 4470);
  EXPECT_EQ(GetObjectIfxTemplateName(video_), "");
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_CONTRAST), 50);
  EXPECT_FALSE(Checked(editor, 4478));
}

// The timeline hears of a one-click template: its tracks are drawn again with
// the object marked changed, and drawn, the object carries the effect button
// at its start in place of its transition icons.
TEST_F(EasyFxOneClickTest, AOneClickTemplateRedrawsTheTracksWithTheObjectsEffectButton) {
  // The program's video effects tell the timeline which objects have effects.
  jxtest::ScopedServiceSet<VideoEffectHostServices> host(VideoEffectHostServiceSlot());
  jxtest::ScopedServiceSet<VideoEngineServices> engine(VideoEngineServiceSlot());
  jxtest::ScopedServiceSet<MediaFrameServices> frames(MediaFrameServiceSlot());
  jxtest::ScopedServiceSet<FrameConverterServices> converter(FrameConverterServiceSlot());
  jxtest::ScopedServiceSet<InsertServices> insert(InsertServiceSlot());
  jxtest::ScopedServiceSet<PictureSettingsServices> pictures(PictureSettingsServiceSlot());
  jxtest::ScopedServiceSet<ArrangementServices> arrangement(ArrangementServiceSlot());
  jxtest::ScopedServiceSet<FeatureCommandServices> features(FeatureCommandServiceSlot());
  InstallVideoEffectServices();
  video_->ple_Flags |= PLE_SELECTED;  // the clip chosen in the timeline
  CEasyFxDialog* editor = Open(3);
  ASSERT_NE(editor, nullptr);
  SampleInfoView area{};
  area.siv_Width = 200;
  area.siv_Height = 80;
  area.siv_EndSample = video_->ple_EndZeit;
  const auto layout = [&] {
    ObjectHandleLayout l{};
    GetObjectHandleLayout(&l, video_, nullptr, &area, Track(movie_, 0), movie_);
    return l;
  };
  ASSERT_TRUE(IsRectPresent(layout().leftIcon)) << "the chosen clip shows its transition icon";
  ASSERT_FALSE(IsRectPresent(layout().effectIcon));
  video_->ple_Flags &= ~PLE_CHANGED;
  int redraws = 0;
  bool changedWhenRedrawn = false, buttonWhenRedrawn = false;
  events::Subscription listening = events::OnProjectChanged().Subscribe([&](const ProjectChanged& change) {
    if (change.project != movie_ || change.what != ProjectChange::VisibleTracks) return;
    ++redraws;
    changedWhenRedrawn = video_->ple_Flags & PLE_CHANGED;
    const ObjectHandleLayout l = layout();
    buttonWhenRedrawn = IsRectPresent(l.effectIcon) && !IsRectPresent(l.leftIcon);
  });
  Click(editor, 4481);  // "Black and white"
  ASSERT_EQ(GetEffectSliderValue(video_, RFX_SATURATION), 0);
  EXPECT_GE(redraws, 1) << "the tracks are drawn again";
  EXPECT_TRUE(changedWhenRedrawn);
  EXPECT_TRUE(buttonWhenRedrawn);
}

// The picture "Lighten edges" lays on the track above lies over the object's
// length (not the template's) when the tracks are drawn last.
TEST_F(EasyFxOneClickTest, TheTracksAreDrawnWithTheBroughtPictureFittedToTheObject) {
  CEasyFxDialog* editor = Open(3);
  ASSERT_NE(editor, nullptr);
  // The objects marked changed are drawn, and the views take the mark off.
  std::vector<std::pair<int32_t, int32_t>> drawn;
  events::Subscription listening = events::OnProjectChanged().Subscribe([&](const ProjectChanged& change) {
    if (change.project != movie_ || change.what != ProjectChange::VisibleTracks) return;
    for (PlayListEntry* o : ObjectsOf(Track(movie_, 1))) {
      if (!(o->ple_Flags & PLE_CHANGED)) continue;
      drawn = {{o->ple_StartZeit, o->ple_EndZeit}};
      o->ple_Flags &= ~PLE_CHANGED;
    }
  });
  Click(editor, 4480);  // "Lighten edges"
  KeepMedia();
  EXPECT_EQ(drawn, (std::vector<std::pair<int32_t, int32_t>>{{video_->ple_StartZeit, video_->ple_EndZeit}}));
}

TEST_F(EasyFxOneClickTest, ATemplateWhoseObjectsFindNoRoomIsTakenBackWithAMessage) {
  PlayListEntry* blocker = AddVideo(Track(movie_, 1), 0, Samples(2.0), media_);
  (void)blocker;
  SetEffectSliderValue(video_, RFX_SATURATION, 60);
  CEasyFxDialog* editor = OpenWithFiles();
  ASSERT_NE(editor, nullptr);
  ScriptedRequesters requesters;
  Click(editor, 4477);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("cannot be applied"), std::string::npos);
  // The movie is as before (its objects are the undo step's copies now).
  PlayListEntry* edited = editor->m_pObject;
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited, FirstObject(Track(movie_, 0)));
  EXPECT_EQ(GetObjectCfxTemplateName(edited), "");
  EXPECT_EQ(GetEffectSliderValue(edited, RFX_SATURATION), 60);
  EXPECT_EQ(GetEffectSliderValue(edited, RFX_CONTRAST), 50);
  EXPECT_EQ(Count(Track(movie_, 1)), 1);
  EXPECT_FALSE(Checked(editor, 4477));
  // The editor goes on with the object.
  Tick(2);
  EXPECT_EQ(editor->m_pObject, FirstObject(Track(movie_, 0)));
}

TEST_F(EasyFxOneClickTest, ApplyToAllCarriesTheOneClickTemplateToTheOtherObjects) {
  PlayListEntry* second = AddVideo(Track(movie_, 0), Samples(3.0), Samples(6.0), media_);
  CEasyFxDialog* editor = OpenWithFiles();
  ASSERT_NE(editor, nullptr);
  // The template adds its saturation to the object's own gamma.
  SetEffectSliderValue(video_, FX_BRIGHT_GAMMA, 30);
  Click(editor, 4476);
  EXPECT_EQ(GetEffectSliderValue(video_, FX_BRIGHT_GAMMA), 30);
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_SATURATION), 80);
  ScriptedRequesters requesters;
  Click(editor, 4469);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("another 1 objects"), std::string::npos);
  EXPECT_EQ(GetObjectCfxTemplateName(second), Vivid());
  EXPECT_EQ(GetEffectSliderValue(second, RFX_SATURATION), 80);
  EXPECT_EQ(GetEffectSliderValue(second, FX_BRIGHT_GAMMA), 30) << "the edited object's settings, then its template";
}

TEST_F(EasyFxOneClickTest, AutoSetsGammaAndContrastFromThePictureAtTheCursor) {
  CEasyFxDialog* editor = Open(3);
  ASSERT_NE(editor, nullptr);
  SetEffectSliderValue(video_, RFX_BRIGHTNESS, 70);
  // The analysis of the clip's flat picture (blue 40, green 160, red 220).
  std::vector<uint8_t> pixels(static_cast<size_t>(ColorTableRowStride(64)) * 48);
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
    pixels[i] = 40;
    pixels[i + 1] = 160;
    pixels[i + 2] = 220;
  }
  CColorLUT work{};
  int32_t gamma = 0, contrast = 0;
  ASSERT_TRUE(AutoLevelsFromFrame(&work, &gamma, &contrast, pixels.data(), 64, 48));
  Click(editor, 4491);
  EXPECT_EQ(GetEffectSliderValue(video_, FX_BRIGHT_GAMMA), std::lround((gamma + 32768.0) * 100 / 65535));
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_CONTRAST), std::lround((contrast + 32768.0) * 100 / 65535));
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_BRIGHTNESS), 50);
  EXPECT_NE(GetEffectSliderValue(video_, FX_BRIGHT_GAMMA), 50);
  EXPECT_TRUE(editor->m_bUndoPending);
  EXPECT_EQ(TextOf(editor, 4462), std::to_string(GetEffectSliderValue(video_, FX_BRIGHT_GAMMA)).c_str());
}

}  // namespace

namespace {

// The clip's own picture is not to be had at the cursor; drawn, the object
// shows a flat orange. Notes whether the object's saturation was on then.
int g_reads = 0;
bool g_saturatedWhileDrawn = true;
IJXVideoFrame* FrameOnlyWhenDrawn(ProjektInfo*, int32_t, int32_t, PlayListEntry* object) {
  if (g_reads++ == 0) return nullptr;
  g_saturatedWhileDrawn = object && SFXIsActive(object, RFX_SATURATION);
  CVideoFrame* frame = CreateVideoFrame(64, 48, 24, false, MEMTYPE_GRAPHICS);
  BYTE* p = frame->GetColorBits();
  for (size_t i = 0; i + 2 < static_cast<size_t>(ColorTableRowStride(64)) * 48; i += 3) {
    p[i] = 40;
    p[i + 1] = 160;
    p[i + 2] = 220;
  }
  return frame;
}

// Without a picture of its own at the cursor the object is drawn alone, its
// effects off for the drawing and back afterwards.
TEST_F(EasyFxOneClickTest, AutoDrawsTheObjectAloneWithoutAPictureOfItsOwn) {
  CEasyFxDialog* editor = Open(3);
  ASSERT_NE(editor, nullptr);
  SetEffectSliderValue(video_, RFX_SATURATION, 80);
  g_reads = 0;
  const VideoFrameReader saved = SetVideoFrameReader(FrameOnlyWhenDrawn);
  Click(editor, 4491);
  SetVideoFrameReader(saved);
  EXPECT_GE(g_reads, 2) << "read, then drawn";
  EXPECT_FALSE(g_saturatedWhileDrawn);
  EXPECT_TRUE(SFXIsActive(video_, RFX_SATURATION));
  EXPECT_EQ(GetEffectSliderValue(video_, RFX_SATURATION), 80);
  EXPECT_NE(GetEffectSliderValue(video_, FX_BRIGHT_GAMMA), 50);
  EXPECT_TRUE(editor->m_bUndoPending);
}

}  // namespace

// The program's own one-click templates, as its skin names them: each button
// lays its template, the next one replaces it, and "None" gives the object
// back the effects it had; automatic exposure and colour are measured on the
// object's own picture.
TEST_F(EasyFxOneClickTest, TheProgramsOwnTemplatesSitOnTheirButtons) {
  SetEffectSliderValue(video_, RFX_CONTRAST, 60);
  CEasyFxDialog* editor = Open(3);
  ASSERT_NE(editor, nullptr);
  for (int j = 0; j < 9; ++j) EXPECT_TRUE(Enabled(editor, 4475 + j)) << "button " << j + 1;
  EXPECT_TRUE(Checked(editor, 4475)) << "\"None\" while the object has no template";

  struct Case {
    unsigned button;
    std::vector<std::pair<int32_t, int>> sliders;  // effect, slider value
  } cases[] = {
      {4481, {{RFX_SATURATION, 0}, {RFX_CONTRAST, 55}}},  // "Black and white"
      {4478, {{RFX_SHARPEN, 75}, {RFX_SATURATION, 50}, {RFX_CONTRAST, 60}}},  // "Sharper" replaces it
      {4479, {{RFX_SHARPEN, 25}}},                                            // "Softer"
      {4482, {{RFX_SATURATION, 25}, {RFX_CONTRAST, 40}, {FX_BRIGHT_GAMMA, 56}, {RFX_SHARPEN, 50}}},  // "Nostalgic"
      {4483, {{RFX_CONTRAST, 65}, {RFX_SATURATION, 40}, {FX_BRIGHT_GAMMA, 45}}},  // "Feature film"
      {4475, {{RFX_CONTRAST, 60}, {RFX_SATURATION, 50}, {FX_BRIGHT_GAMMA, 50}}},  // "None": as before
  };
  for (const Case& c : cases) {
    Click(editor, c.button);
    for (const auto& [effect, value] : c.sliders)
      EXPECT_EQ(GetEffectSliderValue(video_, effect), value) << "button " << c.button - 4474 << ", effect " << effect;
    editor->UpdateControls();
    for (unsigned id = 4475; id < 4484; ++id) EXPECT_EQ(Checked(editor, id), id == c.button) << c.button - 4474;
  }
  EXPECT_EQ(GetObjectCfxTemplateName(video_), JxProgramDir() + "/Bitmaps/easyfx/oneclick/none.cfx");

  // Automatic exposure, then colour: levels to be measured when first drawn.
  Click(editor, 4476);
  EXPECT_TRUE(SFXIsActive(video_, FX_COLOR_RED_AUTO_EXPOSURE));
  EXPECT_FALSE(SFXIsActive(video_, FX_COLOR_GREEN_AUTO_COLOR));
  const uint32_t levels = static_cast<uint32_t>(video_->ple_EffectValues[FX_COLOR_RED_AUTO_EXPOSURE]);
  EXPECT_LT(levels >> 16, levels & 0xFFFF) << "an upper bound below the lower one asks for a measurement";
  Click(editor, 4477);
  EXPECT_TRUE(SFXIsActive(video_, FX_COLOR_RED_AUTO_EXPOSURE));
  EXPECT_TRUE(SFXIsActive(video_, FX_COLOR_GREEN_AUTO_COLOR));
  EXPECT_TRUE(SFXIsActive(video_, FX_COLOR_BLUE_AUTO_COLOR));
  Click(editor, 4475);
  EXPECT_FALSE(SFXIsActive(video_, FX_COLOR_RED_AUTO_EXPOSURE));
  EXPECT_FALSE(SFXIsActive(video_, FX_COLOR_GREEN_AUTO_COLOR));
}
