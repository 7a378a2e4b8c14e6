// Opening a media file through libavformat the one way the readers do it: a
// local file only, so a name never reaches a network or pipe protocol, and
// only the container kinds the import reads, so a play list or script inside
// a file (live play lists wait and retry) is refused instead of followed.
#pragma once

struct AVFormatContext;

// From the first call on, the messages libavformat and libavcodec print go
// to the program's log at its lowest level instead of the terminal. Every
// opening of media calls it.
void JxRouteFfmpegMessagesToLog();

// 0 on success, else the libavformat error; *context null on failure.
int JxOpenMediaInput(AVFormatContext** context, const char* path);

// The container kinds the import reads, as a libavformat format list: no
// play list, concatenation or image-sequence formats, which open further
// names by themselves.
const char* JxMediaFormatWhitelist();

// What a file holds as far as libavformat tells without decoding it: the
// recognisers' look at a file. Streams count only when a decoder for them
// is there; cover pictures of sound files are no picture stream.
struct JxMediaProbe {
  bool pictures = false;
  bool sound = false;
  int soundCodec = 0;  // AVCodecID of the first sound stream
  int soundChannels = 0;
  const char* container = "";  // libavformat's name of the format
};
// false when libavformat cannot open the file as media.
bool JxProbeMedia(const char* path, JxMediaProbe* probe);
