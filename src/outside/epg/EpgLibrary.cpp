/*
 * Turns an XMLTV guide into programme records for a host that calls the exported C functions.
 * InitPardoEPG has to succeed first; until then the other entry points refuse or have nothing to
 * do. LoadData fetches the document into a partial file and parses it into a sorted list, and only
 * a document that parses replaces the old file and list. RequestData then picks one guide day from
 * the list and feeds it to the record callback. The entry points share one LibraryState and each
 * takes its mutex. After ExitPardoEPG a new InitPardoEPG is needed.
 */
#include "outside/epg/EpgLibrary.h"

#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One programme of the document with its 24 callback values.
struct Programme {
  // Texts stay empty and numbers 0 where the document has no matching element, so RequestData can
  // pass c_str() without a null check.
  std::string channel, longText, shortText, title, subTitle, category, genre, theme;
  time_t start = 0, end = 0;
  int ageRating = 0, episode = 0, rating = 0;
  std::string country, year, presenter, guests, director, actors, picture;
  uint32_t flags = 0;
};

// The lock has to be held for any access to the other members. Code that needs the data for longer
// copies it out first, as RequestData does.
struct LibraryState {
  std::mutex lock;
  bool ready = false;
  EpgLibraryInit init{};
  // Sorted by start time, and replaced as a whole by LoadData.
  std::vector<Programme> programmes;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

// Joined without a separator, so Folder must bring its own trailing slash. The result ends with a
// slash too, and callers append file names directly.
std::string DataFolder(const EpgLibraryInit& init) { return std::string(init.Folder) + kEpgLibraryDataFolder; }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// http and https addresses; plain http only to this machine.
enum class Source { kFile, kHttps, kLoopbackHttp, kRefused };

// Sorts an address by its prefix before anything is opened. The comparison is case-sensitive, and
// text without "://" counts as a file path.
Source SourceOf(const std::string& address) {
  if (StartsWith(address, "https://")) return Source::kHttps;
  if (StartsWith(address, "http://")) {
    std::string host = address.substr(7);
    host = host.substr(0, host.find_first_of("/?#"));
    // With user info, the cut at the first colon below would read the wrong part:
    // "localhost:1@other" would pass as localhost although the host is "other".
    if (const size_t at = host.rfind('@'); at != std::string::npos) return Source::kRefused;
    // An IPv6 literal contains colons itself, so it has to be tested before the port is cut off.
    if (StartsWith(host, "[::1]")) return Source::kLoopbackHttp;
    host = host.substr(0, host.find(':'));
    if (host == "127.0.0.1" || host == "localhost") return Source::kLoopbackHttp;
    return Source::kRefused;
  }
  if (address.find("://") != std::string::npos && !StartsWith(address, "file://")) return Source::kRefused;
  return Source::kFile;
}

std::string FilePathOf(const std::string& address) {
  return StartsWith(address, "file://") ? address.substr(7) : address;
}

struct Download {
  FILE* out = nullptr;
  EpgProgressCallback progress = nullptr;
  int lastPercent = -1;
};

// Returns the bytes written. When fwrite takes fewer than it was given, curl sees a short count
// and ends the transfer with an error, which LoadData reports as -11.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  return fwrite(data, size, count, download->out) * size;
}

// Reports whole percents, each change once: 512 of 2048 bytes gives 25. While the total is unknown
// curl passes 0 and nothing is reported. A non-zero return would abort the transfer.
int OnTransfer(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* download = static_cast<Download*>(user);
  if (total > 0 && download->progress) {
    const int percent = static_cast<int>(std::min<curl_off_t>(100, now * 100 / total));
    if (percent != download->lastPercent) download->progress(download->lastPercent = percent);
  }
  return 0;
}

void SetCommonOptions(CURL* curl, const std::string& address, const EpgLibraryInit& init) {
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  // Keeps curl from using signals for timeouts, which would affect the whole host process and its
  // other threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
  // Redirects could lead away from https or from this machine.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Less than one byte per second over this span makes curl give up. A zero or negative setting
  // falls back to 30 seconds, because 0 would switch the check off.
  const long stall = init.StallSeconds > 0 ? init.StallSeconds : 30;
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall);
}

// XMLTV times: "YYYYMMDDhhmmss +hhmm"; without a zone, local time.
bool ParseTime(const std::string& text, time_t* out) {
  // Month and day start at 1, the clock fields at 0. Only the seconds may be absent; a text that
  // ends earlier is refused.
  int fields[6] = {0, 1, 1, 0, 0, 0};
  const int widths[6] = {4, 2, 2, 2, 2, 2};
  size_t at = 0;
  for (int i = 0; i < 6; ++i) {
    if (at + widths[i] > text.size() || !std::all_of(text.begin() + at, text.begin() + at + widths[i], ::isdigit)) {
      if (i < 5) return false;
      break;
    }
    fields[i] = std::atoi(text.substr(at, widths[i]).c_str());
    at += widths[i];
  }
  struct tm when {};
  when.tm_year = fields[0] - 1900;
  when.tm_mon = fields[1] - 1;
  when.tm_mday = fields[2];
  when.tm_hour = fields[3];
  when.tm_min = fields[4];
  when.tm_sec = fields[5];
  const size_t zone = text.find_first_of("+-", at);
  if (zone != std::string::npos && zone + 5 <= text.size()) {
    const int hours = std::atoi(text.substr(zone + 1, 2).c_str()), minutes = std::atoi(text.substr(zone + 3, 2).c_str());
    // The zone is how far the written time is ahead of UTC, so it is subtracted: 12:00 with +0100
    // gives an offset of 3600 and 11:00 UTC.
    const int offset = (hours * 3600 + minutes * 60) * (text[zone] == '-' ? -1 : 1);
    *out = timegm(&when) - offset;
  } else {
    // Lets mktime work out whether daylight saving time applies on that date.
    when.tm_isdst = -1;
    *out = mktime(&when);
  }
  return *out != -1;
}

// libxml2 returns an allocated copy, so it is freed here once the text is in a std::string. A null
// result becomes an empty text.
std::string Text(xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

bool Is(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Reads the first run of digits wherever it stands: "PG-13" gives 13, "3/5" gives 3, and a text
// without digits gives 0.
int LeadingNumber(const std::string& text) {
  const size_t digit = text.find_first_of("0123456789");
  return digit == std::string::npos ? 0 : std::atoi(text.c_str() + digit);
}

void Append(std::string& list, const std::string& name) {
  if (name.empty()) return;
  if (!list.empty()) list += ", ";
  list += name;
}

// Feature flags as the guide keeps them.
constexpr uint32_t kBlackAndWhite = 0x02, kBilingual = 0x20, kStereo = 0x40, kSurround = 0x80, kWide = 0x100;

// Builds one record from a programme element. Elements may come in any order; for repeated ones
// the branch decides whether the first or the last counts. A channel id missing from the map is
// used as the name itself.
Programme ReadProgramme(xmlNode* node, const std::map<std::string, std::string>& channels,
                        const std::string& dataFolder) {
  Programme p;
  const std::string id = Attribute(node, "channel");
  auto named = channels.find(id);
  p.channel = named != channels.end() ? named->second : id;
  // The results are not checked here: an unreadable start leaves a value that ReadDocument's test
  // of the times drops.
  ParseTime(Attribute(node, "start"), &p.start);
  ParseTime(Attribute(node, "stop"), &p.end);
  // The first description is the long text, and later ones go to the short text, where the last
  // one stays. The first three categories fill category, genre and theme in that order.
  int descriptions = 0, categories = 0;
  for (xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (Is(child, "title") && p.title.empty()) {
      p.title = Text(child);
    } else if (Is(child, "sub-title") && p.subTitle.empty()) {
      p.subTitle = Text(child);
    } else if (Is(child, "desc")) {
      (descriptions++ == 0 ? p.longText : p.shortText) = Text(child);
    } else if (Is(child, "category")) {
      std::string* slot[] = {&p.category, &p.genre, &p.theme};
      if (categories < 3) *slot[categories++] = Text(child);
    } else if (Is(child, "credits")) {
      for (xmlNode* c = child->children; c; c = c->next) {
        if (Is(c, "director")) Append(p.director, Text(c));
        if (Is(c, "actor")) Append(p.actors, Text(c));
        if (Is(c, "presenter")) Append(p.presenter, Text(c));
        if (Is(c, "guest")) Append(p.guests, Text(c));
      }
    } else if (Is(child, "date")) {
      p.year = Text(child).substr(0, 4);
    } else if (Is(child, "country") && p.country.empty()) {
      p.country = Text(child);
    } else if (Is(child, "episode-num")) {
      const std::string value = Text(child);
      // This system counts from 0, and the episode follows the first dot: "1.4." gives 4 + 1 = 5.
      // It also overrides a number found in another notation, whichever comes first in the
      // document.
      if (Attribute(child, "system") == "xmltv_ns") {
        const size_t dot = value.find('.');
        if (dot != std::string::npos) {
          const std::string episode = value.substr(dot + 1);
          if (!episode.empty() && std::isdigit(static_cast<unsigned char>(episode[0])))
            p.episode = std::atoi(episode.c_str()) + 1;
        }
      } else if (!p.episode) {
        // "S01E05" and the like: the number after the last E.
        const size_t e = value.find_last_of("Ee");
        p.episode = LeadingNumber(e == std::string::npos ? value : value.substr(e));
      }
    } else if (Is(child, "rating")) {
      for (xmlNode* c = child->children; c; c = c->next)
        if (Is(c, "value")) p.ageRating = LeadingNumber(Text(c));
    } else if (Is(child, "star-rating")) {
      for (xmlNode* c = child->children; c; c = c->next)
        if (Is(c, "value")) p.rating = LeadingNumber(Text(c));
    } else if (Is(child, "icon")) {
      // Only a picture the library holds itself: the bare name in its data
      // folder.
      const std::string name = fs::path(FilePathOf(Attribute(child, "src"))).filename().string();
      // With an error_code a failed lookup counts as "no such file" and does not throw.
      std::error_code error;
      if (!name.empty() && name != "." && name != ".." && fs::is_regular_file(dataFolder + name, error))
        p.picture = dataFolder + name;
    } else if (Is(child, "video")) {
      for (xmlNode* c = child->children; c; c = c->next) {
        if (Is(c, "colour") && Text(c) == "no") p.flags |= kBlackAndWhite;
        if (Is(c, "aspect") && Text(c) == "16:9") p.flags |= kWide;
      }
    } else if (Is(child, "audio")) {
      for (xmlNode* c = child->children; c; c = c->next) {
        if (!Is(c, "stereo")) continue;
        const std::string kind = Text(c);
        if (kind == "stereo" || kind == "dolby") p.flags |= kStereo;
        if (kind == "surround" || kind == "dolby digital") p.flags |= kSurround;
        if (kind == "bilingual") p.flags |= kBilingual;
      }
    }
  }
  return p;
}

// The programmes of the document; false when it is not a guide document.
bool ReadDocument(const std::string& path, const std::string& dataFolder, std::vector<Programme>* out) {
  // NONET stops the parser from fetching anything a document refers to over the network.
  xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  xmlNode* root = xmlDocGetRootElement(doc);
  if (!root || !Is(root, "tv")) {
    xmlFreeDoc(doc);
    return false;
  }
  // The names are collected in a pass of their own because a programme may stand before its
  // channel. Each channel gives its first display-name, and emplace keeps the first entry when an
  // id repeats.
  std::map<std::string, std::string> channels;
  for (xmlNode* node = root->children; node; node = node->next) {
    if (!Is(node, "channel")) continue;
    for (xmlNode* c = node->children; c; c = c->next) {
      if (Is(c, "display-name")) {
        channels.emplace(Attribute(node, "id"), Text(c));
        break;
      }
    }
  }
  for (xmlNode* node = root->children; node; node = node->next) {
    if (!Is(node, "programme")) continue;
    Programme p = ReadProgramme(node, channels, dataFolder);
    // Drops programmes without a usable start or with an end not after it; a missing stop leaves
    // the end at 0 and fails here too.
    if (p.start > 0 && p.end > p.start) out->push_back(std::move(p));
  }
  xmlFreeDoc(doc);
  // Stable, so programmes with the same start keep their document order.
  std::stable_sort(out->begin(), out->end(), [](const Programme& a, const Programme& b) { return a.start < b.start; });
  return true;
}

// Gives 05:00 local time on the calendar day of `now`, even when `now` is earlier: at 03:00 the
// result lies two hours ahead. Daylight saving is worked out anew for 05:00, since it can differ
// from the state at `now`.
time_t GuideDayZero(int64_t now) {
  const time_t t = static_cast<time_t>(now);
  struct tm local {};
  localtime_r(&t, &local);
  local.tm_hour = 5;
  local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  return mktime(&local);
}

// Byte skip + i of the answer non-zero for each bit first + i of `flags`.
uint32_t FlagBytes(uint32_t flags, int first, int count, int skip = 0) {
  // For kWide (bit 8), first 8 and skip 1 give i = 0 and byte 1, so the answer is 0x100.
  uint32_t bytes = 0;
  for (int i = 0; i < count; ++i)
    if (flags & (1u << (first + i))) bytes |= 1u << (8 * (skip + i));
  return bytes;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int InitPardoEPG(EpgLibraryInit init) {
  LibraryState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  // The paths come from outside as fixed arrays; ending them here bounds the string reads that
  // follow. `init` is a by-value copy, so the caller's block is not changed.
  init.Folder[kEpgLibraryPathSize - 1] = 0;
  init.Address[kEpgLibraryPathSize - 1] = 0;
  if (!init.OnRecord || !init.Folder[0]) return 0;
  state.init = init;
  state.programmes.clear();
  std::error_code error;
  fs::create_directories(DataFolder(init), error);
  if (error) return 0;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  state.ready = true;
  return 1;
}

// Checks reachability without loading anything: a file has to exist, a server has to accept a
// connection. LoadData does not depend on this call and judges the address again itself.
__attribute__((visibility("default"))) int InitDataOnline() {
  LibraryState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  if (!state.ready) return -1;
  const std::string address = state.init.Address;
  if (address.empty()) return -12;
  switch (SourceOf(address)) {
    case Source::kRefused:
      return -13;
    case Source::kFile: {
      std::error_code error;
      return fs::is_regular_file(FilePathOf(address), error) ? 1 : -12;
    }
    default:
      break;
  }
  CURL* curl = curl_easy_init();
  if (!curl) return -1;
  SetCommonOptions(curl, address, state.init);
  // Stops after the connection is set up, for https including the TLS handshake; no request is
  // sent.
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return result == CURLE_OK ? 1 : -12;
}

// Runs under the lock from start to end, including the progress callback, so that callback must
// not call an entry point of this library. A failed fetch or parse leaves the previous document
// and programmes as they were.
__attribute__((visibility("default"))) int LoadData() {
  LibraryState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  if (!state.ready) return -1;
  const std::string address = state.init.Address;
  const std::string folder = DataFolder(state.init);
  const std::string document = folder + kEpgLibraryDocument;
  const std::string partial = document + ".part";
  std::error_code error;
  const Source source = SourceOf(address);
  if (source == Source::kRefused) return -13;
  if (source == Source::kFile) {
    fs::copy_file(FilePathOf(address), partial, fs::copy_options::overwrite_existing, error);
    if (error) return -11;
    if (state.init.OnProgress) state.init.OnProgress(100);
  } else {
    FILE* out = fopen(partial.c_str(), "wb");
    if (!out) return -1;
    Download download{out, state.init.OnProgress, -1};
    CURL* curl = curl_easy_init();
    if (!curl) {
      fclose(out);
      return -1;
    }
    SetCommonOptions(curl, address, state.init);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &download);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Buffered data may reach the disk only at fclose, so a failure here counts as a broken
    // download.
    const bool closed = fclose(out) == 0;
    if (result == CURLE_OK && status >= 400) {
      fs::remove(partial, error);
      return -9;
    }
    if (result != CURLE_OK || !closed) {
      fs::remove(partial, error);
      return -11;
    }
  }
  std::vector<Programme> programmes;
  if (!ReadDocument(partial, folder, &programmes)) {
    fs::remove(partial, error);
    return -10;
  }
  fs::rename(partial, document, error);
  state.programmes = std::move(programmes);
  // One more than the number of programmes, so that a valid guide without programmes still answers
  // above 0.
  return static_cast<int>(std::min<size_t>(state.programmes.size(), 0x7FFFFFFF)) + 1;
}

// Copies the matching programmes and the settings under the lock, then delivers them in start
// order. The answer counts the records for which the callback returned 1.
__attribute__((visibility("default"))) int RequestData(int day) {
  std::vector<Programme> programmes;
  EpgLibraryInit init;
  {
    LibraryState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.ready || day < 0 || day > 13) return 0;
    init = state.init;
    const time_t dayZero = GuideDayZero(init.Now);
    for (const Programme& p : state.programmes) {
      // Programmes that start before day zero belong to day 0. Otherwise a start 90000 seconds
      // after it gives 90000 / 86400 = 1, and 04:00 the next morning (82800) is still day 0.
      const long long index = p.start < dayZero ? 0 : (p.start - dayZero) / 86400;
      if (index == day) programmes.push_back(p);
    }
  }
  // The callback runs without the lock: it may take its time.
  int delivered = 0;
  for (const Programme& p : programmes) {
    const int filed = init.OnRecord(
        p.channel.c_str(), nullptr, p.longText.c_str(), p.shortText.c_str(), p.title.c_str(), p.subTitle.c_str(),
        p.category.c_str(), p.genre.c_str(), p.theme.c_str(), static_cast<int>(p.start), static_cast<int>(p.end),
        p.ageRating, p.episode, p.rating, p.country.c_str(), p.year.c_str(), p.presenter.c_str(), p.guests.c_str(),
        p.director.c_str(), p.actors.c_str(), p.picture.c_str(), FlagBytes(p.flags, 0, 4), FlagBytes(p.flags, 4, 4),
        FlagBytes(p.flags, 8, 3, 1));
    if (filed == 1) ++delivered;
  }
  return delivered;
}

// Removes the stored document and the list but keeps the library ready, so LoadData can follow
// directly. A document that is already gone is no error.
__attribute__((visibility("default"))) int DeleteData() {
  LibraryState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  if (!state.ready) return 0;
  std::error_code error;
  fs::remove(DataFolder(state.init) + kEpgLibraryDocument, error);
  state.programmes.clear();
  return 1;
}

__attribute__((visibility("default"))) int ExitPardoEPG() {
  LibraryState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  // Balances the curl_global_init of InitPardoEPG, so it is skipped when the library is not ready.
  if (state.ready) curl_global_cleanup();
  state.ready = false;
  state.programmes.clear();
  return 1;
}
}
