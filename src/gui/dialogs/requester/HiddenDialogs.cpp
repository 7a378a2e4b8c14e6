/*
 * Turns a question and two of its texts into a settings key, under which an answer is read or
 * written as an integer; zero counts as nothing stored.
 */
#include "gui/dialogs/requester/HiddenDialogs.h"

#include "core/files/Digests.h"
#include "gui/dialogs/requester/AppSettingsIni.h"

#include <cstdio>

std::string MakeHiddenDialogKey(const JXRequesterKey& key, const char* first, const char* second) {
  std::string result;
  if (key.IsId()) {
    char idText[16];
    // Masked to 16 bits and padded to four digits: id 300 gives "0x012c". A null or empty name
    // also ends up here, with id 0.
    std::snprintf(idText, sizeof(idText), "0x%04lx", static_cast<unsigned long>(key.id & 0xFFFF));
    result = idText;
  } else {
    result = key.name;
  }
  // The digest covers the wording, so a reworded question gets another key and is asked again.
  const std::string joined = std::string(first ? first : "") + (second ? second : "");
  BYTE digest[kDigestSize] = {};
  MD5OfString(joined.c_str(), digest);
  char hex[2 * kDigestSize + 1] = {};
  if (FormatDigestHex(digest, hex, 2 * kDigestSize)) {
    std::string digestText(hex);
    digestText.resize(8);
    result += "*" + digestText;
  }
  return result;
}

bool ReadHiddenDialogAnswer(const JXRequesterKey& key, const char* first, const char* second, int& answer) {
  const int stored = ReadAppIniInt(kHiddenDialogsSection, MakeHiddenDialogKey(key, first, second).c_str(), 0);
  if (stored == 0) {
    answer = 2;
    return false;
  }
  answer = stored;
  return true;
}

void WriteHiddenDialogAnswer(const JXRequesterKey& key, const char* first, const char* second, int answer) {
  WriteAppIniInt(kHiddenDialogsSection, MakeHiddenDialogKey(key, first, second).c_str(), answer);
}
