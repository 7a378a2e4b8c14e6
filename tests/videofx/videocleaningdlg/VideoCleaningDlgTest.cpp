// The video cleaning dialog opened headless on an object of a movie: the
// brightness/contrast page driven through mouse and keyboard input, what
// its controls and the preview show, and OK and Cancel.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/services/VideoEffectServices.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "formats/video/VideoFrameConverter.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/EffectTable.h"
#include "model/objects/ObjectEditServices.h"
#include "model/objects/StaticEffects.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "core/events/PositionShown.h"
#include "core/memory/ProgramBase.h"
#include "model/records/PictureSettingsServices.h"
#include "model/records/Undo.h"
#include "model/records/VideoEngineServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "video/cache/FrameCache.h"
#include "video/engine/EngineFixture.h"
#include "video/engine/EngineServices.h"
#include "video/geometry/Placement.h"
#include "video/pictures/PictureProjects.h"
#include "video/media/MediaFrameServices.h"
#include "videofx/kernels/ColorTables.h"
#include "videofx/video4/RedEye.h"
#include "videofx/videocleaningdlg/VideoCleaningDlg.h"
#include "videofx/videoeffectpage/SizePos.h"
#include "support/SkinnedControlPixels.h"

namespace {

// The dialog made modeless so that the test drives it.
class CleaningProbe : public CVideoCleaningDlg {
 public:
  using CVideoCleaningDlg::CVideoCleaningDlg;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
};

class VideoCleaningDialog : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    host_ = GetVideoEffectHostServices();
    video_ = VideoEngineServiceSlot().Get();
    insert_ = GetInsertServices();
    frames_ = MediaFrameServiceSlot().Get();
    converter_ = FrameConverterServiceSlot().Get();
    arrangement_ = GetArrangementServices();
    pictures_ = PictureSettingsServiceSlot().Get();
    InstallVideoEffectServices();
    movie_ = NewMovie(1);
    movie_->pi_Res[0] = 320;
    movie_->pi_Res[1] = 240;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    media_ = FlatMedia(60, 80, 100, 320, 240);
    object_ = AddVideo(Track(movie_, 0), 0, 441000, media_);
    object_->ple_Flags |= PLE_SELECTED;
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    SetVideoEffectHostServices(host_);
    VideoEngineServiceSlot().Exchange(video_);
    SetInsertServices(insert_);
    MediaFrameServiceSlot().Exchange(frames_);
    FrameConverterServiceSlot().Exchange(converter_);
    SetArrangementServices(arrangement_);
    PictureSettingsServiceSlot().Exchange(pictures_);
    EngineTest::TearDown();
  }

  static std::string Text(CWnd& page, int id) {
    CString text;
    page.GetDlgItemText(id, text);
    return std::string(text);
  }
  // Drags a fader's thumb by dy pixels (negative: upwards).
  static void Drag(CJX_Fader& fader, int dy) {
    fader.RecalcGeometry();
    POINT p = fader.GetThumbRect().CenterPoint();
    fader.ClientToScreen(&p);
    JxInputMouseButton(p, VK_LBUTTON, true);
    JxPumpMessages();
    p.y += dy;
    JxInputMouseMove(p);
    JxPumpMessages();
    JxInputMouseButton(p, VK_LBUTTON, false);
    JxPumpMessages();
  }
  // Types a text into a control as the user does: focus, select all, type.
  static void Type(CWnd& page, int id, const std::string& text) {
    CWnd* edit = page.GetDlgItem(id);
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    JxTypeText(text);
    JxPumpMessages();
  }
  // The brightness table's value for one channel value.
  static int Bright(int v, int32_t brightness) {
    const double g = brightness / 32768.0 + 1;
    return g <= 1 ? static_cast<int>(g * v) : static_cast<int>((g - 1) * 256 + v * (2 - g));
  }

  VideoEffectHostServices host_;
  VideoEngineServices video_;
  InsertServices insert_;
  MediaFrameServices frames_;
  FrameConverterServices converter_;
  ArrangementServices arrangement_;
  PictureSettingsServices pictures_;
  ProjektInfo* movie_ = nullptr;
  ProjektInfo* media_ = nullptr;
  PlayListEntry* object_ = nullptr;
};

TEST_F(VideoCleaningDialog, OpeningShowsTheObjectAndStoresItsPositions) {
  // A stored brightness of 1000 shows as position 51, which is stored again.
  object_->ple_EffectValues[RFX_BRIGHTNESS] = 1000;
  SFXSetActive(object_, RFX_BRIGHTNESS);
  object_->ple_EffectValues[RFX_CONTRAST] = 13106;  // position 70, switched off
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CVCBrightnessContrast& page = dialog.BrightnessPage();
  EXPECT_EQ(object_->ple_EffectValues[RFX_BRIGHTNESS], 654);
  EXPECT_TRUE(SFXIsActive(object_, RFX_BRIGHTNESS));
  EXPECT_FALSE(SFXIsActive(object_, RFX_CONTRAST)) << "the switch stays as it was";
  EXPECT_EQ(page.m_Brightness.GetValue(), 51);
  EXPECT_EQ(page.m_Contrast.GetValue(), 70);
  EXPECT_EQ(Text(page, CVCBrightnessContrast::kEditBrightness), "51");
  EXPECT_EQ(Text(page, CVCBrightnessContrast::kEditContrast), "70");
  EXPECT_EQ(page.IsDlgButtonChecked(CVCBrightnessContrast::kOnBrightness), BST_CHECKED);
  EXPECT_EQ(page.IsDlgButtonChecked(CVCBrightnessContrast::kOnContrast), BST_UNCHECKED);
  // Contrast 70 is the preset "Very high".
  EXPECT_EQ(page.SendDlgItemMessage(CVCBrightnessContrast::kPresetContrast, CB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(Text(dialog, CVideoCleaningDlg::kObjectName), std::string(object_->ple_Name));
  dialog.DestroyWindow();
}

TEST_F(VideoCleaningDialog, TheBrightnessSliderRaisesThePreviewByTheTablesAmount) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CVCBrightnessContrast& page = dialog.BrightnessPage();
  ASSERT_NE(dialog.Preview().Frame(), nullptr);
  EXPECT_EQ(Pixel(const_cast<BITMAPINFOHEADER*>(dialog.Preview().Frame()), 160, 120), (std::vector<int>{60, 80, 100}));

  Drag(page.m_Brightness, -60);
  const int position = page.m_Brightness.GetValue();
  ASSERT_GT(position, 50);
  const int32_t value = dialog.Values().SliderToEffectValue(position, RFX_BRIGHTNESS);
  EXPECT_EQ(object_->ple_EffectValues[RFX_BRIGHTNESS], value);
  EXPECT_TRUE(SFXIsActive(object_, RFX_BRIGHTNESS));
  EXPECT_EQ(Text(page, CVCBrightnessContrast::kEditBrightness), std::to_string(position));
  EXPECT_EQ(page.IsDlgButtonChecked(CVCBrightnessContrast::kOnBrightness), BST_CHECKED);
  const BITMAPINFOHEADER* frame = dialog.Preview().Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(const_cast<BITMAPINFOHEADER*>(frame), 160, 120),
            (std::vector<int>{Bright(60, value), Bright(80, value), Bright(100, value)}));
  // The preview draws that frame.
  const QImage shown = JxReadWindowPixels(dialog.Preview().GetSafeHwnd(), true);
  ASSERT_FALSE(shown.isNull());
  const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
  EXPECT_EQ(qRed(centre), Bright(100, value));
  EXPECT_EQ(qBlue(centre), Bright(60, value));

  // Back to the middle: brightness goes off.
  page.m_Brightness.SetValue(50, false, true);
  JxPumpMessages();
  EXPECT_FALSE(SFXIsActive(object_, RFX_BRIGHTNESS));
  EXPECT_EQ(object_->ple_EffectValues[RFX_BRIGHTNESS], 0);
  dialog.DestroyWindow();
}

TEST_F(VideoCleaningDialog, TypedNumbersAndPresetsReachTheObject) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CVCBrightnessContrast& page = dialog.BrightnessPage();
  struct Case {
    const char* typed;
    std::string shown;  // the edit box afterwards
    int slider;
  };
  // Each keystroke applies what the box holds: typing 150 applies 1 and 15,
  // then puts 15 back.
  const Case cases[] = {{"70", "70", 70}, {"150", "15", 15}, {"7x", "7x", 7}};
  for (const Case& c : cases) {
    Type(page, CVCBrightnessContrast::kEditBrightness, c.typed);
    EXPECT_EQ(Text(page, CVCBrightnessContrast::kEditBrightness), c.shown) << c.typed;
    EXPECT_EQ(page.m_Brightness.GetValue(), c.slider) << c.typed;
    EXPECT_EQ(object_->ple_EffectValues[RFX_BRIGHTNESS], dialog.Values().SliderToEffectValue(c.slider, RFX_BRIGHTNESS))
        << c.typed;
  }
  // Leaving a box keeps it: the focus goes on to the next one.
  page.GetDlgItem(CVCBrightnessContrast::kEditContrast)->SetFocus();
  JxPumpMessages();
  ASSERT_NE(page.GetDlgItem(CVCBrightnessContrast::kEditBrightness), nullptr);
  EXPECT_EQ(Text(page, CVCBrightnessContrast::kEditBrightness), "7x");
  // "Brighter" sets 70 and switches the gamma type off.
  object_->ple_EffectValues[FX_GAMMA_TYPE] = 34;
  SFXSetActive(object_, FX_GAMMA_TYPE);
  page.SendDlgItemMessage(CVCBrightnessContrast::kPresetBrightness, CB_SETCURSEL, 4, 0);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(CVCBrightnessContrast::kPresetBrightness, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(page.GetDlgItem(CVCBrightnessContrast::kPresetBrightness)->GetSafeHwnd()));
  EXPECT_EQ(page.m_Brightness.GetValue(), 70);
  EXPECT_EQ(Text(page, CVCBrightnessContrast::kEditBrightness), "70");
  EXPECT_EQ(object_->ple_EffectValues[RFX_BRIGHTNESS], 13106);
  EXPECT_FALSE(SFXIsActive(object_, FX_GAMMA_TYPE));
  dialog.DestroyWindow();
}

TEST_F(VideoCleaningDialog, SwitchesBypassAndTheAutomaticButtons) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CVCBrightnessContrast& page = dialog.BrightnessPage();
  Drag(page.m_Contrast, -40);
  ASSERT_TRUE(SFXIsActive(object_, RFX_CONTRAST));
  // The bypass box switches the cleaning off and back on.
  JxClickClient(dialog.GetDlgItem(CVideoCleaningDlg::kBypass)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  ASSERT_EQ(dialog.IsDlgButtonChecked(CVideoCleaningDlg::kBypass), BST_CHECKED);
  EXPECT_FALSE(SFXIsActive(object_, RFX_CONTRAST));
  // A slider move ends it first.
  Drag(page.m_Brightness, -30);
  EXPECT_EQ(dialog.IsDlgButtonChecked(CVideoCleaningDlg::kBypass), BST_UNCHECKED);
  EXPECT_TRUE(SFXIsActive(object_, RFX_CONTRAST));
  EXPECT_TRUE(SFXIsActive(object_, RFX_BRIGHTNESS));
  // The contrast switch by a click.
  JxClickClient(page.GetDlgItem(CVCBrightnessContrast::kOnContrast)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_FALSE(SFXIsActive(object_, RFX_CONTRAST));
  // Automatic colour, then automatic exposure.
  JxClickClient(page.GetDlgItem(CVCBrightnessContrast::kAutoColour)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  for (int32_t id : {FX_COLOR_RED_AUTO_EXPOSURE, FX_COLOR_GREEN_AUTO_COLOR, FX_COLOR_BLUE_AUTO_COLOR})
    EXPECT_TRUE(SFXIsActive(object_, id)) << id;
  JxClickClient(page.GetDlgItem(CVCBrightnessContrast::kAutoExposure)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_TRUE(SFXIsActive(object_, FX_COLOR_RED_AUTO_EXPOSURE));
  EXPECT_FALSE(SFXIsActive(object_, FX_COLOR_GREEN_AUTO_COLOR));
  EXPECT_EQ(page.IsDlgButtonChecked(CVCBrightnessContrast::kAutoColour), BST_UNCHECKED);
  EXPECT_EQ(page.IsDlgButtonChecked(CVCBrightnessContrast::kAutoExposure), BST_CHECKED);
  // Reset: every slider to the middle, the automatic functions off.
  JxClickClient(page.GetDlgItem(CVCBrightnessContrast::kReset)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_FALSE(SFXIsActive(object_, RFX_BRIGHTNESS));
  EXPECT_FALSE(SFXIsActive(object_, FX_COLOR_RED_AUTO_EXPOSURE));
  EXPECT_EQ(page.m_Brightness.GetValue(), 50);
  dialog.DestroyWindow();
}

TEST_F(VideoCleaningDialog, CancelTakesTheChangesBackAndOkKeepsThem) {
  for (int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    CleaningProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    Drag(dialog.BrightnessPage().m_Brightness, -60);
    ASSERT_TRUE(SFXIsActive(object_, RFX_BRIGHTNESS));
    dialog.SendMessage(WM_COMMAND, answer, 0);
    JxPumpMessages();
    dialog.DestroyWindow();
    // Cancel restored the movie from its checkpoint: its objects are new.
    MinNode* n = Track(movie_, 0)->si_PlayListEntryList.mlh_Head;
    ASSERT_TRUE(n && n->mln_Succ);
    object_ = reinterpret_cast<PlayListEntry*>(n);
    EXPECT_EQ(SFXIsActive(object_, RFX_BRIGHTNESS), answer == IDOK);
  }
}

TEST_F(VideoCleaningDialog, TheSharpnessPageBlursOrSharpensWithAThreshold) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  dialog.ShowPage(2);
  JxPumpMessages();
  CVCSharpness& page = dialog.SharpnessPage();
  ASSERT_EQ(page.m_Sharpness.GetValue(), 50);
  // At the middle the switch has nothing to switch.
  JxClickClient(page.GetDlgItem(CVCSharpness::kOnSharpness)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_FALSE(SFXIsActive(object_, RFX_BLUR));
  EXPECT_FALSE(SFXIsActive(object_, RFX_SHARPEN));
  // Up: sharpening; down past the middle: blur.
  Drag(page.m_Sharpness, -40);
  ASSERT_GT(page.m_Sharpness.GetValue(), 50);
  EXPECT_TRUE(SFXIsActive(object_, RFX_SHARPEN));
  EXPECT_FALSE(SFXIsActive(object_, RFX_BLUR));
  EXPECT_EQ(object_->ple_EffectValues[RFX_SHARPEN],
            dialog.Values().SliderToEffectValue(page.m_Sharpness.GetValue(), RFX_SHARPEN));
  EXPECT_EQ(Text(page, CVCSharpness::kEditSharpness), std::to_string(page.m_Sharpness.GetValue()));
  Drag(page.m_Sharpness, 80);
  ASSERT_LT(page.m_Sharpness.GetValue(), 50);
  EXPECT_TRUE(SFXIsActive(object_, RFX_BLUR));
  EXPECT_FALSE(SFXIsActive(object_, RFX_SHARPEN));
  EXPECT_EQ(page.IsDlgButtonChecked(CVCSharpness::kOnSharpness), BST_CHECKED);
  // The threshold box remembers 100 at first: 100 applies nothing, 30 does.
  const int32_t threshold = object_->ple_EffectValues[FX_SEL_BLUR];
  page.SetDlgItemText(CVCSharpness::kEditThreshold, "100");
  JxPumpMessages();
  EXPECT_EQ(object_->ple_EffectValues[FX_SEL_BLUR], threshold);
  page.SetDlgItemText(CVCSharpness::kEditThreshold, "30");
  JxPumpMessages();
  EXPECT_EQ(page.m_Threshold.GetValue(), 30);
  EXPECT_TRUE(SFXIsActive(object_, FX_SEL_BLUR));
  EXPECT_EQ(object_->ple_EffectValues[FX_SEL_BLUR], dialog.Values().SliderToEffectValue(30, FX_SEL_BLUR));
  // Reset: both to the middle, everything off.
  JxClickClient(page.GetDlgItem(CVCSharpness::kReset)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_FALSE(SFXIsActive(object_, RFX_BLUR));
  EXPECT_FALSE(SFXIsActive(object_, FX_SEL_BLUR));
  EXPECT_EQ(page.m_Threshold.GetValue(), 50);
  dialog.DestroyWindow();
}

// "Auto" on the colours page reads the object's first frame and pulls the
// colour it has too much of down and the one it lacks up: the fixture's
// frame is blue 60, green 80, red 100, so red goes down and blue up.
TEST_F(VideoCleaningDialog, AutoColourBalanceTakesTheFramesCastOut) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  dialog.ShowPage(1);
  JxPumpMessages();
  CVCColors& page = dialog.ColoursPage();
  ASSERT_TRUE(page.IsWindowVisible());
  ASSERT_EQ(page.m_Red.GetValue(), 50);
  ASSERT_EQ(page.m_Blue.GetValue(), 50);
  CWnd* button = page.GetDlgItem(CVCColors::kAuto);
  ASSERT_NE(button, nullptr);
  JxClickClient(button->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_LT(page.m_Red.GetValue(), 50);
  EXPECT_GT(page.m_Blue.GetValue(), 50);
  EXPECT_GT(page.m_Blue.GetValue(), page.m_Green.GetValue());
  EXPECT_GT(page.m_Green.GetValue(), page.m_Red.GetValue());
  // The faders' values are the object's: its red and blue effects are on.
  EXPECT_TRUE(SFXIsActive(object_, RFX_RED));
  EXPECT_TRUE(SFXIsActive(object_, RFX_BLUE));
  EXPECT_EQ(object_->ple_EffectValues[RFX_RED], dialog.Values().SliderToEffectValue(page.m_Red.GetValue(), RFX_RED));
  EXPECT_EQ(object_->ple_EffectValues[RFX_BLUE],
            dialog.Values().SliderToEffectValue(page.m_Blue.GetValue(), RFX_BLUE));
}

TEST_F(VideoCleaningDialog, TheColoursPageBalancesTheColoursAndTurnsTheHue) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  dialog.ShowPage(1);
  JxPumpMessages();
  CVCColors& page = dialog.ColoursPage();
  ASSERT_TRUE(page.IsWindowVisible());
  EXPECT_EQ(dialog.Tabs().GetItemCount(), 4);
  // The saturation slider upwards.
  Drag(page.m_Saturation, -40);
  ASSERT_GT(page.m_Saturation.GetValue(), 50);
  EXPECT_TRUE(SFXIsActive(object_, RFX_SATURATION));
  EXPECT_EQ(object_->ple_EffectValues[RFX_SATURATION],
            dialog.Values().SliderToEffectValue(page.m_Saturation.GetValue(), RFX_SATURATION));
  EXPECT_EQ(Text(page, CVCColors::kEditSaturation), std::to_string(page.m_Saturation.GetValue()));
  // Red typed; the box of the same number on the sharpness page is not it.
  Type(page, CVCColors::kEditRed, "70");
  EXPECT_EQ(page.m_Red.GetValue(), 70);
  EXPECT_EQ(object_->ple_EffectValues[RFX_RED], dialog.Values().SliderToEffectValue(70, RFX_RED));
  EXPECT_EQ(page.IsDlgButtonChecked(CVCColors::kOnRed), static_cast<UINT>(BST_CHECKED));
  // "Add blue": red and green back to the middle, blue up.
  page.SendDlgItemMessage(CVCColors::kPresetRgb, CB_SETCURSEL, 5, 0);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(CVCColors::kPresetRgb, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(page.GetDlgItem(CVCColors::kPresetRgb)->GetSafeHwnd()));
  EXPECT_EQ(page.m_Red.GetValue(), 50);
  EXPECT_EQ(page.m_Green.GetValue(), 50);
  EXPECT_EQ(page.m_Blue.GetValue(), 70);
  EXPECT_FALSE(SFXIsActive(object_, RFX_RED));
  EXPECT_TRUE(SFXIsActive(object_, RFX_BLUE));
  // The colour table's point: the angle and level stored, the hue on beyond
  // the centre's small circle.
  struct Case {
    int u, v;
    bool on;
  };
  for (const Case& c : {Case{0, 200, true}, Case{-150, -150, true}, Case{1, 1, false}, Case{2, 0, false}}) {
    page.ApplyColourTablePoint(c.u, c.v);
    EXPECT_EQ(object_->ple_EffectValues[RFX_CLRCORR_ANGLE],
              static_cast<int32_t>(std::trunc(std::atan2(c.u, c.v) * 32768 / std::acos(-1.0))))
        << c.u << "," << c.v;
    EXPECT_EQ(object_->ple_EffectValues[RFX_CLRCORR_LEVEL],
              static_cast<int32_t>(std::trunc(std::sqrt(c.u * c.u + c.v * c.v) * 128.0)))
        << c.u << "," << c.v;
    EXPECT_EQ(SFXIsActive(object_, RFX_CLRCORR_LEVEL), c.on) << c.u << "," << c.v;
    EXPECT_EQ(page.IsDlgButtonChecked(CVCColors::kHue), static_cast<UINT>(c.on ? BST_CHECKED : BST_UNCHECKED));
  }
  // A click on the colour table away from its centre turns the hue.
  ASSERT_NE(page.m_ColourTable.GetSafeHwnd(), nullptr);
  JxClickClient(page.m_ColourTable.GetSafeHwnd(), {4, 4});
  JxPumpMessages();
  EXPECT_TRUE(SFXIsActive(object_, RFX_CLRCORR_LEVEL));
  EXPECT_GT(object_->ple_EffectValues[RFX_CLRCORR_LEVEL], 256);
  // Reset: every colour effect off, the red-eye areas and the white reference gone.
  vfx::AddRedEyeArea(object_, vfx::MakeRedEyeArea(320, 240, 10, 10, 20, 20));
  object_->ple_EffectValues[FX_WHITE_BALANCE] = 0x808080;
  SFXSetActive(object_, FX_WHITE_BALANCE);
  JxClickClient(page.GetDlgItem(CVCColors::kReset)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  for (int32_t id : {RFX_SATURATION, RFX_RED, RFX_GREEN, RFX_BLUE, RFX_CLRCORR_LEVEL, FX_RED_EYE_FILTER,
                     FX_WHITE_BALANCE})
    EXPECT_FALSE(SFXIsActive(object_, id)) << id;
  EXPECT_TRUE(vfx::GetRedEyeAreas(object_).empty());
  EXPECT_EQ(object_->ple_EffectValues[FX_WHITE_BALANCE], 0);
  EXPECT_EQ(page.m_Blue.GetValue(), 50);
  dialog.DestroyWindow();
}

TEST_F(VideoCleaningDialog, RedEyesAreDrawnAndTheWhiteIsPickedOnThePreview) {
  // A hint that shows is answered at once.
  CReqOpenedHook before = SetCReqOpenedHook([](CReq& req) { ::PostMessage(req.GetSafeHwnd(), WM_CLOSE, 0, 0); });
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  dialog.ShowPage(1);
  JxPumpMessages();
  CVCColors& page = dialog.ColoursPage();
  CCleaningPreview& preview = dialog.Preview();
  // The rectangle tool: one area drawn over the picture, which fills the preview.
  JxClickClient(page.GetDlgItem(CVCColors::kRedEyeRectangle)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  ASSERT_TRUE(preview.IsRectangleTracking());
  POINT from{100, 80}, to{140, 110};
  ::ClientToScreen(preview.GetSafeHwnd(), &from);
  ::ClientToScreen(preview.GetSafeHwnd(), &to);
  JxInputMouseButton(from, VK_LBUTTON, true);
  JxInputMouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
  JxInputMouseMove(to);
  JxInputMouseButton(to, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_FALSE(preview.IsRectangleTracking());
  const std::vector<vfx::RedEyeArea> areas = vfx::GetRedEyeAreas(object_);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_DOUBLE_EQ(areas[0].left, 100.0 / 320);
  EXPECT_DOUBLE_EQ(areas[0].top, 80.0 / 240);
  EXPECT_DOUBLE_EQ(areas[0].right, 140.0 / 320);
  EXPECT_DOUBLE_EQ(areas[0].bottom, 110.0 / 240);
  EXPECT_TRUE(SFXIsActive(object_, FX_RED_EYE_FILTER));
  EXPECT_EQ(page.IsDlgButtonChecked(CVCColors::kRedEye), static_cast<UINT>(BST_CHECKED));
  // The pipette: the picked pixel of the source becomes the white reference.
  JxClickClient(page.GetDlgItem(CVCColors::kPipette)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  ASSERT_TRUE(preview.IsPointPicking());
  JxClickClient(preview.GetSafeHwnd(), {50, 60});
  JxPumpMessages();
  EXPECT_FALSE(preview.IsPointPicking());
  EXPECT_EQ(object_->ple_EffectValues[FX_WHITE_BALANCE], static_cast<int32_t>(RGB(100, 80, 60)));
  EXPECT_TRUE(SFXIsActive(object_, FX_WHITE_BALANCE));
  EXPECT_EQ(page.IsDlgButtonChecked(CVCColors::kWhiteBalance), static_cast<UINT>(BST_CHECKED));
  // Another page ends a picking mode.
  JxClickClient(page.GetDlgItem(CVCColors::kPipette)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  dialog.ShowPage(0);
  EXPECT_FALSE(preview.IsPointPicking());
  SetCReqOpenedHook(before);
  dialog.DestroyWindow();
}

TEST_F(VideoCleaningDialog, TheArrowsWalkTheTrackAndApplyFromPreviousCopiesTheCleaning) {
  PlayListEntry* second = AddVideo(Track(movie_, 0), 441000, 882000, FlatMedia(10, 200, 10, 320, 240));
  std::snprintf(second->ple_Name, sizeof second->ple_Name, "%s", "Harbour");
  CreateUndoProjekt(movie_);  // the movie as it stands is what Cancel goes back to
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  auto enabled = [&dialog](int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
  auto click = [&dialog](int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    JxPumpMessages();
  };
  EXPECT_FALSE(enabled(CVideoCleaningDlg::kPrevious));
  EXPECT_TRUE(enabled(CVideoCleaningDlg::kNext));
  EXPECT_FALSE(enabled(CVideoCleaningDlg::kApplyFromPrevious));
  CVCBrightnessContrast& page = dialog.BrightnessPage();
  Type(page, CVCBrightnessContrast::kEditBrightness, "70");
  const int32_t brightness = object_->ple_EffectValues[RFX_BRIGHTNESS];
  ASSERT_TRUE(SFXIsActive(object_, RFX_BRIGHTNESS));
  click(CVideoCleaningDlg::kNext);
  ASSERT_EQ(dialog.Object(), second);
  EXPECT_EQ(Text(dialog, CVideoCleaningDlg::kObjectName), "Harbour");
  EXPECT_EQ(page.m_Brightness.GetValue(), 50) << "the second picture is not brightened";
  EXPECT_TRUE(enabled(CVideoCleaningDlg::kPrevious));
  EXPECT_FALSE(enabled(CVideoCleaningDlg::kNext));
  EXPECT_TRUE(enabled(CVideoCleaningDlg::kApplyFromPrevious));
  click(CVideoCleaningDlg::kApplyFromPrevious);
  EXPECT_TRUE(SFXIsActive(second, RFX_BRIGHTNESS));
  EXPECT_EQ(second->ple_EffectValues[RFX_BRIGHTNESS], brightness);
  EXPECT_EQ(page.m_Brightness.GetValue(), 70);
  EXPECT_EQ(Text(page, CVCBrightnessContrast::kEditBrightness), "70");
  // Cancel takes back the changes of both.
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  int objects = 0;
  for (MinNode* n = Track(movie_, 0)->si_PlayListEntryList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ, ++objects)
    EXPECT_FALSE(SFXIsActive(reinterpret_cast<PlayListEntry*>(n), RFX_BRIGHTNESS)) << objects;
  EXPECT_GE(objects, 1);
  dialog.DestroyWindow();
}

TEST_F(VideoCleaningDialog, TheSliderAndItsStepsChooseThePreviewedFrame) {
  movie_->pi_FrameRate = 25.0;
  const int32_t frame = static_cast<int32_t>(std::llround(movie_->pi_Periods / 25.0));
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CJX_Fader& slider = dialog.PositionSlider();
  ASSERT_NE(slider.GetSafeHwnd(), nullptr);
  EXPECT_EQ(slider.GetMaximum(), 441000 - 1);
  EXPECT_EQ(dialog.PreviewTime(), 0);
  auto click = [&dialog](int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    JxPumpMessages();
  };
  click(CVideoCleaningDlg::kStepForward);
  click(CVideoCleaningDlg::kStepForward);
  EXPECT_EQ(dialog.PreviewTime(), 2 * frame);
  EXPECT_EQ(slider.GetValue(), 2 * frame);
  click(CVideoCleaningDlg::kStepBack);
  EXPECT_EQ(dialog.PreviewTime(), frame);
  slider.SetValue(300000, false, true);
  JxPumpMessages();
  EXPECT_EQ(dialog.PreviewTime(), 300000);
  click(CVideoCleaningDlg::kHome);
  EXPECT_EQ(dialog.PreviewTime(), 0);
  EXPECT_EQ(slider.GetValue(), 0);
  click(CVideoCleaningDlg::kStepBack);
  EXPECT_EQ(dialog.PreviewTime(), 0) << "not before the object";
  EXPECT_NE(dialog.Preview().Frame(), nullptr);
  dialog.DestroyWindow();
}

TEST_F(VideoCleaningDialog, TheInterlacePageSwitchesTheObjectsOptions) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  dialog.ShowPage(3);
  JxPumpMessages();
  CVCInterlace& page = dialog.InterlacePage();
  JxClickClient(page.GetDlgItem(CVCInterlace::kInterpolation)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_TRUE(object_->ple_Rotation & 0x10);
  EXPECT_FALSE(SFXIsActive(object_, FX_DEINTERLACE_SEL));
  JxClickClient(page.GetDlgItem(CVCInterlace::kAntiFlicker)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_TRUE(SFXIsActive(object_, FX_DEINTERLACE_SEL));
  JxClickClient(page.GetDlgItem(CVCInterlace::kBorderCropping)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_TRUE(SFXIsActive(object_, RFX_ANTI_CROPPING));
  JxClickClient(page.GetDlgItem(CVCInterlace::kInterpolation)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_FALSE(object_->ple_Rotation & 0x10);
  dialog.DestroyWindow();

  // A source with its own alpha has no border cropping to offer.
  PlayListEntry* title = AddVideo(Track(movie_, 0), 441000, 882000, media_, VMF_STAMP, 0x10000);
  SFXSetActive(title, RFX_ANTI_CROPPING);
  CleaningProbe other(movie_, title);
  ASSERT_TRUE(other.Open());
  EXPECT_FALSE(other.InterlacePage().GetDlgItem(CVCInterlace::kBorderCropping)->IsWindowEnabled());
  EXPECT_EQ(other.InterlacePage().IsDlgButtonChecked(CVCInterlace::kBorderCropping), BST_UNCHECKED);
  other.DestroyWindow();
}

TEST_F(VideoCleaningDialog, AutoSetsGammaAndContrastFromTheObjectsFrame) {
  // What the table proposes for the object's flat frame.
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 320 * 240; ++i) pixels.insert(pixels.end(), {60, 80, 100});
  CColorLUT work{};
  int32_t gamma = 0, contrast = 0;
  ASSERT_TRUE(AutoLevelsFromFrame(&work, &gamma, &contrast, pixels.data(), 320, 240));
  const int gammaPosition = static_cast<int>(std::trunc((gamma + 32768.0) * 0.00152587890625));
  const int contrastPosition = static_cast<int>(std::trunc((contrast + 32768.0) * 0.00152587890625));

  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CVCBrightnessContrast& page = dialog.BrightnessPage();
  Drag(page.m_Brightness, -40);
  ASSERT_TRUE(SFXIsActive(object_, RFX_BRIGHTNESS));
  JxClickClient(page.GetDlgItem(CVCBrightnessContrast::kAutoGammaContrast)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_EQ(object_->ple_EffectValues[FX_GAMMA_TYPE], 2);
  EXPECT_EQ(page.m_Gamma.GetValue(), gammaPosition);
  EXPECT_EQ(page.m_Contrast.GetValue(), contrastPosition);
  EXPECT_EQ(page.m_Brightness.GetValue(), 50);
  EXPECT_FALSE(SFXIsActive(object_, RFX_BRIGHTNESS));
  EXPECT_EQ(SFXIsActive(object_, RFX_CONTRAST), contrastPosition != 50);
  EXPECT_EQ(Text(page, CVCBrightnessContrast::kEditContrast), std::to_string(contrastPosition));
  dialog.DestroyWindow();
}

// The movie dialog edits the master object, whose corrections every frame
// of the movie shows.
// How many pixels of each row of the tab control's lower half show the page
// frame's line colour.
std::vector<int> FrameLineRows(HWND dialog, HWND tabs, int* top) {
  const QImage image = JxReadWindowPixels(dialog, true);
  RECT r{};
  ::GetWindowRect(tabs, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  const QRgb line = qRgb(104, 112, 128) & 0xFFFFFF;
  *top = (r.top + r.bottom) / 2;
  std::vector<int> rows;
  for (int y = *top; y < r.bottom; ++y) {
    int n = 0;
    for (int x = r.left; x < r.right; ++x) n += (image.pixel(x, y) & 0xFFFFFF) == line;
    rows.push_back(n);
  }
  return rows;
}

void ExpectTheBrightnessPageLeavesTheFrameLineWhole(CleaningProbe& dialog) {
  ASSERT_TRUE(dialog.Open());
  HWND tabs = dialog.Tabs().GetSafeHwnd();
  dialog.ShowPage(1);
  JxPumpMessages();
  int top = 0;
  const std::vector<int> colours = FrameLineRows(dialog.GetSafeHwnd(), tabs, &top);
  dialog.ShowPage(0);
  JxPumpMessages();
  ASSERT_TRUE(dialog.BrightnessPage().IsWindowVisible());
  const std::vector<int> brightness = FrameLineRows(dialog.GetSafeHwnd(), tabs, &top);
  // A frame line runs across the tab control; the light bottom edge of a
  // skinned list box, of the same colour, is shorter.
  RECT r{};
  ::GetWindowRect(tabs, &r);
  const int across = (r.right - r.left) * 9 / 10;
  int lines = 0;
  for (size_t i = 0; i < colours.size(); ++i)
    if (colours[i] > across) {
      ++lines;
      EXPECT_GE(brightness[i], colours[i] * 9 / 10) << "the frame line in row " << top + static_cast<int>(i);
    }
  EXPECT_GE(lines, 2) << "the page's frame line and the tab control's edge";
}

// The brightness page's last row (the automatic switches and buttons, or the
// colour space switch, and Reset) stood lower than the other pages' and cut
// the page frame's bottom line into stubs: the line runs under it as whole
// as under the colours page, in the cleaning and in the movie's dialog.
TEST_F(VideoCleaningDialog, TheBrightnessPagesLastRowLeavesThePageFramesLineWhole) {
  {
    SCOPED_TRACE("video cleaning");
    CleaningProbe dialog(movie_, object_);
    ExpectTheBrightnessPageLeavesTheFrameLineWhole(dialog);
  }
  PlayListEntry* master = AddMasterPlaceholderObject(movie_);
  ASSERT_NE(master, nullptr);
  SCOPED_TRACE("movie effects");
  {
    CleaningProbe dialog(movie_, master, nullptr, CVideoCleaningDlg::kMasterMode);
    ExpectTheBrightnessPageLeavesTheFrameLineWhole(dialog);
  }
  // The master object's placeholder picture goes with the fixture's projects.
  if (ProjektInfo* placeholder = FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA))
    projekts_.push_back(placeholder);
}

// A cleaning page's two separator lines: each a line one pixel high in the
// light colour of the skin's frames, across the page where the skin places
// it, with nothing of that colour in the rows around it.
void ExpectTheSkinsSeparators(CWnd& page, int firstY, int secondY) {
  ASSERT_TRUE(page.IsWindowVisible());
  const QImage image = jxtest::RepaintedWindow(page.GetSafeHwnd());
  const QRgb frame = qRgb(104, 112, 128) & 0xFFFFFF;
  auto lit = [&](int y) {
    int n = 0;
    for (int x = 6; x < 290; ++x) n += (image.pixel(x, y) & 0xFFFFFF) == frame;
    return n;
  };
  struct Line {
    int id, y;  // where the skin's section places it
  };
  for (const Line line : {Line{4789, firstY}, Line{4790, secondY}}) {
    CWnd* separator = page.GetDlgItem(line.id);
    ASSERT_NE(separator, nullptr) << line.id;
    EXPECT_TRUE(separator->IsWindowVisible()) << line.id;
    RECT r{};
    separator->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, page.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.top, line.y) << line.id;
    EXPECT_EQ(r.bottom - r.top, 1) << line.id;
    EXPECT_EQ(lit(line.y), 284) << "separator " << line.id;
    EXPECT_EQ(lit(line.y - 1), 0) << "above separator " << line.id;
    EXPECT_EQ(lit(line.y + 1), 0) << "below separator " << line.id;
  }
}

// The sharpness page parts its faders from the presets and the presets from
// the reset, the de-interlace page its three switches with their
// explanations, with the skin's separators.
TEST_F(VideoCleaningDialog, TheSharpnessAndDeInterlacePagesDrawTheirSeparatorsFromTheSkin) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  struct Case {
    int tab;
    CWnd* page;
    int firstY, secondY;
  };
  for (const Case& c : {Case{2, &dialog.SharpnessPage(), 218, 288}, Case{3, &dialog.InterlacePage(), 120, 228}}) {
    SCOPED_TRACE(c.tab);
    dialog.ShowPage(c.tab);
    JxPumpMessages();
    ExpectTheSkinsSeparators(*c.page, c.firstY, c.secondY);
  }
  dialog.DestroyWindow();
}

// The colours page's "Rectangle" and "Pipette" were placed lower than the
// button picture and lost its lower edge.
TEST_F(VideoCleaningDialog, EveryButtonOfTheColoursPageShowsItsWholePicture) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  dialog.ShowPage(1);
  JxPumpMessages();
  HWND page = dialog.ColoursPage().GetSafeHwnd();
  const QImage image = jxtest::RepaintedWindow(page);
  const std::vector<int> looked = jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(page, image);
  for (int id : {CVCColors::kRedEyeRectangle, CVCColors::kPipette})
    EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "button " << id;
  jxtest::ExpectNoBareBlackRowInTheSkinnedControls(page, image);
}

TEST_F(VideoCleaningDialog, TheMovieDialogCleansTheWholeMovieThroughItsMasterObject) {
  PlayListEntry* master = AddMasterPlaceholderObject(movie_);
  ASSERT_NE(master, nullptr);
  ASSERT_EQ(master, GetFirstMasterObject(movie_));
  CleaningProbe dialog(movie_, master, nullptr, CVideoCleaningDlg::kMasterMode);
  ASSERT_TRUE(dialog.Open());
  EXPECT_TRUE(dialog.IsMaster());
  CString caption;
  dialog.GetWindowText(caption);
  EXPECT_EQ(std::string(caption), "Master effects: movie.vip");
  EXPECT_FALSE(dialog.GetDlgItem(CVideoCleaningDlg::kApplyToAll)->IsWindowVisible());
  EXPECT_FALSE(dialog.GetDlgItem(CVideoCleaningDlg::kObjectName)->IsWindowVisible());
  // OK stands right beside Cancel.
  RECT ok{}, cancel{};
  dialog.GetDlgItem(IDOK)->GetWindowRect(&ok);
  dialog.GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
  EXPECT_EQ(ok.right, cancel.left);
  EXPECT_EQ(dialog.Tabs().GetItemCount(), 4);
  CVCBrightnessContrast& page = dialog.BrightnessPage();
  Drag(page.m_Brightness, -60);
  const int32_t value = master->ple_EffectValues[RFX_BRIGHTNESS];
  EXPECT_TRUE(SFXIsActive(master, RFX_BRIGHTNESS));
  EXPECT_FALSE(SFXIsActive(object_, RFX_BRIGHTNESS)) << "the clip itself keeps its own values";
  // The preview shows the movie's frame with the master's brightness.
  ASSERT_NE(dialog.Preview().Frame(), nullptr);
  EXPECT_EQ(Pixel(const_cast<BITMAPINFOHEADER*>(dialog.Preview().Frame()), 160, 120),
            (std::vector<int>{Bright(60, value), Bright(80, value), Bright(100, value)}));
  // The colour space correction switches effect 85.
  JxClickClient(page.GetDlgItem(CVCBrightnessContrast::kColourSpace)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_TRUE(SFXIsActive(master, FX_COLOR_COMPRESSION));
  JxClickClient(page.GetDlgItem(CVCBrightnessContrast::kReset)->GetSafeHwnd(), {6, 8});
  JxPumpMessages();
  EXPECT_FALSE(SFXIsActive(master, FX_COLOR_COMPRESSION));
  EXPECT_FALSE(SFXIsActive(master, RFX_BRIGHTNESS));
  // The colours page of the movie: saturation and balance, no red eyes, no
  // white balance, no automatic balance.
  dialog.ShowPage(1);
  CVCColors& colours = dialog.ColoursPage();
  EXPECT_TRUE(colours.IsWindowVisible());
  EXPECT_EQ(colours.GetDlgItem(CVCColors::kRedEye), nullptr);
  EXPECT_EQ(colours.GetDlgItem(CVCColors::kWhiteBalance), nullptr);
  EXPECT_FALSE(colours.GetDlgItem(CVCColors::kAuto)->IsWindowVisible());
  Drag(colours.m_Saturation, -60);
  EXPECT_TRUE(SFXIsActive(master, RFX_SATURATION));
  EXPECT_FALSE(SFXIsActive(object_, RFX_SATURATION));
  dialog.DestroyWindow();
  // The master object's placeholder picture, which the movie opened for it,
  // goes with the fixture's projects, after the movie.
  if (ProjektInfo* placeholder = FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA))
    projekts_.push_back(placeholder);
}

// The movie dialog's TV screen size page, opened first as command 34289
// does: it works on a preview movie "like the active one"; the margins reach
// the movie when the page is left, and Cancel while the page still shows
// leaves the movie as it was.
class TvScreenSizePage : public VideoCleaningDialog {
 protected:
  void SetUp() override {
    VideoCleaningDialog::SetUp();
    shell_ = ShellServiceSlot().Get();
    ShellServices mine = shell_;
    active_ = movie_;
    mine.getActiveProjekt = [] { return active_; };
    ShellServiceSlot().Exchange(mine);
    for (int i = 0; i < 4; ++i) savedMargins_[i] = InitialSettings.antiCroppingPercent[i];
    savedShowFrame_ = InitialSettings.antiCroppingShowFrame;
    for (int32_t& margin : InitialSettings.antiCroppingPercent) margin = 10;
    InitialSettings.antiCroppingShowFrame = 0;
    // A range and its markers that the dialog must give back.
    movie_->pi_RangeInfo.ri_Left = 44100;
    movie_->pi_RangeInfo.ri_Right = 88200;
    AddStartEndMarkersAtRange(movie_);
    master_ = AddMasterPlaceholderObject(movie_);
  }
  void TearDown() override {
    ShellServiceSlot().Exchange(shell_);
    for (int i = 0; i < 4; ++i) InitialSettings.antiCroppingPercent[i] = savedMargins_[i];
    InitialSettings.antiCroppingShowFrame = savedShowFrame_;
    for (const char* name : {kMasterPlaceholderFileName, "AntiCroppingSample.bmp"})
      if (ProjektInfo* media = FindProjektByFileName(name, PROJEKT_LIST_MEDIA)) projekts_.push_back(media);
    VideoCleaningDialog::TearDown();
  }
  static void Click(CWnd& page, int id) {
    CWnd* control = page.GetDlgItem(id);
    ASSERT_NE(control, nullptr);
    JxClickClient(control->GetSafeHwnd(), {6, 8});
    JxPumpMessages();
  }
  static void ClickTab(CVideoCleaningDlg& dialog, int index) {
    RECT r{};
    ASSERT_TRUE(dialog.Tabs().GetItemRect(index, &r));
    JxClickClient(dialog.Tabs().GetSafeHwnd(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
  }
  static std::vector<int32_t> Margins(const ProjektInfo* movie) {
    return {movie->pi_AntiCroppingPercent[0], movie->pi_AntiCroppingPercent[1], movie->pi_AntiCroppingPercent[2],
            movie->pi_AntiCroppingPercent[3]};
  }
  void ExpectRangeAndMarkersAsBefore() {
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 44100);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 88200);
    EXPECT_EQ(GetStartMarkerPos(movie_), 44100);
    EXPECT_EQ(GetEndMarkerPos(movie_), 88200);
  }

  static inline ProjektInfo* active_ = nullptr;
  ShellServices shell_;
  int32_t savedMargins_[4] = {};
  int32_t savedShowFrame_ = 0;
  PlayListEntry* master_ = nullptr;
};

// The TV screen size page parts its explanations from the margins and the
// margins from its switches with the skin's separators.
TEST_F(TvScreenSizePage, TheSeparatorsAreDrawnFromTheSkin) {
  CleaningProbe dialog(movie_, master_, nullptr, CVideoCleaningDlg::kMasterMode);
  dialog.SetFirstPage(CVideoCleaningDlg::kTvScreenPage);
  ASSERT_TRUE(dialog.Open());
  JxPumpMessages();
  ExpectTheSkinsSeparators(dialog.TVCropPage(), 71, 221);
  dialog.DestroyWindow();
}

TEST_F(TvScreenSizePage, LeavingThePageCommitsTheMarginsToTheMovie) {
  CleaningProbe dialog(movie_, master_, nullptr, CVideoCleaningDlg::kMasterMode);
  dialog.SetFirstPage(CVideoCleaningDlg::kTvScreenPage);
  ASSERT_TRUE(dialog.Open());
  // The whole movie is the range while the dialog is open.
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 0);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 441000);
  EXPECT_EQ(dialog.Tabs().GetCurSel(), CVideoCleaningDlg::kTvScreenPage);
  CVCTVCrop& page = dialog.TVCropPage();
  EXPECT_TRUE(page.IsWindowVisible());
  ProjektInfo* preview = dialog.Movie();
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(preview, movie_);
  EXPECT_EQ(preview, page.PreviewMovie());
  EXPECT_EQ(std::string(preview->pi_FileName), "AntiCropping.prv");
  EXPECT_EQ(preview->pi_Res[0], 320);
  EXPECT_EQ(preview->pi_Res[1], 240);
  {
    MinNode* n = Track(preview, 0)->si_PlayListEntryList.mlh_Head;
    EXPECT_TRUE(n && n->mln_Succ) << "the sample picture";
  }
  // A movie without margins shows those of the program settings.
  for (int id : {CVCTVCrop::kTop, CVCTVCrop::kLeft, CVCTVCrop::kRight, CVCTVCrop::kBottom})
    EXPECT_EQ(Text(page, id), "10") << id;
  // Each box takes two digits and goes into the preview movie alone.
  const struct {
    int box;
    const char* typed;
    const char* shown;
  } typing[] = {{CVCTVCrop::kTop, "7", "7"}, {CVCTVCrop::kLeft, "123", "12"}, {CVCTVCrop::kBottom, "5", "5"}};
  for (const auto& t : typing) {
    Type(page, t.box, t.typed);
    EXPECT_EQ(Text(page, t.box), t.shown) << t.typed;
  }
  EXPECT_EQ(Margins(preview), (std::vector<int32_t>{12, 7, 10, 5}));
  EXPECT_EQ(Margins(movie_), (std::vector<int32_t>{0, 0, 0, 0}));
  Click(page, CVCTVCrop::kPhotos);
  EXPECT_EQ(preview->pi_AntiCropping, 1);
  EXPECT_EQ(movie_->pi_AntiCropping, 0);
  Click(page, CVCTVCrop::kShowFrame);
  EXPECT_EQ(InitialSettings.antiCroppingShowFrame, 1);

  // Another page: the margins and the photo switch reach the movie and the
  // program settings, its pictures and videos keep inside them.
  object_->ple_Flags &= ~PLE_CHANGED;
  ClickTab(dialog, 0);
  EXPECT_TRUE(dialog.BrightnessPage().IsWindowVisible());
  EXPECT_EQ(dialog.Movie(), movie_);
  EXPECT_EQ(page.PreviewMovie(), nullptr);
  EXPECT_EQ(FindProjektByFileName("AntiCropping.prv", PROJEKT_LIST_MOVIES), nullptr);
  EXPECT_EQ(Margins(movie_), (std::vector<int32_t>{12, 7, 10, 5}));
  EXPECT_EQ(movie_->pi_AntiCropping, 1);
  EXPECT_EQ((std::vector<int32_t>{InitialSettings.antiCroppingPercent[0], InitialSettings.antiCroppingPercent[1],
                                  InitialSettings.antiCroppingPercent[2], InitialSettings.antiCroppingPercent[3]}),
            (std::vector<int32_t>{12, 7, 10, 5}));
  EXPECT_TRUE(SFXIsActive(object_, RFX_ANTI_CROPPING));
  EXPECT_TRUE(object_->ple_Flags & PLE_CHANGED);
  // Cancel keeps what was committed and gives the range and markers back.
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  EXPECT_EQ(Margins(movie_), (std::vector<int32_t>{12, 7, 10, 5}));
  EXPECT_EQ(InitialSettings.antiCroppingShowFrame, 1);
  ExpectRangeAndMarkersAsBefore();
  dialog.DestroyWindow();
}

TEST_F(TvScreenSizePage, CancelWhileThePageShowsLeavesTheMovieAndResetSetsTen) {
  for (int32_t i = 0; i < 4; ++i) movie_->pi_AntiCroppingPercent[i] = 3 + i;
  for (int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    InitialSettings.antiCroppingShowFrame = 0;
    CleaningProbe dialog(movie_, master_, nullptr, CVideoCleaningDlg::kMasterMode);
    dialog.SetFirstPage(CVideoCleaningDlg::kTvScreenPage);
    ASSERT_TRUE(dialog.Open());
    CVCTVCrop& page = dialog.TVCropPage();
    // The movie's own margins: left, top, right, bottom.
    EXPECT_EQ(Text(page, CVCTVCrop::kLeft), "3");
    EXPECT_EQ(Text(page, CVCTVCrop::kTop), "4");
    EXPECT_EQ(Text(page, CVCTVCrop::kRight), "5");
    EXPECT_EQ(Text(page, CVCTVCrop::kBottom), "6");
    Click(page, CVCTVCrop::kShowFrame);
    Click(page, CVCTVCrop::kPhotos);
    ASSERT_EQ(InitialSettings.antiCroppingShowFrame, 1);
    Type(page, CVCTVCrop::kRight, "20");
    Click(page, CVCTVCrop::kReset);
    for (int id : {CVCTVCrop::kTop, CVCTVCrop::kLeft, CVCTVCrop::kRight, CVCTVCrop::kBottom})
      EXPECT_EQ(Text(page, id), "10") << id;
    EXPECT_EQ(page.IsDlgButtonChecked(CVCTVCrop::kShowFrame), BST_UNCHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(CVCTVCrop::kPhotos), BST_UNCHECKED);
    EXPECT_EQ(InitialSettings.antiCroppingShowFrame, 0);
    EXPECT_EQ(dialog.Movie()->pi_AntiCropping, 0);
    Click(page, CVCTVCrop::kShowFrame);
    Type(page, CVCTVCrop::kTop, "25");
    dialog.SendMessage(WM_COMMAND, answer, 0);
    JxPumpMessages();
    EXPECT_EQ(dialog.Movie(), movie_);
    EXPECT_EQ(page.PreviewMovie(), nullptr);
    if (answer == IDCANCEL) {
      EXPECT_EQ(Margins(movie_), (std::vector<int32_t>{3, 4, 5, 6}));
      EXPECT_EQ(InitialSettings.antiCroppingShowFrame, 0) << "the display switch as it was";
    } else {
      EXPECT_EQ(Margins(movie_), (std::vector<int32_t>{10, 25, 10, 10}));
      EXPECT_EQ(InitialSettings.antiCroppingShowFrame, 1);
    }
    ExpectRangeAndMarkersAsBefore();
    dialog.DestroyWindow();
  }
}

// The movie dialog's transport: its slider spans the movie from its first
// object to the end of its last and moves the main transport's position, its
// slider and time display follow the play position while the dialog is open
// and no longer once it closed; the TV screen size page switches it off.
TEST_F(TvScreenSizePage, TheTransportMovesAndFollowsTheMoviesPlayPosition) {
  ASSERT_FALSE(events::OnPositionShown().HasSubscribers());
  const int32_t first = GetFirstObjectStartTime(movie_), end = GetEndOfLastObject(movie_, true);
  ASSERT_LT(first, end);
  {
    CleaningProbe dialog(movie_, master_, nullptr, CVideoCleaningDlg::kMasterMode);
    ASSERT_TRUE(dialog.Open());
    CJX_Fader& slider = dialog.PositionSlider();
    EXPECT_EQ(slider.GetMinimum(), first);
    EXPECT_EQ(slider.GetMaximum(), end);
    EXPECT_TRUE(events::OnPositionShown().HasSubscribers());
    // Dragged to either end, the slider sets the movie's first or last time.
    for (const auto& [dx, time] : {std::pair<int, int32_t>{2000, end - 1}, std::pair<int, int32_t>{-2000, 0}}) {
      slider.RecalcGeometry();
      POINT p = slider.GetThumbRect().CenterPoint();
      slider.ClientToScreen(&p);
      JxInputMouseButton(p, VK_LBUTTON, true);
      JxPumpMessages();
      p.x += dx;
      JxInputMouseMove(p);
      JxPumpMessages();
      JxInputMouseButton(p, VK_LBUTTON, false);
      JxPumpMessages();
      EXPECT_EQ(GetStartMarkerPos(movie_), time) << dx;
    }
    // The play position shown elsewhere moves the slider and the time.
    const int32_t twoSeconds = 2 * movie_->pi_Periods;
    events::OnPositionShown().Publish({movie_, twoSeconds, ""});
    JxPumpMessages();
    EXPECT_EQ(Text(dialog, CVideoCleaningDlg::kTimeDisplay), "00:00:02:00");
    EXPECT_EQ(slider.GetValue(),
              first + static_cast<int32_t>(std::llround(static_cast<double>(twoSeconds) * (end - first) / (end - 1))));
    // Home puts the main transport at the movie's start.
    Click(dialog, CVideoCleaningDlg::kHome);
    EXPECT_EQ(GetStartMarkerPos(movie_), 0);
    EXPECT_EQ(Text(dialog, CVideoCleaningDlg::kTimeDisplay), "00:00:00:00");
    // The TV screen size page shows the preview movie: no transport.
    ClickTab(dialog, CVideoCleaningDlg::kTvScreenPage);
    for (int id : {CVideoCleaningDlg::kPlay, CVideoCleaningDlg::kStop, CVideoCleaningDlg::kHome,
                   CVideoCleaningDlg::kStepBack, CVideoCleaningDlg::kStepForward, CVideoCleaningDlg::kPositionSlider})
      EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_EQ(slider.GetMinimum(), master_->ple_StartZeit);
    EXPECT_EQ(slider.GetMaximum(), master_->ple_StartZeit + 1);
    ClickTab(dialog, 0);
    EXPECT_TRUE(dialog.GetDlgItem(CVideoCleaningDlg::kPlay)->IsWindowEnabled());
    EXPECT_EQ(slider.GetMaximum(), end);
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    JxPumpMessages();
    dialog.DestroyWindow();
    ExpectRangeAndMarkersAsBefore();
    // Closed, the dialog hears the play position no more.
    EXPECT_FALSE(events::OnPositionShown().HasSubscribers());
    events::OnPositionShown().Publish({movie_, 0, ""});
    JxPumpMessages();
  }
}

}  // namespace

namespace {

TEST_F(VideoCleaningDialog, PlayAndTheHeldButtonsMoveThePreviewAndStopKeepsThePositionReached) {
  JxUseManualClock(true);
  movie_->pi_FrameRate = 25.0;
  const double rate = movie_->pi_Periods > 0 ? movie_->pi_Periods : 44100.0;
  const int32_t frame = static_cast<int32_t>(std::llround(rate / 25.0));
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  auto click = [&dialog](int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    JxPumpMessages();
  };
  auto advance = [](uint32_t ms, int times) {
    for (int i = 0; i < times; ++i) {
      JxAdvanceClock(ms);
      JxPumpMessages();
    }
  };
  auto enabled = [&dialog](int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
  ASSERT_TRUE(dialog.GetDlgItem(CVideoCleaningDlg::kPlay)->IsWindowVisible());
  EXPECT_EQ(Text(dialog, CVideoCleaningDlg::kTimeDisplay), "00:00:00:00");

  EXPECT_FALSE(dialog.IsPlayButtonAnimated());
  click(CVideoCleaningDlg::kPlay);
  ASSERT_TRUE(dialog.IsPlaying());
  // While it plays, the PLAY button turns and rewind, fast forward and the slider rest.
  EXPECT_TRUE(dialog.IsPlayButtonAnimated());
  EXPECT_FALSE(enabled(CVideoCleaningDlg::kStepBack));
  EXPECT_FALSE(enabled(CVideoCleaningDlg::kStepForward));
  EXPECT_FALSE(enabled(CVideoCleaningDlg::kPositionSlider));
  advance(CCleaningPreview::kPlayTickMs, 50);
  const int32_t twoSeconds = static_cast<int32_t>(std::llround(2 * rate));
  EXPECT_EQ(dialog.PreviewTime(), twoSeconds);
  EXPECT_EQ(dialog.PositionSlider().GetValue(), twoSeconds);
  EXPECT_EQ(Text(dialog, CVideoCleaningDlg::kTimeDisplay), "00:00:02:00");
  click(CVideoCleaningDlg::kStop);
  EXPECT_FALSE(dialog.IsPlaying());
  EXPECT_FALSE(dialog.IsPlayButtonAnimated());
  EXPECT_TRUE(enabled(CVideoCleaningDlg::kStepForward));
  advance(CCleaningPreview::kPlayTickMs, 3);
  EXPECT_EQ(dialog.PreviewTime(), twoSeconds);

  // Fast forward held for four ticks of its timer, then rewind for one.
  auto hold = [&](int id, int ticks) {
    HWND button = dialog.GetDlgItem(id)->GetSafeHwnd();
    MSG down{button, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
    dialog.PreTranslateMessage(&down);
    advance(CVideoCleaningDlg::kHoldTickMs, ticks);
    // The release, and with it the button's click, as the dialog's loop
    // hands them on.
    MSG up{button, WM_LBUTTONUP, 0, 0, 0, {}};
    if (!dialog.PreTranslateMessage(&up)) {
      ::DispatchMessage(&up);
      JxPumpMessages();
    }
  };
  hold(CVideoCleaningDlg::kStepForward, 4);
  EXPECT_EQ(dialog.PreviewTime(), twoSeconds + 4 * CVideoCleaningDlg::kHoldStep);
  hold(CVideoCleaningDlg::kStepBack, 1);
  EXPECT_EQ(dialog.PreviewTime(), twoSeconds + 3 * CVideoCleaningDlg::kHoldStep);
  // Released before the first tick: the click steps one frame.
  hold(CVideoCleaningDlg::kStepForward, 0);
  EXPECT_EQ(dialog.PreviewTime(), twoSeconds + 3 * CVideoCleaningDlg::kHoldStep + frame);
  // Nothing moves once the button is up.
  advance(CVideoCleaningDlg::kHoldTickMs, 4);
  EXPECT_EQ(dialog.PreviewTime(), twoSeconds + 3 * CVideoCleaningDlg::kHoldStep + frame);

  // Playing ends by itself at the object's end; PLAY then begins at its start.
  dialog.PositionSlider().SetValue(441000 - frame, false, true);
  JxPumpMessages();
  click(CVideoCleaningDlg::kPlay);
  advance(CCleaningPreview::kPlayTickMs, 3);
  EXPECT_FALSE(dialog.IsPlaying());
  EXPECT_EQ(dialog.PreviewTime(), 441000 - 1);
  EXPECT_TRUE(enabled(CVideoCleaningDlg::kPositionSlider));
  EXPECT_FALSE(dialog.IsPlayButtonAnimated());
  click(CVideoCleaningDlg::kPlay);
  EXPECT_EQ(dialog.PreviewTime(), 0);
  EXPECT_TRUE(dialog.IsPlaying());
  click(IDCANCEL);
  EXPECT_FALSE(dialog.IsPlaying());
  dialog.DestroyWindow();
  JxUseManualClock(false);
}

TEST_F(VideoCleaningDialog, OkWithOtherPicturesSelectedAsksAndGivesThemTheCleaningOrNot) {
  // The main window runs the requesters that may be answered once and for all.
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  };
  wc.lpszClassName = "VideoCleaningMain";
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "VideoCleaningMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
  CWinApp app("VideoCleaningTest");
  CWnd mainWnd;
  mainWnd.Attach(main);
  app.m_pMainWnd = &mainWnd;
  PlayListEntry* second = AddVideo(Track(movie_, 0), 441000, 441000, media_);
  PlayListEntry* unselected = AddVideo(Track(movie_, 0), 882000, 441000, media_);
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all);
    for (PlayListEntry* o : {object_, second, unselected}) {
      SFXSetPassive(o, RFX_BRIGHTNESS);
      o->ple_EffectValues[RFX_BRIGHTNESS] = 0;
    }
    object_->ple_Flags |= PLE_SELECTED;
    second->ple_Flags |= PLE_SELECTED;
    unselected->ple_Flags &= ~PLE_SELECTED;
    CleaningProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.OtherSelectedCount(), 1u);
    dialog.ApplyControlValue(RFX_BRIGHTNESS, 70, CVideoCleaningDlg::kProgram);
    ASSERT_TRUE(SFXIsActive(object_, RFX_BRIGHTNESS));
    static std::vector<std::string> asked;
    asked.clear();
    static bool answerAll;
    answerAll = all;
    SetCReqOpenedHook([](CReq& req) {
      char text[1024] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      asked.push_back(text);
      JxInputKey(answerAll ? VK_RETURN : VK_ESCAPE, true);
      JxInputKey(answerAll ? VK_RETURN : VK_ESCAPE, false);
    });
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    JxPumpMessages();
    SetCReqOpenedHook(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("You have selected several objects."), std::string::npos) << asked[0];
    EXPECT_EQ(asked[0].find("%s"), std::string::npos) << asked[0];
    EXPECT_TRUE(SFXIsActive(object_, RFX_BRIGHTNESS));
    EXPECT_EQ(SFXIsActive(second, RFX_BRIGHTNESS), all);
    EXPECT_EQ(second->ple_EffectValues[RFX_BRIGHTNESS], all ? object_->ple_EffectValues[RFX_BRIGHTNESS] : 0);
    EXPECT_FALSE(SFXIsActive(unselected, RFX_BRIGHTNESS));
    dialog.DestroyWindow();
  }
  app.m_pMainWnd = nullptr;
  mainWnd.Detach();
  DestroyWindow(main);
}

TEST_F(VideoCleaningDialog, TheObjectNameTipShowsTheNameAndMarksALongOne) {
  struct Case {
    std::string name;
    std::string tip;
  };
  const std::string name28(28, 'n'), name29(29, 'n');
  for (const Case& c : {Case{"Beach walk", "Beach walk"}, Case{name28, name28}, Case{name29, name29 + "..."}}) {
    SCOPED_TRACE(c.name);
    std::snprintf(object_->ple_Name, sizeof object_->ple_Name, "%s", c.name.c_str());
    CleaningProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    NMTTDISPINFOA info{};
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(dialog.GetDlgItem(CVideoCleaningDlg::kObjectName)->GetSafeHwnd());
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    dialog.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_EQ(std::string(info.lpszText), c.tip);
    // Another control of the dialog asks in vain.
    NMTTDISPINFOA other = info;
    other.lpszText = nullptr;
    other.hdr.idFrom = reinterpret_cast<UINT_PTR>(dialog.GetDlgItem(IDOK)->GetSafeHwnd());
    dialog.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(other.lpszText, nullptr);
    dialog.DestroyWindow();
  }
}

// The main window's own tip display, as the shell provides it, and whether
// the user has tips switched on.
CJX_ToolTip* g_mainDisplay = nullptr;
bool g_tipsOn = true;

TEST_F(VideoCleaningDialog, TheMainWindowsTipDisplayShowsTheNameAndTheRequestCarriesItOnlyWhenTheDisplayDoesNot) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                             nullptr));
  auto display = std::make_unique<CJXPirv_ToolTip>();
  ASSERT_TRUE(display->Create(&frame, CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT, "TT_DEFAULT_STYLE"));
  g_mainDisplay = display.get();
  ProductToolTipServices services = GetProductToolTipServices();
  services.mainWindowToolTip = [] { return g_mainDisplay; };
  services.displayToolTips = [] { return g_tipsOn; };
  const ProductToolTipServices before = SetProductToolTipServices(services);
  const std::string name(29, 'n');
  std::snprintf(object_->ple_Name, sizeof object_->ple_Name, "%s", name.c_str());
  struct Case {
    bool tipsOn;
    bool displayShows;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.tipsOn);
    g_tipsOn = c.tipsOn;
    CleaningProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    NMTTDISPINFOA info{};
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(dialog.GetDlgItem(CVideoCleaningDlg::kObjectName)->GetSafeHwnd());
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    dialog.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    char shown[256] = {};
    if (::IsWindowVisible(display->GetSafeHwnd())) ::GetWindowText(display->GetSafeHwnd(), shown, sizeof shown);
    ASSERT_NE(info.lpszText, nullptr);
    if (c.displayShows) {
      EXPECT_EQ(std::string(shown), name + "...");
      EXPECT_EQ(std::string(info.lpszText), "");
    } else {
      EXPECT_EQ(std::string(shown), "");
      EXPECT_EQ(std::string(info.lpszText), name + "...");
    }
    display->Hide();
    dialog.DestroyWindow();
  }
  SetProductToolTipServices(before);
  g_mainDisplay = nullptr;
  g_tipsOn = true;
  display.reset();
  frame.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(VideoCleaningDialog, ARedEyeRectangleOnATurnedPictureMarksTheSourcePartUnderIt) {
  CReqOpenedHook before = SetCReqOpenedHook([](CReq& req) { ::PostMessage(req.GetSafeHwnd(), WM_CLOSE, 0, 0); });
  struct Case {
    int turns;
    double left, top;  // the source quarter under the picture's top left quarter as shown
  };
  // Turned right once, the source's lower left lies at the top left; twice,
  // its lower right; turned left, its upper right.
  for (const Case& c : {Case{0, 0.0, 0.0}, Case{1, 0.0, 0.5}, Case{2, 0.5, 0.5}, Case{3, 0.5, 0.0}}) {
    SCOPED_TRACE(c.turns);
    vfx::ClearRedEyeAreas(object_);
    SetPLEQuarterRotation(object_, c.turns);
    ResetPLESizePosition(object_);
    CleaningProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    dialog.ShowPage(1);
    JxPumpMessages();
    CCleaningPreview& preview = dialog.Preview();
    // Where the turned picture shows in the preview.
    CRect client;
    preview.GetClientRect(&client);
    CSizePos place;
    place.m_pObject = object_;
    place.m_pMovie = movie_;
    place.m_Time = 0;
    place.m_DisplayRect = {0, 0, client.Width(), client.Height()};
    const RECT shown = place.OutputRectToDisplay(place.ReadDstRect());
    ASSERT_GT(shown.right - shown.left, 8);
    JxClickClient(dialog.ColoursPage().GetDlgItem(CVCColors::kRedEyeRectangle)->GetSafeHwnd(), {6, 8});
    JxPumpMessages();
    ASSERT_TRUE(preview.IsRectangleTracking());
    POINT from{shown.left + 1, shown.top + 1};
    POINT to{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2};
    ::ClientToScreen(preview.GetSafeHwnd(), &from);
    ::ClientToScreen(preview.GetSafeHwnd(), &to);
    JxInputMouseButton(from, VK_LBUTTON, true);
    JxInputMouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    JxInputMouseMove(to);
    JxInputMouseButton(to, VK_LBUTTON, false);
    JxPumpMessages();
    const std::vector<vfx::RedEyeArea> areas = vfx::GetRedEyeAreas(object_);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_NEAR(areas[0].left, c.left, 0.02);
    EXPECT_NEAR(areas[0].top, c.top, 0.02);
    EXPECT_NEAR(areas[0].right, c.left + 0.5, 0.02);
    EXPECT_NEAR(areas[0].bottom, c.top + 0.5, 0.02);
    dialog.DestroyWindow();
  }
  SetPLEQuarterRotation(object_, 0);
  SetCReqOpenedHook(before);
}

// A picture placed at half size in the frame's lower right: a red-eye
// rectangle drawn beside it marks nothing, one drawn over it marks the
// source part under it.
TEST_F(VideoCleaningDialog, ARedEyeRectangleBesideAPlacedPictureMarksNothing) {
  CReqOpenedHook before = SetCReqOpenedHook([](CReq& req) { ::PostMessage(req.GetSafeHwnd(), WM_CLOSE, 0, 0); });
  vfx::ClearRedEyeAreas(object_);
  SetPLEPlacement(object_, movie_, 0, {320, 240}, 4.0 / 3.0, 160, 120, 160, 120);
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  dialog.ShowPage(1);
  JxPumpMessages();
  CCleaningPreview& preview = dialog.Preview();
  CRect client;
  preview.GetClientRect(&client);
  CSizePos place;
  place.m_pObject = object_;
  place.m_pMovie = movie_;
  place.m_Time = 0;
  place.m_DisplayRect = {0, 0, client.Width(), client.Height()};
  const RECT shown = place.OutputRectToDisplay(place.ReadDstRect());
  ASSERT_GT(shown.left, 8) << "the picture leaves the preview's left half free";
  ASSERT_GT(shown.top, 8);
  const auto draw = [&](POINT from, POINT to) {
    JxClickClient(dialog.ColoursPage().GetDlgItem(CVCColors::kRedEyeRectangle)->GetSafeHwnd(), {6, 8});
    JxPumpMessages();
    ASSERT_TRUE(preview.IsRectangleTracking());
    ::ClientToScreen(preview.GetSafeHwnd(), &from);
    ::ClientToScreen(preview.GetSafeHwnd(), &to);
    JxInputMouseButton(from, VK_LBUTTON, true);
    JxInputMouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    JxInputMouseMove(to);
    JxInputMouseButton(to, VK_LBUTTON, false);
    JxPumpMessages();
    EXPECT_FALSE(preview.IsRectangleTracking());
  };
  // In the free top left, wholly beside the picture.
  draw(POINT{2, 2}, POINT{shown.left - 2, shown.top - 2});
  EXPECT_TRUE(vfx::GetRedEyeAreas(object_).empty());
  EXPECT_FALSE(SFXIsActive(object_, FX_RED_EYE_FILTER));
  EXPECT_NE(dialog.ColoursPage().IsDlgButtonChecked(CVCColors::kRedEye), static_cast<UINT>(BST_CHECKED));
  // Over the picture's top left quarter.
  draw(POINT{shown.left + 1, shown.top + 1}, POINT{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2});
  const std::vector<vfx::RedEyeArea> areas = vfx::GetRedEyeAreas(object_);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_NEAR(areas[0].left, 0.0, 0.02);
  EXPECT_NEAR(areas[0].top, 0.0, 0.02);
  EXPECT_NEAR(areas[0].right, 0.5, 0.02);
  EXPECT_NEAR(areas[0].bottom, 0.5, 0.02);
  dialog.DestroyWindow();
  ResetPLESizePosition(object_);
  SetCReqOpenedHook(before);
}

}  // namespace

namespace {

TEST_F(TvScreenSizePage, HeldRewindAndFastForwardWindTheMainTransport) {
  JxUseManualClock(true);
  const double rate = movie_->pi_Periods > 0 ? movie_->pi_Periods : 44100.0;
  const int32_t step = static_cast<int32_t>(
      std::llround(CVideoCleaningDlg::kMasterWindSpeed * CVideoCleaningDlg::kHoldTickMs * rate / 1000.0));
  {
    CleaningProbe dialog(movie_, master_, nullptr, CVideoCleaningDlg::kMasterMode);
    ASSERT_TRUE(dialog.Open());
    Click(dialog, CVideoCleaningDlg::kHome);
    ASSERT_EQ(GetStartMarkerPos(movie_), 0);
    auto hold = [&](int id, int ticks) {
      HWND button = dialog.GetDlgItem(id)->GetSafeHwnd();
      MSG down{button, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
      dialog.PreTranslateMessage(&down);
      for (int i = 0; i < ticks; ++i) {
        JxAdvanceClock(CVideoCleaningDlg::kHoldTickMs);
        JxPumpMessages();
      }
      MSG up{button, WM_LBUTTONUP, 0, 0, 0, {}};
      if (!dialog.PreTranslateMessage(&up)) {
        ::DispatchMessage(&up);
        JxPumpMessages();
      }
    };
    // Four ticks on at twice the playing speed, one back; the release's
    // click winds no more.
    hold(CVideoCleaningDlg::kStepForward, 4);
    EXPECT_EQ(GetStartMarkerPos(movie_), 4 * step);
    hold(CVideoCleaningDlg::kStepBack, 1);
    EXPECT_EQ(GetStartMarkerPos(movie_), 3 * step);
    // Nothing moves once the button is up; rewinding stops at the start.
    JxAdvanceClock(CVideoCleaningDlg::kHoldTickMs * 4);
    JxPumpMessages();
    EXPECT_EQ(GetStartMarkerPos(movie_), 3 * step);
    hold(CVideoCleaningDlg::kStepBack, 10);
    EXPECT_EQ(GetStartMarkerPos(movie_), 0);
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    JxPumpMessages();
    dialog.DestroyWindow();
  }
  JxUseManualClock(false);
}

}  // namespace

namespace {

TEST_F(VideoCleaningDialog, ThePreviewShowsTheMovieInItsOwnProportions) {
  for (const auto& [aspect, window] :
       {std::pair<double, RECT>{16.0 / 9.0, {16, 32, 336, 212}}, std::pair<double, RECT>{4.0 / 3.0, {16, 32, 336, 272}}}) {
    SCOPED_TRACE(aspect);
    movie_->pi_AspectRatio = aspect;
    CleaningProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    RECT r{};
    dialog.Preview().GetWindowRect(&r);
    ::ScreenToClient(dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&r.right));
    EXPECT_EQ(r.left, window.left);
    EXPECT_EQ(r.top, window.top);
    EXPECT_EQ(r.right, window.right);
    EXPECT_EQ(r.bottom, window.bottom);
    dialog.DestroyWindow();
  }
  movie_->pi_AspectRatio = 4.0 / 3.0;
}

}  // namespace

namespace {

// The preview renders into buffers of its own: a frame rendered for
// playback while the dialog is up (into the monitor's buffers, which it
// resizes to the movie's preview size) leaves the preview painting the
// picture it showed.
TEST_F(VideoCleaningDialog, AFrameRenderedForPlaybackLeavesThePreviewPaintingItsPicture) {
  static CGraphicBuffers* monitorBuffers = nullptr;
  static HDC monitorDc = nullptr;
  CGraphicBuffers buffers;
  ASSERT_TRUE(buffers.CheckBuffersSize(64, 48, __FILE__, __LINE__));
  monitorBuffers = &buffers;
  monitorDc = ::CreateCompatibleDC(nullptr);
  HBITMAP surface = ::CreateCompatibleBitmap(monitorDc, 64, 48);
  HGDIOBJ before = ::SelectObject(monitorDc, surface);
  VideoOutputServices output;
  output.mainMonitor = [](VideoOutputTarget* t) {
    t->dc = monitorDc;
    t->rect = {0, 0, 64, 48};
    t->buffers = monitorBuffers;
    return true;
  };
  const VideoOutputServices saved = SetVideoOutputServices(output);
  {
    CleaningProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    ASSERT_NE(dialog.Preview().Frame(), nullptr);
    HWND preview = dialog.Preview().GetSafeHwnd();
    const QImage shown = JxReadWindowPixels(preview, true);
    ASSERT_FALSE(shown.isNull());
    const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
    EXPECT_EQ(qRed(centre), 100);
    EXPECT_EQ(qBlue(centre), 60);
    RenderFrameIntoCache(movie_, 44100);
    const SIZE rendered = buffers.GetAllocatedSize();
    EXPECT_TRUE(rendered.cx != 64 || rendered.cy != 48) << "the render resized the monitor's buffers";
    InvalidateRect(preview, nullptr, FALSE);
    EXPECT_EQ(JxReadWindowPixels(preview, true), shown) << "the picture shown before the render";
    dialog.DestroyWindow();
  }
  SetVideoOutputServices(saved);
  ::SelectObject(monitorDc, before);
  ::DeleteObject(surface);
  ::DeleteDC(monitorDc);
  monitorDc = nullptr;
  monitorBuffers = nullptr;
}

// A preview its buffers cannot hold (they are freed) renders nothing and
// shows its black ground, not the frame that lay in the freed buffers.
TEST_F(VideoCleaningDialog, APreviewTooLargeForItsBuffersShowsBlackNotTheFreedFrame) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CCleaningPreview& preview = dialog.Preview();
  ASSERT_NE(preview.Frame(), nullptr);
  CRect place;
  preview.GetWindowRect(&place);
  dialog.ScreenToClient(&place);
  preview.MoveWindow(place.left, place.top, 30000, 30000, FALSE);
  EXPECT_FALSE(preview.Render(movie_, 0));
  EXPECT_EQ(preview.Frame(), nullptr);
  preview.MoveWindow(&place, FALSE);
  preview.Invalidate(FALSE);
  const QImage shown = JxReadWindowPixels(preview.GetSafeHwnd(), true);
  ASSERT_FALSE(shown.isNull());
  for (const QPoint& p : {QPoint(shown.width() / 2, shown.height() / 2), QPoint(2, 2)})
    EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, 0u) << p.x() << "," << p.y();
  dialog.DestroyWindow();
}

}  // namespace

namespace {

// The preview of the TV screen size page shows the sample picture of the
// program's "Default" folder (read through the picture projects, as the
// program has them), not an empty black movie.
TEST_F(TvScreenSizePage, ThePreviewShowsTheSamplePicture) {
  const ObjectEditServices edits = ObjectEditServiceSlot().Get();
  InstallPictureServices();
  CleaningProbe dialog(movie_, master_, nullptr, CVideoCleaningDlg::kMasterMode);
  dialog.SetFirstPage(CVideoCleaningDlg::kTvScreenPage);
  ASSERT_TRUE(dialog.Open());
  ASSERT_NE(dialog.Preview().Frame(), nullptr);
  const QImage shown = JxReadWindowPixels(dialog.Preview().GetSafeHwnd(), true);
  ASSERT_FALSE(shown.isNull());
  int lit = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if ((shown.pixel(x, y) & 0xFFFFFF) != 0) ++lit;
  EXPECT_GT(lit, shown.width() * shown.height() * 9 / 10);
  dialog.DestroyWindow();
  ObjectEditServiceSlot().Exchange(edits);
}

}  // namespace

namespace {

RECT ScreenRectOf(CWnd& page, int id) {
  RECT r{};
  if (CWnd* item = page.GetDlgItem(id)) ::GetWindowRect(item->GetSafeHwnd(), &r);
  return r;
}

std::string TextOfItem(CWnd& page, int id) {
  char text[128] = {};
  if (CWnd* item = page.GetDlgItem(id)) ::GetWindowText(item->GetSafeHwnd(), text, sizeof text);
  return text;
}

}  // namespace

// Every page fills the tab control below its tab row, so that the page's own
// frame runs along the tab control's edge, in both dialogs.
TEST_F(VideoCleaningDialog, EachPageFillsTheTabControlBelowItsTabs) {
  PlayListEntry* master = AddMasterPlaceholderObject(movie_);
  ASSERT_NE(master, nullptr);
  for (bool movieDialog : {false, true}) {
    SCOPED_TRACE(movieDialog ? "movie effects" : "video cleaning");
    CleaningProbe dialog(movie_, movieDialog ? master : object_, nullptr,
                         movieDialog ? CVideoCleaningDlg::kMasterMode : 0);
    ASSERT_TRUE(dialog.Open());
    RECT area{};
    dialog.Tabs().GetClientRect(&area);
    dialog.Tabs().AdjustRect(FALSE, &area);
    ::MapWindowPoints(dialog.Tabs().GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&area), 2);
    for (int i = 0; i < 4; ++i) {
      CJXPirv_BeautyDialog* page = dialog.GetPage(i);
      if (!page || !page->GetSafeHwnd()) continue;
      RECT r{};
      ::GetWindowRect(page->GetSafeHwnd(), &r);
      EXPECT_EQ(r.top, area.top) << "page " << i;
      EXPECT_EQ(r.bottom, area.bottom) << "page " << i;
      EXPECT_EQ(r.left, area.left) << "page " << i;
      EXPECT_EQ(r.right, area.right) << "page " << i;
    }
  }
  // The master object's placeholder picture goes with the fixture's projects.
  if (ProjektInfo* placeholder = FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA))
    projekts_.push_back(placeholder);
}

// The colours page's two "Presets:" lists each stand under the sliders they
// set, their label over them: the saturation's under the saturation slider
// alone, the colour balance's under red, green and blue.
TEST_F(VideoCleaningDialog, EachColourPresetsListStandsUnderTheSlidersItSetsWithItsLabel) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  dialog.ShowPage(1);
  JxPumpMessages();
  CVCColors& page = dialog.ColoursPage();
  struct Case {
    int label, list;
    std::vector<int> under, notUnder;
  };
  const Case cases[] = {
      {4795, CVCColors::kPresetSaturation, {CVCColors::kSliderSaturation},
       {CVCColors::kSliderRed, CVCColors::kSliderGreen, CVCColors::kSliderBlue}},
      {4796, CVCColors::kPresetRgb, {CVCColors::kSliderRed, CVCColors::kSliderGreen, CVCColors::kSliderBlue},
       {CVCColors::kSliderSaturation}}};
  for (const Case& c : cases) {
    const RECT label = ScreenRectOf(page, c.label), list = ScreenRectOf(page, c.list);
    EXPECT_EQ(TextOfItem(page, c.label), "Presets:");
    // The label right over its list, starting where it starts.
    EXPECT_LE(label.bottom, list.top) << c.label;
    EXPECT_GE(label.bottom, list.top - 6) << c.label;
    EXPECT_EQ(label.left, list.left) << c.label;
    for (int slider : c.under) {
      const RECT s = ScreenRectOf(page, slider);
      EXPECT_TRUE(list.left <= s.left && s.right <= list.right && s.bottom <= label.top) << c.list << " " << slider;
    }
    for (int slider : c.notUnder) {
      const RECT s = ScreenRectOf(page, slider);
      EXPECT_TRUE(s.right <= list.left || s.left >= list.right) << c.list << " " << slider;
    }
  }
}

// "Edges only", "All" and "Surfaces only" stand beside the fine-tuning fader
// they name: at its top end, its middle and its foot, between it and the
// sharpness fader, under their heading.
TEST_F(VideoCleaningDialog, TheThresholdLabelsStandBesideTheEndsAndMiddleOfTheirFader) {
  CleaningProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  dialog.ShowPage(2);
  JxPumpMessages();
  CVCSharpness& page = dialog.SharpnessPage();
  const RECT fader = ScreenRectOf(page, CVCSharpness::kSliderThreshold);
  const RECT other = ScreenRectOf(page, CVCSharpness::kSliderSharpness);
  const RECT heading = ScreenRectOf(page, 4786);
  EXPECT_EQ(TextOfItem(page, 4786), "Apply image sharpness to:");
  struct Case {
    int id;
    const char* text;
    double at;  // 0 the fader's top, 1 its foot
  };
  for (const Case& c : {Case{4785, "Edges only", 0.0}, Case{4788, "All", 0.5}, Case{4787, "Surfaces only", 1.0}}) {
    const RECT r = ScreenRectOf(page, c.id);
    EXPECT_EQ(TextOfItem(page, c.id), c.text);
    EXPECT_GE(r.left, other.right) << c.text;
    EXPECT_LE(r.right, fader.left) << c.text;
    EXPECT_GE(r.top, heading.bottom) << c.text;
    const double middle = (r.top + r.bottom) / 2.0;
    const double wanted = fader.top + c.at * (fader.bottom - fader.top);
    EXPECT_NEAR(middle, wanted, 12.0) << c.text;
  }
}
