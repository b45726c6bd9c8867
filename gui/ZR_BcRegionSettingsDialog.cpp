/*
 * Forwards the region-settings contract to its window, which edits the record this object owns;
 * once the window is gone, every call does nothing or returns false.
 */
#include "gui/ZR_BcRegionSettingsDialog.h"

// The record is declared before the form, so it already exists when the form is given its address.
ZR_BcRegionSettingsDialog::ZR_BcRegionSettingsDialog(QWidget* owner)
    : m_pRecord(std::make_unique<ZR_RegionSettingsRecord>()),
      m_pForm(new TZR_VclRegionSettingsDialog(owner, m_pRecord.get())) {}

ZR_BcRegionSettingsDialog::~ZR_BcRegionSettingsDialog() { delete m_pForm.data(); }

bool ZR_BcRegionSettingsDialog::Execute() { return m_pForm && m_pForm->Execute(); }

void ZR_BcRegionSettingsDialog::Close() {
  if (m_pForm) m_pForm->close();
}

void ZR_BcRegionSettingsDialog::SetRanges(int32_t minimum, int32_t maximum, int32_t thresholdMaximum) {
  if (m_pForm) m_pForm->SetRanges(minimum, maximum, thresholdMaximum);
}

bool ZR_BcRegionSettingsDialog::WasAccepted() { return m_pForm && m_pForm->WasAccepted(); }
