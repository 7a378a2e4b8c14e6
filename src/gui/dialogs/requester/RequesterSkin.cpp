/*
 * Picks one of two skin files by asking a registered callback whether the recorder window is
 * active, then loads it into the dialog and sets the caption font.
 */
#include "gui/dialogs/requester/RequesterSkin.h"

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

#include <atomic>

namespace requester_skin_impl {
std::atomic<RecorderWindowActiveQuery> g_recorderQuery{nullptr};
}  // namespace requester_skin_impl

RecorderWindowActiveQuery SetRecorderWindowActiveQuery(RecorderWindowActiveQuery query) {
  return requester_skin_impl::g_recorderQuery.exchange(query);
}

bool IsRecorderWindowActive() {
  RecorderWindowActiveQuery query = requester_skin_impl::g_recorderQuery.load();
  // With no callback registered the answer is false, so the ordinary skin is used.
  return query && query();
}

bool LoadRequesterSkin(CJXPirv_BeautyDialog* dialog) {
  if (!dialog) return false;
  const char* file = IsRecorderWindowActive() ? kRecorderRequesterSkinFile : kRequesterSkinFile;
  if (!dialog->LoadDialogSkin(file, false, kRequesterSkinFolder, true)) return false;
  return dialog->ApplyControlFont(kRequesterCaptionControl, kRequesterCaptionFont);
}
