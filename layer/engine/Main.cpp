/*
 * Starts the script host, then the console; a failed host start is logged rather than thrown, so
 * the console call still follows.
 */
#include "layer/engine/Main.h"

#include "layer/engine/QuarnConsole.h"
#include "layer/engine/QuarnEngine.h"

namespace quarn {

void Main::onFirstFrame() {
    QuarnEngine::go();
    QuarnConsole::go();
}

}  // namespace quarn
