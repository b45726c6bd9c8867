/*
 * Clamps typed ends to bins 0..4095 and refuses any that would meet or cross the other end, while
 * scrolling moves both ends together and keeps the width.
 */
#include "presets/ZR_Subtraction.h"

#include <algorithm>
#include <cmath>

bool ZR_Subtraction::SetStart(int32_t start) {
  start = std::clamp(start, 0, kLastBin);
  if (start >= m_nEnd) return false;
  m_nStart = start;
  return true;
}

bool ZR_Subtraction::SetEnd(int32_t end) {
  end = std::clamp(end, 0, kLastBin);
  if (end <= m_nStart) return false;
  m_nEnd = end;
  return true;
}

void ZR_Subtraction::ScrollTo(int32_t start) {
  const int32_t width = m_nEnd - m_nStart;
  m_nStart = std::clamp(start, 0, kLastBin - width);
  m_nEnd = m_nStart + width;
}

void ZR_Subtraction::SetScale(float scale) { m_fScale = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f; }
