// Where the files of an export go afterwards: full screen onto the video
// monitor, to the mail client, or to a target of the Send To folder; and
// the wireless links (Bluetooth, infrared) that folder offers.
//
// The Send To folder is "SendTo" below the program's home folder: each
// target is a desktop entry (".desktop", Name and Exec keys). A target runs
// its Exec line as an argument vector, never through a shell: the field
// code %f becomes the first file, %F every file, each as one argument, and
// "%%" a percent sign; an entry with any other field code is not run. Mail
// goes to `xdg-email --attach FILE`, also as an argument vector.
#pragma once

#include <string>
#include <vector>

#include "export/vidx_export/ExportParams.h"
#include "export/vidx_export_config/QuickConfData.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// Transfer targets (ep_TransferTarget): the play-out kinds of the quick
// configuration record (kPlayOutDvCamera 1, kPlayOutInfrared 2,
// kPlayOutBluetooth 4, ...), and the two played out here.
constexpr DWORD kPlayOutMail = kPlayOutEmail;
constexpr DWORD kPlayOutFullScreen = kPlayOutOther;
// The flag a movie previewed by the play-out carries (pi_Flags).
constexpr DWORD kPlayOutPreviewFlag = 0x40000000;
// The string of the full-screen prompt.
constexpr int kPlayOutPromptStringId = 3985;

class CPlayOutEngine {
 public:
  // The transfer of written files: 256 full screen, 8 mail; others E_FAIL.
  static HRESULT PlayOut(const CExportEngineParams* params, const std::vector<std::string>& files);
  // Exactly one existing file, played full screen once the user presses
  // Space at the prompt; 1 when cancelled (Cancel, Escape).
  static HRESULT PlayOutShowFullScreen(const CExportEngineParams* params, const std::vector<std::string>& files);
  // Files sent by mail in this process.
  static LONG MailedFileCount();
};

// The movie's transport events 6 (stopped) and 28 (end of the range) end a
// full-screen play-out and restore the monitor. InstallPlayOutEvents
// subscribes to the playback events once.
void OnPlayOutPreviewEvent(int32_t event, ProjektInfo* movie);
void InstallPlayOutEvents();
// The play-out phase: 0 none, 1 playing, 2 ended.
int GetPlayOutPhase();

// True for the play-out kinds that need a destination (16, 32, 64).
bool IsTransferKind(DWORD value);

// The mail client: `xdg-email --attach file`, found on the PATH; S_OK when
// it ran and answered 0.
HRESULT SendFileByMail(const char* file);

// One target of the Send To folder.
struct SendToTarget {
  std::string entry;  // the .desktop file
  std::string name;   // its Name
  std::vector<std::string> exec;  // the Exec line split into its words, field codes kept
};
// "SendTo" below the home folder (not created).
std::string SendToFolder();
// The targets of a folder (a file per target, and those of a subfolder
// named `subfolder` when given), in name order.
std::vector<SendToTarget> ReadSendToTargets(const std::string& folder);
bool ReadSendToTarget(const std::string& entry, SendToTarget* target);
// The argument vector of a target for the files; false when its Exec line
// holds a field code other than %f, %F and %%, or is empty.
bool SendToArguments(const SendToTarget& target, const std::vector<std::string>& files,
                     std::vector<std::string>* arguments);
// Runs the target with the files and waits for it: S_OK when it ran and
// answered 0.
HRESULT RunSendToTarget(const SendToTarget& target, const std::vector<std::string>& files);

// The wireless links of the Send To folder: an entry whose Name begins
// (case-insensitively) with one of the configured or built-in names and
// whose program exists.
bool IsBluetoothAvailable();
bool IsInfraredAvailable();
bool FindBluetoothLink(SendToTarget* target);
bool FindInfraredLink(SendToTarget* target);
