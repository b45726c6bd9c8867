#pragma once
// The question dialog: the question as its text and one button per answer, the first the
// default.

#include <QDialog>
#include <QStringList>
#include <vector>

class QLabel;
class QPushButton;

class TQuestionDialog : public QDialog {
  Q_OBJECT
 public:
  TQuestionDialog(QWidget* owner, const QString& question, const QStringList& answers);
  // Shows the dialog modally: the index of the answer chosen, -1 when it was closed with Esc.
  int Ask();
  QPushButton* AnswerButton(int index) const;
  int AnswerCount() const { return static_cast<int>(m_aAnswers.size()); }

 private:
  QLabel* m_pLabel;
  std::vector<QPushButton*> m_aAnswers;
  int m_nChosen = -1;
};
