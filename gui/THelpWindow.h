#pragma once
// The help page in a window of the program's own, for machines where no browser opens it:
// the page as Qt renders it, scrolled to a section, titled with the page's title. Links
// within the page are followed in the window.

#include <QDialog>
#include <QString>

class QTextBrowser;

class THelpWindow : public QDialog {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* parent);

  // Shows `file` at `anchor` ("" for the top); false, and nothing shown, when the file cannot
  // be read (Problem() then says why).
  bool Open(const QString& file, const QString& anchor);
  const QString& Problem() const { return m_sProblem; }
  QTextBrowser* Browser() const { return m_pBrowser; }

 private:
  QTextBrowser* m_pBrowser = nullptr;
  QString m_sProblem;
};
