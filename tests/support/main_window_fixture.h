#pragma once

// For tests of the program's windows (link velunor_app): each test runs in a
// fresh working folder with every modal message box answered and recorded,
// and ends with the windows destroyed.

#include "app/application.h"
#include "store/contact_table.h"
#include "tests/support/modal_box.h"
#include "tests/support/temp_workdir.h"
#include "ui/main/main_window.h"

#include <QList>
#include <QStringList>

#include <memory>

class MainWindowFixture {
public:
    void begin()
    {
        dir_ = std::make_unique<TempWorkDir>();
        answerer_ = std::make_unique<ModalBoxAnswerer>();
    }
    void end()
    {
        Application::destroyWindows();
        answerer_.reset();
        dir_.reset();
    }
    // For a test that answers the boxes itself.
    void stopAnswering() { answerer_.reset(); }
    const TempWorkDir &dir() const { return *dir_; }
    const ModalBoxAnswerer &answerer() const { return *answerer_; }
    ModalBoxAnswerer &answerer() { return *answerer_; }

private:
    std::unique_ptr<TempWorkDir> dir_;
    std::unique_ptr<ModalBoxAnswerer> answerer_;
};

struct Person {
    QString ad;
    QString soyad;
};

// Writes the contacts to data1.cds in this order.
inline void writeContacts(const QList<Person> &people)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, contactFilePath());
    // A new record goes before the current one: insert from the last back.
    for (auto person = people.crbegin(); person != people.crend(); ++person) {
        table.first();
        table.insert();
        table.setFieldText(0, person->ad);
        table.setFieldText(1, person->soyad);
        table.post();
    }
    table.close();
}

// Writes contacts with these first names, each with the surname name + "OĞLU",
// in this order.
inline void writeContactsNamed(const QStringList &names)
{
    QList<Person> people;
    for (const QString &name : names)
        people.append({name, name + QStringLiteral("OĞLU")});
    writeContacts(people);
}

// The first names stored in data1.cds, in order.
inline QStringList storedFirstNames()
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, contactFilePath());
    QStringList names;
    for (int row = 0; row < table.recordCount(); ++row)
        names << table.displayText(row, 0);
    table.close();
    return names;
}

// The first names the main window's list shows, top to bottom.
inline QStringList listedNames()
{
    QStringList names;
    const QAbstractItemModel *model = Form1->DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}
