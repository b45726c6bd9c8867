#pragma once
// The preset editor's name dialog: "Save", the label "Preset Name", an edit box, "OK" and
// "Cancel".

#include <QDialog>

class QLineEdit;

class TZR_SaveDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TZR_SaveDlg(QWidget* owner);
  QString Name() const;
  QLineEdit* NameEdit() const { return m_pName; }

 private:
  QLineEdit* m_pName;
};
