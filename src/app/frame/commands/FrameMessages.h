// Private messages that other threads and subsystems post or send to the main
// frame for the user-interface thread. Messages that carry a pointer take it
// only when a sender of this process handed it in for the message
// (platform/ui/HandedPointers.h); any other value is refused.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

class CMainFrame;
struct PlayListEntry;

constexpr UINT kMsgResourceChanged = 1028;       // lParam: the resource identifier, handed in
constexpr UINT kMsgRefresh3DObjects = 1029;      // lParam: the resource identifier, handed in
constexpr UINT kMsgExportDiscProjectMovie = 1041;
constexpr UINT kMsgLoadDiscProjectFile = 1042;   // wParam: the path, handed in
constexpr UINT kMsgRestoreProjectStep = 1043;
constexpr UINT kMsgSaveLoadedProject = 1045;     // lParam: the project, handed in
constexpr UINT kMsgRunCallback = 1047;           // wParam: the requester, handed in
constexpr UINT kMsgExportCall = 1048;            // wParam: the export object (handed in) or an export sink connector
constexpr UINT kMsgShowStatusMessage = 1049;
constexpr UINT kMsgShowRequest = 1050;           // lParam: the request, handed in
constexpr UINT kMsgMixerRefresh = 1143;
constexpr UINT kMsgPreviewStateChanged = 1171;
constexpr UINT kMsgBeep = 1200;
constexpr UINT kMsgProjectNotify = 2062;         // wParam: the project, handed in; or lParam: an open movie
constexpr UINT kMsgOnlineServicesNotify = 2068;  // kind 1: lParam the record, handed in
constexpr UINT kMsgNewsFeedRefresh = 2069;
constexpr UINT kMsgStartUpdater = 2255;

// The record of an online services link notification (kind 1).
struct OnlineLinkRecord {
  int counterKind;      // 1 to 3: the usage counter to count
  int action;           // 1 open the address, 2 run the update check
  const char* address;
};

// What the video effects tell about the effect resources (3D effects and
// models) that objects use, for messages 1028 and 1029; until the effects
// fill it no object uses a resource.
struct EffectResourceServices {
  // Whether the object uses the resource of that identifier.
  bool (*usesResource)(const PlayListEntry* object, const void* resource) = nullptr;
  // A 3D model object's source path made again from the resource's name.
  void (*rebuild3DModelPath)(PlayListEntry* object, const void* resource) = nullptr;
  // The object becomes the current 3D object and its effect is placed again,
  // its neighbours marked for redraw.
  void (*refresh3DEffectObject)(const void* resource, PlayListEntry* object) = nullptr;
};
ServiceSlot<EffectResourceServices>& EffectResourceServiceSlot();

// Set while message 1028 marks the objects of a changed resource.
extern uint8_t ResourceRefreshBusy;

// The string id of the status message of a code of message 1049.
long StatusMessageIdOfCode(long code);

// Handles one of the messages above; false for another message.
bool HandleFrameMessage(CMainFrame& frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The idle work of the frame, called by the application's idle handler (its
// hook "MainFrameIdleUpdate"): stopped play units that nothing uses are
// closed while nothing plays.
void MainFrameIdleUpdate();
// Registers the frame's hooks with the application (user-interface thread).
void InstallMainFrameCommandHooks();
