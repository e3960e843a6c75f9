#pragma once
// The single front to the account library: its asynchronous requests become
// Qt signals on the dispatcher's thread, and the account token, once handed
// over, is refreshed every five minutes.
//
// The library calls back on its own threads with a request id (never a
// pointer into the dispatcher); the reply is queued to the dispatcher's
// thread, which acts only on ids still pending. A reply after
// cancelRequests() or after the dispatcher has gone emits nothing.

#include "idgate_sdk.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;

class SessionDispatcher : public QObject {
    Q_OBJECT
public:
    // Request kinds: the `mark` of requestResult.
    enum Mark : ushort {
        MarkLogin = 48830,
        MarkLoginSms = 48831,
        MarkSmsSend = 48832,
        MarkChangePassSet = 48833,
        MarkUpdateToken = 48834,
    };

    // The library's functions; tests stand a fake library in.
    struct Library {
        void *(*instanceInit)();
        int (*setTimeout)(void *, int);
        int (*login)(void *, const char *, const char *, idgate_callback, void *);
        int (*loginSms)(void *, const char *, const char *, const char *, idgate_callback, void *);
        int (*smsSend)(void *, const char *, const char *, idgate_callback, void *);
        int (*changePassSet)(void *, const char *, idgate_callback, void *);
        int (*updateToken)(void *, const char *, idgate_callback, void *);
        int (*instanceDestroy)(void *);
        void (*sdkFini)();
    };
    static Library realLibrary();

    static constexpr int kRefreshIntervalMs = 300000;
    static constexpr int kRequestTimeoutMs = 5000;

    explicit SessionDispatcher(const Library &library = realLibrary(), int refreshIntervalMs = kRefreshIntervalMs,
                               QObject *parent = nullptr);
    ~SessionDispatcher() override;

    // The process-wide dispatcher, made on first call; null once
    // destroyInstance() has run (at process exit).
    static SessionDispatcher *instance();
    static void destroyInstance();

    bool login(const QByteArray &account, const QByteArray &password);
    bool loginSms(const QByteArray &areaCode, const QByteArray &phone, const QByteArray &smsCode);
    bool smsSend(const QByteArray &areaCode, const QByteArray &phone);
    bool changePassSet(const QByteArray &value);
    bool updateToken(const QByteArray &token);
    void cancelRequests();

    int pendingCount() const { return m_pending.size(); }
    bool refreshRunning() const;

signals:
    void process_callback(int ret, QByteArray data, QByteArray error_str, void *user_data);
    void requestResult(int ret, ushort mark, QJsonObject data);
    void updateQuoToken(QByteArray token);
    void loginError(int errCode, QString error);

protected slots:
    void on_process_callback(int ret, QByteArray data, QByteArray error_str, void *user_data);

private:
    struct Request {
        quint64 id;
        void *handle;
        ushort mark;
    };
    template <typename Call>
    bool issue(ushort mark, Call call);
    void onRefreshTimeout();
    static void libraryCallback(int result, const char *reply, int replyLen, const char *error, void *user);

    Library m_lib;
    QList<Request> m_pending;
    QByteArray m_token;
    QTimer *m_refresh = nullptr;
};
