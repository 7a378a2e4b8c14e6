// Layered configuration: installation defaults and user values kept in
// several INI files, chosen by a 32-bit layer selector. The caller names the
// selector, section and key; the readers take the defaults file first and
// let the user file override it.
//
// Selector bits: 0-1 the layers taking part (1 the defaults file, 2 the user
// file, 3 both); 2-3 equal to 4: the user file is the program INI; 16-23 the
// kind, which chooses the files:
//   0x03, 0x07-0x0A  install.cfg            / installation.ini
//   0x0B             Bitmaps/Default/surface.ini / the guide's shared installation.ini
//   0x0E             Bitmaps/Default/surface.ini / devicemanager.dat
//   0x20             the guide's shared channelidentify.ini / installation.ini
//   any other        Bitmaps/Default/surface.ini / installation.ini
// Defaults files ship with the program (its read-only folder); user files are
// written by the program (the home folder). The guide's shared folder is
// "Korva Shared/EPG/" in the common program files folder.
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

constexpr DWORD kConfigDefaultsLayer = 1;
constexpr DWORD kConfigUserLayer = 2;
constexpr DWORD kConfigUserIsProgramIni = 4;
constexpr DWORD ConfigKindOf(DWORD selector) { return (selector >> 16) & 0xFF; }

// The selectors in use.
constexpr DWORD kConfigInstallCfg = 0x70009;       // install.cfg only
constexpr DWORD kConfigInstallationIni = 0x2000A;  // installation.ini (read and written)
constexpr DWORD kConfigInstallOverridden = 0x3000B;
constexpr DWORD kConfigDeviceManager = 0xE000A;
constexpr DWORD kConfigProgramIni = 0xC0006;
constexpr DWORD kConfigChannelIdentify = 0x200009;

// Where the layers live; the program's own folders unless a test sets others
// (empty fields keep theirs). `commonFolder` "-" means that the common
// program files folder is not known.
struct ConfigFolders {
  std::string programFolder;  // the defaults files
  std::string userFolder;     // the user files
  std::string commonFolder;   // the common program files folder
};
ConfigFolders SetConfigFolders(const ConfigFolders& folders);

// The configuration folder of the selector's kind, ending in "/"; empty when
// the kind's folder is not known.
std::string GetConfigFolder(DWORD selector);
std::string GetUserConfigFilePath(DWORD selector);
// `folders` null: where the layers live now (SetConfigFolders). The second
// argument keeps this one apart from the skinned controls' own look-up of
// the same name, which the shell points here.
std::string GetDefaultConfigFilePath(DWORD selector, const ConfigFolders* folders);

// At most 4096 characters.
std::string ReadConfigFileString(DWORD selector, LPCSTR section, LPCSTR key, LPCSTR defaultValue);
// At most size - 1 characters, always terminated; the length copied; 0 and
// nothing written for a null buffer or size 0.
int ReadConfigFileStringToBuffer(LPSTR buffer, int size, DWORD selector, LPCSTR section, LPCSTR key,
                                 LPCSTR defaultValue);
// The caller's default when the key is in no layer; else the decimal number
// the text begins with (0 without digits).
int ReadConfigFileInt(DWORD selector, LPCSTR section, LPCSTR key, int defaultValue);
// To the user file only; false when the selector has no user layer.
bool WriteConfigFileString(DWORD selector, LPCSTR section, LPCSTR key, LPCSTR text);
bool WriteConfigFileInt(DWORD selector, LPCSTR section, LPCSTR key, int value);
// Base64 values of the user file: with a null buffer only the decoded length
// comes back; with a buffer the decoded data must have exactly *length bytes.
// S_OK, E_FAIL when a check fails, E_POINTER when memory cannot be had.
HRESULT ReadConfigFileBinary(DWORD selector, LPCSTR section, LPCSTR key, BYTE* buffer, DWORD* length);
HRESULT WriteConfigFileBinary(DWORD selector, LPCSTR section, LPCSTR key, const BYTE* data, DWORD length);

// Binary values of any profile file as Base64 text.
HRESULT ReadProfileBinary(LPCSTR file, LPCSTR section, LPCSTR key, BYTE* buffer, DWORD* length);
HRESULT WriteProfileBinary(LPCSTR file, LPCSTR section, LPCSTR key, const BYTE* data, DWORD length);

