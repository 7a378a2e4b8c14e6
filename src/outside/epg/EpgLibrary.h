// The outside guide library "EPG.dll" of the program folder: it fetches an
// XMLTV document (https, plain http to the loopback address only, or a local
// file), keeps it in its data folder and hands its programmes over day by
// day through the record callback. The program loads it by absolute path and
// uses only these entry points.
#pragma once

#include <cstdint>

extern "C" {

// The 24 values of one programme; null texts are empty. Start and end are
// seconds since 1970 UTC. The three flag arguments carry four flag bytes
// each (byte i non-zero: bit i of the group); the last one carries bits 8
// to 10 in its bytes 1 to 3. Answers 1
// when the programme was filed.
typedef int (*EpgRecordCallback)(const char* channel, const char* unused, const char* longText,
                                 const char* shortText, const char* title, const char* subTitle,
                                 const char* category, const char* genre, const char* theme, int start, int end,
                                 int ageRating, int episode, int rating, const char* country, const char* year,
                                 const char* presenter, const char* guests, const char* director,
                                 const char* actors, const char* picture, uint32_t flags0, uint32_t flags4,
                                 uint32_t flags8);
typedef int (*EpgProgressCallback)(int percent);

constexpr int kEpgLibraryPathSize = 1024;

struct EpgLibraryInit {
  // The program's EPG folder, with a trailing slash; the library keeps its
  // downloads in its "Download/" folder.
  char Folder[kEpgLibraryPathSize];
  EpgRecordCallback OnRecord;
  EpgProgressCallback OnProgress;
  // Where the XMLTV document comes from.
  char Address[kEpgLibraryPathSize];
  // The program's clock; guide day 0 begins at 05:00 local time that day.
  int64_t Now;
  // A download that moves no byte for this many seconds fails (-11).
  int32_t StallSeconds;
};

// 1: ready.
int InitPardoEPG(EpgLibraryInit init);
// > 0 ready; -12 no connection; -13 an address the library refuses.
int InitDataOnline();
// > 0 downloaded; -9 the server refused; -10 not a guide document; -11 the
// download stalled or broke off.
int LoadData();
// Delivers the programmes of guide day `day` (0 to 13).
int RequestData(int day);
int DeleteData();
int ExitPardoEPG();
}

// The names of the library's data folder and downloaded document.
constexpr const char* kEpgLibraryDataFolder = "Download/";
constexpr const char* kEpgLibraryDocument = "guide.xml";
