#pragma once

#include <QString>
#include <QWidget>

class HelpViewer;

// The help window: shows the help page "yardim.htm" of the folder the program
// was started in. The page is addressed and loaded once, when the window is
// created; closing the window only hides it, with the page as it was left.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);

    // Makes the window visible and brings it in front of the others; nothing
    // is loaded again.
    void showAndRaise();

    const QString &pageAddress() const { return pageAddress_; }

    HelpViewer *WebBrowser1;

private:
    void FormCreate();

    QString pageAddress_;
};

// Set by the application when it creates the window.
extern TForm3 *Form3;
