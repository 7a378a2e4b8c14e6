// Small global helpers of the application shell: the reminder to run the
// online update, the media explorer's current folder as a plain path, the
// program's build date, the attributes of a path's folder, the message for
// a file that could not be loaded and a log line.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

#include <ctime>
#include <string>
#include <vector>

// What the helpers ask of higher subsystems.
struct ShellHelperServices {
  // Requesters: a question that offers to be hidden for good, remembered
  // under `key`; 1 for the first button.
  int (*askWithDontShowAgain)(const char* text, int firstButtonId, int secondButtonId, const char* key) = nullptr;
  // Online services: the update check.
  void (*runOnlineUpdateCheck)() = nullptr;
  // Media explorer: its current location.
  std::string (*explorerCurrentPath)() = nullptr;
  // The desktop's handler of web and mail addresses (tests record the call);
  // without one the platform's opener is started. True when it opened.
  bool (*openWebAddress)(const char* address) = nullptr;
  // The restart helper: the files the online update staged are put in place
  // once the program has closed. True when the helper took them.
  bool (*requestProgramRestart)(const std::vector<std::string>& files) = nullptr;
};
ServiceSlot<ShellHelperServices>& ShellHelperServiceSlot();
ShellHelperServices SetShellHelperServices(const ShellHelperServices& services);

// The update record of section "Update" while the reminder runs.
struct UpdateReminderState {
  int lastCheckDay = 0;
  int lastCheckMonth = 0;
  int lastCheckYear = 0;
  int updateInterval = 30;
  bool asked = false;
};
// Once at start-up, with today's date in universal time.
UpdateReminderState CheckUpdateReminder();
// The same for a given date (year, month 1-12, day).
UpdateReminderState CheckUpdateReminderAt(int year, int month, int day);
// The days since the last reminder as the reminder counts them: every month
// 31 days, every year 365.
int UpdateReminderDays(int year, int month, int day, int lastYear, int lastMonth, int lastDay);

// Opens a web or mail address with the desktop's handler: only "http://",
// "https://" and "mailto:" (any case) without control characters; anything
// else opens nothing. True when the handler took it.
bool IsOpenableWebAddress(const char* address);
bool OpenWebLink(const char* address);

// The explorer's location; empty without explorer.
std::string GetExplorerFolderPath();
// Copies it into a MAX_PATH buffer; true when it was not empty.
bool CopyExplorerFolderPath(char* buffer);

// The program's build date as a local time value at 0:00:00.
time_t GetProgramBuildDate();
// A date text "Mmm dd yyyy" as that time value; -1 when it is not one.
time_t ParseBuildDate(const char* text);

// The attributes of the folder that holds the path; 0 when it does not exist.
DWORD GetFolderAttributes(const char* path);
// String 1753 with the path, shown as a message.
void ShowFileNotLoadedMessage(const char* path);
// The text and a line break, to the program log.
void LogTextLine(const char* text);

// Opens a web or mail address (http, https, mailto) maximised with the
// desktop's program for it; any other text (a file, a program, another
// scheme) is refused and never handed on. True when the opener started.
bool OpenWebAddress(const char* address);
