/*
 * Gathers what the listing of a table's versions and the restoring of one need, and words it in
 * Turkish. For the listing, readTableHistory() reads the current table and its versions and
 * compares neighbours, and historyListing() turns the result into text. For a restore,
 * versionNamed() settles which version is meant, restorePreview() tells what would happen, and the
 * two summaries tell what did. The functions hand back data or text and print nothing themselves;
 * what goes wrong leaves them as an Exception, except that a version that cannot be read is
 * recorded in its entry.
 */
#include "app/aktar/history_steps.h"

#include "app/aktar/aktar_steps.h"
#include "history/contact_restore.h"
#include "history/version_contacts.h"
#include "platform/exceptions.h"

#include <QFileInfo>

namespace {

constexpr int namesShown = 10;

// Twelve names give the count 12, the first ten names and "ve 2 kişi daha"; exactly ten give no
// such tail.
QString namesLine(const QString &what, const QStringList &names)
{
    // No line at all for an empty list: callers test the joined text for emptiness to learn that
    // nothing changed.
    if (names.isEmpty())
        return {};
    // The names are filled in last, so that a "%1" inside one of them is not taken for the place
    // of a later value.
    QString line = QStringLiteral("  %1 (%2): %3")
                       .arg(what)
                       .arg(names.size())
                       .arg(names.mid(0, namesShown).join(QStringLiteral(", ")));
    if (names.size() > namesShown)
        line += QStringLiteral(" ve %1 kişi daha").arg(names.size() - namesShown);
    return line + u'\n';
}

QString contactCount(std::size_t count)
{
    return QStringLiteral("%1 kişi").arg(count);
}

} // namespace

TableHistory readTableHistory(const QString &tablePath)
{
    TableHistory history;
    const VersionHistory versions(tablePath);
    history.folder = versions.folder();
    history.current = readTableContacts(tablePath);
    for (const TableVersion &version : versions.versions()) {
        VersionEntry entry{version, {}, {}, {}};
        // One unreadable version must not hide the others, so its message is kept and the loop
        // goes on. The current table is read outside this try: without it there is nothing to
        // compare with, and its failure ends the call.
        try {
            entry.contacts = readTableContacts(version.path);
        } catch (const Exception &error) {
            entry.failure = error.message();
        }
        history.versions.append(std::move(entry));
    }
    // Each against the next newer one that could be read.
    const ContactRows *later = &history.current;
    // With versions C, B, A (newest first) and B unreadable, C is compared with the current table
    // and A with C. The pointer goes into the list itself, so nothing may be added to the list
    // during this loop.
    for (VersionEntry &entry : history.versions) {
        if (!entry.failure.isEmpty())
            continue;
        entry.changes = changesBetween(entry.contacts, *later);
        later = &entry.contacts;
    }
    return history;
}

QString versionTime(const TableVersion &version)
{
    return version.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

ChangeWords laterChangeWords()
{
    // The order is that of the fields of ChangeWords: added, removed, changed. Two texts swapped
    // would still compile and mislabel the lines.
    return {QStringLiteral("sonra eklenen"), QStringLiteral("sonra silinen"),
            QStringLiteral("sonra değişen")};
}

QString changesText(const VersionChanges &changes, const ChangeWords &words)
{
    return namesLine(words.added, changes.added) + namesLine(words.removed, changes.removed) +
           namesLine(words.changed, changes.changed);
}

QString historyListing(const QString &tablePath, const TableHistory &history)
{
    QString text = tableFileLine(tablePath) +
                   QStringLiteral("Geçmiş klasörü: %1\n").arg(history.folder) +
                   QStringLiteral("Şimdiki tablo: %1\n").arg(contactCount(history.current.size()));
    if (history.versions.isEmpty())
        return text + QStringLiteral("Geçmişte sürüm yok: tablonun yerine henüz yenisi "
                                     "yazılmadı.\n");
    text += QStringLiteral("Sürümler (en yenisi önce; her birinden sonra ne değişti):\n");
    for (const VersionEntry &entry : history.versions) {
        const QString name = entry.version.name.chopped(4); // without ".cds"
        // An entry with a failure has empty contacts and changes; without this branch it would be
        // listed as a version of 0 contacts with no change after it.
        if (!entry.failure.isEmpty()) {
            text += QStringLiteral("%1  okunamadı: %2\n").arg(name, entry.failure);
            continue;
        }
        text += QStringLiteral("%1  %2  %3\n")
                    .arg(name, versionTime(entry.version), contactCount(entry.contacts.size()));
        const QString changes = changesText(entry.changes, laterChangeWords());
        text += changes.isEmpty() ? QStringLiteral("  sonra değişiklik yok\n") : changes;
    }
    return text + QStringLiteral("Geri yüklemek için: velunor-aktar restore SÜRÜM "
                                 "[--contact AD] [--dry-run]\n");
}

TableVersion versionNamed(const QString &tablePath, const QString &name)
{
    const VersionHistory history(tablePath);
    // Only the name of a version there: find() never takes a path.
    if (const std::optional<TableVersion> version = history.find(name))
        return *version;
    throw Exception(QStringLiteral("\"%1\" adında bir sürüm \"%2\" klasöründe yok; sürümleri "
                                   "velunor-aktar history gösterir. Hiçbir şey değiştirilmedi.")
                        .arg(name, history.folder()));
}

ContactRows namedContacts(const CommandLine &line, const TableVersion &version)
{
    // An empty result is turned into an exception here, so callers can count on at least one
    // contact.
    ContactRows named = contactsNamed(readTableContacts(version.path), line.contact);
    if (named.size() == 0)
        throw Exception(QStringLiteral("%1 sürümünde \"%2\" adında kişi yok. Hiçbir şey "
                                       "değiştirilmedi.")
                            .arg(version.name.chopped(4), line.contact));
    return named;
}

QString restorePreview(const CommandLine &line, const QString &tablePath,
                       const TableVersion &version)
{
    QString text;
    const QString name = version.name.chopped(4);
    // No contact name means the whole version is meant; this choice decides between comparing two
    // tables and listing single contacts.
    if (line.contact.isEmpty()) {
        const ContactRows restored = readTableContacts(version.path);
        const ContactRows current = readTableContacts(tablePath);
        text = QStringLiteral("%1 sürümü bütünüyle geri yüklenirse (%2; şimdi %3):\n")
                   .arg(name, contactCount(restored.size()), contactCount(current.size()));
        // Compared from the current table to the version, against the direction of time. If the
        // table now holds Ali and Can and the version Ali and Ece, Ece counts as added ("geri
        // gelecek") and Can as removed ("silinecek").
        const QString changes =
            changesText(changesBetween(current, restored),
                        {QStringLiteral("geri gelecek"), QStringLiteral("silinecek"),
                         QStringLiteral("eski hâline dönecek")});
        text += changes.isEmpty() ? QStringLiteral("  hiçbir kişi değişmez\n") : changes;
        text += QStringLiteral("Şimdiki tablo önce geçmişe saklanır.\n");
    } else {
        // The contacts are treated like rows read from a file, so that the import's own check for
        // repeats applies to them. The summary starts empty, and its count is read further down,
        // after markRepeats() has had the rows.
        ImportedRows imported{namedContacts(line, version), {}};
        const std::vector<bool> repeated = markRepeats(line, tablePath, imported);
        text = QStringLiteral("%1 sürümünde \"%2\" adlı kişiler:\n").arg(name, line.contact);
        for (std::size_t i = 0; i < imported.rows.size(); ++i)
            text += describeContact(imported.rows.values(i), int(i) + 1, repeated[i]);
        text += QStringLiteral("Geri eklenecek kişi: %1\n").arg(imported.summary.imported);
    }
    return tableFileLine(tablePath) + text + QStringLiteral("Deneme: hiçbir şey değiştirilmedi.\n");
}

QString restoreSummary(const QString &tablePath, const TableVersion &version, const QString &keptAt)
{
    QString text = tableFileLine(tablePath) +
                   QStringLiteral("Geri yüklenen sürüm: %1\n").arg(version.name.chopped(4));
    // An empty path means no earlier table was kept, so no way back is offered. Otherwise the
    // version's name is the file name without its folder and last suffix: "a.b.cds" gives "a.b".
    if (!keptAt.isEmpty())
        text += QStringLiteral("Önceki tablo geçmişe saklandı; geri almak için: "
                               "velunor-aktar restore %1\n")
                    .arg(QFileInfo(keptAt).completeBaseName());
    return text;
}

// Five contacts named, two of them repeats, give 3 added back and 2 reported as already there. The
// count is made signed before the subtraction, and repeats must not exceed named.
QString contactsRestoredSummary(const QString &tablePath, const TableVersion &version,
                                std::size_t named, int repeats)
{
    QString text =
        tableFileLine(tablePath) + QStringLiteral("%1 sürümünden geri eklenen kişi: %2\n")
                                       .arg(version.name.chopped(4))
                                       .arg(qsizetype(named) - repeats);
    if (repeats > 0)
        text += QStringLiteral("Zaten kayıtlı olduğu için eklenmeyen: %1\n").arg(repeats);
    return text;
}
