// Hiding and showing the list half of the main window by narrowing and
// widening the whole window; no control moves or hides.

#include "ui/main/main_window.h"

void TForm1::SpeedButton11Click()
{
    if (ScreenMode == QLatin1String("tamekran")) {
        ScreenMode = QStringLiteral("yarimekran");
        setOuterWidth(348);
        AMEKRAN1->setText(QStringLiteral("LİSTEYİ GÖSTER"));
    } else if (ScreenMode == QLatin1String("yarimekran")) {
        ScreenMode = QStringLiteral("tamekran");
        setOuterWidth(640);
        AMEKRAN1->setText(QStringLiteral("LİSTEYİ GİZLE"));
    }
}

void TForm1::AMEKRAN1Click()
{
    SpeedButton11->click();
}

// The width is that of the window with its frame; the frame stays as it is,
// so the client area takes the difference. The left and top edges and the
// height are kept.
void TForm1::setOuterWidth(int width)
{
    const int frame = frameGeometry().width() - this->width();
    setFixedSize(width - frame, height());
}
