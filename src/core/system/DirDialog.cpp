#include "core/system/DirDialog.h"

#include "core/files/Drives.h"
#include "core/system/SystemFunctions.h"
#include "core/text/ResString.h"
#include "platform/ui/Dialog.h"

#include <cstdio>
#include <string>

void CDirDialog::SetStyle(uint32_t style) {
  uint16_t s = static_cast<uint16_t>(style & 0xC0FF);
  if (s & DDS_FREE_SPACE_MB) s |= DDS_FREE_SPACE_KB;
  if (s & DDS_FREE_SPACE_KB) s |= DDS_FREE_SPACE;
  if (s & (DDS_FREE_SPACE | DDS_INFO_LINE_2)) s |= DDS_INFO_LINE_1;
  m_nStyle = s;
}

void CDirDialog::SetFilter(const char* text) {
  if (text) {
    m_strFilter = GetResStringOrDefault(5459, "Only show folders|.|");
    m_strFilter += text;
  } else {
    m_strFilter = GetResStringOrDefault(5460, "Only show folders|.|All files (*.*)|*.*||");
  }
  m_strFilter.Replace('|', '\0');
  m_ofn.lpstrFilter = m_strFilter.GetString();
}

void CDirDialog::UpdateFreeSpaceTexts(const char* path) {
  if (!(m_nStyle & DDS_INFO_LINE_1)) return;
  int64_t number = 0;
  if (m_nStyle & DDS_FREE_SPACE) {
    // A drive whose free space cannot be read shows 0.
    LONGLONG free = path && *path ? GetFreeDiskSpaceOfPath(path) : -1;
    number = free < 0 ? 0 : static_cast<int64_t>(free);
    if (m_nStyle & DDS_FREE_SPACE_KB) number >>= 10;
    if (m_nStyle & DDS_FREE_SPACE_MB) number >>= 10;
  }
  auto line = [&](const CString& templateText) {
    return (m_nStyle & DDS_FREE_SPACE) ? FormatTemplateWithNumber(templateText, number) : templateText;
  };
  if (m_hWndOuter) SetDlgItemText(m_hWndOuter, kDirDialogInfoLine1Id, line(m_strInfoTemplate1));
  if ((m_nStyle & DDS_INFO_LINE_2) && m_hWndOuter)
    SetDlgItemText(m_hWndOuter, kDirDialogInfoLine2Id, line(m_strInfoTemplate2));
}

CString CDirDialog::GetSelectedPath() const {
  CString path = m_strFolder;
  if (m_SelectedNames.GetSize() > 0) path += m_SelectedNames.GetAt(0);
  return path;
}

bool CDirDialog::IsOldNtSystem() {
  static const bool oldNt = IsOldNtVersion();
  return oldNt;
}

const CString& CDirDialog::ProgramFolder() {
  static const CString folder(GetProgramExeFolder().c_str());
  return folder;
}

CString FormatTemplateWithNumber(const char* templateText, int64_t number) {
  std::string text = templateText ? templateText : "";
  size_t at = text.find("%d");
  if (at == std::string::npos) return CString(text.c_str());
  std::string tail = text.substr(at + 2);
  while (number > 999) {
    char group[8];
    std::snprintf(group, sizeof group, ".%.3d", static_cast<int>(number % 1000));
    tail.insert(0, group);
    number /= 1000;
  }
  std::string result = text.substr(0, at) + std::to_string(number) + tail;
  return CString(result.c_str());
}
