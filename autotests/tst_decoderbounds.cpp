#include "decoder/protocol.h"
#include "screens/decodebound.h"
#include "screens/decoderprogram.h"
#include "screens/pictureloader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_LINUX
#include "testsupport/hostilepictures.h"

#include <sched.h>
#endif

// The decoder's bounds hold whatever a reader does: a decode that never ends or never stops
// allocating is stopped from outside the reader, reported, and the next load works again.
namespace {

// Wine runs the Windows build here, and keeps no job's limit on memory; Windows does.
bool limitsJobMemory()
{
#ifdef Q_OS_WIN
    return !::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
#else
    return true;
#endif
}

}

class TestDecoderBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stopsADecodeThatMisbehaves_data();
    void stopsADecodeThatMisbehaves();
    void namesAMissingDecoder();
    void decodesOnAProcessorSharedWithBusyLoops();
    void boundsWhatTheLibrariesSay();

private:
    QString write(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_folder;
};

void TestDecoderBounds::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void TestDecoderBounds::stopsADecodeThatMisbehaves_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // What the decode must have taken on the clock at least, before the game gave it up.
    QTest::addColumn<int>("atLeastMilliseconds");

    const QString tooLong = QStringLiteral("it takes too long to decode");
    QTest::newRow("never returns") << QByteArray("never returns") << tooLong << 0;
    QTest::newRow("allocates without end") << QByteArray("allocates without end")
                                           << "it needs more memory than a picture may" << 0;
    QTest::newRow("crashes") << QByteArray("crashes") << "its decoding failed (the decoder stopped)" << 0;
#if defined(Q_OS_LINUX) && !defined(JUSTICE_SANITIZE)
    QTest::newRow("opens a file") << QByteArray("opens a file") << "its decoding failed (the decoder stopped)" << 0;
#endif
#ifndef Q_OS_WIN
    // Its processor time stands still, so only the clock can end it.
    QTest::newRow("stops itself") << QByteArray("stops itself") << tooLong << DecodeBound::backstopMilliseconds;
#endif
}

void TestDecoderBounds::stopsADecodeThatMisbehaves()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(int, atLeastMilliseconds);
    if (bytes == "allocates without end" && !limitsJobMemory())
        QSKIP("Wine does not keep a job's limit on the memory of its processes");

    PictureLoader loader(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fake-decoder")), nullptr);
    const QString path = write(QStringLiteral("bad.jpg"), bytes);
    QElapsedTimer clock;
    clock.start();
    const PictureLoader::Loaded loaded = loader.load(path);
    QVERIFY2(clock.elapsed() >= atLeastMilliseconds, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QVERIFY(loaded.picture.isNull());
    QCOMPARE(loaded.error, QStringLiteral("Cannot load the picture \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason));

    QImage card(107, 146, QImage::Format_RGB32);
    card.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(card.save(&buffer, "JPEG"));
    const PictureLoader::Loaded next = loader.load(write(QStringLiteral("card.jpg"), jpeg));
    QCOMPARE(next.error, QString());
    QCOMPARE(next.picture.size(), card.size());
}

void TestDecoderBounds::namesAMissingDecoder()
{
    const QString missing = m_folder.filePath(QStringLiteral("no-decoder"));
    PictureLoader loader(missing, nullptr);
    const PictureLoader::Loaded loaded = loader.load(write(QStringLiteral("any.jpg"), "any"));
    QVERIFY2(loaded.error.startsWith(QStringLiteral("Cannot start the game's own program \"%1\" to decode its pictures: ").arg(QDir::toNativeSeparators(missing))),
             qPrintable(loaded.error));
}

// A decode is bounded by the decoder's own processor time, so a processor that busy loops
// share with it only slows it: the game's pictures, and a photo at the bounds that takes the
// decoder a large part of its time, still show.
void TestDecoderBounds::decodesOnAProcessorSharedWithBusyLoops()
{
#ifdef Q_OS_LINUX
    cpu_set_t allowed;
    QVERIFY(::sched_getaffinity(0, sizeof allowed, &allowed) == 0);
    int processor = 0;
    while (!CPU_ISSET(processor, &allowed))
        ++processor;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    // The loops and the decoder, started from this thread after this, inherit its processor.
    QVERIFY(::sched_setaffinity(0, sizeof one, &one) == 0);
    const auto restore = qScopeGuard([&allowed] { ::sched_setaffinity(0, sizeof allowed, &allowed); });

    constexpr int busyLoops = 12;
    std::atomic<bool> busy{true};
    std::vector<std::unique_ptr<QThread>> loops;
    for (int loop = 0; loop < busyLoops; ++loop) {
        loops.emplace_back(QThread::create([&busy] {
            while (busy.load(std::memory_order_relaxed)) {
            }
        }));
        loops.back()->start();
    }
    const auto stopLoops = qScopeGuard([&] {
        busy = false;
        for (const auto &loop : loops)
            loop->wait();
    });

    QStringList paths;
    for (const char *name : {"CrestofJustice.jpg", "Perp.jpg", "Zumbrel3.jpg"})
        paths << QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
    paths << write(QStringLiteral("photo.jpg"), HostilePictures::progressivePhoto({1024, 1024}));
    PictureLoader loader(nullptr);
    for (const QString &path : std::as_const(paths)) {
        const PictureLoader::Loaded loaded = loader.load(path);
        QCOMPARE(loaded.error, QString());
        QVERIFY(!loaded.picture.isNull());
    }
#else
    QSKIP("the processors of a process are pinned here through Linux's own interface");
#endif
}

// An icon whose PNG holds 100,000 text chunks with a wrong checksum shows its card, and each
// chunk has libpng warn: what the decoder writes of it to the game's standard error is a few
// lines a load, however many the file makes.
void TestDecoderBounds::boundsWhatTheLibrariesSay()
{
    QImage card(107, 146, QImage::Format_ARGB32);
    card.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(card.save(&buffer, "PNG"));
    QByteArray damaged;
    for (int chunk = 0; chunk < 100000; ++chunk)
        damaged += QByteArray("\0\0\0\4tEXta\0bc\0\0\0\0", 16);
    // After the signature and the header chunk.
    png.insert(8 + 25, damaged);
    QByteArray icon(6 + 16, '\0');
    qToLittleEndian<quint16>(1, icon.data() + 2);
    qToLittleEndian<quint16>(1, icon.data() + 4);
    icon[6] = char(card.width());
    icon[7] = char(card.height());
    qToLittleEndian<quint16>(1, icon.data() + 6 + 4);
    qToLittleEndian<quint16>(32, icon.data() + 6 + 6);
    qToLittleEndian<quint32>(quint32(png.size()), icon.data() + 6 + 8);
    qToLittleEndian<quint32>(quint32(icon.size()), icon.data() + 6 + 12);
    icon += png;

    QProcess decoder;
    decoder.start(DecoderProgram::program().path, {QString::fromLatin1(DecoderProtocol::roleArgument)});
    QVERIFY2(decoder.waitForStarted(), qPrintable(decoder.errorString()));
    const auto reply = [&decoder](qint64 bytes) {
        while (decoder.bytesAvailable() < bytes) {
            if (!decoder.waitForReadyRead(30000))
                return QByteArray();
        }
        return decoder.read(bytes);
    };
    QCOMPARE(reply(1), QByteArray(1, char(DecoderProtocol::Reply::Ready)));
    constexpr int loads = 2;
    for (int load = 0; load < loads; ++load) {
        const quint32 length = quint32(icon.size());
        decoder.write(reinterpret_cast<const char *>(&length), sizeof length);
        decoder.write(icon);
        QCOMPARE(reply(1), QByteArray(1, char(DecoderProtocol::Reply::Picture)));
        DecoderProtocol::PictureHeader header{};
        const QByteArray headerBytes = reply(sizeof header);
        QCOMPARE(headerBytes.size(), qsizetype(sizeof header));
        std::memcpy(&header, headerBytes.constData(), sizeof header);
        QCOMPARE(QSize(int(header.width), int(header.height)), card.size());
        QCOMPARE(reply(qint64(header.width) * header.height * 4).size(), qsizetype(header.width) * header.height * 4);
    }
    decoder.closeWriteChannel();
    QVERIFY(decoder.waitForFinished(30000));
    const QList<QByteArray> lines = decoder.readAllStandardError().split('\n');
    // Five lines of each load and the line that says the rest are dropped, and the last line's
    // end.
    QCOMPARE(lines.size(), loads * 6 + 1);
    QVERIFY2(lines.first().contains("CRC error"), lines.first().constData());
}

QString TestDecoderBounds::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

QTEST_MAIN(TestDecoderBounds)
#include "tst_decoderbounds.moc"
