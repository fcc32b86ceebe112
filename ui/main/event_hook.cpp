#include "ui/main/event_hook.h"

#include "platform/guard.h"

EventHook::EventHook(QObject *watched, Callback callback, QObject *parent)
    : QObject(parent), watched_(watched), callback_(std::move(callback))
{
    watched->installEventFilter(this);
}

bool EventHook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watched_)
        guarded([&] { callback_(event); });
    return false;
}
