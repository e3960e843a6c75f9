#include "WebLoadErrorWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WebLoadErrorWidget::WebLoadErrorWidget(QWidget *parent) : WebLoadBaseWidget(parent)
{
    setObjectName(QStringLiteral("WebLoadErrorWidget"));
    resize(360, 180);
    m_text = new QLabel(QStringLiteral("页面加载失败，请检查网络后重试"), this);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setStyleSheet(QStringLiteral("color:#ECECEC;font-size:14px;background:transparent;"));

    const QString buttonStyle = QStringLiteral(
        "QPushButton{color:white;font-size:14px;border-radius:14px;background-color:%1;}"
        "QPushButton:hover{background-color:%2;}");
    m_reload = new QPushButton(QStringLiteral("重新加载"), this);
    m_reload->setObjectName(QStringLiteral("reloadButton"));
    m_reload->setFixedSize(96, 32);
    m_reload->setStyleSheet(buttonStyle.arg(QStringLiteral("rgba(213,61,51,1)"), QStringLiteral("rgba(230,69,61,1)")));
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    m_exit->setObjectName(QStringLiteral("exitButton"));
    m_exit->setFixedSize(96, 32);
    m_exit->setStyleSheet(buttonStyle.arg(QStringLiteral("rgba(76,76,76,1)"), QStringLiteral("rgba(100,100,100,1)")));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_reload);
    buttons->addSpacing(24);
    buttons->addWidget(m_exit);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 24, 20, 24);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);

    connect(m_reload, &QPushButton::clicked, this, &WebLoadErrorWidget::onButtonClicked);
    connect(m_exit, &QPushButton::clicked, this, &WebLoadErrorWidget::onButtonClicked);
}

void WebLoadErrorWidget::onButtonClicked()
{
    QObject *from = sender();
    if (from == m_reload)
        emit sigReload();
    else if (from == m_exit)
        emit sigExit();
}
