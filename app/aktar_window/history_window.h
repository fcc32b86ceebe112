#pragma once

// The history in a window: the versions of the table, newest first, each
// with its date, time and number of contacts; for the one chosen, what
// changed after it and its contacts by name. "Kişiyi geri ekle" adds the
// chosen contact back as an import adds it (not when the table holds it
// already); "Sürümü geri yükle" puts the whole version back, the current
// table kept as a version first, so either can be undone. Both are refused
// with the command's message while a Velunor window or an import holds the
// table. Reading and restoring run on a thread of their own.

#include "app/aktar/command_line.h"
#include "app/aktar/history_steps.h"
#include "app/aktar_window/background_step.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit HistoryWindow(const CommandLine &line);

    bool working() const { return step_.running(); }
    // Reads the history again and shows it, then `afterwards` in the status line.
    void reload(const QString &afterwards = QString());

    void reject() override; // refused while a step runs

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showHistory();
    void showVersion(int row);
    void restoreContact();
    void restoreVersion();
    // Runs work on the step's thread; then done() with "" or its failure.
    void runStep(const QString &doing, BackgroundStep::Work work,
                 std::function<void(const QString &failure)> done);
    void showStatus(const QString &text, bool failure = false);
    void updateButtons();
    const VersionEntry *chosenVersion() const;

    QString tablePath_;
    TableHistory history_;
    bool shown_ = false;
    BackgroundStep step_;
    std::function<void(const QString &)> done_;
    QListWidget *versions_;
    QPlainTextEdit *changes_;
    QListWidget *contacts_;
    QLabel *status_;
    QPushButton *contactButton_;
    QPushButton *versionButton_;
    QPushButton *closeButton_;
};
