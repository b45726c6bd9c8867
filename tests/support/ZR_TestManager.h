#pragma once
// The manager with a synthetic study loaded the way the program loads one: handed over in
// memory, then its whole range loaded through LoadVolume.

#include <string>
#include <vector>

#include "manager/ZR_VisManager.h"
#include "render/ZR_SliceStack.h"
#include "tests/support/ZR_RecordingVolumePreviewGui.h"

// Held in a base before the manager's, so that it outlives the manager's preview.
struct ZR_TestPreviewWindow {
  ZR_RecordingVolumePreviewGui oPreviewGui;
};

class ZR_TestManager : private ZR_TestPreviewWindow, public ZR_VisManager {
 public:
  using ZR_VisManager::ZR_VisManager;

  // Loads `stored` (dims x, y, z, stored values 0..4095; see ZR_TestVolume) as a study of
  // spacing `scale` (mm); images of other sizes than powers of two are padded as the reader
  // pads them (centred, zeros around). `geometry` supplies the patient geometry (origin, directions, slice
  // positions; its slices and spacing are not used). `file` is the study's first file, as
  // the reader names it: the study details are read from it and captures copy its identity;
  // without one the study is named by a file that is not there, as a study handed over from
  // another machine may be. Without a preview window of its own the manager gets a recording
  // one. Returns the first failure, empty on success.
  std::string ShowVolume(const int32_t dims[3], const float scale[3], std::vector<uint16_t> stored,
                         const ZR_SliceStack& geometry = ZR_SliceStack{}, const std::string& file = {});

};
