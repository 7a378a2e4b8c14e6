// The notice that selected sound which is no MP3 file stays out of an album
// upload, with its "Don't show this message again" box, kept in the program
// settings' section "Hidden Dialogs" under "0x0f18".
#pragma once

#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CZirUnsupportedAudioDialog : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CZirUnsupportedAudioDialog)

 public:
  static constexpr UINT IDD = 3864;
  static constexpr int kDontShowId = 948;
  static constexpr int kTextId = 3865;

  explicit CZirUnsupportedAudioDialog(CWnd* parent);
  ~CZirUnsupportedAudioDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // The settings key of the box.
  static std::string HiddenKey();

 private:
  void StoreAndClose(int result);
};

// Shows the notice unless the user asked not to see it again.
void ShowUnsupportedAudioNotice();

// The notice that none of the files given to the album is of a kind it
// takes (string 5846), with its "Don't show this message again" box kept
// under "ShowUnsupportedMediaType".
constexpr int kIdsUnsupportedMedia = 5846;
void ShowUnsupportedMediaNotice();
