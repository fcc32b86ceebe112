#pragma once

// What an import did, counted for the summary at its end.

#include <QString>
#include <QStringList>

#include <vector>

// A card or row that could not be read, skipped: where it starts and why.
struct SkippedContact {
    int line = 0;
    QString reason;
};

struct ImportSummary {
    int read = 0;          // contacts (cards or rows) met in the file
    int imported = 0;      // contacts added to the table
    int movedToNote = 0;   // values without a field of their own, written into memo1
    int cut = 0;           // values longer than their field, cut (the rest went to memo1)
    int skippedEmpty = 0;  // contacts with nothing to store
    int skippedBinary = 0; // photos, logos, sounds, keys: inline binary data
    int skippedOther =
        0; // technical properties (PRODID, UID, REV, ...) and formatted repeats (FN, LABEL)
    int duplicates = 0; // contacts already in the table or earlier in the file, not added
    std::vector<SkippedContact> skipped;      // cards or rows that could not be read
    std::vector<SkippedContact> skippedLines; // lines of cards read that are no property
    QStringList columns; // CSV: each column and where its values went ("\"GSM\" → telefon ...")

    QString text() const; // the Turkish summary, several lines
};
