/*
 * Names patient directions with letters and measures a plane's distance along its normal. Of takes
 * the letter of a vector's largest component and adds the second largest when it is big enough.
 * OfPicture applies Of to the row and column directions and to their negations. SliceDistance uses
 * the cross product of rows and columns as the normal, and SlicePosition formats that distance
 * with the letter of its side.
 */
#include "render/ZR_PatientLetters.h"

#include <cmath>
#include <cstdio>

namespace {
// Per axis: the letter of its negative end, then of its positive end.
constexpr char kLetters[3][2] = {{'R', 'L'}, {'A', 'P'}, {'I', 'S'}};

// Zero counts as the positive end; for example, axis 2 with value -3 gives 'I', and with 0 gives
// 'S'.
char LetterOf(int axis, double value) { return kLetters[axis][value < 0 ? 0 : 1]; }
}  // namespace

std::string ZR_PatientLetters::Of(const float direction[3]) {
  const double v[3] = {direction[0], direction[1], direction[2]};
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Written negated so that a NaN length also returns the empty string.
  if (!(length > 1e-6)) return {};
  int first = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(v[i]) > std::fabs(v[first])) first = i;
  // For example, v = (0.3, -0.9, 0.1) gives first = 1, so second starts at 0 and stays there,
  // since 0.3 > 0.1.
  int second = first == 0 ? 1 : 0;
  for (int i = 0; i < 3; ++i)
    if (i != first && std::fabs(v[i]) > std::fabs(v[second])) second = i;
  std::string text(1, LetterOf(first, v[first]));
  // Continuing the example: length = sqrt(0.91) ≈ 0.954, and 0.38 × 0.954 ≈ 0.363 > 0.3, so the
  // text is just "A".
  if (std::fabs(v[second]) >= kSecondShare * length) {
    text += '/';
    text += LetterOf(second, v[second]);
  }
  return text;
}

ZR_PatientLetters::Edges ZR_PatientLetters::OfPicture(const float orientation[6]) {
  const float* right = orientation;
  const float* down = orientation + 3;
  // The left and top edges name where the rows and columns come from, so they use the negated
  // directions.
  const float left[3] = {-right[0], -right[1], -right[2]};
  const float up[3] = {-down[0], -down[1], -down[2]};
  return Edges{Of(left), Of(right), Of(up), Of(down)};
}

bool ZR_PatientLetters::SliceDistance(const float point[3], const float orientation[6], double* distance,
                                      int* axis) {
  const float* r = orientation;
  const float* d = orientation + 3;
  // n = rows × columns, in double precision.
  double n[3] = {double(r[1]) * d[2] - double(r[2]) * d[1], double(r[2]) * d[0] - double(r[0]) * d[2],
                 double(r[0]) * d[1] - double(r[1]) * d[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(length > 1e-6)) return false;
  int largest = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(n[i]) > std::fabs(n[largest])) largest = i;
  // The normal is turned so that its largest component is positive. For example, rows (1,0,0) and
  // columns (0,1,0) give n = (0,0,1), and a point at z = -12.5 gives along = -12.5, shown as "I
  // 12.5 mm".
  const double sign = n[largest] < 0 ? -1 : 1;
  double along = 0;
  for (int i = 0; i < 3; ++i) along += sign * n[i] / length * point[i];
  if (distance) *distance = along;
  if (axis) *axis = largest;
  return true;
}

std::string ZR_PatientLetters::SlicePosition(const float point[3], const float orientation[6]) {
  double along = 0;
  int axis = 0;
  if (!SliceDistance(point, orientation, &along, &axis)) return {};
  // Rounded first, so that -0.04 reads as 0.0 on the positive side rather than "I 0.0".
  const double shown = std::round(along * 10) / 10;
  char text[64];
  // The letter gives the side and the number is the magnitude, so the text never shows a minus
  // sign.
  std::snprintf(text, sizeof text, "%c %.1f mm", LetterOf(axis, shown), std::fabs(shown));
  return text;
}
