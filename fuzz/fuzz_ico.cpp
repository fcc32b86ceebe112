// Fuzz target: bytes read as a picture file with the extension ico.

#include "fuzz/picture_fuzzing.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startPictureFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzPicture(PictureFormat::Icon, data, size);
    return 0;
}
