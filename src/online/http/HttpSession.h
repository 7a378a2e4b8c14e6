// The common ground of every HTTP request of the online services: one easy
// handle set up the same way (agent, time-outs, peer and host verification,
// http and https only) and a plain POST that collects the whole answer.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

typedef void CURL;

// Time-outs of every transfer, in milliseconds: how long a connection may
// take, and how long a transfer may go without receiving anything.
struct HttpTimeouts {
  long connectMs = 30000;
  long stallMs = 60000;
};
HttpTimeouts GetHttpTimeouts();
// Returns the earlier values.
HttpTimeouts SetHttpTimeouts(const HttpTimeouts& timeouts);

// The CA file (PEM) that verifies servers besides the system's store: the
// program setting "CAFile" of section "Internet"; empty for none.
std::string GetHttpCaFile();

// Once per process before the first handle; FreeHttpLibrary at the end.
void InitHttpLibrary();
void FreeHttpLibrary();

// Whether this machine can reach other hosts: a network interface besides
// the loopback one is up and has an address. Tests put another answer in
// its place (null: the machine's own); the earlier probe is returned.
bool IsMachineOnline();
using OnlineStateProbe = bool (*)();
OnlineStateProbe SetOnlineStateProbe(OnlineStateProbe probe);
// True for a host name of this machine itself ("localhost", 127.x.x.x, ::1).
bool IsLoopbackHost(const std::string& host);

// True for an address with the scheme http or https (any case).
bool IsWebAddress(const std::string& address);

// A new easy handle for `address` with the common options; null when the
// address is no web address or no handle can be had.
CURL* CreateHttpHandle(const std::string& address, const char* agent);

struct HttpAnswer {
  long status = 0;        // 0 when no answer arrived
  std::string body;
  int curlCode = 0;       // 0 on a complete transfer
  std::string contentType;
};
// GET of the address; false when no complete answer arrived.
bool HttpGet(const std::string& address, const char* agent, HttpAnswer* answer);
// GET through a handle made by CreateHttpHandle (on the caller's thread, as
// it reads the program settings), which it cleans up. It may run on another
// thread; it breaks off soon after `*stop` turns true (curlCode then is
// CURLE_ABORTED_BY_CALLBACK). False when no complete answer arrived.
bool HttpPerformGet(CURL* curl, const std::atomic<bool>* stop, HttpAnswer* answer);
// POST of `body` (may be empty) with the given content type (null: none);
// false when no complete answer arrived.
bool HttpPost(const std::string& address, const std::string& body, const char* contentType, const char* agent,
              HttpAnswer* answer);
