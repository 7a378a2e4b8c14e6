// The table of attachment kinds of one record type as the test found it,
// put back when the guard goes out of scope, however the test ends.
#pragma once

#include "model/records/RecordAttachments.h"

namespace jxtest {

template <class Record>
class ScopedAttachmentKinds {
 public:
  ScopedAttachmentKinds() : saved_(CurrentAttachmentKinds<Record>()) {}
  ~ScopedAttachmentKinds() { ExchangeAttachmentKinds(saved_); }
  ScopedAttachmentKinds(const ScopedAttachmentKinds&) = delete;
  ScopedAttachmentKinds& operator=(const ScopedAttachmentKinds&) = delete;

 private:
  AttachmentKindTable<Record> saved_;
};

}  // namespace jxtest
