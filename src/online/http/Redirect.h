// Service addresses: read from the layered configuration ("install.cfg" with
// the defaults, "installation.ini" overriding) after the server's redirect
// script has had, once per run, the chance to change them.
#pragma once

#include <map>
#include <string>

// The INI-format answer of the redirect script.
class CIniFormatParser {
 public:
  using Section = std::map<std::string, std::string>;
  virtual ~CIniFormatParser() = default;

  void Parse(const char* text);
  static void SplitKeyValue(const std::string& line, std::string* key, std::string* value);
  void WriteToProfile(const char* filePath) const;

  std::map<std::string, Section>& Sections() { return m_sections; }
  const std::map<std::string, Section>& Sections() const { return m_sections; }

 private:
  std::map<std::string, Section> m_sections;
};

// Modes of the setting readers.
constexpr int kRedirectBothFiles = 0;
constexpr int kRedirectDefaultsOnly = 1;  // never fetches the script
constexpr int kRedirectUserOnly = 2;

// The script address: "URLScript" of section "WEB".
std::string GetRedirectScriptAddress();
void GetRedirectedSetting(std::string* result, const char* section, const char* key, const char* defaultValue,
                          int mode);
void ResolveRedirectSetting(std::string* result, const char* section, const char* key, const char* defaultValue,
                            const std::string& scriptAddress, bool* fetched, int mode);
// Fetches the script and writes what it may set into the user file.
bool FetchRedirectScript(const std::string& scriptAddress, const std::string& userFilePath);
// What of a parsed answer the program takes: keys of the address section
// "web" with http or https addresses, never a key that names a program or a
// local file. Everything else is dropped (and logged).
void KeepRedirectableSettings(CIniFormatParser* parser);

// The run's fetched flag (tests start a new run).
bool IsRedirectScriptFetched();
void SetRedirectScriptFetched(bool fetched);

// Opens the address of `key` in section "WEB" (default `defaultAddress`).
bool OpenRedirectedWebLink(const char* key, const char* defaultAddress);
bool OpenUrl(const char* address);
