#include "online/album/OnlineCommands.h"

#include "online/album/KorvaZir.h"
#include "online/album/ZirLoginDlg.h"
#include "online/album/ZirSync.h"
#include "online/dialup/InternetConnection.h"
#include "platform/mfc/WinApp.h"

bool CanRunOnlineCommand(UINT id, ProjektInfo*) {
  switch (id) {
    case kCmdInternetConnection:
      return CanRunInternetConnectionCommand();
    case kCmdAlbumMyWebsite:
      return true;
    case kCmdAlbumProductPage:
    case kCmdAlbumDownloadMedia:
      return CKorvaZir(kZirModeAlbum).IsAvailable();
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
    default:
      return false;
  }
}

bool IsOnlineCommandChecked(UINT id, ProjektInfo*) {
  return id == kCmdInternetConnection && IsInternetConnectionCommandChecked();
}
