#pragma once

#include <QObject>

#include <functional>

class QEvent;

// Shows every event of one object to a callback, inside the guard, before
// the object gets it; the event then goes on unchanged. Lives as long as its
// parent.
class EventHook : public QObject {
public:
    using Callback = std::function<void(QEvent *event)>;

    EventHook(QObject *watched, Callback callback, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *watched_;
    Callback callback_;
};
