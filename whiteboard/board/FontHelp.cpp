#include "FontHelp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace {
const char kSceneFamily[] = "Microsoft Yahei";
}

FontHelp::FontHelp(QObject *parent) : QObject(parent) { installFontSubstitution(); }

void FontHelp::installFontSubstitution()
{
    static const bool done = [] {
        const QStringList installed = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
        for (const char *candidate : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC", "Droid Sans Fallback"}) {
            if (installed.contains(QLatin1String(candidate))) {
                QFont::insertSubstitution(QLatin1String(kSceneFamily), QLatin1String(candidate));
                QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), QLatin1String(candidate));
                return true;
            }
        }
        if (!installed.isEmpty())
            QFont::insertSubstitution(QLatin1String(kSceneFamily), installed.first());
        return true;
    }();
    Q_UNUSED(done)
}

QFont FontHelp::fontFor(const QString &family, int pointSize)
{
    QFont font(family);
    font.setPointSize(std::max(1, pointSize));
    return font;
}

int FontHelp::getTextWidth(QString strFont, int iFontSize, QString strText)
{
    const QFontMetrics fm(fontFor(strFont, iFontSize));
    const int nl = strText.indexOf(QLatin1Char('\n'));
    return fm.horizontalAdvance(nl >= 0 ? strText.left(nl) : strText);
}

int FontHelp::getTextHeight(QString strFont, int iFontSize, QString strText)
{
    const QFontMetrics fm(fontFor(strFont, iFontSize));
    return fm.boundingRect(strText).height();
}

QList<int> FontHelp::getRectByText(QString strFont, int iFontSize, QString strText, int startX, int max_width)
{
    const int wH = getTextWidth(strFont, iFontSize, QStringLiteral("H"));
    const int lineH = getTextHeight(strFont, iFontSize, QStringLiteral("H"));
    return rectByText(strText, startX, max_width, wH, lineH,
                      [&](const QString &line) { return getTextWidth(strFont, iFontSize, line); });
}

QList<int> FontHelp::rectByText(const QString &text, int startX, int maxWidth, int wH, int lineH,
                                const std::function<int(const QString &)> &lineWidth)
{
    if (text.isEmpty())
        return {wH, lineH + 8};
    int avail = maxWidth - startX;
    if (avail <= 0)
        avail = std::max(1, wH);
    int width = 0;
    int rows = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const int m = lineWidth(line) + 8;
        if (m > width) {
            width = std::min(m, avail);
            if (m > avail)
                rows += m / avail;
        }
        rows += 1;
    }
    return {width, rows * lineH + 28};
}
