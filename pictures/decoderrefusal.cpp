/*
 * Turns a refusal's reason and its two figures into a translated phrase for the player. The reason
 * picks the text and decides what the figures mean and whether they are used. A figure that serves
 * as an index or an error number is checked against its range first. Whatever is out of range ends
 * in an empty string, never in a guess.
 */
#include "pictures/decoderrefusal.h"

#include <QCoreApplication>
#include <QImageReader>

#include <array>

namespace DecoderRefusal {

namespace {

// Lends tr() the context PictureFile, under which the names in the table below are marked too.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(PictureFile)
};

using DecoderProtocol::OtherFormat;
using Reason = DecoderProtocol::Refusal::Reason;

// In the order of DecoderProtocol::OtherFormat.
constexpr std::array<const char *, DecoderProtocol::otherFormats> otherFormatNames{
    QT_TRANSLATE_NOOP("PictureFile", "a PNG picture"),
    QT_TRANSLATE_NOOP("PictureFile", "a BMP picture"),
    QT_TRANSLATE_NOOP("PictureFile", "an XPM picture"),
    QT_TRANSLATE_NOOP("PictureFile", "an XBM picture"),
    QT_TRANSLATE_NOOP("PictureFile", "a WebP picture"),
    QT_TRANSLATE_NOOP("PictureFile", "an AVI video"),
    QT_TRANSLATE_NOOP("PictureFile", "a TIFF picture"),
    QT_TRANSLATE_NOOP("PictureFile", "a cursor"),
    QT_TRANSLATE_NOOP("PictureFile", "a Mac icon"),
    QT_TRANSLATE_NOOP("PictureFile", "an AVIF picture"),
    QT_TRANSLATE_NOOP("PictureFile", "a HEIF picture"),
    QT_TRANSLATE_NOOP("PictureFile", "an MP4 or QuickTime video"),
    QT_TRANSLATE_NOOP("PictureFile", "a Matroska or WebM video"),
    QT_TRANSLATE_NOOP("PictureFile", "a PDF document"),
    QT_TRANSLATE_NOOP("PictureFile", "an SVG picture"),
    QT_TRANSLATE_NOOP("PictureFile", "an XML file, such as an SVG picture"),
};
// Ties both ends of the table to the enumeration, as words() indexes it by the bare figure. The
// entries between are matched by hand: a new format needs its name at the same place in both.
static_assert(quint32(OtherFormat::Png) == 0 && quint32(OtherFormat::Xml) + 1 == otherFormatNames.size());

// What Qt's reader says of each of its errors, in its own words.
QString readerError(quint32 error)
{
    // Past its last value, a number is no error of the reader's.
    if (error > quint32(QImageReader::InvalidDataError))
        return {};
    // The texts are looked up in the context QImageReader, so their translations come from Qt's
    // own catalogue where one is loaded.
    switch (QImageReader::ImageReaderError(error)) {
    case QImageReader::UnknownError:
        return QCoreApplication::translate("QImageReader", "Unknown error");
    case QImageReader::FileNotFoundError:
        return QCoreApplication::translate("QImageReader", "File not found");
    case QImageReader::DeviceError:
        return QCoreApplication::translate("QImageReader", "Invalid device");
    case QImageReader::UnsupportedFormatError:
        return QCoreApplication::translate("QImageReader", "Unsupported image format");
    case QImageReader::InvalidDataError:
        return QCoreApplication::translate("QImageReader", "Unable to read image data");
    }
    return {};
}

}

QString words(const DecoderProtocol::Refusal &refusal)
{
    const auto [first, second] = refusal.figures;
    switch (refusal.reason) {
    case Reason::None:
        break;
    case Reason::UnknownFormat:
        return Texts::tr("it holds no readable picture (it is no JPEG, GIF or ICO picture)");
    case Reason::OtherFormat:
        // With sixteen names, 15 is the last figure taken; 16 or more would read past the table
        // and gives the empty string instead.
        if (first >= otherFormatNames.size())
            break;
        // The table holds source text that is only marked for translation, so the name is
        // translated here, at each use.
        return Texts::tr("it is %1; the game reads JPEG, GIF and ICO")
            .arg(QCoreApplication::translate("PictureFile", otherFormatNames[first]));
    case Reason::LosslessJpeg:
        return Texts::tr("it is a lossless JPEG; the game reads baseline and progressive JPEGs");
    case Reason::HierarchicalJpeg:
        return Texts::tr("it is a hierarchical JPEG; the game reads baseline and progressive JPEGs");
    case Reason::JpegPrecision:
        return Texts::tr("it is a %1-bit JPEG; the game reads 8-bit JPEGs").arg(first);
    case Reason::ShortSegment:
        return Texts::tr("it holds a damaged picture (a segment claims a length of %1 bytes)").arg(first);
    case Reason::TooManyScans:
        return Texts::tr("the picture would take too long to decode (more than %1 scans)").arg(first);
    case Reason::PartPastEnd:
        return Texts::tr("it holds a damaged picture (a part of it claims %1 bytes, more than the file holds)").arg(first);
    case Reason::TooManyIconImages:
        return Texts::tr("it holds a damaged icon (it lists %1 images; at most %2)").arg(first).arg(second);
    case Reason::IconListPastEnd:
        return Texts::tr("it holds a damaged icon (its list of images runs past the end of the file)");
    case Reason::IconImagePastEnd:
        return Texts::tr("it holds a damaged icon (an image lies past the end of the file)");
    case Reason::TooManyPixels:
        // The third argument fills both places of %3, since one limit holds for width and height.
        return Texts::tr("the picture is too large (%1 x %2 pixels; at most %3 x %3)")
            .arg(first)
            .arg(second)
            .arg(DecoderProtocol::maxSide);
    case Reason::Unreadable:
        // An error number the reader does not have gives no text, and the whole refusal is then
        // empty too.
        if (const QString error = readerError(first); !error.isEmpty())
            return Texts::tr("it holds no readable picture (%1)").arg(error);
        break;
    }
    // There is no default case, so a reason outside the enumeration arrives here as well.
    return {};
}

}
