#pragma once
// Text metrics for the scene's text boxes.

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class FontHelp : public QObject {
    Q_OBJECT
public:
    explicit FontHelp(QObject *parent = nullptr);

    // The font the scene names ("Microsoft Yahei") is drawn with the
    // installed CJK family; done once, by the first FontHelp.
    static void installFontSubstitution();
    static QFont fontFor(const QString &family, int pointSize);

    Q_INVOKABLE int getTextWidth(QString strFont, int iFontSize, QString strText);
    Q_INVOKABLE int getTextHeight(QString strFont, int iFontSize, QString strText);
    // [width, height] of a box holding strText from startX up to max_width.
    // When max_width is not above startX the width of one "H" is taken as
    // the room available.
    Q_INVOKABLE QList<int> getRectByText(QString strFont, int iFontSize, QString strText, int startX, int max_width);

    // The same rule on given metrics: wH the width of "H", lineH its
    // height, lineWidth the advance of one line.
    static QList<int> rectByText(const QString &text, int startX, int maxWidth, int wH, int lineH,
                                 const std::function<int(const QString &)> &lineWidth);
};
