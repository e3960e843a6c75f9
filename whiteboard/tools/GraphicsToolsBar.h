#pragma once
// The tool bar's widget: a left and a right group of buttons around the
// embedded stroke palette ("drawTools").

#include <QWidget>

class GraphicsToolSetting;
class QHBoxLayout;

class GraphicsToolsBar : public QWidget {
    Q_OBJECT
public:
    explicit GraphicsToolsBar(QWidget *parent = nullptr);

    void addTool(QWidget *widget, bool left);
    void addSeparator(bool left);
    GraphicsToolSetting *drawTools() const { return m_drawTools; }
    QColor currentColor() const;
    QColor brushColor() const;
    void setToolSpacing(int spacing);
    QHBoxLayout *leftLayout() const { return m_left; }
    QHBoxLayout *rightLayout() const { return m_right; }

private:
    QHBoxLayout *m_left = nullptr;
    QHBoxLayout *m_right = nullptr;
    GraphicsToolSetting *m_drawTools = nullptr;
};
