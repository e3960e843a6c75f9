#pragma once
// Prints the web page: the system print dialog over the view, then the
// engine renders the page onto the chosen printer while a local event loop
// waits for its answer. Also serves the page's own print requests with a
// print preview.

#include <QObject>
#include <QString>
#include <functional>

class QPrinter;
class QWebEnginePage;

class PrintHandler : public QObject {
    Q_OBJECT
public:
    explicit PrintHandler(QObject *parent = nullptr);

    void setPage(QWebEnginePage *page);

    // Why the last print() printed nothing; empty after a success.
    QString lastError() const { return m_lastError; }

    // Replaces the print dialog: gets the printer, returns QDialog::Accepted
    // or Rejected. Null restores the dialog.
    using DialogRunner = std::function<int(QPrinter *printer)>;
    static void setDialogRunner(DialogRunner runner);
    // Replaces the engine's rendering; the callback gets its success.
    using Renderer = std::function<void(QWebEnginePage *, QPrinter *, std::function<void(bool)>)>;
    static void setRenderer(Renderer renderer);

public slots:
    // True when the dialog was accepted and the page was rendered.
    bool print();
    void printPreview();
    bool printDocument(QPrinter *printer);

private:
    QWebEnginePage *m_page = nullptr;
    bool m_inPreview = false;
    QString m_lastError;
};
