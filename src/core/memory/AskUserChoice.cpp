#include "core/memory/AskUserChoice.h"

#include <atomic>

namespace {

std::atomic<AskOnceSkinnedFunction>& InstalledAskOnceSkinned() {
  static std::atomic<AskOnceSkinnedFunction> function{nullptr};
  return function;
}

constexpr int kAskUserChoiceKey = 559;

}  // namespace

AskOnceSkinnedFunction SetAskOnceSkinnedFunction(AskOnceSkinnedFunction function) {
  return InstalledAskOnceSkinned().exchange(function);
}

bool AskUserChoice(std::string title, std::string question, std::string firstAnswer, std::string secondAnswer) {
  AskOnceSkinnedFunction ask = InstalledAskOnceSkinned().load();
  if (!ask) return false;
  return ask(title.c_str(), question.c_str(), firstAnswer.c_str(), secondAnswer.c_str(), kAskUserChoiceKey) != 2;
}
