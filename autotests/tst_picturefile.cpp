/*
 * Checks how PictureFile builds paths and what PictureLoader makes of good and bad files. Helpers
 * encode small pictures with Qt, then patch single bytes or repeat parts to get headers and
 * structures that Qt would not write. The results go to a temporary folder, and the data rows pair
 * them with the size or the reason expected. One loader serves all the tests, so a load that fails
 * must leave it able to take the next file.
 */
#include "pictures/picturefile.h"
#include "pictures/pictureloader.h"
#include "testsupport/gameexecutable.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void joinsFolderAndName_data();
    void joinsFolderAndName();
    void findsFilesBesideTheExecutable();
    void readsAPicture_data();
    void readsAPicture();
    void keepsTheSizeOfAPicture();
    void readsTheFileAfresh();
    void failsOnBadFiles_data();
    void failsOnBadFiles();
    void failsOnAnUnreadableFile();

private:
    // Gives the path of a file in the temporary folder. The rows of failsOnBadFiles are all
    // written before the first is loaded, so each needs a name of its own; readsAPicture writes
    // just before it loads and can use one name again.
    QString write(const QString &name, const QByteArray &bytes);
    static QByteArray jpeg(const QSize &size, Qt::GlobalColor colour);
    static QByteArray encoded(const QSize &size, const char *format);
    static QByteArray progressiveJpeg(int extraScans);
    static QByteArray jpegClaiming(const QSize &size);
    static QByteArray jpegWithFrame(char marker, int precision);
    static QByteArray pngWithAChunkOf(quint32 length);
    static QByteArray iconHolding(const QByteArray &image);

    QTemporaryDir m_folder;
    PictureLoader m_pictures{gameExecutable()};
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
    // The root already ends in a separator, and a second one must not be added. The plain "/"
    // below tries the same.
    QTest::newRow("drive root") << "C:\\" << "C:\\Perp.jpg";
    QTest::newRow("drive folder") << "D:\\Games\\Cards" << "D:\\Games\\Cards\\Perp.jpg";
#else
    // Outside Windows a backslash is an ordinary character in a name, so it stays as it is and a
    // slash is added after it.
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

void TestPictureFile::readsAPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    // Width and height differ, so a size with its sides exchanged would show.
    QTest::newRow("a JPEG") << jpeg({107, 146}, Qt::red) << QSize(107, 146);
    QTest::newRow("a progressive JPEG") << progressiveJpeg(0) << QSize(107, 146);
    // Qt writes no GIF; this is the smallest one, of one pixel.
    QTest::newRow("a GIF") << QByteArray("GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0!\xf9\x04\x01\0\0\0\0"
                                         ",\0\0\0\0\x01\0\x01\0\0\x02\x02" "D\x01\0;", 43)
                           << QSize(1, 1);
    QTest::newRow("an icon") << encoded({32, 32}, "ICO") << QSize(32, 32);
    // A PNG is read when an icon holds it, though a bare PNG file is refused in failsOnBadFiles.
    QTest::newRow("an icon holding a PNG") << iconHolding(encoded({48, 48}, "PNG")) << QSize(48, 48);
    // The bound itself is still allowed, on both sides at once.
    QTest::newRow("the largest picture") << jpeg({1024, 1024}, Qt::red) << QSize(1024, 1024);
}

void TestPictureFile::readsAPicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);

    // The name ends in .jpg for the GIF and the icons too, so the kind has to be found from the
    // bytes.
    const PictureLoader::Loaded loaded = m_pictures.load(write("card.jpg", bytes));
    // Compared before the size, so that a failing row prints the loader's reason.
    QCOMPARE(loaded.error, QString());
    QCOMPARE(loaded.picture.size(), size);
}

void TestPictureFile::keepsTheSizeOfAPicture()
{
    const PictureLoader::Loaded loaded = m_pictures.load(write("wide.jpg", jpeg({300, 80}, Qt::red)));
    QCOMPARE(loaded.picture.size(), QSize(300, 80));
}

void TestPictureFile::readsTheFileAfresh()
{
    const QString path = write("changing.jpg", jpeg({107, 146}, Qt::red));
    const QPixmap red = m_pictures.load(path).picture;
    // 254 and not 255: the JPEG stores red as luma 76 and red difference 255, and 76 + 1.402 x 127
    // comes back as 254.
    QCOMPARE(red.toImage().pixelColor(50, 50).red(), 254);
    // The same bytes again: the picture decoded from them before.
    QCOMPARE(m_pictures.load(path).picture.cacheKey(), red.cacheKey());
    // The same path with other bytes: a loader that remembered pictures by name would still give
    // red.
    write("changing.jpg", jpeg({107, 146}, Qt::blue));
    QCOMPARE(m_pictures.load(path).picture.toImage().pixelColor(50, 50).red(), 0);
    // A cut file must fail though this path was loaded before; an earlier picture may not stand in
    // for it. The full file after it must load again.
    write("changing.jpg", jpeg({107, 146}, Qt::red).left(600));
    QVERIFY(!m_pictures.load(path).error.isEmpty());
    write("changing.jpg", jpeg({107, 146}, Qt::red));
    QCOMPARE(m_pictures.load(path).picture.toImage().pixelColor(50, 50).red(), 254);
}

void TestPictureFile::failsOnBadFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    const QString folder = m_folder.path();
    QTest::newRow("missing") << folder + "/missing.jpg" << "the file was not found";
    QTest::newRow("empty") << write("empty.jpg", {}) << "the file is empty";
    QTest::newRow("random bytes") << write("garbage.jpg", QByteArray(4096, '\x5a'))
                                  << "it holds no readable picture (it is no JPEG, GIF or ICO picture)";
    // Twenty bytes are the start marker and the 18 of the JFIF segment: enough to be known as a
    // JPEG, but with no frame header. Only the beginning of the reason is given, which
    // failsOnBadFiles allows.
    QTest::newRow("cut after the header") << write("cut.jpg", jpeg({107, 146}, Qt::red).left(20))
                                          << "it holds no readable picture";

    QVERIFY(QDir(folder).mkdir("folder.jpg"));
    QTest::newRow("a folder") << folder + "/folder.jpg" << "it is not a regular file";

    // Pipes, devices, links and files that report no size are Unix's.
#ifdef Q_OS_UNIX
    const QString fifo = folder + "/fifo.jpg";
    // Opening a pipe for reading waits until something writes to it, and nothing here does. It has
    // to be refused by its type, before it is opened.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QTest::newRow("a pipe") << fifo << "it is not a regular file";
    QTest::newRow("a device") << "/dev/zero" << "it is not a regular file";

    const QString dangling = folder + "/dangling.jpg";
    QVERIFY(QFile::link(folder + "/nowhere.jpg", dangling));
    QTest::newRow("a link to a missing file") << dangling << "the file was not found";
    // The first argument is the target and the second the new link, so a points to b and b back to
    // a.
    QVERIFY(QFile::link(folder + "/loop-b.jpg", folder + "/loop-a.jpg"));
    QVERIFY(QFile::link(folder + "/loop-a.jpg", folder + "/loop-b.jpg"));
    QTest::newRow("a link loop") << folder + "/loop-a.jpg" << "it is a link that leads round in a loop";
    const QString endless = folder + "/endless.jpg";
    // The size this file reports is 0 while reading it goes on and on, so a check of the size
    // beforehand does not help: the reading has to stop at the bound. That is why the reason can
    // only say "more than 4 MB".
    QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), endless));
    QTest::newRow("a file of size 0 that never ends") << endless << "too large to be a picture (more than 4 MB)";
#endif

    // Bounded in bytes, before anything is read.
    QFile sparse(m_folder.filePath("sparse.jpg"));
    // 5 x 2^30 bytes are 5120 MB. The cast comes before the shift, which would overflow an int.
    // resize() writes no data, so a file system with sparse files spends next to nothing on it.
    QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(5) << 30));
    sparse.close();
    QTest::newRow("many gigabytes") << sparse.fileName() << "too large to be a picture (5120 MB)";
    // One byte over 4 MB is told as 5 MB: the size is rounded up, so that the message does not
    // name a size that would be allowed.
    QTest::newRow("just over the bound") << write("big.jpg", QByteArray(PictureFile::maxFileBytes + 1, '\xff'))
                                         << "too large to be a picture (5 MB)";

    // Bounded in pixels, from the header.
    QTest::newRow("over the decoder's own limit")
        << write("48mp.jpg", jpegClaiming({8000, 6000}))
        << "the picture is too large (8000 x 6000 pixels; at most 1024 x 1024)";
    QTest::newRow("a 20-megapixel photo") << write("20mp.jpg", jpegClaiming({5472, 3648}))
                                          << "the picture is too large (5472 x 3648 pixels; at most 1024 x 1024)";
    // One side is enough to refuse it, though 100 x 1025 has far fewer pixels than 1024 x 1024.
    QTest::newRow("a side over the bound") << write("tall.jpg", jpegClaiming({100, 1025}))
                                           << "the picture is too large (100 x 1025 pixels; at most 1024 x 1024)";

    // Bounded in decoding work, from the structure.
    QTest::newRow("thousands of scans") << write("scans.jpg", progressiveJpeg(3000))
                                        << "the picture would take too long to decode (more than 32 scans)";
    // A length below two would end a walk over the segments as if the file were clean.
    QTest::newRow("a segment shorter than its length")
        << write("short.jpg", QByteArray("\xff\xd8\xff\xfe\0\0", 6) + progressiveJpeg(3000).mid(2))
        << "it holds a damaged picture (a segment claims a length of 0 bytes)";
    // The length of a segment counts its own two bytes, so 2 is the least it can be. The six bytes
    // are the start marker, a comment marker and the length; mid(2) drops the start marker of the
    // JPEG joined on.
    QTest::newRow("a segment of length one")
        << write("one.jpg", QByteArray("\xff\xd8\xff\xfe\0\1", 6) + jpeg({16, 16}, Qt::red).mid(2))
        << "it holds a damaged picture (a segment claims a length of 1 bytes)";

    // Kinds of JPEG the reader refuses without saying why.
    QTest::newRow("a 12-bit JPEG") << write("12bit.jpg", jpegWithFrame('\xc1', 12))
                                   << "it is a 12-bit JPEG; the game reads 8-bit JPEGs";
    // The second byte of the frame marker tells the kind: C3 is lossless and C5, in the next row,
    // is hierarchical. The picture data behind it stays baseline, so the reason has to come from
    // the header.
    QTest::newRow("a lossless JPEG") << write("lossless.jpg", jpegWithFrame('\xc3', 8))
                                     << "it is a lossless JPEG; the game reads baseline and progressive JPEGs";
    QTest::newRow("a hierarchical JPEG") << write("hierarchical.jpg", jpegWithFrame('\xc5', 8))
                                         << "it is a hierarchical JPEG; the game reads baseline and progressive JPEGs";
    // 0x7ffffff0 is 2147483632. It still fits PNG's limit of 2^31 - 1 for a length, so only a
    // comparison with the size of the file shows it to be wrong.
    QTest::newRow("an icon holding a PNG with a huge part")
        << write("chunk.jpg", iconHolding(pngWithAChunkOf(0x7ffffff0)))
        << "it holds a damaged picture (a part of it claims 2147483632 bytes, more than the file holds)";
    // The icon's own entry leaves width and height at 0, so the 2100 can only be learnt from the
    // header of the PNG inside.
    QTest::newRow("an icon holding a PNG too large")
        << write("bigicon.jpg", iconHolding(encoded({2100, 10}, "PNG")))
        << "the picture is too large (2100 x 10 pixels; at most 1024 x 1024)";

    // Told by content, whatever the name says.
    QTest::newRow("a PNG") << write("png.jpg", encoded({107, 146}, "PNG"))
                           << "it is a PNG picture; the game reads JPEG, GIF and ICO";
    // Gives the same reason as a sound PNG: the kind is settled before the length of a part
    // matters.
    QTest::newRow("a PNG with a huge part") << write("pngchunk.jpg", pngWithAChunkOf(0x7ffffff0))
                                            << "it is a PNG picture; the game reads JPEG, GIF and ICO";
    QTest::newRow("a BMP") << write("bmp.jpg", encoded({107, 146}, "BMP"))
                           << "it is a BMP picture; the game reads JPEG, GIF and ICO";
    QTest::newRow("an XPM") << write("xpm.jpg", encoded({16, 16}, "XPM"))
                            << "it is an XPM picture; the game reads JPEG, GIF and ICO";
    // A box length of 0x20 and then "ftyp". The literal is split because "f" is a hexadecimal
    // digit and would be taken into \x20; the 12 is given because the zeros would end the string.
    QTest::newRow("a video") << write("video.jpg", QByteArray("\0\0\0\x20" "ftypisom", 12) + QByteArray(500, '\0'))
                             << "it is an MP4 or QuickTime video; the game reads JPEG, GIF and ICO";
}

void TestPictureFile::failsOnBadFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);

    const PictureLoader::Loaded loaded = m_pictures.load(path);
    QVERIFY(loaded.picture.isNull());
    // Matches only the beginning, so that a row can leave out details that follow its reason.
    QVERIFY2(loaded.error.startsWith(
                 QStringLiteral("Cannot load the picture \"%1\": %2").arg(QDir::toNativeSeparators(path), reason)),
             qPrintable(loaded.error));
}

void TestPictureFile::failsOnAnUnreadableFile()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows keeps the right to read a file in access lists, which Qt does not set");
#else
    // Root is not held back by permissions, so the load would succeed and prove nothing.
    if (::geteuid() == 0)
        QSKIP("root reads every file; the end-to-end tests try this as another user");
    const QString path = write("locked.jpg", jpeg({107, 146}, Qt::red));
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const PictureLoader::Loaded loaded = m_pictures.load(path);
    QVERIFY(loaded.picture.isNull());
    QVERIFY2(loaded.error.contains(QStringLiteral("the file cannot be read")), qPrintable(loaded.error));

    // Now the file itself may be read, but its folder lacks the right to be searched, which has to
    // give another reason. The file is written before that right is taken away.
    QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("locked")));
    const QString behind = write("locked/behind.jpg", jpeg({107, 146}, Qt::red));
    QVERIFY(QFile::setPermissions(m_folder.filePath(QStringLiteral("locked")), QFileDevice::WriteOwner));
    const PictureLoader::Loaded hidden = m_pictures.load(behind);
    // Given back before the check below, which may leave the function: without these rights the
    // temporary folder could not be cleared.
    QFile::setPermissions(m_folder.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(hidden.error.contains(QStringLiteral("a folder on its path cannot be searched")), qPrintable(hidden.error));
#endif
}

QByteArray TestPictureFile::encoded(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Fails if Qt has no writer for the format, so that a missing plugin is not taken for a fault
    // in the loader.
    if (!image.save(&buffer, format))
        qFatal("cannot write a %s picture", format);
    return bytes;
}

// A progressive JPEG whose last scan is repeated.
QByteArray TestPictureFile::progressiveJpeg(int extraScans)
{
    QImage image(QSize(107, 146), QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Set through QImageWriter, as QImage::save() takes a format and a quality but no progressive
    // mode.
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image))
        qFatal("cannot write a progressive JPEG");
    // Takes the bytes from the last scan marker up to the end marker and puts the copies before
    // that end marker. Within scan data an FF byte is followed by 00, so neither search can hit
    // picture data. With 0 extra scans the file comes out unchanged.
    const qsizetype end = bytes.lastIndexOf("\xff\xd9");
    const qsizetype lastScan = bytes.lastIndexOf("\xff\xda");
    const QByteArray scan = bytes.mid(lastScan, end - lastScan);
    return bytes.left(end) + scan.repeated(extraScans) + bytes.mid(end);
}

// A JPEG whose frame header claims the given size; its data is that of a small picture.
QByteArray TestPictureFile::jpegClaiming(const QSize &size)
{
    QByteArray bytes = jpeg({16, 16}, Qt::red);
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    // After the marker come two bytes of length and one of precision, then the height and the
    // width, high byte first. A height of 1025 is 0x0401 and becomes 4 and 1.
    bytes[frame + 5] = char(size.height() >> 8);
    bytes[frame + 6] = char(size.height());
    bytes[frame + 7] = char(size.width() >> 8);
    bytes[frame + 8] = char(size.width());
    return bytes;
}

// A JPEG whose frame header is of another kind, with samples of another precision.
QByteArray TestPictureFile::jpegWithFrame(char marker, int precision)
{
    QByteArray bytes = jpeg({16, 16}, Qt::red);
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    // The marker's second byte gives the kind of frame; the precision stands at 4, behind the
    // marker and the length.
    bytes[frame + 1] = marker;
    bytes[frame + 4] = char(precision);
    return bytes;
}

// A PNG of about a hundred bytes with a chunk that claims the given length.
QByteArray TestPictureFile::pngWithAChunkOf(quint32 length)
{
    QByteArray bytes = encoded({4, 4}, "PNG");
    // In a PNG the length stands in the four bytes before the chunk's type. It is written high
    // byte first: 0x7ffffff0 becomes 7f ff ff f0. The chunk's checksum covers type and data but
    // not the length, so it needs no change.
    const qsizetype data = bytes.indexOf("IDAT") - 4;
    for (int i = 0; i < 4; ++i)
        bytes[data + i] = char(length >> (24 - 8 * i));
    return bytes;
}

// An icon file of one image, stored as the given bytes.
QByteArray TestPictureFile::iconHolding(const QByteArray &image)
{
    // The header in low-byte-first pairs: 0, then 1 for an icon, then 1 for a single image. The
    // length is given since the zeros would end the string.
    QByteArray bytes("\0\0\1\0\1\0", 6);
    QByteArray entry(16, '\0');
    // One plane, and 32 bits a pixel below. Width and height stay 0, which the format reads as
    // 256, whatever the image's real size is.
    entry[4] = 1;
    entry[6] = 32;
    for (int i = 0; i < 4; ++i) {
        // The size of the image and where it starts, both low byte first. It starts at 22, right
        // behind the header of 6 bytes and this entry of 16.
        entry[8 + i] = char(image.size() >> (8 * i));
        entry[12 + i] = char(22 >> (8 * i));
    }
    return bytes + entry + image;
}

QString TestPictureFile::write(const QString &name, const QByteArray &bytes)
{
    // A name may lead into a subfolder, as "locked/behind.jpg" does, but that folder must exist
    // already. Writing a name again replaces the whole file, so no tail of a longer one is left.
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
    // At quality 100 the plain colours lose next to nothing, which the exact red values in
    // readsTheFileAfresh() rely on.
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

QTEST_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
