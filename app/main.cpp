/*
 * Parses the command line, then runs the game unless told to exit.
 */
#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;
    return app::RunGame(options);
}
