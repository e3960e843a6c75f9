#include "MessageBoxW.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const char kCancelStyle[] =
    "QPushButton{font-size:14px;font-family:\"Microsoft YaHei\";border-radius:14px;border:none;"
    "background:#F9F9FC;color:#858C96;}"
    "QPushButton:hover{background:rgba(255,94,80,26);color:#FF5E50;}"
    "QPushButton:pressed{background:rgba(255,94,80,52);color:#FF5E50;}";
const char kOkStyle[] =
    "QPushButton{font-size:14px;font-family:\"Microsoft YaHei\";border-radius:14px;border:none;"
    "background:#FF5E50;color:#FFFFFF;}"
    "QPushButton:hover{background:#FF6E61;}"
    "QPushButton:pressed{background:#E55447;}"
    "QPushButton:disabled{background:#F9F9FC;color:#ADB4BE;}";

QPushButton *makeButton(QWidget *parent, const char *name, int maxWidth, const char *style)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedHeight(28);
    b->setMaximumWidth(maxWidth);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QLatin1String(style));
    return b;
}

}  // namespace

struct MessageBoxW::Form {
    QWidget *root = nullptr;
    QLabel *msgLabel = nullptr;
    QWidget *btnWidget = nullptr;
    QPushButton *cancelBtn = nullptr;
    QPushButton *ok1Btn = nullptr;
    QPushButton *okBtn = nullptr;

    void setupUi(QWidget *area)
    {
        auto *outer = new QVBoxLayout(area);
        outer->setContentsMargins(0, 0, 0, 0);
        root = new QWidget(area);
        root->setObjectName(QStringLiteral("MessageBox"));
        root->resize(342, 119);
        outer->addWidget(root);

        auto *v = new QVBoxLayout(root);
        v->setSpacing(0);
        v->setContentsMargins(0, 0, 0, 0);
        v->addItem(new QSpacerItem(20, 28, QSizePolicy::Minimum, QSizePolicy::Fixed));
        msgLabel = new QLabel(root);
        msgLabel->setObjectName(QStringLiteral("msg_label"));
        msgLabel->setFixedHeight(19);
        QFont f(QStringLiteral("Microsoft YaHei"));
        f.setPixelSize(16);
        msgLabel->setFont(f);
        msgLabel->setStyleSheet(QStringLiteral("color:#212831;"));
        msgLabel->setAlignment(Qt::AlignCenter);
        v->addWidget(msgLabel);
        v->addItem(new QSpacerItem(20, 28, QSizePolicy::Minimum, QSizePolicy::Expanding));

        btnWidget = new QWidget(root);
        btnWidget->setObjectName(QStringLiteral("btnWidget"));
        btnWidget->setFixedHeight(28);
        auto *h = new QHBoxLayout(btnWidget);
        h->setObjectName(QStringLiteral("horizontalLayout"));
        h->setContentsMargins(h->contentsMargins().left(), 0, h->contentsMargins().right(), 0);
        cancelBtn = makeButton(btnWidget, "cancelBtn", 126, kCancelStyle);
        ok1Btn = makeButton(btnWidget, "ok1Btn", 160, kOkStyle);
        okBtn = makeButton(btnWidget, "okBtn", 126, kOkStyle);
        h->addWidget(cancelBtn);
        h->addWidget(ok1Btn);
        h->addWidget(okBtn);
        v->addWidget(btnWidget);
        v->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    }
};

MessageBoxW::MessageBoxW(QWidget *parent)
    : CustomDialogBase(parent)
    , m_box(new Form)
{
    m_box->setupUi(centralWidget());
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowIcon(QIcon(QStringLiteral("res/student.png")));
    connect(m_box->okBtn, &QPushButton::clicked, this, &MessageBoxW::onOkClicked);
    connect(m_box->ok1Btn, &QPushButton::clicked, this, &MessageBoxW::onOkClicked);
    connect(m_box->cancelBtn, &QPushButton::clicked, this, &MessageBoxW::onCancelClicked);
}

MessageBoxW::~MessageBoxW() = default;

QLabel *MessageBoxW::messageLabel() const { return m_box->msgLabel; }
QWidget *MessageBoxW::buttonRow() const { return m_box->btnWidget; }
QPushButton *MessageBoxW::okButton() const { return m_box->okBtn; }
QPushButton *MessageBoxW::ok1Button() const { return m_box->ok1Btn; }
QPushButton *MessageBoxW::cancelButton() const { return m_box->cancelBtn; }

void MessageBoxW::onOkClicked() { accept(); }
void MessageBoxW::onCancelClicked() { reject(); }

void MessageBoxW::prepare(const QString &title, const QString &text, int buttonMode,
                          const QString &okText, const QString &cancelText)
{
    setAttribute(Qt::WA_AlwaysStackOnTop);
    if (!title.isEmpty()) {
        setTitle(title, QStringLiteral("color: #000000;"));
        setFixedSize(412, 187);
    } else {
        setTitle(QString(), QStringLiteral("color: #000000;"));
        setTitleBarVisible(false);
        setFixedSize(312, 128);
    }
    if (buttonMode == 0) {
        m_box->btnWidget->hide();
    } else if (buttonMode == 1) {
        m_box->okBtn->hide();
        m_box->cancelBtn->hide();
        m_box->ok1Btn->show();
        m_box->ok1Btn->setText(okText);
    } else {
        m_box->okBtn->show();
        m_box->okBtn->setText(okText);
        m_box->cancelBtn->show();
        m_box->cancelBtn->setText(cancelText);
        m_box->ok1Btn->hide();
    }
    m_box->msgLabel->setText(text);
}

int MessageBoxW::showMessage(QWidget *parent, const QString &title, const QString &text, int buttonMode,
                             const QString &okText, const QString &cancelText)
{
    QPointer<MessageBoxW> box = new MessageBoxW(parent);
    if (parent)
        connect(parent, &QObject::destroyed, box.data(), &QDialog::reject);
    box->prepare(title, text, buttonMode, okText, cancelText);
    const int result = box->exec();
    // The parent may have taken the box with it while it was open.
    if (box)
        box->deleteLater();
    return result;
}
