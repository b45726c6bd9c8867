// The patient letters of a picture's edges and its position along the normal, worked out
// by hand from the rows' and columns' patient directions (+x left, +y posterior, +z
// superior).
#include "render/ZR_PatientLetters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PatientLetters, EdgesOfTheStandardAndObliquePictures) {
  const float c = std::cos(0.5f), s = std::sin(0.5f);  // about 28.6 degrees
  const float small = std::sin(0.134f);                 // the MR study's 7.7 degree tilt
  const float tiltC = std::cos(0.134f);
  struct Case {
    const char* label;
    float orientation[6];  // rows to the right, columns downwards
    const char *left, *right, *top, *bottom;
  } cases[] = {
      // The radiological axial picture: the patient's right on the reader's left, anterior up.
      {"axial", {1, 0, 0, 0, 1, 0}, "R", "L", "A", "P"},
      {"coronal", {1, 0, 0, 0, 0, -1}, "R", "L", "S", "I"},
      {"sagittal", {0, 1, 0, 0, 0, -1}, "A", "P", "S", "I"},
      {"axial seen from below, mirrored", {-1, 0, 0, 0, 1, 0}, "L", "R", "A", "P"},
      // Turned 28.6 degrees about the patient's z axis: the second letter comes in.
      {"axial turned", {c, s, 0, -s, c, 0}, "R/A", "L/P", "A/L", "P/R"},
      // A small tilt keeps the plain letters.
      {"axial tilted 7.7 degrees", {1, 0, 0, 0, tiltC, -small}, "R", "L", "A", "P"},
      // Double oblique: rows mostly left and down, columns mostly posterior.
      {"double oblique", {0.8f, 0, -0.6f, 0, 1, 0}, "R/S", "L/I", "A", "P"},
  };
  for (const Case& k : cases) {
    const ZR_PatientLetters::Edges e = ZR_PatientLetters::OfPicture(k.orientation);
    EXPECT_EQ(e.sLeft, k.left) << k.label;
    EXPECT_EQ(e.sRight, k.right) << k.label;
    EXPECT_EQ(e.sTop, k.top) << k.label;
    EXPECT_EQ(e.sBottom, k.bottom) << k.label;
  }
  const float zero[3] = {0, 0, 0};
  EXPECT_EQ(ZR_PatientLetters::Of(zero), "");
}

TEST(PatientLetters, SlicePositionIsTheDistanceAlongTheNormalFromThePatientOrigin) {
  const float axial[6] = {1, 0, 0, 0, 1, 0};
  const float coronal[6] = {1, 0, 0, 0, 0, -1};
  const float sagittal[6] = {0, 1, 0, 0, 0, -1};
  const float mirrored[6] = {-1, 0, 0, 0, 1, 0};  // its normal points down: still named by S/I
  const float point[3] = {-30, 12.25f, 45.04f};
  EXPECT_EQ(ZR_PatientLetters::SlicePosition(point, axial), "S 45.0 mm");
  EXPECT_EQ(ZR_PatientLetters::SlicePosition(point, mirrored), "S 45.0 mm");
  EXPECT_EQ(ZR_PatientLetters::SlicePosition(point, coronal), "P 12.3 mm");
  EXPECT_EQ(ZR_PatientLetters::SlicePosition(point, sagittal), "R 30.0 mm");
  const float below[3] = {5, 5, -0.04f};
  EXPECT_EQ(ZR_PatientLetters::SlicePosition(below, axial), "S 0.0 mm");
  const float lower[3] = {5, 5, -12.5f};
  EXPECT_EQ(ZR_PatientLetters::SlicePosition(lower, axial), "I 12.5 mm");
  // An oblique plane: any of its points gives the same distance.
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  const float tilted[6] = {1, 0, 0, 0, c, -s};  // normal (0, s, c)
  double a = 0, b = 0;
  const float p0[3] = {0, 0, 20}, p1[3] = {7, 10 * c, 20 - 10 * s};
  ASSERT_TRUE(ZR_PatientLetters::SliceDistance(p0, tilted, &a, nullptr));
  ASSERT_TRUE(ZR_PatientLetters::SliceDistance(p1, tilted, &b, nullptr));
  EXPECT_NEAR(a, 20 * c, 1e-4);
  EXPECT_NEAR(b, a, 1e-4);
  const float parallel[6] = {1, 0, 0, 1, 0, 0};
  EXPECT_EQ(ZR_PatientLetters::SlicePosition(p0, parallel), "");
}

}  // namespace
