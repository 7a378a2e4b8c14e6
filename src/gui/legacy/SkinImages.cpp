#include "gui/legacy/SkinImages.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/legacy/LegacySkinServices.h"
#include "platform/mfc/File.h"
#include "platform/ui/User.h"
#include "platform/win/FindFiles.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// Folder and name joined with one "/"; "\" of stored names counts as "/".
std::string JoinPath(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  for (char& c : path)
    if (c == '\\') c = '/';
  if (!path.empty() && path.back() != '/') path += '/';
  path += name ? name : "";
  return path;
}

std::string ExtensionOf(const char* fileName) {
  const char* dot = std::strrchr(fileName, '.');
  return dot ? std::string(dot + 1) : std::string();
}

bool EqualNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Up to four base-10 numbers separated by commas; stops at the first text
// that is not one. Numbers beyond the int range are held at its ends.
void ParseNumbers(const char* text, long out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(p, &end, 10);
    if (end == p) return;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    out[i] = v;
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != ',') return;
    ++p;
  }
}

// A key that is not there reads as this text.
constexpr const char* kMissingValue = "\x7f<missing>\x7f";

}  // namespace

int CreateDibFromFile(const char* name, const char* folder, CDIB** image) {
  if (!image) return 0;
  *image = nullptr;
  const std::string path = JoinPath(folder, name);
  CDIB* dib = new (std::nothrow) CDIB();
  if (!dib) {
    TraceLog("Unable to create DIB Object %s", path.c_str());
    return 0;
  }
  if (!dib->LoadJpegFile(path.c_str())) {
    delete dib;
    return 0;
  }
  *image = dib;
  return 1;
}

int LoadSkinImageFromFile(const char* name, const char* folder, CDIB** image) {
  if (!image) return 0;
  *image = nullptr;
  const std::string path = JoinPath(folder, name);
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead)) return 0;
  CDIB* dib = new (std::nothrow) CDIB();
  if (!dib) return 0;
  if (!dib->ReadFromFile(&file)) {
    delete dib;
    return 0;
  }
  *image = dib;
  return 1;
}

int LoadSkinImage(const char* name, const char* folder, CDIB** image, bool reportMissing) {
  if (!image) return 0;
  *image = nullptr;
  if (!name) return 0;
  std::string jpeg, bmp;
  WIN32_FIND_DATA found{};
  const std::string pattern = JoinPath(folder, name) + "*";
  HANDLE search = FindFirstFile(pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::string extension = ExtensionOf(found.cFileName);
      if (jpeg.empty() && EqualNoCase(extension, "jpg")) jpeg = found.cFileName;
      if (bmp.empty() && EqualNoCase(extension, "bmp")) bmp = found.cFileName;
    } while (FindNextFile(search, &found));
    FindClose(search);
  }
  if (!jpeg.empty()) return CreateDibFromFile(jpeg.c_str(), folder, image);
  if (!bmp.empty()) return LoadSkinImageFromFile(bmp.c_str(), folder, image);
  if (reportMissing) {
    const std::string path = JoinPath(folder, name) + ".bmp";
    std::string format;
    if (!LoadResString(kSkinFileMissingString, format)) format = "File \"%s\" could not be loaded.";
    // The table's text holds exactly one %s.
    std::string text;
    const size_t at = format.find("%s");
    if (at == std::string::npos)
      text = format;
    else
      text = format.substr(0, at) + path + format.substr(at + 2);
    ShowMessage(text.c_str());
  }
  return 0;
}

int LoadDefaultSkinBitmap(const char* name, CDIB** image, bool reportMissing) {
  const std::string folder = JxProgramDir() + "/Bitmaps/Default";
  return LoadSkinImage(name, folder.c_str(), image, reportMissing);
}

int BlitSkinDibPart(CDIB* target, const CDIB* source, int left, int top, int right, int bottom) {
  if (!target || !source || !source->GetLpbi()) return 0;
  const LONG width = source->GetWidth();
  const LONG storedHeight = source->GetHeight();
  const LONG height = storedHeight < 0 ? -storedHeight : storedHeight;
  if (left < 0 || top < 0 || left > right || top > bottom || right > width || bottom > height) return 0;
  const int w = right - left, h = bottom - top;
  const int bits = source->GetBitCount();
  if (w == 0 || h == 0) {
    target->Free();
    return 1;
  }
  const int colors = static_cast<int>(source->GetColorCount());
  if (!target->Create(w, h, bits, colors)) return 0;
  const BITMAPINFOHEADER* from = source->GetLpbi();
  BITMAPINFOHEADER* to = target->GetLpbi();
  if (colors > 0)
    std::memcpy(reinterpret_cast<BYTE*>(to) + to->biSize, reinterpret_cast<const BYTE*>(from) + from->biSize,
                static_cast<size_t>(colors) * 4);
  const DWORD fromStride = source->GetStride(), toStride = target->GetStride();
  const BYTE* fromBits = source->GetBits();
  BYTE* toBits = target->GetBits();
  for (int y = 0; y < h; ++y) {
    // Rows from the top of the picture to their stored place.
    const LONG fromRow = storedHeight < 0 ? top + y : height - 1 - (top + y);
    const BYTE* src = fromBits + static_cast<size_t>(fromRow) * fromStride;
    BYTE* dst = toBits + static_cast<size_t>(h - 1 - y) * toStride;
    if (bits >= 8) {
      const int bytes = bits / 8;
      std::memcpy(dst, src + static_cast<size_t>(left) * bytes, static_cast<size_t>(w) * bytes);
    } else {
      // Pixels of fewer than 8 bits, most significant first.
      std::memset(dst, 0, toStride);
      const int perByte = 8 / bits;
      const int mask = (1 << bits) - 1;
      for (int x = 0; x < w; ++x) {
        const int sx = left + x;
        const int value = (src[sx / perByte] >> ((perByte - 1 - sx % perByte) * bits)) & mask;
        dst[x / perByte] |= static_cast<BYTE>(value << ((perByte - 1 - x % perByte) * bits));
      }
    }
  }
  return 1;
}

int CutSkinDib(CJX_DIB* target, const CDIB* source, int left, int top, int right, int bottom) {
  if (!target) return 0;
  CDIB part;
  if (!BlitSkinDibPart(&part, source, left, top, right, bottom)) return 0;
  if (!part.GetLpbi()) return 1;
  return target->CreateFromHeaderAndBits(part.GetWidth(), part.GetHeight(), part.GetLpbi(), part.GetBits()) ? 1 : 0;
}

int ReadIniRect(const char* file, const char* section, const char* key, RECT* rect) {
  if (!rect) return 0;
  char value[128] = {};
  GetPrivateProfileString(section, key, kMissingValue, value, sizeof value, file);
  if (std::strcmp(value, kMissingValue) == 0) return 0;
  long n[4];
  ParseNumbers(value, n);
  rect->left = n[0];
  rect->top = n[1];
  rect->right = n[2];
  rect->bottom = n[3];
  return 1;
}

int ReadSkinRect(const char* section, const char* key, RECT* rect) {
  if (!rect) return 0;
  const std::string file = GetDefaultConfigFilePath(kSkinLayoutConfigSelector);
  if (ReadIniRect(file.c_str(), section, key, rect)) return 1;
  *rect = RECT{0, 0, 1, 1};
  return 0;
}

int ReadSkinRectWithOffset(const char* section, const char* key, RECT* rect, void* /*reserved*/, bool applyOffset) {
  if (!rect) return 0;
  RECT offset{0, 0, 0, 0};
  if (applyOffset) {
    const std::string file = GetDefaultConfigFilePath(kSkinLayoutConfigSelector);
    ReadIniRect(file.c_str(), section, "SectionOffset", &offset);
  }
  const int read = ReadSkinRect(section, key, rect);
  if (read && (offset.left != 0 || offset.top != 0) && rect->bottom > 0) {
    rect->left += offset.left;
    rect->right += offset.left;
    rect->top += offset.top;
    rect->bottom += offset.top;
  }
  return read;
}

int ReadSkinColor(const char* section, const char* key, COLORREF* color, void* /*reserved*/) {
  RECT v{0, 0, 0, 0};
  const std::string file = GetDefaultConfigFilePath(kSkinLayoutConfigSelector);
  const int read = ReadIniRect(file.c_str(), section, key, &v);
  if (read && color) {
    auto inByte = [](LONG x) { return x >= 0 && x <= 255; };
    if (inByte(v.left) && inByte(v.top) && inByte(v.right) && v.bottom == 0)
      *color = RGB(static_cast<BYTE>(v.left), static_cast<BYTE>(v.top), static_cast<BYTE>(v.right));
  }
  return read;
}

void CNotifyCtrl::ShowText() {
  if (m_hStatusWnd && IsWindow(m_hStatusWnd)) SetWindowText(m_hStatusWnd, m_strText.GetString());
}
