/*
 * Runs CWebStreamReader against an HTTP server inside the test process, whose handler builds the
 * answer for each request. The good cases open an address, read until a short block and compare
 * the samples, the position and the final status. The others check that refused addresses,
 * playlists, redirects, server errors, stalls and an abort each end in the expected result.
 * Handlers capture local variables by reference, so whatever they use is declared before the
 * server or set before the first request.
 */
#include "formats/audio/AudioReader.h"
#include "formats/support/LocalHttpServer.h"
#include "formats/support/ReaderFixtures.h"
#include "formats/web/WebStreamReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using webfix::HttpAnswer;
using webfix::LocalHttpServer;

// Stereo at 22050 frames a second: 3000 frames last about 0.14 seconds, which keeps the served
// body small.
readerfix::WavRecipe SmallWave() {
  readerfix::WavRecipe recipe;
  recipe.channels = 2;
  recipe.rate = 22050;
  recipe.frames = 3000;
  return recipe;
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

HttpAnswer Serve(const std::string& body, const std::string& type = "audio/wav") {
  HttpAnswer answer;
  answer.body = body;
  answer.contentType = type;
  return answer;
}

// Tests that expect a failure or a stall wait 300 ms at each stage with these options.
JxWebStreamOptions ShortWaits() {
  JxWebStreamOptions options;
  options.connectTimeoutMs = 300;
  options.readTimeoutMs = 300;
  return options;
}

// Collects blocks of 1000 frames until one comes back short, which is taken as the end or a
// failure; the caller tells the two apart with GetStatus. The 3000 frames of SmallWave give three
// full blocks and then an empty one. The reader must be open, since the block size comes from its
// block align.
std::vector<uint8_t> ReadToEnd(CWebStreamReader& reader) {
  std::vector<uint8_t> all;
  std::vector<uint8_t> block(1000 * reader.GetBlockAlign());
  for (;;) {
    const DWORD got = reader.Read(block.data(), static_cast<DWORD>(block.size()));
    // Only the bytes delivered are kept; the rest of the block still holds samples of the previous
    // round.
    all.insert(all.end(), block.begin(), block.begin() + got);
    if (got < block.size()) break;
  }
  return all;
}

TEST(WebStreamReader, AServedWaveFileGivesItsSamplesInOrderThenEnds) {
  const readerfix::WavRecipe recipe = SmallWave();
  const std::string wave = AsText(readerfix::MakeWav(recipe));
  LocalHttpServer server([&](const std::string&) { return Serve(wave); });

  CWebStreamReader reader;
  ASSERT_EQ(reader.Open(server.Url("/tone.wav").c_str()), S_OK);
  EXPECT_EQ(reader.GetSampleRate(), 22050u);
  EXPECT_EQ(reader.GetChannels(), 2u);
  EXPECT_EQ(ReadToEnd(reader), readerfix::MakePcm(recipe));
  EXPECT_EQ(reader.GetPosition(), recipe.frames);
  // S_FALSE marks a normal end, as opposed to the error code left by a stream that broke off.
  EXPECT_EQ(reader.GetStatus(), S_FALSE);
}

TEST(WebStreamReader, AServedMp3StreamIsDecoded) {
  const std::string path = (jxtest::ScratchDir() / "tone.mp3").string();
  ASSERT_TRUE(readerfix::WriteMp3(path, 1, 22050, 11025));
  const std::string mp3 = AsText(jxtest::ReadFileBytes(path));
  LocalHttpServer server([&](const std::string&) { return Serve(mp3, "audio/mpeg"); });

  CWebStreamReader reader;
  ASSERT_EQ(reader.Open(server.Url("/tone.mp3").c_str()), S_OK);
  EXPECT_EQ(reader.GetSampleRate(), 22050u);
  EXPECT_EQ(reader.GetChannels(), 1u);
  const std::vector<uint8_t> pcm = ReadToEnd(reader);
  // Two bytes make one mono sample. MP3 coding adds delay and padding around the sound, so the
  // count is only held to within 2000 of 11025.
  EXPECT_NEAR(static_cast<double>(pcm.size()) / 2, 11025.0, 2000.0);
  EXPECT_EQ(reader.GetStatus(), S_FALSE);
}

TEST(WebStreamReader, SchemeInCapitalsAndRedirectsWithinHttpAreFollowed) {
  const std::string wave = AsText(readerfix::MakeWav(SmallWave()));
  // The redirect needs the server's own address, which is known only once the server is built. The
  // handler therefore goes through this pointer, which has to be set before Open sends the first
  // request.
  LocalHttpServer* self = nullptr;
  LocalHttpServer server([&](const std::string& path) {
    if (path == "/moved") {
      HttpAnswer answer;
      answer.status = 302;
      answer.location = self->Url("/tone.wav");
      return answer;
    }
    return Serve(wave);
  });
  self = &server;
  std::string url = server.Url("/moved");
  // Overwrites the four letters of the scheme and leaves the rest of the address as it was.
  url.replace(0, 4, "HTTP");
  CWebStreamReader reader;
  EXPECT_EQ(reader.Open(url.c_str()), S_OK);
}

TEST(WebStreamReader, AddressesOtherThanHttpAreRefusedWithoutAnyRequest) {
  LocalHttpServer server([&](const std::string&) { return Serve("x"); });
  const std::string tone = (jxtest::ScratchDir() / "tone.wav").string();
  // The local file is a valid wave, so a refusal cannot be put down to a missing or unreadable
  // file.
  jxtest::WriteFileBytes(tone, readerfix::MakeWav(SmallWave()));
  const std::string host = server.Url("").substr(7);  // "127.0.0.1:port"
  const std::string refused[] = {
      "",
      tone,
      "file://" + tone,
      "FILE:" + tone,
      "ftp://" + host + "/tone.wav",
      "mms://" + host + "/tone.wma",
      "concat:http://" + host + "/a|http://" + host + "/b",
      "hls+http://" + host + "/list.m3u8",
      "tcp://" + host,
      "http://",
      "http:///tone.wav",
      "http://" + host + "/a b",
      "http://" + host + "/a\r\nX-Injected: 1",
  };
  for (const std::string& url : refused) {
    CWebStreamReader reader;
    EXPECT_EQ(reader.Open(url.c_str()), E_INVALIDARG) << url;
    EXPECT_FALSE(reader.IsOpen()) << url;
  }
  CWebStreamReader reader;
  EXPECT_EQ(reader.Open(nullptr), E_INVALIDARG);
  // The count shows that the addresses were turned down before anything was sent, not after a
  // failed exchange.
  EXPECT_EQ(server.Requests(), 0);
}

TEST(WebStreamReader, PlayListsAndRedirectsOutOfHttpAreRefused) {
  const std::string tone = (jxtest::ScratchDir() / "tone.wav").string();
  jxtest::WriteFileBytes(tone, readerfix::MakeWav(SmallWave()));
  // Each answer leads to the same readable wave file on disk. If a playlist entry or the redirect
  // were followed, the opening could succeed, and the checks below would show it.
  LocalHttpServer server([&](const std::string& path) {
    if (path == "/list.m3u8")
      return Serve("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://" + tone + "\n#EXT-X-ENDLIST\n",
                   "application/vnd.apple.mpegurl");
    if (path == "/list.m3u") return Serve("#EXTM3U\nfile://" + tone + "\n", "audio/x-mpegurl");
    if (path == "/concat.txt") return Serve("ffconcat version 1.0\nfile '" + tone + "'\n", "text/plain");
    // Reached by the remaining path, /to-file: a redirect that leaves http for a local file.
    HttpAnswer answer;
    answer.status = 302;
    answer.location = "file://" + tone;
    return answer;
  });
  for (const char* path : {"/list.m3u8", "/list.m3u", "/concat.txt", "/to-file"}) {
    CWebStreamReader reader;
    const HRESULT hr = reader.Open(server.Url(path).c_str(), ShortWaits());
    EXPECT_TRUE(FAILED(hr)) << path;
    EXPECT_NE(hr, JX_E_WEBSTREAM_TIMEOUT) << path;  // refused, not waited for
    EXPECT_FALSE(reader.IsOpen()) << path;
  }
}

TEST(WebStreamReader, ServerErrorsAndNoStreamGiveTheirResults) {
  LocalHttpServer server([&](const std::string& path) {
    if (path == "/text") return Serve(std::string(4000, 'a'), "text/plain");
    HttpAnswer answer;
    answer.status = 404;
    return answer;
  });
  // One reader serves both openings, so a failed Open must leave it fit for another.
  CWebStreamReader reader;
  EXPECT_EQ(reader.Open(server.Url("/missing.wav").c_str(), ShortWaits()), JX_E_FILE_NOT_FOUND);
  EXPECT_EQ(reader.Open(server.Url("/text").c_str(), ShortWaits()), VFW_E_INVALID_FILE_FORMAT);
  // With no stream open, Read gives no bytes and the status tells of the wrong state rather than
  // repeating the error of the last Open.
  EXPECT_EQ(reader.Read(nullptr, 0), 0u);
  EXPECT_EQ(reader.GetStatus(), VFW_E_WRONG_STATE);
}

TEST(WebStreamReader, AServerThatNeverAnswersEndsInATimeOut) {
  LocalHttpServer server([&](const std::string&) {
    HttpAnswer answer;
    // The connection is accepted but no header follows, so only the reader's own time limit can
    // end the opening.
    answer.stallBeforeHeaders = true;
    return answer;
  });
  CWebStreamReader reader;
  EXPECT_EQ(reader.Open(server.Url("/tone.wav").c_str(), ShortWaits()), JX_E_WEBSTREAM_TIMEOUT);
  EXPECT_FALSE(reader.IsOpen());
}

TEST(WebStreamReader, AStreamThatStallsMidwayDeliversWhatCameThenTimesOut) {
  readerfix::WavRecipe recipe = SmallWave();
  recipe.channels = 1;
  recipe.rate = 8000;
  // At 8000 frames a second this is 7.5 seconds of sound. The server stops after 40000 frames, or
  // 80000 bytes of samples, so 20000 frames never arrive.
  recipe.frames = 60000;
  const std::vector<uint8_t> pcm = readerfix::MakePcm(recipe);
  const std::string wave = AsText(readerfix::MakeWav(recipe));
  // The header and five seconds: more than the opening looks at.
  const long sent = static_cast<long>(wave.size() - pcm.size()) + 40000 * 2;
  LocalHttpServer server([&](const std::string&) {
    HttpAnswer answer = Serve(wave);
    answer.stallAfterBytes = sent;
    return answer;
  });
  CWebStreamReader reader;
  ASSERT_EQ(reader.Open(server.Url("/tone.wav").c_str(), ShortWaits()), S_OK);
  const std::vector<uint8_t> got = ReadToEnd(reader);
  EXPECT_EQ(reader.GetStatus(), JX_E_WEBSTREAM_TIMEOUT);
  ASSERT_GT(got.size(), 0u);
  // Fewer bytes than were sent are accepted, but not more: the reader must not make up sound for
  // the missing part.
  ASSERT_LE(got.size(), 40000u * 2);
  // What did arrive has to be the unbroken beginning of the wave, without a gap or a repeat.
  EXPECT_TRUE(std::equal(got.begin(), got.end(), pcm.begin()));
}

TEST(WebStreamReader, AbortFromAnotherThreadEndsAWaitingOpen) {
  // Fulfilled by the handler when the request arrives. A promise can be set only once, so this
  // test allows for a single request.
  std::promise<void> asked;
  LocalHttpServer server([&](const std::string&) {
    asked.set_value();
    HttpAnswer answer;
    answer.stallBeforeHeaders = true;
    return answer;
  });
  CWebStreamReader reader;
  JxWebStreamOptions patient;
  // Ten minutes, so that a time-out cannot be what ends the opening.
  patient.connectTimeoutMs = 600000;
  // The task uses the reader and the options by reference. Both are declared earlier and so
  // outlive the future, whose destructor waits for the task.
  std::future<HRESULT> result =
      std::async(std::launch::async, [&] { return reader.Open(server.Url("/tone.wav").c_str(), patient); });
  // Once the request has arrived, Open is known to be under way; an earlier Abort could come
  // before there was anything to end.
  asked.get_future().wait();
  reader.Abort();
  EXPECT_EQ(result.get(), E_ABORT);
}

}  // namespace
