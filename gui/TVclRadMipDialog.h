#pragma once
// The radial MIP dialog ("MIP Radials Settings"): previews of the first and the last frame,
// start, end, step and frame count, the angle range scroll bar, the axis, the mirror buttons,
// the output kind, and Display, Save, Store and Close. A tool window that stays on top of the
// main window. Every user action becomes an event (kind, value) for the radials driver; the
// dialog decides nothing.

#include <QDialog>
#include <functional>

class QPushButton;
class QScrollBar;
class QToolButton;
class TPaintPanel;
class TZR_NumberEdit;
class TZR_RadioGroup;
class ZR_QtGlContext;

class TVclRadMipDialog : public QDialog {
  Q_OBJECT
 public:
  using EventSink = std::function<void(int32_t event, int32_t value)>;
  // The preview panels' picture side in device-independent pixels.
  static constexpr int kPreviewSide = 160;

  TVclRadMipDialog(ZR_QtGlContext& context, QWidget* mainWindow);
  ~TVclRadMipDialog() override;
  void SetEventSink(EventSink sink) { m_fSink = std::move(sink); }

  TPaintPanel* StartFrame() const { return m_pStartFrame; }
  TPaintPanel* EndFrame() const { return m_pEndFrame; }
  TZR_NumberEdit* StartField() const { return m_pStart; }
  TZR_NumberEdit* EndField() const { return m_pEnd; }
  TZR_NumberEdit* StepField() const { return m_pStep; }
  TZR_NumberEdit* FramesField() const { return m_pFrames; }
  QScrollBar* RangeBar() const { return m_pRange; }
  QPushButton* StoreButton() const { return m_pStore; }
  QPushButton* SaveButton() const { return m_pSave; }
  QPushButton* DisplayButton() const { return m_pDisplay; }
  QPushButton* CloseButton() const { return m_pClose; }
  TZR_RadioGroup* OutputGroup() const { return m_pOutput; }
  TZR_RadioGroup* AxisGroup() const { return m_pAxis; }
  QToolButton* FlipXButton() const { return m_pFlipX; }
  QToolButton* FlipYButton() const { return m_pFlipY; }

  // "Close" and the window's close box alike: the driver hides the dialog and the 3D view is
  // drawn again.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Send(int32_t event, int32_t value = 0);
  // Exposures come in bursts (one per panel): they make one preview request.
  void PreviewSoon();

  EventSink m_fSink;
  bool m_bPreviewPending = false;
  TPaintPanel* m_pStartFrame;
  TPaintPanel* m_pEndFrame;
  TZR_NumberEdit* m_pStart;
  TZR_NumberEdit* m_pEnd;
  TZR_NumberEdit* m_pStep;
  TZR_NumberEdit* m_pFrames;
  QScrollBar* m_pRange;
  QPushButton* m_pStore;
  QPushButton* m_pSave;
  QPushButton* m_pDisplay;
  QPushButton* m_pClose;
  TZR_RadioGroup* m_pOutput;
  TZR_RadioGroup* m_pAxis;
  QToolButton* m_pFlipX;
  QToolButton* m_pFlipY;
};
