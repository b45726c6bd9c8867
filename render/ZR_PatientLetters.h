#pragma once
// The patient directions of a picture as a reader names them: the letters at the middle of
// each edge of an MPR view and the view's position along its normal. Patient axes are those
// of the files: +x towards the patient's left (L), +y posterior (P), +z superior (S); their
// opposites R, A and I.

#include <string>

class ZR_PatientLetters {
 public:
  // A component at least this large (the direction turned by more than about 22 degrees
  // towards its axis) adds its letter after the main one, as in "L/A".
  static constexpr float kSecondShare = 0.38f;

  struct Edges {
    std::string sLeft, sRight, sTop, sBottom;
  };

  // The letters of a direction: that of its largest component, then that of the second
  // largest when it reaches kSecondShare of the length; "" for the zero vector.
  static std::string Of(const float direction[3]);
  // The edges of a picture whose rows run along orientation[0..2] (to the right) and whose
  // columns run along orientation[3..5] (downwards).
  static Edges OfPicture(const float orientation[6]);
  // The picture's plane along its normal in mm from the patient origin, `point` any patient
  // point of it: the normal is taken towards the positive end of its largest axis, and the
  // text names the side, as "S 45.0 mm" or "I 12.5 mm". "" when the rows and columns are
  // parallel.
  static std::string SlicePosition(const float point[3], const float orientation[6]);
  // The number behind that text: the signed distance along that normal.
  static bool SliceDistance(const float point[3], const float orientation[6], double* distance, int* axis);
};
