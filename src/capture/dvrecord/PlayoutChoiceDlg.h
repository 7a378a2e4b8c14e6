// "Output audio/video in full-screen mode": the choice between playing the
// movie full screen, rendering it and playing the result, sending it to a
// DV device and sending a DV file of the user's own. The choice is kept in
// the program's settings.
#pragma once

#include <cstdint>

#include "platform/mfc/DialogWnd.h"

constexpr int32_t kPlayoutFullScreen = 1;
constexpr int32_t kPlayoutRenderFullScreen = 2;
constexpr int32_t kPlayoutDV = 4;
constexpr int32_t kPlayoutOwnDVFile = 8;

// Section "AudioVideo Playout", key "Mode"; 2 when nothing is stored.
int32_t ReadPlayoutMode();
void WritePlayoutMode(int32_t mode);

class CPlayoutDec : public CDialog {
 public:
  static constexpr UINT IDD = 1670;
  static constexpr int kDescriptionId = 1022;

  explicit CPlayoutDec(CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  int32_t m_mode;

 private:
  // Checks the mode's radio button and shows its description; nothing is
  // checked for a mode without one.
  void ShowMode();
};

// Runs the choice; after OK the main window gets the command of the chosen
// output: 33394 full-screen playback, 33343 the movie's DV export and its
// transmission, 34170 a DV file of the user's own.
void ShowPlayoutChoice();
