// Files dragged out of the program to other programs go through the
// desktop's drag and drop: they are offered as the desktop's file list
// ("text/uri-list"), the first also as the explorer's own "FileName" block,
// and the drag runs until the user lets it go over some window.
#pragma once

#include <string>
#include <vector>

class QMimeData;

// The type under which the "FileName" block travels: 261 bytes, the name cut
// to 260 characters, then zeros.
inline constexpr const char* kDragFileNameType = "application/x-jxstudio-file-name";
inline constexpr int kDragFileNameBytes = 261;

// Puts the files into the drag data: all of them as the file list, the first
// as the "FileName" block.
void CacheFileDragData(const std::vector<std::string>& fileNames, QMimeData* data);

// Runs the desktop drag of the data, which it takes over (the program's
// windows get their messages meanwhile); true when a drag
// ran (the release that ends it belongs to the drag then), false where the
// window system has no drag and drop (a headless run), the data deleted.
using DesktopDragRunner = bool (*)(QMimeData* data);
bool RunDesktopDrag(QMimeData* data);
// Tests watch the drags: the runner used from now on (null: the desktop's);
// the one used before.
DesktopDragRunner SetDesktopDragRunner(DesktopDragRunner runner);
