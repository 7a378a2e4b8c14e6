/*
 * Opens a file with libavformat's ASF demuxer, looks for one metadata entry under its Windows
 * Media name and then under the common one, and returns a new UTF-8 copy. The public getters
 * differ only in the pair of names they pass.
 */
#include "formats/tags/WmAttributes.h"

#include "formats/audio/MediaInput.h"
#include "formats/tags/TagText.h"
#include "platform/win/Files.h"

#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace jxwmattr_detail {

// The media library reads the attributes under their own names and under the
// common names it maps them to; both are looked for.
char* WmAttributeOfFile(LPCSTR path, const char* attribute, const char* commonName) {
  if (!path) return nullptr;
  std::string native = JxToNativePath(path);
  const AVInputFormat* asf = av_find_input_format("asf");
  AVFormatContext* ctx = nullptr;
  JxRouteFfmpegMessagesToLog();
  // A failed avformat_open_input leaves no context behind, so this return has nothing to close.
  if (!asf || avformat_open_input(&ctx, native.c_str(), asf, nullptr) < 0) return nullptr;
  char* result = nullptr;
  const AVDictionaryEntry* e = av_dict_get(ctx->metadata, attribute, nullptr, 0);
  if (!e) e = av_dict_get(ctx->metadata, commonName, nullptr, 0);
  // The entry belongs to ctx, so its text is copied before the input is closed.
  if (e && e->value) result = jxtagtext::NewText(jxtagtext::SanitizeUtf8(reinterpret_cast<const BYTE*>(e->value), std::strlen(e->value)));
  avformat_close_input(&ctx);
  return result;
}

}  // namespace jxwmattr_detail

char* GetWmAlbum(LPCSTR path) { return jxwmattr_detail::WmAttributeOfFile(path, "WM/AlbumTitle", "album"); }
char* GetWmTitle(LPCSTR path) { return jxwmattr_detail::WmAttributeOfFile(path, "Title", "title"); }
char* GetWmAuthor(LPCSTR path) { return jxwmattr_detail::WmAttributeOfFile(path, "Author", "artist"); }
