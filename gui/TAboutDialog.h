#pragma once
// "About Lumetra": product, version, OK.

#include <QDialog>

class TAboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutDialog(QWidget* parent);
};
