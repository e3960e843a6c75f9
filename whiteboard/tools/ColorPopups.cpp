#include "ColorPopups.h"

#include "GraphicsToolManager.h"
#include "PixmapButton.h"
#include "Utils.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ColorChooser {
namespace {
Chooser &chooser()
{
    static Chooser c;
    return c;
}
}  // namespace

void setChooser(Chooser c) { chooser() = std::move(c); }

QColor getColor(const QColor &initial, QWidget *parent, const QString &title)
{
    if (chooser())
        return chooser()(initial, parent, title);
    return QColorDialog::getColor(initial, parent, title, QColorDialog::DontUseNativeDialog);
}
}  // namespace ColorChooser

void refreshColorButtons(const QList<QColor> &colors, const QList<PixmapButton *> &buttons)
{
    for (int i = 0; i < buttons.size(); ++i) {
        const QColor c = i < colors.size() ? colors.at(i) : QColor();
        PixmapButton::setColorPixmap(buttons.at(i), c, 16, 16);
        buttons.at(i)->setProperty("color", c.name());
    }
}

namespace {

QWidget *mainWindowOf(QWidget *w)
{
    return w ? w->window() : nullptr;
}

// The clicked button of a group (the sender), now the only selected one;
// null when the sender is not one of the group's picture buttons.
PixmapButton *selectSender(QObject *sender, const QList<PixmapButton *> &group)
{
    auto *b = qobject_cast<PixmapButton *>(sender);
    if (!b || !group.contains(b))
        return nullptr;
    for (PixmapButton *o : group)
        o->setSelected(false);
    b->setSelected(true);
    return b;
}

}  // namespace

// --- fill colour ----------------------------------------------------------------

BrushColorWidget::BrushColorWidget(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("BrushColorWidget"));
    resize(201, 137);
    setWindowTitle(tr("Form"));
    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 9);
    const QString labelStyle = QStringLiteral(
        "font-size:12px;\nfont-family:Microsoft YaHei;\nfont-weight:400;\ncolor:rgba(255,255,255,1);\nline-height:12px;");
    auto addTitle = [&](const QString &name, const QString &text) {
        auto *h = new QHBoxLayout;
        h->setContentsMargins(16, 16, 0, 0);
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        label->setFixedHeight(12);
        label->setStyleSheet(labelStyle);
        h->addWidget(label);
        h->addStretch(1);
        v->addLayout(h);
    };
    addTitle(QStringLiteral("label"), tr("颜色"));
    auto *colorBox = new QWidget(this);
    colorBox->setObjectName(QStringLiteral("color"));
    colorBox->setFixedHeight(24);
    m_colorLayout = new QHBoxLayout(colorBox);
    m_colorLayout->setObjectName(QStringLiteral("color_layout"));
    m_colorLayout->setSpacing(0);
    m_colorLayout->setContentsMargins(0, 0, 0, 0);
    v->addWidget(colorBox);
    v->addSpacing(8);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: rgb(117, 117, 117);"));
    v->addWidget(line);
    v->addSpacing(16);
    addTitle(QStringLiteral("label_3"), tr("透明度"));
    auto *trans = new QWidget(this);
    trans->setObjectName(QStringLiteral("trans"));
    trans->setFixedHeight(24);
    m_transLayout = new QHBoxLayout(trans);
    m_transLayout->setObjectName(QStringLiteral("transparency_layout"));
    m_transLayout->setSpacing(0);
    m_transLayout->setContentsMargins(0, 0, 0, 0);
    v->addWidget(trans);

    for (int i = 0; i < 6; ++i) {
        auto *b = new PixmapButton(this);
        m_colorLayout->insertWidget(i, b);
        connect(b, &QPushButton::clicked, this, &BrushColorWidget::clickedCorlor);
        m_colorButtons.append(b);
    }
    initItems();
}

void BrushColorWidget::initItems()
{
    m_colors = {QColor(QRgb(0x000000)), QColor(QRgb(0xFA5454)), QColor(QRgb(0x4A82F7)), QColor(QRgb(0x72BA54)), QColor(QRgb(0xF7AC4A)),
                QColor(QRgb(0xFFFFFF))};
    refreshColorButtons(m_colors, m_colorButtons);
    m_colorButtons.first()->setSelected(true);
    m_color = m_colors.first();
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    m_colorLayout->addWidget(line);
    m_more = new PixmapButton(this);
    m_more->setAutoPixmap(QPixmap(QStringLiteral(":/res/color.png")));
    connect(m_more, &QPushButton::clicked, this, &BrushColorWidget::clickedMoreCorlor);
    m_colorLayout->addWidget(m_more);
    for (int i = 0; i < m_transItems.size(); ++i) {
        auto *b = new PixmapButton(this);
        drawTransButton(b, m_transItems.at(i).first);
        b->setProperty("value", m_transItems.at(i).second);
        connect(b, &QPushButton::clicked, this, &BrushColorWidget::clickedTrans);
        m_transButtons.append(b);
        m_transLayout->insertWidget(i, b);
        if (m_transItems.at(i).second == 0) {
            b->setSelected(true);
            m_fillType = 0;
        }
    }
}

void BrushColorWidget::drawTransButton(PixmapButton *button, int percent)
{
    const int a = percent * 255 / 100;
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    const QString text = QStringLiteral("%1%").arg(percent);
    QPixmap normal(54, 24);
    normal.fill(Qt::transparent);
    {
        QPainter p(&normal);
        p.fillRect(QRect(4, 8, 20, 8), QColor(255, 255, 255, a));
        QPen dash(QColor(150, 150, 150), 1);
        dash.setDashPattern({2, 1, 2, 1});
        p.setPen(dash);
        p.drawRect(QRect(4, 8, 20, 8));
        p.setPen(Qt::white);
        p.setFont(font);
        p.drawText(26, 15, text);
    }
    button->setNormalPixmap(normal);
    button->setPressedPixmap(normal);
    button->setHoverPixmap(Utils::alphaPixmap(normal, 191));
    QPixmap selected(54, 24);
    selected.fill(Qt::transparent);
    {
        QPainter p(&selected);
        p.fillRect(selected.rect(), QColor(0, 0, 0, 75));
        p.fillRect(QRect(4, 8, 20, 8), QColor(255, 255, 255, a));
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(QRect(4, 8, 20, 8));
        p.setFont(font);
        p.drawText(26, 15, text);
    }
    button->setSelectedPixmap(selected);
}

void BrushColorWidget::clickedCorlor()
{
    PixmapButton *b = selectSender(sender(), m_colorButtons);
    if (!b)
        return;
    m_color = QColor(b->property("color").toString());
    GraphicsToolManager::instance()->setBackColor(m_color, true);
}

void BrushColorWidget::clickedTrans()
{
    PixmapButton *b = selectSender(sender(), m_transButtons);
    if (!b)
        return;
    m_fillType = b->property("value").toInt();
    GraphicsToolManager::instance()->setFillType(m_fillType, true);
}

void BrushColorWidget::clickedMoreCorlor()
{
    const QColor c = ColorChooser::getColor(Qt::white, this, tr("Please select one color"));
    if (!c.isValid())
        return;
    const QString text = QString::asprintf("#%02x%02x%02x", c.red(), c.green(), c.blue());
    if (m_colorButtons.isEmpty())
        return;
    if (m_replaceIndex >= 0 && m_replaceIndex < m_colors.size())
        m_colors.removeAt(m_replaceIndex);
    m_colors.append(QColor(text));
    refreshColorButtons(m_colors, m_colorButtons);
    if (m_replaceIndex > 0)
        --m_replaceIndex;
    emit m_colorButtons.last()->clicked(false);
    GraphicsToolManager::instance()->logToolClick(QStringLiteral("43"), text.right(6), QString());
}

void BrushColorWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(QRgb(0x2E3449)));
}

// --- stroke colour --------------------------------------------------------------

GraphicsToolSetting::GraphicsToolSetting(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("GraphicsToolSetting"));
    resize(116, 50);
    setWindowTitle(tr("Form"));
    auto *h = new QHBoxLayout(this);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setFixedWidth(1);
    auto *lineEdit = new QHBoxLayout(widget);
    lineEdit->setObjectName(QStringLiteral("lineEditLayout"));
    lineEdit->setSpacing(16);
    lineEdit->setContentsMargins(16, 0, 16, 0);
    h->addWidget(widget);
    auto *widget2 = new QWidget(this);
    widget2->setObjectName(QStringLiteral("widget_2"));
    widget2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    widget2->setFixedWidth(90);
    auto *colorLayout = new QHBoxLayout(widget2);
    colorLayout->setObjectName(QStringLiteral("colorLayout"));
    colorLayout->setContentsMargins(0, 0, 0, 0);
    m_more = new PixmapButton(widget2);
    m_more->setObjectName(QStringLiteral("moreColor"));
    m_more->setMinimumSize(16, 16);
    m_more->setMaximumSize(24, 24);
    h->addWidget(widget2);
    auto *widget3 = new QWidget(this);
    widget3->setObjectName(QStringLiteral("widget_3"));
    widget3->setFixedWidth(1);
    auto *h4 = new QHBoxLayout(widget3);
    h4->setObjectName(QStringLiteral("horizontalLayout_4"));
    h4->setSpacing(0);
    h4->setContentsMargins(16, 0, 16, 0);
    m_brushButton = new PixmapButton(widget3);
    m_brushButton->setObjectName(QStringLiteral("btn_brush"));
    m_brushButton->setFixedSize(24, 24);
    h4->addWidget(m_brushButton);
    h->addWidget(widget3);
    connect(m_more, &QPushButton::clicked, this, &GraphicsToolSetting::on_moreColor_clicked);
    connect(m_brushButton, &QPushButton::clicked, this, &GraphicsToolSetting::on_btn_brush_clicked);

    m_brushWidget = new BrushColorWidget(mainWindowOf(parent));
    m_brushWidget->hide();
    colorLayout->setSpacing(1);
    auto *grid = m_grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        auto *b = new PixmapButton(widget2);
        connect(b, &QPushButton::clicked, this, &GraphicsToolSetting::onColorClicked);
        grid->addWidget(b, i / 3, i % 3);
        m_colorButtons.append(b);
    }
    grid->addWidget(m_more, 1, 2);
    colorLayout->addLayout(grid);
    m_colors = {QColor(QRgb(0x4A82F7)), QColor(QRgb(0x000000)), QColor(QRgb(0xFA5454)), QColor(QRgb(0x72BA54)), QColor(QRgb(0xFFFFFF))};
    refreshColorButtons(m_colors, m_colorButtons);
    setStyleSheet(QStringLiteral("background-color:#343434; color: white;"));
    m_colorButtons.first()->setSelected(true);
    m_color = m_colors.first();
    widget->hide();
    QPixmap more(24, 24);
    more.fill(Qt::transparent);
    {
        QPainter p(&more);
        p.drawPixmap(QRect(4, 4, 16, 16), QPixmap(QStringLiteral(":/res/color.png")));
    }
    m_more->setAutoPixmap(more);
    m_more->setToolTip(tr("more color"));
    resize(90, 60);
}

void GraphicsToolSetting::setSingleRow()
{
    QList<QWidget *> row(m_colorButtons.begin(), m_colorButtons.end());
    row.append(m_more);
    for (int i = 0; i < row.size(); ++i) {
        m_grid->removeWidget(row.at(i));
        m_grid->addWidget(row.at(i), 0, i);
    }
    // Room for the row: the swatches' fixed width each, one pixel apart.
    int width = 0;
    for (QWidget *w : row)
        width += w->width();
    m_more->parentWidget()->setFixedWidth(width + (row.size() - 1) * qMax(0, m_grid->horizontalSpacing()));
}

QColor GraphicsToolSetting::brushColor() const
{
    return m_brushWidget ? m_brushWidget->currentColor() : QColor();
}

void GraphicsToolSetting::setButtonsEnabled(bool on)
{
    for (PixmapButton *b : qAsConst(m_colorButtons))
        b->setButtonEnabled(on);
    m_more->setButtonEnabled(on);
}

void GraphicsToolSetting::onColorClicked()
{
    PixmapButton *b = selectSender(sender(), m_colorButtons);
    if (!b)
        return;
    GraphicsToolManager::instance()->setBorderColor(QColor(b->property("color").toString()), true);
    emit signalColorClicked();
}

void GraphicsToolSetting::on_btn_brush_clicked()
{
    if (!m_brushWidget)
        return;
    QWidget *p = m_brushWidget->parentWidget();
    const QPoint origin = p ? p->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    m_brushWidget->setGeometry(origin.x() + 800, origin.y() + 78, m_brushWidget->width(), m_brushWidget->height());
    m_brushWidget->raise();
    m_brushWidget->show();
}

void GraphicsToolSetting::on_moreColor_clicked()
{
    const QColor c = ColorChooser::getColor(Qt::white, this, tr("Please select one color"));
    if (!c.isValid()) {
        GraphicsToolManager::instance()->logToolClick(QStringLiteral("42"), QString(), QString());
        return;
    }
    const QString text = QString::asprintf("#%02X%02X%02X", c.red(), c.green(), c.blue());
    if (m_colorButtons.isEmpty())
        return;
    if (m_replaceIndex < m_colors.size())
        m_colors.removeAt(m_replaceIndex);
    m_colors.insert(0, QColor(text));
    refreshColorButtons(m_colors, m_colorButtons);
    emit m_colorButtons.first()->clicked(false);
    GraphicsToolManager::instance()->logToolClick(QStringLiteral("42"), text.right(6), QString());
}
