#pragma once
// One view of the CPU ray caster as its threads read it: set up once per frame, then only read.

#include <cstdint>

#include "render/ZR_CpuRayCaster.h"

struct ZR_CpuRayCaster::Frame {
  static constexpr int32_t kMaxPlanes = 8;
  static constexpr int32_t kTile = 32;
  int32_t nWidth = 0, nHeight = 0;
  // Eye coordinates of pixel (0, 0)'s centre and the step to the next pixel.
  double dEyeX = 0, dEyeY = 0, dPixelX = 0, dPixelY = 0;
  double dStart = 0;  // eye z where every ray starts; t runs towards -z
  double dEnd = 0;    // largest t
  // Voxel coordinates of pixel (0, 0) at t = 0, per pixel step, and per unit of t.
  double adOrigin[3] = {}, adAcross[3] = {}, adUp[3] = {}, adDir[3] = {};
  double adInvDir[3] = {};  // 1 / adDir (0 where adDir is 0)
  // Clip half-spaces in eye coordinates: n . e + d >= 0 is kept.
  int32_t nPlanes = 0;
  double aadPlanes[kMaxPlanes][4] = {};
  double dStep = 1;        // t between samples
  double dReference = 1;   // t one table opacity stands for
  int32_t nMode = 0;       // 0 compositing, 1 minimum, 2 maximum
  bool bShade = false;
  bool bJitter = true;
  int32_t nMajor = 2;      // the axis the ray advances along most (projections)
  int32_t nPlaneStep = 1;  // voxel planes from one projection sample to the next
  float afView[3] = {0, 0, 1};  // the shading's view vector (texture coordinates)
  float fBrightness = 0, fContrast = 0, fGloss = 0;
  float fNormalise = 1;  // sample values to the texture's 0..1
  // Volume.
  const uint16_t* const* ppSlices = nullptr;
  int64_t nStepX = 1, nStepY = 0;
  // Elements from a voxel to its neighbour in x and y, slices to the next in z (0 along an
  // axis of one voxel, where the edge voxel stands for its neighbour).
  int64_t nNextX = 0, nNextY = 0;
  int32_t nNextZ = 0;
  // Elements from one slice to the next where the slices lie evenly in one buffer and every
  // offset fits 31 bits (the wide fetch then adds one offset to the first slice); else 0.
  int64_t nSliceStep = 0;
  float fScale = 1;
  int32_t aDims[3] = {0, 0, 0};
  int32_t aMaxCell[3] = {0, 0, 0};
  int32_t aBricks[3] = {0, 0, 0};
  const uint8_t* pVisible = nullptr;
  const uint8_t* pReach = nullptr;
  // The box (voxel coordinates) around the bricks that show; empty (low > high) when none do.
  double adShownLow[3] = {0, 0, 0}, adShownHigh[3] = {-1, -1, -1};  // per brick, bricks to the nearest that shows (0: it shows)
  int32_t aMacro[3] = {0, 0, 0};  // groups of bricks along each axis
  const uint8_t* pGroupVisible = nullptr;
  const uint16_t* pGroupMax = nullptr;
  const uint16_t* pBrickMax = nullptr;
  const float* pColour = nullptr;
  const float* pTable = nullptr;
  // Per level l, per entry i: the largest and smallest (opacity, opacity x colour) of one step
  // over entries [i, i + 2^l).
  const float* pRangeMax = nullptr;
  const float* pRangeMin = nullptr;
  // Runs of entries over which a step's terms do not change: the same number along a run.
  const int32_t* pRun = nullptr;
  // Per entry: when hidden, the last entry of the stretch of hidden entries it is in (a step
  // whose values stay in [i, pHiddenEnd[i]] adds nothing); -1 when shown.
  const int32_t* pHiddenEnd = nullptr;
  // Per level l = 1..4, per entry: the opacity of a 2^l-th of a step.
  const float* pPartAlpha = nullptr;
  int32_t nEntries = 0;
  bool bMonotonic = false;
  uint8_t* pPixels = nullptr;
  // The eight-wide fetch can read this volume on this processor.
  bool bWide = false;

  // Eight trilinear samples at base + (index + i) * delta, i = 0..7 (voxel coordinates), as
  // the scalar sample takes them, and (range not null) their smallest and largest; only where
  // bWide.
  void Fetch8(const float base[3], const float delta[3], float index, float out[8], float* range) const;
  // The processor has the eight-wide fetch's instructions.
  static bool WideAvailable();
};
