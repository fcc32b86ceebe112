/*
 * Loads a picture file and shows it in the view, with its size in the label. The button's enabled
 * state doubles as the record of whether a picture is shown: showFile() sets it, showNothing()
 * clears it, and openPreviewWindow() reads it before taking the picture from the view.
 */
#include "platform/dialogs/picture_preview_panel.h"

#include "platform/dialogs/picture_view.h"
#include "platform/dialogs/preview_window.h"
#include "platform/guard.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <optional>

namespace {

constexpr int PanelWidth = 170;
constexpr int ButtonSize = 23;

// The preview only shows what loads; every failure, whatever its kind, just
// leaves it empty. The file's real error comes when the chosen file is loaded.
std::optional<TPicture> loadQuietly(const QString &fileName)
{
    // An empty name, a folder or a missing file ends here, before any load is tried.
    if (!QFileInfo(fileName).isFile())
        return std::nullopt;
    try {
        TPicture picture;
        picture.loadFromFile(fileName);
        return picture;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

PicturePreviewPanel::PicturePreviewPanel(QWidget *parent)
    : QWidget(parent), label_(new QLabel(this)), button_(new QToolButton(this)),
      view_(new PictureView(0, this))
{
    label_->setObjectName(QStringLiteral("previewLabel"));
    button_->setObjectName(QStringLiteral("previewButton"));
    button_->setToolTip(QStringLiteral("Preview"));
    button_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button_->setFixedSize(ButtonSize, ButtonSize);
    view_->setObjectName(QStringLiteral("previewPicture"));
    view_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFixedWidth(PanelWidth);

    auto *layout = new QGridLayout(this);
    layout->addWidget(label_, 0, 0);
    layout->addWidget(button_, 0, 1, Qt::AlignRight);
    layout->addWidget(view_, 1, 0, 1, 2);
    // The picture's row takes all spare height, so the label and button stay at the top.
    layout->setRowStretch(1, 1);

    connect(button_, &QToolButton::clicked, this,
            [this] { guarded([this] { openPreviewWindow(); }); });
    connect(view_, &PictureView::doubleClicked, this,
            [this] { guarded([this] { openPreviewWindow(); }); });
    // Label, button and view agree from the start, before the first showFile().
    showNothing();
}

void PicturePreviewPanel::showFile(const QString &fileName)
{
    const std::optional<TPicture> picture = loadQuietly(fileName);
    if (!picture)
        return showNothing();
    // A picture 640 wide and 480 high reads " (640x480)".
    label_->setText(QStringLiteral(" (%1x%2)").arg(picture->width()).arg(picture->height()));
    button_->setEnabled(true);
    view_->setPicture(*picture);
}

void PicturePreviewPanel::showNothing()
{
    label_->setText(QStringLiteral("Picture:"));
    button_->setEnabled(false);
    view_->clear();
}

void PicturePreviewPanel::openPreviewWindow()
{
    // Disabling the button stops only its own clicks; a double click on the view comes here by
    // another way.
    if (!button_->isEnabled())
        return;
    PreviewWindow window(view_->picture(), this);
    window.exec();
}
