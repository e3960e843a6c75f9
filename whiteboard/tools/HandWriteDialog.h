#pragma once
// The tablet settings dialog: write with the tablet (pressure optional) or
// tablet and mouse. Each change is written at once to setting.ini [Tablet]
// "UseTabletPress" and "UseTabletPen".

#include <QDialog>

class PixmapButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class HandWriteDialog : public QDialog {
    Q_OBJECT
public:
    explicit HandWriteDialog(QWidget *parent = nullptr);
    void resetToDefault();

    QRadioButton *writeHandButton() const { return m_writeHand; }
    QRadioButton *writeAndMouseButton() const { return m_writeAndMouse; }
    QCheckBox *pressureBox() const { return m_pressure; }
    QPushButton *confirmButton() const { return m_confirm; }
    PixmapButton *closeButton() const { return m_close; }

private slots:
    void on_checkBoxStartPressure_stateChanged(int arg1);
    void on_pushButtonClose_clicked();
    void on_pushButtonConfirm_clicked();
    void on_radioButtonWriteHand_toggled(bool checked);
    void on_radioButtonWriteAndMouse_toggled(bool checked);

private:
    QRadioButton *m_writeHand = nullptr;
    QRadioButton *m_writeAndMouse = nullptr;
    QCheckBox *m_pressure = nullptr;
    QPushButton *m_confirm = nullptr;
    PixmapButton *m_close = nullptr;
    QLabel *m_title = nullptr;
};
