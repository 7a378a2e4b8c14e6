/*
 * Turns the in-memory records into flat chunk payloads and back. A member's declared type picks a
 * traits entry, which together with the member's offset becomes a RecordField, and a constexpr
 * table for each record kind lists these fields in file order. Callers fetch a table through its
 * layout function and pass it to WriteRecordFields or ReadRecordFields, which walk it from first
 * entry to last. The payload carries no names or types, so both directions must use the same
 * table. Texts of varying length go through PutCountedText and GetCountedText instead.
 */
#include "project/load/ProjectRecords.h"

#include <cstring>
#include <type_traits>

#include "records/Envelope.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// The file type, count and width of a member, from its declared type.
template <class T>
struct RecordFieldTraits;
// The general template has no body, so a table entry whose type has no specialization stops the
// compile. Width matters for texts alone and stays 0 for the other types.
template <>
struct RecordFieldTraits<int32_t> {
  static constexpr RecordFieldType type = RecordFieldType::I32;
  static constexpr uint16_t count = 1;
  static constexpr uint16_t width = 0;
};
template <>
struct RecordFieldTraits<uint32_t> {
  static constexpr RecordFieldType type = RecordFieldType::U32;
  static constexpr uint16_t count = 1;
  static constexpr uint16_t width = 0;
};
template <>
struct RecordFieldTraits<uint8_t> {
  static constexpr RecordFieldType type = RecordFieldType::U8;
  static constexpr uint16_t count = 1;
  static constexpr uint16_t width = 0;
};
template <>
struct RecordFieldTraits<float> {
  static constexpr RecordFieldType type = RecordFieldType::F32;
  static constexpr uint16_t count = 1;
  static constexpr uint16_t width = 0;
};
template <>
struct RecordFieldTraits<double> {
  static constexpr RecordFieldType type = RecordFieldType::F64;
  static constexpr uint16_t count = 1;
  static constexpr uint16_t width = 0;
};
template <>
struct RecordFieldTraits<int64_t> {
  static constexpr RecordFieldType type = RecordFieldType::I64;
  static constexpr uint16_t count = 1;
  static constexpr uint16_t width = 0;
};
// A char array is one text of N bytes, not N values. This form is more specialized than the T[N]
// one below, so it wins for char: a char[32] gives count 1 and width 32.
template <size_t N>
struct RecordFieldTraits<char[N]> {
  static constexpr RecordFieldType type = RecordFieldType::Text;
  static constexpr uint16_t count = 1;
  static constexpr uint16_t width = N;
};
// Arrays flatten into one run of values. For int32_t[2][3] the inner array counts 3 and the result
// is 2 * 3 = 6; an array of two RECTs counts 2 * 4 = 8.
template <class T, size_t N>
struct RecordFieldTraits<T[N]> {
  static constexpr RecordFieldType type = RecordFieldTraits<T>::type;
  static constexpr uint16_t count = static_cast<uint16_t>(N * RecordFieldTraits<T>::count);
  static constexpr uint16_t width = 0;
};
// A flag set is four words.
template <>
struct RecordFieldTraits<GraphicFlagSet> {
  static constexpr RecordFieldType type = RecordFieldType::U32;
  static constexpr uint16_t count = 4;
  static constexpr uint16_t width = 0;
};
template <>
struct RecordFieldTraits<RangeInfo> {
  static constexpr RecordFieldType type = RecordFieldType::I32;
  static constexpr uint16_t count = 8;
  static constexpr uint16_t width = 0;
};
template <>
struct RecordFieldTraits<RECT> {
  static constexpr RecordFieldType type = RecordFieldType::I32;
  static constexpr uint16_t count = 4;
  static constexpr uint16_t width = 0;
};

// time_t has no traits entry of its own and uses the one for int64_t, so it must be that very
// type.
static_assert(sizeof(time_t) == 8 && std::is_same_v<time_t, int64_t>, "times are kept as 64-bit values");
// Reading and writing step through these structs in strides of 4 bytes, so the size must equal the
// count times 4: 8 words are 32 bytes, 4 words are 16. Padding or an added member would break
// that.
static_assert(sizeof(RangeInfo) == 32 && sizeof(RECT) == 16 && sizeof(GraphicFlagSet) == 16, "word records");

// Const and volatile are dropped first because the traits are specialized for the plain types.
template <class T>
constexpr RecordField MakeRecordField(const char* name, size_t offset) {
  using Traits = RecordFieldTraits<std::remove_cv_t<T>>;
  return RecordField{name, Traits::type, static_cast<uint32_t>(offset), Traits::count, Traits::width};
}

// The null pointer appears only inside decltype, so it is never dereferenced. Type and offset both
// come from the struct, which lets a member move within it without changing the file.
#define JX_FIELD(R, member) \
  MakeRecordField<std::remove_reference_t<decltype(static_cast<R*>(nullptr)->member)>>(#member, offsetof(R, member))
// Bytes kept as they stand (no terminator forced).
#define JX_BYTES(R, member) \
  RecordField{#member, RecordFieldType::U8, static_cast<uint32_t>(offsetof(R, member)), sizeof(R::member), 0}

#define P(m) JX_FIELD(ProjektInfo, m)
// The order here is the order in the file: swapping two entries of equal width would still pass
// the size check, yet existing files would be misread. pi_AntiCropping must stay last, because the
// older 2274-byte record ends right before its 4 bytes and the full one has 2278.
constexpr RecordField kProjektFields[] = {
    P(pi_Title), P(pi_Type), P(pi_CreateFlags), P(pi_Flags), P(pi_Flags2), P(pi_StateFlags), P(pi_Size),
    P(pi_BytesPerSample), P(pi_Periods), P(pi_BarMeasures), P(pi_BPM), P(pi_BPMInitial), P(pi_BPMAdaptRealtime),
    P(pi_BPMMultipleToVIP), P(pi_TicksPerBeat), P(pi_RasterLength), P(pi_RasterFloat), P(pi_BPMRaster),
    P(pi_RasterOn), P(pi_RasterKind), P(pi_RasterDivision), P(pi_TimeFormat), P(pi_PlaySwitches),
    P(pi_SavedPlaySwitches), P(pi_VisibleStartChannels), P(pi_VisibleEndChannels), P(pi_ViewCount),
    P(pi_ActiveView), P(pi_DrawMode), P(pi_GridSwitch), P(pi_RangeSwitch), P(pi_RangeInfo), P(pi_OldRangeInfo),
    P(pi_MixSwitch), P(pi_Layout), P(pi_GridValue), P(pi_CreationTime), P(pi_LastEditTime), P(pi_ShiftBits),
    P(pi_Res), P(pi_AspectRatio), P(pi_FrameRate), P(pi_AntiCroppingPercent), P(pi_Harmony),
    P(pi_InstrumentGroup), P(pi_InstrumentSubGroup), P(pi_VolumeName), P(pi_UPC_CODE), P(pi_CD_Title),
    P(pi_OriginalFileName), P(pi_OriginalFileNameForHDP), P(pi_OriginalVideoFileName), P(pi_SourceFileName),
    P(pi_KeyLetter), P(pi_KeyVariant), P(pi_KeyOffset), P(pi_Transposition), P(pi_DropPosition),
    P(pi_LastMixerSetupName), P(pi_FormatValue), P(pi_ParentVideoFilePath), P(pi_RecordedAudioFilePath),
    P(pi_EditMode), P(pi_WantedTempoFactor), P(pi_WantedHarmonyShift), P(pi_AntiCropping),
};
#undef P

#define R(m) JX_FIELD(PiRvRecord, m)
// pirv_PatchText goes through JX_BYTES so that reading does not force its last byte to zero, as it
// does for a text. The reserved member is stored as well, since it is part of the 176 bytes.
constexpr RecordField kPiRvFields[] = {
    R(pirv_Version), R(pirv_BarMeasures), R(pirv_BG), R(pirv_FG), R(pirv_Key), R(pirv_BPM_Integer),
    R(pirv_BPM_Fraction), R(pirv_TsAlgoInfo), R(pirv_BPM_Int_Patch_Krv), R(pirv_BPM_Frc_Patch_Krv),
    JX_BYTES(PiRvRecord, pirv_PatchText), R(pirv_BPM_Int_Patch_Auto), R(pirv_BPM_Frc_Patch_Auto),
    R(pirv_Reserved),
};
#undef R

#define S(m) JX_FIELD(SampleInfo, m)
// si_MixChannel is listed member by member, so just the named parts of it are stored, each at its
// offset from the start of SampleInfo.
constexpr RecordField kTrackFields[] = {
    S(si_TrackName), S(si_TrackFlags), S(si_Kind), S(si_Length), S(si_BytesPerElement), S(si_FileBytesPerElement),
    S(si_Bits), S(si_MinValue), S(si_MaxValue), S(si_SampleRate), S(si_Channels), S(si_Flags2), S(si_RecordName),
    S(si_Bandpass), S(si_BigCursorRect), S(si_Volume), S(si_Pan), S(si_AuxSend1), S(si_AuxSend2), S(si_MixState),
    S(si_MixerFlags), S(si_EnvelopeMin), S(si_EnvelopeMax), S(si_TrackVideoFlags), S(si_TrackIndex),
    S(si_MixBytes), S(si_MixChannel.mc_State), S(si_MixChannel.mc_Volume), S(si_MixChannel.mc_Pan),
    S(si_MixChannel.mc_Reserved), S(si_MixChannel.mc_EqGain), S(si_MixChannel.mc_MixerIndex), S(si_RFXActive),
    S(si_Value),
};
#undef S

#define O(m) JX_FIELD(PlayListEntry, m)
// The start and end values and ple_TempEndZeit, which SaveObjectPartToFile changes for the time of
// the writing, are all in this table; that is how a partial span gets into a take.
constexpr RecordField kObjectFields[] = {
    O(ple_Name), O(ple_SourceFileName), O(ple_StartSample), O(ple_EndSample), O(ple_Loop), O(ple_LoopStart),
    O(ple_LoopEnd), O(ple_SnapOffset), O(ple_StartZeit), O(ple_EndZeit), O(ple_LowerLimit), O(ple_UpperLimit),
    O(ple_FrameColor), O(ple_Color), O(ple_StartOffset), O(ple_EndOffset), O(ple_OrigLoopStart),
    O(ple_OrigLoopEnd), O(ple_OrigStartSample), O(ple_OrigEndSample), O(ple_Flags), O(ple_Flags2), O(ple_Flags3),
    O(ple_StateFlags), O(ple_GroupId), O(ple_SavedGroupId), O(ple_ObjectId), O(ple_RFXActive),
    O(ple_ShownRubberBand), O(ple_Volume), O(ple_Switch1), O(ple_Switch2), O(ple_BPM),
    O(ple_StoryBoardObjectType), O(ple_AttachmentId), O(ple_IsAttachmentOwner), O(ple_EnvelopeStartZeit),
    O(ple_EnvelopeEndZeit), O(ple_BarPosition), O(ple_VideoMixFlags), O(ple_VideoMixFlags2), O(ple_VideoWarpFlags),
    O(ple_TransparentRange), O(ple_WhiteBoxRange), O(ple_BlackBoxRange), O(ple_BlueBoxRange), O(ple_GreenBoxRange),
    O(ple_PictureSettings), O(ple_PictureSetting12), O(ple_GraphicFlags3),
    O(ple_EffectValues), O(ple_Value3), O(ple_ViewFlags), O(ple_Pan), O(ple_Transpose), O(ple_TempEndZeit),
    O(ple_EndOverlapLength), O(ple_StartOverlapLength), O(ple_TempStartOffset), O(ple_TempEndOffset),
    O(ple_MixStateFlags), O(ple_VideoMode),
};
#undef O

#define M(m) JX_FIELD(MarkerListEntry, m)
constexpr RecordField kMarkerFields[] = {
    M(mle_StartSample), M(mle_Type), M(mle_Name), M(mle_SourceObjectId), M(mle_Group), M(mle_Flags),
    M(mle_PrevStartSample), M(mle_PositionMs), M(mle_SetPosition),
};
#undef M

constexpr RecordField kRubberBandFields[] = {
    JX_FIELD(RubberBand, rb_EffectId),
    JX_FIELD(RubberBand, rb_Flags),
    JX_FIELD(RubberBand, rb_Value),
};

#define Q(m) JX_FIELD(RubberPoint, m)
constexpr RecordField kRubberPointFields[] = {
    Q(rp_Position), Q(rp_Value), Q(rp_Flags), Q(rp_Word), Q(rp_CallerData), Q(rp_MarkLeft), Q(rp_MarkTop),
    Q(rp_MarkRight), Q(rp_MarkBottom), Q(rp_CallerData2), Q(rp_RelativePosition),
};
#undef Q

// N is deduced from the array, so the count cannot fall out of step with the table.
template <size_t N>
constexpr RecordLayout MakeLayout(const RecordField (&fields)[N]) {
  return RecordLayout{fields, N};
}

// The default covers the 4-byte types. Text would land there too, so callers must deal with it
// before they ask for a width.
constexpr size_t RecordFieldValueWidth(RecordFieldType type) {
  switch (type) {
    case RecordFieldType::U8: return 1;
    case RecordFieldType::F64:
    case RecordFieldType::I64: return 8;
    default: return 4;
  }
}

// Evaluated at compile time by the asserts below. A text adds its width and other fields add value
// width times count, so a RangeInfo adds 4 * 8 = 32. Struct padding is not counted, so the sum may
// differ from sizeof.
template <size_t N>
constexpr size_t FieldsSize(const RecordField (&fields)[N]) {
  size_t size = 0;
  for (const RecordField& f : fields)
    size += f.type == RecordFieldType::Text ? f.width : RecordFieldValueWidth(f.type) * f.count;
  return size;
}

// The tables follow the members' declared types; the stored sizes are the
// documented ones, so a member whose type changes cannot change a file.
static_assert(FieldsSize(kProjektFields) == kProjektRecordBytes, "pinf");
// Each assert compares a total. A member that goes from int32_t to double adds 4 bytes and stops
// the compile; one that goes to float keeps the sum, so check such a change by hand.
static_assert(FieldsSize(kPiRvFields) == kPiRvRecordBytes, "pirv");
static_assert(FieldsSize(kTrackFields) == kTrackRecordBytes, "trhd");
static_assert(FieldsSize(kObjectFields) == kObjectRecordBytes, "plhd");
static_assert(FieldsSize(kMarkerFields) == kMarkerRecordBytes, "mark");
static_assert(FieldsSize(kRubberBandFields) == kRubberBandRecordBytes, "rubb");
static_assert(FieldsSize(kRubberPointFields) == kRubberPointRecordBytes, "point");

}  // namespace

// The layout is built on the first call and points to a table with static storage, so the
// reference and its fields pointer stay valid for the whole run and callers free nothing. The
// other layout functions work the same way.
const RecordLayout& ProjektFieldLayout() {
  static const RecordLayout layout = MakeLayout(kProjektFields);
  return layout;
}
const RecordLayout& PiRvFieldLayout() {
  static const RecordLayout layout = MakeLayout(kPiRvFields);
  return layout;
}
const RecordLayout& TrackFieldLayout() {
  static const RecordLayout layout = MakeLayout(kTrackFields);
  return layout;
}
const RecordLayout& ObjectFieldLayout() {
  static const RecordLayout layout = MakeLayout(kObjectFields);
  return layout;
}
const RecordLayout& MarkerFieldLayout() {
  static const RecordLayout layout = MakeLayout(kMarkerFields);
  return layout;
}
const RecordLayout& RubberBandFieldLayout() {
  static const RecordLayout layout = MakeLayout(kRubberBandFields);
  return layout;
}
const RecordLayout& RubberPointFieldLayout() {
  static const RecordLayout layout = MakeLayout(kRubberPointFields);
  return layout;
}

// Run-time counterpart of FieldsSize with the same formula, so change the two together. The rubber
// band layout gives 12.
size_t RecordLayoutSize(const RecordLayout& layout) {
  size_t size = 0;
  for (size_t i = 0; i < layout.count; ++i) {
    const RecordField& f = layout.fields[i];
    size += f.type == RecordFieldType::Text ? f.width : RecordFieldValueWidth(f.type) * f.count;
  }
  return size;
}

// The record must be the struct the layout was made for: offsets are applied to a bare byte
// pointer and nothing checks the type.
void WriteRecordFields(CChunkWriter& out, const RecordLayout& layout, const void* record) {
  const auto* base = static_cast<const uint8_t*>(record);
  for (size_t i = 0; i < layout.count; ++i) {
    const RecordField& f = layout.fields[i];
    const uint8_t* at = base + f.offset;
    if (f.type == RecordFieldType::Text) {
      // A text takes its full width in the payload whatever its length, which keeps the fields
      // after it at fixed positions.
      out.PutFixedText(reinterpret_cast<const char*>(at), f.width);
      continue;
    }
    for (uint16_t n = 0; n < f.count; ++n) {
      switch (f.type) {
        // Signed and unsigned words share this path because only the bits are copied: -1 is stored
        // as 0xFFFFFFFF and reads back as -1. Element n lies 4 * n bytes on, so the last word of a
        // RECT is at offset + 12.
        case RecordFieldType::I32:
        case RecordFieldType::U32: {
          uint32_t v;
          std::memcpy(&v, at + 4 * n, 4);
          out.PutU32(v);
          break;
        }
        case RecordFieldType::U8: out.PutU8(at[n]); break;
        case RecordFieldType::F32: {
          float v;
          std::memcpy(&v, at + 4 * n, 4);
          out.PutF32(v);
          break;
        }
        case RecordFieldType::F64: {
          double v;
          std::memcpy(&v, at + 8 * n, 8);
          out.PutF64(v);
          break;
        }
        case RecordFieldType::I64: {
          uint64_t v;
          std::memcpy(&v, at + 8 * n, 8);
          out.PutU64(v);
          break;
        }
        // Not reached, since texts are handled before the loop; it completes the switch over the
        // enum.
        case RecordFieldType::Text: break;
      }
    }
  }
}

// Mirrors WriteRecordFields and must consume the same widths in the same order. It reports no
// error, so a caller that has to tell a short payload from a full one must compare sizes, for
// example with RecordLayoutSize.
void ReadRecordFields(CChunkReader& in, const RecordLayout& layout, void* record) {
  auto* base = static_cast<uint8_t*>(record);
  for (size_t i = 0; i < layout.count; ++i) {
    const RecordField& f = layout.fields[i];
    uint8_t* at = base + f.offset;
    if (f.type == RecordFieldType::Text) {
      in.GetBytes(at, f.width);
      // A damaged file may fill the whole width; the forced zero keeps later string calls inside
      // the array.
      at[f.width - 1] = 0;
      continue;
    }
    for (uint16_t n = 0; n < f.count; ++n) {
      switch (f.type) {
        case RecordFieldType::I32:
        case RecordFieldType::U32: {
          uint32_t v = in.GetU32();
          std::memcpy(at + 4 * n, &v, 4);
          break;
        }
        case RecordFieldType::U8: at[n] = in.GetU8(); break;
        case RecordFieldType::F32: {
          float v = in.GetF32();
          std::memcpy(at + 4 * n, &v, 4);
          break;
        }
        case RecordFieldType::F64: {
          double v = in.GetF64();
          std::memcpy(at + 8 * n, &v, 8);
          break;
        }
        case RecordFieldType::I64: {
          uint64_t v = in.GetU64();
          std::memcpy(at + 8 * n, &v, 8);
          break;
        }
        case RecordFieldType::Text: break;
      }
    }
  }
}

void PutCountedText(CChunkWriter& out, const char* text) {
  size_t length = text ? std::strlen(text) : 0;
  // A longer text is cut, not rejected, so that the result passes the limit in GetCountedText:
  // 70000 bytes are stored as the first 65535.
  if (length > kProjectFileTextLimit) length = kProjectFileTextLimit;
  out.PutU32(static_cast<uint32_t>(length));
  // Skipping the empty case also keeps a null text away from PutBytes.
  if (length) out.PutBytes(text, length);
}

bool GetCountedText(CChunkReader& in, std::string* text) {
  if (in.Remaining() < 4) return false;
  uint32_t length = in.GetU32();
  // Checked before the string is sized, so a damaged count cannot cause a huge allocation. With a
  // count of 10 and 8 bytes left the result is false and the text is still unchanged.
  if (length > kProjectFileTextLimit || length > in.Remaining()) return false;
  text->assign(length, '\0');
  // From here on the text is overwritten, even if the zero check below then returns false.
  in.GetBytes(text->data(), length);
  // A stored zero would cut the text short in memory; such a file is damaged.
  return text->find('\0') == std::string::npos;
}
