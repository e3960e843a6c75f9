#pragma once
// A button that wraps an inner push button styled by one of five presets.

#include <QPushButton>

class PaintedButton : public QPushButton {
    Q_OBJECT
public:
    enum Preset { White = 0, Red = 1, Green = 2, Blue = 3, Grey = 4 };

    explicit PaintedButton(QWidget *parent = nullptr);

    void setButtonStyle(int preset);          // 0..4; other values do nothing
    // Both go to the inner button, which is what the user sees.
    void setText(const QString &text);
    void setStyleSheet(const QString &styleSheet);

    QPushButton *innerButton() const { return m_inner; }
    static QString presetStyleSheet(int preset);  // empty for an unknown preset

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_inner;
};
