#pragma once

#include <QObject>
#include <QString>

class QWidget;

// TOpenPictureDialog: the file-open dialog for pictures, widened by a preview
// of the selected file on its right. Each execute() opens a fresh dialog;
// after the first confirmed choice it proposes the file chosen last.
class TOpenPictureDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenPictureDialog(QWidget *owner = nullptr);

    // Runs the dialog modally: true when the user confirmed a file name
    // (which need not name an existing file), false when cancelled or closed.
    bool execute();

    // The full name of the file chosen last; empty before the first choice.
    QString fileName() const { return fileName_; }
    void setFileName(const QString &fileName) { fileName_ = fileName; }

private:
    QWidget *owner_;
    QString fileName_;
};
