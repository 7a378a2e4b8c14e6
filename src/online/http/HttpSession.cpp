/*
 * Makes libcurl handles with common options, runs GET and POST requests on them to the end, and
 * answers questions about the network and host names. HttpGet and HttpPost take their handle from
 * CreateHttpHandle, and Perform collects the answer for both. A request function frees the handle
 * it ran, so a handle serves one request. The time-outs sit behind a lock and the online probe is
 * atomic, so both may be changed while other threads work.
 */
#include "online/http/HttpSession.h"

#include "core/settings/ProgramProfile.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

namespace {

std::mutex g_timeoutLock;
HttpTimeouts g_timeouts;
std::once_flag g_initOnce;

// libcurl calls this for each piece of the body, so the pieces are joined in order. Returning any
// other number than the bytes received would make it abort the transfer.
size_t AppendToString(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

HttpTimeouts GetHttpTimeouts() {
  std::lock_guard<std::mutex> guard(g_timeoutLock);
  return g_timeouts;
}

HttpTimeouts SetHttpTimeouts(const HttpTimeouts& timeouts) {
  std::lock_guard<std::mutex> guard(g_timeoutLock);
  HttpTimeouts old = g_timeouts;
  g_timeouts = timeouts;
  return old;
}

std::string GetHttpCaFile() {
  CProgramProfile profile;
  CString file = profile.ReadIniString("Internet", "CAFile", "");
  return std::string(static_cast<const char*>(file));
}

void InitHttpLibrary() {
  // curl_global_init must not run twice at the same time; call_once also makes other threads wait
  // until the first call is done.
  std::call_once(g_initOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void FreeHttpLibrary() {
  // The library stays usable for the rest of the process: later handles of a
  // shut-down path still work, and the system frees it at exit.
}

bool IsWebAddress(const std::string& address) {
  return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

CURL* CreateHttpHandle(const std::string& address, const char* agent) {
  if (!IsWebAddress(address)) return nullptr;
  InitHttpLibrary();
  CURL* curl = curl_easy_init();
  if (!curl) return nullptr;
  // The values are copied once, so a later SetHttpTimeouts affects new handles only.
  HttpTimeouts timeouts = GetHttpTimeouts();
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent ? agent : "KorvaHttpClient");
  // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same schemes, so a server cannot lead the request on to another
  // protocol such as file. At most five are followed.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
  // Without progress: less than one byte a second over the stall time.
  long stallSeconds = std::max(1L, (timeouts.stallMs + 999) / 1000);
  // libcurl counts this time in whole seconds, so the milliseconds are rounded up: 1500 becomes
  // (1500 + 999) / 1000 = 2. The minimum of 1 matters because 0 would switch the check off.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 makes libcurl compare the certificate's name with the host asked for.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  std::string caFile = GetHttpCaFile();
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  return curl;
}

namespace {

// Runs a prepared request to its end into `out`.
bool Perform(CURL* curl, HttpAnswer* out) {
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToString);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out->body);
  CURLcode code = curl_easy_perform(curl);
  out->curlCode = code;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out->status);
  char* type = nullptr;
  // The pointer belongs to the handle and dies with it, so the text is copied before the caller
  // cleans up.
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) out->contentType = type;
  // Success means that an answer arrived, not that the server agreed: a 404 also returns true, and
  // callers must look at `status`.
  return code == CURLE_OK && out->status != 0;
}

}  // namespace

bool HttpPost(const std::string& address, const std::string& body, const char* contentType, const char* agent,
              HttpAnswer* answer) {
  HttpAnswer local;
  HttpAnswer& out = answer ? *answer : local;
  // Clears what an earlier request left in the caller's answer; otherwise the new body would be
  // appended to the old one.
  out = HttpAnswer{};
  CURL* curl = CreateHttpHandle(address, agent);
  if (!curl) {
    out.curlCode = CURLE_UNSUPPORTED_PROTOCOL;
    return false;
  }
  curl_slist* headers = nullptr;
  // An empty "Expect:" removes the header libcurl may add by itself, which would make it wait for
  // the server's go-ahead before sending the body.
  headers = curl_slist_append(headers, "Expect:");
  if (contentType) {
    std::string header = std::string("Content-Type: ") + contentType;
    headers = curl_slist_append(headers, header.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // libcurl keeps only the pointer, so `body` must stay unchanged until Perform returns. The
  // explicit size lets the body contain zero bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  bool ok = Perform(curl, &out);
  // The handle refers to this list during the transfer, so it may be freed only after Perform.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return ok;
}

namespace {
// libcurl calls this repeatedly during a transfer; any result but 0 makes it break off.
int StopWhenAsked(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}
}  // namespace

bool HttpPerformGet(CURL* curl, const std::atomic<bool>* stop, HttpAnswer* answer) {
  HttpAnswer local;
  HttpAnswer& out = answer ? *answer : local;
  out = HttpAnswer{};
  // HttpGet passes on whatever CreateHttpHandle returned, so a refused address ends here.
  if (!curl) {
    out.curlCode = CURLE_UNSUPPORTED_PROTOCOL;
    return false;
  }
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  if (stop) {
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &StopWhenAsked);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
    // Progress calls are off by default, and without this line StopWhenAsked would never run.
    // `stop` must stay valid until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }
  bool ok = Perform(curl, &out);
  curl_easy_cleanup(curl);
  return ok;
}

bool HttpGet(const std::string& address, const char* agent, HttpAnswer* answer) {
  return HttpPerformGet(CreateHttpHandle(address, agent), nullptr, answer);
}

namespace {
std::atomic<OnlineStateProbe> g_onlineProbe{nullptr};
}  // namespace

OnlineStateProbe SetOnlineStateProbe(OnlineStateProbe probe) { return g_onlineProbe.exchange(probe); }

bool IsMachineOnline() {
  // The probe is loaded once, so the pointer tested is the one called even if another thread
  // replaces it in between.
  if (OnlineStateProbe probe = g_onlineProbe.load()) return probe();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return true;  // unknown: the connection itself will tell
  bool online = false;
  for (ifaddrs* a = list; a && !online; a = a->ifa_next) {
    // Entries without an address are skipped first, as the family is read through that pointer. An
    // interface must be both up and running to count.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
      continue;
    online = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return online;
}

bool IsLoopbackHost(const std::string& host) {
  std::string h = host;
  std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Strips the brackets an IPv6 host has in a web address: "[::1]" has 5 characters, and the 3
  // from position 1 give "::1".
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (h == "localhost" || h == "::1") return true;
  in_addr address{};
  return inet_pton(AF_INET, h.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}
