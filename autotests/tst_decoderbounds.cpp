#include "screens/pictureloader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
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

    QTest::newRow("never returns") << QByteArray("never returns") << "it takes too long to decode";
    QTest::newRow("allocates without end") << QByteArray("allocates without end")
                                           << "it needs more memory than a picture may";
    QTest::newRow("crashes") << QByteArray("crashes") << "its decoding failed (the decoder stopped)";
}

void TestDecoderBounds::stopsADecodeThatMisbehaves()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    if (bytes == "allocates without end" && !limitsJobMemory())
        QSKIP("Wine does not keep a job's limit on the memory of its processes");

    PictureLoader loader(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fake-decoder")), nullptr);
    const QString path = write(QStringLiteral("bad.jpg"), bytes);
    const PictureLoader::Loaded loaded = loader.load(path);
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
    QVERIFY2(loaded.error.contains(QStringLiteral("the game's picture decoder %1 cannot be used").arg(QDir::toNativeSeparators(missing))),
             qPrintable(loaded.error));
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
