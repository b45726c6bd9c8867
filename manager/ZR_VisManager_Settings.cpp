// The manager's reactions to the setting items of the settings model, one by one or as the
// settings dialog reports them changed, and the movie settings handed to the movie writer.
#include <vector>

#include "core/ZR_Log.h"
#include "core/ZR_Movie.h"
#include "core/ZR_Settings.h"
#include "core/ZR_VisGui.h"
#include "manager/ZR_VisManager.h"
#include "dicom/ZR_VolumePreview.h"
#include "settings/ZR_SettingsItems.h"
#include "settings/ZR_Vis3DSettings.h"

// Items refused during a load are logged and dropped, not queued; ApplyChangedSettings likewise
// returns at once while loading.
void ZR_VisManager::ApplySetting(int32_t id) {
  // A load in progress reads these values; they change once it is done.
  if (m_oLoad.bLoading) {
    ZR_Log::Entry("ApplySetting(): refused while a volume is being loaded; ", id);
    return;
  }
  ApplySettingNow(id);
}

// A null movie only clears the pointer; otherwise the movie gets the AVI options at once, or the
// defaults of AviSettings when no settings model is set.
void ZR_VisManager::SetMovie(ZR_Movie* movie) {
  m_pMovie = movie;
  if (!m_pMovie) return;
  const AviSettings avi = m_pSettingsModel ? m_pSettingsModel->Avi() : AviSettings{};
  m_pMovie->SetOptions(avi.compressor, avi.quality, avi.frameRate);
}

void ZR_VisManager::ApplyChangedSettings() {
  if (!m_pSettings || m_oLoad.bLoading) return;
  int32_t count = 0;
  const int32_t* items = m_pSettings->GetChangedItems(count);
  if (!items || count <= 0) return;
  // A copy: applying an item may reach the dialog, which owns the list.
  const std::vector<int32_t> changed(items, items + count);
  bool shading = false;
  // The shading redraw below happens once per batch, and only when brightness, contrast or
  // glossiness is among the changed items; each of those on its own only sets the renderer's
  // value.
  for (int32_t id : changed) {
    ApplySettingNow(id);
    shading = shading || id == ZR_SettingItem::Brightness || id == ZR_SettingItem::Contrast || id == ZR_SettingItem::Glossiness;
  }
  if (!shading) return;
  // The shading terms show once while interacting and once at full quality.
  const int32_t panel = m_oScreen.IsMpr() ? ZR_Panel::MprView3D : ZR_Panel::View3D;
  SelectQuality(3, true);
  RedrawPanel(panel);
  SelectQuality(0, true);
  RedrawPanel(panel);
}

void ZR_VisManager::ApplySettingNow(int32_t id) {
  // Ids run from 0 to kLast inclusive; ids out of that range are ignored, and so is every id while
  // no settings model is set.
  if (id < 0 || id > ZR_SettingItem::kLast || !m_pSettingsModel) return;
  const ZR_Vis3DSettings& s = *m_pSettingsModel;
  switch (id) {
    case ZR_SettingItem::Labels:
      if (s.Display().labelMode != m_oVolume.nLabels) {
        m_oVolume.nLabels = s.Display().labelMode;
        RedrawViews(false);
      }
      break;
    case ZR_SettingItem::BoundingBox:
      m_oShared.SetShowBox(s.Display().showBoundingBox);
      m_pRenderer->Invalidate();
      RedrawPanel(ZR_Panel::View3D);
      break;
    case ZR_SettingItem::StudyDetails:
      m_pRenderer->Invalidate();
      // On the MPR screen every view is redrawn; on the 3D screen only panel 0 is.
      if (m_oScreen.IsMpr())
        RedrawViews(false);
      else
        RedrawPanel(ZR_Panel::View3D);
      break;
    case ZR_SettingItem::MprCrosshairs:
      // The MPR views' lines and the orthogonal panes' crosshair both follow, and the button.
      SetCrosshair(s.Display().showMprCrosshairs);
      m_pAppGui->SetButtonDown(ZR_Ctl::Sbtn_MprXhair, m_oMpr.bCrosshair);
      break;
    case ZR_SettingItem::LockActiveView:
      SetLockActiveView(s.Display().lockActiveView, false);
      break;
    case ZR_SettingItem::ShowCutPlane:
    case ZR_SettingItem::CutPlaneColour:
    case ZR_SettingItem::Slab:
    case ZR_SettingItem::SlabWidth: {
      m_oCut.TakeDisplay(s.CutPlane());
      RedrawPanel(m_oScreen.IsMpr() ? ZR_Panel::MprView3D : ZR_Panel::View3D);
      break;
    }
    case ZR_SettingItem::InteractionQuality: {
      const int32_t level = s.Renderer().interactionQuality;
      // Levels 0 and 1 give method 2, levels 2 and 3 give method 1, and level 4 and up give 0;
      // from level 2 the sampling rate becomes level plus one (level 3 gives 4), and below 2 it is
      // left as it was.
      m_oScreen.nFinalMethod = level < 2 ? 2 : level < 4 ? 1 : 0;
      if (level >= 2) m_oTexture3dRenderer.SetSamplingRate(static_cast<float>(level + 1));
      break;
    }
    case ZR_SettingItem::FinalQuality:
      // Final quality q samples at q + 1; LastFrameInteractive counts a last frame whose rate
      // differs from this as interactive.
      m_oTexture3dRenderer.SetSamplingRate(static_cast<float>(s.Renderer().finalQuality + 1));
      RedrawPanel(ZR_Panel::View3D);
      break;
    case ZR_SettingItem::Downsampling:
      m_oVolume.nSubsample = s.Renderer().downsampling;
      break;
    case ZR_SettingItem::AutoHighQuality:
      m_oScreen.bAutoQuality = s.Renderer().autoHighQuality;
      // The final render button is only usable when automatic high quality is off.
      m_pAppGui->EnableControl(ZR_Ctl::Btn_FinalRender, !m_oScreen.bAutoQuality);
      break;
    case ZR_SettingItem::LiveCutView:
      m_oMpr.bMprDisplay = !s.Renderer().liveCutView;
      break;
    case ZR_SettingItem::MprDisplayMode: {
      // Display mode 0 means grayscale and any other value means colour; the button of the chosen
      // mode is pressed either way.
      const bool gray = s.Renderer().mprDisplayMode == 0;
      // A load in progress shows the views in the mode it finds when it is done.
      if (m_oLoad.bLoading)
        m_oMpr.bGray = gray;
      else
        SetGrayMpr(gray);
      m_pAppGui->SetButtonDown(gray ? ZR_Ctl::Sbtn_GrayMpr : ZR_Ctl::Sbtn_ColourMpr, true);
      break;
    }
    case ZR_SettingItem::Brightness:
      m_oTexture3dRenderer.SetBrightness(s.Renderer().brightness);
      break;
    case ZR_SettingItem::Contrast:
      m_oTexture3dRenderer.SetContrast(s.Renderer().contrast);
      break;
    case ZR_SettingItem::Glossiness:
      m_oTexture3dRenderer.SetGloss(s.Renderer().glossiness);
      break;
    case ZR_SettingItem::Renderer3d:  // Applied at once
      SelectQuality(0, true);
      RedrawPanel(m_oScreen.IsMpr() ? ZR_Panel::MprView3D : ZR_Panel::View3D);
      break;
    case ZR_SettingItem::AviCompressor:
    case ZR_SettingItem::AviQuality:
    case ZR_SettingItem::AviFrameRate:
      // Any of the three AVI items hands all three options over together.
      if (m_pMovie) m_pMovie->SetOptions(s.Avi().compressor, s.Avi().quality, s.Avi().frameRate);
      break;
    case ZR_SettingItem::DisableUndo:
      // Every undo copy and the shared slice pointers are dropped, so UndoSculpt returns at once;
      // turning the setting off again brings no copies back.
      if (s.Performance().disableUndo) {
        m_oLoad.bUndoAvailable = false;
        m_oLoad.aUndoRaw.clear();
        m_oLoad.aUndoVoxels.clear();
        m_oLoad.aUndoReduced.clear();
        m_oLoad.apUndoRaw.clear();
        m_oLoad.apUndoVoxels.clear();
        m_oShared.SetSliceCopies(nullptr, nullptr);
        m_pAppGui->EnableControl(ZR_Ctl::Btn_Undo, false);
      }
      break;
    case ZR_SettingItem::DisableSubset:
      // Turning the setting off again leaves the subset button as it is.
      if (s.Performance().disableSubset) {
        m_oStudies.ReleasePreviews();
        m_pAppGui->EnableControl(ZR_Ctl::Btn_Subset, false);
      }
      break;
    // Other items in range need no reaction here.
    default:
      break;
  }
}
