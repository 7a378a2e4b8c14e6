/*
 * Runs a client session with a catalogue server: requests are small XML documents posted to a
 * script address, and the result attribute of the answer decides whether they worked.
 * OpenQDLSession has to come first, since it obtains the session id that later requests append to
 * the address and the page addresses that the cart, account and resume calls fetch.
 * FetchQDLDownloads turns such a page into a list, checks the disk space, then downloads and
 * confirms the files in order. Failures travel as thrown CWinApiErrException pointers to the
 * method that started the request, which reports them through the dialog side.
 */
#include "online/contentlib/CatalogueSession.h"

#include "core/files/CopyNames.h"
#include "core/files/Drives.h"
#include "core/files/InfoZip.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "formats/import/Recognisers.h"
#include "online/http/HttpSession.h"
#include "online/http/KorvaHttpTransfer.h"
#include "online/http/Redirect.h"
#include "online/packages/TaskIniParser.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <sys/random.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

constexpr const char* kSource = "TWDB";

// The application's profile, or one of the current home folder's.
class ProfileRef {
 public:
  // profile_ may point at this object's own local_, so a ProfileRef must not be copied; the code
  // uses it as a temporary within one statement. local_ is declared before profile_ and is
  // therefore built by the time its address is used.
  ProfileRef() : profile_(GetProgramProfile() ? GetProgramProfile() : &local_) {}
  CProgramProfile* operator->() { return profile_; }

 private:
  CProgramProfile local_;
  CProgramProfile* profile_;
};

std::string Lower(std::string text) {
  // tolower is defined only for unsigned char values and EOF, so a byte above 127 must not reach
  // it as a negative char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  std::string s = Lower(text);
  std::string x = Lower(suffix);
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A file name from the catalogue as a plain name: no folders, no "..", no
// control characters and none that paths do not allow.
std::string PlainFileName(const std::string& name) {
  // Example: "..\a/..song?.mp3" is cut after the last slash to "..song?.mp3", loses the "?" and
  // then the leading dots, which leaves "song.mp3". A name of dots alone comes out empty, and
  // DownloadCatalogueFile then tries the id instead.
  std::string base = name;
  size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base = base.substr(slash + 1);
  std::string out;
  for (char c : base) {
    unsigned char u = static_cast<unsigned char>(c);
    // The test for control characters has to come first: strchr also finds the terminating zero,
    // so it would match a NUL byte for the wrong reason.
    if (u < 0x20 || u == 0x7F || std::strchr("<>:\"|?*", c)) continue;
    out += c;
  }
  while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(out.begin());
  return out;
}

// Leading decimal digits only; none count 0.
int64_t LeadingNumber(const std::string& text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Stops before the multiplication could overflow and returns the largest value instead. Such a
    // size is later refused by the upper limit in RunCatalogueDownload.
    if (value > (INT64_MAX - 9) / 10) return INT64_MAX;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Returns the nodes an XPath expression finds, or an empty list when the context, the evaluation
// or the result type fails. The nodes still belong to the document and must not be used after it
// is freed; only the XPath objects are released here.
std::vector<xmlNode*> SelectNodes(xmlDoc* document, const char* expression) {
  std::vector<xmlNode*> nodes;
  xmlXPathContext* context = xmlXPathNewContext(document);
  if (!context) return nodes;
  // With the document itself as context node, relative expressions such as "qdl/response/download"
  // start at the root element.
  context->node = reinterpret_cast<xmlNode*>(document);
  xmlXPathObject* result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression), context);
  if (result && result->type == XPATH_NODESET && result->nodesetval) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) nodes.push_back(result->nodesetval->nodeTab[i]);
  }
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(context);
  return nodes;
}

CatalogueDownload ReadDownload(const xmlNode* node) {
  CatalogueDownload d;
  d.id = XmlGetNodeText(node, "@id", "");
  d.fname = XmlGetNodeText(node, "@fname", "");
  d.url = XmlGetNodeText(node, "@url", "");
  d.type = XmlGetNodeText(node, "@type", "");
  d.crypt = XmlGetNodeText(node, "@crypt", "0");
  d.size = XmlGetNodeText(node, "@size", "0");
  return d;
}

std::string FormatWith(const std::string& format, const std::string& a, const std::string& b) {
  // The formats hold "%s" conversions only; anything else is shown as it is.
  std::string out;
  // Arguments are put in from left to right and their own text is not scanned again, so a "%s"
  // inside a value stays as it is. A third "%s" in the format is copied unchanged, where printf
  // would read a missing argument.
  const std::string* args[2] = {&a, &b};
  int next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 2) {
      out += *args[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

// ---- the dialog side's defaults ------------------------------------------

void CatalogueDialogSide::ShowMessage(const char* text) { ShowMessageTyped(text, 0); }
void CatalogueDialogSide::ShowMessageId(long id) { ShowMessageById(id, 0); }

bool CatalogueDialogSide::DownloadToMemory(const std::string& address, std::string* document, bool* aborted) {
  // Without the album connector's browser the page is fetched as it is.
  *aborted = false;
  HttpAnswer answer;
  // Only the statuses 200 to 203 count as a page. *aborted stays false on failure, so
  // FetchQDLDownloads reports it and does not stop silently.
  if (!HttpPost(address, std::string(), nullptr, "KorvaHttpClient", &answer) || answer.status < 200 ||
      answer.status > 203) {
    return false;
  }
  *document = answer.body;
  return true;
}

bool CatalogueDialogSide::DownloadCatalogueFileTo(const std::string& url, std::string* path, int64_t size,
                                                  bool protect, int* failureKind) {
  *failureKind = 0;
  // Nobody can skip a file here, so *failureKind stays 0 and FetchQDLDownloads ends the list at
  // the first failed file.
  CQuorinDownload download;
  return RunCatalogueDownload(&download, url, path, size, protect);
}

bool RunCatalogueDownload(CQuorinDownload* target, const std::string& url, std::string* path, int64_t size,
                          bool protect) {
  // The size is handed on as a 32-bit DWORD below, so anything above 4294967295 would be cut to a
  // wrong length; zero and negative sizes are refused too.
  if (size <= 0 || size > 0xFFFFFFFFLL) return false;
  CQuorinDownload& download = *target;
  download.m_bInteractive = FALSE;
  // A server's error page is not the bought file: it never lands in a folder.
  download.m_bKeepErrorAnswer = FALSE;
  // Protection applies to pictures only: "a/pic.jpg" becomes "a/pic.jxb" and the download is told
  // to protect it. Other extensions keep their name and the flag is not set for them. The caller's
  // path is changed even if the download then fails.
  if (protect && EndsWithNoCase(*path, ".jpg")) {
    *path = path->substr(0, path->size() - 4) + ".jxb";
    download.m_bProtect = TRUE;
  }
  std::error_code error;
  // The folder of a kind may not exist before its first download. The overload with an error code
  // keeps a failure from throwing a filesystem exception past the callers, which catch only
  // CWinApiErrException.
  std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), error);
  if (!download.Download(url.c_str(), static_cast<DWORD>(size), path->c_str(), 0)) return false;
  // The target may have been renamed on the way.
  if (download.GetTargetName() && *download.GetTargetName()) *path = download.GetTargetName();
  return true;
}

bool CatalogueDialogSide::RunContentPackageTaskIni(const std::string& path, bool* close) {
  return RunContentPackage(path, /*dropFiles=*/false, close);
}

bool CatalogueDialogSide::UnpackArchive(const std::string& path, const std::string& folder) {
  CInfoZip zip;
  if (!zip.LoadUnzipDll()) {
    ShowMessage("Failed to initialize unzipmodule ....");
    return false;
  }
  return zip.ExtractAll(path.c_str(), folder.c_str()) != FALSE;
}

bool CatalogueDialogSide::GetWorkArea(long* width, long* height) {
  *width = 1920;
  *height = 1080;
  return true;
}

std::string CatalogueDialogSide::ProductPath() { return "jxstudio"; }

std::string CatalogueDialogSide::ProductVersion() {
  VS_FIXEDFILEINFO info{};
  if (!GetProgramFixedFileInfo(&info)) return "0.0.0.0";
  char text[64];
  std::snprintf(text, sizeof(text), "%ld.%ld.%ld.%ld", static_cast<long>(info.dwFileVersionMS >> 16),
                static_cast<long>(info.dwFileVersionMS & 0xFFFF), static_cast<long>(info.dwFileVersionLS >> 16),
                static_cast<long>(info.dwFileVersionLS & 0xFFFF));
  return text;
}

// ---- the client id and the download kinds ---------------------------------

std::string MakeQDLClientId() {
  unsigned char bytes[16];
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked for, so the loop continues behind those already
  // received. An error gives an empty id, which OpenQDLSession turns into a failure.
  while (got < sizeof(bytes)) {
    ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
    if (n <= 0) return {};
    got += static_cast<size_t>(n);
  }
  // Reads four bytes with the lowest first, whatever the machine's byte order: 01 02 03 04 becomes
  // 0x04030201. Each byte is widened before the shift, so a high top byte cannot turn into a
  // negative int.
  auto le32 = [&](int at) {
    return static_cast<unsigned long>(bytes[at]) | static_cast<unsigned long>(bytes[at + 1]) << 8 |
           static_cast<unsigned long>(bytes[at + 2]) << 16 | static_cast<unsigned long>(bytes[at + 3]) << 24;
  };
  unsigned long data1 = le32(0);
  unsigned long data2 = static_cast<unsigned long>(bytes[4] | bytes[5] << 8);
  unsigned long data3 = static_cast<unsigned long>(bytes[6] | bytes[7] << 8);
  char text[40];
  // The text is 35 characters long, which with its terminator fits the 40 bytes.
  std::snprintf(text, sizeof(text), "%08lx-%04lx-%04lx-%08lx%08lx", data1, data2, data3, le32(8), le32(12));
  return text;
}

void GetCatalogueDownloadKind(const std::string& type, std::string* folder, std::string* extension) {
  struct Kind {
    const char* type;
    int folderString;
    const char* extension;
  };
  static const Kind kinds[] = {
      {"template", 6355, ".MTP"}, {"olmira", 7126, ".MIS"}, {"audio", 6357, ".OGG"},
      {"soundpool", 6357, ".ZIP"}, {"video", 6356, ".WMV"}, {"bitmap", 6356, ".JPG"},
  };
  // Types are compared without regard to case: "Template" gives the folder named by string 6355
  // below the download folder and ".mtp". An unknown type is no error; it goes to the last content
  // library folder as ".bin".
  std::string lower = Lower(type);
  for (const Kind& kind : kinds) {
    if (lower == kind.type) {
      const char* downloads = GetDownloadFolder();
      *folder = WithSlash(std::string(downloads ? downloads : "")) + GetResString(kind.folderString) + "/";
      *extension = Lower(kind.extension);
      return;
    }
  }
  const char* ocl = GetOclLastDownloadFolder();
  *folder = WithSlash(ocl ? ocl : "");
  *extension = ".bin";
}

// ---- the session ----------------------------------------------------------

CTWDBCatalogue::CTWDBCatalogue(CatalogueDialogSide* dialog, uint64_t nowTicks)
    : m_dialog(dialog), m_lastPing(nowTicks + 1) {}

std::string CTWDBCatalogue::ScriptAddress() const {
  std::string address;
  GetRedirectedSetting(&address, "web", "QDLScriptAddress", "", kRedirectBothFiles);
  return address;
}

std::string CTWDBCatalogue::BuildQDLRequestAddress(const std::string& scriptAddress) const {
  return scriptAddress + ";" + m_sessionId;
}

// Wraps the type in a "qdl" document, lets `fill` add the request's own elements, posts it and
// passes the answer to ProcessQDLAnswer. It returns false when the server's error text was already
// shown, so callers need no message of their own; the other failures arrive as exceptions.
bool CTWDBCatalogue::SendRequest(const char* type, const std::function<void(xmlNode* request)>& fill,
                                 XmlDocument* answer) {
  m_sendFailed = false;
  XmlDocument document;
  xmlNode* root = nullptr;
  XmlCreateDocument(&document, "qdl", &root, "UTF-8");
  xmlNode* request = XmlGetChildElement(root, "request", true);
  XmlSetAttribute(request, "type", type);
  if (fill) fill(request);
  std::string address = ScriptAddress();
  // There is no session id yet while the session is being opened; the other types carry it behind
  // a semicolon.
  if (std::strcmp(type, "opensession") != 0) address = BuildQDLRequestAddress(address);
  HttpAnswer http;
  if (!HttpPost(address, XmlSerializeDocument(document.get()), "text/xml", "KorvaHttpClient", &http)) {
    // Has to be set before the throw, as the catch block reads it to tell a transport failure from
    // a bad answer.
    m_sendFailed = true;
    ThrowWinApiError(static_cast<DWORD>(E_FAIL), "", kSource, __LINE__);
  }
  XmlGetResponseDocument(http, answer);
  return ProcessQDLAnswer(answer->get(), true);
}

void CTWDBCatalogue::ReportFailure(Kind kind, DWORD code, const char* message, const char* source, long line) {
  if (kind == Kind::Communication) {
    m_dialog->ShowMessage(GetResString(5411));
    return;
  }
  static std::string details;
  if (details.empty()) {
    char text[512];
    std::snprintf(text, sizeof(text), "\t0x%08lx, %s, %ld\r\n", static_cast<unsigned long>(code), source, line);
    details = text;
  }
  std::string text = message ? message : "";
  char buffer[4096];
  // The resource text serves as the printf format, so each translation of string 4585 must fit
  // these five text arguments in this order.
  std::snprintf(buffer, sizeof(buffer), GetResString(4585), "", "", text.c_str(), text.empty() ? "" : "\r\n",
                details.c_str());
  m_dialog->ShowMessage(buffer);
}

// Ends the try block of a session method. The exception is thrown as a pointer and deleted here
// after its report. Control then goes on behind the block, so a method can still clean up or
// return false. The argument is the kind used when sending failed; other failures are reported as
// Other.
#define JX_QDL_CATCH(kindWhenSending)                                                                   \
  catch (CWinApiErrException * error) {                                                                 \
    ReportFailure(m_sendFailed ? (kindWhenSending) : Kind::Other, error->GetCode(), error->GetMessage(), \
                  error->GetSource(), error->GetLine());                                                \
    delete error;                                                                                       \
  }

// A result of 0, or none at all, means failure. If the server sent an error text and showError is
// set, the text is shown and false returned; otherwise it throws. On success the answer may also
// carry a new cart state and a refresh order, which are passed to the dialog at once.
bool CTWDBCatalogue::ProcessQDLAnswer(const xmlDoc* answer, bool showError) {
  long result = std::strtol(XmlSelectTextOr(answer, "qdl/response/@result", "0").c_str(), nullptr, 10);
  std::string error = XmlSelectTextOr(answer, "qdl/response/@error", "");
  if (result == 0) {
    if (!error.empty() && showError) {
      m_dialog->ShowMessage(error.c_str());
      return false;
    }
    ThrowWinApiError(static_cast<DWORD>(E_FAIL), "", kSource, __LINE__);
  }
  std::string files = XmlSelectTextOr(answer, "qdl/response/shopping_cart/@files", "");
  std::string price = XmlSelectTextOr(answer, "qdl/response/shopping_cart/@price", "");
  if ((!files.empty() || !price.empty()) && m_dialog->HasCartControl()) {
    if (m_cartFormat.empty()) m_cartFormat = "Shopping cart: %s Media files - Value %s";
    m_dialog->SetCartText(FormatWith(m_cartFormat, files, price));
  }
  std::string tree = XmlSelectTextOr(answer, "qdl/response/refresh/@tree", "");
  if (!tree.empty()) {
    // "1" rebuilds the whole category tree and "0" reloads only the selected category; without the
    // attribute nothing is refreshed.
    if (std::strtol(tree.c_str(), nullptr, 10) != 0) {
      m_dialog->RebuildCategoryTree(std::string());
    } else {
      m_dialog->ReloadSelectedCategory();
    }
  }
  return true;
}

// Opens the session and keeps the id and addresses from the answer. The client id is made once and
// stored in the profile, so later sessions send the same one. Returns false after any failure,
// which has been shown to the user by then.
bool CTWDBCatalogue::OpenQDLSession() {
  CountModuleUse("UseQDL");
  try {
    // The text is copied into a string in this same statement, because the temporary ProfileRef
    // ends with it.
    std::string clientId = static_cast<const char*>(ProfileRef()->ReadIniString("qdl", "guid", ""));
    if (clientId.empty()) {
      clientId = MakeQDLClientId();
      if (clientId.empty()) ThrowWinApiError(static_cast<DWORD>(E_FAIL), "Can't generate GUID using CoCreateGuid()", kSource, __LINE__);
      ProfileRef()->WriteIniString("qdl", "guid", clientId.c_str(), nullptr);
    }
    XmlDocument answer;
    bool ok = SendRequest(
        "opensession",
        [&](xmlNode* request) {
          xmlNode* info = XmlGetChildElement(request, "clientinfo", true);
          XmlSetAttribute(XmlGetChildElement(info, "clientid", true), "value", clientId.c_str());
          xmlNode* version = XmlGetChildElement(info, "version", true);
          XmlSetAttribute(version, "prodid", m_dialog->ProductPath().c_str());
          XmlSetAttribute(version, "value", m_dialog->ProductVersion().c_str());
          std::vector<uint32_t> languages = m_dialog->QueryLanguages();
          // Only the first 16 languages are sent. Their order is their priority, counted from 1,
          // and each id is written as eight hex digits: 0x0409 first in the list becomes prio "1",
          // value "00000409".
          if (languages.size() > 16) languages.resize(16);
          if (!languages.empty()) {
            xmlNode* list = XmlGetChildElement(request, "langinfo", true);
            for (size_t i = 0; i < languages.size(); ++i) {
              xmlNode* lcid = XmlGetChildElement(list, "lcid", true);
              char text[32];
              std::snprintf(text, sizeof(text), "%ld", static_cast<long>(i + 1));
              XmlSetAttribute(lcid, "prio", text);
              std::snprintf(text, sizeof(text), "%08lx", static_cast<unsigned long>(languages[i]));
              XmlSetAttribute(lcid, "value", text);
            }
          }
          long width = 0;
          long height = 0;
          if (m_dialog->GetWorkArea(&width, &height)) {
            xmlNode* screen = XmlGetChildElement(request, "screenres", true);
            XmlSetAttribute(screen, "x", std::to_string(width).c_str());
            XmlSetAttribute(screen, "y", std::to_string(height).c_str());
          }
        },
        &answer);
    if (!ok) return false;
    const xmlDoc* a = answer.get();
    // The id is stored before the addresses are checked, so EndQDLSession can still close a
    // session whose answer turns out to be incomplete.
    m_sessionId = XmlSelectTextOr(a, "qdl/response/session", "");
    m_contentLibraryAddress = XmlSelectTextOr(a, "qdl/response/url[@type='ocl']", "");
    m_paymentAddress = XmlSelectTextOr(a, "qdl/response/url[@type='payment']", "");
    // A missing continue address falls back to the payment address, so it fails the check below
    // only when both are missing.
    m_continueAddress = XmlSelectTextOr(a, "qdl/response/url[@type='continue']", m_paymentAddress.c_str());
    m_accountAddress = XmlSelectTextOr(a, "qdl/response/url[@type='account']", "");
    std::string x = XmlSelectTextOr(a, "qdl/response/iesize/@x", "");
    std::string y = XmlSelectTextOr(a, "qdl/response/iesize/@y", "");
    if (!x.empty() && !y.empty()) {
      m_browserWidth = std::atoi(x.c_str());
      m_browserHeight = std::atoi(y.c_str());
    }
    for (const std::string* address : {&m_contentLibraryAddress, &m_paymentAddress, &m_continueAddress,
                                       &m_accountAddress}) {
      if (address->empty()) ThrowWinApiError(static_cast<DWORD>(E_FAIL), "", kSource, __LINE__);
    }
    return true;
  }
  JX_QDL_CATCH(Kind::Communication)
  return false;
}

// Without an id there is nothing to end, so a second call does nothing. The id is dropped even if
// the server could not be told.
void CTWDBCatalogue::EndQDLSession() {
  if (m_sessionId.empty()) return;
  try {
    XmlDocument answer;
    SendRequest("endsession", nullptr, &answer);
  }
  JX_QDL_CATCH(Kind::Communication)
  m_sessionId.clear();
}

// A failed ping, thrown or refused by the server, ends the dialog with 2.
void CTWDBCatalogue::PingQDLSession() {
  if (m_sessionId.empty()) return;
  bool ok = false;
  try {
    XmlDocument answer;
    ok = SendRequest("ping", nullptr, &answer);
  }
  JX_QDL_CATCH(Kind::Communication)
  if (!ok) m_dialog->EndDialog(2);
}

// m_lastPing is 0 while a ping is running, so a tick that arrives during it, for instance while a
// message box is open, does not start another. Times are stored as ticks plus one to keep 0 free
// for this. Example: a start at tick 1000 stores 1001; at tick 121000 exactly 120000 have passed
// and nothing is sent, but the next tick pings.
void CTWDBCatalogue::OnTimerTick(uint64_t now) {
  if (m_lastPing == 0 || now - m_lastPing <= kPingInterval) return;
  m_lastPing = 0;
  PingQDLSession();
  m_lastPing = now;
}

// A failure is caught here, so the list in FetchQDLDownloads goes on with its next file.
void CTWDBCatalogue::ConfirmQDLFile(const char* fileId) {
  try {
    XmlDocument answer;
    SendRequest(
        "confirm",
        [&](xmlNode* request) { XmlSetAttribute(XmlGetChildElement(request, "file", true), "id", fileId); },
        &answer);
  }
  JX_QDL_CATCH(Kind::Communication)
}

void CTWDBCatalogue::RequestQDLSuggestion(const char* category, const char* description, char* categoryIdOut) {
  if (!category || !description || !categoryIdOut) return;
  try {
    XmlDocument answer;
    bool ok = SendRequest(
        "suggestion",
        [&](xmlNode* request) {
          xmlNode* cat = XmlGetChildElement(request, "CAT", true);
          XmlSetAttribute(cat, "type", category);
          XmlSetAttribute(cat, "description", description);
        },
        &answer);
    std::string id = ok ? XmlSelectTextOr(answer.get(), "qdl/response/CAT/@id", "") : std::string();
    // The caller's buffer is written only when the answer holds an id; otherwise it keeps its
    // former content, so the caller should set it beforehand.
    if (!id.empty()) std::snprintf(categoryIdOut, 64, "%s", id.c_str());
  }
  JX_QDL_CATCH(Kind::Communication)
}

void CTWDBCatalogue::OnAddToShoppingCart(const std::vector<std::string>& checkedIds) {
  if (checkedIds.empty()) return;
  try {
    XmlDocument answer;
    SendRequest(
        "addfile",
        [&](xmlNode* request) {
          for (const std::string& id : checkedIds) {
            XmlSetAttribute(XmlGetChildElement(request, "addfile", true), "id", id.c_str());
          }
        },
        &answer);
    // Reached once the server has answered, even with an error text; only an exception skips the
    // step.
    m_dialog->SetStepDisplay(2);
  }
  JX_QDL_CATCH(Kind::Other)
}

void CTWDBCatalogue::OnOpenShoppingCart() {
  m_dialog->SetStepDisplay(3);
  FetchQDLDownloads(m_paymentAddress);
}

void CTWDBCatalogue::OnMyAccount() { FetchQDLDownloads(m_accountAddress); }

void CTWDBCatalogue::CheckPendingDownloads() {
  // The flag is 1 when an earlier list was not finished, so its files are offered again through
  // the continue address.
  if (ProfileRef()->ReadIniInt("qdl", "pendingdownload", 0) != 0) FetchQDLDownloads(m_continueAddress);
}

bool CTWDBCatalogue::HasSpaceForDownloads(const std::vector<CatalogueDownload>& downloads) {
  if (downloads.empty()) return true;
  int64_t sum = 0;
  for (const CatalogueDownload& d : downloads) {
    int64_t size = LeadingNumber(d.size);
    // The sum stops at the largest value instead of overflowing, and a single unreadably large
    // size is then enough to fail the space check.
    sum = size > INT64_MAX - sum ? INT64_MAX : sum + size;
  }
  const char* ocl = GetOclLastDownloadFolder();
  LONGLONG free = GetFreeDiskSpaceOfPath(ocl && *ocl ? ocl : "/");
  // Example: sizes "1000" and "2000" need 3000 free bytes. A list whose sizes add up to 0 is
  // refused, as is an unknown or empty free space.
  return free > 0 && sum != 0 && free >= sum;
}

void CTWDBCatalogue::FetchQDLDownloads(const std::string& address) {
  try {
    std::string page;
    bool aborted = false;
    if (!m_dialog->DownloadToMemory(address, &page, &aborted)) {
      if (aborted) return;
      ThrowWinApiError(static_cast<DWORD>(E_FAIL), "", kSource, __LINE__);
    }
    // Set before the first file is tried, so that a return, an exception or a crash further down
    // leaves the list marked as pending. Only a complete run clears it.
    ProfileRef()->WriteIniInt("qdl", "pendingdownload", 1, nullptr);
    XmlDocument document;
    XmlLoadFromMemory(&document, page.data(), page.size());
    if (!ProcessQDLAnswer(document.get(), true)) return;
    std::vector<CatalogueDownload> downloads;
    for (xmlNode* node : SelectNodes(document.get(), "qdl/response/download")) downloads.push_back(ReadDownload(node));
    if (!HasSpaceForDownloads(downloads)) {
      m_dialog->ShowMessageId(5412);
      return;
    }
    bool complete = true;
    for (const CatalogueDownload& d : downloads) {
      // Reset for each file, since DownloadCatalogueFile can fail before the dialog side has set a
      // kind.
      m_failureKind = 0;
      if (DownloadCatalogueFile(d)) {
        ConfirmQDLFile(d.id.c_str());
        continue;
      }
      complete = false;
      // A skipped file (1) lets the rest go on; any other failure ends the list. Either way the
      // list is not complete, and its pending flag stays.
      if (m_failureKind != 1) break;
    }
    if (complete) ProfileRef()->WriteIniInt("qdl", "pendingdownload", 0, nullptr);
  }
  JX_QDL_CATCH(Kind::Other)
}

// Builds the path from the kind's folder, a cleaned name and the kind's extension, downloads to
// it, and then either installs the file as a package or hands it to the dialog. True means the
// file has arrived, and FetchQDLDownloads then confirms it.
bool CTWDBCatalogue::DownloadCatalogueFile(const CatalogueDownload& download) {
  std::string folder;
  std::string extension;
  GetCatalogueDownloadKind(download.type, &folder, &extension);
  m_lastDownloadFolder = folder;
  std::string name = PlainFileName(download.fname);
  if (name.empty()) name = PlainFileName(download.id);
  if (name.empty()) return false;
  std::string path = folder + name + extension;
  bool protect = LeadingNumber(download.crypt) != 0;
  if (!m_dialog->DownloadCatalogueFileTo(download.url, &path, LeadingNumber(download.size), protect,
                                         &m_failureKind)) {
    return false;
  }
  CountModuleUse("QDLDownloads");
  // The test uses the path after the download, which may have changed it. Archives are first tried
  // as content packages; those that install none are unpacked into the folder. The result of
  // unpacking does not affect the return value.
  if (EndsWithNoCase(path, ".mtp") || EndsWithNoCase(path, ".mis") || EndsWithNoCase(path, ".zip")) {
    bool close = false;
    if (!m_dialog->RunContentPackageTaskIni(path, &close)) {
      m_dialog->UnpackArchive(path, folder);
    } else if (close) {
      m_dialog->EndDialog(2);
    }
    return true;
  }
  m_dialog->TakeDownloadedFiles(path, folder);
  return true;
}
