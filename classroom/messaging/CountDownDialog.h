#pragma once
// The countdown setter: four digits with up and down arrows, six quick-set
// buttons with the durations used last, "Reset" and "Start".

#include <QDialog>
#include <QList>

class QLabel;
class QRadioButton;

class CountDownDialog : public QDialog {
    Q_OBJECT
public:
    explicit CountDownDialog(QWidget *parent = nullptr);
    ~CountDownDialog() override;

    int getCountDownSeconds() const { return m_seconds; }

    QLabel *digitLabel(int i) const { return m_digits[i]; }
    QList<QRadioButton *> quickSetButtons() const { return m_quick; }

    // The process-wide durations used last, most recent first.
    static QList<int> &quickSetSeconds();

public slots:
    void on_dmUpBtn_clicked();
    void on_dmDownBtn_clicked();
    void on_mUpBtn_clicked();
    void on_mDownBtn_clicked();
    void on_dsUpBtn_clicked();
    void on_dsDownBtn_clicked();
    void on_sUpBtn_clicked();
    void on_sDownBtn_clicked();
    void on_quickSetBtn1_clicked();
    void on_quickSetBtn2_clicked();
    void on_quickSetBtn3_clicked();
    void on_quickSetBtn4_clicked();
    void on_quickSetBtn5_clicked();
    void on_quickSetBtn6_clicked();
    void on_resetBtn_clicked();
    void on_okBtn_clicked();
    void on_closeBtn_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildUi();
    void stepDigit(QLabel *label, int min, int max, bool up);
    void showSeconds(int seconds);
    void quickSet(int k);
    void labelQuickSetButtons();
    static void rememberSeconds(int total);
    void showError();

    QLabel *m_digits[4] = {};
    QLabel *m_usedLabel = nullptr;
    QList<QRadioButton *> m_quick;
    int m_seconds = 60;
};
