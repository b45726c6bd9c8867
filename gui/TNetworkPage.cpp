/*
 * Builds the PACS browsing page: a query form, a results tree of studies that open into series,
 * and a row with progress bar, status line, Cancel and Retrieve. Query, Enter in a field,
 * expanding a study row and Retrieve each check what they need, call Begin to reset m_oState and
 * start the 100 ms timer, then pass the work to the owned ZR_PacsSource. Refresh runs from that
 * timer: it polls the source into m_oState, fills the tree during query tasks, and repaints
 * through ShowState and Enable. Every starter returns false while m_oState.running is set, so only
 * one task runs at a time.
 */
#include "gui/TNetworkPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item data roles, all on column 0: the study UID (set on study and series rows alike), the series
// UID, and a flag saying the row's series query was already started, so expanding the row again
// does not repeat it.
constexpr int kStudyRole = Qt::UserRole;
constexpr int kSeriesRole = Qt::UserRole + 1;
constexpr int kListedRole = Qt::UserRole + 2;  // a study whose series were asked for

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Dashes an eight-digit text without checking it is a real date, e.g. 12345678 is shown as
// 1234-56-78; empty or other text is shown unchanged.
QString ShownDate(const std::string& text) {
  if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos)
    return Q(text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2));
  return Q(text);
}

// A query value as a matching key may hold it: no backslash (it would make several values),
// no control characters, at most `limit` characters. "" when it is fine, else why not.
QString FieldProblem(const QString& name, const QString& value, int limit) {
  // The length check runs first, so a value that is too long is named for its length even if it
  // also holds a backslash.
  if (value.size() > limit) return QString("%1: at most %2 characters").arg(name).arg(limit);
  for (const QChar c : value)
    if (c == '\\' || c.unicode() < 0x20) return name + ": no backslash nor control characters";
  return {};
}

// The line edit is owned by parent; an empty hint leaves it without a placeholder.
QLineEdit* Edit(const char* name, const char* hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setPlaceholderText(hint);
  edit->setClearButtonEnabled(true);
  return edit;
}
}  // namespace

// Takes ownership of the source; later methods call through it without a null check.
TNetworkPage::TNetworkPage(std::unique_ptr<ZR_PacsSource> source, QWidget* parent)
    : QWidget(parent), m_pSource(std::move(source)) {
  setObjectName("NetworkPage");
  m_pNode = new QComboBox(this);
  m_pNode->setObjectName("NetNode");
  m_pName = Edit("NetPatientName", "e.g. Doe* (* and ? as wildcards)", this);
  m_pId = Edit("NetPatientId", "", this);
  m_pFrom = Edit("NetDateFrom", "YYYY-MM-DD", this);
  m_pTo = Edit("NetDateTo", "YYYY-MM-DD", this);
  m_pModality = Edit("NetModality", "CT, MR, ...", this);
  m_pAccession = Edit("NetAccession", "", this);
  m_pQuery = new QPushButton("Query", this);
  m_pQuery->setObjectName("NetQuery");
  m_pQuery->setDefault(true);
  // The result is dropped because a failing StartQuery has already put its reason in the status
  // line.
  connect(m_pQuery, &QPushButton::clicked, this, [this] { (void)StartQuery(); });
  for (QLineEdit* e : {m_pName, m_pId, m_pFrom, m_pTo, m_pModality, m_pAccession})
    connect(e, &QLineEdit::returnPressed, this, [this] { (void)StartQuery(); });

  auto* form = new QFormLayout;
  form->addRow("PACS node", m_pNode);
  form->addRow("Patient name", m_pName);
  form->addRow("Patient ID", m_pId);
  auto* dates = new QHBoxLayout;
  dates->addWidget(m_pFrom);
  dates->addWidget(new QLabel("to", this));
  dates->addWidget(m_pTo);
  form->addRow("Study date", dates);
  form->addRow("Modality", m_pModality);
  form->addRow("Accession number", m_pAccession);
  form->addRow(m_pQuery);

  m_pResults = new QTreeWidget(this);
  m_pResults->setObjectName("NetResults");
  m_pResults->setColumnCount(ColumnCount);
  m_pResults->setHeaderLabels({"Patient", "Patient ID", "Date", "Modality", "Description", "Accession", "Images"});
  m_pResults->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pResults->header()->setStretchLastSection(false);
  // Only an unlisted top-level row starts a series query. While another task runs, QuerySeries
  // returns false before marking the row, so expanding it again later still retries.
  connect(m_pResults, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (!item->parent() && !item->data(0, kListedRole).toBool()) (void)QuerySeries(item);
  });
  connect(m_pResults, &QTreeWidget::itemSelectionChanged, this, [this] { Enable(); });

  m_pProgress = new QProgressBar(this);
  m_pStatus = new QLabel(this);
  m_pStatus->setObjectName("NetStatus");
  m_pStatus->setWordWrap(true);
  m_pCancel = new QPushButton("Cancel", this);
  m_pCancel->setObjectName("NetCancel");
  connect(m_pCancel, &QPushButton::clicked, this, [this] { Cancel(); });
  m_pRetrieve = new QPushButton("Retrieve", this);
  m_pRetrieve->setObjectName("NetRetrieve");
  connect(m_pRetrieve, &QPushButton::clicked, this, [this] { (void)RetrieveSelected(); });

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pProgress);
  bottom->addWidget(m_pStatus, 1);
  bottom->addWidget(m_pCancel);
  bottom->addWidget(m_pRetrieve);
  auto* middle = new QHBoxLayout;
  middle->addLayout(form);
  middle->addWidget(m_pResults, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(middle, 1);
  layout->addLayout(bottom);

  // Begin starts the timer and Refresh stops it once the polled state is no longer running.
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(100);
  connect(m_pTimer, &QTimer::timeout, this, [this] { Refresh(); });
  // With task None, ShowState shows the missing-node message or the hint to fill in the form.
  m_oState.task = ZR_PacsSource::Task::None;
  ShowState();
}

TNetworkPage::~TNetworkPage() {
  // A task left running would hold an association nobody waits for.
  if (m_oState.running) m_pSource->Cancel();
}

// Keeps the previous combo index when it still exists, e.g. index 2 survives a new list of three
// nodes; after a shrink to two, the combo falls back to its first entry. ShowState then enables
// Query according to whether any node is left.
void TNetworkPage::SetNodes(const std::vector<ZR_PacsSource::Node>& nodes, const ZR_PacsSource::Local& local) {
  m_aNodes = nodes;
  const int before = m_pNode->currentIndex();
  m_pNode->clear();
  for (const ZR_PacsSource::Node& n : nodes)
    m_pNode->addItem(QString("%1 (%2:%3)%4").arg(Q(n.aeTitle), Q(n.host)).arg(n.port).arg(n.move ? ", C-MOVE" : ""));
  if (before >= 0 && before < m_pNode->count()) m_pNode->setCurrentIndex(before);
  m_pSource->SetLocal(local);
  ShowState();
}

std::string TNetworkPage::StoreRoot() const { return m_pSource->StoreRoot(); }

// Dashes are stripped only at positions 4 and 7 of a ten-character text, so any other dashed form
// fails the eight-character test. Empty text gives an empty date and true, meaning no bound. Only
// month 1..12 and day 1..31 are checked, and on failure date stays cleared.
bool TNetworkPage::DateField(const QString& text, std::string& date) {
  QString t = text.trimmed();
  if (t.size() == 10 && t[4] == '-' && t[7] == '-') t = t.left(4) + t.mid(5, 2) + t.mid(8, 2);
  date.clear();
  if (t.isEmpty()) return true;
  if (t.size() != 8) return false;
  for (const QChar c : t)
    if (!c.isDigit()) return false;
  const int month = t.mid(4, 2).toInt(), day = t.mid(6, 2).toInt();
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  date = t.toStdString();
  return true;
}

// Resetting the whole state clears the previous task's counters, error and folders. Setting
// running here, before the source starts, lets the guards and buttons see it at once. Clearing
// m_bEndReported re-arms the one-time end handling in Refresh.
bool TNetworkPage::Begin(ZR_PacsSource::Task task) {
  if (m_oState.running) return false;
  m_bEndReported = false;
  m_oState = ZR_PacsSource::State{};
  m_oState.task = task;
  m_oState.running = true;
  m_pTimer->start();
  return true;
}

// Checks run in this order: node, date syntax, date order, then the four text fields. Only the
// first problem is kept, e.g. with no node only the node message appears even if the dates are
// bad.
bool TNetworkPage::StartQuery() {
  if (m_oState.running) return false;
  QString problem;
  const int node = m_pNode->currentIndex();
  if (node < 0 || static_cast<size_t>(node) >= m_aNodes.size())
    problem = "No PACS node: add one on the Network page of the Options";
  ZR_PacsSource::Query q;
  if (problem.isEmpty() && (!DateField(m_pFrom->text(), q.dateFrom) || !DateField(m_pTo->text(), q.dateTo)))
    problem = "Study date: a date as YYYY-MM-DD (or YYYYMMDD), or nothing";
  // Both dates are YYYYMMDD here, so comparing the strings orders them as dates.
  if (problem.isEmpty() && !q.dateFrom.empty() && !q.dateTo.empty() && q.dateFrom > q.dateTo)
    problem = "Study date: the range ends before it begins";
  const struct {
    const char* name;
    QLineEdit* edit;
    int limit;
    std::string* value;
  } fields[] = {{"Patient name", m_pName, 64, &q.patientName},
                {"Patient ID", m_pId, 64, &q.patientId},
                {"Modality", m_pModality, 16, &q.modality},
                {"Accession number", m_pAccession, 16, &q.accession}};
  // Every field is trimmed and copied into the query even after a problem, but only the first
  // problem is reported, and a query with a problem is never sent.
  for (const auto& f : fields) {
    const QString text = f.edit->text().trimmed();
    if (problem.isEmpty()) problem = FieldProblem(f.name, text, f.limit);
    *f.value = text.toStdString();
  }
  if (!problem.isEmpty()) {
    m_pStatus->setText(problem);
    return false;
  }
  // An empty m_sSeriesOf tells Fill that the coming matches are study rows.
  m_pResults->clear();
  m_sSeriesOf.clear();
  (void)Begin(ZR_PacsSource::Task::Query);
  m_pSource->StartQuery(m_aNodes[static_cast<size_t>(node)], q);
  ShowState();
  return true;
}

// Sends a query holding only the row's study UID; m_sSeriesOf makes Fill put the matches under
// that row. The row is marked listed before the task starts, so later expansions do not query
// again even if this one fails.
bool TNetworkPage::QuerySeries(QTreeWidgetItem* item) {
  const int node = m_pNode->currentIndex();
  if (!item || item->parent() || m_oState.running || node < 0 || static_cast<size_t>(node) >= m_aNodes.size())
    return false;
  ZR_PacsSource::Query q;
  q.studyUid = item->data(0, kStudyRole).toString().toStdString();
  item->setData(0, kListedRole, true);
  m_sSeriesOf = q.studyUid;
  (void)Begin(ZR_PacsSource::Task::Query);
  m_pSource->StartQuery(m_aNodes[static_cast<size_t>(node)], q);
  ShowState();
  return true;
}

bool TNetworkPage::RetrieveSelected() {
  const QList<QTreeWidgetItem*> picked = m_pResults->selectedItems();
  const int node = m_pNode->currentIndex();
  if (picked.isEmpty() || m_oState.running || node < 0 || static_cast<size_t>(node) >= m_aNodes.size()) return false;
  // The first selected row's UIDs are kept; Refresh builds the study folder from m_sRetrieving
  // when the source reports anything other than exactly one folder.
  m_sRetrieving = picked.front()->data(0, kStudyRole).toString().toStdString();
  m_sRetrievingSeries = picked.front()->data(0, kSeriesRole).toString().toStdString();
  (void)Begin(ZR_PacsSource::Task::Retrieve);
  m_pSource->StartRetrieve(m_aNodes[static_cast<size_t>(node)], m_sRetrieving, m_sRetrievingSeries);
  ShowState();
  return true;
}

// Only asks the source to stop; running stays set, and the buttons stay as they are, until a later
// poll reports the end.
void TNetworkPage::Cancel() {
  if (m_oState.running) m_pSource->Cancel();
}

// Linear search of the top-level rows; null when none matches, e.g. after a new query cleared the
// tree.
QTreeWidgetItem* TNetworkPage::StudyItem(const std::string& studyUid) const {
  for (int i = 0; i < m_pResults->topLevelItemCount(); ++i)
    if (m_pResults->topLevelItem(i)->data(0, kStudyRole).toString().toStdString() == studyUid)
      return m_pResults->topLevelItem(i);
  return nullptr;
}

// Series results whose study row still exists replace that row's children; study results replace
// the whole tree; series results whose row is gone are dropped.
void TNetworkPage::Fill(const std::vector<ZR_PacsSource::Match>& matches) {
  QTreeWidgetItem* parent = m_sSeriesOf.empty() ? nullptr : StudyItem(m_sSeriesOf);
  if (parent) qDeleteAll(parent->takeChildren());
  else if (m_sSeriesOf.empty()) m_pResults->clear();
  else return;  // the study went meanwhile (a new query)
  for (const ZR_PacsSource::Match& m : matches) {
    // Series rows show number and description, e.g. number 3 with "Axial" gives "#3 Axial"; study
    // rows, and series without a number, show the description alone.
    const QString description = parent && !m.seriesNumber.empty()
                                    ? QString("#%1 %2").arg(Q(m.seriesNumber), Q(m.description))
                                    : Q(m.description);
    auto* item = new QTreeWidgetItem(QStringList{Q(m.patientName), Q(m.patientId), ShownDate(m.date), Q(m.modality),
                                                 description, Q(m.accession),
                                                 m.images >= 0 ? QString::number(m.images) : QString()});
    item->setData(0, kStudyRole, Q(m.studyUid));
    item->setData(0, kSeriesRole, Q(m.seriesUid));
    if (parent) {
      parent->addChild(item);
    } else {
      // Study rows show an expand arrow before they have children, because expanding them is what
      // asks for their series.
      item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
      m_pResults->addTopLevelItem(item);
    }
  }
  // Columns are fitted only after study results, so listing series does not resize the table.
  if (!parent)
    for (int c = 0; c < ColumnCount; ++c) m_pResults->resizeColumnToContents(c);
}

// Matches are used only when Poll returns true during a query task. Once the state stops running,
// the timer stops, and m_bEndReported limits the end handling to one pass per task. onRetrieved
// fires only after a retrieval without error or cancel that received, or found already stored, at
// least one image.
void TNetworkPage::Refresh() {
  std::vector<ZR_PacsSource::Match> matches;
  if (m_pSource->Poll(matches, m_oState) && m_oState.task == ZR_PacsSource::Task::Query) Fill(matches);
  ShowState();
  if (m_oState.running) return;
  m_pTimer->stop();
  if (m_bEndReported) return;
  m_bEndReported = true;
  if (m_oState.task != ZR_PacsSource::Task::Retrieve || !m_oState.error.empty() || m_oState.cancelled) return;
  if (m_oState.received + m_oState.duplicates == 0) return;
  // One series: its folder; else the study's (every series of it retrieved).
  std::string folder = m_oState.folders.size() == 1 ? m_oState.folders.front() : std::string();
  // E.g. store root /data/store and study UID 1.2.3 give /data/store/1.2.3.
  if (folder.empty()) folder = StoreRoot() + "/" + m_sRetrieving;
  if (onRetrieved) onRetrieved(folder);
}

// The total is known only when remaining is non-negative, e.g. 5 received, 2 duplicates, 1 failed
// and 2 remaining give a range of 10 with value 8. A running query, or a retrieval with no total
// yet, shows a busy bar (range 0..0). Otherwise the range is at least 1, so an idle bar reads
// empty.
void TNetworkPage::ShowState() {
  const ZR_PacsSource::State& s = m_oState;
  const bool retrieving = s.task == ZR_PacsSource::Task::Retrieve;
  const int total = s.remaining >= 0 ? s.received + s.duplicates + s.failed + s.remaining : 0;
  if (s.running && (!retrieving || total == 0)) {
    m_pProgress->setRange(0, 0);
  } else {
    m_pProgress->setRange(0, std::max(1, total));
    m_pProgress->setValue(total > 0 ? s.received + s.duplicates + s.failed : 0);
  }
  QString text;
  if (m_aNodes.empty()) text = "No PACS node: add one on the Network page of the Options";
  else if (s.task == ZR_PacsSource::Task::None) text = "Fill in what to look for and press Query";
  // Query or retrieval text replaces the node message or hint set above, and any error replaces
  // everything.
  if (s.task == ZR_PacsSource::Task::Query) {
    const int studies = m_pResults->topLevelItemCount();
    text = s.running ? QString("Querying…") : QString("%1 studies found").arg(studies);
  } else if (retrieving) {
    text = QString("%1 images retrieved").arg(s.received);
    if (s.duplicates) text += QString(", %1 already in the store").arg(s.duplicates);
    if (s.failed) text += QString(", %1 failed").arg(s.failed);
    if (s.remaining > 0 && s.running) text += QString(", %1 to come").arg(s.remaining);
    if (s.cancelled) text += "; cancelled (the images retrieved whole are kept)";
  }
  if (!s.error.empty()) text = Q(s.error);
  m_pStatus->setText(text);
  m_pStatus->setToolTip(text);
  Enable();
}

// Query needs an idle page and a node, Retrieve an idle page and a selection, Cancel a running
// task.
void TNetworkPage::Enable() {
  const bool idle = !m_oState.running;
  m_pCancel->setEnabled(!idle);
  m_pQuery->setEnabled(idle && !m_aNodes.empty());
  m_pRetrieve->setEnabled(idle && !m_pResults->selectedItems().isEmpty());
}
