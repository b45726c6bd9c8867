#pragma once
// The study browser's "Network" page: a query form (the PACS node from the network settings,
// patient name and ID, a study date range, modality, accession number), the studies found
// (a study opens to its series when expanded), and "Retrieve" of the selected study or series
// into the local store, with its progress and "Cancel". Queries and retrievals run beside the
// window, which polls them from a timer; when a retrieval ends, `onRetrieved` gets the store
// folder to list (the study's, or the series' when one was retrieved).

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZR_PacsSource.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class TNetworkPage : public QWidget {
  Q_OBJECT

 public:
  enum Column { Patient, PatientId, Date, Modality, Description, Accession, Images, ColumnCount };

  TNetworkPage(std::unique_ptr<ZR_PacsSource> source, QWidget* parent = nullptr);
  ~TNetworkPage() override;

  // The nodes the form offers and this side's AE title, store and C-MOVE port.
  void SetNodes(const std::vector<ZR_PacsSource::Node>& nodes, const ZR_PacsSource::Local& local);
  std::string StoreRoot() const;

  // The form's query; false (the reason in the status line) when a field is not valid or
  // there is no node.
  bool StartQuery();
  // The series of the study at `item` (a study row); false while another task runs.
  bool QuerySeries(QTreeWidgetItem* item);
  // Retrieves the selected study or series; false when nothing is selected or a task runs.
  bool RetrieveSelected();
  void Cancel();
  // Takes what the running task sent since the last call (the timer calls it).
  void Refresh();
  bool IsBusy() const { return m_oState.running; }
  const ZR_PacsSource::State& TaskState() const { return m_oState; }

  // The store folder a retrieval filled, once it ended without error.
  std::function<void(const std::string& folder)> onRetrieved;

  QComboBox* NodeBox() const { return m_pNode; }
  QLineEdit* PatientNameEdit() const { return m_pName; }
  QLineEdit* PatientIdEdit() const { return m_pId; }
  QLineEdit* DateFromEdit() const { return m_pFrom; }
  QLineEdit* DateToEdit() const { return m_pTo; }
  QLineEdit* ModalityEdit() const { return m_pModality; }
  QLineEdit* AccessionEdit() const { return m_pAccession; }
  QPushButton* QueryButton() const { return m_pQuery; }
  QPushButton* RetrieveButton() const { return m_pRetrieve; }
  QPushButton* CancelButton() const { return m_pCancel; }
  QTreeWidget* Results() const { return m_pResults; }
  QProgressBar* Progress() const { return m_pProgress; }
  QLabel* StatusLabel() const { return m_pStatus; }

  // "" or a date as DICOM writes it (YYYYMMDD, also taken as YYYY-MM-DD); false otherwise.
  static bool DateField(const QString& text, std::string& date);

 private:
  bool Begin(ZR_PacsSource::Task task);
  void Fill(const std::vector<ZR_PacsSource::Match>& matches);
  void ShowState();
  void Enable();
  QTreeWidgetItem* StudyItem(const std::string& studyUid) const;

  std::unique_ptr<ZR_PacsSource> m_pSource;
  std::vector<ZR_PacsSource::Node> m_aNodes;
  ZR_PacsSource::State m_oState;
  std::string m_sSeriesOf;  // the study whose series the running query lists
  std::string m_sRetrieving;  // study UID of the running retrieval
  std::string m_sRetrievingSeries;
  bool m_bEndReported = true;

  QComboBox* m_pNode = nullptr;
  QLineEdit* m_pName = nullptr;
  QLineEdit* m_pId = nullptr;
  QLineEdit* m_pFrom = nullptr;
  QLineEdit* m_pTo = nullptr;
  QLineEdit* m_pModality = nullptr;
  QLineEdit* m_pAccession = nullptr;
  QPushButton* m_pQuery = nullptr;
  QPushButton* m_pRetrieve = nullptr;
  QPushButton* m_pCancel = nullptr;
  QTreeWidget* m_pResults = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QLabel* m_pStatus = nullptr;
  QTimer* m_pTimer = nullptr;
};
