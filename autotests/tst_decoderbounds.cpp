#include "decoder/protocol.h"
#include "pictures/decodebound.h"
#include "pictures/decodermessages.h"
#include "pictures/picturefile.h"
#include "pictures/pictureloader.h"
#include "screens/failurereport.h"
#include "testsupport/gameexecutable.h"
#include "testsupport/residentsize.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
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

// The test's own windowless process with Qt loaded, and the largest picture.
constexpr long loadingSideKiB = 48 * 1024;

// What the test's file, held open as the decoder starts, holds.
constexpr char secret[] = "the player's secret";

// A file of the player's that the game holds open, as a library of the game's may, and that
// its children inherit unless they are kept from it.
class InheritableFile
{
public:
    explicit InheritableFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(secret) != qint64(sizeof secret - 1))
            qFatal("cannot write %s", qPrintable(path));
        file.close();
#ifdef Q_OS_WIN
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        m_handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ,
                                 FILE_SHARE_READ, &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
#endif
    }
    ~InheritableFile()
    {
#ifdef Q_OS_WIN
        ::CloseHandle(m_handle);
#else
        ::close(m_descriptor);
#endif
    }

private:
#ifdef Q_OS_WIN
    HANDLE m_handle;
#else
    int m_descriptor;
#endif
};

// What the game writes on its standard error while it lives: what it reports through Qt, one
// line a message, and on Unix what reaches the descriptor itself, where a child's forwarded
// output would go.
class StandardError
{
public:
    explicit StandardError(const QString &file)
    {
        s_messages = &m_messages;
        m_previous = qInstallMessageHandler(keep);
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int written = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(written, STDERR_FILENO);
        ::close(written);
#else
        Q_UNUSED(file);
#endif
    }
    ~StandardError()
    {
#ifdef Q_OS_UNIX
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
#endif
        qInstallMessageHandler(m_previous);
        s_messages = nullptr;
    }

    QStringList messages() const { return m_messages; }

private:
    static void keep(QtMsgType, const QMessageLogContext &, const QString &message) { *s_messages << message; }

    static inline QStringList *s_messages = nullptr;
    QStringList m_messages;
    QtMessageHandler m_previous;
#ifdef Q_OS_UNIX
    int m_saved;
#endif
};

}

class TestDecoderBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stopsADecodeThatMisbehaves_data();
    void stopsADecodeThatMisbehaves();
    void showsOutsideTextAsItIs();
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
    const QString failed = QStringLiteral("its decoding failed (the decoder stopped)");
    const QString noPicture = QStringLiteral("it holds no readable picture (it is no JPEG, GIF or ICO picture)");
    // What a call the filter ends the decoder for meets where there is no filter: the decode
    // goes on, of bytes that are no picture.
#if defined(Q_OS_LINUX) && !defined(JUSTICE_SANITIZE)
    const QString filtered = failed;
#else
    const QString filtered = noPicture;
#endif
    QTest::newRow("never returns") << QByteArray("never returns") << tooLong << 0;
    QTest::newRow("allocates without end") << QByteArray("allocates without end")
                                           << "it needs more memory than a picture may" << 0;
    QTest::newRow("crashes") << QByteArray("crashes") << failed << 0;
    // A reply is a reason and its figures, never words of the decoder's, which the game words.
    for (const char *reply : {"replies with markup", "replies with a long reason", "replies with an unknown reason",
                              "names a format of no list", "names an error of no reader"})
        QTest::newRow(reply) << QByteArray(reply) << failed << 0;
    // Its standard error is read as it comes and passed on a few lines at a time, whatever it
    // holds, and however long the decoder writes.
    QTest::newRow("floods its standard error") << QByteArray("floods its standard error") << noPicture << 0;
    QTest::newRow("writes to its standard error without end")
        << QByteArray("writes to its standard error without end") << tooLong << 0;
    // It holds none of the game's files, and may map no file.
    QTest::newRow("reads a file it inherited") << QByteArray("reads a file it inherited") << filtered << 0;
#ifdef Q_OS_LINUX
    QTest::newRow("opens a file") << QByteArray("opens a file") << filtered << 0;
    // A call the filter does not know, or one of another architecture, ends the whole process,
    // not only the thread that made it.
    for (const char *call : {"makes an x32 call", "calls through int 0x80", "makes a call no system has"})
        QTest::newRow(call) << QByteArray(call) << filtered << 0;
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

    const InheritableFile held(m_folder.filePath(QStringLiteral("held")));
    const QString path = write(QStringLiteral("bad.jpg"), bytes);
    QImage card(107, 146, QImage::Format_RGB32);
    card.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(card.save(&buffer, "JPEG"));
    const QString cardPath = write(QStringLiteral("card.jpg"), jpeg);
    const QString written = m_folder.filePath(QStringLiteral("standard-error"));
    QStringList messages;
    {
        const StandardError standardError(written);
        {
            PictureLoader loader(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fake-decoder")), nullptr);
            QElapsedTimer clock;
            clock.start();
            const PictureLoader::Loaded loaded = loader.load(path);
            QVERIFY2(clock.elapsed() >= atLeastMilliseconds, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
            QVERIFY(loaded.picture.isNull());
            QCOMPARE(loaded.error, QStringLiteral("Cannot load the picture \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason));
            // The loading side holds the file and the picture, never what the decoder sent.
#ifndef JUSTICE_SANITIZE
            const long game = residentKiB();
            QVERIFY2(game < loadingSideKiB, qPrintable(QStringLiteral("%1 KiB").arg(game)));
#endif
            const PictureLoader::Loaded next = loader.load(cardPath);
            QCOMPARE(next.error, QString());
            QCOMPARE(next.picture.size(), card.size());
        }
        messages = standardError.messages();
    }
    // A few lines of the game's own for each part of the decoder's life: the load, the card's,
    // and its end, each short and printable, and nothing written past them.
    QVERIFY2(messages.size() <= 3 * (DecoderMessages::linesPerLoad + 1), qPrintable(messages.join(u'\n')));
    for (const QString &message : std::as_const(messages)) {
        QVERIFY2(message.size() <= DecoderMessages::lineCharacters + 40, qPrintable(message));
        QVERIFY2(std::all_of(message.cbegin(), message.cend(), [](QChar character) { return character.isPrint(); }),
                 qPrintable(message));
    }
    if (bytes.contains("standard error")) {
        QVERIFY2(messages.contains(QStringLiteral("picture decoder: \\x1b[2J\\x1b]0;owned\\x07 \\u202e reversed \ufffd\ufffd not UTF-8")),
                 qPrintable(messages.join(u'\n')));
        QVERIFY2(messages.contains(QStringLiteral("picture decoder: further messages about this picture are dropped")),
                 qPrintable(messages.join(u'\n')));
    }
    QVERIFY2(QFileInfo(written).size() == 0, qPrintable(QStringLiteral("%1 bytes").arg(QFileInfo(written).size())));
}

// A path is the player's, and a folder's name may hold markup: the dialog shows it as it is,
// and reads no file that markup names.
void TestDecoderBounds::showsOutsideTextAsItIs()
{
    PictureLoader loader(gameExecutable());
    const QString markup = QStringLiteral(R"(<img src="holiday.png"> & <b>mine)");
    const PictureLoader::Loaded loaded = loader.load(QDir(m_folder.filePath(markup)).filePath(PictureFile::find));
    QVERIFY2(loaded.error.contains(markup), qPrintable(loaded.error));

    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer look;
    look.setInterval(10);
    connect(&look, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            format = label->textFormat();
        }
        box->accept();
    });
    look.start();
    FailureReport report;
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(loaded.error));
    report.report(loaded.error);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, loaded.error);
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
    for (const QLatin1String name : {PictureFile::faceDown, PictureFile::find, PictureFile::miss})
        paths << QDir(QCoreApplication::applicationDirPath()).filePath(name);
    paths << write(QStringLiteral("photo.jpg"), HostilePictures::progressivePhoto({1024, 1024}));
    PictureLoader loader(gameExecutable());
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
    decoder.start(gameExecutable(), {QString::fromLatin1(DecoderProtocol::roleArgument)});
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
