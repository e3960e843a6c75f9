#pragma once
// Fixtures shared by every test area.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace zortest {

// A private HOME and XDG_RUNTIME_DIR (0700) for the life of the object; the
// previous values come back when it goes away.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString home() const;
    QString runtimeDir() const;
    bool isValid() const;
private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldRuntime;
    bool m_hadHome = false, m_hadRuntime = false;
};

// The built programs' folder this test may start programs from and let them
// write beside: under ctest a copy of its own (ZOR_TEST_APP_DIR), else the
// build's.
QString appDir();

// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 freeLoopbackPort();

// A TCP port on 127.0.0.1 that refuses every connection for the life of the
// test program: bound and never listening, so no other server can take it
// meanwhile (a port that was merely free a moment ago can be). 0 on failure.
quint16 refusingLoopbackPort();

// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);

}  // namespace zortest
