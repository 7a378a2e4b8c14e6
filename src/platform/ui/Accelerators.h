// Accelerator tables: key combinations that stand for commands, held by
// handle, loaded from the program folder's accelerators/ files, and the
// character-to-key mapping of the keyboard layout (a US layout here).
#pragma once

#include "platform/ui/User.h"

#include <string>

typedef struct HACCEL__* HACCEL;

// ACCEL.fVirt bits.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// One entry; stored tables keep it as 6 bytes (flags, padding, key, command).
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;
constexpr int kAccelEntryBytes = 6;

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// With a null `entries`, the number of entries; otherwise copies up to
// `count` of them and answers how many.
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// "<id>.acc" (or "<NAME>.acc") of the program folder's accelerators/ files:
// lines `"N" <command> VIRTKEY CONTROL`, `<key code> <command> VIRTKEY
// [SHIFT] [CONTROL] [ALT]`, `"a" <command>` (a character); "#" starts a
// comment. Null when missing or malformed.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
#define LoadAcceleratorsA LoadAccelerators
HACCEL JxParseAccelerators(const std::string& text, std::string* error);
void JxSetAcceleratorFolder(const std::string& folder);
// A key-down (virtual keys, with exactly the entry's Shift, Ctrl and Alt held)
// or a character of the table sends WM_COMMAND with the command and 1 in the
// high word to `hwnd`; non-zero when it did.
int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg);
#define TranslateAcceleratorA TranslateAccelerator

// The key and shift state that type the character: low byte the virtual-key
// code, high byte 1 Shift, 2 Ctrl, 4 Alt; -1 when no key types it.
SHORT VkKeyScan(char ch);
#define VkKeyScanA VkKeyScan
