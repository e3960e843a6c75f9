#pragma once
// The small floating card of a quick question: one round button per option,
// check marks on the correct options at the end, or the teacher's judgement
// of a question without options. Every click on an option reports the
// current selection at once.

#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QWidget;

class InteractiveAnswerFrame : public QFrame {
    Q_OBJECT
public:
    explicit InteractiveAnswerFrame(QWidget *mainWindow);

    // mode 1 shows the check marks and makes the options unselectable.
    void setupQuestion(const QStringList &options, const QStringList &answers, int type, int mode);
    void showResult(const QStringList &options, const QStringList &answers, const QStringList &selected);
    void showJudge(int result);
    void selectAnswers(const QStringList &labels);

    const QList<QPushButton *> &optionButtons() const { return m_optionButtons; }
    const QList<QPushButton *> &checkMarks() const { return m_checkMarks; }
    QStringList selection() const { return m_selection; }
    QWidget *optionRow() const { return m_optionRow; }
    QWidget *judgeRow() const { return m_judgeRow; }
    QWidget *judgePanel() const { return m_judgePanel; }
    QPushButton *judgeIcon() const { return m_judgeIcon; }
    QLabel *judgeLabel() const { return m_judgeLabel; }
    QPushButton *closeButton() const { return m_closeBtn; }

    static const char *normalStyle();
    static const char *selectedStyle();

signals:
    void sendAnswerResult(QStringList &result);
    void sendJudgeResult(int result);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void slotOptionBtnClicked();
    void slotAnswerResultClicked();
    void slotOkBtn();
    void slotCancelBtn();
    void slotCloseBtn();

private:
    void buildForm();
    void clearOptions();
    // Adds the buttons of one view; selected labels get the selected style.
    void addOptions(const QStringList &options, const QStringList &answers, const QStringList &selected,
                    bool marksVisible);
    void fitToOptions();
    int rowHeight() const;
    void placeAndShow();

    QWidget *m_mainWindow = nullptr;
    QWidget *m_optionRow = nullptr;
    QWidget *m_judgeRow = nullptr;
    QWidget *m_judgePanel = nullptr;
    QPushButton *m_judgeIcon = nullptr;
    QLabel *m_judgeLabel = nullptr;
    QList<QPushButton *> m_judgeButtons;
    QList<QPushButton *> m_optionButtons;
    QList<QPushButton *> m_checkMarks;
    QPushButton *m_closeBtn = nullptr;
    int m_nextX = 20;
    bool m_selectable = true;
    int m_type = 1;
    QStringList m_selection;
    int m_judgeValue = -1;
};
