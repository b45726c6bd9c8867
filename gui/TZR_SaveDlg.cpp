/*
 * Builds a name dialog with a label, a single line edit and an OK/Cancel box wired to accept and
 * reject. The caller runs it and then reads the typed name through Name.
 */
#include "gui/TZR_SaveDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TZR_SaveDlg::TZR_SaveDlg(QWidget* owner) : QDialog(owner) {
  setObjectName("TZR_SaveDlg");
  setWindowTitle("Save");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Preset Name", this));
  m_pName = new QLineEdit(this);
  m_pName->setObjectName("Edit_Name");
  layout->addWidget(m_pName);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  // Only OK gets an object name, so it can be found by name; Cancel has none.
  buttons->button(QDialogButtonBox::Ok)->setObjectName("Btn_Ok");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Returns the edit's text as typed, untrimmed and possibly empty.
QString TZR_SaveDlg::Name() const { return m_pName->text(); }
