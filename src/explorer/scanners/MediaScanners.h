// The two media management programs that fill the media database, one for
// pictures and one for music, are installed apart from this program and
// record where they are in the registry: key
// "Software\Korva\Common\Database\AudioScanner\" (music) or "...\ImageScanner\"
// (pictures) under HKEY_LOCAL_MACHINE, values "Name" (must be there) and
// "Path" (the program file). Starting one with "/mediascan" asks it to scan.
#pragma once

inline constexpr const char* kAudioScannerKey = "Software\\Korva\\Common\\Database\\AudioScanner\\";
inline constexpr const char* kImageScannerKey = "Software\\Korva\\Common\\Database\\ImageScanner\\";
inline constexpr const char* kMediaScanArgument = "/mediascan";
// The messages when the picture or the music program cannot be started.
inline constexpr long kMessageImageScannerMissing = 6418;
inline constexpr long kMessageAudioScannerMissing = 6419;

// True when the program (audio: the music one) was started. A missing key or
// value, or a "Path" that is no executable file, gives false: the recorded
// path is started as a program with its one argument, never handed to a shell.
bool StartMediaScanner(bool audio);
