// Fuzz target: bytes read as a picture file with the extension ico.

#include "fuzz/picture_fuzzing.h"

VELUNOR_PICTURE_FUZZER(PictureFormat::Icon)
