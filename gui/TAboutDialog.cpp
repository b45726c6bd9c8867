/*
 * A modal dialog showing the product name in bold at twice the label's default point size, the
 * version line from ZR_Version::kAboutLine, and an OK button, all centred in one column.
 */
#include "gui/TAboutDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ZR_Version.h"

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutDialog");
  setWindowTitle("Lumetra");
  setModal(true);
  auto* product = new QLabel("Lumetra", this);
  product->setObjectName("Lbl_Product");
  QFont big = product->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  product->setFont(big);
  auto* version = new QLabel(ZR_Version::kAboutLine, this);
  version->setObjectName("Lbl_Version");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Btn_Ok");
  // As the default button, OK is pressed by Return or Enter, which accepts and closes the dialog.
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(product, 0, Qt::AlignHCenter);
  layout->addWidget(version, 0, Qt::AlignHCenter);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
