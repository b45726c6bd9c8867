#include "gui/Tfrm_Visualization.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include "manager/engine/ZR_Engine.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_WinMovie.h"
#include "output/ZR_WinSeries.h"
#include "gui/TFileBrowseDialog.h"
#include "gui/TSaveFileDialog.h"
#include "gui/TZR_ScaledPanel.h"
#include "gui/ZR_BcAppGui.h"
#include "gui/ZR_BcCmprGui.h"
#include "gui/ZR_BcImageGallery.h"
#include "gui/ZR_BcSettings.h"
#include "gui/ZR_BcProgressBar.h"
#include "gui/ZR_BcRadialsGui.h"
#include "gui/ZR_BcVolumePreviewGui.h"
#include "gui/ZR_HandoverServer.h"
#include "gui/ZR_QtGlContext.h"
#include "gui/ZR_QtRenderPlatform.h"
#include "gui/ZR_BcMipThresholdDialog.h"
#include "gui/ZR_BcRegionSettingsDialog.h"
#include "gui/ZR_UserEvent.h"
#include "presets/ZR_PresetEditorGui.h"
#include "settings/ZR_Vis3DSettings.h"

namespace {
constexpr QRgb kSilver = 0xC0C0C0;
constexpr int kBusyRepaintDelayMs = 50;
constexpr int kRefinePollMs = 40;
}

Tfrm_Visualization::Tfrm_Visualization(const ZR_AppPaths& paths, EngineFactory makeEngine, QWidget* parent)
    : QMainWindow(parent), m_oPaths(paths) {
  m_fMakeEngine = std::move(makeEngine);
  setObjectName("frm_Visualization");
  setWindowTitle("Lumetra");
  // The window fills the screen by design; a title-bar double-click must not resize it.
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  BuildControls();
  ConnectControls();
  openInBrowser = [](const QUrl& page) { return QDesktopServices::openUrl(page); };
  m_pRefineTimer = new QTimer(this);
  m_pRefineTimer->setInterval(kRefinePollMs);
  connect(m_pRefineTimer, &QTimer::timeout, this, [this] { PumpRefinement(); });
  m_pDataSetOpenDialog = std::make_unique<TFileBrowseDialog>(this);
  m_pDataSetOpenDialog->Filter = "All Files|*.*|DICOM Files|*.dcm;*.DCM";
  m_pDataSetOpenDialog->FilterIndex = 0;
  m_pDataSetOpenDialog->Title = "Open";
  m_pDataSetOpenDialog->MultiSelect = true;
  askMovieName = [this](std::string* name) {
    QString chosen;
    int filter = 0;
    if (!TSaveFileDialog::Ask(this, TSaveFileDialog::Movie, "Save Movie", "Dlg_SaveMovie", {"AVI (*.avi)"}, "avi",
                              &chosen, &filter))
      return false;
    *name = chosen.toStdString();
    return true;
  };
  askSeriesName = [this](std::string* name, int32_t* mode) {
    // The filters in the order of their write modes' list: DICOM grey 16, DICOM RGB, JPEG, BMP.
    static const std::pair<const char*, int32_t> kFilters[] = {{"DICOM GRAYSCALE16 (*.dcm)", ZR_ImageWriter::kDicomGrey16},
                                                                {"DICOM RGB8 (*.dcm)", ZR_ImageWriter::kDicomRgb},
                                                                {"JPEG (*.jpg)", ZR_ImageWriter::kJpeg},
                                                                {"BMP (*.bmp)", ZR_ImageWriter::kBmp}};
    QStringList filters;
    for (const auto& f : kFilters) filters << f.first;
    QString chosen;
    int filter = 0;
    if (!TSaveFileDialog::Ask(this, TSaveFileDialog::Series, "Save Series", "Dlg_SeriesSave", filters, {}, &chosen,
                              &filter))
      return false;
    *name = chosen.toStdString();
    *mode = kFilters[filter].second;
    return true;
  };
}

Tfrm_Visualization::~Tfrm_Visualization() { FormDestroy(); }

TPaintPanel* Tfrm_Visualization::Panel(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(m_apPanels.size())) return nullptr;
  return m_apPanels[static_cast<size_t>(index)];
}

QWidget* Tfrm_Visualization::ControlPanel3d() const { return m_pPages; }
QWidget* Tfrm_Visualization::ControlPanelMpr() const { return m_pMprPanel; }

bool Tfrm_Visualization::event(QEvent* event) {
  if (const auto* message = dynamic_cast<const ZR_UserEvent*>(event)) {
    switch (message->Number()) {
      case ZR_UserEvent::Cancel:
        // The progress window's Cancel: a movie or radial series being made stops after its
        // current frame.
        if (m_pManager) {
          m_pManager->CancelMovie();
          m_pManager->CancelRadialSeries();
        }
        return true;
      case ZR_UserEvent::SettingsChanged:
        // The settings dialog closed with changes, or reset everything.
        if (m_pManager) m_pManager->ApplyChangedSettings();
        return true;
      case ZR_UserEvent::RepaintPanel:
        if (m_bActivated && m_pManager) m_pManager->Repaint(message->Parameter());
        return true;
      case ZR_UserEvent::MipThresholdChanged:
        // The dialog's change (0) or its OK (1).
        if (m_bActivated && m_pManager) m_pManager->MipThresholdChanged(message->Parameter() != 0);
        return true;
      default:
        return true;  // the ignored ones
    }
  }
  return QMainWindow::event(event);
}

void Tfrm_Visualization::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first activation wires what needs the window on screen; it runs once the show has
  // been processed.
  if (m_bCreated && !m_bActivated) QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void Tfrm_Visualization::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // A movie recording fixes the panel sizes it records.
  if (m_bDestroying || !m_pAppGui || m_pAppGui->GetFlag() != 0) return;
  ComputeDrawingSize();
  if (m_bActivated && m_pManager) {
    const qreal ratio = devicePixelRatioF();
    m_pManager->SetOffscreenSize(static_cast<int32_t>(m_nW * ratio), static_cast<int32_t>(m_nH * ratio));
  }
  m_oRememberedSize = size();
  // Arranging sets the background too.
  if (m_bActivated)
    ArrangeCurrentScreen();
  else
    UpdateBackground();
}

void Tfrm_Visualization::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Maximising a window that already filled the screen changes no size.
  if (event->type() == QEvent::WindowStateChange && !m_bDestroying && m_pDrawArea) UpdateBackground();
}

void Tfrm_Visualization::UpdateBackground() {
  // Black around the MPR views of a maximised window, silver otherwise.
  const bool black = m_nScreenShown == ZR_Screen::Mpr && isMaximized();
  QPalette palette = m_pDrawArea->palette();
  palette.setColor(QPalette::Window, black ? QColor(Qt::black) : QColor(kSilver));
  m_pDrawArea->setPalette(palette);
}

void Tfrm_Visualization::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The window system's frame becomes known once the window is on screen: the fit at start
  // did not count it.
  if (m_bCreated && !m_bDestroying && !isMaximized() && !isFullScreen() && size() == m_oFittedSize &&
      FrameMargins() != m_oFittedFrame) {
    FitToScreen();
    return;
  }
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  if (screens.size() < 2 || !primary) return;
  // The window belongs on the primary screen: pushed off it, it comes back to its left edge.
  const int left = frameGeometry().left();
  if (left <= 1 || left > primary->geometry().width()) move(1, y());
}

void Tfrm_Visualization::closeEvent(QCloseEvent* event) {
  // A movie or series being written would lose its file and the engine its state.
  if (Busy()) {
    event->ignore();
    return;
  }
  if (ConfirmClose()) {
    m_bClosing = true;
    event->accept();
  } else {
    event->ignore();
  }
}

void Tfrm_Visualization::keyPressEvent(QKeyEvent* event) {
  KeyDown(event);
  QMainWindow::keyPressEvent(event);
}

void Tfrm_Visualization::wheelEvent(QWheelEvent* event) {
  // What no control took goes to the MPR views, as the panels' own wheel does.
  if (m_pManager && event->angleDelta().y() != 0)
    m_pManager->MouseWheel(event->angleDelta().y(), event->modifiers().testFlag(Qt::ControlModifier),
                           event->modifiers().testFlag(Qt::ShiftModifier));
  event->accept();
}

void Tfrm_Visualization::ScheduleRepaint() {
  if (m_bRepaintPending || m_bDestroying) return;
  m_bRepaintPending = true;
  QTimer::singleShot(0, this, [this] { RepaintFlagged(); });
}

void Tfrm_Visualization::RepaintFlagged() {
  m_bRepaintPending = false;
  if (!m_bActivated || !m_pManager || m_bDestroying) return;
  // A load or a long render processes events on its way; the pictures it makes are drawn
  // when it is done, so the flags wait.
  if (m_pManager->IsBusy()) {
    m_bRepaintPending = true;
    QTimer::singleShot(kBusyRepaintDelayMs, this, [this] { RepaintFlagged(); });
    return;
  }
  m_pManager->RepaintFlagged();
}

void Tfrm_Visualization::PumpRefinement() {
  if (!m_bActivated || m_bDestroying || !m_pManager) return;
  // An import runs inside an event of its own and processes events: it is not drawn into.
  if (!m_bImporting && m_pManager->RefinementPending()) (void)m_pManager->RefineStep();
  const int32_t percent = m_pManager->RefinementPercent();
  const bool shown = percent >= 0 && m_nScreenShown == ZR_Screen::View3d && m_nMaximised == ZR_Panel::None;
  if (shown) {
    m_pRefineBar->setValue(percent);
    m_pRefineBar->raise();
  }
  m_pRefineBar->setVisible(shown);
  // The parts follow each other as fast as the events between them allow; without a picture
  // to finish the window only looks in now and then.
  m_pRefineTimer->setInterval(percent >= 0 ? 0 : kRefinePollMs);
}
