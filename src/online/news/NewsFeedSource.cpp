/*
 * Fetches the news text from the album engine through its news interface, calling it once for the
 * size and once for the text; both interfaces are released before returning.
 */
#include "online/news/NewsFeedSource.h"

#include <string>

#include "online/album/AlbumEngine.h"
#include "online/album/KorvaZir.h"

bool ReadNewsFeedFromEngine(const char* address, std::string* text) {
  if (!address || !text) return false;
  IZirInstance* engine = CreateAlbumEngineInstance();
  if (!engine) return false;
  IZirNewsFeed* news = nullptr;
  bool read = false;
  if (engine->QueryInterface(IID_IZirNewsFeed, reinterpret_cast<void**>(&news)) >= 0 && news) {
    int size = 0;
    if (news->ReadNewsText(address, nullptr, &size) >= 0 && size > 0 && size <= (1 << 22)) {
      std::string buffer(static_cast<size_t>(size), '\0');
      if (news->ReadNewsText(address, buffer.data(), &size) >= 0) {
        // The text ends at its first zero byte: ten bytes holding "news" and six zeros become four
        // characters.
        buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
        *text = buffer;
        read = true;
      }
    }
    news->Release();
  }
  // The instance gives up its reference; the static instance keeps the library.
  engine->Release();
  return read;
}
