// An MPR view of type slab as its redraw shows it, and the earlier series files a new one
// would replace. The slab itself and the series loop are the slab controller's.
#include "manager/ZR_ScopedFlag.h"
#include "manager/ZR_VisManager.h"
#include "output/ZR_SeriesFiles.h"
#include "render/ZR_DrawSurface.h"

void ZR_VisManager::DrawSlabPanel(int32_t index, bool swap) {
  if (m_oMpr.nViewLimit != ZR_Panel::None && m_oMpr.nViewLimit != index) return;
  if (m_oRun.bDrawing) return;
  ZR_DrawSurface* surface = MakePanelCurrent(index);
  if (!surface) return;
  SelectQuality(0, false);
  const ZR_ScopedFlag drawing(m_oRun.bDrawing);
  m_oSlab.Draw(index, 0, m_oMpr.aViews[index].fSlabExtent, index == m_oMpr.nActiveView && swap);
  m_oCurve.Draw(index);
  DrawCrosshairs(index);
  m_oMeasure.Draw(index);
  DrawStudyDetails(index);
  if (swap) (void)surface->SwapBuffers();
}

std::vector<std::string> ZR_VisManager::EarlierSeriesFiles(const std::string& baseName, int32_t mode) const {
  return ZR_SeriesFiles::Earlier(baseName, mode, m_oLoad.aStudyFiles);
}
