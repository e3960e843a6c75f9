#include "PrintHandler.h"

#include <QDebug>
#include <QEventLoop>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

PrintHandler::DialogRunner &dialogRunner()
{
    static PrintHandler::DialogRunner runner;
    return runner;
}

PrintHandler::Renderer &renderer()
{
    static PrintHandler::Renderer r;
    return r;
}

QWidget *viewOf(QWebEnginePage *page) { return page ? page->view() : nullptr; }

}  // namespace

PrintHandler::PrintHandler(QObject *parent) : QObject(parent) {}

void PrintHandler::setDialogRunner(DialogRunner runner) { dialogRunner() = std::move(runner); }
void PrintHandler::setRenderer(Renderer r) { renderer() = std::move(r); }

void PrintHandler::setPage(QWebEnginePage *page)
{
    m_page = page;
    if (m_page)
        connect(m_page, &QWebEnginePage::printRequested, this, &PrintHandler::printPreview);
}

bool PrintHandler::print()
{
    m_lastError.clear();
    if (!m_page) {
        m_lastError = QStringLiteral("no page to print");
        return false;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    int answer = 0;
    if (dialogRunner()) {
        answer = dialogRunner()(&printer);
    } else {
        QPrintDialog dialog(&printer, viewOf(m_page));
        answer = dialog.exec();
    }
    if (answer != QDialog::Accepted) {
        m_lastError = QStringLiteral("print cancelled");
        return false;
    }
    if (!printDocument(&printer)) {
        m_lastError = QStringLiteral("the page could not be rendered for printing");
        return false;
    }
    return true;
}

void PrintHandler::printPreview()
{
    if (!m_page || m_inPreview)
        return;
    m_inPreview = true;
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintPreviewDialog preview(&printer, viewOf(m_page));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &PrintHandler::printDocument);
    preview.exec();
    m_inPreview = false;
}

bool PrintHandler::printDocument(QPrinter *printer)
{
    if (!m_page)
        return false;
    QEventLoop loop;
    bool done = false;
    bool result = false;
    const auto finished = [&](bool ok) {
        result = ok;
        done = true;
        loop.quit();
    };
    if (renderer())
        renderer()(m_page, printer, finished);
    else
        m_page->print(printer, finished);
    if (!done)
        loop.exec();
    if (!result) {
        qWarning() << "[PrintHandler][printDocument] the engine could not render the page";
        // Only a preview shows the failure; a real printer gets no page.
        if (m_inPreview) {
            QPainter painter;
            if (painter.begin(printer)) {
                QFont font = painter.font();
                font.setPixelSize(20);
                painter.setFont(font);
                painter.drawText(QPointF(10, 25), QStringLiteral("Could not generate print preview."));
                painter.end();
            }
        }
    }
    return result;
}
