/*
 * Wraps a QFileDialog in save mode and remembers, for each Kind, the folder of the last file
 * saved. The folders live in a function-local static array that lasts for the whole run. Ask reads
 * the folder to start in and writes it after OK, LastFolder reads it, and ForgetFolders clears it.
 */
#include "gui/TSaveFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace {
std::array<QString, TSaveFileDialog::kKindCount>& Folders() {
  // Built on first use, with one slot per Kind; each slot stays empty until a file of that kind is
  // saved.
  static std::array<QString, TSaveFileDialog::kKindCount> folders;
  return folders;
}
}  // namespace

bool TSaveFileDialog::Ask(QWidget* parent, Kind kind, const QString& title, const QString& objectName,
                          const QStringList& filters, const QString& defaultSuffix, QString* name, int* filter) {
  QFileDialog dialog(parent, title);
  dialog.setObjectName(objectName);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  dialog.setNameFilters(filters);
  // A kind not saved yet (or whose folder has gone) starts in the user's home, not wherever
  // a file of another kind went.
  const QString last = LastFolder(kind);
  dialog.setDirectory(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath());
  // An accepted dialog with no selected file counts as a cancel, so `name` and `filter` stay
  // untouched.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  *name = dialog.selectedFiles().front();
  *filter = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  // A kind outside the enum range still gets a dialog, but its folder is never remembered.
  if (kind >= 0 && kind < kKindCount) Folders()[kind] = QFileInfo(*name).absolutePath();
  return true;
}

QString TSaveFileDialog::LastFolder(Kind kind) {
  return kind >= 0 && kind < kKindCount ? Folders()[kind] : QString();
}

void TSaveFileDialog::ForgetFolders() { Folders().fill(QString()); }
