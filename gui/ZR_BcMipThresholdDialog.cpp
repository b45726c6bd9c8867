/*
 * Wraps the MIP-threshold window: the record is created first, then the window with a pointer to
 * it, and every call forwards only while the guarded window pointer is still live.
 */
#include "gui/ZR_BcMipThresholdDialog.h"

ZR_BcMipThresholdDialog::ZR_BcMipThresholdDialog(QWidget* owner, QObject* notify)
    : m_pRecord(std::make_unique<ZR_MipThresholdRecord>()),
      m_pForm(new TZR_VclMipThresholdDialog(owner, m_pRecord.get(), notify)) {}

// The window goes before the record is freed, since members die after this body; a window already
// deleted by its owner leaves data() null and delete does nothing.
ZR_BcMipThresholdDialog::~ZR_BcMipThresholdDialog() { delete m_pForm.data(); }

void ZR_BcMipThresholdDialog::Show() {
  if (!m_pForm) return;
  m_pForm->show();
  m_pForm->raise();
}

void ZR_BcMipThresholdDialog::Close() {
  if (m_pForm) m_pForm->close();
}

void ZR_BcMipThresholdDialog::SetVisible(bool visible) {
  if (m_pForm) m_pForm->setVisible(visible);
}

void ZR_BcMipThresholdDialog::SetRange(int32_t minimum, int32_t maximum) {
  if (m_pForm) m_pForm->SetRange(minimum, maximum);
}
