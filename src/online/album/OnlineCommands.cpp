#include "online/album/OnlineCommands.h"

#include "online/album/KorvaZir.h"
#include "online/album/ZirLoginDlg.h"
#include "online/album/ZirSync.h"
#include "online/dialup/InternetConnection.h"
#include "platform/mfc/WinApp.h"

#include <cstring>

bool CanRunOnlineCommand(UINT id, ProjektInfo*) {
  switch (id) {
    case kCmdInternetConnection:
      return CanRunInternetConnectionCommand();
    case kCmdAlbumMyWebsite:
      return true;
    case kCmdAlbumProductPage:
    case kCmdAlbumDownloadMedia:
      return CKorvaZir(kZirModeAlbum).IsAvailable();
    case kCmdOnlineServicesOverview:
      // Without the services it says so; the Services menu drops the entry
      // when the services do not offer the overview.
      return true;
    default:
      return false;
  }
}

bool RunOnlineCommand(UINT id, ProjektInfo* movie, intptr_t) {
  if (!CanRunOnlineCommand(id, movie)) return false;
  switch (id) {
    case kCmdInternetConnection:
      RunInternetConnectionCommand(AfxGetMainWnd());
      return true;
    case kCmdAlbumMyWebsite: {
      CJxZIRMyWebpageDlg dialog(AfxGetMainWnd());
      dialog.DoModal();
      return true;
    }
    case kCmdAlbumDownloadMedia:
      OpenAlbumSyncDialog(AfxGetMainWnd());
      return true;
    case kCmdAlbumProductPage: {
      CKorvaZir zir(kZirModeAlbum);
      return zir.IsAvailable() && zir.OpenProductPage();
    }
    case kCmdOnlineServicesOverview: {
      CKorvaZir zir(kZirModeServices);
      zir.StartTransfer(0);
      return true;
    }
    default:
      return false;
  }
}

bool IsOnlineCommandChecked(UINT id, ProjektInfo*) {
  return id == kCmdInternetConnection && IsInternetConnectionCommandChecked();
}

bool ReadServicesMenuTexts(std::string* first, std::string* second) {
  CKorvaZir zir(kZirModeServices);
  BYTE block[kZirMenuBlockSize] = {};
  if (zir.GetMenuInfo(block) != S_OK) return false;
  auto text = [&](size_t at) {
    const char* start = reinterpret_cast<const char*>(block + at);
    return std::string(start, strnlen(start, 256));
  };
  if (first) *first = text(4);
  if (second) *second = text(260);
  return true;
}

bool IsOnlineServicesRequestAllowed(DWORD request) {
  CKorvaZir zir(kZirModeServices);
  return zir.ProbeRequest(static_cast<int>(request)) >= 0;
}

std::vector<OnlineMandator> ReadOnlineMandators() {
  CKorvaZir zir(kZirModeAlbum);
  std::vector<_TMandatorInfo> records;
  std::vector<OnlineMandator> mandators;
  if (!zir.IsAvailable() || zir.FetchMandators(&records) < 0) return mandators;
  auto text = [](const _TMandatorInfo& record, size_t at) {
    const char* start = reinterpret_cast<const char*>(record.record + at);
    return std::string(start, strnlen(start, 256));
  };
  for (const _TMandatorInfo& record : records) {
    OnlineMandator m{text(record, 4), text(record, 260)};
    if (m.id.empty()) continue;
    if (m.name.empty()) m.name = m.id;
    mandators.push_back(std::move(m));
  }
  return mandators;
}
