// The quick export dialog over a module stand-in that keeps its settings
// like a real module: the lists show what the module takes (in their order,
// fixed ones as a single disabled item), a choice goes to the module at once,
// a free picture size the module corrects is reported, the bit rate moves
// the estimated size and back, presets are applied, matched and saved, the
// play-out list follows the allowed kinds, OK gives the choices back through
// the record and Cancel answers 1.
#include "export/vidx_export_config/QuickConfDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "core/files/CopyNames.h"
#include "core/system/Requesters.h"
#include "export/vidx_export_config/ExportPresets.h"
#include "export/vidx_export_config/FreeValueDialogs.h"
#include "gui/legacy/requester/NumberDialogs.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"

namespace fs = std::filesystem;

namespace {

// The settings a module keeps, as its status block.
struct ModuleState {
  // The struct is copied as raw bytes into status blocks and preset files, so it may hold only
  // plain values. A member that owns memory would break both.
  LONG width = 720, height = 576, interlace = 0;
  double ratio = 4.0 / 3, rate = 25;
  // 0 is "Video + Audio", 1 is "Video" and 2 is "Audio".
  DWORD mode = 0;
  DWORD autoAspect = 0;
  // Both rates are in bits per second. The estimated file size is worked out from their sum.
  DWORD video = 4000000, audio = 192000;
};

// One object answers for all five interfaces, and its public fields steer it: a test can fix
// settings, take interfaces away or have the capabilities query refused. The codes and status
// flags it was called with are recorded for checking afterwards.
class DialogModule : public IJXVideoExport,
                     public IJXStatus,
                     public IJXExportSettings,
                     public IJXBitrateInfoAndControl,
                     public IJXParameter {
 public:
  // The output is cleared first, so a refused id leaves null. Each base has its own address within
  // the object, so the static_cast to the right interface is needed before the pointer becomes a
  // void pointer. Only a successful query adds a reference.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport))
      *out = static_cast<IJXVideoExport*>(this);
    else if (IsEqualGUID(iid, IID_IJXStatus) && hasStatus)
      *out = static_cast<IJXStatus*>(this);
    else if (IsEqualGUID(iid, IID_IJXExportSettings))
      *out = static_cast<IJXExportSettings*>(this);
    else if (IsEqualGUID(iid, IID_IJXBitrateInfoAndControl) && hasBitrate)
      *out = static_cast<IJXBitrateInfoAndControl*>(this);
    else if (IsEqualGUID(iid, IID_IJXParameter))
      *out = static_cast<IJXParameter*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // The count never deletes the object, because the modules here are fixture members or locals. It
  // starts at 1, so a count of 1 after the dialog means that every reference was given back.
  ULONG Release() override { return --refs; }
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD) override {
    info->vsi_Kind = kind;
    std::snprintf(info->vsi_Name, sizeof info->vsi_Name, "Stand-in movie");
    std::snprintf(info->vsi_Extension, sizeof info->vsi_Extension, "mpg");
    // The mask names the fields that were filled in. Readers of the record go by it.
    info->vsi_Mask = VSI_KIND | VSI_NAME | VSI_EXTENSION;
    return S_OK;
  }
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT EndWriting() override { return S_OK; }
  HRESULT WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT PreviewResult() override { return E_NOTIMPL; }
  // The block is the state as it stands; its size is 64 bits in two words,
  // as the modules write it.
  HRESULT GetStatusData(void* data, DWORD* size, DWORD) override {
    // The data is copied only into a buffer that can hold the whole block, while the size is
    // written every time. A first call with a null pointer thus asks for the size and a second one
    // fetches the data.
    if (data && size[0] >= sizeof state) std::memcpy(data, &state, sizeof state);
    size[0] = sizeof state;
    size[1] = 0;
    return S_OK;
  }
  HRESULT SetStatusData(const void* data, DWORD size, DWORD, DWORD flags) override {
    statusCalls.push_back(flags);
    // Null data means a reset to the module's own defaults. A block of another size is refused
    // before anything is copied, so the state stays whole.
    if (!data) {
      state = ModuleState{};
      return S_OK;
    }
    if (size != sizeof state) return E_INVALIDARG;
    std::memcpy(&state, data, sizeof state);
    return S_OK;
  }
  HRESULT SetStatusRecord(void*) override { return S_OK; }
  // The low byte of the code is the operation and the bits above it name the kinds of settings.
  // One call can carry several kinds; each adds its bit to the answered mask, which goes back in
  // the record.
  HRESULT DoWithSettings(ExportSettingsRecord* r, DWORD code) override {
    const DWORD kinds = code & ~0xFFu, op = code & 0xFF;
    codes.push_back(code);
    DWORD answered = 0;
    HRESULT result = S_OK;
    if (kinds & ESK_CAPABILITIES) {
      // A module without this answer refuses the whole call. The dialog then has to treat every
      // setting as fixed.
      if (!answersCapabilities) return E_NOTIMPL;
      if (op == ESO_QUERY) {
        r->esr_FixedSettings = fixed;
        r->esr_SwitchableFlags = switchable;
        r->esr_FlagState = state.autoAspect;
      } else if (op == ESO_SET && (r->esr_SwitchableFlags & ESF_AUTO_ASPECT)) {
        // Only the one known flag is stored, and only if the caller marked it as switchable in the
        // record.
        state.autoAspect = r->esr_FlagState & ESF_AUTO_ASPECT;
      }
      answered |= ESK_CAPABILITIES;
    }
    if (kinds & ESK_SIZE) {
      // The width alone decides. 1920 is a multiple of 16 but above 1280, so 1920x1080 drops out
      // of the list, while any height is accepted.
      const bool takes = r->esr_Width % 16 == 0 && r->esr_Width <= 1280;
      if (op == ESO_READ) r->esr_Width = state.width, r->esr_Height = state.height;
      // The refusal is the value 1, which is not a failure code. SUCCEEDED would be true for it,
      // so a caller has to compare with S_OK.
      if (op == ESO_QUERY && !takes) result = 1;
      if (op == ESO_SET) {
        // A refused size leaves at once, before the state is touched.
        if (!takes) return 1;
        state.width = r->esr_Width;
        state.height = r->esr_Height;
      }
      // The integer division rounds down to a multiple of 16: 724 / 16 is 45, and 45 * 16 is 720.
      if (op == ESO_CORRECT) r->esr_Width = r->esr_Width / 16 * 16;
      answered |= ESK_SIZE;
    }
    if (kinds & ESK_FRAMERATE) {
      if (op == ESO_READ) r->esr_FrameRate = state.rate;
      // Only the query refuses low rates. That is enough to keep the standard rate 7.00 out of the
      // dialog's list.
      if (op == ESO_QUERY && r->esr_FrameRate < 10) result = 1;
      if (op == ESO_SET) state.rate = r->esr_FrameRate;
      answered |= ESK_FRAMERATE;
    }
    if (kinds & ESK_ASPECT) {
      if (op == ESO_READ) r->esr_AspectRatio = state.ratio;
      if (op == ESO_SET) state.ratio = r->esr_AspectRatio;
      answered |= ESK_ASPECT;
    }
    if (kinds & ESK_MODE) {
      if (op == ESO_READ) r->esr_Mode = state.mode;
      if (op == ESO_SET) state.mode = r->esr_Mode;
      answered |= ESK_MODE;
    }
    if (kinds & ESK_INTERLACE) {
      if (op == ESO_READ) r->esr_Interlace = state.interlace;
      if (op == ESO_SET) state.interlace = r->esr_Interlace;
      answered |= ESK_INTERLACE;
    }
    // The closing check comes without any kind bits, so nothing has been answered by then. It has
    // to be handled before the next line, which would turn it into a plain 1.
    if (op == ESO_CLOSING_CHECK) return closingCheck;
    if (!answered) return 1;
    r->esr_Answered = answered;
    return result;
  }
  HRESULT ShowSettingsDialog(HWND, void*, DWORD, DWORD) override {
    ++advanced;
    state.rate = 30;
    return S_OK;
  }
  // Kind 2 is the picture and kind 1 the sound. The sound reports the same number for value,
  // minimum and maximum and so has no room to move; the total can range from 492000 to 9192000.
  HRESULT GetBitrate(DWORD* value, DWORD* standard, DWORD* minimum, DWORD* maximum, DWORD k) override {
    if (k == 2) {
      *value = state.video;
      *standard = 4000000;
      *minimum = 300000;
      *maximum = 9000000;
      return S_OK;
    }
    if (k == 1) {
      *value = *standard = *minimum = *maximum = state.audio;
      return S_OK;
    }
    return E_FAIL;
  }
  HRESULT SetBitrate(const DWORD* value, DWORD k) override {
    // Only the picture's rate can be set, and it is stored as given. Keeping it within the limits
    // is left to the caller.
    if (k != 2) return E_FAIL;
    state.video = *value;
    return S_OK;
  }
  HRESULT GetParameter(DWORD id, DWORD*, void* value, DWORD*, DWORD) override {
    // Parameter 32 tells whether the module offers HD play-out. All other ids fail, as they would
    // in a module that does not know them.
    if (id == 32) {
      *static_cast<DWORD*>(value) = hdPlayOut;
      return S_OK;
    }
    return E_FAIL;
  }
  HRESULT SetParameter(DWORD, DWORD, const void*, DWORD, DWORD) override { return E_FAIL; }

  ModuleState state;
  DWORD kind = 4;
  DWORD fixed = 0;
  DWORD switchable = ESF_AUTO_ASPECT;
  bool answersCapabilities = true;
  bool hasStatus = true;
  bool hasBitrate = true;
  DWORD hdPlayOut = 0;
  HRESULT closingCheck = S_OK;
  int advanced = 0;
  std::vector<DWORD> codes;
  std::vector<DWORD> statusCalls;
  ULONG refs = 1;
};

using Step = jxtest::ModalSteps::Step;

std::vector<std::string> Items(HWND dialog, int id) {
  std::vector<std::string> items;
  HWND combo = GetDlgItem(dialog, id);
  const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[128] = {};
    SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

// A list without a selection answers a negative index and gives an empty text here.
std::string Selected(HWND dialog, int id) {
  HWND combo = GetDlgItem(dialog, id);
  const int index = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
  if (index < 0) return "";
  char text[128] = {};
  SendMessage(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

// What a skinned list shows in its closed face.
std::string Shown(HWND dialog, int id) {
  // FromHandlePermanent finds only the object attached to the window and makes no temporary
  // wrapper. The cast then gives null for a control of another class. The closed face can show a
  // text that is no item of the list, such as "User defined", which Selected could not find.
  auto* combo = dynamic_cast<CJX_ComboBox*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id)));
  if (combo && combo->GetDisplayButton() && combo->GetDisplayButton()->GetText()) return combo->GetDisplayButton()->GetText();
  return "";
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

std::string Text(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// The user picks the item from the list: its selection and the list's
// notification to the dialog.
void Choose(HWND dialog, int id, const std::string& text) {
  HWND combo = GetDlgItem(dialog, id);
  const std::vector<std::string> items = Items(dialog, id);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == text) {
      // CB_SETCURSEL sends no notification when a program uses it. The dialog would not learn of
      // the choice, so CBN_SELCHANGE is sent by hand.
      SendMessage(combo, CB_SETCURSEL, i, 0);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
      JxPumpMessages();
      return;
    }
  // A missing item fails the test by name. Without this the steps would go on with the old
  // selection and fail somewhere else.
  ADD_FAILURE() << "no item " << text << " in list " << id;
}

void Click(HWND dialog, int id) {
  // Far enough from the click before not to make a double click.
  JxAdvanceClock(1000);
  RECT r{};
  ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, id), &r)) << id;
  JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// A dialog that stayed open after OK fails the test and is cancelled.
void CloseIfOpen(HWND dialog) {
  // After an accepted OK the window is gone or hidden, and there is nothing to do.
  if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return;
  ADD_FAILURE() << "the dialog stayed open";
  // Without this Cancel the modal loop would have no more steps to end it, and the test would
  // hang.
  SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Types into an edit and moves the focus on, as a user tabbing away.
void TypeInto(HWND dialog, int id, const std::string& text) {
  Click(dialog, id);
  SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
  JxTypeText(text);
  // Leaving the edit sends its focus notification, which is when typed text such as the bit rate
  // is taken over. Typing alone would not be enough.
  SetFocus(GetDlgItem(dialog, IDOK));
  JxPumpMessages();
}

class QuickConfDialogTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    JxUseManualClock(true);
    // Message boxes are answered here and do not wait for a user. Their texts are collected and
    // the prepared answers used up in order; with none left a two-way question gets 1 and
    // everything else IDOK. The lambda holds the fixture, so TearDown has to put the former
    // presenter back.
    savedRequester = SetRequesterPresenter([this](const RequesterRequest& request) {
      asked.push_back(request.text);
      if (answers.empty()) return request.kind == RequesterKind::TwoChoices ? 1 : IDOK;
      const int answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
    ASSERT_TRUE(NewMovie(1, 20 * audiotest::kRate));
    // Two channels of ten seconds. The object placed below gives the movie the length from which
    // the file size is estimated.
    std::vector<int16_t> silence(2 * 10 * audiotest::kRate);
    SampleInfo* source = NewSource("quiet", silence, 2);
    ASSERT_TRUE(source);
    AddObject(0, 0, 10 * audiotest::kRate, source, 0);
    record = SExportQuickConfData{};
    record.movie = movie_;
    // The record only points to the module, which stays the test's own. A test can therefore read
    // or change its state while the dialog is open.
    record.module = &module;
    record.allowedPlayOut = kPlayOutEmail | kPlayOutTransfer1;
    target = (folder_ / "out.mpg").string();
    std::snprintf(record.fileName, sizeof record.fileName, "%s", target.c_str());
  }
  void TearDown() override {
    // The hooks go first, since they may hold references to locals of the test that has just
    // ended. The windows follow, and the movie they worked on is released last.
    SetQuickExportDialogOpenedHook(nullptr);
    SetNumberDialogOpenedHook(nullptr);
    SetRequesterPresenter(savedRequester);
    JxUseManualClock(false);
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    MovieTest::TearDown();
  }
  // Runs the dialog; the steps act in it once it has opened.
  HRESULT Run(std::function<void(CExportQuickConfDlg&, HWND)> steps) {
    // The hook calls the steps with the open dialog and its window. The steps must close the
    // dialog themselves, as RunQuickConfig returns only then.
    SetQuickExportDialogOpenedHook([steps](CExportQuickConfDlg& dialog) { steps(dialog, dialog.GetSafeHwnd()); });
    CExportQuickConfDlg dialog;
    return dialog.RunQuickConfig(&record);
  }

  DialogModule module;
  SExportQuickConfData record{};
  std::string target;
  RequesterPresenter savedRequester;
  std::vector<std::string> asked;
  std::vector<int> answers;
};

TEST_F(QuickConfDialogTest, TheListsOfferWhatTheModuleTakesInTheirOrderWithTheCurrentValues) {
  // With this flag set the list has to select "Auto", although the module still keeps 4:3 as its
  // ratio.
  module.state.autoAspect = ESF_AUTO_ASPECT;
  std::vector<std::string> sizes, rates, ratios, media, interlace, playOut;
  std::string size, rate, ratio, title;
  // 1 is the answer for Cancel. The lists are copied inside the steps because the controls no
  // longer exist once Run has returned.
  ASSERT_EQ(1, Run([&](CExportQuickConfDlg&, HWND d) {
              sizes = Items(d, CExportQuickConfDlg::kResolution);
              size = Selected(d, CExportQuickConfDlg::kResolution);
              rates = Items(d, CExportQuickConfDlg::kFrameRate);
              rate = Selected(d, CExportQuickConfDlg::kFrameRate);
              ratios = Items(d, CExportQuickConfDlg::kAspectRatio);
              ratio = Selected(d, CExportQuickConfDlg::kAspectRatio);
              media = Items(d, CExportQuickConfDlg::kMedia);
              interlace = Items(d, CExportQuickConfDlg::kInterlace);
              playOut = Items(d, CExportQuickConfDlg::kPlayOut);
              char text[64] = {};
              GetWindowText(d, text, sizeof text);
              title = text;
              Click(d, IDCANCEL);
            }));
  // Widths the module takes are multiples of 16 up to 1280 (PAL sizes).
  EXPECT_EQ((std::vector<std::string>{"160x120", "240x180", "320x240", "480x360", "640x480", "704x576", "720x576",
                                      "768x576", "1280x720"}),
            sizes);
  EXPECT_EQ("720x576", size);
  // Rates below 10 are refused.
  EXPECT_EQ((std::vector<std::string>{"12.00", "15.00", "20.00", "24.00", "25.00", "29.97", "30.00"}), rates);
  EXPECT_EQ("25.00", rate);
  // "Auto" stands behind the standard ratios as an item of its own. It is there because the module
  // reports the flag as switchable.
  EXPECT_EQ((std::vector<std::string>{"4:3", "16:9", "2.21", "Auto"}), ratios);
  EXPECT_EQ("Auto", ratio);
  // The texts stand here for the media values 2, 1 and 0, so an item's position must not be taken
  // for its value.
  EXPECT_EQ((std::vector<std::string>{"Audio", "Video", "Video + Audio"}), media);
  EXPECT_EQ((std::vector<std::string>{"Progressive", "Interlaced (Bottom field first)", "Interlaced (Top field first)"}),
            interlace);
  // Transfer kind 16 has no text and is not offered.
  EXPECT_EQ((std::vector<std::string>{"Don't play", "Transfer via email"}), playOut);
  EXPECT_EQ("MPEG-Export", title);
}

TEST_F(QuickConfDialogTest, FixedSettingsAreSingleDisabledItemsAndAnUnansweredQueryFixesAll) {
  struct Case {
    bool answers;
    DWORD fixed;
    bool size, rate, ratio, media, interlace, advanced;  // enabled
  };
  // The flag word fixes three settings and leaves the others free, while a refused query fixes all
  // of them and also disables the advanced button.
  const Case cases[] = {
      {true, 0, true, true, true, true, true, true},
      // The DV module's word: size, rate and interlace fixed.
      {true, 0x2600000, false, false, true, true, false, true},
      {false, 0, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // A fresh module for each case starts with default settings and a count of 1, so that neither
    // is carried over into the next case.
    DialogModule m;
    m.answersCapabilities = c.answers;
    m.fixed = c.fixed;
    record.module = &m;
    std::vector<std::string> sizes;
    bool size = false, rate = false, ratio = false, media = false, interlace = false, advanced = false, sizeButton = false;
    EXPECT_EQ(1, Run([&](CExportQuickConfDlg&, HWND d) {
                sizes = Items(d, CExportQuickConfDlg::kResolution);
                size = Enabled(d, CExportQuickConfDlg::kResolution);
                sizeButton = Enabled(d, CExportQuickConfDlg::kResolutionButton);
                rate = Enabled(d, CExportQuickConfDlg::kFrameRate);
                ratio = Enabled(d, CExportQuickConfDlg::kAspectRatio);
                media = Enabled(d, CExportQuickConfDlg::kMedia);
                interlace = Enabled(d, CExportQuickConfDlg::kInterlace);
                advanced = Enabled(d, CExportQuickConfDlg::kAdvanced);
                Click(d, IDCANCEL);
              }));
    EXPECT_EQ(c.size, size) << c.fixed;
    EXPECT_EQ(c.size, sizeButton) << c.fixed;
    EXPECT_EQ(c.rate, rate) << c.fixed;
    EXPECT_EQ(c.ratio, ratio) << c.fixed;
    EXPECT_EQ(c.media, media) << c.fixed;
    EXPECT_EQ(c.interlace, interlace) << c.fixed;
    EXPECT_EQ(c.advanced, advanced) << c.fixed;
    // A fixed setting still shows its value: the list holds just the current size, without the
    // standard ones.
    if (!c.size) EXPECT_EQ((std::vector<std::string>{"720x576"}), sizes);
    EXPECT_EQ(1u, m.refs) << "the dialog let go of the module";
  }
}

TEST_F(QuickConfDialogTest, ChoicesGoToTheModuleAtOnceAndOkGivesTheFileAndFlagsBack) {
  const std::string chosen = (folder_ / "holiday.mpg").string();
  ASSERT_EQ(0, Run([&](CExportQuickConfDlg&, HWND d) {
              Choose(d, CExportQuickConfDlg::kResolution, "320x240");
              // Checked right after the choice, while the dialog is still open. The module has to
              // have the value before OK.
              EXPECT_EQ(320, module.state.width);
              EXPECT_EQ("320x240", Selected(d, CExportQuickConfDlg::kResolution));
              Choose(d, CExportQuickConfDlg::kFrameRate, "15.00");
              EXPECT_DOUBLE_EQ(15, module.state.rate);
              Choose(d, CExportQuickConfDlg::kAspectRatio, "16:9");
              // The ratio passes through the item's fixed value with seven decimals, so it comes
              // back as about 1.7777778 and cannot be compared exactly.
              EXPECT_NEAR(16.0 / 9, module.state.ratio, 1e-6);
              Choose(d, CExportQuickConfDlg::kMedia, "Video");
              Choose(d, CExportQuickConfDlg::kInterlace, "Interlaced (Top field first)");
              Choose(d, CExportQuickConfDlg::kPlayOut, "Transfer via email");
              TypeInto(d, CExportQuickConfDlg::kFileName, chosen);
              Click(d, CExportQuickConfDlg::kOverwrite);
              Click(d, CExportQuickConfDlg::kRange);
              Click(d, IDOK);
              CloseIfOpen(d);
            }));
  // The module has the values behind the texts: "Video" is 1 and "Top field first" is 2.
  EXPECT_EQ(1u, module.state.mode);
  EXPECT_EQ(2, module.state.interlace);
  EXPECT_STREQ(chosen.c_str(), record.fileName);
  EXPECT_TRUE(record.overwrite);
  EXPECT_EQ(1u, record.exportRange);
  // The record gets the flag of the chosen kind and not its position in the list.
  EXPECT_EQ(kPlayOutEmail, record.playOut);
  // The closing check was asked last.
  ASSERT_FALSE(module.codes.empty());
  EXPECT_EQ(ESO_CLOSING_CHECK, module.codes.back());
}

TEST_F(QuickConfDialogTest, ShuttingDownAfterTheExportSavesTheDiscProjectOnOk) {
  static int saves = 0;
  CopyNameServices saving;
  // The counter is static so that the lambda needs no capture. It counts the call and always
  // reports success.
  saving.saveDiscProjekt = [] { return ++saves > 0; };
  const CopyNameServices before = SetCopyNameServices(saving);
  struct Case {
    bool shutDown;
    int closeWith;
    int saves;
  };
  // Only the ticked box together with OK saves the project. The other two cases each lack one of
  // these conditions.
  for (const Case& c : {Case{true, IDOK, 1}, Case{false, IDOK, 0}, Case{true, IDCANCEL, 0}}) {
    SCOPED_TRACE(c.shutDown);
    saves = 0;
    // The record lives on through all three runs. Without the reset the box could start ticked,
    // and the click would then clear it.
    record.shutDown = 0;
    const std::string chosen = (folder_ / "evening.mpg").string();
    Run([&](CExportQuickConfDlg&, HWND d) {
      TypeInto(d, CExportQuickConfDlg::kFileName, chosen);
      if (c.shutDown) Click(d, CExportQuickConfDlg::kShutDown);
      Click(d, c.closeWith);
      CloseIfOpen(d);
    });
    EXPECT_EQ(c.saves, saves);
    if (c.closeWith == IDOK) {
      EXPECT_EQ(c.shutDown, record.shutDown != 0);
    }
  }
  // The services are shared by the whole program, so the former ones must be put back for the
  // tests that follow.
  SetCopyNameServices(before);
}

TEST_F(QuickConfDialogTest, AFreePictureSizeTheModuleCorrectsIsReportedAndTheCorrectedOneSelected) {
  std::string selected;
  ASSERT_EQ(1, Run([&](CExportQuickConfDlg& dialog, HWND d) {
              const int width = CExportQuickConfResDlg::kWidthId, height = CExportQuickConfResDlg::kHeightId;
              // The steps look for the size dialog when they run: it may not
              // be active yet when the first one does.
              jxtest::ModalSteps::Arm({[](HWND) {},
                                       [&](HWND) {
                                         // The window is looked up when the step runs and not
                                         // taken from its argument, so the typing goes to the size
                                         // dialog and not to the one below it.
                                         HWND r = GetActiveWindow();
                                         TypeInto(r, width, "724");
                                         TypeInto(r, height, "544");
                                       },
                                       [](HWND) { Click(GetActiveWindow(), IDOK); }});
              // This call opens the size dialog in its own modal loop and comes back when that is
              // closed. The steps therefore have to be armed before it, and the selection can be
              // read directly after it.
              dialog.OnResolutionButton();
              selected = Selected(d, CExportQuickConfDlg::kResolution);
              Click(d, IDCANCEL);
            }));
  // The dialog let 724 through, but the module refused it and corrected it to 720. The height of
  // 544 was free to stay, so the result is no standard size and gets an item of its own.
  EXPECT_EQ(720, module.state.width);
  EXPECT_EQ(544, module.state.height);
  EXPECT_EQ("720x544", selected);
  EXPECT_EQ((std::vector<std::string>{"This resolution is not supported."}), asked);
}

TEST_F(QuickConfDialogTest, TheBitRateMovesTheEstimateAndATargetSizeGivesTheBitRate) {
  // Ten seconds of movie; the stand-in's sound adds 192 kbit/s.
  const double seconds = 10;
  int64_t estimate = 0, typed = 0, clamped = 0;
  int fromSize = 0, belowMinimum = 0;
  std::string description, edit;
  // Each size the calculator worked out counts one use.
  static std::vector<std::string> counted;
  counted.clear();
  CopyNameServices counting;
  counting.countModuleUse = [](const char* name) { counted.emplace_back(name); };
  const CopyNameServices before = SetCopyNameServices(counting);
  ASSERT_EQ(1, Run([&](CExportQuickConfDlg& dialog, HWND d) {
              estimate = dialog.GetEstimatedSize();
              description = Text(d, CExportQuickConfDlg::kDescription);
              // The number is read in kbit and the unit behind it is ignored, giving 1500000 bits
              // a second. Afterwards the edit shows the plain 1500.
              TypeInto(d, CExportQuickConfDlg::kBitrateEdit, "1500kbit");
              typed = dialog.GetFaderValue();
              edit = Text(d, CExportQuickConfDlg::kBitrateEdit);
              TypeInto(d, CExportQuickConfDlg::kBitrateEdit, "99999");
              // 99999 kbit is far above the limit. The fader stands for picture and sound
              // together, so it stops at 9000000 + 192000.
              clamped = dialog.GetFaderValue();
              // 2750 kB wanted: (2750 * 8000 / 10) / 1.1 bits a second.
              SetNumberDialogOpenedHook([](CDialog& number) {
                number.SetDlgItemText(384, "2750");
                number.SendMessage(WM_COMMAND, IDOK, 0);
              });
              Click(d, CExportQuickConfDlg::kTargetSize);
              // 2750 kB in ten seconds are 2200000 bits a second, and without the ten percent of
              // overhead 2000000. The sound takes 192000 of these, which leaves 1808000 for the
              // picture.
              fromSize = dialog.GetFaderValue();
              SetNumberDialogOpenedHook([](CDialog& number) {
                // 10 kB would allow only about 7272 bits a second, less than the sound alone
                // needs. The fader goes to its minimum and the user is told.
                number.SetDlgItemText(384, "10");
                number.SendMessage(WM_COMMAND, IDOK, 0);
              });
              Click(d, CExportQuickConfDlg::kTargetSize);
              belowMinimum = dialog.GetFaderValue();
              // A cancelled size dialog must neither move the fader nor count as a use, hence two
              // entries in the list below and not three.
              SetNumberDialogOpenedHook([](CDialog& number) { number.SendMessage(WM_COMMAND, IDCANCEL, 0); });
              Click(d, CExportQuickConfDlg::kTargetSize);
              Click(d, IDCANCEL);
            }));
  SetCopyNameServices(before);
  EXPECT_EQ((std::vector<std::string>{"UseFitToStick", "UseFitToStick"}), counted);
  // 4192000 bits a second for ten seconds with ten percent added are 46112000 bits, or 5764000
  // bytes. The description shows them in units of 1000 as 5764 kByte.
  EXPECT_EQ(static_cast<int64_t>(seconds * 1.1 * (4000000 + 192000) * 0.125), estimate);
  EXPECT_NE(std::string::npos, description.find("Stand-in movie\r\nEstimated file size: 5764 kByte")) << description;
  EXPECT_EQ(1500000, typed);
  EXPECT_EQ("1500", edit);
  EXPECT_EQ(9000000 + 192000, clamped);
  // The rounding comes before the division by 1.1 and the cast cuts off the rest. Another order of
  // these steps could differ by one.
  EXPECT_EQ(static_cast<int>(std::round(2750 * 1000.0 * 8 / seconds) / 1.1), fromSize);
  EXPECT_EQ(300000 + 192000, belowMinimum);
  // The picture's part went to the module.
  EXPECT_EQ(static_cast<DWORD>(belowMinimum - 192000), module.state.video);
  ASSERT_FALSE(asked.empty());
  EXPECT_NE(std::string::npos, asked.back().find("lowest")) << asked.back();
}

TEST_F(QuickConfDialogTest, PresetsAreMatchedAppliedAndSavedAndAnUnmatchedOneShowsUserDefined) {
  const fs::path folder = GetPresetFolder(4, 0, true);
  fs::create_directories(folder);
  // The preset file is simply the module's status block. Its 320x240 differs from the 720x576 the
  // module starts with, so the preset cannot match at first.
  ModuleState small;
  small.width = 320;
  small.height = 240;
  std::ofstream(folder / "Small.pru", std::ios::binary).write(reinterpret_cast<const char*>(&small), sizeof small);
  // The section is the file name without its extension, and its name entry is what the list shows.
  std::ofstream(folder / "translation.ini") << "[Small]\nname=Small picture\n";
  // The last preset is Small, but the module's settings differ from it.
  std::snprintf(record.lastPreset, sizeof record.lastPreset, "%s", (folder / "Small.pru").string().c_str());
  const std::string saved = (folder / "Mine.pru").string();
  // The answer for the file dialog must be ready before the click on the save button, which opens
  // that dialog.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {saved}}});
  std::string first, afterApply, afterSave, sizeAfterApply;
  std::vector<std::string> names;
  ASSERT_EQ(1, Run([&](CExportQuickConfDlg&, HWND d) {
              // Read from the closed face, because "User defined" is not among the items: the list
              // itself holds only the one preset.
              first = Shown(d, CExportQuickConfDlg::kPresets);
              names = Items(d, CExportQuickConfDlg::kPresets);
              Choose(d, CExportQuickConfDlg::kPresets, "Small picture");
              afterApply = Selected(d, CExportQuickConfDlg::kPresets);
              sizeAfterApply = Selected(d, CExportQuickConfDlg::kResolution);
              // Changes one setting after the preset was applied. The saved file must then hold
              // the module's present state, 320x240 at 30 frames, and not a copy of Small.
              Choose(d, CExportQuickConfDlg::kFrameRate, "30.00");
              Click(d, CExportQuickConfDlg::kSavePreset);
              afterSave = Selected(d, CExportQuickConfDlg::kPresets);
              Click(d, IDCANCEL);
            }));
  EXPECT_EQ("User defined", first);
  EXPECT_EQ((std::vector<std::string>{"Small picture"}), names);
  EXPECT_EQ("Small picture", afterApply);
  EXPECT_EQ("320x240", sizeAfterApply);
  // The new file has no entry in the translation file, so the list falls back to its file name.
  EXPECT_EQ("Mine", afterSave);
  // The path reaches the record although the dialog was left with Cancel.
  EXPECT_STREQ(saved.c_str(), record.lastPreset);
  // The saved file is the module's block as it stood.
  ModuleState written{};
  std::ifstream(saved, std::ios::binary).read(reinterpret_cast<char*>(&written), sizeof written);
  EXPECT_EQ(320, written.width);
  EXPECT_DOUBLE_EQ(30, written.rate);
}

TEST_F(QuickConfDialogTest, PlayOutFollowsTheAllowedKindsAndHdOnlyWhenTheModuleHasIt) {
  struct Case {
    DWORD allowed, hd;
    std::vector<std::string> items;
    bool enabled;
  };
  // HD-MPEG needs two things, the allowed flag and a module that reports it. "Don't play" is there
  // in every case, and when it is the only item the list is disabled.
  const Case cases[] = {
      {0, 0, {"Don't play"}, false},
      {kPlayOutHdMpeg | kPlayOutBluetooth, 0, {"Don't play", "Play with Bluetooth"}, true},
      {kPlayOutHdMpeg | kPlayOutBluetooth, 1, {"Don't play", "Play with Bluetooth", "HD-MPEG"}, true},
  };
  for (const Case& c : cases) {
    record.allowedPlayOut = c.allowed;
    module.hdPlayOut = c.hd;
    std::vector<std::string> items;
    bool enabled = false;
    EXPECT_EQ(1, Run([&](CExportQuickConfDlg&, HWND d) {
                items = Items(d, CExportQuickConfDlg::kPlayOut);
                enabled = Enabled(d, CExportQuickConfDlg::kPlayOut);
                Click(d, IDCANCEL);
              }));
    EXPECT_EQ(c.items, items) << c.allowed;
    EXPECT_EQ(c.enabled, enabled) << c.allowed;
  }
}

TEST_F(QuickConfDialogTest, AnExistingTargetIsAskedForAndKeptUntilTheExportSucceeded) {
  std::ofstream(target) << "old";
  // "Cancel" at the question keeps the dialog open; "Overwrite" closes it.
  answers = {2, 1};
  bool openAfterCancel = false;
  ASSERT_EQ(0, Run([&](CExportQuickConfDlg&, HWND d) {
              // The name typed is that of the file just made, so each OK meets an existing target.
              // The first answer, 2, is used up by the first click and the 1 by the second.
              TypeInto(d, CExportQuickConfDlg::kFileName, target);
              Click(d, IDOK);
              openAfterCancel = IsWindow(d) && IsWindowVisible(d);
              Click(d, IDOK);
              CloseIfOpen(d);
            }));
  EXPECT_TRUE(openAfterCancel);
  // The question is asked anew with each OK. The refusal is not remembered.
  ASSERT_EQ(2u, asked.size());
  EXPECT_EQ("The file \n'" + target + "' \nalready exists! Overwrite?", asked[0]);
  EXPECT_TRUE(fs::exists(target)) << "the old file stays until the export has succeeded";
}

TEST_F(QuickConfDialogTest, ResetTakesTheCallersPresetOrTheModuleDefaultsAndAModuleWithoutStatusNeverOpens) {
  ModuleState preset;
  preset.width = 480;
  preset.height = 360;
  // The record only points to these settings, so they have to live until Run has returned. The
  // size beside it must be that of the module's block, or the module refuses them.
  record.defaultSettings = &preset;
  record.defaultSettingsSize = sizeof preset;
  record.targetCode = 27;
  // The module starts from another width, so that the reset has something to change.
  module.state.width = 160;
  ASSERT_EQ(1, Run([&](CExportQuickConfDlg&, HWND d) {
              Click(d, CExportQuickConfDlg::kReset);
              EXPECT_EQ("480x360", Selected(d, CExportQuickConfDlg::kResolution));
              Click(d, IDCANCEL);
            }));
  EXPECT_EQ(480, module.state.width);
  // The target code goes along as the flags of the status call. The single entry also shows that
  // opening the dialog sets no status by itself.
  EXPECT_EQ((std::vector<DWORD>{27}), module.statusCalls);
  module.hasStatus = false;
  bool opened = false;
  // A module without status is an error and answers E_FAIL, distinct from the 1 of a cancelled
  // dialog. The hook is never called, as the refusal comes before the window is opened.
  EXPECT_EQ(E_FAIL, Run([&](CExportQuickConfDlg&, HWND) { opened = true; }));
  EXPECT_FALSE(opened);
  // The early return must also give back the references taken before it.
  EXPECT_EQ(1u, module.refs);
}

TEST_F(QuickConfDialogTest, WithoutADisplayOrAHookTheDialogCountsAsCancelled) {
  SetQuickExportDialogOpenedHook(nullptr);
  CExportQuickConfDlg dialog;
  // Nobody could close a dialog here, so it must not enter its modal loop. It answers 1 like
  // Cancel, and the caller starts no export.
  EXPECT_EQ(1, dialog.RunQuickConfig(&record));
  EXPECT_EQ(1u, module.refs);
}

}  // namespace
