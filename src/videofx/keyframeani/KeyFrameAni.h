// Key frames of one effect of one object, as the key-frame editors see
// them: a pointer bound to an object and an envelope id, at a position that
// is a fraction 0..1 of the object's length, reading and changing the
// envelope's points around it with values scaled to -1..1.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct PlayListEntry;
struct RubberBand;
struct RubberPoint;

// y at x on the line through (x1, y1) and (x2, y2); the mean of y1 and y2
// when x1 == x2.
double InterpolateLinear(double x, double x1, double y1, double x2, double y2);

// (position 0..1, value -1..1) of each key frame.
using KeyFrameArray = std::vector<std::pair<double, double>>;

class IKfaRubberPointer {
 public:
  virtual void SetPos(double fraction) = 0;
  virtual double GetPos() const = 0;
  virtual bool IsKeyAtPos() = 0;
  virtual int CountKeys(double from, double to) = 0;
  virtual double GetPrevKeyPos() = 0;
  virtual double GetNextKeyPos() = 0;
  virtual double GetValue() = 0;
  virtual int SetValue(double value) = 0;
  virtual int SetValueToEnd(double value) = 0;
  virtual double GetValueStep() const = 0;
  virtual int DeleteKeyAtPos() = 0;
  virtual void DeleteKeys(double from, double to) = 0;
  virtual double GetPosStep() const = 0;
  virtual double GetLengthInSeconds() const = 0;
  virtual void DeleteAllKeys() = 0;
  virtual void CopyKeys(KeyFrameArray* keys, bool onlyRange, double from, double to) = 0;
  virtual void PasteKeys(const KeyFrameArray& keys, bool onlyRange, double from, double to) = 0;
  virtual IKfaRubberPointer* Clone() const = 0;
  virtual void Release() = 0;
  virtual ~IKfaRubberPointer() = default;
};

class CRubberPointerOnPLE : public IKfaRubberPointer {
 public:
  CRubberPointerOnPLE() = default;

  void SetPos(double fraction) override;
  double GetPos() const override { return m_position; }
  bool IsKeyAtPos() override;
  int CountKeys(double from, double to) override;
  double GetPrevKeyPos() override;
  double GetNextKeyPos() override;
  double GetValue() override;
  int SetValue(double value) override;
  int SetValueToEnd(double value) override;
  double GetValueStep() const override { return 1.0 / 32768.0; }
  int DeleteKeyAtPos() override;
  void DeleteKeys(double from, double to) override;
  double GetPosStep() const override;
  double GetLengthInSeconds() const override;
  void DeleteAllKeys() override;
  void CopyKeys(KeyFrameArray* keys, bool onlyRange, double from, double to) override;
  void PasteKeys(const KeyFrameArray& keys, bool onlyRange, double from, double to) override;
  IKfaRubberPointer* Clone() const override;
  void Release() override;

  // Binds the pointer; the positions of the envelope's points are worked
  // out anew.
  void Attach(PlayListEntry* object, int32_t effectId);

  // Fraction <-> sample offset from the object's start.
  int32_t PosToSampleOffset(double fraction) const;
  double SampleOffsetToPos(int32_t offset) const;
  // The fraction of a key frame (cached on the point).
  double GetKeyPos(RubberPoint* point) const;

  // The key frames around a fraction.
  struct Keys {
    RubberBand* band = nullptr;
    RubberPoint* match = nullptr;
    RubberPoint* before = nullptr;
    RubberPoint* after = nullptr;
  };
  Keys FindKeys(double x) const;

 private:
  // L: the object's length in movie samples, 2^30 without object or length.
  double Length() const;
  void Changed() const;
  RubberPoint* AddPoint(int32_t moviePosition, int32_t value);

  double m_position = 0.0;
  PlayListEntry* m_object = nullptr;
  int32_t m_effectId = -1;
};
