// The send-by-e-mail format dialog: the bandwidth of the receiver's
// connection and whether only the sound is sent, turned into the format
// number of the Windows Media module.
#pragma once

#include <functional>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

struct ProjektInfo;

class CSongToEmail : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CSongToEmail)
 public:
  static constexpr UINT IDD = 1660;
  static constexpr int kModem28 = 922;
  static constexpr int kModem56 = 923;
  static constexpr int kDualIsdn = 924;
  static constexpr int kOnlyAudio = 925;
  static constexpr int kPreview = 935;
  explicit CSongToEmail(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  bool m_DualIsdn = false;
  bool m_OnlyAudio = false;
  bool m_Modem28 = false;
  bool m_Modem56 = false;
  bool m_Preview = false;

 protected:
  void TakeStates();
  void ShowStates();
  void OnChoice(int id);
  void OnModem28() { OnChoice(kModem28); }
  void OnModem56() { OnChoice(kModem56); }
  void OnDualIsdn() { OnChoice(kDualIsdn); }
  DECLARE_MESSAGE_MAP()
};

// The format number for the choices (15 to 21, 0 when no bandwidth is chosen).
int EmailFormatNumber(bool modem28, bool modem56, bool dualIsdn, bool onlyAudio);
// Runs the dialog for the movie; the format number, 0 when the user cancelled.
int AskEmailFormat(ProjektInfo* movie);

// Tests answer the dialog as a user does: the hook runs once it shows.
using EmailFormatDialogHook = std::function<void(CSongToEmail& dialog)>;
EmailFormatDialogHook SetEmailFormatDialogOpenedHook(EmailFormatDialogHook hook);
