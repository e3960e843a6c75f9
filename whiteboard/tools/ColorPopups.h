#pragma once
// The colour pop-ups of the tool bar: GraphicsToolSetting picks the stroke
// colour (five swatches and a more-colour button), BrushColorWidget the fill
// colour and fill level. Choices go to the tool bar module.

#include <QColor>
#include <QList>
#include <QMenu>
#include <QPair>

#include <functional>

class PixmapButton;
class QGridLayout;
class QHBoxLayout;
class QWidget;

namespace ColorChooser {
// The colour dialog (QColorDialog, not native); tests replace it.
using Chooser = std::function<QColor(const QColor &initial, QWidget *parent, const QString &title)>;
void setChooser(Chooser chooser);
QColor getColor(const QColor &initial, QWidget *parent, const QString &title);
}  // namespace ColorChooser

// Draws each button's swatch from the palette and sets its "color" property.
void refreshColorButtons(const QList<QColor> &colors, const QList<PixmapButton *> &buttons);

class BrushColorWidget : public QMenu {
    Q_OBJECT
public:
    explicit BrushColorWidget(QWidget *parent = nullptr);
    QColor currentColor() const { return m_color; }
    int fillType() const { return m_fillType; }
    QList<QColor> colors() const { return m_colors; }
    QList<PixmapButton *> colorButtons() const { return m_colorButtons; }
    QList<PixmapButton *> transButtons() const { return m_transButtons; }
    PixmapButton *moreButton() const { return m_more; }

public slots:
    void clickedCorlor();
    void clickedMoreCorlor();
    void clickedTrans();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void initItems();
    void drawTransButton(PixmapButton *button, int percent);

    QList<PixmapButton *> m_colorButtons;
    QList<PixmapButton *> m_transButtons;
    QColor m_color = QColor(0, 0, 0);
    int m_fillType = 0;
    QList<QColor> m_colors;
    int m_replaceIndex = 5;
    QList<QPair<int, int>> m_transItems{{100, 2}, {50, 1}, {0, 0}};
    QHBoxLayout *m_colorLayout = nullptr;
    QHBoxLayout *m_transLayout = nullptr;
    PixmapButton *m_more = nullptr;
};

class GraphicsToolSetting : public QMenu {
    Q_OBJECT
public:
    explicit GraphicsToolSetting(QWidget *parent = nullptr);
    QColor currentColor() const { return m_color; }
    QColor brushColor() const;
    void enableButtons() { setButtonsEnabled(true); }
    void disableButtons() { setButtonsEnabled(false); }
    QList<QColor> colors() const { return m_colors; }
    QList<PixmapButton *> colorButtons() const { return m_colorButtons; }
    PixmapButton *moreButton() const { return m_more; }
    BrushColorWidget *brushWidget() const { return m_brushWidget; }
    // For the tool bar's 40-pixel strip: the swatches and the more-colour
    // button in one row (the pop-up keeps its two rows).
    void setSingleRow();

signals:
    void signalColorClicked();

public slots:
    void onColorClicked();
    void on_btn_brush_clicked();
    void on_moreColor_clicked();

private:
    void setButtonsEnabled(bool on);

    QList<PixmapButton *> m_colorButtons;
    BrushColorWidget *m_brushWidget = nullptr;
    QColor m_color = QColor(0x4A, 0x82, 0xF7);
    QList<QColor> m_colors;
    int m_replaceIndex = 5;
    PixmapButton *m_more = nullptr;
    PixmapButton *m_brushButton = nullptr;
    QGridLayout *m_grid = nullptr;
};
