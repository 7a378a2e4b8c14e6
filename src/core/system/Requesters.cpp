/*
 * Turns each requester call into a RequesterRequest and passes it to one process-wide presenter.
 * Message boxes go through ShowMessageBoxRequest and questions through AskChoicesRequest, and both
 * end in PresentRequest. If that answers kRequesterNotShown, the text is logged, a message box
 * returns 0 and a question returns its first button. ScriptedRequesters works by installing itself
 * as that presenter and putting the earlier one back.
 */
#include "core/system/Requesters.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "core/memory/DiagnosticOutput.h"
#include "core/text/ResString.h"

using namespace RequesterBox;

namespace {

// Built on first use, so a requester raised from another file's static constructor still finds a
// working mutex.
std::mutex& RequesterPresenterLock() {
  static std::mutex lock;
  return lock;
}

RequesterPresenter& InstalledRequesterPresenter() {
  static RequesterPresenter presenter;
  return presenter;
}

// Shows the request; kRequesterNotShown when no presenter can show it.
int PresentRequest(const RequesterRequest& request) {
  RequesterPresenter presenter;
  {
    // Only the copy is made under the lock. The presenter runs outside it, so it may raise another
    // requester or install a presenter without blocking on this non-recursive mutex. A replaced
    // presenter can therefore still be running after SetRequesterPresenter has returned.
    std::lock_guard<std::mutex> guard(RequesterPresenterLock());
    presenter = InstalledRequesterPresenter();
  }
  if (!presenter) return kRequesterNotShown;
  return presenter(request);
}

// The status line of a box that could not be shown; without a main window
// it is the log.
void RequesterStatusLine(const char* prefix, const std::string& text) {
  DiagnosticLog(5, 0, "%s%s", prefix, text.c_str());
}

std::string RequesterButtonText(int id) {
  std::string text;
  LoadResString(id, text);
  return text;
}

// The format must take exactly one long; results beyond 63 characters are cut.
std::string FormatRequesterText(const char* format, long value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

int ShowMessageBoxRequest(RequesterKind kind, const std::string& text, UINT type, const char* notShownPrefix) {
  RequesterRequest request;
  request.kind = kind;
  request.text = text;
  request.type = type;
  int result = PresentRequest(request);
  if (result == kRequesterNotShown) {
    RequesterStatusLine(notShownPrefix, text);
    // 0 lies outside the button results 1 to 7, so it cannot be mistaken for one.
    return 0;
  }
  return result;
}

int AskChoicesRequest(RequesterKind kind, const char* text, std::vector<std::string> buttons, UINT flags) {
  RequesterRequest request;
  request.kind = kind;
  request.text = text ? text : "";
  request.type = flags;
  request.buttons = std::move(buttons);
  int result = PresentRequest(request);
  if (result == kRequesterNotShown) {
    RequesterStatusLine("", request.text);
    return DefaultRequesterAnswer(request);
  }
  return result;
}

}  // namespace

RequesterPresenter SetRequesterPresenter(RequesterPresenter presenter) {
  std::lock_guard<std::mutex> guard(RequesterPresenterLock());
  RequesterPresenter previous = std::move(InstalledRequesterPresenter());
  InstalledRequesterPresenter() = std::move(presenter);
  return previous;
}

int DefaultRequesterAnswer(const RequesterRequest& request) {
  // Choice requests answer 1 whatever default-button bits their flags carry.
  if (request.kind == RequesterKind::TwoChoices || request.kind == RequesterKind::ThreeChoices) return 1;
  // One row per button group, one column per default button; groups with fewer than three buttons
  // repeat their last one, so each column holds a valid answer.
  static const int kButtonsOfType[][3] = {
      {kIdOk, kIdOk, kIdOk},          {kIdOk, kIdCancel, kIdCancel}, {kIdAbort, kIdRetry, kIdIgnore},
      {kIdYes, kIdNo, kIdCancel},     {kIdYes, kIdNo, kIdNo},        {kIdRetry, kIdCancel, kIdCancel},
  };
  UINT group = request.type & kTypeMask;
  // The mask lets 6 to 15 through, which have no row; they count as a plain OK box.
  if (group > 5) group = 0;
  // kYesNoCancel with kDefaultButton2 is 0x103: group 3, button 1, which answers kIdNo.
  UINT button = (request.type & kDefaultButtonMask) >> 8;
  if (button > 2) button = 0;
  return kButtonsOfType[group][button];
}

void ShowInternalError(const char* message, const char* sourceFile, long line) {
  char timeText[128] = "";
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the local time cannot be worked out, timeText stays empty and the box still appears.
  if (localtime_r(&now, &local)) std::strftime(timeText, sizeof timeText, "%A, %d.%B %Y; %H:%M:%S", &local);
  const char* format = "Sorry, Internal Error!\n %s\nFile: %s\nLine: %ld\nTime: %s";
  const char* messageText = message ? message : "";
  const char* fileText = sourceFile ? sourceFile : "";
  // The first pass only measures, the second writes, so both need the same arguments. The size
  // plus one lets snprintf put its zero on the string's own terminator.
  int length = std::snprintf(nullptr, 0, format, messageText, fileText, line, timeText);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  std::snprintf(text.data(), text.size() + 1, format, messageText, fileText, line, timeText);
  ShowMessageBoxRequest(RequesterKind::InternalError, text, kOk | kIconError, "");
}

int ShowMessage(const char* text) {
  return ShowMessageBoxRequest(RequesterKind::Message, text ? text : "", kOk, "");
}

int ShowMessageById(long id, UINT type) {
  std::string text;
  // An id of 1234 missing from the table shows "Error #1234" in a box of the same type.
  if (!LoadResString(static_cast<int>(id), text)) text = FormatRequesterText("Error #%ld", id);
  return ShowMessageBoxRequest(RequesterKind::MessageById, text, type, "Out of memory: ");
}

int ShowMessageTyped(const char* text, UINT type) {
  return ShowMessageBoxRequest(RequesterKind::MessageTyped, text ? text : "", type, "Out of memory: ");
}

int AskTwoChoices(const char* text, int firstButtonId, int secondButtonId) {
  return AskChoicesRequest(RequesterKind::TwoChoices, text,
                           {RequesterButtonText(firstButtonId), RequesterButtonText(secondButtonId)}, 0);
}

int AskThreeChoices(const char* text, int button1Id, int button2Id, int button3Id, UINT flags) {
  int chosen = AskChoicesRequest(
      RequesterKind::ThreeChoices, text,
      {RequesterButtonText(button1Id), RequesterButtonText(button2Id), RequesterButtonText(button3Id)}, flags);
  // The third button answers 5, as the callers expect.
  return chosen == 3 ? 5 : chosen;
}

ScriptedRequesters::ScriptedRequesters() {
  // The presenter holds a bare pointer to this object, so it must not outlive it. Nested instances
  // have to end in reverse order, since each destructor reinstalls the presenter it found.
  previous_ = SetRequesterPresenter([this](const RequesterRequest& request) { return Present(request); });
}

ScriptedRequesters::~ScriptedRequesters() { SetRequesterPresenter(std::move(previous_)); }

void ScriptedRequesters::QueueAnswer(int answer) { answers_.push_back(answer); }

int ScriptedRequesters::Present(const RequesterRequest& request) {
  // Recorded before answering, so requests that get the default answer appear in Shown() too.
  shown_.push_back(request);
  if (answers_.empty()) return DefaultRequesterAnswer(request);
  // Oldest answer first, passed on unchecked: queueing kRequesterNotShown drives the caller down
  // its logging path.
  int answer = answers_.front();
  answers_.erase(answers_.begin());
  return answer;
}
