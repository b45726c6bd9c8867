/*
 * Shows help pages in a separate, non-modal top-level dialog that holds one QTextBrowser. Open
 * checks the file first: on failure it records a reason in m_sProblem and shows nothing. Otherwise
 * it clears the problem, loads the page, scrolls to the anchor, takes the page's title and brings
 * the window to the front. Close only hides the dialog, so the same window and browser are reused
 * by the next Open.
 */
#include "gui/THelpWindow.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 760;
constexpr int kHeight = 640;
}  // namespace

// Qt::Window gives the dialog a frame of its own even though it has a parent.
THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent, Qt::Window) {
  setObjectName("HelpWindow");
  setWindowTitle("Lumetra Help");
  setModal(false);
  m_pBrowser = new QTextBrowser(this);
  m_pBrowser->setObjectName("Help_Page");
  m_pBrowser->setOpenLinks(true);
  // Pages outside the help folder (web addresses) are not shown here.
  m_pBrowser->setOpenExternalLinks(false);
  auto* close = new QPushButton("Close", this);
  close->setObjectName("Btn_Close");
  // Without auto-default, pressing Enter inside the page does not press Close.
  close->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pBrowser);
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  resize(kWidth, kHeight);
}

bool THelpWindow::Open(const QString& file, const QString& anchor) {
  const QFileInfo info(file);
  // A path that exists but is a directory or cannot be read gets "it cannot be read."; a path that
  // does not exist gets "the file is missing."
  if (!info.isFile() || !info.isReadable()) {
    m_sProblem = "The help page " + file + " cannot be opened: " +
                 (info.exists() ? "it cannot be read." : "the file is missing.");
    return false;
  }
  m_sProblem.clear();
  // Loading by absolute local URL lets relative links in the page resolve against the page's
  // folder.
  m_pBrowser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  if (!anchor.isEmpty()) m_pBrowser->scrollToAnchor(anchor);
  const QString title = m_pBrowser->documentTitle();
  setWindowTitle(title.isEmpty() ? QString("Lumetra Help") : title);
  show();
  raise();
  activateWindow();
  return true;
}
