/*
 * Turns menu command ids into online album operations: two small tables sort out the picture and
 * movie uploads, and a switch takes the remaining ids. The same sequence of tests serves the
 * questions whether an id belongs here and whether it can run now, and then the run itself, so a
 * new id has to be added to all three. A run repeats the can-run test first. The functions keep no
 * state between calls; where they need the engine themselves, they make a CKorvaZir on the stack
 * in the service mode that fits the question.
 */
#include "online/album/OnlineCommands.h"

#include "online/album/AlbumUpload.h"
#include "online/album/KorvaZir.h"
#include "online/album/ZirLoginDlg.h"
#include "online/album/ZirSync.h"
#include "online/dialup/InternetConnection.h"
#include "platform/mfc/WinApp.h"

#include <cstring>

namespace {

// The picture commands' service mode and whether they take the whole movie.
bool PictureCommand(UINT id, int* mode, bool* wholeMovie) {
  // The outputs are written only on a match. On false they keep the caller's values, so callers
  // set them beforehand.
  switch (id) {
    case kCmdUploadSelectedPictures: *mode = kZirModeAlbum, *wholeMovie = false; return true;
    case kCmdUploadMoviePictures: *mode = kZirModeAlbum, *wholeMovie = true; return true;
    case kCmdOrderSelectedPictures: *mode = kZirModePrint, *wholeMovie = false; return true;
    case kCmdPrintMoviePictures: *mode = kZirModePrint, *wholeMovie = true; return true;
    default: return false;
  }
}

// The movie commands: video or sound, and whether they come from the menu.
bool MovieCommand(UINT id, bool* video, bool* fromMenu) {
  // Two ids share the plain sound case and both count as coming from the menu; only the prompted
  // ids give fromMenu false.
  switch (id) {
    case kCmdUploadMovieVideo: *video = true, *fromMenu = true; return true;
    case kCmdUploadMovieVideoPrompted: *video = true, *fromMenu = false; return true;
    case kCmdUploadMovieAudio:
    case kCmdUploadMovieAudioMenu: *video = false, *fromMenu = true; return true;
    case kCmdUploadMovieAudioPrompted: *video = false, *fromMenu = false; return true;
    default: return false;
  }
}

}  // namespace

bool IsOnlineServedCommand(UINT id) {
  int mode = 0;
  bool flag = false, other = false;
  // Only the membership in a table counts here; what the tables write into the three locals is
  // dropped.
  if (PictureCommand(id, &mode, &flag) || MovieCommand(id, &flag, &other)) return true;
  switch (id) {
    case kCmdUploadMovieVideoUpdate:
    case kCmdInternetConnection:
    case kCmdAlbumDownloadMedia:
    case kCmdAlbumMyWebsite:
    case kCmdAlbumProductPage:
    case kCmdOnlineServicesOverview:
      return true;
    default:
      return false;
  }
}

bool CanRunOnlineCommand(UINT id, ProjektInfo* movie) {
  int mode = 0;
  bool wholeMovie = false;
  if (PictureCommand(id, &mode, &wholeMovie)) return UpdateUploadPicturesCommand(movie, mode, wholeMovie);
  bool video = false, fromMenu = false;
  if (MovieCommand(id, &video, &fromMenu)) return UpdateUploadMovieCommand(movie, video);
  switch (id) {
    case kCmdUploadMovieVideoUpdate:
      return UpdateUploadMovieCommand(movie, true);
    case kCmdInternetConnection:
      return CanRunInternetConnectionCommand();
    case kCmdAlbumMyWebsite:
      return true;
    case kCmdAlbumProductPage:
    case kCmdAlbumDownloadMedia:
      // The temporary object is gone at the end of the statement, so each time the question is
      // asked an engine object is made anew.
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
  // The state may have changed since the menu was drawn, so the test is repeated. Ids that are not
  // served end here too, because the test answers false for them.
  if (!CanRunOnlineCommand(id, movie)) return false;
  int mode = 0;
  bool wholeMovie = false;
  if (PictureCommand(id, &mode, &wholeMovie)) {
    UploadPictures(movie, mode, wholeMovie);
    return true;
  }
  bool video = false, fromMenu = false;
  if (MovieCommand(id, &video, &fromMenu)) {
    UploadMovie(movie, video, fromMenu);
    return true;
  }
  switch (id) {
    case kCmdUploadMovieVideoUpdate:
      // A menu entry of its own that only shows whether the movie can go.
      return false;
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
      // The object of the can-run test no longer exists, so this new one is asked for its
      // availability again before the page opens.
      return zir.IsAvailable() && zir.OpenProductPage();
    }
    case kCmdOnlineServicesOverview: {
      CKorvaZir zir(kZirModeServices);
      // The result is dropped: the command counts as run even when the engine refuses.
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
  // Any answer but S_OK leaves both output strings untouched.
  if (zir.GetMenuInfo(block) != S_OK) return false;
  auto text = [&](size_t at) {
    const char* start = reinterpret_cast<const char*>(block + at);
    // A text field is 256 bytes wide, the first at bytes 4 to 259 and the second from byte 260.
    // strnlen stops at the field's end when no zero byte comes earlier.
    return std::string(start, strnlen(start, 256));
  };
  if (first) *first = text(4);
  if (second) *second = text(260);
  return true;
}

bool IsOnlineServicesRequestAllowed(DWORD request) {
  CKorvaZir zir(kZirModeServices);
  // Any non-negative result means yes. Without an engine the probe gives E_FAIL, which is negative
  // and so reads as no.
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
    // Entries without an identifier are left out, so each partner handed back has one. With the
    // identifier "abc" and no name, both members become "abc".
    if (m.id.empty()) continue;
    if (m.name.empty()) m.name = m.id;
    mandators.push_back(std::move(m));
  }
  return mandators;
}
