/*
 * Keeps the data of a title object, its RTF text, flags, colours and offsets, in a record attached
 * to the PlayListEntry, and moves it to and from chunks, presets and rich edit controls.
 * InstallTitleRecordAttachment registers the attachment whose callbacks clone and free the record
 * together with its object. The title's position is not read from the record but from two effect
 * values of the object. Text edits load the RTF into one hidden rich edit control, change it there
 * and stream it back, so such edits share that control and must not be interleaved.
 */
#include "titles/ttl/TitleRecord.h"

#include <cmath>
#include <cstring>

#include "core/memory/TypedMemory.h"
#include "model/objects/ObjectEditServices.h"
#include "model/records/Lookups.h"
#include "model/records/RecordAttachments.h"
#include "platform/ui/RichEditControl.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "videofx/pointlist/EffectValues.h"

namespace {

// New records take this size as the one they were created for; a later SetTitleMonitorSize does
// not touch existing records.
int32_t g_monitorWidth = 320;
int32_t g_monitorHeight = 240;
// Negative until the attachment kind is registered; the functions that look up or free a record
// check for that first.
AttachmentId g_titleKind = -1;

// The string must already reach to the end of the word; nothing is appended here.
void PutWord(std::string* out, int index, uint32_t value) {
  for (int b = 0; b < 4; ++b) (*out)[static_cast<size_t>(index * 4 + b)] = static_cast<char>((value >> (8 * b)) & 0xFF);
}

// Carries the bit pattern, not the number: 0.5f becomes 0x3F000000, not 0.
uint32_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  return u;
}

float BitsFloat(uint32_t u) {
  float f = 0;
  std::memcpy(&f, &u, 4);
  return f;
}

void FreeText(TitleObjectRecord* record) {
  // The block is given back with the length it was requested with, so tr_TextLength must always
  // match the block it describes.
  if (record->tr_Text) FreeTypedMemory(record->tr_Text, static_cast<int32_t>(record->tr_TextLength), MEMTYPE_TITLE);
  record->tr_Text = nullptr;
  record->tr_TextLength = 0;
}

void DeleteRecord(TitleObjectRecord* record) {
  if (!record) return;
  FreeText(record);
  delete record;
}

TitleObjectRecord* NewRecord() {
  auto* record = new TitleObjectRecord;
  record->tr_CreateWidth = g_monitorWidth;
  record->tr_CreateHeight = g_monitorHeight;
  return record;
}

// A copy of the whole record with its own text.
TitleObjectRecord* CloneRecord(const TitleObjectRecord& from) {
  auto* copy = new TitleObjectRecord(from);
  // The struct copy has duplicated the pointer too. It must be cleared before SetTitleText, which
  // would otherwise free the text of the source.
  copy->tr_Text = nullptr;
  copy->tr_TextLength = 0;
  SetTitleText(copy, from.tr_Text, from.tr_TextLength);
  return copy;
}

// Rich edit callback that appends one piece of RTF to the record, called until the control has
// sent everything. Returning 0 tells the control to go on.
DWORD StreamOutChunk(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* written) {
  auto* record = reinterpret_cast<TitleObjectRecord*>(cookie);
  *written = count;
  if (count <= 0) return 0;
  // Each chunk goes into a new block of the old length and the chunk; a
  // block that cannot be had drops the chunk and the stream goes on.
  const uint64_t length = uint64_t{record->tr_TextLength} + static_cast<uint64_t>(count);
  // The allocator takes a signed 32-bit size, so a text that would grow beyond that stays as it
  // is.
  if (length > 0x7FFFFFFF) return 0;
  auto* block = static_cast<char*>(AllocTypedMemory(static_cast<int32_t>(length), MEMTYPE_TITLE));
  if (!block) return 0;
  if (record->tr_Text) std::memcpy(block, record->tr_Text, record->tr_TextLength);
  std::memcpy(block + record->tr_TextLength, buffer, static_cast<size_t>(count));
  // Saved because FreeText sets the length to 0. The old bytes are already in the new block at
  // this point: 4096 held and a chunk of 1000 make 5096.
  const uint32_t old = record->tr_TextLength;
  FreeText(record);
  record->tr_Text = block;
  record->tr_TextLength = static_cast<uint32_t>(old + static_cast<uint32_t>(count));
  return 0;
}

// Rich edit callback that hands out the text from tr_StreamPos on. With 5000 bytes and a buffer of
// 4096 it delivers 4096, then 904, then 0, which ends the stream.
DWORD StreamInChunk(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* read) {
  auto* record = reinterpret_cast<TitleObjectRecord*>(cookie);
  // The inner minimum keeps the subtraction from going below zero when the position lies beyond
  // the text.
  const uint32_t remaining = record->tr_TextLength - std::min(record->tr_StreamPos, record->tr_TextLength);
  const uint32_t n = std::min<uint32_t>(remaining, static_cast<uint32_t>(std::max<LONG>(0, count)));
  if (n) std::memcpy(buffer, record->tr_Text + record->tr_StreamPos, n);
  record->tr_StreamPos += n;
  *read = static_cast<LONG>(n);
  return 0;
}

}  // namespace

// Numbers the record's fields as 32-bit words, index = byte offset / 4, so tr_Reserved16 is word 4
// and tr_Reserved68 starts at word 17. Heights and Y values come before widths and X values. Word
// 1 stands for the text pointer, which has no meaning outside the process, and reads as 0.
uint32_t GetTitleRecordWord(const TitleObjectRecord& r, int index) {
  switch (index) {
    case 0: return r.tr_Size;
    case 1: return 0;
    case 2: return r.tr_TextLength;
    case 3: return r.tr_StreamPos;
    case 4: return r.tr_Reserved16;
    case 5: return r.tr_Reserved20;
    case 6: return static_cast<uint32_t>(r.tr_CreateHeight);
    case 7: return static_cast<uint32_t>(r.tr_CreateWidth);
    case 8: return r.tr_Reserved32;
    case 9: return r.tr_Reserved36;
    case 10: return r.tr_Flags;
    case 11: return r.tr_Reserved44;
    case 12: return r.tr_Reserved48;
    case 13: return static_cast<uint32_t>(r.tr_MotionStepX);
    case 14: return static_cast<uint32_t>(r.tr_MotionStepY);
    case 15: return FloatBits(r.tr_OldPosX);
    case 16: return FloatBits(r.tr_OldPosY);
    case 25: return r.tr_ShadowColor;
    case 26: return static_cast<uint32_t>(r.tr_ShadowOffsetY);
    case 27: return static_cast<uint32_t>(r.tr_ShadowOffsetX);
    case 28: return r.tr_OutlineColor;
    case 29: return static_cast<uint32_t>(r.tr_OutlineWidth);
    case 30: return static_cast<uint32_t>(r.tr_OutlineSolid);
    case 31: return r.tr_3DColor;
    case 32: return static_cast<uint32_t>(r.tr_3DOffsetY);
    case 33: return static_cast<uint32_t>(r.tr_3DOffsetX);
    default: return index >= 17 && index <= 24 ? r.tr_Reserved68[index - 17] : 0;
  }
}

// The counterpart of GetTitleRecordWord, with the same numbering; both switches have to change
// together. Word 2 sets the length without touching the text block, so the callers here leave it
// out.
void SetTitleRecordWord(TitleObjectRecord* r, int index, uint32_t v) {
  switch (index) {
    case 0: r->tr_Size = v; break;
    case 1: break;
    case 2: r->tr_TextLength = v; break;
    case 3: r->tr_StreamPos = v; break;
    case 4: r->tr_Reserved16 = v; break;
    case 5: r->tr_Reserved20 = v; break;
    case 6: r->tr_CreateHeight = static_cast<int32_t>(v); break;
    case 7: r->tr_CreateWidth = static_cast<int32_t>(v); break;
    case 8: r->tr_Reserved32 = v; break;
    case 9: r->tr_Reserved36 = v; break;
    case 10: r->tr_Flags = v; break;
    case 11: r->tr_Reserved44 = v; break;
    case 12: r->tr_Reserved48 = v; break;
    case 13: r->tr_MotionStepX = static_cast<int32_t>(v); break;
    case 14: r->tr_MotionStepY = static_cast<int32_t>(v); break;
    case 15: r->tr_OldPosX = BitsFloat(v); break;
    case 16: r->tr_OldPosY = BitsFloat(v); break;
    case 25: r->tr_ShadowColor = v; break;
    case 26: r->tr_ShadowOffsetY = static_cast<int32_t>(v); break;
    case 27: r->tr_ShadowOffsetX = static_cast<int32_t>(v); break;
    case 28: r->tr_OutlineColor = v; break;
    case 29: r->tr_OutlineWidth = static_cast<int32_t>(v); break;
    case 30: r->tr_OutlineSolid = static_cast<int32_t>(v); break;
    case 31: r->tr_3DColor = v; break;
    case 32: r->tr_3DOffsetY = static_cast<int32_t>(v); break;
    case 33: r->tr_3DOffsetX = static_cast<int32_t>(v); break;
    default:
      if (index >= 17 && index <= 24) r->tr_Reserved68[index - 17] = v;
      break;
  }
}

// Writes 34 words, 136 bytes. The text's length is included, the text itself is not.
std::string WriteTitleChunk(const TitleObjectRecord& record) {
  std::string out(kTitleRecordSize, '\0');
  for (int i = 0; i < 34; ++i) PutWord(&out, i, GetTitleRecordWord(record, i));
  return out;
}

void ReadTitleChunk(const void* data, size_t size, TitleObjectRecord* record) {
  if (!data || !record) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Only whole words count, and a short chunk leaves the remaining fields as they were: 100 bytes
  // fill words up to 24, so the shadow, outline and 3D values keep what the record had.
  const size_t words = std::min<size_t>(size, kTitleRecordSize) / 4;
  for (size_t i = 0; i < words; ++i) {
    if (i == 1 || i == 2) continue;  // the text belongs to the "ttxt" chunk
    const uint32_t v = uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 | uint32_t{bytes[4 * i + 2]} << 16 |
                       uint32_t{bytes[4 * i + 3]} << 24;
    SetTitleRecordWord(record, static_cast<int>(i), v);
  }
}

// Replaces the text with a copy. The old block is freed first, so the given text must not point
// into it, and a false result for a valid record leaves that record without text. A null or
// zero-length text counts as success.
bool SetTitleText(TitleObjectRecord* record, const void* text, size_t length) {
  if (!record) return false;
  FreeText(record);
  if (!text || length == 0) return true;
  if (length > 0x7FFFFFFF) return false;
  auto* block = static_cast<char*>(AllocTypedMemory(static_cast<int32_t>(length), MEMTYPE_TITLE));
  if (!block) return false;
  std::memcpy(block, text, length);
  record->tr_Text = block;
  record->tr_TextLength = static_cast<uint32_t>(length);
  return true;
}

void SetTitleMonitorSize(int32_t width, int32_t height) {
  // A size that is not positive is ignored and the last valid one stays in use.
  if (width <= 0 || height <= 0) return;
  g_monitorWidth = width;
  g_monitorHeight = height;
}

SIZE GetTitleMonitorSize() { return SIZE{g_monitorWidth, g_monitorHeight}; }

void InstallTitleRecordAttachment() {
  AttachmentKind<PlayListEntry> kind;
  kind.name = "title record";
  // The target may still hold the source's pointer from a plain copy of the entry. It is detached
  // without being freed, even when the source has no record; freeing it would destroy the source's
  // data.
  kind.copy = [](const PlayListEntry* from, PlayListEntry* to, uint32_t) {
    // A copied object has a record of its own.
    TakeAttachmentData(to, g_titleKind);
    if (auto* record = static_cast<const TitleObjectRecord*>(GetAttachmentData(from, g_titleKind)))
      SetAttachmentData(to, g_titleKind, CloneRecord(*record));
  };
  kind.free = [](PlayListEntry* object) {
    DeleteRecord(static_cast<TitleObjectRecord*>(TakeAttachmentData(object, g_titleKind)));
  };
  // The callbacks read g_titleKind only when they run, so it is enough that the id is stored here.
  g_titleKind = RegisterAttachmentKind(kind);
}

// Null means no object, no registered kind or an object that is not a title; the callers use this
// as their test for a title.
TitleObjectRecord* GetTitleRecord(const PlayListEntry* object) {
  if (!object || g_titleKind < 0) return nullptr;
  return static_cast<TitleObjectRecord*>(GetAttachmentData(object, g_titleKind));
}

// Always starts with a new record: an existing one is freed along with its text. The position
// stays, because it lives in the object's effects.
int CreateTitleRecord(PlayListEntry* object) {
  if (!object) return 0;
  if (g_titleKind < 0) InstallTitleRecordAttachment();
  FreeTitleRecord(object);
  SetAttachmentData(object, g_titleKind, NewRecord());
  return 1;
}

void FreeTitleRecord(PlayListEntry* object) {
  if (!object || g_titleKind < 0) return;
  DeleteRecord(static_cast<TitleObjectRecord*>(TakeAttachmentData(object, g_titleKind)));
}

double GetTitlePosX(const PlayListEntry* object) {
  if (!object) return 0.5;
  // The effect value counts from the centre and runs against the direction of x: 0 is 0.5, 32767
  // is the position 0 and -32767 is 1.
  return 0.5 - SFXGetValue(object, kTitlePosXEffect) / 65534.0;
}

double GetTitlePosY(const PlayListEntry* object) {
  if (!object) return 0.5;
  // Here the sign is not reversed: 32767 is the position 1.
  return 0.5 + SFXGetValue(object, kTitlePosYEffect) / 65534.0;
}

namespace {

void SetPositionValue(PlayListEntry* object, int32_t id, double units) {
  // For x = 0.25 the units are 0.25 × 65534 = 16383.5, rounded to 16384; reading it back gives
  // about 0.24999, so positions may not be compared for equality.
  const auto value = static_cast<int32_t>(std::round(units));  // half away from zero
  SFXSetValue(object, id, value, false);
  // Value 0 is the centre, where the effect has nothing to move, and it is switched off.
  if (value)
    SFXSetActive(object, id);
  else
    SFXSetPassive(object, id);
}

}  // namespace

void SetTitlePosX(PlayListEntry* object, float x) {
  if (object) SetPositionValue(object, kTitlePosXEffect, (0.5 - static_cast<double>(x)) * 65534.0);
}

void SetTitlePosY(PlayListEntry* object, float y) {
  if (object) SetPositionValue(object, kTitlePosYEffect, (static_cast<double>(y) - 0.5) * 65534.0);
}

LONG SaveRichEditToTitle(PlayListEntry* object, HWND edit) {
  if (!object || !edit) return 0;
  TitleObjectRecord* record = GetTitleRecord(object);
  if (!record) {
    if (!CreateTitleRecord(object)) return 0;
    record = GetTitleRecord(object);
  }
  // Needed before streaming, since StreamOutChunk appends to whatever text the record holds.
  FreeText(record);
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(record);
  stream.pfnCallback = StreamOutChunk;
  return static_cast<LONG>(SendMessage(edit, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream)));
}

void LoadTitleIntoRichEdit(PlayListEntry* object, HWND edit) {
  TitleObjectRecord* record = GetTitleRecord(object);
  if (!record || !edit) return;
  // The position is left at the end by the stream before, or comes from a chunk; without the reset
  // the control would get only the rest of the text.
  record->tr_StreamPos = 0;
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(record);
  stream.pfnCallback = StreamInChunk;
  SendMessage(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

// Creates the control on first use and again when its window has been destroyed. Without
// WS_VISIBLE it never shows; it serves only to parse and write RTF.
HWND GetMainTitleRichEdit() {
  static HWND edit = nullptr;
  if (edit && IsWindow(edit)) return edit;
  // Has to come before the window is created, as the rich edit class must be registered by then.
  JxInitRichEditClasses();
  edit = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_POPUP | ES_MULTILINE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                        nullptr);
  return edit;
}

// The control's content lasts until the next load. An object without a record leaves the previous
// title's text in it, so the callers here check for the record first.
HWND LoadTitleIntoMainRichEdit(PlayListEntry* object) {
  HWND edit = GetMainTitleRichEdit();
  LoadTitleIntoRichEdit(object, edit);
  return edit;
}

// Gives the target a new record with its own text. Words 13 to 24, the motion steps, the old
// position and a reserved block, are not taken over and keep the defaults of a new record.
void CopyTitleRecord(PlayListEntry* target, const PlayListEntry* source) {
  const TitleObjectRecord* from = GetTitleRecord(source);
  if (!target || !from) return;
  // The target's pointer is a shallow copy of the source's: it is let go
  // without being freed.
  if (GetTitleRecord(target) == from) TakeAttachmentData(target, g_titleKind);
  const double x = GetTitlePosX(source), y = GetTitlePosY(source);
  FreeTitleRecord(target);
  TitleObjectRecord* record = NewRecord();
  SetTitleText(record, from->tr_Text, from->tr_TextLength);
  // Starts at 3, since the pointer and the length already belong to the copied text. Words 6 and 7
  // replace the monitor size from NewRecord with the source's creation size.
  for (int i = 3; i <= 12; ++i) SetTitleRecordWord(record, i, GetTitleRecordWord(*from, i));
  for (int i = 25; i <= 33; ++i) SetTitleRecordWord(record, i, GetTitleRecordWord(*from, i));
  SetAttachmentData(target, g_titleKind, record);
  // The position is not among the copied words, so it is set through the target's effects.
  SetTitlePosX(target, static_cast<float>(x));
  SetTitlePosY(target, static_cast<float>(y));
}

namespace {

void ReplaceRange(HWND edit, LONG from, LONG to, const std::string& text) {
  CHARRANGE range{from, to};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  // FALSE keeps the replacement out of the control's undo list.
  SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

// Puts new text into the control while the character format and alignment that were read
// beforehand are set again afterwards. With perLine each line of the text replaces the matching
// line of the control, so that lines with different formats can keep them.
void SetTitleTextKeepFormat(HWND edit, const char* text, bool perLine) {
  if (!edit || !text) return;
  CHARRANGE all{0, -1};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  CHARFORMAT cf{};
  cf.cbSize = kCharFormatSize;
  SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  PARAFORMAT2 pf{};
  pf.cbSize = kParaFormat2Size;
  SendMessage(edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  std::string rest = text;
  if (!perLine) {
    ReplaceRange(edit, 0, -1, rest);
  } else {
    for (int line = 0;; ++line) {
      // Counted anew in each pass, because a replaced line may wrap differently and change the
      // number of lines.
      const int lines = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
      const LONG start = static_cast<LONG>(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
      const size_t br = rest.find('\n');
      // The last line on either side takes all that remains. With two lines in the control, "a",
      // "b", "c" put "a" into the first and "b" and "c" into the second; a text of one line
      // replaces the whole content of a longer title.
      if (start < 0 || br == std::string::npos || line >= lines - 1) {
        ReplaceRange(edit, std::max<LONG>(0, start), -1, rest);
        break;
      }
      // The line's own text, without its break.
      const LONG length = static_cast<LONG>(SendMessage(edit, EM_LINELENGTH, 0, start));
      ReplaceRange(edit, start, start + length, rest.substr(0, br));
      rest = rest.substr(br + 1);
    }
  }
  SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  // The mask has this bit only when the alignment was the same for the whole selection; mixed
  // alignments are left alone.
  if (pf.dwMask & PFM_ALIGNMENT) {
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    PARAFORMAT2 align{};
    align.cbSize = kParaFormat2Size;
    // With only this bit set, the other paragraph settings stay untouched.
    align.dwMask = PFM_ALIGNMENT;
    align.wAlignment = pf.wAlignment;
    SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&align));
  }
}

// The object itself when it is a title, else the first title with the same group in track order.
// Group 0 means no group, so such an object finds nothing.
PlayListEntry* FindTitleToChange(ProjektInfo* movie, PlayListEntry* object) {
  if (!object || GetTitleRecord(object)) return object;
  if (!object->ple_GroupId) return nullptr;
  if (!movie) movie = GetProjektOfObject(object);
  if (!movie) return nullptr;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(track))
      if (o != object && o->ple_GroupId == object->ple_GroupId && GetTitleRecord(o)) return o;
  return nullptr;
}

// The title that changes may be another member of the object's group; from here on object means
// that title, also for the cache flush at the end.
void SetTitleTextFromString(ProjektInfo* movie, PlayListEntry* object, const char* text, bool perLine) {
  object = FindTitleToChange(movie, object);
  if (!GetTitleRecord(object) || !text) return;
  std::string lines;
  for (const char* p = text; *p; ++p) {
    // Turns the two characters backslash and n into one line break. A backslash before anything
    // else stays in the text.
    if (p[0] == '\\' && p[1] == 'n') {
      lines += '\n';
      ++p;
    } else {
      lines += *p;
    }
  }
  HWND edit = LoadTitleIntoMainRichEdit(object);
  if (!edit) return;
  SetTitleTextKeepFormat(edit, lines.c_str(), perLine);
  SaveRichEditToTitle(object, edit);
  // Comes after saving, so that a picture built anew already shows the new text. The service may
  // not be installed.
  if (const auto flush = GetObjectEditServices().flushPictureObjectCache) flush(object, 0);
}

// Reads text and font through the shared control, which replaces its content. If there is no
// control those fields keep their defaults, while the shadow still comes from the record and the
// result is still 1.
int GetTitleTextInfo(PlayListEntry* object, TitleTextInfo* info) {
  const TitleObjectRecord* record = GetTitleRecord(object);
  if (!record || !info) return 0;
  *info = TitleTextInfo{};
  if (HWND edit = LoadTitleIntoMainRichEdit(object)) {
    const LONG n = static_cast<LONG>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
    // One more for the terminator, which WM_GETTEXT counts in the buffer size; the resize below
    // cuts it off again.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessage(edit, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    info->text = text;
    CHARRANGE all{0, -1};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    CHARFORMAT2 format{};
    format.cbSize = kCharFormat2Size;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    info->faceName = format.szFaceName;
    // yHeight is in twips, 20 to a point, so the result is in half points: 24 pt is 480 twips and
    // gives 48.
    info->fontSize = format.yHeight / 10;
    // A control that answers only the bold effect gives no weight.
    const int weight = format.wWeight ? format.wWeight : (format.dwEffects & CFE_BOLD) ? 700 : 400;
    info->weight = weight >= 700 ? "BOLD" : "NORMAL";
    info->textColour = format.crTextColor;
  }
  info->shadow = (record->tr_Flags & kTitleShadow) ? "TRUE" : "FALSE";
  info->shadowColour = record->tr_ShadowColor;
  return 1;
}
