#pragma once
// The CPU renderer of the 3D view: one ray per pixel through the volume, front to back, on a
// few threads over tiles of the picture. It shows what the texture renderer shows (the same
// tables, blend modes, shading terms, clip planes, view window, pan and zoom) without a
// graphics adapter that can draw it fast, and without the slicer's rings: each pixel starts
// its samples at its own fixed offset, and colours are summed in float.
//
// The voxels are read where the volume keeps them (the study's raw slices, or the full
// voxel buffer while it is mapped); the renderer adds only a minimum and maximum per brick
// of 8 x 8 x 8 voxels, per brick whether it shows and how far the nearest brick that shows
// is, and the tables of the current lookup table.
//
// A ray steps from brick to brick (across the empty cube around a brick that shows nothing
// in one step) and takes the samples of the bricks that show, eight at a time from AVX-512
// code where the processor has it (the same arithmetic as the portable path).
//
// The lookup table's opacity is the opacity of one slice of the texture renderer at its
// default full quality and the reset window (ReferenceLength()); other sample distances
// are corrected to it, so the sampling rate does not change the picture's brightness. As in
// the texture renderer, table entries of opacity 0.05 or less are not drawn.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/ZR_VolumeRenderer.h"

class ZR_RowWorkers;
class ZR_Texture3dRenderer;

class ZR_CpuRayCaster : public ZR_VolumeRenderer {
 public:
  static constexpr int32_t kCasterKind = 3;
  static constexpr int32_t kBrickSize = 8;
  // Bricks are grouped 4 x 4 x 4, so that large empty regions are crossed in one step.
  static constexpr int32_t kGroupBricks = 4;
  // The largest empty distance (in bricks) the bricks record.
  static constexpr int32_t kMaxReach = 8;
  // The sampling rate the table's opacity is given for (the default full quality).
  static constexpr float kReferenceRate = 3.0f;
  // Table entries at or below this opacity are not drawn (the texture renderer's alpha test).
  static constexpr float kAlphaCut = 0.05f;
  // Rays stop once this much opacity has gathered: what is left behind can change a colour
  // by at most 0.5 %, below 2 of 255.
  static constexpr float kOpaque = 0.995f;
  // At most this many parts for a step over which the table changes much.
  static constexpr int32_t kMaxParts = 8;

  // `threads` counts the caller; 0: one per core (at most 8).
  explicit ZR_CpuRayCaster(RenderShared& shared = RenderShared::Instance(), int32_t threads = 0);
  ~ZR_CpuRayCaster() override;

  // --- Slots of the base ----------------------------------------------------------------------
  void Init() override;
  // Takes the full copy's geometry and voxels and builds the bricks. VR_OK; VR_LD_INVALID_VOLUME
  // without voxels to read; VR_NO_MEMORY when the bricks do not fit (the volume loaded before,
  // if any, stays loaded and drawable).
  [[nodiscard]] int32_t LoadVolume() override;
  void Release() override;
  // Casts the picture at the viewport's size (a quarter of the pixels while reduced) and, with
  // OpenGL, shows it as a texture with the cut planes and the bounding box over it.
  [[nodiscard]] int32_t Render(float panX, float panY, float spare1, float spare2, float zoom) override;
  void SetReducedResolution(bool on, int32_t factor) override;
  bool IsLoaded() const override { return m_bVolumeLoaded; }
  // The cut plane is kept at full scale: this renderer never switches to the reduced copy.
  void SetCutPlaneTransform(const ZR_MprPlane& plane) override;

  // --- Settings --------------------------------------------------------------------------------
  // The texture renderer whose sampling rate and shading terms this one follows (null: its own).
  void FollowSettingsOf(const ZR_Texture3dRenderer* slicer) { m_pSettingsSource = slicer; }
  void SetSamplingRate(float rate) { m_fSamplingRate = rate > 0 ? rate : kReferenceRate; }
  void SetShading(bool on) { m_bShading = on; }
  void SetShadingTerms(float brightness, float contrast, float gloss);
  // Test and benchmark hooks: samples this many times denser than the rate says (the
  // opacity corrected to match), and the per-pixel start offset on or off.
  void SetOversampling(float factor) { m_fOversampling = factor > 0 ? factor : 1; }
  void SetJitter(bool on) { m_bJitter = on; }
  // Test hook: the eight-wide fetch where the processor has it (on), or the scalar one only.
  void SetWideFetches(bool on) { m_bWideFetches = on; }
  // The most the bricks may take in bytes (0: no limit); more counts as running out of memory.
  void SetMemoryLimit(size_t bytes) { m_nMemoryLimit = bytes; }
  void SetThreads(int32_t threads);
  int32_t Threads() const;

  // --- Pictures without OpenGL -----------------------------------------------------------------
  // Casts the current view into a width x height RGBA picture (bottom row first, as OpenGL
  // reads back), pan and zoom not applied. False when nothing is loaded or the size is empty.
  bool Cast(int32_t width, int32_t height);
  const uint8_t* Pixels() const { return m_aPixels.data(); }
  int32_t PictureWidth() const { return m_nPictureWidth; }
  int32_t PictureHeight() const { return m_nPictureHeight; }
  int64_t FramesDrawn() const { return m_nFramesDrawn; }

  // --- Geometry and cost, for the tests and the benchmark --------------------------------------
  // The length (extent units) one table opacity stands for: the texture renderer's slice
  // distance at kReferenceRate in the reset window of the loaded volume.
  double ReferenceLength() const { return m_dReferenceLength; }
  // Bytes the renderer holds beyond the picture: bricks and tables.
  size_t AddedBytes() const;
  // Bricks the current table shows, of all bricks (after the last frame's classification).
  int64_t VisibleBricks() const;
  int64_t BrickCount() const { return static_cast<int64_t>(m_aBrickMin.size()); }

  // One view, as the threads read it (public for the kernel in its own file).
  struct Frame;

 private:
  struct Source {
    std::vector<const uint16_t*> apSlices;  // one per z
    int64_t nStepX = 1;                     // elements from one voxel to the next in x
    int64_t nStepY = 0;                     // elements from one row to the next
    float fScale = 1;                       // table entries per stored value
    int32_t aDims[3] = {0, 0, 0};
  };
  bool ReadSource(Source& out) const;
  void BuildBricks(const Source& source, std::vector<uint16_t>& low, std::vector<uint16_t>& high,
                   int32_t bricks[3]);
  // The current table into the classified tables, when it changed since the last frame.
  void Classify(double sampleLength);
  // The bricks' distances to the nearest brick that shows, from m_aBrickVisible.
  void MeasureReach();
  bool SetUpFrame(Frame& frame, int32_t width, int32_t height);
  void CastTiles(const Frame& frame);
  void Show();

  // Settings.
  const ZR_Texture3dRenderer* m_pSettingsSource = nullptr;
  float m_fSamplingRate = kReferenceRate;
  bool m_bShading = false;
  float m_fBrightness = 0;
  float m_fContrast = 0;
  float m_fGloss = 0;
  float m_fOversampling = 1;
  bool m_bJitter = true;
  bool m_bWideFetches = true;
  size_t m_nMemoryLimit = 0;

  // The loaded volume.
  bool m_bVolumeLoaded = false;
  Source m_oSource;
  float m_aVoxelScale[3] = {1, 1, 1};
  double m_dReferenceLength = 1;
  int32_t m_aBricks[3] = {0, 0, 0};
  std::vector<uint16_t> m_aBrickMin, m_aBrickMax;  // stored values
  std::vector<uint8_t> m_aBrickVisible;
  // Per brick, the distance in bricks (the largest of the three axes' distances) to the nearest
  // brick that shows, at most kMaxReach + 1: a ray crosses the empty cube around it at once.
  std::vector<uint8_t> m_aBrickReach;
  std::vector<uint8_t> m_aReachScratch[2];
  double m_adShownBox[6] = {0, 0, 0, -1, -1, -1};  // low x, y, z, high x, y, z (voxel coordinates)
  int32_t m_aGroups[3] = {0, 0, 0};
  std::vector<uint16_t> m_aGroupMax;     // the largest stored value of each group
  std::vector<uint8_t> m_aGroupVisible;  // any of its bricks visible

  // The classified table.
  std::vector<float> m_aTableCopy;     // the table it was made from
  std::vector<float> m_aColour;        // r, g, b, opacity per step, per entry; opacity 0 when hidden
  std::vector<float> m_aRawTable;      // the table as given (MIP, partial steps)
  std::vector<int32_t> m_aVisibleSum;  // visible entries in [0, i)
  std::vector<float> m_aRangeMax, m_aRangeMin;  // range tables of the step's terms (see Frame)
  std::vector<float> m_aPartAlpha;              // opacity of a half, quarter, ... of a step
  std::vector<int32_t> m_aRun;                  // runs of entries of the same step terms
  std::vector<int32_t> m_aHiddenEnd;            // per hidden entry, the last of its hidden stretch; -1
  double m_dClassifiedLength = -1;
  int32_t m_nClassifiedMode = -1;
  bool m_bMipMonotonic = false;

  // Threads and picture.
  std::unique_ptr<ZR_RowWorkers> m_pWorkers;
  std::unique_ptr<Frame> m_pFrame;  // one, reused: a frame allocates nothing
  std::vector<uint8_t> m_aPixels;
  int32_t m_nPictureWidth = 0;
  int32_t m_nPictureHeight = 0;
  int64_t m_nFramesDrawn = 0;
  uint32_t m_nTexture = 0;
};
