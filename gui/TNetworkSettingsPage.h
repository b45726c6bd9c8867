#pragma once
// The "Network" page of the Options: the receiver (on or off, own AE title, port, the address
// it listens on, the calling AE titles it accepts, one a line) and the PACS nodes (AE title,
// host, port, retrieval by C-MOVE), added, edited and removed in a table. The values are
// checked as a whole when they are taken; a bad one is named in the page's message line.

#include <QWidget>
#include <string>
#include <vector>

#include "settings/ZR_NetworkSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TNetworkSettingsPage : public QWidget {
  Q_OBJECT

 public:
  enum NodeColumn { NodeAe, NodeHost, NodePort, NodeMove, NodeColumns };

  explicit TNetworkSettingsPage(QWidget* parent = nullptr);

  void Load(const ZR_NetworkSettings& settings);
  // The values shown; false with every problem, one a line, when any is not valid.
  bool Collect(ZR_NetworkSettings& settings, std::string& problems) const;
  void ShowMessage(const QString& text, bool problem);
  // A node row with these values, selected.
  void AddNode(const PacsNode& node);
  void RemoveSelectedNode();

  QCheckBox* EnabledBox() const { return m_pEnabled; }
  QLineEdit* AeTitleEdit() const { return m_pAe; }
  QLineEdit* PortEdit() const { return m_pPort; }
  QLineEdit* AddressEdit() const { return m_pAddress; }
  QPlainTextEdit* CallersEdit() const { return m_pCallers; }
  QTableWidget* Nodes() const { return m_pNodes; }
  QLabel* MessageLabel() const { return m_pMessage; }

 private:
  QCheckBox* m_pEnabled = nullptr;
  QLineEdit* m_pAe = nullptr;
  QLineEdit* m_pPort = nullptr;
  QLineEdit* m_pAddress = nullptr;
  QPlainTextEdit* m_pCallers = nullptr;
  QTableWidget* m_pNodes = nullptr;
  QLabel* m_pMessage = nullptr;
};
