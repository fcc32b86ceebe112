#pragma once

// The end of a run for the Contact table: every ending (KAPAT, the close
// button, a termination signal, a lost display) closes it through this one
// function, so that no ending loses the contacts stored in the run.

#include "platform/data/dataset.h"

// Drops a contact still being added or edited and, when the stored data
// changed, writes the whole table to its file, the table it replaces kept in
// the file's history (store/versioned_save.h). When that write fails, the
// table goes to a rescue copy (store/contact_rescue.h) first, then it is
// closed without writing again, and both outcomes go to the guard's handler
// in this order: the write's own error ("Cannot create file ..."), then where
// the contacts went, or that no folder took them, naming each folder tried
// (an EKeptMessage: the path stays on standard error too). False when the
// run's stored contacts could be kept nowhere.
bool closeContactTable(TClientDataSet &table);
