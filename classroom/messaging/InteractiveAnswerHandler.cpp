#include "InteractiveAnswerHandler.h"

#include "InteractiveAnswerFrame.h"
#include "TeacherIRCManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

InteractiveAnswerHandler::InteractiveAnswerHandler(QWidget *mainWindow)
    : QObject(mainWindow), m_frame(new InteractiveAnswerFrame(mainWindow)), m_mainWindow(mainWindow)
{
    connect(m_frame, &InteractiveAnswerFrame::sendAnswerResult, this, &InteractiveAnswerHandler::slotSendAnswerResult);
    connect(m_frame, &InteractiveAnswerFrame::sendJudgeResult, this, &InteractiveAnswerHandler::slotJudgeResult);
}

InteractiveAnswerHandler::~InteractiveAnswerHandler()
{
    delete m_frame;
}

QStringList InteractiveAnswerHandler::splitLabels(const QString &text)
{
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(','));
}

QByteArray InteractiveAnswerHandler::answerNotice(int type, const QStringList &selection)
{
    const QJsonObject o{{"type", "1003"}, {"queTye", type}, {"answer", selection.join(QLatin1Char(','))}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void InteractiveAnswerHandler::setQuestionInfo(const QString &id, int type, const QStringList &answers,
                                               const QStringList &options)
{
    m_id = id;
    m_type = type;
    m_answers = answers;
    m_options = options;
}

void InteractiveAnswerHandler::setStudentAnswer(const QString &stuAnswer, int result)
{
    m_studentAnswers = splitLabels(stuAnswer);
    m_judgeResult = result;
}

void InteractiveAnswerHandler::beginAnswer()
{
    if (m_type != 1 && m_type != 2)
        return;
    m_frame->setupQuestion(m_options, m_answers, m_type, 0);
    if (!m_studentAnswers.isEmpty())
        m_frame->selectAnswers(m_studentAnswers);
}

void InteractiveAnswerHandler::endAnswer()
{
    if (m_type == 1 || m_type == 2)
        m_frame->showResult(m_options, m_answers, m_studentAnswers);
    else if (m_type == 3)
        m_frame->showJudge(m_judgeResult);
}

void InteractiveAnswerHandler::hideAnswerFrame()
{
    m_frame->hide();
}

void InteractiveAnswerHandler::slotSendAnswerResult(QStringList &result)
{
    m_studentAnswers = result;
    TeacherIRCManager::instance()->sendNoticeToAllChannels(answerNotice(m_type, m_studentAnswers));
}

void InteractiveAnswerHandler::slotJudgeResult(int result)
{
    m_judgeResult = result;
}

void InteractiveAnswerHandler::ircNotifyMsg(QString senderNick, QString content, QString channel)
{
    Q_UNUSED(senderNick)
    Q_UNUSED(channel)
    const QJsonObject o = QJsonDocument::fromJson(content.toUtf8()).object();
    if (o.value(QStringLiteral("type")).toString().trimmed() != QLatin1String("1003"))
        return;
    m_studentAnswers = splitLabels(o.value(QStringLiteral("answer")).toString());
    m_frame->selectAnswers(m_studentAnswers);
}

void InteractiveAnswerHandler::ircNotifyTopic(QString key, QJsonValue value, QString channel)
{
    Q_UNUSED(key)
    Q_UNUSED(value)
    Q_UNUSED(channel)
}
