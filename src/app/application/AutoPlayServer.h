// The AutoPlay handler: the registry entries through which the desktop's
// AutoPlay finds the program (the class, its local server, the handlers of
// the AutoPlay events and the cancel check), and the hand-over of an
// AutoPlay event to the main frame, which decides what to do with it.
#pragma once

#include "platform/win/WinTypes.h"

#include <functional>
#include <string>

constexpr const char* kAutoplayClassId = "{C2AC89E2-DC8C-4EF9-ADFF-6B455B26787A}";
constexpr const char* kAutoplayAppId = "{44ABA99F-10EB-4D6C-B7ED-F3B7E6286F14}";
constexpr const char* kAutoplayCancelClassId = "{3C499278-908F-4579-A325-49AEBEBFE5FD}";
constexpr const char* kAutoplayProgId = "Korva.Pelli";
constexpr const char* kAutoplayDescription = "Pelli Autoplay Class";


// One AutoPlay event the program knows.
struct AutoplayActionRecord {
  int kind;               // 0 to 8
  const char* eventName;  // the desktop's event name
  int eventClass;         // 0 content event, 1 device event
  DWORD contentMask;      // the content types the cancel check matches
};

struct AutoplayHandlerEntry {
  int kind;
  const char* handlerName;
  const char* verb;  // null: none
  int actionTextId;
  int32_t session;   // 1 registered at every start and removed at exit
  BYTE suppress;     // the cancel check suppresses the dialog without handling it
};

// The action record of a kind, or null.
const AutoplayActionRecord* FindAutoplayAction(int kind);
// The handler table (seven entries).
AutoplayHandlerEntry* AutoplayHandlers(int* count);

// Instead of writing the registry, a writer receives registry-file text.
using RegistryTextWriter = std::function<void(const std::string& text)>;

// 1 when written (or handed to the writer); 0 for an unknown root name.
int WriteRegistryStringValue(const char* rootName, const char* subKey, const char* valueName, const char* text,
                             const RegistryTextWriter* writer);
HKEY RootKeyFromName(const char* rootName);

HRESULT RegisterAutoplayServer(const RegistryTextWriter* writer = nullptr);
HRESULT UnregisterAutoplayServer();
int IsAutoplayServerRegistered();
// options 0: every handler; 1: only the permanent ones.
void RegisterAutoplayHandlers(int options, const RegistryTextWriter* writer = nullptr);
// all 0: the session entries; 1: everything.
void UnregisterAutoplayHandlers(int all);

// The main frame's handling of an AutoPlay action (null: a dropped data
// object, given as `path`); non-zero when it took the action.
using AutoplayActionHandler = std::function<int(const AutoplayActionRecord* action, const char* path)>;
AutoplayActionHandler SetAutoplayActionHandler(AutoplayActionHandler handler);

// The cancel check of the desktop's AutoPlay: S_FALSE cancels its dialog.
HRESULT AutoplayAllowAutoPlay(const char* path, DWORD contentType);
// A device event (a camcorder arriving).
HRESULT AutoplayHandleEvent(const char* deviceId);
// Data dropped on the handler.
HRESULT AutoplayDrop(const char* data);

// Start-up and exit as the "Autoplay" settings ask.
void RegisterAutoplayAtStartup();
void UnregisterAutoplayAtExit();
