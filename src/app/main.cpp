/*
 * Passes the command line to run_app, whose result becomes the exit status.
 */
#include "app/App.h"

int main(int argc, char** argv) { return siren::run_app(argc, argv); }
