// Two-answer questions with the "Don't show this message again" switch.
#pragma once

#include <string>

// True unless the user takes the second answer. Asked through the skinned
// question dialog under key 559; a remembered answer returns at once. False,
// without asking, when the program has no application (no dialog registered).
bool AskUserChoice(std::string title, std::string question, std::string firstAnswer, std::string secondAnswer);

// The skinned question of the dialog framework (title, question, first
// answer, second answer, dialog id) → 1 first answer, 2 second. The
// application registers it at start-up.
using AskOnceSkinnedFunction = int (*)(const char* title, const char* question, const char* firstAnswer,
                                       const char* secondAnswer, int dialogId);
AskOnceSkinnedFunction SetAskOnceSkinnedFunction(AskOnceSkinnedFunction function);
