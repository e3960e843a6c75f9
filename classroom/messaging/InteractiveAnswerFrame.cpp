#include "InteractiveAnswerFrame.h"

#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

const char kPanelStyle[] = "border:2px solid #DCDCDC;border-radius:5px;background-color:white;";
const char kBareStyle[] = "border: 0px;background-color: transparent;";
const char kJudgeNormal[] = "border:1px solid #C0C0C0;border-radius:16px;background-color:white;";
const char kJudgeChosen[] = "color:white;border:1px solid #C0C0C0;border-radius:16px;background-color:#1E90FF;";

QPushButton *judgeButton(QWidget *parent, const char *name, const QString &text, int index, int x, int y)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, 92, 32);
    b->setProperty("index", index);
    return b;
}

// One icon per picture for the whole process. A new QIcon for every card
// has a new cache key, and each one painted leaves a copy of its picture in
// the process-wide pixmap cache: cards come and go all lesson long.
QIcon sharedIcon(const QString &path)
{
    static QHash<QString, QIcon> icons;
    auto it = icons.constFind(path);
    if (it == icons.constEnd())
        it = icons.insert(path, QIcon(path));
    return it.value();
}

}  // namespace

const char *InteractiveAnswerFrame::normalStyle()
{
    return "font-size:20px;                           color:black;                           "
           "border:1px solid #C0C0C0;                           border-radius:20px;                           "
           "background-color:white;";
}

const char *InteractiveAnswerFrame::selectedStyle()
{
    return "font-size:20px;                            color:white;                            "
           "border:1px solid #C0C0C0;                            border-radius:20px;                            "
           "background-color:red;";
}

InteractiveAnswerFrame::InteractiveAnswerFrame(QWidget *mainWindow)
    : QFrame(mainWindow, Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint), m_mainWindow(mainWindow)
{
    setAttribute(Qt::WA_TranslucentBackground);
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

void InteractiveAnswerFrame::buildForm()
{
    setObjectName(QStringLiteral("InteractiveAnswerFrame"));
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *column = new QVBoxLayout;
    outer->addLayout(column);

    m_optionRow = new QWidget(this);
    m_optionRow->setObjectName(QStringLiteral("widget"));
    m_optionRow->setMinimumHeight(64);
    column->addWidget(m_optionRow);

    m_judgeRow = new QWidget(this);
    m_judgeRow->setObjectName(QStringLiteral("widget_2"));
    m_judgeRow->setMinimumHeight(64);
    m_judgeIcon = new QPushButton(m_judgeRow);
    m_judgeIcon->setObjectName(QStringLiteral("btn"));
    m_judgeIcon->setGeometry(20, 16, 32, 32);
    m_judgeLabel = new QLabel(QStringLiteral("TextLabel"), m_judgeRow);
    m_judgeLabel->setObjectName(QStringLiteral("label"));
    m_judgeLabel->setTextFormat(Qt::PlainText);
    m_judgeLabel->setGeometry(62, 16, 231, 32);
    column->addWidget(m_judgeRow);

    // The teacher's judging panel: built with the form, never shown here.
    m_judgePanel = new QWidget(this);
    m_judgePanel->setObjectName(QStringLiteral("widget_3"));
    m_judgePanel->setFixedHeight(254);
    auto *title = new QLabel(QStringLiteral("判题"), m_judgePanel);
    title->setObjectName(QStringLiteral("label_2"));
    title->setGeometry(20, 10, 200, 24);
    auto *note = new QLabel(QStringLiteral("提交后不可修改，请老师谨慎考虑"), m_judgePanel);
    note->setObjectName(QStringLiteral("label_3"));
    note->setGeometry(20, 40, 260, 24);
    m_judgeButtons = {judgeButton(m_judgePanel, "btnRight", QStringLiteral("正确"), 1, 20, 90),
                      judgeButton(m_judgePanel, "btnHelf", QStringLiteral("部分正确"), 3, 122, 90),
                      judgeButton(m_judgePanel, "btnWrong", QStringLiteral("错误"), 0, 224, 90)};
    auto *ok = new QPushButton(QStringLiteral("确定"), m_judgePanel);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    ok->setGeometry(60, 190, 92, 32);
    auto *cancel = new QPushButton(QStringLiteral("取消"), m_judgePanel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(170, 190, 92, 32);
    column->addWidget(m_judgePanel);

    for (QWidget *panel : {m_optionRow, m_judgeRow, m_judgePanel}) {
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet(QLatin1String(kPanelStyle));
    }
    m_judgePanel->hide();

    m_closeBtn = new QPushButton(this);
    m_closeBtn->setIcon(sharedIcon(QStringLiteral(":/close.png")));
    m_closeBtn->setIconSize(QSize(20, 20));
    m_closeBtn->setStyleSheet(QLatin1String(kBareStyle));
    m_closeBtn->setGeometry(0, 0, 20, 20);
    m_closeBtn->hide();
    connect(m_closeBtn, &QPushButton::clicked, this, &QWidget::hide);
}

void InteractiveAnswerFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setBrush(QBrush(Qt::transparent));
}

int InteractiveAnswerFrame::rowHeight() const
{
    // The row's fixed measure, not its laid-out height: the card is fitted
    // to the row and the layout then makes the row a little taller, so a
    // card set up again would grow with every question.
    return m_optionRow->minimumHeight();
}

void InteractiveAnswerFrame::clearOptions()
{
    for (QPushButton *b : qAsConst(m_optionButtons))
        b->deleteLater();
    for (QPushButton *b : qAsConst(m_checkMarks))
        b->deleteLater();
    m_optionButtons.clear();
    m_checkMarks.clear();
}

void InteractiveAnswerFrame::addOptions(const QStringList &options, const QStringList &answers,
                                        const QStringList &selected, bool marksVisible)
{
    const int y = (rowHeight() - 40) / 2;
    for (const QString &label : options) {
        auto *b = new QPushButton(m_optionRow);
        // Labels come from the teacher's notice: shown as they are, never
        // read as mnemonics or markup.
        b->setText(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")));
        b->setGeometry(m_nextX, y, 40, 40);
        const bool isSelected = selected.contains(label);
        b->setStyleSheet(QLatin1String(isSelected ? selectedStyle() : normalStyle()));
        b->setProperty("option", label);
        b->setProperty("isChecked", false);
        connect(b, &QPushButton::clicked, this, &InteractiveAnswerFrame::slotOptionBtnClicked);
        b->show();
        m_optionButtons.append(b);
        m_nextX += 60;
        if (answers.contains(label)) {
            auto *mark = new QPushButton(m_optionRow);
            mark->setIcon(sharedIcon(QStringLiteral(":/check.png")));
            mark->setIconSize(QSize(20, 20));
            mark->setStyleSheet(QLatin1String(kBareStyle));
            mark->setGeometry(b->x() + 25, b->y() - 5, 20, 20);
            mark->setVisible(marksVisible);
            m_checkMarks.append(mark);
        }
    }
}

void InteractiveAnswerFrame::fitToOptions()
{
    setFixedSize(m_nextX + 20, rowHeight() + 10);
    m_optionRow->setFixedWidth(m_nextX);
    m_closeBtn->setGeometry(width() - 20, 0, 20, 20);
}

void InteractiveAnswerFrame::placeAndShow()
{
    if (m_mainWindow) {
        const QRect r = m_mainWindow->rect();
        move(r.width() / 2 - width(), r.height() - height() - 10);
    }
    show();
    if (isVisible())
        activateWindow();
}

void InteractiveAnswerFrame::setupQuestion(const QStringList &options, const QStringList &answers, int type, int mode)
{
    m_optionRow->show();
    m_judgeRow->hide();
    m_judgePanel->hide();
    m_closeBtn->hide();
    m_nextX = 20;
    m_type = type;
    clearOptions();
    m_selection.clear();
    m_selectable = mode != 1;
    addOptions(options, answers, QStringList(), mode == 1);
    fitToOptions();
    placeAndShow();
}

void InteractiveAnswerFrame::showResult(const QStringList &options, const QStringList &answers,
                                        const QStringList &selected)
{
    m_optionRow->show();
    m_judgeRow->hide();
    m_judgePanel->hide();
    m_selectable = false;
    m_nextX = 20;
    clearOptions();
    addOptions(options, answers, selected, true);
    fitToOptions();
    placeAndShow();
    m_closeBtn->show();
    m_closeBtn->raise();
}

void InteractiveAnswerFrame::showJudge(int result)
{
    m_optionRow->hide();
    m_judgeRow->show();
    m_judgePanel->hide();
    m_judgeIcon->setStyleSheet(QLatin1String(kBareStyle));
    m_judgeLabel->setStyleSheet(QLatin1String(kBareStyle));
    switch (result) {
    case 1:
        m_judgeIcon->setIcon(sharedIcon(QStringLiteral(":/right.png")));
        m_judgeLabel->setText(QStringLiteral("完全正确，不错!"));
        break;
    case 3:
        m_judgeIcon->setIcon(sharedIcon(QStringLiteral(":/helf.png")));
        m_judgeLabel->setText(QStringLiteral("有待提升，加油!"));
        break;
    case 0:
        m_judgeIcon->setIcon(sharedIcon(QStringLiteral(":/wrong.png")));
        m_judgeLabel->setText(QStringLiteral("继续努力，可以做得更好!"));
        break;
    default:
        break;
    }
    m_judgeIcon->setIconSize(QSize(40, 40));
    setFixedSize(316, 68);
    m_closeBtn->setGeometry(width() - 20, 0, 20, 20);
    placeAndShow();
    m_closeBtn->show();
    m_closeBtn->raise();
}

void InteractiveAnswerFrame::selectAnswers(const QStringList &labels)
{
    for (QPushButton *b : qAsConst(m_optionButtons))
        b->setStyleSheet(QLatin1String(normalStyle()));
    for (const QString &label : labels) {
        for (QPushButton *b : qAsConst(m_optionButtons)) {
            if (b->property("option").toString() == label) {
                b->setStyleSheet(QLatin1String(selectedStyle()));
                b->setProperty("isChecked", true);
                m_selection.append(label);
                break;
            }
        }
    }
}

void InteractiveAnswerFrame::slotOptionBtnClicked()
{
    auto *clicked = qobject_cast<QPushButton *>(sender());
    if (!clicked || !m_selectable)
        return;
    const bool was = clicked->property("isChecked").toBool();
    const QString label = clicked->property("option").toString();
    if (m_type == 1) {
        for (QPushButton *b : qAsConst(m_optionButtons)) {
            if (b->property("isChecked").toBool()) {
                b->setStyleSheet(QLatin1String(normalStyle()));
                b->setProperty("isChecked", false);
            }
        }
    }
    if (was) {
        clicked->setStyleSheet(QLatin1String(normalStyle()));
        m_selection.removeOne(label);
    } else {
        clicked->setStyleSheet(QLatin1String(selectedStyle()));
        if (m_type == 1)
            m_selection.clear();
        m_selection.append(label);
    }
    clicked->setProperty("isChecked", !was);
    emit sendAnswerResult(m_selection);
}

void InteractiveAnswerFrame::slotAnswerResultClicked()
{
    auto *clicked = qobject_cast<QPushButton *>(sender());
    if (!clicked)
        return;
    m_judgeValue = clicked->property("index").toInt();
    for (QPushButton *b : qAsConst(m_judgeButtons))
        b->setStyleSheet(QLatin1String(kJudgeNormal));
    clicked->setStyleSheet(QLatin1String(kJudgeChosen));
}

void InteractiveAnswerFrame::slotOkBtn()
{
    emit sendJudgeResult(m_judgeValue);
    if (m_judgeValue > 0)
        hide();
}

void InteractiveAnswerFrame::slotCancelBtn()
{
    hide();
}

void InteractiveAnswerFrame::slotCloseBtn()
{
    hide();
}
