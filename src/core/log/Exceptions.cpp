/*
 * Builds, copies and reports the exception objects. CInfoException owns a heap copy of its text,
 * while CWinApiErrException cuts its texts to fixed arrays inside the object. Init, which the
 * constructors with arguments call, also writes the code, file name and line to one process-wide
 * buffer, and GetErrorMessage takes its last part from that buffer. ReportError shows what
 * GetErrorMessage produced.
 */
#include "core/log/Exceptions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory/DiagnosticOutput.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"

namespace {

// Shared by all threads without a lock: one area raises and reports at a time.
char lastWinApiErrorDetails[512] = "";

// The result belongs to the caller and is released with free. Null comes back for a null text and
// also when the allocation fails.
char* DuplicateExceptionText(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(length));
  if (copy) std::memcpy(copy, text, length);
  return copy;
}

// Cuts the text to size - 1 characters and ends it with a zero; a null text becomes an empty
// string.
void CopyExceptionText(char* target, size_t size, const char* text) {
  std::snprintf(target, size, "%s", text ? text : "");
}

}  // namespace

// ---- CInfoException

CInfoException::CInfoException() = default;

CInfoException::CInfoException(const CInfoException& other) { CopyFrom(other); }

CInfoException::CInfoException(HRESULT result) : m_Result(result) {}

CInfoException::CInfoException(HRESULT result, const char* text) : m_Result(result) { SetText(text); }

CInfoException::CInfoException(HRESULT result, UINT stringId) : m_Result(result) { LoadText(stringId); }

CInfoException::~CInfoException() { std::free(m_Text); }

CInfoException& CInfoException::operator=(const CInfoException& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// Success codes count as unset: 0 and 1 both give E_FAIL, while 0x80070005 is negative as an
// HRESULT and is returned unchanged.
HRESULT CInfoException::GetErrorResult() const { return m_Result < 0 ? m_Result : E_FAIL; }

void CInfoException::SetText(const char* text) {
  // The copy is made before the old text is freed, so a pointer obtained from this object's own
  // GetText is still readable here.
  char* copy = DuplicateExceptionText(text);
  std::free(m_Text);
  m_Text = copy;
}

void CInfoException::CopyFrom(const CInfoException& other) {
  m_Result = other.m_Result;
  SetText(other.m_Text);
}

void CInfoException::LoadText(UINT stringId) {
  std::string text;
  if (LoadResString(static_cast<int>(stringId), text))
    SetText(text.c_str());
  else
    SetText(nullptr);
}

void FormatInfoExceptionMessage(const CInfoException& exception, int level, const char* contextFormat, ...) {
  char context[4096] = "";
  if (contextFormat) {
    va_list args;
    va_start(args, contextFormat);
    std::vsnprintf(context, sizeof context, contextFormat, args);
    va_end(args);
  }
  const char* prefix = contextFormat ? context : "CInfoException::";
  const char* text = exception.GetText();
  bool hasText = text && *text;
  // With the context "Open", result 0x80004005 and text "no disc" the line is: Open:
  // Result=0x80004005; Info="no disc". An empty context drops the prefix and the colon; an empty
  // or null text drops the Info part.
  DiagnosticLog(level, 0, "%s%sResult=0x%.8x%s%s%s", prefix, contextFormat && *context ? ": " : "",
                static_cast<unsigned>(exception.GetResult()), hasText ? "; Info=\"" : "", hasText ? text : "",
                hasText ? "\"" : "");
}

void FormatInfoExceptionResult(const CInfoException& exception, int level) {
  FormatInfoExceptionMessage(exception, level, nullptr);
}

void TraceInfoExceptionThrown(const char* sourceFile, long line, HRESULT result) {
  DiagnosticTrace("%s(%d): CInfoException created/thrown: 0x%.8x\n", sourceFile ? sourceFile : "",
                  static_cast<int>(line), static_cast<unsigned>(result));
}

// ---- CWinApiErrException

IMPLEMENT_DYNCREATE(CWinApiErrException, CObject)
IMPLEMENT_DYNCREATE(CIndexOutOfRangeException, CObject)
IMPLEMENT_DYNCREATE(CUnknownException, CObject)

CWinApiErrException::CWinApiErrException() = default;

CWinApiErrException::CWinApiErrException(DWORD code, const char* message, const char* sourcePath, long line) {
  // A "message" below 0x10000 is a string id passed through the text argument.
  if (reinterpret_cast<uintptr_t>(message) < 0x10000 && message) {
    std::string text;
    LoadResString(static_cast<int>(reinterpret_cast<uintptr_t>(message)), text);
    Init(code, text.c_str(), sourcePath, line);
  } else {
    Init(code, message, sourcePath, line);
  }
}

CWinApiErrException::CWinApiErrException(DWORD code, UINT messageId, const char* sourcePath, long line) {
  std::string text;
  LoadResString(static_cast<int>(messageId), text);
  Init(code, text.c_str(), sourcePath, line);
}

// Keeps only the file name of the source path, in lower case: "src/core\Disc.cpp" is stored as
// "disc.cpp". Both kinds of slash count as separators.
void CWinApiErrException::Init(DWORD code, const char* message, const char* sourcePath, long line) {
  m_Code = code;
  m_Line = line;
  CopyExceptionText(m_Message, sizeof m_Message, message);
  const char* name = sourcePath ? sourcePath : "";
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  CopyExceptionText(m_Source, sizeof m_Source, name);
  for (char* p = m_Source; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  // Each call overwrites the shared record, so it describes the exception created last, not
  // necessarily the one being reported.
  std::snprintf(lastWinApiErrorDetails, sizeof lastWinApiErrorDetails, "\t0x%08lx, %s, %ld\r\n",
                static_cast<unsigned long>(m_Code), m_Source, m_Line);
}

BOOL CWinApiErrException::GetErrorMessage(char* buffer, UINT size, UINT*) {
  // An installed function replaces everything below, including the buffer check, so it has to cope
  // with a null buffer or a size of 0 itself.
  if (m_DisplayText) return m_DisplayText(*this, buffer, size);
  if (!buffer || size == 0) return FALSE;
  if (!lastWinApiErrorDetails[0])
    std::snprintf(lastWinApiErrorDetails, sizeof lastWinApiErrorDetails, "\t0x%08lx, %s, %ld\r\n",
                  static_cast<unsigned long>(m_Code), m_Source, m_Line);
  // This system has no message texts for Windows codes: the display text
  // begins with the message.
  std::string systemText;
  std::string format;
  if (!LoadResString(kDisplayFormatId, format)) format = "%s%s%s%s%s";
  // A format from the string table receives these five strings in this order, so it may hold no
  // conversions other than %s and no more than five. With the message "Disk full" the fallback
  // gives that text, a blank line and then the details.
  std::snprintf(buffer, size, format.c_str(), systemText.c_str(), systemText.empty() ? "" : "\r\n\r\n", m_Message,
                m_Message[0] ? "\r\n\r\n" : "", lastWinApiErrorDetails);
  return TRUE;
}

int CWinApiErrException::ReportError(UINT type, UINT helpId) {
  char text[1024];
  // The buffer here is valid, so FALSE can only come from an installed display text function; the
  // message is then chosen by id.
  if (GetErrorMessage(text, sizeof text, nullptr)) return ShowMessageTyped(text, type);
  return ShowMessageById(helpId ? helpId : 61472, type);
}

const char* GetLastWinApiErrorDetails() { return lastWinApiErrorDetails; }

void ThrowWinApiError(DWORD code, const char* message, const char* sourcePath, long line) {
  throw new CWinApiErrException(code, message, sourcePath, line);
}

void ThrowWinApiError(DWORD code, UINT messageId, const char* sourcePath, long line) {
  throw new CWinApiErrException(code, messageId, sourcePath, line);
}

// ---- CJXTextException

CJXTextException::CJXTextException(const char* format, ...) {
  // A null format leaves the text empty; a longer result is cut to what the buffer holds.
  char text[512] = "";
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
  }
  m_Text = text;
}
