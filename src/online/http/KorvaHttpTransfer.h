// The download client: one address into one local file, with status texts
// and progress for an optional callback (the progress dialog), cancel, the
// overwrite question and the offer to delete an incomplete file.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

typedef void CURL;

// What a transfer tells its user; the progress dialog implements it.
class CUserInterfaceCallback {
 public:
  virtual ~CUserInterfaceCallback() = default;
  virtual void SetStatusText(const char* text) = 0;
  virtual void StartProgress(const char* text, int64_t from, int64_t to) = 0;
  virtual void SetProgress(int64_t position) = 0;
  virtual void Close() {}
  virtual void CloseDelayed() {}
  // Non-zero to go on, zero when the user pressed Cancel.
  virtual int ContinueCheck() = 0;
  virtual void ShowError(const char* text) = 0;
};

constexpr int kHttpTextSize = 260;
constexpr int kHttpBlockSize = 1024;

class CKorvaHttpTransfer {
 public:
  CKorvaHttpTransfer();
  virtual ~CKorvaHttpTransfer();
  CKorvaHttpTransfer(const CKorvaHttpTransfer&) = delete;
  CKorvaHttpTransfer& operator=(const CKorvaHttpTransfer&) = delete;

  void Init();
  void SetCallback(CUserInterfaceCallback* callback) { m_pCallback = callback; }
  // `expectedLength` 0: unknown. A given length is also the size the file
  // must have: a shorter or longer answer is removed and fails.
  BOOL Download(const char* address, DWORD expectedLength, const char* targetName, DWORD reserved);

  virtual BOOL Transfer();
  virtual BOOL OpenTarget();
  virtual BOOL WriteBlock(const BYTE* data, DWORD length);

  void ReportStatus(const char* text);
  void ReportError(const char* text);

  const char* GetTargetName() const { return m_szTarget; }
  void SetTargetName(const char* name);
  int GetReturnCode() const { return m_iReturnCode; }
  DWORD GetBytesWritten() const { return m_dwBytesWritten; }
  DWORD GetExpectedLength() const { return m_dwExpectedLength; }
  const char* GetHostName() const { return m_szHost; }
  const char* GetUrlPath() const { return m_szPath; }
  const char* GetExtraInfo() const { return m_szExtra; }
  int GetPort() const { return m_nPort; }

  // The options (Init's defaults: keep error answer and interactive on).
  BOOL m_bKeepErrorAnswer = TRUE;
  BOOL m_bAutodial = FALSE;
  BOOL m_bReportServerErrors = FALSE;
  BOOL m_bRequireConnection = FALSE;
  BOOL m_bInteractive = TRUE;

 protected:
  BOOL EnsureConnected();
  BOOL OpenSession();
  BOOL Connect(const char* host, int port);
  BOOL OpenRequest(const char* objectName, DWORD flags);
  BOOL SendRequest();
  BOOL ReceiveBody();
  HRESULT CheckStatusCode();
  void CloseTarget(BOOL keep);
  void ResetUrlParts();
  BOOL CrackUrl(const char* address);

  HANDLE m_hTarget = INVALID_HANDLE_VALUE;
  CUserInterfaceCallback* m_pCallback = nullptr;

 private:
  static size_t HeaderEntry(char* data, size_t size, size_t count, void* self);
  static size_t BodyEntry(char* data, size_t size, size_t count, void* self);
  size_t OnBody(const char* data, size_t length);
  // The answer's headers are in: status check, the target, the choice of
  // receiving the body.
  void OnAnswerStart();

  char m_szTarget[kHttpTextSize] = {};
  char m_szUser[kHttpTextSize] = {};
  char m_szPassword[kHttpTextSize] = {};
  char m_szScheme[kHttpTextSize] = {};
  char m_szHost[kHttpTextSize] = {};
  char m_szPath[kHttpTextSize] = {};
  char m_szExtra[kHttpTextSize] = {};
  int m_nScheme = -1;
  int m_nPort = 0;
  int m_iReturnCode = 0;
  DWORD m_dwBytesWritten = 0;
  DWORD m_dwExpectedLength = 0;
  DWORD m_dwBlockSize = kHttpBlockSize;
  bool m_bLengthGiven = false;
  std::string m_address;

  CURL* m_hSession = nullptr;
  bool m_bConnected = false;
  // One transfer's answer as it arrives.
  std::string m_statusText;
  bool m_bAnswerStarted = false;
  bool m_bReceiving = false;   // the body goes into the target
  bool m_bStatusOk = false;
  bool m_bTargetFailed = false;
  bool m_bStopped = false;     // a write failed or the user cancelled
  bool m_bOverLong = false;
  bool m_bCancelled = false;
  bool m_bBrokenOff = false;  // the connection ended before the answer did
};

// Can store downloaded pictures in the program's protected picture form.
class CQuorinDownload : public CKorvaHttpTransfer {
 public:
  BOOL WriteBlock(const BYTE* data, DWORD length) override;
  BOOL m_bProtect = FALSE;
};

// Whether a transfer runs in this process now (the busy flag).
bool IsHttpTransferRunning();
