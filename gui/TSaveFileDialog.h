#pragma once
// The program's save dialog: a file name and the filter chosen, for pictures, series and
// movies alike. Each kind of file opens in the folder the last file of that kind went to
// during this run (the user's home before the first).

#include <QString>
#include <QStringList>

class QWidget;

class TSaveFileDialog {
 public:
  enum Kind { Picture, Series, Movie, kKindCount };

  // Asks for a file to write. `filters` as Qt writes them ("JPEG (*.jpg)"); `defaultSuffix`
  // is added to a name typed without one (empty: nothing added). On OK, `name` is the chosen
  // file and `filter` the index of the filter chosen (0 when there is one only); false when
  // cancelled, and then neither is changed.
  static bool Ask(QWidget* parent, Kind kind, const QString& title, const QString& objectName,
                  const QStringList& filters, const QString& defaultSuffix, QString* name, int* filter);
  // The folder the next dialog of that kind opens in; empty before the first file of the kind.
  static QString LastFolder(Kind kind);
  // Forgets the folders (tests).
  static void ForgetFolders();
};
