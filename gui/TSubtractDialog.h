#pragma once
// The preset editor's "Subtract" dialog: switches the subtraction on or off and chooses the
// range of histogram bins it blacks out in the chart (typed, or moved with the scroll bar at
// the same width) and a scale. It edits a ZR_Subtraction and tells the editor after each
// change once it has been shown.

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QScrollBar;
class TZR_NumberEdit;
class ZR_Subtraction;

class TSubtractDialog : public QDialog {
  Q_OBJECT
 public:
  TSubtractDialog(ZR_Subtraction& model, QWidget* owner);
  ~TSubtractDialog() override;

  // Called after every change that the editor shows.
  std::function<void()> onChanged;

  QCheckBox* EnableBox() const { return m_pEnable; }
  TZR_NumberEdit* StartEdit() const { return m_pStart; }
  TZR_NumberEdit* EndEdit() const { return m_pEnd; }
  TZR_NumberEdit* ScaleEdit() const { return m_pScale; }
  QScrollBar* RangeBar() const { return m_pRange; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Shows the model's range in the edits and the scroll bar, and tells the editor.
  void Update();
  void Notify();

  ZR_Subtraction& m_oModel;
  QCheckBox* m_pEnable;
  QGroupBox* m_pSettings;
  TZR_NumberEdit* m_pStart;
  TZR_NumberEdit* m_pEnd;
  TZR_NumberEdit* m_pScale;
  QScrollBar* m_pRange;
  bool m_bShown = false;
  bool m_bUpdating = false;
};
