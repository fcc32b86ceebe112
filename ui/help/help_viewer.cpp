/*
 * Shows help pages from one folder. doSetSource() lets an address through only if isInsideFolder()
 * accepts it; loadResource() then brings the page, or the one built by notFoundPage() if the base
 * class returns nothing. Both run inside guarded(), so an error ends there.
 */
#include "ui/help/help_viewer.h"

#include "platform/guard.h"

#include <QFileInfo>

namespace {

QString notFoundPage(const QUrl &page)
{
    const QFileInfo file(page.toLocalFile());
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>"
                          "<h3>Yardım sayfası bulunamadı</h3>"
                          "<p>\"%1\" dosyası <b>%2</b> klasöründe bulunamadı.</p>"
                          "<p>Yardımı görmek için bu dosyayı programın çalıştığı klasöre "
                          "koyup programı yeniden başlatın.</p>"
                          "</body></html>")
        .arg(file.fileName().toHtmlEscaped(),
             QDir::toNativeSeparators(file.absolutePath()).toHtmlEscaped());
}

} // namespace

HelpViewer::HelpViewer(const QString &folder, QWidget *parent)
    : QTextBrowser(parent), folder_(folder)
{
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpViewer::loadResource(int type, const QUrl &name)
{
    QVariant data;
    guarded([&] {
        data = QTextBrowser::loadResource(type, name);
        // Only pages are replaced; a missing picture or style sheet stays invalid.
        if (type == QTextDocument::HtmlResource && !data.isValid())
            data = notFoundPage(name);
    });
    return data;
}

void HelpViewer::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    guarded([&] {
        if (isInsideFolder(name))
            QTextBrowser::doSetSource(name, type);
    });
}

bool HelpViewer::isInsideFolder(const QUrl &url) const
{
    if (!url.isLocalFile())
        return false;
    const QString relative = folder_.relativeFilePath(QDir::cleanPath(url.toLocalFile()));
    return relative != QLatin1String("..") && !relative.startsWith(QLatin1String("../")) &&
           QDir::isRelativePath(relative);
}
