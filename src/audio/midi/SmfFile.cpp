/*
 * Reads and writes standard MIDI files event by event, behind one handle opened either for reading
 * or for writing. Reading locates the header and the track chunks once, then hands out events per
 * track with meta events left out; those are searched separately, with a place kept per track and
 * type, so neither kind of reading moves the other. Writing appends one track chunk after another
 * and puts in lengths and the track count afterwards, so only closing completes a file. Failed
 * writes are remembered in the handle and reported by the close.
 */
#include "audio/midi/SmfFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t kBlockSize = 8192;
// Types 0 to 126 have a slot in the search arrays of a track; SmfFindMeta answers -1 for a higher
// type.
constexpr int kMetaTypes = 127;
constexpr int kDefaultDivision = 480;

// One track of a file opened for reading: its data and a buffered reader.
struct SmfTrack {
  long start = 0;   // file offset of the track's data
  long end = 0;     // one behind its last byte
  uint8_t runningStatus = 0;
  std::vector<uint8_t> buffer;  // kBlockSize bytes
  long bufferStart = 0;         // file offset of buffer[0]
  size_t bufferLength = 0;
  long position = 0;  // file offset of the next byte
  // Bytes of the current system-exclusive block still to deliver; ReadEvent hands them out one per
  // event.
  uint32_t sysexLeft = 0;
  bool atEnd = false;
  bool inSysex = false;
  // Ticks of events passed over since the last delivered one; they go into the next delta so that
  // no time is lost.
  uint32_t pendingDelta = 0;
  // One search place per type, behind the last hit of that type, so looking for tempos does not
  // move the search for names.
  long metaPosition[kMetaTypes];  // -1 once none is left
  // Absolute tick reached at metaPosition, from which the next search counts on.
  long metaTicks[kMetaTypes];
  uint8_t metaStatus[kMetaTypes];  // running status where the search goes on
};

}  // namespace

// The struct does not close `file` by itself: SmfClose, or SmfOpen when it fails, must close it
// before the struct is freed.
struct SmfFile {
  char mode = 0;
  FILE* file = nullptr;
  int format = 0;
  int tracks = 0;
  int division = kDefaultDivision;
  long fileSize = 0;
  // Read mode.
  std::vector<SmfTrack> trackList;
  int currentTrack = 0;
  // Shared by the searches of all tracks: the data of one hit lasts only until the next hit
  // overwrites it.
  uint8_t meta[kSmfMetaBufferSize] = {};
  long headerEnd = 0;
  // Write mode.
  int writeTrack = -1;
  // Where the open track's chunk header lies, so that EndTrack can write the real length over the
  // 0 put there first.
  long chunkOffset = 0;
  // Bytes written behind the open track's chunk header, which become the chunk's length.
  uint32_t trackBytes = 0;
  // Status byte the next channel message may leave out when it is the same; 0 forces it to be
  // written.
  uint8_t lastStatus = 0;
  std::vector<uint8_t> sysex;
  bool collecting = false;
  bool writeFailed = false;  // some byte did not reach the file
};

// Seven bits go into each byte, and values above 0x0FFFFFFF are cut to it because four bytes hold
// no more. Example: 200 splits into the groups 0x48 and 0x01 and comes out as 0x81 0x48.
size_t SmfEncodeVarLen(uint32_t value, uint8_t out[4]) {
  if (value > 0x0FFFFFFF) value = 0x0FFFFFFF;
  uint8_t groups[4];
  size_t count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value && count < 4);
  // The groups were taken lowest first, but the file wants the highest first; every byte but the
  // last carries the 0x80 mark.
  for (size_t i = 0; i < count; ++i) {
    uint8_t byte = groups[count - 1 - i];
    if (i + 1 < count) byte |= 0x80;
    out[i] = byte;
  }
  return count;
}

// Returns how many bytes the number took, or 0 with `*value` untouched when the bytes run out or
// the fourth still has its 0x80 mark. Example: 0x81 0x48 gives 200 and returns 2.
size_t SmfDecodeVarLen(const uint8_t* bytes, size_t size, uint32_t* value) {
  uint32_t result = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (i >= size) return 0;
    result = (result << 7) | (bytes[i] & 0x7F);
    if (!(bytes[i] & 0x80)) {
      *value = result;
      return i + 1;
    }
  }
  return 0;
}

// Reader, meta search and writer all size messages by this, so a wrong count here would put them
// out of step with the rest of a track. 0x90 gives 2, 0xC0 gives 1, and a byte that is no status
// gives 0.
int SmfDataByteCount(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) {
    const uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
  }
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 1;
    case 0xF2:
      return 2;
    default:
      return 0;
  }
}

namespace {

uint32_t BigEndian(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

void PutBigEndian(uint8_t* p, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    p[i] = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

// A short read counts as failure, so callers never work with a partly filled buffer.
bool ReadAt(FILE* file, long offset, void* data, size_t size) {
  if (std::fseek(file, offset, SEEK_SET) != 0) return false;
  return std::fread(data, 1, size, file) == size;
}

// Finds `name` from `*offset` on, block by block (a name across two blocks
// is found as well: blocks overlap by three bytes). On success `*offset` is
// the position behind the chunk's length and `*length` that length.
bool FindChunk(SmfFile* smf, const char* name, long* offset, uint32_t* length) {
  std::vector<uint8_t> block(kBlockSize);
  long from = *offset;
  while (from < smf->fileSize) {
    if (std::fseek(smf->file, from, SEEK_SET) != 0) return false;
    const size_t got = std::fread(block.data(), 1, kBlockSize, smf->file);
    if (got < 4) return false;
    for (size_t i = 0; i + 4 <= got; ++i) {
      if (std::memcmp(block.data() + i, name, 4) != 0) continue;
      uint8_t size[4];
      const long behind = from + static_cast<long>(i) + 4;
      if (!ReadAt(smf->file, behind, size, 4)) return false;
      *length = BigEndian(size, 4);
      *offset = behind + 4;
      return true;
    }
    // A block that is not full was the last one of the file.
    if (got < kBlockSize) return false;
    // Example: a name at offset 8190 would need bytes up to 8193 and does not fit the first block;
    // the next block starts at 8189 and finds it at index 1.
    from += static_cast<long>(kBlockSize) - 3;
  }
  return false;
}

// The next byte of the track, buffered; false at the end of its data.
bool NextByte(SmfFile* smf, SmfTrack& track, uint8_t* byte) {
  if (track.position >= track.end) return false;
  // Refills when the position lies outside the buffered window; a bufferLength of 0 therefore
  // forces a fresh read.
  if (track.position < track.bufferStart ||
      track.position >= track.bufferStart + static_cast<long>(track.bufferLength)) {
    // Capped at the track's end, so the buffer never holds bytes of the next chunk.
    const size_t want = static_cast<size_t>(std::min<long>(static_cast<long>(kBlockSize), track.end - track.position));
    // Tracks share one FILE, so each refill seeks for itself; this is what lets tracks be read in
    // turns.
    if (std::fseek(smf->file, track.position, SEEK_SET) != 0) return false;
    const size_t got = std::fread(track.buffer.data(), 1, want, smf->file);
    if (got == 0) return false;
    track.bufferStart = track.position;
    track.bufferLength = got;
  }
  *byte = track.buffer[static_cast<size_t>(track.position - track.bufferStart)];
  ++track.position;
  return true;
}

bool ReadVarLen(SmfFile* smf, SmfTrack& track, uint32_t* value) {
  uint32_t result = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t byte;
    if (!NextByte(smf, track, &byte)) return false;
    result = (result << 7) | (byte & 0x7F);
    if (!(byte & 0x80)) {
      *value = result;
      return true;
    }
  }
  return false;  // longer than four bytes
}

// Skips `count` bytes; false when the track has fewer.
bool Skip(SmfTrack& track, uint32_t count) {
  // The second test catches counts that turn negative where long has 32 bits and would pass the
  // first.
  if (static_cast<long>(count) > track.end - track.position || count > 0x7FFFFFFF) return false;
  track.position += static_cast<long>(count);
  return true;
}

// Reads the next event to deliver: 1 with the event, 0 at the end.
int ReadEvent(SmfFile* smf, SmfTrack& track, SmfEvent* event) {
  // Goes round again for whatever is not delivered, such as meta events and empty blocks.
  for (;;) {
    if (track.atEnd) return 0;
    // The end is remembered: broken or cut-off data stops the track just as its end event does,
    // and later calls return 0 until SmfRewind.
    auto finish = [&track]() {
      track.atEnd = true;
      return 0;
    };
    uint8_t byte;
    if (track.inSysex) {
      if (track.sysexLeft == 0 || !NextByte(smf, track, &byte)) {
        track.inSysex = false;
        if (track.sysexLeft != 0) return finish();
        continue;
      }
      --track.sysexLeft;
      if (track.sysexLeft == 0) track.inSysex = false;
      *event = SmfEvent{0, 0xF0, byte, 0, 0};
      if (byte == 0xF7) track.inSysex = false;
      return 1;
    }
    uint32_t delta;
    if (!ReadVarLen(smf, track, &delta)) return finish();
    // Added, not assigned: a tempo event at delta 10 followed by a note at delta 5 delivers the
    // note with delta 15.
    track.pendingDelta += delta;
    if (!NextByte(smf, track, &byte)) return finish();
    if (byte == 0xFF) {
      uint8_t type;
      uint32_t length;
      if (!NextByte(smf, track, &type) || !ReadVarLen(smf, track, &length)) return finish();
      if (type == kSmfMetaEndOfTrack) return finish();
      if (!Skip(track, length)) return finish();
      continue;  // tempo and every other meta event: its delta goes on
    }
    const uint32_t deltaOut = track.pendingDelta;
    if (byte == 0xF0 || byte == 0xF7) {
      uint32_t length;
      if (!ReadVarLen(smf, track, &length)) return finish();
      if (static_cast<long>(length) > track.end - track.position) return finish();
      // The opening 0xF0 is an event of its own and alone carries the delta; the block's bytes
      // follow with delta 0. Example: F0 03 43 12 F7 arrives as four events whose first data byte
      // is F0, 43, 12 and F7, the form SmfWriteEvents puts together again.
      if (byte == 0xF0) {
        track.pendingDelta = 0;
        track.inSysex = length > 0;
        track.sysexLeft = length;
        *event = SmfEvent{deltaOut, 0xF0, 0xF0, 0, 0};
        return 1;
      }
      // The delta stays pending here, as nothing has been delivered that could carry it.
      if (length == 0) continue;  // an empty escaped block
      uint8_t first;
      if (!NextByte(smf, track, &first)) return finish();
      track.pendingDelta = 0;
      track.sysexLeft = length - 1;
      track.inSysex = track.sysexLeft > 0 && first != 0xF7;
      *event = SmfEvent{deltaOut, 0xF0, first, 0, 0};
      return 1;
    }
    uint8_t status = track.runningStatus;
    uint8_t data[2] = {0, 0};
    int have = 0;
    if (byte & 0x80) {
      status = byte;
      track.runningStatus = byte;
    } else {
      if (!status) return finish();  // a data byte without any status
      data[0] = byte;
      // The byte read in place of a status is already the first data byte, so the loop below
      // fetches one fewer.
      have = 1;
    }
    const int needed = SmfDataByteCount(status);
    for (; have < needed; ++have)
      if (!NextByte(smf, track, &data[have])) return finish();
    track.pendingDelta = 0;
    *event = SmfEvent{deltaOut, status, data[0], data[1], 0};
    return 1;
  }
}

// Callers may ignore the result, since writeFailed stays set until SmfClose reports it. The size
// counts towards the open track's length.
bool WriteBytes(SmfFile* smf, const void* data, size_t size) {
  if (std::fwrite(data, 1, size, smf->file) != size) {
    smf->writeFailed = true;
    return false;
  }
  smf->trackBytes += static_cast<uint32_t>(size);
  return true;
}

bool WriteByte(SmfFile* smf, uint8_t byte) { return WriteBytes(smf, &byte, 1); }

bool WriteVarLen(SmfFile* smf, uint32_t value) {
  uint8_t bytes[4];
  return WriteBytes(smf, bytes, SmfEncodeVarLen(value, bytes));
}

// Writes past WriteBytes, so the eight header bytes stay out of trackBytes, as a chunk's length
// does not include them. The file position goes back to the end because track data is appended
// there.
void WriteChunkHeader(SmfFile* smf, const char* name, uint32_t length, long offset) {
  uint8_t head[8];
  std::memcpy(head, name, 4);
  PutBigEndian(head + 4, length, 4);
  if (std::fseek(smf->file, offset, SEEK_SET) != 0 || std::fwrite(head, 1, 8, smf->file) != 8 ||
      std::fseek(smf->file, 0, SEEK_END) != 0)
    smf->writeFailed = true;
}

// Written twice: on opening, to reserve the 14 bytes before the first track, and on closing, when
// format, track count and division are final.
void WriteHeader(SmfFile* smf) {
  uint8_t head[14];
  std::memcpy(head, "MThd", 4);
  PutBigEndian(head + 4, 6, 4);
  PutBigEndian(head + 8, static_cast<uint32_t>(smf->format), 2);
  PutBigEndian(head + 10, static_cast<uint32_t>(smf->tracks), 2);
  PutBigEndian(head + 12, static_cast<uint32_t>(smf->division), 2);
  if (std::fseek(smf->file, 0, SEEK_SET) != 0 || std::fwrite(head, 1, sizeof head, smf->file) != sizeof head ||
      std::fseek(smf->file, 0, SEEK_END) != 0)
    smf->writeFailed = true;
}

void EndTrack(SmfFile* smf) {
  // Must go out before the chunk header is rewritten, as these four bytes belong to the length. A
  // track with the single event 00 90 3C 64 gets length 8.
  const uint8_t end[4] = {0x00, 0xFF, kSmfMetaEndOfTrack, 0x00};
  WriteBytes(smf, end, sizeof end);
  WriteChunkHeader(smf, "MTrk", smf->trackBytes, smf->chunkOffset);
}

void SwitchTrack(SmfFile* smf, int track) {
  // Only the current track number is known, so returning to an earlier one would start another
  // chunk; callers must finish a track before they go to the next.
  if (smf->writeTrack == track) return;
  if (smf->writeTrack >= 0) {
    EndTrack(smf);
    // Format 0 holds a single track, so a second one makes the file format 1 whatever SmfOpen was
    // given.
    smf->format = 1;
  }
  std::fseek(smf->file, 0, SEEK_END);
  smf->chunkOffset = std::ftell(smf->file);
  // Length 0 holds the place until EndTrack knows the real one.
  WriteChunkHeader(smf, "MTrk", 0, smf->chunkOffset);
  smf->writeTrack = track;
  // Running status does not carry over from one track chunk to another.
  smf->lastStatus = 0;
  smf->trackBytes = 0;
  ++smf->tracks;
}

// Ticks per quarter note at 120 BPM for a frame-based division.
int FrameDivision(uint32_t division) {
  // The high byte holds the frame rate as a negative number: 0xE7 is -25, so 25 frames a second.
  const int frames = -static_cast<int8_t>(division >> 8);
  const int ticksPerFrame = static_cast<int>(division & 0xFF);
  long frameMicroseconds;
  switch (frames) {
    case 24: frameMicroseconds = 41667; break;
    case 25: frameMicroseconds = 40000; break;
    case 29: frameMicroseconds = 33367; break;
    default: frameMicroseconds = 33333; break;
  }
  // A quarter note at 120 BPM lasts 500000 microseconds. Example: 25 frames of 40 ticks give 40 *
  // 500000 / 40000 = 500 ticks.
  return static_cast<int>(static_cast<long>(ticksPerFrame) * 500000 / frameMicroseconds);
}

bool OpenForReading(SmfFile* smf) {
  std::fseek(smf->file, 0, SEEK_END);
  smf->fileSize = std::ftell(smf->file);
  long offset = 0;
  uint32_t length = 0;
  // The header is searched for, so a file may have other bytes in front of it.
  if (!FindChunk(smf, "MThd", &offset, &length)) return false;
  // A header longer than six bytes is accepted; its extra bytes are passed over through headerEnd.
  if (length < 6 || static_cast<long>(length) > smf->fileSize - offset) return false;
  uint8_t head[6];
  if (!ReadAt(smf->file, offset, head, sizeof head)) return false;
  smf->format = static_cast<int>(BigEndian(head, 2));
  // From here on the tracks of a format 2 file are treated like those of format 1.
  if (smf->format == 2) smf->format = 1;
  smf->tracks = static_cast<int>(BigEndian(head + 2, 2));
  const uint32_t division = BigEndian(head + 4, 2);
  smf->division = (division & 0x8000) ? FrameDivision(division) : static_cast<int>(division);
  smf->headerEnd = offset + static_cast<long>(length);
  // Every track needs a chunk header of eight bytes: a count the rest of
  // the file cannot hold is refused before any track is set up.
  if (smf->fileSize < 0 || smf->tracks > (smf->fileSize - smf->headerEnd) / 8) return false;
  // Track chunks follow one another by their lengths; chunks of other names
  // between them are passed over. Every track must lie within the file.
  smf->trackList.resize(static_cast<size_t>(smf->tracks));
  long at = smf->headerEnd;
  for (SmfTrack& track : smf->trackList) {
    for (;;) {
      uint8_t chunk[8];
      if (at > smf->fileSize - 8 || !ReadAt(smf->file, at, chunk, sizeof chunk)) return false;
      const uint32_t size = BigEndian(chunk + 4, 4);
      const long data = at + 8;
      // The length is compared with what is left of the file before it is added to an offset, so a
      // huge value cannot push `at` past the end.
      if (static_cast<long>(size) > smf->fileSize - data || size > 0x7FFFFFFF) return false;
      at = data + static_cast<long>(size);
      if (std::memcmp(chunk, "MTrk", 4) != 0) continue;
      track.start = data;
      track.end = at;
      track.buffer.resize(kBlockSize);
      break;
    }
  }
  // Puts each track's reading and search places at its start; without it they would not point at
  // the track's data.
  SmfRewind(smf);
  return true;
}

}  // namespace

// Returns the track count for reading, 0 for writing and -1 on failure, with `*handle` null then.
// A file without tracks also opens for reading with 0, so only a negative result means failure.
// Mode 'w' empties an existing file at once.
int SmfOpen(SmfFile** handle, const char* path, int* format, char mode) {
  if (!handle) return -1;
  *handle = nullptr;
  if (!path || (mode != 'r' && mode != 'w')) return -1;
  auto smf = std::make_unique<SmfFile>();
  smf->mode = mode;
  smf->file = std::fopen(path, mode == 'r' ? "rb" : "w+b");
  if (!smf->file) return -1;
  if (mode == 'r') {
    if (!OpenForReading(smf.get())) {
      std::fclose(smf->file);
      return -1;
    }
    if (format) *format = smf->format;
    const int tracks = smf->tracks;
    *handle = smf.release();
    return tracks;
  }
  smf->format = format ? *format : 0;
  smf->tracks = 0;
  WriteHeader(smf.get());
  *handle = smf.release();
  return 0;
}

int SmfClose(SmfFile** handle) {
  if (!handle || !*handle) return 0;
  SmfFile* smf = *handle;
  bool failed = false;
  if (smf->mode == 'w') {
    // Without any track the header from the opening stays as it is.
    if (smf->writeTrack >= 0) {
      EndTrack(smf);
      WriteHeader(smf);
    }
    // Buffered bytes that cannot be written show only now.
    failed = smf->writeFailed || std::fflush(smf->file) != 0 || std::ferror(smf->file) != 0;
  }
  // The file is closed and the handle freed and set to null even after a failure; -1 only tells
  // the caller that the file is not whole.
  if (std::fclose(smf->file) != 0) failed = true;
  delete smf;
  *handle = nullptr;
  return failed ? -1 : 0;
}

// Starts events and meta searches of all tracks over, including those that had reached their end.
// In write mode it changes nothing.
int SmfRewind(SmfFile* smf) {
  if (!smf) return 0;
  if (smf->mode != 'r') return 1;
  for (SmfTrack& track : smf->trackList) {
    track.position = track.start;
    track.bufferLength = 0;
    track.runningStatus = 0;
    track.sysexLeft = 0;
    track.atEnd = false;
    track.inSysex = false;
    track.pendingDelta = 0;
    for (int i = 0; i < kMetaTypes; ++i) {
      track.metaPosition[i] = track.start;
      track.metaTicks[i] = 0;
      track.metaStatus[i] = 0;
    }
  }
  smf->currentTrack = 0;
  return 1;
}

int SmfGetDivision(const SmfFile* smf) { return smf && smf->mode == 'r' ? smf->division : 0; }

// Only stored here; it reaches the file when SmfClose rewrites the header, so it may be set after
// events were written.
int SmfSetDivision(SmfFile* smf, int division) {
  if (!smf || smf->mode != 'w') return 0;
  smf->division = division;
  return division;
}

// Fewer events than `count` means the track has ended. Each track keeps its own place, so calls
// for different tracks may alternate.
int SmfReadEvents(SmfFile* smf, int track, SmfEvent* events, int count) {
  if (!smf || smf->mode != 'r' || track < 0 || track >= smf->tracks || !events) return 0;
  smf->currentTrack = track;
  SmfTrack& t = smf->trackList[static_cast<size_t>(track)];
  int read = 0;
  while (read < count && ReadEvent(smf, t, &events[read])) ++read;
  return read;
}

// Returns the absolute tick of the next event of `type` in the track, or -1 when none is left.
// With tempo events at ticks 0 and 960, three calls return 0, 960 and -1, and it stays -1 until
// SmfRewind. `*data` remains null for an event without data.
long SmfFindMeta(SmfFile* smf, int trackIndex, int type, const uint8_t** data, int* length) {
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (!smf || smf->mode != 'r' || trackIndex < 0 || trackIndex >= smf->tracks || type < 0 || type >= kMetaTypes)
    return -1;
  SmfTrack& track = smf->trackList[static_cast<size_t>(trackIndex)];
  if (track.metaPosition[type] < 0) return -1;
  // A reader of its own over the track's data, so that the event reading
  // keeps its place and its buffer.
  SmfTrack scan;
  scan.start = track.start;
  scan.end = track.end;
  scan.position = track.metaPosition[type];
  scan.buffer.resize(kBlockSize);
  long ticks = track.metaTicks[type];
  auto none = [&track, type]() {
    track.metaPosition[type] = -1;
    return -1L;
  };
  uint8_t status = track.metaStatus[type];
  for (;;) {
    uint32_t delta;
    uint8_t byte;
    if (!ReadVarLen(smf, scan, &delta) || !NextByte(smf, scan, &byte)) return none();
    ticks += static_cast<long>(delta);
    if (byte == 0xFF) {
      uint8_t metaType;
      uint32_t size;
      if (!NextByte(smf, scan, &metaType) || !ReadVarLen(smf, scan, &size)) return none();
      if (metaType == kSmfMetaEndOfTrack) return none();
      if (static_cast<long>(size) > scan.end - scan.position) return none();
      if (metaType != type) {
        Skip(scan, size);
        continue;
      }
      const uint32_t kept = size < kSmfMetaBufferSize - 1 ? size : kSmfMetaBufferSize - 1;
      for (uint32_t i = 0; i < kept; ++i)
        if (!NextByte(smf, scan, &smf->meta[i])) return none();
      // Ends the data with a zero so that text can be used as a string.
      smf->meta[kept] = 0;
      // Passes what did not fit the buffer, so that the next search starts exactly at the
      // following event.
      Skip(scan, size - kept);
      track.metaPosition[type] = scan.position;
      track.metaTicks[type] = ticks;
      // The next event may leave out its status byte, so a search that resumes here has to know
      // the one in force.
      track.metaStatus[type] = status;
      if (data && size > 0) *data = smf->meta;
      if (length) *length = size > kSmfMetaBufferSize - 1 ? kSmfMetaBufferSize : static_cast<int>(size);
      return ticks;
    }
    if (byte == 0xF0 || byte == 0xF7) {
      uint32_t size;
      if (!ReadVarLen(smf, scan, &size) || !Skip(scan, size)) return none();
      continue;
    }
    int needed;
    if (byte & 0x80) {
      status = byte;
      needed = SmfDataByteCount(status);
    } else {
      // A data byte under running status, whatever its value.
      if (!status) return none();
      // One data byte has been read already in place of the status.
      needed = SmfDataByteCount(status) - 1;
    }
    if (needed > 0 && !Skip(scan, static_cast<uint32_t>(needed))) return none();
  }
}

// Delta times are relative to the event written before in the same track. Status 0xF0 or 0xF7
// marks one piece of a system-exclusive message, status 0 a tempo change, and anything else from
// 0x80 up an ordinary message.
int SmfWriteEvents(SmfFile* smf, int track, const SmfEvent* events, int count) {
  if (!smf || smf->mode != 'w' || !events || count <= 0) return 0;
  SwitchTrack(smf, track);
  for (int i = 0; i < count; ++i) {
    const SmfEvent& e = events[i];
    if (e.se_Status == 0xF0 || e.se_Status == 0xF7) {
      // The delta and 0xF0 go out at once, but the bytes wait in `sysex`: their length must stand
      // before them and is known only at 0xF7.
      if (e.se_Data1 == 0xF0 && !smf->collecting) {
        WriteVarLen(smf, e.se_Delta);
        WriteByte(smf, 0xF0);
        smf->sysex.clear();
        smf->sysex.reserve(1024);
        smf->collecting = true;
      } else if (e.se_Data1 == 0xF7 && smf->collecting) {
        // The closing 0xF7 counts as well: 43 12 F7 is written with length 3.
        WriteVarLen(smf, static_cast<uint32_t>(smf->sysex.size() + 1));
        if (!smf->sysex.empty()) WriteBytes(smf, smf->sysex.data(), smf->sysex.size());
        WriteByte(smf, 0xF7);
        smf->sysex.clear();
        smf->sysex.shrink_to_fit();
        smf->collecting = false;
      } else if (smf->collecting) {
        smf->sysex.push_back(e.se_Data1);
      }
      smf->lastStatus = 0;
      continue;
    }
    if (e.se_Status == 0) {
      WriteVarLen(smf, e.se_Delta);
      // The three data bytes are microseconds per quarter note, highest first: 07 A1 20 is 500000,
      // or 120 BPM.
      const uint8_t tempo[6] = {0xFF, kSmfMetaTempo, 0x03, e.se_Data1, e.se_Data2, e.se_Data3};
      WriteBytes(smf, tempo, sizeof tempo);
      smf->lastStatus = 0;
      continue;
    }
    if (!(e.se_Status & 0x80)) continue;  // no message
    WriteVarLen(smf, e.se_Delta);
    // A repeated channel status is left out: two note-ons at delta 0 become 00 90 3C 64 00 40 64.
    // System messages are written with theirs each time.
    if (e.se_Status != smf->lastStatus || e.se_Status >= 0xF0) WriteByte(smf, e.se_Status);
    smf->lastStatus = e.se_Status < 0xF0 ? e.se_Status : 0;
    const int bytes = SmfDataByteCount(e.se_Status);
    // The top bit is cleared because a reader would take such a byte for a status.
    if (bytes >= 1) WriteByte(smf, e.se_Data1 & 0x7F);
    if (bytes >= 2) WriteByte(smf, e.se_Data2 & 0x7F);
  }
  return count;
}

// There is no length parameter: it follows from the type, so `data` must hold that many bytes, and
// text or sequencer data must end with a zero byte. Null data writes an empty event.
int SmfWriteMeta(SmfFile* smf, int track, int type, const void* data, uint32_t delta) {
  if (!smf || smf->mode != 'w') return -1;
  SwitchTrack(smf, track);
  uint32_t length = 0;
  if (!(type & 0x80)) {
    switch (type) {
      case 0x00:
      case 0x59: length = 2; break;
      case 0x20: length = 1; break;
      case kSmfMetaTempo: length = 3; break;
      case 0x54: length = 5; break;
      case kSmfMetaTimeSignature: length = 4; break;
      case kSmfMetaSequencer: length = data ? static_cast<uint32_t>(std::strlen(static_cast<const char*>(data))) : 0; break;
      default:
        if (type >= 0x01 && type <= 0x07)
          length = data ? static_cast<uint32_t>(std::strlen(static_cast<const char*>(data))) : 0;
        break;
    }
  }
  if (!data) length = 0;
  WriteVarLen(smf, delta);
  WriteByte(smf, 0xFF);
  WriteByte(smf, static_cast<uint8_t>(type));
  WriteVarLen(smf, length);
  // A meta event ends running status, so the next channel message writes its status again.
  smf->lastStatus = 0;
  if (length && !WriteBytes(smf, data, length)) return -1;
  return 0;
}
