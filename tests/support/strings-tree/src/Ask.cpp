// A helper that takes a string number, and the places that ask through it.
#include "Ask.h"

constexpr int kQuestionText = 7003;

int ShowQuestion(int textId, int flags) { return ShowMessageById(textId, flags); }

void AskAll(int channels) {
  ShowQuestion(7001, 0);  // in the table
  ShowQuestion(7004, 2);  // listed as absent
  ShowQuestion(7002, 0);
  ShowQuestion(kQuestionText, 1);
  GetResString(channels == 2 ? 7005 : 7001);
  SomethingElse(7006, 0);  // no string number
}

struct Entry {
  int id;
  const char* text;
};
const Entry kEntries[] = {{7001, "One"}, {7007, "Seven"}};

void FillList() {
  for (const Entry& e : kEntries) GetResStringOrDefault(e.id, e.text);
}
