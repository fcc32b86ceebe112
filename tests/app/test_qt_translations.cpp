// Qt's own texts on a Turkish desktop: once the program has installed Qt's
// translations, the standard texts that it does not set itself (an editor's
// context menu, a standard button) are Turkish, and the texts the window's
// design fixes ("Confirm", "OK", "Cancel") stay as designed.

#include "app/qt_translations.h"
#include "platform/dialogs/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>

class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installQtTranslations(); }

    void standardTextsAreTurkish()
    {
        QLineEdit editor;
        const std::unique_ptr<QMenu> menu(editor.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text().section(u'\t', 0, 0).remove(u'&'); // as shown
        QVERIFY2(texts.contains(QStringLiteral("Tümünü Seç")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("Kopyala")));

        QMessageBox standard(QMessageBox::Question, {}, {}, QMessageBox::Ok);
        QCOMPARE(standard.button(QMessageBox::Ok)->text(), QStringLiteral("Tamam"));
    }

    void designedTextsStay()
    {
        TMessageBox question(QMessageBox::Question, QStringLiteral("Confirm"),
                             QStringLiteral("Kayıtı Silmek İstediğinizden Eminmisiniz?"),
                             QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(question.windowTitle(), QStringLiteral("Confirm"));
        QCOMPARE(question.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(question.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
    }
};

int main(int argc, char *argv[])
{
    // The language settings of a Turkish desktop session, before Qt reads them.
    qputenv("LANGUAGE", "tr_TR:tr");
    qputenv("LANG", "tr_TR.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    QApplication app(argc, argv);
    TestQtTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qt_translations.moc"
