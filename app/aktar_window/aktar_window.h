#pragma once

// What the import and the export window share: a row for the vCard or CSV
// file with its chooser, a report (the command's own summaries), a progress
// bar and a status line for the step that runs, and the buttons to start the
// step (the default button, Enter), to open the table's history and to close
// the window (Esc). The step
// runs on a thread of its own; the window cannot be closed while it runs,
// since it ends with a write.

#include "app/aktar/command_line.h"
#include "app/aktar_window/background_step.h"

#include <QDialog>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class AktarWindow : public QDialog {
    Q_OBJECT
public:
    // The file row's label, and the text of the button that starts the step.
    AktarWindow(const CommandLine &line, const QString &title, const QString &fileLabel,
                const QString &actionText);

    bool working() const { return step_.running(); }

    // Esc: as "Kapat", refused while the step runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

    // Opens the chooser for the vCard or CSV file.
    virtual void chooseFile() = 0;
    // Starts the window's step (the import or the export).
    virtual void act() = 0;

    // Runs work on its own thread, the bar showing its progress ("doing" in
    // the status line meanwhile), then done() with "" or its failure.
    void runStep(const QString &doing, BackgroundStep::Work work,
                 std::function<void(const QString &failure)> done);
    void showStatus(const QString &text);
    // For a window whose first row is not a file (the sync's address).
    void hideFileChooser();
    void showFailure(const QString &message);
    // The step is done: Enter now closes the window.
    void offerClose();

    // File filters of the chooser, vCard first.
    static QStringList fileFilters();

    CommandLine line_;
    QString tablePath_;
    QFormLayout *rows_;
    QLineEdit *fileEdit_;
    QPlainTextEdit *report_;
    QPushButton *actionButton_;

private:
    void showProgress(long long done, long long total);
    void setChoosingEnabled(bool on);

    BackgroundStep step_;
    QProgressBar *progress_;
    QLabel *status_;
    QPushButton *chooseButton_;
    QPushButton *closeButton_;
    QPushButton *historyButton_; // opens the table's history
    std::function<void(const QString &)> done_;
};
