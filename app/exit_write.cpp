#include "app/exit_write.h"

#include "app/error_box.h"
#include "platform/guard.h"
#include "store/contact_table_close.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace ExitWrite {

namespace {

// Read by the wayland plugin's threads too (app/wayland_loss_exit.h).
std::atomic<TClientDataSet *> armedTable = nullptr;
std::atomic<bool> ending = false;

} // namespace

void writeAndEnd()
{
    TClientDataSet *table = armedTable.exchange(nullptr);
    if (!table)
        return;
    ending = true;
    ErrorBox::setUnattended(true); // no display: every report goes to standard error
    bool kept = true;
    guarded([table, &kept] { kept = closeContactTable(*table); });
    std::fflush(nullptr);
    // As every ending: 1 only when the stored contacts could be kept nowhere.
    ::_exit(kept ? 0 : 1);
}

void arm(TClientDataSet *table)
{
    static const bool registered = std::atexit(writeAndEnd) == 0;
    if (registered)
        armedTable = table;
}

void disarm()
{
    armedTable = nullptr;
}

bool armedOrEnding()
{
    return armedTable != nullptr || ending;
}

} // namespace ExitWrite
