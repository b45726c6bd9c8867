/*
 * Serves settings through a live pointer that starts as the owned model, and forwards each dialog
 * request to the Options dialog once AttachWindow has made it; until then those requests do
 * nothing.
 */
#include "gui/ZR_BcSettings.h"

#include "gui/TZR_VclSettingsDialog.h"

ZR_BcSettings::ZR_BcSettings(const std::string& fileName)
    : m_pModel(std::make_unique<ZR_Vis3DSettings>(fileName)), m_pLive(m_pModel.get()) {}

ZR_BcSettings::~ZR_BcSettings() { delete m_pDialog.data(); }

// A second call keeps the existing dialog, and the dialog reports each edit through MarkChanged.
void ZR_BcSettings::AttachWindow(QWidget* mainWindow) {
  if (m_pDialog) return;
  m_pDialog = new TZR_VclSettingsDialog(m_pLive, mainWindow);
  m_pDialog->markChanged = [this] { MarkChanged(); };
}

TZR_VclSettingsDialog* ZR_BcSettings::Dialog() const { return m_pDialog; }

void ZR_BcSettings::SetSettings(ZR_Vis3DSettings* settings) {
  m_pLive = settings;
  if (m_pDialog) m_pDialog->SetLive(settings);
}

// The pointer points into the dialog's own list, so it holds only until that list changes; when
// nothing changed it is null and the count is 0.
const int32_t* ZR_BcSettings::GetChangedItems(int32_t& count) {
  count = 0;
  if (!m_pDialog || m_pDialog->ChangedItems().empty()) return nullptr;
  count = static_cast<int32_t>(m_pDialog->ChangedItems().size());
  return m_pDialog->ChangedItems().data();
}

void ZR_BcSettings::RefreshItem(int32_t item) {
  if (m_pDialog) m_pDialog->RefreshItem(item);
}

void ZR_BcSettings::Show() {
  if (m_pDialog) m_pDialog->exec();
}

void ZR_BcSettings::Close() {
  if (m_pDialog && m_pDialog->isVisible()) m_pDialog->Apply();
}

void ZR_BcSettings::SetSkipThresholdRange(int32_t minimum, int32_t maximum) {
  if (m_pDialog) m_pDialog->SetSkipThresholdRange(minimum, maximum);
}

// Writes the owned model, even when SetSettings has made another object live.
bool ZR_BcSettings::Save() const { return m_pModel->Write(); }
