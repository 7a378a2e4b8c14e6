// Picture files: recognising a file's kind from its header and name, and
// loading it into packed DIBs (colour, and alpha where the file has one),
// fully, as a header only, or as the embedded preview of a JPEG photo.
//
// Four loaders stand behind one dispatcher: the BMP reader of its own, JPEG
// through libjpeg-turbo, the scrambled ".JXB" pictures, and every other kind
// (PNG, TIFF, GIF, WebP, BMP variants the BMP reader refuses ...) through
// Qt's image readers, here called the imaging kit. Results are packed DIBs of
// memory type 17, 24 bits, bottom-up, no colour table, biSizeImage filled;
// alpha is an 8-bit packed DIB of the same size without colour table.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/Mmio.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>

class CVideoFrame;

enum PictureFileKind : int {
  PICTURE_KIND_NONE = 0,
  PICTURE_KIND_BMP = 1,
  PICTURE_KIND_JPEG = 2,
  PICTURE_KIND_KIT = 3,
  PICTURE_KIND_JXB = 4,
};

// Load flags, passed by address; the loaders clear the bits they did not do.
constexpr DWORD PICTURE_LOAD_HEADER_ONLY = 0x2;
constexpr DWORD PICTURE_LOAD_PREVIEW = 0x4;
constexpr DWORD PICTURE_LOAD_QUIET = 0x20000;

// Format codes the imaging kit reports for a file (its own numbering, which
// the JPEG size test and the kind detection look at).
constexpr int KIT_FORMAT_NONE = 0;
constexpr int KIT_FORMAT_BMP = 6;
constexpr int KIT_FORMAT_JPEG = 10;
constexpr int KIT_FORMAT_GIF = 4;
constexpr int KIT_FORMAT_TIFF = 3;
constexpr int KIT_FORMAT_PNG = 75;
constexpr int KIT_FORMAT_WEBP = 111;
// The code of a kind the kit recognises but that is no picture to load.
constexpr int KIT_FORMAT_EXCLUDED = 59;
// The kit's format code of the file (KIT_FORMAT_NONE when it reads nothing).
int GetKitPictureFormat(const char* fileName);

// Header of the BMP reader's numbered errors ("Graphic Error # %ld !").
constexpr long GRAPHIC_ERROR_NO_FILE = 11;
constexpr long GRAPHIC_ERROR_FILE_HEADER = 12;
constexpr long GRAPHIC_ERROR_NO_SIGNATURE = 13;
constexpr long GRAPHIC_ERROR_INFO_HEADER = 14;
constexpr long GRAPHIC_ERROR_HEADER_SIZE = 15;
constexpr long GRAPHIC_ERROR_NO_MEMORY = 16;

// Detection, in order: BMP header, ".jxc"/".jxc2" refused, JPEG, ".JXB",
// imaging kit.
int DetectPictureFileKind(HMMIO file, const char* fileName);
bool IsPictureFile(HMMIO file, const char* fileName);
bool IsBmpPictureFile(HMMIO file, const char* fileName);
bool IsJpegPictureFile(HMMIO file, const char* fileName);
bool IsJxbPictureFile(HMMIO file, const char* fileName);
bool IsKitPictureFile(HMMIO file, const char* fileName);

// 1 on success, 0 on failure; both outputs are cleared first. Without a
// colour output the picture is loaded and freed again (a readability test).
int LoadPictureFileToLpbi(BITMAPINFOHEADER** colour, BITMAPINFOHEADER** alpha, const char* fileName, DWORD* flags);
// The same, quietly, wrapped into a new owning frame of memory type 17; the
// caller's flag word receives the loader's changes with its own quiet bit.
CVideoFrame* LoadPictureFileToVideoFrame(const char* fileName, DWORD* flags);

// True when the file exists, is smaller than `maxSize` (-1: any size) and is
// a JPEG, or (unless jpegOnly) a file the kit reports as one of the JPEG
// family codes.
bool IsJpegFileWithinSize(const char* fileName, LONGLONG maxSize, bool jpegOnly);
// "Graphic Error # %ld !" in the program's message box; 0.
int ShowGraphicError(long code);

// The single loaders.
BITMAPINFOHEADER* LoadBmpFileToLpbi(const char* fileName);
BITMAPINFOHEADER* LoadBmpFileToLpbi24(const char* fileName);
int LoadJpegFileToLpbi(const char* fileName, BITMAPINFOHEADER** out, DWORD* size, bool headerOnly);
int LoadJpegPicture(const char* fileName, BITMAPINFOHEADER** out, DWORD* size, DWORD* flags);
int LoadPictureWithImagingKit(BITMAPINFOHEADER** colour, BITMAPINFOHEADER** alpha, const char* fileName);
// Decodes JPEG bytes held in memory into a new 24-bit packed DIB; `size`
// (optional) receives header plus image bytes. 1 on success.
int DecodeJpegBufferToLpbi24(const BYTE* data, size_t length, BITMAPINFOHEADER** out, DWORD* size);

// Packed DIBs of memory type 17: a block of the source's total size with only
// its header and colour table copied; a full copy (null when the sizes
// disagree); release with the total size.
BITMAPINFOHEADER* AllocLpbiWithHeader(BITMAPINFOHEADER* source);
BITMAPINFOHEADER* DuplicatePictureLpbi(BITMAPINFOHEADER* source);
void FreePictureLpbi(BITMAPINFOHEADER* block);
