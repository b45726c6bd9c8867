#pragma once
// What the subtraction dialog of the preset editor keeps: whether it is on, the range of
// histogram bins it blacks out in the chart and a scale. The range always lies within the
// table's 4096 bins, its start below its end; a typed start or end that would break this is
// refused and the old value stays.

#include <cstdint>

class ZR_Subtraction {
 public:
  static constexpr int32_t kBins = 4096;
  static constexpr int32_t kLastBin = kBins - 1;
  static constexpr int32_t kDefaultStart = 0;
  static constexpr int32_t kDefaultEnd = 100;

  struct Result {
    int32_t nStart = kDefaultStart;
    int32_t nEnd = kDefaultEnd;
    float fScale = 0.0f;
  };

  bool IsOn() const { return m_bOn; }
  void SetOn(bool on) { m_bOn = on; }
  int32_t Start() const { return m_nStart; }
  int32_t End() const { return m_nEnd; }
  float Scale() const { return m_fScale; }
  Result Get() const { return {m_nStart, m_nEnd, m_fScale}; }

  // A typed start or end: clamped to the bins first, then taken only when the start stays
  // below the end. True when taken.
  bool SetStart(int32_t start);
  bool SetEnd(int32_t end);
  // The scroll bar moved the range's start; the range keeps its width (and stays inside).
  void ScrollTo(int32_t start);
  // The largest start the scroll bar can reach with the current width.
  int32_t ScrollMaximum() const { return kLastBin - (m_nEnd - m_nStart); }
  // Negative scales become 0.
  void SetScale(float scale);
  // Whether the chart blacks out `bin` (only while on).
  bool Blanks(int32_t bin) const { return m_bOn && bin >= m_nStart && bin <= m_nEnd; }

 private:
  bool m_bOn = false;
  int32_t m_nStart = kDefaultStart;
  int32_t m_nEnd = kDefaultEnd;
  float m_fScale = 0.0f;
};
