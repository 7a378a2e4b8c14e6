// The online content library's catalogue: the category list and the pages of
// content items of a category or a search, fetched from addresses built on
// the session's content library address and read from their XML.
#pragma once

#include "online/http/HttpSession.h"
#include "online/xml/XmlHelpers.h"

#include "platform/win/WinTypes.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The 19 content type names; index 0 is none.
extern const char* const kContentCategoryNames[19];

// A search or a browsed category.
struct OclQuery {
  std::string searchText;     // empty: browse the category
  int searchMethod = 0;       // 0 none, 1 AND, 2 OR, 3 NOT, 4 XOR
  std::string date;           // "%04i-%02i-%02i" or empty
  std::string category;       // a category id or a content type name
  bool categoryIsType = false;
  bool hasCategory = false;
  std::string price;
};

class COclItem {
 public:
  COclItem();
  std::string GetListText() const;
  std::string GetFileExtension() const;
  bool MatchesQuery(const OclQuery& query) const;
  void SetQuery(const OclQuery& other) { query = other; }
  // 716 and the lengths of the texts the item keeps.
  int GetMemorySize() const;
  // The icon file's size and a local preview's.
  int GetDiskSize() const;
  // Keeps the bytes as the item's icon file in the temporary folder and
  // empties the buffer, whether or not the file was made.
  void StoreIcon(std::vector<BYTE>* data);
  bool HasTempIconFile() const { return !tempIconFile.empty(); }
  std::vector<BYTE> ReadTempIconFile() const;
  int GetTempIconSize() const { return tempIconSize; }
  // Deletes the icon file and a preview that lies in the temporary folder.
  void DeleteTempFiles();
  // Fetches a ".jpg" preview into the temporary folder; the preview address
  // then is the local file. True when the preview is local.
  bool DownloadPreview();

  std::string name, description, previewAddress, previewText;
  std::string downloadAddresses[3], formatTexts[3], downloadTexts[3];
  std::string price;
  int fileSizes[3] = {0, 0, 0};
  std::string downloadIds[3];
  OclQuery query;
  int index = 0;
  int iconIndex = 26;
  int kind = 0;
  int total = 0;
  int formatNumber = 0;
  std::string kindText;
  std::string tempIconFile;  // file name only, in the temporary folder
  int tempIconSize = -1;
};

// The temporary folder of the catalogue's icons and previews ("JXOCL" in a
// folder of this user's own below the system temporary folder), made on
// first use; "OclTemp%x.jpg" names in it.
std::string OclTempFolder();
std::string NewOclTempFileName();
// Deletes the folder's "OclTemp*.jpg" files and then the folder.
void DeleteOclTempFiles();

// A thumbnail: 24-bit BGR rows, bottom row first, each padded to 4 bytes.
struct OclThumbnail {
  int width = 0;
  int height = 0;
  std::vector<BYTE> bits;
};

// One category of the tree: its name, its id and the ones below it.
struct OclCategory {
  std::string name;
  std::string id;
  std::vector<OclCategory> children;
};

// A blank as "+", every byte below "0" or above 127 as "%" and two lower-case
// hexadecimal digits.
std::string EncodeSearchText(const std::string& text);

// The offline catalogue: the setting "simocl" of section "quorin".
bool IsOfflineCatalogue();

// The image list index below which the default icons lie; thumbnails are
// added after them.
constexpr int kOclDefaultIconCount = 41;

class COnlineContentLibToJxtlc {
 public:
  // Reads the debug file "OclDebug.ini" of the program folder.
  COnlineContentLibToJxtlc();
  // Deletes the cached items' files and the temporary folder.
  ~COnlineContentLibToJxtlc();
  COnlineContentLibToJxtlc(const COnlineContentLibToJxtlc&) = delete;
  COnlineContentLibToJxtlc& operator=(const COnlineContentLibToJxtlc&) = delete;

  // With a window, pages load in the background: when an answer has
  // arrived, `readyMessage` is posted to the window, whose handler then
  // calls OnReadyStateChanged. Without one every load waits for its answer.
  bool Init(const std::string& baseAddress, const std::string& languageCode, HWND readyWindow = nullptr,
            UINT readyMessage = 0);
  // An address of the server, or in offline mode a file. An asynchronous
  // load only starts: its answer is taken up by OnReadyStateChanged.
  bool LoadXml(const std::string& address, bool async = false);
  // Fills `tree` (replacing what it held); true when it has categories.
  bool BuildCategoryTree(std::vector<OclCategory>* tree);
  // One page of items into `list`: from the cache when it holds the whole
  // page, else from the server. Sub-categories the page names go below the
  // query's category in `tree` (may be null). The number of items, -1 on
  // failure; 0 with `list` as it was for a page past the end. With a ready
  // window a page not wholly cached is asked for in the background: 0, and
  // its rows come with OnReadyStateChanged.
  int RequestContent(std::vector<COclItem>* list, const OclQuery& query, int start, int offset,
                     std::vector<OclCategory>* tree = nullptr, bool useCache = true);
  // The page asked for in the background, once its answer is there: the
  // number of items put into `list` (sub-categories into `tree`), or -1
  // while it is loading, when nothing is pending or the answer is no page.
  int OnReadyStateChanged(std::vector<COclItem>* list, std::vector<OclCategory>* tree);
  // True while a background load has not received its answer.
  bool IsLoading() const;
  // Breaks off a background load; true when one was running.
  bool AbortLoad();
  bool HasPendingRequest() const { return m_pending; }
  // The cached items of the query from `start` into `list`, up to the first
  // index missing; their number.
  int FillFromCache(std::vector<COclItem>* list, int start, int offset, const OclQuery& query);
  // Above 500000 bytes of texts or 1000000 bytes of files, the oldest half of
  // the cache is dropped with its files.
  void TrimCache();
  bool SetSortOrder(int order);
  void SetViewAll(bool on) { m_viewAll = on; }
  void SetThumbnailSize(int width, int height);
  void SetBackgroundColour(COLORREF colour) { m_background = colour; }

  // The thumbnail at an image list index; null for a default icon.
  const OclThumbnail* Image(int index) const;
  int ImageCount() const { return static_cast<int>(m_images.size()) + kOclDefaultIconCount; }
  // A JPEG into a thumbnail of the library's size, its aspect kept, centred
  // on the background colour.
  bool JpgBufferToCBitmap(const BYTE* data, size_t length, OclThumbnail* bitmap) const;
  // The preview of a shown item fetched through its cached item; the local
  // file, empty when there is none.
  std::string DownloadPreview(const COclItem& shown);
  size_t CachedCount() const { return m_cache.size(); }

  std::string CategoryListAddress() const;
  // Empty for a query that names no page.
  std::string ContentPageAddress(const OclQuery& query, int start, int offset) const;
  // The offline catalogue's files.
  static std::string OfflineCategoryListFile();
  static std::string OfflinePageFile(const std::string& category, int start, int offset);
  int Total() const { return m_total; }
  int InListCount() const { return m_inList; }
  int DebugLevel() const { return m_debugLevel; }

 private:
  // A new image list: the default icons' places only.
  void ResetImages();
  int AddImage(OclThumbnail&& image);
  int InternalContentFill(std::vector<COclItem>* list, const OclQuery& query, int start, std::vector<OclCategory>* tree);
  bool ParseItem(const xmlNode* node, COclItem* item);
  void Diagnose(const std::string& address, bool loaded, bool async);
  // Takes the finished background answer into the document.
  bool TakeLoadedAnswer();

  // A background load: the worker fills the answer, then sets `done`.
  struct BackgroundLoad {
    std::string address;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    bool answered = false;
    HttpAnswer answer;
    std::string fileText;  // the offline catalogue's file
    bool fromFile = false;
  };
  std::shared_ptr<BackgroundLoad> m_load;
  std::thread m_loader;
  HWND m_readyWindow = nullptr;
  UINT m_readyMessage = 0;
  bool m_pending = false;
  OclQuery m_pendingQuery;
  int m_pendingStart = 0;
  int m_pendingOffset = 0;

  XmlDocument m_document;
  std::string m_base;
  std::string m_language;
  int m_sort = 0;
  bool m_viewAll = false;
  int m_total = -1;
  int m_inList = -1;
  int m_thumbWidth = 48;
  int m_thumbHeight = 36;
  COLORREF m_background = 0xFFFFFF;
  std::vector<OclThumbnail> m_images;
  std::deque<std::unique_ptr<COclItem>> m_cache;  // oldest first
  int m_debugLevel = 0;
  int m_doMsgBox = 0;
  std::string m_dumpFile;
};
