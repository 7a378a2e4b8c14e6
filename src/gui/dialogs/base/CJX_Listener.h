// The base of every listener interface of the skinned GUI library. An
// interface derives from it and declares its events as virtual operations
// with neutral default bodies; accumulators find their interface in a
// registered listener at run time.
#pragma once

class CJX_Listener {
 public:
  CJX_Listener() = default;
  virtual ~CJX_Listener() = default;
};
