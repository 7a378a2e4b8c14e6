/*
 * Filters the explorer's selection down to one kind of file and hands the result to a connector
 * that exists for this one operation. The offer and the transfer use the same filter. In album
 * mode the offer skips it, so the transfer has to handle an empty result itself.
 */
#include "online/album/ExplorerSelectionUpload.h"

#include "online/album/AlbumEngine.h"
#include "online/album/KorvaZir.h"
#include "online/album/ZirUnsupportedAudioDialog.h"

std::vector<std::string> AcceptedExplorerFiles(const CKorvaZir& zir, const std::vector<std::string>& files) {
  std::vector<std::string> accepted;
  int kind = kZirTypeNone;
  for (const std::string& file : files) {
    int type = kZirTypeNone;
    if (!zir.IsFileAccepted(file.c_str(), &type)) continue;
    if (type == kZirTypeMovieVideo || type == kZirTypeMovieAudio) continue;
    // The first file that passes both checks fixes the kind: a.jpg, b.mp3, c.jpg leave a.jpg and
    // c.jpg.
    if (kind == kZirTypeNone) kind = type;
    if (type != kind) continue;
    accepted.push_back(file);
  }
  return accepted;
}

bool CanUploadExplorerFiles(int mode, const std::vector<std::string>& files) {
  if (files.empty()) return false;
  CKorvaZir zir(mode);
  if (!zir.IsAvailable()) return false;
  return mode == kZirModeAlbum || !AcceptedExplorerFiles(zir, files).empty();
}

bool UploadExplorerFiles(int mode, const std::vector<std::string>& files) {
  CKorvaZir zir(mode);
  if (!zir.IsAvailable()) return false;
  const std::vector<std::string> accepted = AcceptedExplorerFiles(zir, files);
  if (accepted.empty()) {
    if (!files.empty()) ShowUnsupportedMediaNotice();
    return false;
  }
  for (const std::string& file : accepted) zir.AddFileByPath(file.c_str());
  return zir.StartTransfer(kZirUploadParameter) >= 0;
}
