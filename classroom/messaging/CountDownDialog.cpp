#include "CountDownDialog.h"

#include "CountDownWidget.h"
#include "PixmapButton.h"
#include "StyledMessageBox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char kTitleStyle[] = "color:white;font-weight:75;font-size:9pt;font-family:\"微软雅黑\";";

PixmapButton *arrow(QWidget *parent, const char *name, bool up, int x, int y)
{
    auto *b = new PixmapButton(parent);
    b->setObjectName(QLatin1String(name));
    const QString base = up ? QStringLiteral(":/countdown/up_digital") : QStringLiteral(":/countdown/down_digital");
    b->setNormalPixmap(QPixmap(base + QStringLiteral(".png")));
    b->setHoverPixmap(QPixmap(base + QStringLiteral("_hover.png")));
    b->setGeometry(x, y, 12, 8);
    return b;
}

QToolButton *actionButton(QWidget *parent, const char *name, const QString &text, const QString &style)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setMinimumSize(80, 32);
    b->setStyleSheet(style);
    return b;
}

}  // namespace

QList<int> &CountDownDialog::quickSetSeconds()
{
    static QList<int> seconds{60, 120, 180, 240, 300, 360};
    return seconds;
}

CountDownDialog::CountDownDialog(QWidget *parent) : QDialog(parent)
{
    buildUi();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    showSeconds(60);
    m_seconds = 60;
    labelQuickSetButtons();
    QMetaObject::connectSlotsByName(this);
}

CountDownDialog::~CountDownDialog() = default;

void CountDownDialog::buildUi()
{
    setWindowTitle(tr("Dialog"));
    resize(332, 347);
    setStyleSheet(QStringLiteral("QDialog{background-image: url(:/countdown/bg_big.png);}"));

    CountDownWidget::addTitleRow(this, QRect(7, 14, 321, 32), tr("Timer"), QLatin1String(kTitleStyle));

    struct Column {
        const char *up, *label, *down;
        int upX, labelX, labelW, downX;
    };
    const Column columns[4] = {{"dmUpBtn", "dmLabel", "dmDownBtn", 80, 77, 19, 81},
                               {"mUpBtn", "mLabel", "mDownBtn", 130, 125, 21, 130},
                               {"dsUpBtn", "dsLabel", "dsDownBtn", 195, 192, 21, 195},
                               {"sUpBtn", "sLabel", "sDownBtn", 243, 239, 21, 243}};
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(20);
    for (int i = 0; i < 4; ++i) {
        arrow(this, columns[i].up, true, columns[i].upX, 78);
        m_digits[i] = new QLabel(this);
        m_digits[i]->setObjectName(QLatin1String(columns[i].label));
        m_digits[i]->setGeometry(columns[i].labelX, 86, columns[i].labelW, 36);
        m_digits[i]->setFont(font);
        m_digits[i]->setStyleSheet(QStringLiteral("color:white;"));
        arrow(this, columns[i].down, false, columns[i].downX, 127);
    }

    auto *quick = new QWidget(this);
    quick->setGeometry(40, 160, 261, 111);
    auto *quickLayout = new QVBoxLayout(quick);
    quickLayout->setContentsMargins(0, 0, 0, 0);
    m_usedLabel = new QLabel(tr("used:"), quick);
    m_usedLabel->setObjectName(QStringLiteral("label_2"));
    m_usedLabel->setMaximumHeight(20);
    m_usedLabel->setStyleSheet(QLatin1String(kTitleStyle));
    quickLayout->addWidget(m_usedLabel);
    auto *grid = new QGridLayout;
    quickLayout->addLayout(grid);
    auto *group = new QButtonGroup(this);
    for (int k = 0; k < 6; ++k) {
        auto *b = new QRadioButton(quick);
        b->setObjectName(QStringLiteral("quickSetBtn%1").arg(k + 1));
        b->setStyleSheet(QStringLiteral("QRadioButton{color:white;}"
                                        "QRadioButton::indicator:unchecked{image:url(:/media/radio_normal.png);}"
                                        "QRadioButton::indicator:checked{image:url(:/media/radioselected.png);}"));
        b->hide();
        group->addButton(b);
        grid->addWidget(b, k / 3, k % 3);
        m_quick << b;
    }

    auto *buttons = new QWidget(this);
    buttons->setGeometry(18, 290, 301, 34);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setSpacing(20);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addStretch();
    const QString common = QStringLiteral("font-size:14px;font-family:\"Microsoft YaHei UI\";color:white;border:none;"
                                          "border-radius:2px;");
    buttonLayout->addWidget(actionButton(buttons, "resetBtn", tr("Reset"),
                                         QStringLiteral("QToolButton{%1background:#4c5061;}"
                                                        "QToolButton:hover{background:#363b4e;}"
                                                        "QToolButton:pressed{background:#2b3044;}")
                                             .arg(common)));
    buttonLayout->addWidget(actionButton(buttons, "okBtn", tr("Start"),
                                         QStringLiteral("QToolButton{%1background:rgba(74,130,247,1);}"
                                                        "QToolButton:hover{background:rgba(74,130,247,0.5);}"
                                                        "QToolButton:disabled{background:rgba(74,130,247,0.45);}")
                                             .arg(common)));
    buttonLayout->addStretch();
}

void CountDownDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, QPixmap(QStringLiteral(":/countdown/bg_big.png")));
}

void CountDownDialog::showError()
{
    StyledMessageBox::showMessage(QString(), tr("Error while set count down seconds."), StyledMessageBox::Button1, tr("OK"));
}

void CountDownDialog::stepDigit(QLabel *label, int min, int max, bool up)
{
    bool ok = false;
    const int v = label->text().toInt(&ok, 10);
    if (!ok || v < min || v > max) {
        showError();
        return;
    }
    int next;
    if (up)
        next = v < max ? v + 1 : min;
    else
        next = v > min ? v - 1 : max;
    label->setText(QString::number(next));
}

void CountDownDialog::showSeconds(int seconds)
{
    const QStringList texts = CountDownWidget::digitTexts(seconds);
    for (int i = 0; i < 4; ++i)
        m_digits[i]->setText(texts.at(i));
}

void CountDownDialog::on_dmUpBtn_clicked() { stepDigit(m_digits[0], 0, 9, true); }
void CountDownDialog::on_dmDownBtn_clicked() { stepDigit(m_digits[0], 0, 9, false); }
void CountDownDialog::on_mUpBtn_clicked() { stepDigit(m_digits[1], 0, 9, true); }
void CountDownDialog::on_mDownBtn_clicked() { stepDigit(m_digits[1], 0, 9, false); }
void CountDownDialog::on_dsUpBtn_clicked() { stepDigit(m_digits[2], 0, 5, true); }
void CountDownDialog::on_dsDownBtn_clicked() { stepDigit(m_digits[2], 0, 5, false); }
void CountDownDialog::on_sUpBtn_clicked() { stepDigit(m_digits[3], 0, 9, true); }
void CountDownDialog::on_sDownBtn_clicked() { stepDigit(m_digits[3], 0, 9, false); }

void CountDownDialog::quickSet(int k)
{
    if (quickSetSeconds().size() >= k)
        showSeconds(quickSetSeconds().at(k - 1));
}

void CountDownDialog::on_quickSetBtn1_clicked() { quickSet(1); }
void CountDownDialog::on_quickSetBtn2_clicked() { quickSet(2); }
void CountDownDialog::on_quickSetBtn3_clicked() { quickSet(3); }
void CountDownDialog::on_quickSetBtn4_clicked() { quickSet(4); }
void CountDownDialog::on_quickSetBtn5_clicked() { quickSet(5); }
void CountDownDialog::on_quickSetBtn6_clicked() { quickSet(6); }

void CountDownDialog::on_resetBtn_clicked()
{
    m_seconds = 0;
    showSeconds(0);
}

void CountDownDialog::rememberSeconds(int total)
{
    QList<int> &list = quickSetSeconds();
    list.removeOne(total);
    list.prepend(total);
    while (list.size() > 6)
        list.removeLast();
}

void CountDownDialog::on_okBtn_clicked()
{
    int parts[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        parts[i] = m_digits[i]->text().toInt(&ok, 10);
        if (!ok) {
            showError();
            return;
        }
    }
    m_seconds = 600 * parts[0] + 60 * parts[1] + 10 * parts[2] + parts[3];
    rememberSeconds(m_seconds);
    accept();
}

void CountDownDialog::on_closeBtn_clicked()
{
    reject();
}

void CountDownDialog::labelQuickSetButtons()
{
    const QList<int> &list = quickSetSeconds();
    for (int i = 0; i < 6 && i < list.size(); ++i) {
        const QStringList d = CountDownWidget::digitTexts(list.at(i));
        m_quick.at(i)->setText(d.at(0) + d.at(1) + QLatin1Char(':') + d.at(2) + d.at(3));
        m_quick.at(i)->setVisible(true);
    }
    m_usedLabel->setVisible(!list.isEmpty());
}
