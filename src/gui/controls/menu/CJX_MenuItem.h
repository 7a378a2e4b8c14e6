// One item a skinned menu added: its text, its type (title items) and, in the
// menu's bitmap mode, its own copy of a picture.
#pragma once

#include "gui/controls/dib/CJX_DIB.h"

#include <memory>
#include <string>

constexpr UINT JXMI_TYPE_TITLE = 0x02;
constexpr UINT JXMI_TYPE_TITLE_UNDERLINED = 0x04;

class CJX_MenuItem {
 public:
  CJX_MenuItem(const char* text, UINT type) : m_strText(text ? text : ""), m_nType(type) {}
  virtual ~CJX_MenuItem() = default;
  CJX_MenuItem(const CJX_MenuItem&) = delete;
  CJX_MenuItem& operator=(const CJX_MenuItem&) = delete;

  const std::string& GetText() const { return m_strText; }
  void SetText(const char* text) { m_strText = text ? text : ""; }
  UINT GetType() const { return m_nType; }
  bool IsTitle() const { return (m_nType & (JXMI_TYPE_TITLE | JXMI_TYPE_TITLE_UNDERLINED)) != 0; }
  // A full-size copy; a copy that cannot be made leaves the item without one.
  void SetBitmap(const CJX_DIB* source);
  const CJX_DIB* GetBitmap() const { return m_pBitmap.get(); }
  // -1 for both without a bitmap; the height as an absolute value.
  SIZE GetBitmapSize() const;

 private:
  std::string m_strText;
  UINT m_nType;
  std::unique_ptr<CJX_DIB> m_pBitmap;
};
