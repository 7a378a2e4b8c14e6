#include "formats/audio/MediaInput.h"

#include "platform/win/Files.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <string>

const char* JxMediaFormatWhitelist() {
  return "avi,mpeg,mpegts,mpegvideo,m4v,h264,hevc,dv,asf,mov,matroska,flv,mp3,wav,w64,aiff,ogg,flac,aac,ac3,"
         "eac3,dts,mjpeg";
}

int JxOpenMediaInput(AVFormatContext** context, const char* path) {
  *context = nullptr;
  if (!path || !*path) return AVERROR(EINVAL);
  // "file:" keeps names with a colon ("a:b.avi") from being read as a protocol.
  const std::string url = "file:" + JxToNativePath(path);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", JxMediaFormatWhitelist(), 0);
  const int rc = avformat_open_input(context, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) *context = nullptr;
  return rc;
}
