#include "formats/audio/MediaInput.h"

#include "core/log/Logger.h"
#include "platform/win/Files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// libavformat's and libavcodec's own messages (probe notes about containers
// outside the list, decoder warnings on damaged frames) are the program's
// business, not the terminal's: they go to the log at the lowest level.
void MiFfmpegMessage(void* object, int level, const char* format, va_list args) {
  if (level > AV_LOG_INFO) return;
  static thread_local int prefix = 1;
  char line[1024];
  va_list copy;
  va_copy(copy, args);
  av_log_format_line2(object, level, format, copy, line, sizeof line, &prefix);
  va_end(copy);
  size_t length = std::strlen(line);
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
  if (length > 0) LogPrintf(1, "FFmpeg: %s", line);
}

}  // namespace

void JxRouteFfmpegMessagesToLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(MiFfmpegMessage); });
}

const char* JxMediaFormatWhitelist() {
  return "avi,mpeg,mpegts,mpegvideo,m4v,h264,hevc,dv,asf,mov,matroska,flv,mp3,wav,w64,aiff,ogg,flac,aac,ac3,"
         "eac3,dts,mjpeg";
}

int JxOpenMediaInput(AVFormatContext** context, const char* path) {
  *context = nullptr;
  JxRouteFfmpegMessagesToLog();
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

bool JxProbeMedia(const char* path, JxMediaProbe* probe) {
  if (!probe) return false;
  *probe = JxMediaProbe{};
  AVFormatContext* format = nullptr;
  if (JxOpenMediaInput(&format, path) < 0) return false;
  if (avformat_find_stream_info(format, nullptr) < 0) {
    avformat_close_input(&format);
    return false;
  }
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* st = format->streams[i];
    const AVCodecParameters* par = st->codecpar;
    if (!avcodec_find_decoder(par->codec_id)) continue;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
        par->width > 0 && par->height > 0)
      probe->pictures = true;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->ch_layout.nb_channels > 0 && !probe->sound) {
      probe->sound = true;
      probe->soundCodec = par->codec_id;
      probe->soundChannels = par->ch_layout.nb_channels;
    }
  }
  // The name lives in libavformat's static tables, beyond the context.
  probe->container = format->iformat->name;
  avformat_close_input(&format);
  return true;
}
