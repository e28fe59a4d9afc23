#include "pictures/pictureloader.h"
#include "testsupport/gameexecutable.h"
#include "testsupport/hostilepictures.h"
#include "testsupport/residentsize.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Files that keep every bound a check can see and still make Qt's readers loop for minutes or
// take gigabytes: each gives the reason a player reads in the dialog, or the card, and what the
// reader takes stays in the decoder.
class TestHostilePictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boundsWhatTheChecksMiss_data();
    void boundsWhatTheChecksMiss();

private:
    // The file's path; the bytes are not kept, so that the test holds no more than a game would.
    QString write(const QByteArray &bytes);

    QTemporaryDir m_folder;
    int m_files = 0;
};

namespace {

constexpr qint64 megabyte = 1024 * 1024;
// The test's own windowless process with Qt loaded, the largest file and the largest picture.
constexpr long loadingSideKiB = 48 * 1024;

}

void TestHostilePictures::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void TestHostilePictures::boundsWhatTheChecksMiss_data()
{
    QTest::addColumn<QString>("path");
    // Empty where the card is shown.
    QTest::addColumn<QString>("reason");

    const QString damaged = QStringLiteral("it holds a damaged picture (a segment claims a length of 0 bytes)");
    QTest::newRow("a short segment, then 100,000 scans, 1 MB")
        << write(HostilePictures::jpegWithShortSegment(megabyte)) << damaged;
    QTest::newRow("a short segment, then scans to the bound")
        << write(HostilePictures::jpegWithShortSegment(4 * megabyte)) << damaged;
    QTest::newRow("a short segment, then scans, 16 MB")
        << write(HostilePictures::jpegWithShortSegment(16 * megabyte)) << "too large to be a picture (16 MB)";

    QTest::newRow("a GIF of the longest strings, 2048 x 2048")
        << write(HostilePictures::gifRepeatingLongestString({2048, 2048}))
        << "the picture is too large (2048 x 2048 pixels; at most 1024 x 1024)";
    QTest::newRow("a GIF of the longest strings, 1024 x 1024")
        << write(HostilePictures::gifRepeatingLongestString({1024, 1024})) << "it takes too long to decode";

    const QString greedy = QStringLiteral("it needs more memory than a picture may");
    QTest::newRow("an icon's PNG with 40 text chunks of 7 MB")
        << write(HostilePictures::iconWithTextBombs(40, 7 * megabyte)) << greedy;
    QTest::newRow("an icon's PNG with 100 text chunks of 7 MB")
        << write(HostilePictures::iconWithTextBombs(100, 7 * megabyte)) << greedy;

    QTest::newRow("a restart before every block, 100 scans, 2048 x 2048")
        << write(HostilePictures::jpegWithRestartEveryBlock({2048, 2048}, 100)) << "too large to be a picture (10 MB)";
    QTest::newRow("a restart before every block, 32 scans, 1024 x 1024")
        << write(HostilePictures::jpegWithRestartEveryBlock({1024, 1024}, 32)) << QString();

    QTest::newRow("16 MB of comments before a JPEG")
        << write(HostilePictures::commentsBeforeJpeg(16 * megabyte)) << "too large to be a picture (17 MB)";
    QTest::newRow("comments to the bound before a JPEG")
        << write(HostilePictures::commentsBeforeJpeg(4 * megabyte - 64 * 1024)) << QString();

    QTest::newRow("a progressive photo, 2048 x 2048")
        << write(HostilePictures::progressivePhoto({2048, 2048}))
        << "the picture is too large (2048 x 2048 pixels; at most 1024 x 1024)";
    QTest::newRow("a progressive photo, 1024 x 1024") << write(HostilePictures::progressivePhoto({1024, 1024})) << QString();
}

void TestHostilePictures::boundsWhatTheChecksMiss()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);

    PictureLoader loader(gameExecutable());
    const PictureLoader::Loaded loaded = loader.load(path);
    if (reason.isEmpty()) {
        QCOMPARE(loaded.error, QString());
        QVERIFY(!loaded.picture.isNull());
    } else {
        QVERIFY(loaded.picture.isNull());
        QCOMPARE(loaded.error, QStringLiteral("Cannot load the picture \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason));
    }
    // The loading side holds the file and the picture, never what the reader took.
#ifndef JUSTICE_SANITIZE
    const long game = residentKiB();
    QVERIFY2(game < loadingSideKiB, qPrintable(QStringLiteral("%1 KiB").arg(game)));
#endif
}

QString TestHostilePictures::write(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        qFatal("a hostile picture came out empty");
    QFile file(m_folder.filePath(QStringLiteral("hostile-%1.jpg").arg(++m_files)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

QTEST_MAIN(TestHostilePictures)
#include "tst_hostilepictures.moc"
