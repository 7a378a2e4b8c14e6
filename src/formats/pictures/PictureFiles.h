// Writing packed DIBs as picture files, and the still-picture import.
#pragma once

#include "video/bitmaps/LpbiLayout.h"

#include <memory>

// Writes a ".bmp" file: the 14-byte file header ("BM", the file size, the
// offset of the pixels: 54 for a 40-byte header without palette) followed by
// the packed DIB (header, masks, palette, pixels). True on success; a header
// that is not a usable DIB writes nothing.
BOOL SaveDibAsBmpFile(LPCSTR fileName, const BITMAPINFOHEADER* dib);

// Encodes the packed DIB (a 40-byte header followed by the pixels; 24 or 32
// bits, bottom-up or top-down) in memory as JPEG at the quality (1 to 100)
// and writes the file. 1 on success, 0 on failure.
int SaveDibAsJpegFile(const BITMAPINFOHEADER* dib, LPCSTR fileName, int quality);

// What CImageImport::GetInfo answers.
struct ImageImportInfo {
  DWORD ii_Size;  // sizeof(ImageImportInfo), set by the caller
  LONG ii_Width;
  LONG ii_Height;
};

// Flag of CImageImport::GetInfo: the picture size is wanted.
constexpr DWORD IMAGEIMPORT_INFO_SIZE = 1;

// The still-picture import: opens a picture file (JPEG through the JPEG codec,
// BMP, PNG, GIF and the other formats of the image library), tells its size
// and reads its pixels as a 24-bit bottom-up DIB.
class CImageImport {
 public:
  CImageImport();
  ~CImageImport();
  CImageImport(const CImageImport&) = delete;
  CImageImport& operator=(const CImageImport&) = delete;

  // 0 on success; E_POINTER for a null path, E_FAIL when the file is missing
  // or holds no readable picture. Opening again replaces the picture.
  HRESULT Open(LPCSTR path);

  // 0 on success with the size in the record; E_POINTER for a null record,
  // E_INVALIDARG for a record whose size member is too small, E_FAIL when no
  // picture is open.
  HRESULT GetInfo(ImageImportInfo* info, DWORD flags);

  // Reads the rectangle (the whole picture when null; top-down picture
  // coordinates) into `pixels` as bottom-up 24-bit rows padded to 4 bytes
  // and fills `header` to describe them. 0 on success; E_POINTER for null
  // arguments, E_INVALIDARG for a rectangle outside the picture,
  // HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) for a buffer too small,
  // E_FAIL when the picture cannot be decoded.
  HRESULT Read(BITMAPINFOHEADER* header, BYTE* pixels, DWORD bufferSize, const RECT* rect);

 private:
  struct Picture;
  std::unique_ptr<Picture> m_picture;
};
