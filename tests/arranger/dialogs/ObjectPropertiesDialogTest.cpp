// The object properties dialog, headless: the size and date texts of the
// object's file chosen from the label variants, renaming through the name
// field and OK, and the aspect ratio of a video's media.
#include "arranger/dialogs/ObjectPropertiesDialog.h"

#include "../../model/objects/ArrangementFixture.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "formats/import/ImportController.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

#include <cstring>
#include <string>

namespace {

// Runs the dialog modeless: Create returns at once where a modal call would block, so a test can
// fill fields, click and read texts between messages. Each test makes a fresh probe on the stack.
class PropertiesProbe : public CObjectEd {
 public:
  using CObjectEd::CObjectEd;
  // Pumps the queued messages before returning, so the pages are built and painted when a test
  // reads m_Page1 or clicks. False means that no window was made, and callers must stop there.
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  // The probe is a stack object, so the end of its window must not run cleanup meant for a dialog
  // on the heap.
  void PostNcDestroy() override {}
  // Reads a control of the first page, not of the dialog frame. The id must exist there, since the
  // result of GetDlgItem is used unchecked; texts longer than 299 characters are cut.
  std::string Text(int id) {
    char text[300] = {};
    ::GetWindowText(m_Page1.GetDlgItem(id)->m_hWnd, text, sizeof(text));
    return text;
  }
};

class ObjectPropertiesDialogTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    // The presenter is chosen and leftover windows are removed before the screen is set, so every
    // test starts on an empty desktop of known size and its clicks land on its own dialog.
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    movie_ = NewMovie(2);
    folder_ = jxtest::ScratchDir("properties");
  }
  void TearDown() override {
    // Windows go before the base fixture's teardown because the dialogs hold pointers to the
    // movie's objects. DeleteTempMap then drops the temporary CWnd wrappers that GetDlgItem handed
    // out.
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    ArrangementTest::TearDown();
  }
  // Places a sound on the first track from 0 to 48000, one second at 48000 samples per second.
  // With bytes 0 nothing is written and the object just names a path in the scratch folder. The
  // filler content is no valid media, so tests that need a readable file write it themselves.
  PlayListEntry* SoundWithFile(const std::string& name, size_t bytes) {
    SampleInfo* sound = NewSource(0x2, 48000);
    sound->si_Channels = 2;
    sound->si_Bits = 16;
    sound->si_SampleRate = 48000;
    PlayListEntry* object = AddObject(Track(movie_, 0), 0, 48000, sound);
    const std::string path = (folder_ / name).string();
    if (bytes > 0) jxtest::WriteFileBytes(path, std::vector<uint8_t>(bytes, 7));
    // Copies at most one character less than the field holds, so a long path never overwrites the
    // last byte.
    std::strncpy(object->ple_SourceFileName, path.c_str(), sizeof(object->ple_SourceFileName) - 1);
    return object;
  }
  ProjektInfo* movie_ = nullptr;
  std::filesystem::path folder_;
};

TEST_F(ObjectPropertiesDialogTest, FileSizeAndDateTakeTheirLabelVariants) {
  struct Case {
    const char* name;
    size_t bytes;  // 0: no file
    const char* size;
  };
  // The sizes sit on both sides of the unit change: 1023 is still counted in bytes, while 1024 /
  // 1024 gives 1.0 with one decimal.
  const Case cases[] = {{"small.wav", 1023, "1023 byte"}, {"kilo.wav", 1024, "1.0 kByte"}, {"missing.wav", 0, "n.a."}};
  for (const Case& c : cases) {
    PlayListEntry* object = SoundWithFile(c.name, c.bytes);
    PropertiesProbe dialog(object, nullptr);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(c.size, dialog.Text(545)) << c.name;
    // The missing date reads "n.a" without a closing dot, unlike the size's "n.a.". A real date
    // depends on when the test runs, so just its length is checked: 10 characters, a space and 8
    // more make 19.
    if (c.bytes == 0) EXPECT_EQ("n.a", dialog.Text(546));
    else EXPECT_EQ(19u, dialog.Text(546).size()) << dialog.Text(546);  // dd.mm.yyyy hh:mm:ss
    EXPECT_EQ("16 bit (2 channels)", dialog.Text(534));
    EXPECT_EQ("48000 samples/s", dialog.Text(535));
    EXPECT_EQ("Sampling rate:", dialog.Text(537));
    // 48000 samples at 48000 per second are exactly one second, hence no milliseconds.
    EXPECT_EQ("00h 00min 01s 000ms", dialog.Text(542));
    dialog.DestroyWindow();
  }
}

TEST_F(ObjectPropertiesDialogTest, OkStoresTheFirst29CharactersOfANewName) {
  PlayListEntry* object = SoundWithFile("name.wav", 100);
  PropertiesProbe dialog(object, nullptr);
  ASSERT_TRUE(dialog.Open());
  const std::string longName(40, 'x');
  // The text goes into the page's field alone; the object's name changes when OK is clicked.
  dialog.m_Page1.SetDlgItemText(532, longName.c_str());
  RECT ok{};
  ::GetWindowRect(dialog.GetDlgItem(IDOK)->m_hWnd, &ok);
  // Clicks the middle of the button in screen coordinates, so the press takes the same path
  // through the window as a user's.
  JxClickAt(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
  EXPECT_EQ(std::string(29, 'x'), std::string(object->ple_Name));
  EXPECT_TRUE(object->ple_Flags & PLE_CHANGED);
  dialog.DestroyWindow();
}

// The halves of a track pair find each other; other tracks have no partner.
TEST_F(ObjectPropertiesDialogTest, TheHalvesOfATrackPairAreEachOthersPartner) {
  // A movie of its own with three tracks, as the fixture's has two and the test needs one outside
  // the pair.
  ProjektInfo* movie = NewMovie(3);
  SampleInfo* first = Track(movie, 0);
  SampleInfo* second = Track(movie, 1);
  SampleInfo* third = Track(movie, 2);
  // The left half comes directly before the right half. A left half looks for its partner in the
  // next track, a right half in the previous one.
  first->si_Kind |= SF_PAIR_LEFT;
  second->si_Kind |= SF_PAIR_RIGHT;
  EXPECT_EQ(second, GetPartnerTrack(first));
  EXPECT_EQ(first, GetPartnerTrack(second));
  EXPECT_EQ(nullptr, GetPartnerTrack(third));
  third->si_Kind |= SF_PAIR_LEFT;
  EXPECT_EQ(nullptr, GetPartnerTrack(third)) << "the last track has none after it";
  // Swaps the mark on the first track, so the search now goes backwards from the start of the
  // movie and finds nothing.
  first->si_Kind = (first->si_Kind & ~SF_PAIR_LEFT) | SF_PAIR_RIGHT;
  EXPECT_EQ(nullptr, GetPartnerTrack(first)) << "the first has none before it";
  EXPECT_EQ(nullptr, GetPartnerTrack(nullptr));
}

// Two numbers around a colon are divided and a single number is taken as it stands. Text without a
// number, a zero divisor and an empty string all give 0, which callers can read as no ratio.
TEST(ObjectPropertiesRatioTest, RatioTexts) {
  const std::pair<const char*, double> cases[] = {{"16:9", 16.0 / 9.0}, {"4:3", 4.0 / 3.0}, {"2.21", 2.21},
                                                  {"x", 0}, {"5:0", 0}, {"", 0}};
  for (const auto& [text, ratio] : cases) EXPECT_DOUBLE_EQ(ratio, ParseRatioText(text)) << text;
}

}  // namespace

#include "arranger/dialogs/VideoFormatToggles.h"

namespace {

TEST(VideoFormatTogglesTest, LetterboxBandOfCommonFrames) {
  struct Case {
    LONG w, h;
    RECT band;
  };
  // The band has the full width and a height of 9/16 of it, centred. For 720x576 that is 405
  // lines; 576 - 405 = 171 leaves 85 above after dropping the half, and the bottom is 576 - 85 =
  // 491.
  const Case cases[] = {{720, 576, {0, 85, 720, 491}}, {720, 480, {0, 37, 720, 443}}, {640, 480, {0, 60, 640, 420}}};
  for (const Case& c : cases) {
    const RECT r = LetterboxCropRect(c.w, c.h);
    EXPECT_EQ(c.band.top, r.top) << c.w << "x" << c.h;
    EXPECT_EQ(c.band.bottom, r.bottom) << c.w << "x" << c.h;
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(c.w, r.right);
  }
  // Both questions accept a missing object and answer no.
  EXPECT_FALSE(IsObject16to9(nullptr));
  EXPECT_FALSE(IsLetterboxCropActive(nullptr));
}

}  // namespace

namespace {

// Lets the third page be created directly under a plain window, without the whole dialog around
// it. It too lives on the stack, hence the empty PostNcDestroy.
class Page3Probe : public CObjectEdPage3 {
 public:
  using CObjectEdPage3::CObjectEdPage3;
  void PostNcDestroy() override {}
};

// With a reader whose field order the program cannot set, the choices are
// disabled and confirming gives the object plain full frames.
TEST_F(ObjectPropertiesDialogTest, InterlaceChoicesOfAnUnknownReaderAreDisabledAndSetNothing) {
  PlayListEntry* object = SoundWithFile("film.avi", 100);
  // Two flags are set beforehand, so the zero at the end shows that confirming cleared them and
  // did not merely leave them alone.
  object->ple_DeinterlaceFlags = kInterlaceTopFirst | kInterlaceAutomatic;
  class Owner : public CWnd {} owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  Page3Probe page(object);
  ASSERT_TRUE(page.Create(CObjectEdPage3::IDD, &owner));
  EXPECT_EQ(0, page.m_nFieldOrder);
  EXPECT_FALSE(page.GetDlgItem(1257)->IsWindowEnabled());
  EXPECT_FALSE(page.GetDlgItem(5923)->IsWindowEnabled());
  EXPECT_TRUE(page.GetDlgItem(1256)->IsWindowEnabled());
  // UpdateData(TRUE) runs the page's transfer from controls to data, which is the confirming step
  // here; no OK button is involved.
  ASSERT_TRUE(page.UpdateData(TRUE));
  EXPECT_EQ(0, object->ple_DeinterlaceFlags);
  // The page is destroyed while its parent still exists.
  page.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace

// ---------------------------------------------------------------- colours, comment, rate

#include "gui/controls/button/ChooseColorDialog.h"
#include "model/records/MixerServices.h"
#include "model/records/Undo.h"
#include "project/avd/ProjektDescription.h"
#include "project/avd/VideoDescription.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Takes the window and not an id, so it serves buttons of the page and of the dialog alike. The
// button must exist and be visible, as the click goes to a point on the screen.
void ClickButton(CWnd* button) {
  RECT r{};
  ::GetWindowRect(button->m_hWnd, &r);
  JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// The two colour buttons give every selected object of the movie the colour
// chosen in the colour dialog, with one undo step; a cancelled dialog
// changes nothing.
TEST_F(ObjectPropertiesDialogTest, ColourButtonsColourTheSelectedObjects) {
  struct Case {
    int button;
    bool confirmed;
    // A pointer to member lets one loop check the object colour and the frame colour with the same
    // code.
    COLORREF PlayListEntry::*field;
  };
  const Case cases[] = {{284, true, &PlayListEntry::ple_Color},
                        {283, true, &PlayListEntry::ple_FrameColor},
                        {284, false, &PlayListEntry::ple_Color}};
  PlayListEntry* object = SoundWithFile("colour.wav", 100);
  PlayListEntry* other = AddObject(Track(movie_, 1), 0, 48000, object->ple_SourceSample);
  PlayListEntry* unselected = AddObject(Track(movie_, 1), 48000, 96000, object->ple_SourceSample);
  object->ple_Flags |= PLE_SELECTED;
  other->ple_Flags |= PLE_SELECTED;
  COLORREF offered = 0;
  int asked = 0;
  for (const Case& c : cases) {
    // Every round starts from fresh colours. The object's differs from the others' 0, so the test
    // can tell which colour the dialog was offered.
    object->ple_Color = object->ple_FrameColor = RGB(1, 2, 3);
    other->ple_Color = other->ple_FrameColor = unselected->ple_Color = unselected->ple_FrameColor = 0;
    const COLORREF chosen = RGB(200, 40, 90);
    // Takes the place of the colour dialog. It writes the chosen colour even when it reports a
    // cancel, so the third case proves that the result is then ignored. It refers to variables of
    // this round and has to be replaced before the round ends.
    const JXChooseColorHandler saved = SetChooseColorHandler([&](JXChooseColorRequest& request) {
      ++asked;
      offered = request.rgbResult;
      request.rgbResult = chosen;
      return c.confirmed;
    });
    const int32_t undoBefore = movie_->pi_UndoProjekts;
    PropertiesProbe dialog(object, nullptr);
    ASSERT_TRUE(dialog.Open());
    // The click alone applies the colour and makes the undo step; OK is never pressed in this
    // test.
    ClickButton(dialog.m_Page1.GetDlgItem(c.button));
    SetChooseColorHandler(saved);
    EXPECT_EQ(RGB(1, 2, 3), offered) << c.button << ": the dialog starts at the object's colour";
    const COLORREF expected = c.confirmed ? chosen : 0;
    EXPECT_EQ(c.confirmed ? chosen : RGB(1, 2, 3), object->*c.field) << c.button;
    EXPECT_EQ(expected, other->*c.field) << c.button;
    EXPECT_EQ(0u, unselected->*c.field) << c.button;
    EXPECT_EQ(undoBefore + (c.confirmed ? 1 : 0), movie_->pi_UndoProjekts) << c.button;
    dialog.DestroyWindow();
  }
  // One question for each of the three rounds, the cancelled one included.
  EXPECT_EQ(3, asked);
}

// A video's comment is kept in its media's stream settings record, and the
// description file beside the video is written again with it.
TEST_F(ObjectPropertiesDialogTest, TheCommentOfAVideoGoesIntoItsDescriptionFile) {
  PlayListEntry* object = SoundWithFile("lake.avi", 100);
  // The helper made a sound; changing the kind of its source turns the object into a video.
  object->ple_SourceSample->si_Kind = SF_VIDEO;
  ProjektInfo* media = NewMovie(1);
  media->pi_Type = PROJEKT_MEDIA;
  std::strncpy(media->pi_SourceFileName, object->ple_SourceFileName, sizeof(media->pi_SourceFileName) - 1);
  // The record starts zeroed, so the comment field is empty at first. FreeProjektStreamSettings
  // releases it at the end.
  media->pi_ExifData = std::calloc(1, kStreamSettingsRecordSize);
  object->ple_SourceProjekt = media;
  {
    PropertiesProbe dialog(object, nullptr);
    ASSERT_TRUE(dialog.Open());
    EXPECT_TRUE(dialog.m_Page1.GetDlgItem(533)->IsWindowEnabled());
    EXPECT_EQ("", dialog.Text(533));
    dialog.m_Page1.SetDlgItemText(533, "Shot at the lake");
    ClickButton(dialog.GetDlgItem(IDOK));
    dialog.DestroyWindow();
  }
  // The comment begins 332 bytes into the record, in memory as in the file.
  EXPECT_STREQ("Shot at the lake", static_cast<const char*>(media->pi_ExifData) + 332);
  // The file: RIFF "ZYLO" whose "vdpr" chunk is the 1472-byte record.
  std::ifstream in(GetProjektDescriptionPath(media), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ("RIFF", bytes.substr(0, 4));
  EXPECT_EQ("ZYLO", bytes.substr(8, 4));
  const size_t chunk = bytes.find("vdpr");
  ASSERT_NE(std::string::npos, chunk);
  // The chunk's id and length take 8 bytes, then the whole record must follow.
  ASSERT_GE(bytes.size(), chunk + 8 + 1472);
  // 17 bytes are the 16 characters of the comment and its closing zero.
  EXPECT_EQ(std::string("Shot at the lake") + '\0', bytes.substr(chunk + 8 + 332, 17));
  {
    // Opened again, the dialog shows it.
    PropertiesProbe dialog(object, nullptr);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ("Shot at the lake", dialog.Text(533));
    dialog.DestroyWindow();
  }
  // The object lets go of the media before the media's settings are freed.
  object->ple_SourceProjekt = nullptr;
  FreeProjektStreamSettings(media);
  // A sound's media has no record to keep a comment in: the field is closed.
  PlayListEntry* sound = SoundWithFile("plain.wav", 100);
  PropertiesProbe dialog(sound, nullptr);
  ASSERT_TRUE(dialog.Open());
  EXPECT_FALSE(dialog.m_Page1.GetDlgItem(533)->IsWindowEnabled());
  dialog.DestroyWindow();
}

// The sample rate a sound plays at: the movie's rate, and a new one sets the
// object's resample factor; more than five characters are refused.
TEST_F(ObjectPropertiesDialogTest, TheSampleRateOfASoundSetsItsResampleFactor) {
  // The resample factors the object gets with the dialog's flags (copies of
  // objects get theirs too).
  static std::vector<double> s_factors;
  // The list is static because the mixer callback captures nothing; it therefore has to be emptied
  // at the start of each run.
  s_factors.clear();
  const MixerServices saved = MixerServiceSlot().Get();
  MixerServiceSlot().Update([](MixerServices& m) {
    m.setTSPSResParams = [](PlayListEntry*, double factor, double, int32_t mode) {
      if (mode == 1029) s_factors.push_back(factor);
    };
  });
  movie_->pi_Periods = 48000;
  PlayListEntry* object = SoundWithFile("rate.wav", 100);
  PropertiesProbe dialog(object, nullptr);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ("48000", dialog.Text(3956));
  // Clears earlier messages so that the count of one below belongs to this click.
  JxClearMessageBoxLog();
  dialog.m_Page1.SetDlgItemText(3956, "123456");
  ClickButton(dialog.GetDlgItem(IDOK));
  ASSERT_EQ(1u, JxMessageBoxLog().size());
  EXPECT_EQ("Enter no more than 5 characters.", JxMessageBoxLog()[0].text);
  EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd)) << "the dialog stays open";
  EXPECT_TRUE(s_factors.empty());
  // The same dialog, still open after the refusal, now accepts five characters. The undo count is
  // taken after the refused try, so the one new step comes from this OK.
  dialog.m_Page1.SetDlgItemText(3956, "44100");
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  ClickButton(dialog.GetDlgItem(IDOK));
  ASSERT_EQ(1u, s_factors.size());
  // 44100 / 48000 is 0.91875: the new rate divided by the movie's.
  EXPECT_FLOAT_EQ(44100.0f / 48000.0f, static_cast<float>(s_factors[0]));  // the factor is a float
  EXPECT_TRUE(object->ple_Flags & PLE_CHANGED);
  EXPECT_EQ(undoBefore + 1, movie_->pi_UndoProjekts);
  dialog.DestroyWindow();
  MixerServiceSlot().Update([&](MixerServices& m) { m = saved; });
}

}  // namespace

namespace {

// The general page names the import module that reads the object's file;
// a file no module reads leaves the row empty.
TEST_F(ObjectPropertiesDialogTest, TheImportModuleOfTheFileIsNamed) {
  // Remembers whether the controller was missing, so the test removes it at the end just when it
  // created it itself.
  const bool made = JxGetImportController() == nullptr;
  ASSERT_NE(nullptr, CreateImportController());
  struct Case {
    const char* name;
    bool wave;
    const char* module;
  };
  const Case cases[] = {{"sound.wav", true, "Internal WAV Import"}, {"missing.wav", false, ""}};
  for (const Case& c : cases) {
    PlayListEntry* object = SoundWithFile(c.name, 0);
    if (c.wave) {
      jxtest::ByteWriter w;
      w.Id("RIFF");
      // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and
      // 8 for the data header make 36, plus 400 bytes of samples.
      w.U32(36 + 400);
      w.Id("WAVE");
      w.Id("fmt ");
      w.U32(16);
      w.U16(1);
      w.U16(1);
      w.U32(48000);
      // 48000 mono frames of 2 bytes each make 96000 bytes per second.
      w.U32(96000);
      w.U16(2);
      w.U16(16);
      w.Id("data");
      w.U32(400);
      // 200 samples of 2 bytes fill the announced 400. The ramp ends at 199 * 90 = 17910, within
      // the range of 16 bits.
      for (int i = 0; i < 200; ++i) w.U16(static_cast<uint16_t>(i * 90));
      jxtest::WriteFileBytes(object->ple_SourceFileName, w.bytes());
    }
    PropertiesProbe dialog(object, nullptr);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(c.module, dialog.Text(543)) << c.name;
    dialog.DestroyWindow();
  }
  if (made) DestroyImportController();
}

}  // namespace
