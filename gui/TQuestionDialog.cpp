/*
 * Builds a modal question box with the question centred and word-wrapped above a centred row of
 * buttons, one per answer. Clicking a button stores that button's index and accepts the dialog.
 * Ask clears the stored choice, runs the dialog and returns the index, or -1 when the dialog was
 * rejected.
 */
#include "gui/TQuestionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TQuestionDialog::TQuestionDialog(QWidget* owner, const QString& question, const QStringList& answers)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("QuestionDialog");
  setWindowTitle("Lumetra");
  setModal(true);
  resize(454, 190);
  auto* layout = new QVBoxLayout(this);
  m_pLabel = new QLabel(question, this);
  m_pLabel->setObjectName("Lbl_Question");
  m_pLabel->setAlignment(Qt::AlignCenter);
  m_pLabel->setWordWrap(true);
  layout->addWidget(m_pLabel, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (const QString& answer : answers) {
    // The index is the number of buttons made so far, so it matches the answer's position in
    // `answers` and in m_aAnswers.
    const int index = static_cast<int>(m_aAnswers.size());
    auto* button = new QPushButton(answer, this);
    button->setObjectName("Btn_Answer" + QString::number(index));
    // Only the first answer is the default, so Enter picks index 0.
    button->setDefault(index == 0);
    connect(button, &QPushButton::clicked, this, [this, index] {
      m_nChosen = index;
      accept();
    });
    buttons->addWidget(button);
    m_aAnswers.push_back(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
}

int TQuestionDialog::Ask() {
  // Cleared so that a choice from an earlier run cannot be returned again.
  m_nChosen = -1;
  return exec() == QDialog::Accepted ? m_nChosen : -1;
}

QPushButton* TQuestionDialog::AnswerButton(int index) const {
  // A negative or too large index gives nullptr instead of reading past the vector.
  return index >= 0 && index < AnswerCount() ? m_aAnswers[static_cast<size_t>(index)] : nullptr;
}
