/*
 * Runs one update check from the query to the staged file. The server's answer is parsed into
 * lower-case keys, each value is validated before the download starts, and the downloaded bytes
 * must match the announced size before they are written and the announced digest afterwards. Each
 * failure logs its reason through the configuration and returns false, and the restart entry is
 * added last, so an entry exists only for a file that passed every step.
 */
#include "online/update/UpdateCheck.h"

#include <sha2.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "core/system/ProgramVersion.h"
#include "online/http/HttpSession.h"
#include "online/update/AutoUpdate.h"
#include "platform/win/Folders.h"

namespace fs = std::filesystem;

namespace {

// The largest update the check accepts.
constexpr long long kUpdateMaxBytes = 1LL << 31;

// Percent-encodes each byte outside the unreserved set, so "A b" becomes "A%20b" and a "&" in a
// value cannot start another parameter. UTF-8 characters are encoded byte by byte.
std::string UcEscape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Splits at the first "=" only, so a value may contain more of them: "File=a?b=c" gives the key
// "file" with "a?b=c". Lines without a key are skipped, a repeated key keeps its last value, and
// both LF and CRLF line ends work.
std::map<std::string, std::string> UcParseAnswer(const std::string& body) {
  std::map<std::string, std::string> values;
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    std::string line = body.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t equals = line.find('=');
    if (equals != std::string::npos && equals > 0) {
      std::string key = line.substr(0, equals);
      for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      values[key] = line.substr(equals + 1);
    }
    start = end + 1;
  }
  return values;
}

// A plain file name: no folder part, no "..", no control characters.
bool UcPlainName(const std::string& name) {
  // Two dots are refused anywhere, so "a..b" fails as well as "..".
  if (name.empty() || name.size() > 200 || name == "." || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name) {
    // Bytes above 0x7F pass, so UTF-8 names are accepted.
    if (c < 0x20 || c == '/' || c == '\\' || c == 0x7F) return false;
  }
  return true;
}

bool UcHexDigest(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string UcLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Returns -1 for anything but 1 to 18 decimal digits, signs and blanks included. Eighteen digits
// always fit in a long long, so the sum below cannot overflow.
long long UcNumber(const std::string& text) {
  if (text.empty() || text.size() > 18) return -1;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string GetUpdateStagingFolder() { return JxHomeDir() + "/Updates"; }

std::string Sha256OfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  SHA2_CTX context;
  SHA256Init(&context);
  char block[65536];
  while (in) {
    in.read(block, sizeof block);
    std::streamsize n = in.gcount();
    // The last read usually comes up short and sets the fail state, yet its bytes count: a file of
    // 70000 bytes arrives as 65536 and then 4464.
    if (n > 0) SHA256Update(&context, reinterpret_cast<const uint8_t*>(block), static_cast<size_t>(n));
  }
  // End of file also ends the loop; only a real read error gives the empty result.
  if (in.bad()) return {};
  char hex[SHA256_DIGEST_STRING_LENGTH] = {};
  SHA256End(&context, hex);
  return UcLower(hex);
}

bool DoAutoUpdate(IUpdateConfiguration* configuration) {
  if (!configuration) return false;
  std::string application, programFile;
  configuration->GetApplication(&application, &programFile);
  std::string address = configuration->GetVersionCheckAddress();
  // Only the program's name and version go to the server; the usage
  // statistics stay on this machine.
  std::string query = address + "?app=" + UcEscape(application) + "&version=" + UcEscape(GetProductVersion());
  configuration->WriteLog("Version check", query.c_str(), 2);
  HttpAnswer answer;
  if (!HttpGet(query, "JxAutoUpdate", &answer) || answer.status != 200) {
    configuration->WriteLog("Version check failed", ("status " + std::to_string(answer.status)).c_str(), 1);
    return false;
  }
  std::map<std::string, std::string> values = UcParseAnswer(answer.body);
  std::string status = UcLower(values["status"]);
  // A missing status reads as an empty string and so ends here too, like any word other than
  // "newer".
  if (status != "newer") {
    configuration->WriteLog("Program is up to date", status.c_str(), 2);
    return false;
  }
  const std::string file = values["file"];
  const std::string name = values["name"];
  // Lowered because Sha256OfFile returns lower case and the two are compared as text.
  const std::string digest = UcLower(values["sha256"]);
  const long long size = UcNumber(values["size"]);
  // Keys missing from the answer arrive as empty strings and fail these tests. An unreadable size
  // is -1 and is refused together with 0; exactly 2147483648 bytes is still accepted.
  if (!IsWebAddress(file) || !UcPlainName(name) || !UcHexDigest(digest) || size <= 0 || size > kUpdateMaxBytes) {
    configuration->WriteLog("Update refused", "the answer does not name a file, its size and its SHA-256", 1);
    return false;
  }
  configuration->WriteLog("Update offered", (values["version"] + " " + file).c_str(), 2);
  HttpAnswer download;
  if (!HttpGet(file, "JxAutoUpdate", &download) || download.status != 200) {
    configuration->WriteLog("Update download failed", file.c_str(), 1);
    return false;
  }
  // Compared before anything touches the disk, so a short or overlong download leaves no file
  // behind.
  if (static_cast<long long>(download.body.size()) != size) {
    configuration->WriteLog("Update refused", ("size " + std::to_string(download.body.size()) + " instead of " +
                                               std::to_string(size)).c_str(), 1);
    return false;
  }
  std::error_code error;
  const fs::path folder = GetUpdateStagingFolder();
  // The error code is not examined: without the folder the stream below fails to open, and that is
  // reported as a failed write.
  fs::create_directories(folder, error);
  // The name has to be plain here, since joining with an absolute path would replace the folder
  // altogether.
  const fs::path staged = folder / name;
  {
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    out.write(download.body.data(), static_cast<std::streamsize>(download.body.size()));
    if (!out) {
      out.close();
      fs::remove(staged, error);
      configuration->WriteLog("Update refused", "the staged file could not be written", 1);
      return false;
    }
  }
  // Nothing in the staging folder may be run as it stands.
  chmod(staged.c_str(), 0600);
  // Reads the file back from disk, so the digest covers the writing as well as the transfer. An
  // unreadable file gives an empty string, which never equals the 64 digits.
  const std::string actual = Sha256OfFile(staged.string());
  if (actual != digest) {
    fs::remove(staged, error);
    configuration->WriteLog("Update refused", ("SHA-256 " + actual + " instead of " + digest).c_str(), 1);
    return false;
  }
  configuration->WriteLog("Update staged", staged.c_str(), 2);
  configuration->AddRestartEntry(staged.c_str());
  return true;
}
