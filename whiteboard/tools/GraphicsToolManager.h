#pragma once
// The drawing tool bar module: builds the bar's picture buttons, keeps the
// tool state (mode, colours, widths), opens the tool menus and colour
// pop-ups, drives the board view through its signals, follows the page
// store's undo and redo counts, and enables the tools only while the teacher
// allows drawing and the scribble link is up.

#include "ColorPopups.h"
#include "IPresenter.h"
#include "ToolMenus.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

class CountDownDialog;
class EraserToolWidget;
class GraphicsToolSetting;
class GraphicsToolsBar;
class GraphicsView;
class MoreGraphicsWidget;
class MoreLineWidget;
class MoreLineWidthWidget;
class MoreToolWidget;
class PixmapButton;
class WidgetDashStyle;
class WidgetFontSizeStyle;

class GraphicsToolManager : public IPresenter {
    Q_OBJECT
public:
    static GraphicsToolManager *instance();

    bool create(const QJsonObject &config, QWidget *parent) override;
    bool start() override { return true; }
    bool stop() override { return true; }
    bool installTranslations() override;

    void setGraphicsView(GraphicsView *view, int roleType);
    void setUndoEnabled(bool on);
    void setRedoEnabled(bool on);
    void onShortcutKey(int key);
    // The smart pen's choice of the pen tool; inert while the tools are disabled.
    void selectPenTool();
    void setBorderColor(const QColor &color, bool log);
    void setBackColor(const QColor &color, bool log);
    void setFillType(int fillType, bool log);
    void logToolClick(const QString &toolId, const QString &colourValue, const QString &subdivide);
    void setUseTablet(bool) {}
    void handleToolClick(PixmapButton *button);
    void hideAllPopups();
    void markCurrentTool(const QString &mode);
    void emitCurrentSettings();
    void showSubjectDrawings(const QPoint &at);
    // Whether the teacher's permission with the link up has enabled the tools.
    bool toolsEnabled() const { return m_enabled; }

    // Inspection (tests, screenshots).
    GraphicsToolsBar *toolsBar() const;
    QList<PixmapButton *> buttons() const { return m_buttons; }
    PixmapButton *buttonFor(const QString &toolName) const;
    QString mode() const { return m_mode; }
    QString colorText() const { return m_colorText; }
    QColor borderColor() const { return m_borderColor; }
    QColor backColor() const { return m_backColor; }
    int eraserWidth() const { return m_eraserWidth; }
    int lineWidth() const { return m_lineWidth; }
    int fillType() const { return m_fillType; }
    QString dashStyle() const { return m_dashStyle; }
    EraserToolWidget *eraserMenu() const { return m_eraserMenu; }
    WidgetDashStyle *lineKindMenu() const { return m_lineKindMenu; }
    MoreLineWidthWidget *lineWidthMenu() const { return m_lineWidthMenu; }
    GraphicsToolSetting *colorMenu() const { return m_colorMenu; }
    // Recent click records, newest last (also emitted through logToUpload).
    QList<QJsonObject> clickRecords() const { return m_records; }

    // Split a "tool" text at its first "_": kind and tool name.
    static QPair<QString, QString> splitTool(const QString &tool);

signals:
    void changeMode(QString mode);
    void fillTypeChange(int fillType);
    void lineWidthChange(int lineWidth);
    void borderColorChange(QColor color);
    void backColorChange(QColor color);
    void dashStyleChange(QString dashStyle);
    void eraserWidthChange(int eraserWidth);
    void signal_fontSizeChanged(int size);
    void signal_modeChanged(QString mode);
    void signal_deleteSelectedGraphic();
    void signal_undoGraphic();
    void signal_redoGraphic();

public slots:
    void onBtnClicked();
    void ircNotifyMsg(QString senderNick, QString content, QString channel);
    void ircNotifyTopic(QString key, QJsonValue value, QString channel);
    void setToolDisabled();
    void setToolAbleClick();
    void slot_undoChange(int value);
    void slot_redoChange(int value);
    // A page was turned: undo and redo follow that page's own history while
    // drawing is allowed, else both stay off.
    void onCurPageHistory(int undoCount, int redoCount);
    void openGlModeChanged(QString mode);
    void onEraserClicked(int index);
    void onMoreClicked(int index);
    void onDashStyleChange(int index);
    void onOtherGraphicsChange(int index);
    void onMoreGraphicsClicked(int index);
    void onMoreLineChange(int index);
    void onMoreLineWidthChange(int index);
    void onCountDownRejected();
    void onCountDownAccepted();
    void onCountDownFinished();
    void onFontSizeIndexChange(int index);
    void onColorChanged();

private:
    GraphicsToolManager();
    PixmapButton *addToolButton(const QString &name, const QString &tooltip, const QString &tool, const QString &index,
                                bool isGra, int dx, int dy);
    void setToolIcon(PixmapButton *button, const QString &name, int dx, int dy);
    void toggle(QWidget *menu, const QPoint &at);
    PixmapButton *findButton(const QString &kind, const QString &toolName) const;
    void showFontSizePopup(const QPoint &at);
    static QString hexText(const QColor &c);

    // Children of the bar: emptied when the bar goes with its window.
    QList<PixmapButton *> m_buttons;
    QPointer<GraphicsToolsBar> m_toolsBar;
    QString m_mode = QStringLiteral("EditorPenItem");
    QPointer<EraserToolWidget> m_eraserMenu;
    QPointer<MoreToolWidget> m_moreToolMenu;
    QPointer<QWidget> m_otherGraphicsMenu;
    QPointer<MoreGraphicsWidget> m_moreGraphicsMenu;
    QPointer<WidgetDashStyle> m_lineKindMenu;
    QPointer<CountDownDialog> m_countDownDialog;
    QPointer<QWidget> m_countDownWidget;
    int m_eraserWidth = 2;
    bool m_addLeft = true;
    QPointer<MoreLineWidget> m_lineStyleMenu;
    QPointer<MoreLineWidthWidget> m_lineWidthMenu;
    QColor m_borderColor;
    QString m_colorText;
    QColor m_backColor;
    int m_fillType = 1;
    QString m_dashStyle = QStringLiteral("________");
    int m_lineWidth = 2;
    int m_lineStyleIndex = 0;
    QPointer<PixmapButton> m_penButton;
    QPointer<PixmapButton> m_lineButton;
    QPointer<PixmapButton> m_widthButton;
    QPointer<PixmapButton> m_otherGraphicsButton;
    QPointer<PixmapButton> m_undoButton;
    QPointer<PixmapButton> m_redoButton;
    QPointer<PixmapButton> m_colorButton;
    QString m_lineKind = QStringLiteral("EditorLineItem");
    int m_lineKindIndex = 0;
    QPointer<QWidget> m_popupParent;
    QString m_otherGraphicsMode = QStringLiteral("EditorTriangleItem");
    QString m_otherGraphicsToolId = QStringLiteral("24");
    int m_fontSizeEnabled = 0;
    QPointer<WidgetFontSizeStyle> m_fontSizeMenu;
    QPointer<GraphicsToolSetting> m_colorMenu;
    int m_fontSizeIndex = 4;
    bool m_fontSizeChosen = false;
    int m_lastFontSizeIndex = 0;

    bool m_enabled = false;
    QPointer<GraphicsView> m_view;
    QList<QJsonObject> m_records;
};
