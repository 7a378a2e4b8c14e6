// The warning after a capture format's settings were changed: a recording
// module that reports the second field order asks the user through the main
// window; "Correct" sets the module's interlace setting, "Ignore" or a stored
// answer of "Ignore" leaves it, and a module without settings fails.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings/ProgramProfile.h"
#include "export/support/FakeModules.h"
#include "export/vidx_export/ExportHelpers.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

namespace {

using exporttest::FakeModule;

// A recording module whose settings calls are recorded.
class RecordingModule : public FakeModule, public IJXExportSettings {
 public:
  // Answers the settings interface itself and leaves other requests to FakeModule. With
  // settingsSupport off it clears the out pointer and takes no reference, so the caller has
  // nothing to release.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IJXExportSettings)) {
      if (!settingsSupport) {
        *out = nullptr;
        return E_NOINTERFACE;
      }
      *out = static_cast<IJXExportSettings*>(this);
      // The reference handed out goes into the same count the tests read as refs, so a settings
      // pointer that is not released shows up there.
      AddRef();
      return S_OK;
    }
    return FakeModule::QueryInterface(iid, out);
  }
  // Both base classes declare the reference methods; forwarding to FakeModule keeps one count
  // whichever interface the caller holds.
  ULONG AddRef() override { return FakeModule::AddRef(); }
  ULONG Release() override { return FakeModule::Release(); }
  HRESULT GetExportInfo(VideoStreamInfo* out, DWORD options) override {
    // Noted before the failure check, so a call that is told to fail still leaves its mask.
    masks.push_back(out->vsi_Mask);
    if (FAILED(infoResult)) return infoResult;
    return FakeModule::GetExportInfo(out, options);
  }
  // Copies the fields out of the record during the call, since the record belongs to the caller. A
  // call is listed even when settingsResult is a failure.
  HRESULT DoWithSettings(ExportSettingsRecord* record, DWORD code) override {
    calls.push_back({code, record->esr_Size, record->esr_Interlace});
    return settingsResult;
  }
  HRESULT ShowSettingsDialog(HWND, void*, DWORD, DWORD) override { return E_NOTIMPL; }

  struct Call {
    DWORD code, size;
    LONG interlace;
  };
  std::vector<Call> calls;
  std::vector<DWORD> masks;
  bool settingsSupport = true;
  HRESULT settingsResult = S_OK;
  HRESULT infoResult = S_OK;
};

// The question reaches the main window as a message; without this branch it would end in
// DefWindowProc and no requester would run.
LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class CaptureInterlaceWarning : public ::testing::Test {
 protected:
  void SetUp() override {
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    profile_ = std::make_unique<CProgramProfile>();
    // The profile before is kept so that TearDown can put it back while profile_ still exists.
    savedProfile_ = SetProgramProfile(profile_.get());
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "CaptureInterlaceWarningMain";
    RegisterClass(&wc);
    main_ = CreateWindowEx(0, "CaptureInterlaceWarningMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                           300, nullptr, nullptr, nullptr, nullptr);
    app_ = std::make_unique<CWinApp>("CaptureInterlaceWarningTest");
    mainWnd_.Attach(main_);
    app_->m_pMainWnd = &mainWnd_;
    // Runs once a requester is open: notes its texts first, then answers it, because the controls
    // are gone after it closes.
    SetCReqOpenedHook([this](CReq& req) {
      Shown shown;
      char text[4096] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      shown.text = text;
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 197), text, sizeof text);
      shown.first = text;
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 399), text, sizeof text);
      shown.second = text;
      asked.push_back(shown);
      // Posted messages arrive in order, so the box is ticked before the button's click ends the
      // requester.
      if (remember) Click(req, 1026);  // "Don't show again"
      Click(req, button);
    });
  }
  // Presses and releases the left button at the middle of the control, in its client coordinates:
  // a control of 80 x 20 is hit at 40, 10. Posting lets the hook return before the clicks are
  // handled.
  static void Click(CReq& req, int id) {
    HWND item = GetDlgItem(req.GetSafeHwnd(), id);
    RECT r{};
    GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(item, WM_LBUTTONUP, 0, at);
  }
  // The hook captures this fixture, so it goes first. The application lets go of mainWnd_ and
  // mainWnd_ of its handle before the window is destroyed.
  void TearDown() override {
    SetCReqOpenedHook(nullptr);
    app_->m_pMainWnd = nullptr;
    mainWnd_.Detach();
    DestroyWindow(main_);
    app_.reset();
    JxDestroyThreadWindows();
    SetProgramProfile(savedProfile_);
  }

  struct Shown {
    std::string text, first, second;
  };
  std::vector<Shown> asked;
  int button = 197;  // "Correct"; 399 "Ignore"
  bool remember = false;

 private:
  std::unique_ptr<CProgramProfile> profile_;
  CProgramProfile* savedProfile_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  CWnd mainWnd_;
  HWND main_ = nullptr;
};

TEST_F(CaptureInterlaceWarning, TheSecondFieldOrderAsksAndCorrectSetsTheInterlaceSetting) {
  const struct {
    const char* what;
    LONG fieldOrder;
    int button;
    bool asks;
    bool sets;
  } cases[] = {
      {"Correct", 2, 197, true, true},
      {"Ignore", 2, 399, true, false},
      {"progressive", 0, 197, false, false},
      {"the first field order", 1, 197, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    button = c.button;
    RecordingModule module;
    module.info.vsi_FieldOrder = c.fieldOrder;
    EXPECT_EQ(S_OK, CheckCaptureInterlaceAndShowWarning(&module));
    ASSERT_EQ(1u, module.masks.size());
    EXPECT_EQ(VSI_ALL, module.masks[0]);
    // Must be an ASSERT: the texts below are read from asked[0], which exists only if the question
    // came.
    ASSERT_EQ(c.asks ? 1u : 0u, asked.size());
    if (c.asks) {
      EXPECT_NE(std::string::npos, asked[0].text.find("interlace"));
      EXPECT_EQ("Correct", asked[0].first);
      EXPECT_EQ("Ignore", asked[0].second);
    }
    ASSERT_EQ(c.sets ? 1u : 0u, module.calls.size());
    if (c.sets) {
      EXPECT_EQ(4112u, module.calls[0].code);
      EXPECT_EQ(64u, module.calls[0].size);
      EXPECT_EQ(2, module.calls[0].interlace);
    }
    // Back at 1: whatever references the check took on the module were released, on the paths with
    // and without a question.
    EXPECT_EQ(1u, module.refs);
  }
}

TEST_F(CaptureInterlaceWarning, AStoredAnswerStandsInsteadOfTheQuestion) {
  const struct {
    const char* what;
    int button;
    bool sets;
  } cases[] = {
      {"Ignore remembered", 399, false},
      {"Correct remembered", 197, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases share one profile. Without this reset the "Ignore" stored by the first would
    // answer for the second, and its question would never open.
    GetProgramProfile()->WriteIniInt(Req::kHiddenDialogsSection,
                                     "DONT_SHOW_AGAIN_CheckCaptureInterlaceAndShowWarning", Req::kNoStoredAnswer,
                                     nullptr);
    remember = true;
    button = c.button;
    RecordingModule first;
    first.info.vsi_FieldOrder = 2;
    asked.clear();
    EXPECT_EQ(S_OK, CheckCaptureInterlaceAndShowWarning(&first));
    EXPECT_EQ(1u, asked.size());
    remember = false;
    // A new module, so its call list holds only what the stored answer caused.
    RecordingModule second;
    second.info.vsi_FieldOrder = 2;
    asked.clear();
    EXPECT_EQ(S_OK, CheckCaptureInterlaceAndShowWarning(&second));
    EXPECT_TRUE(asked.empty());
    // A stored "Correct" skips the question but not the setting: one call without a requester.
    EXPECT_EQ(c.sets ? 1u : 0u, second.calls.size());
  }
}

TEST_F(CaptureInterlaceWarning, FailuresOfTheModuleAreItsAnswer) {
  EXPECT_EQ(E_FAIL, CheckCaptureInterlaceAndShowWarning(nullptr));
  {
    RecordingModule module;
    module.info.vsi_FieldOrder = 2;
    module.infoResult = E_UNEXPECTED;
    // The second field order is set here too, yet the failed query ends the check before the
    // question.
    EXPECT_EQ(E_UNEXPECTED, CheckCaptureInterlaceAndShowWarning(&module));
    EXPECT_TRUE(asked.empty());
  }
  {
    RecordingModule module;
    module.info.vsi_FieldOrder = 2;
    module.settingsSupport = false;
    EXPECT_EQ(E_NOINTERFACE, CheckCaptureInterlaceAndShowWarning(&module));
    // The settings interface is missed only after the user chose "Correct", the fixture's default
    // button, so the question has been shown by then.
    EXPECT_EQ(1u, asked.size());
  }
  {
    asked.clear();
    RecordingModule module;
    module.info.vsi_FieldOrder = 2;
    module.settingsResult = E_INVALIDARG;
    EXPECT_EQ(E_INVALIDARG, CheckCaptureInterlaceAndShowWarning(&module));
    EXPECT_EQ(1u, module.calls.size());
    // The reference on the settings interface is released even when the settings call fails.
    EXPECT_EQ(1u, module.refs);
  }
}

}  // namespace
