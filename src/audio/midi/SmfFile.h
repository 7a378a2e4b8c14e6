// Standard MIDI files: a handle opened for reading delivers the channel and
// system-exclusive events of one track at a time and finds the meta events of
// a type; a handle opened for writing lays out tracks, events and meta
// events. Files are read and written through stdio.
//
// Events (`SmfEvent`):
// - a channel message has its status (0x80..0xEF) and one or two data bytes;
// - status 0 is a tempo change: the three data bytes are those of the tempo
//   meta event (microseconds per quarter note, most significant first);
// - status 0xF0 is a piece of a system-exclusive message: the first carries
//   0xF0 in its first data byte, each following one byte of the message with
//   delta 0, and the last 0xF7.
//
// A damaged or hostile file is refused rather than read past its end: the
// header and every track chunk must lie within the file, a variable-length
// number of more than four bytes ends its track, and a meta or
// system-exclusive length beyond the end of its track ends the track.
#pragma once

#include <cstddef>
#include <cstdint>

struct SmfFile;

struct SmfEvent {
  uint32_t se_Delta;  // ticks since the previous event of the track
  uint8_t se_Status;
  uint8_t se_Data1;
  uint8_t se_Data2;
  uint8_t se_Data3;
};
static_assert(sizeof(SmfEvent) == 8);

// Meta event types the program reads and writes.
constexpr int kSmfMetaTrackName = 0x03;
constexpr int kSmfMetaEndOfTrack = 0x2F;
constexpr int kSmfMetaTempo = 0x51;
constexpr int kSmfMetaTimeSignature = 0x58;
constexpr int kSmfMetaSequencer = 0x7F;

// Size of the buffer that receives a found meta event's data (its last byte
// is the terminating zero).
constexpr int kSmfMetaBufferSize = 1024;

// Opens `path` for reading (mode 'r') or writing (mode 'w'). Reading stores
// the file's format (0 or 1; a format 2 file reads as 1) in `format` and
// returns the track count; writing takes the format from `format` and returns
// 0. -1 when the file cannot be opened or is no standard MIDI file.
int SmfOpen(SmfFile** handle, const char* path, int* format, char mode);
// Finishes (write mode) and closes the file and frees the handle; clears it.
// 0, or -1 when some of what was written did not reach the file (a full
// disk shows only here, when the buffered bytes go out).
int SmfClose(SmfFile** handle);
// Puts every track back at the start of its data (read mode: 1; else 0).
int SmfRewind(SmfFile* handle);
// Ticks per quarter note (read mode; 0 in write mode).
int SmfGetDivision(const SmfFile* handle);
// Write mode: the division the header gets; returns it (0 in read mode).
int SmfSetDivision(SmfFile* handle, int division);
// Reads up to `count` events of the track from where the last read stopped;
// returns how many (0 at the end of the track). Meta events are not
// delivered: their deltas go into the next delivered event.
int SmfReadEvents(SmfFile* handle, int track, SmfEvent* events, int count);
// The tick (from the track's start) of the next meta event of `type` in the
// track, or -1. Its data (at most 1023 bytes, zero-terminated) lies in the
// handle's buffer, `*data` points at it (null without data), `*length` is its
// length (1024 when it was longer). Each type walks on from its last find;
// reading events is not disturbed.
long SmfFindMeta(SmfFile* handle, int track, int type, const uint8_t** data, int* length);
// Write mode: switches to the track (a new track chunk when it is not the
// current one) and writes the events; returns the count.
int SmfWriteEvents(SmfFile* handle, int track, const SmfEvent* events, int count);
// Write mode: one meta event of `type` with `data` (its length follows the
// type); 0, or -1 when the data could not be written completely.
int SmfWriteMeta(SmfFile* handle, int track, int type, const void* data, uint32_t delta);

// Variable-length numbers: seven bits a byte, most significant group first,
// bit 7 set on all but the last byte. Encoding writes at most four bytes
// (values above 0x0FFFFFFF are written as 0x0FFFFFFF) and returns the count.
size_t SmfEncodeVarLen(uint32_t value, uint8_t out[4]);
// Decodes from `bytes`; returns the bytes used, or 0 when the number runs
// past `size` or is longer than four bytes.
size_t SmfDecodeVarLen(const uint8_t* bytes, size_t size, uint32_t* value);
// Data bytes that follow a status byte (channel messages and system common).
int SmfDataByteCount(uint8_t status);
