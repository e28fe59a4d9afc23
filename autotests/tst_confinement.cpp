#include "decoder/protocol.h"
#include "pictures/picturefile.h"
#include "pictures/pictureloader.h"
#include "testsupport/gameexecutable.h"
#include "testsupport/hostilepictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// The decoder's confinement, tried rather than claimed: a program that confines itself with the
// decoder's own code tries what a decoder taken over by a hostile file would, and every kind of
// picture the game reads still decodes in the decoder under its filter.
class TestConfinement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusesWhatATakenOverDecoderWouldTry_data();
    void refusesWhatATakenOverDecoderWouldTry();
    void decodesEveryKindOfPictureUnderTheFilter_data();
    void decodesEveryKindOfPictureUnderTheFilter();
    void decodesInAFilteredProcessWithNothingOfThePlayers();
    void startsTheDecoderWithItsStandardStreamsOnly();
    void convertsLargePicturesWhateverAThreadWouldTake_data();
    void convertsLargePicturesWhateverAThreadWouldTake();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // The decoder processes this test has started, as the system lists them.
    QList<qint64> decoders() const;

    QTemporaryDir m_folder;
};

namespace {

enum class Outcome {
    Done,
    Refused,
    // Refused, or the process ended by its filter.
    Stopped,
};

QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot write a %s picture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

QImage noise(QSize size, QImage::Format format)
{
    QImage image(size, format);
    auto *random = QRandomGenerator::global();
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (qsizetype at = 0; at < image.bytesPerLine(); ++at)
            line[at] = uchar(random->bounded(256));
    }
    return image;
}

// An icon of one image held as a PNG, as icon editors save those of 256 pixels and more.
QByteArray iconHoldingPng(const QImage &image)
{
    const QByteArray png = encoded(image, "PNG");
    QByteArray icon(6 + 16, '\0');
    qToLittleEndian<quint16>(1, icon.data() + 2);
    qToLittleEndian<quint16>(1, icon.data() + 4);
    // Width and height 0 stand for 256 or more; one plane, 32 bits a pixel.
    qToLittleEndian<quint16>(1, icon.data() + 6 + 4);
    qToLittleEndian<quint16>(32, icon.data() + 6 + 6);
    qToLittleEndian<quint32>(quint32(png.size()), icon.data() + 6 + 8);
    qToLittleEndian<quint32>(quint32(icon.size()), icon.data() + 6 + 12);
    return icon + png;
}

QByteArray resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no resource %s", qPrintable(path));
    return file.readAll();
}

bool hasLandlock()
{
    return ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

}

Q_DECLARE_METATYPE(Outcome)

void TestConfinement::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void TestConfinement::refusesWhatATakenOverDecoderWouldTry_data()
{
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<QString>("confinement");
    QTest::addColumn<Outcome>("outcome");

    // Unconfined, each attempt is done, so that a refusal is the confinement's.
    const QList<std::pair<const char *, const char *>> attempts{
        {"read a file of the player's", "read"},     {"create a file", "create"}, {"open a socket", "socket"},
        {"start a program", "run"},                  {"ptrace its parent", "ptrace"},
        {"raise its address-space limit", "unlimit"}, {"map a file of the player's it holds", "map"},
    };
    for (const auto &[name, attempt] : attempts) {
        QTest::addRow("%s, unconfined", name) << attempt << "none" << Outcome::Done;
        QTest::addRow("%s, confined", name) << attempt << "all" << Outcome::Stopped;
    }
    // Beneath the filter, the file system is closed, and the limits are hard.
    QTest::newRow("read a file of the player's, with no right over files") << "read" << "files" << Outcome::Refused;
    QTest::newRow("create a file, with no right over files") << "create" << "files" << Outcome::Refused;
    QTest::newRow("start a program, with no right over files") << "run" << "files" << Outcome::Refused;
    QTest::newRow("raise its address-space limit, with hard limits") << "unlimit" << "files" << Outcome::Refused;
    // A file it holds is no longer a matter of rights over files: only the filter keeps it.
    QTest::newRow("map a file of the player's it holds, with no right over files") << "map" << "files" << Outcome::Done;
}

void TestConfinement::refusesWhatATakenOverDecoderWouldTry()
{
    QFETCH(QString, attempt);
    QFETCH(QString, confinement);
    QFETCH(Outcome, outcome);
#ifdef JUSTICE_SANITIZE
    if (confinement != QLatin1String("none"))
        QSKIP("the sanitizer build keeps the file system and every call for its leak check");
#endif
    if (confinement == QLatin1String("files") && outcome == Outcome::Refused && attempt != QLatin1String("unlimit") && !hasLandlock())
        QSKIP("this kernel has no Landlock");

    const QString secret = write(QStringLiteral("secret"), "the player's");
    QVERIFY(QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString created = m_folder.filePath(QStringLiteral("created-%1-%2").arg(attempt, confinement));
    const QString path = attempt == QLatin1String("read") || attempt == QLatin1String("map") ? secret : created;

    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    probe.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("confinement-probe")),
                {attempt, confinement, path});
    QVERIFY2(probe.waitForFinished(60000), qPrintable(probe.errorString()));
    constexpr int done = 10;
    constexpr int refused = 20;
    const bool ended = probe.exitStatus() == QProcess::CrashExit;
    const int status = probe.exitCode();
    if (attempt == QLatin1String("ptrace") && outcome == Outcome::Done && !ended && status == refused)
        QSKIP("this system lets no process of the same user trace another");
    switch (outcome) {
    case Outcome::Done:
        QVERIFY2(!ended && status == done, qPrintable(QStringLiteral("status %1").arg(status)));
        break;
    case Outcome::Refused:
        QVERIFY2(!ended && status == refused, qPrintable(QStringLiteral("ended %1, status %2").arg(ended).arg(status)));
        break;
    case Outcome::Stopped:
        QVERIFY2(ended || status == refused, qPrintable(QStringLiteral("status %1").arg(status)));
        break;
    }
    if (outcome != Outcome::Done)
        QVERIFY(!QFile::exists(created));
}

void TestConfinement::decodesEveryKindOfPictureUnderTheFilter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    const QDir game(QCoreApplication::applicationDirPath());
    for (const QLatin1String name : {PictureFile::faceDown, PictureFile::find, PictureFile::miss})
        QTest::newRow(name.data()) << game.filePath(name) << QSize(107, 146);
    QTest::newRow("the built-in card back, a baseline JPEG")
        << write(QStringLiteral("cardback.jpg"), resource(QStringLiteral(":/pictures/cardback.jpg"))) << QSize(107, 146);
    QTest::newRow("the built-in background, a GIF of twelve frames")
        << write(QStringLiteral("background.gif"), resource(QStringLiteral(":/pictures/background.gif"))) << QSize(800, 600);
    QTest::newRow("the built-in icon, an ICO of a BMP image")
        << write(QStringLiteral("icon.ico"), resource(QStringLiteral(":/pictures/icon.ico"))) << QSize(32, 32);
    QTest::newRow("an ICO of a PNG image")
        << write(QStringLiteral("png.ico"), iconHoldingPng(noise({300, 300}, QImage::Format_ARGB32))) << QSize(300, 300);
    QTest::newRow("a progressive JPEG")
        << write(QStringLiteral("progressive.jpg"), encoded(noise({640, 480}, QImage::Format_RGB32), "JPEG", true))
        << QSize(640, 480);
    QTest::newRow("a JPEG with restart markers")
        << write(QStringLiteral("restarts.jpg"), HostilePictures::jpegWithRestartEveryBlock({320, 240}, 10)) << QSize(320, 240);
    QTest::newRow("a grayscale JPEG")
        << write(QStringLiteral("gray.jpg"), encoded(noise({200, 100}, QImage::Format_Grayscale8), "JPEG")) << QSize(200, 100);
    QTest::newRow("a progressive photo at the bounds")
        << write(QStringLiteral("photo.jpg"), HostilePictures::progressivePhoto({1024, 1024})) << QSize(1024, 1024);
    QTest::newRow("a GIF of the longest strings")
        << write(QStringLiteral("strings.gif"), HostilePictures::gifRepeatingLongestString({64, 64})) << QSize(64, 64);
}

void TestConfinement::decodesEveryKindOfPictureUnderTheFilter()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    PictureLoader loader(gameExecutable());
    const PictureLoader::Loaded loaded = loader.load(path);
    QCOMPARE(loaded.error, QString());
    QCOMPARE(loaded.picture.size(), size);
}

void TestConfinement::decodesInAFilteredProcessWithNothingOfThePlayers()
{
#ifdef JUSTICE_SANITIZE
    QSKIP("the sanitizer build keeps the file system and every call for its leak check");
#else
    PictureLoader loader(gameExecutable());
    const PictureLoader::Loaded loaded = loader.load(QDir(QCoreApplication::applicationDirPath()).filePath(PictureFile::find));
    QCOMPARE(loaded.error, QString());
    const QList<qint64> running = decoders();
    QCOMPARE(running.size(), 1);
    QFile status(QStringLiteral("/proc/%1/status").arg(running.first()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray fields = status.readAll();
    QVERIFY2(fields.contains("\nSeccomp:\t2\n"), fields.constData());
    QVERIFY2(fields.contains("\nNoNewPrivs:\t1\n"), fields.constData());
    QFile environment(QStringLiteral("/proc/%1/environ").arg(running.first()));
    QVERIFY(environment.open(QIODevice::ReadOnly));
    QCOMPARE(environment.readAll(), QByteArray());
    // The system ends it by itself a few seconds of processor time after a decode began,
    // should the game not; and it may map no more than its hard limit.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(running.first()));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    for (const QByteArray &line : limits.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (line.startsWith("Max cpu time"))
            QVERIFY2(words.value(3).toLongLong() > 0 && words.value(3).toLongLong() < 60, line.constData());
        if (line.startsWith("Max address space"))
            QVERIFY2(words.value(3) == words.value(4) && words.value(3) != "unlimited", line.constData());
        if (line.startsWith("Max core file size"))
            QVERIFY2(words.value(4) == "0" && words.value(5) == "0", line.constData());
    }
#endif
}

// A descriptor the game holds without the flag that closes it on a new program, as one a
// library of the game's or the shell that started it left open, is none of the decoder's: it
// holds its three standard streams, and beyond them only what it made itself, the eventfds of
// its threads.
void TestConfinement::startsTheDecoderWithItsStandardStreamsOnly()
{
    const QString secret = write(QStringLiteral("held"), "the player's");
    const int held = ::open(QFile::encodeName(secret).constData(), O_RDONLY);
    QVERIFY(held > STDERR_FILENO);
    const auto closeHeld = qScopeGuard([held] { ::close(held); });

    PictureLoader loader(gameExecutable());
    QCOMPARE(loader.load(QDir(QCoreApplication::applicationDirPath()).filePath(PictureFile::find)).error, QString());
    const QList<qint64> running = decoders();
    QCOMPARE(running.size(), 1);
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(running.first()));
    const QStringList listed = descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QVERIFY(listed.contains(QStringLiteral("0")) && listed.contains(QStringLiteral("1")) && listed.contains(QStringLiteral("2")));
    for (const QString &descriptor : listed) {
        if (descriptor.toInt() <= STDERR_FILENO)
            continue;
        const QString target = QFile::symLinkTarget(descriptors.filePath(descriptor));
        QVERIFY2(target.contains(QLatin1String("anon_inode:[eventfd]")), qPrintable(descriptor + QStringLiteral(" -> ") + target));
    }
}

void TestConfinement::convertsLargePicturesWhateverAThreadWouldTake_data()
{
    QTest::addColumn<QString>("path");

    QImage icon(1024, 1024, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setBrush(QColor(200, 160, 0, 180));
    painter.drawEllipse(icon.rect().adjusted(64, 64, -64, -64));
    painter.end();
    QTest::newRow("an RGBA icon, 1024 x 1024") << write(QStringLiteral("large.ico"), iconHoldingPng(icon));
    QTest::newRow("a grayscale photo, 1024 x 1024")
        << write(QStringLiteral("large-gray.jpg"), encoded(noise({1024, 1024}, QImage::Format_Grayscale8), "JPEG"));
}

// A picture of 1024 x 1024 must be converted before it is sent. Converting it on threads of
// their own took the decoder one per processor, each with a stack of the system's default
// size, under a bound of its address space: on a machine of many processors, or wherever the
// default stack is large, as here, the threads did not start and the conversion waited for
// them for ever.
void TestConfinement::convertsLargePicturesWhateverAThreadWouldTake()
{
    QFETCH(QString, path);

    rlimit stack{};
    QVERIFY(::getrlimit(RLIMIT_STACK, &stack) == 0);
    const rlim_t gigabyte = rlim_t(1) << 30;
    if (stack.rlim_max != RLIM_INFINITY && stack.rlim_max < gigabyte)
        QSKIP("the hard limit of the stack is below a gigabyte here");
    const rlimit large{gigabyte, stack.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_STACK, &large) == 0);
    const auto restore = qScopeGuard([&stack] { ::setrlimit(RLIMIT_STACK, &stack); });

    PictureLoader loader(gameExecutable());
    const PictureLoader::Loaded loaded = loader.load(path);
    QCOMPARE(loaded.error, QString());
    QCOMPARE(loaded.picture.size(), QSize(1024, 1024));
}

QString TestConfinement::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

QList<qint64> TestConfinement::decoders() const
{
    QList<qint64> found;
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(process));
        if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly))
            continue;
        // The parent is the second field after the command's name, which ends with ") ".
        const QByteArray fields = stat.readAll();
        const QList<QByteArray> after = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[1] == self && command.readAll().contains(DecoderProtocol::roleArgument))
            found << process.toLongLong();
    }
    return found;
}

QTEST_MAIN(TestConfinement)
#include "tst_confinement.moc"
