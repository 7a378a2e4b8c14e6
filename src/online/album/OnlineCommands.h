// The document's commands of the online album and the dial-up connection,
// as the feature commands' online area asks for them.
#pragma once

#include "platform/win/WinTypes.h"

struct ProjektInfo;

constexpr UINT kCmdInternetConnection = 33328;
constexpr UINT kCmdAlbumDownloadMedia = 34960;
constexpr UINT kCmdAlbumMyWebsite = 34972;
constexpr UINT kCmdAlbumProductPage = 35097;

bool CanRunOnlineCommand(UINT id, ProjektInfo* movie);
bool RunOnlineCommand(UINT id, ProjektInfo* movie, intptr_t argument);
bool IsOnlineCommandChecked(UINT id, ProjektInfo* movie);
