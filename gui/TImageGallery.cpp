/*
 * Shows the gallery model's captured images as thumbnails in a grid of kColumns square cells
 * inside a scroll area that scrolls vertically only. The model holds the images, the cell geometry
 * and the selection. The dialog keeps a parallel list of QPixmaps that must stay aligned index for
 * index with the model's images: AddThumbnail appends the newest image, DeleteSelected erases the
 * same index the model deletes, and ClearThumbnails empties it. The inner canvas widget passes
 * painting and left clicks back to Paint and Click. After each change, UpdateButtons and a
 * relayout or repaint bring the view up to date.
 */
#include "gui/TImageGallery.h"

#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/ZR_Result.h"
#include "gui/TSaveFileDialog.h"
#include "output/ZR_ImageGallery.h"

// The grid's canvas: black, the thumbnails in their cells, the selection framed.
class TImageGalleryPicture : public QWidget {
 public:
  // The canvas starts without a parent. setWidget then gives it to the scroll area, which is a
  // child of the gallery, so the gallery outlives the reference held here.
  explicit TImageGalleryPicture(TImageGallery& gallery) : QWidget(nullptr), m_oGallery(gallery) {
    setObjectName("ImagePanel");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    m_oGallery.Paint(painter);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) m_oGallery.Click(event->position().toPoint());
  }

 private:
  TImageGallery& m_oGallery;
};

namespace {
constexpr int kInitialWidth = 300;

// A capture (B, G, R, bottom row first) as an upright picture.
QPixmap Thumbnail(const ZR_Image& image) {
  QImage picture(image.m_nWidth, image.m_nHeight, QImage::Format_RGB888);
  for (int32_t y = 0; y < image.m_nHeight; ++y) {
    const uint8_t* from = image.m_aPixels.data() + static_cast<size_t>(image.m_nHeight - 1 - y) * image.m_nWidth * 3;
    uint8_t* to = picture.scanLine(y);
    for (int32_t x = 0; x < image.m_nWidth; ++x) {
      to[3 * x] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x];
    }
  }
  return QPixmap::fromImage(picture);
}

// QRect built from two points treats right and bottom as inclusive, so the model's corners are
// used as they are.
QRect ToQt(const ZR_Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)); }
}  // namespace

TImageGallery::TImageGallery(ZR_ImageGallery& model, QWidget* owner) : QDialog(owner), m_oModel(model) {
  setObjectName("TImageGallery");
  setWindowTitle("Gallery");
  setWindowFlag(Qt::Tool);
  m_pScroll = new QScrollArea(this);
  m_pScroll->setObjectName("ImageScrollBox");
  m_pPicture = new TImageGalleryPicture(*this);
  m_pScroll->setWidget(m_pPicture);
  // The canvas width follows the viewport, so only vertical scrolling is ever needed.
  m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    return b;
  };
  m_pSelectAll = button("Btn_SelectAll", "All");
  m_pSelectAll->setToolTip("Select All");
  m_pDelete = button("Btn_Delete", "Delete");
  m_pSave = button("Btn_Save", "Save");
  m_pStore = button("Btn_Store", "Store");
  // Nothing receives stored pictures in this program.
  m_pStore->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {m_pSelectAll, m_pDelete, m_pSave, m_pStore}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pScroll, 1);
  layout->addLayout(buttons);
  connect(m_pSelectAll, &QPushButton::clicked, this, [this] { SelectAll(); });
  connect(m_pDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(m_pSave, &QPushButton::clicked, this, [this] { SaveSelected(); });
  // The default asks with a save dialog and turns its 0-based filter position into a 1-based
  // filter, so DICOM is 1. Tests may replace it.
  askSaveName = [this](QString* name, int32_t* filter) {
    int chosen = 0;
    if (!TSaveFileDialog::Ask(this, TSaveFileDialog::Picture, "Save Picture", "Dlg_GallerySave",
                              {"DICOM (*.dcm)", "JPEG (*.jpg)", "BMP (*.bmp)"}, {}, name, &chosen))
      return false;
    *filter = chosen + 1;
    return true;
  };
  resize(kInitialWidth, kInitialWidth + 60);
  UpdateButtons();
  Relayout();
}

TImageGallery::~TImageGallery() = default;

QWidget* TImageGallery::Picture() const { return m_pPicture; }

void TImageGallery::Relayout() {
  // Cells are square, and each is the viewport width divided by kColumns. The row count is the
  // image count divided by kColumns, rounded up, but never less than 3, so an empty gallery still
  // has a canvas of three rows.
  const int width = std::max(3, m_pScroll->viewport()->width());
  const int cell = width / ZR_ImageGallery::kColumns;
  m_oModel.SetCellSize(cell, cell);
  const int rows = std::max(3, (m_oModel.ImageCount() + ZR_ImageGallery::kColumns - 1) / ZR_ImageGallery::kColumns);
  m_pPicture->resize(width, rows * cell);
  m_pPicture->update();
}

void TImageGallery::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Relayout();
}

void TImageGallery::AddThumbnail() {
  // Only the model's newest image is converted, so this must be called after each image the model
  // gains to keep the two lists aligned. A call with nothing new does nothing, and the first new
  // thumbnail shows a hidden window.
  if (m_oModel.ImageCount() <= ThumbnailCount()) return;
  m_aThumbnails.push_back(Thumbnail(m_oModel.ImageAt(m_oModel.ImageCount() - 1)));
  UpdateButtons();
  Relayout();
  if (!isVisible()) show();
}

void TImageGallery::ClearThumbnails() {
  m_aThumbnails.clear();
  UpdateButtons();
  Relayout();
}

void TImageGallery::Paint(QPainter& painter) const {
  painter.fillRect(m_pPicture->rect(), Qt::black);
  // Thumbnails are drawn only up to the smaller of the two counts, each scaled into its cell
  // rectangle.
  for (int32_t i = 0; i < ThumbnailCount() && i < m_oModel.CellCount(); ++i)
    painter.drawPixmap(ToQt(m_oModel.CellRect(i)), m_aThumbnails[static_cast<size_t>(i)]);
  painter.setBrush(Qt::NoBrush);
  // With everything selected, every cell gets a dotted frame. Otherwise, a single selection gets a
  // solid 2-pixel frame.
  if (m_oModel.IsAllSelected()) {
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    for (int32_t i = 0; i < m_oModel.CellCount(); ++i) painter.drawRect(ToQt(m_oModel.CellRect(i)));
  } else if (!m_oModel.SelectedRect().IsEmpty()) {
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(ToQt(m_oModel.SelectedRect()));
  }
}

void TImageGallery::Click(const QPoint& at) {
  // A click with no cells is ignored. For any other click the selection result is discarded and
  // the canvas repaints anyway.
  if (m_oModel.CellCount() == 0) return;
  (void)m_oModel.SelectAt(at.x(), at.y());
  UpdateButtons();
  m_pPicture->update();
}

void TImageGallery::SelectAll() {
  m_oModel.SelectAll();
  UpdateButtons();
  m_pPicture->update();
}

void TImageGallery::DeleteSelected() {
  // With everything selected, both lists are emptied together.
  if (m_oModel.IsAllSelected()) {
    m_oModel.ClearAll();
    m_aThumbnails.clear();
  } else if (m_oModel.SelectedImage()) {
    // The index is read before the model deletes, so the same position is then erased from the
    // thumbnails.
    const int32_t index = m_oModel.SelectedIndex();
    m_oModel.DeleteSelected();
    m_aThumbnails.erase(m_aThumbnails.begin() + index);
  }
  UpdateButtons();
  Relayout();
}

void TImageGallery::SaveSelected() {
  // Saving works on a single selected image only: with everything or nothing selected, the button
  // does nothing.
  if (m_oModel.IsAllSelected() || !m_oModel.SelectedImage()) return;
  QString name;
  int32_t filter = 0;
  // A missing asker, a cancelled dialog or an empty name ends the save silently.
  if (!askSaveName || !askSaveName(&name, &filter) || name.isEmpty()) return;
  std::string written, error;
  if (m_oModel.SaveSelected(name.toStdString(), filter, &written, &error) != VR_OK)
    QMessageBox::warning(this, "Gallery",
                         QString::fromStdString("Unable to write " + (written.empty() ? name.toStdString() : written) +
                                                ":\n" + error));
}

void TImageGallery::UpdateButtons() {
  // Delete stays enabled whenever there are images, because with everything selected it clears
  // them all. Save and All are disabled when everything is already selected.
  const bool any = m_oModel.ImageCount() > 0;
  m_pDelete->setEnabled(any);
  m_pSave->setEnabled(any && !m_oModel.IsAllSelected());
  m_pSelectAll->setEnabled(any && !m_oModel.IsAllSelected());
}
