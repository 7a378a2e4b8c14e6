/*
 * Finds the H.264 reference pictures in a span that no later decoded picture refers to, and writes
 * cheap packets to decode in their place. Open reads the parameter sets from the decoder
 * configuration record; Unused parses the slice headers of a span, replays reference marking and
 * list building, and keeps the parsed pictures; StandIn then builds a packet for one of them, so
 * the calls must come in that order. Only a subset of the standard is modelled. Whatever falls
 * outside it makes Unused report no picture at all, because one wrong guess about the references
 * held would spoil every answer after it.
 */
#include "formats/video/H264ReferenceUse.h"

#include <algorithm>
#include <cstdint>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// The bytes of a unit without its emulation-prevention bytes.
std::vector<uint8_t> Unescape(const uint8_t* p, size_t n) {
  std::vector<uint8_t> out;
  out.reserve(n);
  int zeros = 0;
  for (size_t i = 0; i < n; ++i) {
    // The 3 is dropped only after two zeros, and the count starts anew: 00 00 03 00 00 03 01
    // becomes 00 00 00 00 01.
    if (zeros >= 2 && p[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = p[i] == 0 ? zeros + 1 : 0;
    out.push_back(p[i]);
  }
  return out;
}

// Reads bits from the highest of each byte down. Failure sticks: past the end every bit reads as 0
// and Ok() stays false, so a parser may read several fields and test once, but must test before it
// relies on them. The bytes are not owned and must outlive the reader.
class BitReader {
 public:
  BitReader(const uint8_t* p, size_t n) : m_p(p), m_bits(n * 8) {}
  bool Ok() const { return !m_bad; }
  uint32_t Bit() {
    if (m_pos >= m_bits) {
      m_bad = true;
      return 0;
    }
    const uint32_t b = (m_p[m_pos >> 3] >> (7 - (m_pos & 7))) & 1u;
    ++m_pos;
    return b;
  }
  uint32_t U(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | Bit();
    return v;
  }
  // Exp-Golomb code: count the zeros before the first 1, then read as many bits again. 00101 has
  // two zeros and the rest 01, so it is 4 - 1 + 1 = 4. The test of m_bad inside the loop ends it
  // at the end of the data, where Bit() gives zeros without end.
  uint32_t Ue() {
    int zeros = 0;
    while (!Bit()) {
      if (m_bad || ++zeros > 31) {
        m_bad = true;
        return 0;
      }
    }
    const uint64_t v = (uint64_t{1} << zeros) - 1 + U(zeros);
    if (v > 0xFFFFFFFEu) m_bad = true;
    return static_cast<uint32_t>(v);
  }
  int32_t Se() {
    const uint32_t k = Ue();
    // Codes alternate in sign: 1, 2, 3, 4 stand for 1, -1, 2, -2.
    return (k & 1) ? static_cast<int32_t>((k + 1) / 2) : -static_cast<int32_t>(k / 2);
  }

 private:
  const uint8_t* m_p;
  size_t m_bits;
  size_t m_pos = 0;
  bool m_bad = false;
};

// The counterpart of BitReader, used by StandIn. Bytes() holds complete bytes only, so Trailing()
// must come last or the final bits are missing.
class BitWriter {
 public:
  void U(int n, uint32_t v) {
    for (int i = n - 1; i >= 0; --i) Bit((v >> i) & 1u);
  }
  void Ue(uint32_t v) {
    // 64 bits, so that v + 1 cannot wrap. For v = 4, x is 5 and len 2: two zeros, then 101.
    const uint64_t x = uint64_t{v} + 1;
    int len = 0;
    while ((x >> len) > 1) ++len;
    U(len, 0);
    for (int i = len; i >= 0; --i) Bit(static_cast<uint32_t>((x >> i) & 1u));
  }
  void Se(int32_t v) { Ue(v > 0 ? static_cast<uint32_t>(2 * v - 1) : static_cast<uint32_t>(-2 * int64_t{v})); }
  // The stop bit and the zero bits to the byte's end.
  void Trailing() {
    // On a byte boundary this starts a new byte, which becomes 0x80. The last byte therefore holds
    // a 1 and the payload does not end in a zero byte.
    Bit(1);
    while (m_count) Bit(0);
  }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  void Bit(uint32_t b) {
    m_cur = static_cast<uint8_t>((m_cur << 1) | b);
    if (++m_count == 8) {
      m_bytes.push_back(m_cur);
      m_cur = 0;
      m_count = 0;
    }
  }
  std::vector<uint8_t> m_bytes;
  uint8_t m_cur = 0;
  int m_count = 0;
};

// The payload with emulation-prevention bytes put in, after the unit's header byte.
void AppendEscaped(uint8_t header, const std::vector<uint8_t>& rbsp, std::vector<uint8_t>* out) {
  out->push_back(header);
  int zeros = 0;
  for (uint8_t b : rbsp) {
    // Two zeros followed by a byte of 0 to 3 would read as a start code or an escape: 00 00 01 is
    // written as 00 00 03 01. Unescape undoes it.
    if (zeros >= 2 && b <= 3) {
      out->push_back(3);
      zeros = 0;
    }
    out->push_back(b);
    zeros = b == 0 ? zeros + 1 : 0;
  }
}

// A set can be valid without being followed: it is then kept, but a slice that refers to it ends
// the analysis.
struct Sps {
  bool valid = false;
  bool followed = false;  // everything the model needs is as it follows it
  // The unescaped payload without its header byte; Unused compares it with sets repeated inside
  // the packets.
  std::vector<uint8_t> bytes;
  int chromaArrayType = 1;
  int log2MaxFrameNum = 4;
  int pocType = 0;
  int log2MaxPocLsb = 4;
  int maxRefFrames = 0;
  int widthMbs = 0;
  int heightMbs = 0;
};

struct Pps {
  bool valid = false;
  bool followed = false;
  std::vector<uint8_t> bytes;
  int spsId = 0;
  bool bottomFieldPoc = false;
  // Entries in use in list 0 and list 1 unless the slice header gives its own counts.
  int refDefault[2] = {1, 1};
  bool weightedPred = false;
  int weightedBipred = 0;
  bool redundantPicCnt = false;
};

bool SkipScalingList(BitReader& r, int size) {
  int last = 8, next = 8;
  for (int j = 0; j < size; ++j) {
    if (next != 0) {
      // The values themselves are not kept, but the bit position must come out right: once next is
      // 0 the list repeats its last value and no further delta is stored.
      const int delta = r.Se();
      if (delta < -128 || delta > 127) return false;
      next = (last + delta + 256) % 256;
    }
    last = next == 0 ? last : next;
  }
  return r.Ok();
}

bool ParseSps(const std::vector<uint8_t>& b, std::array<Sps, 32>* table) {
  BitReader r(b.data(), b.size());
  const uint32_t profile = r.U(8);
  r.U(16);  // constraint flags, level
  const uint32_t id = r.Ue();
  if (!r.Ok() || id >= 32) return false;
  Sps s;
  s.valid = true;
  s.bytes = b;
  int chromaFormat = 1;
  bool separatePlanes = false;
  // Only these profiles store the chroma format and scaling lists; for the others the fields are
  // absent and 4:2:0 holds.
  if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44 || profile == 83 ||
      profile == 86 || profile == 118 || profile == 128 || profile == 138 || profile == 139 || profile == 134 ||
      profile == 135) {
    const uint32_t format = r.Ue();
    if (format > 3) return false;
    chromaFormat = static_cast<int>(format);
    if (chromaFormat == 3) separatePlanes = r.Bit() != 0;
    r.Ue();  // bit depths
    r.Ue();
    r.Bit();  // transform bypass
    if (r.Bit()) {
      // Six 4x4 lists of 16 values come first, then the 8x8 lists of 64: two of them, or six for
      // 4:4:4.
      for (int i = 0; i < (chromaFormat != 3 ? 8 : 12); ++i)
        if (r.Bit() && !SkipScalingList(r, i < 6 ? 16 : 64)) return false;
    }
  }
  // 0 also stands for monochrome. Slice headers then carry no chroma weights, and ParseSliceWithin
  // must not try to read any.
  s.chromaArrayType = separatePlanes ? 0 : chromaFormat;
  const uint32_t frameNumBits = r.Ue();
  const uint32_t pocType = r.Ue();
  if (frameNumBits > 12 || pocType > 2) return false;
  s.log2MaxFrameNum = static_cast<int>(frameNumBits) + 4;
  s.pocType = static_cast<int>(pocType);
  bool followed = !separatePlanes;
  if (s.pocType == 0) {
    const uint32_t lsbBits = r.Ue();
    if (lsbBits > 12) return false;
    s.log2MaxPocLsb = static_cast<int>(lsbBits) + 4;
  } else if (s.pocType == 1) {
    followed = false;  // not followed: the span stays as it is
  }
  if (followed) {
    const uint32_t refFrames = r.Ue();
    const bool gaps = r.Bit() != 0;
    const uint32_t width = r.Ue();
    const uint32_t height = r.Ue();
    const bool frameMbsOnly = r.Bit() != 0;
    // Frame-number gaps would put pictures into the reference buffer that no packet holds, and
    // field coding would split references into halves, so neither is followed. Sizes are stored
    // less one, in macroblocks of 16 pixels: 1920x1088 has 119 and 67, kept as 120 and 68.
    followed = r.Ok() && !gaps && frameMbsOnly && refFrames >= 1 && refFrames <= 16 && width < 1024 && height < 1024;
    if (followed) {
      s.maxRefFrames = static_cast<int>(refFrames);
      s.widthMbs = static_cast<int>(width) + 1;
      s.heightMbs = static_cast<int>(height) + 1;
    }
  }
  if (!r.Ok() && followed) return false;
  s.followed = followed;
  (*table)[id] = std::move(s);
  return true;
}

bool ParsePps(const std::vector<uint8_t>& b, std::array<Pps, 256>* table, std::array<bool, 256>* seen) {
  BitReader r(b.data(), b.size());
  const uint32_t id = r.Ue();
  const uint32_t spsId = r.Ue();
  if (!r.Ok() || id >= 256 || spsId >= 32) return false;
  (*seen)[id] = true;
  Pps p;
  p.valid = true;
  p.bytes = b;
  p.spsId = static_cast<int>(spsId);
  r.Bit();  // entropy coding
  p.bottomFieldPoc = r.Bit() != 0;
  const uint32_t groups = r.Ue();
  const uint32_t ref0 = r.Ue();
  const uint32_t ref1 = r.Ue();
  // Cut to 32 before the cast, so a huge value cannot turn negative; it becomes 33 and fails the
  // test for at most 32 below.
  p.refDefault[0] = static_cast<int>(std::min<uint32_t>(ref0, 32)) + 1;
  p.refDefault[1] = static_cast<int>(std::min<uint32_t>(ref1, 32)) + 1;
  p.weightedPred = r.Bit() != 0;
  p.weightedBipred = static_cast<int>(r.U(2));
  r.Se();  // initial quantizers, chroma offset
  r.Se();
  r.Se();
  r.Bit();  // deblocking control
  r.Bit();  // constrained intra
  p.redundantPicCnt = r.Bit() != 0;
  // With more than one slice group further fields would come before ref0, so the values read above
  // mean nothing then; the set is stored as not followed. Fields after this point do not affect
  // slice headers and are not read.
  p.followed = r.Ok() && groups == 0 && !p.redundantPicCnt && p.refDefault[0] <= 32 && p.refDefault[1] <= 32;
  (*table)[id] = p;
  return true;
}

// One step of reordering a list: idc 0 goes back and 1 goes forward by value + 1 picture numbers
// from the previous one; 3 ends the steps.
struct Modification {
  uint32_t idc = 3;
  uint32_t value = 0;
};

struct Slice {
  int type = 2;  // 0 P, 1 B, 2 I
  int ppsId = 0;
  int active[2] = {0, 0};
  std::vector<Modification> mods[2];
};

// One picture of the span as its slice headers tell it.
struct Picture {
  bool idr = false;
  int refIdc = 0;
  int frameNum = 0;
  int pocLsb = 0;
  int deltaPocBottom = 0;
  int ppsId = 0;
  // INT64_MIN means no time stamp; Unused takes such a picture as decoded and does not report it.
  int64_t pts = INT64_MIN;
  bool onlyPredicted = true;  // every slice P or B
  // Marked by its own operations (each frees the short-term reference so
  // many picture numbers before it) instead of the sliding window.
  bool adaptive = false;
  // Each is stored less one, as in the stream: 0 frees the picture numbered just before this one.
  std::vector<uint32_t> frees;
  std::vector<Slice> slices;
  int poc = 0;
};

// A short-term reference held by the model; `picture` is its index in the span, or kNoPicture in
// an unfilled list entry.
struct Ref {
  int frameNum = 0;
  int poc = 0;
  size_t picture = 0;
};

}  // namespace

struct CH264ReferenceUse::State {
  // 0 until Open succeeds, which makes Unused and StandIn decline.
  int lengthSize = 0;
  std::array<Sps, 32> sps;
  std::array<Pps, 256> pps;
  // Marked even for sets that are not followed, so that StandIn does not take a number the stream
  // uses.
  std::array<bool, 256> ppsSeen{};
  std::vector<Picture> pictures;  // of the last Unused call
};

CH264ReferenceUse::CH264ReferenceUse() : m_state(new State) {}
CH264ReferenceUse::~CH264ReferenceUse() { delete m_state; }

namespace {

// Each unit of a length-prefixed packet: f(type, reference idc, payload after the header byte, whole unit, its size).
template <typename F>
bool ForEachUnit(const uint8_t* data, int size, int lengthSize, F&& f) {
  int pos = 0;
  while (pos < size) {
    if (size - pos < lengthSize) return false;
    uint32_t n = 0;
    for (int i = 0; i < lengthSize; ++i) n = (n << 8) | data[pos + i];
    pos += lengthSize;
    // An empty unit or one longer than the rest of the packet ends the walk, so unit[0] below can
    // be read. The size passed to f counts the header byte.
    if (n == 0 || n > static_cast<uint32_t>(size - pos)) return false;
    const uint8_t* unit = data + pos;
    if (unit[0] & 0x80) return false;
    // A header byte of 0x65 gives type 5 and reference idc 3. When f returns false the walk stops
    // and the whole packet counts as failed.
    if (!f(unit[0] & 0x1F, (unit[0] >> 5) & 3, unit, static_cast<int>(n))) return false;
    pos += static_cast<int>(n);
  }
  return true;
}

// The slice header up to its reference marking; false when it holds what
// the model does not follow.
bool ParseSliceWithin(size_t limit, const uint8_t* unit, int size, int type, int refIdc,
                      const std::array<Sps, 32>& spsTable, const std::array<Pps, 256>& ppsTable, Picture* pic,
                      bool first) {
  const std::vector<uint8_t> b = Unescape(unit + 1, std::min<size_t>(static_cast<size_t>(size) - 1, limit));
  BitReader r(b.data(), b.size());
  Slice s;
  r.Ue();  // first macroblock
  const uint32_t sliceType = r.Ue() % 5;
  if (!r.Ok() || sliceType > 2) return false;  // SP and SI slices are not followed
  s.type = sliceType == 0 ? 0 : sliceType == 1 ? 1 : 2;
  const uint32_t ppsId = r.Ue();
  if (!r.Ok() || ppsId >= 256 || !ppsTable[ppsId].valid || !ppsTable[ppsId].followed) return false;
  const Pps& pps = ppsTable[ppsId];
  const Sps& sps = spsTable[pps.spsId];
  if (!sps.valid || !sps.followed) return false;
  s.ppsId = static_cast<int>(ppsId);
  const int frameNum = static_cast<int>(r.U(sps.log2MaxFrameNum));
  const bool idr = type == 5;
  if (idr) r.Ue();  // idr_pic_id
  int pocLsb = 0, deltaBottom = 0;
  if (sps.pocType == 0) {
    pocLsb = static_cast<int>(r.U(sps.log2MaxPocLsb));
    if (pps.bottomFieldPoc) deltaBottom = r.Se();
  }
  if (s.type == 1) r.Bit();  // direct prediction
  s.active[0] = s.type != 2 ? pps.refDefault[0] : 0;
  s.active[1] = s.type == 1 ? pps.refDefault[1] : 0;
  if (s.type != 2 && r.Bit()) {
    s.active[0] = static_cast<int>(std::min<uint32_t>(r.Ue(), 32)) + 1;
    if (s.type == 1) s.active[1] = static_cast<int>(std::min<uint32_t>(r.Ue(), 32)) + 1;
  }
  if (s.active[0] > 16 || s.active[1] > 16) return false;
  for (int list = 0; list < (s.type == 2 ? 0 : s.type == 1 ? 2 : 1); ++list) {
    if (!r.Bit()) continue;
    // The position of the later fields depends on every step here, so all are read; the bound on k
    // stops a damaged header from filling memory.
    for (int k = 0;; ++k) {
      Modification m;
      m.idc = r.Ue();
      if (!r.Ok() || k > 64) return false;
      if (m.idc == 3) break;
      if (m.idc > 1) return false;  // long-term pictures are not followed
      m.value = r.Ue();
      s.mods[list].push_back(m);
    }
  }
  // The weights are not needed, but the marking comes after them and has to be found. The table is
  // there for P slices with weightedPred and for B slices with mode 1; mode 2 derives its weights
  // and stores none.
  if ((pps.weightedPred && s.type == 0) || (pps.weightedBipred == 1 && s.type == 1)) {
    r.Ue();  // luma denominator
    if (sps.chromaArrayType != 0) r.Ue();
    for (int list = 0; list < (s.type == 1 ? 2 : 1); ++list)
      for (int i = 0; i < s.active[list]; ++i) {
        if (r.Bit()) {
          r.Se();
          r.Se();
        }
        if (sps.chromaArrayType != 0 && r.Bit())
          for (int j = 0; j < 4; ++j) r.Se();
      }
  }
  bool adaptive = false;
  std::vector<uint32_t> frees;
  if (refIdc != 0) {
    if (idr) {
      r.Bit();              // no output of prior pictures
      if (r.Bit()) return false;  // a long-term reference
    } else if (r.Bit()) {
      // Memory-management operations: only freeing short-term references is followed.
      adaptive = true;
      for (;;) {
        const uint32_t op = r.Ue();
        // Reading past the end gives zeros, and a run of them makes Ue fail, so this test ends the
        // loop on cut data as well.
        if (!r.Ok() || frees.size() > 32) return false;
        if (op == 0) break;
        if (op != 1) return false;
        frees.push_back(r.Ue());
      }
    }
  }
  // Nothing has been written to *pic up to here. That lets ParseSlice try again with more bytes
  // after a cut header without clearing a half-filled picture.
  if (!r.Ok()) return false;
  // The first slice sets the picture's fields and the others must agree with it; a difference
  // means another picture or something the model cannot describe. Reference idc need only agree in
  // being zero or not.
  if (first) {
    pic->idr = idr;
    pic->refIdc = refIdc;
    pic->frameNum = frameNum;
    pic->pocLsb = pocLsb;
    pic->deltaPocBottom = deltaBottom;
    pic->ppsId = s.ppsId;
    pic->adaptive = adaptive;
    pic->frees = frees;
  } else if (pic->adaptive != adaptive || pic->frees != frees || pic->idr != idr || (pic->refIdc != 0) != (refIdc != 0) || pic->frameNum != frameNum ||
             pic->pocLsb != pocLsb || pic->deltaPocBottom != deltaBottom ||
             ppsTable[pic->ppsId].spsId != pps.spsId) {
    return false;
  }
  if (s.type == 2) pic->onlyPredicted = false;
  pic->slices.push_back(std::move(s));
  return true;
}

constexpr size_t kNoPicture = SIZE_MAX;

// The header ends within its first bytes; a long weighted-prediction table
// or many list modifications may need a few hundred more.
bool ParseSlice(const uint8_t* unit, int size, int type, int refIdc, const std::array<Sps, 32>& spsTable,
                const std::array<Pps, 256>& ppsTable, Picture* pic, bool first) {
  constexpr size_t kFirstBytes = 96, kMostBytes = 4096;
  // Most of a slice is picture data, so just its start is unescaped. A header cut at 96 bytes
  // fails through BitReader and is read again up to 4096 bytes, if the slice has more than 96.
  if (ParseSliceWithin(kFirstBytes, unit, size, type, refIdc, spsTable, ppsTable, pic, first)) return true;
  return static_cast<size_t>(size) - 1 > kFirstBytes &&
         ParseSliceWithin(kMostBytes, unit, size, type, refIdc, spsTable, ppsTable, pic, first);
}

// The picture numbers of short-term references in a frame: the frame
// number, made smaller than the current one's where it wrapped.
int PicNum(int frameNum, int current, int maxFrameNum) {
  // With maxFrameNum 16 and the current frame 2, frame 15 was decoded before the wrap and becomes
  // -1, just below frame 0.
  return frameNum > current ? frameNum - maxFrameNum : frameNum;
}

// A slice's active reference lists as the decoder builds them (pictures by
// their index in the span); false when a list reaches past the pictures held
// or names one that is not held. List 1 has its first two entries switched
// where it would equal list 0, both taken over every picture held, as the
// decoder does.
bool BuildLists(const Slice& s, const Picture& cur, const std::vector<Ref>& refs, int maxFrameNum,
                std::vector<size_t> lists[2]) {
  std::vector<Ref> init[2];
  if (s.type == 0) {
    init[0] = refs;
    // P slices start with the nearest picture in decoding order, the highest picture number first.
    std::stable_sort(init[0].begin(), init[0].end(), [&](const Ref& a, const Ref& b) {
      return PicNum(a.frameNum, cur.frameNum, maxFrameNum) > PicNum(b.frameNum, cur.frameNum, maxFrameNum);
    });
  } else if (s.type == 1) {
    std::vector<Ref> before, after;
    // B slices go by output order. For a current count of 8 and references at 0, 4 and 12, list 0
    // is 4, 0, 12 and list 1 is 12, 4, 0.
    for (const Ref& r : refs) (r.poc < cur.poc ? before : after).push_back(r);
    std::stable_sort(before.begin(), before.end(), [](const Ref& a, const Ref& b) { return a.poc > b.poc; });
    std::stable_sort(after.begin(), after.end(), [](const Ref& a, const Ref& b) { return a.poc < b.poc; });
    init[0] = before;
    init[0].insert(init[0].end(), after.begin(), after.end());
    init[1] = after;
    init[1].insert(init[1].end(), before.begin(), before.end());
    // Happens when all references lie on one side: both lists would be 4, 0, and list 1 becomes 0,
    // 4. It must be done before the lists are cut to their active length.
    bool same = init[0].size() == init[1].size() && init[1].size() > 1;
    for (size_t i = 0; same && i < init[0].size(); ++i) same = init[0][i].picture == init[1][i].picture;
    if (same) std::swap(init[1][0], init[1][1]);
  }
  const int lists_ = s.type == 0 ? 1 : s.type == 1 ? 2 : 0;
  for (int l = 0; l < lists_; ++l) {
    const int active = s.active[l];
    if (init[l].empty()) return false;
    // Entries past the pictures held stay empty here; the decoder fills
    // those left after the modifications with the first of the initial list.
    std::vector<Ref> list(init[l].begin(), init[l].begin() + std::min<size_t>(init[l].size(), active));
    // One spare entry takes what the insertions below push out at the end; it is dropped after the
    // last modification.
    list.resize(static_cast<size_t>(active) + 1, Ref{0, 0, kNoPicture});
    // Each step counts from the number the previous one gave, starting at the current frame
    // number.
    int pred = cur.frameNum;
    int refIdx = 0;
    for (const Modification& m : s.mods[l]) {
      if (m.value >= static_cast<uint32_t>(maxFrameNum)) return false;
      int noWrap = 0;
      if (m.idc == 0) {
        // With maxFrameNum 16, current frame 2 and value 3: 2 - 4 = -2 wraps to 14, which lies
        // above 2 and so becomes picture number -2 again, that of the reference with frame number
        // 14.
        noWrap = pred - static_cast<int>(m.value + 1);
        if (noWrap < 0) noWrap += maxFrameNum;
      } else {
        noWrap = pred + static_cast<int>(m.value + 1);
        if (noWrap >= maxFrameNum) noWrap -= maxFrameNum;
      }
      pred = noWrap;
      const int picNum = noWrap > cur.frameNum ? noWrap - maxFrameNum : noWrap;
      auto found = std::find_if(refs.begin(), refs.end(), [&](const Ref& r) {
        return PicNum(r.frameNum, cur.frameNum, maxFrameNum) == picNum;
      });
      if (found == refs.end() || refIdx >= active) return false;
      // Moves the entries up, puts the picture in and then takes out its later copy. For A, B, C
      // with C named: C, A, B, C with the spare entry, and C, A, B once that is cut.
      for (int c = active; c > refIdx; --c) list[static_cast<size_t>(c)] = list[static_cast<size_t>(c - 1)];
      list[static_cast<size_t>(refIdx++)] = *found;
      int n = refIdx;
      for (int c = refIdx; c <= active; ++c)
        if (list[static_cast<size_t>(c)].picture != found->picture)
          list[static_cast<size_t>(n++)] = list[static_cast<size_t>(c)];
    }
    list.resize(static_cast<size_t>(active));
    lists[l].clear();
    for (const Ref& r : list) lists[l].push_back(r.picture == kNoPicture ? init[l][0].picture : r.picture);
  }
  return true;
}

}  // namespace

bool CH264ReferenceUse::Open(const uint8_t* record, int size) {
  State& st = *m_state;
  // Reset first and set again only at the end, so that a record which fails halfway leaves the
  // object closed.
  st.lengthSize = 0;
  if (!record || size < 7 || record[0] != 1) return false;
  // The low two bits hold the length size less one; a size of three bytes is not allowed.
  const int lengthSize = (record[4] & 3) + 1;
  if (lengthSize == 3) return false;
  int pos = 5;
  for (int set = 0; set < 2; ++set) {
    if (pos >= size) return false;
    // The sequence sets come first, counted in the low five bits; the picture sets follow with a
    // whole byte as count.
    const int count = set == 0 ? (record[pos] & 0x1F) : record[pos];
    ++pos;
    for (int i = 0; i < count; ++i) {
      if (pos + 2 > size) return false;
      const int n = (record[pos] << 8) | record[pos + 1];
      pos += 2;
      if (n < 2 || pos + n > size) return false;
      const std::vector<uint8_t> b = Unescape(record + pos + 1, static_cast<size_t>(n - 1));
      const int type = record[pos] & 0x1F;
      if (type == 7 && !ParseSps(b, &st.sps)) return false;
      if (type == 8 && !ParsePps(b, &st.pps, &st.ppsSeen)) return false;
      pos += n;
    }
  }
  st.lengthSize = lengthSize;
  return true;
}

std::vector<bool> CH264ReferenceUse::Unused(const std::vector<H264PacketView>& packets, int64_t skipBefore) {
  State& st = *m_state;
  // The answer whenever the span leaves the model: no picture is to be replaced. The first and
  // last packets are not candidates, so fewer than three have nothing to offer either.
  std::vector<bool> none(packets.size(), false);
  st.pictures.clear();
  if (!st.lengthSize || packets.size() < 3) return none;
  std::vector<Picture> pics(packets.size());
  for (size_t i = 0; i < packets.size(); ++i) {
    Picture& pic = pics[i];
    pic.pts = packets[i].pts;
    bool slice = false;
    const bool ok = ForEachUnit(packets[i].data, packets[i].size, st.lengthSize,
                                [&](int type, int refIdc, const uint8_t* unit, int n) {
                                  if (type == 1 || type == 5) {
                                    const bool first = !slice;
                                    slice = true;
                                    return ParseSlice(unit, n, type, refIdc, st.sps, st.pps, &pic, first);
                                  }
                                  if (type >= 2 && type <= 4) return false;  // data partitions
                                  // After the first slice only more slices, supplemental
                                  // information (6) and filler (12) may follow.
                                  if (slice) return type == 6 || type == 12;  // a second picture in the packet
                                  if (type == 7) {
                                    // A changed sequence parameter set restarts the decoder: the
                                    // span stays as it is.
                                    const std::vector<uint8_t> b = Unescape(unit + 1, static_cast<size_t>(n - 1));
                                    BitReader r(b.data(), b.size());
                                    r.U(24);
                                    const uint32_t id = r.Ue();
                                    return r.Ok() && id < 32 && st.sps[id].valid && st.sps[id].bytes == b;
                                  }
                                  if (type == 8) {
                                    // So does a changed picture parameter set here: the decoder
                                    // would keep it past the span.
                                    const std::vector<uint8_t> b = Unescape(unit + 1, static_cast<size_t>(n - 1));
                                    BitReader r(b.data(), b.size());
                                    const uint32_t id = r.Ue();
                                    return r.Ok() && id < 256 && st.pps[id].valid && st.pps[id].bytes == b;
                                  }
                                  return true;
                                });
    if (!ok || !slice) return none;
  }
  // An IDR picture empties the reference buffer, so the model starts from a known state.
  if (!pics[0].idr) return none;

  // The order counts, the reference pictures held before each picture and
  // the pictures each decoded one refers to.
  const Sps& sps = st.sps[st.pps[pics[0].ppsId].spsId];
  const int maxFrameNum = 1 << sps.log2MaxFrameNum;
  const int maxPocLsb = 1 << sps.log2MaxPocLsb;
  int prevMsb = 0, prevLsb = 0, prevOffset = 0, prevFrameNum = 0, prevRefFrameNum = 0;
  std::vector<Ref> refs;  // the most recent first
  std::vector<std::vector<size_t>> uses(pics.size());
  for (size_t i = 0; i < pics.size(); ++i) {
    Picture& pic = pics[i];
    if (&st.sps[st.pps[pic.ppsId].spsId] != &sps) return none;
    // The frame number goes up by one after each reference picture, so 15 is followed by 0 when
    // maxFrameNum is 16. Anything else means a reference is missing from the span.
    if (!pic.idr && pic.frameNum != (prevRefFrameNum + 1) % maxFrameNum) return none;
    if (pic.idr && (i != 0 || pic.frameNum != 0)) return none;
    if (sps.pocType == 0) {
      if (pic.idr) prevMsb = prevLsb = 0;
      int msb = prevMsb;
      // The low bits wrapped if they jump by half their range or more: with maxPocLsb 16, 2 after
      // 14 is a fall of 12, so the count is 16 + 2 = 18. The second test catches a step back
      // across the wrap.
      if (pic.pocLsb < prevLsb && prevLsb - pic.pocLsb >= maxPocLsb / 2)
        msb = prevMsb + maxPocLsb;
      else if (pic.pocLsb > prevLsb && pic.pocLsb - prevLsb > maxPocLsb / 2)
        msb = prevMsb - maxPocLsb;
      const int top = msb + pic.pocLsb;
      pic.poc = std::min(top, top + pic.deltaPocBottom);
      // Only reference pictures set the base for the next order count, as in the decoder.
      if (pic.refIdc) {
        prevMsb = msb;
        prevLsb = pic.pocLsb;
      }
    } else {
      // Order type 2: output follows decoding. Frame 3 counts 6 as a reference and 5 otherwise;
      // the offset grows by maxFrameNum when the frame number falls.
      const int offset = pic.idr ? 0 : prevFrameNum > pic.frameNum ? prevOffset + maxFrameNum : prevOffset;
      pic.poc = pic.idr ? 0 : pic.refIdc ? 2 * (offset + pic.frameNum) : 2 * (offset + pic.frameNum) - 1;
      prevOffset = offset;
      prevFrameNum = pic.frameNum;
    }
    // Non-reference pictures stamped before skipBefore are taken as not decoded, so what they
    // refer to does not count as used.
    const bool decoded = pic.refIdc != 0 || pic.pts == INT64_MIN || pic.pts >= skipBefore;
    if (decoded) {
      for (const Slice& s : pic.slices) {
        std::vector<size_t> lists[2];
        // The lists must be built before this picture's marking below, since it may free pictures
        // that it still refers to itself.
        if (!BuildLists(s, pic, refs, maxFrameNum, lists)) return none;
        for (const std::vector<size_t>& l : lists) uses[i].insert(uses[i].end(), l.begin(), l.end());
      }
    }
    if (pic.refIdc) {
      if (pic.idr) refs.clear();
      if (pic.adaptive) {
        for (uint32_t d : pic.frees) {
          // In 64 bits, because d comes from the stream and may be as large as 32 bits allow.
          const int64_t picNum = int64_t{pic.frameNum} - (int64_t{d} + 1);
          auto found = std::find_if(refs.begin(), refs.end(), [&](const Ref& r) {
            return PicNum(r.frameNum, pic.frameNum, maxFrameNum) == picNum;
          });
          if (found == refs.end()) return none;
          refs.erase(found);
        }
        // The picture's own operations replace the sliding window and must leave room for it; if
        // they do not, the model gives up.
        if (static_cast<int>(refs.size()) >= sps.maxRefFrames) return none;
      } else if (static_cast<int>(refs.size()) >= sps.maxRefFrames) {
        // The sliding window lets the oldest reference go, which is at the back because new ones
        // enter in front.
        refs.pop_back();
      }
      refs.insert(refs.begin(), Ref{pic.frameNum, pic.poc, i});
      prevRefFrameNum = pic.frameNum;
    }
  }
  std::vector<bool> unused(packets.size(), false);
  const size_t last = packets.size() - 1;
  for (size_t x = 1; x < last; ++x) {
    const Picture& pic = pics[x];
    if (!pic.refIdc || pic.idr || !pic.onlyPredicted || pic.pts == INT64_MIN || pic.pts >= skipBefore) continue;
    bool used = false;
    // Any decoded user counts, even one that is itself unused. A chain of unused pictures is thus
    // reported only in part, which costs time but not correctness.
    for (size_t j = x + 1; j <= last && !used; ++j)
      used = std::find(uses[j].begin(), uses[j].end(), x) != uses[j].end();
    unused[x] = !used;
  }
  // Kept only after a complete analysis; the indexes match the packets passed in.
  st.pictures = std::move(pics);
  return unused;
}

// `index` must be one that the last Unused call marked true, and `packet` the same packet. After
// false, `out` may hold part of the units and is not to be used.
bool CH264ReferenceUse::StandIn(size_t index, const H264PacketView& packet, std::vector<uint8_t>* out) const {
  const State& st = *m_state;
  out->clear();
  if (index >= st.pictures.size() || !st.lengthSize) return false;
  const Picture& pic = st.pictures[index];
  const Pps& original = st.pps[pic.ppsId];
  const Sps& sps = st.sps[original.spsId];
  // A parameter-set number the stream does not use.
  int id = 255;
  while (id > 0 && st.ppsSeen[static_cast<size_t>(id)]) --id;
  // The search stops at 0, so this is true when all 256 numbers are taken.
  if (st.ppsSeen[static_cast<size_t>(id)]) return false;
  auto appendUnit = [&](const std::vector<uint8_t>& unit) {
    const uint32_t n = static_cast<uint32_t>(unit.size());
    // The length prefix has the stream's own size, highest byte first, so ForEachUnit could read
    // the result back.
    for (int i = st.lengthSize - 1; i >= 0; --i) out->push_back(static_cast<uint8_t>(n >> (8 * i)));
    out->insert(out->end(), unit.begin(), unit.end());
  };
  // The packet's units other than its slices, as they are.
  const bool ok = ForEachUnit(packet.data, packet.size, st.lengthSize, [&](int type, int, const uint8_t* unit, int n) {
    if (type != 1 && type != 5) appendUnit(std::vector<uint8_t>(unit, unit + n));
    return true;
  });
  if (!ok) return false;
  // Entropy coding by variable-length codes, one reference, no weighting,
  // deblocking switchable by the slice.
  BitWriter p;
  // The fields stand in the order in which ParsePps reads them; leaving one out would shift all
  // that follow.
  p.Ue(static_cast<uint32_t>(id));
  p.Ue(static_cast<uint32_t>(original.spsId));
  p.U(1, 0);
  // Copied from the original set, because it decides whether the slice carries the bottom field's
  // offset.
  p.U(1, original.bottomFieldPoc ? 1 : 0);
  p.Ue(0);
  p.Ue(0);
  p.Ue(0);
  p.U(1, 0);
  p.U(2, 0);
  p.Se(0);
  p.Se(0);
  p.Se(0);
  p.U(1, 1);
  p.U(1, 0);
  p.U(1, 0);
  p.Trailing();
  std::vector<uint8_t> unit;
  // 0x68 is reference idc 3 with type 8, a picture parameter set. It goes in before the slice that
  // names it.
  AppendEscaped(0x68, p.Bytes(), &unit);
  appendUnit(unit);
  // A predicted slice over the whole picture, every macroblock skipped, the
  // deblocking off: its frame number, order count and marking are the
  // picture's own.
  BitWriter s;
  s.Ue(0);
  s.Ue(5);
  s.Ue(static_cast<uint32_t>(id));
  // The next picture's frame number and the reference lists are counted from this one, so it must
  // stay as it was.
  s.U(sps.log2MaxFrameNum, static_cast<uint32_t>(pic.frameNum));
  if (sps.pocType == 0) {
    s.U(sps.log2MaxPocLsb, static_cast<uint32_t>(pic.pocLsb));
    if (original.bottomFieldPoc) s.Se(pic.deltaPocBottom);
  }
  s.U(1, 1);  // one reference
  s.Ue(0);
  s.U(1, 0);  // no list modification
  s.U(1, pic.adaptive ? 1 : 0);  // the picture's own marking
  if (pic.adaptive) {
    // Freeing the same references leaves the decoder holding the same pictures as with the real
    // packet; otherwise later slices would find other pictures at their list positions.
    for (uint32_t d : pic.frees) {
      s.Ue(1);
      s.Ue(d);
    }
    s.Ue(0);
  }
  s.Se(0);
  s.Ue(1);  // no deblocking
  // One skip run covers the picture, 120 * 68 = 8160 macroblocks at 1920x1088, so no macroblock
  // data follows.
  s.Ue(static_cast<uint32_t>(sps.widthMbs * sps.heightMbs));
  s.Trailing();
  unit.clear();
  // Type 1 is right because Unused does not report IDR pictures; the reference idc is kept, so idc
  // 2 gives 0x41.
  AppendEscaped(static_cast<uint8_t>((pic.refIdc << 5) | 1), s.Bytes(), &unit);
  appendUnit(unit);
  return true;
}
