#pragma once

#include <functional>

// Told how far a long step has come: done of total.
using ProgressCallback = std::function<void(long long done, long long total)>;
