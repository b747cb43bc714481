// Compiled by the layer-rule tests with the speech layer's include view: headers of the speech
// layer and the layers below it are found; a header of the engine, above it, is not.
#include "speech/speech.h"
#include "console/console.h"
#include "platform/files.h"
#include "base/text.h"
#ifdef INCLUDE_UPWARD
#include "engine/system.h"
#endif

int main() { return 0; }
