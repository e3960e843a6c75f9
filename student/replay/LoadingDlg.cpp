#include "LoadingDlg.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace replay {

LoadingDlg::LoadingDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    m_movieLabel = new QLabel(this);
    m_movieLabel->setAlignment(Qt::AlignCenter);
    m_movie = new QMovie(QStringLiteral("res/learncenter/loading.gif"), QByteArray(), m_movieLabel);
    m_movie->setScaledSize(QSize(150, 150));
    m_movieLabel->setMovie(m_movie);
    m_movie->start();
    m_text = new QLabel(QStringLiteral("加载中..."), this);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setStyleSheet(QStringLiteral("font-size:14px; font-family:Microsoft YaHei;color:#858C96;"));
    layout->addWidget(m_movieLabel);
    layout->addWidget(m_text);
}

void LoadingDlg::reject() {}

}  // namespace replay
