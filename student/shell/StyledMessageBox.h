#pragma once
// A larger box of the kit: an info text that may hold links and two buttons.

#include "CustomDialogBase.h"

class QLabel;
class PaintedButton;

class StyledMessageBox : public CustomDialogBase {
    Q_OBJECT
public:
    enum Id { Closed = 1, FirstButton = 2, SecondButton = 4 };

    explicit StyledMessageBox(QWidget *parent = nullptr);
    ~StyledMessageBox() override;

    void setTitleText(const QString &text);
    void setInfoText(const QString &text);
    void setButtonText(int id, const QString &text, bool visible);
    void setButtonSize(int id, int width, int height);
    int resultState() const { return m_resultState; }

    QLabel *infoLabel() const;
    PaintedButton *button(int id) const;   // null for ids other than 2 and 4

signals:
    void clickedInfo(QString info);

public slots:
    void on_btn_1_clicked();
    void on_btn_2_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Form;
    std::unique_ptr<Form> m_box;
    int m_resultState = Closed;
};
