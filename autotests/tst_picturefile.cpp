#include "screens/picturefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void joinsFolderAndName_data();
    void joinsFolderAndName();
    void findsFilesBesideTheExecutable();
    void readsAPicture();
    void keepsTheSizeOfAPicture();
    void readsTheFileAfresh();
    void failsOnBadFiles_data();
    void failsOnBadFiles();
    void failsOnAnUnreadableFile();

private:
    QString write(const QString &name, const QByteArray &bytes);
    static QByteArray jpeg(const QSize &size, Qt::GlobalColor colour);

    QTemporaryDir m_folder;
};

void TestPictureFile::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void TestPictureFile::joinsFolderAndName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");

#ifdef Q_OS_WIN
    QTest::newRow("drive root") << "C:\\" << "C:\\Perp.jpg";
    QTest::newRow("drive folder") << "D:\\Games\\Cards" << "D:\\Games\\Cards\\Perp.jpg";
#else
    QTest::newRow("other separator is part of the name") << "/games\\cards" << "/games\\cards/Perp.jpg";
#endif
    QTest::newRow("root") << "/" << QDir::toNativeSeparators("/Perp.jpg");
    QTest::newRow("folder") << "/usr/lib/justice-dept" << QDir::toNativeSeparators("/usr/lib/justice-dept/Perp.jpg");
}

void TestPictureFile::joinsFolderAndName()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(QDir::toNativeSeparators(PictureFile::path(folder, QStringLiteral("Perp.jpg"))), path);
}

void TestPictureFile::findsFilesBesideTheExecutable()
{
    QCOMPARE(PictureFile::inProgramFolder(QStringLiteral("Perp.jpg")),
             QCoreApplication::applicationDirPath() + QStringLiteral("/Perp.jpg"));
}

void TestPictureFile::readsAPicture()
{
    const PictureFile::Loaded loaded = PictureFile::load(write("card.jpg", jpeg({107, 146}, Qt::red)));
    QCOMPARE(loaded.error, QString());
    QCOMPARE(loaded.picture.size(), QSize(107, 146));
}

void TestPictureFile::keepsTheSizeOfAPicture()
{
    const PictureFile::Loaded loaded = PictureFile::load(write("wide.jpg", jpeg({300, 80}, Qt::red)));
    QCOMPARE(loaded.picture.size(), QSize(300, 80));
}

void TestPictureFile::readsTheFileAfresh()
{
    const QString path = write("changing.jpg", jpeg({107, 146}, Qt::red));
    QCOMPARE(PictureFile::load(path).picture.toImage().pixelColor(50, 50).red(), 254);
    write("changing.jpg", jpeg({107, 146}, Qt::blue));
    QCOMPARE(PictureFile::load(path).picture.toImage().pixelColor(50, 50).red(), 0);
}

void TestPictureFile::failsOnBadFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    const QString folder = m_folder.path();
    QTest::newRow("missing") << folder + "/missing.jpg" << "the file was not found";
    QTest::newRow("empty") << write("empty.jpg", {}) << "the file is empty";
    QTest::newRow("random bytes") << write("garbage.jpg", QByteArray(4096, '\x5a'))
                                  << "it holds no readable picture";
    QTest::newRow("cut after the header") << write("cut.jpg", jpeg({107, 146}, Qt::red).left(20))
                                          << "it holds no readable picture";

    QVERIFY(QDir(folder).mkdir("folder.jpg"));
    QTest::newRow("a folder") << folder + "/folder.jpg" << "it is not a regular file";

    const QString fifo = folder + "/fifo.jpg";
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QTest::newRow("a pipe") << fifo << "it is not a regular file";
    QTest::newRow("a device") << "/dev/zero" << "it is not a regular file";

    const QString dangling = folder + "/dangling.jpg";
    QVERIFY(QFile::link(folder + "/nowhere.jpg", dangling));
    QTest::newRow("a link to a missing file") << dangling << "the file was not found";
}

void TestPictureFile::failsOnBadFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);

    const PictureFile::Loaded loaded = PictureFile::load(path);
    QVERIFY(loaded.picture.isNull());
    QVERIFY2(loaded.error.startsWith(QStringLiteral("Cannot load the picture \"%1\": %2").arg(path, reason)),
             qPrintable(loaded.error));
}

void TestPictureFile::failsOnAnUnreadableFile()
{
    if (::geteuid() == 0)
        QSKIP("root reads every file; the end-to-end tests try this as another user");
    const QString path = write("locked.jpg", jpeg({107, 146}, Qt::red));
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const PictureFile::Loaded loaded = PictureFile::load(path);
    QVERIFY(loaded.picture.isNull());
    QVERIFY2(loaded.error.contains(QStringLiteral("the file cannot be read")), qPrintable(loaded.error));
}

QString TestPictureFile::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

QByteArray TestPictureFile::jpeg(const QSize &size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

QTEST_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
