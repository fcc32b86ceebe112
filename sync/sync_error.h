#pragma once

// An error of a sync: the server could not be reached or answered what we
// cannot use, or the sync's own state cannot be kept. Its message is Turkish
// and whole, ready for the command's output.

#include "platform/exceptions.h"

class SyncError : public Exception {
    using Exception::Exception;
};
