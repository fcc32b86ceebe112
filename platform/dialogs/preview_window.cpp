/*
 * Builds a modal dialog around a single picture view that fills it, then sizes and centres it on
 * the parent's screen, or on the primary screen without a parent. The picture's own size decides
 * the window's size.
 */
#include "platform/dialogs/preview_window.h"

#include "platform/dialogs/picture_view.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

PreviewWindow::PreviewWindow(const TPicture &picture, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("previewWindow"));
    setWindowTitle(QStringLiteral("Preview"));
    setModal(true);

    auto *view = new PictureView(Margin, this);
    view->setBackgroundRole(QPalette::Base);
    view->setAutoFillBackground(true);
    view->setPicture(picture);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen->geometry();
    const QSize size = clientSizeFor(QSize(picture.width(), picture.height()), screenRect.size());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screenRect));
}

QSize PreviewWindow::clientSizeFor(QSize picture, QSize screen)
{
    // Each side is capped by itself: on a 1920 x 1080 screen a 3000 x 500 picture gets 1440 x 510,
    // and the view keeps the proportions inside that.
    return QSize(std::min(picture.width() + 2 * Margin, screen.width() * 3 / 4),
                 std::min(picture.height() + 2 * Margin, screen.height() * 3 / 4));
}
