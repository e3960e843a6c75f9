#pragma once
// One quick question of the teacher: its type, options and correct answers,
// the student's selection and the teacher's judgement. Drives the answer
// card and sends each selection to the lesson's rooms as notice "1003".

#include <QJsonValue>
#include <QObject>
#include <QStringList>

class InteractiveAnswerFrame;
class QWidget;

class InteractiveAnswerHandler : public QObject {
    Q_OBJECT
public:
    explicit InteractiveAnswerHandler(QWidget *mainWindow);
    ~InteractiveAnswerHandler() override;

    void setQuestionInfo(const QString &id, int type, const QStringList &answers, const QStringList &options);
    void setStudentAnswer(const QString &stuAnswer, int result);
    void beginAnswer();
    void endAnswer();
    void hideAnswerFrame();

    InteractiveAnswerFrame *frame() const { return m_frame; }
    QStringList studentAnswers() const { return m_studentAnswers; }
    int judgeResult() const { return m_judgeResult; }

    // The "1003" notice for a selection, compact JSON.
    static QByteArray answerNotice(int type, const QStringList &selection);
    // Labels separated by ","; empty parts are kept, an empty text gives none.
    static QStringList splitLabels(const QString &text);

public slots:
    void ircNotifyMsg(QString senderNick, QString content, QString channel);
    void ircNotifyTopic(QString key, QJsonValue value, QString channel);

private slots:
    void slotSendAnswerResult(QStringList &result);
    void slotJudgeResult(int result);

private:
    QString m_id;
    int m_type = 0;
    QStringList m_answers;
    QStringList m_options;
    QStringList m_studentAnswers;
    int m_judgeResult = -2;
    InteractiveAnswerFrame *m_frame = nullptr;
    QWidget *m_mainWindow = nullptr;
};
