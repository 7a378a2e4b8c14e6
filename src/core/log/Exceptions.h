// The exception classes that the areas using exceptions share. Everywhere
// else failures travel as return values; these are thrown and caught inside
// one area (export, disc authoring, capture, the online catalogue's XML, the
// web stream reader, the timer object).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "platform/mfc/Object.h"
#include "platform/win/WinTypes.h"

// A result code with an optional text.
class CInfoException {
 public:
  CInfoException();
  CInfoException(const CInfoException& other);
  explicit CInfoException(HRESULT result);
  CInfoException(HRESULT result, const char* text);
  // The text is the string-table entry of the id.
  CInfoException(HRESULT result, UINT stringId);
  virtual ~CInfoException();
  CInfoException& operator=(const CInfoException& other);

  // The result when it is a failure, otherwise E_FAIL.
  HRESULT GetErrorResult() const;
  HRESULT GetResult() const { return m_Result; }
  const char* GetText() const { return m_Text; }
  void SetText(const char* text);
  void CopyFrom(const CInfoException& other);

 private:
  void LoadText(UINT stringId);

  HRESULT m_Result = 0;
  char* m_Text = nullptr;
};

// One log line describing the exception, after the printf-style context
// ("CInfoException::" without one).
void FormatInfoExceptionMessage(const CInfoException& exception, int level, const char* contextFormat, ...)
    __attribute__((format(printf, 3, 4)));
void FormatInfoExceptionResult(const CInfoException& exception, int level);

// The trace line an area writes right before it throws.
void TraceInfoExceptionThrown(const char* sourceFile, long line, HRESULT result);

// A Windows API error or HRESULT with a message and the source position.
// The class library here has no exception base class; the platform's object
// base gives the run-time class the catchers test.
class CWinApiErrException : public CObject {
  DECLARE_DYNCREATE(CWinApiErrException)

 public:
  CWinApiErrException();
  // The message is a text, or a string-table id when below 0x10000.
  CWinApiErrException(DWORD code, const char* message, const char* sourcePath, long line);
  CWinApiErrException(DWORD code, UINT messageId, const char* sourcePath, long line);
  ~CWinApiErrException() override = default;

  virtual BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr);
  virtual int ReportError(UINT type = 0, UINT helpId = 0);

  // Replaces the display text.
  using DisplayTextFunction = BOOL (*)(const CWinApiErrException& exception, char* buffer, UINT size);
  void SetDisplayTextFunction(DisplayTextFunction function) { m_DisplayText = function; }

  DWORD GetCode() const { return m_Code; }
  const char* GetMessage() const { return m_Message; }
  const char* GetSource() const { return m_Source; }
  long GetLine() const { return m_Line; }

  static constexpr UINT kDisplayFormatId = 4384;

 private:
  void Init(DWORD code, const char* message, const char* sourcePath, long line);

  DWORD m_Code = 0;
  char m_Message[512] = {};
  char m_Source[256] = {};
  long m_Line = 0;
  DisplayTextFunction m_DisplayText = nullptr;
};

// "\t0x%08lx, %s, %ld\r\n" of the most recently created CWinApiErrException.
const char* GetLastWinApiErrorDetails();

// Creates the exception on the heap and throws the pointer; the catcher
// deletes it. The message may be a string-table id (below 0x10000).
[[noreturn]] void ThrowWinApiError(DWORD code, const char* message, const char* sourcePath, long line);
[[noreturn]] void ThrowWinApiError(DWORD code, UINT messageId, const char* sourcePath, long line);

// A formatted text of at most 511 characters.
class CJXTextException {
 public:
  explicit CJXTextException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  CJXTextException(const CJXTextException& other) = default;
  virtual ~CJXTextException() = default;
  const char* GetText() const { return m_Text.c_str(); }

 private:
  std::string m_Text;
};

// Two exceptions of the same family that nothing raises.
class CIndexOutOfRangeException : public CObject {
  DECLARE_DYNCREATE(CIndexOutOfRangeException)

 public:
  const char* GetText() const { return "Index out of range"; }
};

class CUnknownException : public CObject {
  DECLARE_DYNCREATE(CUnknownException)
};
