// The layer's retry pattern: run an operation, hand a database exception with
// the operation's retry context to the central handler, run it again while
// the handler says so (11 attempts at most).
#pragma once

#include "jxdba/connection/DBAccess.h"

#include <utility>

namespace jxdba {

// `body` answers the operation's result; `reset` (run before the handler,
// which may drop the connection) forgets what the attempt held of it.
template <class Body, class Reset>
JXDBResult RunWithRetry(Body&& body, Reset&& reset) {
  DBRetryContext ctx;
  do {
    try {
      return body();
    } catch (const client::Exception& e) {
      reset();
      if (!HandleExceptionForCurrentThread(e, ctx)) return ctx.result < 0 ? ctx.result : kJxdbFailed;
    }
  } while (ctx.NextAttempt());
  return ctx.result < 0 ? ctx.result : kJxdbFailed;
}

template <class Body>
JXDBResult RunWithRetry(Body&& body) {
  return RunWithRetry(std::forward<Body>(body), [] {});
}

}  // namespace jxdba
