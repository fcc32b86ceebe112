#include "app/exit_write.h"

#include "platform/data/dataset.h"
#include "platform/exceptions.h"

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
    try {
        if (table->active() && table->changedSinceOpen())
            table->saveToFile(table->fileName());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "velunor: %s\n", error.what());
    }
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
