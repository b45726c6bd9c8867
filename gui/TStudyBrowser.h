#pragma once
// The "Studies" window: the series a folder tree or a DICOMDIR holds, one row each, listed as
// the scan finds them (it runs beside the window, which polls it), sortable and filtered by
// any text of a row. Series that cannot be loaded are greyed with the reason. The middle
// image of the selected series shows as a thumbnail; "Open" or a double click hands its files
// to the window's import.
//
// Two more sources: "Received" lists the local store (what the receiver stored and what was
// retrieved), again when the receiver has stored more; the "Network" page queries a PACS and
// retrieves into that store, after which the retrieved series are listed here as rows.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZR_PacsSource.h"
#include "core/ZR_StudySource.h"

class QLabel;
class QTabWidget;
class TNetworkPage;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTimer;

class TStudyBrowser : public QDialog {
  Q_OBJECT

 public:
  enum Column { Patient, PatientId, BirthDate, StudyDate, Study, Modality, Series, Description, Images, Matrix,
                Thickness, Status, ColumnCount };
  static constexpr int kThumbnailSize = 160;

  TStudyBrowser(std::unique_ptr<ZR_StudySource> source, QWidget* parent = nullptr);
  ~TStudyBrowser() override;

  enum Page { SeriesPage, NetworkPage };

  // Starts listing `path` (a folder or a DICOMDIR); the rows of an earlier scan go.
  void Scan(const std::string& path);
  // The "Network" page on `source`; until then the browser has none.
  void SetNetwork(std::unique_ptr<ZR_PacsSource> source);
  TNetworkPage* Network() const { return m_pNetwork; }
  // The local store "Received" lists, and how many instances the receiver has stored (polled:
  // a listing of the store is made again when it grows).
  void SetStore(const std::string& root, std::function<int32_t()> storedCount = {});
  const std::string& StoreRoot() const { return m_sStoreRoot; }
  // Lists the local store; false when there is none.
  bool ShowReceived();
  bool IsListingStore() const { return m_bListingStore; }
  void ShowPage(Page page);
  // Lists the store again when the receiver stored more since (a timer calls it each second).
  void CheckStore();
  // Lists the path of the last scan again.
  void Rescan();
  // Takes what the scan found since the last call (the timer calls it while a scan runs).
  void Refresh();
  bool IsScanning() const { return m_oState.running; }
  const ZR_StudySource::State& ScanState() const { return m_oState; }
  // Loadable rows found by the last scan.
  int32_t LoadableCount() const;
  // The files of the only loadable series when the scan found exactly one, else empty.
  std::vector<std::string> OnlyLoadableFiles();

  // Selects the row shown at `viewRow` (after sorting and filtering).
  void SelectRow(int viewRow);
  // Hands the selected series' files to `onOpen`; false when none is selected, it cannot be
  // loaded, or the import refused it. The window closes after a load.
  bool OpenSelected();

  // The window's import: true when the files were loaded.
  std::function<bool(const std::vector<std::string>& files)> onOpen;
  // Called once when a scan ends (finished, cancelled or failed).
  std::function<void()> onScanEnded;

  QTableView* Table() const { return m_pTable; }
  QLineEdit* FilterEdit() const { return m_pFilter; }
  QLabel* ThumbnailLabel() const { return m_pThumbnail; }
  QLabel* StatusLabel() const { return m_pStatus; }
  QPushButton* OpenButton() const { return m_pOpen; }
  QPushButton* CancelButton() const { return m_pCancel; }
  QProgressBar* Progress() const { return m_pProgress; }
  QPushButton* ReceivedButton() const { return m_pReceived; }
  QPushButton* RefreshButton() const { return m_pRescan; }
  QTabWidget* Pages() const { return m_pPages; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Fill(const std::vector<ZR_StudySource::Row>& rows);
  int SelectedSourceRow() const;
  void ShowSelection();
  void ShowState();

  std::unique_ptr<ZR_StudySource> m_pSource;
  std::vector<ZR_StudySource::Row> m_aRows;
  ZR_StudySource::State m_oState;
  QString m_sPath;
  QStandardItemModel* m_pModel = nullptr;
  QSortFilterProxyModel* m_pProxy = nullptr;
  QTableView* m_pTable = nullptr;
  QLineEdit* m_pFilter = nullptr;
  QLabel* m_pThumbnail = nullptr;
  QLabel* m_pDetail = nullptr;
  QLabel* m_pStatus = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QPushButton* m_pCancel = nullptr;
  QPushButton* m_pOpen = nullptr;
  QTimer* m_pTimer = nullptr;
  bool m_bEndReported = true;
  QTabWidget* m_pPages = nullptr;
  TNetworkPage* m_pNetwork = nullptr;
  QPushButton* m_pReceived = nullptr;
  QPushButton* m_pRescan = nullptr;
  QTimer* m_pStoreTimer = nullptr;
  std::string m_sStoreRoot;
  std::function<int32_t()> m_fStoredCount;
  int32_t m_nStoredListed = -1;  // the receiver's count when the store was last listed
  bool m_bListingStore = false;
};
