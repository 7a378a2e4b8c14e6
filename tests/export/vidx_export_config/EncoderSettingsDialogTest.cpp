// The MPEG encoder settings dialog over the MPEG module set up for a DVD:
// it shows the bit rate with the sound's part in kbit/s and the play length
// on a blank disc, OK writes a typed bit rate and the anti-flicker switch,
// Cancel gives back the module's settings as they were, and a reset stays
// even when the dialog is cancelled afterwards. The Windows Media dialog's
// block defaults and checks, and its bit rate over the Windows Media module.
#include "export/vidx_export_config/EncoderSettingsDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "export/commands/ExportCommands.h"
#include "export/vidx/ModulePool.h"
#include "platform/gdi/TextPaintObserver.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ProgramPump.h"

namespace {

// The module is set up for a DVD and shared by the dialog and the test. What a dialog run leaves
// behind is read back through the module's bit rate interface.
class EncoderSettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    module = CreateJxMcMpegExporter();
    ASSERT_TRUE(module);
    ASSERT_EQ(S_OK, module->Configure(nullptr, 0, 1, EXPORT_MODULE_OPTION_MPEG_PRESET | kMpegPresetDvd, nullptr));
    // QueryInterface hands out a reference of its own, which TearDown gives back besides the
    // module's.
    ASSERT_EQ(S_OK, module->QueryInterface(IID_IJXBitrateInfoAndControl, reinterpret_cast<void**>(&bitrate)));
  }
  // Runs even if an assertion in SetUp failed, so both pointers may still be null.
  void TearDown() override {
    SetEncoderDialogOpenedHook(nullptr);
    if (bitrate) bitrate->Release();
    if (module) module->Release();
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
  }
  // The last argument picks the stream: 2 is the video here, and the tests pass 1 for the sound.
  // Rates are in bits per second, while the dialog shows kbit/s.
  DWORD VideoBitrate() {
    DWORD value = 0, standard = 0, low = 0, high = 0;
    EXPECT_EQ(S_OK, bitrate->GetBitrate(&value, &standard, &low, &high, 2));
    return value;
  }
  // The steps run from the opened hook, inside ShowModal, so they have to end with IDOK or
  // IDCANCEL or the call does not come back. Left without an adaption, the dialog keeps its adapt
  // button off.
  INT_PTR Run(std::function<void(HWND)> steps, std::function<HRESULT()> adapt = nullptr) {
    SetEncoderDialogOpenedHook([steps](CRavuRoreBase& dialog) { steps(dialog.GetSafeHwnd()); });
    CRavuRoreConfigDlg dialog;
    dialog.m_AdaptBitrate = std::move(adapt);
    return dialog.ShowModal(module, 0, &options, 27);
  }
  friend class WindowsMediaDialogTest;

 public:
  // Public and static, because the Windows Media tests read their dialog's controls with it too.
  static std::string Text(HWND d, int id) {
    char text[256] = {};
    GetDlgItemText(d, id, text, sizeof text);
    return text;
  }
  // Setting the text does not move the focus, so the notice an edit control sends on losing it is
  // sent by hand. The dialog then takes the typed value.
  static void Type(HWND d, int id, const char* text) {
    SetDlgItemText(d, id, text);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
  }
  IJXVideoExport* module = nullptr;
  IJXBitrateInfoAndControl* bitrate = nullptr;
  // Handed to ShowModal by address, so the tests can read the anti-flicker switch from it after
  // the dialog has closed.
  EncoderDialogOptions options{8, 0};
};

TEST_F(EncoderSettingsDialogTest, OkWritesTheTypedBitRateAndCancelGivesTheSettingsBack) {
  const DWORD before = VideoBitrate();
  DWORD audio = 0, d = 0, l = 0, h = 0;
  ASSERT_EQ(S_OK, bitrate->GetBitrate(&audio, &d, &l, &h, 1));
  std::string shown, length;
  EXPECT_EQ(IDCANCEL, Run([&](HWND w) {
              shown = Text(w, CRavuRoreConfigDlg::kBitrateEdit);
              Type(w, CRavuRoreConfigDlg::kBitrateEdit, "6000");
              length = Text(w, CRavuRoreConfigDlg::kPlayLength);
              // Without this the typed 6000 might never have reached the module, and Cancel would
              // have nothing to give back.
              SendMessage(w, WM_COMMAND, CRavuRoreConfigDlg::kAdvanced, 0);  // writes the controls
              SendMessage(w, WM_COMMAND, IDCANCEL, 0);
            }));
  // The edit shows sound and video together, each cut to whole kbit first: 224000 and 5999999
  // would show 224 + 5999 = 6223.
  EXPECT_EQ(std::to_string(audio / 1000 + before / 1000), shown);
  EXPECT_EQ("Play length: ca. 1h:36min on a regular blank DVD.", length);
  EXPECT_EQ(before, VideoBitrate()) << "Cancel gave the snapshot back";

  EXPECT_EQ(IDOK, Run([&](HWND w) {
              Type(w, CRavuRoreConfigDlg::kBitrateEdit, "6000");
              CheckDlgButton(w, CRavuRoreConfigDlg::kAntiFlicker, BST_CHECKED);
              SendMessage(w, WM_COMMAND, IDOK, 0);
            }));
  // The typed number is the total, so the sound's part comes off before the video rate is written.
  // With sound at 224000 that is (6000 - 224) x 1000 = 5776000.
  EXPECT_EQ((6000 - audio / 1000) * 1000, VideoBitrate());
  // Only the low byte of the field is compared.
  EXPECT_EQ(1u, options.antiFlicker & 0xFF);
}

TEST_F(EncoderSettingsDialogTest, AResetStaysWhenTheDialogIsCancelled) {
  const DWORD standard = VideoBitrate();
  // Half the standard rate, cut to whole kbit: 5999000 gives 2999500 and then 2999000.
  const DWORD changed = standard / 2 / 1000 * 1000;
  // Set before the dialog opens, so the changed rate is what the dialog finds. If Cancel gave that
  // back, the last check would see it and not the standard rate.
  ASSERT_EQ(S_OK, bitrate->SetBitrate(&changed, 2));
  EXPECT_EQ(IDCANCEL, Run([&](HWND w) {
              SendMessage(w, WM_COMMAND, CRavuRoreConfigDlg::kReset, 0);
              SendMessage(w, WM_COMMAND, IDCANCEL, 0);
            }));
  EXPECT_EQ(standard, VideoBitrate());
  // The disc type of target 27 filters by default.
  EXPECT_EQ(1u, options.antiFlicker & 0xFF);
}

TEST_F(EncoderSettingsDialogTest, AdaptBitRateHandsTheTypedRateToTheDiscsAdaptionAndShowsWhatItChose) {
  DWORD audio = 0, d = 0, l = 0, h = 0;
  ASSERT_EQ(S_OK, bitrate->GetBitrate(&audio, &d, &l, &h, 1));
  // Without the disc side's adaption the button is off.
  bool enabled = true;
  EXPECT_EQ(IDCANCEL, Run([&](HWND w) {
              enabled = IsWindowEnabled(GetDlgItem(w, CRavuRoreConfigDlg::kAdaptBitrate)) != FALSE;
              // A command sent straight to the dialog arrives even though the button is off, so
              // this also runs the handler without an adaption.
              SendMessage(w, WM_COMMAND, CRavuRoreConfigDlg::kAdaptBitrate, 0);
              SendMessage(w, WM_COMMAND, IDCANCEL, 0);
            }));
  EXPECT_FALSE(enabled);
  // With it: the typed rate reaches the encoder first, then the adaption
  // writes its own, which the dialog shows with its play length.
  DWORD seen = 0;
  std::string shown, length;
  EXPECT_EQ(IDOK, Run(
                      [&](HWND w) {
                        // The flag still holds false from the first run, so a true must come from
                        // this dialog.
                        enabled = IsWindowEnabled(GetDlgItem(w, CRavuRoreConfigDlg::kAdaptBitrate)) != FALSE;
                        Type(w, CRavuRoreConfigDlg::kBitrateEdit, "6000");
                        SendMessage(w, WM_COMMAND, CRavuRoreConfigDlg::kAdaptBitrate, 0);
                        shown = Text(w, CRavuRoreConfigDlg::kBitrateEdit);
                        length = Text(w, CRavuRoreConfigDlg::kPlayLength);
                        SendMessage(w, WM_COMMAND, IDOK, 0);
                      },
                      [&]() -> HRESULT {
                        // Read inside the callback, at the moment the adaption is asked. This is
                        // how the test sees that the typed rate was written before the call and
                        // not after it.
                        seen = VideoBitrate();
                        const DWORD fitting = 4000000;
                        return bitrate->SetBitrate(&fitting, 2);
                      }));
  EXPECT_TRUE(enabled);
  EXPECT_EQ((6000 - audio / 1000) * 1000, seen);
  // The adaption set the video rate alone. The edit shows it with the sound's part added, so 224 +
  // 4000 = 4224 for sound at 224000.
  EXPECT_EQ(std::to_string(audio / 1000 + 4000), shown);
  EXPECT_EQ(CRavuRoreConfigDlg::PlayLengthText(0, static_cast<int>(audio / 1000 + 4000)), length);
  // OK writes the shown total back less the sound, so the adapted rate survives the way through
  // the edit unchanged.
  EXPECT_EQ(4000000u, VideoBitrate());
}

// Each fader's end captions stand under its two ends: the left one from the
// fader's left edge, the right one ending at the fader's right edge, both
// whole in their boxes and apart from each other. A skinned caption paints
// into a picture of its own box, so its letters' box is in the caption's
// client pixels.
std::vector<JxTextPaint>& CaptionPaints() {
  // The observer is a plain function and cannot carry captures, so the paints are gathered in a
  // static. It lives on between tests and has to be cleared before each recording.
  static std::vector<JxTextPaint> paints;
  return paints;
}
void RecordCaptionPaint(const JxTextPaint& paint) { CaptionPaints().push_back(paint); }

// The whole dialog is repainted once with an observer in place. Each caption's text is then
// matched line by line with the recorded paints, and the boxes are compared in the dialog's client
// pixels.
TEST_F(EncoderSettingsDialogTest, TheFadersEndCaptionsStandUnderTheFadersEnds) {
  struct Caption {
    RECT box{};      // in the dialog's client pixels
    RECT letters{};  // in the dialog's client pixels too
    // painted means that each line of the text was found among the paints, whole that none of them
    // was clipped.
    bool painted = false, whole = false;
    DWORD alignment = 0;  // the window's own SS_ alignment
    int lines = 0;
  };
  struct Seen {
    RECT fader{};
    Caption low, high;
  };
  std::vector<Seen> seen;
  EXPECT_EQ(IDCANCEL, Run([&](HWND w) {
              // Takes a control's screen rectangle into the dialog's client pixels. The RECT is
              // passed as its two corner points, hence the count of 2.
              auto place = [&](int id) {
                RECT r{};
                ::GetWindowRect(GetDlgItem(w, id), &r);
                ::MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
                return r;
              };
              CaptionPaints().clear();
              // The observer is set just for the forced repaint and the pumping after it. The
              // earlier one is put back before the dialog goes on.
              const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordCaptionPaint);
              ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
              jxtest::PumpAsTheProgram();
              JxSetTextPaintObserver(previous);
              // A caption's lines are painted one by one; its letters' box
              // holds them all.
              auto caption = [&](int id) {
                Caption c;
                c.box = place(id);
                // The mask keeps the style bits that hold a static control's type, among them
                // SS_LEFT and SS_RIGHT.
                c.alignment = static_cast<DWORD>(GetWindowLong(GetDlgItem(w, id), GWL_STYLE)) & 0x1F;
                const std::string text = Text(w, id);
                c.painted = c.whole = true;
                // Splits at line breaks. For "ab\ncd" the first pass takes 0 to 2 and goes on at
                // 3, the second takes 3 to 5 and sets from to 6, which ends the loop. Because of
                // the <=, an empty text still counts as one line.
                for (size_t from = 0; from <= text.size();) {
                  const size_t end = std::min(text.find('\n', from), text.size());
                  const std::string line = text.substr(from, end - from);
                  from = end + 1;
                  const JxTextPaint* found = nullptr;
                  // There is no break, so when a line was painted more than once the latest paint
                  // is used.
                  for (const JxTextPaint& paint : CaptionPaints())
                    if (paint.text == line) found = &paint;
                  ++c.lines;
                  // A line without a paint spoils the caption but is still counted, so the line
                  // count stays that of the text.
                  if (!found) {
                    c.painted = false;
                    continue;
                  }
                  // The cell is the room the letters need and visible the part that was shown. If
                  // they differ, something was cut off.
                  c.whole = c.whole && ::EqualRect(&found->cell, &found->visible) != FALSE;
                  // The cell counts from the caption's own corner. For a caption at 20,300 a cell
                  // of 0,0 to 40,13 becomes 20,300 to 60,313.
                  RECT cell = found->cell;
                  ::OffsetRect(&cell, c.box.left, c.box.top);
                  // The first line sets the box and later ones widen it, so the empty starting
                  // rectangle plays no part.
                  if (c.lines == 1)
                    c.letters = cell;
                  else
                    ::UnionRect(&c.letters, &c.letters, &cell);
                }
                return c;
              };
              seen.push_back({place(CRavuRoreConfigDlg::kBitrateFader), caption(7364), caption(7365)});
              seen.push_back({place(CRavuRoreConfigDlg::kQualityFader), caption(7366), caption(7367)});
              SendMessage(w, WM_COMMAND, IDCANCEL, 0);
            }));
  ASSERT_EQ(2u, seen.size());
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.fader.top);
    // The letters' boxes mean nothing for a caption that was not fully found, so the test stops
    // here in that case.
    ASSERT_TRUE(s.low.painted && s.high.painted);
    EXPECT_EQ(2, s.low.lines);
    EXPECT_EQ(2, s.high.lines);
    EXPECT_EQ(s.fader.left, s.low.box.left);
    EXPECT_EQ(s.fader.right, s.high.box.right);
    EXPECT_EQ(static_cast<DWORD>(SS_LEFT), s.low.alignment);
    EXPECT_EQ(static_cast<DWORD>(SS_RIGHT), s.high.alignment);
    EXPECT_TRUE(s.low.whole);
    EXPECT_TRUE(s.high.whole);
    EXPECT_LE(s.low.box.left, s.low.letters.left);
    // Together with the line above this allows the letters to start 0 to 2 pixels inside the box.
    // The right caption gets the same margin at its other end.
    EXPECT_GE(s.low.box.left + 2, s.low.letters.left) << "the left caption starts at the fader's start";
    EXPECT_GE(s.high.box.right, s.high.letters.right);
    EXPECT_LE(s.high.box.right - 2, s.high.letters.right) << "the right caption ends at the fader's end";
    EXPECT_LT(s.low.letters.right, s.high.letters.left) << "the two captions stand apart";
    EXPECT_LE(s.low.box.right, s.high.box.left) << "their boxes do not overlap";
    EXPECT_LE(s.high.letters.bottom, s.high.box.bottom) << "both lines stand in the box";
    EXPECT_LE(s.low.letters.bottom, s.low.box.bottom);
  }
}

TEST(EncoderPlayLength, TheBitRateGivesThePlayLengthOnTheDiscKindsBlankDisc) {
  struct Case {
    DWORD kind;
    int kbit;
    const char* text;
  };
  // Minutes are cut, not rounded. 6000 kbit/s for 96 minutes makes 576000, and 576000 / 9800 =
  // 58.8 is shown as 58. Kind 4 and a rate of 0 give an empty text; for the rate this also avoids
  // a division by zero.
  const Case cases[] = {
      {0, 6000, "Play length: ca. 1h:36min on a regular blank DVD."},
      {10, 9800, "Play length: ca. 0h:58min on a regular blank DVD."},
      {1, 1150 + 224, "Play length: ca. 1h:00min on a regular blank CD."},
      {2, 2600, "Play length: ca. 0h:31min on a regular blank CD."},
      {4, 6000, ""},
      {0, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, CRavuRoreConfigDlg::PlayLengthText(c.kind, c.kbit)) << c.kind << " " << c.kbit;
}

}  // namespace

namespace {

// Copied byte by byte, because a cast pointer into a byte vector would break the aliasing rules.
// The offset is not checked: four bytes must follow it, or eight for Real.
int32_t Int(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
double Real(const std::vector<uint8_t>& b, size_t at) {
  double v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}
// Writes in the machine's own byte order, the same way Int and Real read.
void PutInt(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
void PutReal(std::vector<uint8_t>& b, size_t at, double v) { std::memcpy(b.data() + at, &v, 8); }

TEST(WindowsMediaBlock, TheDefaultsSitAtTheirOffsetsAndTheChecksPutWrongValuesRight) {
  // Filled with a pattern that is not zero, so a field the defaults leave out would show up, as at
  // offset 1000, where 0 is expected.
  std::vector<uint8_t> blob(kWmBlobSize, 0xEE);
  FillWmDefaults(blob.data());
  EXPECT_EQ(1472, Int(blob, 0));
  EXPECT_EQ(44100, Int(blob, 24));
  EXPECT_EQ(320, Int(blob, 80));
  EXPECT_DOUBLE_EQ(25.0, Real(blob, 88));
  EXPECT_EQ(75, blob[148]);
  EXPECT_EQ(800000, Int(blob, 152));
  EXPECT_EQ(2400000, Int(blob, 156));  // the peak: 3 x the bit rate
  EXPECT_DOUBLE_EQ(3.0, Real(blob, 160));
  EXPECT_DOUBLE_EQ(2.0, Real(blob, 132));  // mode 1: the short window
  EXPECT_EQ(0, blob[1000]);
  // Both checks answer 1 when they find nothing to change and 0 when they had to put a value
  // right.
  EXPECT_EQ(1, CheckWmVideoSettings(blob.data()));
  EXPECT_EQ(1, CheckWmBufferWindow(blob.data()));

  // The buffer window by the bit rate (mode 2), in whole 100 ms.
  struct Window {
    int32_t bitrate;
    double seconds;
  };
  // The window shrinks as the bit rate grows. Mode and rate are written anew for each row, and the
  // window is set to 0, so the value read back must come from the check.
  for (const Window& w : {Window{10000, 8.0}, Window{450000, 6.0}, Window{1000000, 4.4}, Window{3000000, 3.0}}) {
    PutInt(blob, 144, 2);
    PutInt(blob, 152, w.bitrate);
    PutReal(blob, 132, 0);
    EXPECT_EQ(0, CheckWmBufferWindow(blob.data()));
    EXPECT_NEAR(w.seconds, Real(blob, 132), 1e-9) << w.bitrate;
  }
  // A wrong quality, bit rate, peak and key frame interval.
  blob[148] = 0;
  // The quality of 0 at offset 148 and these three are all wrong at once, and a single call has to
  // mend them all.
  PutInt(blob, 152, 0);
  PutInt(blob, 156, 500);
  PutReal(blob, 160, 61);
  EXPECT_EQ(0, CheckWmVideoSettings(blob.data()));
  EXPECT_EQ(75, blob[148]);
  EXPECT_EQ(115200, Int(blob, 152));  // 320 x 240 x 3 x 25 x 0.02
  // The peak follows the mended bit rate: 3 x 115200 = 345600, and not three times the default
  // 800000.
  EXPECT_EQ(345600, Int(blob, 156));
  EXPECT_DOUBLE_EQ(3.0, Real(blob, 160));
}

// The same frame as for the MPEG dialog, but over the Windows Media module, which is used as
// created, without a Configure call.
class WindowsMediaDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    module = CreateJxExpExporter();
    ASSERT_TRUE(module);
    ASSERT_EQ(S_OK, module->QueryInterface(IID_IJXBitrateInfoAndControl, reinterpret_cast<void**>(&bitrate)));
  }
  void TearDown() override {
    SetEncoderDialogOpenedHook(nullptr);
    if (bitrate) bitrate->Release();
    if (module) module->Release();
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
  }
  DWORD Video() {
    DWORD value = 0, d = 0, l = 0, h = 0;
    EXPECT_EQ(S_OK, bitrate->GetBitrate(&value, &d, &l, &h, 2));
    return value;
  }
  // The callback gets the total rate by pointer and may change it. The kind is a parameter because
  // the adapt button depends on it.
  INT_PTR Run(std::function<void(HWND)> steps, std::function<HRESULT(uint32_t*)> fit = nullptr, DWORD kind = 8) {
    SetEncoderDialogOpenedHook([steps](CRavuRoreBase& dialog) { steps(dialog.GetSafeHwnd()); });
    CRavuRoreWm2Dlg dialog;
    dialog.m_FitBitrate = std::move(fit);
    return dialog.ShowModal(module, kind, nullptr, 32);
  }
  IJXVideoExport* module = nullptr;
  IJXBitrateInfoAndControl* bitrate = nullptr;
};

TEST_F(WindowsMediaDialogTest, ATypedBitRateIsTakenByItsDigitsClampedAndWrittenOnOkOnly) {
  DWORD audio = 0, d = 0, l = 0, h = 0;
  ASSERT_EQ(S_OK, bitrate->GetBitrate(&audio, &d, &l, &h, 1));
  const DWORD before = Video();
  DWORD low = 0;
  // Only the lowest rate is wanted; d and h just take up the other answers and are overwritten.
  ASSERT_EQ(S_OK, bitrate->GetBitrate(&d, &h, &low, &h, 2));
  std::string shown, afterLetters, info;
  auto type = [](HWND w, const char* text) {
    SetDlgItemText(w, CRavuRoreWm2Dlg::kEdit, text);
    SendMessage(w, WM_COMMAND, MAKEWPARAM(CRavuRoreWm2Dlg::kEdit, EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(GetDlgItem(w, CRavuRoreWm2Dlg::kEdit)));
  };
  EXPECT_EQ(IDCANCEL, Run([&](HWND w) {
              shown = EncoderSettingsDialogTest::Text(w, CRavuRoreWm2Dlg::kEdit);
              info = EncoderSettingsDialogTest::Text(w, CRavuRoreWm2Dlg::kInfo);
              type(w, "abc");
              afterLetters = EncoderSettingsDialogTest::Text(w, CRavuRoreWm2Dlg::kEdit);
              SendMessage(w, WM_COMMAND, IDCANCEL, 0);
            }));
  // The sound counts in whole kbit: with 128500 for sound and 800000 for video, 128000 + 800000
  // shows as 928.
  EXPECT_EQ(std::to_string((before + audio / 1000 * 1000) / 1000), shown);
  EXPECT_EQ("Windows Media", info);
  // Text without digits counts as 0, and the least video rate plus the sound is what the edit then
  // shows.
  EXPECT_EQ(std::to_string((low + audio / 1000 * 1000) / 1000), afterLetters) << "0 is raised to the minimum";
  EXPECT_EQ(before, Video());
  EXPECT_EQ(IDOK, Run([&](HWND w) {
              type(w, "1500kbit");
              SendMessage(w, WM_COMMAND, IDOK, 0);
            }));
  // The letters after the digits are dropped. With sound at 128000 the video gets 1500000 - 128000
  // = 1372000.
  EXPECT_EQ(1500 * 1000 - audio / 1000 * 1000, Video());
}

TEST_F(WindowsMediaDialogTest, TheAdaptButtonTakesTheDiscsFittingRateForTheTotalShown) {
  DWORD audio = 0, d = 0, l = 0, h = 0;
  ASSERT_EQ(S_OK, bitrate->GetBitrate(&audio, &d, &l, &h, 1));
  auto type = [](HWND w, const char* text) {
    SetDlgItemText(w, CRavuRoreWm2Dlg::kEdit, text);
    SendMessage(w, WM_COMMAND, MAKEWPARAM(CRavuRoreWm2Dlg::kEdit, EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(GetDlgItem(w, CRavuRoreWm2Dlg::kEdit)));
  };
  struct Case {
    bool withFit;
    DWORD kind;
    bool enabled;
  };
  // The button needs both the callback and the right kind: each of the first two rows lacks one of
  // them, the third has both.
  for (const Case& c : {Case{false, 8, false}, Case{true, 9, false}, Case{true, 8, true}}) {
    SCOPED_TRACE(c.kind);
    uint32_t handed = 0;
    DWORD written = 0;
    // Starts as the opposite of the expected state, so the step must have run for the check to
    // pass.
    bool enabled = !c.enabled;
    std::string shown;
    auto fit = [&](uint32_t* total) -> HRESULT {
      // The total is both input and output: what was typed is kept here, and the encoder's rate at
      // this moment is noted before the total is replaced by 900000.
      handed = *total;
      written = Video();
      *total = 900000;
      return 0;
    };
    EXPECT_EQ(IDOK, Run(
                        [&](HWND w) {
                          type(w, "1500");
                          enabled = IsWindowEnabled(GetDlgItem(w, CRavuRoreWm2Dlg::kAdapt)) != FALSE;
                          SendMessage(w, WM_COMMAND, CRavuRoreWm2Dlg::kAdapt, 0);
                          shown = EncoderSettingsDialogTest::Text(w, CRavuRoreWm2Dlg::kEdit);
                          SendMessage(w, WM_COMMAND, IDOK, 0);
                        },
                        c.withFit ? std::function<HRESULT(uint32_t*)>(fit) : nullptr, c.kind));
    EXPECT_EQ(c.enabled, enabled);
    // The adapt command was sent here as well. With the button off it must neither reach the
    // callback, so handed stays 0, nor change the typed text.
    if (!c.enabled) {
      EXPECT_EQ("1500", shown);
      EXPECT_EQ(0u, handed);
      continue;
    }
    // The typed total went to the encoder before the disc side was asked.
    EXPECT_EQ(1500000u, handed);
    EXPECT_EQ(1500 * 1000 - audio / 1000 * 1000, written);
    EXPECT_EQ("900", shown);
    // OK writes the disc side's total less the sound's whole kbit, so for sound at 128000 the
    // video ends at 772000.
    EXPECT_EQ(900 * 1000 - audio / 1000 * 1000, Video());
  }
}

}  // namespace
