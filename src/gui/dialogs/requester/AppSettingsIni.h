// Integers in the program's settings INI ("jxstudio.ini" in the home folder),
// read and written the way the application reads and writes its settings.
#pragma once

// The program's settings INI file name.
constexpr const char* kAppSettingsIni = "jxstudio.ini";

// The key's integer, or the default when the key is missing.
int ReadAppIniInt(const char* section, const char* key, int defaultValue);
// Writes the value as a decimal number, unless an old value is given and is
// equal to it; true when the file holds the value afterwards.
bool WriteAppIniInt(const char* section, const char* key, long value, const long* oldValue = nullptr);
