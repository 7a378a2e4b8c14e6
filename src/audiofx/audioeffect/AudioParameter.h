// One declared parameter of an audio effect (name, id, range, default and
// current value), and the parameters whose value is a block of memory: float
// and byte buffers with an optional initial copy that a reset restores and an
// optional second buffer.
#pragma once

#include <cstdint>

class CAudioEffect;

class CAudioParameter {
 public:
  // A buffer parameter's common part.
  CAudioParameter(int32_t ownerType, int32_t id, const char* name, uint32_t flags);
  // A scalar parameter: the current value starts at the default.
  CAudioParameter(int32_t ownerType, int32_t id, const char* name, float minimum, float maximum, float defaultValue,
                  uint32_t flags);
  virtual ~CAudioParameter();
  CAudioParameter(const CAudioParameter&) = delete;
  CAudioParameter& operator=(const CAudioParameter&) = delete;

  const char* GetName() const { return m_name; }
  int32_t GetId() const { return m_id; }
  int32_t GetOwnerType() const { return m_ownerType; }
  uint32_t GetFlags() const { return m_flags; }
  // Fills the values asked for; 1 when any was asked.
  int32_t GetRange(float* minimum, float* maximum, float* defaultValue) const;
  // Refused (0) unless minimum < maximum with the default inside.
  int32_t SetRange(float minimum, float maximum, float defaultValue);
  float GetValue() const { return m_value; }
  int32_t SetValue(float value, bool clamp);
  void ResetToDefault() { m_value = m_default; }
  float Minimum() const { return m_minimum; }
  float Maximum() const { return m_maximum; }
  float Default() const { return m_default; }
  bool HasRange() const { return m_maximum > m_minimum; }
  // A word stored and loaded with the parameter (-1 until set); it means
  // nothing to the framework.
  int32_t GetTag() const { return m_tag; }
  void SetTag(int32_t tag) { m_tag = tag; }
  void* UserData() const { return m_user; }
  void SetUserData(void* user) { m_user = user; }

  int32_t AddAccess() { return ++m_access; }
  int32_t ReleaseAccess();

 private:
  char* m_name = nullptr;
  int32_t m_id;
  int32_t m_ownerType;
  int32_t m_access = 0;
  uint32_t m_flags;
  float m_maximum = 0.0f;
  float m_minimum = 0.0f;
  float m_default = 0.0f;
  float m_value = 0.0f;
  int32_t m_tag = -1;
  void* m_user = nullptr;
};

class CAudioParameterBuffer : public CAudioParameter {
 public:
  CAudioParameterBuffer(int32_t ownerType, int32_t id, const char* name, int32_t count, int32_t elementSize,
                        const void* initial, uint32_t flags);
  ~CAudioParameterBuffer() override;

  // 2 float buffer, 8 byte buffer.
  virtual int32_t GetBufferKind() const = 0;

  // Grows the buffer to `minimum` elements first when asked; null when that fails.
  void* GetBufferPointer(int32_t minimum, bool second);
  int32_t GetElementCount(bool second) const;
  int32_t GetBufferSizeBytes(bool second) const { return second ? m_secondSize : m_size; }
  int32_t ChangeBufferSizeBytes(int32_t delta);
  bool HasSecondBuffer() const { return m_second && m_secondSize > 0; }
  void FreeSecondBuffer();
  // Writes `length` bytes at element `offset` (units of `unit` bytes); the
  // bytes written.
  int32_t SetBufferData(const void* source, int32_t length, int32_t offset, int32_t unit, bool reallocate, bool second);
  int32_t SetBufferInitData(const void* source, int32_t length);
  int32_t GetBufferData(void* destination, int32_t capacity, int32_t offset, int32_t unit) const;
  int32_t ResetToInitData();

 private:
  uint8_t* m_data = nullptr;
  uint8_t* m_init = nullptr;
  int32_t m_size = 0;
  int32_t m_elementSize = 0;
  uint8_t* m_second = nullptr;
  int32_t m_secondSize = 0;
};

class CAudioParameterFloatBuffer : public CAudioParameterBuffer {
 public:
  CAudioParameterFloatBuffer(int32_t ownerType, int32_t id, const char* name, int32_t count, const float* initial,
                             uint32_t flags)
      : CAudioParameterBuffer(ownerType, id, name, count, 4, initial, flags) {}
  int32_t GetBufferKind() const override { return 2; }
};

class CAudioParameterByteBuffer : public CAudioParameterBuffer {
 public:
  CAudioParameterByteBuffer(int32_t ownerType, int32_t id, const char* name, int32_t size, const void* initial,
                            uint32_t flags)
      : CAudioParameterBuffer(ownerType, id, name, size, 1, initial, flags) {}
  int32_t GetBufferKind() const override { return 8; }
};

// The effect dialogs' scale of 240 steps between a parameter's minimum and
// maximum (the declipper's parameter 2 runs the other way).
void SetParameterSteps(CAudioEffect* effect, int32_t id, int32_t steps, bool notify, bool clamp);
// -1 for no effect or an id without range; with `name`, the parameter's name
// is copied into it (at most 64 bytes with the end).
int32_t GetParameterSteps(CAudioEffect* effect, int32_t id, char* name);
int32_t GetDefaultParameterSteps(CAudioEffect* effect, int32_t id);
