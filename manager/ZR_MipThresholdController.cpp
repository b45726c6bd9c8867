#include "manager/ZR_MipThresholdController.h"

#include "core/ZR_Ids.h"
#include "core/ZR_MipThresholdDialog.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_ScreenState.h"
#include "render/RenderShared.h"

void ZR_MipThresholdController::SetDialog(ZR_MipThresholdDialog* dialog) {
  m_pDialog = dialog;
  m_pRecord = dialog ? dialog->GetRecord() : nullptr;
}

void ZR_MipThresholdController::Changed(bool final) {
  if (!m_pRecord || !m_rHost.IsVolumeLoaded()) return;
  Enable(m_pRecord->enabled);
  if (m_pRecord->enabled) Set(m_pRecord->threshold);
  if (final) {
    if (m_pDialog) m_pDialog->SetVisible(false);
    m_rHost.InvalidateView();
    m_rHost.RedrawViews(false);
  }
  m_rHost.RedrawPanel(ZR_Panel::View3D, true);
}

void ZR_MipThresholdController::Set(int32_t value) {
  const ZR_Lut& lut = m_rHost.Shared().GetLut();
  // Clamped to the table whatever the value: the drawing blanks from this entry up.
  const int32_t index = lut.TableIndex(lut.ValueToIndex(static_cast<float>(value)));
  if (index == m_nIndex) return;
  m_nIndex = index;
  m_rHost.InvalidateView();
}

void ZR_MipThresholdController::Enable(bool on) {
  if (on == m_bEnabled) return;
  m_rHost.InvalidateView();
  // Every frame gives the grey table back as it found it, so the live table is the current
  // one (a window typed meanwhile included): it is uploaded, never an older backup.
  if (!on && m_rHost.Make3DViewCurrent()) m_rHost.UploadLut();
  m_bEnabled = on;
}

void ZR_MipThresholdController::NewVolume(int32_t minimum, int32_t maximum) {
  m_bEnabled = false;
  if (m_pDialog) m_pDialog->SetRange(minimum, maximum);
}

bool ZR_MipThresholdController::Apply(int32_t index) {
  // The MIP threshold shows as a grey table cut off from the threshold up, for panel 0 only.
  const ZR_ScreenState& screen = m_rHost.ScreenState();
  const bool threshold =
      screen.Is3d() && screen.nRenderMode == ZR_RenderMode::Mip && m_bEnabled && index == ZR_Panel::View3D;
  if (!threshold) return false;
  ZR_Lut& lut = m_rHost.Shared().GetLut();
  lut.SaveGreyTable();
  lut.FillGreyRange(m_nIndex, lut.EntryCount() - 1, 0, 0);
  m_rHost.UploadLut();
  return true;
}

void ZR_MipThresholdController::Restore() {
  m_rHost.Shared().GetLut().RestoreGreyTable();
  m_rHost.UploadLut();
}
