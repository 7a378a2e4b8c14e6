/*
 * Turns a string number into text through LoadResString, then shows it; ShowQuestion's numbers end
 * here.
 */
#include "Requesters.h"

int ShowMessageById(int id, int style) {
  std::string text;
  LoadResString(id, text);
  return Show(text, style);
}
