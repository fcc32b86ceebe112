// Reads arbitrary bytes as a CardDAV server's WebDAV answer, as the sync
// reads every answer: either a multistatus comes out or SyncError, never a
// crash, a hang or memory without bound.

#include "sync/multistatus.h"
#include "sync/sync_error.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const Multistatus status =
            parseMultistatus(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
        for (const DavResponse &response : status.responses)
            (void)response.href.size();
    } catch (const SyncError &) {
    }
    return 0;
}
