#pragma once

// A real CardDAV server for a test: Radicale or Xandikos from their Debian
// packages, started on 127.0.0.1 on a free port with its storage in a
// temporary folder, with one empty address book, stopped (and its folder
// removed) when the object goes. Radicale runs without authentication.
//
// Tests take the server as a column of their global data (addRows() in
// initTestCase_data) and start it with CardDavServer server(kind); when it
// could not start, reason() says why and the test skips with it.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

class CardDavServer {
public:
    enum class Kind { Radicale, Xandikos };

    // With a password, Radicale lets only user "test" in with password();
    // Xandikos has no authentication of its own.
    enum class Access { Open, Password };
    explicit CardDavServer(Kind kind, Access access = Access::Open);
    static QByteArray password() { return "Gizli-4711"; }
    ~CardDavServer();
    CardDavServer(const CardDavServer &) = delete;
    CardDavServer &operator=(const CardDavServer &) = delete;

    bool running() const { return reason_.isEmpty(); }
    const QString &reason() const { return reason_; }

    QUrl root() const; // the server itself
    QUrl book() const; // the address book
    Kind kind() const { return kind_; }

    // Plain HTTP on the book, for a test's own view of the server: a card's
    // bytes, storing one as another client would, removing one.
    QByteArray get(const QString &href, int *status = nullptr) const;
    int put(const QString &name, const QByteArray &card) const; // status
    int remove(const QString &href) const;
    int removeBook() const;
    // Another address book beside the first, named `name`.
    bool makeBook(const QString &name) const;
    // hrefs of the cards in the book (by PROPFIND).
    QStringList cards() const;
    // Radicale only: cards written straight into its storage, name -> card,
    // for a large book made in moments (a PUT each would take minutes).
    bool writeIntoStorage(const QList<QPair<QString, QByteArray>> &cards) const;

    static QString name(Kind kind);
    // The server column of a test's data, one row for each server.
    static void addRows();

private:
    QByteArray request(const QByteArray &method, const QUrl &url, const QByteArray &body,
                       const QList<QPair<QByteArray, QByteArray>> &headers, int *status) const;
    bool waitUntilListening();

    Kind kind_;
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString reason_;
};

Q_DECLARE_METATYPE(CardDavServer::Kind)

// QSKIPs the test when the server did not start.
#define VERIFY_SERVER_RUNNING(server)                                                              \
    do {                                                                                           \
        if (!(server).running())                                                                   \
            QSKIP(qPrintable((server).reason()));                                                  \
    } while (false)
