#include "online/http/Redirect.h"

#include "core/log/Logger.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ShellHelpers.h"
#include "online/http/HttpSession.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

namespace {

std::atomic<bool> g_scriptFetched{false};

// The installation files' selectors: defaults only, user file only, both.
constexpr DWORD kInstallDefaults = 0x70009;
constexpr DWORD kInstallUser = 0x7000A;
constexpr DWORD kInstallBoth = 0x7000B;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool NamesProgramOrFile(const std::string& key) {
  std::string lower = Lower(key);
  for (const char* word : {"path", "file", "dir", "exe", "program", "install", "command"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void CIniFormatParser::SplitKeyValue(const std::string& line, std::string* key, std::string* value) {
  size_t equals = line.find('=');
  if (equals == std::string::npos) {
    key->clear();
    *value = line;
    return;
  }
  *key = line.substr(0, equals);
  *value = line.substr(equals + 1);
}

void CIniFormatParser::Parse(const char* text) {
  if (!text) return;
  std::string section;
  bool newSection = true;
  std::string line;
  for (const char* c = text; *c; ++c) {
    if (*c != '\n') {
      line += *c;
      continue;
    }
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      newSection = true;
    } else {
      std::string key;
      std::string value;
      SplitKeyValue(line, &key, &value);
      if (!key.empty() && !value.empty()) {
        if (newSection) {
          m_sections[section] = Section{};
          newSection = false;
        }
        m_sections[section][key] = value;
      }
    }
    line.clear();
  }
}

void CIniFormatParser::WriteToProfile(const char* filePath) const {
  for (const auto& [section, keys] : m_sections) {
    for (const auto& [key, value] : keys) {
      WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), filePath);
    }
  }
}

void KeepRedirectableSettings(CIniFormatParser* parser) {
  auto& sections = parser->Sections();
  for (auto section = sections.begin(); section != sections.end();) {
    if (Lower(section->first) != "web") {
      for (const auto& [key, value] : section->second) {
        LogPrintf(1, "Redirect script: [%s] %s dropped (not an address section)", section->first.c_str(),
                  key.c_str());
      }
      section = sections.erase(section);
      continue;
    }
    for (auto key = section->second.begin(); key != section->second.end();) {
      if (NamesProgramOrFile(key->first) || !IsWebAddress(key->second)) {
        LogPrintf(1, "Redirect script: [%s] %s dropped (not a web address)", section->first.c_str(),
                  key->first.c_str());
        key = section->second.erase(key);
      } else {
        ++key;
      }
    }
    ++section;
  }
}

bool IsRedirectScriptFetched() { return g_scriptFetched.load(); }
void SetRedirectScriptFetched(bool fetched) { g_scriptFetched.store(fetched); }

std::string GetRedirectScriptAddress() {
  return ReadConfigFileString(kInstallBoth, "WEB", "URLScript", "http://localhost/redirects/redirect.php");
}

void GetRedirectedSetting(std::string* result, const char* section, const char* key, const char* defaultValue,
                          int mode) {
  bool fetched = g_scriptFetched.load();
  ResolveRedirectSetting(result, section, key, defaultValue, GetRedirectScriptAddress(), &fetched, mode);
  if (fetched) g_scriptFetched.store(true);
}

void ResolveRedirectSetting(std::string* result, const char* section, const char* key, const char* defaultValue,
                            const std::string& scriptAddress, bool* fetched, int mode) {
  if (fetched && !*fetched && mode != kRedirectDefaultsOnly) {
    if (FetchRedirectScript(scriptAddress, GetUserConfigFilePath(kInstallUser))) *fetched = true;
  }
  DWORD selector = mode == kRedirectDefaultsOnly ? kInstallDefaults
                   : mode == kRedirectUserOnly   ? kInstallUser
                                                 : kInstallBoth;
  std::string value = ReadConfigFileString(selector, section, key, defaultValue ? defaultValue : "");
  if (result) *result = value;
}

bool FetchRedirectScript(const std::string& scriptAddress, const std::string& userFilePath) {
  HttpAnswer answer;
  if (!HttpPost(scriptAddress, std::string(), nullptr, "jxstudio", &answer) || answer.status != 200) {
    LogPrintf(2, "Redirect script %s not fetched (status %ld)", scriptAddress.c_str(), answer.status);
    return false;
  }
  // Line by line, each line ended by one line feed.
  std::string text;
  size_t start = 0;
  while (start < answer.body.size()) {
    size_t end = answer.body.find('\n', start);
    if (end == std::string::npos) end = answer.body.size();
    std::string line = answer.body.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line + "\n";
    start = end + 1;
  }
  CIniFormatParser parser;
  parser.Parse(text.c_str());
  KeepRedirectableSettings(&parser);
  parser.WriteToProfile(userFilePath.c_str());
  return true;
}

bool OpenRedirectedWebLink(const char* key, const char* defaultAddress) {
  if (!key || !defaultAddress) return false;
  std::string address;
  GetRedirectedSetting(&address, "WEB", key, defaultAddress, kRedirectBothFiles);
  return OpenWebLink(address.c_str());
}

bool OpenUrl(const char* address) {
  if (!address) return false;
  return OpenWebLink(address);
}
