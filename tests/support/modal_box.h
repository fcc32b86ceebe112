#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QTimer>

// Answers every modal message box that opens while it lives: records what it
// shows, then answers it. A box with one button has that button pressed; a
// question (more buttons) is answered as setAnswer() says, by default with
// its escape button. Polls from a timer, so boxes shown by exec() are
// answered.
class ModalBoxAnswerer : public QObject {
public:
    enum class Answer {
        EscapeButton, // its escape button is clicked (Cancel)
        Enter,        // Enter is pressed: the default button
        Esc,          // Esc is pressed
        Close,        // the box is closed
    };
    struct Box {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        int buttonCount;
        QStringList buttons; // their texts, from the left
        QString defaultButton;
        QPoint centre;  // of the frame, in screen coordinates
        bool plainText; // the text is shown as written, never as markup
    };

    ModalBoxAnswerer();
    void setAnswer(Answer answer) { answer_ = answer; }
    const QList<Box> &boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }
    QStringList captions() const;
    QStringList texts() const;

private:
    void answer();
    static Box recorded(const QMessageBox &box);
    void answerQuestion(QMessageBox *box) const;

    QTimer timer_;
    QList<Box> boxes_;
    Answer answer_ = Answer::EscapeButton;
};
