#include "app/application.h"
#include "app/error_box.h"
#include "store/contact_table.h"
#include "tests/support/temp_workdir.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <ranges>

namespace {

// Answers every modal box: the delete question ("Confirm") as told, any
// other box (the error box) with its only button. Records what it saw.
class BoxAnswerer : public QObject {
public:
    enum class Answer { Enter, Cancel, Esc, Close };
    struct Seen {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QStringList buttons; // in their order from the left
        QString defaultButton;
        QPoint centre;
    };

    Answer answer = Answer::Cancel;
    QList<Seen> seen;

    BoxAnswerer()
    {
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(5);
    }
    QStringList captions() const
    {
        QStringList result;
        for (const Seen &box : seen)
            result << box.caption;
        return result;
    }
    QStringList texts() const
    {
        QStringList result;
        for (const Seen &box : seen)
            result << box.text;
        return result;
    }

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Seen record{box->windowTitle(), box->text(), box->icon(), {}, {}, box->frameGeometry().center()};
        QList<QAbstractButton *> buttons = box->buttons();
        std::ranges::sort(buttons, {}, [](QAbstractButton *b) { return b->mapToGlobal(QPoint()).x(); });
        for (QAbstractButton *button : buttons)
            record.buttons << button->text().remove(QLatin1Char('&'));
        if (box->defaultButton())
            record.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
        seen << record;
        if (record.caption != QLatin1String("Confirm")) {
            box->buttons().value(0)->click();
            return;
        }
        switch (answer) {
        case Answer::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::Esc:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::Close:
            box->close();
            break;
        case Answer::Cancel:
            box->button(QMessageBox::Cancel)->click();
            break;
        }
    }

    QTimer timer_;
};

// Stores contacts with the given first names (surname: name + "OĞLU"), in
// this order.
void writeContacts(const QStringList &names)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, contactFilePath());
    for (const QString &name : names | std::views::reverse) {
        table.insert(); // goes before the record stored last, which is current
        table.setFieldText(table.fieldIndex(QStringLiteral("ad")), name);
        table.setFieldText(table.fieldIndex(QStringLiteral("soyad")), name + QStringLiteral("OĞLU"));
        table.post();
    }
    table.close();
}

// Every stored contact's first name, "-" for an empty one, read back from
// the file after the windows are gone.
QStringList storedNames()
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, contactFilePath());
    QStringList names;
    const int ad = table.fieldIndex(QStringLiteral("ad"));
    for (int row = 0; row < table.recordCount(); ++row) {
        const QVariant value = table.value(row, ad);
        names << (value.isNull() ? QStringLiteral("-") : value.toString());
    }
    return names;
}

QList<QWidget *> dataEditors()
{
    return {Form1->DBEdit1, Form1->DBEdit2, Form1->DBEdit3, Form1->DBEdit4,
            Form1->DBEdit5, Form1->DBEdit6, Form1->DBEdit7, Form1->DBEdit8,
            Form1->DBEdit9, Form1->DBEdit10, Form1->DBMemo1, Form1->DBMemo2};
}

// The lock's value, after checking that all twelve editors agree.
bool locked()
{
    int readOnly = 0;
    for (QWidget *editor : dataEditors()) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            readOnly += line->isReadOnly();
        else
            readOnly += qobject_cast<QPlainTextEdit *>(editor)->isReadOnly();
    }
    if (readOnly != 0 && readOnly != 12)
        qFatal("the editors disagree about the lock");
    return readOnly == 12;
}

// Runs a command as the user gives it: a toolbar button is clicked, a menu
// item is chosen.
void run(const QString &command)
{
    if (auto *button = Form1->findChild<TSpeedButton *>(command)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    const QHash<QString, QAction *> items = {
        {QStringLiteral("LKKAYIT1"), Form1->LKKAYIT1},
        {QStringLiteral("BRNCEK1"), Form1->BRNCEK1},
        {QStringLiteral("BRSONRAK1"), Form1->BRSONRAK1},
        {QStringLiteral("SONKAYIT1"), Form1->SONKAYIT1},
        {QStringLiteral("YENKAYITEKLE1"), Form1->YENKAYITEKLE1},
        {QStringLiteral("BUKAYIDISL1"), Form1->BUKAYIDISL1},
        {QStringLiteral("KAYIDIDZENLE1"), Form1->KAYIDIDZENLE1}};
    QVERIFY2(items.contains(command), qPrintable(command));
    items.value(command)->trigger();
}

QString stateName()
{
    switch (Form1->ClientDataSet1->state()) {
    case DataSetState::Inactive:
        return QStringLiteral("closed");
    case DataSetState::Browse:
        return QStringLiteral("browse");
    case DataSetState::Edit:
        return QStringLiteral("edit");
    case DataSetState::Insert:
        return QStringLiteral("insert");
    }
    return {};
}

// The first name the list shows in each row.
QStringList listNames()
{
    QStringList names;
    const QAbstractItemModel *model = Form1->DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

QPoint cellCentre(int row, int column)
{
    return Form1->DBGrid1->visualRect(Form1->DBGrid1->model()->index(row, column)).center();
}

void clickCell(int row, int column)
{
    QTest::mouseClick(Form1->DBGrid1->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
}

// Types each character as a key with that text (keyClicks knows ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

const QString deleteQuestion = QStringLiteral("Kayıtı Silmek İstediğinizden Eminmisiniz?");
const QString notEditing = QStringLiteral("ClientDataSet1: Dataset not in edit or insert mode.");
const QString emptyDataSet =
    QStringLiteral("ClientDataSet1: Cannot perform this operation on an empty dataset.");

} // namespace

class TestRecordCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ErrorBox::install(); }
    void init()
    {
        dir_ = std::make_unique<TempWorkDir>();
        boxes_ = std::make_unique<BoxAnswerer>();
    }
    void cleanup()
    {
        Application::destroyWindows();
        boxes_.reset();
        dir_.reset();
    }

    // Start (setup) on ALİ, BEN, CAN with BEN current, then one command.
    void commandTable_data()
    {
        QTest::addColumn<QString>("setup"); // browse, edit, insert, empty, closed
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer"); // to the delete question
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QString>("current"); // first name of the current row
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("boxes"); // captions of the boxes shown

        const QStringList three{"ALİ", "BEN", "CAN"};
        const QStringList withNew{"ALİ", "", "BEN", "CAN"};
        const QStringList none;
        const int cancel = int(BoxAnswerer::Answer::Cancel);
        const int ok = int(BoxAnswerer::Answer::Enter);
        const QStringList confirm{"Confirm"};
        const QStringList confirmError{"Confirm", "Velunor"};
        const QStringList error{"Velunor"};
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

        row("first") << "browse" << "SpeedButton1" << cancel << "browse" << true << "ALİ" << three << none;
        row("prior") << "browse" << "SpeedButton2" << cancel << "browse" << true << "ALİ" << three << none;
        row("next") << "browse" << "SpeedButton3" << cancel << "browse" << true << "CAN" << three << none;
        row("last") << "browse" << "SpeedButton4" << cancel << "browse" << true << "CAN" << three << none;
        row("insert") << "browse" << "SpeedButton5" << cancel << "insert" << false << "" << withNew << none;
        row("delete cancel") << "browse" << "SpeedButton6" << cancel << "browse" << true << "BEN" << three << confirm;
        row("delete ok") << "browse" << "SpeedButton6" << ok << "browse" << true << "CAN"
                         << QStringList{"ALİ", "CAN"} << confirm;
        row("edit") << "browse" << "SpeedButton7" << cancel << "edit" << false << "BEN" << three << none;
        row("post browsing") << "browse" << "SpeedButton8" << cancel << "browse" << false << "BEN" << three << error;
        row("cancel browsing") << "browse" << "SpeedButton9" << cancel << "browse" << true << "BEN" << three << none;

        row("menu first") << "browse" << "LKKAYIT1" << cancel << "browse" << true << "ALİ" << three << none;
        row("menu prior") << "browse" << "BRNCEK1" << cancel << "browse" << true << "ALİ" << three << none;
        row("menu next") << "browse" << "BRSONRAK1" << cancel << "browse" << true << "CAN" << three << none;
        row("menu last") << "browse" << "SONKAYIT1" << cancel << "browse" << true << "CAN" << three << none;
        row("menu insert") << "browse" << "YENKAYITEKLE1" << cancel << "insert" << false << "" << withNew << none;
        row("menu delete") << "browse" << "BUKAYIDISL1" << ok << "browse" << true << "CAN"
                           << QStringList{"ALİ", "CAN"} << confirm;
        row("menu edit") << "browse" << "KAYIDIDZENLE1" << cancel << "edit" << false << "BEN" << three << none;

        row("edit twice") << "edit" << "SpeedButton7" << cancel << "edit" << false << "BEN" << three << none;
        row("next while editing") << "edit" << "SpeedButton3" << cancel << "browse" << true << "CAN" << three << none;
        row("post while editing") << "edit" << "SpeedButton8" << cancel << "browse" << true << "BEN" << three << none;
        row("delete ok while editing") << "edit" << "SpeedButton6" << ok << "browse" << true << "CAN"
                                       << QStringList{"ALİ", "CAN"} << confirm;
        row("delete cancel while editing") << "edit" << "SpeedButton6" << cancel << "edit" << true << "BEN"
                                           << three << confirm;
        row("cancel new") << "insert" << "SpeedButton9" << cancel << "browse" << true << "BEN" << three << none;
        row("next after new") << "insert" << "SpeedButton3" << cancel << "browse" << true << "CAN" << three << none;
        row("prior after new") << "insert" << "SpeedButton2" << cancel << "browse" << true << "ALİ" << three << none;
        row("post new") << "insert" << "SpeedButton8" << cancel << "browse" << true << "" << withNew << none;
        row("delete ok new") << "insert" << "SpeedButton6" << ok << "browse" << true << "BEN" << three << confirm;
        row("edit on new") << "insert" << "SpeedButton7" << cancel << "insert" << false << "" << withNew << none;

        row("delete on empty: Esc") << "empty" << "SpeedButton6" << int(BoxAnswerer::Answer::Esc) << "browse"
                                    << true << "" << none << confirm;
        row("delete on empty: closed") << "empty" << "SpeedButton6" << int(BoxAnswerer::Answer::Close)
                                       << "browse" << true << "" << none << confirm;
        row("delete on empty: OK") << "empty" << "SpeedButton6" << ok << "browse" << false << "" << none
                                   << confirmError;
        row("edit on empty") << "empty" << "SpeedButton7" << cancel << "insert" << false << "" << QStringList{""}
                             << none;

        for (const char *button : {"SpeedButton1", "SpeedButton5", "SpeedButton6", "SpeedButton7",
                                   "SpeedButton8", "SpeedButton9"}) {
            const bool on = QByteArray(button) != "SpeedButton5" && QByteArray(button) != "SpeedButton7";
            row(qPrintable(QStringLiteral("closed %1").arg(QLatin1String(button))))
                << "closed" << button << ok << "closed" << on << "" << none << none;
        }
    }
    void commandTable()
    {
        QFETCH(QString, setup);
        QFETCH(QString, command);
        QFETCH(int, answer);
        if (setup == QLatin1String("closed"))
            QFile(contactFilePath()).open(QIODevice::WriteOnly); // 0 bytes: opening fails
        else if (setup != QLatin1String("empty"))
            writeContacts({"ALİ", "BEN", "CAN"});
        Application::createWindows();
        if (setup == QLatin1String("closed")) {
            QVERIFY(!locked()); // the creation stopped before its lock step
            boxes_->seen.clear();
        } else {
            Form1->ClientDataSet1->moveTo(std::min(1, Form1->ClientDataSet1->recordCount() - 1));
        }
        if (setup == QLatin1String("edit"))
            run(QStringLiteral("SpeedButton7"));
        if (setup == QLatin1String("insert"))
            run(QStringLiteral("SpeedButton5"));
        // A command that succeeds has to set the lock to its value; one that
        // fails leaves it as it was.
        QFETCH(bool, lock);
        QFETCH(QStringList, boxes);
        Form1->SetEditLock(boxes.contains(QLatin1String("Velunor")) ? lock : !lock);

        boxes_->answer = BoxAnswerer::Answer(answer);
        run(command);

        QTEST(stateName(), "state");
        QCOMPARE(locked(), lock);
        QTEST(listNames(), "list");
        QCOMPARE(boxes_->captions(), boxes);
        QFETCH(QString, current);
        QCOMPARE(Form1->DBEdit1->text(), current);
        if (Form1->ClientDataSet1->recNo() >= 0)
            QCOMPARE(listNames().value(Form1->ClientDataSet1->recNo()), current);
    }

private:
    std::unique_ptr<TempWorkDir> dir_;
    std::unique_ptr<BoxAnswerer> boxes_;
};

QTEST_MAIN(TestRecordCommands)
#include "test_record_commands.moc"
