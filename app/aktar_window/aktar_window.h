#pragma once

// What the import and the export window share: a row for the vCard or CSV
// file with its chooser, the window's page (its own controls, below), a
// status line and a progress bar for the step that runs, and the buttons to
// start the step (the default button, Enter), to open the table's history
// and to close the window (Esc), laid out as the desktop lays out a
// dialog's buttons. It is a window of
// its own in the task bar (minimised and raised as any), its title naming
// the file; Tab goes through its controls in the order they stand. The step
// runs on a thread of its own; the window cannot be closed while it runs,
// since it ends with a write.

#include "app/aktar/command_line.h"
#include "app/aktar_window/background_step.h"

#include <QDialog>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

class AktarWindow : public QDialog {
    Q_OBJECT
public:
    // The task ("Kişileri içe aktar") in the title, the file row's label,
    // and the text of the button that starts the step.
    AktarWindow(const CommandLine &line, const QString &task, const QString &fileLabel,
                const QString &actionText);

    bool working() const { return step_.running(); }

    // Esc: as "Kapat", refused while the step runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Tab and Shift+Tab go through focusChain(), as the controls stand.
    bool focusNextPrevChild(bool next) override;

    // Opens the chooser for the vCard or CSV file.
    virtual void chooseFile() = 0;
    // Starts the window's step (the import or the export).
    virtual void act() = 0;
    // The page's controls that take the focus, in the order they stand; by
    // default those under page_, in the order they were made.
    virtual QList<QWidget *> pageFocusOrder() const;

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
    // The title names the file: "rehber.vcf — Kişileri içe aktar — Velunor".
    void setTitleFile(const QString &path);
    // The order Tab goes in: the file row, the page, then the buttons from
    // left to right as the desktop placed them (Qt's own order of a button
    // box does not follow its layout).
    QList<QWidget *> focusChain() const;

    // File filters of the chooser, vCard first.
    static QStringList fileFilters();

    CommandLine line_;
    QString tablePath_;
    QFormLayout *rows_;
    QLineEdit *fileEdit_;
    QVBoxLayout *page_; // the window's own controls go here
    QDialogButtonBox *buttons_;
    QPushButton *actionButton_;

private:
    void showProgress(long long done, long long total);
    void setChoosingEnabled(bool on);

    QString task_;
    BackgroundStep step_;
    QProgressBar *progress_;
    QLabel *status_;
    QPushButton *chooseButton_;
    QPushButton *closeButton_;
    QPushButton *historyButton_; // opens the table's history
    QPushButton *syncButton_;    // opens the sync with the CardDAV address book
    std::function<void(const QString &)> done_;
};
