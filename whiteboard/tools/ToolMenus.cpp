#include "ToolMenus.h"

#include "StyledToolItem.h"

#include <QGridLayout>
#include <QPainter>

#include <algorithm>

namespace {

void clearButtons(QGridLayout *grid, QList<StyledToolItem *> &buttons)
{
    for (StyledToolItem *b : qAsConst(buttons)) {
        b->hide();
        grid->removeWidget(b);
        b->deleteLater();
    }
    buttons.clear();
}

void paintMenu(QWidget *w)
{
    QPainter p(w);
    p.fillRect(w->rect(), QColor(0x3b444d));
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, w->width() - 1, w->height() - 1);
}

template <typename Menu>
void emitIndexOf(Menu *menu, QObject *sender, const QList<StyledToolItem *> &buttons)
{
    auto *item = qobject_cast<StyledToolItem *>(sender);
    const int index = item ? buttons.indexOf(item) : -1;
    if (index >= 0)
        emit menu->buttonClicked(index);
}

QList<QPixmap> pictures(std::initializer_list<const char *> names)
{
    QList<QPixmap> out;
    for (const char *n : names)
        out.append(QPixmap(QString::fromLatin1(n)));
    return out;
}

}  // namespace

EditorMore::EditorMore(QWidget *parent) : QMenu(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("EditorMore"));
    resize(323, 84);
    setMinimumSize(0, 30);
    setStyleSheet(QString());
    m_grid = new QGridLayout(this);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    setWindowTitle(tr("Form"));
}

void EditorMore::setItems(const QList<QPixmap> &pictures, const QStringList &tooltips, int count, bool horizontal)
{
    clearButtons(m_grid, m_buttons);
    if (count == 0)
        return;
    const int n = std::min(pictures.size(), tooltips.size());
    if (n == 0)
        return;
    count = std::min(count, n);
    int w = 0;
    int h = 20;
    for (int i = 0; i < n; ++i) {
        w = std::max(w, pictures.at(i).width());
        h = std::max(h, pictures.at(i).height());
        if (horizontal) {
            addButton(i, pictures.at(i), tooltips.at(i), i / count, i % count);
            resize((i + 3) * w, h * n * 2 / count);
        } else {
            addButton(i, pictures.at(i), tooltips.at(i), i % count, i / count);
            resize(2 * w, (i + 1) * h + 15);
        }
    }
}

void EditorMore::addButton(int index, const QPixmap &picture, const QString &tooltip, int row, int column)
{
    auto *b = new StyledToolItem(this);
    b->setObjectName(QStringLiteral("btn_%1_%2").arg(menuClassName()).arg(index));
    b->setPixmap(picture, false);
    b->setToolTip(tooltip);
    m_grid->addWidget(b, row, column, Qt::AlignCenter);
    m_buttons.append(b);
    connect(b, &QPushButton::clicked, this, &EditorMore::onButtonClicked);
}

StyledToolItem *EditorMore::buttonAt(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void EditorMore::onButtonClicked() { emitIndexOf(this, sender(), m_buttons); }

void EditorMore::paintEvent(QPaintEvent *)
{
    m_grid->setContentsMargins(5, 5, 5, 5);
    m_grid->setHorizontalSpacing(3);
    m_grid->setVerticalSpacing(3);
    paintMenu(this);
}

EraserToolWidget::EraserToolWidget(QWidget *parent) : EditorMore(parent) { initItems(); }
void EraserToolWidget::initItems()
{
    setItems(pictures({":/res/editorBigErase.png", ":/res/editorMiddleErase.png", ":/res/editorSmallErase.png"}),
             {tr("big"), tr("mid"), tr("small")}, 3, false);
}

MoreLineWidget::MoreLineWidget(QWidget *parent) : EditorMore(parent) { initItems(); }
void MoreLineWidget::initItems()
{
    setItems(pictures({":/res/line_solid.png", ":/res/line_dash.png", ":/res/line_customdash.png"}),
             {tr("solid"), tr("dash"), tr("customdash")}, 3, false);
}

MoreLineWidthWidget::MoreLineWidthWidget(QWidget *parent) : EditorMore(parent) { initItems(); }
void MoreLineWidthWidget::initItems()
{
    setItems(pictures({":/res/linewidth_big.png", ":/res/linewidth_mid.png", ":/res/linewidth_small.png"}),
             {QString::fromUtf8("粗"), tr("mid"), tr("small")}, 3, false);
}

MoreToolWidget::MoreToolWidget(QWidget *parent) : EditorMore(parent) { initItems(); }
void MoreToolWidget::initItems()
{
    setItems(pictures({":/res/picture_slices.png", ":/res/picturemore.png", ":/res/monitor.png", ":/res/cut.png"}),
             {tr("editimage"), tr("screen capture"), tr("high camera"), tr("cut")}, 4, true);
}

WidgetDashStyle::WidgetDashStyle(QWidget *parent) : EditorMore(parent) { initItems(); }
void WidgetDashStyle::initItems()
{
    setItems(pictures({":/res/line_dot.png", ":/res/line_dash.png", ":/res/line_arrow.png", ":/res/triangle.png",
                       ":/res/rectangle.png", ":/res/circle.png"}),
             {tr("dot"), QString::fromUtf8("虚线"), tr("arrow"), QString::fromUtf8("三角形"),
              QString::fromUtf8("矩形"), QString::fromUtf8("圆形")},
             3, true);
    const QPoint origin = parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    move(origin + QPoint(350, 78));
}

WidgetFontSizeStyle::WidgetFontSizeStyle(QWidget *parent) : EditorMore(parent) { initItems(); }
void WidgetFontSizeStyle::initItems()
{
    setItems(pictures({":/res/12.png", ":/res/16.png", ":/res/28.png"}),
             {EditorMore::tr("12"), EditorMore::tr("16"), EditorMore::tr("28")}, 3, true);
    resize(41, 40);
}

MoreGraphicsWidget::MoreGraphicsWidget(QWidget *parent) : QMenu(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MoreGraphicsWidget"));
    resize(263, 34);
    setStyleSheet(QString());
    m_grid = new QGridLayout(this);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    setWindowTitle(tr("Form"));
}

void MoreGraphicsWidget::setItems(const QList<QPixmap> &pictures, const QStringList &names, int columns)
{
    clearButtons(m_grid, m_buttons);
    // A menu filled again starts its rows afresh and keeps its size.
    m_rowWidths.clear();
    m_rowHeights.clear();
    if (columns == 0)
        return;
    const int n = std::min(pictures.size(), names.size());
    const int k = std::min(columns, n);
    for (int i = 0; i < n; ++i)
        addButton(pictures.at(i), names.at(i), i / k, i % k);
}

void MoreGraphicsWidget::addButton(const QPixmap &picture, const QString &tooltip, int row, int column)
{
    auto *b = new StyledToolItem(this);
    b->setPixmap(picture, true);
    b->setToolTip(tooltip);
    m_grid->addWidget(b, row, column);
    if (row == m_rowHeights.size())
        m_rowHeights.append(0);
    if (row == m_rowWidths.size())
        m_rowWidths.append(0);
    if (row < m_rowHeights.size())
        m_rowHeights[row] = std::max(m_rowHeights[row], picture.height());
    if (row < m_rowWidths.size())
        m_rowWidths[row] += picture.width() / 2;
    int width = 0, height = 0;
    for (int w : qAsConst(m_rowWidths))
        width = std::max(width, w);
    for (int h : qAsConst(m_rowHeights))
        height += h;
    resize(width, height);
    m_buttons.append(b);
    connect(b, &QPushButton::clicked, this, &MoreGraphicsWidget::onButtonClicked);
}

void MoreGraphicsWidget::onButtonClicked() { emitIndexOf(this, sender(), m_buttons); }

void MoreGraphicsWidget::paintEvent(QPaintEvent *) { paintMenu(this); }
