#pragma once

// The export in a window: the target file (given, chosen or typed) and its
// format (vCard 3.0, vCard 4.0 or CSV), with how many contacts it will
// write; then "Dışa aktar" writes every contact of the table there, with
// progress, and shows the command's summary; while a Velunor window holds
// the table it gives the command's warning too.

#include "app/aktar_window/aktar_window.h"

class QComboBox;
class QPlainTextEdit;

class ExportWindow : public AktarWindow {
    Q_OBJECT
public:
    explicit ExportWindow(const CommandLine &line);

protected:
    void chooseFile() override;
    void act() override;
    QList<QWidget *> pageFocusOrder() const override;

private:
    enum Choice { VCard3, VCard4, Csv };
    Choice choice() const;
    void setTarget(const QString &path, bool confirmed);
    // A new format gives the target the format's extension.
    void formatChosen();
    bool mayWrite(const QString &target);

    // Counts the table's contacts, on the step's thread.
    void countContacts();

    QComboBox *format_;
    QPlainTextEdit *report_;
    long long count_ = 0;
    // Whether the person already agreed to write over the target: it was
    // given on the command line, or the chooser asked.
    bool confirmed_ = false;
    // What the export step found, read once it has ended.
    QString summary_;
    bool windowOpen_ = false;
};
