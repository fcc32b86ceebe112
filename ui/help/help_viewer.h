#pragma once

#include <QDir>
#include <QTextBrowser>

// Shows the help pages of one folder. Links are followed inside the viewer as
// long as they lead to a page of that folder (or to a place on the same page);
// any other link is ignored, so the help never starts another program or
// reaches the network. A page that cannot be read is replaced by a short page
// of our own that names it.
class HelpViewer : public QTextBrowser {
    Q_OBJECT
public:
    HelpViewer(const QString &folder, QWidget *parent);

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    bool isInsideFolder(const QUrl &url) const;

    QDir folder_;
};
