#pragma once
// The radial MIP dialog's contract over TVclRadMipDialog (which it creates and deletes): the
// dialog's controls under their ids, the two preview panels as drawing surfaces, showing and
// hiding, and "Save" asking where the series or the movie goes before it reaches the driver.

#include <QPointer>
#include <functional>
#include <string>
#include <utility>

#include "core/ZR_RadialsGui.h"
#include "gui/TVclRadMipDialog.h"
#include "gui/ZR_BcGui.h"
#include "output/ZR_RadialsSettings.h"

class ZR_QtGlContext;

class ZR_BcRadialsGui : public ZR_BcGui, public ZR_RadialsGui {
 public:
  static constexpr int32_t kControlCount = 14;

  ZR_BcRadialsGui(ZR_QtGlContext& context, QWidget* mainWindow);
  ~ZR_BcRadialsGui() override;

  // Where "Save" writes when the driver asks for names: the movie's file, or the series'
  // base name and write mode. False when cancelled (nothing is saved then). File dialogs by
  // default; tests put their own answers here.
  std::function<bool(std::string* name)> askMovieName;
  std::function<bool(std::string* name, int32_t* mode)> askSeriesName;

  TVclRadMipDialog* Dialog() const { return m_pDialog; }
  ZR_Radials* Radials() const { return m_pRadials; }

  // --- The radials contract ---------------------------------------------------------------------
  ZR_DrawSurface* GetStartFrameDC() override;
  ZR_DrawSurface* GetEndFrameDC() override;
  ZR_RadialsSettings* GetSettingsRecord() override { return &m_oRecord; }
  void GetFramePanelSize(int32_t& width, int32_t& height) override;
  void SetRadials(ZR_Radials* radials) override { m_pRadials = radials; }
  // The control slots both contracts share go to the dialog's controls.
  void SetScrollMin(int32_t id, int32_t value) override { ZR_BcGui::SetScrollMin(id, value); }
  void SetScrollMax(int32_t id, int32_t value) override { ZR_BcGui::SetScrollMax(id, value); }
  void SetScrollPage(int32_t id, int32_t value) override { ZR_BcGui::SetScrollPage(id, value); }
  void SetScrollPosition(int32_t id, int32_t value) override { ZR_BcGui::SetScrollPosition(id, value); }
  void SetNumberMin(int32_t id, int32_t value) override { ZR_BcGui::SetNumberMin(id, value); }
  void SetNumberMax(int32_t id, int32_t value) override { ZR_BcGui::SetNumberMax(id, value); }
  void SetNumberValue(int32_t id, float value) override { ZR_BcGui::SetNumberValue(id, value); }
  void SetVisible(bool visible) override;
  void Hide() override;

 private:
  void Event(int32_t event, int32_t value);
  void Save();

  QPointer<TVclRadMipDialog> m_pDialog;
  ZR_Radials* m_pRadials = nullptr;
  ZR_RadialsSettings m_oRecord;
};
