// The control entry of the album engine stand-in that the online tests load
// in the engine's place: the album lives in a local folder the test fills
// with real files (<root>/<folder>/<album>/<file>); the stand-in answers the
// engine's records from it, keeps uploads, print orders and the news text
// there, and lists the operations it was asked for.
#pragma once

#include <cstdint>

struct ZirStandInConfig {
  const char* root = nullptr;       // the album's folder
  int32_t version[4] = {2, 1, 0, 0};
  int32_t acceptedTypes[8] = {1, 2, 4, 5};
  int32_t acceptedCount = 4;
  const char* user = "";            // the account the login accepts
  const char* password = "";
  const char* newsText = "";        // what the news feed delivers
  // The news feed's messages, one a line, fields split by tabs: kind, action,
  // start rule, start (a FILETIME for rule 2, else the base), start days,
  // end rule, end, end days, id, title, text, address. A start delivers them
  // all with the flags below.
  const char* newsMessages = "";
  int32_t newsFlags = 1;
  const char* memoryText = "";      // what a download into memory delivers
  bool failInformation = false;     // no information interface
  bool failNewsFeed = false;        // no news feed service
  // While this file exists the folder count is not answered (a slow
  // server); at most a minute.
  const char* holdFoldersFile = nullptr;
  // The same for the thumbnails (downloads of mode 1).
  const char* holdThumbnailsFile = nullptr;
  // A whole file's download tells its progress in quarters; while this file
  // exists it stays after the first quarter (at most a minute) and asks
  // whether it may go on. A refused progress or continue check ends it
  // without a file.
  const char* holdDownloadFile = nullptr;
};

// extern "C" entries of the stand-in (looked up by name).
using ZirStandInSetupProc = void (*)(const ZirStandInConfig* config);
// The operations asked since the setup, one a line ("run 0 3145728", "login user@x ok" …).
using ZirStandInJournalProc = int (*)(char* buffer, int size);
constexpr const char* kZirStandInSetup = "ZirStandInSetup";
constexpr const char* kZirStandInJournal = "ZirStandInJournal";
