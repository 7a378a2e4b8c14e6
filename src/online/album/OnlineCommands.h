// The document's commands of the online album and the dial-up connection,
// as the feature commands' online area asks for them.
#pragma once

#include "platform/win/WinTypes.h"

struct ProjektInfo;

constexpr UINT kCmdInternetConnection = 33328;
constexpr UINT kCmdAlbumDownloadMedia = 34960;
constexpr UINT kCmdAlbumMyWebsite = 34972;
constexpr UINT kCmdAlbumProductPage = 35097;
constexpr UINT kCmdOnlineServicesOverview = 52000;

#include <string>
#include <vector>

// Whether the online services serve the command (the feature commands'
// online area hands it here).
bool IsOnlineServedCommand(UINT id);
bool CanRunOnlineCommand(UINT id, ProjektInfo* movie);
bool RunOnlineCommand(UINT id, ProjektInfo* movie, intptr_t argument);
bool IsOnlineCommandChecked(UINT id, ProjektInfo* movie);

// The captions the online services give the Services menu's entries at
// positions 1 and 6; false without the services.
bool ReadServicesMenuTexts(std::string* first, std::string* second);
// Whether the online services take a request (0x10000: the overview is
// available); false without the services, and nothing is shown.
bool IsOnlineServicesRequestAllowed(DWORD request);

// The online album's partners (mandators): the identifier of each and the
// name the Services menu shows (the identifier when the entry has no name);
// empty without the services or when they refuse.
struct OnlineMandator {
  std::string id;
  std::string name;
};
std::vector<OnlineMandator> ReadOnlineMandators();
