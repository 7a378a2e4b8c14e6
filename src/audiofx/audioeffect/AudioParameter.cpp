/*
 * Stores an effect parameter's name, range and value, manages the memory of buffer parameters, and
 * converts values to and from a 240-step scale. A buffer parameter has a main block, an optional
 * initial copy and an optional second block. The main block and initial copy share one size,
 * m_size, so code that resizes the first must resize or drop the second. The step functions go
 * through a CAudioEffect by parameter id and check the range before dividing by its width.
 */
#include "audiofx/audioeffect/AudioParameter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "audiofx/audioeffect/AudioEffect.h"
#include "core/log/Logger.h"

namespace {

// The copy comes from new[], which the destructor matches with delete[]. A null name stays null,
// so GetName can return null.
char* CopyName(const char* name) {
  if (!name) return nullptr;
  const size_t length = std::strlen(name);
  char* copy = new char[length + 1];
  std::memcpy(copy, name, length + 1);
  return copy;
}

// Blocks come from malloc or calloc and must be released with std::free, not delete. Null means
// either a size of zero or less, or a failed allocation.
uint8_t* Allocate(int32_t bytes, bool zeroed) {
  if (bytes <= 0) return nullptr;
  void* block = zeroed ? std::calloc(static_cast<size_t>(bytes), 1) : std::malloc(static_cast<size_t>(bytes));
  return static_cast<uint8_t*>(block);
}

}  // namespace

CAudioParameter::CAudioParameter(int32_t ownerType, int32_t id, const char* name, uint32_t flags)
    : m_name(CopyName(name)), m_id(id), m_ownerType(ownerType), m_flags(flags) {}

CAudioParameter::CAudioParameter(int32_t ownerType, int32_t id, const char* name, float minimum, float maximum,
                                 float defaultValue, uint32_t flags)
    : CAudioParameter(ownerType, id, name, flags) {
  m_minimum = minimum;
  m_maximum = maximum;
  m_default = defaultValue;
  m_value = defaultValue;
}

CAudioParameter::~CAudioParameter() { delete[] m_name; }

int32_t CAudioParameter::GetRange(float* minimum, float* maximum, float* defaultValue) const {
  if (minimum) *minimum = m_minimum;
  if (maximum) *maximum = m_maximum;
  if (defaultValue) *defaultValue = m_default;
  return (minimum || maximum || defaultValue) ? 1 : 0;
}

// The negated comparison also refuses a NaN bound, which a plain minimum >= maximum test would let
// through. The current value is left alone, so it can lie outside the new range until it is set
// again.
int32_t CAudioParameter::SetRange(float minimum, float maximum, float defaultValue) {
  if (!(minimum < maximum) || defaultValue < minimum || defaultValue > maximum) return 0;
  m_minimum = minimum;
  m_maximum = maximum;
  m_default = defaultValue;
  return 1;
}

// Without clamp the value is stored as given, even outside the range. A parameter built without a
// range has both bounds at 0, so clamping turns any ordinary number into 0.
int32_t CAudioParameter::SetValue(float value, bool clamp) {
  if (clamp) value = std::min(std::max(value, m_minimum), m_maximum);
  m_value = value;
  return 1;
}

// The count stops at zero, and reaching zero frees nothing here; the caller acts on the returned
// count.
int32_t CAudioParameter::ReleaseAccess() {
  if (m_access > 0) --m_access;
  return m_access;
}

CAudioParameterBuffer::CAudioParameterBuffer(int32_t ownerType, int32_t id, const char* name, int32_t count,
                                             int32_t elementSize, const void* initial, uint32_t flags)
    : CAudioParameter(ownerType, id, name, flags) {
  // Dividing the limit avoids overflow in count * elementSize: with 4-byte elements, at most
  // 536870911 are accepted. A refused or failed allocation leaves an empty object with null data
  // and size 0. `initial` must supply the full count * elementSize bytes.
  if (count <= 0 || elementSize <= 0 || count > INT32_MAX / elementSize) return;
  m_data = Allocate(count * elementSize, true);
  if (!m_data) return;
  m_elementSize = elementSize;
  m_size = count * elementSize;
  if (initial) {
    m_init = Allocate(m_size, false);
    if (m_init) std::memcpy(m_init, initial, static_cast<size_t>(m_size));
  }
  ResetToInitData();
}

CAudioParameterBuffer::~CAudioParameterBuffer() {
  std::free(m_data);
  std::free(m_init);
  std::free(m_second);
}

// An empty buffer has element size 0, hence the guard before the division. A trailing partial
// element is not counted: 10 bytes of 4-byte elements give 2.
int32_t CAudioParameterBuffer::GetElementCount(bool second) const {
  if (m_elementSize <= 0) return 0;
  return GetBufferSizeBytes(second) / m_elementSize;
}

// Growth replaces the main block, so pointers obtained earlier become invalid. For example, asking
// for 100 floats from a 256-byte buffer wants 400 bytes and grows it by 144. The second buffer is
// not grown here, so asking for more than it holds returns null.
void* CAudioParameterBuffer::GetBufferPointer(int32_t minimum, bool second) {
  if (minimum > 0 && m_elementSize > 0) {
    const int64_t wanted = static_cast<int64_t>(minimum) * m_elementSize;
    const int32_t size = GetBufferSizeBytes(second);
    if (wanted > size) {
      if (wanted > INT32_MAX) return nullptr;
      if (!second) ChangeBufferSizeBytes(static_cast<int32_t>(wanted) - size);
      if (GetBufferSizeBytes(second) != wanted) return nullptr;
    }
  } else if (minimum > 0) {
    return nullptr;  // no buffer to grow
  }
  return second ? m_second : m_data;
}

// `delta` is relative and may be negative; a result of zero or less, or above INT32_MAX, leaves
// the buffer unchanged. Kept bytes are copied and added ones are zero. Callers detect failure by
// comparing the returned size with the one they wanted.
int32_t CAudioParameterBuffer::ChangeBufferSizeBytes(int32_t delta) {
  if (delta == 0) return m_size;
  const int64_t newSize = static_cast<int64_t>(m_size) + delta;
  if (newSize <= 0 || newSize > INT32_MAX) return m_size;
  const int32_t size = static_cast<int32_t>(newSize);
  uint8_t* grown = Allocate(size, true);
  if (grown && m_data) {
    std::memcpy(grown, m_data, static_cast<size_t>(std::min(m_size, size)));
  }
  if (grown) {
    std::free(m_data);
    m_data = grown;
    // The initial copy must match the new size because a reset reads m_size bytes from it. If its
    // allocation fails it becomes null, and later resets fill with zeros instead.
    if (m_init) {
      uint8_t* init = Allocate(size, true);
      if (init) std::memcpy(init, m_init, static_cast<size_t>(std::min(m_size, size)));
      std::free(m_init);
      m_init = init;
    }
    m_size = size;
  }
  if (!m_data) {
    m_size = 0;
    m_elementSize = 0;
    TraceLog("CAudioParameterBuffer::ChangeBufferSizeBytes fatal error: memory allocation failed\n");
  }
  return m_size;
}

void CAudioParameterBuffer::FreeSecondBuffer() {
  if (!m_second) return;
  std::free(m_second);
  m_second = nullptr;
  m_secondSize = 0;
}

int32_t CAudioParameterBuffer::SetBufferData(const void* source, int32_t length, int32_t offset, int32_t unit,
                                             bool reallocate, bool second) {
  // The first write to the second buffer creates it with exactly `length` bytes.
  if (second && !m_second && length > 0) {
    m_second = Allocate(length, true);
    if (m_second) m_secondSize = length;
  }
  // References let the code below replace the pointer and size of whichever buffer was chosen.
  uint8_t*& target = second ? m_second : m_data;
  int32_t& size = second ? m_secondSize : m_size;
  if (!target || !source || length <= 0) return 0;
  if (offset < 0) {
    TraceLog("CAudioParameterBuffer::SetBufferData invalid parameter (lOffset<0)\n");
    offset = 0;
  }
  // Data longer than the buffer forces a reallocation even when `reallocate` is false. With
  // `reallocate` true, shorter data shrinks the buffer.
  if (reallocate || length > size) {
    if (offset != 0) {
      TraceLog("CAudioParameterBuffer::SetBufferData: reallocation is only possible if you write the whole buffer "
               "data\n");
      offset = 0;
    }
    if (length != size) {
      // The block can stay unzeroed because the offset is 0 here and the copy below fills all of
      // it. The old block is freed only after this succeeds, so a failure keeps the previous
      // contents.
      uint8_t* block = Allocate(length, false);
      if (!block) return 0;
      std::free(target);
      // The initial copy still has the old size, and a reset would read it with the new one, so it
      // is dropped.
      if (!second) {
        std::free(m_init);
        m_init = nullptr;
      }
      target = block;
      size = length;
    }
  }
  const int64_t byteOffset = static_cast<int64_t>(offset) * unit;
  if (byteOffset < 0 || byteOffset > INT32_MAX) {
    TraceLog("CAudioParameterBuffer::SetBufferData overflow error: the offset in bytes extends range of long\n");
    return 0;
  }
  int32_t b = static_cast<int32_t>(byteOffset);
  if (b > size) {
    TraceLog("CAudioParameterBuffer::SetBufferData: the offset is bigger than the buffer\n");
    b = size;
  }
  const int32_t n = std::min(size - b, length);
  if (n <= 0) return 0;
  std::memcpy(target + b, source, static_cast<size_t>(n));
  return n;
}

// Changes only what a later reset restores, not the current data. A shorter source leaves the rest
// zero, and a null source clears the whole initial copy while returning 0.
int32_t CAudioParameterBuffer::SetBufferInitData(const void* source, int32_t length) {
  if (!m_init && m_size > 0) m_init = Allocate(m_size, true);
  if (!m_init) {
    TraceLog("CAudioParameterBuffer::SetBufferInitData memory allocation failed\n");
    return 0;
  }
  std::memset(m_init, 0, static_cast<size_t>(m_size));
  if (!source || length <= 0) {
    TraceLog("CAudioParameterBuffer::SetBufferInitData invalid parameter\n");
    return 0;
  }
  const int32_t n = std::min(m_size, length);
  std::memcpy(m_init, source, static_cast<size_t>(n));
  return n;
}

int32_t CAudioParameterBuffer::GetBufferData(void* destination, int32_t capacity, int32_t offset, int32_t unit) const {
  if (!m_data) return 0;
  if (!destination || capacity <= 0) {
    TraceLog("CAudioParameterBuffer::GetBufferData invalid parameter\n");
    return 0;
  }
  const int64_t byteOffset = static_cast<int64_t>(offset) * unit;
  if (byteOffset < 0 || byteOffset > INT32_MAX) {
    TraceLog("CAudioParameterBuffer::GetBufferData overflow error: the offset ion bytes extends range of long\n");
    return 0;
  }
  int32_t b = static_cast<int32_t>(byteOffset);
  if (b > m_size) {
    TraceLog("CAudioParameterBuffer::GetBufferData: the offset bigger than the buffer\n");
    b = m_size;
  }
  // The copy is cut to what remains after the offset: 16 bytes read at offset 3 with unit 4 start
  // at byte 12, so a capacity of 8 yields 4.
  const int32_t n = std::min(m_size - b, capacity);
  if (n > 0) std::memcpy(destination, m_data + b, static_cast<size_t>(n));
  return std::max(n, 0);
}

// A return of 0 can also mean that the data was zeroed for lack of an initial copy.
int32_t CAudioParameterBuffer::ResetToInitData() {
  if (!m_data) return 0;
  if (m_init) {
    std::memcpy(m_data, m_init, static_cast<size_t>(m_size));
    return m_size;
  }
  std::memset(m_data, 0, static_cast<size_t>(m_size));
  return 0;
}

namespace {

constexpr int32_t kDeclipperType = 193;

// The three pointers must not be null, since the range is read back through them. Requiring
// maximum > minimum keeps the division in StepsOf away from zero.
bool StepRange(CAudioEffect* effect, int32_t id, float* minimum, float* maximum, float* defaultValue) {
  if (!effect) return false;
  if (!effect->GetParameterRangeById(id, minimum, maximum, defaultValue)) return false;
  return *maximum > *minimum;
}

// Adding 0.5 before the cast rounds to the nearest step. With a range of -60 to 0, a value of -15
// has share 0.75 and gives 180, or 60 when the scale is mirrored. Values outside the range give
// steps outside 0 to 240.
int32_t StepsOf(CAudioEffect* effect, int32_t id, float value, float minimum, float maximum) {
  double share = (value - minimum) / static_cast<double>(maximum - minimum);
  if (effect->GetTypeId() == kDeclipperType && id == 2) share = 1.0 - share;
  return static_cast<int32_t>(share * 240.0 + 0.5);
}

}  // namespace

// Inverse of StepsOf: 60 steps on a range of 0 to 10 set 2.5, or 7.5 when mirrored. Steps are not
// limited here; `clamp` is passed on to the effect. Effects of type 3 are left untouched.
void SetParameterSteps(CAudioEffect* effect, int32_t id, int32_t steps, bool notify, bool clamp) {
  if (!effect || effect->GetTypeId() == 3) return;
  float minimum = 0, maximum = 0, defaultValue = 0;
  if (!StepRange(effect, id, &minimum, &maximum, &defaultValue)) return;
  double share = steps / 240.0;
  if (effect->GetTypeId() == kDeclipperType && id == 2) share = 1.0 - share;
  effect->SetParameterValueById(id, static_cast<float>(minimum + (maximum - minimum) * share), notify, clamp);
}

int32_t GetParameterSteps(CAudioEffect* effect, int32_t id, char* name) {
  if (!effect) return -1;
  // `name` needs room for 64 bytes. It is filled before the range check, so the caller gets the
  // name even when the result is -1. The explicit terminator matters for names of 63 characters or
  // more, which strncpy leaves open.
  if (name) {
    const char* text = effect->GetParameterNameById(id);
    std::strncpy(name, text ? text : "", 63);
    name[63] = '\0';
  }
  float minimum = 0, maximum = 0, defaultValue = 0;
  if (!StepRange(effect, id, &minimum, &maximum, &defaultValue)) return -1;
  return StepsOf(effect, id, effect->GetParameterValueById(id), minimum, maximum);
}

// A null effect is caught inside StepRange, before StepsOf dereferences it.
int32_t GetDefaultParameterSteps(CAudioEffect* effect, int32_t id) {
  float minimum = 0, maximum = 0, defaultValue = 0;
  if (!StepRange(effect, id, &minimum, &maximum, &defaultValue)) return -1;
  return StepsOf(effect, id, defaultValue, minimum, maximum);
}
