#pragma once
// The application's entry: prepares the toolkit, fonts, locale and direction,
// opens the main window and runs the event loop.
int runQuorvane(int argc, char** argv);
