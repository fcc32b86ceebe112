// The vCard reader on the forms real programs write: line ends and folding,
// quoted-printable with its soft line breaks, character sets, 2.1 parameters,
// groups, inline binary data; and broken files, refused at their line.

#include "exchange/text_encoding.h"
#include "exchange/vcard_reader.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// The first card's properties as "NAME=value" lines (binary ones as NAME=<binary>).
QStringList propertiesOf(const QByteArray &bytes, const VCardReadOptions &options = {})
{
    // Reads leniently unless the options say otherwise and looks only at the first card, so what
    // follows that card goes unnoticed here; the tests that care about it use readStrictly() or a
    // reader of their own.
    QStringList lines;
    VCardReader reader(bytes, options);
    const VCard *card = reader.next();
    // The marker keeps a file that yields no card apart from a card without properties, which
    // would give an empty list.
    if (!card)
        return {"<no card>"};
    for (const VCardProperty &property : card->properties)
        lines << QString::fromUtf8(property.name) + u'=' +
                     (property.binary ? QStringLiteral("<binary>")
                                      : QString::fromUtf8(property.value));
    return lines;
}

// Every card read strictly: its line and its properties' names and groups.
struct CardLines {
    int line = 0;
    QStringList names; // "item1.TEL"
};
// Reads to the end of the input, since an error in a later card appears only when next() reaches
// it. The ExchangeError passes through to the caller, which checks its line.
std::vector<CardLines> readStrictly(const QByteArray &bytes)
{
    std::vector<CardLines> cards;
    VCardReader reader(bytes, {std::nullopt, true});
    while (const VCard *card = reader.next()) {
        cards.push_back({card->line, {}});
        for (const VCardProperty &property : card->properties)
            cards.back().names << (property.group.isEmpty()
                                       ? QString::fromUtf8(property.name)
                                       : QString::fromUtf8(property.group) + u'.' +
                                             QString::fromUtf8(property.name));
    }
    return cards;
}

// The encoder writes no byte-order mark by default, so a test that wants one puts FF FE in front
// itself.
QByteArray utf16le(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder.encode(text);
}

QByteArray card(const QByteArray &body, const QByteArray &version = "3.0")
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

} // namespace

class TestVCardReader : public QObject {
    Q_OBJECT
private slots:
    void valuesAsProgramsWriteThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("properties");
        const QStringList version3 = {"VERSION=3.0"};
        QTest::newRow("LF only") << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Ali\nEND:VCARD\n")
                                 << QStringList{"VERSION=3.0", "FN=Ali"};
        // CR CR LF is one line end, not a line end and an empty line, so the fold after it still
        // belongs to NOTE. Only the first of the two blanks is the fold's; the second is the space
        // in "bir iki".
        QTest::newRow("CR CR LF, as one iPhone export has it")
            << QByteArray(
                   "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nNOTE:bir\r\r\n  iki\r\r\nEND:VCARD\r\r\n")
            << QStringList{"VERSION=3.0", "NOTE=bir iki"};
        // A fold takes away exactly one blank or tab. "\r\n  not" therefore keeps a space, while
        // the tab before "satırı" leaves none and gives "notsatırı".
        QTest::newRow("folded with a blank and a tab")
            << card("NOTE:Uzun bir\r\n  not\r\n\tsatırı\r\n")
            << (version3 + QStringList{"NOTE=Uzun bir notsatırı"});
        // The one soft break is the "=" before the CR LF, in the middle of "Öztürk", and it
        // vanishes without a trace. The split after "=C3=" is only between two C++ literals: the
        // value holds =C3=BC, which is ü.
        QTest::newRow("quoted-printable UTF-8 with a soft line break")
            << card("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=96zt=C3=BC=\r\nrk;=C5=9E=C3="
                    "BCkr=C3=BC;;;\r\n",
                    "2.1")
            << QStringList{"VERSION=2.1", "N=Öztürk;Şükrü;;;"};
        // The soft break asks for one more line, and the empty one is it. The value ends there, so
        // CATEGORIES stays a property of its own and is not joined to ORG.
        QTest::newRow("soft line break followed by an empty line")
            << card("ORG;ENCODING=QUOTED-PRINTABLE:Firma=\r\n\r\nCATEGORIES:x\r\n", "2.1")
            << QStringList{"VERSION=2.1", "ORG=Firma", "CATEGORIES=x"};
        QTest::newRow("quoted-printable Windows-1254")
            << card("N;CHARSET=CP1254;ENCODING=QUOTED-PRINTABLE:I=F0d=FDr;Ilgaz\r\n", "2.1")
            << QStringList{"VERSION=2.1", "N=Iğdır;Ilgaz"};
        // The e of "Şehir" is written as \x65 because a hex escape in C++ takes every hex digit
        // that follows; "\xDEe" would be read as one number too large for a char.
        QTest::newRow("ISO-8859-9 bytes")
            << card("NOTE;CHARSET=ISO-8859-9:\xDE\x65hir \xFD\xF0\xFD\xEB\r\n")
            << (version3 + QStringList{"NOTE=Şehir ığıë"});
        // FC and FE can never appear in UTF-8, so the bytes cannot be taken as such; in
        // Windows-1254 they are ü and ş.
        QTest::newRow("Windows-1254 bytes without a charset are guessed")
            << card("NOTE:M\xFC\xFEteri\r\n") << (version3 + QStringList{"NOTE=Müşteri"});
        QTest::newRow("bare 2.1 encoding") << card("NOTE;QUOTED-PRINTABLE:a=3Db\r\n", "2.1")
                                           << QStringList{"VERSION=2.1", "NOTE=a=b"};
        // The base64 lines carry no leading blank, so nothing in them marks a continuation; the
        // empty line ends the picture, and NOTE after it must be read as a property again.
        QTest::newRow("unindented 2.1 base64 up to an empty line")
            << card("PHOTO;ENCODING=BASE64;JPEG:/9j/"
                    "4AAQ\r\nSkZJRgAB\r\nAQAAAQ==\r\n\r\nNOTE:sonra\r\n",
                    "2.1")
            << QStringList{"VERSION=2.1", "PHOTO=<binary>", "NOTE=sonra"};
        QTest::newRow("folded 3.0 base64")
            << card("PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n SkZJRg==\r\nNOTE:x\r\n")
            << (version3 + QStringList{"PHOTO=<binary>", "NOTE=x"});
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF") + card("FN:Ayşe\r\n")
                                               << (version3 + QStringList{"FN=Ayşe"});
        // The value starts at the first colon outside quotes. Splitting at the first colon of the
        // line would cut the parameter in two and make the rest of it part of the value.
        QTest::newRow("a colon inside a quoted parameter")
            << card("TEL;X-ID=\"a:b\";TYPE=CELL:0532\r\n") << (version3 + QStringList{"TEL=0532"});
        QTest::newRow("a CR alone ends a long line")
            << card("NOTE:Sekiz baytlık iki parça\rFN:Ali\r\n")
            << (version3 + QStringList{"NOTE=Sekiz baytlık iki parça", "FN=Ali"});
        // =3D is decoded to "=", and the "=" after it, at the end of the line, is a soft break,
        // which gives "a=b". The encoding has to be recognised in small letters and behind another
        // parameter.
        QTest::newRow("quoted-printable in small letters after a long parameter")
            << card("NOTE;X-LABEL=ACDEFGHIJKLMNOP;encoding=quoted-printable:a=3D=\r\nb\r\n", "2.1")
            << QStringList{"VERSION=2.1", "NOTE=a=b"};
        QTest::newRow("base64 in small letters, folded")
            << card("PHOTO;encoding=b;type=jpeg:/9j/4AAQ\r\n SkZJRg==\r\nNOTE:x\r\n")
            << (version3 + QStringList{"PHOTO=<binary>", "NOTE=x"});
        // Neither a line end after END:VCARD nor a VERSION line is needed for the card to be
        // returned.
        QTest::newRow("last line without a line end")
            << QByteArray("BEGIN:VCARD\r\nFN:Son\r\nEND:VCARD") << QStringList{"FN=Son"};
    }
    void valuesAsProgramsWriteThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, properties);
        QCOMPARE(propertiesOf(bytes), properties);
    }

    void parametersGroupsAndCards()
    {
        const QByteArray bytes =
            card("item1.TEL;type=pref;type=CELL:1\r\nTEL;HOME;VOICE:2\r\nTEL;TYPE="
                 "\"work,voice\":3\r\n") +
            card("FN:İkinci\r\n");
        VCardReader reader(bytes);
        const VCard *first = reader.next();
        QVERIFY(first);
        // Index 0 is the VERSION property, so the three TEL lines are at 1 to 3. Types are matched
        // without regard to case, whether they come as repeated type= parameters, as bare words or
        // as a quoted list split at its comma.
        const auto tel = first->properties;
        QCOMPARE(QString::fromUtf8(tel[1].group), QStringLiteral("item1"));
        QVERIFY(tel[1].hasType("cell") && tel[1].hasType("PREF"));
        QVERIFY(tel[2].hasType("HOME") && tel[2].hasType("voice")); // bare 2.1 types
        QVERIFY(tel[3].hasType("WORK") && tel[3].hasType("VOICE"));
        const VCard *second = reader.next();
        QVERIFY(second);
        QCOMPARE(second->line, 7);
        QVERIFY(!reader.next());
    }

    // The inner END:VCARD must close only the inner card. Were it taken for the outer one's,
    // FN=Asıl would be lost; were the inner lines kept, FN=Ajan would show up as the contact's
    // name.
    void nestedAgentCardIsLeftOut()
    {
        const QStringList properties = propertiesOf(
            card("AGENT:\r\nBEGIN:VCARD\r\nFN:Ajan\r\nEND:VCARD\r\nFN:Asıl\r\n", "2.1"));
        QCOMPARE(properties, (QStringList{"VERSION=2.1", "AGENT=", "FN=Asıl"}));
    }

    void brokenFilesNameTheirLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("not a vCard") << QByteArray("ad;soyad\r\nAli;Kaya\r\n") << 1;
        QTest::newRow("empty") << QByteArray("\r\n\r\n") << 0;
        QTest::newRow("card without its end") << QByteArray("BEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\n"
                                                            "BEGIN:VCARD\r\nFN:b\r\n")
                                              << 4;
        QTest::newRow("line without a colon") << card("FN:a\r\nbozuk satır\r\n") << 4;
        QTest::newRow("unknown character set") << card("NOTE;CHARSET=X-NO-SUCH-SET:x\r\n") << 3;
        // The stray line is the fifth, right after the four lines of the first card. Inside a card
        // "FN:b" would be a valid property, so its place alone makes it an error.
        QTest::newRow("stray line between cards")
            << card("FN:a\r\n") + "FN:b\r\n" + card("FN:c\r\n") << 5;
    }
    void brokenFilesNameTheirLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        try {
            readStrictly(bytes);
            QFAIL("accepted");
        } catch (const ExchangeError &error) {
            QCOMPARE(error.line, line);
            QVERIFY(!error.message().isEmpty());
        }
    }

    void characterSets_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding"); // --encoding, or empty
        QTest::addColumn<QStringList>("properties");
        // 80, 93 and 94 are €, “ and ” in Windows-1252 but control codes in ISO-8859-1, so the row
        // fails if the one is read as the other.
        QTest::newRow("Windows-1252")
            << card("NOTE;CHARSET=Windows-1252:\x80 caf\xE9 \x93x\x94\r\n", "2.1") << QString()
            << QStringList{"VERSION=2.1", "NOTE=€ café “x”"};
        QTest::newRow("ISO-8859-9") << card("NOTE;CHARSET=ISO-8859-9:\xDE\x65hir \xFD\xF0\r\n")
                                    << QString() << QStringList{"VERSION=3.0", "NOTE=Şehir ığ"};
        QTest::newRow("Shift_JIS, quoted-printable")
            << card("N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=88=C0=93=A1;;;;\r\n", "2.1")
            << QString() << QStringList{"VERSION=2.1", "N=安藤;;;;"};
        QTest::newRow("KOI8-R") << card("NOTE;CHARSET=KOI8-R:\xF0\xD2\xC9\xD7\xC5\xD4\r\n", "2.1")
                                << QString() << QStringList{"VERSION=2.1", "NOTE=Привет"};
        QTest::newRow("Big5") << card("NOTE;CHARSET=BIG5:\xA4\xA4\xA4\xE5\r\n") << QString()
                              << QStringList{"VERSION=3.0", "NOTE=中文"};
        // The bytes exist only once the quoted-printable is decoded: FF FE says little-endian and
        // is dropped, 5E 01 is U+015E (Ş) and 31 01 is U+0131 (ı).
        QTest::newRow("UTF-16 value, quoted-printable")
            << card("NOTE;CHARSET=UTF-16;ENCODING=QUOTED-PRINTABLE:=FF=FE=5E=01=31=01\r\n", "2.1")
            << QString() << QStringList{"VERSION=2.1", "NOTE=Şı"};
        QTest::newRow("a whole file in UTF-16 with its byte-order mark")
            << QByteArray("\xFF\xFE") + utf16le("BEGIN:VCARD\r\nNOTE:Işık\r\nEND:VCARD\r\n")

            << QString() << QStringList{"NOTE=Işık"};
        // Nothing announces the encoding here, so it has to be recognised from the bytes; the
        // ASCII letters of BEGIN:VCARD each have a zero byte after them.
        QTest::newRow("a whole file in UTF-16 without a byte-order mark")
            << utf16le("BEGIN:VCARD\r\nNOTE:Işık\r\nEND:VCARD\r\n") << QString()
            << QStringList{"NOTE=Işık"};
        QTest::newRow("a whole file in UTF-16 by --encoding")
            << utf16le("BEGIN:VCARD\r\nNOTE:Işık\r\nEND:VCARD\r\n") << "UTF-16LE"
            << QStringList{"NOTE=Işık"};
        // The option fills in only where a property names no character set. TITLE names its own,
        // so C3 A7 is read as the UTF-8 ç and not as two Windows-1252 characters.
        QTest::newRow("--encoding for values without CHARSET")
            << card("NOTE:caf\xE9\r\nTITLE;CHARSET=UTF-8:\xC3\xA7\r\n") << "windows-1252"
            << QStringList{"VERSION=3.0", "NOTE=café", "TITLE=ç"};
        // E7 followed by "o" is not valid UTF-8, so the label in the file is not believed and the
        // text is read as Windows-1254. An encoding given by the user is treated differently, as
        // the next row shows: the bad byte is replaced and no other set is tried.
        QTest::newRow("labelled UTF-8 but written in Windows-1254")
            << card("NOTE;CHARSET=UTF-8:\xE7ok\r\n") << QString()
            << QStringList{"VERSION=3.0", "NOTE=çok"};
        QTest::newRow("bytes not valid in UTF-8 given by --encoding become U+FFFD")
            << card("NOTE:a\xFF\r\n") << "UTF-8" << QStringList{"VERSION=3.0", "NOTE=a\uFFFD"};
        QTest::newRow("a text in base64 is read")
            << card("NOTE;ENCODING=b:" + QByteArray("Eski müşteri").toBase64() + "\r\n")
            << QString() << QStringList{"VERSION=3.0", "NOTE=Eski müşteri"};
        // The decoded bytes are readable text here as well, so what they contain does not decide
        // whether a property counts as binary.
        QTest::newRow("a picture in base64 is left out")
            << card("PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray("Eski").toBase64() + "\r\n")
            << QString() << QStringList{"VERSION=3.0", "PHOTO=<binary>"};
    }
    void characterSets()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QStringList, properties);
        VCardReadOptions options;
        // Without a name the option stays unset, which is not the same as choosing UTF-8: unset
        // leaves room for guessing.
        if (!encoding.isEmpty())
            options.encoding = encodingNamed(encoding);
        QCOMPARE(propertiesOf(bytes, options), properties);
    }

    // A card that cannot be read is skipped and named; the others are read.
    // Strictly, the first one refuses the file at its line.
    void brokenCardsAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("broken");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown character set")
            << card("N;CHARSET=X-NO-SUCH-SET:A;B\r\n") << 7 << "desteklenmeyen karakter kümesi";
        // The next BEGIN both reveals the missing end and opens a card of its own; the "Son" card
        // must not be lost with the broken one.
        QTest::newRow("card without its end, another begins")
            << QByteArray("BEGIN:VCARD\r\nN:Yarım;Kart\r\n") << 5 << "END:VCARD olmadan";
        QTest::newRow("stray line between cards")
            << QByteArray("bozuk\r\n") << 5 << "kartlar arasında beklenmeyen satır";
    }
    void brokenCardsAreSkipped()
    {
        QFETCH(QByteArray, broken);
        QFETCH(int, line);
        QFETCH(QString, reason);
        const QByteArray bytes = card("N:Bir;Kart\r\n") + broken + card("N:Son;Kart\r\n");
        VCardReader reader(bytes);
        QStringList names;
        // The N property is at index 1, after VERSION. The list of skipped cards is looked at only
        // after this loop, because it grows while next() moves past them.
        while (const VCard *read = reader.next())
            names << QString::fromUtf8(read->properties[1].value);
        QCOMPARE(names, (QStringList{"Bir;Kart", "Son;Kart"}));
        QCOMPARE(reader.skipped().size(), std::size_t(1));
        QCOMPARE(reader.skipped().front().line, line);
        QVERIFY2(reader.skipped().front().reason.contains(reason),
                 qPrintable(reader.skipped().front().reason));
        try {
            // The strict reading must stop at the same line with the very reason the lenient one
            // noted, so both ways tell the user the same thing.
            readStrictly(bytes);
            QFAIL("accepted");
        } catch (const ExchangeError &error) {
            QCOMPARE(error.line, line);
            QCOMPARE(error.message(), reader.skipped().front().reason);
        }
    }

    // A line of a card that is no property is skipped and named at its
    // line; the card is read without it. Strictly, it refuses the file.
    void linesThatAreNoPropertyAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("old Evolution's bare FN")
            << card("N:Kaya;Ece\r\nFN\r\nTEL:0532 111 22 33\r\n")
            << QStringList{"VERSION=3.0", "N=Kaya;Ece", "TEL=0532 111 22 33"} << 4
            << "\"ad:değer\" biçiminde";
        QTest::newRow("a value without a name")
            << card(":x\r\nN:Kaya;Ece\r\n") << QStringList{"VERSION=3.0", "N=Kaya;Ece"} << 3
            << "özellik adı eksik";
    }
    void linesThatAreNoPropertyAreSkipped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, properties);
        QFETCH(int, line);
        QFETCH(QString, reason);
        QCOMPARE(propertiesOf(bytes), properties);
        VCardReader reader(bytes);
        // The cards themselves do not matter here; reading to the end makes the lists of skipped
        // cards and lines complete.
        while (reader.next()) {
        }
        // The line is noted in skippedLines() only. An entry in skipped() would mean that the
        // whole card was given up.
        QVERIFY(reader.skipped().empty());
        QCOMPARE(reader.skippedLines().size(), std::size_t(1));
        QCOMPARE(reader.skippedLines().front().line, line);
        QVERIFY(reader.skippedLines().front().reason.contains(reason));
        try {
            readStrictly(bytes);
            QFAIL("accepted");
        } catch (const ExchangeError &error) {
            QCOMPARE(error.line, line);
        }
    }

    // Property names of any shape are taken as written, as KContacts takes
    // them; cards in a group, blank lines and byte-order marks between cards
    // are read as other readers read them.
    void namesAndCardsOfOtherShapes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("properties");
        // The name is kept whole, slash included, but in capitals. The dot in the address is no
        // group separator, as it comes after the colon.
        QTest::newRow("KDE's messenger address")
            << card("X-messaging/xmpp-All:ali@jabber.org\r\n")
            << QStringList{"VERSION=3.0", "X-MESSAGING/XMPP-ALL=ali@jabber.org"};
        QTest::newRow("a blank in a name")
            << card("F N:x\r\n") << QStringList{"VERSION=3.0", "F N=x"};
        // The group prefix has to be set aside before BEGIN and END are recognised, and both are
        // accepted in small letters.
        QTest::newRow("a card in a group")
            << QByteArray("home.begin:vcard\r\nhome.version:3.0\r\nhome.fn:A\r\nhome.end:vcard\r\n")
            << QStringList{"VERSION=3.0", "FN=A"};
        QTest::newRow("blank lines before a card")
            << " \r\n\t\r\n" + card("FN:A\r\n") << QStringList{"VERSION=3.0", "FN=A"};
        QTest::newRow("byte-order mark of an appended file")
            << "\r\n\xEF\xBB\xBF" + card("FN:A\r\n") << QStringList{"VERSION=3.0", "FN=A"};
    }
    void namesAndCardsOfOtherShapes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, properties);
        // The second copy puts the same shape after a finished card as well, with blank lines
        // between and after them. A byte-order mark, for instance, then also stands in the middle
        // of the file.
        const QByteArray twice = bytes + "\r\n  \r\n" + bytes + " \r\n";
        QCOMPARE(propertiesOf(twice), properties);
        QCOMPARE(readStrictly(twice).size(), std::size_t(2)); // nothing skipped
    }

    // As Android's reader reads them: "#" lines are comments (but inside a
    // quoted-printable value they are text), a Ctrl+Z may end the file, and
    // a line without a colon continues a 2.1 N, ADR or ORG, or a line ending
    // in a backslash, after a blank.
    void linesOtherReadersTake_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("properties");
        // The line starting with "#<-" follows a soft break and so is part of the value. The one
        // starting with "# ignored" comes after the value has ended and is a comment.
        QTest::newRow("comment lines")
            << QByteArray("BEGIN:vCard\r\nVERSION:2.1\r\nN:;Conference Call\r\n"
                          "# This line must be ignored.\r\nNOTE;ENCODING=QUOTED-PRINTABLE:This is "
                          "an (sharp ->=\r\n#<- sharp) example.\r\n# ignored too\r\nEND:vCard\r\n")
            << QStringList{"VERSION=2.1", "N=;Conference Call",
                           "NOTE=This is an (sharp ->#<- sharp) example."};
        QTest::newRow("a comment before the first card")
            << "# Rehber\r\n" + card("FN:A\r\n") << QStringList{"VERSION=3.0", "FN=A"};
        QTest::newRow("Ctrl+Z at the end")
            << card("FN:A\r\n") + "\x1A" << QStringList{"VERSION=3.0", "FN=A"};
        QTest::newRow("Ctrl+Z on a line of its own") << card("FN:A\r\n") + "\r\n\x1A\r\n"
                                                     << QStringList{"VERSION=3.0", "FN=A"};
        // Each backslash at a line's end gives way to a single blank, and the line after it is
        // joined twice over. BDAY has a colon and therefore starts a property again.
        QTest::newRow("ADR continued after backslashes")
            << card("ADR;HOME:;;Hermann v. Brevern\\\r\n9999999\\\r\nPackstation "
                    "999;Hamburg;;99999;Deutschland\r\nBDAY;VALUE=DATE:20081203\r\n",
                    "2.1")
            << QStringList{"VERSION=2.1",
                           "ADR=;;Hermann v. Brevern 9999999 Packstation "
                           "999;Hamburg;;99999;Deutschland",
                           "BDAY=20081203"};
        // The same kind of line after FN in a 3.0 card is refused in brokenFilesNameTheirLine:
        // without a backslash, only the structured 2.1 properties are continued this way.
        QTest::newRow("2.1 ORG continued without a backslash")
            << card("ORG:Büyük\r\nŞirket;Satış\r\n", "2.1")
            << QStringList{"VERSION=2.1", "ORG=Büyük Şirket;Satış"};
    }
    void linesOtherReadersTake()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, properties);
        QCOMPARE(propertiesOf(bytes), properties);
        QVERIFY(readStrictly(bytes).size() == 1); // none of these is an error
    }

    // The second argument selects the 2.1 rules. Backslashes are taken in pairs from the left, so
    // C\\\; is an escaped backslash and then an escaped semicolon, giving "C\;" without a split.
    // Semicolons at either end yield empty parts, which keeps the positions of a structured value
    // right.
    void structuredValues()
    {
        // 2.1 escapes only \\ \; \: \, (and \n): other backslashes stay, as Android reads
        // its backslash sample.
        QCOMPARE(splitValue(";A\\;B\\\\;C\\\\\\;;D;\\:E;\\\\\\\\;", true),
                 (QStringList{"", "A;B\\", "C\\;", "D", ":E", "\\\\", ""}));
        // The value is not split, so its bare semicolon stays. The two lines differ in \C alone:
        // the 2.1 rules keep that backslash, the others drop it and leave the C.
        QCOMPARE(unescapeValue("A;B\\C\\;D", true), QStringLiteral("A;B\\C;D"));
        QCOMPARE(unescapeValue("A;B\\C\\;D"), QStringLiteral("A;BC;D"));
        // The empty third part is kept. An escaped semicolon or comma is plain text, \n becomes a
        // line feed, and the last two backslashes become one.
        QCOMPARE(splitValue("a\\;b;c\\,d;;e\\nf\\\\"), (QStringList{"a;b", "c,d", "", "e\nf\\"}));
        QCOMPARE(unescapeValue("http\\://x\\N"), QStringLiteral("http://x\n"));
        QVERIFY(unescapeValue(QByteArrayView()).isEmpty()); // a parameter that is not there
    }
};

QTEST_APPLESS_MAIN(TestVCardReader)
#include "test_vcard_reader.moc"
