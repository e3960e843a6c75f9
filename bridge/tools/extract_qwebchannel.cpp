// Build step: copies Qt's own web channel client script out of the Qt
// WebChannel library's resources, so the programs ship the script that
// matches the Qt they run on.
#include <QFile>
#include <QWebChannel>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    QWebChannel keepLibraryLinked;  // its resources register when it loads
    Q_UNUSED(keepLibraryLinked);
    QFile in(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "qwebchannel.js not found in Qt WebChannel's resources\n");
        return 1;
    }
    const QByteArray script = in.readAll();
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (script.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(script) != script.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
