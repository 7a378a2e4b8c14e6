/*
 * Swaps a streamed media address for the path of a small file that names it, and reads the address
 * back from such a file. Writer and reader are built on the same head, entry and tail texts, and
 * the reader compares them byte for byte, so changing one makes lists already written unreadable.
 * Both directions put the address through the web stream check.
 */
#include "formats/web/StreamPlayList.h"

#include "formats/web/WebStreamInput.h"
#include "platform/win/Folders.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace {

constexpr const char* kPlayListHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<jxplaylist version=\"1\">\n";
constexpr const char* kPlayListEntry = "  <entry ref=\"";
constexpr const char* kPlayListTail = "\"/>\n</jxplaylist>\n";
constexpr size_t kPlayListMaxBytes = 16 * 1024;

// Escaping the double quote matters most: the reader takes the first one after the head as the end
// of the address.
std::string PlayListEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// Works in a single pass, so "&amp;lt;" gives "&lt;" and not "<". An ampersand that starts none of
// the five entities fails the whole text.
bool PlayListUnescape(const std::string& text, std::string& out) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  out.clear();
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    bool known = false;
    for (const auto& [entity, c] : kEntities)
      if (text.compare(i, std::strlen(entity), entity) == 0) {
        out += c;
        i += std::strlen(entity);
        known = true;
        break;
      }
    if (!known) return false;
  }
  return true;
}

bool EndsWithNoCase(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

}  // namespace

bool ResolveStreamedMediaPath(char* path, size_t capacity) {
  if (!path || capacity == 0) return false;
  const std::string address(path, strnlen(path, capacity));
  if (!EndsWithNoCase(address, ".wma") && !EndsWithNoCase(address, ".wmv")) return false;
  if (strncasecmp(address.c_str(), "http:/", 6) != 0 || !JxIsWebStreamUrl(address.c_str())) return false;
  const std::string list = JxHomeDir() + "/" + JX_STREAM_PLAYLIST_NAME;
  // Tested before the file is touched; equality fails too, as the terminator needs a byte.
  if (list.size() >= capacity) return false;
  {
    // The one list is overwritten by each call, so a path handed out earlier then names the newest
    // address.
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    out << kPlayListHead << kPlayListEntry << PlayListEscape(address) << kPlayListTail;
    if (!out.flush()) return false;
  }
  std::memcpy(path, list.c_str(), list.size() + 1);
  return true;
}

bool JxReadStreamPlayList(const char* path, std::string& url) {
  url.clear();
  if (!path) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text;
  // One byte over the limit tells a file of exactly 16384 bytes, which passes, from a longer one.
  text.resize(kPlayListMaxBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kPlayListMaxBytes) return false;
  // Only the form this program writes: the head, one entry, the tail.
  const std::string head = std::string(kPlayListHead) + kPlayListEntry;
  if (text.compare(0, head.size(), head) != 0) return false;
  const size_t end = text.find('"', head.size());
  // The tail must run to the end of the text, so a second entry or trailing bytes are refused.
  if (end == std::string::npos || text.compare(end, std::string::npos, kPlayListTail) != 0) return false;
  std::string address;
  if (!PlayListUnescape(text.substr(head.size(), end - head.size()), address) || !JxIsWebStreamUrl(address.c_str()))
    return false;
  url = address;
  return true;
}
