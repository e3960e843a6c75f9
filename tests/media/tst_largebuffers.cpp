// The room's large pictures live in pages of their own, also after the
// allocator has seen a larger buffer freed (which raises its threshold and
// would carve later pictures out of the main heap for good).

#include "LargeBuffers.h"

#include <QImage>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

size_t mappedBytes() { return mallinfo2().hblkhd; }

// What the allocator does after a big board picture or texture was freed.
void freeOneBiggerBuffer()
{
    const size_t bytes = 24 * 1024 * 1024;
    auto *p = static_cast<char *>(std::malloc(bytes));
    QVERIFY(p);
    std::memset(p, 1, bytes);
    std::free(p);
}

}  // namespace

class TstLargeBuffers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        freeOneBiggerBuffer();
        media::keepLargeBuffersOffHeap();
        // Later frees must not raise it again.
        freeOneBiggerBuffer();
    }

    void picturesAreMappedOnTheirOwn_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::newRow("camera frame 960x720 RGB888") << QSize(960, 720) << int(QImage::Format_RGB888);
        QTest::newRow("default board picture 960x720") << QSize(960, 720) << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("board at full size") << QSize(1920, 1080) << int(QImage::Format_ARGB32_Premultiplied);
    }

    void picturesAreMappedOnTheirOwn()
    {
        QFETCH(QSize, size);
        QFETCH(int, format);
        const size_t before = mappedBytes();
        const size_t arenaBefore = mallinfo2().arena;
        {
            QImage picture(size, QImage::Format(format));
            picture.fill(Qt::gray);
            QVERIFY(size_t(picture.sizeInBytes()) >= media::kLargeBufferBytes);
            QVERIFY2(mappedBytes() >= before + size_t(picture.sizeInBytes()),
                     "the picture was taken from the main heap");
        }
        QCOMPARE(mappedBytes(), before);
        // Nothing of it stays behind in the heap.
        QVERIFY(mallinfo2().arena < arenaBefore + media::kLargeBufferBytes);
    }

    void smallBuffersStayInTheHeap()
    {
        const size_t before = mappedBytes();
        QImage tile(320, 240, QImage::Format_RGB888);
        tile.fill(Qt::gray);
        QCOMPARE(mappedBytes(), before);
    }
};

QTEST_APPLESS_MAIN(TstLargeBuffers)
#include "tst_largebuffers.moc"
