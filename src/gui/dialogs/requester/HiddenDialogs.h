// Don't-show-again answers: a ticked "Don't show this message again" stores
// the answer of a question in the settings section "Hidden Dialogs", under a
// key made of the question's id or name and a digest of two of its texts.
#pragma once

#include <string>

// The key of a question: a numeric id (at most 0xFFFF) or a name.
struct JXRequesterKey {
  JXRequesterKey(int id) : id(id) {}  // NOLINT: ids convert implicitly
  JXRequesterKey(const char* name) : name(name ? name : "") {}
  JXRequesterKey(const std::string& name) : name(name) {}
  bool IsId() const { return name.empty(); }

  int id = 0;
  std::string name;
};

constexpr const char* kHiddenDialogsSection = "Hidden Dialogs";

// "0x%04lx" of the id, or the name; then "*" and the first 8 lower-case hex
// digits of the MD5 digest of first followed by second.
std::string MakeHiddenDialogKey(const JXRequesterKey& key, const char* first, const char* second);
// True when an answer is stored (answer gets it); otherwise answer is 2.
bool ReadHiddenDialogAnswer(const JXRequesterKey& key, const char* first, const char* second, int& answer);
void WriteHiddenDialogAnswer(const JXRequesterKey& key, const char* first, const char* second, int answer);
