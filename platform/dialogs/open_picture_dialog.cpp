#include "platform/dialogs/open_picture_dialog.h"

#include "platform/dialogs/picture_preview_panel.h"
#include "platform/guard.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

struct FileType {
    QString shown;    // the entry as the list of file types reads
    QString patterns; // what the file list filters by
};

// Our own rule compares extensions ignoring case; the file list's wildcards
// would not on a case-sensitive file system, hence the bracketed patterns.
const QList<FileType> &fileTypes()
{
    static const QList<FileType> types{
        {"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)",
         "*.[jJ][pP][gG] *.[jJ][pP][eE][gG] *.[bB][mM][pP] *.[iI][cC][oO] *.[eE][mM][fF] "
         "*.[wW][mM][fF]"},
        {"JPEG Image File (*.jpg)", "*.[jJ][pP][gG]"},
        {"JPEG Image File (*.jpeg)", "*.[jJ][pP][eE][gG]"},
        {"Bitmaps (*.bmp)", "*.[bB][mM][pP]"},
        {"Icons (*.ico)", "*.[iI][cC][oO]"},
        {"Enhanced Metafiles (*.emf)", "*.[eE][mM][fF]"},
        {"Metafiles (*.wmf)", "*.[wW][mM][fF]"},
    };
    return types;
}

// The file dialog with the preview panel beside it, in one modal window.
// The file dialog is embedded as a plain widget, so its own workings (folder
// list, typed names, accept rules) stay those of the platform's dialog.
class PictureFileDialog : public QDialog {
public:
    explicit PictureFileDialog(QWidget *parent)
        : QDialog(parent), files_(new QFileDialog(this)), preview_(new PicturePreviewPanel(this))
    {
        files_->setOption(QFileDialog::DontUseNativeDialog);
        files_->setWindowFlags(Qt::Widget);
        files_->setFileMode(QFileDialog::AnyFile);
        files_->setAcceptMode(QFileDialog::AcceptOpen);
        files_->setSizeGripEnabled(false);
        setFileTypes();
        setWindowTitle(files_->windowTitle());
        setSizeGripEnabled(true);

        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(files_, 1);
        layout->addWidget(preview_);

        // The embedded file dialog's Open and Cancel end the whole window.
        connect(files_, &QDialog::finished, this,
                [this](int result) { guarded([&] { done(result); }); });
    }

    // Proposes a file: its folder is opened and its full name stands in the name box.
    void propose(const QString &fileName)
    {
        files_->selectFile(fileName);
        if (QLineEdit *edit = nameEdit())
            edit->setText(fileName);
    }

    // Watches the name box and the list only now, so that the preview starts
    // empty each time the dialog opens.
    void followSelection()
    {
        if (QLineEdit *edit = nameEdit())
            connect(edit, &QLineEdit::textChanged, this,
                    [this](const QString &text) { guarded([&] { showPreview(text); }); });
        connect(files_, &QFileDialog::currentChanged, this,
                [this](const QString &path) { guarded([&] { showPreview(path); }); });
    }

    QString chosenFile() const { return files_->selectedFiles().value(0); }

private:
    void setFileTypes()
    {
        QStringList filters;
        for (const FileType &type : fileTypes())
            filters << QStringLiteral("%1 (%2)").arg(type.shown.section(" (", 0, 0), type.patterns);
        files_->setNameFilters(filters);
        // The list shows each entry as written, semicolons and all.
        auto *combo = files_->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; combo && i < combo->count() && i < fileTypes().size(); ++i)
            combo->setItemText(i, fileTypes()[i].shown);
    }

    void showPreview(const QString &name)
    {
        const QString path =
            name.isEmpty() ? QString() : QDir(files_->directory()).absoluteFilePath(name);
        if (path == previewed_)
            return;
        previewed_ = path;
        preview_->showFile(path);
    }

    QLineEdit *nameEdit() const
    {
        return files_->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    }

    QFileDialog *files_;
    PicturePreviewPanel *preview_;
    QString previewed_;
};

} // namespace

TOpenPictureDialog::TOpenPictureDialog(QWidget *owner) : QObject(owner), owner_(owner) {}

bool TOpenPictureDialog::execute()
{
    PictureFileDialog dialog(owner_);
    if (!fileName_.isEmpty())
        dialog.propose(fileName_);
    dialog.followSelection();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fileName_ = dialog.chosenFile();
    return true;
}
