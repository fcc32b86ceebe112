#pragma once

#include <QTranslator>

// While it lives, the desktop speaks Turkish to Qt's own texts: the standard
// buttons that the platform theme names read "Tamam" and "Vazgeç". The
// program's boxes must still say "OK" and "Cancel".
class TurkishDesktop : public QTranslator {
public:
    TurkishDesktop();
    ~TurkishDesktop() override;
    TurkishDesktop(const TurkishDesktop &) = delete;
    TurkishDesktop &operator=(const TurkishDesktop &) = delete;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override;
};
