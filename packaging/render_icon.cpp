// Renders the program's SVG picture to the PNG sizes of the hicolor icon theme:
//     velunor_render_icon <picture.svg> <folder> <size>...
// writes <folder>/<size>x<size>/apps/velunor.png for every size. Runs at build
// time only.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

namespace {

bool renderPng(QSvgRenderer &renderer, int size, const QString &file)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return QDir().mkpath(QFileInfo(file).path()) && image.save(file, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fputs("usage: velunor_render_icon <picture.svg> <folder> <size>...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "velunor_render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString file = QStringLiteral("%1/%2x%2/apps/velunor.png").arg(folder).arg(size);
        if (size <= 0 || !renderPng(renderer, size, file)) {
            std::fprintf(stderr, "velunor_render_icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
