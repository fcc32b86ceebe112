#pragma once

// A card as its content lines, each kept as it came (folds and all) until
// it is replaced, so that writing the card back changes only the lines that
// were replaced. Lines end in CRLF when written, as vCard wants.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct VCardLine {
    QByteArray raw;      // as it came, folded, without its line end
    QByteArray unfolded; // folds joined
    QByteArray name;     // upper case, without a group ("item1.TEL" -> "TEL")
    QByteArray head;     // everything before the value's colon ("item1.TEL;TYPE=CELL")
    QByteArray value;    // after the colon, escaped as in the card

    // A new line of `head` and `value` (escaped), folded at 75 octets.
    static VCardLine make(const QByteArray &head, const QByteArray &value);
};

class VCardLines {
public:
    explicit VCardLines(const QByteArray &card);

    std::vector<VCardLine> &lines() { return lines_; }
    // The index of the first line of property `name`, -1 when none.
    int find(const QByteArray &name) const;
    // Puts a line before END:VCARD.
    void insert(VCardLine line);
    QByteArray bytes() const;

private:
    std::vector<VCardLine> lines_;
};

// vCard text escapes: "\\", "\n", "\,", "\;".
QByteArray escapeText(const QString &text);
QString unescapeText(QByteArrayView value);
// A structured value's components (N, ADR), split at unescaped ";" and
// unescaped; and joined back escaped.
QStringList splitComponents(QByteArrayView value);
QByteArray joinComponents(const QStringList &components);
