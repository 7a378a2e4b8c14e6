// The program's requesters: internal-error box, message boxes and the two-
// and three-choice questions. The windows that show them belong to the dialog
// subsystems, which register a presenter at start-up; until one is registered
// (and in every headless run) a requester does what the program does when its
// box cannot be shown: the text goes to the log and the default is answered.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

// The message-box type bits and button results the requesters work with.
// They are the platform's values, the same numbers as the window layer's
// MB_ and ID constants, which callers may pass as well.
namespace RequesterBox {
constexpr UINT kOk = 0x00000000u;
constexpr UINT kOkCancel = 0x00000001u;
constexpr UINT kAbortRetryIgnore = 0x00000002u;
constexpr UINT kYesNoCancel = 0x00000003u;
constexpr UINT kYesNo = 0x00000004u;
constexpr UINT kRetryCancel = 0x00000005u;
constexpr UINT kIconError = 0x00000010u;
constexpr UINT kIconQuestion = 0x00000020u;
constexpr UINT kIconWarning = 0x00000030u;
constexpr UINT kIconInformation = 0x00000040u;
constexpr UINT kDefaultButton2 = 0x00000100u;
constexpr UINT kDefaultButton3 = 0x00000200u;
constexpr UINT kTypeMask = 0x0000000Fu;
constexpr UINT kDefaultButtonMask = 0x00000F00u;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
}  // namespace RequesterBox

// Broken precondition: "Sorry, Internal Error!" with message, source file,
// line and the current time, in a modal box with the error icon.
void ShowInternalError(const char* message, const char* sourceFile, long line);
// The text with an OK button.
int ShowMessage(const char* text);
// The string-table text of the id ("Error #%ld" when the table lacks it) in
// a box of the given type; the button result.
int ShowMessageById(long id, UINT type);
// The text in a box of the given type; the button result, 0 when the box
// cannot be shown.
int ShowMessageTyped(const char* text, UINT type);
// Two buttons labelled with string-table texts: 1 for the first button,
// another value otherwise.
int AskTwoChoices(const char* text, int firstButtonId, int secondButtonId);
// Three buttons: 1 for the first, 2 for the second, 5 for the third.
int AskThreeChoices(const char* text, int button1Id, int button2Id, int button3Id, UINT flags);

// What one requester asks of its presenter.
enum class RequesterKind { InternalError, Message, MessageById, MessageTyped, TwoChoices, ThreeChoices };

struct RequesterRequest {
  RequesterKind kind = RequesterKind::Message;
  std::string text;
  // Message-box type bits; the flags of AskThreeChoices.
  UINT type = RequesterBox::kOk;
  // Button labels of the choice requesters, in order.
  std::vector<std::string> buttons;
};

// A presenter shows the request and answers: for message boxes the button
// result (IDOK ...), for the choice requesters the 1-based number of the
// chosen button; kRequesterNotShown when it cannot show the box.
constexpr int kRequesterNotShown = -1;
using RequesterPresenter = std::function<int(const RequesterRequest&)>;

// Registers the presenter (empty: none) and returns the one before.
RequesterPresenter SetRequesterPresenter(RequesterPresenter presenter);

// The answer of a request's default button: the default button of a message
// box's type, the first button of a choice requester.
int DefaultRequesterAnswer(const RequesterRequest& request);

// Test hook: while it lives it is the presenter; it records every request
// and answers from its queue, then with the default answer.
class ScriptedRequesters {
 public:
  ScriptedRequesters();
  ~ScriptedRequesters();
  ScriptedRequesters(const ScriptedRequesters&) = delete;
  ScriptedRequesters& operator=(const ScriptedRequesters&) = delete;

  void QueueAnswer(int answer);
  const std::vector<RequesterRequest>& Shown() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  int Present(const RequesterRequest& request);

  RequesterPresenter previous_;
  std::vector<int> answers_;
  std::vector<RequesterRequest> shown_;
};
