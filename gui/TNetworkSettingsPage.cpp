/*
 * Edits the receiver settings and the PACS node list in a form and a table. Load copies a
 * ZR_NetworkSettings into the widgets, building table rows through AddNode, which also selects
 * each new row. Collect reads the widgets back into a copy of the given settings and gathers port
 * errors together with the settings' own Check results. It writes the copy to the caller only when
 * no problem was found. ShowMessage puts text in the message line, red for a problem.
 */
#include "gui/TNetworkSettingsPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// A port as typed: 1..65535, digits only; false otherwise.
bool PortText(const QString& text, uint16_t& port) {
  // Surrounding spaces are trimmed before parsing, so " 104 " gives 104; 0 and 65536 fail. port is
  // written only on success.
  bool ok = false;
  const uint value = text.trimmed().toUInt(&ok);
  if (!ok || value < 1 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}
}  // namespace

TNetworkSettingsPage::TNetworkSettingsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("NetworkSettingsPage");
  m_pEnabled = new QCheckBox("Receive studies (DICOM receiver, started with the viewer)", this);
  m_pEnabled->setObjectName("CB_Receiver");
  m_pAe = new QLineEdit(this);
  m_pAe->setObjectName("Ed_OwnAe");
  m_pAe->setMaxLength(64);  // longer than allowed, so that a wrong one is named, not cut
  m_pPort = new QLineEdit(this);
  m_pPort->setObjectName("Ed_Port");
  m_pAddress = new QLineEdit(this);
  m_pAddress->setObjectName("Ed_ListenAddress");
  m_pAddress->setToolTip("127.0.0.1: this machine only; 0.0.0.0: every network of this machine");
  m_pCallers = new QPlainTextEdit(this);
  m_pCallers->setObjectName("Ed_AllowedCallers");
  m_pCallers->setPlaceholderText("One AE title a line; empty: any caller");
  m_pCallers->setFixedHeight(70);

  m_pNodes = new QTableWidget(0, NodeColumns, this);
  m_pNodes->setObjectName("Tbl_PacsNodes");
  m_pNodes->setHorizontalHeaderLabels({"AE title", "Host", "Port", "C-MOVE"});
  m_pNodes->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pNodes->setSelectionMode(QAbstractItemView::SingleSelection);
  // The host column takes the spare width; the other columns keep their own.
  m_pNodes->horizontalHeader()->setSectionResizeMode(NodeHost, QHeaderView::Stretch);
  m_pNodes->verticalHeader()->hide();
  auto* add = new QPushButton("Add", this);
  add->setObjectName("Btn_AddNode");
  // Add inserts a node with the DICOM port 104 and no C-MOVE, to be edited in place.
  connect(add, &QPushButton::clicked, this, [this] { AddNode(PacsNode{"PACS", "127.0.0.1", 104, false}); });
  auto* remove = new QPushButton("Remove", this);
  remove->setObjectName("Btn_RemoveNode");
  connect(remove, &QPushButton::clicked, this, [this] { RemoveSelectedNode(); });

  m_pMessage = new QLabel(this);
  m_pMessage->setObjectName("Lbl_NetworkMessage");
  m_pMessage->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(m_pEnabled);
  form->addRow("Own AE title", m_pAe);
  form->addRow("Port", m_pPort);
  form->addRow("Listen address", m_pAddress);
  form->addRow("Allowed calling AE titles", m_pCallers);
  auto* nodeButtons = new QHBoxLayout;
  nodeButtons->addWidget(add);
  nodeButtons->addWidget(remove);
  nodeButtons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(new QLabel("PACS nodes (double-click a cell to edit it):", this));
  layout->addWidget(m_pNodes, 1);
  layout->addLayout(nodeButtons);
  layout->addWidget(m_pMessage);
}

// Rows are rebuilt from scratch, and the selection that AddNode leaves on the last row is cleared;
// any old message is wiped as well.
void TNetworkSettingsPage::Load(const ZR_NetworkSettings& s) {
  m_pEnabled->setChecked(s.receiverEnabled);
  m_pAe->setText(Q(s.aeTitle));
  m_pPort->setText(QString::number(s.port));
  m_pAddress->setText(Q(s.listenAddress));
  QStringList callers;
  for (const std::string& a : s.allowedCallers) callers << Q(a);
  // Joining on newlines matches the split in Collect, so loading and then collecting gives back
  // the callers, trimmed and without empty lines.
  m_pCallers->setPlainText(callers.join('\n'));
  m_pNodes->setRowCount(0);
  for (const PacsNode& n : s.nodes) AddNode(n);
  m_pNodes->clearSelection();
  ShowMessage({}, false);
}

void TNetworkSettingsPage::AddNode(const PacsNode& node) {
  const int row = m_pNodes->rowCount();
  m_pNodes->insertRow(row);
  m_pNodes->setItem(row, NodeAe, new QTableWidgetItem(Q(node.aeTitle)));
  m_pNodes->setItem(row, NodeHost, new QTableWidgetItem(Q(node.host)));
  m_pNodes->setItem(row, NodePort, new QTableWidgetItem(QString::number(node.port)));
  auto* move = new QTableWidgetItem;
  // The C-MOVE cell lacks ItemIsEditable, so its text cannot be edited; Collect reads only its
  // check state.
  move->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  move->setCheckState(node.move ? Qt::Checked : Qt::Unchecked);
  m_pNodes->setItem(row, NodeMove, move);
  m_pNodes->selectRow(row);
}

// Removes only the first selected row, and nothing when no row is selected.
void TNetworkSettingsPage::RemoveSelectedNode() {
  const QModelIndexList rows = m_pNodes->selectionModel()->selectedRows();
  if (!rows.isEmpty()) m_pNodes->removeRow(rows.front().row());
}

// Starts from a copy of settings, so fields this page does not show are kept. The AE title is
// taken untrimmed, unlike the address, callers and node cells. All problems are gathered before
// returning, e.g. a bad receiver port and a bad port in node 2 give two lines, plus whatever Check
// adds.
bool TNetworkSettingsPage::Collect(ZR_NetworkSettings& settings, std::string& problems) const {
  ZR_NetworkSettings s = settings;
  std::vector<std::string> found;
  s.receiverEnabled = m_pEnabled->isChecked();
  s.aeTitle = m_pAe->text().toStdString();
  s.listenAddress = m_pAddress->text().trimmed().toStdString();
  if (!PortText(m_pPort->text(), s.port)) {
    found.push_back("Port '" + m_pPort->text().toStdString() + "': a number from 1 to 65535.");
    s.port = 1;  // named above; Check must not name it again
  }
  s.allowedCallers.clear();
  for (const QString& line : m_pCallers->toPlainText().split('\n'))
    if (!line.trimmed().isEmpty()) s.allowedCallers.push_back(line.trimmed().toStdString());
  s.nodes.clear();
  for (int row = 0; row < m_pNodes->rowCount(); ++row) {
    // A missing cell reads as empty text instead of failing.
    const auto text = [&](int column) {
      const QTableWidgetItem* item = m_pNodes->item(row, column);
      return item ? item->text().trimmed() : QString();
    };
    PacsNode n;
    n.aeTitle = text(NodeAe).toStdString();
    n.host = text(NodeHost).toStdString();
    if (!PortText(text(NodePort), n.port)) {
      // Rows are numbered from 1 in the message.
      found.push_back("PACS node " + std::to_string(row + 1) + ": port '" + text(NodePort).toStdString() +
                      "': a number from 1 to 65535.");
      n.port = 1;
    }
    const QTableWidgetItem* move = m_pNodes->item(row, NodeMove);
    // A missing C-MOVE cell counts as unchecked.
    n.move = move && move->checkState() == Qt::Checked;
    s.nodes.push_back(n);
  }
  for (const std::string& p : s.Check()) found.push_back(p);
  problems.clear();
  // Problems are joined with newlines and no trailing newline.
  for (const std::string& p : found) problems += (problems.empty() ? "" : "\n") + p;
  if (!found.empty()) return false;
  settings = s;
  return true;
}

void TNetworkSettingsPage::ShowMessage(const QString& text, bool problem) {
  m_pMessage->setText(text);
  // An empty style sheet brings back the default text colour.
  m_pMessage->setStyleSheet(problem ? "color: #b00000;" : "");
}
