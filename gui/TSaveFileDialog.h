#pragma once
// The program's save dialog: a file name and the filter chosen, for pictures, series and
// movies alike.

#include <QString>
#include <QStringList>

class QWidget;

class TSaveFileDialog {
 public:
  // Asks for a file to write. `filters` as Qt writes them ("JPEG (*.jpg)"); `defaultSuffix`
  // is added to a name typed without one (empty: nothing added). On OK, `name` is the chosen
  // file and `filter` the index of the filter chosen (0 when there is one only); false when
  // cancelled, and then neither is changed.
  static bool Ask(QWidget* parent, const QString& title, const QString& objectName, const QStringList& filters,
                  const QString& defaultSuffix, QString* name, int* filter);
};
