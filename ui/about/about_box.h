#pragma once

#include <QDialog>

// The about box: who made the program and how to reach them.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
};

// Set by the application when it creates the box.
extern TForm2 *Form2;
