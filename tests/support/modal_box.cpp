/*
 * Finds modal message boxes from a repeating timer, whose ticks still arrive in the nested event
 * loop of a box shown by exec(). A tick takes the active modal widget, records it and then answers
 * it, in this order because the answer can end the box. The records gather in boxes_, from which
 * captions() and texts() are built.
 */
#include "tests/support/modal_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <algorithm>

ModalBoxAnswerer::ModalBoxAnswerer()
{
    connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
    timer_.start(5);
}

QStringList ModalBoxAnswerer::captions() const
{
    QStringList result;
    for (const Box &box : boxes_)
        result << box.caption;
    return result;
}

QStringList ModalBoxAnswerer::texts() const
{
    QStringList result;
    for (const Box &box : boxes_)
        result << box.text;
    return result;
}

ModalBoxAnswerer::Box ModalBoxAnswerer::recorded(const QMessageBox &box)
{
    QList<QAbstractButton *> buttons = box.buttons();
    // The list of buttons need not follow the layout, so the buttons are ordered by their place on
    // the screen.
    std::ranges::sort(buttons, {}, [](const QAbstractButton *button) {
        return button->mapToGlobal(QPoint()).x();
    });
    QStringList texts;
    for (const QAbstractButton *button : buttons)
        texts << button->text();
    // Under AutoText, Qt decides by the text itself, so the same guess is made here.
    const bool plainText = box.textFormat() == Qt::PlainText ||
                           (box.textFormat() == Qt::AutoText && !Qt::mightBeRichText(box.text()));
    return {box.windowTitle(),
            box.text(),
            box.icon(),
            int(texts.size()),
            texts,
            box.defaultButton() ? box.defaultButton()->text() : QString(),
            box.frameGeometry().center(),
            plainText};
}

void ModalBoxAnswerer::answer()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // A box not yet visible is left for a later tick.
    if (!box || !box->isVisible())
        return;
    boxes_.append(recorded(*box));
    if (box->buttons().size() == 1)
        box->buttons().first()->click();
    else
        answerQuestion(box);
}

void ModalBoxAnswerer::answerQuestion(QMessageBox *box) const
{
    switch (answer_) {
    case Answer::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        return;
    case Answer::Esc:
        QTest::keyClick(box, Qt::Key_Escape);
        return;
    case Answer::Close:
        box->close();
        return;
    case Answer::EscapeButton:
        break;
    }
    // Without an escape button the first button is clicked, so the question does not stay open and
    // hold up the test.
    QAbstractButton *button = box->escapeButton();
    if (!button)
        button = box->buttons().value(0);
    button->click();
}
