#include "gui/TSaveFileDialog.h"

#include <QFileDialog>
#include <algorithm>

bool TSaveFileDialog::Ask(QWidget* parent, const QString& title, const QString& objectName, const QStringList& filters,
                          const QString& defaultSuffix, QString* name, int* filter) {
  QFileDialog dialog(parent, title);
  dialog.setObjectName(objectName);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  *name = dialog.selectedFiles().front();
  *filter = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  return true;
}
