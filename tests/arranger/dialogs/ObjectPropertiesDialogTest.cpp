// The object properties dialog, headless: the size and date texts of the
// object's file chosen from the label variants, renaming through the name
// field and OK, and the aspect ratio of a video's media.
#include "arranger/dialogs/ObjectPropertiesDialog.h"

#include "../../model/objects/ArrangementFixture.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <cstring>
#include <string>

namespace {

class PropertiesProbe : public CObjectEd {
 public:
  using CObjectEd::CObjectEd;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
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
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    movie_ = NewMovie(2);
    folder_ = jxtest::ScratchDir("properties");
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    ArrangementTest::TearDown();
  }
  PlayListEntry* SoundWithFile(const std::string& name, size_t bytes) {
    SampleInfo* sound = NewSource(0x2, 48000);
    sound->si_Channels = 2;
    sound->si_Bits = 16;
    sound->si_SampleRate = 48000;
    PlayListEntry* object = AddObject(Track(movie_, 0), 0, 48000, sound);
    const std::string path = (folder_ / name).string();
    if (bytes > 0) jxtest::WriteFileBytes(path, std::vector<uint8_t>(bytes, 7));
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
  const Case cases[] = {{"small.wav", 1023, "1023 byte"}, {"kilo.wav", 1024, "1.0 kByte"}, {"missing.wav", 0, "n.a."}};
  for (const Case& c : cases) {
    PlayListEntry* object = SoundWithFile(c.name, c.bytes);
    PropertiesProbe dialog(object, nullptr);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(c.size, dialog.Text(545)) << c.name;
    if (c.bytes == 0) EXPECT_EQ("n.a", dialog.Text(546));
    else EXPECT_EQ(19u, dialog.Text(546).size()) << dialog.Text(546);  // dd.mm.yyyy hh:mm:ss
    EXPECT_EQ("16 bit (2 channels)", dialog.Text(534));
    EXPECT_EQ("48000 samples/s", dialog.Text(535));
    EXPECT_EQ("Sampling rate:", dialog.Text(537));
    EXPECT_EQ("00h 00min 01s 000ms", dialog.Text(542));
    dialog.DestroyWindow();
  }
}

TEST_F(ObjectPropertiesDialogTest, OkStoresTheFirst29CharactersOfANewName) {
  PlayListEntry* object = SoundWithFile("name.wav", 100);
  PropertiesProbe dialog(object, nullptr);
  ASSERT_TRUE(dialog.Open());
  const std::string longName(40, 'x');
  dialog.m_Page1.SetDlgItemText(532, longName.c_str());
  RECT ok{};
  ::GetWindowRect(dialog.GetDlgItem(IDOK)->m_hWnd, &ok);
  JxClickAt(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
  EXPECT_EQ(std::string(29, 'x'), std::string(object->ple_Name));
  EXPECT_TRUE(object->ple_Flags & PLE_CHANGED);
  dialog.DestroyWindow();
}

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
  const Case cases[] = {{720, 576, {0, 85, 720, 491}}, {720, 480, {0, 37, 720, 443}}, {640, 480, {0, 60, 640, 420}}};
  for (const Case& c : cases) {
    const RECT r = LetterboxCropRect(c.w, c.h);
    EXPECT_EQ(c.band.top, r.top) << c.w << "x" << c.h;
    EXPECT_EQ(c.band.bottom, r.bottom) << c.w << "x" << c.h;
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(c.w, r.right);
  }
  EXPECT_FALSE(IsObject16to9(nullptr));
  EXPECT_FALSE(IsLetterboxCropActive(nullptr));
}

}  // namespace

namespace {

class Page3Probe : public CObjectEdPage3 {
 public:
  using CObjectEdPage3::CObjectEdPage3;
  void PostNcDestroy() override {}
};

// With a reader whose field order the program cannot set, the choices are
// disabled and confirming gives the object plain full frames.
TEST_F(ObjectPropertiesDialogTest, InterlaceChoicesOfAnUnknownReaderAreDisabledAndSetNothing) {
  PlayListEntry* object = SoundWithFile("film.avi", 100);
  object->ple_DeinterlaceFlags = kInterlaceTopFirst | kInterlaceAutomatic;
  class Owner : public CWnd {} owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  Page3Probe page(object);
  ASSERT_TRUE(page.Create(CObjectEdPage3::IDD, &owner));
  EXPECT_EQ(0, page.m_nFieldOrder);
  EXPECT_FALSE(page.GetDlgItem(1257)->IsWindowEnabled());
  EXPECT_FALSE(page.GetDlgItem(5923)->IsWindowEnabled());
  EXPECT_TRUE(page.GetDlgItem(1256)->IsWindowEnabled());
  ASSERT_TRUE(page.UpdateData(TRUE));
  EXPECT_EQ(0, object->ple_DeinterlaceFlags);
  page.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace
