/*
 * Lists what a ZR_StudySource finds under a path in a table that can be sorted and filtered. Scan
 * starts the source and a 100 ms timer, Refresh polls the source, and Fill rebuilds the whole
 * model from the row list each time while keeping the selection on the same series. m_aRows holds
 * the rows in the source's order. Every table item carries its index into m_aRows, so a row chosen
 * through the sort and filter proxy maps back to it, and thumbnails and files are asked for by
 * that index. SetStore adds a one-second timer that lists the local store again when the
 * receiver's count changes, and SetNetwork adds a page whose retrieved folders are then scanned
 * here.
 */
#include "gui/TStudyBrowser.h"

#include <QBrush>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "gui/TNetworkPage.h"

namespace {
// What a row is sorted by (numbers as numbers), and the source row it shows.
constexpr int kSortRole = Qt::UserRole;
// kSourceRowRole holds the index into m_aRows, which stays the same however the proxy sorts or
// filters.
constexpr int kSourceRowRole = Qt::UserRole + 1;

// Converts a std::string to QString; every field from the source passes through it.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// "19650312" -> "1965-03-12"; anything else as it is.
QString Date(const std::string& text) {
  // Only a string of exactly eight digits is reformatted; a shorter value or one containing any
  // other character is shown unchanged.
  if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos)
    return Q(text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2));
  return Q(text);
}

// The same series across two polls: its identity as the listing shows it.
QString KeyOf(const ZR_StudySource::Row& r) {
  // Two rows match only when all six fields agree. The row index is left out because a refill can
  // put the same series at another position.
  return Q(r.patientId + "|" + r.studyDate + "|" + r.seriesNumber + "|" + r.seriesDescription + "|" + r.split + "|" +
           r.modality);
}
}  // namespace

TStudyBrowser::TStudyBrowser(std::unique_ptr<ZR_StudySource> source, QWidget* parent)
    : QDialog(parent), m_pSource(std::move(source)) {
  setObjectName("StudyBrowser");
  setWindowTitle("Studies");
  resize(1100, 520);

  // The column count and the header labels follow the order of the Column enum, and Fill builds
  // its cells in that same order.
  m_pModel = new QStandardItemModel(0, ColumnCount, this);
  m_pModel->setHorizontalHeaderLabels({"Patient", "Patient ID", "Birth date", "Study date", "Study", "Modality",
                                       "Series", "Series description", "Images", "Matrix", "Thickness", "Status"});
  m_pProxy = new QSortFilterProxyModel(this);
  m_pProxy->setSourceModel(m_pModel);
  // Rows sort by the value stored under kSortRole, not by the shown text, so series "10" sorts
  // after "9" and dates sort by their raw digits.
  m_pProxy->setSortRole(kSortRole);
  // Key column -1 makes the filter match text in any column; the fixed string is a plain
  // case-insensitive substring, not a pattern.
  m_pProxy->setFilterKeyColumn(-1);
  m_pProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

  m_pFilter = new QLineEdit(this);
  m_pFilter->setObjectName("StudyFilter");
  m_pFilter->setPlaceholderText("Filter: any text of a row");
  m_pFilter->setClearButtonEnabled(true);
  connect(m_pFilter, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_pProxy->setFilterFixedString(text.trimmed()); });

  m_pTable = new QTableView(this);
  m_pTable->setObjectName("StudyTable");
  m_pTable->setModel(m_pProxy);
  m_pTable->setSortingEnabled(true);
  m_pTable->sortByColumn(-1, Qt::AscendingOrder);  // the scan's order until a header is clicked
  m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pTable->verticalHeader()->hide();
  m_pTable->horizontalHeader()->setStretchLastSection(true);
  // The selection model exists only after setModel, so this connection must come after it.
  connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ShowSelection(); });
  connect(m_pTable, &QTableView::doubleClicked, this, [this] { (void)OpenSelected(); });

  m_pThumbnail = new QLabel(this);
  m_pThumbnail->setObjectName("StudyThumbnail");
  m_pThumbnail->setFixedSize(kThumbnailSize, kThumbnailSize);
  m_pThumbnail->setAlignment(Qt::AlignCenter);
  m_pThumbnail->setStyleSheet("background: black; color: grey;");
  m_pDetail = new QLabel(this);
  m_pDetail->setWordWrap(true);
  m_pDetail->setFixedWidth(kThumbnailSize);
  m_pDetail->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  m_pProgress = new QProgressBar(this);
  m_pStatus = new QLabel(this);
  m_pStatus->setObjectName("StudyStatus");
  m_pCancel = new QPushButton("Cancel scan", this);
  m_pCancel->setObjectName("StudyCancel");
  // Cancel only asks the source to stop; the end of the scan arrives through a later poll whose
  // state has `running` false.
  connect(m_pCancel, &QPushButton::clicked, this, [this] { m_pSource->Cancel(); });
  m_pOpen = new QPushButton("Open", this);
  m_pOpen->setObjectName("StudyOpen");
  // Open is the default button, so Enter opens the selection; it stays disabled until
  // ShowSelection finds a loadable row selected.
  m_pOpen->setDefault(true);
  m_pOpen->setEnabled(false);
  connect(m_pOpen, &QPushButton::clicked, this, [this] { (void)OpenSelected(); });
  auto* close = new QPushButton("Close", this);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  m_pReceived = new QPushButton("Received", this);
  m_pReceived->setObjectName("StudyReceived");
  m_pReceived->setToolTip("List the local store: what the receiver stored and what was retrieved");
  m_pReceived->setEnabled(false);
  connect(m_pReceived, &QPushButton::clicked, this, [this] { (void)ShowReceived(); });
  m_pRescan = new QPushButton("Refresh", this);
  m_pRescan->setObjectName("StudyRefresh");
  m_pRescan->setEnabled(false);
  connect(m_pRescan, &QPushButton::clicked, this, [this] { Rescan(); });

  auto* side = new QVBoxLayout;
  side->addWidget(m_pThumbnail);
  side->addWidget(m_pDetail, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(m_pTable, 1);
  middle->addLayout(side);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pProgress);
  bottom->addWidget(m_pStatus, 1);
  bottom->addWidget(m_pCancel);
  bottom->addWidget(m_pOpen);
  bottom->addWidget(close);
  auto* top = new QHBoxLayout;
  top->addWidget(m_pFilter, 1);
  top->addWidget(m_pReceived);
  top->addWidget(m_pRescan);
  auto* seriesPage = new QWidget(this);
  auto* pageLayout = new QVBoxLayout(seriesPage);
  pageLayout->addLayout(top);
  pageLayout->addLayout(middle, 1);
  m_pPages = new QTabWidget(this);
  m_pPages->setObjectName("StudyPages");
  m_pPages->addTab(seriesPage, "Series");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pPages, 1);
  layout->addLayout(bottom);

  // Started by each Scan and stopped by Refresh once the source reports it is no longer running.
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(100);
  connect(m_pTimer, &QTimer::timeout, this, [this] { Refresh(); });
  // With the default state this shows an empty progress bar, a disabled Cancel button and a
  // summary of zero series.
  ShowState();
}

TStudyBrowser::~TStudyBrowser() = default;

void TStudyBrowser::SetNetwork(std::unique_ptr<ZR_PacsSource> source) {
  // Only the first call takes effect; on a later call the source passed in is destroyed together
  // with the argument.
  if (m_pNetwork) return;
  m_pNetwork = new TNetworkPage(std::move(source), this);
  m_pPages->addTab(m_pNetwork, "Network");
  // A finished retrieval switches to the series page and lists the retrieved folder.
  m_pNetwork->onRetrieved = [this](const std::string& folder) {
    ShowPage(SeriesPage);
    Scan(folder);
  };
  // A store set earlier by SetStore is kept; otherwise the network page's store root is used,
  // keeping any count function already given.
  if (m_sStoreRoot.empty()) SetStore(m_pNetwork->StoreRoot(), m_fStoredCount);
}

void TStudyBrowser::SetStore(const std::string& root, std::function<int32_t()> storedCount) {
  m_sStoreRoot = root;
  m_fStoredCount = std::move(storedCount);
  m_pReceived->setEnabled(!root.empty());
  // The timer is created once and then reused, so repeated SetStore calls do not stack up
  // connections.
  if (!m_pStoreTimer) {
    m_pStoreTimer = new QTimer(this);
    m_pStoreTimer->setInterval(1000);
    connect(m_pStoreTimer, &QTimer::timeout, this, [this] { CheckStore(); });
  }
  // Without a count function there is nothing to poll, so the timer stays stopped.
  if (m_fStoredCount) m_pStoreTimer->start();
  else m_pStoreTimer->stop();
}

bool TStudyBrowser::ShowReceived() {
  if (m_sStoreRoot.empty()) return false;
  // An empty store is a store nobody sent to yet, not an error.
  std::error_code ignored;
  // The error code is discarded, so a failure to create the folder does not keep the scan from
  // starting.
  std::filesystem::create_directories(m_sStoreRoot, ignored);
  ShowPage(SeriesPage);
  Scan(m_sStoreRoot);
  return true;
}

void TStudyBrowser::CheckStore() {
  // Nothing happens unless the store is listed and a counter exists. A scan still in progress is
  // also left alone rather than restarted each second.
  if (!m_bListingStore || !m_fStoredCount || m_oState.running) return;
  // Any change in the count triggers a new listing, not only growth. For example, listed at 12
  // with the receiver now at 15, Rescan runs and records 15.
  if (m_fStoredCount() != m_nStoredListed) Rescan();
}

void TStudyBrowser::ShowPage(Page page) {
  if (page == NetworkPage && !m_pNetwork) return;
  // The series page is always tab 0; the network tab is looked up by its widget.
  m_pPages->setCurrentIndex(page == SeriesPage ? 0 : m_pPages->indexOf(m_pNetwork));
}

void TStudyBrowser::Rescan() {
  // Nothing happens before the first scan has set a path.
  if (m_sPath.isEmpty()) return;
  Scan(m_sPath.toStdString());
}

void TStudyBrowser::Scan(const std::string& path) {
  m_sPath = Q(path);
  // Both paths are normalised, so "store/" and "a/./store" compare equal to "store" and "a/store";
  // links are not resolved.
  m_bListingStore = !m_sStoreRoot.empty() && std::filesystem::path(path).lexically_normal() ==
                                                 std::filesystem::path(m_sStoreRoot).lexically_normal();
  // The count is recorded before the scan starts, so anything stored while the scan runs causes
  // another listing.
  if (m_bListingStore && m_fStoredCount) m_nStoredListed = m_fStoredCount();
  m_pRescan->setEnabled(true);
  m_aRows.clear();
  // The old rows go at once, and m_bEndReported is reset so that onScanEnded fires once for this
  // scan.
  m_pModel->removeRows(0, m_pModel->rowCount());
  m_bEndReported = false;
  setWindowTitle(m_bListingStore ? "Studies - Received (" + m_sPath + ")" : "Studies - " + m_sPath);
  m_pSource->Start(path);
  // The state is reset after Start so the window shows a running scan before the first poll
  // replaces it.
  m_oState = ZR_StudySource::State{};
  m_oState.running = true;
  ShowState();
  ShowSelection();
  m_pTimer->start();
}

void TStudyBrowser::Refresh() {
  std::vector<ZR_StudySource::Row> rows;
  // When Poll reports rows, Fill replaces the whole table with them. The state and the status line
  // are updated on every tick either way.
  if (m_pSource->Poll(rows, m_oState)) Fill(rows);
  ShowState();
  if (!m_oState.running) {
    m_pTimer->stop();
    // The flag keeps onScanEnded to one call per scan, even if Refresh runs again after the end.
    if (!m_bEndReported) {
      m_bEndReported = true;
      if (onScanEnded) onScanEnded();
    }
  }
}

void TStudyBrowser::Fill(const std::vector<ZR_StudySource::Row>& rows) {
  // The selection follows its series across a refill (a later file may have moved it).
  const int before = SelectedSourceRow();
  const QString selected = before >= 0 ? KeyOf(m_aRows[static_cast<size_t>(before)]) : QString();
  m_aRows = rows;
  // Sorting is off during the refill so the proxy does not re-sort after each appended row.
  m_pTable->setSortingEnabled(false);
  m_pModel->removeRows(0, m_pModel->rowCount());
  const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
  int reselect = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const ZR_StudySource::Row& r = rows[i];
    QString status = r.loadable ? "loadable" : "cannot be loaded: " + Q(r.reason);
    if (!r.split.empty()) status += " (split: " + Q(r.split) + ")";
    // A thickness of zero or less shows as an empty cell, but its sort value is still the raw
    // number.
    const QString thickness = r.sliceThickness > 0 ? QString::number(r.sliceThickness, 'g', 4) + " mm" : QString();
    // Each pair is the shown text and the sort value. Series "10" sorts as 10.0, and text that is
    // not a number sorts as 0. The matrix sorts by pixel count, so 512 × 256 gives 131072,
    // computed as qlonglong.
    const QList<QPair<QString, QVariant>> cells = {
        {Q(r.patientName), Q(r.patientName)},
        {Q(r.patientId), Q(r.patientId)},
        {Date(r.birthDate), Q(r.birthDate)},
        {Date(r.studyDate), Q(r.studyDate)},
        {Q(r.studyDescription), Q(r.studyDescription)},
        {Q(r.modality), Q(r.modality)},
        {Q(r.seriesNumber), QString::fromStdString(r.seriesNumber).toDouble()},
        {Q(r.seriesDescription), Q(r.seriesDescription)},
        {QString::number(r.images), r.images},
        {QString("%1 × %2").arg(r.columns).arg(r.rows), static_cast<qlonglong>(r.columns) * r.rows},
        {thickness, r.sliceThickness},
        {status, status},
    };
    QList<QStandardItem*> items;
    for (const auto& [text, sort] : cells) {
      auto* item = new QStandardItem(text);
      item->setData(sort, kSortRole);
      // Every cell of the row carries the source index, so any column of a selected row maps back
      // to m_aRows.
      item->setData(static_cast<int>(i), kSourceRowRole);
      if (!r.loadable) {
        item->setForeground(grey);
        item->setToolTip("Cannot be loaded: " + Q(r.reason));
      }
      items.push_back(item);
    }
    m_pModel->appendRow(items);
    // If several rows share the key, the last one matching is reselected.
    if (!selected.isEmpty() && KeyOf(r) == selected) reselect = static_cast<int>(i);
  }
  m_pTable->setSortingEnabled(true);
  // A sort section of -1 means no header has been clicked, and the rows then stay in scan order.
  if (m_pTable->horizontalHeader()->sortIndicatorSection() >= 0 &&
      m_pTable->horizontalHeader()->sortIndicatorSection() < ColumnCount)
    m_pProxy->sort(m_pTable->horizontalHeader()->sortIndicatorSection(),
                   m_pTable->horizontalHeader()->sortIndicatorOrder());
  if (reselect >= 0) {
    // mapFromSource turns the source row into a view row; the index is invalid when the filter
    // hides that row, and then nothing is selected.
    const QModelIndex at = m_pProxy->mapFromSource(m_pModel->index(reselect, 0));
    if (at.isValid()) SelectRow(at.row());
  }
  // A Patient column narrower than 40 px is taken as never sized, so the columns fit their
  // contents on the first fill and keep the user's widths after that.
  if (m_pTable->columnWidth(Patient) < 40) m_pTable->resizeColumnsToContents();
  ShowSelection();
}

void TStudyBrowser::ShowState() {
  const ZR_StudySource::State& s = m_oState;
  // max(1, total) avoids a 0..0 range, which QProgressBar draws as busy; the busy look is set on
  // purpose below, only while folders are still being listed.
  m_pProgress->setRange(0, std::max(1, s.total));
  m_pProgress->setValue(s.total > 0 ? s.done : 0);
  if (s.running && s.total == 0) m_pProgress->setRange(0, 0);  // still listing the folders
  m_pCancel->setEnabled(s.running);
  QString text;
  // An error replaces the whole summary.
  if (!s.error.empty()) {
    text = Q(s.error);
  } else {
    const int32_t loadable = LoadableCount();
    text = QString("%1 series (%2 loadable)").arg(m_aRows.size()).arg(loadable);
    // For example, "3 series (2 loadable), 40 of 120 files read" while running, and " in 120
    // files" once finished.
    if (s.running) text += QString(", %1 of %2 files read").arg(s.done).arg(s.total);
    else text += QString(" in %1 files").arg(s.done);
    if (s.skipped > 0) text += QString(", %1 left out (not DICOM, empty, unreadable or cut short)").arg(s.skipped);
    if (s.cancelled) text += "; the scan was cancelled";
    if (!s.note.empty()) text += "; " + Q(s.note);
  }
  m_pStatus->setText(text);
  m_pStatus->setToolTip(text);
}

int32_t TStudyBrowser::LoadableCount() const {
  int32_t n = 0;
  for (const ZR_StudySource::Row& r : m_aRows) n += r.loadable ? 1 : 0;
  return n;
}

std::vector<std::string> TStudyBrowser::OnlyLoadableFiles() {
  // No loadable rows, or two or more, give an empty list.
  if (LoadableCount() != 1) return {};
  for (size_t i = 0; i < m_aRows.size(); ++i)
    if (m_aRows[i].loadable) return m_pSource->Files(static_cast<int32_t>(i));
  return {};
}

int TStudyBrowser::SelectedSourceRow() const {
  // Single selection makes the first selected row the only one.
  const QModelIndexList picked = m_pTable->selectionModel()->selectedRows();
  if (picked.isEmpty()) return -1;
  const int row = picked.front().data(kSourceRowRole).toInt();
  // The range check drops an index left over from a row list that has since shrunk.
  return row >= 0 && static_cast<size_t>(row) < m_aRows.size() ? row : -1;
}

void TStudyBrowser::SelectRow(int viewRow) {
  if (viewRow < 0 || viewRow >= m_pProxy->rowCount()) return;
  m_pTable->selectRow(viewRow);
  m_pTable->scrollTo(m_pProxy->index(viewRow, 0));
}

void TStudyBrowser::ShowSelection() {
  const int row = SelectedSourceRow();
  // Open is enabled only when a loadable series is selected.
  m_pOpen->setEnabled(row >= 0 && m_aRows[static_cast<size_t>(row)].loadable);
  if (row < 0) {
    m_pThumbnail->setPixmap(QPixmap());
    m_pThumbnail->setText("no series\nselected");
    m_pDetail->clear();
    return;
  }
  const ZR_StudySource::Row& r = m_aRows[static_cast<size_t>(row)];
  ZR_StudySource::Picture picture;
  if (m_pSource->Thumbnail(row, kThumbnailSize, picture) && picture.width > 0 && picture.height > 0) {
    // QImage wraps the grey bytes with a stride of `width` without copying them, so copy() is
    // needed before `picture` goes out of scope.
    const QImage image(picture.grey.data(), picture.width, picture.height, picture.width, QImage::Format_Grayscale8);
    m_pThumbnail->setPixmap(QPixmap::fromImage(image.copy()));
  } else {
    m_pThumbnail->setPixmap(QPixmap());
    m_pThumbnail->setText("no picture");
  }
  // A series without a description is named by its modality.
  QString detail = Q(r.seriesDescription.empty() ? r.modality : r.seriesDescription) + "\n" +
                   QString::number(r.images) + " images";
  if (!r.loadable) detail += "\n\nCannot be loaded: " + Q(r.reason);
  if (!r.split.empty()) detail += "\n\nSplit from its series: " + Q(r.split);
  m_pDetail->setText(detail);
}

bool TStudyBrowser::OpenSelected() {
  const int row = SelectedSourceRow();
  // Without an onOpen handler nothing can be opened, so the call returns false.
  if (row < 0 || !m_aRows[static_cast<size_t>(row)].loadable || !onOpen) return false;
  const std::vector<std::string> files = m_pSource->Files(row);
  if (files.empty()) return false;
  // When the import refuses the files, the window stays open.
  if (!onOpen(files)) return false;
  close();
  return true;
}

void TStudyBrowser::closeEvent(QCloseEvent* event) {
  // A scan left running would keep reading a CD nobody looks at.
  if (m_oState.running) m_pSource->Cancel();
  QDialog::closeEvent(event);
}
