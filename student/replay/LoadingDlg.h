#pragma once
// The learning centre's loading picture: an animation and "加载中...". As
// the data provider's modal wait it cannot be dismissed by the user; only
// the end of the request closes it.

#include <QDialog>

class QLabel;
class QMovie;

namespace replay {

class LoadingDlg : public QDialog {
    Q_OBJECT
public:
    explicit LoadingDlg(QWidget *parent = nullptr);

public slots:
    void reject() override;  // Esc does nothing

private:
    QLabel *m_movieLabel;
    QLabel *m_text;
    QMovie *m_movie;
};

}  // namespace replay
