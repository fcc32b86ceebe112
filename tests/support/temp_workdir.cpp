/*
 * Moves the process into a temporary folder, and out again before dir_ is destroyed and removes
 * it.
 */
#include "tests/support/temp_workdir.h"

TempWorkDir::TempWorkDir() : previous_(QDir::currentPath())
{
    QDir::setCurrent(dir_.path());
}

TempWorkDir::~TempWorkDir()
{
    QDir::setCurrent(previous_);
}
