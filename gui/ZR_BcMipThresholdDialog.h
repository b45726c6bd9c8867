#pragma once
// The MIP-threshold contract over its window; it owns the record the window fills in.

#include <QPointer>
#include <memory>

#include "core/ZR_MipThresholdDialog.h"
#include "gui/TZR_VclMipThresholdDialog.h"

class QWidget;

class ZR_BcMipThresholdDialog : public ZR_MipThresholdDialog {
 public:
  // `owner` is the window's parent; `notify` receives its change messages.
  ZR_BcMipThresholdDialog(QWidget* owner, QObject* notify);
  ~ZR_BcMipThresholdDialog() override;

  ZR_MipThresholdRecord* GetRecord() override { return m_pRecord.get(); }
  void Show() override;
  void Close() override;
  void SetVisible(bool visible) override;
  void SetRange(int32_t minimum, int32_t maximum) override;

  TZR_VclMipThresholdDialog* Form() const { return m_pForm; }

 private:
  std::unique_ptr<ZR_MipThresholdRecord> m_pRecord;
  // A child of the owner: guarded, since the owner may delete it first.
  QPointer<TZR_VclMipThresholdDialog> m_pForm;
};
