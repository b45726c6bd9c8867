// The region tools of the 3D view: the outline is clicked in the view's window coordinates and
// kept in the plane of the volume axis the view looks along.
#include "manager/ZR_RegionController.h"

#include "core/ZR_Ids.h"
#include "core/ZR_RegionSettingsDialog.h"
#include "core/ZR_Settings.h"
#include "core/ZR_VisGui.h"
#include "manager/ZR_EngineHost.h"
#include "manager/ZR_LoadState.h"
#include "manager/ZR_ScreenState.h"
#include "manager/ZR_VolumeState.h"
#include "render/RenderShared.h"
#include "render/ZR_OverlayPainter.h"
#include "settings/ZR_Vis3DSettings.h"

namespace {
// Copies the four fields in the same order OpenSettings uses to build a RegionSettings back from
// the record.
ZR_RegionSettingsRecord RecordOf(const RegionSettings& s) {
  return {s.maxDifferenceFromSeed, s.maxDifferenceBetweenNeighbours, s.minIntensity, s.invertSelection};
}

// The texture orientation takes part only when the shared state reports itself corrected;
// otherwise null is passed.
ZR_Roi::Projection ViewProjection(RenderShared& shared) {
  const double* orientation = shared.Corrected() ? shared.TextureOrientation() : nullptr;
  return ZR_Roi::Project(shared.Rotation(), shared.AxisSigns(), orientation);
}
}  // namespace

// The outline's axis and shear are taken from the view at the moment a new outline begins, so
// rotating later does not move its plane. Sculpting stays disabled until the outline is closed.
void ZR_RegionController::Start() {
  m_bClosed = false;
  m_rHost.AppGui()->EnableControl(ZR_Ctl::Btn_Sculpt, false);
  m_oRoi.ResetRoi();
  m_bShown = true;
  m_bStartAnew = false;
  const ZR_Roi::Projection projection = ViewProjection(m_rHost.Shared());
  m_oRoi.SetRoiAxis(projection.axis);
  m_oRoi.SetRoiShear(projection.shear[0], projection.shear[1]);
}

void ZR_RegionController::Press(bool right, int32_t x, int32_t y) {
  if (!m_rHost.IsVolumeLoaded() || !m_rHost.ScreenState().Is3d()) return;
  // Only a shown, still open outline can be closed. Sculpting comes back only while a region is
  // being edited. The next left press begins a new outline.
  if (right) {
    if (!m_bShown || m_bClosed) return;
    m_oRoi.CloseRoi();
    m_bStartAnew = true;
    m_bClosed = true;
    if (m_rHost.LoadState().bRegionEditing) m_rHost.AppGui()->EnableControl(ZR_Ctl::Btn_Sculpt, true);
    m_rHost.InvalidateView();
    m_rHost.RedrawPanel(ZR_Panel::View3D, true);
    return;
  }
  const int32_t width = m_rHost.PanelWidth(ZR_Panel::View3D), height = m_rHost.PanelHeight(ZR_Panel::View3D);
  if (width <= 0 || height <= 0) return;
  // After a close or a StartAnew, this press becomes the first point of a new outline.
  if (m_bStartAnew || m_bClosed) Start();
  RenderShared& shared = m_rHost.Shared();
  const float* window = shared.Window();  // left, right, bottom, top
  // Pixel to window coordinates, with y flipped because pixel rows count downwards. E.g. width
  // 800, window -1..1 and x = 200 give u = 200 * 2 / 800 - 1 = -0.5.
  const float u = static_cast<float>(x) * (window[1] - window[0]) / static_cast<float>(width) + window[0];
  const float v = static_cast<float>(height - y) * (window[3] - window[2]) / static_cast<float>(height) + window[2];
  // A view point the outline refuses gets no voxel point either.
  if (!m_oRoi.AddViewPoint(u, v)) return;
  const double* orientation = shared.Corrected() ? shared.TextureOrientation() : nullptr;
  float scale[3];
  shared.GetVoxelScale(scale);
  const ZR_Roi::VoxelPoint p = ZR_Roi::VoxelOf(ViewProjection(shared), shared.Rotation(), shared.AxisSigns(),
                                               orientation, u, v, m_rHost.VolumeState().aExtent, scale);
  (void)m_oRoi.AddVoxelPoint(p.x, p.y);
  m_rHost.SelectQuality(m_rHost.ScreenState().nStillQuality, true);
  m_rHost.RedrawPanel(ZR_Panel::View3D, true);
}

// Forget runs even with no volume loaded; only the redraw needs one.
void ZR_RegionController::Clear() {
  if (!m_bShown) return;
  Forget();
  if (!m_rHost.IsVolumeLoaded()) return;
  m_rHost.InvalidateView();
  m_rHost.RedrawPanel(ZR_Panel::View3D, true);
}

void ZR_RegionController::Forget() {
  m_oRoi.ResetRoi();
  m_bShown = m_bClosed = false;
  m_bStartAnew = true;
}

void ZR_RegionController::Draw() {
  ZR_OverlayPainter* painter = m_rHost.Painter();
  if (!painter) return;
  // One green line per segment, in the 3D view's window coordinates (its renderer's projection).
  ZR_OverlayPainter::Overlay overlay;
  overlay.frame = ZR_OverlayPainter::Frame::Current();
  ZR_OverlayPainter::Item& lines = overlay.Add(ZR_OverlayPainter::Shape::kLines, {0, 1, 0});
  for (const ZR_Roi::ViewPoint& p : m_oRoi.SegmentEnds()) lines.points.push_back({p.x, p.y});
  painter->Paint(overlay);
}

// The record is reset to the model's region settings, or to a default RegionSettings when there is
// no model.
void ZR_RegionController::SetDialog(ZR_RegionSettingsDialog* dialog) {
  m_pDialog = dialog;
  m_pRecord = dialog ? dialog->GetRecord() : nullptr;
  const ZR_Vis3DSettings* model = m_rHost.SettingsModel();
  if (m_pRecord) *m_pRecord = RecordOf(model ? model->Region() : RegionSettings{});
}

void ZR_RegionController::OpenSettings() {
  if (m_rHost.IsBusy() || !m_pDialog || !m_pRecord) return;
  if (!m_pDialog->Execute()) return;
  ZR_Vis3DSettings* writable = m_rHost.WritableSettings();
  if (!writable) return;
  const ZR_RegionSettingsRecord& r = *m_pRecord;
  RegionSettings& region = writable->Region();
  const RegionSettings chosen{r.maxDifferenceFromSeed, r.maxDifferenceBetweenNeighbours, r.minIntensity,
                              r.invertSelection};
  // An unchanged choice neither writes the record nor marks the settings changed.
  if (region == chosen) return;
  region = chosen;
  // Offered for saving when the window closes.
  if (ZR_Settings* settings = m_rHost.Settings()) settings->MarkChanged();
}
