#include "ChatRoomBoxWidget.h"

#include "ChatAreaManager.h"
#include "WinCompat.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QDateTime>
#include <QImage>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// The time line shows when the sender side changes from the previous live bubble.
bool g_firstBubble = true;
bool g_lastSide = false;

const QRegularExpression &facePattern()
{
    static const QRegularExpression re(QStringLiteral("\\[e\\]em_([0-9]+)\\[e\\]"));
    return re;
}

QFont pixelFont(int px)
{
    QFont f;
    f.setPixelSize(px);
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------

ChatTextBrowser::ChatTextBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

bool ChatTextBrowser::isFaceResource(const QUrl &name)
{
    const QString s = name.toString();
    if (s.contains(QLatin1String("..")))
        return false;
    return s.startsWith(QLatin1String(":/faces/"))
           || (name.scheme() == QLatin1String("qrc") && name.path().startsWith(QLatin1String("/faces/")));
}

QVariant ChatTextBrowser::loadResource(int type, const QUrl &name)
{
    // ":/faces/em_3.png" is not a valid URL: the document then loads the
    // name as written, which for these names is the compiled-in picture.
    if (!name.isValid() || name.isEmpty())
        return QVariant();
    if (type == QTextDocument::ImageResource && isFaceResource(name)) {
        const QString path = name.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + name.path() : name.toString();
        const QImage image(path);
        if (!image.isNull())
            return image;
    }
    // Any other name gets a blank picture: an empty answer would make the
    // document read the name from disk itself.
    static const QImage blank = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.fill(Qt::transparent);
        return i;
    }();
    return blank;
}

void ChatTextBrowser::mousePressEvent(QMouseEvent *e)
{
    m_pressButtons = int(e->buttons());
    QTextBrowser::mousePressEvent(e);
}

void ChatTextBrowser::mouseReleaseEvent(QMouseEvent *e)
{
    if ((m_pressButtons & Qt::LeftButton) && !textCursor().hasSelection())
        emit textClicked();
    m_pressButtons = int(e->buttons());
    QTextBrowser::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------------------

ChatBoxMenu::ChatBoxMenu(QWidget *parent) : QMenu(parent)
{
    resize(96, 40);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ChatBoxMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (h < 8)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w - 1, h - 8), 4, 4);
    QPainterPath pointer;
    pointer.moveTo(w / 2 - 8, h - 9);
    pointer.lineTo(w / 2 + 8, h - 9);
    pointer.lineTo(w / 2, h - 1);
    pointer.closeSubpath();
    path = path.united(pointer);
    p.setPen(QPen(QBrush(QColor(QStringLiteral("#19FFFFFF"))), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(QColor(QStringLiteral("#2E3449")));
    p.drawPath(path);
}

bool ChatBoxMenu::event(QEvent *e)
{
    // The native menu window class carries a drop shadow that would frame the
    // transparent corners; it is cleared once for the whole class.
    static bool shadowCleared = false;
    if (e->type() == QEvent::WinIdChange && !shadowCleared) {
        shadowCleared = true;
        zor::win::clearClassDropShadow(zor::win::WindowHandle(winId()));
    }
    return QMenu::event(e);
}

// ---------------------------------------------------------------------------

ChatRoomBoxWidget::ChatRoomBoxWidget(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ChatRoomBoxWidget"));
    resize(310, 152);
    setMinimumWidth(310);
    setMaximumWidth(310);
    setMaximumHeight(16777215);
    setStyleSheet(QStringLiteral("font-family: Microsoft YaHei;"));
    setWindowTitle(tr("Form"));

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(18, 3, 18, 3);
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    outer->addWidget(widget);
    auto *column = new QVBoxLayout(widget);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_time = new QLabel(tr("TextLabel"), widget);
    m_time->setObjectName(QStringLiteral("time"));
    m_time->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_time->setMinimumHeight(15);
    m_time->setMaximumHeight(15);
    m_time->setStyleSheet(QStringLiteral("color: #8CFFFFFF;\nfont-size:12px;"));
    m_time->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    column->addWidget(m_time);
    column->addItem(new QSpacerItem(20, 3, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_infoWidget = new QWidget(widget);
    m_infoWidget->setObjectName(QStringLiteral("infoWidget"));
    m_infoWidget->setMinimumHeight(16);
    m_infoWidget->setMaximumHeight(16);
    auto *info = new QHBoxLayout(m_infoWidget);
    info->setObjectName(QStringLiteral("horizontalLayout"));
    info->setSpacing(0);
    info->setContentsMargins(0, 0, 0, 0);
    m_name = new QLabel(tr("TextLabel"), m_infoWidget);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setCursor(Qt::PointingHandCursor);
    m_name->setStyleSheet(QStringLiteral("color: #8CFFFFFF;\nfont-size:12px;"));
    // Names come from other members: never rich text.
    m_name->setTextFormat(Qt::PlainText);
    info->addWidget(m_name);
    column->addWidget(m_infoWidget);
    column->addItem(new QSpacerItem(13, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *widget2 = new QWidget(widget);
    widget2->setObjectName(QStringLiteral("widget_2"));
    auto *row = new QHBoxLayout(widget2);
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_meSpace = new QWidget(widget2);
    m_meSpace->setObjectName(QStringLiteral("memsgSpaceWidget"));
    m_meSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_msgWidget = new QWidget(widget2);
    m_msgWidget->setObjectName(QStringLiteral("msgWidget"));
    m_msgWidget->setAttribute(Qt::WA_StyledBackground);
    m_msgWidget->setStyleSheet(
        QStringLiteral("color:#FFFFFF;\nbackground-color:#000000;\nborder-radius: 5px;\nfont-size:12px;"));
    m_otherSpace = new QWidget(widget2);
    m_otherSpace->setObjectName(QStringLiteral("othermsgSpaceWidget"));
    m_otherSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(m_meSpace);
    row->addWidget(m_msgWidget);
    row->addWidget(m_otherSpace);
    column->addWidget(widget2);

    auto *box = new QVBoxLayout(m_msgWidget);
    box->setObjectName(QStringLiteral("verticalLayout_2"));
    box->setSpacing(0);
    box->setContentsMargins(8, 8, 8, 8);
    m_browser = new ChatTextBrowser(m_msgWidget);
    m_browser->setObjectName(QStringLiteral("label"));
    m_browser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_browser->viewport()->setProperty("cursor", QVariant(QCursor(Qt::PointingHandCursor)));
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
    m_browser->setStyleSheet(QStringLiteral("margin:0 0 0 0;"));
    m_browser->setInputMethodHints(Qt::ImhNone);
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_browser->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(m_browser);

    m_browser->verticalScrollBar()->setEnabled(false);
    m_browser->setAlignment(Qt::AlignVCenter);
    connect(m_browser, &ChatTextBrowser::textClicked, this, &ChatRoomBoxWidget::openMenu);
}

void ChatRoomBoxWidget::resetTimeLine()
{
    g_firstBubble = true;
    g_lastSide = false;
}

QString ChatRoomBoxWidget::replaceFaces(const QString &text)
{
    QString result;
    int last = 0;
    auto it = facePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        result += text.midRef(last, m.capturedStart() - last);
        if (ok && n >= 1 && n <= 19)
            result += QStringLiteral("<img src=\":/faces/em_%1.png\"></img>").arg(n);
        else
            result += m.captured(0);  // no such picture: the code stays as typed
        last = m.capturedEnd();
    }
    result += text.midRef(last);
    return result;
}

void ChatRoomBoxWidget::fillCommon(const QString &name, const QString &msg, bool own, qint64 time)
{
    qDebug().noquote() << "ChatRoomBoxWidget::setMsg" << name << msg << own;
    const int w = 284 - 30 * int(own);
    m_browser->document()->setTextWidth(w);
    m_browser->setLineWidth(w);
    m_meSpace->setVisible(own);
    m_otherSpace->setVisible(!own);
    m_infoWidget->setVisible(true);

    // Escaped first, so that only the face pictures are markup; spaces and
    // line breaks stay as typed.
    QString html = replaceFaces(msg.toHtmlEscaped());
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    m_browser->setHtml(QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>").arg(html));
    setLineHeight(2);

    const QDateTime when = time != 0 ? QDateTime::fromMSecsSinceEpoch(time) : QDateTime::currentDateTime();
    m_time->setText(when.toString(QStringLiteral("hh:mm")));
}

void ChatRoomBoxWidget::fillNameAndBox(const QString &name, const QString &msg, bool own)
{
    m_name->setText(elideText(m_name->font(), name, 107));
    if (own) {
        m_msgWidget->setStyleSheet(QStringLiteral(
            "color:#FFFFFF;                                  background-color:#D53D33;                                  border-radius: 5px;"));
        m_name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        m_msgWidget->setStyleSheet(QStringLiteral(
            "color:#FFFFFF;                                  background-color:#404040;                                  border-radius: 5px;"));
        m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    const QFont f = pixelFont(12);
    m_msgWidget->setFont(f);
    m_msgWidget->setFixedWidth(qMin(QFontMetrics(f).horizontalAdvance(msg) + 25, 274));
}

void ChatRoomBoxWidget::setMsg(const QString &name, const QString &msg, bool own, const qint64 &time)
{
    fillCommon(name, msg, own, time);
    bool timeShown = false;
    if (g_firstBubble) {
        g_firstBubble = false;
    } else if (own != g_lastSide) {
        timeShown = true;
    }
    m_time->setVisible(timeShown);
    fillNameAndBox(name, msg, own);
    m_own = own;
    g_lastSide = own;
    setFixedSize(fittedSize(timeShown));
}

void ChatRoomBoxWidget::setHistoryItemMsg(const QString &name, const QString &msg, bool own, const qint64 &time)
{
    fillCommon(name, msg, own, time);
    m_time->setVisible(false);
    if (g_firstBubble) {
        g_lastSide = own;
        g_firstBubble = false;
    }
    fillNameAndBox(name, msg, own);
    m_own = own;
    setFixedSize(fittedSize(false));
}

void ChatRoomBoxWidget::setTimeVisible(bool visible)
{
    m_time->setVisible(visible);
    setFixedSize(fittedSize(visible));
}

QSize ChatRoomBoxWidget::fittedSize(bool withTime) const
{
    QTextDocument *doc = m_browser->document();
    doc->size();  // lays the document out at its text width
    const QTextBlock last = doc->lastBlock();
    const int lines = last.layout() ? qMax(1, last.layout()->lineCount()) : 1;
    int h = lines * 19 + 10 + m_infoWidget->height() + 32;
    if (withTime)
        h += m_time->height();
    return QSize(width(), h);
}

void ChatRoomBoxWidget::setLineHeight(int h)
{
    QTextCursor c(m_browser->document());
    for (QTextBlock b = m_browser->document()->begin(); b.isValid(); b = b.next()) {
        c.setPosition(b.position());
        QTextBlockFormat f = b.blockFormat();
        f.setLineHeight(h, QTextBlockFormat::LineDistanceHeight);
        c.setBlockFormat(f);
    }
}

void ChatRoomBoxWidget::onPraice() {}

void ChatRoomBoxWidget::onBan()
{
    emit ban(property("nick").toString(), m_name->text());
}

void ChatRoomBoxWidget::onReleaseBan()
{
    emit release(property("nick").toString(), m_name->text());
}

void ChatRoomBoxWidget::mousePressEvent(QMouseEvent *e)
{
    m_pressButtons = int(e->buttons());
    QWidget::mousePressEvent(e);
}

void ChatRoomBoxWidget::mouseReleaseEvent(QMouseEvent *e)
{
    const int pressed = m_pressButtons;
    m_pressButtons = int(e->buttons());
    if (pressed & Qt::LeftButton)
        openMenu();
    QWidget::mouseReleaseEvent(e);
}

void ChatRoomBoxWidget::openMenu()
{
    const QString nick = property("nick").toString();
    const QPoint p = QCursor::pos();
    const QRect nameRect(m_name->mapToGlobal(QPoint(0, 0)), m_name->size());
    const QRect textRect(m_browser->mapToGlobal(QPoint(0, 0)), m_browser->size());
    if (!nameRect.contains(p) && !textRect.contains(p))
        return;
    if (m_own)
        return;
    // Only other students' messages open the menu.
    if (!nick.startsWith(QLatin1String("s_")) && !nick.startsWith(QLatin1String("ws_")))
        return;
    ChatBoxMenu *menu = ChatAreaManager::instance()->hasNick(nick) ? &m_menu2 : &m_menu;
    menu->exec(QPoint(p.x() - menu->width() / 2, p.y() - menu->height()));
}

QString elideText(const QFont &font, const QString &text, int maxWidth)
{
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(text) >= maxWidth)
        return fm.elidedText(text, Qt::ElideRight, maxWidth);
    return text;
}
