/*
 * Implements the MPR view record's reset, the conversion of slab and series settings from
 * millimetres to normalised units, and the change marking that other steps rely on: Reset and
 * SetSlabDefaults each end by calling one of these.
 */
#include "mpr/MprViewInfo.h"

#include <algorithm>

void MprViewInfo::Reset() {
  std::fill_n(oView.oPlane.afPosition, 3, 0.0f);
  std::fill_n(oView.oPlane.afRotation, 16, 0.0f);
  // Sets elements 0, 5, 10 and 15, the diagonal of the 4x4 matrix, so the cleared rotation becomes
  // the identity.
  for (int32_t i = 0; i < 4; ++i) oView.oPlane.afRotation[5 * i] = 1.0f;
  nSliceCount = kDefaultSliceCount;
  bHasCurve = false;
  bNewCurve = true;
  oCurve.Clear();
  MarkMoved();
}

void MprViewInfo::SetSlabDefaults(float physicalLength) {
  nSlabMode = kMip;
  nSliceCount = kDefaultSliceCount;
  SetSlabExtentMm(kDefaultSlabMm, physicalLength);
  SetSliceSpacingMm(kDefaultSliceMm, physicalLength);
}

void MprViewInfo::SetSlabExtentMm(float millimetres, float physicalLength) {
  fSlabExtentMm = millimetres;
  // Normalised is mm / P: a 10 mm slab on a 200 mm study gives 0.05; a P that is zero, negative or
  // NaN gives 0.
  fSlabExtent = physicalLength > 0 ? millimetres / physicalLength : 0;
}

void MprViewInfo::SetSliceSpacingMm(float millimetres, float physicalLength) {
  fSliceSpacingMm = millimetres;
  fSliceSpacing = physicalLength > 0 ? millimetres / physicalLength : 0;
}

void MprViewInfo::MarkMoved() {
  bChanged = true;
  oView.bNeedsReslice = true;
  std::fill_n(aMeasurement, 4, 0);
}

void MprViewInfo::ClearLineRects() {
  for (auto& rect : aLineRects) std::fill_n(rect, 4, 0);
}
