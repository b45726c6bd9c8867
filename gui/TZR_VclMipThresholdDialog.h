#pragma once
// The MIP-threshold window: "Enable Threshold", the threshold as a slider and an edit (in the
// volume's rescaled units), and OK. Each change goes into the record at once and is announced
// to the main window by its MIP-threshold message (parameter 0; OK: 1).

#include <QDialog>
#include <QPointer>
#include <optional>

#include "core/ZR_MipThresholdDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class TZR_VclMipThresholdDialog : public QDialog {
  Q_OBJECT
 public:
  TZR_VclMipThresholdDialog(QWidget* owner, ZR_MipThresholdRecord* record, QObject* notify);

  // The slider's range; threshold in the middle, switched off, its controls disabled.
  void SetRange(int32_t minimum, int32_t maximum);
  // What a typed threshold becomes: an integer within the slider's range; nothing when the
  // text is not a number.
  static std::optional<int32_t> TypedThreshold(const QString& text, int32_t minimum, int32_t maximum);

  QCheckBox* EnableBox() const { return m_pEnable; }
  QSlider* Slider() const { return m_pSlider; }
  QLineEdit* Edit() const { return m_pEdit; }
  QPushButton* OkButton() const { return m_pOk; }

 private:
  void Notify(int parameter);
  void EnableControls(bool on);
  void TakeEdit();
  void TakeThreshold(int32_t value);

  ZR_MipThresholdRecord* m_pRecord;
  QPointer<QObject> m_pNotify;
  QCheckBox* m_pEnable;
  QLabel* m_pLabel;
  QSlider* m_pSlider;
  QLineEdit* m_pEdit;
  QCheckBox* m_pIdentify;
  QPushButton* m_pOk;
};
