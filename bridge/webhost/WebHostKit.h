#pragma once
// Pieces the web view hosts of both programs share.

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

class QWebEngineSettings;
class QWidget;
class VkOriginAllowList;

namespace WebHostKit {

// The whole file or resource as UTF-8 text; empty when it cannot be opened.
QString readTextFile(const QString &path);

// Adds a main-world script of the top frame to the page's collection.
void injectPageScript(QWebEnginePage *page, const QString &name, const QString &source,
                      QWebEngineScript::InjectionPoint point = QWebEngineScript::DocumentCreation);

// Turns on what the hosted pages use (scripts, windows, clipboard, storage,
// plug-ins, canvas and WebGL); local content never reads remote addresses.
void enablePageAttributes(QWebEngineSettings *settings);

// Puts the view into its host with a zero-margin layout, once.
void placeInHost(QWidget *host, QWidget *view);

// The features a page may be granted in advance: camera and microphone.
const QList<QWebEnginePage::Feature> &captureFeatures();
bool isCaptureFeature(QWebEnginePage::Feature feature);
// Camera and microphone for pages on the allow-list; nothing else, and
// never the location.
bool grantsFeature(const VkOriginAllowList &allowList, const QUrl &origin, QWebEnginePage::Feature feature);

// The argument of "window.handleMessageFromNative(...)" that answers a
// one-shot command: {"callbackId","complete","data","errorMessage","status"}
// with "data" a string.
QString hybridReplyJson(const QString &msg, const QString &errmsg, bool result, const QString &callbackId, int type);

// The certificates of <application folder>/ca-bundle.crt (PEM, or one DER).
QList<QSslCertificate> applicationBundle();
// True when the server's own certificate (the chain's first) is one the
// application's bundle holds: the service's pinned certificate, which the
// web engine's own store does not know.
bool pinnedByApplicationBundle(const QList<QSslCertificate> &chain);

// An address for log lines: no user info, query or fragment.
QString shortUrl(const QUrl &url);

}  // namespace WebHostKit
