#pragma once

// Qt's own texts (the editors' context menu, the file chooser, the standard
// texts the program does not set itself) in the desktop's language, from the
// translations that Qt ships. Texts the program sets itself stay as they are.
// Without a translation for the language, Qt's English stays. Call once the
// application object exists; the translation lives as long as it does.
void installQtTranslations();
