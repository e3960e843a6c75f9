#pragma once
// A drawing view the classroom declares but never builds: its signals and
// slots exist, every slot but getExtraWidgets does nothing.

#include <QColor>
#include <QList>
#include <QPoint>
#include <QWidget>

class ExtraWidget;

class OpenGLViwer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void modeChanged(QString msg);
    void widgetShow(bool show);
    void willBeDelete();
    void sendGraphiceEncodeDataToExternal(QByteArray data);
    void otherRolePoint(QPoint point);

public slots:
    void addExtraWidget(ExtraWidget *) {}
    void removeExtraWidget(ExtraWidget *) {}
    QList<ExtraWidget *> getExtraWidgets() { return m_extraWidgets; }
    void setMode(QString) {}
    void setFillType(int) {}
    void setLineWidth(int) {}
    void setCurrentColor(QColor) {}
    void setBackColor(QColor) {}
    void setStringDashStyle(QString) {}
    void setDashStyle(int) {}
    void setEraserWidth(int) {}

private:
    QList<ExtraWidget *> m_extraWidgets;
};
