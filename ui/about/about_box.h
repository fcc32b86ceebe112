#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The about box: who made the program and how to reach them. Opened modally
// (exec()) and closed only with its "KAPAT" button; Esc does not close it.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Image1;
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1;

    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createImage1();
    void createMemo1();
    void createBitBtn1();
};

// Set by the application when it creates the box.
extern TForm2 *Form2;
