// What the explorer lists show of a file: its kind code (the place of its
// extension in the list of known extensions), the icon of the explorer's icon
// strip for a kind or an entry, and the thumbnail made from the file's
// content for the large images (48 × 36, on magenta, the image lists'
// transparent colour). The explorer's configuration asks these for its
// image lists.
#pragma once

#include "explorer/list/DynamicImageList.h"  // kExplorerTransparentColour
#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <string>

// The kind code of an item that is not available.
constexpr int32_t kFileKindNotAvailable = 100001;
// The kind codes of the content packages (".mtp", ".mis").
constexpr int32_t kFileKindContentPackage = 327;
constexpr int32_t kFileKindMediaPackage = 335;
// The icon of a style: a transition effect with its video beside it.
constexpr int kStyleIcon = 46;
// The thumbnail functions' results: nothing to make, and failure.
constexpr int kThumbnailNothing = 0;
constexpr int kThumbnailFailed = 8;

// Entry kinds of GetEntryIcon.
enum ExplorerEntryKind { kEntryRoot = 0, kEntryDrive = 1, kEntryFolder = 2, kEntryFile = 3 };

// Rebuilds the process-wide list of known extensions (lower-cased, 339
// characters: ".wav.mp3.wma…").
void BuildKnownExtensionList();
const std::string& KnownExtensionList();
// The 0-based place of the file's lower-cased extension (from the last dot,
// dot included) in the list; -1 when it has none or an unknown one.
int32_t GetFileKindCode(const char* path);
// The icon index of a kind code; -1 for an unknown kind, 0 for a known one
// without an icon of its own.
int GetFileKindIcon(int32_t code);
// The icon of an entry: 12 the root entry, drives by their kind (CD-ROM 1,
// removable 2, fixed 3, RAM disk 4, network 5), 7 a folder; for a file 19 a
// program (".exe", ".bat"), 10 an extension registered under
// HKEY_CLASSES_ROOT, else 26.
int GetEntryIcon(int entryKind, const char* path);
// 48 × 36 when large, else 16 × 16.
SIZE GetThumbnailSizeFor(bool large);

// Whether a large image of the kind is made from the file's content.
bool KindHasThumbnail(int32_t code);
// The file's thumbnail: a 24-bit picture of exactly width × height with the
// file's picture fitted inside, centred, on magenta; null when none can be
// made. *result: kThumbnailNothing or kThumbnailFailed when none is made.
// Pictures and videos go through the thumbnail cache; a cached copy smaller
// than the thumbnail needs is passed by and the file read again.
BITMAPINFOHEADER* MakeFileThumbnailPicture(const char* path, int32_t code, int width, int height, int* result);
// A video file's thumbnail made by the import module that takes it, when the
// thumbnail from its content above gave none: width × height on magenta,
// for the window's screen (the caller deletes it); null when no module of
// its own takes the file or the module makes none.
HBITMAP CreateImportedFileThumbnail(const char* path, int32_t code, HWND window, const SIZE& size);
// As the configuration asks: a thumbnail only for a large image; -1, with a
// bitmap for the window's screen handed out when one was made (the caller
// deletes it).
int CreateFileThumbnail(const char* path, int32_t code, bool large, HBITMAP* bitmap, HWND window, const SIZE* size);
// The icon, 46 (kStyleIcon) instead when the path is a style's effect file.
int ApplyStyleIcon(const char* path, int icon);
// The image of a list item, when a bitmap is wanted: for a content package
// the preview picture it carries (either size), for other files their
// thumbnail (large images only): -1 with the bitmap handed out. Else the icon
// of the file's kind (a style's icon for a style), and failing that the icon
// of the entry.
int GetFileImage(const char* path, bool isFile, int entryKind, bool large, HBITMAP* bitmap, HWND window,
                 const SIZE* size);
// The same for a path alone: its entry is made to tell its kind; -1 when no
// entry can be made.
int GetFileImageForPath(const char* path, bool large, HBITMAP* bitmap, HWND window, const SIZE* size);
// The image size of the list (GetThumbnailSizeFor); true.
bool GetImageSize(SIZE* size, bool large);

class CJXExplorerFileEntryBase;
// 0 for no entry or the root entry, 1 a drive, 2 a folder, 3 a file.
int GetEntryKind(const CJXExplorerFileEntryBase* entry);

// A picture fitted into a new width × height 24-bit picture on magenta,
// scaled smoothly.
BITMAPINFOHEADER* FitPictureOnMagenta(const BITMAPINFOHEADER* picture, int width, int height);
