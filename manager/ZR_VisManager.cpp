// Construction and destruction of the manager.
#include "manager/ZR_VisManager.h"

#include "core/ZR_Log.h"
#include "dicom/ZR_DicomVolume.h"
#include "dicom/ZR_VolumePreview.h"
#include "presets/ZR_PresetEditor.h"

ZR_VisManager::ZR_VisManager(ZR_VisGui* appGui, RenderShared& shared, OpenGlText& text)
    : m_pAppGui(appGui),
      m_oShared(shared),
      m_oText(text),
      m_oTexture3dRenderer(shared),
      m_oSoftwareRenderer(shared),
      m_pRenderer(&m_oTexture3dRenderer),
      m_oRendererChoice(shared, m_oTexture3dRenderer, m_oAdapter) {}

ZR_VisManager::~ZR_VisManager() {
  // Owned engine objects are released in their fixed order: volume, offscreen buffer, subset
  // preview, preset editor (the movie path and the radials driver are members and go with
  // the manager); then the log is closed, and last the view records and the renderers.
  if (m_oVolume.bLoaded) UnloadVolume(false);
  m_pPBuffer.reset();
  // The preview's window is gone by now (the window deletes the contracts before the manager):
  // the previews are dropped without telling it.
  m_oStudies.Clear();
  m_pPresetEditor.reset();
  ZR_Log::Instance().Close();
  // The graphics objects go with the context current (the window makes it current before it
  // destroys the manager; headless, it always is).
  if (m_bContextCreated) {
    m_oSoftwareRenderer.DeleteGlObjects();
    m_oTexture3dRenderer.DeleteGlObjects();
    m_oPrograms.DeletePrograms();
    m_oText.DeleteLists();
  }
  // The process-wide state and font must not keep this manager's programs, nor the entry
  // points of the context it was given: the window destroys that context next.
  if (m_oShared.Programs() == &m_oPrograms) m_oShared.AttachGl(m_oShared.Gl(), nullptr);
  if (m_pAttachedGl && m_oShared.Gl() == m_pAttachedGl) m_oShared.AttachGl(nullptr, nullptr);
  if (m_pAttachedGl && m_oText.Gl() == m_pAttachedGl) m_oText.AttachGl(nullptr);
}

void ZR_VisManager::StartRadialSeries() {
  if (!m_oVolume.bLoaded) return;
  m_oRegion.Clear();
  m_oRadials.Start();
}
