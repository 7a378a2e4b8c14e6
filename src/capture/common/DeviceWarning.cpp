/*
 * Shows two dialogs, a warning for one of three known text ids and a question about a program
 * update. Both pass the same don't-show-again key.
 */
#include "capture/common/DeviceWarning.h"

#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"

namespace {
constexpr const char* kDeviceWarningKey = "SHOW_CAPTURE_DVBT_WARNING";
constexpr unsigned kOkText = 2719;
constexpr unsigned kProgramUpdateText = 5146;
}  // namespace

bool IsDeviceFunctionWarning(int message) { return message == 5144 || message == 3780 || message == 5142; }

void ShowDeviceFunctionWarning(int message) {
  // Any other id returns before a dialog is made, so callers may pass a message without checking
  // it first.
  if (!IsDeviceFunctionWarning(message)) return;
  CFlexReq request(nullptr, 1);
  request.SetFlags(ReqFlag::kEnter1);
  request.SetTextById(static_cast<unsigned>(message));
  request.SetButtonTextById(0, kOkText);
  request.SetDontShowAgainMode(2, kDeviceWarningKey);
  request.Run();
}

bool AskForProgramUpdate() {
  CFlexReq request(nullptr, 2);
  request.SetFlags(ReqFlag::kEnter1 | ReqFlag::kEscape2);
  request.SetTextById(kProgramUpdateText);
  request.SetButtonText(0, "%s", "Program update starting...");
  request.SetButtonText(1, "%s", "Abort");
  request.SetDontShowAgainMode(2, kDeviceWarningKey);
  // 0 is the index of the update button set above, so reordering the buttons changes this answer.
  return request.Run() == 0;
}
