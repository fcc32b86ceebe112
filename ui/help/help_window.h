#pragma once

#include <QWidget>

// The help window: shows the program's help page.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);

    // Makes the window visible and brings it in front of the others.
    void showAndRaise();
};

// Set by the application when it creates the window.
extern TForm3 *Form3;
