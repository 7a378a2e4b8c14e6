// The folder chooser's state and the methods of it that the core provides:
// its filter, the free-space lines under its list and the chosen path. The
// chooser's window (its start, layout, folder edit and running) belongs to the
// window layout subsystem, which completes this class.
#pragma once

#include "core/files/SortStringArray.h"
#include "platform/mfc/String.h"
#include "platform/ui/CommDlg.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

// Style bits of the chooser that the core reads.
constexpr uint16_t DDS_FOLDER_EDIT = 0x0001;
constexpr uint16_t DDS_INFO_LINE_1 = 0x0008;  // control 1089 of the outer window
constexpr uint16_t DDS_INFO_LINE_2 = 0x0010;  // control 1090
constexpr uint16_t DDS_FREE_SPACE = 0x0020;   // the lines show the free space
constexpr uint16_t DDS_FREE_SPACE_KB = 0x0040;
constexpr uint16_t DDS_FREE_SPACE_MB = 0x0080;
constexpr uint16_t DDS_MULTI_SELECT = 0x4000;
constexpr uint16_t DDS_CREATE_FOLDER = 0x8000;

constexpr int kDirDialogInfoLine1Id = 1089;
constexpr int kDirDialogInfoLine2Id = 1090;

class CDirDialog {
 public:
  CDirDialog() = default;
  virtual ~CDirDialog() = default;
  CDirDialog(const CDirDialog&) = delete;
  CDirDialog& operator=(const CDirDialog&) = delete;

  // Keeps the bits 0x00FF and 0xC000 and completes them: 0x80 brings 0x40,
  // 0x40 brings 0x20, 0x20 and 0x10 bring 8.
  void SetStyle(uint32_t style);
  // "Only show folders|.|" followed by the text, or the folder filter with
  // "All files" when null; every "|" becomes a zero character and the file
  // dialog's filter points at the result.
  void SetFilter(const char* text);
  // Puts the free space of the path's drive into the information lines
  // (controls 1089 and 1090 of the outer window), as the style asks.
  void UpdateFreeSpaceTexts(const char* path);
  // The folder followed by the first selected name, or the folder alone.
  CString GetSelectedPath() const;

  // Computed once, at the first use: whether the system is an old NT, after
  // which an accepted choice makes the program's folder current again, and
  // that folder.
  static bool IsOldNtSystem();
  static const CString& ProgramFolder();

  uint16_t m_nStyle = 0;
  CSortStringArray m_SelectedNames;
  CString m_strInfoTemplate1;
  CString m_strInfoTemplate2;
  CString m_strFolder;  // with its trailing separator while running and after
  CString m_strFilter;  // the filter texts, each ended by a zero character
  OPENFILENAME m_ofn{};
  // The outer window of the running chooser, which holds the information
  // lines; null while the chooser has no window.
  HWND m_hWndOuter = nullptr;
};

// The template with its first "%d" replaced by the number grouped in threes
// with "." (1234567 gives 1.234.567); a template without "%d" as it stands.
CString FormatTemplateWithNumber(const char* templateText, int64_t number);
