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

// Message-box type bits and results, with the platform's values. Guarded so
// that the window layer may define the same macros.
#ifndef MB_OK
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION 0x00000040u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#define MB_DEFMASK 0x00000F00u
#endif
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif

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
  UINT type = MB_OK;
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
