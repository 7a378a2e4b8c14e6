// Message boxes, the file dialogs, the colour and the font dialog: scripted answers and
// a log for tests.
// Without a script a message box or file dialog shows its window when a
// display presenter serves the calling thread (or tests ask for the window);
// otherwise a box answers with its default button (the text goes to stderr)
// and a file dialog or the colour dialog counts as cancelled.
#include "platform/ui/ColorDialogWindow.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/FileDialogWindow.h"
#include "platform/ui/FontDialogWindow.h"
#include "platform/ui/MessageBoxWindow.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/UiTest.h"

#include "platform/win/Handles.h"

#include <cstdio>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace jxui {
namespace {

// Answers message box and common dialog calls from one of three sources. A queued scripted answer
// comes first; failing that, a real window runs if it is forced or can be seen on this thread;
// otherwise the call falls back to a default or a cancel. The colour dialog has neither script nor
// log and uses only the last two. This mutex guards the answer queues and the logs, and it is
// released before a window runs, because a call made while that window is open needs the same
// non-recursive lock.
std::mutex g_dialogMu;
// Each scripted box takes one answer from the front. The file and font queues work the same way.
std::deque<int> g_boxAnswers;
std::vector<JxMessageBoxShown> g_boxLog;
std::deque<JxFileDialogAnswer> g_fileAnswers;
std::vector<JxFileDialogShown> g_fileLog;
// Kept per thread, so one thread's dialog does not overwrite the error another is about to read.
// Message boxes leave it alone.
thread_local DWORD t_commDlgError = 0;
// The four force flags are atomic because they are read without holding g_dialogMu.
std::atomic<bool> g_forceBoxWindows{false};
std::atomic<bool> g_forceFileWindows{false};
std::atomic<bool> g_forceColorWindows{false};
std::atomic<bool> g_forceFontWindows{false};
std::deque<JxFontDialogAnswer> g_fontAnswers;
std::vector<JxFontDialogShown> g_fontLog;

// Whether a window on this thread can be seen (a display presenter serves it).
bool DisplayServesThread() {
  JxPresenter* p = JxCurrentPresenter();
  // A presenter named "null" counts as no display, and a real one helps only on the thread it
  // owns.
  return p && std::strcmp(p->Name(), "null") != 0 && p->OwnsThread(std::this_thread::get_id());
}

// Whether a message box on this thread can be seen (and so shows a window).
bool BoxWindowShown() {
  // Tested first, so a forced window needs no presenter at all.
  if (g_forceBoxWindows.load()) return true;
  JxPresenter* p = JxCurrentPresenter();
  return p && std::strcmp(p->Name(), "null") != 0 && p->OwnsThread(std::this_thread::get_id());
}

// Picks the id of the button that MB_DEFBUTTONn marks. MB_YESNO | MB_DEFBUTTON2 is 0x104: kind 4
// and default 1, which gives IDNO.
int DefaultAnswer(UINT type) {
  // The row order must match the MB_ type values 0 to 6. Boxes with fewer than three buttons
  // repeat their last one, so each column holds a button the box really has.
  static const int buttons[][3] = {
      {IDOK, IDOK, IDOK},                  // MB_OK
      {IDOK, IDCANCEL, IDCANCEL},          // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},        // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},             // MB_YESNOCANCEL
      {IDYES, IDNO, IDNO},                 // MB_YESNO
      {IDRETRY, IDCANCEL, IDCANCEL},       // MB_RETRYCANCEL
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
  };
  UINT kind = type & MB_TYPEMASK;
  // An unknown kind is treated as a plain OK box, which keeps the row index in range.
  if (kind > MB_CANCELTRYCONTINUE) kind = MB_OK;
  UINT def = (type & MB_DEFMASK) >> 8;
  // MB_DEFBUTTON4 would give 3, past the last column.
  if (def > 2) def = 2;
  return buttons[kind][def];
}

// Serves both the open and the save dialog. FALSE with an error code of 0 means cancelled; a
// non-zero code means the call failed.
BOOL RunFileDialog(LPOPENFILENAME ofn, bool save) {
  t_commDlgError = 0;
  // Accepts the older, shorter structure as well as longer ones.
  if (!ofn || ofn->lStructSize < OPENFILENAME_SIZE_VERSION_400) {
    t_commDlgError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  JxFileDialogAnswer answer;
  bool scripted;
  {
    std::lock_guard<std::mutex> g(g_dialogMu);
    // Logged before the answer is known, so cancelled and unseen dialogs appear too. Calls refused
    // for their structure size do not.
    JxFileDialogShown shown;
    shown.save = save;
    shown.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    shown.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    // The length is bounded by nMaxFile in case the caller's buffer has no terminator.
    shown.file = ofn->lpstrFile ? std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)) : "";
    shown.flags = ofn->Flags;
    shown.owner = ofn->hwndOwner;
    g_fileLog.push_back(shown);
    scripted = !g_fileAnswers.empty();
    if (scripted) {
      answer = g_fileAnswers.front();
      g_fileAnswers.pop_front();
    }
  }
  if (!scripted) {
    if (!g_forceFileWindows.load() && !DisplayServesThread()) {
      std::fprintf(stderr, "jxstudio: file dialog \"%s\" cannot be seen here; cancelled\n",
                   ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save" : "Open"));
      return FALSE;
    }
    answer.ok = RunFileDialogWindow(ofn, save, &answer.paths, &answer.filterIndex);
  }
  // An accepted answer without paths counts as a cancel, which also makes front() valid below.
  if (!answer.ok || answer.paths.empty()) return FALSE;
  // The text to hand back: one path, or for a multiple selection the folder
  // followed by the names, each ended by a zero, with one more zero at the end.
  std::string out;
  WORD offset = 0;
  // Without OFN_ALLOWMULTISELECT only the first of several paths is returned.
  bool multi = answer.paths.size() > 1 && (ofn->Flags & OFN_ALLOWMULTISELECT);
  // "/a/b.txt" and "/a/c.txt" become "/a", "b.txt", "c.txt", each ended by a zero, and the offset
  // is 3, the start of "b.txt". The folder comes from the first path alone, so the selection is
  // expected to share one folder.
  if (multi) {
    const std::string& first = answer.paths.front();
    size_t slash = first.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : first.substr(0, slash);
    out = folder;
    out.push_back('\0');
    offset = static_cast<WORD>(out.size());
    for (const auto& p : answer.paths) {
      size_t s = p.find_last_of('/');
      out += (s == std::string::npos) ? p : p.substr(s + 1);
      out.push_back('\0');
    }
  } else {
    out = answer.paths.front();
    size_t slash = out.find_last_of('/');
    // For "/a/b.txt" the last slash is at 2, so the name starts at 3.
    offset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
    out.push_back('\0');
  }
  out.push_back('\0');
  // The size counts both closing zeros: "/a/b.txt" has 8 characters and needs a buffer of 10.
  if (!ofn->lpstrFile || out.size() > ofn->nMaxFile) {
    // Too small: the first two bytes say how many characters are needed.
    t_commDlgError = FNERR_BUFFERTOOSMALL;
    if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
      // Capped because the size is handed back in a 16-bit WORD.
      WORD need = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
      std::memcpy(ofn->lpstrFile, &need, sizeof need);
    }
    // The answer is already used up, so a retry with a larger buffer takes the next scripted one
    // or opens the window again.
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, out.data(), out.size());
  ofn->nFileOffset = offset;
  ofn->nFileExtension = 0;
  if (!multi) {
    const std::string& path = answer.paths.front();
    size_t dot = path.find_last_of('.');
    // A dot before the name belongs to a folder: in "/a.d/file" the dot is at 2 and the name at 5,
    // so the extension offset stays 0.
    if (dot != std::string::npos && dot >= offset) ofn->nFileExtension = static_cast<WORD>(dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
      std::string title = path.substr(offset);
      // A long title is cut to leave room for the zero. The nMaxFileTitle > 0 test above keeps the
      // unsigned subtraction from wrapping.
      size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
      std::memcpy(ofn->lpstrFileTitle, title.data(), n);
      ofn->lpstrFileTitle[n] = 0;
    }
  }
  // 0 leaves the caller's filter choice as it was.
  if (answer.filterIndex) ofn->nFilterIndex = answer.filterIndex;
  return TRUE;
}

}  // namespace
}  // namespace jxui


// The default answer is stored first and replaced only if a window returns something else than 0.
// The log entry is added once the answer is known, so a box opened while another is up is logged
// before the outer one.
int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
  JxMessageBoxShown shown;
  shown.text = text ? text : "";
  shown.caption = caption ? caption : "Error";
  shown.type = type;
  bool scripted;
  {
    std::lock_guard<std::mutex> g(jxui::g_dialogMu);
    scripted = !jxui::g_boxAnswers.empty();
    shown.answer = scripted ? jxui::g_boxAnswers.front() : jxui::DefaultAnswer(type);
    if (scripted) jxui::g_boxAnswers.pop_front();
  }
  if (!scripted && jxui::BoxWindowShown()) {
    // A stale owner is dropped, so the box can still run without one.
    if (owner && !IsWindow(owner)) owner = nullptr;
    int answer = jxui::RunMessageBoxWindow(owner, shown.text, shown.caption, type);
    if (answer) shown.answer = answer;
  } else if (!scripted) {
    std::fprintf(stderr, "jxstudio: [%s] %s\n", shown.caption.c_str(), shown.text.c_str());
  }
  {
    std::lock_guard<std::mutex> g(jxui::g_dialogMu);
    jxui::g_boxLog.push_back(shown);
  }
  return shown.answer;
}

// Stays in force until changed; false goes back to asking the presenter. Scripted answers still
// come first.
void JxUseMessageBoxWindows(bool always) { jxui::g_forceBoxWindows = always; }
void JxUseFileDialogWindows(bool always) { jxui::g_forceFileWindows = always; }

// Makes no sound and just reports success.
BOOL MessageBeep(UINT) { return TRUE; }

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return jxui::RunFileDialog(ofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return jxui::RunFileDialog(ofn, true); }
// Reading does not reset the value; the thread's next file, colour or font dialog call does.
DWORD CommDlgExtendedError() { return jxui::t_commDlgError; }

BOOL ChooseColor(LPCHOOSECOLOR cc) {
  jxui::t_commDlgError = 0;
  // The size must match exactly here, unlike in the file dialogs.
  if (!cc || cc->lStructSize != sizeof(CHOOSECOLOR)) {
    jxui::t_commDlgError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!jxui::g_forceColorWindows.load() && !jxui::DisplayServesThread()) {
    std::fprintf(stderr, "jxstudio: colour dialog cannot be seen here; cancelled\n");
    return FALSE;
  }
  return jxui::RunColorDialogWindow(cc) ? TRUE : FALSE;
}

void JxUseColorDialogWindows(bool always) { jxui::g_forceColorWindows = always; }

BOOL ChooseFont(LPCHOOSEFONT cf) {
  jxui::t_commDlgError = 0;
  // A missing lpLogFont is reported with the same code as a wrong size.
  if (!cf || cf->lStructSize != sizeof(CHOOSEFONT) || !cf->lpLogFont) {
    jxui::t_commDlgError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  JxFontDialogAnswer answer;
  bool scripted;
  {
    std::lock_guard<std::mutex> g(jxui::g_dialogMu);
    JxFontDialogShown shown;
    // The caller's font counts as input only with this flag; without it the log keeps a default
    // font.
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT) shown.font = *cf->lpLogFont;
    shown.flags = cf->Flags;
    shown.colour = cf->rgbColors;
    shown.owner = cf->hwndOwner;
    jxui::g_fontLog.push_back(shown);
    scripted = !jxui::g_fontAnswers.empty();
    if (scripted) {
      answer = jxui::g_fontAnswers.front();
      jxui::g_fontAnswers.pop_front();
    }
  }
  if (scripted) {
    // A scripted refusal leaves the caller's structure untouched and the error code at 0.
    if (!answer.ok) return FALSE;
    *cf->lpLogFont = answer.font;
    cf->iPointSize = answer.pointSize;
    // The colour is handed back only if the caller asked for the effects controls.
    if (cf->Flags & CF_EFFECTS) cf->rgbColors = answer.colour;
    return TRUE;
  }
  if (!jxui::g_forceFontWindows.load() && !jxui::DisplayServesThread()) {
    std::fprintf(stderr, "jxstudio: font dialog cannot be seen here; cancelled\n");
    return FALSE;
  }
  return jxui::RunFontDialogWindow(cf) ? TRUE : FALSE;
}

void JxUseFontDialogWindows(bool always) { jxui::g_forceFontWindows = always; }

// Replaces the whole queue, so unused answers from an earlier script are dropped.
void JxScriptFontDialogAnswers(const std::vector<JxFontDialogAnswer>& answers) {
  std::lock_guard<std::mutex> g(jxui::g_dialogMu);
  jxui::g_fontAnswers.assign(answers.begin(), answers.end());
}

// Returns a copy taken under the lock, so the caller can walk it while other dialogs add entries.
std::vector<JxFontDialogShown> JxFontDialogLog() {
  std::lock_guard<std::mutex> g(jxui::g_dialogMu);
  return jxui::g_fontLog;
}

// Drops unused answers along with the log, so script new answers after this call, not before.
void JxClearFontDialogLog() {
  std::lock_guard<std::mutex> g(jxui::g_dialogMu);
  jxui::g_fontLog.clear();
  jxui::g_fontAnswers.clear();
}

// The ids are returned as given, without a check that the box has such a button.
void JxScriptMessageBoxAnswers(const std::vector<int>& answers) {
  std::lock_guard<std::mutex> g(jxui::g_dialogMu);
  jxui::g_boxAnswers.assign(answers.begin(), answers.end());
}

std::vector<JxMessageBoxShown> JxMessageBoxLog() {
  std::lock_guard<std::mutex> g(jxui::g_dialogMu);
  return jxui::g_boxLog;
}

void JxClearMessageBoxLog() {
  std::lock_guard<std::mutex> g(jxui::g_dialogMu);
  jxui::g_boxLog.clear();
  jxui::g_boxAnswers.clear();
}

// An answer with ok false plays a cancel.
void JxScriptFileDialogAnswers(const std::vector<JxFileDialogAnswer>& answers) {
  std::lock_guard<std::mutex> g(jxui::g_dialogMu);
  jxui::g_fileAnswers.assign(answers.begin(), answers.end());
}

std::vector<JxFileDialogShown> JxFileDialogLog() {
  std::lock_guard<std::mutex> g(jxui::g_dialogMu);
  return jxui::g_fileLog;
}

void JxClearFileDialogLog() {
  std::lock_guard<std::mutex> g(jxui::g_dialogMu);
  jxui::g_fileLog.clear();
  jxui::g_fileAnswers.clear();
}
