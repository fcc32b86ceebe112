/*
 * Exercises TPicture and the TImage control by loading small pictures, drawing them on a coloured
 * canvas and comparing single pixels, sizes, formats and error messages. The bytes come from the
 * fixtures or are assembled here, then go in from memory or through a file in a temporary folder.
 * Failing loads are run against a picture that already holds something, to show that the former
 * content survives. A JPEG damaged behind its header covers errors that appear at drawing time,
 * and a folder of real files is tried at the end if there is one.
 */
#include "platform/controls/image.h"
#include "platform/exceptions.h"
#include "platform/graphics/picture.h"
#include "platform/guard.h"
#include "tests/graphics/picture_fixtures.h"
#include "tests/support/as_unprivileged.h"
#include "tests/support/temp_workdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QTest>

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

using namespace fixtures;

namespace {

// The error message that loading the file throws, or "" when it loads.
template <class Error = Exception> QString loadError(TPicture &picture, const QString &path)
{
    // Just the type named by Error is turned into text. With Error set to EFOpenError, an
    // exception outside that class leaves this function and fails the calling test, so the type is
    // checked along with the message.
    try {
        picture.loadFromFile(path);
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

// Draws the picture over the whole canvas, stretched if the sizes differ. Pixels that the picture
// does not paint keep the background, so a test reads red, (255, 0, 0), as "left out" unless it
// passes another colour. An exception from draw goes on to the caller.
QImage drawn(const TPicture &picture, QSize size, bool transparent, QColor background = Qt::red)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(background);
    QPainter painter(&canvas);
    picture.draw(painter, QRectF(QPointF(0, 0), QSizeF(size)), transparent);
    return canvas;
}

// A progressive JPEG whose second scan header is bogus: the header (up to
// the first scan) reads fine, decoding does not. Empty if the encoder wrote
// one scan only.
QByteArray jpegBrokenAfterItsHeader()
{
    // The painter is a temporary and ends with its statement, so the yellow square is finished
    // before the image is encoded.
    QImage source = filled(32, 32, Qt::blue);
    QPainter(&source).fillRect(0, 0, 16, 16, Qt::yellow);
    QByteArray bytes = encoded(source, "JPEG", true);
    // FF DA is the marker that starts a scan header. Compressed scan data cannot contain it by
    // chance, because an FF byte there is followed by a stuffed 00. The second search begins 2
    // bytes further on, past the first marker.
    const qsizetype firstScan = bytes.indexOf("\xff\xda");
    const qsizetype secondScan = bytes.indexOf("\xff\xda", firstScan + 2);
    if (secondScan < 0)
        return {};
    // The marker takes 2 bytes and the segment length 2 more, so the component count is at offset
    // 4. A scan may have at most 4 components, and 9 would need a length of 6 + 2 * 9 = 24, so
    // libjpeg stops with JERR_BAD_LENGTH.
    bytes[secondScan + 4] = 9; // number of components in the scan
    return bytes;
}

// Tells whether its paint event is running.
class PaintWatchingImage : public TImage {
public:
    using TImage::TImage;
    // True just while the base class paints. The error handler of a test reads it to tell whether
    // it was called from inside the paint event.
    bool painting = false;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painting = true;
        TImage::paintEvent(event);
        painting = false;
    }
};

// The standard sample: 54 bytes of headers and two rows of 12 bytes, 78 in all. Its bottom-left
// pixel is white, which makes white the colour that transparent drawing leaves out. The rows are
// stored bottom first, so the last bytes of the file belong to the blue top row.
QByteArray whiteCornerBitmap()
{
    // 4 x 2: top row blue, bottom row white except one green pixel.
    return bmp(4, 2, 24, [](int x, int y) -> uint32_t {
        if (y == 0)
            return qRgb(0, 0, 255);
        return x == 2 ? qRgb(0, 255, 0) : qRgb(255, 255, 255);
    });
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared. A slot whose name ends in _data
// is not a test itself: it fills a table, and the slot of the same name without the ending runs
// once per row.
class TestPicture : public QObject {
    Q_OBJECT
private slots:
    // Pairs file names with valid picture bytes, so the name alone decides the outcome. In rows
    // with an error text the format column is not compared, because the test checks for the kept
    // bitmap instead.
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("error");
        const QByteArray jpeg = encoded(filled(5, 3, Qt::blue), "JPEG");
        const QByteArray bitmap = bmp(3, 2, 24, [](int, int) { return qRgb(1, 2, 3); });
        QTest::newRow("upper-case JPG") << "a.JPG" << jpeg << int(PictureFormat::Jpeg) << "";
        QTest::newRow("jpeg") << "a.jpeg" << jpeg << int(PictureFormat::Jpeg) << "";
        QTest::newRow("mixed-case Bmp") << "a.Bmp" << bitmap << int(PictureFormat::Bitmap) << "";
        QTest::newRow("ico") << "a.ico" << encoded(filled(16, 16, Qt::green), "ICO")
                             << int(PictureFormat::Icon) << "";
        // The content is a readable JPEG, yet the load is refused: the extension is judged, not
        // the bytes. The message repeats the extension in the case in which it was written.
        QTest::newRow("gif") << "a.gif" << jpeg << int(PictureFormat::None)
                             << "Unknown picture file extension (.gif)";
        QTest::newRow("case kept") << "b.GiF" << jpeg << int(PictureFormat::None)
                                   << "Unknown picture file extension (.GiF)";
        QTest::newRow("last dot counts") << "a.bmp.txt" << bitmap << int(PictureFormat::None)
                                         << "Unknown picture file extension (.txt)";
        // A name without an extension is no error. It gives an empty picture even though the bytes
        // are a valid bitmap, and a trailing dot or a dot in the folder name counts as no
        // extension too.
        QTest::newRow("no extension") << "bitmap" << bitmap << int(PictureFormat::None) << "";
        QTest::newRow("ends in a dot") << "bitmap." << bitmap << int(PictureFormat::None) << "";
        QTest::newRow("dot only in folder")
            << "sub.bmp/bitmap" << bitmap << int(PictureFormat::None) << "";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(QString, error);
        TempWorkDir dir;
        // Needed for the row whose name contains a folder, sub.bmp; without it the file could not
        // be written there.
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        writeFile(dir.filePath(name), bytes);
        TPicture picture;
        picture.loadFromBytes(PictureFormat::Bitmap,
                              whiteCornerBitmap()); // something to replace or keep
        QCOMPARE(loadError(picture, dir.filePath(name)), error);
        // A refused name must leave the bitmap loaded above in place. The remaining checks
        // describe a successful load, so the error rows end here.
        if (!error.isEmpty()) {
            QCOMPARE(picture.format(), PictureFormat::Bitmap); // kept
            return;
        }
        QCOMPARE(int(picture.format()), format);
        QCOMPARE(picture.isEmpty(), format == int(PictureFormat::None));
    }

    void sizes()
    {
        TPicture picture;
        picture.loadFromBytes(PictureFormat::Jpeg, encoded(filled(7, 5, Qt::blue), "JPEG"));
        QCOMPARE(QSize(picture.width(), picture.height()), QSize(7, 5));
        picture.loadFromBytes(PictureFormat::Bitmap, whiteCornerBitmap());
        QCOMPARE(QSize(picture.width(), picture.height()), QSize(4, 2));
        // Loading the format None with no bytes is the way to clear a picture; the size falls back
        // to 0 x 0 rather than keeping the 4 x 2 of the bitmap before it.
        picture.loadFromBytes(PictureFormat::None, QByteArray());
        QCOMPARE(QSize(picture.width(), picture.height()), QSize(0, 0));
    }

    void filesThatCannotBeOpened()
    {
        TempWorkDir dir;
        TPicture picture;
        const QString missing = dir.filePath("missing.bmp");
        QCOMPARE(loadError<EFOpenError>(picture, missing),
                 QString("Cannot open file \"%1\". No such file or directory").arg(missing));
        // The folder carries a picture extension so that the load gets past the check of the name
        // and fails at opening.
        const QString folder = dir.filePath("folder.jpg");
        QDir().mkdir(folder);
        QCOMPARE(loadError<EFOpenError>(picture, folder),
                 QString("Cannot open file \"%1\". Is a directory").arg(folder));
        QVERIFY(picture.isEmpty());
    }

    void unreadableFile()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("locked.bmp");
        writeFile(path, whiteCornerBitmap());
        // No rights at all: closed to its owner too, when the tests do not run as root.
        QFile::setPermissions(path, QFileDevice::Permissions());
        // The folder is opened to other users for reading and passing through, so that the refusal
        // comes from the locked file and not from the folder around it.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
        // The callback hands its verdict back as a number, 0 for the expected message, and the
        // comparison is made out here in the test itself.
        const int result = runAsUnprivileged([&] {
            TPicture picture;
            const QString expected =
                QString("Cannot open file \"%1\". Permission denied").arg(path);
            return loadError<EFOpenError>(picture, path) == expected ? 0 : 1;
        });
        QCOMPARE(result, 0);
    }

    // Two families of failure are told apart: data that ends too early gives "Stream read error"
    // for bitmaps, while content that makes no sense gives a message naming the kind of picture. A
    // shortened icon belongs to the second family.
    void brokenFiles_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray text = "Dear friend,\nthis is not a picture.\nRegards\n";
        const QByteArray bitmap = whiteCornerBitmap();
        // Three palette entries of 4 bytes occupy offsets 54 to 65. The row that cuts this file at
        // 14 + 40 + 6 = 60 bytes therefore ends in the middle of the second entry.
        const QByteArray palette = bmp(
            2, 2, 8, [](int x, int) { return uint32_t(x); },
            QVector<QRgb>{qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(3, 3, 3)});
        const QString readError = "Stream read error";
        QTest::newRow("text as bmp")
            << int(PictureFormat::Bitmap) << text << "Bitmap image is not valid";
        QTest::newRow("bmp cut in file header")
            << int(PictureFormat::Bitmap) << bitmap.left(10) << readError;
        QTest::newRow("bmp cut in palette")
            << int(PictureFormat::Bitmap) << palette.left(14 + 40 + 6) << readError;
        QTest::newRow("bmp cut in pixels")
            << int(PictureFormat::Bitmap) << bitmap.chopped(1) << readError;
        // The width is a little-endian 32-bit number at offset 14 + 4 = 18. Its value 4 fits in
        // the lowest byte, so clearing that one byte makes the width 0.
        QByteArray zeroWidth = bitmap;
        zeroWidth[18] = 0;
        QTest::newRow("bmp width 0")
            << int(PictureFormat::Bitmap) << zeroWidth << "Bitmap image is not valid";
        QByteArray huge = bitmap;
        // Overwrites width and height, 4 bytes each, with 65535. At 24 bits a row would take
        // 196608 bytes and the pixels nearly 13 GB, which must be refused as invalid. The length 8
        // is given because the literal contains zero bytes.
        huge.replace(18, 8, QByteArray("\xff\xff\x00\x00\xff\xff\x00\x00", 8));
        QTest::newRow("bmp absurd size")
            << int(PictureFormat::Bitmap) << huge << "Bitmap image is not valid";
        QTest::newRow("empty bmp") << int(PictureFormat::Bitmap) << QByteArray() << readError;
        QTest::newRow("text as ico")
            << int(PictureFormat::Icon) << text << "Icon image is not valid";
        QByteArray icon = encoded(filled(16, 16, Qt::green), "ICO");
        QTest::newRow("ico cut short")
            << int(PictureFormat::Icon) << icon.left(icon.size() / 2) << "Icon image is not valid";
        // The number in the message is libjpeg's own error code, taken from jerror.h by name so
        // that the test follows the library it is built with.
        QTest::newRow("text as jpeg")
            << int(PictureFormat::Jpeg) << text << QString("JPEG error #%1").arg(JERR_NO_SOI);
        QTest::newRow("empty jpeg") << int(PictureFormat::Jpeg) << QByteArray()
                                    << QString("JPEG error #%1").arg(JERR_INPUT_EMPTY);
        QTest::newRow("text as metafile")
            << int(PictureFormat::Metafile) << text << "Metafile is not valid";
    }
    void brokenFiles()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        TPicture picture;
        // A 3 x 3 JPEG is loaded first; after the failed load, its format and width show that the
        // picture was not touched.
        const QByteArray former = encoded(filled(3, 3, Qt::blue), "JPEG");
        picture.loadFromBytes(PictureFormat::Jpeg, former);
        try {
            picture.loadFromBytes(PictureFormat(format), bytes);
            QFAIL("loaded");
        } catch (const Exception &e) {
            QCOMPARE(e.message(), error);
            // The type has to agree with the message in both directions: EReadError exactly for
            // "Stream read error", and EInvalidGraphic for the rest.
            const bool readError = dynamic_cast<const EReadError *>(&e) != nullptr;
            QCOMPARE(readError, error == "Stream read error");
            QVERIFY(readError || dynamic_cast<const EInvalidGraphic *>(&e));
        }
        QCOMPARE(picture.format(), PictureFormat::Jpeg);
        QCOMPARE(picture.width(), 3);
    }

    // Bitmap kinds beyond the plain one: each shows red at the top left and
    // blue at the bottom right of its 2 x 2 pixels.
    void bitmapKinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Joins the 14-byte file header, the info header and what follows it. The reader has to
        // work out the start of the pixels from the header and palette sizes, since the offset
        // field is 0.
        const auto file = [](const QByteArray &info, const QByteArray &rest) {
            QByteArray b("BM");
            put32(b, uint32_t(14 + info.size() + rest.size()));
            put32(b, 0);
            put32(b, 0); // pixels right after the header and palette
            return b + info + rest;
        };
        // Size, width, height, planes and bits make 4 + 4 + 4 + 2 + 2 = 16 bytes, the whole short
        // header. From size 40 on, the compression and five zero fields add 24 more. A larger
        // size, such as 56, needs the caller to append the difference. A negative height marks
        // rows stored top first.
        const auto info = [](uint32_t size, int32_t height, uint16_t bits, uint32_t compression) {
            QByteArray h;
            put32(h, size);
            put32(h, 2);
            put32(h, uint32_t(height));
            put16(h, 1);
            put16(h, bits);
            if (size >= 40) {
                put32(h, compression);
                for (int i = 0; i < 5; ++i)
                    put32(h, 0);
            }
            return h;
        };
        // 24 bits, bottom row first: blue at the right, red at the left above.
        const QByteArray rows24("\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff\x00\x00",
                                16);
        QTest::newRow("OS/2 2.x short header") << file(info(16, 2, 24, 0), rows24);
        // Each row is 6 bytes of pixels and 2 of padding, so swapping the two halves of 8 bytes
        // puts the top row first.
        QByteArray topDown24 = rows24.mid(8, 8) + rows24.left(8);
        QTest::newRow("top-down") << file(info(40, -2, 24, 0), topDown24);
        // Compression 3 means that masks say where the colours lie in a pixel. The four masks, for
        // red, green, blue and alpha, bring the 40 bytes written by info to the announced 56.
        QByteArray v3 = info(56, 2, 32, 3);
        for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            put32(v3, mask);
        QByteArray rows32;
        for (uint32_t pixel : {0xFFFFFFFFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFFFFFFu})
            put32(rows32, pixel);
        QTest::newRow("V3 header, bit fields") << file(v3, rows32);
        QByteArray palette;
        for (QRgb c : {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)})
            put32(palette, c & 0xFFFFFF);
        // Pairs of count and palette index, bottom row first: one white, one blue, 00 00 for the
        // end of the row, one red, one white, 00 01 for the end of the bitmap. Here index 0 is
        // white, 1 red and 2 blue.
        const QByteArray runs("\x01\x00\x01\x02\x00\x00\x01\x01\x01\x00\x00\x01", 12);
        QByteArray rle8 = info(40, 2, 8, 1);
        rle8[20] = char(runs.size()); // size of the compressed pixels
        // Left at 0, the field would mean a full palette of 256 entries for 8 bits, and the pixels
        // would be sought far behind the three entries present.
        rle8[32] = 3;                 // colours used
        QTest::newRow("RLE8") << file(rle8, palette + runs);
    }
    void bitmapKinds()
    {
        QFETCH(QByteArray, bytes);
        TPicture picture;
        picture.loadFromBytes(PictureFormat::Bitmap, bytes);
        QCOMPARE(QSize(picture.width(), picture.height()), QSize(2, 2));
        // The canvas has the size of the picture, so canvas pixels and picture pixels match one to
        // one.
        const QImage canvas = drawn(picture, QSize(2, 2), false);
        QCOMPARE(canvas.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(canvas.pixel(1, 1), qRgb(0, 0, 255));
    }

    void transparentBitmapLeavesOutBottomLeftColour()
    {
        TPicture picture;
        picture.loadFromBytes(PictureFormat::Bitmap, whiteCornerBitmap());
        // The white pixels at (0, 1) and (3, 1) let the red canvas through, while green in the
        // same row and blue above are painted. Without transparency the same white pixels cover
        // the canvas.
        const QImage holes = drawn(picture, QSize(4, 2), true);
        QCOMPARE(holes.pixel(0, 1), qRgb(255, 0, 0));
        QCOMPARE(holes.pixel(3, 1), qRgb(255, 0, 0));
        QCOMPARE(holes.pixel(2, 1), qRgb(0, 255, 0));
        QCOMPARE(holes.pixel(0, 0), qRgb(0, 0, 255));
        const QImage opaque = drawn(picture, QSize(4, 2), false);
        QCOMPARE(opaque.pixel(0, 1), qRgb(255, 255, 255));
        QCOMPARE(opaque.pixel(3, 1), qRgb(255, 255, 255));
    }

    void transparentOneBitBitmapLeavesOutWhite()
    {
        // Bottom left is black, yet the white pixels are the ones left out.
        TPicture picture;
        // The index is 1, white, where x and y differ, at (1, 0) and (0, 1), and 0, black, at (0,
        // 0) and (1, 1).
        picture.loadFromBytes(PictureFormat::Bitmap,
                              bmp(2, 2, 1, [](int x, int y) { return uint32_t(x != y); }));
        const QImage holes = drawn(picture, QSize(2, 2), true);
        QCOMPARE(holes.pixel(0, 1), qRgb(255, 0, 0));
        QCOMPARE(holes.pixel(1, 0), qRgb(255, 0, 0));
        QCOMPARE(holes.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(holes.pixel(1, 1), qRgb(0, 0, 0));
    }

    void iconDrawsOnlyItsShapesAndJpegIsOpaque()
    {
        QImage half = filled(16, 16, Qt::transparent);
        QPainter(&half).fillRect(0, 0, 8, 16, Qt::blue);
        TPicture picture;
        picture.loadFromBytes(PictureFormat::Icon, encoded(half, "ICO"));
        // Transparency is off here, yet the right half must stay unpainted: an icon brings its own
        // transparent areas. The JPEG below is the reverse case, drawn with transparency on and
        // still covering the canvas with its white.
        QImage canvas = drawn(picture, QSize(16, 16), false);
        QCOMPARE(canvas.pixel(2, 2), qRgb(0, 0, 255));
        QCOMPARE(canvas.pixel(12, 2), qRgb(255, 0, 0));
        picture.loadFromBytes(PictureFormat::Jpeg, encoded(filled(8, 8, Qt::white), "JPEG"));
        canvas = drawn(picture, QSize(8, 8), true);
        QCOMPARE(canvas.pixel(4, 4), qRgb(255, 255, 255));
    }

    void metafilesDrawOnlyTheirShapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("emf") << "a.emf" << emfHalfRed();
        QTest::newRow("wmf") << "a.wmf" << wmfHalfRed();
        // In this row and the next, name and content are crossed. Both extensions lead to the
        // format Metafile, and the content tells which of the two layouts it is.
        QTest::newRow("enhanced named wmf") << "b.WMF" << emfHalfRed();
        QTest::newRow("placeable named emf") << "b.emf" << wmfHalfRed();
    }
    void metafilesDrawOnlyTheirShapes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        TempWorkDir dir;
        writeFile(dir.filePath(name), bytes);
        TPicture picture;
        picture.loadFromFile(dir.filePath(name));
        QCOMPARE(picture.format(), PictureFormat::Metafile);
        // Both samples measure one inch, 25.4 mm in one and 100 units at 100 per inch in the
        // other, which is 96 pixels at 96 per inch.
        QCOMPARE(QSize(picture.width(), picture.height()), QSize(96, 96));
        // The canvas is blue because the shape is red and would not stand out from the default.
        // Stretched to 200 pixels, the left half covers x from 0 to 99, so 40 lies inside it and
        // 160 outside.
        const QImage canvas = drawn(picture, QSize(200, 100), false, Qt::blue); // stretched
        QCOMPARE(canvas.pixel(40, 50), qRgb(255, 0, 0));
        QCOMPARE(canvas.pixel(160, 50), qRgb(0, 0, 255));
    }

    void metafileCutInItsRecordsDrawsWhatItHas()
    {
        // Cut anywhere after the headers (88 and 40 bytes): it loads.
        for (const auto &[whole, headers] :
             {std::pair(emfHalfRed(), 88), std::pair(wmfHalfRed(), 40)}) {
            // Goes down one byte at a time until nothing but the headers is left: from 179 to 88
            // bytes for the first sample, from 81 to 40 for the second. No pixels are compared;
            // the test passes if loading and drawing throw nothing.
            for (qsizetype cut = whole.size() - 1; cut >= headers; --cut) {
                TPicture picture;
                picture.loadFromBytes(PictureFormat::Metafile, whole.left(cut));
                drawn(picture, QSize(20, 20), true);
            }
        }
    }

    void jpegBrokenAfterItsHeaderFailsAtFirstDrawing()
    {
        const QByteArray bytes = jpegBrokenAfterItsHeader();
        QVERIFY(!bytes.isEmpty());
        TPicture picture;
        // Loading succeeds and the width is known, since the header is intact; the damage shows
        // when the pixels are decoded for the first drawing.
        picture.loadFromBytes(PictureFormat::Jpeg, bytes);
        QCOMPARE(picture.width(), 32);
        QString error;
        try {
            drawn(picture, QSize(32, 32), false);
        } catch (const EInvalidGraphic &e) {
            error = e.message();
        }
        QCOMPARE(error, QString("JPEG error #%1").arg(JERR_BAD_LENGTH));
        drawn(picture, QSize(32, 32), false); // reported once, not at every repaint
    }

    // The error of a JPEG that fails at its first drawing reaches the error
    // handler once, after the paint: no box opens while the window paints.
    void imageReportsADrawingErrorAfterThePaint()
    {
        const QByteArray bytes = jpegBrokenAfterItsHeader();
        QVERIFY(!bytes.isEmpty());
        QWidget window;
        window.resize(40, 40);
        PaintWatchingImage image(&window);
        image.setGeometry(0, 0, 40, 40);
        image.picture().loadFromBytes(PictureFormat::Jpeg, bytes);
        QStringList reported;
        bool duringPaint = false;
        // Installed before the window is shown, so that the error of the very first paint is
        // caught. The text of an exception_ptr can be reached just by throwing it again, and
        // duringPaint stays true once a call has come during a paint.
        const ExceptionHandler before = setExceptionHandler([&](std::exception_ptr error) {
            duringPaint = duringPaint || image.painting;
            try {
                std::rethrow_exception(error);
            } catch (const Exception &e) {
                reported << e.message();
            }
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        image.repaint();
        // The report arrives some time after the paint, so this keeps the event loop running until
        // the list matches or the time runs out.
        QTRY_COMPARE(reported, QStringList{QString("JPEG error #%1").arg(JERR_BAD_LENGTH)});
        image.repaint();
        // Gives a second, unwanted report from the repaint above time to arrive before the reports
        // are counted.
        QTest::qWait(20);
        // Put back before the last checks, because a failing check returns from the function at
        // once.
        setExceptionHandler(before);
        QCOMPARE(reported.size(), 1);
        QVERIFY(!duringPaint);
    }

    void keepsItsOwnCopyOfTheFile()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("p.bmp");
        writeFile(path, whiteCornerBitmap());
        TPicture picture;
        picture.loadFromFile(path);
        const TPicture copy = picture;
        // The file is first overwritten and then removed, so neither the picture nor its copy
        // could draw the blue pixel if it went back to the file.
        writeFile(path, "changed");
        QFile::remove(path);
        QCOMPARE(drawn(copy, QSize(4, 2), false).pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(drawn(picture, QSize(4, 2), false).pixel(0, 0), qRgb(0, 0, 255));
    }

    void imageDrawsAtOwnSizeOrStretched()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("p.bmp");
        writeFile(path, whiteCornerBitmap());
        QWidget parent;
        parent.resize(20, 20);
        TImage image(&parent);
        // Narrower and taller than the 4 x 2 picture: at its own size the picture loses its last
        // column and leaves the rows from 2 down empty.
        image.setGeometry(0, 0, 3, 8);
        image.loadFromFile(path);
        image.setTransparent(true);
        QImage shot(3, 8, QImage::Format_RGB32);
        shot.fill(Qt::red);
        // The flags leave out DrawWindowBackground, so the red fill remains wherever the control
        // paints nothing.
        image.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(shot.pixel(0, 0), qRgb(0, 0, 255)); // own size, cut at the edge
        QCOMPARE(shot.pixel(0, 1), qRgb(255, 0, 0)); // white left out
        QCOMPARE(shot.pixel(2, 1), qRgb(0, 255, 0));
        QCOMPARE(shot.pixel(0, 5), qRgb(255, 0, 0)); // below the picture
        // Stretched over 8 rows, each picture row becomes 4 high: y = 1 now falls in the blue top
        // row and y = 7 in the white bottom row, which is painted because transparency is off.
        image.setStretch(true);
        image.setTransparent(false);
        shot.fill(Qt::red);
        image.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(shot.pixel(0, 1), qRgb(0, 0, 255));
        QCOMPARE(shot.pixel(0, 7), qRgb(255, 255, 255));
    }

    void failedLoadKeepsTheImage()
    {
        TempWorkDir dir;
        writeFile(dir.filePath("good.bmp"), whiteCornerBitmap());
        writeFile(dir.filePath("bad.bmp"), "this is not a bitmap at all");
        TImage image;
        image.loadFromFile(dir.filePath("good.bmp"));
        QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, image.loadFromFile(dir.filePath("bad.bmp")));
        QCOMPARE(image.picture().width(), 4);
        // No such file exists, but a name without an extension clears the image instead of raising
        // an open error.
        image.loadFromFile(dir.filePath("none"));
        QVERIFY(image.picture().isEmpty());
    }

    // Real-world files: each loads and draws, or fails with one of the
    // readers' messages. Nothing may crash.
    void realWorldFiles()
    {
        // With the variable unset the path starts at the root folder; if no corpus is found there,
        // the test is skipped, not failed.
        const QString corpus = qEnvironmentVariable("VELUNOR_SOURCE_DIR") + "/../shared/corpus";
        if (!QDir(corpus).exists()) {
            const QString reason = "no corpus of real-world pictures at " + QDir::cleanPath(corpus);
            QSKIP(qPrintable(reason));
        }
        // Anchored at both ends, so the whole message must match. Errors about opening a file or
        // an unknown extension are not in the list and fail the test.
        const QRegularExpression known(
            "^(Bitmap image is not valid|Stream read error|Icon image is not valid|"
            "Metafile is not valid|JPEG error #\\d+)$");
        const QStringList pictureSuffixes{"jpg", "jpeg", "bmp", "ico", "emf", "wmf"};
        int loaded = 0, refused = 0;
        QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The corpus holds other programs' files too (address cards, notes).
            if (!pictureSuffixes.contains(QFileInfo(path).suffix().toLower()))
                continue;
            TPicture picture;
            try {
                picture.loadFromFile(path);
                // Drawing belongs to the trial because a damaged JPEG may load and fail just here.
                // A file counts as loaded after both ways of drawing have gone through.
                drawn(picture, QSize(64, 64), true);
                drawn(picture, QSize(64, 64), false);
                ++loaded;
            } catch (const Exception &e) {
                QVERIFY2(known.match(e.message()).hasMatch(),
                         qPrintable(path + ": " + e.message()));
                std::printf("refused %s: %s\n", qPrintable(QDir(corpus).relativeFilePath(path)),
                            qPrintable(e.message()));
                ++refused;
            }
        }
        std::printf("corpus: %d loaded, %d refused\n", loaded, refused);
        // A corpus in which nothing loads, or which holds no pictures, must not pass as a success.
        QVERIFY(loaded > 0);
    }
};

// QTEST_MAIN supplies main and the application object that the widgets need. The moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPicture)
#include "test_picture.moc"
