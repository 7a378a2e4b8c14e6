// Picture settings side files (".jpx"): what the program writes, pinned by
// its lines; files as the photo editor writes them, read into effect values;
// the round trip through an untouched file; damaged and missing files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/services/VideoEffectServices.h"
#include "core/settings/ProgramSettings.h"
#include "formats/video/VideoFrameConverter.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/PictureSettingsServices.h"
#include "model/records/VideoEngineServices.h"
#include "video/engine/EngineServices.h"
#include "video/media/MediaFrameServices.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "platform/win/Profile.h"
#include "records/PlayListEntry.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"
#include "video/engine/EngineFixture.h"
#include "videofx/kernels/ColorTables.h"
#include "videofx/pointlist/EffectValues.h"
#include "videofx/video4/PictureSettings.h"
#include "videofx/video4/RedEye.h"

namespace {

// Passes picture objects through their settings file: a test sets effect values or writes a file
// by hand, lets the vfx functions write or read, and checks the keys or the resulting values.
// SetUp makes one 320 × 240 picture media and one object; objects added later share that media and
// so the same photo.jpx. The reader gets an object and no path, so the media's names lead it to
// the file. Crop and rotation are stored twice, exactly in "vdparams" and visibly in "Detail", and
// the reader takes the exact ones only while the two agree.
class PictureSettingsTest : public EngineTest {
 protected:
  // The setting must be on before a test reads, because without it the reader leaves the object
  // alone. The folder and file name in the media have to match picture_ and jpx_, which the tests
  // use to look at the same file from outside.
  void SetUp() override {
    EngineTest::SetUp();
    vfx::RegisterRedEyeAttachment();
    ProgramSettings.Flags2 |= vfx::kPictureSettingsFilesFlag;
    movie_ = NewMovie(1);
    movie_->pi_Res[0] = 640;
    movie_->pi_Res[1] = 480;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    media_ = FlatMedia(0, 0, 200, 320, 240);
    const std::string folder = jxtest::HomeDir().string();
    std::snprintf(media_->pi_DirName, sizeof media_->pi_DirName, "%s", folder.c_str());
    std::snprintf(media_->pi_FileName, sizeof media_->pi_FileName, "%s", "photo.jpg");
    picture_ = (jxtest::HomeDir() / "photo.jpg").string();
    jpx_ = (jxtest::HomeDir() / "photo.jpx").string();
    object_ = AddPicture();
  }
  PlayListEntry* AddPicture() {
    return AddVideo(Track(movie_, 0), 0, 441000, media_, VMF_STAMP, MEDIA_KIND_PICTURE);
  }
  void On(PlayListEntry* o, int32_t id, int32_t value) {
    o->ple_EffectValues[id] = value;
    SFXSetActive(o, id);
  }
  // Works on a copy of the picture's path because the call replaces it in the buffer with the
  // settings file's path. That is checked on every call, including the one that returns false
  // because there is nothing to store.
  bool Write(PlayListEntry* o) {
    char path[260];
    std::snprintf(path, sizeof path, "%s", picture_.c_str());
    const bool wrote = vfx::WriteObjectVideoEffects(o, path, sizeof path);
    EXPECT_EQ(std::string(path), jpx_);
    return wrote;
  }
  // The lines of the file, CR LF taken as line ends.
  std::string Lines() {
    std::string text = jxtest::ReadFileText(jpx_);
    std::string out;
    for (char c : text)
      if (c != '\r') out += c;
    return out;
  }
  std::string Value(const char* section, const char* key) {
    char text[1100] = {};
    GetPrivateProfileString(section, key, "<none>", text, sizeof text, jpx_.c_str());
    return text;
  }

  // Built together with the fixture, so it takes Flags2 before SetUp adds the settings bit.
  jxtest::ScopedValue<uint32_t> flags_{ProgramSettings.Flags2};
  ProjektInfo* movie_ = nullptr;
  ProjektInfo* media_ = nullptr;
  PlayListEntry* object_ = nullptr;
  std::string picture_, jpx_;
};

TEST_F(PictureSettingsTest, TheProgramsLinesHoldItsExactValues) {
  On(object_, RFX_BRIGHTNESS, 1234);
  On(object_, RFX_CONTRAST, -500);
  RECT crop{17, 9, 301, 233};
  ClipRectToPLESource(object_, &crop);
  // The quarter turns occupy the low two bits; the other bits of the field are kept.
  object_->ple_Rotation = (object_->ple_Rotation & ~3u) | 1;
  On(object_, RFX_ROTATION_Z, 1000);
  On(object_, RFX_X_POSITION, 37);
  On(object_, RFX_Y_POSITION, -12);
  On(object_, RFX_WIDTH, -20000);
  On(object_, RFX_HEIGHT, -21000);
  On(object_, RFX_CLRCORR_LEVEL, 40);
  // Only the level is switched on. The loop further down expects the angle's value back as well,
  // with the same activity as in this object.
  object_->ple_EffectValues[RFX_CLRCORR_ANGLE] = 90;
  vfx::AddRedEyeArea(object_, vfx::MakeRedEyeArea(320, 240, 10, 20, 30, 40));
  vfx::AddRedEyeArea(object_, vfx::MakeRedEyeArea(320, 240, 100, 110, 120, 130));
  // The low word is the lower bound, 12, and the high word the upper bound, 200. The one pair
  // serves several channels in the file, as alRMin and alBMax show, and is marked by
  // UseAutoKontrast instead of UseAutoLevel.
  On(object_, FX_COLOR_RED_AUTO_EXPOSURE, (200 << 16) | 12);
  On(object_, FX_WHITE_BALANCE, 0xC0FFEE);
  ASSERT_TRUE(Write(object_));

  EXPECT_EQ(Value("BrightnessTrafos", "Brightness"), "1234.000000");
  EXPECT_EQ(Value("BrightnessTrafos", "Contrast"), "-500.000000");
  EXPECT_EQ(Value("vdparams", "vdeff"), "1 1 1 1 1 1");
  // The first twelve numbers are the picture size, the crop rectangle in pixels, the quarter
  // turns, the fine rotation, the x and y position, and the width and height. They are the stored
  // whole numbers, so reading them back involves no rounding.
  EXPECT_EQ(Value("vdparams", "vdpar"), "320 240 17 9 301 233 1 1000 37 -12 -20000 -21000 1");
  EXPECT_EQ(Value("ColorCorrection", "Strength"), "40");
  EXPECT_EQ(Value("ColorCorrection", "Angle"), "90");
  EXPECT_EQ(Value("RedEyeProcessing", "RE_Rect0"), "10,20,30,40");
  EXPECT_EQ(Value("RedEyeProcessing", "RE_Rect1"), "100,110,120,130");
  EXPECT_EQ(Value("RedEyeProcessing", "RE_Rect2"), "<none>");
  EXPECT_EQ(Value("AutoLevel", "UseAutoKontrast"), "1");
  EXPECT_EQ(Value("AutoLevel", "UseAutoLevel"), "0");
  EXPECT_EQ(Value("AutoLevel", "alRMin"), "12");
  EXPECT_EQ(Value("AutoLevel", "alBMax"), "200");
  EXPECT_EQ(Value("WhiteBalance", "TargetClr"), "c0ffee");
  EXPECT_EQ(Value("Detail", "FixedAspectRatio"), "0.000000");
  // The rotation: a quarter turn and 1000 / 65536 of a full turn.
  EXPECT_EQ(Value("Detail", "Rotation"), "95.493164");
  // "fmcalc" opens with the same rotation text as "Detail", 90 + 1000 * 360 / 65536 = 95.493164.
  // It must stay in step with the visible values, since a mismatch makes the reader drop the exact
  // ones.
  const std::string fmcalc = Value("vdparams", "fmcalc");
  EXPECT_EQ(fmcalc.substr(0, 10), "95.493164 ") << fmcalc;
  EXPECT_EQ(fmcalc.substr(fmcalc.size() - 9), " 0.000000") << fmcalc;
  // Sections and keys as the editor expects them.
  const std::string lines = Lines();
  for (const char* line : {"[BrightnessTrafos]\n", "[SelBrightness]\n", "[Detail]\n", "[vdparams]\n",
                           "[ColorCorrection]\n", "[RedEyeProcessing]\n", "[AutoLevel]\n", "[WhiteBalance]\n",
                           "bDoWhiteBalance=1\n", "Left=", "Top=", "Right=", "Bottom="})
    EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines;

  // Read back into a fresh object of the same picture: every exact value.
  PlayListEntry* copy = AddPicture();
  LevelsRequest levels;
  vfx::ReadObjectVideoEffects(copy, 0, &levels);
  // The copy is compared with the object that was written and not with literals, so a value added
  // above needs its id in this list to be covered.
  for (int32_t id : {RFX_BRIGHTNESS, RFX_CONTRAST, FX_CROP, FX_CROP_TOP, FX_CROP_RIGHT, FX_CROP_BOTTOM,
                     RFX_ROTATION_Z, RFX_X_POSITION, RFX_Y_POSITION, RFX_WIDTH, RFX_HEIGHT, RFX_CLRCORR_LEVEL,
                     RFX_CLRCORR_ANGLE, FX_COLOR_RED_AUTO_EXPOSURE, FX_WHITE_BALANCE}) {
    EXPECT_EQ(copy->ple_EffectValues[id], object_->ple_EffectValues[id]) << GetEffectIdName(id);
    EXPECT_EQ(SFXIsActive(copy, id), SFXIsActive(object_, id)) << GetEffectIdName(id);
  }
  EXPECT_EQ(copy->ple_Rotation & 3u, 1u);
  EXPECT_EQ(vfx::GetRedEyeAreas(copy).size(), 2u);
  EXPECT_FALSE(SFXIsActive(copy, FX_COLOR_GREEN_AUTO_COLOR));
  // UseAutoKontrast means one common pair of bounds, so the request is not per channel and the
  // luma fields carry 12 and 200.
  EXPECT_FALSE(levels.perChannel);
  EXPECT_EQ(levels.lumaLower, 12);
  EXPECT_EQ(levels.lumaUpper, 200);
}

TEST_F(PictureSettingsTest, AnEditorsFileBecomesEffectValues) {
  jxtest::WriteFileText(jpx_,
                        "[BrightnessTrafos]\r\nBrightness=2000.000000\r\nGamma=0.000000\r\n"
                        "[Detail]\r\nLeft=0.250000\r\nTop=0.000000\r\nRight=0.750000\r\nBottom=1.000000\r\n"
                        "Rotation=90.000000\r\nFixedAspectRatio=0.000000\r\n"
                        "[RedEyeProcessing]\r\nRE_Rect0=10,10,20,20\r\nRE_Rect1=30,30,40,40\r\n"
                        "RE_Rect2=50,50,60,60\r\nRE_Rect3=left eye\r\nRE_Rect4=70,70,80,80\r\n"
                        "[ColorCorrection]\r\nStrength=40\r\nAngle=90\r\n"
                        "[AutoLevel]\r\nUseAutoLevel=1\r\nalRMin=1\r\nalRMax=250\r\nalGMin=2\r\nalGMax=240\r\n"
                        "alBMin=3\r\nalBMax=230\r\n"
                        "[Editor]\r\nSomething=kept\r\n");
  LevelsRequest levels;
  // This file has no "vdparams", so crop and rotation have to be worked out from "Detail".
  vfx::ReadObjectVideoEffects(object_, 0, &levels);
  EXPECT_TRUE(SFXIsActive(object_, RFX_BRIGHTNESS));
  EXPECT_EQ(object_->ple_EffectValues[RFX_BRIGHTNESS], 2000);
  // A gamma of 0 in the file leaves its effect switched off, while the brightness of 2000 switches
  // its own on.
  EXPECT_FALSE(SFXIsActive(object_, FX_BRIGHT_GAMMA));
  // A quarter turn, no fine rotation, the middle half of the width.
  EXPECT_EQ(object_->ple_Rotation & 3u, 1u);
  EXPECT_FALSE(SFXIsActive(object_, RFX_ROTATION_Z));
  EXPECT_TRUE(SFXIsActive(object_, FX_CROP));
  // The fractions become pixels and are stored less 32768: left is 0.25 * 320 = 80 and right 0.75
  // * 320 = 240. Top and bottom use the height, 0 * 240 = 0 and 1 * 240 = 240.
  EXPECT_EQ(object_->ple_EffectValues[FX_CROP], 80 - 32768);
  EXPECT_EQ(object_->ple_EffectValues[FX_CROP_TOP], -32768);
  EXPECT_EQ(object_->ple_EffectValues[FX_CROP_RIGHT], 240 - 32768);
  EXPECT_EQ(object_->ple_EffectValues[FX_CROP_BOTTOM], 240 - 32768);
  // Three areas: the list ends at the key that does not parse.
  const auto areas = vfx::GetRedEyeAreas(object_);
  // An ASSERT, because areas[2] is read next. RE_Rect4 is well formed and still not counted, as it
  // comes after the broken RE_Rect3.
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(vfx::RedEyeAreaToPixels(areas[2], 320, 240).left, 50);
  EXPECT_TRUE(SFXIsActive(object_, RFX_CLRCORR_LEVEL));
  EXPECT_EQ(object_->ple_EffectValues[RFX_CLRCORR_LEVEL], 40);
  EXPECT_EQ(object_->ple_EffectValues[RFX_CLRCORR_ANGLE], 90);
  // alGMax goes into the high word and alGMin into the low one, the same packing as for the common
  // pair.
  EXPECT_EQ(object_->ple_EffectValues[FX_COLOR_GREEN_AUTO_COLOR], (240 << 16) | 2);
  EXPECT_TRUE(levels.perChannel);
  // The request's arrays start with blue and end with red, the reverse of the order of the keys in
  // the file.
  EXPECT_EQ(levels.lower[0], 3);   // blue
  EXPECT_EQ(levels.upper[2], 250);  // red
  // Takes the picture's path, not the settings file's, and answers in quarter turns, so 90 degrees
  // is 1.
  EXPECT_EQ(vfx::ReadPictureSettingsRotation(picture_.c_str()), 1);
}

TEST_F(PictureSettingsTest, AChangedDetailOutweighsTheProgramsValues) {
  RECT crop{40, 0, 280, 240};
  ClipRectToPLESource(object_, &crop);
  ASSERT_TRUE(Write(object_));
  // Untouched: the program's crop comes back.
  PlayListEntry* same = AddPicture();
  // The levels are optional; null means the caller does not want them.
  vfx::ReadObjectVideoEffects(same, 0, nullptr);
  EXPECT_EQ(same->ple_EffectValues[FX_CROP], 40 - 32768);
  // The editor moved the left edge: "vdparams" no longer matches and the
  // "Detail" values are taken.
  ASSERT_TRUE(WritePrivateProfileString("Detail", "Left", "0.500000", jpx_.c_str()));
  // A fresh object, so the crop can only come from this read and not from the one before.
  PlayListEntry* edited = AddPicture();
  vfx::ReadObjectVideoEffects(edited, 0, nullptr);
  // The moved edge is 0.5 * 320 = 160. The right edge was not edited and comes back from its own
  // fraction, 280 / 320 = 0.875, as 280.
  EXPECT_EQ(edited->ple_EffectValues[FX_CROP], 160 - 32768);
  EXPECT_EQ(edited->ple_EffectValues[FX_CROP_RIGHT], 280 - 32768);
}

TEST_F(PictureSettingsTest, FewerRedEyeAreasDeleteOnlyTheNextKey) {
  std::string text = "[RedEyeProcessing]\r\n";
  for (int i = 0; i < 5; ++i) text += "RE_Rect" + std::to_string(i) + "=1,2,3,4\r\n";
  jxtest::WriteFileText(jpx_, text);
  vfx::AddRedEyeArea(object_, vfx::MakeRedEyeArea(320, 240, 10, 20, 30, 40));
  vfx::AddRedEyeArea(object_, vfx::MakeRedEyeArea(320, 240, 50, 60, 70, 80));
  ASSERT_TRUE(Write(object_));
  EXPECT_EQ(Value("RedEyeProcessing", "RE_Rect0"), "10,20,30,40");
  EXPECT_EQ(Value("RedEyeProcessing", "RE_Rect1"), "50,60,70,80");
  // Writing two areas removes just the key that follows them. The gap is enough, because the
  // reader's list ends there and never reaches the old RE_Rect3 and RE_Rect4, as the copy below
  // shows.
  EXPECT_EQ(Value("RedEyeProcessing", "RE_Rect2"), "<none>");
  EXPECT_EQ(Value("RedEyeProcessing", "RE_Rect3"), "1,2,3,4");
  EXPECT_EQ(Value("RedEyeProcessing", "RE_Rect4"), "1,2,3,4");
  PlayListEntry* copy = AddPicture();
  vfx::ReadObjectVideoEffects(copy, 0, nullptr);
  EXPECT_EQ(vfx::GetRedEyeAreas(copy).size(), 2u);
}

TEST_F(PictureSettingsTest, WhatTheReaderLeavesAlone) {
  struct Case {
    const char* what;
    std::string file;  // empty: no file
    bool settingOn;
    uint32_t kind;
    // Whether the brightness effect is expected to be active after the read.
    bool brightnessOn;
  };
  const std::string bright = "[BrightnessTrafos]\r\nBrightness=3000.000000\r\n";
  const Case cases[] = {
      {"a picture with a file", bright, true, MEDIA_KIND_PICTURE, true},
      {"the setting off", bright, false, MEDIA_KIND_PICTURE, false},
      {"a video", bright, true, MEDIA_KIND_VIDEO, false},
      {"no file", "", true, MEDIA_KIND_PICTURE, false},
      {"a brightness of 0", "[BrightnessTrafos]\r\nBrightness=0.000000\r\n", true, MEDIA_KIND_PICTURE, false},
      {"numbers that do not parse", "[BrightnessTrafos]\r\nBrightness=bright\r\n", true, MEDIA_KIND_PICTURE,
       false},
  };
  for (const Case& c : cases) {
    // The cases share one path, so the previous file has to go first or "no file" would still find
    // one.
    std::filesystem::remove(jpx_);
    if (!c.file.empty()) jxtest::WriteFileText(jpx_, c.file);
    // Sets or clears just the settings bit for this pass and leaves the other flags as they are.
    jxtest::ScopedValue<uint32_t> flags(ProgramSettings.Flags2, c.settingOn
                                                                    ? (ProgramSettings.Flags2 | vfx::kPictureSettingsFilesFlag)
                                                                    : (ProgramSettings.Flags2 & ~vfx::kPictureSettingsFilesFlag));
    // The picture and the video case use the same media and file; the kind alone decides whether
    // the file is read.
    PlayListEntry* o = AddVideo(Track(movie_, 0), 0, 441000, media_, VMF_STAMP, c.kind);
    vfx::ReadObjectVideoEffects(o, 0, nullptr);
    EXPECT_EQ(SFXIsActive(o, RFX_BRIGHTNESS), c.brightnessOn) << c.what;
  }
}

TEST_F(PictureSettingsTest, ADamagedFileIsReadWithinBounds) {
  // A program line far longer than the bound, binary noise and a section
  // without its end.
  std::string text = "[vdparams]\r\nfmcalc=" + std::string(100000, '7') + "\r\nvdeff=1 1 1 1 1 1\r\n";
  text += "vdpar=" + std::string(5000, '9') + "\r\n";
  text += std::string("\x01\x02\xff\xfe=\x80\r\n", 8);
  // The header without its bracket still opens the section, so Left counts and gives the crop 0.1
  // * 320 = 32 expected below. The first nine characters of the brightness are 999999999, which is
  // then limited to 32767.
  text += "[Detail\r\nLeft=0.1\r\n[BrightnessTrafos]\r\nBrightness=99999999999999999999.0\r\n";
  jxtest::WriteFileText(jpx_, text);
  vfx::ReadObjectVideoEffects(object_, 0, nullptr);
  // The brightness reads as far as 9 characters and is clamped.
  EXPECT_EQ(object_->ple_EffectValues[RFX_BRIGHTNESS], 32767);
  // The cut program line does not match the visible part, which decides.
  EXPECT_EQ(object_->ple_EffectValues[FX_CROP], 32 - 32768);
  // The nines of "vdpar" must not reach the quarter turns; "Detail" names no rotation, so there
  // are none.
  EXPECT_EQ(object_->ple_Rotation & 3u, 0u);
}

TEST_F(PictureSettingsTest, AFineRotationBecomesZoomedRotationAndBack) {
  struct Case {
    double degrees;
    uint32_t turns;
    bool fine;
  };
  // -90 equals 270 and makes three turns. 275 splits into three turns and 5 degrees of fine
  // rotation, 10 into no turn and 10 degrees; multiples of 90 need no fine part.
  const Case cases[] = {{90.0, 1, false}, {180.0, 2, false}, {-90.0, 3, false}, {10.0, 0, true}, {275.0, 3, true}};
  for (const Case& c : cases) {
    PlayListEntry* o = AddPicture();
    vfx::PictureDetail d;
    d.rotation = c.degrees;
    vfx::SetPictureDetail(o, d);
    EXPECT_EQ(o->ple_Rotation & 3u, c.turns) << c.degrees;
    EXPECT_EQ(SFXIsActive(o, RFX_ROTATION_Z), c.fine) << c.degrees;
    // A fine rotation also switches the width on, as the picture is zoomed along with it; whole
    // quarter turns leave it off.
    EXPECT_EQ(SFXIsActive(o, RFX_WIDTH), c.fine) << c.degrees;
    if (c.fine) {
      EXPECT_GT(o->ple_EffectValues[RFX_WIDTH], -26215) << c.degrees;
    }
    double expected = c.degrees < 0 ? c.degrees + 360 : c.degrees;
    // The angle comes back without a sign, so -90 is compared as 270. Fine rotation has steps of
    // 360 / 65536 = 0.0055 degrees: 10 degrees are 1820.44 steps, and 1820 of them give 9.9976,
    // within the tolerance.
    EXPECT_NEAR(vfx::GetPictureDetail(o).rotation, expected, 0.01) << c.degrees;
  }
}

// The program's wiring: the model asks for the settings file through its
// service set; without a provider nothing is read or written.
TEST_F(PictureSettingsTest, TheModelReachesTheFileThroughItsServiceSet) {
  jxtest::WriteFileText(jpx_, "[BrightnessTrafos]\r\nBrightness=3000.000000\r\n");
  const PictureSettingsServices pictures = PictureSettingsServiceSlot().Get();
  // With an empty set the read changes nothing and the write returns false. The former set is kept
  // in pictures until the end.
  PictureSettingsServiceSlot().Exchange(PictureSettingsServices{});
  picturesettings::ReadObjectVideoEffects(object_, 0);
  EXPECT_FALSE(SFXIsActive(object_, RFX_BRIGHTNESS));
  char path[260];
  std::snprintf(path, sizeof path, "%s", picture_.c_str());
  EXPECT_FALSE(picturesettings::WriteObjectVideoEffects(object_, path, sizeof path));

  // These six sets are held across InstallVideoEffectServices and put back below, so that what it
  // installs does not carry over into later tests of the same process. The checks in between are
  // EXPECTs because a failed ASSERT would return before the restoring.
  const VideoEffectHostServices host = GetVideoEffectHostServices();
  const VideoEngineServices video = VideoEngineServiceSlot().Get();
  const InsertServices insert = GetInsertServices();
  const MediaFrameServices frames = MediaFrameServiceSlot().Get();
  const FrameConverterServices converter = FrameConverterServiceSlot().Get();
  const ArrangementServices arrangement = GetArrangementServices();
  InstallVideoEffectServices();
  picturesettings::ReadObjectVideoEffects(object_, 0);
  EXPECT_TRUE(SFXIsActive(object_, RFX_BRIGHTNESS));
  EXPECT_EQ(object_->ple_EffectValues[RFX_BRIGHTNESS], 3000);
  // The write must go through the service too, replacing the 3000 in the same file.
  On(object_, RFX_BRIGHTNESS, 100);
  EXPECT_TRUE(picturesettings::WriteObjectVideoEffects(object_, path, sizeof path));
  EXPECT_EQ(Value("BrightnessTrafos", "Brightness"), "100.000000");
  SetVideoEffectHostServices(host);
  VideoEngineServiceSlot().Exchange(video);
  SetInsertServices(insert);
  MediaFrameServiceSlot().Exchange(frames);
  FrameConverterServiceSlot().Exchange(converter);
  SetArrangementServices(arrangement);
  PictureSettingsServiceSlot().Exchange(pictures);
}

}  // namespace

namespace {

TEST(PictureComment, TheTitlesLinesBecomeOneLineWithoutItsEmptyEdgesOrControlCharacters) {
  struct Case {
    std::string text, comment;
  };
  // CR LF gives one space, like a lone CR or LF, so an empty line inside the text leaves two
  // spaces, while empty lines at the edges vanish. The characters 0x01, 0x7f and 0xff each become
  // a space. The literals are split so that b, c and d are not read as further digits of the hex
  // escapes.
  const Case cases[] = {
      {"Beach walk", "Beach walk"},
      {"\r\n \t\r\nSummer\r\n2026\r\n\t\r\n", "Summer 2026"},
      {"one\ntwo\rthree", "one two three"},
      {"inner\r\n\r\nblank", "inner  blank"},
      {std::string("a\x01" "b\x7f" "c\xff" "d"), "a b c d"},
      {" \t\r\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vfx::PictureCommentOf(c.text), c.comment) << c.text;
}

TEST_F(PictureSettingsTest, TheTitleOverThePictureGoesIntoTheDescriptionAndADescribedTitleIsMade) {
  const PictureTitleServices before = PictureTitleServiceSlot().Get();
  // Static, so that the lambda can use it without a capture; the loop below changes it between the
  // writes.
  static bool shadow;
  PictureTitleServiceSlot().Update([](PictureTitleServices& s) {
    // Reports the same title for whichever object is asked about; returning true says that there
    // is one.
    s.titleOverObject = [](PlayListEntry*, PictureTitleLook* look) {
      look->text = "\r\nHoliday\r\nat sea\r\n";
      look->colour = 0x80ff;
      look->face = "Arial";
      look->size = 240;
      look->effects = 1;
      look->shadow = shadow;
      look->shadowColour = 0x102030;
      look->shadowX = 3;
      look->shadowY = -2;
      return true;
    };
  });
  for (const bool withShadow : {true, false}) {
    SCOPED_TRACE(withShadow);
    shadow = withShadow;
    std::filesystem::remove(jpx_);
    // A title alone is reason enough for the file.
    ASSERT_FALSE(vfx::HasPictureSettings(object_));
    ASSERT_TRUE(Write(object_));
    EXPECT_EQ(Value("Description", "Comment"), "Holiday at sea");
    // Colours are written in hexadecimal without a prefix or leading zeros, the font size and the
    // shadow offsets in decimal.
    EXPECT_EQ(Value("Description", "Color"), "80ff");
    EXPECT_EQ(Value("Description", "Font"), "Arial");
    EXPECT_EQ(Value("Description", "Fontsize"), "240");
    EXPECT_EQ(Value("Description", "Effects"), "1");
    EXPECT_EQ(Value("Description", "UseShadow"), withShadow ? "1" : "0");
    EXPECT_EQ(Value("Description", "ShadowColor"), withShadow ? "102030" : "<none>");
    EXPECT_EQ(Value("Description", "ShadowOffsetHOR"), withShadow ? "3" : "<none>");
    EXPECT_EQ(Value("Description", "ShadowOffsetVERT"), withShadow ? "-2" : "<none>");
    // The object has no effects of its own, so the title must not bring a brightness key with it.
    EXPECT_EQ(Value("BrightnessTrafos", "Brightness"), "<none>");
  }

  // Reading the file hands it to the titles with the caller's title flags.
  static std::string described;
  static uint32_t describedFlags;
  described.clear();
  // From here no title is reported, and the other service records what the reader hands over.
  PictureTitleServiceSlot().Update([](PictureTitleServices& s) {
    s.titleOverObject = nullptr;
    s.createTitleFromFile = [](PlayListEntry*, const char* path, uint32_t flags) {
      described = path;
      describedFlags = flags;
    };
  });
  // Reads the file the last pass wrote. The flags must arrive unchanged, together with the path of
  // the settings file and not the picture's.
  vfx::ReadObjectVideoEffects(object_, 0x1003, nullptr);
  EXPECT_EQ(described, jpx_);
  EXPECT_EQ(describedFlags, 0x1003u);
  // Without the titles the file keeps its description and a write adds none.
  std::filesystem::remove(jpx_);
  EXPECT_FALSE(Write(object_));
  EXPECT_FALSE(std::filesystem::exists(jpx_));
  PictureTitleServiceSlot().Exchange(before);
}

}  // namespace
