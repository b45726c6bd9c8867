/*
 * Builds the radial-series GUI over a TVclRadMipDialog it owns: it registers the dialog's fields,
 * bar, buttons and radio groups as numbered controls, creates both frame panels' native windows,
 * and routes the dialog's events to the radials engine. Save events are intercepted to ask for
 * file names through the askMovieName and askSeriesName hooks set here, filling a ZR_SaveInfo the
 * engine then receives. All events are dropped while m_pRadials is null.
 */
#include "gui/ZR_BcRadialsGui.h"

#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>

#include "gui/TPaintPanel.h"
#include "gui/TSaveFileDialog.h"
#include "gui/TZR_NumberEdit.h"
#include "gui/TZR_RadioGroup.h"
#include "output/ZR_ImageWriter.h"
#include "output/ZR_Radials.h"
#include "output/ZR_SaveInfo.h"
#include "output/ZR_SeriesFiles.h"

namespace {
// The series dialog's filters in their order, with the write mode each stands for.
struct SeriesFilter {
  const char* text;
  int32_t mode;
};
// The order is the order the save dialog lists, and the chosen filter index picks the write mode
// from this array.
constexpr SeriesFilter kSeriesFilters[] = {{"DICOM (*.dcm)", ZR_ImageWriter::kDicomRgb},
                                           {"JPEG (*.jpg)", ZR_ImageWriter::kJpeg},
                                           {"BMP (*.bmp)", ZR_ImageWriter::kBmp}};
}  // namespace

ZR_BcRadialsGui::ZR_BcRadialsGui(ZR_QtGlContext& context, QWidget* mainWindow)
    : ZR_BcGui(mainWindow, kControlCount, 0), m_pDialog(new TVclRadMipDialog(context, mainWindow)) {
  TVclRadMipDialog* d = m_pDialog;
  RegisterControl(ZR_RadialsCtl::Edit_Start, d->StartField());
  RegisterControl(ZR_RadialsCtl::Edit_End, d->EndField());
  RegisterControl(ZR_RadialsCtl::Edit_AngleStep, d->StepField());
  RegisterControl(ZR_RadialsCtl::Edit_Frames, d->FramesField());
  RegisterControl(ZR_RadialsCtl::Scb_AngleRange, d->RangeBar());
  RegisterControl(ZR_RadialsCtl::Btn_Store, d->StoreButton());
  RegisterControl(ZR_RadialsCtl::Btn_Save, d->SaveButton());
  RegisterControl(ZR_RadialsCtl::Btn_Display, d->DisplayButton());
  RegisterControl(ZR_RadialsCtl::Rg_Output, d->OutputGroup());
  RegisterControl(ZR_RadialsCtl::Rg_Axis, d->AxisGroup());
  RegisterControl(ZR_RadialsCtl::SBtn_FlipX, d->FlipXButton());
  RegisterControl(ZR_RadialsCtl::SBtn_FlipY, d->FlipYButton());
  // The panels' native windows must exist before the manager makes its context current on
  // them.
  d->StartFrame()->NativeWindow()->create();
  d->EndFrame()->NativeWindow()->create();
  // Events go through Event, which drops them until m_pRadials is set.
  d->SetEventSink([this](int32_t event, int32_t value) { Event(event, value); });

  askMovieName = [this](std::string* name) {
    QString chosen;
    int filter = 0;
    // A cancelled dialog returns false and leaves the name untouched.
    if (!TSaveFileDialog::Ask(m_pDialog, TSaveFileDialog::Movie, "Save Movie", "MovieSaveDialog", {"AVI (*.avi)"},
                              "avi", &chosen, &filter))
      return false;
    *name = chosen.toStdString();
    return true;
  };
  // The filters are built from kSeriesFilters in order, so the returned index selects the matching
  // mode below.
  askSeriesName = [this](std::string* name, int32_t* mode) {
    QStringList filters;
    for (const SeriesFilter& f : kSeriesFilters) filters << f.text;
    QString chosen;
    int filter = 0;
    if (!TSaveFileDialog::Ask(m_pDialog, TSaveFileDialog::Series, "Save Series", "SeriesSaveDlg", filters, {}, &chosen,
                              &filter))
      return false;
    *name = chosen.toStdString();
    *mode = kSeriesFilters[filter].mode;
    return true;
  };
}

// Deletes the dialog; if an owner deleted it first, data() is null and delete does nothing.
ZR_BcRadialsGui::~ZR_BcRadialsGui() { delete m_pDialog.data(); }

ZR_DrawSurface* ZR_BcRadialsGui::GetStartFrameDC() { return m_pDialog ? m_pDialog->StartFrame()->Surface() : nullptr; }
ZR_DrawSurface* ZR_BcRadialsGui::GetEndFrameDC() { return m_pDialog ? m_pDialog->EndFrame()->Surface() : nullptr; }

void ZR_BcRadialsGui::GetFramePanelSize(int32_t& width, int32_t& height) {
  // Only the start frame is measured; with no dialog QSize() gives -1 for both width and height.
  const QSize size = m_pDialog ? m_pDialog->StartFrame()->PictureSize() : QSize();
  width = size.width();
  height = size.height();
}

void ZR_BcRadialsGui::SetVisible(bool visible) {
  if (!m_pDialog) return;
  if (visible) {
    m_pDialog->show();
    m_pDialog->raise();
  } else {
    m_pDialog->hide();
  }
}

void ZR_BcRadialsGui::Hide() {
  if (m_pDialog) m_pDialog->hide();
}

void ZR_BcRadialsGui::Event(int32_t event, int32_t value) {
  if (!m_pRadials) return;
  if (event == ZR_RadialsEvent::Save) {
    Save();
    return;
  }
  m_pRadials->HandleEvent(event, value);
}

void ZR_BcRadialsGui::Save() {
  ZR_SaveInfo request;
  // When the engine asks for no names, the empty request goes straight to it.
  if (m_pRadials->AskForNames()) {
    // Output 1 takes the movie name; any other output value takes a series name and write mode.
    if (std::as_const(*m_pRadials).Settings().nOutput == 1) {
      if (!askMovieName || !askMovieName(&request.sFileName)) return;
    } else {
      if (!askSeriesName || !askSeriesName(&request.sFileName, &request.nWriteMode)) return;
      // The writer numbers the files: "r.jpg" names the series r00.jpg, r01.jpg, ...
      request.sFileName = ZR_SeriesFiles::BaseName(request.sFileName, request.nWriteMode);
    }
    // A dialog that came back without a name saves nothing.
    if (request.sFileName.empty()) return;
  }
  // The request is passed only after every dialog returned a name, or when no names were asked
  // for.
  m_pRadials->HandleEvent(ZR_RadialsEvent::Save, 0, &request);
}
