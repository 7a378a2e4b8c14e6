// The settings store: fills the settings record (ProgramSettings and the
// shared InitialSettings) from the program INI once at start-up, in a fixed
// order, and writes it back at exit: the keys marked "always" every time,
// the others only when they differ from the copy taken after reading. The
// application object is a store; nothing is written unless its start-up
// completed (start state 255).
#pragma once

#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "platform/gdi/Gdi.h"

#include <string>

// The video standard's bits of "Factors" "Flags3": NTSC, PAL; neither
// means the user's country decides.
constexpr uint32_t kFlags3Ntsc = 0x1000;
constexpr uint32_t kFlags3Pal = 0x2000;

// The start state of a complete start-up.
constexpr int kStartStateComplete = 255;

// Both records of the settings, as one value (the saved copy).
struct SettingsSnapshot {
  ProgramSettingsRecord settings;
  InitialProgramSettings initial;
};

// The program font's fixed values (it is not read from the settings file):
// height 13, weight 400, default character set, string output and stroke
// clipping precision, the display font quality, a variable-pitch Swiss
// family and the display font's face.
void FillProgramFont(LOGFONT* font);

class CProgramSettingsStore : public CProgramProfile {
 public:
  // Reads every setting; `font` gets the program font's fixed values.
  void ReadSettings(LPCSTR fontSection, LOGFONT* font);
  // Writes the settings back (only at start state 255); `fontWritten` holds
  // the font as last written and is brought up to date.
  void WriteSettings(LPCSTR fontSection, const LOGFONT* font, LOGFONT* fontWritten);

  // The folder below the program folder: drive and folder of `basePath`,
  // then `subfolder` and `extension`.
  static void MakeProgramSubfolderPath(char* destination, const char* subfolder, const char* extension,
                                       const char* basePath);
  // The flag words; the video standard's bits start as the user's country's
  // (the installed country answer) before the file is read.
  void ReadFlagSettings();
  // The chapter marker records of kind 1 ("User") and 3 ("AutoBurn").
  void ReadChapterMarkerSettings(ChapterMarkerSettings* result, int kind, LPCSTR section);
  void WriteChapterMarkerSettings(int kind, const ChapterMarkerSettings* saved, LPCSTR section);

  int m_startState = 0;
  SettingsSnapshot m_savedSettings;
};

// The draw-mode table's fixed values.
void InitArrangerDrawingValues(ProgramSettingsRecord* settings);
// One content folder: kind 4 videos, 3 audio, 2 pictures.
void ReadContentFolderSetting(int kind, ProgramSettingsRecord* settings);

// The program folder of the store (the per-user home folder that holds what
// the program writes), with a trailing "/".
std::string SettingsProgramFolder();
