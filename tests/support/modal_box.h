#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers every modal message box that opens while it lives: records its
// caption, text and icon, then presses its escape button (OK when that is
// the only one). Polls from a timer, so boxes shown by exec() are answered.
class ModalBoxAnswerer : public QObject {
public:
    struct Box {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        int buttonCount;
        QStringList buttons; // their texts
        bool plainText;      // the text is shown as written, never as markup
    };

    ModalBoxAnswerer();
    const QList<Box> &boxes() const { return boxes_; }
    QStringList texts() const;

private:
    void answer();

    QTimer timer_;
    QList<Box> boxes_;
};
