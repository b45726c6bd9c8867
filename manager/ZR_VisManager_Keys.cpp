// The keyboard (letters turn to standard orientations, digits pick quick windows), and the
// tool and mode choices the keys and buttons share: the MPR tool, the snapshot mode, the
// crosshair button and the settings the Ctrl shortcuts toggle.
#include "core/ZR_VisGui.h"
#include "core/ZR_Keys.h"
#include "core/ZR_Settings.h"
#include "manager/ZR_VisManager.h"
#include "dicom/ZR_DicomVolume.h"
#include "mpr/ZR_StandardOrientations.h"
#include "presets/ZR_QuickWindows.h"
#include "settings/ZR_SettingsItems.h"
#include "settings/ZR_Vis3DSettings.h"

// KeyDown turns key presses into actions on a loaded volume, and the other methods keep the keys,
// buttons and settings in step. Ctrl shortcuts toggle the bounding box (3D only) or the study
// details, capture the active MPR view to a snapshot (MPR only), or flip the crosshair. Plain keys
// work in this order: Escape clears the region outline or restarts the curve, Delete drops the
// last curve point, a digit picks a quick window, and a letter turns the view to a standard
// orientation. ToggleSetting, SetCrosshair and SettingChanged change the writable display settings
// and then have the settings list redraw that item and mark itself changed.
void ZR_VisManager::KeyDown(int32_t key, bool ctrl, bool, bool) {
  // Every shortcut acts on a shown volume (Ctrl+S would capture an empty view).
  if (IsBusy() || !m_oVolume.bLoaded) return;
  if (ctrl) {
    switch (key) {
      case ZR_Key::B:
        if (m_oScreen.Is3d()) ToggleSetting(ZR_SettingItem::BoundingBox);
        break;
      case ZR_Key::I:
        ToggleSetting(ZR_SettingItem::StudyDetails);
        break;
      case ZR_Key::S:
        if (m_oScreen.IsMpr()) (void)CaptureRawView(m_oMpr.nActiveView, ZR_CaptureController::kToSnapshot);
        break;
      case ZR_Key::X:
        SetCrosshair(!m_oMpr.bCrosshair);
        // The button is set from m_oMpr.bCrosshair after SetCrosshair has changed it, so the
        // button always matches the new state.
        m_pAppGui->SetButtonDown(ZR_Ctl::Sbtn_MprXhair, m_oMpr.bCrosshair);
        break;
      default:
        break;
    }
    // Ctrl keys never fall through to the plain keys, so Ctrl+S cannot also turn the view to the
    // orientation of the letter S.
    return;
  }
  const bool curve = m_oMpr.aViews[m_oMpr.nActiveView].bCurveMode;
  if (key == ZR_Key::Escape) {
    // With the ROI tool chosen, Escape only clears the outline, even if the active view is in
    // curve mode.
    if (m_oScreen.nTool3d == ZR_Tool3d::Roi)
      m_oRegion.Clear();
    else if (curve)
      m_oCurve.Restart();
    return;
  }
  if (key == ZR_Key::Delete) {
    if (curve) m_oCurve.DeleteLastPoint();
    return;
  }
  // Digits pick the MPR views' quick windows.
  if (m_oScreen.IsMpr() && m_oStudies.InView()) {
    // The second argument is true when m_nNotCt is zero. A negative result means the key picks no
    // window, and the key is then tried as an orientation letter.
    const int32_t window = ZR_QuickWindows::OfKey(key, m_oStudies.InView()->m_nNotCt == 0);
    if (window >= 0) {
      (void)ApplyQuickWindow(window);
      return;
    }
  }
  const int32_t code = ZR_StandardOrientations::CodeOfLetter(key);
  if (code >= 0) ShowStandardOrientation(code);
}

void ZR_VisManager::ToggleSetting(int32_t id) {
  // Without writable settings nothing is toggled, reported or applied.
  if (!m_pWritableSettings) return;
  DisplaySettings& display = m_pWritableSettings->Display();
  if (id == ZR_SettingItem::BoundingBox) display.showBoundingBox = !display.showBoundingBox;
  if (id == ZR_SettingItem::StudyDetails) display.showStudyDetails = !display.showStudyDetails;
  // The settings list is refreshed and marked changed first, and the new value is then applied to
  // the views.
  SettingChanged(id);
  ApplySettingNow(id);
}

void ZR_VisManager::SetMprTool(ZR_MprTool tool) {
  bool released = false;
  // The measures button is unmarked only when the selection succeeds and reports that a tool was
  // released.
  if (m_oMpr.SelectTool(tool, &released) && released)
    m_pAppGui->SetToolButtonMarked(ZR_Ctl::ToolBtn_Measures, false);
}

void ZR_VisManager::SetSnapshotMode(bool on) {
  // Asking for the state already set does nothing. This matters in 3D: a second "on" would
  // otherwise save the Capture cursor over the cursor it must restore.
  if (!m_oVolume.bLoaded || on == m_oScreen.bSnapshotMode) return;
  m_oScreen.bSnapshotMode = on;
  if (m_oScreen.IsMpr()) {
    for (int32_t id : {ZR_Ctl::SBtn_MprWl, ZR_Ctl::Sbtn_MprZoom, ZR_Ctl::Sbtn_MprPan, ZR_Ctl::Sbtn_Rot})
      m_pAppGui->EnableControl(id, !on);
    m_pAppGui->SetPanelCursor(ZR_Panel::MprView3D, on ? ZR_Cursor::Capture : ZR_Cursor::Rotate);
    m_pAppGui->SetPanelCursor(ZR_Panel::CurvedMpr, on ? ZR_Cursor::Capture : ZR_Cursor::WindowLevel);
  } else {
    if (on) {
      // The cursor saved here is put back when snapshot mode is switched off.
      m_oScreen.nSavedCursor = m_pAppGui->GetPanelCursor(ZR_Panel::View3D);
      m_pAppGui->SetPanelCursor(ZR_Panel::View3D, ZR_Cursor::Capture);
    } else {
      m_pAppGui->SetPanelCursor(ZR_Panel::View3D, m_oScreen.nSavedCursor);
    }
    Enable3dToolControls(!on);
  }
  // Both bounds are inclusive: four MPR panels or three orthogonal panels.
  const int32_t first = m_oScreen.IsMpr() ? ZR_Panel::Mpr0 : ZR_Panel::Ortho0;
  const int32_t last = m_oScreen.IsMpr() ? ZR_Panel::Mpr3 : ZR_Panel::Ortho2;
  for (int32_t panel = first; panel <= last; ++panel)
    m_pAppGui->SetPanelCursor(panel, on ? ZR_Cursor::Capture : ZR_Cursor::Arrow);
}

void ZR_VisManager::SetCrosshair(bool shown) {
  m_oMpr.bCrosshair = shown;
  m_oTexture3dRenderer.SetShowCrosshair(shown);
  // The setting is written and reported only when it differs, so showing the crosshair again does
  // not mark the settings as changed.
  if (m_pWritableSettings && m_pWritableSettings->Display().showMprCrosshairs != shown) {
    m_pWritableSettings->Display().showMprCrosshairs = shown;
    SettingChanged(ZR_SettingItem::MprCrosshairs);
  }
  // A hidden crosshair leaves no line grabbed for the next drag.
  if (!shown) m_oMpr.nCrosshairDrag = 0;
  RedrawViews(false);
}

void ZR_VisManager::SettingChanged(int32_t item) {
  // This uses the settings list (m_pSettings), not the writable settings, so either one can be
  // absent on its own.
  if (!m_pSettings) return;
  m_pSettings->RefreshItem(item);
  m_pSettings->MarkChanged();
}
