/*
 * Moves title records between objects and free-standing records, and reads or changes the
 * alignment of a title's text. Work on the text itself goes through the one hidden rich edit
 * control: the text is loaded, the control is asked or changed, and a change is streamed back into
 * the record. As that control is shared, its content lasts only until the next title is loaded,
 * and these calls belong on the UI thread.
 */
#include "titles/ttl/TitleRecordServices.h"

#include "core/log/Logger.h"
#include "platform/ui/RichEditControl.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "video/geometry/AspectRatio.h"

namespace {

void SetWholeParagraphAlignment(HWND edit, WORD alignment) {
  CHARRANGE all{0, -1};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  PARAFORMAT2 pf{};
  pf.cbSize = kParaFormat2Size;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = alignment;
  SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

}  // namespace

void CopyTitleRecordIntoObject(PlayListEntry* object, const TitleObjectRecord* from, bool withText) {
  if (!object || !from) return;
  TitleObjectRecord* to = GetTitleRecord(object);
  if (!to) {
    if (!CreateTitleRecord(object)) return;
    to = GetTitleRecord(object);
  }
  to->tr_Size = from->tr_Size;
  if (withText) {
    SetTitleText(to, from->tr_Text, from->tr_TextLength);
    if (to->tr_TextLength) {
      HWND edit = LoadTitleIntoMainRichEdit(object);
      if (edit) {
        CHARRANGE all{0, -1};
        SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
        // Set before the text is streamed back, so that the stored RTF is what the control writes
        // with this background.
        SendMessage(edit, EM_SETBKGNDCOLOR, 0,
                    (object->ple_VideoMixFlags & kTitleBlackBackground) ? 0x000000 : 0xFFFFFF);
        SaveRichEditToTitle(object, edit);
        to = GetTitleRecord(object);
      }
    }
  }
  // The loop below also copies word 10, the flags, so the object's top byte is kept aside: own
  // 0x40000000 and incoming 0x20000300 give 0x40000300.
  const uint32_t ownTop = to->tr_Flags & 0xFF000000u;
  // Words 1 and 2 are left out: they are the pointer and length of each record's own text.
  for (int i = 3; i <= 33; ++i) SetTitleRecordWord(to, i, GetTitleRecordWord(*from, i));
  to->tr_Flags = ownTop | (from->tr_Flags & 0x00FFFFFFu);
}

void CopyTitleRecordOutOfObject(const PlayListEntry* object, TitleObjectRecord* to, bool withText) {
  const TitleObjectRecord* from = GetTitleRecord(object);
  if (!from || !to) return;
  to->tr_Size = from->tr_Size;
  if (withText) SetTitleText(to, from->tr_Text, from->tr_TextLength);
  for (int i = 3; i <= 33; ++i) SetTitleRecordWord(to, i, GetTitleRecordWord(*from, i));
}

int TTL_GetAlignment(PlayListEntry* object) {
  if (!object || !(GetPLEMediaKind(object) & MEDIA_KIND_TITLE) || !GetTitleRecord(object)) return 0;
  HWND edit = LoadTitleIntoMainRichEdit(object);
  if (!edit) return 0;
  int found = 0;
  const int lines = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
  for (int i = 0; i < lines; ++i) {
    const LONG start = static_cast<LONG>(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(i), 0));
    const LONG length = static_cast<LONG>(SendMessage(edit, EM_LINELENGTH, 0, start));
    if (start < 0 || length <= 0) continue;
    CHARRANGE line{start, start + length};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&line));
    PARAFORMAT2 pf{};
    pf.cbSize = kParaFormat2Size;
    SendMessage(edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    if (!(pf.dwMask & PFM_ALIGNMENT)) {
      TraceLog("%s(%ld) TTL_GetAlignment:  ERROR - failed to get alignment for ling %ld\n", "Ttl", 5729L,
               static_cast<long>(i));
      continue;
    }
    // One left-aligned line settles the answer; otherwise right wins over centred, whatever order
    // the lines come in.
    if (pf.wAlignment == PFA_LEFT) return 1;
    if (pf.wAlignment == PFA_RIGHT) found = 2;
    if (pf.wAlignment == PFA_CENTER && found != 2) found = 3;
  }
  return found;
}

void LeftAlignHorizontalTitle(PlayListEntry* object) {
  if (!object || !(object->ple_TitleScrollFlags & kTitleMovesHorizontally) || !GetTitleRecord(object)) return;
  HWND edit = LoadTitleIntoMainRichEdit(object);
  if (!edit) return;
  SetWholeParagraphAlignment(edit, PFA_LEFT);
  SaveRichEditToTitle(object, edit);
}
