#include "online/http/KorvaHttpTransfer.h"

#include "core/log/Logger.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "online/http/HttpSession.h"
#include "online/http/PictureProtection.h"
#include "platform/win/Files.h"
#include "platform/win/Handles.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> g_transferBusy{false};

void CopyText(char* buffer, const char* text) {
  std::snprintf(buffer, kHttpTextSize, "%s", text ? text : "");
}

std::string PartOf(CURLU* url, CURLUPart part, unsigned flags) {
  char* text = nullptr;
  std::string result;
  if (curl_url_get(url, part, &text, flags) == CURLUE_OK && text) result = text;
  curl_free(text);
  return result;
}

}  // namespace

bool IsHttpTransferRunning() { return g_transferBusy.load(); }

CKorvaHttpTransfer::CKorvaHttpTransfer() { Init(); }

CKorvaHttpTransfer::~CKorvaHttpTransfer() {
  if (m_hSession) curl_easy_cleanup(m_hSession);
  m_hSession = nullptr;
  if (m_hTarget != INVALID_HANDLE_VALUE) CloseHandle(m_hTarget);
  m_hTarget = INVALID_HANDLE_VALUE;
}

void CKorvaHttpTransfer::Init() {
  m_bKeepErrorAnswer = TRUE;
  m_bAutodial = FALSE;
  m_bReportServerErrors = FALSE;
  m_bRequireConnection = FALSE;
  m_bInteractive = TRUE;
  CopyText(m_szTarget, "KorvaHttpTransferFile.dat");
  CopyText(m_szUser, "KorvaHttpUser");
  CopyText(m_szPassword, "");
  m_iReturnCode = 0;
  m_dwBytesWritten = 0;
  m_dwExpectedLength = 0;
  m_dwBlockSize = kHttpBlockSize;
  m_bLengthGiven = false;
  ResetUrlParts();
}

void CKorvaHttpTransfer::SetTargetName(const char* name) { CopyText(m_szTarget, name); }

void CKorvaHttpTransfer::ResetUrlParts() {
  m_nScheme = -1;
  m_nPort = 0;
  m_szScheme[0] = m_szHost[0] = m_szPath[0] = m_szExtra[0] = 0;
}

BOOL CKorvaHttpTransfer::CrackUrl(const char* address) {
  ResetUrlParts();
  if (!address || !IsWebAddress(address)) return FALSE;
  CURLU* url = curl_url();
  if (!url) return FALSE;
  BOOL ok = curl_url_set(url, CURLUPART_URL, address, 0) == CURLUE_OK;
  if (ok) {
    std::string scheme = PartOf(url, CURLUPART_SCHEME, 0);
    std::string host = PartOf(url, CURLUPART_HOST, 0);
    std::string path = PartOf(url, CURLUPART_PATH, CURLU_URLDECODE);
    std::string query = PartOf(url, CURLUPART_QUERY, CURLU_URLDECODE);
    std::string port = PartOf(url, CURLUPART_PORT, 0);
    std::string user = PartOf(url, CURLUPART_USER, CURLU_URLDECODE);
    ok = !host.empty() && scheme.size() < kHttpTextSize && host.size() < kHttpTextSize &&
         path.size() < kHttpTextSize && query.size() + 1 < kHttpTextSize;
    if (ok) {
      CopyText(m_szScheme, scheme.c_str());
      m_nScheme = scheme == "https" ? 4 : 3;
      CopyText(m_szHost, host.c_str());
      CopyText(m_szPath, path.c_str());
      CopyText(m_szExtra, query.empty() ? "" : ("?" + query).c_str());
      m_nPort = port.empty() ? 0 : std::atoi(port.c_str());
      if (!user.empty()) CopyText(m_szUser, user.c_str());
      m_address = address;
    }
  }
  curl_url_cleanup(url);
  return ok;
}

BOOL CKorvaHttpTransfer::Download(const char* address, DWORD expectedLength, const char* targetName,
                                  DWORD /*reserved*/) {
  bool expected = false;
  if (!g_transferBusy.compare_exchange_strong(expected, true)) return FALSE;
  if (targetName) SetTargetName(targetName);
  if (expectedLength != 0) {
    m_dwExpectedLength = expectedLength;
    m_bLengthGiven = true;
  }
  BOOL result = FALSE;
  if (CrackUrl(address)) result = Transfer();
  g_transferBusy.store(false);
  return result;
}

void CKorvaHttpTransfer::ReportStatus(const char* text) {
  if (m_pCallback) m_pCallback->SetStatusText(text);
}

void CKorvaHttpTransfer::ReportError(const char* text) {
  if (m_pCallback) m_pCallback->ShowError(text);
}

BOOL CKorvaHttpTransfer::EnsureConnected() {
  // This machine itself is always reachable. Nothing dials here: with the
  // autodial option the state is only asked again.
  if (IsLoopbackHost(m_szHost)) return TRUE;
  return IsMachineOnline() ? TRUE : FALSE;
}

BOOL CKorvaHttpTransfer::OpenSession() {
  if (m_hSession) curl_easy_cleanup(m_hSession);
  m_hSession = CreateHttpHandle(m_address, "KorvaHttpClient");
  return m_hSession != nullptr;
}

BOOL CKorvaHttpTransfer::Connect(const char* host, int port) {
  // The connection itself is made with the request; here the handle learns
  // where to.
  if (!m_hSession || !host || !*host) return FALSE;
  if (port != 0) curl_easy_setopt(m_hSession, CURLOPT_PORT, static_cast<long>(port));
  return TRUE;
}

BOOL CKorvaHttpTransfer::OpenRequest(const char* /*objectName*/, DWORD /*flags*/) {
  if (!m_hSession) return FALSE;
  curl_easy_setopt(m_hSession, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(m_hSession, CURLOPT_HEADERFUNCTION, &CKorvaHttpTransfer::HeaderEntry);
  curl_easy_setopt(m_hSession, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(m_hSession, CURLOPT_WRITEFUNCTION, &CKorvaHttpTransfer::BodyEntry);
  curl_easy_setopt(m_hSession, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(m_hSession, CURLOPT_BUFFERSIZE, 65536L);
  return TRUE;
}

size_t CKorvaHttpTransfer::HeaderEntry(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CKorvaHttpTransfer*>(self);
  size_t length = size * count;
  std::string line(data, length);
  if (line.compare(0, 5, "HTTP/") == 0) {
    // A new status line (after a redirection or a 100 answer): its code.
    size_t space = line.find(' ');
    std::string code;
    if (space != std::string::npos) {
      size_t end = line.find_first_of(" \r\n", space + 1);
      code = line.substr(space + 1, end == std::string::npos ? std::string::npos : end - space - 1);
    }
    transfer->m_statusText = code;
  }
  return length;
}

size_t CKorvaHttpTransfer::BodyEntry(char* data, size_t size, size_t count, void* self) {
  return static_cast<CKorvaHttpTransfer*>(self)->OnBody(data, size * count);
}

HRESULT CKorvaHttpTransfer::CheckStatusCode() {
  char text[128];
  std::snprintf(text, sizeof(text), "%s", m_statusText.c_str());
  int code = 0;
  char message[1024];
  if (std::sscanf(text, "%i", &code) != 1) {
    m_iReturnCode = -1;
    std::snprintf(message, sizeof(message), " Unable to parse ReturnCode from server, server answer was \"%s\"",
                  text);
    ReportError(message);
    return E_FAIL;
  }
  m_iReturnCode = code;
  if (code >= 200 && code <= 203) return S_OK;
  if (m_bReportServerErrors) {
    std::snprintf(message, sizeof(message), "Server error occured,\"%s\"", text);
    ReportError(message);
  }
  return E_FAIL;
}

void CKorvaHttpTransfer::OnAnswerStart() {
  m_bAnswerStarted = true;
  m_bStatusOk = CheckStatusCode() == S_OK;
  if (m_bStatusOk) {
    ReportStatus(GetResString(3538));
  } else if (!m_bKeepErrorAnswer) {
    m_bReceiving = false;
    return;
  } else {
    ReportStatus(GetResString(3552));
  }
  if (!OpenTarget()) {
    m_bTargetFailed = true;
    m_bReceiving = false;
    return;
  }
  m_bReceiving = true;
}

size_t CKorvaHttpTransfer::OnBody(const char* data, size_t length) {
  if (!m_bAnswerStarted) OnAnswerStart();
  if (!m_bReceiving) return 0;  // ends the transfer
  size_t done = 0;
  // Without a callback nobody sees the blocks: what arrived is written at once.
  const size_t blockSize = m_pCallback ? m_dwBlockSize : std::max<size_t>(m_dwBlockSize, length);
  while (done < length) {
    DWORD block = static_cast<DWORD>(std::min<size_t>(blockSize, length - done));
    if (m_bLengthGiven && m_bStatusOk && static_cast<uint64_t>(m_dwBytesWritten) + block > m_dwExpectedLength) {
      // More than the catalogue promised: never kept.
      m_bOverLong = true;
      m_bStopped = true;
      return 0;
    }
    if (!WriteBlock(reinterpret_cast<const BYTE*>(data + done), block)) {
      m_bStopped = true;
      return 0;
    }
    done += block;
    if (m_pCallback && m_pCallback->ContinueCheck() == 0) {
      m_bStopped = true;
      m_bCancelled = true;
      return 0;
    }
  }
  return length;
}

BOOL CKorvaHttpTransfer::SendRequest() {
  m_statusText.clear();
  m_bAnswerStarted = m_bReceiving = m_bStatusOk = m_bTargetFailed = m_bStopped = m_bOverLong = m_bBrokenOff = m_bCancelled = false;
  CURLcode code = curl_easy_perform(m_hSession);
  long status = 0;
  curl_easy_getinfo(m_hSession, CURLINFO_RESPONSE_CODE, &status);
  if (status == 0 && m_statusText.empty()) {
    LogPrintf(1, "HTTP transfer of %s: %s", m_address.c_str(), curl_easy_strerror(code));
    m_bConnected = code != CURLE_COULDNT_CONNECT && code != CURLE_COULDNT_RESOLVE_HOST &&
                   code != CURLE_OPERATION_TIMEDOUT && code != CURLE_PEER_FAILED_VERIFICATION &&
                   code != CURLE_SSL_CONNECT_ERROR && code != CURLE_SSL_CACERT_BADFILE;
    return FALSE;
  }
  m_bConnected = true;
  // An answer without a body has not been seen by the body handler yet.
  if (!m_bAnswerStarted) {
    OnAnswerStart();
    // An empty answer ends as soon as it began.
  }
  if (code != CURLE_OK && !m_bStopped && code != CURLE_WRITE_ERROR) {
    LogPrintf(1, "HTTP transfer of %s broke off: %s", m_address.c_str(), curl_easy_strerror(code));
    m_bBrokenOff = true;
  }
  return TRUE;
}

BOOL CKorvaHttpTransfer::ReceiveBody() {
  // The body arrived with the request (SendRequest); here it is closed.
  if (!m_hSession || m_bTargetFailed || m_hTarget == INVALID_HANDLE_VALUE) return FALSE;
  bool reachedEnd = !m_bStopped && !m_bBrokenOff;
  // A cancelled download is the user's to keep or remove when asked; one
  // that nobody is asked about is short and goes like any other.
  bool sizeFault = m_bLengthGiven && m_bStatusOk && (!m_bCancelled || !m_bInteractive) &&
                   (m_bOverLong || m_bBrokenOff || m_dwBytesWritten != m_dwExpectedLength);
  if (sizeFault) {
    // The size the catalogue gave was not met: the file is not kept.
    LogPrintf(1, "HTTP transfer of %s: %s than %lu bytes, removed", m_address.c_str(),
              m_bOverLong ? "more" : "other", static_cast<unsigned long>(m_dwExpectedLength));
    CloseTarget(TRUE);
    DeleteFile(m_szTarget);
    return FALSE;
  }
  CloseTarget(!m_bStopped || !m_bInteractive);
  return reachedEnd;
}

BOOL CKorvaHttpTransfer::Transfer() {
  BOOL online = EnsureConnected();
  if (!online && m_bRequireConnection) {
    ReportError(GetResString(3544));
    return FALSE;
  }
  if (!OpenSession()) {
    ReportError(GetResString(3545));
    return FALSE;
  }
  ReportStatus(GetResString(3550));
  if (!Connect(m_szHost, m_nPort)) {
    ReportError(GetResString(3543));
    return FALSE;
  }
  ReportStatus(GetResString(3551));
  std::string object = std::string(m_szPath) + m_szExtra;
  if (!OpenRequest(object.c_str(), 0) || !SendRequest()) {
    ReportError(GetResString(m_bConnected ? 3542 : 3543));
    return FALSE;
  }
  if (!m_bStatusOk) {
    if (!m_bKeepErrorAnswer) return FALSE;
    if (ReceiveBody()) {
      ReportStatus(GetResString(3539));
    } else {
      ReportError(GetResString(3541));
    }
    return FALSE;
  }
  if (ReceiveBody()) {
    ReportStatus(GetResString(3539));
    return TRUE;
  }
  ReportError(GetResString(3540));
  return FALSE;
}

BOOL CKorvaHttpTransfer::OpenTarget() {
  if (m_hTarget != INVALID_HANDLE_VALUE) CloseHandle(m_hTarget);
  m_hTarget = CreateFile(m_szTarget, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m_hTarget == INVALID_HANDLE_VALUE && GetFileAttributes(m_szTarget) != INVALID_FILE_ATTRIBUTES) {
    bool overwrite = true;
    if (m_bInteractive) {
      char question[1024];
      std::snprintf(question, sizeof(question), GetResString(1642), m_szTarget);
      overwrite = Req::AskTwoChoices(question, 1643, 1583) == 1;
    }
    if (overwrite) {
      m_hTarget = CreateFile(m_szTarget, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
  }
  m_dwBytesWritten = 0;
  if (m_pCallback && m_hTarget != INVALID_HANDLE_VALUE) {
    if (m_dwExpectedLength == 0 && m_hSession) {
      curl_off_t length = -1;
      if (curl_easy_getinfo(m_hSession, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0 &&
          length <= 0xFFFFFFFF) {
        m_dwExpectedLength = static_cast<DWORD>(length);
      }
    }
    if (m_dwExpectedLength != 0) m_pCallback->StartProgress(GetResString(1677), 0, m_dwExpectedLength);
  }
  return m_hTarget != INVALID_HANDLE_VALUE;
}

BOOL CKorvaHttpTransfer::WriteBlock(const BYTE* data, DWORD length) {
  if (m_hTarget == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  if (!WriteFile(m_hTarget, data, length, &written, nullptr) || written != length) return FALSE;
  m_dwBytesWritten += length;
  if (m_pCallback && m_dwExpectedLength != 0) m_pCallback->SetProgress(m_dwBytesWritten);
  return TRUE;
}

void CKorvaHttpTransfer::CloseTarget(BOOL keep) {
  if (m_hTarget != INVALID_HANDLE_VALUE) {
    CloseHandle(m_hTarget);
    m_hTarget = INVALID_HANDLE_VALUE;
  }
  if (!keep && Req::AskTwoChoicesById(2782, 2719, 1583) == 1) DeleteFile(m_szTarget);
}

BOOL CQuorinDownload::WriteBlock(const BYTE* data, DWORD length) {
  if (m_hTarget == INVALID_HANDLE_VALUE) return FALSE;
  if (m_bProtect) {
    std::string block(reinterpret_cast<const char*>(data), length);
    if (!ProtectPictureBlock(reinterpret_cast<BYTE*>(block.data()), length, GetBytesWritten())) return FALSE;
    return CKorvaHttpTransfer::WriteBlock(reinterpret_cast<const BYTE*>(block.data()), length);
  }
  return CKorvaHttpTransfer::WriteBlock(data, length);
}
