// Unloading a study from the renderers, and the load's small services (the observer's
// allocation hook, progress, the navigation controls). The studies themselves are the study
// controller's; the load is in ZR_VisManager_Volume.cpp.
#include "core/ZR_EngineObserver.h"
#include "core/ZR_ProgressBar.h"
#include "core/ZR_VisGui.h"
#include "dicom/ZR_DicomVolume.h"
#include "manager/ZR_VisManager.h"

void ZR_VisManager::BeforeAllocation(const char* what) {
  if (m_pObserver) m_pObserver->BeforeAllocation(what);
}

void ZR_VisManager::UnloadVolume(bool forNewLoad) {
  // A full-quality frame in parts belongs to the volume it was started on.
  CancelRefinement();
  m_oTexture3dRenderer.Release();
  m_oSoftwareRenderer.Release();
  m_oLoad.DropRegionBuffers();
  // The outline belongs to the volume it was drawn over.
  m_oRegion.Forget();
  m_oShared.SetMask(nullptr);
  m_oShared.SetSliceCopies(nullptr, nullptr);
  m_oVolume.aStudyLines.clear();
  // The software renderer samples the record's slices: it must not keep pointing at them.
  m_oShared.SetSliceStack(ZR_SliceStack{});
  m_oShared.SetVolume(nullptr);
  if (!forNewLoad) return;
  // The gallery keeps its pictures until the volume of another study is loaded
  // (ZR_CaptureController::StartSeries), so that a cancelled import loses none of them.
  m_oVolume.bLoaded = false;
  m_oShared.SetVoxelBuffers(nullptr, nullptr);
  m_oLoad.ForgetVoxelPointers();
  m_oLoad.nHistogramVoxels = 0;
}

void ZR_VisManager::Progress(int32_t position) {
  if (m_pProgressBar) m_pProgressBar->SetPosition(position);
}

void ZR_VisManager::EnableNavigation(bool on) {
  for (int32_t id : {ZR_Ctl::pc_3D, ZR_Ctl::sbtn_3D, ZR_Ctl::sbtn_MPR, ZR_Ctl::Btn_Subset}) m_pAppGui->EnableControl(id, on);
}

int32_t ZR_VisManager::LoadHandedOverVolume(std::unique_ptr<ZR_DicomVolume> volume) {
  return m_oStudies.OfferHandedOver(std::move(volume));
}
