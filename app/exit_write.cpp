#include "app/exit_write.h"

#include "app/error_box.h"
#include "platform/guard.h"
#include "store/contact_table_close.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace ExitWrite {

namespace {

TClientDataSet *armedTable = nullptr;

void writeBeforeExit()
{
    TClientDataSet *table = std::exchange(armedTable, nullptr);
    if (!table)
        return;
    ErrorBox::setUnattended(true); // no display: every report goes to standard error
    guarded([table] { closeContactTable(*table); });
    std::fflush(nullptr);
    // Every ending leaves with exit code 0, this one too.
    ::_exit(0);
}

} // namespace

void arm(TClientDataSet *table)
{
    static const bool registered = std::atexit(writeBeforeExit) == 0;
    if (registered)
        armedTable = table;
}

void disarm()
{
    armedTable = nullptr;
}

} // namespace ExitWrite
