/*
 * Queries a content library and turns its XML answers into category trees and item lists with
 * thumbnails. RequestContent answers from the item cache when that holds the whole page, and
 * otherwise loads directly or on a worker thread that posts a message, after which
 * OnReadyStateChanged takes the answer. Both ways end in InternalContentFill, which keeps the
 * parsed items in the cache and gives the caller copies. A new load, Init and the destructor first
 * stop and join a running one. The items' icon and preview files lie in a temporary folder that
 * the whole process shares under g_tempLock.
 */
#include "online/contentlib/ContentLibrary.h"

#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/text/ResString.h"
#include "core/files/Digests.h"
#include "core/log/LoggerRegistry.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "online/http/HttpSession.h"
#include "online/http/KorvaHttpTransfer.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

#include <fcntl.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

const char* const kContentCategoryNames[19] = {
    "",           "audio",          "video",          "image",        "template",     "soundpool",
    "transition", "dvd_layout_std", "dvd_layout_ext", "dvd_layout",   "dvd_bg_video", "dvd_bg_image",
    "dvd_bg_sound", "styles",       "styles_audio",   "ringtone",     "fun",          "styles_soundtrack",
    "olmira"};

namespace {

// A missing attribute and an empty one both give an empty text; `present` tells them apart.
// xmlGetProp returns an allocated copy, which is freed here. The limit counts bytes, so a long
// UTF-8 text may be cut inside a character.
std::string Attribute(const xmlNode* node, const char* name, size_t limit, bool* present = nullptr) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (present) *present = value != nullptr;
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  if (text.size() > limit) text.resize(limit);
  return text;
}

// Only the first text or CDATA child counts; text behind a nested element or a second section is
// ignored.
std::string FirstText(const xmlNode* node) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
      return child->content ? reinterpret_cast<const char*>(child->content) : "";
  }
  return {};
}

bool Named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The category of a CAT element below `parent`: an existing one of the same
// name and id, else a new last child; null without name or id.
OclCategory* AddCategory(std::vector<OclCategory>* parent, const xmlNode* node) {
  bool hasName = false;
  bool hasId = false;
  std::string name = Attribute(node, "name", 127, &hasName);
  std::string id = Attribute(node, "id", 63, &hasId);
  if (!parent || !hasName || !hasId) return nullptr;
  // Names and ids are compared after the cut to 127 and 63 bytes, the form in which they are
  // stored. This keeps repeated answers from adding a category twice.
  for (OclCategory& c : *parent)
    if (c.name == name && c.id == id) return &c;
  parent->push_back({name, id, {}});
  // The pointer is good only until the same vector grows again.
  return &parent->back();
}

// Walks the siblings and everything below them. Elements other than CAT are passed through with
// the same parent, so wrappers around the categories do not matter.
void AddCategories(std::vector<OclCategory>* parent, const xmlNode* nodes) {
  for (const xmlNode* node = nodes; node; node = node->next) {
    std::vector<OclCategory>* below = parent;
    if (Named(node, "CAT")) {
      OclCategory* added = AddCategory(parent, node);
      // Below a CAT without name or id the parent becomes null, and AddCategory then drops the
      // categories nested directly in it. The pointer stays valid during the recursion because
      // `parent` gets its next child only afterwards.
      below = added ? &added->children : nullptr;
    }
    AddCategories(below, node->children);
  }
}

// Searches the node, what lies below it and then its following siblings, depth first, and returns
// the first match in document order.
const xmlNode* FindElement(const xmlNode* node, const char* name) {
  for (; node; node = node->next) {
    if (Named(node, name)) return node;
    if (const xmlNode* below = FindElement(node->children, name)) return below;
  }
  return nullptr;
}

// The logger item is made at its first use, so it does not depend on the order in which static
// objects are built.
CLoggerRegistryItem& OclLogger() {
  static CLoggerRegistryItem category("OnlineContentLibToJxtlcLogger", 1);
  return category;
}

#define OCL_LOG(...) LogPrintf(OclLogger().GetLevel(), __VA_ARGS__)

bool HasElement(const xmlNode* node, const char* name) { return FindElement(node, name) != nullptr; }

// The category of the given id anywhere in the tree.
OclCategory* FindCategoryById(std::vector<OclCategory>* tree, const std::string& id) {
  if (!tree) return nullptr;
  for (OclCategory& c : *tree) {
    if (c.id == id) return &c;
    if (OclCategory* below = FindCategoryById(&c.children, id)) return below;
  }
  return nullptr;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

bool EndsWithNoCase(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

// The temporary folder: one per user, private to them.
std::mutex g_tempLock;
// Both values are shared by all items and guarded by g_tempLock. An empty folder name means that
// none is in use, and the next request for a file name sets one up.
std::string g_tempFolder;
unsigned g_tempCounter = 1;

// True for a real folder of this user without any rights for group or others. lstat does not
// follow links, so a symbolic link to a fitting folder fails the test.
bool IsOwnPrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

std::string TempRoot() {
  char base[MAX_PATH] = {};
  GetTempPath(sizeof(base), base);
  std::string root = base;
  if (root.empty()) root = "/tmp/";
  if (root.back() != '/') root += '/';
  return root + "jxstudio-" + std::to_string(static_cast<unsigned long>(geteuid()));
}

void DeleteTempFilesIn(const std::string& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    // The name needs at least one character between "OclTemp" and ".jpg", which together are 11
    // long: "OclTemp1a.jpg" goes, "OclTemp.jpg" stays.
    if (name.rfind("OclTemp", 0) == 0 && name.size() > 11 && EndsWithNoCase(name, ".jpg"))
      fs::remove(it->path(), error);
  }
  // remove deletes a folder only when it is empty, so one with other files in it survives this
  // call.
  fs::remove(folder, error);
}

// Made when it is missing: the old files deleted, the counter at 1.
std::string EnsureTempFolderLocked() {
  // The caller must hold g_tempLock, which is not recursive and so is not taken here. The folder
  // is tested on each call, since it may have been deleted or changed while the program runs.
  if (!g_tempFolder.empty() && IsOwnPrivateFolder(g_tempFolder)) return g_tempFolder;
  std::string root = TempRoot();
  // The result is not needed: the folder usually exists already, and the test that follows decides
  // whether it can be used.
  mkdir(root.c_str(), 0700);
  if (!IsOwnPrivateFolder(root)) {
    OCL_LOG("Ocl: the temporary folder %s is not this user's own", root.c_str());
    return {};
  }
  std::string folder = root + "/JXOCL";
  struct stat st {};
  // Something other than a folder under this name, a link for example, would make mkdir fail, so
  // it is removed first.
  if (lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(folder.c_str());
  DeleteTempFilesIn(folder);
  // mkdir also fails when the old folder survived the clean-up because of other files in it; that
  // folder is used again if it is still private to this user.
  if (mkdir(folder.c_str(), 0700) != 0 && !IsOwnPrivateFolder(folder)) return {};
  g_tempFolder = folder;
  g_tempCounter = 1;
  return g_tempFolder;
}

// A local file of this machine (the temporary folder's previews).
bool IsLocalPath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Takes g_tempLock itself, so it must not be called with the lock held. The slash behind the
// folder name keeps a neighbour such as "JXOCL2" from matching, and a path with "/../" is refused
// because it could lead out again.
bool InTempFolder(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_tempLock);
  return !g_tempFolder.empty() && path.rfind(g_tempFolder + "/", 0) == 0 && path.find("/../") == std::string::npos;
}

}  // namespace

std::string EncodeSearchText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == ' ') {
      out += '+';
    } else if (c < '0' || c > 127) {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string COclItem::GetListText() const {
  // The largest of the three file sizes is shown. Under 1000 bytes the size line is left out; 2500
  // shows as "(2 kB)" and 1234567 as "(1.23 MB)". Megabytes already start at 10000 bytes, so 12000
  // shows as "(0.01 MB)".
  int m = std::max({fileSizes[0], fileSizes[1], fileSizes[2]});
  char text[1200];
  if (m / 1000 == 0) {
    std::snprintf(text, sizeof(text), "%s\n%s", name.c_str(), price.c_str());
  } else if (m / 10000 == 0) {
    std::snprintf(text, sizeof(text), "%s\n(%i kB)\n%s", name.c_str(), m / 1000, price.c_str());
  } else {
    std::snprintf(text, sizeof(text), "%s\n(%.02f MB)\n%s", name.c_str(), m * 0.000001, price.c_str());
  }
  return text;
}

std::string COclItem::GetFileExtension() const {
  switch (kind) {
    case 1: return ".ogg";
    case 2: return ".wmv";
    // Pictures depend on bit 0x200 of the format number: 512 gives ".jxb", 0 gives ".jpg".
    case 3: return (formatNumber & 0x200) ? ".jxb" : ".jpg";
    case 4: return ".zip";
    case 5: return ".mtp";
    case 6: return ".mis";
    default: return ".bin";
  }
}

bool COclItem::MatchesQuery(const OclQuery& other) const {
  // The category is compared only when both queries have one, and the search text without regard
  // to case, so "Drum" finds what was cached for "drum".
  return query.searchMethod == other.searchMethod && query.hasCategory == other.hasCategory &&
         (!query.hasCategory || query.category == other.category) &&
         Lower(query.searchText) == Lower(other.searchText) && query.date == other.date;
}

COnlineContentLibToJxtlc::COnlineContentLibToJxtlc() {
  std::string file = GetConfigFolder(0) + "OclDebug.ini";
  m_debugLevel = static_cast<int>(GetPrivateProfileInt("Debug", "DebugLevel", 0, file.c_str()));
  m_doMsgBox = static_cast<int>(GetPrivateProfileInt("Out", "DoMsgBox", 0, file.c_str()));
  char dump[260] = {};
  GetPrivateProfileString("Out", "DumpFileName", "", dump, sizeof(dump), file.c_str());
  // The dump goes into the home folder, by its plain name only.
  std::string name = fs::path(dump).filename().string();
  if (!name.empty() && name != "." && name != "..") m_dumpFile = name;
}

COnlineContentLibToJxtlc::~COnlineContentLibToJxtlc() {
  AbortLoad();
  // Order matters here: the loader thread is joined first, since destroying a joinable std::thread
  // ends the program. The items then delete their files while the folder name is still known, and
  // DeleteOclTempFiles forgets it last.
  for (auto& item : m_cache) item->DeleteTempFiles();
  m_cache.clear();
  DeleteOclTempFiles();
}

bool COnlineContentLibToJxtlc::Init(const std::string& baseAddress, const std::string& languageCode,
                                    HWND readyWindow, UINT readyMessage) {
  AbortLoad();
  // An answer to the old address must not be taken for one to the new, so the pending request and
  // the loaded document go with it. The item cache is kept.
  m_pending = false;
  m_base = baseAddress.substr(0, 259);
  m_language = languageCode.substr(0, 31);
  m_readyWindow = readyWindow;
  m_readyMessage = readyMessage;
  m_document.reset();
  return true;
}

// The acquire matches the release in the loader thread: once `done` is seen as true, the answer
// written before it can be read.
bool COnlineContentLibToJxtlc::IsLoading() const {
  const bool loading = m_load && !m_load->done.load(std::memory_order_acquire);
  OCL_LOG("COnlineContentLibToJxtlc::IsLoading() hr=%08lx readyState=%ld", 0L, loading ? 1L : 4L);
  return loading;
}

// Stops the load and waits for its thread, so afterwards no thread works on the old request.
// Returns true only if the load was still running; a finished answer that nobody took is thrown
// away as well. A message posted before the stop may still arrive, and OnReadyStateChanged has to
// cope with it.
bool COnlineContentLibToJxtlc::AbortLoad() {
  if (!m_load) return false;
  const bool running = !m_load->done.load(std::memory_order_acquire);
  m_load->stop.store(true);
  if (m_loader.joinable()) m_loader.join();
  m_load.reset();
  return running;
}

bool COnlineContentLibToJxtlc::TakeLoadedAnswer() {
  std::shared_ptr<BackgroundLoad> load = std::move(m_load);
  // The thread has set `done` by the time OnReadyStateChanged calls this, so the join is short. It
  // is still needed before m_loader can take another thread.
  if (m_loader.joinable()) m_loader.join();
  m_document.reset();
  if (!load) return false;
  try {
    if (load->fromFile) {
      if (!load->fileText.empty()) XmlLoadFromMemory(&m_document, load->fileText.data(), load->fileText.size());
    } else if (load->answered && load->answer.status >= 200 && load->answer.status <= 299) {
      XmlGetResponseDocument(load->answer, &m_document);
    }
  } catch (CWinApiErrException* error) {
    delete error;
    m_document.reset();
  }
  return m_document != nullptr;
}

int COnlineContentLibToJxtlc::OnReadyStateChanged(std::vector<COclItem>* list, std::vector<OclCategory>* tree) {
  if (IsLoading()) {
    OCL_LOG("COnlineContentLibToJxtlc::OnReadyStateChanged() StillLoading()");
    return -1;
  }
  // Covers a message that arrives late, after its request was aborted or already taken.
  if (!m_pending) {
    OCL_LOG("COnlineContentLibToJxtlc::OnReadyStateChanged() No Entries Yet");
    return -1;
  }
  // The answer is taken once; a failed one ends the request as well.
  m_pending = false;
  if (!TakeLoadedAnswer()) {
    OCL_LOG("COnlineContentLibToJxtlc::OnReadyStateChanged() Exit #1");
    return -1;
  }
  OCL_LOG("\tCOnlineContentLibToJxtlc::OnReadyStateChanged() Before InternalContentFill");
  const int parsed = InternalContentFill(list, m_pendingQuery, m_pendingStart, tree);
  OCL_LOG("\tAfter InternalContentFill nItemsParsed=%ld", static_cast<long>(parsed));
  return parsed;
}

bool COnlineContentLibToJxtlc::SetSortOrder(int order) {
  if (order < 0 || order > 5) return false;
  m_sort = order;
  return true;
}

std::string COnlineContentLibToJxtlc::CategoryListAddress() const {
  return m_base + "?lang=" + m_language + "&job=catlist" + "&allcontent=" + (m_viewAll ? "1" : "0");
}

// Builds the address for one page; an empty text means that the query cannot be asked. Method 0
// browses a category and therefore needs one. Methods 1 to 4 search and take the category, date
// and price as optional filters.
std::string COnlineContentLibToJxtlc::ContentPageAddress(const OclQuery& query, int start, int offset) const {
  char text[2048];
  if (query.searchMethod == 0) {
    if (!query.hasCategory) return {};
    std::snprintf(text, sizeof(text), "%s?lang=%s&job=content&catID=%s&start=%i&offset=%i&allcontent=%i&sort=%i",
                  m_base.c_str(), m_language.c_str(), query.category.c_str(), start, offset, m_viewAll ? 1 : 0,
                  m_sort);
    return text;
  }
  static const char* const methods[] = {"AND", "OR", "NOT", "XOR"};
  if (query.searchMethod < 1 || query.searchMethod > 4) return {};
  // Method 1 stands for "AND" and 4 for "XOR", hence the index minus one. Only the search text is
  // encoded; category, date and price are appended as given.
  std::snprintf(text, sizeof(text), "%s?lang=%s&job=content&start=%i&offset=%i&allcontent=%i&sort=%i&search=%s&searchMethod=%s",
                m_base.c_str(), m_language.c_str(), start, offset, m_viewAll ? 1 : 0, m_sort,
                EncodeSearchText(query.searchText).c_str(), methods[query.searchMethod - 1]);
  std::string address = text;
  if (query.hasCategory) address += (query.categoryIsType ? "&type=" : "&catID=") + query.category;
  if (!query.date.empty()) address += "&date=" + query.date;
  if (!query.price.empty()) address += "&price=" + query.price;
  return address;
}

std::string COnlineContentLibToJxtlc::OfflineCategoryListFile() {
  return GetConfigFolder(0) + "Dummy_Ocl/WholeOCL.xml";
}

std::string COnlineContentLibToJxtlc::OfflinePageFile(const std::string& category, int start, int offset) {
  // The category names a file of the folder, nothing beside it.
  if (category.find('/') != std::string::npos || category.find("..") != std::string::npos || offset <= 0) return {};
  char name[400];
  // Pages are numbered from 0 by whole division: with 20 rows a page, start 1 gives page 0 and
  // start 21 gives page 1. The test above has ruled out a division by zero.
  std::snprintf(name, sizeof(name), "dummy_ocl/%s-%i.xml", category.c_str(), start / offset);
  return GetConfigFolder(0) + name;
}

bool IsOfflineCatalogue() {
  CProgramProfile local;
  CProgramProfile* profile = GetProgramProfile() ? GetProgramProfile() : &local;
  return profile->ReadIniInt("quorin", "simocl", 0) != 0;
}

void COnlineContentLibToJxtlc::SetThumbnailSize(int width, int height) {
  // A size outside 1 to 1024 is ignored and the former one stays, so JpgBufferToCBitmap can rely
  // on a positive size and a bounded buffer.
  if (width > 0 && height > 0 && width <= 1024 && height <= 1024) {
    m_thumbWidth = width;
    m_thumbHeight = height;
  }
}

// Undoes the offset that AddImage puts on its indexes. An index below kOclDefaultIconCount means a
// built-in icon and gives null, as does one past the end. ResetImages makes earlier indexes and
// pointers useless.
const OclThumbnail* COnlineContentLibToJxtlc::Image(int index) const {
  index -= kOclDefaultIconCount;
  return index >= 0 && index < static_cast<int>(m_images.size()) ? &m_images[index] : nullptr;
}

void COnlineContentLibToJxtlc::ResetImages() { m_images.clear(); }

int COnlineContentLibToJxtlc::AddImage(OclThumbnail&& image) {
  m_images.push_back(std::move(image));
  return kOclDefaultIconCount + static_cast<int>(m_images.size()) - 1;
}

// Decodes a JPEG into a bitmap of exactly the thumbnail size, in BGR order with the bottom row
// first, and fills the rest with the background colour. `bitmap` is written only on success.
bool COnlineContentLibToJxtlc::JpgBufferToCBitmap(const BYTE* data, size_t length, OclThumbnail* bitmap) const {
  if (!data || length == 0 || !bitmap) return false;
  CJpegDecoder decoder;
  int width = 0, height = 0;
  if (!decoder.ReadSize(data, length, &width, &height) || width <= 0 || height <= 0) {
    OCL_LOG("Cannot read JPEG header! : COnlineContentLibToJxtlc::JpgBufferToCBitmap \n");
    return false;
  }
  std::vector<BYTE> rows;
  // The decoder may already return a smaller picture. Width and height are updated to what the
  // rows really hold, and all scaling below must use these values.
  if (!decoder.DecodeBgr24Reduced(data, length, m_thumbWidth, m_thumbHeight, &rows, &width, &height)) {
    OCL_LOG("Cannot read image data from %s file\n", "JPEG");
    return false;
  }
  // Rows are padded to a multiple of four bytes: 50 pixels take 150 bytes and occupy 152. The
  // output uses the same rule.
  const size_t inStride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const int tw = m_thumbWidth, th = m_thumbHeight;
  const size_t outStride = (static_cast<size_t>(tw) * 3 + 3) & ~size_t{3};
  OclThumbnail out;
  out.width = tw;
  out.height = th;
  out.bits.assign(outStride * th, 0);
  // m_background holds red in its lowest byte and blue in its third, while the pixels are stored
  // blue first.
  const BYTE b = static_cast<BYTE>((m_background >> 16) & 0xFF), g = static_cast<BYTE>((m_background >> 8) & 0xFF),
             r = static_cast<BYTE>(m_background & 0xFF);
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      BYTE* p = &out.bits[y * outStride + x * 3];
      p[0] = b, p[1] = g, p[2] = r;
    }
  // Scaled to the thumbnail's height, a picture wider than the thumbnail
  // fills the width instead; centred either way.
  int dw = 0, dh = 0;
  // Compares the two aspect ratios by multiplying crosswise in 64 bits, which avoids fractions and
  // overflow. Example: 200x100 into 100x80 gives 16000 > 10000, so the width is filled, the height
  // becomes 50 and 15 rows stay free above and below. The max keeps very flat or narrow pictures
  // at one pixel.
  if (static_cast<int64_t>(width) * th > static_cast<int64_t>(tw) * height) {
    dw = tw;
    dh = std::max(1, static_cast<int>(static_cast<int64_t>(height) * tw / width));
  } else {
    dh = th;
    dw = std::max(1, static_cast<int>(static_cast<int64_t>(width) * th / height));
  }
  const int left = (tw - dw) / 2, top = (th - dh) / 2;
  for (int y = 0; y < dh; ++y) {
    // Takes the nearest source row without blending. As y is less than dh, sy stays below the
    // source height; the same holds for sx.
    const int sy = static_cast<int>(static_cast<int64_t>(y) * height / dh);
    const BYTE* in = &rows[sy * inStride];
    // Bottom row first.
    BYTE* line = &out.bits[(th - 1 - (top + y)) * outStride];
    for (int x = 0; x < dw; ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x) * width / dw);
      std::memcpy(line + (left + x) * 3, in + sx * 3, 3);
    }
  }
  *bitmap = std::move(out);
  return true;
}

// Writes a report on a load to the dump file and, if configured, to message boxes. It sends the
// request a second time to learn the status and body, so it works only with a debug level above 0
// and not for the offline catalogue.
void COnlineContentLibToJxtlc::Diagnose(const std::string& address, bool loaded, bool async) {
  if (m_debugLevel <= 0 || IsOfflineCatalogue()) return;
  std::string text;
  char line[1400];
  if (loaded) {
    std::snprintf(line, sizeof(line), "Loading OK!\nDocument State is %i\n", 4);
    text = line;
  } else if (const xmlError* error = xmlGetLastError()) {
    std::snprintf(line, sizeof(line),
                  "Loading failed!\nDocument State is: %i\nParser Error code: %x line: %i pos:%i\nDescription: %s\n", 1,
                  error->code, error->line, error->int2, error->message ? error->message : "");
    text = line;
  } else {
    text = "Loading failed!\nDocument State is: 1\n";
    if (m_doMsgBox) ::MessageBox(nullptr, "Couldn't get parse error!\n", "Error", MB_OK);
  }
  std::string dump = m_dumpFile.empty() ? std::string() : JxHomeDir() + "/" + m_dumpFile;
  auto report = [&](const std::string& what, const std::string& extra) {
    if (m_doMsgBox) ::MessageBox(nullptr, what.c_str(), "Error", MB_OK);
    if (dump.empty()) return;
    std::ofstream file(dump, std::ios::app | std::ios::binary);
    file << what << extra;
  };
  report(text, "");
  HttpAnswer answer;
  bool sent = HttpGet(address, "KorvaHttpClient", &answer);
  std::snprintf(line, sizeof(line), "HTTP request: %s\n Returned: %x\nStatus: %ld\nResponse header: %s\n",
                address.substr(0, 1000).c_str(), sent ? 0u : 0x80004005u, answer.status,
                ("Content-Type: " + answer.contentType).c_str());
  report(line, answer.body);
  std::snprintf(line, sizeof(line), "Trying to load %s:\n %s\n", address.substr(0, 1000).c_str(),
                async ? "async" : " syncron");
  if (m_doMsgBox) ::MessageBox(nullptr, line, "", MB_OK);
}

// Loads a document from the web or, offline, from a file. Asynchronously, true means only that the
// load has started, and the result comes through OnReadyStateChanged; otherwise m_document is
// ready on return, or empty after a failure.
bool COnlineContentLibToJxtlc::LoadXml(const std::string& address, bool async) {
  OCL_LOG("COnlineContentLibToJxtlc::LoadXml(lpszInitialPath=%s, bAsync=%s)", address.c_str(),
          async ? "TRUE" : "FALSE");
  AbortLoad();
  // A direct load replaces a page still expected. For an asynchronous one the flag stays, because
  // RequestContent has already set it for this very load.
  if (!async) m_pending = false;
  bool loaded = false;
  const bool fromFile = IsOfflineCatalogue() && !IsWebAddress(address);
  if (async) {
    // One attempt; it has succeeded once it has started.
    OCL_LOG("\tBeforeLoad");
    // The thread and this object share the load, so its data lives as long as either needs it.
    auto load = std::make_shared<BackgroundLoad>();
    load->address = address;
    load->fromFile = fromFile;
    // The handle is made here: it reads the program's settings.
    CURL* curl = fromFile ? nullptr : CreateHttpHandle(address, "KorvaHttpClient");
    if (fromFile || curl) {
      m_load = load;
      // Window and message are copied so that the thread does not touch this object while its
      // owner goes on using it.
      const HWND window = m_readyWindow;
      const UINT message = m_readyMessage;
      m_loader = std::thread([load, curl, window, message] {
        if (load->fromFile) {
          std::ifstream file(load->address, std::ios::binary);
          load->fileText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        } else {
          load->answered = HttpPerformGet(curl, &load->stop, &load->answer);
        }
        // Written after the answer and before the message: whoever handles the message then finds
        // IsLoading false and the answer complete.
        load->done.store(true, std::memory_order_release);
        // An aborted load posts nothing, since nobody waits for it any more.
        if (!load->stop.load() && window) ::PostMessage(window, message, 0, 0);
      });
      loaded = true;
      OCL_LOG("COnlineContentLibToJxtlc::LoadXml() exit #1 bRet=%s", "TRUE");
      // Level 1 reports failures only; from level 2 on a successful start goes through Diagnose as
      // well.
      if (m_debugLevel <= 1) return true;
    }
    OCL_LOG("\tAfterLoad");
    if (!fromFile) Diagnose(address, loaded, true);
    OCL_LOG("COnlineContentLibToJxtlc::LoadXml() exit bRet=%s", loaded ? "TRUE" : "FALSE");
    return loaded;
  }
  if (fromFile) {
    std::ifstream file(address, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file && !text.empty()) {
      try {
        XmlLoadFromMemory(&m_document, text.data(), text.size());
        loaded = m_document != nullptr;
      } catch (CWinApiErrException* error) {
        delete error;
      }
    }
  } else {
    // Up to three attempts a second apart while no answer arrives at all.
    for (int attempt = 0; attempt < 3 && !loaded; ++attempt) {
      OCL_LOG("\tBeforeLoad");
      HttpAnswer answer;
      bool answered = HttpGet(address, "KorvaHttpClient", &answer);
      if (answered && answer.status >= 200 && answer.status <= 299) {
        try {
          XmlGetResponseDocument(answer, &m_document);
          loaded = true;
        } catch (CWinApiErrException* error) {
          delete error;
        }
      }
      if (loaded) {
        OCL_LOG("COnlineContentLibToJxtlc::LoadXml() exit #1 bRet=%s", "TRUE");
        if (m_debugLevel <= 1) return true;
        break;
      }
      // An answer with a bad status or unreadable XML would hardly change on a repeat, so only
      // silence is retried. After the third attempt there is no wait, which limits the pauses to
      // two seconds.
      if (answered) break;
      if (attempt < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    OCL_LOG("\tAfterLoad");
    Diagnose(address, loaded, false);
  }
  if (!loaded) m_document.reset();
  OCL_LOG("COnlineContentLibToJxtlc::LoadXml() exit bRet=%s", loaded ? "TRUE" : "FALSE");
  return loaded;
}

bool COnlineContentLibToJxtlc::BuildCategoryTree(std::vector<OclCategory>* tree) {
  if (!tree) return false;
  std::string address = IsOfflineCatalogue() ? OfflineCategoryListFile() : CategoryListAddress();
  // The caller's tree is cleared only after a successful load, so a failure leaves the old
  // categories in place. An answer without a usable category also returns false, but with the tree
  // emptied.
  if (!LoadXml(address)) return false;
  tree->clear();
  AddCategories(tree, reinterpret_cast<xmlNode*>(m_document.get())->children);
  return !tree->empty();
}

// Fills an item from an ITEM element; only a missing name makes it fail. The children are read in
// document order, and some depend on what came before them.
bool COnlineContentLibToJxtlc::ParseItem(const xmlNode* node, COclItem* item) {
  bool hasName = false;
  item->name = Attribute(node, "name", 511, &hasName);
  if (!hasName) return false;
  item->description = Attribute(node, "description", 511);
  item->downloadIds[0] = Attribute(node, "id", 511);
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (Named(child, "ICON")) {
      std::string type = Attribute(child, "type", 511);
      // The type may carry a text for display behind a colon: "audio:Loop" gives the type "audio"
      // and the kind text "Loop".
      size_t colon = type.find(':');
      if (colon != std::string::npos) {
        item->kindText = type.substr(colon + 1);
        type = type.substr(0, colon);
      }
      type = Lower(type);
      int icon = 26;
      if (type == "audio") {
        // The address is known only if a DOWNLOAD element came before this ICON; without one the
        // item counts as kind 1.
        item->kind = item->downloadAddresses[0].find(".zip") != std::string::npos ? 4 : 1;
        icon = 29;
      } else if (type == "template" || type == "olmira") {
        item->kind = type == "template" ? 5 : 6;
        icon = 40;
        if (item->kindText.empty()) item->kindText = GetResString(3644);
      } else if (type == "soundpool") {
        item->kind = 4;
        icon = 29;
      } else if (type == "video") {
        item->kind = 2;
        icon = 30;
      } else if (type == "bitmap") {
        item->kind = 3;
        icon = 31;
      }
      if (Lower(Attribute(child, "encode", 511)) == "base64") {
        std::string coded = WithoutBlanks(FirstText(child));
        int length = Base64DecodedLength(coded.c_str());
        // Limits an embedded picture to 4 MiB before memory is reserved for it. An icon that is
        // too large or cannot be decoded leaves the default icon of its type.
        if (length > 0 && length <= 4 * 1024 * 1024) {
          std::vector<BYTE> bytes(static_cast<size_t>(length));
          int decoded = Base64Decode(coded.c_str(), bytes.data(), length);
          OclThumbnail thumbnail;
          if (decoded > 0 && JpgBufferToCBitmap(bytes.data(), static_cast<size_t>(decoded), &thumbnail)) {
            icon = AddImage(std::move(thumbnail));
            bytes.resize(static_cast<size_t>(decoded));
            // The JPEG bytes go to a temporary file, from which FillFromCache can make the
            // thumbnail again after the images were reset. The buffer is cut to the decoded length
            // first, as the estimate may be longer.
            item->StoreIcon(&bytes);
          }
        }
      }
      item->iconIndex = icon;
    } else if (Named(child, "PREVIEW")) {
      bool hasHref = false;
      std::string href = Attribute(child, "href", 511, &hasHref);
      if (hasHref) {
        item->previewAddress = href;
        std::string text = FirstText(child);
        if (!text.empty()) item->previewText = text;
      }
    } else if (Named(child, "DOWNLOAD")) {
      // Up to three downloads are kept, each in the first slot without an address; a fourth is
      // ignored. The first one's own id replaces the item's id in slot 0.
      int free = -1;
      for (int i = 0; i < 3 && free < 0; ++i)
        if (item->downloadAddresses[i].empty()) free = i;
      std::string href = Attribute(child, "href", 511);
      if (free >= 0 && !href.empty()) {
        item->downloadAddresses[free] = href;
        item->downloadTexts[free] = FirstText(child);
        int size = std::atoi(Attribute(child, "filesize", 511).c_str());
        if (size > 0) item->fileSizes[free] = size;
        std::string text = Attribute(child, "formattext", 511);
        if (!text.empty()) item->formatTexts[free] = text;
        std::string id = Attribute(child, "id", 511);
        if (!id.empty()) item->downloadIds[free] = id;
      }
      bool hasFormat = false;
      std::string format = Attribute(child, "format", 511, &hasFormat);
      // Read even when the download found no slot, so the last DOWNLOAD element with a format sets
      // the number for the whole item.
      if (hasFormat) item->formatNumber = static_cast<int>(std::strtol(format.c_str(), nullptr, 10));
    } else if (Named(child, "PRICE")) {
      item->price = FirstText(child);
    }
  }
  return true;
}

// Turns the loaded document into rows and returns their number, or -1 without a usable document.
// Parsed items go into the cache, and the caller's list gets copies at the end.
int COnlineContentLibToJxtlc::InternalContentFill(std::vector<COclItem>* list, const OclQuery& query, int start,
                                                  std::vector<OclCategory>* tree) {
  if (!list || start < 0 || !m_document) return -1;
  const xmlNode* top = reinterpret_cast<xmlNode*>(m_document.get())->children;
  // A page past the end leaves the rows shown.
  if (!HasElement(top, "ITEM") && start > 1) return 0;
  list->clear();
  ResetImages();
  // Trimmed before the new items arrive, so the pointers collected in `shown` cannot be deleted by
  // it.
  TrimCache();
  const xmlNode* ocl = FindElement(top, "OCL");
  if (!ocl) return -1;
  std::vector<COclItem*> shown;
  for (const xmlNode* child = ocl->children; child; child = child->next) {
    if (Named(child, "ITEM")) {
      auto item = std::make_unique<COclItem>();
      item->SetQuery(query);
      // Counts accepted items only: with start 21 the rows get 21, 22 and so on, without a gap for
      // one that failed to parse. FillFromCache relies on such an unbroken run.
      item->index = start + static_cast<int>(shown.size());
      item->total = m_total;
      if (!ParseItem(child, item.get())) {
        item->DeleteTempFiles();
        continue;
      }
      // The cache holds the items by unique_ptr, so this pointer stays valid while the cache
      // grows.
      shown.push_back(item.get());
      m_cache.push_back(std::move(item));
    } else if (Named(child, "NUM_ITEMS")) {
      m_total = std::atoi(Attribute(child, "total", 31).c_str());
      m_inList = std::atoi(Attribute(child, "in_list", 31).c_str());
      // The totals may come behind some of the items, which then still carry the old number and
      // are corrected here. Later ones get it when they are made.
      for (COclItem* item : shown) item->total = m_total;
    } else if (Named(child, "CAT")) {
      // An answer can name subcategories of the one asked for; they are added below it in the
      // tree, once each. A query by type names no category of the tree.
      if (query.hasCategory && !query.categoryIsType)
        if (OclCategory* parent = FindCategoryById(tree, query.category)) AddCategory(&parent->children, child);
    }
  }
  // Copied last, so that the rows carry the corrected total.
  for (COclItem* item : shown) list->push_back(*item);
  return static_cast<int>(shown.size());
}

// Shows what the cache holds of a page and returns the number of rows. When it returns 0, the list
// and the images are unchanged.
int COnlineContentLibToJxtlc::FillFromCache(std::vector<COclItem>* list, int start, int offset,
                                            const OclQuery& query) {
  if (!list || start < 0 || offset < 1) return 0;
  std::map<int, COclItem*> table;
  for (auto& item : m_cache)
    if (item->MatchesQuery(query)) table[item->index] = item.get();
  int end = 1;
  while (table.count(end)) ++end;
  // Only the unbroken run from index 1 counts, and `end` is the first index missing. With 1 to 20
  // cached, start 11 and offset 20 give 10 rows; if item 5 is missing, start 11 gives none.
  if (start >= end) return 0;
  list->clear();
  ResetImages();
  const int last = std::min(end, start + offset);
  for (int index = start; index < last; ++index) {
    COclItem row = *table[index];
    // The images were just reset, so the index saved with the item no longer fits and the
    // thumbnail is made again from the icon file.
    if (row.HasTempIconFile()) {
      std::vector<BYTE> bytes = row.ReadTempIconFile();
      OclThumbnail thumbnail;
      if (!bytes.empty() && JpgBufferToCBitmap(bytes.data(), bytes.size(), &thumbnail))
        row.iconIndex = AddImage(std::move(thumbnail));
    }
    m_total = row.total;
    list->push_back(std::move(row));
  }
  return last - start;
}

void COnlineContentLibToJxtlc::TrimCache() {
  long long memory = 0, disk = 0;
  for (auto& item : m_cache) {
    memory += item->GetMemorySize();
    disk += item->GetDiskSize();
  }
  OCL_LOG("Ocl-Cache: %i kBytes in mem & %i kBytes on HD\n", static_cast<int>(memory / 1000),
          static_cast<int>(disk / 1000));
  // Above either limit the older half goes, the files of each item before the item itself: of 41
  // items 21 are dropped and 20 stay. The limits are not enforced again until the next page is
  // parsed.
  if (memory <= 500000 && disk <= 1000000) return;
  const size_t keep = m_cache.size() / 2;
  while (m_cache.size() > keep) {
    m_cache.front()->DeleteTempFiles();
    m_cache.pop_front();
  }
}

// Finds the cached original of a shown row, as the row is only a copy, and returns the local path
// of its preview or an empty text. The original remembers the path, so a second call needs no
// download.
std::string COnlineContentLibToJxtlc::DownloadPreview(const COclItem& shown) {
  for (auto& item : m_cache) {
    if (item->index != shown.index || item->name != shown.name || !item->MatchesQuery(shown.query)) continue;
    if (!item->DownloadPreview()) return {};
    return item->previewAddress;
  }
  return {};
}

// Returns the number of rows now shown, or -1 on failure. With a ready window the page itself
// comes later, so 0 then means only that the cache had nothing to show meanwhile.
int COnlineContentLibToJxtlc::RequestContent(std::vector<COclItem>* list, const OclQuery& query, int start,
                                             int offset, std::vector<OclCategory>* tree, bool useCache) {
  if (!list || offset <= 0 || start < 0) return -1;
  // A new request replaces one still on its way.
  AbortLoad();
  m_pending = false;
  if (useCache) {
    std::vector<COclItem> cached;
    int shown = FillFromCache(&cached, start, offset, query);
    // Only a full page spares the request. A short last page is therefore asked for again each
    // time.
    if (shown == offset) {
      *list = std::move(cached);
      return shown;
    }
  }
  if (query.searchMethod != 0 && (query.searchMethod < 1 || query.searchMethod > 4)) return -1;
  if (query.searchMethod == 0 && !query.hasCategory) return -1;
  std::string address = IsOfflineCatalogue() ? OfflinePageFile(query.category, start, offset)
                                             : ContentPageAddress(query, start, offset);
  if (address.empty()) return -1;
  const bool async = m_readyWindow != nullptr;
  // What OnReadyStateChanged needs is stored before the load starts, because the answer's message
  // can be posted before LoadXml returns.
  if (async) {
    m_pending = true;
    m_pendingQuery = query;
    m_pendingStart = start;
    m_pendingOffset = offset;
  }
  if (!LoadXml(address, async)) {
    m_pending = false;
    char text[1400];
    std::snprintf(text, sizeof(text), "Could not load XML: %s", address.substr(0, 1300).c_str());
    ::MessageBox(nullptr, text, "Error", MB_OK | MB_ICONERROR);
    return -1;
  }
  if (async) {
    // What the cache holds of the page shows until the answer is there.
    std::vector<COclItem> cached;
    const int shown = useCache ? FillFromCache(&cached, start, offset, query) : 0;
    if (shown > 0) *list = std::move(cached);
    return shown;
  }
  return InternalContentFill(list, query, start, tree);
}

// The items' own files.

COclItem::COclItem() = default;

int COclItem::GetMemorySize() const {
  size_t size = 716 + name.size() + previewAddress.size() + previewText.size() + price.size();
  for (int i = 0; i < 3; ++i) size += downloadAddresses[i].size() + downloadTexts[i].size();
  return static_cast<int>(size);
}

// The icon size is remembered from writing, with -1 for no file, while a preview is measured on
// disk. A preview that is still a web address takes no space.
int COclItem::GetDiskSize() const {
  int size = tempIconSize > 0 ? tempIconSize : 0;
  if (IsLocalPath(previewAddress)) {
    std::error_code error;
    auto bytes = fs::file_size(previewAddress, error);
    if (!error) size += static_cast<int>(std::min<uintmax_t>(bytes, 0x7FFFFFFF));
  }
  return size;
}

// Writes the icon to a new temporary file and empties the caller's buffer in either case. The
// former files are deleted first, as their names would be lost. If writing fails, the item simply
// has no icon file.
void COclItem::StoreIcon(std::vector<BYTE>* data) {
  if (!data || data->empty()) return;
  DeleteTempFiles();
  std::string path = NewOclTempFileName();
  int written = -1;
  if (!path.empty()) {
    // The name was found free but not reserved. O_EXCL makes the open fail if something has taken
    // it since, and the mode keeps the file private to the user.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ssize_t n = write(fd, data->data(), data->size());
      // A short write or a failed close counts as failure, and the partial file is deleted so that
      // it is never read as an icon.
      if (close(fd) == 0 && n == static_cast<ssize_t>(data->size())) written = static_cast<int>(n);
      if (written < 0) unlink(path.c_str());
    }
  }
  if (written >= 0) {
    tempIconFile = fs::path(path).filename().string();
    tempIconSize = written;
  } else {
    tempIconFile.clear();
    tempIconSize = -1;
  }
  data->clear();
  data->shrink_to_fit();
}

std::vector<BYTE> COclItem::ReadTempIconFile() const {
  std::vector<BYTE> bytes;
  if (tempIconFile.empty()) return bytes;
  std::string folder;
  {
    std::lock_guard<std::mutex> hold(g_tempLock);
    folder = g_tempFolder;
  }
  if (folder.empty()) return bytes;
  std::ifstream file(folder + "/" + tempIconFile, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return bytes;
}

void COclItem::DeleteTempFiles() {
  std::string folder;
  {
    // The lock covers only the copy of the name and has to be free again before InTempFolder takes
    // it below.
    std::lock_guard<std::mutex> hold(g_tempLock);
    folder = g_tempFolder;
  }
  std::error_code error;
  if (!tempIconFile.empty() && !folder.empty()) fs::remove(folder + "/" + tempIconFile, error);
  tempIconFile.clear();
  // The preview address may also be a web address or a path elsewhere; only a file inside the
  // temporary folder is deleted.
  if (InTempFolder(previewAddress)) fs::remove(previewAddress, error);
  tempIconSize = -1;
}

// Replaces the web address of the preview by a local file and returns true at once if that has
// happened before. Only addresses ending in ".jpg" are fetched.
bool COclItem::DownloadPreview() {
  if (IsLocalPath(previewAddress)) return true;
  size_t slash = previewAddress.rfind('/');
  if (slash == std::string::npos || !EndsWithNoCase(previewAddress.substr(slash + 1), ".jpg")) return false;
  std::string target = NewOclTempFileName();
  if (target.empty()) return false;
  CKorvaHttpTransfer download;
  download.m_bInteractive = FALSE;
  download.m_bKeepErrorAnswer = FALSE;
  // The size is not known beforehand.
  if (!download.Download(previewAddress.c_str(), 0, target.c_str(), 0)) {
    std::error_code error;
    fs::remove(target, error);
    return false;
  }
  // Changed only after a successful download, so a failed attempt can be repeated with the web
  // address.
  previewAddress = target;
  return true;
}

std::string OclTempFolder() {
  std::lock_guard<std::mutex> hold(g_tempLock);
  return EnsureTempFolderLocked();
}

std::string NewOclTempFileName() {
  std::lock_guard<std::mutex> hold(g_tempLock);
  std::string folder = EnsureTempFolderLocked();
  if (folder.empty()) return {};
  // Names count up in hex, so the 26th is "OclTemp1a.jpg". Any existing entry, even a dangling
  // link, makes lstat succeed and the loop move on. The counter grows under the lock, so two
  // threads do not get the same name.
  for (;;) {
    char name[32];
    std::snprintf(name, sizeof(name), "/OclTemp%x.jpg", g_tempCounter++);
    struct stat st {};
    if (lstat((folder + name).c_str(), &st) != 0) return folder + name;
  }
}

void DeleteOclTempFiles() {
  std::lock_guard<std::mutex> hold(g_tempLock);
  if (g_tempFolder.empty()) return;
  DeleteTempFilesIn(g_tempFolder);
  // The next request for a name sets the folder up again, with the counter back at 1.
  g_tempFolder.clear();
}
