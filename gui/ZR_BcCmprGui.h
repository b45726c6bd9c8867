#pragma once
// The curved-MPR window's contract on its Qt form: slots address the form's controls, the
// panel's surface is panel 9. The form is created hidden and lives as long as this object.

#include <memory>

#include "core/ZR_CmprGui.h"
#include "gui/TFrm_Cmpr.h"

class ZR_QtGlContext;

class ZR_BcCmprGui : public ZR_CmprGui {
 public:
  ZR_BcCmprGui(ZR_QtGlContext& context, QWidget* parent);
  ~ZR_BcCmprGui() override;

  TFrm_Cmpr* Form() const { return m_pForm.get(); }

  ZR_DrawSurface* GetPanelDC() override;
  void GetPanelSize(int32_t& width, int32_t& height) override;
  void SetShown(bool shown) override;
  void SetCine(bool cine) override;
  void SetCurveView(bool curveView) override;
  void SetSectionSize(float millimetres) override;
  void SetGap(float millimetres) override;
  void SetAll(bool curveView, bool cine, float sizeMm, int32_t sectionType, float gapMm) override;

 private:
  std::unique_ptr<TFrm_Cmpr> m_pForm;
};
