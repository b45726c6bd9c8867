#pragma once
// The region-settings contract over its window; it owns the record the window edits.

#include <QPointer>
#include <memory>

#include "core/ZR_RegionSettingsDialog.h"
#include "gui/TZR_VclRegionSettingsDialog.h"

class QWidget;

class ZR_BcRegionSettingsDialog : public ZR_RegionSettingsDialog {
 public:
  explicit ZR_BcRegionSettingsDialog(QWidget* owner);
  ~ZR_BcRegionSettingsDialog() override;

  ZR_RegionSettingsRecord* GetRecord() override { return m_pRecord.get(); }
  bool Execute() override;
  void Close() override;
  void SetRanges(int32_t minimum, int32_t maximum, int32_t thresholdMaximum) override;
  bool WasAccepted() override;

  TZR_VclRegionSettingsDialog* Form() const { return m_pForm; }

 private:
  std::unique_ptr<ZR_RegionSettingsRecord> m_pRecord;
  // A child of the owner: guarded, since the owner may delete it first.
  QPointer<TZR_VclRegionSettingsDialog> m_pForm;
};
