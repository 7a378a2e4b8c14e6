// The online catalogue's side of the media pool dialog: the session with the
// catalogue's server script (XML requests by HTTP POST, their answers read
// by XPath), the ping that keeps it alive, the shopping cart, the download
// lists of the payment, account and continue pages, and the download of
// every listed file into the folder of its kind.
#pragma once

#include "online/xml/XmlHelpers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HttpAnswer;
class CQuorinDownload;

// One file of a download list.
struct CatalogueDownload {
  std::string id, fname, url, type, crypt = "0", size = "0";
};

// What the session asks of the dialog around it; the defaults run without a
// window.
class CatalogueDialogSide {
 public:
  virtual ~CatalogueDialogSide() = default;
  // The program message box (OK button).
  virtual void ShowMessage(const char* text);
  virtual void ShowMessageId(long id);
  virtual void SetCartText(const std::string& text) { cartText = text; }
  virtual bool HasCartControl() { return true; }
  virtual void RebuildCategoryTree(const std::string& selectText) { lastTreeRebuild = selectText; ++treeRebuilds; }
  virtual void ReloadSelectedCategory() { ++categoryReloads; }
  virtual void SetStepDisplay(int step) { this->step = step; }
  virtual void EndDialog(int result) { endedWith = result; }
  // The album connector's browser: the page's document, or false (aborted:
  // `*aborted` set).
  virtual bool DownloadToMemory(const std::string& address, std::string* document, bool* aborted);
  // The file download with the catalogue's size; 1 in `*failureKind` when
  // the user skipped the file, 2 when all was cancelled. May change `path`.
  virtual bool DownloadCatalogueFileTo(const std::string& url, std::string* path, int64_t size, bool protect,
                                       int* failureKind);
  // A content package's task file; true when it installed a package.
  virtual bool RunContentPackageTaskIni(const std::string& path, bool* close);
  // Unpacks a downloaded archive whole into `folder` (inside only).
  virtual bool UnpackArchive(const std::string& path, const std::string& folder);
  virtual void TakeDownloadedFiles(const std::string& path, const std::string& folder) {
    takenFiles.push_back(path);
    shownFolder = folder;
  }
  // The language ids the connector reports, the work area, the product.
  virtual std::vector<uint32_t> QueryLanguages() { return {}; }
  virtual bool GetWorkArea(long* width, long* height);
  virtual std::string ProductPath();
  virtual std::string ProductVersion();

  std::string cartText;
  std::string lastTreeRebuild;
  int treeRebuilds = 0;
  int categoryReloads = 0;
  int step = 0;
  int endedWith = 0;
  std::vector<std::string> takenFiles;
  std::string shownFolder;
};

class CTWDBCatalogue {
 public:
  explicit CTWDBCatalogue(CatalogueDialogSide* dialog, uint64_t nowTicks);

  bool OpenQDLSession();
  void EndQDLSession();
  void PingQDLSession();
  void ConfirmQDLFile(const char* fileId);
  // `categoryIdOut` holds 64 bytes; a longer id is cut.
  void RequestQDLSuggestion(const char* category, const char* description, char* categoryIdOut);
  bool ProcessQDLAnswer(const xmlDoc* answer, bool showError);
  std::string BuildQDLRequestAddress(const std::string& scriptAddress) const;
  const std::string& GetContentLibraryAddress() const { return m_contentLibraryAddress; }
  void CheckPendingDownloads();
  void FetchQDLDownloads(const std::string& address);
  bool HasSpaceForDownloads(const std::vector<CatalogueDownload>& downloads);
  bool DownloadCatalogueFile(const CatalogueDownload& download);
  // The checked items' first download ids.
  void OnAddToShoppingCart(const std::vector<std::string>& checkedIds);
  void OnOpenShoppingCart();
  void OnMyAccount();
  // The dialog's timer: `now` is the tick count plus one.
  void OnTimerTick(uint64_t now);

  const std::string& SessionId() const { return m_sessionId; }
  const std::string& PaymentAddress() const { return m_paymentAddress; }
  const std::string& ContinueAddress() const { return m_continueAddress; }
  const std::string& AccountAddress() const { return m_accountAddress; }
  int BrowserWidth() const { return m_browserWidth; }
  int BrowserHeight() const { return m_browserHeight; }
  const std::string& LastDownloadFolder() const { return m_lastDownloadFolder; }

  static constexpr uint64_t kPingInterval = 120000;

 private:
  enum class Kind { Communication, Other };
  // Builds, sends and evaluates one request; the answer stays for reading.
  // Throws CWinApiErrException on failure.
  bool SendRequest(const char* type, const std::function<void(xmlNode* request)>& fill, XmlDocument* answer);
  void ReportFailure(Kind kind, DWORD code, const char* message, const char* source, long line);
  std::string ScriptAddress() const;

  CatalogueDialogSide* m_dialog;
  std::string m_sessionId;
  std::string m_contentLibraryAddress;
  std::string m_paymentAddress;
  std::string m_continueAddress;
  std::string m_accountAddress;
  uint64_t m_lastPing;
  int m_failureKind = 0;
  std::string m_cartFormat;
  std::string m_lastDownloadFolder;
  int m_browserWidth = 0;
  int m_browserHeight = 0;
  bool m_sendFailed = false;  // the failure happened while sending
};

// Downloads a listed file through `download` with the catalogue's size (a
// shorter or longer answer leaves nothing); a ".jpg" to protect becomes
// ".jxb". `path` gets the name the file was written under.
bool RunCatalogueDownload(CQuorinDownload* download, const std::string& url, std::string* path, int64_t size,
                          bool protect);
// "%08lx-%04lx-%04lx-%08lx%08lx" of 16 random bytes; empty when the system
// gives no random bytes.
std::string MakeQDLClientId();
// The folder and extension of a download type.
void GetCatalogueDownloadKind(const std::string& type, std::string* folder, std::string* extension);
